/*
 * Writes save folders into the test's home, starts a game and checks which are offered for import
 * as engine mode, mission pack flag and campaign name change.
 */
#include "tests/tarvon/game/GameStartFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ListImportSaveGamesTest = GameStartTest;

// Takes ownership: the list is deleted once copied, so the caller must not use it again.
std::vector<std::string> Items(CStringList* list)
{
    std::vector<std::string> out;
    for (POSITION at = list->GetHeadPosition(); at;)
        out.push_back(list->GetNext(at).GetString());
    delete list;
    return out;
}

TEST_F(ListImportSaveGamesTest, ListsTheFoldersOfTheGameStateWithTheirFullPaths)
{
    for (const char* save : {"save/Beta", "save/Alpha", "mpsave/Gamma", "save/Expansion"})
        m_home.WriteFile(std::string(save) + "/TARVON.gam", "GAMEV2.0");
    // Of the folders holding a game file, only this one gets the bitmap, and only it drops out
    // under m_bMissionPack25.
    m_home.WriteFile("save/Expansion/ZEHTEMP.bmp", "BM");
    // Without a TARVON.gam this folder must stay out of every list.
    m_home.WriteFile("save/NoGame/Tarvon.bmp", "BM");
    Start();

    // The engine mode without import folders lists nothing.
    EXPECT_FALSE(m_game->HasImportSaveGames());
    EXPECT_TRUE(Items(m_game->ListImportSaveGames()).empty());

    g_engineIdentity.engineMode = 2;
    EXPECT_TRUE(m_game->HasImportSaveGames());
    // The order counts too: mpsave before save, and Alpha before Beta though Beta was written
    // first.
    EXPECT_EQ(Items(m_game->ListImportSaveGames()),
              (std::vector<std::string>{"home:/mpsave/Gamma", "home:/save/Alpha", "home:/save/Beta",
                                        "home:/save/Expansion"}));

    // The arena add-on reads the same folders without the expansion saves.
    g_engineIdentity.engineMode = 0;
    m_game->m_bMissionPack25 = 1;
    EXPECT_TRUE(m_game->HasImportSaveGames());
    EXPECT_EQ(Items(m_game->ListImportSaveGames()),
              (std::vector<std::string>{"home:/mpsave/Gamma", "home:/save/Alpha", "home:/save/Beta"}));
    m_game->m_bMissionPack25 = 0;
    // Mode and pack flag are both 0 here, so the campaign name alone must make the answer true.
    m_game->m_sCampaign = "SIDE";
    EXPECT_TRUE(m_game->HasImportSaveGames());
}

} // namespace
