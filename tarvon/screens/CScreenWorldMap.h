#pragma once
// The world map screen (menu "WORLD_MAP", Lua global worldMapScreen): the
// first map of the game's world map with an icon and a label for every
// shown area, the travel time to each, and the party's marker. In travel
// mode (1) the player picks a destination and the journey is carried out
// here on every machine of a session; in viewing mode (0), opened from the
// area map, it only shows the map.

#include "pellix/base/CRect.h"
#include "pellix/base/CResRef.h"
#include "pellix/text/CVidTextFont.h"
#include "pellix/video/CVidCell.h"
#include "pellix/video/CVidMosaicImage.h"
#include "tarvon/game/CWorldMap.h"
#include "tarvon/screens/CTarvonEngine.h"

#include <cstdint>
#include <vector>

class CGameArea;
class CGameSprite;

class CScreenWorldMap : public CTarvonEngine {
public:
    static constexpr const char* kMenu = "WORLD_MAP";
    static constexpr int32_t kModeNone = -1;
    static constexpr int32_t kModeView = 0;
    static constexpr int32_t kModeTravel = 1;
    static constexpr int32_t kViewWidth = 1000;
    static constexpr int32_t kViewHeight = 564;
    // One distance unit of a link: four game hours.
    static constexpr uint32_t kTicksPerDistance = 18000;
    static constexpr uint32_t kTicksPerHour = 4500;
    // A creature's fatigue counts from its last rest; a journey never
    // carries it past this.
    static constexpr uint32_t kFatigueTicks = 135000;
    // Entry sides of a journey; kNoSide enters nowhere in particular and
    // kNoDirection takes none at all.
    static constexpr int16_t kNoSide = 10;
    static constexpr int16_t kNoDirection = -1;

    CScreenWorldMap() : CTarvonEngine(kFullKeyTable) {}

    // Prepares the map: pictures and font, the party's place, every area's
    // layout, and in travel mode the areas behind the side the party left
    // by revealed; the marker centred.
    void StartWorldMap(int32_t mode, int32_t direction, uint8_t travelAllowed);
    // Frame, icon rectangle and label rectangle of area i.
    void LayoutArea(int32_t i);
    // The journey's time in ticks without encounters; -1 without a route.
    int32_t GetTravelTime(int32_t dest);
    // The area under an item point, -1 for none.
    int32_t HitTestArea(const CPoint& point) const;
    void OnMapMouseDown(int32_t x, int32_t y);
    void OnMapMouseMove(int32_t x, int32_t y);
    void ScrollTo(int32_t x, int32_t y);
    void CenterMarker();
    CPoint GetMarkerPosition();
    // Draws the map into a menu item's rectangle; 0 when no area is laid
    // out.
    int32_t DrawMap(const CRect& clip);
    // The icon palette for an icon colour (0xRRGGBB), with or without the
    // gradient toward the sky colour; nothing when built from that colour
    // last.
    void BuildIconPalette(uint32_t colour, bool gradient);

    // The menu's operations.
    void TravelToSelected();
    bool IsTravelButtonVisible() const { return m_nMode == kModeTravel; }
    // A destination is chosen and this machine may travel.
    bool IsTravelButtonClickable() const { return m_nSelectedArea != -1 && m_bTravelAllowed != 0; }
    void OnCancelButtonClick();
    // Whether the name is the pending forced encounter's area (any case);
    // an empty name asks whether none is pending.
    bool IsForcedEncounterArea(const CString& name) const;

    // The journey (CScreenWorldMapTravel.cpp): planned from the picked
    // area, carried out on every machine, and the map closed after it.
    void TravelToArea(int32_t dest);
    void Travel(const CResRef& area, const CString& entry, int16_t direction, uint8_t encounter, uint32_t time);
    void EndWorldMap(int32_t flag);
    // The encounter text in the world screen's message box, with its
    // sound.
    static void ShowEncounterText();
    // Where the party entered in the last journey (search-map cell) and the
    // first local member placed; -1 when none.
    CPoint m_entryCell;
    int32_t m_nFirstMemberId = -1;

    int32_t GetEngineState() const override { return m_nMode; }

    void OnInit() override;
    void OnGameInit() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnUpdate() override;
    void OnRender() override;
    void OnKeyDown(int32_t count) override;
    void OnKeyUp(int32_t count) override;
    void CancelEngine() override {}
    bool WantsCtrlKey() override { return true; }
    void OnCtrlKey(bool down) override { m_bCtrlKey = down ? 1 : 0; }
    bool HitTestLeftButton() override { return true; }
    bool HitTestRightButton() override { return true; }
    void OnLeftButtonDown(CPoint point) override;
    void OnLeftButtonUp(CPoint point) override;
    void OnRightButtonDown(CPoint point) override;
    void OnRightButtonUp(CPoint point) override;

    // The label of an area: its text, and outside the second engine mode a
    // shown area's travel time (or the no-route line).
    CString LabelText(int32_t i);
    // Whether the map takes input: travel mode, travel allowed, not
    // waiting for the host, not dragging.
    bool TakesInput() const { return m_nMode == kModeTravel && m_bTravelAllowed && !m_bWaitingForHost; }

    uint8_t m_bCtrlKey = 0;
    int32_t m_nViewWidth = kViewWidth;
    int32_t m_nViewHeight = kViewHeight;
    int32_t m_nMode = kModeNone;
    CPoint m_scroll;
    CVidMosaicImage m_picture;
    CVidCell m_areaIcons;
    CVidCell m_marker;
    CVidTextFont m_labelFont;
    uint32_t m_iconPalette[256] = {};
    uint32_t m_nIconPaletteColour = 0;
    // Set once the palette was built, so that colour 0 builds it too.
    uint8_t m_bIconPaletteBuilt = 0;
    int32_t m_nHoveredArea = -1;
    int32_t m_nSelectedArea = -1;
    uint8_t m_bPressed = 0;
    CPoint m_pressPoint;
    CPoint m_pressScroll;
    uint8_t m_bPressActive = 0;
    uint8_t m_bDragging = 0;
    int32_t m_nEntryDirection = 8;
    // The party's place on the map when it opened: a link (-1 at an area)
    // and the area's name.
    int32_t m_nCurrentLink = -1;
    CResRef m_currentArea;
    std::vector<CRect> m_labelRects;
    std::vector<CRect> m_iconRects;
    // Each area's label as laid out, so that drawing builds no text.
    std::vector<CString> m_labelTexts;
    uint8_t m_bTravelAllowed = 0;
    uint8_t m_bWaitingForHost = 0;
    // The forced encounter: its area and entry point, kept with a saved
    // game and used up by the next journey.
    CResRef m_destinationArea;
    CString m_sDestinationEntrance;
    int32_t m_bDropShadow = 1;
    uint32_t m_nLabelColour = 0xFFFFFF;
    // Counts updates: the hovered icon's animation frame.
    uint32_t m_nFrameCounter = 0;
    int32_t m_nMessageCounter = 0;
    // Takes the opener the world screen keeps (after its player left):
    // travel is allowed here when it is this machine's player.
    void RefreshWorldMap();

private:
    CWorldMapArea* Area(int32_t i);
    // The hovered icon's animation frame at this update.
    int32_t HoverFrame(int32_t sequence);
    uint32_t AreaCount();
    // The shadow and colour of the labels, and the icon frame and colour of
    // an area as DrawMap draws it.
    void DrawArea(int32_t i, const CPoint& origin, const CRect& clip);
    // The first party member that resolves for change (in a session one
    // controlled here), null for none.
    CGameSprite* FirstLocalMember();
    // Places a member or familiar at its formation slot; false when it
    // does not resolve.
    bool PlaceTraveller(int32_t id, CGameArea* area, int32_t slot, const CPoint* offsets, int32_t offsetCount,
                        int16_t direction, bool& areaSaved);
    CGameSprite* m_pFirstPlaced = nullptr;
    CPoint m_firstPlacedCell;
};
