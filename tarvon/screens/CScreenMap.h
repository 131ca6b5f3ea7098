#pragma once
// The area map screen: the map it draws into a menu map item.

#include "pellix/base/CRect.h"
#include "tarvon/screens/CTarvonEngine.h"

class CScreenMap : public CTarvonEngine {
public:
    void DrawAreaMap(const CRect& rect);
};
