// The area's song type and battle-music counter. Choosing and starting the
// songs themselves belongs to the area music.
#include "tarvon/area/CGameArea.h"

#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageSound.h"

namespace {

constexpr int16_t kSongBattle = 3;
constexpr int32_t kBattleFrames = 150;
constexpr int32_t kBattleRenewBelow = 30;

} // namespace

void CGameArea::SetSong(int16_t songType, int32_t transition, int32_t notify)
{
    (void)transition;
    m_songType = songType;
    if (songType == kSongBattle && m_combatCounter <= kBattleRenewBelow) {
        m_combatCounter = kBattleFrames;
        if (notify)
            if (CMessageRouter* router = GameGetRouter())
                router->PostMessage(new CMessageStartCombatMusic(m_areaScriptId, m_areaScriptId), 0);
    }
}

void CGameArea::AdvanceMusicState(bool visible)
{
    // An area out of sight only lets the battle run out.
    if (!visible && m_combatCounter >= 0)
        --m_combatCounter;
}
