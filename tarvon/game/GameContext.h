#pragma once
// Where game code finds the application's session objects and the game
// object: all are held by the application, and each is null while no
// application runs (plain tests of a single class).

#include <cstdint>

class CGameMessenger;
class CMessageRouter;
class CNetwork;
class CString;
class CStringTable;
class CVasGame;

CVasGame* GameGetGame();
CNetwork* GameGetNetwork();
CGameMessenger* GameGetMessenger();
CMessageRouter* GameGetRouter();

// Whether this machine takes part in a session, hosts it, and its player id
// (0 while no application runs).
bool GameInSession();
bool GameIsHost();
uint32_t GameLocalPlayerId();

// The application's string table (null without one) and the text of a
// reference, empty when there is none.
CStringTable* GameGetStringTable();
CString GameFetchText(uint32_t strref);
