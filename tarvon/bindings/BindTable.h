#pragma once
// The registration table of the binding module: one table per bound class,
// its rows in registration order, each row a Lua name with what its
// wrapper checks, converts, calls and pushes. The wrappers are generated
// from the rows (BindWrappers.h); tolua_TarvonLUA_open registers the tables
// in the order of BindRegistrationOrder.

#include <cstddef>
#include <span>

struct lua_State;
typedef int (*lua_CFunction)(lua_State* L);

// What an argument position takes from Lua.
enum class EBindArg : unsigned char {
    kInt,      // a number truncated to a signed 32-bit integer
    kUnsigned, // a number truncated to an unsigned 32-bit integer
    kShort,    // a number truncated, its low 16 bits kept
    kText,     // a string handed on as a pointer to its characters
    kString,   // a string turned into a CString
    kResRef,   // a string turned into a CResRef
    kBoolean,  // a boolean (nil counts as false)
    kObject,   // an object of a named class or of a class derived from it
    kValue,    // any value: the member receives its stack position
    kInt64,    // a number truncated to a signed 64-bit integer
};

enum class EBindResult : unsigned char { kNone, kNumber, kBoolean, kText, kObject };

enum class EBindRow : unsigned char {
    kMethod,         // called on an object: obj:Name(...)
    kStatic,         // called on the class: Class:Name(...)
    kConstructor,    // Class:new()
    kVariable,       // obj.name, read and assigned
    kConstant,       // obj.NAME, read only and without an object
    kModuleVariable, // a global with a getter and a setter
    kModuleConstant, // a number in the global table
};

struct BindArgument {
    EBindArg kind;
    // May be left out; the member then receives the row's default.
    bool optional;
    // The class of an object position.
    const char* className;
    // An object position that refuses nil (where the member must not get
    // a null object).
    bool refusesNil;
};

struct BindRow {
    const char* name;
    EBindRow kind;
    // The wrapper; a variable's or constant's getter.
    lua_CFunction function;
    // A variable's setter; null for everything else.
    lua_CFunction setter;
    // The positions after the object or class (a variable: the value
    // assigned).
    const BindArgument* arguments;
    int argumentCount;
    EBindResult result;
    const char* resultClass;
    // A module constant's value.
    double value;
};

// A bound class with its rows; a table without a name holds rows of the
// root module (constants, the application variable).
struct BindClassTable {
    const char* name;
    const char* base;
    std::span<const BindRow> rows;
};

// Every table in registration order.
std::span<const BindClassTable* const> BindRegistrationOrder();
// Registers one table inside the current module: the class with its base
// and no collector, then its rows.
void BindRegisterTable(lua_State* L, const BindClassTable& table);
