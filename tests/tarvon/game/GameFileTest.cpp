/*
 * Builds saved games byte by byte with the data kit, reads them into a live game and checks the
 * resulting state, then lets the game write itself and checks the bytes. The path is the same in
 * most tests: Start brings the game up, a GameFileContent is filled and turned into a file,
 * EmptyForReading clears what the last game left, and Read hands the bytes over. Reading returns 1
 * for success and 0 for a refusal, and a file refused for its layout must leave the emptied game
 * untouched. The engine mode and the hidden state of the menus live outside the game object, so a
 * test sets them explicitly where they matter.
 */
#include "pellix/lua/LuaState.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/game/CWorldMap.h"
#include "tarvon/game/GameFileLayout.h"
#include "tarvon/game/StartExperience.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/screens/CScreenWorldMap.h"
#include "tarvon/ui/MenuItems.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/game/GameStartFixture.h"
#include "tools/datakit/WorldMapWriter.h"

#include <gtest/gtest.h>

#include <cstring>

extern "C" {
#include <lua.h>
}

namespace {

using ReadGameFileTest = GameStartTest;
using WriteGameFileTest = GameStartTest;

uint32_t U32(const uint8_t* data, size_t at) { return GameFile::U32(data, at); }

// A game emptied for reading, as a load or a new game leaves it.
void EmptyForReading(CVasGame* game)
{
    // A game in progress has to be torn down before it is set up again; one that is not in
    // progress goes straight to InitGame. The tests call this before each read, so a value found
    // afterwards cannot be left from an earlier one.
    if (game->m_bGameInProgress)
        game->DestroyGame(0, 0);
    game->InitGame();
    game->m_bRegisterAsHost = 1;
}

// Passes 0 as the last argument. The test with thousands of entries calls ReadGameFile itself with
// 1, because it also looks at the loading progress.
int32_t Read(CVasGame* game, const std::string& file)
{
    return game->ReadGameFile(reinterpret_cast<const uint8_t*>(file.data()), uint32_t(file.size()), 0);
}

TEST_F(ReadGameFileTest, RefusesAFileThatPointsOutsideItselfBeforeReadingAnything)
{
    Start();
    datakit::GameFileContent content = StartGame();
    content.gold = 500;
    // A name that starts with an asterisk marks a creature whose data lie inside the file. Giving
    // the first member such data makes the entry's offset and length fields meaningful for the two
    // cases that damage them.
    content.party[0].resRef = "*MEMBER1";
    content.party[0].data = Creature("Aldo", 10);
    content.variables = {{"CHAPTER", 2}};
    // One journal entry and one saved location give these sections real bytes, so that a file cut
    // two bytes short loses part of a location.
    content.journal.resize(1);
    content.locations.resize(1);
    const std::string good = datakit::WriteGameFile(content);
    const auto size = uint32_t(good.size());

    // The header map goes from a byte offset in the header to the value put there; the entry map
    // is keyed by entry index and then by offset inside that entry. A cut is the length the
    // finished file is reduced to, with 0 for no cut.
    struct Case {
        const char* what;
        std::map<size_t, uint32_t> header;
        std::map<std::pair<size_t, size_t>, uint32_t> entry;
        size_t cut = 0;
    };
    // Several values would pass a check done in 32 bits. Two party entries of 352 bytes at
    // 0xFFFFFF00 end at 448 after the wrap, which looks like the inside of the file. A count of
    // 2^30 locations at 12 bytes each is exactly three times 2^32, so its wrapped size is 0.
    const Case cases[] = {
        {"shorter than its header", {}, {}, 100},
        {"party count beyond the data", {{36, 0x01000000}}, {}},
        {"party offset near the end", {{32, size - 10}}, {}},
        {"party entries wrap around", {{32, 0xFFFFFF00}, {36, 2}}, {}},
        {"creature data past the end", {}, {{{0, 4}, size}}},
        {"creature length past the end", {}, {{{0, 8}, 0xFFFFFFF0}}},
        {"kept creatures beyond the data", {{48, 180}, {52, 1000}}, {}},
        {"variables beyond the data", {{60, 0x10000000}}, {}},
        {"journal offset past the end", {{80, 0xFFFFFFF0}}, {}},
        {"familiar block past the end", {{104, size - 100}}, {}},
        {"saved locations beyond the data", {{112, 1u << 30}}, {}},
        {"second saved locations past the end", {{120, size}, {124, 1}}, {}},
        {"file cut inside the saved locations", {}, {}, size - 2},
    };
    for (const Case& c : cases) {
        // Each case starts from a copy of the good content, so damage does not add up from one
        // case to the next.
        datakit::GameFileContent damaged = content;
        damaged.headerOverrides = c.header;
        damaged.entryOverrides = c.entry;
        std::string file = datakit::WriteGameFile(damaged);
        if (c.cut)
            file.resize(c.cut);
        EmptyForReading(m_game);
        LogCapture log;
        EXPECT_EQ(Read(m_game, file), 0) << c.what;
        // Exactly one line per refused file: none would leave the refusal unexplained, and a
        // second would mean that reading went on after the first fault.
        EXPECT_EQ(log.Count("Game file refused"), 1u) << c.what;
        // Gold, party and variables all have other values in the file. Finding them at their empty
        // values shows that the layout is checked as a whole first, and not section by section
        // while the game is already being filled.
        EXPECT_EQ(m_game->m_nPartyGold, 0u) << c.what;
        EXPECT_EQ(m_game->m_nCharacters, 0) << c.what;
        EXPECT_EQ(m_game->m_variables.Find("CHAPTER"), nullptr) << c.what;
    }
    // The undamaged file reads.
    EmptyForReading(m_game);
    EXPECT_EQ(Read(m_game, good), 1);
    EXPECT_EQ(m_game->m_nPartyGold, 500u);
    // The second member is the one StartGame already put into the content; only entry 0 was
    // changed above.
    EXPECT_EQ(m_game->m_nCharacters, 2);
}

TEST_F(ReadGameFileTest, ReadsAnotherWritersLayoutWithItsFlagsKindAndDefaults)
{
    Override("FAMILIAR.2DA", datakit::TwoDAWriter().Columns({"FAMILIAR"}).Row("L_G", {"FAMLG"}).Build());
    Override("XNEWAREA.2DA", datakit::TwoDAWriter()
                                 .Columns({"NAME", "F2", "F3", "F4", "F5", "F6", "F7", "LINKS", "N", "E", "S", "W",
                                           "EXTRA"})
                                 .Row("AR0900", {"Far", "1", "0", "10", "20", "0", "0", "*", "0", "0", "0", "0", "0"})
                                 .Build());
    Start();
    g_engineIdentity.engineMode = 1;
    datakit::GameFileContent content;
    // The sections are stored back to front, so the reader has to follow the offsets in the
    // header. One that expected the engine's own order would take the locations for party entries.
    content.reversedSections = true;
    content.familiarBlock = false;
    content.campaignKind = 3;
    content.flags = 0x1 | 0x10 | 0x20 | 0x100;
    content.reputation = 150;
    content.seconds = 100;
    content.zoom = 80;
    content.realTime = 40;
    // An embedded member, selected, and a member by resource name; both
    // stand in AR0200.
    datakit::GameFileCreature first;
    first.resRef = "*MEMBER1";
    first.data = Creature("Aldo", 3000000);
    first.flags = 0x1;
    first.portraitSlot = 0;
    first.area = "AR0200";
    first.x = 30;
    first.y = 40;
    // Copied from the first member and then changed, so everything not set below stays equal, the
    // area and y = 40 included. Without an asterisk in its name and without data, this member is
    // loaded from the resource MEMBER2.
    datakit::GameFileCreature second = first;
    second.resRef = "MEMBER2";
    second.data.clear();
    second.flags = 0;
    second.portraitSlot = 1;
    second.x = 50;
    content.party = {first, second};
    // A kept creature without data is skipped; one by name is kept, and
    // with EA 3 it is a familiar.
    datakit::GameFileCreature gone;
    // The asterisk promises data inside the file, but none are given. There is nothing to build
    // from, and the entry is passed over without failing the read.
    gone.resRef = "*GONE";
    datakit::GameFileCreature keeper;
    keeper.resRef = "KEEPER";
    keeper.area = "AR0300";
    keeper.x = 5;
    keeper.y = 6;
    Override("KEEPER.CRE", Creature("Keeper", 0, 3));
    content.globals = {gone, keeper};
    content.variables = {{"CHAPTER", 4}, {"QUEST_A", 7}};
    content.journal = {{1001, 60, 2, {1, 0, 0}}, {1002, 90, 3, {0, 1, 0}}};
    content.locations = {{"AR0200", 12, 13}};
    content.locations2 = {{"AR0100", 14, 15}, {"AR0200", 16, 17}};
    const std::string file = datakit::WriteGameFile(content);
    // Sections really are back to front: the locations come first.
    ASSERT_LT(U32(reinterpret_cast<const uint8_t*>(file.data()), 120),
              U32(reinterpret_cast<const uint8_t*>(file.data()), 32));

    EmptyForReading(m_game);
    ASSERT_EQ(Read(m_game, file), 1);

    // Time is stored in seconds and kept in ticks, 15 to the second: 100 * 15 = 1500.
    EXPECT_EQ(m_game->m_worldTime.GetCurrentTime(), 1500u);
    EXPECT_EQ(m_game->m_nZoomPercent, 80u);
    EXPECT_EQ(m_game->m_nRealTime, 40u);
    // The stored 150 survives although the engine mode is 1, because the file is of kind 3. The
    // test of older session games further down has the kinds for which it is replaced.
    EXPECT_EQ(m_game->m_nReputation, 150);
    EXPECT_EQ(m_game->m_bPartyAI, 0);
    // Kind 3: the table's areas are added, and the game is kind 4 now.
    EXPECT_EQ(m_game->m_bExpansionAreas, 1);
    EXPECT_EQ(m_game->m_bExpansionCampaign, 0);
    // Menus hidden by bit 4 while the world screen exists; left sidebar off.
    EXPECT_EQ(uiIsGuiHidden(), 1);
    // The menus' hidden state is reached through free functions and not through the game, so it is
    // switched back here and not left on for what follows.
    uiSetGuiHidden(0);
    lua_State* L = PellixGetLua();
    ASSERT_NE(L, nullptr);
    // lua_getglobal fetches a global by its plain name and cannot reach into a table, so the two
    // sidebar fields are first copied into globals of their own.
    ASSERT_TRUE(LuaRunChunk(L, "checkLeft = sidebarVisible.LEFT checkRight = sidebarVisible.RIGHT", "test"));
    lua_getglobal(L, "checkLeft");
    lua_getglobal(L, "checkRight");
    lua_getglobal(L, "groundItemsButtonToggle");
    lua_getglobal(L, "highlightButtonToggle");
    // The four values were pushed in order, so -4 is checkLeft, -3 checkRight, -2 the ground items
    // toggle and -1 the highlight toggle. Another lua_getglobal before these checks would shift
    // all of them.
    EXPECT_EQ(lua_tointeger(L, -4), 0);
    EXPECT_EQ(lua_tointeger(L, -3), 1);
    EXPECT_EQ(lua_tointeger(L, -2), 1);
    EXPECT_EQ(lua_tointeger(L, -1), 0);
    // Takes off the four values pushed above. The Lua state is shared with the program, so its
    // stack has to be left as it was found.
    lua_pop(L, 4);

    ASSERT_EQ(m_game->m_nCharacters, 2);
    CGameArea* area = m_game->GetLoadedArea("AR0200");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(Character(0)->m_area, area);
    EXPECT_EQ(Character(0)->m_position, CPoint(30, 40));
    EXPECT_EQ(Character(1)->m_position, CPoint(50, 40));
    // Only the selected member is selected; both talk through "MULTIG".
    EXPECT_EQ(Character(0)->m_bSelected, 1);
    EXPECT_EQ(Character(1)->m_bSelected, 0);
    EXPECT_EQ(Character(0)->m_dialog, "MULTIG");
    EXPECT_EQ(Character(0)->m_resRef, "*MEMBER1");
    EXPECT_EQ(m_game->m_nPartyLeaderId, Character(0)->m_id);
    // A session game's experience cap.
    EXPECT_EQ(Character(0)->m_baseStats.m_xp, uint32_t(START_MP_XP_CAP));

    // Two entries were written and one is kept, so the entry without data left no empty place in
    // the list.
    ASSERT_EQ(m_game->m_lstGlobals.GetCount(), 1);
    // The list stores ids in its pointer-sized elements, not addresses. The value has to be
    // narrowed back to an id and must not be dereferenced.
    const auto keptId = int32_t(reinterpret_cast<uintptr_t>(m_game->m_lstGlobals.GetHead()));
    // The id goes through uint32_t before it is widened. A negative int32_t widened directly would
    // be filled with ones in the upper half of a 64-bit pointer and would not match the stored
    // element.
    EXPECT_NE(m_game->m_lstFamiliars.Find(reinterpret_cast<void*>(uintptr_t(uint32_t(keptId)))), nullptr);
    CGameObject* kept = nullptr;
    ASSERT_EQ(m_game->m_objectRegistry.GetShared(uint32_t(keptId), &kept), CGameObjectRegistry::kSuccess);
    EXPECT_EQ(static_cast<CGameSprite*>(kept)->m_savedArea, "AR0300");
    EXPECT_EQ(kept->m_position, CPoint(5, 6));

    ASSERT_NE(m_game->m_variables.Find("QUEST_A"), nullptr);
    EXPECT_EQ(m_game->m_variables.Find("QUEST_A")->m_intValue, 7);
    ASSERT_EQ(m_game->m_journal.CountEntries(), 2);
    ASSERT_EQ(m_game->m_lstSavedLocations2.GetCount(), 2);
    // The tail is the second location written, so this checks the order of the list along with the
    // contents of an entry.
    const auto* location = static_cast<CVasGame::CSavedLocation*>(m_game->m_lstSavedLocations2.GetTail());
    EXPECT_EQ(location->m_area, "AR0200");
    EXPECT_EQ(location->m_position, CPoint(16, 17));
    // No familiar block: the table's familiar for lawful good, empty pools.
    EXPECT_EQ(m_game->m_familiarResRefs[0], "FAMLG");
    EXPECT_TRUE(m_game->m_familiarPool[0][0].IsEmpty());
}

TEST_F(ReadGameFileTest, NoSelectedOrNoPartyEntriesSelectEverybodyAndAMissingMasterAreaStopsTheRead)
{
    Start();
    datakit::GameFileContent content = StartGame();
    // With the flags cleared, no entry is marked as selected. The read must not end with an empty
    // selection, so both members are expected to be selected.
    for (datakit::GameFileCreature& member : content.party) {
        member.flags = 0;
        member.area = "AR0100";
        member.x = 10;
        member.y = 10;
    }
    EmptyForReading(m_game);
    ASSERT_EQ(Read(m_game, datakit::WriteGameFile(content)), 1);
    EXPECT_EQ(Character(0)->m_bSelected, 1);
    EXPECT_EQ(Character(1)->m_bSelected, 1);

    content.masterArea = "NOAREA";
    EmptyForReading(m_game);
    LogCapture log;
    // The layout of this file is sound, so it gets past the refusals tested above and fails only
    // when the area cannot be found. Even then no member may remain in the party.
    EXPECT_EQ(Read(m_game, datakit::WriteGameFile(content)), 0);
    EXPECT_TRUE(log.Contains("master area NOAREA"));
    EXPECT_EQ(m_game->m_nCharacters, 0);
}

// A saved game whose party list and kept creatures run into thousands:
// the party keeps its six slots and the kept creatures the game's budget
// for one file, each cut with one line, and the loading progress counts
// within its range.
TEST_F(ReadGameFileTest, ThousandsOfPartyEntriesAndKeptCreaturesAreCutWhereTheyEnter)
{
    Start();
    datakit::GameFileContent content = StartGame();
    // A copy and not a reference: assign below replaces the elements of the same vector, and its
    // value argument must not refer to one of them.
    const datakit::GameFileCreature member = content.party[0];
    content.party.assign(3000, member);
    // The first six entries take the portrait slots 0 to 5 and the other 2994 get -1, so the six
    // that are read are ones with a valid slot.
    for (size_t i = 0; i < content.party.size(); ++i)
        content.party[i].portraitSlot = int16_t(i < 6 ? i : -1);
    datakit::GameFileCreature kept = member;
    kept.portraitSlot = -1;
    content.globals.assign(3000, kept);
    EmptyForReading(m_game);
    LogCapture log;
    const std::string file = datakit::WriteGameFile(content);
    ASSERT_EQ(m_game->ReadGameFile(reinterpret_cast<const uint8_t*>(file.data()), uint32_t(file.size()), 1), 1);
    // Counting one line each shows that the cut is made once for the whole list; a message per
    // dropped entry would come 2994 times for the party and 2488 times for the kept creatures.
    EXPECT_EQ(log.Count("Game file: 3000 party entries, only the first 6 are read"), 1u);
    EXPECT_EQ(log.Count("Game file: 3000 kept creatures, only the first 512 are read"), 1u);
    EXPECT_EQ(m_game->m_nCharacters, 6);
    EXPECT_EQ(m_game->m_lstGlobals.GetCount(), 512);
    const CLoadingProgress& progress = m_app->m_loadingProgress;
    EXPECT_GE(progress.m_nValues[CLoadingProgress::kDone], 0);
}

TEST_F(WriteGameFileTest, AGameWrittenAndReadIntoAnEmptiedGameComesBackWhole)
{
    Start();
    datakit::GameFileContent start = StartGame();
    start.party.push_back(start.party[0]);
    start.party[2].portraitSlot = 2;
    // Members stand at x = 20, 30 and 40, and only the middle one is flagged as selected. Distinct
    // values let the checks after the second read notice members that changed places.
    for (int i = 0; i < 3; ++i) {
        start.party[size_t(i)].flags = i == 1 ? 0x1 : 0;
        start.party[size_t(i)].area = "AR0100";
        start.party[size_t(i)].x = uint16_t(20 + 10 * i);
        start.party[size_t(i)].y = 30;
    }
    for (int i = 0; i < 4; ++i) {
        datakit::GameFileCreature kept;
        kept.resRef = "KEEPER";
        kept.area = "AR0200";
        kept.x = uint16_t(100 + i);
        kept.y = 7;
        start.globals.push_back(kept);
    }
    // The content first goes through NewGame as the starting game, so the state that gets written
    // later was built by the engine and not set up field by field.
    Override("TARVON.GAM", datakit::WriteGameFile(start));
    m_game->NewGame(0, 0);
    ASSERT_EQ(m_game->m_nCharacters, 3);
    ASSERT_EQ(m_game->m_lstGlobals.GetCount(), 4);

    // A whole multiple of 15 ticks, so that the conversion to seconds and back loses nothing: the
    // header has to show 4321.
    m_game->m_worldTime.m_gameTime = 15 * 4321;
    m_game->m_nRealTime = 777;
    m_game->m_nZoomPercent = 120;
    m_game->m_nPartyGold = 4242;
    m_game->m_nReputation = 130;
    // Buttons 2 and 4 both hold 9, which is also the current formation, so a search for the
    // formation by value has two possible hits. After the read the value has to be 9 again.
    m_game->m_formationButtons[2] = 9;
    m_game->m_formationButtons[4] = 9;
    m_game->m_nCurrentFormation = 9;
    CVariable quest = {};
    quest.SetName("QUEST_B");
    quest.m_intValue = 12;
    m_game->m_variables.Add(quest);
    m_game->m_journal.AddEntryAt(2001, 1, 30, 1);
    m_game->m_journal.AddEntryAt(2002, 2, 40, 0);
    m_game->m_familiarResRefs[4] = "FAMNN";
    m_game->m_familiarPool[4][2].AddTail(new CResRef("POOLA"));
    // Index 8 is the last in both directions of the 9 by 9 pool. Its two names also test that a
    // list keeps its order, since POOLC is later expected at the tail.
    m_game->m_familiarPool[8][8].AddTail(new CResRef("POOLB"));
    m_game->m_familiarPool[8][8].AddTail(new CResRef("POOLC"));
    auto* location = new CVasGame::CSavedLocation{CResRef("AR0100"), CPoint(1, 2)};
    m_game->m_lstSavedLocations.AddTail(location);
    // Fills the second list of locations with one entry per member, which is why three are
    // expected after the read. The first list holds just the one location added above.
    m_game->SavePartyLocations(1);
    const int32_t secondId = Character(1)->m_id;
    m_game->UnselectAll();
    // Selection and leadership are set to different members, the second and the first, so that a
    // reader which derives one from the other would be noticed.
    m_game->SelectCharacter(secondId, 0);
    m_game->SetPartyLeaderId(Character(0)->m_id);

    uint8_t* data = nullptr;
    uint32_t size = 0;
    m_game->WriteGameFile(&data, &size);
    // WriteGameFile allocates the buffer and leaves it to the caller, who releases it with
    // std::free. The bytes are copied into a string first because they are still needed for the
    // layout checks and for the read.
    const std::string file(reinterpret_cast<char*>(data), size);
    std::free(data);

    // Layout: header fields and the size of every section.
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
    EXPECT_EQ(std::memcmp(bytes, "GAMEV2.0", 8), 0);
    EXPECT_EQ(U32(bytes, 8), 4321u);
    EXPECT_EQ(GameFile::U16(bytes, 12), 2);
    EXPECT_EQ(GameFile::U16(bytes, 28), 2);
    EXPECT_EQ(U32(bytes, 32), 180u);
    EXPECT_EQ(U32(bytes, 36), 3u);
    EXPECT_EQ(U32(bytes, 52), 4u);
    EXPECT_EQ(U32(bytes, 96) & 0x10, 0u);
    uint64_t data1 = 0;
    // Walks seven entries of 352 bytes: 0 to 2 from the party's offset and 3 to 6 from that of the
    // kept creatures. In each, the data offset is at 4, the data length at 8 and the name at 12.
    // The kept creatures came in by resource name, yet are written with an asterisk and their own
    // data, since their state may differ from the resource by now.
    for (uint32_t i = 0; i < 7; ++i) {
        const uint32_t first = i < 3 ? U32(bytes, 32) + 352 * i : U32(bytes, 48) + 352 * (i - 3);
        data1 += U32(bytes, first + 8);
        EXPECT_EQ(bytes[first + 12], '*');
        EXPECT_NE(U32(bytes, first + 4), 0u);
    }
    const uint32_t variables = U32(bytes, 60);
    const uint32_t locations = U32(bytes, 112) + U32(bytes, 124);
    // Adds up every section: the header of 180, seven entries with their creature data, the
    // variables at 84 bytes, two journal entries at 12, the familiar block of 400, three pool
    // names at 8 and the saved locations at 12. Equality means that there are no gaps and no stray
    // bytes.
    EXPECT_EQ(size, 180 + 352 * 7 + data1 + 84 * variables + 12 * 2 + 400 + 8 * 3 + 12 * locations);
    const uint32_t block = U32(bytes, 104);
    // The block starts with nine familiar names of 8 bytes, then the offset of the pool names at
    // 72, then the counts from 76. A row has nine counts of 4 bytes, so [8][8] is at 76 + 288 + 32
    // = 396, the last four bytes of the 400.
    EXPECT_EQ(U32(bytes, block + 76 + 36 * 8 + 4 * 8), 2u);
    EXPECT_EQ(std::memcmp(bytes + U32(bytes, block + 72), "POOLA", 5), 0);

    EmptyForReading(m_game);
    ASSERT_EQ(Read(m_game, file), 1);
    EXPECT_EQ(m_game->m_worldTime.GetCurrentTime(), 15u * 4321);
    EXPECT_EQ(m_game->m_nRealTime, 777u);
    EXPECT_EQ(m_game->m_nZoomPercent, 120u);
    EXPECT_EQ(m_game->m_nPartyGold, 4242u);
    EXPECT_EQ(m_game->m_nReputation, 130);
    EXPECT_EQ(m_game->m_nCurrentFormation, 9);
    ASSERT_NE(m_game->m_variables.Find("QUEST_B"), nullptr);
    EXPECT_EQ(m_game->m_variables.Find("QUEST_B")->m_intValue, 12);
    EXPECT_EQ(m_game->m_variables.Find("CHAPTER")->m_intValue, -1);
    ASSERT_EQ(m_game->m_journal.CountEntries(), 2);
    // Marshal is given no size, so the array has to hold as many entries as the journal has. The
    // assertion just above makes sure that this is two.
    CGameJournalSavedEntry journal[2];
    m_game->m_journal.Marshal(journal);
    EXPECT_EQ(journal[1].m_strref, 2002u);
    EXPECT_EQ(journal[1].m_chapter, 2);
    EXPECT_EQ(journal[1].m_time, 40u);
    EXPECT_EQ(m_game->m_familiarResRefs[4], "FAMNN");
    ASSERT_EQ(m_game->m_familiarPool[8][8].GetCount(), 2);
    EXPECT_EQ(*static_cast<CResRef*>(m_game->m_familiarPool[8][8].GetTail()), "POOLC");
    EXPECT_EQ(m_game->m_lstSavedLocations.GetCount(), 1);
    EXPECT_EQ(m_game->m_lstSavedLocations2.GetCount(), 3);
    ASSERT_EQ(m_game->m_nCharacters, 3);
    // The positions prove the order of the party, and the selection must be back on the middle
    // member alone, although the leader is the first.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Character(i)->m_position, CPoint(20 + 10 * i, 30)) << i;
        EXPECT_EQ(Character(i)->m_bSelected, i == 1 ? 1 : 0) << i;
    }
    EXPECT_EQ(m_game->m_nPartyLeaderId, Character(0)->m_id);
    ASSERT_EQ(m_game->m_lstGlobals.GetCount(), 4);
    CGameObject* kept = nullptr;
    const auto keptId = uint32_t(reinterpret_cast<uintptr_t>(m_game->m_lstGlobals.GetTail()));
    ASSERT_EQ(m_game->m_objectRegistry.GetShared(keptId, &kept), CGameObjectRegistry::kSuccess);
    // The kept creatures were written at x = 100 to 103. Finding 103 at the tail shows that their
    // order came through both the write and the read.
    EXPECT_EQ(kept->m_position, CPoint(103, 7));
}

// Every column of the area table and of its link table lands in its own
// field of the new records.
TEST_F(ReadGameFileTest, ExpansionAreasTakeEachColumnIntoItsField)
{
    datakit::WorldMapFile mapFile;
    mapFile.maps.emplace_back();
    mapFile.maps[0].areas.push_back({"AR0100", "AR0100"});
    Override("WORLDMAP.WMP", datakit::WriteWorldMap(mapFile));
    Override("XTEST.2DA", datakit::TwoDAWriter()
                              .Columns({"AREA", "NAME", "F2", "F3", "F4", "F5", "F6", "F7", "LINKS", "N", "E", "S",
                                        "W", "EXTRA"})
                              .Row("1", {"AR0900", "Far_Shore", "5", "7", "10", "20", "1234", "5678", "XLINKS", "1",
                                         "0", "0", "1", "0"})
                              .Build());
    Override("XLINKS.2DA", datakit::TwoDAWriter()
                               .Columns({"TO", "FLAGS", "ENTRY", "TIME", "CHANCE", "E1", "E2", "E3", "E4", "X",
                                         "E5"})
                               .Row("1", {"AR0100", "3", "North", "4", "25", "ENC1", "*", "ENC3", "ENC4", "0", "ENC5"})
                               .Row("2", {"AR0100", "2", "*", "9", "50", "ENC1", "ENC2", "ENC3", "ENC4", "0", "ENC5"})
                               .Build());
    Start();
    m_game->m_worldMap.Load(CResRef("WORLDMAP"));
    ASSERT_EQ(m_game->m_worldMap.GetAreaCount(0), 1u);
    m_game->AddExpansionAreas(0, "XTEST");
    ASSERT_EQ(m_game->m_worldMap.GetAreaCount(0), 2u);
    // The map started with one area, so the added one is appended at index 1 and the area that was
    // there keeps index 0, which the links below use as their target.
    const CWorldMapArea* area = m_game->m_worldMap.GetArea(0, 1);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(std::memcmp(area->m_name, "AR0900", 6), 0);
    EXPECT_EQ(std::memcmp(area->m_secondName, "AR0900", 6), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(area->m_kept10), "Far_Shore");
    EXPECT_EQ(area->m_flags, 5u);
    EXPECT_EQ(area->m_iconSequence, 7);
    EXPECT_EQ(CWorldMap::GetAreaPosition(*area), CPoint(10, 20));
    EXPECT_EQ(area->m_caption, 1234u);
    uint32_t tooltip = 0;
    // The tooltip's reference lies in a run of bytes that the record has no typed field for, so it
    // is copied out and not read through a cast pointer.
    std::memcpy(&tooltip, area->m_kept44, 4);
    EXPECT_EQ(tooltip, 5678u);
    // The columns N, E, S and W hold how many rows of the link table belong to each side. With 1,
    // 0, 0, 1 the first row goes to group 0 and the second to group 3, so rows are handed out in
    // column order.
    EXPECT_EQ(area->m_groups[0].m_nCount, 1u);
    EXPECT_EQ(area->m_groups[3].m_nCount, 1u);
    EXPECT_EQ(m_game->m_bExpansionAreas, 1);

    // The first row is the link of group 0x50, the second that of 0x68.
    const CWorldMapLink* north = m_game->m_worldMap.GetLink(0, area->m_groups[0].m_nFirst);
    ASSERT_NE(north, nullptr);
    // The table names the target as AR0100, while the link stores its index in the map, here 0.
    EXPECT_EQ(north->m_nTarget, 0u);
    EXPECT_EQ(north->m_flags, 3u);
    EXPECT_STREQ(north->m_entrance, "North");
    EXPECT_EQ(north->m_nTravelTime, 4u);
    EXPECT_EQ(north->m_nEncounterChance, 25u);
    EXPECT_EQ(std::memcmp(north->m_encounters[0], "ENC1", 4), 0);
    // A "*" among the encounters empties that one place and nothing after it, unlike a "*" as the
    // entrance. ENC5 landing in place 4 also shows that the X column between E4 and E5 is skipped.
    EXPECT_EQ(north->m_encounters[1][0], 0);
    EXPECT_EQ(std::memcmp(north->m_encounters[3], "ENC4", 4), 0);
    EXPECT_EQ(std::memcmp(north->m_encounters[4], "ENC5", 4), 0);
    // An entrance of "*" clears it and every field after it.
    const CWorldMapLink* plain = m_game->m_worldMap.GetLink(0, area->m_groups[3].m_nFirst);
    ASSERT_NE(plain, nullptr);
    // The flags stand before the entrance column and so survive, while the 9, the 50 and all the
    // encounters of that row are dropped.
    EXPECT_EQ(plain->m_flags, 2u);
    EXPECT_EQ(plain->m_entrance[0], 0);
    EXPECT_EQ(plain->m_nTravelTime, 0u);
    EXPECT_EQ(plain->m_nEncounterChance, 0u);
    EXPECT_EQ(plain->m_encounters[0][0], 0);
    EXPECT_EQ(plain->m_encounters[4][0], 0);
}

// An older session game (engine mode 1, kind 2 or less) starts from the
// reputation of 10 whatever it stored; every other game keeps its own.
TEST_F(ReadGameFileTest, AnOlderSessionGameStartsFromTheMiddleReputation)
{
    struct Case {
        int mode;
        uint32_t kind;
        int16_t reputation;
    };
    // Reputation is kept in tenths, so 10 is stored as 100. With mode 1, the kinds 0 and 2 lose
    // the stored 150 and kind 4 keeps it; with modes 0 and 2 even a low kind keeps it.
    const Case cases[] = {{1, 0, 100}, {1, 2, 100}, {1, 4, 150}, {0, 0, 150}, {2, 1, 150}};
    Start();
    for (const Case& c : cases) {
        g_engineIdentity.engineMode = c.mode;
        datakit::GameFileContent content = StartGame();
        content.campaignKind = c.kind;
        content.reputation = 150;
        EmptyForReading(m_game);
        ASSERT_EQ(Read(m_game, datakit::WriteGameFile(content)), 1);
        EXPECT_EQ(m_game->m_nReputation, c.reputation) << "mode " << c.mode << ", kind " << c.kind;
    }
}

// The world map's journey and the master area's weather are kept in the
// header: what another writer stored reaches the screens and the loaded
// master area, and the engine's writer puts it back at the same offsets.
TEST_F(ReadGameFileTest, TheJourneyAndTheWeatherComeBackThroughTheHeader)
{
    Override("MASTAREA.2DA", datakit::TwoDAWriter("0").Columns({"AREA"}).Row("1", {"AR0200"}).Build());
    Start();
    ASSERT_NE(m_app->m_pScreenWorldMap, nullptr);
    ASSERT_NE(m_app->m_pScreenWorld, nullptr);
    datakit::GameFileContent content = StartGame();
    content.masterArea = "AR0200";
    content.weather = 0x10D; // rain at its peak, rising
    content.destinationArea = "AR0300";
    content.destinationEntrance = "FromTheNorthernGateOfTown"; // cut to 20
    EmptyForReading(m_game);
    ASSERT_EQ(Read(m_game, datakit::WriteGameFile(content)), 1);
    EXPECT_EQ(m_app->m_pScreenWorldMap->m_destinationArea, "AR0300");
    // "FromTheNorthernGateOfTown" has 25 characters and the field 20, so the name ends after the
    // O. A full field has no room for a closing zero, and the reader has to stop at its end.
    EXPECT_STREQ(m_app->m_pScreenWorldMap->m_sDestinationEntrance.GetString(), "FromTheNorthernGateO");
    ASSERT_NE(m_game->m_pMasterArea, nullptr);
    EXPECT_EQ(m_game->m_pMasterArea->m_weather.m_nState, 0x10Du);
    // The weather has reached the loaded area, so the world screen must not still hold it as
    // something to be applied later.
    EXPECT_EQ(m_app->m_pScreenWorld->m_bWeatherStatePending, 0);

    // The weather in force now is what the next save keeps.
    m_game->m_pMasterArea->m_weather.SetState(0x46);
    m_app->m_pScreenWorldMap->m_sDestinationEntrance = "Gate";
    uint8_t* data = nullptr;
    uint32_t size = 0;
    m_game->WriteGameFile(&data, &size);
    EXPECT_EQ(GameFile::U16(data, 30), 0x46);
    // Compares all eight bytes, so the name has to be padded with zeros. The entrance checked next
    // begins at 160 and has 20 characters, which brings it exactly to the end of the 180-byte
    // header.
    EXPECT_EQ(std::memcmp(data + 132, "AR0300\0\0", 8), 0);
    EXPECT_EQ(std::memcmp(data + 160, "Gate\0", 5), 0);
    std::free(data);

    // A new game forgets the journey's weather of the last one.
    m_game->InitGame();
    EXPECT_EQ(m_app->m_pScreenWorld->m_bWeatherStatePending, 0);
    EXPECT_EQ(m_app->m_pScreenWorld->m_nWeatherState, 0);
}

TEST_F(WriteGameFileTest, AnEmptyGameWritesNoVariablesAndSlotZero)
{
    Start();
    m_game->InitGame();
    uint8_t* data = nullptr;
    uint32_t size = 0;
    m_game->WriteGameFile(&data, &size);
    // The familiar block of 400 bytes is written even when there is nothing in it; every other
    // section takes no space.
    EXPECT_EQ(size, 180u + 400u);
    // With no variables the offset is 0 as well as the count, and does not point at the place
    // where the section would have been.
    EXPECT_EQ(U32(data, 56), 0u);
    EXPECT_EQ(U32(data, 60), 0u);
    // The game with three members has 2 in this field. A number one below the party's size would
    // wrap to 65535 for an empty party, and 0 is expected here.
    EXPECT_EQ(GameFile::U16(data, 28), 0);
    EXPECT_EQ(U32(data, 100), 0u);
    std::free(data);
}

} // namespace
