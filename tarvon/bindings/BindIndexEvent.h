#pragma once
// The lookup of a member through an object of the module (obj.name and
// obj:Name()), on every call the menus make while they draw. It finds what
// tolua's own index event finds, in the same order: the object's peer
// table (fields Lua stored on the object), then each class up the base
// chain, its functions first, then its variable getters. It keeps the
// tolua tables it reads as upvalues instead of looking them up by name on
// every access, tells a name from a number by its first character instead
// of converting it, and runs a variable's getter in its own frame. Any
// other case (a key that is not a name, an array variable, a getter that
// has upvalues) goes to tolua's event unchanged.

struct lua_State;

// Replaces the index event of each named user type, registered by tolua
// before; a type whose metatable or event is not as tolua leaves them
// keeps its event.
void BindInstallIndexEvents(lua_State* L, const char* const* types, int count);
