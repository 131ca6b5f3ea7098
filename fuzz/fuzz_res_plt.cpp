/*
 * Parses the input as a PLT and builds a bitmap from it with seven fixed colour numbers and an
 * empty CResBitmap.
 */
#include "fuzz/FuzzResources.h"
#include "pellix/res/CResBitmap.h"
#include "pellix/res/CResPLT.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto bytes = FuzzBytes(data, size);
    CResPLT plt;
    // The product is taken in 64 bits so that large dimensions cannot wrap round to a value below
    // the limit of 1,048,576 pixels.
    if (plt.ParseBytes(bytes.data(), bytes.size()) && uint64_t(plt.GetWidth()) * plt.GetHeight() < (1u << 20)) {
        const uint8_t colors[7] = {0, 1, 2, 3, 4, 5, 200};
        plt.BuildBitmap(CResBitmap{}, colors);
    }
    return 0;
}
