// Areas that a table adds to a world map: a game saved before the new areas
// existed gains them, each with its links, as the table lists them.

#include "tarvon/game/CVasGame.h"

#include "pellix/res/C2DATable.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A resource-name cell: empty when it starts with "*".
void CopyName(uint8_t* out, const CString& cell)
{
    if (cell.GetLength() == 0 || cell[0] == '*')
        return;
    std::memcpy(out, CResRef(cell).GetResRef(), 8);
}

void CopyText(char* out, size_t width, const CString& cell)
{
    std::strncpy(out, cell.GetString(), width);
}

long Number(const C2DATable& table, int column, int row) { return table.GetAtLong(column, row); }

// One link from row row of the link table.
CWorldMapLink LinkFromRow(const CWorldMap& map, uint32_t mapIndex, const C2DATable& table, int row)
{
    CWorldMapLink link = {};
    const int32_t target = map.FindAreaIndex(mapIndex, CResRef(table.GetAtPosition(0, row)));
    link.m_nTarget = uint32_t(target < 0 ? 0 : target);
    link.m_flags = uint32_t(Number(table, 1, row));
    // An entry name starting with "*" clears it and what follows it.
    const CString& entrance = table.GetAtPosition(2, row);
    if (entrance.GetLength() != 0 && entrance[0] != '*') {
        CopyText(link.m_entrance, sizeof(link.m_entrance), entrance);
        link.m_nTravelTime = uint32_t(Number(table, 3, row));
        link.m_nEncounterChance = uint32_t(Number(table, 4, row));
        for (int i = 0; i < 4; ++i)
            CopyName(link.m_encounters[i], table.GetAtPosition(5 + i, row));
        CopyName(link.m_encounters[4], table.GetAtPosition(10, row));
    }
    return link;
}

} // namespace

void CVasGame::AddExpansionAreas(int map, const CString& tableName)
{
    C2DATable table;
    table.Load(CResRef(tableName));
    for (int row = 0; row < table.GetRowCount(); ++row) {
        CWorldMapArea area = {};
        CopyName(area.m_name, table.GetAtPosition(0, row));
        CopyName(area.m_secondName, table.GetAtPosition(0, row));
        CopyText(reinterpret_cast<char*>(area.m_kept10), sizeof(area.m_kept10), table.GetAtPosition(1, row));
        area.m_flags = uint32_t(Number(table, 2, row));
        area.m_iconSequence = uint16_t(Number(table, 3, row));
        area.m_x = int32_t(Number(table, 4, row));
        area.m_y = int32_t(Number(table, 5, row));
        area.m_caption = uint32_t(Number(table, 6, row));
        const uint32_t tooltip = uint32_t(Number(table, 7, row));
        std::memcpy(area.m_kept44, &tooltip, 4);
        uint32_t linkCount = 0;
        for (int g = 0; g < 4; ++g) {
            const long count = Number(table, 9 + g, row);
            area.m_groups[g].m_nCount = uint32_t(count > 0 ? count : 0);
            linkCount += area.m_groups[g].m_nCount;
        }
        const long extraCount = std::max(0L, Number(table, 13, row));
        std::vector<CWorldMapLink> links;
        std::vector<CWorldMapLink> extra;
        if (linkCount >= 1 || extraCount >= 1) {
            C2DATable linkTable;
            linkTable.Load(CResRef(table.GetAtPosition(8, row)));
            // Rows the table does not have are not invented.
            const int rows = linkTable.GetRowCount();
            int next = 0;
            for (uint32_t i = 0; i < linkCount && next < rows; ++i)
                links.push_back(LinkFromRow(m_worldMap, uint32_t(map), linkTable, next++));
            for (long i = 0; i < extraCount && next < rows; ++i)
                extra.push_back(LinkFromRow(m_worldMap, uint32_t(map), linkTable, next++));
            // The area's groups name only the links that were read.
            for (int g = 3; g >= 0 && linkCount > links.size(); --g) {
                const uint32_t cut = std::min<uint32_t>(area.m_groups[g].m_nCount, uint32_t(linkCount - links.size()));
                area.m_groups[g].m_nCount -= cut;
                linkCount -= cut;
            }
        }
        m_worldMap.AddArea(uint32_t(map), area, links.data(), extra.data(), uint32_t(extra.size()));
        m_bExpansionAreas = 1;
    }
}
