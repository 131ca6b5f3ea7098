/*
 * Keeps a world map as editable copies of file records: Load copies maps, areas and links out of
 * the resource, the queries and changes work on those copies, and Save lays them out again as one
 * image. The records refer to each other by index: an area's groups name ranges in the map's link
 * list, and a link names its target area. m_nMaps guards the lookups and stays 0 until a load has
 * passed its checks. AddArea shifts the ranges as it inserts links, so link indexes taken earlier
 * can go stale.
 */
#include "tarvon/game/CWorldMap.h"

#include "pellix/base/PellixLog.h"
#include "pellix/resman/ResTable.h"

#include <cstdlib>
#include <algorithm>
#include <cstring>

namespace {

// Positions in m_groups, in record order: index i is the group at 0x50 + 8 * i, so 0x60 is index
// 2.
constexpr int G50 = 0, G58 = 1, G60 = 2, G68 = 3;

int GroupIndex(int group)
{
    switch (group) {
    case CWorldMap::kGroup50: return G50;
    case CWorldMap::kGroup58: return G58;
    case CWorldMap::kGroup60: return G60;
    case CWorldMap::kGroup68: return G68;
    default: return -1;
    }
}

// A section of count records of the size at the offset lies inside the data.
bool Fits(uint32_t offset, uint32_t count, size_t recordSize, uint32_t size)
{
    // The sum is taken in 64 bits because it could wrap in 32: offset 0xFFFFFFF0 with one 184-byte
    // record would come out as 168 and pass. With a count of 0 the offset must still not exceed
    // size.
    return uint64_t(offset) + uint64_t(count) * recordSize <= size;
}

uint32_t ReadU32(const uint8_t* at)
{
    uint32_t v;
    std::memcpy(&v, at, 4);
    return v;
}

} // namespace

const uint8_t* CWorldMapFileRef::GetData() const
{
    return static_cast<const uint8_t*>(Demand());
}

uint32_t CWorldMapFileRef::GetDataSize() const
{
    // Demanding the data first keeps m_pRes from being read when there is no resource; a size that
    // is not positive becomes 0 instead of a huge unsigned number.
    if (GetData() == nullptr)
        return 0;
    return m_pRes->m_nSize > 0 ? uint32_t(m_pRes->m_nSize) : 0;
}

// The count must go together with the vectors, since the lookups test m_nMaps and then index them
// unchecked. m_name and m_nMapOffset keep their values.
void CWorldMap::Clear()
{
    m_maps.clear();
    m_data.clear();
    m_nMaps = 0;
}

void CWorldMap::Load(const CResRef& name)
{
    Clear();
    // Set before any check, so LoadImage can log the name and a later Save goes to it even when
    // this load leaves no maps.
    m_name = name;
    m_res.SetResRef(name);
    const uint8_t* data = m_res.GetData();
    const uint32_t size = m_res.GetDataSize();
    if (data == nullptr || size == 0) {
        PellixLog("World map %s: no data; the world map is empty\n", name.GetResRefStr().GetString());
        return;
    }
    // A failed LoadImage may have copied some maps already; clearing drops them.
    if (!LoadImage(data, size))
        Clear();
}

bool CWorldMap::LoadImage(const uint8_t* data, uint32_t size)
{
    const CString label = m_name.GetResRefStr();
    if (size < kHeaderSize) {
        PellixLog("World map %s: %u bytes are shorter than the header; the world map is empty\n", label.GetString(),
                  size);
        return false;
    }
    const uint32_t count = ReadU32(data + 0x08);
    const uint32_t offset = ReadU32(data + 0x0C);
    // Passing this also bounds the allocation below: 10000 bytes with records from offset 16 allow
    // 54 maps (16 + 54 * 184 = 9952), and a count of 55 is refused.
    if (!Fits(offset, count, sizeof(CWorldMapMap), size)) {
        PellixLog("World map %s: %u map records at %u leave the %u-byte data; the world map is empty\n",
                  label.GetString(), count, offset, size);
        return false;
    }
    m_maps.resize(count);
    if (count != 0)
        std::memcpy(m_maps.data(), data + offset, size_t(count) * sizeof(CWorldMapMap));
    m_data.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        const CWorldMapMap& map = m_maps[i];
        if (!Fits(map.m_nAreasOffset, map.m_nAreas, sizeof(CWorldMapArea), size)
            || !Fits(map.m_nLinksOffset, map.m_nLinks, sizeof(CWorldMapLink), size)) {
            PellixLog("World map %s: the areas or links of map %u leave the %u-byte data; the world map is empty\n",
                      label.GetString(), i, size);
            return false;
        }
        m_data[i].areas.resize(map.m_nAreas);
        if (map.m_nAreas != 0)
            std::memcpy(m_data[i].areas.data(), data + map.m_nAreasOffset, size_t(map.m_nAreas) * sizeof(CWorldMapArea));
        m_data[i].links.resize(map.m_nLinks);
        if (map.m_nLinks != 0)
            std::memcpy(m_data[i].links.data(), data + map.m_nLinksOffset, size_t(map.m_nLinks) * sizeof(CWorldMapLink));
    }
    // Set last: Load cleared it to 0, so a load that fails halfway exposes no map.
    m_nMaps = count;
    m_nMapOffset = offset;
    return true;
}

void CWorldMap::Save()
{
    // The image holds the header, the map records, the areas of all maps, then the links of all
    // maps. One map with 2 areas and 3 links has its areas at 16 + 184 = 200, its links at 200 + 2
    // * 240 = 680 and its end at 680 + 3 * 216 = 1328.
    size_t size = kHeaderSize + sizeof(CWorldMapMap) * m_nMaps;
    for (const MapData& data : m_data)
        size += sizeof(CWorldMapArea) * data.areas.size() + sizeof(CWorldMapLink) * data.links.size();
    auto* image = static_cast<uint8_t*>(calloc(size, 1));
    if (image == nullptr)
        return;
    std::memcpy(image, "WMAPV1.0", 8);
    std::memcpy(image + 0x08, &m_nMaps, 4);
    m_nMapOffset = kHeaderSize;
    std::memcpy(image + 0x0C, &m_nMapOffset, 4);

    size_t at = kHeaderSize + sizeof(CWorldMapMap) * m_nMaps;
    for (uint32_t i = 0; i < m_nMaps; ++i) {
        // Offsets follow the vector sizes, but m_nAreas and m_nLinks are written as they stand in
        // the record. The two must agree, or the next load reads the wrong number of records.
        m_maps[i].m_nAreasOffset = uint32_t(at);
        at += sizeof(CWorldMapArea) * m_data[i].areas.size();
    }
    for (uint32_t i = 0; i < m_nMaps; ++i) {
        m_maps[i].m_nLinksOffset = uint32_t(at);
        at += sizeof(CWorldMapLink) * m_data[i].links.size();
    }
    if (m_nMaps != 0)
        std::memcpy(image + kHeaderSize, m_maps.data(), sizeof(CWorldMapMap) * m_nMaps);
    for (uint32_t i = 0; i < m_nMaps; ++i) {
        const MapData& data = m_data[i];
        if (!data.areas.empty())
            std::memcpy(image + m_maps[i].m_nAreasOffset, data.areas.data(), sizeof(CWorldMapArea) * data.areas.size());
        if (!data.links.empty())
            std::memcpy(image + m_maps[i].m_nLinksOffset, data.links.data(), sizeof(CWorldMapLink) * data.links.size());
    }
    CRes* res = dimmGetRes(m_name, kResType, DIMM_CREATE);
    // Without a resource to hold it the image is freed here; otherwise it is handed to SetData and
    // not freed in this function.
    if (res == nullptr) {
        free(image);
        return;
    }
    res->SetData(image, int(size), true, false);
}

CWorldMapMap* CWorldMap::GetMap(uint32_t map)
{
    return map < m_nMaps ? &m_maps[map] : nullptr;
}

uint32_t CWorldMap::GetAreaCount(uint32_t map) const
{
    return map < m_nMaps ? uint32_t(m_data[map].areas.size()) : 0;
}

uint32_t CWorldMap::GetLinkCount(uint32_t map) const
{
    return map < m_nMaps ? uint32_t(m_data[map].links.size()) : 0;
}

// The pointer goes into a vector that AddArea may reallocate, so it must not be kept across
// AddArea, Load or Clear. The same holds for GetLink.
CWorldMapArea* CWorldMap::GetArea(uint32_t map, uint32_t area)
{
    return map < m_nMaps && area < m_data[map].areas.size() ? &m_data[map].areas[area] : nullptr;
}

CWorldMapLink* CWorldMap::GetLink(uint32_t map, uint32_t link)
{
    return map < m_nMaps && link < m_data[map].links.size() ? &m_data[map].links[link] : nullptr;
}

// The area argument is left untouched when the result is false, so a caller has to test the result
// before using it.
bool CWorldMap::FindArea(uint32_t map, const CResRef& name, uint32_t& area) const
{
    if (map >= m_nMaps)
        return false;
    const std::vector<CWorldMapArea>& areas = m_data[map].areas;
    for (uint32_t i = 0; i < areas.size(); ++i) {
        // CResRef upper-cases and cuts to eight characters on both sides.
        if (CResRef(areas[i].m_name) == name || CResRef(areas[i].m_secondName) == name) {
            area = i;
            return true;
        }
    }
    return false;
}

int32_t CWorldMap::FindAreaIndex(uint32_t map, const CResRef& name) const
{
    if (map >= m_nMaps)
        return -1;
    const std::vector<CWorldMapArea>& areas = m_data[map].areas;
    for (uint32_t i = 0; i < areas.size(); ++i)
        if (CResRef(areas[i].m_name) == name)
            return int32_t(i);
    return -1;
}

// False means either that no area has the name or that it was visited already. Flags 0x2 become
// 0xF and give true; a second call gives false.
bool CWorldMap::MarkAreaVisited(uint32_t map, const CResRef& name)
{
    uint32_t area = 0;
    if (!FindArea(map, name, area))
        return false;
    uint32_t& flags = m_data[map].areas[area].m_flags;
    const bool fresh = (flags & kWorldAreaVisited) == 0;
    flags |= kWorldAreaVisible | kWorldAreaReachable | kWorldAreaVisited;
    return fresh;
}

// Both bits move together: a hidden area also loses the revealable bit, so RevealLinkedAreas
// passes it over. Hiding turns 0x7 into 0x4, as reachable and visited stay. The result tells
// whether the area was found, not whether a flag changed.
bool CWorldMap::SetAreaVisible(uint32_t map, const CResRef& name, int32_t flag)
{
    uint32_t area = 0;
    if (!FindArea(map, name, area))
        return false;
    uint32_t& flags = m_data[map].areas[area].m_flags;
    if (flag)
        flags |= kWorldAreaVisible | kWorldAreaRevealable;
    else
        flags &= ~uint32_t(kWorldAreaVisible | kWorldAreaRevealable);
    return true;
}

void CWorldMap::RevealLinkedAreas(uint32_t map, uint32_t firstLink, uint32_t count)
{
    if (map >= m_nMaps)
        return;
    MapData& data = m_data[map];
    for (uint64_t k = firstLink; k < uint64_t(firstLink) + count && k < data.links.size(); ++k) {
        const uint32_t target = data.links[k].m_nTarget;
        if (target >= data.areas.size())
            continue;
        uint32_t& flags = data.areas[target].m_flags;
        // Asks for the revealable bit set and the visited bit clear: 0x2 becomes 0x7, while 0x0
        // and 0xA stay as they are.
        if ((flags & (kWorldAreaRevealable | kWorldAreaVisited)) == kWorldAreaRevealable)
            flags |= kWorldAreaVisible | kWorldAreaReachable;
    }
}

// True means that the group and the area exist, even when no target was revealed.
bool CWorldMap::RevealGroup(uint32_t map, const CResRef& name, int group)
{
    const int g = GroupIndex(group);
    uint32_t area = 0;
    if (g < 0 || !FindArea(map, name, area))
        return false;
    const CWorldMapLinkGroup links = m_data[map].areas[area].m_groups[g];
    RevealLinkedAreas(map, links.m_nFirst, links.m_nCount);
    return true;
}

// When f returns false the walk ends for all groups, not just the current one.
template <class F>
void CWorldMap::ForEachLink(const MapData& data, const CWorldMapArea& area, F f) const
{
    // This order decides which link FindLinkBetween finds first. It differs from the order AddArea
    // stores the blocks in, so the indexes given to f need not rise.
    static constexpr int kOrder[4] = {G50, G60, G58, G68};
    const uint64_t linkCount = data.links.size();
    for (int g : kOrder) {
        const CWorldMapLinkGroup group = area.m_groups[g];
        const uint64_t end = uint64_t(group.m_nFirst) + group.m_nCount;
        for (uint64_t k = group.m_nFirst; k < end && k < linkCount; ++k)
            if (!f(uint32_t(k)))
                return;
    }
}

// Bad indexes give an empty list, not null.
CWorldMapLinkList* CWorldMap::GetAreaLinks(uint32_t map, uint32_t area) const
{
    auto* list = new CWorldMapLinkList;
    if (map < m_nMaps && area < m_data[map].areas.size())
        ForEachLink(m_data[map], m_data[map].areas[area], [list](uint32_t k) {
            list->AddTail(int32_t(k));
            return true;
        });
    return list;
}

int32_t CWorldMap::FindLinkBetween(uint32_t map, uint32_t fromArea, uint32_t toArea) const
{
    if (map >= m_nMaps || fromArea >= m_data[map].areas.size())
        return -1;
    const MapData& data = m_data[map];
    int32_t found = -1;
    ForEachLink(data, data.areas[fromArea], [&](uint32_t k) {
        if (data.links[k].m_nTarget != toArea)
            return true;
        found = int32_t(k);
        return false;
    });
    return found;
}

int32_t CWorldMap::FindAreaOfLink(uint32_t map, uint32_t link) const
{
    if (map >= m_nMaps)
        return -1;
    const MapData& data = m_data[map];
    for (uint32_t a = 0; a < data.areas.size(); ++a) {
        bool found = false;
        ForEachLink(data, data.areas[a], [&](uint32_t k) {
            found = k == link;
            return !found;
        });
        if (found)
            return int32_t(a);
    }
    return -1;
}

// Dijkstra's search over the travel times. An area must be visible and reachable to be entered,
// but the start's own flags are not tested. Equal areas skip the loop and give an empty list,
// while null means a bad index or no route.
CWorldMapLinkList* CWorldMap::FindRoute(uint32_t map, uint32_t fromArea, uint32_t toArea) const
{
    if (map >= m_nMaps)
        return nullptr;
    const MapData& data = m_data[map];
    const uint32_t n = uint32_t(data.areas.size());
    if (fromArea >= n || toArea >= n)
        return nullptr;
    enum : uint8_t { kDone = 0, kOpen = 1, kUnseen = 2 };
    std::vector<uint8_t> state(n, kUnseen);
    std::vector<int32_t> previous(n, -1);
    std::vector<uint32_t> distance(n, 0);
    // Open areas in the order they were opened; the list's front is the
    // vector's back.
    std::vector<uint32_t> open;
    state[fromArea] = kDone;
    uint32_t current = fromArea;
    constexpr uint32_t kTravel = kWorldAreaVisible | kWorldAreaReachable;
    while (current != toArea) {
        ForEachLink(data, data.areas[current], [&](uint32_t k) {
            const CWorldMapLink& link = data.links[k];
            const uint32_t target = link.m_nTarget;
            if (target >= n || (data.areas[target].m_flags & kTravel) != kTravel)
                return true;
            const uint32_t d = link.m_nTravelTime + distance[current];
            // An open area takes a shorter way when one turns up: reached directly in 10 and then
            // through a neighbour in 4 + 3, it drops to 7 and gets the new predecessor. Done areas
            // match neither branch.
            if (state[target] == kOpen && distance[target] > d) {
                previous[target] = int32_t(current);
                distance[target] = d;
            } else if (state[target] == kUnseen) {
                state[target] = kOpen;
                previous[target] = int32_t(current);
                distance[target] = d;
                open.push_back(target);
            }
            return true;
        });
        if (open.empty())
            return nullptr;
        // The smallest distance; among equals the one nearest the front.
        size_t best = open.size() - 1;
        // Running down from the back with a strict comparison keeps the area opened last among
        // equals: distances 8, 4, 4 pick the third entry.
        for (size_t i = best; i-- > 0;)
            if (distance[open[i]] < distance[open[best]])
                best = i;
        current = open[best];
        // The order of the remaining entries must survive, as it settles later ties.
        open.erase(open.begin() + std::ptrdiff_t(best));
        state[current] = kDone;
    }
    auto* route = new CWorldMapLinkList;
    // Walks back from the target until the start, whose predecessor stays -1; AddHead turns that
    // into travel order. The predecessors are areas, so the link between each pair is looked up
    // again.
    for (uint32_t a = toArea; previous[a] != -1; a = uint32_t(previous[a]))
        route->AddHead(FindLinkBetween(map, uint32_t(previous[a]), a));
    return route;
}

void CWorldMap::AddArea(uint32_t map, const CWorldMapArea& area, const CWorldMapLink* links,
                        const CWorldMapLink* extra, uint32_t extraCount)
{
    if (map >= m_nMaps)
        return;
    MapData& data = m_data[map];
    for (const CWorldMapArea& existing : data.areas)
        if (existing.m_x == area.m_x && existing.m_y == area.m_y)
            return;
    const uint32_t n = uint32_t(data.areas.size());
    data.areas.push_back(area);
    CWorldMapArea& added = data.areas.back();
    // The new block follows the previous area's; the first area's at 0.
    const uint32_t start = n == 0 ? 0 : data.areas[n - 1].m_groups[G58].m_nFirst + data.areas[n - 1].m_groups[G58].m_nCount;
    // The passed area supplies the counts; its first indexes are rebuilt here in block order.
    // Start 10 with counts 2, 1, 0, 3 for 0x50, 0x68, 0x60, 0x58 gives 10, 12, 13, 13, and the
    // next area would start at 16.
    CWorldMapLinkGroup* g = added.m_groups;
    g[G50].m_nFirst = start;
    g[G68].m_nFirst = g[G50].m_nFirst + g[G50].m_nCount;
    g[G60].m_nFirst = g[G68].m_nFirst + g[G68].m_nCount;
    g[G58].m_nFirst = g[G60].m_nFirst + g[G60].m_nCount;
    const uint64_t total = uint64_t(g[G50].m_nCount) + g[G58].m_nCount + g[G60].m_nCount + g[G68].m_nCount;
    if (total > 0 && links != nullptr) {
        const size_t at = std::min<size_t>(start, data.links.size());
        data.links.insert(data.links.begin() + std::ptrdiff_t(at), links, links + total);
    }
    for (uint32_t e = 0; e < extraCount; ++e) {
        CWorldMapLink link = extra[e];
        // On input the target field names the existing area the link starts from; it is pointed at
        // the new area further down.
        const uint32_t x = link.m_nTarget;
        // The group letter sits at 0x4C, the first byte of the fifth
        // encounter name.
        const uint8_t groupChar = link.m_encounters[4][0];
        // The groups in block order from the chosen one on.
        static constexpr int kBlock[4] = {G50, G68, G60, G58};
        const int chosen = groupChar >= '0' && groupChar <= '3' ? groupChar - '0' : -1;
        if (x >= n || chosen < 0) {
            PellixLog("World map %s: a link to the new area names area %u and group '%c'; it is left out\n",
                      m_name.GetResRefStr().GetString(), x, groupChar ? groupChar : '?');
            continue;
        }
        CWorldMapLinkGroup* xg = data.areas[x].m_groups;
        // The link becomes the first of its group. If x's blocks 0x68, 0x60, 0x58 start at 2, 3,
        // 3, the character '1' inserts at 2 and leaves them at 2, 4, 4. The groups of all areas
        // after x, the new one included, move up by one, or they would cover a neighbour's link.
        const uint32_t place = xg[kBlock[chosen]].m_nFirst;
        xg[kBlock[chosen]].m_nCount += 1;
        for (int later = chosen + 1; later < 4; ++later)
            xg[kBlock[later]].m_nFirst += 1;
        for (uint32_t a = x + 1; a < data.areas.size(); ++a)
            for (CWorldMapLinkGroup& group : data.areas[a].m_groups)
                group.m_nFirst += 1;
        // Cleared after use, so the stored record does not carry the group character as an
        // encounter name.
        link.m_encounters[4][0] = 0;
        link.m_nTarget = n;
        const size_t at = std::min<size_t>(place, data.links.size());
        data.links.insert(data.links.begin() + std::ptrdiff_t(at), link);
    }
    // Keeps the record counts equal to the vector sizes, which Save relies on.
    m_maps[map].m_nLinks = uint32_t(data.links.size());
    m_maps[map].m_nAreas = uint32_t(data.areas.size());
}

void CWorldMap::SetEncounterProbability(const CResRef& fromName, const CResRef& toName, uint32_t percent)
{
    const int32_t from = FindAreaIndex(0, fromName);
    const int32_t to = FindAreaIndex(0, toName);
    if (from < 0 || to < 0)
        return;
    MapData& data = m_data[0];
    const CWorldMapLinkGroup* g = data.areas[uint32_t(from)].m_groups;
    const uint64_t count = uint64_t(g[G50].m_nCount) + g[G58].m_nCount + g[G60].m_nCount + g[G68].m_nCount;
    // Takes the four groups as one run from the first link of 0x50, which relies on adjoining
    // blocks as AddArea builds them. Links whose first encounter name is empty are left alone.
    for (uint64_t k = g[G50].m_nFirst; k < g[G50].m_nFirst + count && k < data.links.size(); ++k) {
        CWorldMapLink& link = data.links[k];
        if (link.m_nTarget == uint32_t(to) && link.m_encounters[0][0] != 0)
            link.m_nEncounterChance = percent;
    }
}

void CWorldMap::SetLinkValue(const CResRef& fromName, const CResRef& toName, uint32_t value)
{
    const int32_t from = FindAreaIndex(0, fromName);
    const int32_t to = FindAreaIndex(0, toName);
    if (from < 0 || to < 0)
        return;
    MapData& data = m_data[0];
    // Writes the same field as SetEncounterProbability, but also on links without an encounter
    // name, and goes group by group, so the blocks need not adjoin.
    ForEachLink(data, data.areas[uint32_t(from)], [&](uint32_t k) {
        if (data.links[k].m_nTarget == uint32_t(to))
            data.links[k].m_nEncounterChance = value;
        return true;
    });
}
