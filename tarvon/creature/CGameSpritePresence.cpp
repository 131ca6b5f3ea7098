// A creature's presence in its area as the movement messages and snapshots
// drive it, and the placement and equipment calls they make.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

namespace {

constexpr uint32_t kPresenceTicksPerDay = 108000;
constexpr uint32_t kPresenceTicksPerHour = 4500;
// The hour of the mask begins half an hour before the clock's hour.
constexpr uint32_t kPresenceHourOffset = 2250;

// Leaves or joins the area's lists when the three flags together change.
void ChangePresence(CGameSprite& creature, uint8_t& flag, int32_t value)
{
    const bool was = creature.IsPresent();
    flag = value != 0 ? 1 : 0;
    const bool now = creature.IsPresent();
    if (was && !now) {
        creature.ClearPath();
        creature.CancelPathSearch();
        creature.LeaveAreaBookkeeping();
    } else if (!was && now) {
        creature.JoinAreaBookkeeping();
    }
}

} // namespace

void CGameSprite::SetActive(int32_t value)
{
    ChangePresence(*this, m_bActive, value);
}

void CGameSprite::SetActiveImprisonment(int32_t value)
{
    ChangePresence(*this, m_bActiveAI, value);
}

void CGameSprite::UpdateSchedule()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    const uint32_t now = game->m_worldTime.m_gameTime;
    const uint32_t hour = ((now + kPresenceHourOffset) % kPresenceTicksPerDay) / kPresenceTicksPerHour;
    ChangePresence(*this, m_bActiveNow, (m_hoursMask >> hour) & 1u);
}

