// Regions, spawn points, ambient sounds, static animations and map notes of
// an area file: placed and named as the load makes them, and written back
// unchanged by the save.

#include "tarvon/area/CAreaFileReader.h"
#include "tarvon/area/CAreaFileRef.h"
#include "tarvon/area/CGameText.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameTrigger.h"
#include "tarvon/area/CGameSound.h"
#include "tarvon/area/CGameSpawning.h"
#include "tarvon/area/CGameStatic.h"
#include "tarvon/game/CVasGame.h"
#include "tests/support/TarvonAppSupport.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/GameFileWriter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

using datakit::AreaRecord;
using datakit::AreaSection;


// Copies the whole object representation into a string, so that EXPECT_EQ on two results covers
// every byte of a record, including name padding and fields the tests never set by name. It suits
// the flat area file records compared here. A type holding pointers would compare addresses
// instead of contents.
template <class T>
std::string Bytes(const T& record)
{
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// Registers the small files an area load needs, then turns an area image held in memory into a
// game area in a chosen slot. The test loads twice through it, once from the built image and once
// from the saved bytes, so both areas go through the same steps.
class CGameAreaRecordObjectsTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        // These files go in before MakeWithEngines starts the resource side. The area is 2 x 2
        // tiles of 64 pixels, 128 pixels square, and every position used by the tests lies inside
        // it.
        Override("AR7400.wed", datakit::WedFile({datakit::WedOverlay{2, 2, "AR7400"}}, 0));
        Override("AR7400LM.bmp", datakit::WriteUniformBmp(8, 8, 8));
        Override("AR7400SR.bmp", datakit::WriteUniformBmp(8, 10, 4));
        MakeWithEngines();
        m_game = m_app->m_pGame;
    }
    // Returns an area already listed in m_gameAreas under the slot number its constructor got; the
    // two must agree. Callers do not delete it. The image needs to stay alive for the call.
    CGameArea* Load(const std::string& image, uint8_t slot)
    {
        auto* area = new CGameArea(slot);
        area->m_resourceName = "AR7400";
        m_game->m_gameAreas[slot] = area;
        // EXPECT rather than ASSERT: gtest's ASSERT macros return without a value, which a
        // function returning a pointer cannot do.
        EXPECT_TRUE(area->LoadFromFile(image.data(), uint32_t(image.size()), 0));
        // The test walks the front and back lists directly, so they are sorted before the area is
        // handed out.
        area->SortDrawLists();
        return area;
    }
    CVasGame* m_game = nullptr;
};

// Builds one image, reads it with CAreaFileReader as the reference, loads it into a game area,
// checks the objects, saves, and compares the saved records with the reference. Regions are
// checked through a second load instead, because their vertex indices may change in a save.
TEST_F(CGameAreaRecordObjectsTest, LoadPlacesAndNamesThemAndTheSaveWritesThemBack)
{
    datakit::AreaFileWriter writer;
    writer.Header().Text(0x08, "AR7400", 8);
    // One vertex table shared by both regions: entries 0 to 3 are the pit's rectangle, entries 4
    // and 5 belong to the exit.
    writer.Section(AreaSection::Vertices,
                   datakit::AreaFileWriter::Vertices({{10, 10}, {60, 10}, {60, 40}, {10, 40}, {70, 70}, {90, 90}}));
    AreaRecord trap = datakit::AreaSectionRecord(AreaSection::Regions);
    trap.Text(0, "Pit", 32).U16(0x20, 0).I16(0x22, 10).I16(0x24, 10).I16(0x26, 60).I16(0x28, 40);
    // 0x2A holds the outline's vertex count and 0x2C the index of its first vertex: four from 0
    // here, two from 4 for the exit.
    trap.U16(0x2A, 4).U32(0x2C, 0);
    AreaRecord exit = datakit::AreaSectionRecord(AreaSection::Regions);
    exit.Text(0, "To Town", 32).U16(0x20, 2).I16(0x22, 70).I16(0x24, 70).I16(0x26, 90).I16(0x28, 90);
    // The point (75, 95) differs from the centre of the exit's box, (80, 80), so the position
    // check below can tell which of the two the load used.
    exit.U16(0x2A, 2).U32(0x2C, 4).U32(0x60, 0x400).I16(0x84, 75).I16(0x86, 95);
    writer.Section(AreaSection::Regions, {trap, exit});
    AreaRecord spawn = datakit::AreaSectionRecord(AreaSection::SpawnPoints);
    // Probabilities of 0 would be kept as 100 and written back so.
    spawn.Text(0, "Wolves", 32).I16(0x20, 30).I16(0x22, 31).U16(0x8C, 40).U16(0x8E, 60);
    writer.Section(AreaSection::SpawnPoints, {spawn});
    AreaRecord sound = datakit::AreaSectionRecord(AreaSection::Sounds);
    sound.Text(0, "Brook", 32).I16(0x20, 40).I16(0x22, 41).U16(0x2E, 80);
    writer.Section(AreaSection::Sounds, {sound});
    AreaRecord flag = datakit::AreaSectionRecord(AreaSection::Statics);
    // The 12 at 0x38 is added to y on placement: 20 + 12 gives the expected 32. The shadow sets no
    // such value and stays at its stored (5, 6).
    flag.Text(0, "Flag", 32).I16(0x20, 50).I16(0x22, 20).I16(0x38, 12);
    AreaRecord shadow = datakit::AreaSectionRecord(AreaSection::Statics);
    shadow.Text(0, "Shadow", 32).I16(0x20, 5).I16(0x22, 6).U32(0x34, 0x100);
    writer.Section(AreaSection::Statics, {flag, shadow});
    AreaRecord note = datakit::AreaSectionRecord(AreaSection::MapNotes);
    note.I16(0, 33).I16(2, 44).U32(4, 1234);
    writer.Section(AreaSection::MapNotes, {note});
    const std::string image = writer.Image();
    // Reading the built image back gives the expected records complete with the defaults from
    // AreaSectionRecord, which the test does not spell out.
    CAreaFileReader original(image.data(), uint32_t(image.size()), "AR7400");
    ASSERT_TRUE(original.IsValid());

    CGameArea* area = Load(image, 0);
    // Names are looked up in capitals although the records store mixed case. A missing object and
    // one of the wrong class both end as null here, so the single assertion after the lookups
    // covers both.
    auto* pit = dynamic_cast<CGameTrigger*>(area->FindScriptingName("PIT"));
    auto* toTown = dynamic_cast<CGameTrigger*>(area->FindScriptingName("TO TOWN"));
    auto* wolves = dynamic_cast<CGameSpawning*>(area->FindScriptingName("WOLVES"));
    auto* brook = dynamic_cast<CGameSound*>(area->FindScriptingName("BROOK"));
    ASSERT_TRUE(pit && toTown && wolves && brook);
    // A proximity region in front at its box centre; a travel region with a
    // use point behind, at that point.
    EXPECT_EQ(pit->GetListType(), DRAW_LIST_FRONT);
    // Centre of the box 10..60 by 10..40: (10 + 60) / 2 = 35 and (10 + 40) / 2 = 25.
    EXPECT_EQ(pit->m_position, CPoint(35, 25));
    EXPECT_EQ(pit->m_outline.size(), 4u);
    EXPECT_EQ(toTown->GetListType(), DRAW_LIST_BACK);
    EXPECT_EQ(toTown->m_position, CPoint(75, 95));
    EXPECT_EQ(wolves->GetListType(), DRAW_LIST_BACK);
    EXPECT_EQ(brook->m_position, CPoint(40, 41));
    int statics = 0;
    for (CPtrList* list : {&area->m_frontList, &area->m_backList})
        for (POSITION at = list->GetHeadPosition(); at;) {
            CGameObject* object = nullptr;
            // List entries are object ids stored in pointer-sized slots, not object addresses.
            // Each must be turned back into an id and resolved by the registry; dereferencing one
            // would crash.
            m_game->m_objectRegistry.GetShared(uint32_t(reinterpret_cast<intptr_t>(list->GetNext(at))), &object);
            if (auto* animation = dynamic_cast<CGameStatic*>(object)) {
                ++statics;
                // The stored x, 50 against 5, tells the two statics apart without a lookup by
                // name.
                const bool isFlag = animation->m_record.m_x == 50;
                EXPECT_EQ(animation->m_position, isFlag ? CPoint(50, 32) : CPoint(5, 6));
                EXPECT_EQ(animation->GetListType(), isFlag ? DRAW_LIST_FRONT : DRAW_LIST_BACK);
            }
        }
    // Without this count the loop would pass having checked nothing, had no static reached either
    // list.
    EXPECT_EQ(statics, 2);
    ASSERT_EQ(area->m_noteList.GetCount(), 1);

    uint8_t* saved = nullptr;
    uint32_t savedSize = 0;
    // Marshal hands back a malloc-style buffer that the caller releases with std::free. The bytes
    // are copied into a string first, as they are read again after the area is unloaded.
    area->Marshal(&saved, &savedSize, 0);
    ASSERT_NE(saved, nullptr);
    const std::string again(reinterpret_cast<const char*>(saved), savedSize);
    std::free(saved);
    area->Unload();
    EXPECT_EQ(area->m_noteList.GetCount(), 0);

    CAreaFileReader written(again.data(), uint32_t(again.size()), "AR7400");
    ASSERT_TRUE(written.IsValid());
    // Counts are asserted, not just expected, because the comparisons below index into these
    // sections.
    ASSERT_EQ(written.m_regions.GetCount(), 2u);
    ASSERT_EQ(written.m_spawnPoints.GetCount(), 1u);
    ASSERT_EQ(written.m_sounds.GetCount(), 1u);
    ASSERT_EQ(written.m_statics.GetCount(), 2u);
    ASSERT_EQ(written.m_mapNotes.GetCount(), 1u);
    EXPECT_EQ(Bytes(written.m_spawnPoints[0]), Bytes(original.m_spawnPoints[0]));
    EXPECT_EQ(Bytes(written.m_sounds[0]), Bytes(original.m_sounds[0]));
    EXPECT_EQ(Bytes(written.m_mapNotes[0]), Bytes(original.m_mapNotes[0]));
    // The order of statics in the save is left open: each written record has to equal one of the
    // two originals.
    for (uint32_t i = 0; i < 2; ++i) {
        bool found = false;
        for (uint32_t j = 0; j < 2; ++j)
            found = found || Bytes(written.m_statics[i]) == Bytes(original.m_statics[j]);
        EXPECT_TRUE(found) << i;
    }
    // Regions come back with their outlines, wherever the writer put them.
    CGameArea* reloaded = Load(again, 1);
    auto* pit2 = dynamic_cast<CGameTrigger*>(reloaded->FindScriptingName("PIT"));
    auto* toTown2 = dynamic_cast<CGameTrigger*>(reloaded->FindScriptingName("TO TOWN"));
    ASSERT_TRUE(pit2 && toTown2);
    EXPECT_EQ(pit2->m_position, CPoint(35, 25));
    EXPECT_EQ(toTown2->m_position, CPoint(75, 95));
    ASSERT_EQ(toTown2->m_outline.size(), 2u);
    // Second vertex of the exit, (90, 90). An outline wrongly taken from the start of the original
    // table would give 60 here.
    EXPECT_EQ(toTown2->m_outline[1].x, 90);
    ASSERT_EQ(pit2->m_outline.size(), 4u);
    // Third vertex of the pit, (60, 40).
    EXPECT_EQ(pit2->m_outline[2].y, 40);
    EXPECT_EQ(reloaded->m_noteList.GetCount(), 1);
    EXPECT_EQ(Bytes(reloaded->m_noteList.GetNote(0)), Bytes(original.m_mapNotes[0]));
}


// Regions, ambient sounds and static animations of an area read through the
// resource manager come back from a save as they were stored, with a text
// floating over the area left out.
class CGameAreaRecordRoundTripTest : public TarvonAppTest {};

// Makes three load and save passes in three slots, each later pass loading what the one before it
// saved. The saves are then compared with each other, and the first is compared record by record
// with the stored image.
TEST_F(CGameAreaRecordRoundTripTest, RegionsSoundsAndStaticsComeBackAsStored)
{
    datakit::AreaFileWriter writer;
    writer.Header().Text(0x08, "AR7400", 8);
    writer.Section(AreaSection::Vertices,
                   datakit::AreaFileWriter::Vertices({{10, 10}, {60, 10}, {60, 40}, {10, 40}, {70, 70}, {90, 90}}));
    AreaRecord trap = datakit::AreaSectionRecord(AreaSection::Regions);
    trap.Text(0, "Pit", 32).U16(0x20, 0).I16(0x22, 10).I16(0x24, 10).I16(0x26, 60).I16(0x28, 40);
    // Fields the earlier test left at their defaults get values here, so that one lost on the way
    // through an object shows up in the byte comparison.
    trap.U16(0x2A, 4).U32(0x2C, 0).U32(0x34, 22).U32(0x60, 0x2A).U16(0x68, 30).U16(0x6A, 40).U16(0x6C, 1);
    trap.U16(0x6E, 1).I16(0x70, 11).I16(0x72, 12).Text(0x74, "KEY01", 8).I16(0x84, 35).I16(0x86, 25);
    AreaRecord exit = datakit::AreaSectionRecord(AreaSection::Regions);
    exit.Text(0, "To Town", 32).U16(0x20, 2).I16(0x22, 70).I16(0x24, 70).I16(0x26, 90).I16(0x28, 90);
    // The 32 letters fill the field at 0x40 right up to the next one at 0x60, leaving no room for
    // a terminator. Code treating it as a C string would read on into the following field.
    exit.U16(0x2A, 2).U32(0x2C, 4).U32(0x34, 30).Text(0x38, "AR7500", 8).Text(0x40, std::string(32, 'N'), 32);
    exit.U32(0x60, 0x404).U32(0x64, 7).I16(0x84, 75).I16(0x86, 95);
    AreaRecord sign = datakit::AreaSectionRecord(AreaSection::Regions);
    sign.Text(0, "Sign", 32).U16(0x20, 1).I16(0x22, 100).I16(0x24, 10).I16(0x26, 120).I16(0x28, 30);
    sign.U32(0x34, 22).U32(0x60, 0x1400).U32(0x64, 3).I16(0x84, 5).I16(0x86, 6);
    writer.Section(AreaSection::Regions, {trap, exit, sign});
    AreaRecord brook = datakit::AreaSectionRecord(AreaSection::Sounds);
    brook.Text(0, "Brook", 32).I16(0x20, 40).I16(0x22, 41).U16(0x24, 300).U32(0x28, 5).U16(0x2C, 10).U16(0x2E, 80);
    brook.Text(0x30, "BROOK1", 8).Text(0x38, "BROOK2", 8).U16(0x80, 2).U32(0x84, 10).U32(0x88, 4);
    brook.U32(0x8C, 0x7FFE001F).U32(0x90, 0x1);
    AreaRecord wind = datakit::AreaSectionRecord(AreaSection::Sounds);
    wind.Text(0, "Wind", 32).I16(0x20, 5).I16(0x22, 6).U16(0x2E, 100).Text(0x30, "WIND1", 8).U16(0x80, 1);
    wind.U32(0x8C, 0x0001FFE0).U32(0x90, 0x5);
    // Two sounds, like the exit and the sign among the regions, give the order something to
    // reverse; with single ones the first two saves could not differ in order.
    writer.Section(AreaSection::Sounds, {brook, wind});
    AreaRecord flag = datakit::AreaSectionRecord(AreaSection::Statics);
    flag.Text(0, "Flag", 32).I16(0x20, 50).I16(0x22, 20).U32(0x24, 0x1).Text(0x28, "FLAG1", 8).U16(0x30, 2);
    flag.U32(0x34, 0x1).I16(0x38, 12).U8(0x3E, 40).U8(0x3F, 2);
    AreaRecord shadow = datakit::AreaSectionRecord(AreaSection::Statics);
    shadow.Text(0, "Shadow", 32).I16(0x20, 5).I16(0x22, 6).U32(0x34, 0x4100);
    writer.Section(AreaSection::Statics, {flag, shadow});
    const std::string image = writer.Image();
    // Stored as a file so that the first pass can fetch it by name through the resource manager.
    Override("AR7400.are", image);
    Override("AR7400.wed", datakit::WedFile({datakit::WedOverlay{2, 2, "AR7400"}}, 0));
    Override("AR7400LM.bmp", datakit::WriteUniformBmp(8, 8, 8));
    Override("AR7400SR.bmp", datakit::WriteUniformBmp(8, 10, 4));
    MakeWithEngines();
    CVasGame* game = m_app->m_pGame;
    CAreaFileReader original(image.data(), uint32_t(image.size()), "AR7400");
    ASSERT_TRUE(original.IsValid());

    std::string saved[3];
    for (int pass = 0; pass < 3; ++pass) {
        auto* area = new CGameArea(uint8_t(pass));
        area->m_resourceName = "AR7400";
        game->m_gameAreas[pass] = area;
        if (pass == 0) {
            CAreaFileRef file;
            file.SetResRef("AR7400");
            // The pointer is used only while the file reference is in scope, and the load finishes
            // inside this block.
            const void* stored = file.Demand();
            ASSERT_NE(stored, nullptr);
            ASSERT_TRUE(area->LoadFromFile(stored, file.GetDataSize(), 0));
        } else {
            ASSERT_TRUE(area->LoadFromFile(saved[pass - 1].data(), uint32_t(saved[pass - 1].size()), 0));
        }
        area->SortDrawLists();
        auto* pit = dynamic_cast<CGameTrigger*>(area->FindScriptingName("PIT"));
        ASSERT_NE(pit, nullptr) << pass;
        // Checked on every pass, so the found state has to survive each save as well as the first
        // load.
        EXPECT_TRUE(pit->IsTrapFound()) << pass;
        // Added before each save. Were it written out, the later saves would grow or the record
        // counts below would be off.
        ASSERT_NE(CGameText::Create(area, pit->m_position, 0, 30, 0, "Beware", 0, -1), nullptr);
        uint8_t* bytes = nullptr;
        uint32_t size = 0;
        area->Marshal(&bytes, &size, 0);
        ASSERT_NE(bytes, nullptr) << pass;
        saved[pass].assign(reinterpret_cast<const char*>(bytes), size);
        std::free(bytes);
    }
    // The back list takes each new sound and info or travel region at its
    // head, so every save lists those in the reverse order of the load;
    // two round trips give the first save back, byte for byte.
    EXPECT_EQ(saved[1].size(), saved[0].size());
    // Stored as brook, wind, the sounds are saved as wind, brook, then brook, wind, then wind,
    // brook again: neighbouring saves differ while the first and third agree.
    EXPECT_FALSE(saved[1] == saved[0]);
    // Serves only the failure message. The form with both end iterators stops at the shorter
    // string, so unequal lengths do not read past the end.
    const auto differs = std::mismatch(saved[0].begin(), saved[0].end(), saved[2].begin(), saved[2].end());
    EXPECT_TRUE(saved[2] == saved[0]) << "first difference at " << (differs.first - saved[0].begin()) << " of "
                                      << saved[0].size();

    // Every record as stored; regions only differ where their outline went.
    CAreaFileReader written(saved[0].data(), uint32_t(saved[0].size()), "AR7400");
    ASSERT_TRUE(written.IsValid());
    ASSERT_EQ(written.m_regions.GetCount(), 3u);
    ASSERT_EQ(written.m_sounds.GetCount(), 2u);
    ASSERT_EQ(written.m_statics.GetCount(), 2u);
    std::vector<CAreaFileVertex> vertices(written.m_vertices.GetCount());
    written.m_vertices.CopyTo(vertices.data(), 0, uint32_t(vertices.size()));
    for (uint32_t i = 0; i < 3; ++i) {
        CAreaFileRegion region = written.m_regions[i];
        bool found = false;
        for (uint32_t j = 0; j < 3; ++j) {
            CAreaFileRegion stored = original.m_regions[j];
            // Records are paired by name because their order changed. All 32 bytes are compared,
            // padding included.
            if (std::memcmp(stored.m_name, region.m_name, 32) != 0)
                continue;
            found = true;
            // Guards the indexing below: a bad first index or count in the save ends the test
            // instead of reading outside the vector.
            ASSERT_LE(region.m_outlineFirst + region.m_outlineCount, vertices.size());
            // Outlines are compared by coordinates, each side through its own first index, since
            // the save may place the vertices elsewhere in the table.
            for (uint32_t k = 0; k < region.m_outlineCount; ++k) {
                EXPECT_EQ(vertices[region.m_outlineFirst + k].x, original.m_vertices[stored.m_outlineFirst + k].x);
                EXPECT_EQ(vertices[region.m_outlineFirst + k].y, original.m_vertices[stored.m_outlineFirst + k].y);
            }
            // With the outline already checked, its index is levelled in this local copy so that
            // the byte comparison judges everything else, the vertex count included.
            region.m_outlineFirst = stored.m_outlineFirst;
            // A cursor stored as 30 is expected back as 42, so the reference copy is adjusted
            // before comparing.
            if (stored.m_cursor == 30)
                stored.m_cursor = 42;  // kept as the cursor it shows
            EXPECT_EQ(Bytes(region), Bytes(stored)) << region.m_name;
        }
        EXPECT_TRUE(found) << i;
    }
    // Accepts either original, since sounds come back reversed and the order of statics is not
    // fixed by this test.
    const auto sameAsOne = [](const std::string& bytes, const std::string& a, const std::string& b) {
        return bytes == a || bytes == b;
    };
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(sameAsOne(Bytes(written.m_sounds[i]), Bytes(original.m_sounds[0]), Bytes(original.m_sounds[1])))
            << "sound " << i;
        EXPECT_TRUE(
            sameAsOne(Bytes(written.m_statics[i]), Bytes(original.m_statics[0]), Bytes(original.m_statics[1])))
            << "static " << i;
    }
}

} // namespace
