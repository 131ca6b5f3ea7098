// The debug console and the cheats as Lua classes: CLUAConsole:new() and
// CLUACheats:new() give the object (both are without state, so every "new"
// gives the same one) and the commands check their arguments; the weather
// types the console's commands take.

#include "tarvon/bindings/BindRegistry.h"
#include "tarvon/bindings/BindWrappers.h"
#include "tarvon/ui/CLUAConsole.h"

using namespace bindkit;

namespace {

CLUAConsole* TheConsole()
{
    static CLUAConsole console;
    return &console;
}

CLUACheats* TheCheats()
{
    static CLUACheats cheats;
    return &cheats;
}

constexpr BindRow kLUAConsoleRows[] = {
    Constructor<CLUAConsole, &TheConsole>(),
    Method<CLUAConsole, "DisplayText", &CLUAConsole::DisplayText, None, String>(),
    Method<CLUAConsole, "MoveToArea", &CLUAConsole::MoveToArea, None, String>(),
    Method<CLUAConsole, "SetCurrentXP", &CLUAConsole::SetCurrentXP, None, Int>(),
    Method<CLUAConsole, "CreateEngine", &CLUAConsole::CreateEngine, None, Int>(),
    Method<CLUAConsole, "AddGold", &CLUAConsole::AddGold, None, Int>(),
};

constexpr BindRow kLUACheatsRows[] = {
    Constructor<CLUACheats, &TheCheats>(),
    Method<CLUACheats, "Aurum", &CLUACheats::Aurum, None>(),
};

constexpr BindRow kWeatherConstantRows[] = {
    ModuleConstant<"CVASTRIUM_WEATHER_TYPE_NOWEATHER", 0>(),
    ModuleConstant<"CVASTRIUM_WEATHER_TYPE_RAIN", 1>(),
    ModuleConstant<"CVASTRIUM_WEATHER_TYPE_SNOW", 2>(),
};

} // namespace

constinit const BindClassTable kBindLUAConsole = {"CLUAConsole", "", kLUAConsoleRows};
constinit const BindClassTable kBindLUACheats = {"CLUACheats", "", kLUACheatsRows};
constinit const BindClassTable kBindWeatherConstants = {nullptr, nullptr, kWeatherConstantRows};
