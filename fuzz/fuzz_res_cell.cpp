/*
 * Parses the input as a cell and walks up to 64 cycles of up to 64 frames, touching the last byte
 * of each frame's data and, for version 2, the page number of each of its blocks.
 */
#include "fuzz/FuzzResources.h"
#include "pellix/res/CResCell.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto bytes = FuzzBytes(data, size);
    CResCell cell;
    if (!cell.ParseBytes(bytes.data(), bytes.size()))
        return 0;
    for (int c = 0; c < cell.GetCycleCount() && c < 64; ++c)
        for (int n = 0; n <= cell.GetCycleLength(c) && n < 64; ++n)
            if (const CEVFrameEntry* f = cell.GetFrameEntry(c, n)) {
                size_t available = 0;
                if (const uint8_t* p = cell.GetFrameData(f, &available); p && available)
                    (void)p[available - 1];
                if (cell.IsVersion2())
                    for (int b = 0; b < f->blocks.nBlockCount; ++b)
                        (void)cell.GetDataBlock(f->blocks.nFirstBlock + b)->nPage;
            }
    return 0;
}
