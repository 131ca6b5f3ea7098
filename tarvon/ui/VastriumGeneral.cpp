// The library's general functions: texts and tokens, clocks, random
// numbers, script variables, logging, interface files, resource lists,
// sounds, the message log, the window and screenshots.

#include "pellix/app/FrameRate.h"
#include "pellix/base/CPtrList.h"
#include "pellix/base/PellixClock.h"
#include "pellix/base/PellixLog.h"
#include "pellix/base/PellixRandom.h"
#include "pellix/platform/PlatformLaunch.h"
#include "pellix/res/CStringTable.h"
#include "pellix/resman/ResTable.h"
#include "pellix/resman/ResTypes.h"
#include "pellix/text/Utf8.h"
#include "tarvon/ui/MenuDrawServices.h"
#include "tarvon/ui/MenuHooks.h"
#include "tarvon/ui/MenuInputHooks.h"
#include "tarvon/ui/MenuLoader.h"
#include "tarvon/ui/MenuLua.h"
#include "tarvon/ui/VastriumLibrary.h"

#include <lua.hpp>

#include <memory>
#include <vector>

namespace {

int FetchString(lua_State* L)
{
    const bool upper = VasInt(L, 2) != 0;
    std::string text;
    // uiFetchString can leave text behind even when it reports failure, so it is dropped and the
    // script gets an empty string.
    if (!uiFetchString(VasInt(L, 1), &text))
        text.clear();
    if (upper) {
        // The conversion works in place on zero-terminated characters, hence the separate buffer
        // with its own terminator.
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back('\0');
        Utf8MakeUpper(buffer.data());
        text = buffer.data();
    }
    lua_pushstring(L, text.c_str());
    return 1;
}

int GetClockTicks(lua_State* L)
{
    lua_pushnumber(L, PellixGetTicks());
    return 1;
}

int GetGameTicks(lua_State* L)
{
    // The product is kept in 32 unsigned bits and wraps beyond them. A timer of 100 at 30 frames
    // per second gives 100 * 30 * 2 = 6000.
    uint32_t ticks = uiVastriumHooks().worldTimer() * uint32_t(PellixGetFrameRate()) * 2u;
    lua_pushnumber(L, ticks);
    return 1;
}

int GetFrameCounter(lua_State* L)
{
    lua_pushnumber(L, uiVastriumHooks().frameCounter());
    return 1;
}

// The name and hit points of the party member at a portrait index;
// nothing for an empty slot.
int GetPortraitTooltip(lua_State* L)
{
    std::string text;
    if (!uiVastriumHooks().portraitTooltip(VasInt(L, 1), &text))
        return 0;
    lua_pushstring(L, text.c_str());
    return 1;
}

int GetMaxChapterPage(lua_State* L)
{
    int value = 0;
    // The hook fills the value before it is read. A missing variable gives -1, which keeps it
    // apart from a stored 0.
    lua_pushinteger(L, uiVastriumHooks().scriptVariable("CHAPTER", &value) ? value : -1);
    return 1;
}

int GetScriptVarInt(lua_State* L)
{
    int value = 0;
    const char* name = VasText(L, 1);
    // Here a missing name or variable reads as 0, so a script cannot tell it from a variable that
    // holds 0.
    if (!name || !uiVastriumHooks().scriptVariable(name, &value))
        value = 0;
    lua_pushinteger(L, value);
    return 1;
}

int SetToken(lua_State* L)
{
    const char* name = VasText(L, 1);
    const char* value = VasText(L, 2);
    CStringTable* table = uiVastriumHooks().stringTable();
    // Setting a token again overwrites it, and a null value stores an empty text instead of
    // removing the token.
    if (name && table)
        table->m_tokens[name] = value ? value : "";
    return 0;
}

int GetTimeString(lua_State* L)
{
    lua_pushstring(L, uiVastriumHooks().timeText().c_str());
    return 1;
}

int RandomNumber(lua_State* L)
{
    int base = VasInt(L, 1);
    int range = VasInt(L, 2);
    int r = PellixRand();
    // Range 0 returns the raw random number, which avoids a division by zero. Range -1 adds 0, as
    // the remainder would, without the overflow the smallest integer would cause. Base 10, range 6
    // and a random 20 give 10 + 20 % 6 = 12.
    int add = range == 0 ? r : range == -1 ? 0 : r % range;
    // The sum may pass the integer limits; Lua numbers hold it exactly.
    lua_pushnumber(L, lua_Number(int64_t(base) + add));
    return 1;
}

int Log(lua_State* L)
{
    const char* text = VasText(L, 1);
    if (!text)
        return 0;
    // The script's text is passed as an argument, so percent signs in it are printed and not read
    // as formats.
    PellixLog("LUA: %s\n", text);
    // Under automation the text also goes to the script's own global log function. An error there,
    // including log not being a function, is dropped, and its message is popped to keep the stack
    // balanced.
    if (uiVastriumHooks().automationOn()) {
        std::string copy = text;
        uiGetGlobal(L, "log");
        lua_pushstring(L, copy.c_str());
        if (lua_pcall(L, 1, 0, 0) != LUA_OK)
            lua_pop(L, 1);
    }
    return 0;
}

int DoFile(lua_State* L)
{
    if (const char* name = VasText(L, 1)) {
        // The copy keeps the name independent of Lua's memory while the resource runs more Lua
        // code.
        std::string copy = name;
        uiRunLuaResource(copy.c_str());
    }
    return 0;
}

int GetFilesOfType(lua_State* L)
{
    const char* extension = VasTextFromTop(L, 1);
    int type = extension ? dimmExtensionToType(extension) : 0;
    lua_newtable(L);
    // An unknown extension gives an empty table and not nil, so scripts can loop over the result
    // without a test.
    if (type == 0)
        return 1;
    // The list belongs to this function and is freed on each return path.
    std::unique_ptr<CStringList> names(dimmListRes(type, nullptr));
    if (!names)
        return 1;
    int n = 0;
    for (POSITION pos = names->GetHeadPosition(); pos;) {
        const CString& name = names->GetNext(pos);
        // Each name sits in a one-element table of its own, so two files A and B come back as
        // {{"A"}, {"B"}} and the first name is result[1][1].
        lua_newtable(L);
        lua_pushstring(L, name.GetString());
        lua_rawseti(L, -2, 1);
        lua_rawseti(L, -2, ++n);
    }
    return 1;
}

int PlaySound(lua_State* L)
{
    if (const char* name = VasText(L, 1))
        uiDrawServices().playSound(name);
    return 0;
}

int DisplayString(lua_State* L)
{
    // A null text is shown as an empty string, where PlaySound and Log skip the call.
    const char* text = VasTextFromTop(L, 1);
    uiVastriumHooks().displayString(text ? text : "");
    return 0;
}

int LaunchURL(lua_State* L)
{
    if (const char* address = VasText(L, 1))
        PlatformLaunchURL(address, 0, 0, 0, 0);
    return 0;
}

int TakeScreenshot(lua_State*)
{
    uiVastriumHooks().takeScreenshot();
    return 0;
}

int SetScreenSize(lua_State* L)
{
    int width = VasInt(L, 1), height = VasInt(L, 2);
    PellixLog("Changing resolution to: %d, %d", width, height);
    uiVastriumHooks().setWindowSize(width, height);
    return 0;
}

// Returns two results, width then height, in the virtual units the menus are laid out in and not
// in window pixels.
int GetScreenSize(lua_State* L)
{
    int width = 0, height = 0;
    uiHooks().virtualScreenSize(&width, &height);
    lua_pushinteger(L, width);
    lua_pushinteger(L, height);
    return 2;
}

int GetInCutsceneMode(lua_State* L)
{
    int mode = uiVastriumHooks().gameMode();
    // Either of the two mode values counts; any other gives false.
    lua_pushboolean(L, mode == 0x1016E || mode == 0x3016E);
    return 1;
}

int HighlightJournalButton(lua_State*)
{
    return 0;
}

const VasEntry kGeneral[] = {
    {"FetchString", &FetchString},
    {"GetClockTicks", &GetClockTicks},
    {"GetGameTicks", &GetGameTicks},
    {"GetFrameCounter", &GetFrameCounter},
    {"GetPortraitTooltip", &GetPortraitTooltip},
    {"GetMaxChapterPage", &GetMaxChapterPage},
    {"Log", &Log},
    {"HighlightJournalButton", &HighlightJournalButton},
    {"GetFilesOfType", &GetFilesOfType},
    {"DisplayString", &DisplayString},
    {"PlaySound", &PlaySound},
    {"DoFile", &DoFile},
    {"GetTimeString", &GetTimeString},
    {"RandomNumber", &RandomNumber},
    {"GetScriptVarInt", &GetScriptVarInt},
    {"SetToken", &SetToken},
    {"GetScreenSize", &GetScreenSize},
    {"LaunchURL", &LaunchURL},
    {"GetInCutsceneMode", &GetInCutsceneMode},
    {"TakeScreenshot", &TakeScreenshot},
    {"SetScreenSize", &SetScreenSize},
};

} // namespace

// The text is cleared first, so it is empty when there is no string table. After a failed lookup
// it still receives whatever the entry holds, so callers must go by the result and not by the
// text.
bool uiFetchString(int strref, std::string* text)
{
    text->clear();
    CStringTable* table = uiVastriumHooks().stringTable();
    if (table == nullptr)
        return false;
    CStringTableEntry entry;
    const bool found = table->Fetch(uint32_t(strref), entry);
    // Assigning by length keeps the whole text, even with zero bytes inside.
    text->assign(entry.m_text.GetString(), size_t(entry.m_text.GetLength()));
    return found;
}

// The table is static, so the pointer stays valid for the program's life. The count comes from the
// array's size and follows when an entry is added.
const VasEntry* VasGeneralFunctions(size_t* count)
{
    *count = sizeof kGeneral / sizeof kGeneral[0];
    return kGeneral;
}
