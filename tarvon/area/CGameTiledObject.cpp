/*
 * Keeps three things in step for a two-state background piece: the flag bit, the requested tile
 * state and the blocked search-map cells. Create sets all three up from the record, ToggleState
 * changes them together, and Marshal writes the flag and cells back. The area's tile-state list
 * points into this object, so the entry has to go before the memory does.
 */
#include "tarvon/area/CGameTiledObject.h"

#include "tarvon/area/AreaFileRules.h"
#include "tarvon/area/AreaObjectShapes.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <cstring>

CGameTiledObject::CGameTiledObject(const CAreaFileTiledObject& record, const CAreaFileVertex* pVertices,
                                   uint32_t nVertices)
{
    m_type = kTypeTiled;
    m_tileId = CResRef(record.m_tileId);
    m_flags = record.m_flags;
    m_firstCells = AreaObjectCells(pVertices, nVertices, record.m_firstCellsFirst, record.m_firstCellsCount);
    m_secondCells = AreaObjectCells(pVertices, nVertices, record.m_secondCellsFirst, record.m_secondCellsCount);
    m_scriptName = AreaFileName(record.m_name);
}

CGameTiledObject* CGameTiledObject::Create(CGameArea* pArea, const CAreaFileTiledObject& record,
                                           const CAreaFileVertex* pVertices, uint32_t nVertices)
{
    CVasGame* game = GameGetGame();
    if (!pArea || !game)
        return nullptr;
    auto* object = new CGameTiledObject(record, pVertices, nVertices);
    uint32_t id = 0;
    if (game->m_objectRegistry.Add(&id, object, 0) != CGameObjectRegistry::kSuccess) {
        delete object;
        return nullptr;
    }
    object->m_id = int32_t(id);
    const bool second = (object->m_flags & kSecondState) != 0;
    // The list holds the address of a member, not a copy; the returned position goes to Init so
    // that the entry can be removed later.
    const POSITION listPosition = pArea->m_tileStateList.AddTail(&object->m_tiledObject);
    object->m_tiledObject.Init(pArea->GetTileMap(), object->m_tileId, listPosition,
                               second ? CTiledObject::kStateClosed : CTiledObject::kStateOpen);
    // The area is passed in because the object has not been added to it yet.
    object->MarkCells(pArea, second, true);
    object->AddToArea(pArea, CPoint(0, 0), 0, DRAW_LIST_FRONT);
    pArea->AddScriptingName(object->m_scriptName.GetString(), object->m_id);
    return object;
}

// Mark and unmark must see the same see-through flag to cancel out; ToggleState changes only the
// state bit, so they do. A null area is ignored.
void CGameTiledObject::MarkCells(CGameArea* pArea, bool bSecond, bool bMark)
{
    if (!pArea)
        return;
    const std::vector<CPoint>& cells = bSecond ? m_secondCells : m_firstCells;
    const int32_t seeThrough = (m_flags & kSeeThrough) != 0;
    if (bMark)
        pArea->m_searchMap.MarkCells(cells.data(), int32_t(cells.size()), seeThrough, 0);
    else
        pArea->m_searchMap.UnmarkCells(cells.data(), int32_t(cells.size()), seeThrough, 0);
}

void CGameTiledObject::ToggleState()
{
    // This is the state being left: if it was the second, the tiles are asked to open and the
    // first cells become blocked.
    const bool second = (m_flags & kSecondState) != 0;
    if (second)
        m_flags &= ~kSecondState;
    else
        m_flags |= kSecondState;
    m_tiledObject.RequestState(second ? CTiledObject::kStateOpen : CTiledObject::kStateClosed);
    // The old cells are released first, so a cell found in both sets ends up marked.
    MarkCells(m_area, second, false);
    MarkCells(m_area, !second, true);
}

void CGameTiledObject::Marshal(CAreaFileTiledObject& record, std::vector<CAreaFileVertex>& firstCells,
                               std::vector<CAreaFileVertex>& secondCells) const
{
    // Clearing first leaves the start indexes of both cell lists at zero; only the counts are
    // filled in here, and the cells go out through the two vectors.
    std::memset(&record, 0, sizeof record);
    AreaFileSetName(record.m_name, m_scriptName.GetString());
    m_tileId.CopyTo(record.m_tileId);
    record.m_flags = m_flags;
    firstCells = AreaObjectPairs(m_firstCells);
    secondCells = AreaObjectPairs(m_secondCells);
    record.m_firstCellsCount = uint16_t(firstCells.size());
    record.m_secondCellsCount = uint16_t(secondCells.size());
}

CGameTiledObject::~CGameTiledObject()
{
    // RemoveFromArea nulls the position, so the entry is not removed a second time when that path
    // deletes the object.
    if (m_area && m_tiledObject.m_listPosition)
        m_area->m_tileStateList.RemoveAt(m_tiledObject.m_listPosition);
}

void CGameTiledObject::RemoveFromArea()
{
    // Done before the base call, while m_area still leads to the list.
    if (m_area && m_tiledObject.m_listPosition) {
        m_area->m_tileStateList.RemoveAt(m_tiledObject.m_listPosition);
        m_tiledObject.m_listPosition = nullptr;
    }
    CGameObject::RemoveFromArea();
    CVasGame* game = GameGetGame();
    // The object deletes itself only when the registry gives up its id; nothing may use it after
    // that.
    if (game && m_id != -1 && game->m_objectRegistry.Delete(uint32_t(m_id)) == CGameObjectRegistry::kSuccess)
        delete this;
}
