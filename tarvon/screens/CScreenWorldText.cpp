// The world screen's feedback text: lines coloured with the font's marks and
// handed to the menus through their Lua globals (the message box with its
// line count and the combat log, the chat window, the dialog panel's
// speaker text and reply list). The texts are kept within the "String
// Buffer" number of lines and below 29000 characters by dropping whole
// lines from the front.

#include "tarvon/screens/CScreenWorld.h"

#include "pellix/app/EngineIdentity.h"
#include "pellix/base/PellixLog.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"

#include <lua.hpp>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Lines a text global keeps when the setting gives no usable number.
constexpr int32_t kDefaultLineLimit = 256;
// What starts every line after the first: the break and the next line's
// colour mark.
constexpr const char kLineSeparator[] = "\n^0x";

int32_t LineLimit()
{
    const CVasGame* game = GameGetGame();
    const int32_t limit = game ? game->m_options.m_nStringBuffer : 0;
    return limit >= 1 && limit <= 32767 ? limit : kDefaultLineLimit;
}

// Appends the raw line to "combatLog"; past the line limit + 10 entries
// the oldest goes, so the log keeps the newest.
void AppendCombatLog(lua_State* L, const CString& line, int32_t limit)
{
    lua_getglobal(L, "combatLog");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setglobal(L, "combatLog");
    }
    const lua_Integer count = lua_Integer(lua_rawlen(L, -1)) + 1;
    lua_pushstring(L, line.GetString());
    lua_rawseti(L, -2, int(count));
    if (count > lua_Integer(limit) + 10) {
        for (lua_Integer i = 1; i < count; ++i) {
            lua_rawgeti(L, -1, int(i + 1));
            lua_rawseti(L, -2, int(i));
        }
        lua_pushnil(L);
        lua_rawseti(L, -2, int(count));
    }
    lua_pop(L, 1);
}

// The last text set into a text global, kept so that the next line is
// appended without copying the whole text out of Lua again. The same text
// is held in the registry under m_key: that tells whether the global still
// holds it, in this Lua state.
struct TextLogCopy {
    const char* m_name = nullptr;
    char m_key[64] = {};
    const lua_State* m_state = nullptr;
    // The text is m_text from m_begin on: dropped lines are skipped over
    // and only compacted away once they are most of the buffer.
    std::string m_text;
    size_t m_begin = 0;
};

TextLogCopy& TextLogCopyOf(const char* textName)
{
    static TextLogCopy s_copies[4];
    static TextLogCopy s_other;
    for (TextLogCopy& copy : s_copies) {
        if (copy.m_name && std::strcmp(copy.m_name, textName) == 0)
            return copy;
        if (!copy.m_name) {
            copy.m_name = textName;
            std::snprintf(copy.m_key, sizeof copy.m_key, "tarvon.textlog.%.40s", textName);
            return copy;
        }
    }
    // More text globals than kept copies: the last one is shared and never
    // trusted, so each append copies its text from Lua.
    s_other.m_name = textName;
    s_other.m_state = nullptr;
    s_other.m_begin = 0;
    std::snprintf(s_other.m_key, sizeof s_other.m_key, "tarvon.textlog.%.40s", textName);
    return s_other;
}

// The offset just past the first line of text from offset on (the "^0x"
// of the next line kept), or npos when no line separator follows.
size_t NextLineStart(const std::string& text, size_t offset)
{
    const size_t at = text.find(kLineSeparator, offset);
    return at == std::string::npos ? at : at + 1;
}

// Calls a global function with one text; one that is missing is skipped,
// one that fails is reported.
void CallWithText(lua_State* L, const char* function, const CString& text)
{
    lua_getglobal(L, function);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushstring(L, text.GetString());
    if (lua_pcall(L, 1, 0, 0) != LUA_OK) {
        const char* message = lua_tostring(L, -1);
        PellixLog("LUA ERROR: %s", message ? message : "(no message)");
        lua_pop(L, 1);
    }
}

void AppendDialogChoice(lua_State* L, int32_t marker, const CString& line)
{
    lua_getglobal(L, "worldPlayerDialogChoices");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setglobal(L, "worldPlayerDialogChoices");
    }
    const lua_Integer next = lua_Integer(lua_rawlen(L, -1)) + 1;
    lua_newtable(L);
    lua_pushinteger(L, marker);
    lua_setfield(L, -2, "marker");
    lua_pushstring(L, line.GetString());
    lua_setfield(L, -2, "text");
    lua_rawseti(L, -2, int(next));
    lua_pop(L, 1);
}

void ResizeDialog()
{
    GameLuaCall("resizeDialog", nullptr, 0);
}

} // namespace

CString CScreenWorld::ColorText(uint32_t color, const CString& text)
{
    CString out;
    out.Format("^%#010x%s^-", color | 0xFF000000u, text.GetString());
    return out;
}

void CScreenWorld::AppendTextLog(const char* textName, const char* countName, const CString& line, bool combatLog)
{
    lua_State* L = PellixGetLua();
    if (!L)
        return;
    const int32_t limit = LineLimit();
    TextLogCopy& copy = TextLogCopyOf(textName);
    std::string& s_text = copy.m_text;
    lua_getglobal(L, textName);
    size_t oldLength = 0;
    const char* old = lua_isstring(L, -1) ? lua_tolstring(L, -1, &oldLength) : nullptr;
    // A menu may set the text itself; only a text that is still the one set
    // here last can be extended from the kept copy.
    lua_getfield(L, LUA_REGISTRYINDEX, copy.m_key);
    const bool unchanged = copy.m_state == L && old && lua_rawequal(L, -1, -2);
    lua_pop(L, 2);
    if (!unchanged) {
        s_text.assign(old ? old : "", oldLength);
        copy.m_begin = 0;
    }
    if (combatLog)
        AppendCombatLog(L, line, limit);
    if (s_text.size() > copy.m_begin)
        s_text += '\n';
    s_text.append(line.GetString(), size_t(line.GetLength()));

    // The count follows the lines the text holds: each dropped line takes
    // one off, however the count stood before.
    int32_t count = oldLength == 0 ? 0 : int32_t(GameLuaGetNumber(countName, 0));
    if (count < 0)
        count = 0;
    ++count;
    size_t start = copy.m_begin;
    while (count > limit) {
        const size_t next = NextLineStart(s_text, start);
        if (next == std::string::npos)
            break;
        start = next;
        --count;
    }
    while (s_text.size() - start >= size_t(kTextLogCharacters) && count > 1) {
        const size_t next = NextLineStart(s_text, start);
        if (next == std::string::npos)
            break;
        start = next;
        --count;
    }
    if (start > s_text.size() / 2) {
        s_text.erase(0, start);
        start = 0;
    }
    copy.m_begin = start;
    lua_pushlstring(L, s_text.data() + start, s_text.size() - start);
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, copy.m_key);
    lua_setglobal(L, textName);
    copy.m_state = L;
    GameLuaSetNumber(countName, count);
}

void CScreenWorld::AddChatLine(const CString& line)
{
    AppendTextLog("worldMessageBoxText", "worldMessageBoxLength", line, true);
    AppendTextLog("mpChatText", "mpChatLength", line, false);
    lua_State* L = PellixGetLua();
    if (!L)
        return;
    CallWithText(L, "updateMPChatPreview", line);
    GameLuaSetNumber("mpChatboxScrollToBottom", 1);
    GameLuaSetNumber("chatboxScrollToBottom", 1);
    GameLuaRun("updateChatViewed()");
}

void CScreenWorld::ClearChat()
{
    if (lua_State* L = PellixGetLua()) {
        lua_pushstring(L, "");
        lua_setglobal(L, "mpChatText");
    }
    GameLuaSetNumber("mpChatLength", 0);
    GameLuaSetNewTable("mpChatTable");
}

int32_t CScreenWorld::DisplayText(const CString& name, const CString& text, int32_t marker)
{
    DisplayColoredText(name, text, 0xFFFFFF, 0xFFFFFF, marker, 0);
    return 0;
}

void* CScreenWorld::DisplayColoredText(const CString& name, const CString& text, uint32_t nameColor,
                                       uint32_t textColor, int32_t marker, int32_t dialogFlag)
{
    ++m_nDialogLineSerial;
    void* handle = reinterpret_cast<void*>(uintptr_t(m_nDialogLineSerial));
    const CVasGame* game = GameGetGame();
    if (game && game->m_options.m_bDisableDisplayText)
        return handle;
    m_dialogLines.push_back({name, text, nameColor, textColor, marker});
    if (m_dialogLines.size() > kDialogLinesKept)
        m_dialogLines.pop_front();
    const CString coloredName = name.IsEmpty() ? CString() : ColorText(nameColor, name);
    const CString coloredText = text.IsEmpty() ? CString() : ColorText(textColor, text);
    if (!game || !game->m_bGameInProgress)
        return handle;
    CString line = coloredName;
    if (!name.IsEmpty())
        line += ": ";
    line += coloredText;
    lua_State* L = PellixGetLua();
    if (!L)
        return handle;

    if (marker != -1) {
        if (!line.IsEmpty()) {
            AppendDialogChoice(L, marker, line);
            ResizeDialog();
        }
        return handle;
    }
    if (!line.IsEmpty()) {
        AppendTextLog("worldMessageBoxText", "worldMessageBoxLength", line, true);
        if (m_bDialogMode) {
            CString dialogLine;
            if (g_engineIdentity.engineMode == 2) {
                dialogLine = "\n";
                dialogLine += line;
            } else {
                dialogLine = coloredName;
                if (!name.IsEmpty())
                    dialogLine += dialogFlag ? " " : "\n";
                dialogLine += coloredText;
            }
            CString speakerText;
            if (dialogFlag) {
                lua_getglobal(L, "worldNPCDialogText");
                speakerText = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
                lua_pop(L, 1);
                speakerText += s_bDialogBlankLinePending ? "\n\n" : "\n";
                s_bDialogBlankLinePending = 0;
                speakerText += dialogLine;
            } else {
                speakerText = dialogLine;
                s_bDialogBlankLinePending = 1;
            }
            lua_pushstring(L, speakerText.GetString());
            lua_setglobal(L, "worldNPCDialogText");
            ResizeDialog();
        }
    }
    GameLuaSetNumber("chatboxScrollToBottom", 1);
    return handle;
}
