#pragma once
// The area map screen: the map it draws into a menu map item.

#include "pellix/base/CRect.h"
#include "pellix/base/CResRef.h"
#include "tarvon/screens/CTarvonEngine.h"

class CGameArea;

class CScreenMap : public CTarvonEngine {
public:
    CScreenMap() : CTarvonEngine(kFullKeyTable) {}
    void DrawAreaMap(const CRect& rect);
    // Points the map at the area: its name, whether a map picture of that
    // name exists, and its map notes (the previous area's markers are
    // hidden and the new area's built when they are not shown yet).
    void SetArea(CGameArea* area);
    // Whether the map shows the explored map only; taken from "Render
    // Explored Map" when a game is set up. The area then draws its passable
    // ground over itself.
    bool DisplayExploredMap() const { return m_bDisplayExploredMap != 0; }
    void ToggleDisplayExploredMap() { m_bDisplayExploredMap = m_bDisplayExploredMap ? 0 : 1; }
    void OnGameInit() override;
    // Opening the map zooms the world view out to the whole area (keeping
    // the way back); closing it zooms back.
    void OnActivate() override;
    void OnDeactivate() override;
    uint8_t m_bDisplayExploredMap = 0;

    // A world point in map pixels: the map shows the area at one pixel in
    // m_nMapDivisor.
    CPoint WorldToMap(const CPoint& world) const
    {
        return CPoint(world.x / m_nMapDivisor, world.y / m_nMapDivisor);
    }

    CResRef m_areaName;
    int32_t m_nMapDivisor = 8;
    // The last map-note marker id given; each build starts it again.
    int32_t m_nNoteCounter = 10;
    // Whether the shown area has a map picture (set by SetArea).
    uint8_t m_bMapAvailable = 0;
    // A clairvoyance waiting for the player to pick its point: the caster,
    // the duration and whether unexplored points may be picked.
    int32_t m_nPendingClairvoyanceId = -1;
    int32_t m_nPendingClairvoyanceDuration = 0;
    uint8_t m_bPendingClairvoyanceAnywhere = 0;
    // Party members whose map markers must be drawn again (bit per portrait
    // slot); set when a member is placed somewhere else while the map shows.
    uint32_t m_nPartyMarkersChanged = 0;
};
