/*
 * Adapts the draw layer to the function pointers that the resource classes call for textures. The
 * installer gathers four adapters and the channel layout into one hook set and hands it over.
 * Compressed pages reach the graphics library as stored, or decoded to plain pixels first.
 */
#include "pellix/res/ResDrawTextures.h"

#include "pellix/base/PellixLog.h"
#include "pellix/res/PvrtcDecode.h"
#include "pellix/res/ResTextureHooks.h"
#include "pellix/video/DrawLayer.h"

#include <climits>
#include <utility>
#include <vector>

namespace {

int CreateTexture(int filter)
{
    return DrawCreateTexture(GLenum(filter), false, 0, false);
}

void ReleaseTexture(int slot)
{
    DrawReleaseTexture(slot);
}

bool UploadPixels(int slot, int width, int height, const uint32_t* pixels)
{
    // The upload call takes no slot, so the slot has to be bound first.
    DrawBindTexture(slot);
    DrawTexImage(width, height, pixels, 0);
    return true;
}

bool UploadPVR(int slot, uint32_t format, int width, int height, const uint8_t* image, size_t length)
{
    const size_t needed = PvrtcDataSize(format, width, height);
    // The INT_MAX test keeps the cast of the size to int from changing its value.
    if (needed == 0 || length < needed || needed > size_t(INT_MAX)) {
        PellixLog("PVRZ: page of format %u, %d x %d, %zu bytes cannot be uploaded", format, width, height, length);
        return false;
    }
    DrawBindTexture(slot);
    if (DrawHasPVRTC()) {
        DrawCompressedTexImage(width, height, int(format), int(needed), image);
        return true;
    }
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    if (!PvrtcDecode(format, width, height, image, length, pixels.data()))
        return false;
    // The decoder writes red first, so red and blue trade places when uploads take blue first.
    if (DrawGetUploadBGRA())
        for (size_t i = 0; i < pixels.size(); i += 4)
            std::swap(pixels[i], pixels[i + 2]);
    DrawTexImage(width, height, pixels.data(), 0);
    return true;
}

} // namespace

void ResInstallDrawTextureHooks()
{
    ResTextureHooks hooks;
    hooks.createTexture = CreateTexture;
    hooks.releaseTexture = ReleaseTexture;
    hooks.uploadPixels = UploadPixels;
    hooks.uploadPVR = UploadPVR;
    const bool bgra = DrawGetUploadBGRA();
    // With blue first, red 0x12, green 0x34 and blue 0x56 combine to 0x123456.
    hooks.shiftRed = bgra ? 16 : 0;
    hooks.shiftGreen = 8;
    hooks.shiftBlue = bgra ? 0 : 16;
    hooks.blueFirst = bgra;
    ResSetTextureHooks(hooks);
}
