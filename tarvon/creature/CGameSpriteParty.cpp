/*
 * Chooses the sound channel for a creature's voice by whether it holds a portrait slot, and lets a
 * spell be toggled by resource name, by building the CSpell that the other overload of
 * ToggleMemorizedSpell takes.
 */
#include "pellix/base/CString.h"
#include "tarvon/creature/CGameSprite.h"

#include "tarvon/rules/CSpell.h"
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
    CSpell named(spell);
    ToggleMemorizedSpell(named, flag);
}
