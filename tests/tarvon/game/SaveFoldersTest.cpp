#include "pellix/settings/PellixSettings.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/screens/CScreenLoad.h"
#include "tarvon/ui/VastriumSettings.h"
#include "tests/support/TarvonAppSupport.h"
#include "tools/datakit/TlkWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

// Save kinds: 0 "Auto", 1 the quick save rotating over rows 6 to 8, 2 the
// multiplayer save, 4 a kind whose count runs past the table.
class SaveFoldersTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        std::vector<datakit::TlkEntry> texts(12, {1, "", 0, 0, ""});
        const char* names[] = {"Auto", "QuickSave", "Multi", "Three", "Four", "Five", "Quick1", "Quick2", "Quick3"};
        for (int i = 0; i < 9; ++i)
            texts[size_t(i) + 1].text = names[i];
        m_install.WriteFile("dialog.tlk", datakit::WriteTlk(texts));
        Override("SAVENAME.2DA", datakit::TwoDAWriter("0")
                                     .Columns({"STRREF", "FIRST", "COUNT"})
                                     .Row("0", {"1", "0", "0"})
                                     .Row("1", {"2", "6", "3"})
                                     .Row("2", {"3", "0", "0"})
                                     .Row("3", {"4", "0", "0"})
                                     .Row("4", {"5", "7", "50"})
                                     .Row("5", {"6", "0", "0"})
                                     .Row("6", {"7", "0", "0"})
                                     .Row("7", {"8", "0", "0"})
                                     .Row("8", {"9", "0", "0"})
                                     .Build());
        Override("CAMPAIGN.2DA", datakit::TwoDAWriter().Columns({"SAVE_DIR"}).Row("NORTH", {"northsave"}).Build());
        MakeWithEngines();
        m_game = m_app->m_pGame;
    }
    // A saved game folder under home:/save (only a game file by default).
    void Save(const std::string& name, bool gameFile = true, bool expansion = false, const char* folder = "save")
    {
        const std::string dir = std::string(folder) + "/" + name + "/";
        m_home.WriteFile(dir + (gameFile ? "TARVON.gam" : "TARVON.bmp"), "GAMEV2.0");
        if (expansion)
            m_home.WriteFile(dir + "ZEHTEMP.bmp", "BM");
    }
    std::vector<std::string> Items(CStringList* list)
    {
        std::vector<std::string> out;
        for (POSITION at = list->GetHeadPosition(); at;)
            out.emplace_back(list->GetNext(at).GetString());
        delete list;
        return out;
    }
    static void NextSecond() { std::this_thread::sleep_for(std::chrono::milliseconds(1050)); }

    CVasGame* m_game = nullptr;
};

TEST_F(SaveFoldersTest, FoldersFollowTheKindTheSessionAndTheCampaign)
{
    EXPECT_EQ(m_game->GetSaveFolder(0), "home:/save");
    EXPECT_EQ(m_game->GetSaveFolder(6), "");
    m_game->m_bMissionPackQES = 1;
    EXPECT_EQ(m_game->GetSaveFolder(0), "home:/xjsave");
    m_app->m_network.m_nSessionState = 1;
    EXPECT_EQ(m_game->GetSaveFolder(0), "home:/mpxjsave");
    m_game->m_bDeathmatch = 1;
    EXPECT_EQ(m_game->GetSaveFolder(0), "home:/arenas");
    EXPECT_EQ(m_game->GetCloudSavePrefix(), "/arenas_");
    m_app->m_network.m_nSessionState = 0;
    m_game->m_bMissionPackQES = 0;
    EXPECT_EQ(m_game->GetCloudSavePrefix(), "/save_");

    m_game->m_bCampaignSet = 1;
    m_game->m_sCampaign = "NORTH";
    const std::vector<std::pair<int, std::string>> campaign = {
        {1, "home:/northsave"}, {2, "home:/mpnorthsave"}, {3, ""}, {4, "home:/northsave"},
        {5, "home:/mpnorthsave"}, {6, "home:/../Tarvon/save"}, {7, "home:/../Tarvon/mpsave"}, {8, ""},
    };
    for (const auto& [kind, folder] : campaign)
        EXPECT_EQ(m_game->GetSaveFolder(kind), folder.c_str()) << kind;
}

TEST_F(SaveFoldersTest, QuickSaveNamesRotateOverTheirSlots)
{
    EXPECT_EQ(m_game->GetSaveGameName(0, 0), "Auto");
    EXPECT_EQ(m_game->GetSaveGameName(1, 0), "QuickSave");
    // No slot saved: the first.
    EXPECT_EQ(m_game->GetSaveGameName(1, 1), "Quick1");
    EXPECT_EQ(m_game->GetSaveGameName(1, 2), "Quick1");
    Save("Quick3");
    NextSecond();
    Save("Quick1");
    // The second is missing: rotation 1 fills it; rotation 2 never names it.
    EXPECT_EQ(m_game->GetSaveGameName(1, 1), "Quick2");
    EXPECT_EQ(m_game->GetSaveGameName(1, 2), "Quick1");
    EXPECT_EQ(m_game->GetSaveGameTime("Quick2"), -1);
    EXPECT_GT(m_game->GetSaveGameTime("Quick1"), m_game->GetSaveGameTime("Quick3"));
    NextSecond();
    Save("Quick2");
    // All present: the oldest, and the newest.
    EXPECT_EQ(m_game->GetSaveGameName(1, 1), "Quick3");
    EXPECT_EQ(m_game->GetSaveGameName(1, 2), "Quick2");
    // A count past the table's last row rotates only over the rows there.
    EXPECT_EQ(m_game->GetOldestSaveSlot(4), 8);
    EXPECT_EQ(m_game->GetNewestSaveSlot(4), 7);
}

TEST_F(SaveFoldersTest, MultiplayerNamesCarryTheDateAsAFolderName)
{
    const CString name = m_game->GetSaveGameName(2, 0);
    EXPECT_EQ(name.Left(8), "Multi - ");
    EXPECT_EQ(name.GetLength(), 8 + 24);
    EXPECT_EQ(name.Find(':'), -1);
    EXPECT_EQ(name.Find('\n'), -1);
}

TEST_F(SaveFoldersTest, ListsHoldGameFoldersSortedWithSaveKindNamesLast)
{
    Save("000000002-Bbb");
    Save("Quick1");
    Save("000000001-Aaa");
    Save("zzz");
    Save("NoGame", false);
    Save("Exp", true, true);
    EXPECT_EQ(Items(m_game->ListSaveGames(false, false, 0, 1, 0, false)),
              (std::vector<std::string>{"000000001-Aaa", "000000002-Bbb", "zzz", "Quick1"}));
    EXPECT_EQ(m_game->m_options.m_bFilterGames, 1);
    EXPECT_EQ(Items(m_game->ListSaveGames(true, false, 0, 0, 1, false)),
              (std::vector<std::string>{"home:/save/Exp"}));
    WritePrivateProfileString("Game Options", "Filter Games", "0");
    EXPECT_EQ(Items(m_game->ListSaveGames(false, false, 0, 1, 0, false)).size(), 5u);
    // Both session kinds, and the sibling title's folders.
    Save("Together", true, false, "mpsave");
    EXPECT_EQ(Items(m_game->ListSaveGames(false, true, 0, 1, 0, false)).size(), 6u);
    EXPECT_EQ(Items(m_game->ListSaveGames(false, false, 0, 1, 0, true)).size(), 5u);
}

TEST_F(SaveFoldersTest, DeleteRemovesOnlyANamedFolderOfTheCurrentKind)
{
    Save("Gone");
    Save("Kept");
    EXPECT_TRUE(m_game->DeleteSaveGame("Gone"));
    EXPECT_FALSE(m_game->SaveGameExists("Gone", 0));
    EXPECT_FALSE(std::filesystem::exists(m_home.Path() + "/save/Gone"));
    EXPECT_FALSE(m_game->DeleteSaveGame("Gone"));
    for (const char* name : {"", ".", "..", "../save/Kept", "x\\..\\Kept"}) {
        EXPECT_FALSE(m_game->DeleteSaveGame(name)) << name;
        EXPECT_TRUE(m_game->SaveGameExists("Kept", 0));
    }
}

TEST_F(SaveFoldersTest, TheLoadScreenListFillsThroughTheSettingsServices)
{
    Save("000000001-Aaa");
    Save("default");
    Save("Exp", true, true);
    const VastriumSettingsServices& services = uiGetSettingsServices();
    ASSERT_NE(services.pRefreshSaveList, nullptr);
    ASSERT_NE(services.pSetFirstShownSave, nullptr);
    // Outside expansion mode the expansion save and "default" stay out.
    EXPECT_EQ(services.pRefreshSaveList(), 1);
    EXPECT_EQ(m_app->m_pScreenLoad->m_saveNames.GetHead(), "000000001-Aaa");
    m_game->m_bMissionPack25 = 1;
    EXPECT_EQ(services.pRefreshSaveList(), 1);
    EXPECT_EQ(m_app->m_pScreenLoad->m_saveNames.GetHead(), "Exp");
    services.pSetFirstShownSave(3);
    EXPECT_EQ(m_app->m_pScreenLoad->m_nFirstShownSave, 3);
}

} // namespace
