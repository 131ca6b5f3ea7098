#pragma once
// The extra libraries of the automation hook: package (with socket.core,
// mime.core and lpeg in package.preload), coroutine, and harmless stand-ins
// for io and os. The normal state never gets these.

struct lua_State;

void OpenAutomationLibraries(lua_State* L);
