#pragma once
// A piece of the area's background with two looks (a bridge up or down, a
// gate) that scripts switch: a tile-state record for the tiles and wall
// polygons, and one of two sets of search-map cells blocked. It has no
// outline, is never hit and draws nothing of its own.

#include "pellix/base/CString.h"
#include "tarvon/area/CTiledObject.h"
#include "tarvon/objects/CGameAIBase.h"

#include <cstdint>
#include <vector>

struct CAreaFileTiledObject;
struct CAreaFileVertex;

class CGameTiledObject : public CGameAIBase {
public:
    static constexpr uint8_t kTypeTiled = 0x51;
    // Flag bits: the second state is in force; cells take the see-through
    // mark.
    static constexpr uint32_t kSecondState = 0x1;
    static constexpr uint32_t kSeeThrough = 0x2;

    CGameTiledObject(const CAreaFileTiledObject& record, const CAreaFileVertex* pVertices, uint32_t nVertices);
    // Builds, registers and places the object: its tile-state record joins
    // the area's list and the cells of its state are marked. Null (the
    // object deleted) when the registry refuses it.
    static CGameTiledObject* Create(CGameArea* pArea, const CAreaFileTiledObject& record,
                                    const CAreaFileVertex* pVertices, uint32_t nVertices);
    // Leaves the area's tile-state list when deleted with the game.
    ~CGameTiledObject() override;

    // Switches to the other state: tiles requested, cells moved. Twice
    // gives back the search map it started with.
    void ToggleState();
    // The record with the current flags and both cell lists (16-bit pairs),
    // so that a saved area keeps the object and its state.
    void Marshal(CAreaFileTiledObject& record, std::vector<CAreaFileVertex>& firstCells,
                 std::vector<CAreaFileVertex>& secondCells) const;
    bool CanSaveGame(uint32_t& strref) override
    {
        (void)strref;
        return true;
    }
    void RemoveFromArea() override;
    // Stays: a background piece does not leave its area while the area is
    // away (the base object would leave and be lost at every load).
    int32_t CatchUpElapsedTime(uint32_t elapsedTicks) override
    {
        (void)elapsedTicks;
        return 1;
    }

    CResRef m_tileId;
    uint32_t m_flags = 0;
    std::vector<CPoint> m_firstCells;
    std::vector<CPoint> m_secondCells;
    CTiledObject m_tiledObject;
    CString m_scriptName;

private:
    void MarkCells(CGameArea* pArea, bool bSecond, bool bMark);
};
