/*
 * Parses the input as a bitmap and, when that succeeds, samples a grid of three by three pixels,
 * each read as palette index and as colour.
 */
#include "fuzz/FuzzResources.h"
#include "pellix/res/CResBitmap.h"
#include "pellix/res/CResPLT.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto bytes = FuzzBytes(data, size);
    CResBitmap bmp;
    if (bmp.ParseBytes(bytes.data(), bytes.size())) {
        int w = 0, h = 0;
        bmp.GetSize(w, h);
        CResBitmapColor c;
        // A height of 5 gives rows 0, 2 and 4; a height of 1 gives row 0 three times.
        for (int y : {0, h / 2, h - 1})
            for (int x : {0, w / 2, w - 1}) {
                bmp.GetPixelIndex(x, y);
                bmp.GetPixelColor(x, y, c);
            }
    }
    return 0;
}
