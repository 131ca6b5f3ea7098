/*
 * Parses the input as a mosaic, builds its whole image and then reads the page number of each data
 * block.
 */
#include "fuzz/FuzzResources.h"
#include "pellix/res/CResMosaic.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto bytes = FuzzBytes(data, size);
    CResMosaic mos;
    if (mos.ParseBytes(bytes.data(), bytes.size())) {
        std::vector<uint32_t> image;
        mos.BuildImage(image);
        for (int i = 0; i < mos.GetBlockCount(); ++i)
            (void)mos.GetDataBlock(i)->nPage;
    }
    return 0;
}
