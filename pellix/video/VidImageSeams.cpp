#include "pellix/video/VidImageSeams.h"

#include "pellix/video/CVidDisplay.h"
#include "pellix/settings/PellixSettings.h"

namespace {
CVidDisplay* s_display = nullptr;
uint32_t s_updateCounter = 0;
bool s_firstFrameOutline = false;
bool s_tileTone = false;
VidResourceLookups s_lookups;
}

void VidSetImageDisplay(CVidDisplay* display) { s_display = display; }
CVidDisplay* VidGetImageDisplay() { return s_display; }

int VidPixelShift(int channel)
{
    if (!s_display)
        return channel * 8;
    return channel == 0 ? s_display->m_nRedShift : channel == 1 ? s_display->m_nGreenShift : s_display->m_nBlueShift;
}

void VidSetUpdateCounter(uint32_t counter) { s_updateCounter = counter; }
uint32_t VidGetUpdateCounter() { return s_updateCounter; }

void VidSetFirstFrameOutline(bool on) { s_firstFrameOutline = on; }
bool VidGetFirstFrameOutline() { return s_firstFrameOutline; }

void VidReadImageOptions()
{
    s_firstFrameOutline = GetPrivateProfileInt("Program Options", "First Frame Outline", 0) != 0;
}

void VidSetTileTone(bool on) { s_tileTone = on; }
bool VidGetTileTone() { return s_tileTone; }

void VidSetResourceLookups(const VidResourceLookups& lookups) { s_lookups = lookups; }
const VidResourceLookups& VidGetResourceLookups() { return s_lookups; }

CResCell* VidFindCell(const char* name) { return name && *name && s_lookups.cell ? s_lookups.cell(name) : nullptr; }
CResMosaic* VidFindMosaic(const char* name)
{
    return name && *name && s_lookups.mosaic ? s_lookups.mosaic(name) : nullptr;
}
CResBitmap* VidFindBitmap(const char* name)
{
    return name && *name && s_lookups.bitmap ? s_lookups.bitmap(name) : nullptr;
}
CResPng* VidFindPng(const char* name) { return name && *name && s_lookups.png ? s_lookups.png(name) : nullptr; }
CResPVR* VidGetMosaicPage(int number) { return s_lookups.page ? s_lookups.page(number) : nullptr; }
