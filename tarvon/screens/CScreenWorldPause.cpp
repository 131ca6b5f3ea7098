// Pausing and resuming the game: the one place that decides whether a
// request is allowed, routes it through the host in a session, stops or
// starts the world clock and reports it.

#include "tarvon/screens/CScreenWorld.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixClock.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/network/CNetwork.h"

namespace {

constexpr uint32_t kPausedText = 0xF001BB;
constexpr uint32_t kUnpausedText = 0xF001E3;
constexpr uint32_t kPauseRefusedText = 0xF00467;
constexpr uint32_t kPauseTooSoonText = 0xF000E5;
constexpr uint32_t kDateFormatText = 0xF0044C;
// Pause texts show in red; the too-soon answer under a white name.
constexpr uint32_t kPauseColor = 0xFF;
constexpr uint32_t kTooSoonNameColor = 0xFFFFFF;
constexpr int kPausePermission = 4;
// The host's rate limits: a pause within a second of a dialog's end, an
// unpause within a second and a half of the pause.
constexpr int32_t kDialogEndGrace = 999;
constexpr int32_t kPauseGrace = 1499;
// Input states in which the host takes no pause request: the two dialog
// states and party reform.
constexpr int32_t kNoPauseStates[] = {0x182, 0x502, 0x802};

bool PauseBlockedByState(int32_t state)
{
    for (int32_t blocked : kNoPauseStates)
        if (state == blocked)
            return true;
    return false;
}

void RefusePause(CScreenWorld& world)
{
    world.DisplayColoredText(CString(), GameFetchText(kPauseRefusedText), kPauseColor, kPauseColor);
}

// The name a pause line is shown under: in a session the player on whose
// behalf it happened (the host itself for none).
CString PauseName(int32_t playerId)
{
    CNetwork* network = GameGetNetwork();
    CString name;
    if (!network || !GameInSession())
        return name;
    int slot = -1;
    if (playerId != 0)
        slot = network->FindPlayerSlot(uint32_t(playerId), false);
    else if (network->IsHosting())
        slot = network->m_nLocalSlot;
    if (slot >= 0)
        network->GetPlayerName(slot, name);
    return name;
}

} // namespace

int32_t CScreenWorld::TogglePauseGame(int32_t byPlayer, int32_t propagate, int32_t playerId, int32_t feedback,
                                      int32_t hostOnly)
{
    if (m_bPickParty)
        return 0;
    const bool session = GameInSession();
    const bool host = session && GameIsHost();
    // Under the host's own pause nothing but the host lifts it here: the
    // host's state arrives with its hold flag already taken over.
    if (m_bPaused && m_bHostPaused == 1 && !host) {
        RefusePause(*this);
        return 0;
    }
    CVasGame* game = GameGetGame();
    if (propagate && game && game->m_bGameOverStarted) {
        RefusePause(*this);
        return 0;
    }
    if (m_bFrozen)
        return 0;
    // An area still being entered or left cannot be paused.
    if (!m_bPaused && game && game->m_bMovingBetweenAreas)
        return 0;

    if (session && !host && propagate) {
        const CNetwork* network = GameGetNetwork();
        if (game && network && game->m_multiplayerSettings.GetPermission(network->m_nLocalSlot, kPausePermission)) {
            if (CGameMessenger* messenger = GameGetMessenger())
                messenger->RequestPause(uint8_t(byPlayer ? 1 : 0), uint8_t(m_bPaused ? 0 : 1));
            return 1;
        }
        RefusePause(*this);
        return 0;
    }
    if (host) {
        const bool allowed = game && !PauseBlockedByState(game->m_nGameInputState)
                             && game->m_multiplayerSettings.m_dialogActive != 1 && !(m_bPaused && m_bHardPaused == 1);
        const int32_t now = int32_t(PellixGetTicks());
        if (byPlayer) {
            if (!allowed || m_nPauseLockout > 0)
                return 1;
            const bool tooSoonAfterDialog = !m_bPaused && m_nLastDialogEndTime >= 0 && m_nLastDialogEndTime < now
                                            && now - m_nLastDialogEndTime <= kDialogEndGrace;
            const bool tooSoonAfterPause = m_bPaused && !m_bDeathScreen && !m_bDialogMode && m_nLastPauseTime >= 0
                                           && now - m_nLastPauseTime <= kPauseGrace;
            if (tooSoonAfterDialog || tooSoonAfterPause) {
                DisplayColoredText(CString(), GameFetchText(kPauseTooSoonText), kTooSoonNameColor, kPauseColor);
                return 1;
            }
        } else if (!allowed) {
            return 1;
        }
        if (propagate) {
            CGameMessenger* messenger = GameGetMessenger();
            const CNetwork* network = GameGetNetwork();
            if (messenger && network)
                messenger->SendPauseState(m_bHardPaused, uint8_t(m_bPaused ? 0 : 1),
                                          playerId != 0 ? playerId : int32_t(network->GetLocalPlayerID()),
                                          uint8_t(byPlayer ? 1 : 0), 1, uint8_t(hostOnly ? 1 : 0));
        }
    }

    CString text;
    if (m_bPaused) {
        // A dialog or the death screen keeps the game paused.
        if (!m_bDeathScreen && !m_bDialogMode) {
            if (game)
                game->m_worldTime.StartTime();
            m_bPaused = 0;
            m_bPausedByPlayer = 0;
            if (game)
                game->m_bPausedByToggle = 0;
            text = GameFetchText(kUnpausedText);
        }
    } else {
        if (game)
            game->m_worldTime.StopTime();
        m_bPaused = 1;
        m_bPausedByPlayer = byPlayer ? 1 : 0;
        if (game)
            game->m_bPausedByToggle = 1;
        text = GameFetchText(kPausedText);
        if (session)
            m_nLastPauseTime = int32_t(PellixGetTicks());
    }
    if (feedback && !text.IsEmpty()) {
        if (game && game->GetOptions()->m_bShowDateOnPause) {
            CString date;
            game->m_worldTime.GetTimeText(game->m_worldTime.m_gameTime, kDateFormatText, &date);
            text = text + ": " + date;
        }
        DisplayColoredText(PauseName(playerId), text, kPauseColor, kPauseColor);
    }
    return 1;
}
