// Talk tables and the packed override blocks.
#include "fuzz/FuzzLua.h"
#include "fuzz/FuzzResources.h"
#include "pellix/base/PellixLog.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/res/CStringTable.h"

#include <lua.hpp>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PellixLogSetEcho(false);
    FuzzSharedLua();
    CStringTable table;
    table.m_tokens["A"] = "b";
    table.OpenData(0, FuzzBytes(data, size));
    CStringTableEntry e;
    for (uint32_t strref : {1u, 2u, 100u, 0xF00001u})
        table.Fetch(strref, e);
    // The same bytes as an override block, and split into table and pieces.
    table.m_overrides.Load(data, size, data + size / 2, size - size / 2);
    table.m_overrides.Pack();
    return 0;
}
