#pragma once
// Where game code finds the application's session objects and the game
// object: all are held by the application, and each is null while no
// application runs (plain tests of a single class).

#include <cstdint>

class CGameMessenger;
class CMessage;
class CMessageRouter;
class CNetwork;
class CString;
class CStringTable;
class CVasGame;

CVasGame* GameGetGame();
CNetwork* GameGetNetwork();
CGameMessenger* GameGetMessenger();
CMessageRouter* GameGetRouter();
// Posts the message to the game's router for its next drain; without a
// router (tools, a class tested alone) the message is deleted unsent.
void GamePostMessage(CMessage* message);

// Whether this machine takes part in a session, hosts it, and its player id
// (0 while no application runs).
bool GameInSession();
bool GameIsHost();
uint32_t GameLocalPlayerId();

// The application's string table (null without one) and the text of a
// reference, empty when there is none.
CStringTable* GameGetStringTable();
CString GameFetchText(uint32_t strref);
