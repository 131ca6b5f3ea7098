#pragma once
// An area with doors, containers and tiled objects, built as the game does:
// the area image, tile map, search bitmap and item files are written by the
// data kit into the override folder of a temporary install root, read
// through the real resource manager, and the objects are made from the
// records the area reader copies out, in a running application whose game,
// registry and message router are the real ones.

#include "pellix/base/PellixRandom.h"
#include "pellix/res/CResTables.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/area/CAreaFileReader.h"
#include "tarvon/area/CAreaFileRef.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/rules/CItem.h"
#include "tests/support/TarvonAppSupport.h"
#include "tests/tarvon/area/SearchMapFixture.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/GameFileWriter.h"
#include "tools/datakit/ItemFileWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace areaobjects {

// Scripts the random rolls the code under test takes, in turn.
inline void Rolls(std::initializer_list<int> values)
{
    static std::vector<int> kept;
    kept.assign(values);
    PellixScriptRand(kept.data(), kept.size());
}

// Writes a 16-bit field of the area record.
inline void U16(CGameArea* area, int offset, uint16_t value)
{
    area->m_areaRecord[offset] = uint8_t(value);
    area->m_areaRecord[offset + 1] = uint8_t(value >> 8);
}

// Door record fields.
inline datakit::AreaRecord DoorRecord(const std::string& name, const std::string& tileId, uint32_t flags)
{
    datakit::AreaRecord r = datakit::AreaSectionRecord(datakit::AreaSection::Doors);
    r.Text(0x00, name, 32).Text(0x20, tileId, 8).U32(0x28, flags);
    return r;
}

// Vertex table of the test area: outlines and cell lists, by first index.
//  0..3  open outline (a thin box at x 40..48, y 20..80)
//  4..7  closed outline (x 40..100, y 70..80)
//  8..9  open cells (2, 2), (2, 3)
// 10..11 closed cells (5, 2), (6, 2)
// 12..14 three collinear points and a corner (thinning)
// 16..17 tiled object first cells (9, 1), (9, 2); 18 second cell (12, 4)
inline std::vector<std::pair<int16_t, int16_t>> Vertices()
{
    return {{40, 20}, {48, 20}, {48, 80}, {40, 80},      // open outline
            {40, 70}, {100, 70}, {100, 80}, {40, 80},    // closed outline
            {2, 2},   {2, 3},                            // open cells
            {5, 2},   {6, 2},                            // closed cells
            {10, 10}, {20, 10}, {30, 10}, {30, 30},      // collinear
            {9, 1},   {9, 2},   {12, 4}};                // tiled object cells
}

// The tile map's door table: DOOR01 switches layer-0 cells 1 and 2 (tile
// lookups 11 and 12, secondary tiles 101 and 102), with two open polygons
// and one closed polygon; BRIDGE switches cell 5.
inline std::vector<datakit::WedDoor> Doors()
{
    return {{"DOOR01", {1, 2}, {0x00, 0x00}, {0x00}}, {"BRIDGE", {5}, {0x00}, {0x00}}};
}

inline std::string TileMap(bool withCellList = true)
{
    datakit::WedOverlay ground{4, 2, "GRND"};
    for (uint16_t k = 0; k < 8; ++k) {
        datakit::WedTileEntry entry;
        entry.lookupStart = k;
        entry.secondary = int16_t(100 + k);
        ground.entries.push_back(entry);
        ground.lookup.push_back(uint16_t(10 + k));
    }
    return datakit::WedFile({ground}, Doors(), withCellList);
}

} // namespace areaobjects

class AreaObjectTest : public TarvonAppTest {
protected:
    // Override files before the application starts; the area image is
    // built from the records the test gives.
    void Start(const std::vector<datakit::AreaRecord>& doors, const std::vector<datakit::AreaRecord>& containers = {},
               const std::vector<datakit::AreaRecord>& items = {},
               const std::vector<datakit::AreaRecord>& tiled = {}, bool withCellList = true)
    {
        datakit::AreaFileWriter image;
        // Its companion files (tile map, search and light maps) go by
        // "TESTAR".
        image.Header().Text(0x08, "TESTAR", 8);
        image.Section(datakit::AreaSection::Vertices, datakit::AreaFileWriter::Vertices(areaobjects::Vertices()));
        if (!doors.empty())
            image.Section(datakit::AreaSection::Doors, doors);
        if (!containers.empty())
            image.Section(datakit::AreaSection::Containers, containers);
        if (!items.empty())
            image.Section(datakit::AreaSection::Items, items);
        if (!tiled.empty())
            image.Section(datakit::AreaSection::TiledObjects, tiled);
        for (const auto& [section, records] : m_sections)
            image.Section(section, records);
        Override("TESTAR.are", image.Image());
        Override("TESTAR.wed", areaobjects::TileMap(withCellList));
        Override("TESTARSR.bmp", SearchBitmap(std::vector<std::string>(10, std::string(20, '.'))));
        // The light map a load for play asks for (LoadForPlay).
        Override("TESTARLM.bmp", datakit::WriteUniformBmp(8, 8, 8));
        for (const auto& [name, data] : m_itemFiles)
            Override(name + ".itm", datakit::ItemFile(data));
        for (const auto& [name, text] : m_tables)
            Override(name + ".2da", text);
        for (const auto& [file, bytes] : m_files)
            Override(file, bytes);
        MakeWithEngines();
        m_game = m_app->m_pGame;
        m_area = new CGameArea(0);
        m_area->m_resourceName = "TESTAR";
        m_game->m_gameAreas[0] = m_area;
        m_game->SetVisibleAreaIndex(0);
        ASSERT_TRUE(m_area->m_searchMap.Load(m_area, "TESTARSR"));
        m_tileMap = dynamic_cast<CResWED*>(dimmGetResByName("TESTAR", 1001, 0));
        ASSERT_NE(m_tileMap, nullptr);
        ASSERT_NE(CRes::Demand(m_tileMap), nullptr);
        m_area->m_view.m_pTileMap = m_tileMap;
        m_ref.SetResRef("TESTAR");
        m_data = static_cast<const uint8_t*>(m_ref.Demand());
        ASSERT_NE(m_data, nullptr);
        m_reader = std::make_unique<CAreaFileReader>(m_data, m_ref.GetDataSize(), "TESTAR");
        m_vertices.resize(m_reader->m_vertices.GetCount());
        m_reader->m_vertices.CopyTo(m_vertices.data(), 0, uint32_t(m_vertices.size()));
        m_items.resize(m_reader->m_items.GetCount());
        m_reader->m_items.CopyTo(m_items.data(), 0, uint32_t(m_items.size()));
    }
    void TearDown() override
    {
        m_reader.reset();
        m_ref.SetResRef("");
        TarvonAppTest::TearDown();
    }

    // Loads the test area from its file, as the game does for play, and
    // sets the world clock running: from then on each AIUpdate of the area
    // is a tick of the running world.
    void LoadForPlay()
    {
        ASSERT_TRUE(m_area->LoadFromFile(m_data, m_ref.GetDataSize(), 0));
        m_area->SortDrawLists();
        m_game->m_worldTime.m_active = 1;
    }

    // A party member with items in the given slots, in portrait slot n.
    CGameSprite* Member(int slot, const std::vector<std::pair<int, std::string>>& items = {})
    {
        CGameSprite* sprite = Creature(items);
        m_game->m_characterPortraits[slot] = sprite->m_id;
        m_game->m_characters[slot] = sprite->m_id;
        m_game->m_nCharacters = int16_t(std::max<int>(m_game->m_nCharacters, slot + 1));
        return sprite;
    }
    CGameSprite* Creature(const std::vector<std::pair<int, std::string>>& items = {})
    {
        auto* sprite = new CGameSprite;
        uint32_t id = 0;
        EXPECT_EQ(m_game->m_objectRegistry.Add(&id, sprite, 0), CGameObjectRegistry::kSuccess);
        sprite->m_id = int32_t(id);
        for (const auto& [slot, name] : items)
            sprite->m_items[slot] = new CItem(CResRef(name.c_str()), 1, 0, 0, 0, 0);
        return sprite;
    }
    static CAIObjectType Specifier(const CGameObject* object)
    {
        CAIObjectType type;
        type.m_instance = object ? object->m_id : -1;
        return type;
    }

    // The queued messages of a kind, oldest first.
    template <class T>
    std::vector<T*> Queued()
    {
        std::vector<T*> out;
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION at = queue.GetHeadPosition(); at;)
            if (auto* message = dynamic_cast<T*>(static_cast<CMessage*>(queue.GetNext(at))))
                out.push_back(message);
        return out;
    }
    // What each queued add-action message gives: to whom, the action id,
    // its first integer and point, and the instance it is aimed at.
    struct GivenAction {
        int32_t target;
        int16_t id;
        int32_t int1;
        CPoint point;
        int32_t aimedAt;
        bool operator==(const GivenAction&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const GivenAction& a)
        {
            return out << "{" << a.target << ": " << a.id << ", " << a.int1 << ", (" << a.point.x << ","
                       << a.point.y << "), " << a.aimedAt << "}";
        }
    };
    std::vector<GivenAction> GivenActions()
    {
        std::vector<GivenAction> out;
        for (CMessageAddAction* m : Queued<CMessageAddAction>())
            out.push_back({m->m_targetId, m->m_action.m_actionId, m->m_action.m_int1, m->m_action.m_point,
                           m->m_action.m_target.m_instance});
        return out;
    }
    const uint8_t* TileEntry(int index) { return m_tileMap->GetTileMapEntryByIndex(0, index); }
    // Flag bytes of a door entry's open (0) or closed (1) polygons.
    std::vector<uint8_t> PolygonFlags(int door, int which)
    {
        const uint8_t* entry = m_tileMap->GetDoor(door);
        const int count = entry[14 + 2 * which] | entry[15 + 2 * which] << 8;
        const uint32_t offset = uint32_t(entry[18 + 4 * which]) | uint32_t(entry[19 + 4 * which]) << 8
            | uint32_t(entry[20 + 4 * which]) << 16 | uint32_t(entry[21 + 4 * which]) << 24;
        std::vector<uint8_t> flags;
        for (int k = 0; k < count; ++k)
            flags.push_back(static_cast<const uint8_t*>(m_tileMap->m_pData)[offset + 18 * k + 8]);
        return flags;
    }
    uint8_t Marks(int x, int y) { return m_area->m_searchMap.GetLiveMarks(CPoint(x, y)); }

    std::vector<std::pair<std::string, datakit::ItemFileData>> m_itemFiles;
    std::vector<std::pair<std::string, std::string>> m_tables;
    // Any other override files, by file name.
    std::vector<std::pair<std::string, std::string>> m_files;
    // Further sections of the area image (sounds, statics, regions).
    std::vector<std::pair<datakit::AreaSection, std::vector<datakit::AreaRecord>>> m_sections;
    CVasGame* m_game = nullptr;
    CGameArea* m_area = nullptr;
    CResWED* m_tileMap = nullptr;
    CAreaFileRef m_ref;
    const uint8_t* m_data = nullptr;
    std::unique_ptr<CAreaFileReader> m_reader;
    std::vector<CAreaFileVertex> m_vertices;
    std::vector<CAreaFileItem> m_items;
};
