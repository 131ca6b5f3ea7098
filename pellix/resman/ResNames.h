#pragma once
// Resource names, folders and extensions are interned once and shared: the
// text lives in the one Lua state, kept alive by a registry reference that is
// never released. Without a Lua state (tools, tests) a process-wide pool
// keeps the copies instead.

// The interned copy of a text; equal texts give equal contents, and the
// pointer stays valid for the rest of the run.
const char* dimmInternName(const char* szText);
// The same for a name cut to its first eight characters and upper-cased.
const char* dimmInternResName(const char* szName);
