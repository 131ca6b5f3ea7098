#pragma once
// Binds one door entry of the area's tile map to the area and switches it
// between its two looks: state 1 shows the primary tiles and the open wall
// polygons, state 2 the secondary tiles and the closed polygons. The owner
// (a door or a tiled object) requests a state at once; the area applies it
// at its next render, so tile references only move while drawing.

#include "pellix/base/CPtrList.h"
#include "pellix/base/CResRef.h"

#include <cstdint>

class CAreaView;
class CResWED;

class CTiledObject {
public:
    static constexpr uint16_t kStateOpen = 1;
    static constexpr uint16_t kStateClosed = 2;

    // Finds the entry of that name (first match, -1 when none), requests
    // the state and marks the other one applied, so that the first Update
    // draws it; a found entry starts with its open polygons active.
    void Init(CResWED* pTileMap, const CResRef& name, POSITION listPosition, uint16_t nState);
    // Applies the requested state to the tile map's cells, the view's tile
    // references and the wall polygons. Nothing for an unknown entry or a
    // state already applied; only the applied state changes for a map
    // without door tile cells.
    void Update(CAreaView* pView);
    // The area got another tile map: finds the entry again and puts the
    // polygons in the other state, so that the next Update applies the
    // requested one to tiles and polygons.
    void Rebind(CResWED* pTileMap);
    void SetOpenPolygonsActive(bool bActive);
    void SetClosedPolygonsActive(bool bActive);
    void RequestState(uint16_t nState) { m_nRequestedState = nState; }

    int32_t m_nEntryIndex = -1;
    CResWED* m_pTileMap = nullptr;
    uint16_t m_nRequestedState = kStateOpen;
    uint16_t m_nAppliedState = kStateClosed;
    POSITION m_listPosition = nullptr;
    CResRef m_name;

private:
    int32_t FindEntry(const CResWED* pTileMap) const;
    void SetPolygonsActive(int nCountOffset, int nListOffset, bool bActive);
    void ApplyTiles(CAreaView* pView, uint16_t nState);
};
