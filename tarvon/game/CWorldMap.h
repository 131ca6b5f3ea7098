#pragma once
// The world map of a game: maps, each with the areas the party can travel to
// and the links between them. Copied from a world-map resource (type 1015),
// changed as the party discovers and visits areas, and written back into the
// resource when the game is saved. Records are kept in file layout, so a
// loaded map saves back byte for byte.

#include "pellix/base/CPtrList.h"
#include "pellix/base/CRect.h"
#include "pellix/base/CResRef.h"
#include "pellix/res/CResGameFiles.h"
#include "pellix/resman/CResHelper.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

static_assert(std::endian::native == std::endian::little, "world map records are read in place as little-endian");

struct CWorldMapMap {
    uint8_t m_mosaic[8];
    uint8_t m_kept08[24];
    uint32_t m_nAreas;
    uint32_t m_nAreasOffset;
    uint32_t m_nLinksOffset;
    uint32_t m_nLinks;
    uint8_t m_iconCell[8];
    uint32_t m_flags;
    uint8_t m_kept3C[124];
};
static_assert(sizeof(CWorldMapMap) == 184);

// Area flags: shown on the map, revealed by a neighbour, reachable, visited.
enum : uint32_t {
    kWorldAreaVisible = 0x1,
    kWorldAreaRevealable = 0x2,
    kWorldAreaReachable = 0x4,
    kWorldAreaVisited = 0x8,
};

// A link group: the first link index and the count of one of the area's four
// blocks of links. Groups are named by their offset in the record.
struct CWorldMapLinkGroup {
    uint32_t m_nFirst;
    uint32_t m_nCount;
};

struct CWorldMapArea {
    uint8_t m_name[8];
    uint8_t m_secondName[8];
    uint8_t m_kept10[32];
    uint32_t m_flags;
    uint16_t m_iconSequence;
    uint8_t m_kept36[2];
    int32_t m_x;
    int32_t m_y;
    uint32_t m_caption;
    uint8_t m_kept44[12];
    // Groups 0x50, 0x58, 0x60, 0x68.
    CWorldMapLinkGroup m_groups[4];
    uint8_t m_kept70[128];
};
static_assert(sizeof(CWorldMapArea) == 240);
static_assert(offsetof(CWorldMapArea, m_groups) == 0x50);

struct CWorldMapLink {
    uint32_t m_nTarget;
    char m_entrance[32];
    uint32_t m_nTravelTime;
    uint32_t m_flags;
    uint8_t m_encounters[5][8];
    uint32_t m_nEncounterChance;
    uint8_t m_kept58[128];
};
static_assert(sizeof(CWorldMapLink) == 216);
static_assert(offsetof(CWorldMapLink, m_encounters) == 0x2C);

// Link indices, in the order an operation gives them.
using CWorldMapLinkList = CList<int32_t, int32_t>;

// The holder of a world-map resource by name.
class CWorldMapFileRef : public CResHelper<CResWorldMap, 1015> {
public:
    // The demanded data, null without a resource; its size, 0 without data.
    const uint8_t* GetData() const;
    uint32_t GetDataSize() const;
};

class CWorldMap {
public:
    static constexpr uint32_t kHeaderSize = 16;
    static constexpr int kResType = 1015;
    // Group offsets, as the records and the callers name them.
    static constexpr int kGroup50 = 0x50;
    static constexpr int kGroup58 = 0x58;
    static constexpr int kGroup60 = 0x60;
    static constexpr int kGroup68 = 0x68;

    CWorldMap() = default;
    ~CWorldMap() { Clear(); }
    CWorldMap(const CWorldMap&) = delete;
    CWorldMap& operator=(const CWorldMap&) = delete;

    // Replaces the contents by the resource's. A missing resource or a
    // damaged file leaves no maps, with one log line.
    void Load(const CResRef& name);
    // Writes the contents into the resource of the map's name, tagged with
    // the save generation. Only the offsets of the map records change.
    void Save();
    void Clear();

    const CResRef& GetResRef() const { return m_name; }
    uint32_t GetMapCount() const { return m_nMaps; }
    uint32_t GetMapOffset() const { return m_nMapOffset; }

    // Out-of-range indexes give null or 0.
    CWorldMapMap* GetMap(uint32_t map);
    uint32_t GetAreaCount(uint32_t map) const;
    uint32_t GetLinkCount(uint32_t map) const;
    CWorldMapArea* GetArea(uint32_t map, uint32_t area);
    CWorldMapLink* GetLink(uint32_t map, uint32_t link);
    static CPoint GetAreaPosition(const CWorldMapArea& area) { return CPoint(area.m_x, area.m_y); }

    // The first area whose first or second name is the name (any case).
    bool FindArea(uint32_t map, const CResRef& name, uint32_t& area) const;
    // The first area whose first name is the name (any case); -1 for none.
    int32_t FindAreaIndex(uint32_t map, const CResRef& name) const;
    // Marks the area visited (visible and reachable too); true only when
    // it was not visited before.
    bool MarkAreaVisited(uint32_t map, const CResRef& name);
    bool SetAreaVisible(uint32_t map, const CResRef& name, int32_t flag);
    // A revealable, not yet visited target of each link becomes visible and
    // reachable.
    void RevealLinkedAreas(uint32_t map, uint32_t firstLink, uint32_t count);
    // The same over one group (kGroup50 ...) of the named area.
    bool RevealGroup(uint32_t map, const CResRef& name, int group);

    // New lists (the caller deletes them): the area's links, groups 0x50,
    // 0x60, 0x58, 0x68; the route in travel order, null when there is none.
    CWorldMapLinkList* GetAreaLinks(uint32_t map, uint32_t area) const;
    int32_t FindLinkBetween(uint32_t map, uint32_t fromArea, uint32_t toArea) const;
    int32_t FindAreaOfLink(uint32_t map, uint32_t link) const;
    CWorldMapLinkList* FindRoute(uint32_t map, uint32_t fromArea, uint32_t toArea) const;

    // Adds an area with its links (the sum of its four group counts, in the
    // order of the groups 0x50, 0x68, 0x60, 0x58) and the extra links by
    // which existing areas reach it. Nothing happens when an area already
    // stands at its position.
    void AddArea(uint32_t map, const CWorldMapArea& area, const CWorldMapLink* links, const CWorldMapLink* extra,
                 uint32_t extraCount);
    void SetEncounterProbability(const CResRef& fromName, const CResRef& toName, uint32_t percent);
    // The value field of every link of the first map from one area to the
    // other; nothing when either name is not on the map.
    void SetLinkValue(const CResRef& fromName, const CResRef& toName, uint32_t value);

private:
    struct MapData {
        std::vector<CWorldMapArea> areas;
        std::vector<CWorldMapLink> links;
    };
    // Calls f(link index) for the area's links in the order 0x50, 0x60, 0x58,
    // 0x68, skipping indexes past the map's links.
    template <class F>
    void ForEachLink(const MapData& data, const CWorldMapArea& area, F f) const;
    bool LoadImage(const uint8_t* data, uint32_t size);

    CResRef m_name;
    uint32_t m_nMaps = 0;
    uint32_t m_nMapOffset = 0;
    std::vector<CWorldMapMap> m_maps;
    std::vector<MapData> m_data;
    CWorldMapFileRef m_res;
};
