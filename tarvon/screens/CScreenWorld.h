#pragma once
// The world screen: what the application and the menus read of it so far
// (the game-clock hold, the menu suppression, the message log).

#include "pellix/base/CPtrList.h"
#include "pellix/base/CRect.h"
#include "tarvon/screens/CTarvonEngine.h"

class CScreenWorld : public CTarvonEngine {
public:
    // Adds a line to the message log; colour -1 is the default (white).
    void DisplayText(const CString& name, const CString& text, int32_t nColor);
    void DrawFrameTimes(const CRect& rect);

    // Set while a store or a bag has stopped the game clock.
    uint8_t m_bClockHeld = 0;
    int32_t m_bDebugMode = 0;
    // While non-zero the menu render pass draws nothing.
    int m_nSuppressMenus = 0;
    // While set the pointer is hidden (a new game is being put together).
    int32_t m_bHidePointer = 0;
    // "name: text" lines, oldest first.
    CStringList m_messageLog{10};
};
