/*
 * Lays fog over the tiles in view, asking the visibility map for each tile's four edge codes and
 * drawing one blended cell per tile inside a pushed draw state.
 */
#include "tarvon/area/CAreaView.h"

#include "pellix/res/CResTables.h"
#include "pellix/video/DrawLayer.h"
#include "tarvon/area/CAreaVisibilityMap.h"

void CAreaView::DrawFogOfWar(CVidDisplay* pDisplay, const CAreaVisibilityMap& map)
{
    if (!pDisplay || !m_pTileMap || map.GetWidth() == 0)
        return;
    DrawPushState();
    DrawDisable(GL_TEXTURE_2D);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_SRC_ALPHA, DRAW_ONE_MINUS_SRC_ALPHA);
    for (int32_t r = 0; r < m_nTilesInViewDown; ++r)
        for (int32_t c = 0; c < m_nTilesInViewAcross; ++c) {
            const int32_t column = m_firstTile.x + c, row = m_firstTile.y + r;
            if (!m_pTileMap->GetTileMapEntry(0, column, row))
                continue;
            uint8_t codes[4] = {0, 0, 0, 0};
            // Tiles are numbered row by row across the whole area: with 80 across, column 3 of row
            // 2 is 163.
            map.GetTileEdges(column + row * m_nAreaTilesAcross, codes);
            const CPoint at = CellScreenPoint(column, row);
            CAreaVisibilityMap::DrawFogCell(pDisplay, at.x, at.y, m_viewRect, codes, 64, 64, 1);
        }
    DrawDisable(GL_BLEND);
    DrawPopState();
}
