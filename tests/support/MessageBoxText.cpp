/*
 * Reads the message box's Lua global through the current Lua state and cuts it into lines. The
 * marked split does the reading; the plain lines are made from it and the last line from those, so
 * a change to the splitting reaches all three. Without a Lua state the readers give nothing and
 * clearing does nothing.
 */
#include "tests/support/MessageBoxText.h"

#include "pellix/lua/PellixLua.h"

#include <lua.hpp>

namespace {

std::string WithoutMarks(const std::string& line)
{
    std::string out;
    for (size_t i = 0; i < line.size();) {
        // An opening mark takes 11 characters, "^0x" and eight more, so "^0xFF102030Hi^-" becomes
        // "Hi"; one cut short by the line's end stays as text.
        if (line.compare(i, 3, "^0x") == 0 && i + 11 <= line.size()) {
            i += 11;
        } else if (line.compare(i, 2, "^-") == 0) {
            i += 2;
        } else {
            out += line[i++];
        }
    }
    return out;
}

} // namespace

std::vector<std::string> MessageBoxMarkedLines()
{
    std::vector<std::string> lines;
    lua_State* L = PellixGetLua();
    if (!L)
        return lines;
    lua_getglobal(L, "worldMessageBoxText");
    const std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    if (text.empty())
        return lines;
    // Lines are separated where the next one's colour mark begins; a break
    // inside a line's own text stays in it.
    size_t start = 0;
    for (;;) {
        const size_t at = text.find("\n^0x", start);
        if (at == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, at - start));
        // Only the line break is skipped, so the next line keeps its mark.
        start = at + 1;
    }
    return lines;
}

std::vector<std::string> MessageBoxLines()
{
    std::vector<std::string> lines = MessageBoxMarkedLines();
    for (std::string& line : lines)
        line = WithoutMarks(line);
    return lines;
}

std::string MessageBoxLastLine()
{
    const std::vector<std::string> lines = MessageBoxLines();
    return lines.empty() ? std::string() : lines.back();
}

void ClearMessageBox()
{
    lua_State* L = PellixGetLua();
    if (!L)
        return;
    lua_pushstring(L, "");
    lua_setglobal(L, "worldMessageBoxText");
    lua_pushnumber(L, 0);
    lua_setglobal(L, "worldMessageBoxLength");
}
