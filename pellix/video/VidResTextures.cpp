#include "pellix/video/VidResTextures.h"

#include "pellix/res/ResTextureHooks.h"
#include "pellix/video/CVidDisplay.h"
#include "pellix/video/DrawLayer.h"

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
    DrawBindTexture(slot);
    DrawTexImage(width, height, pixels, 0);
    return true;
}

bool UploadPVR(int slot, uint32_t format, int width, int height, const uint8_t* image, size_t length)
{
    if (format > 3)
        return false;
    DrawBindTexture(slot);
    DrawCompressedTexImage(width, height, int(format), int(length), image);
    return true;
}
}

void VidInstallResTextureHooks(const CVidDisplay* display)
{
    ResTextureHooks hooks;
    hooks.createTexture = CreateTexture;
    hooks.releaseTexture = ReleaseTexture;
    hooks.uploadPixels = UploadPixels;
    hooks.uploadPVR = UploadPVR;
    if (display) {
        hooks.shiftRed = display->m_nRedShift;
        hooks.shiftGreen = display->m_nGreenShift;
        hooks.shiftBlue = display->m_nBlueShift;
        hooks.blueFirst = display->m_bBlueFirst;
    }
    ResSetTextureHooks(hooks);
}
