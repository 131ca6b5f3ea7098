// The application object as Lua sees it: the global g_pTarvonPellix, the
// sound mixer getter, the start screen getter and the switch of the active
// screen.

#include "pellix/app/CTarvonPellix.h"
#include "pellix/sound/SoundAppWiring.h"
#include "tarvon/bindings/BindingSupport.h"

#include <tolua.h>

namespace {

// e:GetSoundMixer() -> CSoundMixer
int GetSoundMixer(lua_State* L)
{
    tolua_Error error;
    if (!tolua_isusertype(L, 1, "CTarvonPellix", 0, &error) || !tolua_isnoobj(L, 2, &error))
        return BindRaiseArgumentError(L, "GetSoundMixer", &error);
    if (!tolua_tousertype(L, 1, nullptr))
        return BindRaiseInvalidSelf(L, "GetSoundMixer");
    // The program's one mixer lives as long as the application.
    tolua_pushusertype(L, SoundGetProgramMixer(), "CSoundMixer");
    return 1;
}

// e:GetEngineStart() -> CScreenStart
int GetEngineStart(lua_State* L)
{
    tolua_Error error;
    if (!tolua_isusertype(L, 1, "CTarvonPellix", 0, &error) || !tolua_isnoobj(L, 2, &error))
        return BindRaiseArgumentError(L, "GetEngineStart", &error);
    auto* application = static_cast<CTarvonPellix*>(tolua_tousertype(L, 1, nullptr));
    if (!application)
        return BindRaiseInvalidSelf(L, "GetEngineStart");
    tolua_pushusertype(L, application->m_pScreenStart, "CScreenStart");
    return 1;
}

// e:SelectEngine(screen): makes any screen the active one; nil or another
// object is refused, so the application never gets a null screen. The
// screen already active is left as it is: switching to it again would
// deactivate and reactivate it without the set-up its callers give it.
int SelectEngine(lua_State* L)
{
    // Filled in advance: the type checks pass nil without writing the
    // record the refusal reads.
    tolua_Error error = {2, 0, "CWarp"};
    if (!tolua_isusertype(L, 1, "CPellix", 0, &error) || !tolua_isusertype(L, 2, "CWarp", 0, &error)
        || !tolua_isnoobj(L, 3, &error))
        return BindRaiseArgumentError(L, "SelectEngine", &error);
    auto* application = static_cast<CPellix*>(tolua_tousertype(L, 1, nullptr));
    if (!application)
        return BindRaiseInvalidSelf(L, "SelectEngine");
    auto* engine = static_cast<CWarp*>(tolua_tousertype(L, 2, nullptr));
    if (!engine)
        return BindRaiseArgumentError(L, "SelectEngine", &error);
    if (engine != application->GetActiveEngine())
        application->SelectEngine(engine);
    return 0;
}

int GetApplication(lua_State* L)
{
    tolua_pushusertype(L, g_pTarvonPellix, "CTarvonPellix");
    return 1;
}

// Only another application object may be stored; nil would leave the
// engine without one, so it is refused like any other value.
int SetApplication(lua_State* L)
{
    tolua_Error error = {2, 0, "CTarvonPellix"};
    auto* application = tolua_isusertype(L, 2, "CTarvonPellix", 0, &error)
                            ? static_cast<CTarvonPellix*>(tolua_tousertype(L, 2, nullptr))
                            : nullptr;
    if (!application) {
        tolua_error(L, "#vinvalid type in variable assignment.", &error);
        return 0;
    }
    g_pTarvonPellix = application;
    return 0;
}

} // namespace

void BindRegisterApplication(lua_State* L)
{
    tolua_cclass(L, "CPellix", "CPellix", "", nullptr);
    tolua_beginmodule(L, "CPellix");
    tolua_function(L, "SelectEngine", SelectEngine);
    tolua_endmodule(L);

    tolua_cclass(L, "CTarvonPellix", "CTarvonPellix", "CPellix", nullptr);
    tolua_beginmodule(L, "CTarvonPellix");
    tolua_function(L, "GetSoundMixer", GetSoundMixer);
    tolua_function(L, "GetEngineStart", GetEngineStart);
    tolua_endmodule(L);
}

void BindRegisterApplicationVariable(lua_State* L)
{
    tolua_variable(L, "g_pTarvonPellix", GetApplication, SetApplication);
}
