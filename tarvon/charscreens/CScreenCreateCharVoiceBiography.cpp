// The voice's sounds given again and the default biography a new character
// gets with them: the class and kit's description over the race's (in
// engine mode 1 the game's default text), stored through the game as the
// character's own.

#include "tarvon/charscreens/CScreenCreateChar.h"

#include "pellix/app/EngineIdentity.h"
#include "pellix/res/CStringTable.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/CharacterFileLayout.h"
#include "tarvon/game/GameContext.h"

namespace {

// The reference a new character's biography points at until it is stored.
constexpr uint32_t kNewBiography = 0xF00353;

} // namespace

void CScreenCreateChar::ApplyVoiceAndBiography(CGameSprite* sprite)
{
    CVasGame* game = GameGetGame();
    if (sprite == nullptr || game == nullptr)
        return;
    ApplyVoice(sprite);
    if (CStringTable* strings = GameGetStringTable()) {
        CString old;
        if (strings->m_overrides.Fetch(sprite->GetBiographyStrRef(), old))
            strings->m_overrides.Remove(int32_t(sprite->GetBiographyStrRef()));
    }
    sprite->SetBiographyStrRef(kNewBiography);
    CString text;
    if (g_engineIdentity.engineMode == 1) {
        text = GameFetchText(CharacterFile::kDefaultBiography);
    } else {
        const CRuleTables& rules = game->m_ruleTables;
        const uint8_t cls = sprite->m_liveType.GetClass();
        text = GameFetchText(uint32_t(rules.GetClassDescriptionStrref(cls, sprite->GetKit(), sprite->m_baseStats.m_flags)));
        text += "\n\n";
        text += GameFetchText(uint32_t(rules.GetRaceDescriptionStrref(sprite->m_liveType.m_race)));
    }
    game->SetBiography(uint32_t(m_nPartySlot), text);
    sprite->LoadVoiceStrings();
}
