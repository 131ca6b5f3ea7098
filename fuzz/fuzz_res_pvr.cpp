#include "fuzz/FuzzResources.h"
#include "pellix/res/CResPVR.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool hooked = [] {
        ResTextureHooks hooks;
        hooks.uploadPVR = [](int, uint32_t, int, int, const uint8_t* image, size_t length) {
            if (length)
                (void)image[length - 1];
            return true;
        };
        ResSetTextureHooks(hooks);
        return true;
    }();
    (void)hooked;
    auto bytes = FuzzBytes(data, size);
    CResPVR::UploadPage(1, bytes.data(), bytes.size());
    return 0;
}
