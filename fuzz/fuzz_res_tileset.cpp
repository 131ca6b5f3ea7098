/*
 * Parses the input as a tile set and asks for the page number of each of its first 256 tiles at
 * most.
 */
#include "fuzz/FuzzResources.h"
#include "pellix/res/CResTileSet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto bytes = FuzzBytes(data, size);
    CResTileSet tis;
    if (tis.ParseBytes(bytes.data(), bytes.size(), true))
        for (uint32_t t = 0; t < tis.GetTileCount() && t < 256; ++t)
            tis.GetTilePageNumber(int(t));
    return 0;
}
