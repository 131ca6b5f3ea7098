// Drawing the world map into its menu item: the picture from the scroll on,
// each shown area's icon in the colour of its state and its label, and the
// party's marker.

#include "tarvon/screens/CScreenWorldMap.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/text/GuiText.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <algorithm>

namespace {

constexpr uint32_t kWorldMapVisitedLabel = 0xE6FFE6;
constexpr uint32_t kWorldMapReachableLabel = 0xFFA3A3;
constexpr uint32_t kWorldMapReachableIcon = 0x320019;
constexpr uint32_t kWorldMapOtherIcon = 0x143264;
constexpr uint32_t kWorldMapPressedColour = 0xC8C8C8;
constexpr uint32_t kWorldMapHoveredColour = 0x00007D;
constexpr uint32_t kWorldMapSecondModeLabel = 0xE1FAE1;
constexpr uint32_t kWorldMapSecondColour = 0xFAFAFA;
// Map record flags: icons keep their own colours; icons without the
// gradient.
constexpr uint32_t kWorldMapNoGradient = 0x1;
constexpr uint32_t kWorldMapOwnIconColours = 0x2;

// Fonts draw in the display's colour words (red in the low byte); the map's
// colours are given as 0xRRGGBB.
uint32_t WorldMapFontColour(uint32_t rgb)
{
    return 0xFF000000u | (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
}

} // namespace

void CScreenWorldMap::BuildIconPalette(uint32_t colour, bool gradient)
{
    if (m_bIconPaletteBuilt && colour == m_nIconPaletteColour)
        return;
    const int32_t r = int32_t((colour >> 16) & 0xFF), g = int32_t((colour >> 8) & 0xFF), b = int32_t(colour & 0xFF);
    const int32_t dr = gradient ? ((0x46 - r) * 100) / 256 : 0;
    const int32_t dg = gradient ? ((0xB4 - g) * 100) / 256 : 0;
    const int32_t db = gradient ? ((0xE6 - b) * 100) / 256 : 0;
    for (int32_t i = 0; i < 256; ++i) {
        // Cell palettes hold 0xAARRGGBB words: stored so, the icon draws in
        // the colour the formula gives.
        const uint8_t red = uint8_t((r * 150 + (i + 1) * dr) / 150);
        const uint8_t green = uint8_t((g * 150 + (i + 1) * dg) / 150);
        const uint8_t blue = uint8_t((b * 150 + (i + 1) * db) / 150);
        m_iconPalette[i] = 0xFF000000u | uint32_t(red) << 16 | uint32_t(green) << 8 | uint32_t(blue);
    }
    m_nIconPaletteColour = colour;
    m_bIconPaletteBuilt = 1;
    m_areaIcons.SetPaletteEntries(m_iconPalette, 256, 0);
}

void CScreenWorldMap::DrawArea(int32_t i, const CPoint& origin, const CRect& clip)
{
    CVasGame* game = GameGetGame();
    CWorldMapArea* area = Area(i);
    CWorldMapMap* map = game != nullptr ? game->m_worldMap.GetMap(0) : nullptr;
    if (area == nullptr || map == nullptr || !(area->m_flags & kWorldAreaVisible))
        return;
    const bool secondMode = g_engineIdentity.engineMode == 2;
    uint32_t label = m_nLabelColour, icon = kWorldMapOtherIcon;
    int frame = 2;
    if (area->m_flags & kWorldAreaVisited) {
        label = kWorldMapVisitedLabel, icon = 0, frame = 1;
    } else if (area->m_flags & kWorldAreaReachable) {
        label = kWorldMapReachableLabel, icon = kWorldMapReachableIcon, frame = 0;
    }
    bool animated = false;
    if (TakesInput() && !m_bDragging) {
        if (i == m_nSelectedArea && m_bPressed) {
            label = icon = kWorldMapPressedColour;
            frame = 3;
        } else if (i == m_nHoveredArea && m_nSelectedArea == -1) {
            label = icon = kWorldMapHoveredColour;
            animated = true;
        }
    }
    m_labelFont.SetColor(WorldMapFontColour(secondMode ? kWorldMapSecondModeLabel : label));
    m_labelFont.SetSecondColor(WorldMapFontColour(secondMode ? kWorldMapSecondModeLabel : kWorldMapSecondColour));
    if (!(map->m_flags & kWorldMapOwnIconColours) && !secondMode)
        BuildIconPalette(icon, !(map->m_flags & kWorldMapNoGradient));

    // The hovered icon takes the animated frame; its label and rectangles
    // stay as laid out.
    m_areaIcons.SequenceSet(area->m_iconSequence);
    m_areaIcons.FrameSet(animated ? HoverFrame(area->m_iconSequence) : frame);
    const VidRect vidClip{clip.left, clip.top, clip.right, clip.bottom};
    m_areaIcons.Render(origin.x + area->m_x, origin.y + area->m_y, vidClip, nullptr, 0, 0, 255);

    if (size_t(i) >= m_labelRects.size() || size_t(i) >= m_labelTexts.size() || m_labelTexts[size_t(i)].IsEmpty())
        return;
    const CString& text = m_labelTexts[size_t(i)];
    const CRect& r = m_labelRects[size_t(i)];
    const uint64_t shadow = (m_bDropShadow || secondMode) ? uint64_t(1) << 32 : 0;
    // The label sits under the icon in its rectangle.
    const CRect& iconRect = m_iconRects[size_t(i)];
    m_labelFont.DrawString(text.GetString(), origin.x + r.left, origin.y + iconRect.bottom, r.Width(),
                           r.bottom - iconRect.bottom, GuiClip{clip.left, clip.top, clip.Width(), clip.Height()},
                           GUI_ALIGN_CENTER, shadow);
}

int32_t CScreenWorldMap::DrawMap(const CRect& clip)
{
    // A map not laid out draws nothing.
    if (m_labelRects.empty())
        return 0;
    // The picture from the scroll on, inside both the clip and the map.
    const CPoint origin(clip.left - m_scroll.x, clip.top - m_scroll.y);
    const VidPoint size = m_picture.GetSize();
    const CRect shown(std::max(clip.left, origin.x), std::max(clip.top, origin.y),
                      std::min(clip.right, origin.x + size.x), std::min(clip.bottom, origin.y + size.y));
    if (shown.left < shown.right && shown.top < shown.bottom) {
        m_picture.Render(origin.x, origin.y, 0, VidRect{shown.left, shown.top, shown.right, shown.bottom}, 0);
    }
    // Every area's icon and label.
    for (size_t i = 0; i < m_labelRects.size(); ++i)
        DrawArea(int32_t(i), origin, clip);
    // The party's marker last, over them.
    const CPoint marker = GetMarkerPosition();
    m_marker.Render(origin.x + marker.x, origin.y + marker.y, VidRect{clip.left, clip.top, clip.right, clip.bottom},
                    nullptr, 0, 0, 255);
    return 1;
}
