#include "pellix/base/CString.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CItem.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kChannelPartyVoices = 18;
constexpr int32_t kChannelOtherVoices = 19;

} // namespace

void CGameSprite::SetVoiceChannels()
{
    CVasGame* game = GameGetGame();
    m_nVoiceChannel = game && game->GetPortraitSlot(m_id) != -1 ? kChannelPartyVoices : kChannelOtherVoices;
}

void CGameSprite::ToggleMemorizedSpell(const CResRef& spell, int32_t flag)
{
    (void)flag;
    auto useFirst = [&](CTypedPtrList<CPtrList, CCreatureFileMemorizedSpell*>& list) {
        for (POSITION pos = list.GetHeadPosition(); pos;) {
            CCreatureFileMemorizedSpell* copy = list.GetNext(pos);
            if ((copy->m_flags & 1) && CResRef(reinterpret_cast<const uint8_t*>(copy->m_spellId)) == spell) {
                copy->m_flags &= ~1u;
                return true;
            }
        }
        return false;
    };
    for (auto& list : m_memorizedSpellsPriest)
        if (useFirst(list))
            return;
    for (auto& list : m_memorizedSpellsMage)
        if (useFirst(list))
            return;
    useFirst(m_memorizedSpellsInnate);
}
