#pragma once
// The multiplayer lobby screen: its pending-state word and the session
// operations the application calls when a session ends.

#include "tarvon/screens/CTarvonEngine.h"

class CScreenMultiPlayer : public CTarvonEngine {
public:
    CScreenMultiPlayer() : CTarvonEngine(kFullKeyTable) {}
    // Leaves the lobby's session view.
    void Logout() { m_bLoggedIn = 0; }
    // Posts the session texts to the chat (no session settings yet).
    void NotifySessionState(int32_t nState) { m_nNotifiedState = nState; }

    int32_t m_nPendingState = 0;
    // Set while the screen starts the session's game (its saves and area
    // loads then wait for no one).
    int32_t m_bStartingGame = 0;
    int32_t m_bLoggedIn = 0;
    int32_t m_nNotifiedState = -1;
    // The screen's state; 1 while it keeps the session's saved game, so a
    // teardown leaves the saved-game data alone.
    int32_t m_nScreenState = 0;
    // Opens the character modification of a session reached from a game.
    void ModifyCharacters() { ++m_nModifyRequests; }
    int32_t m_nModifyRequests = 0;
    int32_t CheckScreenState() const { return m_nScreenState == 1 ? 1 : 0; }
};
