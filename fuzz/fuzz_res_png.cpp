/*
 * Runs the PNG parser over the input and releases the parsed data whatever the parser returned.
 */
#include "fuzz/FuzzResources.h"
#include "pellix/res/CResPng.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CResPng png;
    png.ParseBytes(data, size);
    png.ReleaseParsedData();
    return 0;
}
