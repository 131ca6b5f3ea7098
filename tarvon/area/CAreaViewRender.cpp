/*
 * Draws one frame of the area view: overlay layers first, then the ground tiles, then black cells
 * where neither exists. Render fixes the order: shake offset, night map swap, tint and rain mode,
 * then UpdateTileGrid, whose first tile, partial offsets and cell counts the drawing steps read.
 * The position it leaves in m_lastRenderPosition also serves drawing later in the frame. Tile map
 * data is read as raw little-endian entries; byte 6 of a ground entry is a mask in which bit 0
 * means no ground image and bits 1 to 4 name overlay layers.
 */
#include "tarvon/area/CAreaView.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixRandom.h"
#include "pellix/res/CResTables.h"
#include "pellix/video/CVidDisplay.h"
#include "pellix/video/CVidTile.h"
#include "pellix/video/DrawLayer.h"
#include "tarvon/area/CAreaTileSet.h"
#include "tarvon/area/CAreaVisibilityMap.h"
#include "tarvon/game/CGameOptions.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/screens/CScreenWorld.h"

#include <algorithm>

namespace {

constexpr int32_t kTile = 64;
constexpr int kLayerFlagsOffset = 14;

// Reads the low byte first and needs no alignment: bytes 0x34 0x12 give 0x1234.
uint16_t U16At(const uint8_t* p, int offset)
{
    return uint16_t(p[offset] | p[offset + 1] << 8);
}

// Rounds toward minus infinity, where plain division truncates toward zero. For -10 by 64 it gives
// -((10 + 63) / 64) = -1, so a view that starts left of the area begins in column -1 instead of
// sharing column 0. The divisor must be positive.
int32_t FloorDiv(int32_t value, int32_t by)
{
    return value >= 0 ? value / by : -((-value + by - 1) / by);
}

// Pixels of the first column or row that are in view: position 100 leaves 64 - 36 = 28, and -10
// leaves 10. Non-negative multiples of 64 give 64 and negative ones give 0. Both mean a whole
// first tile, and CellScreenPoint turns both into a shift of zero.
int32_t PartialOffset(int32_t p)
{
    return p >= 0 ? kTile - p % kTile : (-p) % kTile;
}

// Counts generously so that the far edge is covered. An extent of 640 with partial 28 leaves 612,
// which is 9 tiles and 36 pixels, so the result is 9 + 2 + 1 = 12 although 11 cells already reach
// the edge.
int32_t TilesAcross(int32_t extent, int32_t partial)
{
    if (partial == 0)
        return extent / kTile + 1;
    return (extent - partial) / kTile + 2 + ((extent - partial) % kTile != 0 ? 1 : 0);
}

bool TimeStopped(const CVasGame* game)
{
    return game && game->m_bTimeStop;
}

// Not the plain opposite of TimeStopped: without a game both are false, and an inactive world
// timer also counts as not running.
bool ClockRuns(CVasGame* game)
{
    return game && game->GetWorldTimer()->m_active && !game->m_bTimeStop;
}

// Overlays are uploaded with four zero bytes; the ground's key carries the
// tone, so that switching greyscale or sepia converts its tiles again.
const uint8_t kOverlayKey[4] = {0, 0, 0, 0};

} // namespace

int32_t CAreaView::s_bMessagePending = 0;
int32_t CAreaView::s_nMessageExpiry = -1;
int32_t CAreaView::s_nOverlayAlpha = 128;

// Returns at most one flag. Greyscale is tested first, so it wins when sepia is set as well.
uint32_t CAreaView::ToneFlags() const
{
    CVasGame* game = GameGetGame();
    if (!game)
        return 0;
    const CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    if (game->m_bGreyscale || (world && world->m_bPaused && game->GetOptions()->m_bGreyscaleOnPause))
        return TILE_GREYSCALE;
    if (game->m_bSepia)
        return TILE_SEPIA;
    return 0;
}

// With partial 28 the first column starts at 28 - 64 = -36 from the view's left edge, and each
// further column adds 64.
CPoint CAreaView::CellScreenPoint(int32_t nColumn, int32_t nRow) const
{
    return CPoint(m_viewRect.left + (m_nPartialX ? m_nPartialX - kTile : 0) + kTile * (nColumn - m_firstTile.x),
                  m_viewRect.top + (m_nPartialY ? m_nPartialY - kTile : 0) + kTile * (nRow - m_firstTile.y));
}

void CAreaView::UpdateTileGrid()
{
    // A view that has not moved keeps its grid, so a change to the tiles or the view rectangle
    // alone has to raise one of the two flags to be noticed.
    if (m_viewPosition == m_lastRenderPosition && !m_bRefreshTiles && !m_bViewRectChanged)
        return;
    // Letting the held cells go first makes UpdateHeldTiles take references for the whole grid
    // again, not just for cells that came into view.
    if (m_bRefreshTiles) {
        m_bRefreshTiles = 0;
        ReleaseHeldTiles();
    }
    m_bViewRectChanged = 0;
    m_lastRenderPosition = m_viewPosition;
    m_firstTile = CPoint(FloorDiv(m_viewPosition.x, kTile), FloorDiv(m_viewPosition.y, kTile));
    m_nPartialX = PartialOffset(m_viewPosition.x);
    m_nPartialY = PartialOffset(m_viewPosition.y);
    m_nTilesInViewAcross = TilesAcross(m_viewRect.Width(), m_nPartialX);
    m_nTilesInViewDown = TilesAcross(m_viewRect.Height(), m_nPartialY);
    UpdateHeldTiles(CRect(m_firstTile.x, m_firstTile.y, m_firstTile.x + m_nTilesInViewAcross - 1,
                          m_firstTile.y + m_nTilesInViewDown - 1));
}

// A layer shows one tile at a time, repeated in each ground cell whose mask has the layer's bit.
// The tile comes from the layer's own entry at (0, 0), and its frame advances every two units of
// t: t = 7 with 4 frames gives 7 / 2 % 4 = 3, the last of the range.
void CAreaView::DrawOverlays(uint32_t t, int32_t nMode)
{
    for (int32_t layer = LAYERS - 1; layer >= 1; --layer) {
        CAreaTileSet* set = m_tileSets[layer];
        const uint8_t* overlay = m_pTileMap->GetOverlay(layer);
        if (!set || !overlay || U16At(overlay, 0) == 0 || U16At(overlay, 2) == 0 ||
            (U16At(overlay, kLayerFlagsOffset) & 0x1))
            continue;
        const uint8_t* first = m_pTileMap->GetTileMapEntry(layer, 0, 0);
        if (!first || !m_pTileMap->GetTileLookup(layer))
            continue;
        const int32_t count = U16At(first, 2);
        if (count == 0)
            continue;
        const int32_t tile = m_pTileMap->GetTileLookupEntry(layer, U16At(first, 0) + int32_t((t / 2) % uint32_t(count)));
        if (tile < 0)
            continue;
        const uint8_t bit = uint8_t(1u << layer);
        for (int32_t r = 0; r < m_nTilesInViewDown; ++r)
            for (int32_t c = 0; c < m_nTilesInViewAcross; ++c) {
                const uint8_t* ground = m_pTileMap->GetTileMapEntry(0, m_firstTile.x + c, m_firstTile.y + r);
                if (!ground || !(ground[6] & bit))
                    continue;
                const CPoint at = CellScreenPoint(m_firstTile.x + c, m_firstTile.y + r);
                set->Render(tile, -1, m_viewRect, at.x, at.y, kOverlayKey, 0, nMode);
            }
    }
}

void CAreaView::DrawGround(uint32_t t, uint32_t nTone)
{
    CAreaTileSet* set = m_tileSets[0];
    const uint8_t* layer0 = m_pTileMap->GetOverlay(0);
    if (!set || !layer0)
        return;
    const uint32_t layerFlags = (U16At(layer0, kLayerFlagsOffset) & 0x2) ? TILE_ALPHA_BLEND : 0;
    const uint8_t key[4] = {1, uint8_t(nTone & TILE_GREYSCALE ? 1 : 0), uint8_t(nTone & TILE_SEPIA ? 1 : 0), 0};
    const uint32_t cells = uint32_t(std::max(m_nTilesInViewDown, 0)) * uint32_t(std::max(m_nTilesInViewAcross, 0));
    // The buffer only grows and is kept between frames; its old contents can go because nDraws
    // restarts at zero. A cell adds at most one draw, so this size is enough. The clamps above
    // keep a negative count from turning into a huge unsigned one.
    if (cells > m_nGroundDrawCapacity) {
        delete[] m_pGroundDraws;
        m_pGroundDraws = new GroundDraw[cells];
        m_nGroundDrawCapacity = cells;
    }
    uint32_t nDraws = 0;
    for (int32_t r = 0; r < m_nTilesInViewDown; ++r)
        for (int32_t c = 0; c < m_nTilesInViewAcross; ++c) {
            const uint8_t* entry = m_pTileMap->GetTileMapEntry(0, m_firstTile.x + c, m_firstTile.y + r);
            if (!entry)
                continue;
            const CPoint at = CellScreenPoint(m_firstTile.x + c, m_firstTile.y + r);
            const uint8_t mask = entry[6];
            const bool overlaid = (mask & 0x1E) != 0;
            // No ground image: drawn black after the batch, unless an overlay
            // covers the cell.
            if (mask & 0x1)
                continue;
            const int16_t secondary = int16_t(U16At(entry, 4));
            int32_t tile;
            // CellReferences makes the same choice between the secondary tile and the animation
            // range. Change both together, or references are held for other tiles than the ones
            // drawn.
            if ((U16At(entry, 8) & 0x2) && secondary != -1) {
                tile = secondary;
            } else {
                // A zero divisor counts as 1 to avoid dividing by zero. With t = 23, divisor 5 and
                // 4 frames, 23 / 5 = 4 and 4 % 4 = 0, so the first frame shows again.
                const uint32_t divisor = entry[7] ? entry[7] : 1;
                const uint32_t count = U16At(entry, 2);
                const uint32_t frame = count ? (t / divisor) % count : t / divisor;
                tile = m_pTileMap->GetTileLookupEntry(0, int32_t(U16At(entry, 0) + frame));
            }
            const uint32_t flags = nTone | layerFlags | (overlaid ? TILE_HAS_OVERLAY : 0);
            m_pGroundDraws[nDraws++] = GroundDraw{tile, overlaid ? secondary : -1, at.x, at.y, flags};
        }
    // Brings draws of the same tile and secondary together in the batch. The order is free because
    // each record carries its own position on the 64-pixel grid.
    std::sort(m_pGroundDraws, m_pGroundDraws + nDraws, [](const GroundDraw& a, const GroundDraw& b) {
        return a.nTile != b.nTile ? a.nTile < b.nTile : a.nSecondary < b.nSecondary;
    });
    DrawBatchBegin();
    for (uint32_t i = 0; i < nDraws; ++i) {
        const GroundDraw& d = m_pGroundDraws[i];
        set->Render(d.nTile, d.nSecondary, m_viewRect, d.x, d.y, key, d.nFlags, 0);
    }
    DrawBatchEnd();
    DrawBlackCells();
}

// Walks the grid again for cells whose low five mask bits are exactly 1. State is pushed at the
// first such cell, so a frame without any leaves it alone, and begun tells whether a pop is due.
void CAreaView::DrawBlackCells()
{
    // The fog's fully dark cell: all four quarters dark.
    static const uint8_t kDark[4] = {0x0F, 0x0F, 0x0F, 0x0F};
    bool begun = false;
    for (int32_t r = 0; r < m_nTilesInViewDown; ++r)
        for (int32_t c = 0; c < m_nTilesInViewAcross; ++c) {
            const uint8_t* entry = m_pTileMap->GetTileMapEntry(0, m_firstTile.x + c, m_firstTile.y + r);
            if (!entry || (entry[6] & 0x1F) != 0x1)
                continue;
            if (!begun) {
                DrawPushState();
                DrawDisable(GL_TEXTURE_2D);
                DrawEnable(GL_BLEND);
                DrawBlendFunc(DRAW_SRC_ALPHA, DRAW_ONE_MINUS_SRC_ALPHA);
                begun = true;
            }
            const CPoint at = CellScreenPoint(m_firstTile.x + c, m_firstTile.y + r);
            CAreaVisibilityMap::DrawFogCell(m_pDisplay, at.x, at.y, m_viewRect, kDark, kTile, kTile, 0);
        }
    if (begun)
        DrawPopState();
}

// While bit 2 of t is clear, a positive offset shrinks by the decay and gets a random sign;
// otherwise it only flips. With a = 5120 and d = 1024, min(d, a) - a is -4096, which may then be
// negated. A negative offset has to flip to positive before it can shrink. An offset no larger
// than d becomes exactly 0 and stays there, which is what lets Render end the shake.
void CAreaView::ShakeStep(uint32_t t)
{
    auto decay = [t](int32_t& a, int32_t d) {
        if (!(t & 0x4) && a >= 1) {
            a = std::min(d, a) - a;
            if (!(PellixRand() & 0x4000))
                a = -a;
        } else {
            a = -a;
        }
    };
    decay(m_nShakeX, m_nShakeDecayX);
    decay(m_nShakeY, m_nShakeDecayY);
}

int32_t CAreaView::Render(CVidDisplay* pDisplay)
{
    CVasGame* game = GameGetGame();
    const uint32_t t = TimeStopped(game) || !game ? 0 : game->GetWorldTimer()->m_gameTime;
    m_pDisplay = pDisplay;
    if (!pDisplay || !m_bViewActive || !m_pTileMap)
        return 0;
    DrawPushState();

    const uint32_t tone = ToneFlags();
    if (tone == TILE_GREYSCALE)
        DrawSetProgram(1);
    else if (tone == TILE_SEPIA)
        DrawSetProgram(2);

    const bool shaking = m_bShakeActive && ClockRuns(game);
    const CPoint before = m_viewPosition;
    if (shaking) {
        // The offsets carry 10 fraction bits, so 5120 moves the view by 5 pixels. They are applied
        // before ShakeStep changes them.
        SetViewPosition(m_viewPosition.x + (m_nShakeX >> 10), m_viewPosition.y + (m_nShakeY >> 10), true);
        ShakeStep(t);
    }

    const bool extendedNight = (m_nAreaType & AREA_EXTENDED_NIGHT) != 0;
    // Comes before the tint and the grid because both depend on the outcome. The wanted state is
    // recorded whatever the swap returns, so a night map that cannot be found is not looked up
    // again every frame.
    if (extendedNight && (m_nNightWanted & 3) != (m_nNightState & 3)) {
        SwapNightTileMap((m_nNightWanted & 3) == STATE_NIGHT);
        m_nNightState = m_nNightWanted;
    }

    m_tintColor = ComputeTintColor(extendedNight && (m_nNightState & 3) == STATE_NIGHT);
    pDisplay->m_tintColor = m_tintColor;

    if (m_nAreaType & AREA_WEATHER) {
        if (m_nWeatherRain != m_nRainInUse) {
            // Only a change to or from zero invalidates the overlay tiles: 0 to 2 does, 2 to 3
            // does not.
            const bool either = m_nWeatherRain == 0 || m_nRainInUse == 0;
            m_nRainInUse = m_nWeatherRain;
            if (either)
                InvalidateOverlayTiles();
        }
    }
    const int32_t mode = (m_nAreaType & AREA_WEATHER) && m_nRainInUse != 0 ? 4 : 0;

    UpdateTileGrid();

    DrawColor(m_tintColor | 0xFF000000u);
    DrawEnable(GL_TEXTURE_2D);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_SRC_ALPHA, DRAW_ONE_MINUS_SRC_ALPHA);

    DrawOverlays(t, mode);
    DrawGround(t, tone);

    if (shaking) {
        const CPoint shaken = m_lastRenderPosition;
        // Where the restored position differs from the shaken one, the next UpdateTileGrid
        // recomputes the grid, so the tiles return to their place once the shake ends.
        SetViewPosition(before.x, before.y, true);
        // Everything drawn later in the frame shakes with the tiles.
        m_lastRenderPosition = shaken;
        if (m_nShakeX == 0 && m_nShakeY == 0)
            m_bShakeActive = 0;
    }

    DrawPopState();
    if (s_bMessagePending)
        ShowMessageScreen();
    return 1;
}
