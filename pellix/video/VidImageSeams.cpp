/*
 * Keeps a display pointer, a counter, two flags and a table of lookup functions in file-level
 * variables, with a setter and a getter for each. A resource lookup uses the installed function if
 * its entry is set, and otherwise asks the resource manager and demands the result. Each entry
 * falls back on its own, so a table may be filled in part.
 */
#include "pellix/video/VidImageSeams.h"

#include "pellix/video/CVidDisplay.h"
#include "pellix/res/CResBitmap.h"
#include "pellix/res/CResCell.h"
#include "pellix/res/CResMosaic.h"
#include "pellix/res/CResPng.h"
#include "pellix/res/CResPVR.h"
#include "pellix/resman/ResTable.h"
#include "pellix/settings/PellixSettings.h"

namespace {
// Not owned: nothing here deletes it, so whoever destroys the display has to set another one or
// null first.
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
    // Without a display the shifts are 0, 8 and 16. With one, a channel other than 0 or 1 gives
    // the blue shift.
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
    // Overwrites what VidSetFirstFrameOutline stored. A missing entry gives the default 0 and so
    // turns the option off.
    s_firstFrameOutline = GetPrivateProfileInt("Program Options", "First Frame Outline", 0) != 0;
}

void VidSetTileTone(bool on) { s_tileTone = on; }
bool VidGetTileTone() { return s_tileTone; }

// The table is copied, so the caller's struct may go away, but the functions it points to must
// stay callable.
void VidSetResourceLookups(const VidResourceLookups& lookups) { s_lookups = lookups; }
const VidResourceLookups& VidGetResourceLookups() { return s_lookups; }

namespace {
// The resource manager's resource of the name and type, demanded; null when
// no source supplies it, it does not parse, or the application made it as
// another class (an application without the image classes makes plain CRes).
template <class T>
T* Demanded(const char* name, int type)
{
    // The cast comes first, so a resource of another class is not demanded. It needs the complete
    // class, hence the includes of the resource headers.
    T* res = dynamic_cast<T*>(dimmGetResByName(name, type, 0));
    return res && CRes::Demand(res) ? res : nullptr;
}
}

CResCell* VidFindCell(const char* name)
{
    // Null and empty names end here, so an installed function does not have to handle them.
    if (!name || !*name)
        return nullptr;
    return s_lookups.cell ? s_lookups.cell(name) : Demanded<CResCell>(name, 1000);
}

CResMosaic* VidFindMosaic(const char* name)
{
    if (!name || !*name)
        return nullptr;
    return s_lookups.mosaic ? s_lookups.mosaic(name) : Demanded<CResMosaic>(name, 1004);
}

CResBitmap* VidFindBitmap(const char* name)
{
    if (!name || !*name)
        return nullptr;
    return s_lookups.bitmap ? s_lookups.bitmap(name) : Demanded<CResBitmap>(name, 1);
}

CResPng* VidFindPng(const char* name)
{
    if (!name || !*name)
        return nullptr;
    return s_lookups.png ? s_lookups.png(name) : Demanded<CResPng>(name, 1035);
}

CResPVR* VidGetMosaicPage(int number)
{
    // The number goes on unchecked, and the fallback is the mosaic class's own page lookup instead
    // of Demanded.
    return s_lookups.page ? s_lookups.page(number) : CResMosaic::GetMosaicPage(number);
}

CResPVR* VidFindTexturePage(const char* name)
{
    if (!name || !*name)
        return nullptr;
    // Uses its own entry: a table that sets only `page` still sends names to the resource manager.
    return s_lookups.pageByName ? s_lookups.pageByName(name) : Demanded<CResPVR>(name, 1028);
}
