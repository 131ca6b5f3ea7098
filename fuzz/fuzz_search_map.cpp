// A search bitmap from arbitrary bytes: loaded as an area's search map,
// queried cell by cell, and searched across.

#include "fuzz/FuzzResources.h"
#include "pellix/res/CResBitmap.h"
#include "pellix/video/VidImageSeams.h"
#include "tarvon/area/CAreaSearchMap.h"
#include "tarvon/area/CPathFinder.h"

#include <memory>

namespace {
CResBitmap* g_pBitmap = nullptr;
// Ignores the name and answers with the current input's bitmap, so the name given to Load below
// need not exist as a resource.
CResBitmap* FindBitmap(const char*)
{
    return g_pBitmap;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto bytes = FuzzBytes(data, size);
    CResBitmap bitmap;
    if (!bitmap.ParseBytes(bytes.data(), bytes.size()))
        return 0;
    g_pBitmap = &bitmap;
    VidResourceLookups lookups;
    lookups.bitmap = FindBitmap;
    VidSetResourceLookups(lookups);
    {
        // The inner scope destroys the map while the lookup and the bitmap are still in place;
        // both are withdrawn only afterwards.
        CAreaSearchMap map;
        if (map.Load(nullptr, "FUZZSR")) {
            // The third point lies one column past the right edge: a map of 10 by 8 cells gives
            // (0, 0), (9, 7) and (10, 0).
            const CPoint corners[3] = {{0, 0}, {map.m_nWidth - 1, map.m_nHeight - 1}, {map.m_nWidth, 0}};
            for (const CPoint& cell : corners) {
                map.GetCellCostWithFootprint(cell, DEFAULT_TERRAIN_TABLE, 5, nullptr, 1);
                map.AddCreature(cell, 7, 1);
            }
            map.MarkCells(corners, 3, 0, 0);
            map.FindNearestOpenCell(corners[1], DEFAULT_TERRAIN_TABLE, 3, 0);
            // The node table and the finder are static, so they are allocated once and serve each
            // later input; the finder keeps a pointer to the table, which must therefore live as
            // long.
            static std::unique_ptr<CPathFinder::CPathNode*[]> s_table(new CPathFinder::CPathNode*[CPathFinder::MAX_NODES]);
            static int32_t s_extended = 1;
            static CPathFinder s_finder(s_table.get(), &s_extended);
            const int32_t goal = SearchNodeIndex(corners[1].x, corners[1].y);
            // BeginSearch and EndSearch bracket the search, with the map itself passed to FindPath
            // between them. The route runs from the first cell to the last one.
            map.BeginSearch(DEFAULT_TERRAIN_TABLE, 255, 3);
            s_finder.FindPath(SearchNodeIndex(0, 0), &goal, 1, 2000, 4000, &map, 1,
                              CRect(0, 0, map.m_nWidth - 1, map.m_nHeight - 1));
            map.EndSearch();
            int32_t length = 0;
            // TakePath hands the array over to the caller, who frees it; deleting null, if there
            // is no path, does nothing.
            delete[] s_finder.TakePath(length);
        }
    }
    // The bitmap is a local, so the lookup and the global pointer are cleared before it goes out
    // of scope; otherwise they would refer to a dead object.
    VidSetResourceLookups(VidResourceLookups());
    g_pBitmap = nullptr;
    return 0;
}
