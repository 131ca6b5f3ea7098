/*
 * Splits menu text into tokens on demand, each pointing into the source buffer instead of owning a
 * copy. Next skips white space, picks a branch by the first character, and has Make append a
 * record to the caller's deque before filling in its place in the text. Inline Lua runs in the
 * middle of the scan, so its effects are in place before the following token is made.
 */
#include "tarvon/ui/MenuLexer.h"

#include "pellix/base/PellixLog.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/ui/MenuHooks.h"
#include "tarvon/ui/MenuKeywords.h"
#include "tarvon/ui/MenuLua.h"
#include "tarvon/ui/MenuTokens.h"

#include <lua.hpp>

#include <string>

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsWordChar(char c)
{
    // Underscores and bytes above 127 are not word characters. Outside strings they are dropped as
    // punctuation, so my_list gives the two tokens my and list.
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

// A negative length counts as empty text. The buffer must outlive the records, since tokens keep
// pointers into it.
MenuLexer::MenuLexer(const char* text, int length, std::deque<MenuToken>* records)
    : m_text(text), m_length(length < 0 ? 0 : length), m_records(records)
{
}

void MenuLexer::SkipSpace()
{
    while (m_pos < m_length && IsSpace(m_text[m_pos])) {
        if (m_text[m_pos] == '\n') {
            ++m_newlines;
            m_lineStart = m_pos + 1;
        }
        ++m_pos;
    }
}

MenuToken* MenuLexer::Make(int code, int start, int length)
{
    MenuToken& t = m_records->emplace_back();
    t.code = code;
    t.text = m_text + start;
    t.length = length;
    return &t;
}

MenuToken* MenuLexer::Next()
{
    for (;;) {
        SkipSpace();
        if (m_pos >= m_length)
            break;
        const int start = m_pos;
        // The place is taken before the token is scanned, because a quoted string may run over
        // newlines and move m_lineStart. Lines count from 0 and columns from 1: start 12 on a line
        // that begins at 10 gives column 3.
        const int line = m_newlines;
        const int column = start - m_lineStart + 1;
        const char c = m_text[m_pos];
        MenuToken* token = nullptr;

        if (c == '"' || c == '\'') {
            // There are no escape sequences: the string ends at the next quote of the same kind,
            // or at the end of the text when that is missing. The token leaves out the quotes, so
            // an empty string has length 0.
            int from = ++m_pos;
            while (m_pos < m_length && m_text[m_pos] != c) {
                if (m_text[m_pos] == '\n') {
                    ++m_newlines;
                    m_lineStart = m_pos + 1;
                }
                ++m_pos;
            }
            token = Make(TK_STRING, from, m_pos - from);
            if (m_pos < m_length)
                ++m_pos; // the closing quote
        } else if (c == '-' && m_pos + 1 < m_length && m_text[m_pos + 1] == '-') {
            // The comment stops on the newline, not after it, so that SkipSpace counts the line.
            while (m_pos < m_length && m_text[m_pos] != '\n')
                ++m_pos;
            continue;
        } else if (c == '-') {
            ++m_pos;
            // The sign is a token of its own: -12 arrives as TK_MINUS followed by the number 12.
            token = Make(TK_MINUS, start, 1);
        } else if (c == '`') {
            int from = ++m_pos;
            while (m_pos < m_length && m_text[m_pos] != '`') {
                if (m_text[m_pos] == '\n') {
                    ++m_newlines;
                    m_lineStart = m_pos + 1;
                }
                ++m_pos;
            }
            int codeLength = m_pos - from;
            if (m_pos < m_length)
                ++m_pos;
            RunInlineLua(from, codeLength);
            continue;
        } else if (c == '{') {
            ++m_pos;
            token = Make(TK_LC, start, 1);
        } else if (c == '}') {
            ++m_pos;
            token = Make(TK_RC, start, 1);
        } else if (IsDigit(c)) {
            while (m_pos < m_length && IsDigit(m_text[m_pos]))
                ++m_pos;
            token = Make(TK_NUMBER, start, m_pos - start);
        } else if (IsWordChar(c)) {
            while (m_pos < m_length && IsWordChar(m_text[m_pos]))
                ++m_pos;
            int keyword = uiLookupKeyword(m_text + start, size_t(m_pos - start));
            // An unquoted word that is no keyword becomes TK_STRING, the same code a quoted string
            // gets.
            token = Make(keyword ? keyword : TK_STRING, start, m_pos - start);
        } else {
            ++m_pos; // punctuation outside strings means nothing
            continue;
        }
        token->line = line;
        token->column = column;
        return token;
    }
    // Further calls at the end append another end record each time.
    MenuToken* end = Make(TK_END, m_length, 0);
    end->line = m_newlines;
    end->column = m_length - m_lineStart + 1;
    return end;
}

void MenuLexer::RunInlineLua(int start, int length)
{
    lua_State* L = PellixGetLua();
    if (!L)
        return;
    const int top = lua_gettop(L);
    const char* code = m_text + start;
    if (luaL_loadbuffer(L, code, size_t(length), "menu") != LUA_OK) {
        const char* error = lua_tostring(L, -1);
        std::string text = error ? error : "";
        uiHooks().errorBox(uiHooks().engineName(), text.c_str());
        PellixLog("Err: %s", text.c_str());
    } else {
        lua_pushcfunction(L, &LuaErrorTraceback);
        // The handler must sit below the chunk: after the insert it is at top + 1, the index
        // lua_pcall is given, and the chunk is at top + 2.
        lua_insert(L, -2);
        if (lua_pcall(L, 0, LUA_MULTRET, top + 1) != LUA_OK) {
            const char* error = lua_tostring(L, -1);
            std::string source(code, size_t(length));
            uiHooks().errorBox(uiHooks().engineName(), source.c_str());
            PellixLog("Error [%s] with inline lua: %s", error ? error : "", source.c_str());
        }
    }
    // Results and errors are not kept: the shared stack stays as it was.
    lua_settop(L, top);
}
