#pragma once
// The area map screen (menu "AREA_MAP", Lua global mapScreen): the area's
// small map with the fog of its unexplored parts, the party's markers and
// the outline of what the world view shows; the player's map notes; and
// the placing of a clairvoyance. The world keeps running behind it.

#include "pellix/base/CRect.h"
#include "pellix/base/CResRef.h"
#include "pellix/text/CVidTextFont.h"
#include "pellix/video/CVidMosaicImage.h"
#include "tarvon/screens/CTarvonEngine.h"

#include <cstdint>

class CGameArea;

class CScreenMap : public CTarvonEngine {
public:
    static constexpr const char* kMenu = "AREA_MAP";
    static constexpr const char* kNoteMenu = "NOTE_ADD";
    static constexpr int32_t kNoDirection = 8;

    CScreenMap() : CTarvonEngine(kFullKeyTable) {}

    // Points the map at the area: its small map (a night area without one
    // shows its day map), the tint, the party's markers, the view's
    // rectangle and the published notes. Null clears the picture.
    void SetArea(CGameArea* area);
    // SetArea for the selected member's area, else the visible one.
    void ShowSelectedArea();
    // Draws the map into a menu item's rectangle; 0 when there is no map.
    int32_t DrawMap(const CRect& rect);
    // An area point in map-picture pixels.
    CPoint AreaToMapPoint(const CPoint& point) const;
    // Places the world view so that the screen point's world point is its
    // centre.
    void CenterView(const CPoint& point);

    // The menus' note operations.
    void OnMapAddNote(const CPoint& point);
    void OnUserNoteClick(int32_t id, int32_t x, int32_t y);
    void OnUserNoteDoneButtonClick();
    void OnUserNoteDeleteButtonClick();
    void OnColorChoice(int32_t choice);
    int32_t GetColorChoice() const { return m_nColorChoice; }
    // Whether the area point's explored-map cell has been explored.
    bool IsNoteVisible(int32_t x, int32_t y) const;

    // Whether the map shows the explored map only; taken from "Render
    // Explored Map" when a game is set up. The area then draws its passable
    // ground over itself.
    bool DisplayExploredMap() const { return m_bDisplayExploredMap != 0; }
    void ToggleDisplayExploredMap() { m_bDisplayExploredMap = m_bDisplayExploredMap ? 0 : 1; }

    void OnGameInit() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnUpdate() override;
    void OnRender() override;
    bool PreFilterEvent(SDL_Event& event) override;
    void OnKeyDown(int32_t count) override;
    void OnKeyUp(int32_t count) override;
    void OnPortraitSelect(int32_t index) override;
    void CenterOnCharacter(int32_t index) override;
    void OnRestButtonClick() override;
    void CancelEngine() override;
    bool WantsCtrlKey() override { return true; }
    void OnCtrlKey(bool down) override { m_bCtrlKey = down ? 1 : 0; }
    bool HitTestLeftButton() override { return true; }
    bool HitTestRightButton() override { return true; }
    bool WantsMouseWheel() override { return true; }
    void OnLeftDoubleClick(CPoint point) override;
    void OnLeftButtonDown(CPoint point) override;
    void OnLeftButtonUp(CPoint point) override;
    void OnRightButtonDown(CPoint point) override;
    void OnRightButtonUp(CPoint point) override;
    void OnMouseWheel(int32_t direction, int32_t lines, int32_t step, int32_t flags) override;

    // The arrows held, as one of eight directions (0 up, clockwise to 7
    // up-left) or kNoDirection.
    static int32_t PressArrow(int32_t direction, uint32_t key);
    static int32_t ReleaseArrow(int32_t direction, uint32_t key);

    struct Marker {
        CPoint position;
        int32_t id = -1;
    };

    uint8_t m_bDisplayExploredMap = 0;
    uint8_t m_bCtrlKey = 0;
    CVidTextFont m_titleFont;
    CVidTextFont m_toolFont;
    CVidTextFont m_smallFont;
    // The shown area's name, its small map and whether it exists.
    CResRef m_areaName;
    CResRef m_mapName;
    CVidMosaicImage m_picture;
    uint8_t m_bMapAvailable = 0;
    uint32_t m_nTint = 0xFFFFFF;
    // The world view on the area, in area pixels.
    CRect m_viewRect;
    Marker m_markers[6];
    int16_t m_nMarkers = 0;
    int32_t m_nScrollDirection = kNoDirection;
    int32_t m_nColorChoice = 0;
    // The last map-note marker id given; each build starts it again.
    int32_t m_nNoteCounter = 10;
    // A clairvoyance waiting for the player to pick its point: the caster,
    // the duration and whether unexplored points may be picked.
    int32_t m_nPendingClairvoyanceId = -1;
    int32_t m_nPendingClairvoyanceDuration = 0;
    uint8_t m_bPendingClairvoyanceAnywhere = 0;
    // Party members whose map markers must be drawn again (bit per portrait
    // slot); set when a member is placed somewhere else while the map shows.
    uint32_t m_nPartyMarkersChanged = 0;

private:
    CGameArea* ShownArea() const;
    // The party slot whose marker this update may refresh (one a frame).
    int32_t m_nMarkerTurn = 0;
};
