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

// The getter the index event runs for the object at stack position 1, found
// through that object's own class chain, so that the object is of the
// getter's class: the getter takes the mark once (the first thing it
// does) and skips its own class check. Any other call of a getter (through
// tolua's event, or Lua calling it directly) finds no mark for itself and
// checks the object as before.
struct BindFoundGetter {
    const void* object = nullptr;
    int (*getter)(lua_State*) = nullptr;
};
inline BindFoundGetter g_bindFoundGetter;
inline bool BindTakeFoundGetter(const void* object, int (*getter)(lua_State*))
{
    const bool found = object != nullptr && g_bindFoundGetter.object == object && g_bindFoundGetter.getter == getter;
    g_bindFoundGetter = BindFoundGetter();
    return found;
}
