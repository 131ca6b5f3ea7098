#pragma once
// The resources a loaded area holds while it is loaded: its own file, the
// companion bitmaps (light, night light and height maps) and the tile map.

#include "pellix/res/CResBitmap.h"
#include "pellix/res/CResTables.h"
#include "pellix/resman/CResHelper.h"
#include "tarvon/area/CAreaFileRef.h"

#include <memory>

struct CAreaLoadedData {
    CAreaFileRef m_areaFile;
    CResHelper<CResBitmap, 1> m_lightMap;
    std::unique_ptr<CResHelper<CResBitmap, 1>> m_nightLightMap;
    CResHelper<CResBitmap, 1> m_heightMap;
    CResHelper<CResWED, 1001> m_tileMap;
};
