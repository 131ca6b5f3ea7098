/*
 * Runs saving, loading and resting through a started two-member game and checks what lands on disk
 * and what comes back. SaveGameTest prepares the tables, an item and a shop, then starts a new
 * game; RestTest adds helpers that read the message queue, and SaveGameCaptureTest adds a real GL
 * context for screenshots and portraits. A save takes its folder name from m_sLastSaveName, so the
 * tests set that first, and a load replaces the party, so creature pointers are fetched again
 * after it. The screenshot of a save, the cloud copy and a save-and-quit are completed by
 * CapturePendingSaveImages() at the next render. Session state, engine mode and similar switches
 * are set by hand and put back, since other checks depend on them.
 */
#include "pellix/lua/PellixLua.h"
#include "pellix/platform/PlatformLaunch.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/settings/PellixSettings.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/game/GameStateSnapshot.h"
#include "tarvon/game/GameVariables.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CStore.h"
#include "tarvon/script/CAIScript.h"
#include "tarvon/messages/CMessageStores.h"
#include "tarvon/screens/CScreenChapter.h"
#include "tarvon/screens/CScreenConnection.h"
#include "tarvon/screens/CScreenLoad.h"
#include "tarvon/screens/CScreenMultiPlayer.h"
#include "tarvon/screens/CScreenSave.h"
#include "tarvon/screens/CScreenStart.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/screens/CTarvonProjector.h"
#include "tarvon/charscreens/CScreenStore.h"
#include "tarvon/ui/MenuLoader.h"
#include "tarvon/ui/MenuRegistry.h"
#include "pellix/app/AppDisplay.h"
#include "tests/pellix/steam/fakelib/FakeSteamScript.h"
#include "tarvon/game/GameLua.h"
#include "tests/support/MessageBoxText.h"
#include "tests/support/DrawLayerGL.h"
#include "tests/support/GLContext.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/game/GameStartFixture.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CompiledScriptWriter.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tools/datakit/StoreFileWriter.h"
#include "tools/datakit/TlkWriter.h"

#include <SDL.h>
#include <dlfcn.h>
#include <new>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

extern "C" {
#include <lua.h>
}

namespace {

namespace fs = std::filesystem;

// What CanSaveGame() leaves in its reason when nothing stands in the way. The refusals themselves
// are text numbers.
constexpr uint32_t kNoReason = uint32_t(-1);

// A started game whose save kind 0 is named "Auto" and whose quick save
// (kind 1) "Quick".
class SaveGameTest : public GameStartTest {
protected:
    // The files have to be written before Start(), and the new game must have begun before a test
    // can ask for party members.
    void SetUp() override
    {
        GameStartTest::SetUp();
        std::vector<datakit::TlkEntry> texts(4, {1, "", 0, 0, ""});
        texts[1].text = "Auto";
        texts[2].text = "Quick";
        texts[3].text = "Expansion Quick";
        m_install.WriteFile("dialog.tlk", datakit::WriteTlk(texts));
        // Kinds 1 to 4 each rotate over a single row, their own, so a quick save lands in the same
        // folder time after time. Kind 4 is the expansion campaign's quick save and uses text 3.
        Override("SAVENAME.2DA", datakit::TwoDAWriter("0")
                                     .Columns({"STRREF", "FIRST", "COUNT"})
                                     .Row("0", {"1", "0", "0"})
                                     .Row("1", {"2", "1", "1"})
                                     .Row("2", {"1", "2", "1"})
                                     .Row("3", {"1", "3", "1"})
                                     .Row("4", {"3", "4", "1"})
                                     .Build());
        // A sword to carry, and a shop selling five arrows.
        datakit::ItemFileData sword;
        sword.itemType = 20;
        Override("SWORD.itm", datakit::ItemFile(sword));
        datakit::ItemFileData arrow;
        arrow.itemType = 5;
        arrow.maxStack = 40;
        Override("ARROW.itm", datakit::ItemFile(arrow));
        datakit::StoreFileData shop;
        datakit::StoreEntry entry;
        entry.item = "ARROW";
        // The store test sells two of these and expects three after a load.
        entry.inStock = 5;
        shop.items = {entry};
        // The rent that the store screen asks for room type 2 in the rest tests.
        shop.roomPrices[1] = 10;
        Override("SHOP.sto", datakit::StoreFile(shop));
        Start();
        ASSERT_EQ(m_game->StartNewGame(), 1);
    }
    // Covers the plain "save" folder alone. Tests with a session, an add-on or a campaign spell
    // out their own path.
    fs::path SaveFolder(const char* name) const { return fs::path(m_home.Path()) / "save" / name; }
    // Reads from the settings and not from the game object, so it shows what was really recorded.
    // A key that is not there gives "".
    std::string LastSaveKey(const char* key) const
    {
        char buffer[64] = {};
        GetPrivateProfileString("Game Options", key, "", buffer, sizeof(buffer));
        return buffer;
    }
    // Returns the text number of the last popup, or -1 when the Lua global is unset or no number.
    int PopupText() const
    {
        lua_State* L = PellixGetLua();
        lua_getglobal(L, "TEXT_popup_info");
        const int value = lua_isnumber(L, -1) ? int(lua_tointeger(L, -1)) : -1;
        lua_pop(L, 1);
        return value;
    }
    // Sets the global to nil, so that a popup seen afterwards must come from the step under test.
    void ClearPopup() const
    {
        lua_State* L = PellixGetLua();
        lua_pushnil(L);
        lua_setglobal(L, "TEXT_popup_info");
    }
    // The "NAME.ext" entries of a save archive.
    static std::set<std::string> ArchiveEntries(const fs::path& path)
    {
        // Walks the raw bytes of the archive and needs no unpacking, since the names are stored
        // plainly.
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::set<std::string> names;
        auto u32 = [&bytes](size_t at) {
            return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8
                | uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
        };
        // Skips the eight bytes of signature and version.
        size_t at = 8;
        while (at + 4 <= bytes.size()) {
            // The length counts the terminating zero, which is cut off below: "SHOP.STO" is stored
            // with length 9. A length of 0 gives an empty name.
            const uint32_t length = u32(at);
            std::string name = bytes.substr(at + 4, length ? length - 1 : 0);
            for (char& c : name)
                c = char(toupper(c));
            names.insert(name);
            at += 4 + length;
            // The two size fields that follow need eight bytes; a file that ends earlier stops the
            // walk instead of being read past its end.
            if (at + 8 > bytes.size())
                break;
            // The second of the two sizes is the length of the stored data, so this steps over
            // both fields and the data to the next name.
            at += 8 + u32(at + 4);
        }
        return names;
    }
};

TEST_F(SaveGameTest, WritesAFolderThatTheLoadPathReadsBack)
{
    // Position, gold and clock are given values that a new game would not be likely to have, so
    // the load has something to prove.
    Character(1)->m_position = CPoint(70, 74);
    m_game->m_nPartyGold = 321;
    m_game->m_worldTime.m_gameTime = 15 * 600;
    // SaveGame() takes no name argument: this field decides the folder.
    m_game->m_sLastSaveName = "Mine";
    ASSERT_TRUE(m_game->SaveGame(0, false, false, false));

    EXPECT_TRUE(fs::exists(SaveFolder("Mine") / "TARVON.gam"));
    ASSERT_TRUE(fs::exists(SaveFolder("Mine") / "TARVON.SAV"));
    // The folder in which the save is assembled must be gone once it succeeds.
    EXPECT_FALSE(fs::exists(dimmResolvePath(m_game->GetSaveGameTempPath().GetString())));
    const std::set<std::string> entries = ArchiveEntries(SaveFolder("Mine") / "TARVON.SAV");
    EXPECT_TRUE(entries.count("AR0100.ARE")) << "the visited area";
    bool worldMap = false, overrides = false, gameFile = false;
    // Meant for endings of exactly four characters, dot included.
    auto endsWith = [](const std::string& name, const char* end) {
        return name.size() > 4 && name.substr(name.size() - 4) == end;
    };
    // The archive's world map and the override file are recognised by ending or beginning, as
    // their full names do not matter here.
    for (const std::string& name : entries) {
        worldMap = worldMap || endsWith(name, ".WMP");
        overrides = overrides || name.rfind("DEFAULT.", 0) == 0;
        gameFile = gameFile || endsWith(name, ".GAM");
    }
    EXPECT_TRUE(worldMap);
    EXPECT_TRUE(overrides);
    EXPECT_FALSE(gameFile) << "the game file lies beside the archive";
    EXPECT_EQ(LastSaveKey("Last Save"), "Mine");
    // The time of the last save is the game clock, 9000 ticks here, and not the time of day.
    EXPECT_EQ(m_game->m_nLastSaveTime, 15u * 600);

    // Changed after the save, so that 321 can come only from the file.
    m_game->m_nPartyGold = 5;
    ASSERT_EQ(m_game->LoadGame(0, 0), 1);
    EXPECT_EQ(m_game->m_nPartyGold, 321u);
    EXPECT_EQ(m_game->m_worldTime.GetCurrentTime(), 15u * 600);
    ASSERT_NE(Character(1), nullptr);
    // Asked for anew, because the load has built new creatures.
    EXPECT_EQ(Character(1)->m_position, CPoint(70, 74));
    EXPECT_EQ(Character(1)->m_area, m_game->GetLoadedArea("AR0100"));
}

// The save a rest asks for goes through the message queue: run there, it
// writes the save named by its kind; a kind the save-name table does not
// list writes nothing.
// The world screen's quick save writes the quick-save kind's folder and
// reports it in green; refused, it says why and writes nothing.
TEST_F(SaveGameTest, TheQuickSaveButtonWritesTheQuickSaveAndSaysSo)
{
    CScreenWorld* world = m_app->m_pScreenWorld;
    // The same input state that the refusal table further down calls leading a dialog.
    m_game->m_nGameInputState = 0x502;
    EXPECT_FALSE(world->OnQuickSaveButtonClick(0));
    EXPECT_FALSE(fs::exists(SaveFolder("Quick")));
    // Lifts the refusal; the same click now goes through.
    m_game->m_nGameInputState = -1;
    ASSERT_TRUE(world->OnQuickSaveButtonClick(0));
    EXPECT_TRUE(fs::exists(SaveFolder("Quick") / "TARVON.gam"));
    EXPECT_EQ(std::string(m_game->m_sLastSaveName.GetString()), "Quick");
    ASSERT_FALSE(world->m_dialogLines.empty());
    EXPECT_EQ(world->m_dialogLines.back().m_textColor, 0x0CFF3Fu);

    // The arena add-on keeps its own folder but the quick save's name; the
    // expansion campaign's quick save is of its own kind.
    m_game->m_bMissionPackQES = 1;
    ASSERT_TRUE(world->OnQuickSaveButtonClick(0));
    EXPECT_TRUE(fs::exists(fs::path(m_home.Path()) / "xjsave" / "Quick" / "TARVON.gam"));
    EXPECT_FALSE(fs::exists(fs::path(m_home.Path()) / "xjsave" / "Expansion Quick"));
    m_game->m_bMissionPackQES = 0;

    // In the expansion campaign the quick load takes that one back, one
    // clock tick on.
    m_game->m_bExpansionCampaign = 1;
    m_game->m_nPartyGold = 55;
    m_game->m_worldTime.m_gameTime = 15 * 600;
    const uint32_t savedTime = m_game->m_worldTime.m_gameTime;
    ASSERT_TRUE(world->OnQuickSaveButtonClick(0));
    EXPECT_TRUE(fs::exists(SaveFolder("Expansion Quick") / "TARVON.gam"));
    // The same load by hand, for the time it leaves.
    m_game->DestroyGame(0, 0);
    m_game->m_sLastSaveName = "Expansion Quick";
    ASSERT_EQ(m_game->LoadGame(1, 0), 1);
    m_app->SelectEngine(world);
    const uint32_t loadedTime = m_game->m_worldTime.m_gameTime;
    // The load may set the clock back a little, so the test compares with the time that the load
    // leaves and not with the time of the save.
    EXPECT_LE(loadedTime, savedTime);
    m_game->m_nPartyGold = 1;
    // Set again after the load by hand, so that QuickLoad() looks for the expansion's quick save.
    // The gold of 1 shows that the load took place.
    m_game->m_bExpansionCampaign = 1;
    ASSERT_TRUE(world->QuickLoad());
    EXPECT_EQ(m_game->m_nPartyGold, 55u);
    // The quick load leaves the clock one tick later than the same load done by hand.
    EXPECT_EQ(m_game->m_worldTime.m_gameTime, loadedTime + 1);
    EXPECT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(world));
    m_game->m_bExpansionCampaign = 0;
}

// In a session the quick load goes the menus' way, a frame between the
// steps: the options screen, its load, the load screen, and the session's
// lobby for the loaded game; without a quick save nothing happens.
TEST_F(SaveGameTest, AQuickLoadInASessionGoesThroughTheOptionsAndLoadScreens)
{
    CScreenWorld* world = m_app->m_pScreenWorld;
    // An open session needs all three: the state, the host role and the messenger's own flag.
    m_app->m_network.m_nSessionState = 1;
    m_app->m_network.m_bHosting = 1;
    m_app->m_messenger.m_bInSession = 1;
    m_game->m_nPartyGold = 9;
    // "mpsave" holds no quick save yet, so the call returns false and both the screen and the gold
    // stay as they were.
    EXPECT_FALSE(world->QuickLoad());
    EXPECT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(world));
    EXPECT_EQ(m_game->m_nPartyGold, 9u);

    m_game->m_nPartyGold = 77;
    m_game->m_worldTime.m_gameTime = 15 * 600;
    // Saves under the quick save's name directly, which puts the folder where the session's quick
    // load looks for it.
    m_game->m_sLastSaveName = "Quick";
    ASSERT_TRUE(m_game->SaveGame(0, false, true, false));
    ASSERT_TRUE(fs::exists(fs::path(m_home.Path()) / "mpsave" / "Quick" / "TARVON.gam"));
    const uint32_t savedTime = m_game->m_worldTime.m_gameTime;
    m_game->m_nPartyGold = 1;
    // The difference of the counters is taken unsigned, so it stays right even if the counter
    // wraps.
    const uint32_t updates = uint32_t(m_app->m_nUpdateCount);
    ASSERT_TRUE(world->QuickLoad());
    EXPECT_EQ(uint32_t(m_app->m_nUpdateCount) - updates, 3u) << "a frame after each step";
    // The load screen keeps the mode in which the session path opened it, which shows that the
    // load went through that screen.
    EXPECT_EQ(m_app->m_pScreenLoad->GetEngineState(), int32_t(CScreenLoad::kModeSessionGame));
    EXPECT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(m_app->m_pScreenMultiPlayer));
    EXPECT_EQ(m_game->m_nPartyGold, 77u);
    EXPECT_LE(m_game->m_worldTime.m_gameTime, savedTime + 1);
    m_app->m_messenger.m_bInSession = 0;
    m_app->m_network.m_nSessionState = 0;
}

TEST_F(SaveGameTest, TheSaveMessageWritesTheSaveOfItsKind)
{
    LogCapture log;
    // The save-name table ends at row 4, so kind 7 has no name. The message is consumed, one
    // refusal is logged and no folder appears.
    m_app->m_router.PostMessage(new CMessageSaveGame(-1, -1, 7), 0);
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(log.Count("refused"), 1u);
    EXPECT_FALSE(fs::exists(SaveFolder("Auto")));
    // Kind 0 is "Auto", and the message itself sets the last save name before it saves.
    m_app->m_router.PostMessage(new CMessageSaveGame(-1, -1, 0), 0);
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(CString(m_game->m_sLastSaveName), CString("Auto"));
    EXPECT_TRUE(fs::exists(SaveFolder("Auto") / "TARVON.gam"));
    EXPECT_TRUE(fs::exists(SaveFolder("Auto") / "TARVON.SAV"));
}

TEST_F(SaveGameTest, SavedMembersKeepTheirItemsSpellsAndEffects)
{
    CGameSprite* member = Character(0);
    ASSERT_NE(member, nullptr);
    // The base value, without what constitution adds. A load that stored the sum would give a
    // higher number here.
    const int16_t hitPoints = member->m_baseStats.m_hitPoints;
    // The slot owns its item, so whatever lies there is deleted before the pointer is replaced.
    delete member->m_items[20];
    member->m_items[20] = new CItem(CResRef("SWORD"), 3, 0, 0, 7, 0x4);
    // A copy of the sword's record from before the save, compared byte by byte after the load.
    const CItemFileRecord sword = member->m_items[20]->GetFileRecord();
    // The second argument chooses the list: 1 puts the spell among the mage spells and 2 among the
    // innate ones.
    ASSERT_TRUE(member->AddKnownSpell(CResRef("SPWI101"), 1, 0));
    ASSERT_TRUE(member->AddKnownSpell(CResRef("SPIN101"), 2, 0));
    member->SetMemorizationSlotsMage(0, 2);
    // One copy ready to cast and one already spent. The order counts too: the load must bring the
    // ready one back as the head.
    for (uint32_t flags : {1u, 0u}) {
        // The braces zero the record, so the seven copied characters are followed by a zero.
        auto* copy = new CCreatureFileMemorizedSpell{};
        std::memcpy(copy->m_spellId, "SPWI101", 7);
        copy->m_flags = flags;
        member->m_memorizedSpellsMage[0].AddTail(copy);
    }
    // A timed effect with a remaining duration, which has to survive the save with its amount,
    // duration and resource.
    auto* timed = new CGameEffect(338, 0xF00390, 1);
    timed->m_durationType = 1;
    timed->m_duration = 4321;
    timed->m_res = CResRef("SPWI101");
    member->m_timedEffectList.AddEffect(timed);
    // Duration type 2 marks an effect that comes from a worn item. Nothing in the inventory gives
    // this one, so after the load it has to be gone.
    auto* equipped = new CGameEffect(1, 1, 0);
    equipped->m_durationType = 2;
    member->m_timedEffectList.AddEffect(equipped);
    CVariable local;
    std::memset(&local, 0, sizeof local);
    local.SetName("MET_THE_SMITH");
    local.m_intValue = 3;
    // Local variables belong to the creature and not to the game's globals, so they must travel in
    // its own data.
    member->m_pLocalVariables->Add(local);

    m_game->m_sLastSaveName = "Mine";
    ASSERT_TRUE(m_game->SaveGame(0, false, false, false));
    // The capture starts after the save, so the lines checked below come from the load alone.
    LogCapture log;
    ASSERT_EQ(m_game->LoadGame(0, 0), 1);
    for (const std::string& line : log.Lines())
        EXPECT_EQ(line.find("runs past"), std::string::npos) << line;

    // The old pointer ended with the load.
    member = Character(0);
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->m_baseStats.m_hitPoints, hitPoints) << "the constitution's share is not added twice";
    ASSERT_NE(member->m_items[20], nullptr);
    EXPECT_EQ(member->m_items[20]->GetResRef(), CResRef("SWORD"));
    const CItemFileRecord loaded = member->m_items[20]->GetFileRecord();
    EXPECT_EQ(std::memcmp(&sword, &loaded, sizeof sword), 0)
        << "expiry, usage counts and flags as they were";
    EXPECT_NE(member->m_items[10], nullptr) << "the fist comes back on its own";
    EXPECT_EQ(member->m_knownSpellsMage[0].GetCount(), 1);
    EXPECT_EQ(member->m_knownSpellsInnate.GetCount(), 1);
    EXPECT_EQ(member->m_memorizedSpellsLevelMage[0].m_nMemorizableSpells, 2);
    ASSERT_EQ(member->m_memorizedSpellsMage[0].GetCount(), 2);
    EXPECT_EQ(member->m_memorizedSpellsMage[0].GetHead()->m_flags, 1u);
    EXPECT_EQ(member->m_memorizedSpellsMage[0].GetTail()->m_flags, 0u);
    // The file's effects come back into the timed list; the one an item
    // gave is not written (the item gives it again).
    const CGameEffect* back = member->m_timedEffectList.FindEffect(338, 1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_effectAmount, 0xF00390);
    EXPECT_EQ(back->m_duration, 4321u);
    EXPECT_EQ(back->m_res, CResRef("SPWI101"));
    EXPECT_EQ(member->m_timedEffectList.FindEffect(1, 0), nullptr);
    const CVariable* variable = member->m_pLocalVariables->Find("MET_THE_SMITH");
    ASSERT_NE(variable, nullptr) << "local variables travel in the creature";
    EXPECT_EQ(variable->m_intValue, 3);

    // Saved and loaded once more, the member writes the same image.
    auto image = [this] {
        uint8_t* bytes = nullptr;
        uint32_t size = 0;
        EXPECT_TRUE(Character(0)->Marshal(&bytes, &size));
        std::string text(reinterpret_cast<const char*>(bytes), size);
        std::free(bytes);
        return text;
    };
    // A value that is added twice or lost in one round would make the second image differ, even
    // where no check above looks at it.
    const std::string first = image();
    ASSERT_TRUE(m_game->SaveGame(0, false, false, false));
    ASSERT_EQ(m_game->LoadGame(0, 0), 1);
    EXPECT_EQ(image(), first);
}

TEST_F(SaveGameTest, TheStoresInUseAreWrittenIntoTheSave)
{
    CStore* store = m_game->GetStore(CResRef("SHOP"), 0);
    ASSERT_NE(store, nullptr);
    // Each call takes one arrow from the stack: five less two leaves three.
    ASSERT_TRUE(store->RemoveItem(0, false));
    ASSERT_TRUE(store->RemoveItem(0, false));
    m_game->m_sLastSaveName = "Mine";
    ASSERT_TRUE(m_game->SaveGame(0, false, false, false));
    EXPECT_TRUE(ArchiveEntries(SaveFolder("Mine") / "TARVON.SAV").count("SHOP.STO"));

    ASSERT_EQ(m_game->LoadGame(0, 0), 1);
    // A new store object read by name finds the copy from the save and not the shop file of the
    // install, which would say five.
    CStore loaded(CResRef("SHOP"));
    EXPECT_EQ(loaded.GetItemStockCount(0), 3u) << "the two sold arrows stay sold";
}

// A view left of or above the area's corner (the black space around a small
// area, which sits centred in the view) comes back where it was, not
// clamped to the far edge.
TEST_F(SaveGameTest, TheViewComesBackWhereItWasAlsoLeftOfTheArea)
{
    CGameArea* area = m_game->GetLoadedArea("AR0100");
    ASSERT_NE(area, nullptr);
    // Even the asked corner (0, 0) ends up negative, as the assertions below require: the area is
    // smaller than the view.
    for (const CPoint asked : {CPoint(-450, -300), CPoint(0, 0)}) {
        area->m_view.SetViewPosition(asked.x, asked.y, true);
        // The position that the view really took is kept and compared later, since it may differ
        // from the one asked for.
        const CPoint view = area->m_view.GetViewPosition();
        ASSERT_LT(view.x, 0);
        ASSERT_LT(view.y, 0);
        m_game->m_sLastSaveName = "Mine";
        ASSERT_TRUE(m_game->SaveGame(0, false, false, false));
        ASSERT_EQ(m_game->LoadGame(0, 0), 1);
        // The area object is a new one after each load, so the pointer is renewed before the next
        // round.
        area = m_game->GetLoadedArea("AR0100");
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->m_view.GetViewPosition(), view);
    }
}

TEST_F(SaveGameTest, AFailedSaveKeepsTheEarlierOneAndChangesNothingElse)
{
    m_game->m_nPartyGold = 100;
    m_game->m_sLastSaveName = "Mine";
    ASSERT_TRUE(m_game->SaveGame(0, false, false, false));
    // Kept to show that a failed save leaves the recorded time alone.
    const uint32_t savedAt = m_game->m_nLastSaveTime;
    // Overwritten with a marker, so that any write of the key would be seen.
    WritePrivateProfileString("Game Options", "Last Save", "Before");

    // Nothing can be made where the temporary folders go.
    EXPECT_FALSE(fs::exists(fs::path(m_home.Path()) / "save.partial")) << "a save leaves no empty folder behind";
    // A plain file where a folder is needed makes the save fail at its first step.
    m_home.WriteFile("save.partial", "in the way");
    m_game->m_nPartyGold = 555;
    // Gold and clock move on, so that a partly updated save or save time could not pass for the
    // old one.
    m_game->m_worldTime.m_gameTime += 999;
    ClearPopup();
    LogCapture log;
    // Asks for pictures and an export as well. When the save fails neither may happen, or pictures
    // of the new state would land in the old save.
    EXPECT_FALSE(m_game->SaveGame(1, false, true, true));
    EXPECT_EQ(PopupText(), 0xF00513);
    EXPECT_EQ(LastSaveKey("Last Save"), "Before");
    EXPECT_EQ(m_game->m_nLastSaveTime, savedAt);
    EXPECT_EQ(m_game->m_bSaveImagesPending, 0);
    EXPECT_FALSE(fs::exists(SaveFolder("Mine") / "PORTRT0.bmp"));
    EXPECT_FALSE(fs::exists(fs::path(m_home.Path()) / "save" / "Mine.kq1save"));

    // Clears the way again, for the load here and for the save below.
    fs::remove(fs::path(m_home.Path()) / "save.partial");
    ASSERT_EQ(m_game->LoadGame(0, 0), 1);
    EXPECT_EQ(m_game->m_nPartyGold, 100u) << "the earlier save is whole";

    // A leftover of a killed save is replaced by the next save of the name.
    m_home.WriteFile("save.partial/Mine/STALE.bin", "x");
    ASSERT_TRUE(m_game->SaveGame(0, false, false, false));
    EXPECT_FALSE(fs::exists(SaveFolder("Mine") / "STALE.bin"));
    EXPECT_FALSE(fs::exists(fs::path(m_home.Path()) / "save.partial" / "Mine"));
}

TEST_F(SaveGameTest, RefusesNamesThatLeaveTheSaveFolder)
{
    // Two witnesses, one inside the save folder and one beside it, which have to survive the
    // attempts.
    m_home.WriteFile("save/Other/TARVON.gam", "GAMEV2.0");
    m_home.WriteFile("keep/file", "x");
    // These names either name a folder above or contain a separator of either kind. Each is
    // refused with a popup before anything is written.
    for (const char* name : {".", "..", "../keep", "a\\..\\..", "x/y"}) {
        ClearPopup();
        // The name is taken as it stands; the check lies in SaveGame() and not in the place where
        // the name is set.
        m_game->m_sLastSaveName = name;
        EXPECT_FALSE(m_game->SaveGame(0, false, false, false)) << name;
        EXPECT_EQ(PopupText(), 0xF00513) << name;
    }
    EXPECT_TRUE(fs::exists(SaveFolder("Other") / "TARVON.gam"));
    EXPECT_TRUE(fs::exists(fs::path(m_home.Path()) / "keep" / "file"));

    ClearPopup();
    // An empty name is refused as well, but without a popup: the global is still unset and reads
    // -1.
    m_game->m_sLastSaveName = "";
    EXPECT_FALSE(m_game->SaveGame(0, false, false, false));
    EXPECT_EQ(PopupText(), -1) << "an empty name changes nothing";
}

TEST_F(SaveGameTest, RecordsTheSaveUnderTheKeyOfTheGameKindOutsideASession)
{
    struct Case {
        int engineMode;
        int pack25;
        int packQES;
        const char* key;
    };
    int n = 0;
    // The add-on's key outranks the engine mode, as modes 0 and 1 both give "QES". The pack25 flag
    // counts in modes 1 and 2, where it turns "PYL" into "ZEH" and "KFM" into "QOR".
    for (const Case& c : {Case{0, 0, 0, "Last Save"}, Case{0, 0, 1, "Last Save QES"}, Case{1, 1, 0, "Last Save ZEH"},
                          Case{1, 0, 1, "Last Save QES"}, Case{1, 0, 0, "Last Save PYL"},
                          Case{2, 1, 0, "Last Save QOR"}, Case{2, 0, 0, "Last Save KFM"}}) {
        g_engineIdentity.engineMode = c.engineMode;
        m_game->m_bMissionPack25 = c.pack25;
        m_game->m_bMissionPackQES = c.packQES;
        CString name;
        // Every round saves under a new name, "Kind0" to "Kind6", so that a key left by an earlier
        // round cannot satisfy the check.
        name.Format("Kind%d", n++);
        m_game->m_sLastSaveName = name;
        ASSERT_TRUE(m_game->SaveGame(0, false, false, false)) << c.key;
        EXPECT_EQ(LastSaveKey(c.key), name.GetString()) << c.key;
    }
    // The engine mode lives in a global that outlasts the test, so it has to be put back.
    m_game->m_bMissionPack25 = m_game->m_bMissionPackQES = 0;
    g_engineIdentity.engineMode = 0;

    // A named campaign has its own key, whatever the engine mode.
    const std::string campaigns = datakit::TwoDAWriter().Columns({"SAVE_DIR"}).Row("NORTH", {"northsave"}).Build();
    // Loads the text directly into the rule table, because the application has already started.
    m_game->m_ruleTables.m_tabCAMPAIGN.LoadText(campaigns.data(), campaigns.size());
    m_game->m_sCampaign = "NORTH";
    m_game->m_bCampaignSet = 1;
    // Without the campaign this mode would write the "KFM" key, which still holds the name of an
    // earlier round.
    g_engineIdentity.engineMode = 2;
    m_game->m_sLastSaveName = "Northern";
    ASSERT_TRUE(m_game->SaveGame(0, false, false, false));
    EXPECT_EQ(LastSaveKey("Last Save NORTH"), "Northern");
    EXPECT_NE(LastSaveKey("Last Save KFM"), "Northern");
    m_game->m_sCampaign = "";
    m_game->m_bCampaignSet = 0;
    g_engineIdentity.engineMode = 0;

    // A host's save writes no key.
    m_app->m_network.m_nSessionState = 1;
    m_app->m_network.m_bHosting = 1;
    WritePrivateProfileString("Game Options", "Last Save", "Before");
    m_game->m_sLastSaveName = "Hosted";
    // The save itself succeeds and goes to "mpsave". Only the record of the last save is left out.
    EXPECT_TRUE(m_game->SaveGame(0, false, false, false));
    EXPECT_EQ(LastSaveKey("Last Save"), "Before");
    EXPECT_TRUE(fs::exists(fs::path(m_home.Path()) / "mpsave" / "Hosted" / "TARVON.SAV"));
    m_app->m_network.m_nSessionState = 0;
    m_app->m_network.m_bHosting = 0;
}

std::string g_launched;
// Replaces the platform's opener: it notes the address and starts no program.
int RecordLaunch(const char* url)
{
    g_launched = url;
    return 0;
}

TEST_F(SaveGameTest, AnExportPacksTheFolderBesideItAndHandsItOn)
{
    g_launched.clear();
    // The opener is a process-wide setting, so it is taken away again right after the save.
    PlatformSetUrlOpener(&RecordLaunch);
    m_game->m_sLastSaveName = "Mine";
    // The last argument asks for the export, which is written beside the save folder and not
    // inside it.
    EXPECT_TRUE(m_game->SaveGame(0, false, false, true));
    PlatformSetUrlOpener(nullptr);
    const fs::path zip = fs::path(m_home.Path()) / "save" / "Mine.kq1save";
    ASSERT_TRUE(fs::exists(zip));
    // Only a rough lower bound: the archive is compressed, so its size is compared with an eighth
    // of the game file alone.
    EXPECT_GT(fs::file_size(zip), fs::file_size(SaveFolder("Mine") / "TARVON.gam") / 8);
    EXPECT_NE(g_launched.find("Mine.kq1save"), std::string::npos) << g_launched;
}

TEST_F(SaveGameTest, AnExportIsNamedByTheGameKindAndTheSession)
{
    const std::string campaigns = datakit::TwoDAWriter().Columns({"SAVE_DIR"}).Row("NORTH", {"northsave"}).Build();
    m_game->m_ruleTables.m_tabCAMPAIGN.LoadText(campaigns.data(), campaigns.size());
    // The expected path is a printf pattern, in which "%d" takes the number of the round.
    struct Case {
        int engineMode;
        int32_t packQES;
        const char* campaign;
        bool session;
        const char* zip;
    };
    PlatformSetUrlOpener(&RecordLaunch);
    int n = 0;
    // The ending joins a mark for the game with the folder's kind. Mode 1 with the add-on in a
    // session, round 6, gives "mpxjsave/S6.kq2mpxjsave". A campaign replaces both the mark and the
    // folder: "northsave/S3.wemsave".
    for (const Case& c : {Case{0, 0, "", false, "save/S%d.kq1save"}, Case{0, 0, "", true, "mpsave/S%d.kq1mpsave"},
                          Case{0, 1, "", false, "xjsave/S%d.kq1xjsave"},
                          Case{0, 0, "NORTH", false, "northsave/S%d.wemsave"},
                          Case{0, 0, "NORTH", true, "mpnorthsave/S%d.wemmpsave"}, Case{1, 0, "", false, "save/S%d.kq2save"},
                          Case{1, 1, "", true, "mpxjsave/S%d.kq2mpxjsave"}, Case{2, 0, "", false, "save/S%d.kfmsave"},
                          Case{2, 0, "", true, "mpsave/S%d.kfmmpsave"}}) {
        g_engineIdentity.engineMode = c.engineMode;
        m_game->m_bMissionPackQES = c.packQES;
        m_game->m_sCampaign = c.campaign;
        // The flag follows from the name, so the rounds after the campaign cases go back to the
        // plain game.
        m_game->m_bCampaignSet = c.campaign[0] != '\0';
        m_app->m_network.m_nSessionState = c.session ? 1 : 0;
        m_app->m_network.m_bHosting = c.session ? 1 : 0;
        char zip[64];
        // Reads n before the Format() call below increases it, so the archive and the save share
        // one number.
        std::snprintf(zip, sizeof zip, c.zip, n);
        CString name;
        name.Format("S%d", n++);
        m_game->m_sLastSaveName = name;
        // Emptied in each round, since an earlier address would contain an earlier name.
        g_launched.clear();
        EXPECT_TRUE(m_game->SaveGame(0, false, false, true)) << zip;
        EXPECT_TRUE(fs::exists(fs::path(m_home.Path()) / zip)) << zip;
        EXPECT_NE(g_launched.find(fs::path(zip).filename().string()), std::string::npos) << g_launched;
        // Outside a session a named campaign keeps its own last save.
        if (!c.session && c.campaign[0] != '\0') {
            EXPECT_EQ(LastSaveKey("Last Save NORTH"), name.GetString());
        }
    }
    PlatformSetUrlOpener(nullptr);
    m_app->m_network.m_nSessionState = 0;
    m_app->m_network.m_bHosting = 0;
    m_game->m_bMissionPackQES = 0;
    m_game->m_sCampaign = "";
    m_game->m_bCampaignSet = 0;
    g_engineIdentity.engineMode = 0;
}

// A creature on its way to an area that is not loaded is written with the
// master area, marked while the save runs; the mark never outlives the
// save, failed or not.
TEST_F(SaveGameTest, WaitingMoversAreSavedWithTheMasterAreaAndUnmarkedAfter)
{
    // The start area stands in for the master area.
    m_game->m_pMasterArea = m_game->GetVisibleArea();
    ASSERT_NE(m_game->m_pMasterArea, nullptr);
    CGameSprite* mover = Character(1);
    // Handed to the list, which owns it from then on; DestroyLimboList() frees it at the end.
    auto* move = new LimboHackId;
    move->m_objectId = mover->m_id;
    // An area that is not loaded, so the move cannot be completed and the creature has to wait.
    move->m_targetArea = "AR0200";
    move->m_destination = CPoint(50, 60);
    AddLimboEntry(m_game->m_pendingMoveList, move);
    m_game->m_sLastSaveName = "Mine";
    ASSERT_TRUE(m_game->SaveGame(0, false, false, false));
    EXPECT_EQ(mover->m_creatureFlags & CGameSprite::kFlagWaitingMove, 0u);
    // The saved creature carries an effect that takes it onwards after a load, in place of the
    // waiting list.
    EXPECT_NE(mover->m_timedEffectList.FindEffect(186, 0), nullptr) << "it arrives when the save is loaded";

    m_home.WriteFile("save.partial", "in the way");
    // Set by hand this time, so that the failing save finds the mark and has to clear it on its
    // way out.
    mover->m_creatureFlags |= CGameSprite::kFlagWaitingMove;
    EXPECT_FALSE(m_game->SaveGame(0, false, false, false));
    EXPECT_EQ(mover->m_creatureFlags & CGameSprite::kFlagWaitingMove, 0u);
    fs::remove(fs::path(m_home.Path()) / "save.partial");
    DestroyLimboList(m_game->m_pendingMoveList);
    // Cleared because the visible area was only lent to this pointer for the test.
    m_game->m_pMasterArea = nullptr;
}

TEST_F(SaveGameTest, CanSaveGameNamesTheFirstRefusal)
{
    CScreenWorld* world = m_app->m_pScreenWorld;
    struct Case {
        const char* what;
        // A plain function pointer, which the lambdas below convert to because they capture
        // nothing.
        void (*set)(CVasGame&, CTarvonPellix&);
        bool forRest;
        bool ignoreCountdown;
        uint32_t reason;
    };
    // Each row sets one obstacle and names the text that must explain it. Several pairs differ
    // only in forRest: a session client and an open store keep a game from being saved, but not
    // the party from resting. The countdown after a dialog counts unless it is to be ignored.
    const Case cases[] = {
        {"session client saving", [](CVasGame&, CTarvonPellix& a) { a.m_network.m_nSessionState = 1; }, false, false,
         0xF00390},
        {"session client resting", [](CVasGame&, CTarvonPellix& a) { a.m_network.m_nSessionState = 1; }, true, false,
         kNoReason},
        {"leading a dialog", [](CVasGame& g, CTarvonPellix&) { g.m_nGameInputState = 0x502; }, false, false, 0xF00380},
        {"following a dialog", [](CVasGame& g, CTarvonPellix&) { g.m_nGameInputState = 0x182; }, true, false,
         0xF00380},
        {"dialog just ended", [](CVasGame&, CTarvonPellix& a) { a.m_pScreenWorld->m_nDialogEndCountdown = 3; }, false,
         false, 0xF00380},
        {"dialog ended, countdown ignored",
         [](CVasGame&, CTarvonPellix& a) { a.m_pScreenWorld->m_nDialogEndCountdown = 3; }, false, true, kNoReason},
        {"session dialog", [](CVasGame& g, CTarvonPellix&) { g.m_multiplayerSettings.m_dialogActive = 1; }, false,
         false, 0xF0037C},
        {"save wait", [](CVasGame&, CTarvonPellix& a) { a.m_pScreenWorld->m_bBlockingWait = 1; }, false, false,
         0xF0037A},
        {"cut-scene mask", [](CVasGame& g, CTarvonPellix&) { g.m_nGameInputState = 0x3016E; }, true, false, 0xF0037A},
        {"cut-scene mode", [](CVasGame& g, CTarvonPellix&) { g.m_bCutSceneMode = 1; }, false, false, 0xF0037A},
        {"movie", [](CVasGame&, CTarvonPellix& a) { a.m_pActiveEngine = a.m_pProjector; }, false, false, 0xF0037A},
        {"store", [](CVasGame&, CTarvonPellix& a) { a.SelectEngine(a.m_pScreenStore); }, false, false, 0xF0037B},
        {"store, resting", [](CVasGame&, CTarvonPellix& a) { a.SelectEngine(a.m_pScreenStore); }, true, false,
         kNoReason},
        {"area that keeps saves away",
         [](CVasGame& g, CTarvonPellix&) { g.GetVisibleArea()->SetAreaFlags(CGameArea::kAreaFlagNoSave); }, true,
         false, 0xF00378},
        {"nothing in the way", [](CVasGame&, CTarvonPellix&) {}, false, false, kNoReason},
    };
    for (const Case& c : cases) {
        c.set(*m_game, *m_app);
        // Starts at 0, a value that no row expects, so CanSaveGame() has to write the reason even
        // when it agrees.
        uint32_t reason = 0;
        EXPECT_EQ(m_game->CanSaveGame(reason, c.forRest, c.ignoreCountdown, true), c.reason == kNoReason) << c.what;
        EXPECT_EQ(reason, c.reason) << c.what;
        // Back to a game that may be saved.
        m_app->m_network.m_nSessionState = 0;
        // The obstacles of all rows are taken away together, so no row has to undo its own.
        m_game->m_nGameInputState = CVasGame::kInputNormal;
        world->m_nDialogEndCountdown = 0;
        world->m_bBlockingWait = 0;
        m_game->m_multiplayerSettings.m_dialogActive = 0;
        m_game->m_bCutSceneMode = 0;
        m_game->GetVisibleArea()->SetAreaFlags(0);
        m_app->SelectEngine(world);
    }
}

TEST_F(SaveGameTest, CanSaveGameHearsTheMembersEffectsThatForbidSavingFirst)
{
    CGameSprite* first = Character(0);
    CGameSprite* second = Character(1);
    // Effect 338 forbids by its last number: 2 forbids saving and resting, 1 saving only, and 0,
    // used further down, resting only. The middle number is the text to show, with -1 for the
    // general one.
    second->m_equipedEffectList.AddEffect(new CGameEffect(338, 0xF11111, 2));
    uint32_t reason = 0;
    EXPECT_FALSE(m_game->CanSaveGame(reason, false, false, true));
    EXPECT_EQ(reason, 0xF11111u);
    // A later member's save-only effect outranks an earlier save-and-rest one.
    second->m_equipedEffectList.RemoveAllOfType(second, 338, nullptr);
    // The first member's kind 2 loses against the second member's kind 1, so members are not
    // simply asked in party order. Within the second member the timed effect comes before the
    // equipped one, which makes -1 the answer and not 0xF33333.
    first->m_equipedEffectList.AddEffect(new CGameEffect(338, 0xF22222, 2));
    second->m_equipedEffectList.AddEffect(new CGameEffect(338, 0xF33333, 1));
    second->m_timedEffectList.AddEffect(new CGameEffect(338, -1, 1));
    EXPECT_FALSE(m_game->CanSaveGame(reason, false, false, true));
    EXPECT_EQ(reason, 0xF00378u) << "timed effects before equipped ones; -1 is the general text";
    EXPECT_TRUE(m_game->CanSaveGame(reason, true, false, true)) << "resting asks no effects here";
    EXPECT_EQ(reason, kNoReason);
}

TEST_F(SaveGameTest, TheDeletionQueueEmptiesAtEachGameRenderAndForgetsUnqueuedItems)
{
    // Queued and then taken back, so the queue must not delete it. The test deletes it itself
    // below.
    auto* kept = new CItem;
    m_game->QueueItemForDeletion(new CItem);
    m_game->QueueItemForDeletion(kept);
    m_game->UnqueueItemForDeletion(kept);
    // Null is accepted and changes nothing.
    m_game->UnqueueItemForDeletion(nullptr);
    // The render step that takes pending pictures also empties the deletion queue, with no save
    // pending here.
    m_game->CapturePendingSaveImages();
    EXPECT_TRUE(m_game->m_lstItemsToDelete.IsEmpty());
    delete kept; // a second delete would be reported by the sanitizer
    m_game->CapturePendingSaveImages();
}

// The world screen's quick-save (binding 28) and quick-load (23) keys, through
// the application's event pump.
TEST_F(SaveGameTest, TheQuickKeysSaveAndLoadTheRotatingQuickSave)
{
    CScreenWorld* world = m_app->m_pScreenWorld;
    ASSERT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(world));
    // Bindings are stored as key codes by number; 28 saves and 23 loads.
    m_game->m_keyBindings[28] = 's';
    m_game->m_keyBindings[23] = 'l';
    // Queues the press and the release and then pumps once. The save or load runs inside
    // PumpEvents(), so its result can be checked right after the call.
    auto press = [this](SDL_Keycode key) {
        for (uint32_t type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event event;
            SDL_zero(event);
            event.type = type;
            event.key.keysym.sym = key;
            ASSERT_EQ(SDL_PushEvent(&event), 1);
        }
        m_app->PumpEvents();
    };

    // Refused in a cut-scene: the reason goes to the message log.
    m_game->m_bGameInProgress = 1;
    m_game->m_bCutSceneMode = 1;
    // (Its text is empty here: the message box takes no line, only the
    // request to scroll to it.)
    GameLuaSetNumber("chatboxScrollToBottom", 0);
    // Goes through the same key path as the later successful press, so the refusal cannot come
    // from a wrong binding.
    press('s');
    EXPECT_FALSE(fs::exists(SaveFolder("Quick"))) << "no save in a cut-scene";
    EXPECT_EQ(GameLuaGetNumber("chatboxScrollToBottom", 0), 1);
    m_game->m_bCutSceneMode = 0;

    // A state to remember; it is overwritten after the save and must be back after the load.
    m_game->m_nPartyGold = 77;
    Character(0)->m_position = CPoint(50, 52);
    press('s');
    ASSERT_TRUE(fs::exists(SaveFolder("Quick") / "TARVON.SAV"));
    EXPECT_EQ(m_game->m_bSaveImagesPending, 1) << "the screenshot waits for the next render";

    // No render comes between the save and the load, so the load runs with the screenshot still
    // pending.
    m_game->m_nPartyGold = 1;
    Character(0)->m_position = CPoint(90, 90);
    press('l');
    EXPECT_EQ(m_game->m_nPartyGold, 77u);
    ASSERT_NE(Character(0), nullptr);
    EXPECT_EQ(Character(0)->m_position, CPoint(50, 52));
    EXPECT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(world));
}

// A quick load leaves exactly the saved creatures: each registered once,
// in its party slot, in the area's draw list and in the search map, where
// the save found it; also when a second load follows the first before any
// frame.
TEST_F(SaveGameTest, AQuickLoadBringsBackEachSavedCreatureOnceEvenTwiceInARow)
{
    CScreenWorld* world = m_app->m_pScreenWorld;
    m_game->m_keyBindings[28] = 's';
    m_game->m_keyBindings[23] = 'l';
    auto press = [this](SDL_Keycode key) {
        for (uint32_t type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event event;
            SDL_zero(event);
            event.type = type;
            event.key.keysym.sym = key;
            ASSERT_EQ(SDL_PushEvent(&event), 1);
        }
        m_app->PumpEvents();
    };
    // One world update first, so that the creatures are settled in the area when the save is
    // written.
    world->UpdateGameState(1);
    Character(0)->JumpToPoint(CPoint(40, 44), 0);
    // The positions are read back after the jump instead of repeating its target, since the
    // creature may come to rest elsewhere.
    const CPoint saved[2] = {Character(0)->m_position, Character(1)->m_position};
    press('s');
    ASSERT_TRUE(fs::exists(SaveFolder("Quick") / "TARVON.SAV"));
    // Moves the member away, so that its old place can come only from the load.
    Character(0)->JumpToPoint(CPoint(90, 90), 0);

    // First a single load, then two without an update between them, when nothing has had the
    // chance to clear up after the first.
    for (int loads : {1, 2}) {
        SCOPED_TRACE(loads);
        for (int i = 0; i < loads; ++i)
            press('l');
        world->UpdateGameState(1);
        const CGameStateSnapshot state = GameTakeStateSnapshot(*m_game);
        ASSERT_TRUE(state.hasArea);
        // Creatures of the old game left in the area or in the registry would raise these counts
        // above two.
        EXPECT_EQ(state.areaCreatures.size(), 2u);
        EXPECT_EQ(state.registeredCreatures, 2);
        ASSERT_EQ(state.partySlots.size(), 2u);
        CGameArea* area = m_game->GetVisibleArea();
        for (int slot = 0; slot < 2; ++slot) {
            const int32_t id = state.partySlots[size_t(slot)];
            // Counts the entries for this id: 0 would be a lost member, and 2 one that was added
            // twice.
            const auto entries = std::count_if(state.areaCreatures.begin(), state.areaCreatures.end(),
                                               [id](const CGameStateCreature& c) { return c.id == id; });
            EXPECT_EQ(entries, 1) << slot;
            CGameSprite* member = Character(slot);
            ASSERT_NE(member, nullptr);
            EXPECT_EQ(member->m_id, id);
            EXPECT_EQ(member->m_position, saved[slot]) << slot;
            // The draw list holds creature ids cast to pointers and not object addresses, hence
            // the cast in the search.
            EXPECT_TRUE(area->m_frontList.Find(reinterpret_cast<void*>(intptr_t(id)))) << slot;
            EXPECT_EQ(member->m_bInSearchMap, 1) << slot;
        }
        // The marks in the search map must be just those that the footprints of the present
        // creatures account for. Marks left by a replaced creature would block ground where nobody
        // stands.
        EXPECT_EQ(state.searchMarks, state.footprintMarks);
    }
}

// After quick loads, a click on a party member selects that member alone,
// whatever the pointer last rested on and however the frame counter and
// the game clock stand to each other (a load sets the clock back, a paused
// frame counts without it): the hover found at the pointer's old point is
// not the press's, and the members' seen countdown, which their hit test
// needs, must not run out while the party stands in view.
TEST_F(SaveGameTest, AfterQuickLoadsAClickOnAMemberSelectsItAlone)
{
    CScreenWorld* world = m_app->m_pScreenWorld;
    m_game->m_keyBindings[28] = 's';
    m_game->m_keyBindings[23] = 'l';
    // Builds one event of the given type. The key is used for key events and the point for mouse
    // events; the other argument is ignored.
    auto post = [this](uint32_t type, SDL_Keycode key, const CPoint& window) {
        SDL_Event event;
        SDL_zero(event);
        event.type = type;
        if (type == SDL_KEYDOWN || type == SDL_KEYUP) {
            event.key.keysym.sym = key;
        } else if (type == SDL_MOUSEMOTION) {
            event.motion.windowID = 1;
            event.motion.x = window.x;
            event.motion.y = window.y;
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? 1 : 0;
            event.button.x = window.x;
            event.button.y = window.y;
        }
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    };
    auto press = [&](SDL_Keycode key) {
        post(SDL_KEYDOWN, key, CPoint());
        post(SDL_KEYUP, key, CPoint());
        m_app->PumpEvents();
    };
    // Moves the frame counter by hand, since no main loop runs here, and updates the world once
    // per step.
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            ++m_app->m_nUpdateCount;
            world->UpdateGameState(1);
        }
    };
    // The test window shows the virtual screen one to one.
    auto window = [](const CGameSprite* member) { return member->m_area->m_view.WorldToScreen(member->m_position); };
    world->UpdateGameState(1);
    // The places are 40 by 48 units apart, so that a click on one member does not hit the other.
    Character(0)->JumpToPoint(CPoint(16, 20), 0);
    // Both near the view's corner, in the smallest window the tests open.
    Character(1)->JumpToPoint(CPoint(56, 68), 0);
    // Earlier tests of the program may have left the view elsewhere; the
    // save keeps it, so the members stay in view after each load.
    Character(0)->m_area->m_view.SetViewPosition(0, 0, false);
    press('s');
    ASSERT_TRUE(fs::exists(SaveFolder("Quick") / "TARVON.SAV"));

    for (int loads : {1, 2}) {
        // Sets the frame counter level with the game clock or one ahead of it, for work that is
        // spread over frames by comparing the two.
        for (uint32_t skew : {0u, 1u}) {
            SCOPED_TRACE(testing::Message() << loads << " loads, skew " << skew);
            for (int i = 0; i < loads; ++i)
                press('l');
            m_game->m_worldTime.StartTime();
            // Set after the load and after the clock has started, because the load changes the
            // clock.
            m_app->m_nUpdateCount = int32_t(m_game->m_worldTime.m_gameTime + skew);
            // Longer than the seen countdown lasts without a check.
            frames(24);
            for (int slot : {0, 1}) {
                // Fetched in each round, as the loads have replaced both creatures.
                CGameSprite* member = Character(slot);
                CGameSprite* other = Character(1 - slot);
                ASSERT_NE(member, nullptr);
                ASSERT_NE(other, nullptr);
                // Fails when the seen countdown has run out, because the hit test refuses a
                // creature that nobody sees.
                EXPECT_TRUE(member->IsOver(member->m_position)) << slot;
                // The long message gives the numbers needed when the window is too small or the
                // view has moved. A click outside the view would miss for that reason alone.
                ASSERT_TRUE(member->m_area->m_view.m_screenRect.PtInRect(window(member)))
                    << slot << " at " << window(member).x << "," << window(member).y << " in "
                    << member->m_area->m_view.m_screenRect.left << "," << member->m_area->m_view.m_screenRect.top << "-"
                    << member->m_area->m_view.m_screenRect.right << "," << member->m_area->m_view.m_screenRect.bottom
                    << " view " << member->m_area->m_view.GetViewPosition().x << ","
                    << member->m_area->m_view.GetViewPosition().y;
                ASSERT_TRUE(member->m_area->m_view.m_screenRect.PtInRect(window(other))) << slot;
                // The pointer rests on the other member; the click comes
                // with no move before it.
                m_game->UnselectAll();
                // The other member starts out selected, so the click has to drop it as well as
                // select the new one.
                ASSERT_EQ(m_game->SelectCharacter(other->m_id, 0), 1);
                post(SDL_MOUSEMOTION, 0, window(other));
                m_app->PumpEvents();
                // One frame with the pointer resting there, so that the hover finds the other
                // member.
                frames(1);
                // Far enough apart that no double click is taken.
                m_app->m_buttons[kPellixButtonLeft].m_nFramesSincePress = 1000;
                // Press and release come at the member's point with no motion event first: the
                // game has to look under the press and not reuse the hover.
                post(SDL_MOUSEBUTTONDOWN, 0, window(member));
                post(SDL_MOUSEBUTTONUP, 0, window(member));
                m_app->PumpEvents();
                const CGameStateSnapshot state = GameTakeStateSnapshot(*m_game);
                // The whole selection is compared, so a second selected creature fails the check
                // too.
                EXPECT_EQ(state.selected, std::vector<int32_t>{member->m_id}) << slot;
            }
        }
    }
}

// After a quick load the frame counter and the game clock may stand so that
// no update of a member falls on its own tick of the seen check: the
// members, in sight of themselves, are still drawn in the full light of
// their ground on every frame, never in the half light of a creature that
// nobody sees.
TEST_F(SaveGameTest, AfterQuickLoadsTheMembersAreDrawnInFullLightOnEveryFrame)
{
    CScreenWorld* world = m_app->m_pScreenWorld;
    m_game->m_keyBindings[28] = 's';
    m_game->m_keyBindings[23] = 'l';
    auto press = [this](SDL_Keycode key) {
        for (const uint32_t type : {uint32_t(SDL_KEYDOWN), uint32_t(SDL_KEYUP)}) {
            SDL_Event event;
            SDL_zero(event);
            event.type = type;
            event.key.keysym.sym = key;
            ASSERT_EQ(SDL_PushEvent(&event), 1);
        }
        m_app->PumpEvents();
    };
    // The tint the member's render takes for its body now.
    auto tint = [](CGameSprite* member) {
        const CAreaVisibilityMap& sight = member->m_area->m_visibility;
        const uint16_t cell = sight.GetWidth() == 0 ? uint16_t(0xFFFF) : sight.GetCellAt(member->m_position);
        // Receives what GetBodyTint() reports beside the colour; this test does not use it.
        uint32_t flags = 0;
        return member->GetBodyTint(member->m_position, cell, flags);
    };
    world->UpdateGameState(1);
    press('s');
    for (uint32_t skew : {0u, 1u}) {
        SCOPED_TRACE(testing::Message() << "skew " << skew);
        press('l');
        m_game->m_worldTime.StartTime();
        m_app->m_nUpdateCount = int32_t(m_game->m_worldTime.m_gameTime + skew);
        // The tint at frame 0 is the measure for the 31 frames that follow, and it is taken anew
        // for each skew.
        uint32_t first[2] = {};
        // Longer than the seen countdown lasts without a check.
        for (int frame = 0; frame < 32; ++frame) {
            // The counter moves before the update, so that the two keep the distance chosen above
            // while the clock runs.
            ++m_app->m_nUpdateCount;
            world->UpdateGameState(1);
            for (int slot : {0, 1}) {
                CGameSprite* member = Character(slot);
                ASSERT_NE(member, nullptr);
                ASSERT_NE(member->m_area, nullptr);
                if (frame == 0)
                    first[slot] = tint(member);
                // A member whose countdown runs out would turn darker at some later frame, and the
                // message names that frame.
                EXPECT_EQ(tint(member), first[slot]) << "member " << slot << ", frame " << frame;
            }
        }
    }
}

TEST_F(SaveGameTest, IsPartyGatheredWantsThePartyTogetherWhereResting)
{
    CGameSprite* first = Character(0);
    CGameSprite* second = Character(1);
    CGameArea* area = first->m_area;
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(second->m_area, area);
    struct Case {
        CPoint offset;
        uint16_t areaType;
        int32_t inn;
        int32_t result;
        uint32_t reason;
    };
    // The party counts as together up to 512 units across and 384 down: 513 and 385 already
    // refuse. Area type 0 allows no rest unless it is at an inn, as the last two rows show with
    // the same distance.
    const Case cases[] = {
        {{512, 0}, 0x01, 0, 1, 0xF0039F},  {{513, 0}, 0x01, 0, 0, 0xF00377}, {{0, 384}, 0x20, 0, 1, 0xF0039F},
        {{0, 385}, 0x80, 0, 0, 0xF00377},  {{10, 10}, 0x00, 0, 0, 0xF00374}, {{10, 10}, 0x00, 1, 1, 0xF0039F},
    };
    for (const Case& c : cases) {
        // Writes the low byte of the area type straight into the loaded record, because the rows
        // need several types of one area.
        area->m_areaRecord[CGameArea::kAreaTypeOffset] = uint8_t(c.areaType);
        second->m_position = first->m_position + c.offset;
        uint32_t reason = 0;
        EXPECT_EQ(m_game->IsPartyGathered(reason, c.inn), c.result) << c.offset.x << "," << c.offset.y;
        EXPECT_EQ(reason, c.reason) << c.offset.x << "," << c.offset.y;
    }
    // Back to a place where resting is allowed, so that the refusals below have one cause each.
    area->m_areaRecord[CGameArea::kAreaTypeOffset] = 0x01;
    second->m_position = first->m_position;
    uint32_t reason = 0;

    // Refusals of the save test are told as rest texts; the permission and
    // the members' effects come after.
    m_app->m_network.m_nSessionState = 1;
    m_app->m_network.m_bHosting = 1;
    // Entry 6 of the permissions is the one for resting. It is asked in a session, even of the
    // host.
    m_game->m_localPermissions[6] = 0;
    EXPECT_EQ(m_game->IsPartyGathered(reason, 0), 0);
    EXPECT_EQ(reason, 0xF00492u);
    m_game->m_localPermissions[6] = 1;
    m_app->m_network.m_nSessionState = 0;
    m_app->m_network.m_bHosting = 0;
    // One flag and three texts: CanSaveGame() reports 0xF00378 for it, the rest 0xF00372 and the
    // store 0xF00369.
    area->SetAreaFlags(CGameArea::kAreaFlagNoSave);
    EXPECT_EQ(m_game->IsPartyGathered(reason, 0), 0);
    EXPECT_EQ(reason, 0xF00372u);
    EXPECT_EQ(m_game->CanEnterStore(reason), 0);
    EXPECT_EQ(reason, 0xF00369u);
    area->SetAreaFlags(0);
    // The last number 0 forbids resting only. The -1 again stands for the general text, here the
    // rest's own.
    second->m_timedEffectList.AddEffect(new CGameEffect(338, -1, 0));
    EXPECT_EQ(m_game->IsPartyGathered(reason, 0), 0);
    EXPECT_EQ(reason, 0xF00372u);
    second->m_timedEffectList.RemoveAllOfType(second, 338, nullptr);
    second->m_equipedEffectList.AddEffect(new CGameEffect(338, 0xF44444, 1));
    EXPECT_EQ(m_game->IsPartyGathered(reason, 0), 1) << "an effect that forbids saving only";

    // A store wants everyone in one area, at any distance.
    second->m_position = first->m_position + CPoint(2000, 2000);
    EXPECT_EQ(m_game->CanEnterStore(reason), 1);
    m_game->m_nGameInputState = 0x502;
    EXPECT_EQ(m_game->CanEnterStore(reason), 0);
    EXPECT_EQ(reason, 0xF00466u);
}

// A rest of the started game's two members, single player unless a case
// opens a session.
class RestTest : public SaveGameTest {
protected:
    void SetUp() override
    {
        // The base class starts the game, so the members and their area exist only after this
        // call.
        SaveGameTest::SetUp();
        m_area = Character(0)->m_area;
        ASSERT_NE(m_area, nullptr);
        // Throws away what the start has posted, so that the queue holds just what a test causes.
        m_app->m_router.DiscardMessages();
    }
    void TearDown() override
    {
        // The queue is emptied while the creatures that it refers to still exist, before the base
        // class takes the game down.
        m_app->m_router.DiscardMessages();
        m_app->m_network.m_nSessionState = 0;
        m_app->m_network.m_bHosting = 0;
        SaveGameTest::TearDown();
    }
    // The maximum in the base statistics too: a statistics pass (the cures
    // run one while the game is paused) rebuilds it from there.
    void Hurt(CGameSprite* creature, int16_t current, int16_t maximum)
    {
        // The maximum is written to both the base and the active statistics, the current points to
        // the base alone.
        creature->m_baseStats.m_maxHitPoints = maximum;
        creature->GetActiveStats().m_maxHitPoints = maximum;
        creature->m_baseStats.m_hitPoints = current;
    }
    // The caster memorises three cures of 10 hit points (its level-1
    // priest spell, written here with the spell writer).
    void GiveCures(CGameSprite* caster)
    {
        // Heals 10 points at once; the cures are recognised by this effect and amount in
        // CuresOn().
        datakit::EffectRecord heal;
        heal.opcode = 17;
        heal.targetType = 2;
        heal.param1 = 10;
        heal.timing = 1;
        datakit::SpellFileData cure;
        cure.spellType = 2;
        datakit::SpellAbilityRecord ability;
        ability.minLevel = 1;
        ability.effects = {heal};
        cure.abilities = {ability};
        Override("SPCURE.spl", datakit::SpellFile(cure));
        // The spell file is written after the start, so the overrides have to be scanned again
        // before it can be found.
        dimmScanOverrides("*", "spl");
        ASSERT_TRUE(caster->AddKnownSpell(CResRef("SPCURE"), 0, 0));
        // Room for three, to match the three entries added below.
        caster->m_memorizedSpellsLevelPriest[0].m_nMemorizableSpells = 3;
        for (int i = 0; i < 3; ++i) {
            auto* entry = new CCreatureFileMemorizedSpell{};
            std::memcpy(entry->m_spellId, "SPCURE", 6);
            // The lowest bit marks a spell that can be cast. Casting clears it and memorising sets
            // it again, which Castable() counts.
            entry->m_flags = 1;
            caster->m_memorizedSpellsPriest[0].AddTail(entry);
        }
    }
    static int Castable(CGameSprite* caster)
    {
        int count = 0;
        for (POSITION at = caster->m_memorizedSpellsPriest[0].GetHeadPosition(); at;)
            count += int(caster->m_memorizedSpellsPriest[0].GetNext(at)->m_flags & 1);
        return count;
    }
    // Counts the cures that still lie on the target. One that has acted is removed, so 0 can mean
    // both not cast and already used up.
    static int CuresOn(CGameSprite* target)
    {
        int count = 0;
        for (POSITION at = target->m_timedEffectList.GetHeadPosition(); at;) {
            auto* effect = static_cast<CGameEffect*>(target->m_timedEffectList.GetNext(at));
            count += effect->m_effectId == 17 && effect->m_effectAmount == 10;
        }
        return count;
    }
    template <class Message>
    std::vector<Message*> Queued() const
    {
        // The messages still belong to the queue. The pointers are good until it is processed or
        // emptied.
        std::vector<Message*> found;
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION at = queue.GetHeadPosition(); at;)
            if (auto* message = dynamic_cast<Message*>(static_cast<CMessage*>(queue.GetNext(at))))
                found.push_back(message);
        return found;
    }
    // The heal amounts, rest actions and rest triggers posted to the id.
    struct Posted {
        std::vector<int32_t> heals;
        int actions = 0;
        int triggers = 0;
    };
    Posted PostedTo(int32_t id) const
    {
        Posted posted;
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION at = queue.GetHeadPosition(); at;) {
            auto* message = static_cast<CMessage*>(queue.GetNext(at));
            if (message->m_targetId != id)
                continue;
            // Effect 17 is the heal, action 96 the rest action and trigger 147 the rest trigger;
            // other messages to the member are passed over.
            if (auto* add = dynamic_cast<CMessageAddEffect*>(message); add && add->m_pEffect->m_effectId == 17)
                posted.heals.push_back(add->m_pEffect->m_effectAmount);
            else if (auto* action = dynamic_cast<CMessageAddAction*>(message); action && action->m_action.m_actionId == 96)
                ++posted.actions;
            else if (auto* trigger = dynamic_cast<CMessageSetTrigger*>(message);
                     trigger && trigger->m_trigger.m_triggerId == 147)
                ++posted.triggers;
        }
        return posted;
    }
    // The posted messages run, with the clock stopped so that each member's
    // statistics pass takes its heal at once; the members' hit points after.
    std::vector<int32_t> HitPointsAfterThePostedRun()
    {
        // A running clock would leave the heals waiting for a later pass, and the points read
        // below would still be the old ones.
        m_game->m_worldTime.StopTime();
        m_app->m_router.ProcessMessages();
        std::vector<int32_t> points;
        for (int slot : {0, 1})
            points.push_back(Character(slot)->m_baseStats.m_hitPoints);
        return points;
    }
    CGameArea* m_area = nullptr;
};

TEST_F(RestTest, WithoutHealingARestIsOneRoundForEveryMember)
{
    // With the option off the wounds do not prolong the rest, even though this member lacks 35
    // points.
    m_game->m_options.m_bRestHealParty = 0;
    Hurt(Character(0), 5, 40);
    const uint32_t before = m_game->m_worldTime.GetCurrentTime();
    // The numbers after the first are the points healed per night, the inn flag, the movie flag
    // and the price per night.
    EXPECT_EQ(m_game->RestParty(255, 1, 0, 0, 0), 1);
    // One rest takes 36000 ticks of the game clock.
    EXPECT_EQ(m_game->m_worldTime.GetCurrentTime(), before + 36000);
    EXPECT_EQ(m_game->m_nLastFeedbackKind, 7);
    EXPECT_EQ(m_game->m_nLastFeedbackAmount, 36000);
    for (int slot : {0, 1}) {
        const Posted posted = PostedTo(Character(slot)->m_id);
        EXPECT_EQ(posted.heals, std::vector<int32_t>{1}) << slot;
        EXPECT_EQ(posted.actions, 1) << slot;
        EXPECT_EQ(posted.triggers, 1) << slot;
    }
    EXPECT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(m_app->m_pScreenWorld));
    // The heal heals: the hurt member gains its point, the whole one stays
    // at its maximum.
    const int16_t whole = Character(1)->m_baseStats.m_hitPoints;
    EXPECT_EQ(HitPointsAfterThePostedRun(), (std::vector<int32_t>{6, whole}));
}

TEST_F(RestTest, AnInnRestRepeatsWhileTheGoldLastsAndSomeoneIsHurt)
{
    m_game->m_options.m_bRestHealParty = 1;
    // 35 points are lacking, more than the paid nights can heal, so it is the gold that ends the
    // rest.
    Hurt(Character(1), 5, 40);
    m_game->m_nPartyGold = 25;
    const uint32_t before = m_game->m_worldTime.GetCurrentTime();
    EXPECT_EQ(m_game->RestParty(255, 3, 1, 0, 10), 1);
    EXPECT_EQ(m_game->m_worldTime.GetCurrentTime(), before + 2 * 36000);
    EXPECT_EQ(m_game->m_nPartyGold, 5u) << "two nights at 10; a third would need more than 30";
    // The unhurt member gets the same heal as the hurt one: 3 points for each of two nights.
    EXPECT_EQ(PostedTo(Character(0)->m_id).heals, std::vector<int32_t>{6});
    EXPECT_EQ(HitPointsAfterThePostedRun()[1], 11) << "two nights of 3 on 5 of 40";

    // Nobody hurt: one round.
    m_app->m_router.DiscardMessages();
    Hurt(Character(1), 40, 40);
    m_game->m_nPartyGold = 100;
    EXPECT_EQ(m_game->RestParty(255, 3, 1, 0, 10), 1);
    // One night paid: 100 less 10.
    EXPECT_EQ(m_game->m_nPartyGold, 90u);
}

TEST_F(RestTest, TheHostHealsEverythingWhenTheEstimateCoversTheWounds)
{
    m_app->m_network.m_nSessionState = 1;
    m_app->m_network.m_bHosting = 1;
    m_game->m_options.m_bRestHealParty = 1;
    // 30 and 10 points are lacking, 40 in all. Away from an inn no price limits the rounds, so the
    // estimate reaches them, and the host sends a heal of 1000, more than any wound here.
    Hurt(Character(0), 10, 40);
    Hurt(Character(1), 30, 40);
    m_game->m_nPartyGold = 1000;
    EXPECT_EQ(m_game->DoRest(255, 1, 0, 0, 0), 1);
    EXPECT_EQ(PostedTo(Character(0)->m_id).heals, std::vector<int32_t>{1000});

    // At an inn the gold stops the estimate: two rounds heal 3 of 40.
    m_app->m_router.DiscardMessages();
    m_game->m_nPartyGold = 25;
    // With 25 gold at 10 a night the estimate stops after two rounds. It reaches 3 points for two
    // members, so each gets 1.
    EXPECT_EQ(m_game->DoRest(255, 1, 1, 0, 10), 1);
    EXPECT_EQ(PostedTo(Character(1)->m_id).heals, std::vector<int32_t>{1});
}

// The clock runs, as for a rest a script starts in the running world: the
// cures wait for the patient's next pass, so every night sees the same
// wounds. (An inn rest from the store screen runs with the clock stopped:
// the next test.)
TEST_F(RestTest, MembersSpendTheirHealingSpellsInEveryRound)
{
    m_game->m_worldTime.StartTime();
    m_game->m_options.m_bRestHealParty = 1;
    m_game->m_options.m_nEffectTextLevel = 0x10;
    CGameSprite* caster = Character(0);
    CGameSprite* patient = Character(1);
    GiveCures(caster);
    Hurt(patient, 5, 40);
    m_game->m_nPartyGold = 25;
    // Two nights at the inn: the cures are spent on the hurt member in the
    // first, memorised again and spent again in the second.
    EXPECT_EQ(m_game->RestParty(255, 3, 1, 0, 10), 1);
    // Three cures on each of the two nights. They are all still waiting on the patient, since no
    // update has run.
    EXPECT_EQ(CuresOn(patient), 6);
    EXPECT_EQ(Castable(caster), 0);
    EXPECT_EQ(m_game->m_nRestState, 1) << "the effects have not healed it yet";
    const auto texts = Queued<CMessageDisplayTextRef>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->m_textRef, 0xF00493u);

    // One round: the first hurt member in portrait order takes every cure;
    // the next one gets none, which ends the round.
    m_app->m_router.DiscardMessages();
    // The cures were spent in the rest above, so they are memorised again before the single round.
    caster->RestoreMemorizedSpells();
    Hurt(caster, 5, 40);
    EXPECT_EQ(m_game->RestHealRound(0, 1), 1);
    EXPECT_EQ(CuresOn(caster), 3);
    // Still the six from the rest: the single round has added none to this member.
    EXPECT_EQ(CuresOn(patient), 6);

    // Without anything memorised nobody heals, and no text is shown.
    while (!caster->m_memorizedSpellsPriest[0].IsEmpty())
        delete caster->m_memorizedSpellsPriest[0].RemoveHead();
    // Enough gold for two nights again, so a cure that did come would show in the count below.
    m_game->m_nPartyGold = 25;
    EXPECT_EQ(m_game->RestParty(255, 3, 1, 0, 10), 1);
    // Unchanged at six, which the earlier rest put there.
    EXPECT_EQ(CuresOn(patient), 6);
    EXPECT_TRUE(Queued<CMessageDisplayTextRef>().empty());
}

// A single-player inn rest comes from the store screen, which stops the
// clock: each cure acts as it is cast, and the rounds see the wounds close.
TEST_F(RestTest, AnInnRestWithTheClockStoppedSeesTheCuresAct)
{
    // This one call makes the difference from the test before, which uses the same wound, gold and
    // spells.
    m_game->m_worldTime.StopTime();
    m_game->m_options.m_bRestHealParty = 1;
    CGameSprite* caster = Character(0);
    CGameSprite* patient = Character(1);
    GiveCures(caster);
    Hurt(patient, 5, 40);
    m_game->m_nPartyGold = 25;
    EXPECT_EQ(m_game->RestParty(255, 3, 1, 0, 10), 1);
    // The first night's three cures have healed 30 already; the 5 still
    // missing are more than its 3, so a second night follows, whose round
    // finds only 5 missing against 6 and casts nothing.
    EXPECT_EQ(patient->m_baseStats.m_hitPoints, 35);
    EXPECT_EQ(CuresOn(patient), 0) << "the cures have acted and are gone";
    EXPECT_EQ(Castable(caster), 3) << "memorised again, not spent again";
    EXPECT_EQ(m_game->m_nRestState, 0);
    // Two nights were paid, although the second cast nothing.
    EXPECT_EQ(m_game->m_nPartyGold, 5u);
}

TEST_F(RestTest, TheHostCountsTheMembersHealingSpellsInItsEstimate)
{
    m_app->m_network.m_nSessionState = 1;
    m_app->m_network.m_bHosting = 1;
    m_game->m_options.m_bRestHealParty = 1;
    GiveCures(Character(0));
    Hurt(Character(0), 10, 40);
    Hurt(Character(1), 30, 40);
    // Two nights: 2 x 1 for the first, then the rest's 1 and the three
    // cures of 10 for the second: 33 of the 40 missing, 16 each.
    m_game->m_nPartyGold = 25;
    // 33 shared between two members is 16, rounded down.
    EXPECT_EQ(m_game->DoRest(255, 1, 1, 0, 10), 1);
    EXPECT_EQ(PostedTo(Character(1)->m_id).heals, std::vector<int32_t>{16});
    EXPECT_EQ(Castable(Character(0)), 3) << "the host only estimates";

    // Without members the familiars get nothing to share, not a crash.
    m_app->m_router.DiscardMessages();
    const int32_t familiar = Character(1)->m_id;
    // Familiars are listed by id cast to a pointer; an ordinary member's id serves here.
    m_game->m_lstFamiliars.AddTail(reinterpret_cast<void*>(intptr_t(familiar)));
    const int32_t members = m_game->m_nCharacters;
    // With a count of 0 the share cannot be worked out by dividing by the members. The true count
    // is put back before anything else uses it.
    m_game->m_nCharacters = 0;
    m_game->m_nPartyGold = 15;
    EXPECT_EQ(m_game->DoRest(255, 1, 1, 0, 10), 1);
    m_game->m_nCharacters = members;
    m_game->m_lstFamiliars.RemoveAll();
    EXPECT_EQ(PostedTo(familiar).heals, std::vector<int32_t>{0});
}

TEST_F(RestTest, ADreamScriptThatActsRefusesTheRest)
{
    // Builds a script of one block without conditions, so its response is the answer each time it
    // runs. The caller owns the result and gives it to the creature.
    auto script = [](bool acts) {
        datakit::CompiledBlock block;
        datakit::CompiledResponse response;
        if (acts) {
            datakit::CompiledAction action;
            action.id = 1;
            response.actions.push_back(action);
        }
        block.responses.push_back(response);
        auto* compiled = new CAIScript;
        compiled->ReadText(CString(datakit::CompiledScriptWriter().Block(block).Build().c_str()));
        return compiled;
    };
    m_game->m_options.m_bRestHealParty = 0;
    m_game->m_nPartyGold = 100;
    CGameSprite* dreamer = Character(1);
    dreamer->m_pDreamScript = script(true);
    // Resting starts on the store screen, so that being on the world screen afterwards is a result
    // of the refusal.
    m_app->SelectEngine(m_app->m_pScreenStore);
    // Cleared because a rest that takes place sets it to 7.
    m_game->m_nLastFeedbackKind = 0;
    // The dream script acts, so the call returns 0 before gold, time or heals are touched.
    EXPECT_EQ(m_game->RestParty(255, 1, 1, 1, 10), 0);
    EXPECT_EQ(m_game->m_nLastFeedbackKind, 0) << "no time passed";
    EXPECT_EQ(m_game->m_nPartyGold, 100u);
    EXPECT_TRUE(PostedTo(dreamer->m_id).heals.empty());
    const auto responses = Queued<CMessageInsertResponse>();
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0]->m_targetId, dreamer->m_id);
    // The inn lets every member out of the store.
    std::set<int32_t> leaving;
    // A set, because the test asks which members were let out and not how many messages were sent.
    for (CMessageSetInStore* message : Queued<CMessageSetInStore>())
        leaving.insert(message->m_targetId);
    EXPECT_EQ(leaving, (std::set<int32_t>{Character(0)->m_id, dreamer->m_id}));
    EXPECT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(m_app->m_pScreenWorld));

    // A response without actions is no answer: the rest goes ahead.
    m_app->m_router.DiscardMessages();
    // The creature holds the script by a bare pointer, so the old one is deleted before the new
    // one takes its place.
    delete dreamer->m_pDreamScript;
    dreamer->m_pDreamScript = script(false);
    const uint32_t before = m_game->m_worldTime.GetCurrentTime();
    EXPECT_EQ(m_game->RestParty(255, 1, 0, 0, 0), 1);
    EXPECT_EQ(m_game->m_worldTime.GetCurrentTime(), before + 36000);
    EXPECT_TRUE(Queued<CMessageInsertResponse>().empty());
}

TEST_F(RestTest, AnInnRestEndsInTheStoreWhileItIsOpen)
{
    m_game->m_options.m_bRestHealParty = 0;
    CScreenStore* store = m_app->m_pScreenStore;
    // A rest from the rooms panel keeps the visit while the screen is left.
    const std::string rooms = "menu { name 'STORE_ROOMS' label { area 0 0 10 10 } }";
    uiLoadMenuText(rooms.data(), int(rooms.size()));
    ASSERT_EQ(uiPushMenu("STORE_ROOMS"), 1);
    const auto enter = [store] { store->EnterStore(CAIObjectType(), CAIObjectType(), CResRef("SHOP")); };
    struct Case {
        bool open;
        int32_t showMovie;
        int32_t result;
        bool inStore;
    };
    // The movie flag changes only the result, 0 instead of 1. The screen at the end depends on
    // whether the store is open.
    for (const Case& c : {Case{true, 0, 1, true}, Case{true, 1, 0, true}, Case{false, 0, 1, false},
                          Case{false, 1, 0, false}}) {
        if (c.open)
            enter();
        else
            store->ReleaseStore();
        ASSERT_EQ(store->HasStoreOpen(), c.open);
        // Starts from the screen opposite to the expected one, so that a rest that switches
        // nothing fails.
        m_app->SelectEngine(c.open ? static_cast<CWarp*>(m_app->m_pScreenWorld) : store);
        m_game->m_nPartyGold = 100;
        EXPECT_EQ(m_game->RestParty(255, 2, 1, c.showMovie, 10), c.result) << c.open << c.showMovie;
        // The night is paid in each of the four cases.
        EXPECT_EQ(m_game->m_nPartyGold, 90u);
        const CWarp* expected = c.inStore ? static_cast<CWarp*>(store) : m_app->m_pScreenWorld;
        EXPECT_EQ(m_app->GetActiveEngine(), expected) << c.open << c.showMovie;
    }

    // Renting a room from the store screen: refused without the price.
    enter();
    m_app->m_pProjector->m_movie = "";
    // One gold short of the price of 10.
    m_game->m_nPartyGold = 9;
    store->SetRoomType(2);
    store->RestParty();
    EXPECT_EQ(m_game->m_nPartyGold, 9u);
    EXPECT_EQ(store->GetRoomType(), 0) << "a room the party cannot pay is given up";
    // Exactly the price is enough and leaves 0.
    m_game->m_nPartyGold = 10;
    store->SetRoomType(2);
    store->RestParty();
    EXPECT_EQ(m_game->m_nPartyGold, 0u);
    // The name of the movie shows that the rest itself began and went by way of the projector.
    EXPECT_EQ(m_app->m_pProjector->m_movie, "RESTINN");
    store->ReleaseStore();
    uiPopMenu("STORE_ROOMS");
}

TEST_F(RestTest, TheRestMovieFollowsTheAreaAndTheInn)
{
    m_game->m_options.m_bRestHealParty = 0;
    struct Case {
        uint16_t type;
        const char* dayMovie;
        int32_t inn;
        uint32_t timeOfDay;
        const char* movie;
    };
    // The day movie plays from 27000 up to 94499 and only where the area names one; otherwise
    // "REST" is used. The last row is 108000 + 26999, which is one tick before morning on the next
    // day. An inn, or area type 0, shows "RESTINN" whatever the hour.
    for (const Case& c : {Case{0x01, "", 0, 27000, "REST"}, Case{0x01, "", 0, 94500, "REST"},
                          Case{0x20, "", 0, 50000, "RESTDUNG"}, Case{0x08, "", 1, 50000, "RESTINN"},
                          Case{0x00, "", 0, 50000, "RESTINN"}, Case{0x01, "DAYREST", 0, 94499, "DAYREST"},
                          Case{0x01, "DAYREST", 0, 108000 + 26999, "REST"}}) {
        m_area->m_areaRecord[CGameArea::kAreaTypeOffset] = uint8_t(c.type);
        m_area->m_restMovieDay = c.dayMovie;
        // Set directly, because a rest moves the clock on and the rows need exact times.
        m_game->m_worldTime.m_gameTime = c.timeOfDay;
        m_app->m_pProjector->m_movie = "";
        m_game->m_nPartyGold = 100;
        // Returns 0 because a movie was started.
        EXPECT_EQ(m_game->RestParty(255, 1, c.inn, 1, 0), 0) << c.movie;
        EXPECT_EQ(m_app->m_pProjector->m_movie, c.movie) << c.type;
    }
}

TEST_F(RestTest, DreamsComeBeforeTheirChapterAndTheLastOneOnlySometimes)
{
    m_game->m_options.m_bRestHealParty = 0;
    Override("DRMTXT3.2DA",
             datakit::TwoDAWriter().Columns({"0"}).Row("SWITCH", {"DEFAULT"}).Row("DEFAULT", {"1"}).Build());
    // The table is written after the start and is found only once the overrides have been scanned.
    dimmScanOverrides("*", "2da");
    // Sets the globals anew on each call, so the calls do not build on one another, and returns
    // the number of the last dream afterwards.
    auto rest = [this](int32_t dream, int32_t chapter, int32_t shownLast) {
        GameSetGlobal("DREAM", dream);
        GameSetGlobal("CHAPTER", chapter);
        m_game->m_bDreamShownLastRest = shownLast;
        m_game->RestParty(255, 1, 0, 0, 0);
        m_app->m_router.DiscardMessages();
        return GameFindGlobal("DREAM")->m_intValue;
    };
    // Dream 3 lies before chapter 4, so it comes for certain, even right after a rest with a
    // dream.
    EXPECT_EQ(rest(2, 4, 1), 3);
    EXPECT_EQ(m_game->m_bDreamShownLastRest, 1);
    // The dream's text screen takes over from the rest.
    EXPECT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(m_app->m_pScreenChapter));
    EXPECT_STREQ(m_app->m_pScreenChapter->m_sTextTable.GetString(), "DRMTXT3");
    EXPECT_EQ(m_app->m_pScreenChapter->m_nEngineState, 1);
    // Dream 4 belongs to the running chapter 4. Without a text table for it the counter stays at
    // 3.
    EXPECT_EQ(rest(3, 4, 0), 3) << "no table for chapter 4";

    Override("DRMTXT4.2DA", datakit::TwoDAWriter().Columns({"TEXT"}).Row("1", {"1"}).Build());
    dimmScanOverrides("*", "2da");
    EXPECT_EQ(rest(3, 4, 1), 3) << "not twice in a row";
    int dreams = 0;
    // Each call starts from dream 3 again, so these are 300 separate tries.
    for (int i = 0; i < 300; ++i)
        dreams += rest(3, 4, 0) == 4;
    // A chance of one in three gives about 100 of 300. The limits lie 40 to either side, wide
    // enough for random draws.
    EXPECT_GT(dreams, 60);
    EXPECT_LT(dreams, 140);
}

// The same game drawn on a real GL context: 512 x 384 device pixels under a
// 1024 x 768 virtual screen (scale 0.5).
class SaveGameCaptureTest : public SaveGameTest {
protected:
    static std::string Portrait(uint32_t rgb)
    {
        // The size the portrait box shows a picture at.
        datakit::BmpImage image;
        image.width = 54;
        image.height = 84;
        // A single palette colour with every pixel at index 0 gives a plain picture, so one pixel
        // is enough to recognise it later.
        image.palette = {rgb};
        image.pixels.assign(54 * 84, 0);
        return datakit::WriteBmp(image);
    }
    void SetUp() override
    {
        // Written before the base SetUp(), which starts the application and with it the search for
        // resources.
        Override("PRED.BMP", Portrait(0xC00000));
        Override("PBLUE.BMP", Portrait(0x0000C0));
        Override("PWHITE.BMP", Portrait(0xFFFFFF));
        SaveGameTest::SetUp();
        // The context has to exist before the draw layer starts on it.
        m_gl = std::make_unique<GLContext>(512, 384);
        ASSERT_TRUE(m_gl->Ok());
        ASSERT_TRUE(StartDrawLayer(1024, 768, 512, 384));
        ASSERT_NE(m_app->m_pDisplay, nullptr);
        // The display must know both sizes, since a capture converts from virtual units to device
        // pixels.
        m_app->m_pDisplay->m_vid.SetImageSize(512, 384);
        VidSetVirtualScreenSize(1024, 768);
        // Only now do the members exist. The pictures are told apart by colour.
        SetPortrait(Character(0), "PRED");
        SetPortrait(Character(1), "PBLUE");
    }
    void TearDown() override
    {
        // The game goes first, while the context is still there for whatever it releases. Then the
        // draw layer is shut down, and the context goes last.
        GameStartTest::TearDown();
        DrawShutdown();
        m_gl.reset();
    }
    static void SetPortrait(CGameSprite* creature, const char* name)
    {
        // Writes the resource name into the raw bytes of the statistics field, as a creature file
        // would hold it.
        CResRef(name).CopyTo(reinterpret_cast<uint8_t*>(creature->m_baseStats.m_portraitSmall));
    }
    fs::path File(const char* save, const char* name) const { return SaveFolder(save) / name; }
    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Width, height and the first pixel (0xRRGGBB) of a 24-bit BMP file.
    struct Bmp {
        int width;
        int height;
        uint32_t first;
    };
    static Bmp ReadBmp(const fs::path& path)
    {
        const std::string bytes = Read(path);
        // A 54-byte header and the three bytes of one pixel; anything shorter is reported as 0 by
        // 0.
        if (bytes.size() < 57)
            return {0, 0, 0};
        // Reads just the two low bytes, enough for pictures below 65536 pixels a side. Width and
        // height stand at bytes 18 and 22.
        auto u32 = [&bytes](size_t at) { return int(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8); };
        return {u32(18), u32(22),
                uint32_t(uint8_t(bytes[56])) << 16 | uint32_t(uint8_t(bytes[55])) << 8 | uint8_t(bytes[54])};
    }
    void ClearFrame(float grey)
    {
        glClearColor(grey, grey, grey, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // The clear went to GL directly, past the draw layer, whose remembered state is reset so
        // that later drawing starts from known ground.
        DrawResetState();
    }
    std::unique_ptr<GLContext> m_gl;
};

TEST_F(SaveGameCaptureTest, PortraitsAreNumberedWithoutGapsAndAllWhiteOnesAreLeftOut)
{
    const int32_t red = m_game->m_characterPortraits[0], blue = m_game->m_characterPortraits[1];
    // The second id belongs to no creature, and the last two places are empty. The three valid
    // ones have to be numbered 0, 1 and 2.
    const int32_t order[6] = {red, 0x7FFF1234, blue, red, -1, -1};
    std::copy(order, order + 6, m_game->m_characterPortraits);
    // With the expansion flag the save also gets ZEHTEMP.bmp, a copy of the first portrait, which
    // marks it in the lists.
    m_game->m_bMissionPack25 = 1;
    m_game->m_sLastSaveName = "Mine";
    ClearFrame(0);
    // The third argument asks for the pictures.
    ASSERT_TRUE(m_game->SaveGame(0, false, true, false));
    m_game->m_bMissionPack25 = 0;
    struct Expect {
        const char* file;
        uint32_t colour;
    };
    for (const Expect& e : {Expect{"PORTRT0.bmp", 0xC00000}, Expect{"PORTRT1.bmp", 0x0000C0},
                            Expect{"PORTRT2.bmp", 0xC00000}}) {
        const Bmp bmp = ReadBmp(File("Mine", e.file));
        EXPECT_EQ(bmp.width, 54) << e.file;
        EXPECT_EQ(bmp.height, 84) << e.file;
        EXPECT_EQ(bmp.first, e.colour) << e.file;
    }
    EXPECT_FALSE(fs::exists(File("Mine", "PORTRT3.bmp")));
    EXPECT_EQ(Read(File("Mine", "ZEHTEMP.bmp")), Read(File("Mine", "PORTRT0.bmp")));

    // The order from above still holds, so red, white and red are left. The white one is skipped
    // and the second red becomes number 1.
    SetPortrait(Character(1), "PWHITE");
    m_game->m_sLastSaveName = "White";
    ASSERT_TRUE(m_game->SaveGame(0, false, true, false));
    EXPECT_EQ(ReadBmp(File("White", "PORTRT1.bmp")).first, 0xC00000u) << "the white one leaves no gap";
    EXPECT_FALSE(fs::exists(File("White", "PORTRT2.bmp")));
    EXPECT_FALSE(fs::exists(File("White", "ZEHTEMP.bmp")));
}

TEST_F(SaveGameCaptureTest, TheScreenshotWaitsForTheNextRenderUnlessTheSaveIsTheAutomaticOne)
{
    CVidDisplay& display = m_app->m_pDisplay->m_vid;
    m_game->m_sLastSaveName = "Mine";
    ClearFrame(0.25f);
    ASSERT_TRUE(m_game->SaveGame(0, false, true, false));
    // The portraits are written with the save itself, but the screenshot needs a freshly drawn
    // frame and waits.
    EXPECT_FALSE(fs::exists(File("Mine", "TARVON.bmp")));
    EXPECT_TRUE(fs::exists(File("Mine", "PORTRT0.bmp")));
    EXPECT_EQ(m_game->m_bSaveImagesPending, 1);
    EXPECT_EQ(m_game->m_sSaveImageArea, "AR0100");
    // Marks two draw states with values of their own; the capture has to leave them as it found
    // them.
    display.m_drawStates[0] = 3;
    display.m_drawStates[1] = 4;
    // Removed, so that its return proves that the capture writes the portraits again.
    fs::remove(File("Mine", "PORTRT0.bmp"));

    ClearFrame(0.25f);
    m_game->CapturePendingSaveImages();
    // The centred 510 x 384 virtual rectangle is 255 x 192 pixels here,
    // averaged in 2 x 2 blocks.
    const Bmp shot = ReadBmp(File("Mine", "TARVON.bmp"));
    // Half of 255 is 127: the odd last column does not fill a block and is dropped. 192 rows give
    // 96.
    EXPECT_EQ(shot.width, 127);
    EXPECT_EQ(shot.height, 96);
    EXPECT_TRUE(fs::exists(File("Mine", "PORTRT0.bmp"))) << "the portraits are taken again";
    // The request is used up, so a further render takes no second picture.
    EXPECT_EQ(m_game->m_bSaveImagesPending, 0);
    EXPECT_TRUE(m_game->m_sSaveImageArea.IsEmpty());
    EXPECT_EQ(display.m_drawStates[0], 3);
    EXPECT_EQ(display.m_drawStates[1], 4);

    // The automatic save takes it at once and not again; a white frame is no
    // picture.
    m_game->m_sLastSaveName = "Auto";
    ClearFrame(0.25f);
    ASSERT_TRUE(m_game->SaveGame(0, false, true, false));
    ASSERT_TRUE(fs::exists(File("Auto", "TARVON.bmp")));
    // Removed to show that the next render does not write it again: the automatic save has left
    // nothing pending.
    fs::remove(File("Auto", "TARVON.bmp"));
    m_game->CapturePendingSaveImages();
    EXPECT_FALSE(fs::exists(File("Auto", "TARVON.bmp")));

    m_game->m_sLastSaveName = "Blank";
    ASSERT_TRUE(m_game->SaveGame(0, false, true, false));
    // Marked as not loaded for this one capture only, and marked loaded again before the game is
    // taken down.
    m_game->GetVisibleArea()->m_loaded = 0;
    // A frame that is white all over counts as nothing drawn, as it does for the portraits.
    ClearFrame(1.0f);
    m_game->CapturePendingSaveImages();
    m_game->GetVisibleArea()->m_loaded = 1;
    EXPECT_FALSE(fs::exists(File("Blank", "TARVON.bmp")));
}

TEST_F(SaveGameCaptureTest, ASaveAndQuitEndsTheGameAtTheNextRender)
{
    // Set before the save. The save goes through as usual, and the end of the game waits until the
    // screenshot is on disk.
    m_app->m_pScreenSave->m_bSaveAndQuit = 1;
    m_game->m_sLastSaveName = "Mine";
    ASSERT_TRUE(m_game->SaveGame(0, false, true, false));
    ClearFrame(0);
    m_game->CapturePendingSaveImages();
    // The picture comes first: once the game has ended there would be no area left to show.
    EXPECT_TRUE(fs::exists(File("Mine", "TARVON.bmp")));
    EXPECT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(m_app->m_pScreenStart));
    EXPECT_EQ(m_game->m_nCharacters, 0);
    EXPECT_EQ(m_game->GetVisibleArea(), nullptr);
    // Cleared, so that the next ordinary save does not end its game.
    EXPECT_EQ(m_app->m_pScreenSave->m_bSaveAndQuit, 0);
}

TEST_F(SaveGameCaptureTest, ASaveAndQuitInASessionLeavesItForTheConnectionScreen)
{
    m_app->m_network.m_nSessionState = 1;
    m_app->m_network.m_bHosting = 1;
    CScreenMultiPlayer* lobby = m_app->m_pScreenMultiPlayer;
    // This and the start screen's state get values other than 0, so that the reset after leaving
    // the session can be seen.
    lobby->m_nPendingState = 5;
    m_app->m_messenger.m_bInSession = 1;
    m_app->m_pScreenStart->m_nEngineState = 3;
    m_app->m_pScreenSave->m_bSaveAndQuit = 1;
    m_game->m_sLastSaveName = "Shared";
    ASSERT_TRUE(m_game->SaveGame(0, false, true, false));
    ClearFrame(0);
    m_game->CapturePendingSaveImages();

    // The screenshot still goes to the session's own folder, before the session is left.
    EXPECT_TRUE(fs::exists(fs::path(m_home.Path()) / "mpsave" / "Shared" / "TARVON.bmp"));
    EXPECT_EQ(m_app->m_pScreenStart->m_nEngineState, 0);
    EXPECT_EQ(lobby->m_nPendingState, 0);
    EXPECT_EQ(lobby->m_nNotifiedState, 0);
    EXPECT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(m_app->m_pScreenConnection));
    // No reason was recorded: the general text shows.
    EXPECT_EQ(GameLuaGetNumber("TEXT_popup_info", 0), double(0xF004A2));
    EXPECT_EQ(m_app->m_network.m_nSessionState, 0);
    // Reason 1 is recorded when the session is left this way.
    EXPECT_EQ(m_app->m_network.m_nLastLeaveReason, 1);
    EXPECT_EQ(m_app->m_messenger.m_bInSession, 0);
    EXPECT_EQ(m_game->m_nCharacters, 0);
    EXPECT_EQ(m_app->m_pScreenSave->m_bSaveAndQuit, 0);
}

TEST_F(SaveGameCaptureTest, TheCloudCopyIsPackedAndUploadedWhenCloudSavesAreOn)
{
    // The cloud store is the test client library built beside the tests.
    const char* binary = getenv("TARVON_TEST_BINARY_DIR");
    // Falls back to the working directory when the variable is not set.
    const std::string library = std::string(binary ? binary : ".") + "/testlibs/libfake_steam_api.so";
    // The handle is used to call the library's own control functions, which the client class does
    // not know.
    void* handle = dlopen(library.c_str(), RTLD_NOW);
    ASSERT_NE(handle, nullptr) << dlerror();
    // The library keeps its state between uses, so it is reset before the test counts uploads.
    reinterpret_cast<void (*)()>(dlsym(handle, "FakeSteam_Reset"))();
    FakeSteamScript& script = *reinterpret_cast<FakeSteamScript* (*)()>(dlsym(handle, "FakeSteam_Script"))();
    // The application's client is rebuilt in place over it (the usual
    // library names find nothing here).
    const char* names[] = {library.c_str(), nullptr};
    // Destroyed and rebuilt at the same address, so that whatever points at the application's
    // client goes on working. The name list ends with a null pointer.
    m_app->m_steam.~CSteam();
    new (&m_app->m_steam) CSteam(names);
    ASSERT_TRUE(m_app->CanCloudSave());

    const fs::path cloud = fs::path(m_home.Path()) / "cloudsave" / "save_Mine.cloud";
    // Off comes first: a file found in the second round can then have come only from that round.
    for (int32_t enabled : {0, 1}) {
        m_game->m_options.m_bCloudSavesEnabled = enabled;
        m_game->m_sLastSaveName = "Mine";
        ASSERT_TRUE(m_game->SaveGame(0, false, true, false));
        // The upload happens in the capture and not in the save, since the archive has to include
        // the screenshot.
        ClearFrame(0);
        LogCapture log;
        m_game->CapturePendingSaveImages();
        EXPECT_EQ(fs::exists(cloud), enabled == 1);
        // The log shows the path with a doubled slash, which still names the file checked above.
        EXPECT_EQ(log.Contains("Cloud save path: home:/cloudsave//save_Mine.cloud"), enabled == 1);
    }
    // The zip holds the save folder's files, the screenshot included, and
    // went to the store under its plain name.
    const std::string zip = Read(cloud);
    // File names stand uncompressed in a zip archive, so a search through its bytes finds them.
    for (const char* file : {"TARVON.gam", "TARVON.SAV", "TARVON.bmp", "PORTRT0.bmp"})
        EXPECT_NE(zip.find(file), std::string::npos) << file;
    // One upload over both rounds, with the same bytes as the local copy.
    ASSERT_EQ(script.cloud.size(), 1u);
    EXPECT_EQ(script.cloud[0].name, "save_Mine.cloud");
    EXPECT_EQ(script.cloud[0].data, zip);
    m_game->m_options.m_bCloudSavesEnabled = 0;
    // The script object lies in the library, so it must not be touched after this.
    dlclose(handle);
}

} // namespace
