#pragma once
// The world map screen: the map it draws into a menu map item.

#include "pellix/base/CRect.h"

class CScreenWorldMap {
public:
    void DrawWorldMap(const CRect& rect);
};
