// The steps through which area objects draw their frames: the display's
// effect buffer composes one frame, the walls in front of the object mask
// it, and the buffer goes into the view at the object's place.

#include "tarvon/area/CAreaView.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CPellix.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixLog.h"
#include "pellix/res/CResTables.h"
#include "pellix/video/CVidCell.h"
#include "pellix/video/CVidDisplay.h"
#include "pellix/video/DrawLayer.h"
#include "tarvon/game/CGameOptions.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/screens/CScreenWorld.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr int32_t kBlockWidth = 640;
constexpr int32_t kBlockHeight = 480;
// Wall polygon record fields.
constexpr int kWallFirstVertex = 0;
constexpr int kWallVertexCount = 4;
constexpr int kWallFlags = 8;
constexpr int kWallMinX = 10;
constexpr int kWallMaxX = 12;
constexpr int kWallMinY = 14;
constexpr int kWallMaxY = 16;

// Reads the low byte first and one byte at a time, so records may start at any address and the
// host's byte order does not matter.
uint16_t U16(const uint8_t* p, int at)
{
    return uint16_t(p[at] | p[at + 1] << 8);
}

uint32_t U32(const uint8_t* p, int at)
{
    return uint32_t(U16(p, at)) | uint32_t(U16(p, at + 2)) << 16;
}

// A vertex takes four bytes, x and then y, both unsigned, so vertex 3 starts at byte 12.
CPoint Vertex(const uint8_t* points, uint32_t i)
{
    return CPoint(U16(points, int(i * 4)), U16(points, int(i * 4 + 2)));
}

// Rounds down where plain division rounds toward zero. With 480, -1 gives -(480 / 480) = -1 and
// -481 gives -(960 / 480) = -2. An object wholly above the area therefore ends in row -1 and
// visits no block, instead of being counted in row 0.
int32_t FloorDiv(int32_t value, int32_t by)
{
    return value >= 0 ? value / by : -((-value + by - 1) / by);
}

// Saturates instead of wrapping: 40000 becomes 32767, where a bare cast would give -25536 and
// throw the vertex to the other side of the frame.
int16_t Clamp16(int64_t v)
{
    return int16_t(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX));
}

// The tone states the tiles are drawn in: greyscale while time is stopped
// or while paused with "Greyscale On Pause"; sepia on its own state.
bool GreyscaleState(CVasGame* game)
{
    if (!game)
        return false;
    const CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    return game->m_bGreyscale || (world && world->m_bPaused && game->GetOptions()->m_bGreyscaleOnPause);
}

// Index 0 is the lowest byte: channel 1 of 0xC86432 is 0x64.
uint32_t Channel(uint32_t rgb, int c)
{
    return rgb >> (8 * c) & 0xFF;
}

// A damaged wall record is skipped every frame; it is reported once per
// tile map.
void ReportDamagedWall(const CResWED* map, int index)
{
    // Only the address of the last reported map is kept, and it is compared but never followed.
    // Further bad walls of that same map stay out of the log.
    static const CResWED* s_reported = nullptr;
    if (s_reported == map)
        return;
    s_reported = map;
    PellixLog("Area: wall polygon %d of the tile map lies outside its data, skipped", index);
}

} // namespace

// False when there is no display, so callers still need their own null test. The drawing steps
// check this first and report success without drawing.
bool CAreaView::FadedOut() const
{
    return m_pDisplay && m_pDisplay->m_nFadeLevel == 0;
}

int32_t CAreaView::EffectBufferNoOp(const CRect&, uint32_t, const CPoint&)
{
    return 1;
}

// Has to run before the other buffer steps of a frame. A result of 1 does not prove that pixels
// exist: while faded out nothing is prepared, so a caller that writes pixels itself must test
// FadedOut too, as DrawPolygon does. An empty rectangle gives 0.
int32_t CAreaView::BeginEffectBuffer(const CRect& rect, uint32_t nFlags)
{
    // Objects may draw before the view's first render named its display:
    // it is the application's all the same, faded or not.
    if (!m_pDisplay && g_pPellix && g_pPellix->GetDisplay())
        m_pDisplay = &g_pPellix->GetDisplay()->m_vid;
    if (FadedOut())
        return 1;
    if (!m_pDisplay || rect.Width() <= 0 || rect.Height() <= 0)
        return 0;
    // The buffer's own pixels start at its top-left; cells and masks are
    // placed in them relative to the frame.
    m_pDisplay->BeginEffectBuffer(CRect(0, 0, rect.Width(), rect.Height()), nFlags & FX_NEAREST);
    return m_pDisplay->GetEffectPixels() ? 1 : 0;
}

// Chooses the tone from the game state, lends the cell a tint for this one draw and puts the
// cell's own tint back, so that the caller's cell comes out unchanged.
int32_t CAreaView::DrawCellToEffectBuffer(CVidCell& cell, int32_t x, int32_t y, uint32_t nFlags, int32_t nExtra)
{
    if (FadedOut())
        return 1;
    if (!m_pDisplay)
        return 0;
    CVasGame* game = GameGetGame();
    // Greyscale takes precedence over sepia. When FX_NO_GREYSCALE suppresses it, sepia can still
    // apply.
    const bool greyscale = GreyscaleState(game) && !(nFlags & FX_NO_GREYSCALE);
    if (greyscale)
        nFlags |= FX_GREYSCALE;
    else if (game && game->m_bSepia && !(nFlags & FX_NO_SEPIA))
        nFlags |= FX_SEPIA;
    const bool keepTint = nFlags & FX_KEEP_TINT;
    const uint32_t ownTint = cell.GetTintColor();
    if (!keepTint) {
        if (greyscale) {
            // Three channels divided by 4 darken as well as grey: white gives 765 / 4 = 191 in
            // each channel.
            const uint32_t g = (Channel(ownTint, 0) + Channel(ownTint, 1) + Channel(ownTint, 2)) / 4;
            cell.SetTintColor(g | g << 8 | g << 16);
        }
        nFlags |= FX_TINTED;
    }
    const bool drawn = m_pDisplay->DrawCellToEffectBuffer(cell, x, y, nFlags, nExtra);
    if (!keepTint)
        cell.SetTintColor(ownTint);
    return drawn ? 1 : 0;
}

// Passes flags and tint through untouched, so a greyscale or sepia game state has no effect on
// this cell.
int32_t CAreaView::DrawCellToEffectBufferPlain(CVidCell& cell, int32_t x, int32_t y, uint32_t nFlags, int32_t nExtra)
{
    if (FadedOut())
        return 1;
    return m_pDisplay && m_pDisplay->DrawCellToEffectBuffer(cell, x, y, nFlags, nExtra) ? 1 : 0;
}

// Decides whether a wall stands in front of an object whose ground point is foot. A wall without a
// base line masks unconditionally; otherwise the first two vertices are that line and foot must
// lie behind it. At least two vertices must be readable.
bool CAreaView::WallMasks(const uint8_t* wall, const uint8_t* points, const CPoint& foot, uint32_t nFlags)
{
    if (!(wall[kWallFlags] & WALL_BASE_LINE))
        return true;
    if (nFlags & FX_IGNORE_BASE_LINES)
        return false;
    // Ordering the ends by x fixes the sign of the side test below; with the ends exchanged it
    // would answer the opposite.
    CPoint left = Vertex(points, 0), right = Vertex(points, 1);
    if (right.x < left.x)
        std::swap(left, right);
    // For a level base only a foot strictly above the line, with the smaller y, is behind the
    // wall.
    if (left.y == right.y)
        return foot.y < left.y;
    if (left.x == right.x)
        return false;
    // On or above the line through the base points: the wall is in front.
    const int64_t side = int64_t(foot.x - left.x) * (right.y - left.y) + int64_t(left.x - right.x) * (foot.y - left.y);
    // With a base from (0, 0) to (10, 10), foot (5, 2) gives 50 - 20 = 30 and is masked, while
    // foot (5, 8) gives 50 - 80 = -30 and stays in front.
    return side >= 0;
}

// Moves the wall's vertices from area to buffer coordinates and draws the polygon there. It relies
// on DrawWallMask having refused walls of fewer than three vertices, since the unsigned count
// would wrap when two are taken off.
void CAreaView::MaskWithWall(const uint8_t* wall, const uint8_t* points, const CPoint& origin, uint32_t nMode)
{
    uint32_t first = 0, count = U32(wall, kWallVertexCount);
    if (wall[kWallFlags] & WALL_NO_BASE_OUTLINE) {
        first = 2;
        count -= 2;
    }
    // The array only grows, starting at 64 points, and is reused for later walls. Old contents
    // need no copying because the loop below rewrites every point used.
    if (count > m_nMaskPointCapacity) {
        delete[] m_pMaskPoints;
        m_nMaskPointCapacity = std::max<uint32_t>(count, 64);
        m_pMaskPoints = new CVidPolyPoint[m_nMaskPointCapacity];
    }
    for (uint32_t i = 0; i < count; ++i) {
        const CPoint v = Vertex(points, first + i);
        m_pMaskPoints[i] = CVidPolyPoint{Clamp16(int64_t(v.x) - origin.x), Clamp16(int64_t(v.y) - origin.y)};
    }
    m_pDisplay->DrawPolygonToEffectBuffer(m_pMaskPoints, int(count), nMode,
                                          (wall[kWallFlags] & WALL_SECOND_MODE) != 0);
}

// Runs between drawing the cells and blitting, because it works on what the buffer already holds.
// The result is 1 if at least one wall was drawn, or if the display is faded out, and 0 otherwise.
int32_t CAreaView::DrawWallMask(const CPoint& foot, int32_t nHeight, const CPoint&, const CRect& rect,
                                int32_t bSecondMode, uint32_t nFlags)
{
    if (FadedOut())
        return 1;
    const CResWED* map = m_pTileMap;
    if (!m_pDisplay || !map || !map->GetPolygonIndexTable())
        return 0;
    // The low bits hold 1 or 2 and the mirror bits are added on top: second mode with FX_MIRROR_X
    // gives 2 | 4 = 6.
    const uint32_t mode = (bSecondMode ? 2 : 1) | (nFlags & FX_MIRROR_X ? 4 : 0) | (nFlags & FX_MIRROR_Y ? 8 : 0);
    // Rounded up so that a partly filled last block counts: an area 1000 pixels wide has (1000 +
    // 639) / 640 = 2 blocks. This is also the row stride of the wall group index, so an error here
    // would fetch the walls of other blocks.
    const int32_t across = (m_nAreaWidth + kBlockWidth - 1) / kBlockWidth;
    const int32_t down = (m_nAreaHeight + kBlockHeight - 1) / kBlockHeight;
    // Buffer pixel (0, 0) shows the rectangle's top-left, moved down to the
    // ground by the object's height.
    const CPoint origin(rect.left, rect.top + nHeight);
    int32_t result = 0;
    // Blocks left of or above the area (an object raised past its top) are
    // skipped like those past its end.
    const int32_t lastRow = std::min(FloorDiv(rect.bottom, kBlockHeight), down - 1);
    const int32_t lastColumn = std::min(FloorDiv(rect.right, kBlockWidth), across - 1);
    for (int32_t row = std::max(FloorDiv(rect.top, kBlockHeight), 0); row <= lastRow; ++row) {
        for (int32_t column = std::max(FloorDiv(rect.left, kBlockWidth), 0); column <= lastColumn; ++column) {
            int start = 0, count = 0;
            if (!map->GetWallGroup(column + row * across, start, count))
                continue;
            for (int k = 0; k < count; ++k) {
                // A group names a range of the lookup table, not of the walls; the entry found
                // there is the wall's index.
                const int index = map->GetPolygonLookupEntry(start + k);
                const uint8_t* wall = map->GetWallPolygon(index);
                if (!wall) {
                    ReportDamagedWall(map, index);
                    continue;
                }
                // Fewer than three vertices enclose nothing, and MaskWithWall depends on this
                // limit.
                if ((wall[kWallFlags] & WALL_HOVERING) || U32(wall, kWallVertexCount) < 3)
                    continue;
                // A cheap box test before the vertices are fetched. The wall's maxima count as
                // inside it, while the rectangle's right and bottom do not.
                if (rect.top > U16(wall, kWallMaxY) || rect.left > U16(wall, kWallMaxX)
                    || U16(wall, kWallMinX) >= rect.right || U16(wall, kWallMinY) >= rect.bottom)
                    continue;
                const uint8_t* points = map->GetWallVertices(U32(wall, kWallFirstVertex), U32(wall, kWallVertexCount));
                if (!points)
                    ReportDamagedWall(map, index);
                if (!points || !WallMasks(wall, points, foot, nFlags))
                    continue;
                MaskWithWall(wall, points, origin, mode);
                result = 1;
            }
        }
    }
    return result;
}

// Reports success in every case. A null rectangle means there is nothing to fill, which is how
// DrawGroundGlow calls it.
int32_t CAreaView::FillEffectBufferRect(uint32_t nFlags, const CRect* pRect, const CPoint& offset)
{
    if (FadedOut() || !pRect || !m_pDisplay)
        return 1;
    CRect moved = *pRect;
    moved.OffsetRect(offset.x, offset.y);
    m_pDisplay->FillEffectBufferRect(nFlags, moved);
    return 1;
}

// Last step of a frame: turns the world position into a view position and copies the buffer there.
// With x = 500, a render position of 300 and a view starting at 20, the frame's hot-spot goes to
// 220.
int32_t CAreaView::BlitEffectBuffer(const CRect& rect, int32_t x, int32_t y, int32_t nHotX, int32_t nHotY,
                                    uint32_t nFlags)
{
    if (FadedOut())
        return 1;
    if (!m_pDisplay)
        return 0;
    const int32_t viewX = x - m_lastRenderPosition.x + m_viewRect.left;
    const int32_t viewY = y - m_lastRenderPosition.y + m_viewRect.top;
    // Colour, tint and tone were applied in the buffer.
    DrawColor(0xFFFFFFFFu);
    const CRect source(0, 0, rect.Width(), rect.Height());
    return m_pDisplay->BlitEffectBuffer(viewX, viewY, source, nHotX, nHotY, m_viewRect, nFlags) ? 1 : 0;
}

// As BlitEffectBuffer, but limited to a clip rectangle given relative to the frame's top-left
// corner.
int32_t CAreaView::BlitEffectBufferClipped(const CRect& rect, int32_t x, int32_t y, int32_t nHotX, int32_t nHotY,
                                           uint32_t nFlags, const CRect& clip)
{
    if (FadedOut())
        return 1;
    if (!m_pDisplay)
        return 0;
    // Mirroring moves the hot-spot to the other side: in a frame 50 wide, 10 becomes 40. This
    // serves only to place the clip; the blit gets the unmirrored values together with the flags.
    const int32_t hotX = nFlags & FX_MIRROR_X ? rect.Width() - nHotX : nHotX;
    const int32_t hotY = nFlags & FX_MIRROR_Y ? rect.Height() - nHotY : nHotY;
    const CPoint at = WorldToView(CPoint(x, y));
    CRect moved = clip;
    moved.OffsetRect(at.x - hotX, at.y - hotY);
    // Never past the view, whatever the caller's rectangle.
    moved.left = std::max(moved.left, m_viewRect.left);
    moved.top = std::max(moved.top, m_viewRect.top);
    moved.right = std::min(moved.right, m_viewRect.right);
    moved.bottom = std::min(moved.bottom, m_viewRect.bottom);
    // Nothing visible is a normal outcome, not a failure.
    if (moved.left >= moved.right || moved.top >= moved.bottom)
        return 1;
    const int32_t viewX = x - m_lastRenderPosition.x + m_viewRect.left;
    const int32_t viewY = y - m_lastRenderPosition.y + m_viewRect.top;
    DrawColor(0xFFFFFFFFu);
    const CRect source(0, 0, rect.Width(), rect.Height());
    return m_pDisplay->BlitEffectBuffer(viewX, viewY, source, nHotX, nHotY, moved, nFlags) ? 1 : 0;
}

// Draws the glow as a complete frame of its own, then begins the buffer again for the object at
// rect and returns that result. The glow has to be blitted before this, because the object's frame
// is composed in the same buffer.
int32_t CAreaView::DrawGroundGlow(const CRect& rect, const CPoint& pt, int32_t nRadius, uint32_t glowColor,
                                  uint32_t tintColor, uint32_t nFlags)
{
    if (FadedOut())
        return 1;
    if ((glowColor & 0xFFFFFF) != 0 && m_pGroundGlow && m_pDisplay) {
        const uint32_t world = m_pDisplay->m_tintColor & 0xFFFFFF;
        // White is left out because the division by 256 would darken it slightly: 200 * 255 / 256
        // = 199.
        if (world != 0xFFFFFF) {
            uint32_t tinted = 0;
            for (int c = 0; c < 3; ++c)
                tinted |= (Channel(tintColor, c) * Channel(world, c) / 256) << (8 * c);
            tintColor = tinted;
        }
        uint32_t rgb = 0;
        for (int c = 0; c < 3; ++c) {
            // The darker the tint, the stronger the glow: glow 100 with tint 200 gives 100 + 127 -
            // 100 = 127, and with tint 0 it gives 227. Channels that reach no more than 64 are
            // dropped to zero.
            const int32_t v = std::min<int32_t>(255, int32_t(Channel(glowColor, c)) + 127 - int32_t(Channel(tintColor, c)) / 2);
            if (v > 64)
                rgb |= uint32_t(v) << (8 * c);
        }
        CVidCell& cell = *m_pGroundGlow;
        VidPoint center{}, size{};
        // One frame per five units of radius: 23 selects (23 - 3) / 5 = frame 4. If any step
        // fails, the glow is left out and the object's own buffer is still begun.
        if (rgb != 0 && cell.SequenceSet(0) && cell.FrameSet((nRadius - 3) / 5) && cell.GetCurrentCenterPoint(center)
            && cell.GetCurrentFrameSize(size)) {
            cell.SetTintColor(rgb);
            const CRect q(pt.x - center.x, pt.y - center.y, pt.x - center.x + size.x, pt.y - center.y + size.y);
            const uint32_t f = nFlags | 0x200;
            EffectBufferNoOp(q, nFlags, pt);
            if (BeginEffectBuffer(q, f)) {
                DrawCellToEffectBuffer(cell, center.x, center.y, f, 0);
                DrawWallMask(pt, 0, CPoint(center.x, center.y), q, 0, f);
                FillEffectBufferRect(f, nullptr, CPoint(0, 0));
                // Hot-spot at the frame's centre, so that the glow lies
                // centred under the point as its rectangle q does.
                BlitEffectBuffer(q, pt.x, pt.y, center.x, center.y, f);
            }
        }
    }
    EffectBufferNoOp(rect, nFlags | 0x80, pt);
    return BeginEffectBuffer(rect, nFlags | 0x80);
}
