/*
 * Turns the constant binding tables into Lua classes and root names through tolua. One function
 * gives the tables in the order they are to be registered, and the other enters a single table,
 * row by row, into the module open on the Lua stack. The order matters because a class names its
 * base by string, and the base has to be known to tolua by then.
 */
#include "tarvon/bindings/BindRegistry.h"

#include <tolua.h>

namespace {

// The classes after the weather constants, each after its base; the
// application variable and the feedback levels come between the screen
// base and the options record.
const BindClassTable* const kRegistrationOrder[] = {
    &kBindWeatherConstants,
    &kBindLUAConsole,
    &kBindLUACheats,
    &kBindTimerWorld,
    &kBindButtonArray,
    &kBindVasGame,
    &kBindPellix,
    &kBindTarvonPellix,
    &kBindWarp,
    &kBindTarvonEngine,
    &kBindApplicationVariable,
    &kBindFeedbackConstants,
    &kBindGameOptions,
    &kBindSoundMixer,
    &kBindTarvonProjector,
    &kBindScreenStart,
    &kBindScreenCharacter,
    &kBindScreenStore,
    &kBindScreenConnection,
    &kBindScreenWizSpell,
    &kBindScreenPriestSpell,
    &kBindScreenWorld,
    &kBindScreenMap,
    &kBindScreenWorldMap,
    &kBindScreenJournal,
    &kBindScreenInventory,
    &kBindScreenOptions,
    &kBindScreenMultiPlayer,
    &kBindScreenChapter,
    &kBindScreenLoad,
    &kBindScreenSave,
    &kBindScreenCreateChar,
    &kBindScreenCreateParty,
    &kBindVasToolTip,
    &kBindScreenMovies,
};

void RegisterRow(lua_State* L, const BindRow& row)
{
    // There is no default case: a new kind without a case here would register nothing. Class
    // constants go through a getter like variables, while module constants are stored as plain
    // values.
    switch (row.kind) {
    case EBindRow::kMethod:
    case EBindRow::kStatic:
    case EBindRow::kConstructor: tolua_function(L, row.name, row.function); break;
    case EBindRow::kVariable:
    case EBindRow::kConstant:
    case EBindRow::kModuleVariable: tolua_variable(L, row.name, row.function, row.setter); break;
    case EBindRow::kModuleConstant: tolua_constant(L, row.name, row.value); break;
    }
}

} // namespace

std::span<const BindClassTable* const> BindRegistrationOrder() { return kRegistrationOrder; }

void BindRegisterTable(lua_State* L, const BindClassTable& table)
{
    if (!table.name) {
        for (const BindRow& row : table.rows)
            RegisterRow(L, row);
        return;
    }
    // The last argument is the collector; with null, Lua's garbage collection does not delete the
    // C++ object.
    tolua_cclass(L, table.name, table.name, table.base, nullptr);
    tolua_beginmodule(L, table.name);
    for (const BindRow& row : table.rows)
        RegisterRow(L, row);
    // Takes the class's table off the stack again; otherwise the next class would be registered
    // inside this one.
    tolua_endmodule(L);
}
