// The host's game clock on the other machines: its notices ('T','t') set a
// client's clock, and a client's wish to move the clock ('T','c') is carried
// out by the host.

#include "tarvon/messages/CGameMessenger.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixLog.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/screens/CScreenWorld.h"

#include <cstring>

namespace {

// A periodic notice within this many ticks of the client's own clock is
// tolerated.
constexpr uint32_t kTimeSlack = 5;

uint32_t U32At(const uint8_t* data)
{
    uint32_t value = 0;
    std::memcpy(&value, data, 4);
    return value;
}

} // namespace

bool CGameMessenger::OnGameTime(int senderSlot, const uint8_t* frame, uint32_t length)
{
    (void)senderSlot;
    CVasGame* game = GameGetGame();
    if (game == nullptr || length < PAYLOAD_OFFSET + 5)
        return false;
    const uint32_t time = U32At(frame + PAYLOAD_OFFSET);
    const uint8_t advanced = frame[PAYLOAD_OFFSET + 4];
    CTimerWorld& clock = game->m_worldTime;
    const uint32_t old = clock.m_gameTime;
    if (advanced) {
        clock.m_gameTime = time;
        clock.ApplyTimeOfDay();
        // The world screen lets the areas catch up on the jump.
        if (g_pTarvonPellix != nullptr && g_pTarvonPellix->m_pScreenWorld != nullptr)
            g_pTarvonPellix->m_pScreenWorld->m_nLastTimeJump = time - old;
        return true;
    }
    if (old + kTimeSlack < time || old > time + kTimeSlack) {
        clock.m_gameTime = time;
        clock.ApplyTimeOfDay();
    }
    return true;
}

bool CGameMessenger::OnTimeChangeRequest(int senderSlot, const uint8_t* frame, uint32_t length)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || length < PAYLOAD_OFFSET + 4)
        return false;
    int32_t ticks = 0;
    std::memcpy(&ticks, frame + PAYLOAD_OFFSET, 4);
    // The clock only moves forward.
    if (ticks <= 0) {
        PellixLog("Time change of %d ticks from player slot %d refused: the clock only moves forward", ticks,
                  senderSlot);
        return false;
    }
    game->m_worldTime.AddCurrentTime(uint32_t(ticks));
    return true;
}
