#pragma once
// What every wrapper of the binding module shares: the checks' error
// messages and the conversions of Lua numbers into the engine's integers.

#include <cstdint>

struct lua_State;
struct tolua_Error;

// Raises "#ferror in function '<name>'." for the failed check.
int BindRaiseArgumentError(lua_State* L, const char* name, tolua_Error* error);
// Raises "invalid 'self' in function '<name>'".
int BindRaiseInvalidSelf(lua_State* L, const char* name);

// A Lua number truncated toward zero to 32 bits (taken modulo 2^32; a
// value that is not finite or beyond 64 bits becomes 0).
int32_t BindToInt32(double value);
uint32_t BindToUInt32(double value);

// Registration of each bound class's members (inside the root module).
void BindRegisterApplication(lua_State* L);
void BindRegisterSoundMixer(lua_State* L);
// The start, party creation and movies list screens, character
// creation's difficulty choice, and the application's getters of them.
void BindRegisterScreenStart(lua_State* L);
void BindRegisterApplicationStartScreens(lua_State* L);
// projector, chapterScreen and the death screen's choices on worldScreen.
void BindRegisterScreenChapter(lua_State* L);
// The save, load and options screens and the application's getters of them.
void BindRegisterScreenSaveLoad(lua_State* L);
void BindRegisterApplicationSaveLoad(lua_State* L);
// The base of the game screens and the world screen, and the application's
// world screen getter and menu music check (BindScreens.cpp).
void BindRegisterScreens(lua_State* L);
// The world screen's own operations, inside its class module.
void BindRegisterWorldScreenOperations(lua_State* L);
// The party picker's and the portraits' operations of worldScreen.
void BindRegisterPickPartyOperations(lua_State* L);
void BindRegisterApplicationScreens(lua_State* L);
// The area map and journal screens (BindScreenMap.cpp).
void BindRegisterScreenMap(lua_State* L);
void BindRegisterScreenCharacter(lua_State* L);
void BindRegisterScreenWorldMap(lua_State* L);
void BindRegisterApplicationMapJournal(lua_State* L);
// The game object's getter on the application; the game object, its world
// clock and its options record (BindGame.cpp).
void BindRegisterApplicationGame(lua_State* L);
void BindRegisterGame(lua_State* L);
void BindRegisterGameOptions(lua_State* L);
// The action bar and the game object's getter of it (BindButtonArray.cpp).
void BindRegisterButtonArray(lua_State* L);
// The application variable g_pTarvonPellix (getter and setter).
void BindRegisterApplicationVariable(lua_State* L);
// The connection and lobby screens and the application's getters of them
// (BindScreenConnection.cpp).
void BindRegisterScreenConnection(lua_State* L);
void BindRegisterApplicationConnection(lua_State* L);
// The priest spell book and the application's getter of it.
void BindRegisterScreenPriestSpell(lua_State* L);
void BindRegisterApplicationPriestSpell(lua_State* L);
// The debug console's and the cheats' classes (BindConsole.cpp).
void BindRegisterConsole(lua_State* L);
