#pragma once
// The area map screen: the map it draws into a menu map item.

#include "pellix/base/CRect.h"

class CScreenMap {
public:
    void DrawAreaMap(const CRect& rect);
};
