/*
 * Turns the records of an area file into live doors, tiled objects and containers, and turns such
 * objects back into records for saving. Loading works on private copies of the reader's shared
 * tables: a record holds first-and-count references into them, so the whole table goes to each
 * factory along with the record. Cell lists are clamped before the factory sees them, and a
 * created object is then caught up by the elapsed time. Saving reverses the path, with Marshal
 * filling a record and its arrays for the builder.
 */
#include "tarvon/area/CGameArea.h"

#include "tarvon/area/AreaFileRules.h"
#include "tarvon/area/CAreaFileBuilder.h"
#include "tarvon/area/CAreaFileReader.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/area/CGameTiledObject.h"

#include <vector>

namespace {

// The file's vertex table, copied so that the cell lists can be clamped to
// the search map without touching the loaded image.
std::vector<CAreaFileVertex> VertexTable(const CAreaFileReader& reader)
{
    std::vector<CAreaFileVertex> vertices(reader.m_vertices.GetCount());
    reader.m_vertices.CopyTo(vertices.data(), 0, uint32_t(vertices.size()));
    return vertices;
}

// Clamps one cell list in place. The record's first and count go through AreaFileRange with the
// table size before a pointer is formed from them, and an empty range is left alone.
void ClampCells(std::vector<CAreaFileVertex>& vertices, uint32_t first, uint32_t count, const CAreaSearchMap& map)
{
    const CAreaFileRange range = AreaFileRange(first, count, uint32_t(vertices.size()));
    if (range.nCount)
        AreaFileClampCells(vertices.data() + range.nFirst, int(range.nCount), map.m_nWidth, map.m_nHeight);
}

} // namespace

void CGameArea::LoadDoorsAndTiledObjects(const CAreaFileReader& reader, uint32_t elapsed)
{
    // One copy serves both loops. The clamping writes into it, so it has to come before the Create
    // call that reads the same cells.
    std::vector<CAreaFileVertex> vertices = VertexTable(reader);
    for (uint32_t i = 0; i < reader.m_doors.GetCount(); ++i) {
        const CAreaFileDoor record = reader.m_doors[i];
        ClampCells(vertices, record.m_openCellsFirst, record.m_openCellsCount, m_searchMap);
        ClampCells(vertices, record.m_closedCellsFirst, record.m_closedCellsCount, m_searchMap);
        if (CGameDoor* door = CGameDoor::Create(this, record, vertices.data(), uint32_t(vertices.size())))
            door->CatchUpElapsedTime(elapsed);
    }
    for (uint32_t i = 0; i < reader.m_tiledObjects.GetCount(); ++i) {
        const CAreaFileTiledObject record = reader.m_tiledObjects[i];
        ClampCells(vertices, record.m_firstCellsFirst, record.m_firstCellsCount, m_searchMap);
        ClampCells(vertices, record.m_secondCellsFirst, record.m_secondCellsCount, m_searchMap);
        if (CGameTiledObject* object =
                CGameTiledObject::Create(this, record, vertices.data(), uint32_t(vertices.size())))
            object->CatchUpElapsedTime(elapsed);
    }
}

void CGameArea::LoadContainers(const CAreaFileReader& reader, uint32_t elapsed)
{
    // This copy can be const: a container record brings an outline and items but no cell lists, so
    // nothing is clamped here.
    const std::vector<CAreaFileVertex> vertices = VertexTable(reader);
    std::vector<CAreaFileItem> items(reader.m_items.GetCount());
    reader.m_items.CopyTo(items.data(), 0, uint32_t(items.size()));
    for (uint32_t i = 0; i < reader.m_containers.GetCount(); ++i) {
        CGameContainer* container = CGameContainer::Create(this, reader.m_containers[i], vertices.data(),
                                                           uint32_t(vertices.size()), items.data(),
                                                           uint32_t(items.size()));
        // A record that yields no container is passed over and the loop goes on with the next.
        if (container)
            container->CatchUpElapsedTime(elapsed);
    }
}

// Picks the record type by the object's type, which also makes the static_casts valid. An object
// of another type adds nothing to the builder.
void CGameArea::SaveDoorOrContainer(CGameObject& object, CAreaFileBuilder& builder)
{
    if (object.GetObjectType() == CGameDoor::kTypeDoor) {
        CAreaFileDoor record;
        CGameDoor::CArrays arrays;
        static_cast<CGameDoor&>(object).Marshal(record, arrays);
        builder.AddDoor(record, arrays.openOutline, arrays.closedOutline, arrays.openCells, arrays.closedCells);
    } else if (object.GetObjectType() == CGameContainer::kTypeContainer) {
        CAreaFileContainer record;
        CGameContainer::CArrays arrays;
        static_cast<CGameContainer&>(object).Marshal(record, arrays);
        builder.AddContainer(record, arrays.outline, arrays.items);
    } else if (object.GetObjectType() == CGameTiledObject::kTypeTiled) {
        CAreaFileTiledObject record;
        std::vector<CAreaFileVertex> first, second;
        static_cast<CGameTiledObject&>(object).Marshal(record, first, second);
        builder.AddTiledObject(record, first, second);
    }
}
