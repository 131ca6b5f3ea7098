// One tick: background services, the update, the render and the network
// flush, each timed for the frame-time display.

#include "pellix/app/AppServices.h"
#include "pellix/app/Automation.h"
#include "pellix/app/CPellix.h"
#include "pellix/base/PellixClock.h"
#include "pellix/base/PellixCpuTime.h"
#include "pellix/base/PellixLog.h"
#include "pellix/lua/PellixLua.h"

#include <lua.hpp>

void CPellix::LogLuaStackLeftovers()
{
    lua_State* L = PellixGetLua();
    if (!L)
        return;
    // Every engine call into Lua leaves the stack as it found it; what is
    // left here is a leak somewhere and is shown, not removed.
    for (int index = lua_gettop(L); index >= 1; --index) {
        int type = lua_type(L, index);
        switch (type) {
        // The type is tested before any conversion because lua_tostring changes a number on the
        // stack into a string in place; with numbers handled here, listing the stack leaves it as
        // it was.
        case LUA_TNUMBER:
            PellixLog("%d: %g", index, double(lua_tonumber(L, index)));
            break;
        case LUA_TBOOLEAN:
            PellixLog("%d: %s", index, lua_toboolean(L, index) ? "true" : "false");
            break;
        case LUA_TSTRING:
            PellixLog("%d: %s", index, lua_tostring(L, index));
            break;
        default:
            if (const char* name = lua_typename(L, type))
                PellixLog("%d: %s", index, name);
            else
                PellixLog("%d: %d", index, type);
            break;
        }
    }
}

void CPellix::Tick()
{
    LogLuaStackLeftovers();
    PellixAppServices& services = PellixGetAppServices();

    PellixNoteFrameStartCpu();

    uint32_t start = PellixGetTicks();
    if (services.servicePathSearches)
        services.servicePathSearches(start);
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is
    // 32.
    m_nPathSearchTime = int32_t(PellixGetTicks() - start);

    if (services.updateFades)
        services.updateFades();

    // Taken after the fades, so their cost counts in the whole tick's time but not in the
    // update's. Wall time and this thread's processor time are kept side by side: a wait raises
    // only the first.
    uint32_t t = PellixGetTicks();
    int64_t cpu = PellixThreadCpuMicros();
    Update();
    m_nUpdateTime = int32_t(PellixGetTicks() - t);
    m_nUpdateCpuMicros = PellixThreadCpuMicros() - cpu;

    m_bRenderPending = 1;
    t = PellixGetTicks();
    cpu = PellixThreadCpuMicros();
    if (m_bRenderPending) {
        m_bRenderPending = 0;
        m_bRendering = 1;
        Render();
        m_bRendering = 0;
        m_bFrameRendered = 1;
    }
    m_nRenderTime = int32_t(PellixGetTicks() - t);
    m_nRenderCpuMicros = PellixThreadCpuMicros() - cpu;

    if (services.pumpNetwork)
        services.pumpNetwork();
    // Measured from the path searches on, so it covers fades, update, render and network, but
    // neither the Lua stack listing before them nor the automation step after.
    m_nTickTime = int32_t(PellixGetTicks() - start);

    if (m_bAutomation)
        TickCucumber();
}
