#pragma once
// The camera of one area: where the visible part lies in the world, how large
// it is on the screen and how far it is zoomed. Converts points between screen,
// view and world coordinates, keeps the view inside the area and clear of the
// interface panels, and moves it smoothly. A zoom of 2.0 shows twice as many
// world pixels across the same screen rectangle.

#include "pellix/base/CRect.h"

#include <cstdint>
#include <vector>

class CAreaSearchMap;
class CAreaTileCache;
class CAreaTileSet;
class CAreaVisibilityMap;
class CGameArea;
class CResWED;
class CVidCell;
class CVidDisplay;
struct CVidPolyPoint;

class CAreaView {
public:
    static constexpr int32_t LAYERS = 5;
    // Area type bit of weather areas (rain variants of the overlays).
    static constexpr uint32_t AREA_WEATHER = 0x4;
    // Area type bit of areas with a tile map of their own for the night.
    static constexpr uint32_t AREA_EXTENDED_NIGHT = 0x40;

    explicit CAreaView(CGameArea* pArea = nullptr);
    ~CAreaView();
    CAreaView(const CAreaView&) = delete;
    CAreaView& operator=(const CAreaView&) = delete;

    // The zoom limits shared by every view: 0.5 / s and 3.0 / s with
    // s = max(w / 1024, h / 768) of the display. The first view computes
    // them from the drawable's size.
    static void ComputeZoomLimits(int32_t nDisplayWidth, int32_t nDisplayHeight);
    static float GetMinZoom();
    static float GetMaxZoom();

    // (-1, -1) means there is no such point.
    CPoint ScreenToView(const CPoint& pt) const;
    CPoint ScreenToWorld(const CPoint& pt) const;
    CPoint ViewToWorld(const CPoint& pt) const;
    CPoint WorldToView(const CPoint& pt) const;
    // A world point on the screen rect the view is drawn into; (-1, -1)
    // when the view does not show it.
    CPoint WorldToScreen(const CPoint& pt) const;
    CPoint GetViewPosition() const { return m_viewPosition; }

    void SetViewPosition(int32_t x, int32_t y, bool bSetSmooth);
    void ClampViewPosition(int32_t& x, int32_t& y, const CRect& viewRect);
    // Clamps the view position again when the side bars or the bottom
    // panel changed since the last clamp (a menu that took the action bar
    // away closed): an area smaller than the view stays centred in the
    // space they leave, wherever the last menu left it.
    void KeepClearOfPanels();
    void SetScrollDestination(const CPoint& target);
    // One smooth-scroll step toward the target: speed > 0 in steps scaled by
    // the time since the last step, < 0 a fraction of the distance, 0 a jump.
    void ScrollTowardTarget(const CPoint& target, int16_t nSpeed);
    // One step of edge or key scrolling, direction 1 (up) to 8 clockwise.
    void ScrollInDirection(int32_t nDirection);
    // Both refuse (0) until the area's size is known.
    int32_t SetViewRect(const CRect& screen);
    int32_t InitViewport(const CRect& screen);
    // The area's size in 64-pixel tiles, given when its tile sets load.
    void SetAreaSize(int32_t nTilesAcross, int32_t nTilesDown);

    // Binds the five layers of the tile map to their tile sets and takes
    // the area size from layer 0; 0 when the map cannot be loaded.
    int32_t LoadTileSets(CResWED* pTileMap, uint32_t nAreaType, int32_t bNight);
    void SetTileCache(CAreaTileCache* pCache);
    void ReleaseTileSets();
    // The cells whose tiles hold references: those that left the held
    // rectangle give theirs up, those that entered take them. Bounds are
    // inclusive, clamped to the map.
    void UpdateHeldTiles(const CRect& cells);
    void ReleaseHeldTiles();
    // When the area has a night tile map and the night state differs from
    // the loaded one: binds name + "N" (night) or the name without its last
    // character (day), keeping the cache and making every texture again.
    // 1 when it swapped; a missing map keeps the loaded one.
    int32_t SwapNightTileMap(int32_t bNight);
    // A layer-0 cell switches tiles: the reference and its key move over.
    void ReplaceTile(int32_t nFrom, int32_t nTo);
    CAreaTileSet* GetTileSet(int32_t nLayer) const
    {
        return nLayer >= 0 && nLayer < LAYERS ? m_tileSets[nLayer] : nullptr;
    }

    void SetZoom(float fZoom);
    void AddZoom(float fStep);
    void ApplyZoom();
    // A zoom outside 0.55 .. 1.4 springs back halfway per update once no
    // zoom request holds it.
    void SettleZoom();
    void SetZoomEnabled(int32_t bEnabled);
    void ZoomToFit(int32_t nWorldWidth, int32_t nWorldHeight);
    void SaveZoom() { m_fSavedZoom = m_fZoom; }
    void RestoreZoom() { SetZoom(m_fSavedZoom); }

    CPoint m_viewPosition{0, 0};
    CRect m_screenRect;
    CRect m_viewRect;
    CPoint m_lastRenderPosition{0, 0};
    // Target previews while a spell or missile is aimed: drawn at the
    // pointer only while it shows the targeting cursor. A circle's origin
    // is an offset from the pointer; a cone's values are length and angle,
    // a rectangle's half-width and half-length.
    enum : int32_t { kTargetCircle = 0, kTargetCone = 1, kTargetRect = 2, kTargetLine = 3 };
    struct CTargetShape {
        int32_t m_kind;
        CPoint m_origin;
        int32_t m_first;
        int32_t m_second;
        uint32_t m_colour;
    };
    std::vector<CTargetShape> m_targetShapes;
    void AddTargetCircle(const CPoint& offset, int32_t radius, uint32_t colour);
    void AddTargetCone(const CPoint& origin, int32_t length, int32_t angle, uint32_t colour);
    void AddTargetRect(const CPoint& origin, int32_t halfWidth, int32_t halfLength, uint32_t colour);
    void AddTargetLine(const CPoint& origin, int32_t first, int32_t second, uint32_t colour);
    void ClearTargetShapes();
    void DrawTargetShapes(CVidDisplay* pDisplay);
    // The degree a cone's arc starts at for an aim direction (0..15).
    static int32_t TargetConeStart(int32_t angle, int32_t direction);
    // Drag feedback: an ellipse outline with these radii, and a
    // rectangle's outline, at their view positions.
    void DrawEllipseAt(const CPoint& world, int32_t width, int32_t height, uint32_t colour);
    void DrawRectAt(CVidDisplay* pDisplay, const CRect& world, uint32_t colour);
    // The fade step: the colour made ready for the display, nothing drawn.
    void FadeScreen(CVidDisplay* pDisplay, uint32_t colour, int32_t alpha);
    // Over the tiles (CAreaViewOverlays.cpp): black bands fading inwards
    // along the area's outer edges ("Show Black Space"; the bottom one also
    // while the action bar is shown), and the travel arrow at the middle of
    // each run of travel cells along an edge in view.
    void DrawAreaBorders(CVidDisplay* pDisplay, const CAreaVisibilityMap& map);
    void DrawTravelEdgeMarkers(CVidDisplay* pDisplay, const CAreaSearchMap& map);
    // A polygon in world pixels on the display of the last render, clipped
    // to the view and to the bounds: filled translucently in the colour
    // (directly when one fan covers it, else through the effect buffer in
    // tiles of the largest frame) and outlined. 0 for fewer than two points.
    int32_t DrawPolygon(const CPoint* pPoints, int32_t nCount, const CRect& bounds, uint32_t colour);
    int32_t m_nAreaTilesAcross = 0;
    int32_t m_nAreaTilesDown = 0;
    int32_t m_nAreaWidth = 0;
    int32_t m_nAreaHeight = 0;
    float m_fZoom = 1.0f;
    float m_fSavedZoom = 1.0f;
    float m_fAsideZoom = 1.0f;
    int32_t m_bZoomEnabled = 1;
    int32_t m_bZoomSet = 0;
    // The view position in 1/10000 pixel, so that slow scrolls accumulate.
    int32_t m_nSmoothX = 0;
    int32_t m_nSmoothY = 0;
    CPoint m_scrollTarget{-1, -1};
    int16_t m_nScrollSpeed = 0;
    uint32_t m_nLastScrollTick = 0;
    int32_t m_nStallCount = 0;
    int32_t m_bViewMoved = 1;
    int32_t m_bViewRectChanged = 0;
    // Set by InitViewport: the tiles a view shows across and down, the
    // first visible tile, and the flags the tile drawing reads.
    int32_t m_nTilesInViewAcross = 0;
    int32_t m_nTilesInViewDown = 0;
    int32_t m_nFirstVisibleTile = 0;
    int32_t m_bRefreshTiles = 0;
    // Frames the edge scrolling waits after the view was (re)shown, and the
    // flag that the view was just shown.
    int32_t m_nScrollSettle = 0;
    int32_t m_bJustShown = 0;
    int32_t m_bViewActive = 0;
    // Whether the area's size is known (its tile sets are bound).
    int32_t m_bTileSetsLoaded = 0;
    CGameArea* m_pArea;
    CResWED* m_pTileMap = nullptr;
    uint32_t m_nAreaType = 0;
    int32_t m_bNightLoaded = 0;
    CAreaTileSet* m_tileSets[LAYERS] = {};
    CAreaTileCache* m_pTileCache = nullptr;
    CRect m_heldTiles{-1, -1, -1, -1};

    // Frame drawing (CAreaViewRender.cpp): the four overlay layers, then
    // the ground, shaken and toned. 0 without a display or while inactive.
    int32_t Render(CVidDisplay* pDisplay);
    // The fog of war over the tiles in view, after the objects
    // (CAreaViewFog.cpp): dark over unexplored ground, half dark where no
    // viewer sees now. Nothing without a display, a tile map or fog cells.
    void DrawFogOfWar(CVidDisplay* pDisplay, const CAreaVisibilityMap& map);
    // Once per area update: message expiry, the sound listener after a view
    // move, and the fade level stepping (CAreaViewLight.cpp).
    void AIUpdate();
    // The weather's side (CAreaViewWeather.cpp): the colour, stage and
    // lightning strength the weather hands over; one lightning step per
    // update while the clock runs; a flash with its thunder (and, at 86 or
    // louder, a 2 percent chance to strike an object of the area); a
    // script's bolt to a world point.
    void SetWeatherState(uint32_t colour, uint16_t kind, uint16_t stage, uint16_t strength);
    void UpdateLightning();
    void StartLightningFlash();
    void EndLightningFlash();
    void StartLightningStrike(int32_t x, int32_t y);
    // After the fog of war: the rain, the snow and the bolt over the area's
    // visible part, then the black cover while the view fades.
    void DrawWeather(CVidDisplay* pDisplay);
    // The bolt's five points and four jagged lines, drawn as the display's
    // wide polyline (which draws nothing in this system).
    void DrawLightningBolt(CVidDisplay* pDisplay, const CPoint& from, const CPoint& to);
    // Along the longer axis a vertex every ten pixels moved by 0 to 9
    // pixels, ending at the end: (length / 10) + 2 vertices.
    static void BuildJaggedLine(const CPoint& from, const CPoint& to, std::vector<CPoint>& line);
    void DrawFadeCover(const CRect& rect);
    CPoint m_boltPoints[5];
    std::vector<CPoint> m_boltLines[4];
    uint16_t m_nLightningStrength = 0;
    // Updates to the next flash (-1 none drawn yet), of the flash, and of
    // the bolt (-1 none).
    int32_t m_nNextLightning = -1;
    int32_t m_nFlashCountdown = 0;
    int32_t m_nBoltCountdown = -1;
    CPoint m_boltPoint{-1, -1};
    int32_t m_nSnowStage = 0;
    int32_t m_nFogStage = 0;
    // The last thunder chosen and its volume.
    const char* m_szLastThunder = "";
    int32_t m_nLastThunderVolume = 0;
    // min(weather, day-night) + flash per channel, capped at 255; with the
    // night tile map loaded the day-night colour counts as white.
    uint32_t ComputeTintColor(int32_t bNightMap) const;
    void PublishTint();
    void SetDay();
    void SetNight();
    void SetDawnLevel(uint8_t nLevel, int32_t bLive);
    void SetDuskLevel(uint8_t nLevel, int32_t bLive);
    void PlayDawnMovie(uint8_t nLevel);
    void PlayDuskMovie(uint8_t nLevel);
    void StartScreenShake(int32_t nDuration, int32_t nSteps, int32_t nAmplitudeX, int32_t nAmplitudeY);
    void ShowMessage(const char* szImage, int32_t nTextRef, int32_t nDurationMs);
    int32_t ShowMessageScreen();
    // Rain variants are uploaded again.
    void InvalidateOverlayTiles();

    // Objects are drawn one frame at a time through the display's effect
    // buffer (CAreaViewEffects.cpp): begin it for the frame's rectangle, draw
    // the cell into it, mask it by the walls in front, blit it into the view.
    // Rectangles and points are world pixels, except that cells are drawn
    // at buffer pixels (the frame's centre for a frame filling the buffer).
    // While the view is faded out (fade level 0) every step draws nothing
    // and returns 1, so that renderers carry on as if drawn.
    int32_t EffectBufferNoOp(const CRect& rect, uint32_t nFlags, const CPoint& pt);
    // 0 when the buffer cannot be had (no display, a frame too large): the
    // renderer stops.
    int32_t BeginEffectBuffer(const CRect& rect, uint32_t nFlags);
    // With the game greyscale (unless 0x800) or sepia (unless 0x1000), the
    // cell draws in that tone; unless 0x10000 its tint applies, greyed for
    // the draw under greyscale.
    int32_t DrawCellToEffectBuffer(CVidCell& cell, int32_t x, int32_t y, uint32_t nFlags, int32_t nExtra);
    int32_t DrawCellToEffectBufferPlain(CVidCell& cell, int32_t x, int32_t y, uint32_t nFlags, int32_t nExtra);
    // Masks the buffer by the walls that stand in front of the foot point,
    // found through the 640 x 480 block groups of the tile map that the
    // object rectangle touches. 1 when a wall was drawn into the mask, 0
    // when none was or the area has no tile map.
    int32_t DrawWallMask(const CPoint& foot, int32_t nHeight, const CPoint& center, const CRect& rect,
                         int32_t bSecondMode, uint32_t nFlags);
    // Halves the alpha under the rectangle (moved by the offset); nothing
    // for null.
    int32_t FillEffectBufferRect(uint32_t nFlags, const CRect* pRect, const CPoint& offset);
    // Draws the buffer with its hot-spot at the world point, clipped to the
    // view; 0x10 and 0x20 mirror it around the hot-spot.
    int32_t BlitEffectBuffer(const CRect& rect, int32_t x, int32_t y, int32_t nHotX, int32_t nHotY, uint32_t nFlags);
    // The same clipped to a rectangle relative to the image's top-left.
    int32_t BlitEffectBufferClipped(const CRect& rect, int32_t x, int32_t y, int32_t nHotX, int32_t nHotY,
                                    uint32_t nFlags, const CRect& clip);
    // The glow marker under a lit projectile: a "GRNDGLOW" frame chosen by
    // the radius, tinted by glow and tint colours; then begins the buffer for
    // the object's own frame and returns that result.
    int32_t DrawGroundGlow(const CRect& rect, const CPoint& pt, int32_t nRadius, uint32_t glowColor,
                           uint32_t tintColor, uint32_t nFlags);
    // Effect-buffer drawing flags.
    static constexpr uint32_t FX_MIRROR_X = 0x10;
    static constexpr uint32_t FX_MIRROR_Y = 0x20;
    static constexpr uint32_t FX_IGNORE_BASE_LINES = 0x400;
    static constexpr uint32_t FX_NO_GREYSCALE = 0x800;
    static constexpr uint32_t FX_NO_SEPIA = 0x1000;
    static constexpr uint32_t FX_KEEP_TINT = 0x10000;
    static constexpr uint32_t FX_TINTED = 0x20000;
    static constexpr uint32_t FX_GREYSCALE = 0x80000;
    static constexpr uint32_t FX_SEPIA = 0x2000000;
    static constexpr uint32_t FX_NEAREST = 0x8000000;
    // Wall polygon flags.
    static constexpr uint8_t WALL_BASE_LINE = 0x1;
    static constexpr uint8_t WALL_HOVERING = 0x2;
    static constexpr uint8_t WALL_NO_BASE_OUTLINE = 0x4;
    static constexpr uint8_t WALL_SECOND_MODE = 0x8;
    // The glow marker's cell, bound to "GRNDGLOW" when the view is made.
    CVidCell* m_pGroundGlow = nullptr;
    // The "CURSORS" cell whose sequences mark doors, containers and regions
    // while objects are highlighted.
    CVidCell* m_pTriggerIcons = nullptr;

    // Area type bit of areas that follow day and night.
    static constexpr uint32_t AREA_DAY_NIGHT = 0x2;
    static constexpr uint8_t STATE_DAY = 1;
    static constexpr uint8_t STATE_NIGHT = 2;
    // Tile drawing flags.
    static constexpr uint32_t TILE_HAS_OVERLAY = 0x2;
    static constexpr uint32_t TILE_GREYSCALE = 0x80000;
    static constexpr uint32_t TILE_SEPIA = 0x2000000;
    static constexpr uint32_t TILE_ALPHA_BLEND = 0x4000000;
    static constexpr uint32_t TILE_NEAREST = 0x8000000;

    CVidDisplay* m_pDisplay = nullptr;
    // Pixels of the first visible column and row that show (64 for a
    // position on a tile edge), and the first visible tile.
    int32_t m_nPartialX = 0;
    int32_t m_nPartialY = 0;
    CPoint m_firstTile{0, 0};
    uint8_t m_nNightWanted = STATE_DAY;
    uint8_t m_nNightState = STATE_DAY;
    uint8_t m_nDayNightLevel = 255;
    uint8_t m_nRememberedState = STATE_DAY;
    uint8_t m_bMoviePlayed = 0;
    // Colours are 0x00BBGGRR.
    uint32_t m_weatherColor = 0xFFFFFF;
    uint32_t m_dayNightColor = 0xFFFFFF;
    uint32_t m_normalLightColor = 0x6E6E6E;
    uint32_t m_rainLightColor = 0x6E6E6E;
    uint32_t m_flashColor = 0;
    uint32_t m_tintColor = 0xFFFFFF;
    // The rain level the overlays are drawn with, and the one the weather
    // asks for (stays 0 until the weather sets it).
    int32_t m_nRainInUse = 0;
    int32_t m_nWeatherRain = 0;
    // Screen shake: amplitudes and decays in 1/1024 pixel.
    int32_t m_bShakeActive = 0;
    int32_t m_nShakeX = 0;
    int32_t m_nShakeY = 0;
    int32_t m_nShakeDecayX = 0;
    int32_t m_nShakeDecayY = 0;
    // The message screen's background image name and text (-1 none); the
    // pending flag and expiry tick (-1 none) are shared by all views.
    char m_messageImage[9] = {};
    int32_t m_nMessageTextRef = -1;
    static int32_t s_bMessagePending;
    static int32_t s_nMessageExpiry;
    // Alpha of water overlays drawn over ground tiles (at most 255).
    static int32_t s_nOverlayAlpha;

private:
    // What the side bars and the bottom panel take from the view, in view
    // pixels (the side bars' widths before truncation, as they are added
    // to the black-space margins).
    struct PanelMargins {
        double left = 0, right = 0;
        int32_t bottom = 0;
        bool operator==(const PanelMargins&) const = default;
    };
    PanelMargins CurrentPanelMargins() const;
    PanelMargins m_clampedMargins;
    bool FadedOut() const;
    // Whether wall polygon record `wall` (vertices at `points`) stands in
    // front of the foot point.
    static bool WallMasks(const uint8_t* wall, const uint8_t* points, const CPoint& foot, uint32_t nFlags);
    void MaskWithWall(const uint8_t* wall, const uint8_t* points, const CPoint& origin, uint32_t nMode);
    // Buffer-pixel copies of a wall's points, grown as walls need.
    CVidPolyPoint* m_pMaskPoints = nullptr;
    uint32_t m_nMaskPointCapacity = 0;
    uint32_t ToneFlags() const;
    void UpdateTileGrid();
    void DrawOverlays(uint32_t t, int32_t nMode);
    void DrawGround(uint32_t t, uint32_t nTone);
    // Ground cells without an image and without overlays, as the fog's
    // fully dark cell.
    void DrawBlackCells();
    // The ground's cells of a frame, gathered so that they are drawn by
    // tile: ground tiles never overlap, and each texture is bound once.
    struct GroundDraw {
        int32_t nTile;
        int32_t nSecondary;
        int32_t x;
        int32_t y;
        uint32_t nFlags;
    };
    GroundDraw* m_pGroundDraws = nullptr;
    uint32_t m_nGroundDrawCapacity = 0;
    CPoint CellScreenPoint(int32_t nColumn, int32_t nRow) const;
    void ShakeStep(uint32_t t);

    void CellReferences(int32_t nColumn, int32_t nRow, bool bTake);
    CRect ZoomedRect(const CRect& screen) const;
    uint32_t ElapsedScrollTime();
    bool HasTarget() const { return m_scrollTarget.x != -1 || m_scrollTarget.y != -1; }
    void ClearTarget() { m_scrollTarget = CPoint(-1, -1); }
    // A still step counts toward giving the target up; a moving one resets.
    void CountStall(const CPoint& before);
};
