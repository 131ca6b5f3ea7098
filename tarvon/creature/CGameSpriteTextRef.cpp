// A line of the message log given by string references, shown on this
// machine only, with the sound of its text at the creature.
#include "tarvon/creature/CGameSprite.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/res/CStringTable.h"
#include "pellix/sound/CSound.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/screens/CScreenWorld.h"

namespace {

// The channel of the creatures' feedback sounds.
constexpr int kFeedbackChannel = 14;

} // namespace

// References -2 to -7 name character slots 0 to 5, so -4 gives slot 2, and the name is that
// creature's. A missing game, an id the registry cannot find or an object that is no creature
// gives an empty name, as does -1; other values are read as string references.
CString CGameSprite::NameOfReference(int32_t nameRef)
{
    if (nameRef <= -2 && nameRef >= -7) {
        CVasGame* game = GameGetGame();
        CGameObject* object = nullptr;
        if (game == nullptr
            || game->m_objectRegistry.GetShared(uint32_t(game->GetCharacterSlotId(-2 - nameRef)), &object)
                   != CGameObjectRegistry::kSuccess
            || object->GetObjectType() != kTypeCreature)
            return CString();
        return static_cast<CGameSprite*>(object)->GetName();
    }
    return nameRef == -1 ? CString() : GameFetchText(uint32_t(nameRef));
}

void CGameSprite::DisplayTextRef(int32_t nameRef, int32_t textRef, uint32_t nameColor, uint32_t textColor)
{
    CStringTableEntry entry;
    if (CStringTable* table = GameGetStringTable(); table != nullptr && textRef != -1)
        table->Fetch(uint32_t(textRef), entry);
    // The sound is handled before the text is checked, so an entry with a sound but a blank text
    // is still heard.
    if (!entry.m_soundResRef.IsEmpty()) {
        CSound sound;
        if (sound.SetResRef(CResRef(entry.m_soundResRef))) {
            if (!sound.GetLooping())
                sound.SetFireForget(1);
            sound.SetChannel(kFeedbackChannel, m_area);
            sound.PlayAtPosition(m_position.x, m_position.y, 0, 0);
        }
    }
    CString text = entry.m_text;
    text.TrimLeft();
    text.TrimRight();
    // Trimming came first, so a text of nothing but blanks counts as empty and puts no line in the
    // log.
    if (text.IsEmpty() || g_pTarvonPellix == nullptr || g_pTarvonPellix->m_pScreenWorld == nullptr)
        return;
    g_pTarvonPellix->m_pScreenWorld->DisplayColoredText(NameOfReference(nameRef), text, nameColor, textColor);
}
