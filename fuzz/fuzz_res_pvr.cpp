/*
 * Uploads the input as a PVR page through a texture hook that makes no graphics call: it reads the
 * last image byte and decodes small images in software.
 */
#include "fuzz/FuzzResources.h"
#include "pellix/res/CResPVR.h"
#include "pellix/res/PvrtcDecode.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The static initialiser installs the hook once per process, before the first upload; later
    // inputs reuse it.
    static bool hooked = [] {
        ResTextureHooks hooks;
        hooks.uploadPVR = [](int, uint32_t format, int width, int height, const uint8_t* image, size_t length) {
            if (length)
                (void)image[length - 1];
            // The software decoder that stands in for missing PVRTC support.
            if (int64_t(width) * height <= (1 << 16)) {
                // Four bytes per pixel: a 256 by 256 image, the largest square one let through,
                // takes 262,144 bytes.
                std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
                PvrtcDecode(format, width, height, image, length, rgba.data());
            }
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
