#pragma once
// The world screen: what the menus read of it so far.

#include "pellix/base/CRect.h"

class CScreenWorld {
public:
    // While non-zero the menu render pass draws nothing.
    int m_nSuppressMenus = 0;
    void DrawFrameTimes(const CRect& rect);
};
