// The debug console and the cheats as Lua classes: CLUAConsole:new() and
// CLUACheats:new() give the object (both are without state, so every "new"
// gives the same one) and the commands check their arguments.

#include "tarvon/bindings/BindingSupport.h"
#include "tarvon/ui/CLUAConsole.h"

#include <tolua.h>

namespace {

CLUAConsole s_luaConsole;
CLUACheats s_luaCheats;

enum class EConsoleArg { kNone, kNumber, kText };

template <class Object>
Object* ConsoleSelf(lua_State* L, const char* type, const char* name, EConsoleArg arg, int* result)
{
    tolua_Error error;
    *result = 0;
    bool fit = tolua_isusertype(L, 1, type, 0, &error) != 0;
    if (fit && arg == EConsoleArg::kNumber)
        fit = tolua_isnumber(L, 2, 0, &error) != 0;
    if (fit && arg == EConsoleArg::kText)
        fit = tolua_isstring(L, 2, 0, &error) != 0;
    const int next = arg == EConsoleArg::kNone ? 2 : 3;
    if (!fit || !tolua_isnoobj(L, next, &error)) {
        *result = BindRaiseArgumentError(L, name, &error);
        return nullptr;
    }
    auto* object = static_cast<Object*>(tolua_tousertype(L, 1, nullptr));
    if (!object)
        *result = BindRaiseInvalidSelf(L, name);
    return object;
}

template <class Object>
int ConsoleNew(lua_State* L, const char* type, Object* object)
{
    tolua_Error error;
    if (!tolua_isusertable(L, 1, type, 0, &error) || !tolua_isnoobj(L, 2, &error))
        return BindRaiseArgumentError(L, "new", &error);
    tolua_pushusertype(L, object, type);
    return 1;
}

int ConsoleNewConsole(lua_State* L) { return ConsoleNew(L, "CLUAConsole", &s_luaConsole); }
int ConsoleNewCheats(lua_State* L) { return ConsoleNew(L, "CLUACheats", &s_luaCheats); }

int ConsoleNumber(lua_State* L) { return BindToInt32(tolua_tonumber(L, 2, 0)); }
CString ConsoleText(lua_State* L) { return CString(tolua_tostring(L, 2, "")); }

int ConsoleDisplayText(lua_State* L)
{
    int result = 0;
    if (auto* console = ConsoleSelf<CLUAConsole>(L, "CLUAConsole", "DisplayText", EConsoleArg::kText, &result))
        console->DisplayText(ConsoleText(L));
    return result;
}

int ConsoleMoveToArea(lua_State* L)
{
    int result = 0;
    if (auto* console = ConsoleSelf<CLUAConsole>(L, "CLUAConsole", "MoveToArea", EConsoleArg::kText, &result))
        console->MoveToArea(ConsoleText(L));
    return result;
}

int ConsoleSetCurrentXP(lua_State* L)
{
    int result = 0;
    if (auto* console = ConsoleSelf<CLUAConsole>(L, "CLUAConsole", "SetCurrentXP", EConsoleArg::kNumber, &result))
        console->SetCurrentXP(ConsoleNumber(L));
    return result;
}

int ConsoleCreateEngine(lua_State* L)
{
    int result = 0;
    if (auto* console = ConsoleSelf<CLUAConsole>(L, "CLUAConsole", "CreateEngine", EConsoleArg::kNumber, &result))
        console->CreateEngine(ConsoleNumber(L));
    return result;
}

int ConsoleAddGold(lua_State* L)
{
    int result = 0;
    if (auto* console = ConsoleSelf<CLUAConsole>(L, "CLUAConsole", "AddGold", EConsoleArg::kNumber, &result))
        console->AddGold(ConsoleNumber(L));
    return result;
}

int CheatsAurum(lua_State* L)
{
    int result = 0;
    if (auto* cheats = ConsoleSelf<CLUACheats>(L, "CLUACheats", "Aurum", EConsoleArg::kNone, &result))
        cheats->Aurum();
    return result;
}

} // namespace

void BindRegisterConsole(lua_State* L)
{
    tolua_cclass(L, "CLUAConsole", "CLUAConsole", "", nullptr);
    tolua_beginmodule(L, "CLUAConsole");
    tolua_function(L, "new", ConsoleNewConsole);
    tolua_function(L, "DisplayText", ConsoleDisplayText);
    tolua_function(L, "MoveToArea", ConsoleMoveToArea);
    tolua_function(L, "SetCurrentXP", ConsoleSetCurrentXP);
    tolua_function(L, "CreateEngine", ConsoleCreateEngine);
    tolua_function(L, "AddGold", ConsoleAddGold);
    tolua_endmodule(L);

    tolua_cclass(L, "CLUACheats", "CLUACheats", "", nullptr);
    tolua_beginmodule(L, "CLUACheats");
    tolua_function(L, "new", ConsoleNewCheats);
    tolua_function(L, "Aurum", CheatsAurum);
    tolua_endmodule(L);
}
