// The debug console and the cheats as Lua classes: CLUAConsole:new() and
// CLUACheats:new() give a new object at each call (kept for the whole run,
// as every constructed object is) and the commands check their arguments;
// the weather types the console's commands take.

#include "tarvon/bindings/BindRegistry.h"
#include "tarvon/bindings/BindWrappers.h"
#include "tarvon/ui/CLUAConsole.h"

#include <deque>

using namespace bindkit;

namespace {

// The objects have no state; a deque keeps each one where Lua points.
template <class T>
T* MakeObject()
{
    // Each T gets a deque of its own, built at the first call for that type, so consoles and
    // cheats are kept apart. Static storage keeps it alive after the call returns.
    static std::deque<T> made;
    // Growing a deque at its end leaves references to its earlier elements valid. A vector could
    // move them when it grows, and the pointer from a first CLUAConsole:new() would dangle after a
    // second. Nothing here erases an element, so the deque grows by one object per call.
    return &made.emplace_back();
}

// A row gives the Lua name, the member to call, the result kind, then the argument kinds in the
// order of the C++ parameters. An Optional carries the value used when the script leaves that
// argument out: CreateItem with a name alone passes 1, 0, 0 and -1, and PlaySound with a name
// alone passes 100 and 22000. The commands have the result None, GetGlobal included, so a script
// gets no value back from them.
constexpr BindRow kLUAConsoleRows[] = {
    Constructor<CLUAConsole, &MakeObject<CLUAConsole>>(),
    Method<CLUAConsole, "DisplayText", &CLUAConsole::DisplayText, None, String>(),
    Method<CLUAConsole, "MoveToArea", &CLUAConsole::MoveToArea, None, String>(),
    Method<CLUAConsole, "SetCurrentXP", &CLUAConsole::SetCurrentXP, None, Unsigned>(),
    Method<CLUAConsole, "CreateEngine", &CLUAConsole::CreateEngine, None, Int>(),
    Method<CLUAConsole, "StartStore", &CLUAConsole::StartStore, None, Text>(),
    Method<CLUAConsole, "CreateCreature", &CLUAConsole::CreateCreature, None, String>(),
    Method<CLUAConsole, "CreateItem", &CLUAConsole::CreateItem, None, String, Optional<Int, 1>, Optional<Int, 0>,
           Optional<Int, 0>, Optional<Int, -1>>(),
    Method<CLUAConsole, "ExploreArea", &CLUAConsole::ExploreArea, None>(),
    Method<CLUAConsole, "SetWeather", &CLUAConsole::SetWeather, None, Int>(),
    Method<CLUAConsole, "PlaySound", &CLUAConsole::PlaySound, None, Text, Optional<Int, 100>,
           Optional<Unsigned, 22000u>>(),
    Method<CLUAConsole, "AddGold", &CLUAConsole::AddGold, None, Unsigned>(),
    Method<CLUAConsole, "SetGlobal", &CLUAConsole::SetGlobal, None, String, String, Int>(),
    Method<CLUAConsole, "GetGlobal", &CLUAConsole::GetGlobal, None, String, String>(),
    Method<CLUAConsole, "StrrefOn", &CLUAConsole::StrrefOn, None>(),
    Method<CLUAConsole, "StrrefOff", &CLUAConsole::StrrefOff, None>(),
    Method<CLUAConsole, "EnableCheatKeys", &CLUAConsole::EnableCheatKeys, None, Optional<Int, 1>>(),
    Method<CLUAConsole, "AddSpell", &CLUAConsole::AddSpell, None, String, Optional<Int, -1>>(),
    Method<CLUAConsole, "SetWaterAlpha", &CLUAConsole::SetWaterAlpha, None, Unsigned>(),
    Method<CLUAConsole, "CreateVEFVidCell", &CLUAConsole::CreateVEFVidCell, None, String>(),
    Method<CLUAConsole, "AdvanceRealTime", &CLUAConsole::AdvanceRealTime, None, Unsigned>(),
    Method<CLUAConsole, "DisplayAllCEVFiles", &CLUAConsole::DisplayAllCEVFiles, None>(),
    Method<CLUAConsole, "TestAllDialog", &CLUAConsole::TestAllDialog, None>(),
    Method<CLUAConsole, "PlayMovie", &CLUAConsole::PlayMovie, None, String>(),
    Method<CLUAConsole, "LogSet", &CLUAConsole::LogSet, None, String>(),
    Method<CLUAConsole, "LogMessages", &CLUAConsole::LogMessages, None, Optional<Int, 1>>(),
    Method<CLUAConsole, "WriteScript", &CLUAConsole::WriteScript, None, String, Optional<Int, -1>>(),
    Method<CLUAConsole, "Eval", &CLUAConsole::Eval, None, String, Optional<Int, -1>>(),
    Method<CLUAConsole, "Exec", &CLUAConsole::Exec, None, Text>(),
    Method<CLUAConsole, "WorkshopUpload", &CLUAConsole::WorkshopUpload, None, Text, Text>(),
    Method<CLUAConsole, "PickDialog", &CLUAConsole::PickDialog, None, Value>(),
    Method<CLUAConsole, "ResetAchievements", &CLUAConsole::ResetAchievements, None>(),
};

// These commands take nothing but the object itself. ExploreArea is also a console command; the
// two do not clash, because each table's rows are registered inside its own class.
constexpr BindRow kLUACheatsRows[] = {
    Constructor<CLUACheats, &MakeObject<CLUACheats>>(),
    Method<CLUACheats, "ZherroAttacks", &CLUACheats::ZherroAttacks, None>(),
    Method<CLUACheats, "ZherroDefends", &CLUACheats::ZherroDefends, None>(),
    Method<CLUACheats, "Aurum", &CLUACheats::Aurum, None>(),
    Method<CLUACheats, "CowKill", &CLUACheats::CowKill, None>(),
    Method<CLUACheats, "CriticalItems", &CLUACheats::CriticalItems, None>(),
    Method<CLUACheats, "FirstAid", &CLUACheats::FirstAid, None>(),
    Method<CLUACheats, "Ulvo", &CLUACheats::Ulvo, None>(),
    Method<CLUACheats, "ExploreArea", &CLUACheats::ExploreArea, None>(),
    Method<CLUACheats, "TheGreatVormo", &CLUACheats::TheGreatVormo, None>(),
};

// These names go into the root module, beside the names of other tables, so each carries its full
// prefix. A script passes one to SetWeather as a plain number, 1 for rain.
constexpr BindRow kWeatherConstantRows[] = {
    ModuleConstant<"CVASTRIUM_WEATHER_TYPE_NOWEATHER", 0>(),
    ModuleConstant<"CVASTRIUM_WEATHER_TYPE_RAIN", 1>(),
    ModuleConstant<"CVASTRIUM_WEATHER_TYPE_SNOW", 2>(),
};

} // namespace

// The extern declaration in BindRegistry.h gives this const object external linkage; without it
// the order list could not refer to it. With constinit the table is ready before any code runs,
// whatever the order in which files are initialized.
constinit const BindClassTable kBindLUAConsole = {"CLUAConsole", "", kLUAConsoleRows};
constinit const BindClassTable kBindLUACheats = {"CLUACheats", "", kLUACheatsRows};
// The null name makes BindRegisterTable enter the rows straight into the current module, without
// opening a class or reading the base.
constinit const BindClassTable kBindWeatherConstants = {nullptr, nullptr, kWeatherConstantRows};
