#include "tarvon/game/CWorldMap.h"

#include "pellix/app/TarvonOptions.h"
#include "pellix/resman/ResStartup.h"
#include "pellix/resman/ResTable.h"
#include "pellix/resman/ResOverrides.h"
#include "tests/support/LogCapture.h"
#include "tools/datakit/WorldMapWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using datakit::WorldMapArea;
using datakit::WorldMapFile;
using datakit::WorldMapLink;
using datakit::WorldMapMap;

// One area for Graph: its flags and its links by group (0x50 ...), each a
// target and a travel time. Links are laid out area by area in the block
// order 0x50, 0x68, 0x60, 0x58.
struct Node {
    uint32_t flags = 0x5;
    std::map<int, std::vector<std::pair<uint32_t, uint32_t>>> groups;
    int32_t x = 0;
};

WorldMapMap Graph(const std::vector<Node>& nodes)
{
    WorldMapMap map;
    for (size_t i = 0; i < nodes.size(); ++i) {
        WorldMapArea area;
        area.name = "AR" + std::to_string(1000 + i);
        area.secondName = "SEC" + std::to_string(i);
        area.flags = nodes[i].flags;
        area.x = nodes[i].x ? nodes[i].x : int32_t(10 * i);
        for (int group : {0x50, 0x68, 0x60, 0x58}) {
            const int g = (group - 0x50) / 8;
            area.groups[g][0] = uint32_t(map.links.size());
            auto it = nodes[i].groups.find(group);
            if (it == nodes[i].groups.end())
                continue;
            for (auto [target, time] : it->second) {
                WorldMapLink link;
                link.target = target;
                link.travelTime = time;
                map.links.push_back(link);
            }
            area.groups[g][1] = uint32_t(it->second.size());
        }
        map.areas.push_back(area);
    }
    return map;
}

std::vector<int32_t> Items(CWorldMapLinkList* list)
{
    std::vector<int32_t> out;
    for (POSITION p = list->GetHeadPosition(); p != nullptr;)
        out.push_back(list->GetNext(p));
    delete list;
    return out;
}

class CWorldMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dimmResetAll();
        dimmSetCreateResHook(TarvonCreateRes);
    }
    void TearDown() override
    {
        dimmResetAll();
        dimmSetCreateResHook(nullptr);
    }
    // Puts the bytes into the resource and loads them.
    void Load(const std::string& bytes, const char* name = "WORLDMAP")
    {
        CRes* res = dimmGetResByName(name, 1015, DIMM_CREATE);
        res->SetData(const_cast<char*>(bytes.data()), int(bytes.size()), false, true);
        m_map.Load(CResRef(name));
    }
    void LoadGraph(const std::vector<Node>& nodes)
    {
        WorldMapFile file;
        file.maps.push_back(Graph(nodes));
        Load(datakit::WriteWorldMap(file));
        ASSERT_EQ(m_map.GetAreaCount(0), nodes.size());
    }
    std::string Saved(const char* name = "WORLDMAP")
    {
        m_map.Save();
        CRes* res = dimmGetResByName(name, 1015, 0);
        return std::string(static_cast<const char*>(res->m_pData), size_t(res->m_nSize));
    }
    uint32_t Flags(uint32_t area) { return m_map.GetArea(0, area)->m_flags; }

    CWorldMap m_map;
};

// Two maps of 3 and 2 areas with 4 and 1 links.
WorldMapFile TwoMaps()
{
    WorldMapFile file;
    file.maps.push_back(Graph({{0x5, {{0x50, {{1, 3}, {2, 4}}}}}, {0x5, {{0x58, {{0, 3}}}}}, {0x1, {{0x68, {{0, 9}}}}}}));
    file.maps.push_back(Graph({{0x7, {{0x60, {{1, 2}}}}}, {0x0, {}}}));
    file.maps[0].mosaic = "WMAPBG";
    file.maps[0].areas[1].kept = 0x5A;
    file.maps[1].iconCell = "ICONS";
    return file;
}

TEST_F(CWorldMapTest, SavesWhatItLoadedByteForByteWithTheFileLayout)
{
    const WorldMapFile file = TwoMaps();
    const std::string bytes = datakit::WriteWorldMap(file);
    Load(bytes);
    ASSERT_EQ(m_map.GetMapCount(), 2u);
    const std::string saved = Saved();
    EXPECT_EQ(saved, bytes);
    EXPECT_EQ(saved.size(), 2664u);
    EXPECT_EQ(m_map.GetMapOffset(), 16u);
    EXPECT_EQ(m_map.GetMap(0)->m_nAreasOffset, 384u);
    EXPECT_EQ(m_map.GetMap(1)->m_nAreasOffset, 1104u);
    EXPECT_EQ(m_map.GetMap(0)->m_nLinksOffset, 1584u);
    EXPECT_EQ(m_map.GetMap(1)->m_nLinksOffset, 2448u);
    // The image goes to the save generation.
    EXPECT_EQ(dimmGetResByName("WORLDMAP", 1015, 0)->m_nFolderIndex, dimmGetSaveSetIndex());
}

TEST_F(CWorldMapTest, SaveOfAFileWithLinksBeforeAreasChangesOnlyTheMapOffsets)
{
    WorldMapFile file = TwoMaps();
    file.linksFirst = true;
    Load(datakit::WriteWorldMap(file));
    const CWorldMapArea before = *m_map.GetArea(0, 1);
    const CWorldMapMap mapBefore = *m_map.GetMap(0);
    file.linksFirst = false;
    EXPECT_EQ(Saved(), datakit::WriteWorldMap(file));
    EXPECT_EQ(std::memcmp(m_map.GetArea(0, 1), &before, sizeof before), 0);
    CWorldMapMap mapAfter = *m_map.GetMap(0);
    EXPECT_NE(mapAfter.m_nAreasOffset, mapBefore.m_nAreasOffset);
    mapAfter.m_nAreasOffset = mapBefore.m_nAreasOffset;
    mapAfter.m_nLinksOffset = mapBefore.m_nLinksOffset;
    EXPECT_EQ(std::memcmp(&mapAfter, &mapBefore, sizeof mapBefore), 0);
}

TEST_F(CWorldMapTest, ADamagedOrMissingFileLeavesAnEmptyWorldMapWithALogLine)
{
    const std::string good = datakit::WriteWorldMap(TwoMaps());
    auto with = [](auto change) {
        WorldMapFile file = TwoMaps();
        change(file);
        return datakit::WriteWorldMap(file);
    };
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"short header", good.substr(0, 12)},
        {"map records past the end", with([](WorldMapFile& f) { f.mapCount = 40; })},
        {"huge map count", with([](WorldMapFile& f) { f.mapCount = 0xFFFFFFFF; })},
        {"map offset past the end", with([](WorldMapFile& f) { f.mapOffset = 0xFFFFFFF0; })},
        {"areas past the end", with([](WorldMapFile& f) { f.maps[1].areaCount = 9; })},
        {"links past the end", with([](WorldMapFile& f) { f.maps[1].linkOffset = 2660; })},
        {"link count wraps", with([](WorldMapFile& f) { f.maps[0].linkCount = 0x80000000; })},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        Load(good);
        ASSERT_EQ(m_map.GetMapCount(), 2u);
        LogCapture log;
        Load(bytes);
        EXPECT_EQ(m_map.GetMapCount(), 0u);
        EXPECT_EQ(m_map.GetArea(0, 0), nullptr);
        EXPECT_TRUE(log.Contains("World map WORLDMAP")) << (log.Lines().empty() ? "" : log.Lines()[0]);
    }
    LogCapture log;
    m_map.Load(CResRef("NOMAP"));
    EXPECT_EQ(m_map.GetMapCount(), 0u);
    EXPECT_TRUE(log.Contains("World map NOMAP: no data"));
}

TEST_F(CWorldMapTest, FlagRulesOfRevealVisitAndVisibility)
{
    // Area 0 links to areas 1-3 in group 0x58.
    LoadGraph({{0x5, {{0x58, {{1, 1}, {2, 1}, {3, 1}, {99, 1}}}}}, {0x2, {}}, {0xA, {}}, {0x0, {}}});
    EXPECT_TRUE(m_map.RevealGroup(0, CResRef("ar1000"), CWorldMap::kGroup58));
    EXPECT_EQ(Flags(1), 0x7u);
    EXPECT_EQ(Flags(2), 0xAu);
    EXPECT_EQ(Flags(3), 0x0u);
    EXPECT_FALSE(m_map.RevealGroup(0, CResRef("NOSUCH"), CWorldMap::kGroup58));

    // Found by the second name too, in any case.
    EXPECT_TRUE(m_map.MarkAreaVisited(0, CResRef("sec3")));
    EXPECT_EQ(Flags(3), 0xDu);
    // A second visit is no new mark.
    EXPECT_FALSE(m_map.MarkAreaVisited(0, CResRef("ar1003")));
    EXPECT_EQ(Flags(3), 0xDu);
    m_map.GetArea(0, 2)->m_flags = 0xF;
    EXPECT_TRUE(m_map.SetAreaVisible(0, CResRef("AR1002"), 0));
    EXPECT_EQ(Flags(2), 0xCu);
    EXPECT_TRUE(m_map.SetAreaVisible(0, CResRef("AR1002"), 1));
    EXPECT_EQ(Flags(2), 0xFu);
    EXPECT_FALSE(m_map.MarkAreaVisited(0, CResRef("NOSUCH")));
    EXPECT_FALSE(m_map.MarkAreaVisited(1, CResRef("AR1000")));
    // The index lookup matches the first name only.
    EXPECT_EQ(m_map.FindAreaIndex(0, CResRef("ar1003")), 3);
    EXPECT_EQ(m_map.FindAreaIndex(0, CResRef("SEC3")), -1);
}

TEST_F(CWorldMapTest, LinkListsFollowTheGroupOrderAndStayInsideTheMap)
{
    LoadGraph({{0x5, {{0x50, {{1, 1}}}, {0x68, {{2, 1}}}, {0x60, {{3, 1}}}, {0x58, {{1, 1}, {2, 1}}}}},
               {0x5, {{0x50, {{0, 1}}}}}, {0x5, {}}, {0x5, {}}});
    // Block order 0x50 (0), 0x68 (1), 0x60 (2), 0x58 (3, 4); listed 0x50,
    // 0x60, 0x58, 0x68.
    EXPECT_EQ(Items(m_map.GetAreaLinks(0, 0)), (std::vector<int32_t>{0, 2, 3, 4, 1}));
    EXPECT_EQ(m_map.FindLinkBetween(0, 0, 2), 4);
    EXPECT_EQ(m_map.FindLinkBetween(0, 2, 0), -1);
    EXPECT_EQ(m_map.FindAreaOfLink(0, 5), 1);
    EXPECT_EQ(m_map.FindAreaOfLink(0, 6), -1);
    // Out-of-range indexes give nothing.
    EXPECT_EQ(m_map.GetMap(1), nullptr);
    EXPECT_EQ(m_map.GetArea(0, 4), nullptr);
    EXPECT_EQ(m_map.GetLink(0, 6), nullptr);
    EXPECT_EQ(m_map.GetAreaCount(3), 0u);
    EXPECT_TRUE(Items(m_map.GetAreaLinks(0, 9)).empty());
    // A group that claims links past the map's end lists only those inside.
    m_map.GetArea(0, 1)->m_groups[0] = {5, 1000};
    EXPECT_EQ(Items(m_map.GetAreaLinks(0, 1)), (std::vector<int32_t>{5}));
}

TEST_F(CWorldMapTest, RoutesTakeTheCheapestReachableWayWithTheirTieRules)
{
    // 0 -> 1 and 0 -> 2 (cost 1 each), both -> 3 (cost 1); 0 -> 4 costs 1
    // but 4 cannot be travelled to; 4 -> 3 would be free.
    LoadGraph({{0x5, {{0x50, {{1, 1}, {2, 1}, {4, 1}}}}},
               {0x5, {{0x50, {{3, 1}}}}},
               {0x5, {{0x50, {{3, 1}}}}},
               {0x5, {{0x50, {{0, 1}}}}},
               {0x1, {{0x50, {{3, 0}}}}},
               {0xD, {}}});
    // Equal costs: area 2, opened last, goes first and becomes 3's
    // predecessor; 1 finds 3 at the same distance and leaves it.
    EXPECT_EQ(Items(m_map.FindRoute(0, 0, 3)), (std::vector<int32_t>{1, 4}));
    EXPECT_EQ(Items(m_map.FindRoute(0, 3, 3)), std::vector<int32_t>{});
    CWorldMapLinkList* self = m_map.FindRoute(0, 2, 2);
    ASSERT_NE(self, nullptr);
    delete self;
    // No way in, and a destination without bit 2.
    EXPECT_EQ(m_map.FindRoute(0, 0, 5), nullptr);
    EXPECT_EQ(m_map.FindRoute(0, 0, 4), nullptr);
    // A shorter way replaces a longer one found first: through 2 (opened
    // last) area 3 costs 6, through 1 it costs 2.
    m_map.GetLink(0, 4)->m_nTravelTime = 5;
    EXPECT_EQ(Items(m_map.FindRoute(0, 0, 3)), (std::vector<int32_t>{0, 3}));
    // A link to an area outside the map is never taken.
    m_map.GetLink(0, 0)->m_nTarget = 77;
    EXPECT_EQ(Items(m_map.FindRoute(0, 0, 3)), (std::vector<int32_t>{1, 4}));
}

TEST_F(CWorldMapTest, AddAreaPlacesTheNewBlockAndTheExtraLinks)
{
    // Areas 0 (links 0-1 in 0x50, 2 in 0x60) and 1 (link 3 in 0x58).
    LoadGraph({{0x5, {{0x50, {{1, 1}, {1, 2}}}, {0x60, {{1, 3}}}}}, {0x5, {{0x58, {{0, 4}}}}}});
    CWorldMapArea area{};
    std::memcpy(area.m_name, "NEWAREA", 7);
    area.m_x = 10; // the position of area 1
    m_map.AddArea(0, area, nullptr, nullptr, 0);
    EXPECT_EQ(m_map.GetAreaCount(0), 2u);

    area.m_x = 500;
    area.m_groups[0].m_nCount = 1; // 0x50
    area.m_groups[3].m_nCount = 1; // 0x68
    CWorldMapLink links[2] = {};
    links[0].m_nTarget = 0, links[0].m_nTravelTime = 50;
    links[1].m_nTarget = 1, links[1].m_nTravelTime = 68;
    CWorldMapLink extra{};
    extra.m_nTarget = 0;
    extra.m_nTravelTime = 77;
    extra.m_encounters[4][0] = '2';
    m_map.AddArea(0, area, links, &extra, 1);

    ASSERT_EQ(m_map.GetAreaCount(0), 3u);
    EXPECT_EQ(m_map.GetMap(0)->m_nAreas, 3u);
    EXPECT_EQ(m_map.GetMap(0)->m_nLinks, 7u);
    const CWorldMapArea* x = m_map.GetArea(0, 0);
    EXPECT_EQ(x->m_groups[2].m_nCount, 2u); // 0x60 count
    EXPECT_EQ(x->m_groups[1].m_nFirst, 4u); // 0x58 first, after the grown 0x60
    EXPECT_EQ(x->m_groups[0].m_nFirst, 0u);
    // The inserted link sits at x's former 0x60 first index.
    const CWorldMapLink* inserted = m_map.GetLink(0, 2);
    EXPECT_EQ(inserted->m_nTravelTime, 77u);
    EXPECT_EQ(inserted->m_nTarget, 2u);
    EXPECT_EQ(inserted->m_encounters[4][0], 0);
    // Every later area moves up by one: area 1's 0x58 link is at 4.
    EXPECT_EQ(m_map.GetArea(0, 1)->m_groups[1].m_nFirst, 4u);
    // The new block: 0x50 at 5 (area 1's end, moved), then 0x68 at 6.
    const CWorldMapArea* added = m_map.GetArea(0, 2);
    EXPECT_EQ(added->m_groups[0].m_nFirst, 5u);
    EXPECT_EQ(added->m_groups[3].m_nFirst, 6u);
    EXPECT_EQ(m_map.GetLink(0, 5)->m_nTravelTime, 50u);
    EXPECT_EQ(m_map.GetLink(0, 6)->m_nTravelTime, 68u);
    // The map is whole: every area's links are its own.
    EXPECT_EQ(m_map.FindLinkBetween(0, 0, 2), 2);
    EXPECT_EQ(m_map.FindLinkBetween(0, 1, 0), 4);
    EXPECT_EQ(m_map.FindLinkBetween(0, 2, 1), 6);

    // An extra link naming no existing area, or no group, is left out.
    area.m_x = 600;
    area.m_groups[0].m_nCount = 0;
    area.m_groups[3].m_nCount = 0;
    extra.m_nTarget = 9;
    LogCapture log;
    m_map.AddArea(0, area, nullptr, &extra, 1);
    EXPECT_EQ(m_map.GetAreaCount(0), 4u);
    EXPECT_EQ(m_map.GetMap(0)->m_nLinks, 7u);
    EXPECT_TRUE(log.Contains("left out"));
}

TEST_F(CWorldMapTest, AddAreaOnAMapWithoutAreasStartsTheLinksAtZero)
{
    WorldMapFile file;
    file.maps.push_back(WorldMapMap{});
    Load(datakit::WriteWorldMap(file));
    CWorldMapArea area{};
    area.m_groups[1] = {99, 1};
    CWorldMapLink link{};
    link.m_nTravelTime = 3;
    m_map.AddArea(0, area, &link, nullptr, 0);
    EXPECT_EQ(m_map.GetArea(0, 0)->m_groups[1].m_nFirst, 0u);
    EXPECT_EQ(m_map.GetLink(0, 0)->m_nTravelTime, 3u);
}

TEST_F(CWorldMapTest, EncounterChanceChangesOnlyLinksToTheAreaWithAnEncounter)
{
    WorldMapFile file;
    file.maps.push_back(Graph({{0x5, {{0x50, {{1, 1}, {1, 1}}}, {0x58, {{2, 1}, {1, 1}}}}}, {0x5, {{0x50, {{1, 1}}}}}, {}}));
    file.maps[0].links[0].encounters[0] = "RNDENC";
    file.maps[0].links[3].encounters[0] = "RNDENC";
    file.maps[0].links[2].encounters[0] = "RNDENC";
    file.maps[0].links[4].encounters[0] = "RNDENC";
    Load(datakit::WriteWorldMap(file));
    m_map.SetEncounterProbability(CResRef("AR1000"), CResRef("ar1001"), 35);
    EXPECT_EQ(m_map.GetLink(0, 0)->m_nEncounterChance, 35u);
    EXPECT_EQ(m_map.GetLink(0, 1)->m_nEncounterChance, 0u); // no encounter
    EXPECT_EQ(m_map.GetLink(0, 2)->m_nEncounterChance, 0u); // another area
    EXPECT_EQ(m_map.GetLink(0, 3)->m_nEncounterChance, 35u);
    EXPECT_EQ(m_map.GetLink(0, 4)->m_nEncounterChance, 0u); // another area's block
    m_map.SetEncounterProbability(CResRef("AR1000"), CResRef("NOSUCH"), 90);
    EXPECT_EQ(m_map.GetLink(0, 0)->m_nEncounterChance, 35u);
}

} // namespace
