#pragma once
// The engine's function library in the Lua state: globals named
// "Vastrium_..." that the menus and the interface scripts call. No function
// raises a Lua error: a wrong argument reads as 0 or as no text.

#include "tarvon/ui/MenuTypes.h"

#include <cstdint>
#include <string>
#include <vector>

struct lua_State;
class CRes;
class CStringTable;

// Sets every library function as a global of the shared Lua state.
void uiRegisterLuaFunctions();
// Sets TEXT_popup_info to the string reference and pushes "POPUP_INFO".
void uiPushInfoPopup(int strref);

// Names of the functions whose families are served elsewhere and that do
// nothing here until their owners install them (each without the prefix).
const std::vector<std::string>& uiDeferredLuaFunctionNames();
// Every registered name, without the prefix.
std::vector<std::string> uiLuaFunctionNames();

// The movie a movie item plays (null when none).
CRes* uiGetItemMovie(const MenuItem* item);
// A list's row height: its fixed height, or with dynamic rows the tallest
// text of its cells.
int uiListRowHeight(MenuItem* list);
// The three row highlight colours (packed, red in the low byte).
uint32_t uiGetHighlightColor(int index);

// What the library reaches of the application and the game. Defaults are
// neutral: no game, no string table, no screens.
struct VastriumHooks {
    CStringTable* (*stringTable)();
    uint32_t (*worldTimer)();            // game time in ticks
    uint32_t (*frameCounter)();
    // A global script variable; false when it does not exist.
    bool (*scriptVariable)(const char* name, int* value);
    std::string (*timeText)();           // the current game time as text
    void (*displayString)(const char* text);
    void (*takeScreenshot)();
    void (*setWindowSize)(int width, int height);
    int (*gameMode)();
    // The movie screen's movie name when that screen is active, else null.
    const char* (*activeMovieName)();
    bool (*automationOn)();
    // Height of a cell's text wrapped to a width (the drawing's measure).
    int (*measureItemText)(const MenuItem* item, int width);
    // Height of a text in a font by name; -1 when the font does not load.
    int (*measureFontText)(const char* font, int width, const char* text, int size, int layout);
    // A known movie resource (never created here); null when unknown.
    CRes* (*findMovie)(const char* name);
    // Loads it with the item's blend mode and looping.
    void (*startMovie)(CRes* movie, int blendMode, bool loop);
    void (*dropMovie)(CRes* movie);
    // The tooltip of the party member in a portrait slot; false for an
    // empty slot.
    bool (*portraitTooltip)(int portraitIndex, std::string* text);
};

VastriumHooks& uiVastriumHooks();
void uiResetVastriumHooks();

// The text of a string reference in the application's string table as the
// player sees it (tokens replaced, the number in front when the number
// display is on). False when there is no table or the reference is out of
// range; the text is then empty or the table's "Invalid" text.
bool uiFetchString(int strref, std::string* text);

// Argument reading shared by the library's files. The "FromTop" forms count
// from the last argument (1 = the last) and read as missing beyond the first.
double VasNumber(lua_State* L, int index);
int VasInt(lua_State* L, int index);
// Null for anything that is neither text nor number.
const char* VasText(lua_State* L, int index);
int VasIntFromTop(lua_State* L, int fromTop);
const char* VasTextFromTop(lua_State* L, int fromTop);
using VasFunction = int (*)(lua_State* L);
struct VasEntry {
    const char* name; // without the prefix
    VasFunction function;
};
const VasEntry* VasGeneralFunctions(size_t* count);
const VasEntry* VasMenuFunctions(size_t* count);
// The journal menu's note edits and the chat line (VastriumJournal.cpp).
void uiRegisterJournalFunctions(lua_State* L);
// Vastrium_RequestMultiplayerGameDetails and Vastrium_JoinMultiplayerGame
// (VastriumSession.cpp).
void uiRegisterSessionFunctions(lua_State* L);
// Vastrium_OnRest, the party's rest (VastriumParty.cpp).
void uiRegisterPartyFunctions(lua_State* L);
// The portrait clicks, the selected member and the character record's
// level up and list selections (VastriumRecord.cpp).
void uiRegisterRecordFunctions(lua_State* L);
// Vastrium_LuaConsoleInput, the cheat console's line (VastriumConsole.cpp).
void uiRegisterConsoleFunctions(lua_State* L);
// The inventory's slot, pointer, stack and ground-page functions
// (VastriumInventory.cpp).
// Sets each entry's function as the Lua global of its name.
void VasRegisterEntries(lua_State* L, const VasEntry* entries, size_t count);
void uiRegisterInventoryFunctions(lua_State* L);
void uiRegisterItemUseFunctions(lua_State* L);
