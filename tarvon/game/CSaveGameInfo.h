#pragma once
// The description of one saved game that the save and load screens show:
// names, screenshot and portraits, the first member's portrait and name,
// the play time and the chapter. Made by CVasGame::ReadSaveGameInfo, owned
// by the screen that asked for it.

#include "pellix/base/CResRef.h"
#include "pellix/base/CString.h"
#include "pellix/res/CResBitmap.h"
#include "pellix/video/CVidBitmapImage.h"

#include <cstdint>

struct lua_State;

class CSaveGameInfo {
public:
    static constexpr int kPortraits = 6;

    void Reset();

    CString m_fileName;
    CString m_slotName;
    CResBitmap m_screenshot;
    CResBitmap m_portraits[kPortraits];
    CResRef m_portraitName;
    CString m_characterName;
    int32_t m_nTime = 0;
    int32_t m_nChapter = 0;
    CString m_chapterText;
    // The pictures as the menus' bitmap items draw them (the Lua entry hands
    // these out), each drawing from the bitmap above.
    CVidBitmapImage m_screenshotImage;
    CVidBitmapImage m_portraitImages[kPortraits];
};

// The save name without a leading decimal number and the "-" behind it.
CString SaveSlotName(const CString& name);

// The record's Lua table, left on the stack (fileName, slotName, sName,
// screenshot, hasScreenShot, portrait0 ..., time, chapter, slotIndex,
// fileTime).
void PushLuaSaveGameEntry(lua_State* L, CSaveGameInfo& info, int index);
