#pragma once
// The world map screen: the map it draws into a menu map item.

#include "pellix/base/CRect.h"
#include "tarvon/screens/CTarvonEngine.h"

class CScreenWorldMap : public CTarvonEngine {
public:
    void DrawWorldMap(const CRect& rect);
};
