// The save screen inside a started game: the slots and gameSaves it lists,
// the folder names and numbers it gives new and overwritten saves, refused
// names, and what follows a save in each mode.

#include "tests/tarvon/screens/SaveLoadFixture.h"

#include "tarvon/game/GameContext.h"
#include "tests/support/LogCapture.h"

namespace {

using CScreenSaveTest = SaveLoadScreensTest;

TEST_F(CScreenSaveTest, TheSlotsListThisCampaignsReadableSavesAndTheRunningGame)
{
    WriteSaveFolder("000000007-Alpha");
    WriteSaveFolder("000000012-Beta", true);
    WriteSaveFolder("Old");
    WriteSaveFolder("default");
    m_home.WriteFile("save/Broken/TARVON.gam", "GAMEV9.9 a game file of another version");
    m_save->SetMode(CScreenSave::kModeStay);

    // Two readable saves of this campaign, then the empty slot.
    ASSERT_EQ(m_save->m_slots.GetCount(), 3);
    EXPECT_EQ(m_save->m_slots.Get(0)->m_fileName, "000000007-Alpha");
    EXPECT_EQ(m_save->m_slots.Get(1)->m_fileName, "Old");
    EXPECT_TRUE(m_save->m_slots.Get(2)->m_fileName.IsEmpty());
    EXPECT_EQ(m_save->m_nFirstVisibleRow, 0);
    EXPECT_EQ(m_save->GetEngineState(), CScreenSave::kModeStay);
    EXPECT_EQ(LuaText("#gameSaves.files"), "2");
    EXPECT_EQ(LuaText("gameSaves.files[1].fileName"), "000000007-Alpha");
    EXPECT_EQ(LuaText("gameSaves.files[1].slotName"), "Alpha");
    EXPECT_EQ(LuaText("gameSaves.files[2].slotIndex"), "1");
    EXPECT_EQ(LuaText("gameSaves.currentGameInfo.time"), SelfName(kTimeFormat));
    EXPECT_EQ(LuaText("gameSaves.currentGameInfo.chapter"), "#5");
    EXPECT_EQ(LuaText("sortCount"), "1");
    // The other campaign's numbers count for the next save.
    EXPECT_EQ(m_save->GetNextSaveNumber(), 13);

    // In the arena add-on the chapter is its text and the number.
    m_game->m_bMissionPackQES = 1;
    m_save->RefreshGameSlots();
    EXPECT_EQ(LuaText("gameSaves.currentGameInfo.chapter"), SelfName(kArenaChapter) + " 1");
    m_game->m_bMissionPackQES = 0;

    // With more than four the last rows are in view.
    for (const char* name : {"000000001-A", "000000002-B", "000000003-C"})
        WriteSaveFolder(name);
    m_save->SetMode(CScreenSave::kModeStay);
    EXPECT_EQ(m_save->m_slots.GetCount(), 6);
    EXPECT_EQ(m_save->m_nFirstVisibleRow, 2);
}

TEST_F(CScreenSaveTest, NewAndOverwrittenSlotsTakeTheirNumbers)
{
    WriteSaveFolder("000000007-Alpha");
    WriteSaveFolder("000000012-Beta", true);
    WriteSaveFolder("Old");
    auto slotOf = [this](const char* name) {
        for (int i = 0; i < m_save->m_slots.GetCount(); ++i)
            if (m_save->m_slots.Get(i)->m_fileName == name)
                return i;
        return -1;
    };
    struct Step {
        const char* overwrite; // null: the empty slot
        const char* name;
        const char* written;
        const char* gone;
    };
    const Step steps[] = {
        {nullptr, "  Gamma  ", "000000013-Gamma", nullptr},
        {"000000007-Alpha", "Gamma", "000000007-Gamma", "000000007-Alpha"},
        {"Old", "Renamed", "000000014-Renamed", "Old"},
        // The same name again replaces the folder in place.
        {"000000007-Gamma", "Gamma", "000000007-Gamma", nullptr},
    };
    for (const Step& step : steps) {
        m_save->SetMode(CScreenSave::kModeStay);
        const int slot = step.overwrite ? slotOf(step.overwrite) : m_save->m_slots.GetCount() - 1;
        ASSERT_GE(slot, 0) << step.written;
        EXPECT_TRUE(m_save->SaveGame(slot, step.name)) << step.written;
        EXPECT_TRUE(SaveExists(step.written)) << step.written;
        EXPECT_EQ(m_game->m_sLastSaveName, step.written);
        if (step.gone) {
            EXPECT_FALSE(SaveExists(step.gone)) << step.gone;
        }
        // The slots go once the save is made.
        EXPECT_EQ(m_save->m_slots.GetCount(), 0);
    }
    EXPECT_EQ(SaveFolders(), (std::vector<std::string>{"000000007-Gamma", "000000012-Beta", "000000013-Gamma",
                                                        "000000014-Renamed"}));
}

TEST_F(CScreenSaveTest, TheFirstSaveOfAllTakesTheSaveNameRowCount)
{
    m_save->SetMode(CScreenSave::kModeStay);
    ASSERT_EQ(m_save->m_slots.GetCount(), 1);
    EXPECT_TRUE(m_save->SaveGame(0, "First"));
    EXPECT_EQ(SaveFolders(), std::vector<std::string>{"000000003-First"});
}

TEST_F(CScreenSaveTest, NamesThatCannotBeFolderNamesWriteNothing)
{
    WriteSaveFolder("000000007-Alpha");
    for (const char* name : {"a.b", "Why?", "C:", "<x", "x>", "a|b", "st*r", "a/b", "a\\b", "say \"hi\""}) {
        m_save->SetMode(CScreenSave::kModeStay);
        Lua("popupRef = nil");
        EXPECT_FALSE(m_save->SaveGame(m_save->m_slots.GetCount() - 1, name)) << name;
        EXPECT_EQ(LuaText("popupRef"), std::to_string(kForbiddenName)) << name;
    }
    // A control character or an overlong name is refused with a log line.
    for (const std::string& name : {std::string("tab\there"), std::string(200, 'x')}) {
        m_save->SetMode(CScreenSave::kModeStay);
        LogCapture log;
        EXPECT_FALSE(m_save->SaveGame(m_save->m_slots.GetCount() - 1, name.c_str()));
        EXPECT_TRUE(log.Contains("Save screen: refused the saved-game name"));
    }
    // A slot the list does not hold.
    m_save->SetMode(CScreenSave::kModeStay);
    EXPECT_FALSE(m_save->SaveGame(7, "Fine"));
    EXPECT_FALSE(m_save->SaveGame(-1, "Fine"));
    EXPECT_EQ(SaveFolders(), std::vector<std::string>{"000000007-Alpha"});
}

// Overwriting a slot must not lose the old save when the new one cannot
// be written.
TEST_F(CScreenSaveTest, AFailedOverwriteKeepsTheOldSave)
{
    WriteSaveFolder("000000007-Alpha");
    m_save->SetMode(CScreenSave::kModeStay);
    ASSERT_EQ(m_save->m_slots.Get(0)->m_fileName, "000000007-Alpha");
    // The folder the save is first written into cannot be made.
    m_home.WriteFile("save.partial", "in the way");
    EXPECT_FALSE(m_save->SaveGame(0, "Gamma"));
    EXPECT_TRUE(SaveExists("000000007-Alpha"));
    EXPECT_FALSE(SaveExists("000000007-Gamma"));
}

TEST_F(CScreenSaveTest, DeletingASlotRemovesItsFolderAndListsAgain)
{
    WriteSaveFolder("000000007-Alpha");
    WriteSaveFolder("000000008-Kept");
    m_save->SetMode(CScreenSave::kModeStay);
    m_save->DeleteGame(0);
    EXPECT_FALSE(SaveExists("000000007-Alpha"));
    ASSERT_EQ(m_save->m_slots.GetCount(), 2);
    EXPECT_EQ(m_save->m_slots.Get(0)->m_fileName, "000000008-Kept");
    // The empty slot and a slot outside the list delete nothing.
    m_save->DeleteGame(1);
    m_save->DeleteGame(5);
    EXPECT_TRUE(SaveExists("000000008-Kept"));
}

TEST_F(CScreenSaveTest, TheModeDecidesWhatFollowsTheSave)
{
    CScreenWorld* world = m_app->m_pScreenWorld;
    // 0: back to the world, which says the game was saved.
    m_app->SelectEngine(m_save);
    m_save->SetMode(CScreenSave::kModeReturnToWorld);
    world->m_dialogLines.clear();
    ASSERT_TRUE(m_save->SaveGame(0, "Zero"));
    EXPECT_TRUE(Active(world));
    ASSERT_FALSE(world->m_dialogLines.empty());
    EXPECT_EQ(world->m_dialogLines.back().m_text, SelfName(kSavedText).c_str());
    EXPECT_EQ(world->m_dialogLines.back().m_textColor, 0x0CFF3Fu);

    // 2: the screen stays.
    m_app->SelectEngine(m_save);
    m_save->SetMode(CScreenSave::kModeStay);
    ASSERT_TRUE(m_save->SaveGame(m_save->m_slots.GetCount() - 1, "Two"));
    EXPECT_TRUE(Active(m_save));
    EXPECT_EQ(m_save->m_bSaveAndQuit, 0);
    // The menu still up reads no entry of the freed slots.
    EXPECT_EQ(LuaText("#gameSaves.files"), "0");

    // 1: the save asks to quit once its pictures are taken.
    m_save->SetMode(CScreenSave::kModeQuit);
    ASSERT_TRUE(m_save->SaveGame(m_save->m_slots.GetCount() - 1, "One"));
    EXPECT_EQ(m_save->m_bSaveAndQuit, 1);
    EXPECT_TRUE(Active(m_save));

    // 3: the game goes and the load screen lists the saves, the new one
    // among them.
    m_save->m_bSaveAndQuit = 0;
    m_save->SetMode(CScreenSave::kModeLoadNext);
    ASSERT_TRUE(m_save->SaveGame(m_save->m_slots.GetCount() - 1, "Three"));
    EXPECT_TRUE(Active(m_load));
    EXPECT_EQ(m_load->GetEngineState(), CScreenLoad::kModeSingleGame);
    EXPECT_EQ(m_game->m_nCharacters, 0);
    EXPECT_EQ(LuaText("gameSaves.files[#gameSaves.files].fileName"), "000000006-Three");
    EXPECT_EQ(LuaText("gameSaves.isImporting"), "0");
}

TEST_F(CScreenSaveTest, CancelReturnsToTheOptionsScreenWhereTheModeCameFromThere)
{
    for (int32_t mode : {0, 1, 2, 3}) {
        m_app->SelectEngine(m_save);
        m_save->SetMode(mode);
        m_save->OnMainCancelButtonClick();
        EXPECT_EQ(Active(m_options), mode != CScreenSave::kModeStay) << mode;
        EXPECT_EQ(m_save->m_slots.GetCount(), 0);
    }
}

} // namespace
