// Pausing and resuming the game: the one place that decides whether a
// request is allowed, stops or starts the world clock and reports it.

#include "tarvon/screens/CScreenWorld.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixClock.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

namespace {

constexpr uint32_t kPausedText = 0xF001BB;
constexpr uint32_t kUnpausedText = 0xF001E3;
constexpr uint32_t kPauseRefusedText = 0xF00467;
constexpr uint32_t kDateFormatText = 0xF0044C;
// Pause texts show in red.
constexpr uint32_t kPauseColor = 0xFF;

} // namespace

int32_t CScreenWorld::TogglePauseGame(int32_t byPlayer, int32_t propagate, int32_t playerId, int32_t feedback,
                                      int32_t hostOnly)
{
    (void)playerId, (void)hostOnly;
    if (m_bPickParty)
        return 0;
    CVasGame* game = GameGetGame();
    if (propagate && game && game->m_bGameOverStarted) {
        DisplayColoredText(CString(), GameFetchText(kPauseRefusedText), kPauseColor, kPauseColor);
        return 0;
    }
    if (m_bFrozen)
        return 0;
    // An area still being entered or left cannot be paused.
    if (!m_bPaused && game && game->m_bMovingBetweenAreas)
        return 0;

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
        if (GameInSession())
            m_nLastPauseTime = int32_t(PellixGetTicks());
    }
    if (feedback && !text.IsEmpty()) {
        if (game && game->GetOptions()->m_bShowDateOnPause) {
            CString date;
            game->m_worldTime.GetTimeText(game->m_worldTime.m_gameTime, kDateFormatText, &date);
            text = text + ": " + date;
        }
        DisplayColoredText(CString(), text, kPauseColor, kPauseColor);
    }
    return 1;
}
