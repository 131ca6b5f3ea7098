#include "pellix/resman/ResNames.h"

#include "pellix/lua/PellixLua.h"

#include <string>
#include <unordered_set>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

const char* dimmInternName(const char* szText)
{
    if (szText == nullptr)
        szText = "";
    if (lua_State* L = PellixGetLua()) {
        // One table in the registry holds every interned text, so each stays
        // alive for the run at the cost of one array slot (cheaper than a
        // registry reference each when start-up interns tens of thousands).
        // The next free slot is remembered for the table last used.
        static const char s_namesKey = 0;
        static struct {
            lua_State* L;
            const void* pTable;
            lua_Integer nCount;
        } s_last = {nullptr, nullptr, 0};
        lua_rawgetp(L, LUA_REGISTRYINDEX, &s_namesKey);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushvalue(L, -1);
            lua_rawsetp(L, LUA_REGISTRYINDEX, &s_namesKey);
            s_last = {L, lua_topointer(L, -1), 0};
        } else if (s_last.L != L || s_last.pTable != lua_topointer(L, -1)) {
            s_last = {L, lua_topointer(L, -1), lua_Integer(lua_rawlen(L, -1))};
        }
        lua_pushstring(L, szText);
        const char* interned = lua_tostring(L, -1);
        lua_rawseti(L, -2, int(++s_last.nCount));  // pops the text
        lua_pop(L, 1);
        return interned;
    }
    // Node-based: element addresses never move.
    static std::unordered_set<std::string> s_pool;
    return s_pool.insert(szText).first->c_str();
}

const char* dimmInternResName(const char* szName)
{
    char upper[9] = {};
    for (int i = 0; i < 8 && szName != nullptr && szName[i] != '\0'; ++i) {
        char c = szName[i];
        upper[i] = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    }
    return dimmInternName(upper);
}

CResNameBatch::CResNameBatch()
    : m_L(PellixGetLua())
    , m_bResume(m_L != nullptr && lua_gc(m_L, LUA_GCISRUNNING, 0) != 0)
{
    if (m_bResume)
        lua_gc(m_L, LUA_GCSTOP, 0);
}

CResNameBatch::~CResNameBatch()
{
    // The state may have changed meanwhile only in tests that reset it.
    if (m_bResume && PellixGetLua() == m_L)
        lua_gc(m_L, LUA_GCRESTART, 0);
}
