#pragma once
// Resource names, folders and extensions are interned once and shared: the
// text lives in the one Lua state, kept alive by a table in the registry that
// is never released. Without a Lua state (tools, tests) a process-wide pool
// keeps the copies instead.

struct lua_State;

// The interned copy of a text; equal texts give equal contents, and the
// pointer stays valid for the rest of the run.
const char* dimmInternName(const char* szText);
// The same for a name cut to its first eight characters and upper-cased.
const char* dimmInternResName(const char* szName);

// Holds the Lua collector while a batch (a key file, an override scan)
// interns many names: the batch makes no garbage, and collecting while the
// live set grows would mark it over and over. The collector resumes, as it
// was, when the batch ends.
class CResNameBatch {
public:
    CResNameBatch();
    ~CResNameBatch();
    CResNameBatch(const CResNameBatch&) = delete;
    CResNameBatch& operator=(const CResNameBatch&) = delete;

private:
    lua_State* m_L;
    bool m_bResume;
};
