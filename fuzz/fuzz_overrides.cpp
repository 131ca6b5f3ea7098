// Version-1 string overrides: the entry table and the pieces it points into
// (the input's two parts), every entry fetched and the block packed again.
#include "fuzz/FuzzLua.h"
#include "fuzz/FuzzResources.h"
#include "pellix/base/PellixLog.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/res/CStringOverrides.h"

#include <lua.hpp>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PellixLogSetEcho(false);
    FuzzSharedLua();
    const FuzzPair pair = FuzzSplit(data, size);
    CStringOverrides overrides;
    overrides.Load(pair.first, pair.firstSize, pair.second, pair.secondSize);
    CString text;
    for (uint32_t strref : {0u, 1u, 2u, 3u, 100u, 0xFFFFFFu, 0x1000000u, 0xFFFFFFFFu})
        overrides.Fetch(strref, text);
    overrides.Pack();
    return 0;
}
