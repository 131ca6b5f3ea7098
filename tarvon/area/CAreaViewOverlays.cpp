// The view's drawings over the tiles that belong to the area's shape: black
// bands along its outer edges, arrows where travel ground meets an edge,
// and highlighted polygons given in world pixels.
#include "tarvon/area/CAreaView.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CPellix.h"
#include "pellix/res/CResTables.h"
#include "pellix/video/CVidCell.h"
#include "pellix/video/CVidDisplay.h"
#include "pellix/video/CVidPoly.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/VidPrimitives.h"
#include "tarvon/area/CAreaSearchMap.h"
#include "tarvon/game/CGameOptions.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuRegistry.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kTile = 64;
constexpr int32_t kBand = 16;
constexpr int32_t kCellWidth = 16;
// A tile is exactly 4 cells wide, but 64 / 12 leaves a remainder, so the cells of a tile row are
// worked out from its pixel position rather than by a fixed multiple.
constexpr int32_t kCellHeight = 12;
constexpr uint8_t kTravelClass = 14;
constexpr int32_t kTravelArrowSequence = 34;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr uint32_t kClearBlack = 0x00000000u;
constexpr uint32_t kPolygonAlpha = 0x40000000u;
constexpr uint32_t kPolygonBufferFlags = 128;

enum class Edge { kTop, kBottom, kLeft, kRight };

// A band from opaque black at the area's edge to clear at its inner side.
void DrawBand(const CRect& r, Edge edge)
{
    // The corners run clockwise from the top-left and share their index with the colours.
    // Blackening the two corners of one edge lets the blend across the triangles produce the fade.
    const CPoint points[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    uint32_t colours[4] = {kClearBlack, kClearBlack, kClearBlack, kClearBlack};
    switch (edge) {
    case Edge::kTop: colours[0] = colours[1] = kOpaqueBlack; break;
    case Edge::kBottom: colours[2] = colours[3] = kOpaqueBlack; break;
    case Edge::kLeft: colours[0] = colours[3] = kOpaqueBlack; break;
    case Edge::kRight: colours[1] = colours[2] = kOpaqueBlack; break;
    }
    static const uint16_t kQuad[6] = {0, 1, 2, 0, 2, 3};
    DrawIndexedTriangles(colours, points, kQuad, 6, CPoint(0, 0));
}

bool ShowBlackSpace()
{
    CVasGame* game = GameGetGame();
    return game && game->GetOptions()->m_bShowBlackSpace;
}

bool ActionBarShown()
{
    return uiIsMenuOnStack("WORLD_ACTIONBAR") && !uiIsGuiHidden();
}

// Runs of travel cells along one edge, walked cell by cell; each run ends
// at its last travel cell, or at the first cell beyond the view when it is
// still open there. `arrive` is called with the run's middle cell.
class TravelRuns {
public:
    // Takes the cells in ascending order and reports a run once, at the first cell that is not
    // travel. Cells 8 to 11 followed by a plain 12 give (8 + 11) / 2 = 9.
    template <class Arrive>
    void Step(bool travel, int32_t cell, Arrive arrive)
    {
        if (travel) {
            if (m_start < 0)
                m_start = cell;
            m_last = cell;
            return;
        }
        if (m_start >= 0)
            arrive((m_start + m_last) / 2);
        m_start = -1;
    }
    // Needed after the last cell, or a run reaching the end of the view would get no arrow. A run
    // open since 8 with 12 as the first cell beyond gives 10.
    template <class Arrive>
    void Finish(int32_t beyond, Arrive arrive)
    {
        if (m_start >= 0)
            arrive((m_start + beyond) / 2);
        m_start = -1;
    }

private:
    // Negative means that no run is open, which is why cell 0 can start one.
    int32_t m_start = -1;
    int32_t m_last = -1;
};

} // namespace

void CAreaView::DrawAreaBorders(CVidDisplay* pDisplay, const CAreaVisibilityMap& map)
{
    (void)map;
    if (!pDisplay || !m_pTileMap)
        return;
    const bool black = ShowBlackSpace();
    // The bottom band also appears while the action bar is shown; the other three depend on the
    // option alone.
    const bool bottomBand = black || ActionBarShown();
    if (!black && !bottomBand)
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
            const CPoint at = CellScreenPoint(column, row);
            // The four tests are independent because a corner tile lies on two edges and gets both
            // bands.
            if (black && row == 0)
                DrawBand(CRect(at.x, at.y, at.x + kTile, at.y + kBand), Edge::kTop);
            if (bottomBand && row == m_nAreaTilesDown - 1)
                DrawBand(CRect(at.x, at.y + kTile - kBand, at.x + kTile, at.y + kTile), Edge::kBottom);
            if (black && column == m_nAreaTilesAcross - 1)
                DrawBand(CRect(at.x + kTile - kBand, at.y, at.x + kTile, at.y + kTile), Edge::kRight);
            if (black && column == 0)
                DrawBand(CRect(at.x, at.y, at.x + kBand, at.y + kTile), Edge::kLeft);
        }
    DrawPopState();
}

// Walks the search cells along each area edge in view and draws one arrow at the middle of each
// run of travel ground. The arrow is a shared cell, so its sequence and frame are set anew on each
// call, and nothing is drawn if either fails.
void CAreaView::DrawTravelEdgeMarkers(CVidDisplay* pDisplay, const CAreaSearchMap& map)
{
    CVidCell* arrow = m_pTriggerIcons;
    if (!pDisplay || !arrow || !arrow->GetRes() || !arrow->SequenceSet(kTravelArrowSequence) || !arrow->FrameSet(0))
        return;
    const CRect clip = m_viewRect;
    const auto isTravel = [&map](int32_t x, int32_t y) { return map.GetTerrainClass(CPoint(x, y)) == kTravelClass; };
    const int32_t firstColumn = m_firstTile.x, lastColumn = m_firstTile.x + m_nTilesInViewAcross - 1;
    const int32_t firstRow = m_firstTile.y, lastRow = m_firstTile.y + m_nTilesInViewDown - 1;
    // The view position of the area's origin; adding it to a world coordinate gives the place on
    // screen.
    const int32_t left = m_viewRect.left - m_lastRenderPosition.x;
    const int32_t top = m_viewRect.top - m_lastRenderPosition.y;

    // Along the top and bottom rows: four search cells a tile column.
    const auto horizontal = [&](int32_t searchRow, int32_t y) {
        // A fresh tracker for each edge, so that a run cannot carry over from one edge to the
        // next.
        TravelRuns runs;
        const auto arrive = [&](int32_t middle) { arrow->Render(middle * kCellWidth + left, y, clip, nullptr, 0, 0, 255); };
        for (int32_t c = firstColumn; c <= lastColumn; ++c)
            for (int32_t j = 0; j < 4; ++j)
                runs.Step(isTravel(4 * c + j, searchRow), 4 * c + j, arrive);
        runs.Finish(4 * (lastColumn + 1), arrive);
    };
    // Along the first and last columns: five search cells a tile row.
    const auto vertical = [&](int32_t searchColumn, int32_t x) {
        TravelRuns runs;
        const auto arrive = [&](int32_t middle) { arrow->Render(x, middle * kCellHeight + top, clip, nullptr, 0, 0, 255); };
        // Tile row 1 starts at cell 64 / 12 = 5 and walks 5 to 9; row 2 starts at 128 / 12 = 10.
        for (int32_t r = firstRow; r <= lastRow; ++r)
            for (int32_t j = 0; j < 5; ++j)
                runs.Step(isTravel(searchColumn, kTile * r / kCellHeight + j), kTile * r / kCellHeight + j, arrive);
        runs.Finish(kTile * (lastRow + 1) / kCellHeight, arrive);
    };
    // An edge is walked only when its tiles are in view. The far edges use the search map's last
    // row or column, with the arrows set 40 pixels in from the area's size.
    if (firstRow <= 0)
        horizontal(0, top);
    if (lastRow >= m_nAreaTilesDown - 1)
        horizontal(map.m_nHeight - 1, top + m_nAreaHeight - 40);
    if (firstColumn <= 0)
        vertical(0, left + 20);
    if (lastColumn >= m_nAreaTilesAcross - 1)
        vertical(map.m_nWidth - 1, left + m_nAreaWidth - 40);
}

// Fills the polygon and then draws its outline, so that the line lies over the fill. Simple shapes
// are filled by the display directly; the rest are rasterised tile by tile through the effect
// buffer. The result is that of the outline, whatever became of the fill.
int32_t CAreaView::DrawPolygon(const CPoint* pPoints, int32_t nCount, const CRect& bounds, uint32_t colour)
{
    // Objects may draw before the view's first render named its display:
    // it is the application's all the same.
    if (!m_pDisplay && g_pPellix && g_pPellix->GetDisplay())
        m_pDisplay = &g_pPellix->GetDisplay()->m_vid;
    // Two points are enough to outline; the buffered fill further down asks for three.
    if (!pPoints || nCount < 2 || !m_pDisplay)
        return 0;
    CVidDisplay& display = *m_pDisplay;
    // Screen point = world point - offset.
    const CPoint offset(m_lastRenderPosition.x - m_viewRect.left, m_lastRenderPosition.y - m_viewRect.top);
    CRect clip(m_viewRect.left, m_viewRect.top, m_viewRect.right - 1, m_viewRect.bottom - 1);
    // The caller's bounds are in world pixels and are shifted to the screen before they narrow the
    // view.
    clip.left = std::max(clip.left, bounds.left - offset.x);
    clip.top = std::max(clip.top, bounds.top - offset.y);
    clip.right = std::min(clip.right, bounds.right - offset.x);
    clip.bottom = std::min(clip.bottom, bounds.bottom - offset.y);

    if (IsPolygonSimple(pPoints, nCount)) {
        display.DrawFilledPolygon(pPoints, nCount, colour & 0xFFFFFF, offset);
        return display.DrawPolygonOutline(pPoints, nCount, clip, colour, offset) ? 1 : 0;
    }

    // Anything else is filled into the effect buffer a tile of the largest
    // frame at a time, over the part of the area in view.
    CRect box(pPoints[0].x, pPoints[0].y, pPoints[0].x, pPoints[0].y);
    for (int32_t i = 1; i < nCount; ++i) {
        box.left = std::min(box.left, pPoints[i].x);
        box.top = std::min(box.top, pPoints[i].y);
        box.right = std::max(box.right, pPoints[i].x);
        box.bottom = std::max(box.bottom, pPoints[i].y);
    }
    // Cuts the work to what is visible. The added 1 turns the largest coordinate into an exclusive
    // end, so the last column and row are filled too.
    box.left = std::max(box.left, m_lastRenderPosition.x);
    box.top = std::max(box.top, m_lastRenderPosition.y);
    box.right = std::min(box.right + 1, m_lastRenderPosition.x + m_viewRect.Width());
    box.bottom = std::min(box.bottom + 1, m_lastRenderPosition.y + m_viewRect.Height());
    // Used as the loop step, so both sides must be greater than zero for the loops to advance.
    const CPoint tileSize = display.GetMaxFrameSize();
    // An alpha of 0x40, 64 of 255, lets about three quarters of the ground show through.
    const uint32_t fill = kPolygonAlpha | display.RGBToPixel(colour & 0xFFFFFF);
    // Kept between frames so that drawing allocates nothing once grown.
    static std::vector<CVidPolyPoint> local;
    local.resize(size_t(nCount));
    // The fade test is needed here because BeginEffectBuffer reports success while faded out
    // without preparing a buffer.
    if (nCount >= 3 && !FadedOut()) {
        DrawPushState();
        DrawEnable(GL_BLEND);
        DrawBlendFunc(DRAW_SRC_ALPHA, DRAW_ONE_MINUS_SRC_ALPHA);
        for (int32_t ty = box.top; ty < box.bottom; ty += tileSize.y)
            for (int32_t tx = box.left; tx < box.right; tx += tileSize.x) {
                // Tiles at the far side are cut to the box: a width of 700 with a step of 512
                // gives tiles of 512 and 188.
                const CRect tile(tx, ty, std::min(tx + tileSize.x, box.right), std::min(ty + tileSize.y, box.bottom));
                if (!BeginEffectBuffer(tile, kPolygonBufferFlags) || !display.GetEffectPixels())
                    continue;
                uint8_t* pixels = display.GetEffectPixels();
                const int pitch = DrawStreamPitch();
                // Clears to fully transparent, row by row since the pitch in bytes may exceed the
                // tile's width. Otherwise pixels of the previous tile would show outside the
                // polygon.
                for (int32_t y = 0; y < tile.Height(); ++y)
                    std::memset(pixels + size_t(y) * size_t(pitch), 0, size_t(tile.Width()) * 4);
                // The points are taken relative to the current tile, so neighbouring tiles show
                // adjoining parts of one polygon.
                for (int32_t i = 0; i < nCount; ++i)
                    local[size_t(i)] = CVidPolyPoint{int16_t(pPoints[i].x - tx), int16_t(pPoints[i].y - ty)};
                CVidPoly poly;
                poly.SetPoints(local.data(), nCount);
                poly.FillPolygon(reinterpret_cast<uint32_t*>(pixels), pitch, CRect(0, 0, tile.Width(), tile.Height()),
                                 fill, VIDPOLY_FILL, CPoint(0, 0));
                // With the hot-spot at 0, the tile's top-left corner lands on its own world
                // position. The buffer must be blitted before the next tile reuses it.
                BlitEffectBuffer(tile, tile.left, tile.top, 0, 0, kPolygonBufferFlags);
            }
        DrawPopState();
    }
    return display.DrawPolygonOutline(pPoints, nCount, clip, colour, offset) ? 1 : 0;
}
