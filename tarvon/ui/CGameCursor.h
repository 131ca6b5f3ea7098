#pragma once
// The application's pointer state: which pointer image the display draws
// (a numbered cursor of "CURSORS", the scroll arrow "CURSARW", the tooltip
// or a custom item icon), with its pressed, greyed and animating states.
// Update runs once per frame; screens, menus and game objects choose the
// pointer by number with SetCursor.

#include "pellix/base/CString.h"
#include "pellix/video/CVidCell.h"
#include "tarvon/ui/CVasToolTip.h"

#include <cstdint>
#include <string>

class CVidDisplay;

enum : int32_t {
    kCursorScrollArrow = 100,
    kCursorToolTip = 101,
    kCursorCustom = 102,
    kCursorLastNumbered = 46,
};

enum : uint32_t {
    kCursorGreyTint = 0xB4B4B4,
    kCursorGreyFlags = 0xA0000, // greyscale and image tint
};

// What the cursor needs of the application and the game. Each entry has a
// default that answers "none"; the application fills them.
struct GameCursorServices {
    // The display (nullptr: none yet) and the application's pointer-drawn flag.
    CVidDisplay* (*display)() = nullptr;
    int32_t* (*pointerDrawnFlag)() = nullptr;
    // The world screen's hide-pointer flag.
    bool (*worldHidesPointer)() = nullptr;
    // A text of the string table; false when it has none.
    bool (*fetchString)(int strref, std::string* text) = nullptr;
    // The game's option for key names in tooltips.
    int (*keyNamesInTooltips)() = nullptr;
    // The key code bound to a key index and its modifier flag; false when
    // the index is unknown.
    bool (*keyBinding)(int index, int32_t* code, bool* modifier) = nullptr;
};
GameCursorServices& GameCursorGetServices();

class CGameCursor;
// The application's cursor (nullptr before the application made it). The
// application owns it; installing it also makes it the application's
// default-cursor service and, unless set already, takes the display from
// the application object.
void GameCursorInstall(CGameCursor* cursor);
CGameCursor* GameCursorGet();

class CGameCursor {
public:
    CGameCursor();
    CGameCursor(const CGameCursor&) = delete;
    CGameCursor& operator=(const CGameCursor&) = delete;

    void LoadCursors();
    void Update();
    void SetCursor(int32_t number, bool force, int32_t pointerNumber);
    void SetGreyed(bool on);
    // Returns the cursor number current before.
    int32_t SetCustomCursor(const CString& name, bool animate, int32_t pointerNumber);
    void SetToolTipText(int32_t strref, const CString& text);

    // Sequence of the scroll arrow for a direction (0-7; 3 for others).
    static int ScrollArrowSequence(int direction);

    int32_t m_bLoaded = 0;
    CVidCell m_cursors;
    CVidCell m_scrollArrow;
    CVidCell m_customIcon;
    CVasToolTip m_toolTip;
    int32_t m_nCurrentCursor = -1;
    int32_t m_nScrollDirection = 0;
    int32_t m_bPressed = 0;
    uint8_t m_bCustomAnimate = 0;
    // Cleared while a cut-scene hides the pointer.
    int32_t m_bShown = 1;
    // The pointer is drawn even while the menus would hide it (a screen
    // that is played with the pointer sets it; a movie clears it).
    int32_t m_bAlwaysShown = 0;

private:
    static bool IsNumberedCursor(int32_t number) { return number >= 0 && number <= kCursorLastNumbered && number % 2 == 0; }
    CVidImage& CurrentImage();
};
