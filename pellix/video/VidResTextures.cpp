#include "pellix/video/VidResTextures.h"

#include "pellix/res/ResDrawTextures.h"
#include "pellix/res/ResTextureHooks.h"
#include "pellix/video/CVidDisplay.h"

// The resource classes upload through the draw layer (ResDrawTextures, with
// the software PVRTC path); a display, when given, decides the channel layout.
void VidInstallResTextureHooks(const CVidDisplay* display)
{
    ResInstallDrawTextureHooks();
    if (!display)
        return;
    ResTextureHooks hooks = ResGetTextureHooks();
    hooks.shiftRed = display->m_nRedShift;
    hooks.shiftGreen = display->m_nGreenShift;
    hooks.shiftBlue = display->m_nBlueShift;
    hooks.blueFirst = display->m_bBlueFirst;
    ResSetTextureHooks(hooks);
}
