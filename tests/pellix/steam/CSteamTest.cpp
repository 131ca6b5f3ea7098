/*
 * Checks the Steam client's lifecycle, achievements and cloud saves against a scripted fake
 * library. Each test fills in the script or the home folder, opens a client and runs one or more
 * operations. It then compares the library calls recorded, the files on disk, the log and the
 * codes pushed as SDL events. The script outlives the client, so tests that open several clients
 * clear its call list in between.
 */
#include "pellix/resman/ContentArchives.h"
#include "pellix/settings/PellixSettings.h"
#include "pellix/steam/CSteam.h"
#include "pellix/steam/SteamAppWiring.h"
#include "tests/pellix/steam/SteamFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace {

using CSteamTest = SteamTest;

TEST_F(CSteamTest, WithoutTheLibraryEveryOperationReturnsAtOnce)
{
    // The save file and the enabled mod give the upload and the sync something to work on, so
    // doing nothing is down to the absent library.
    m_home.WriteFile("cloudsave/SAVE_one.cloud", "zip");
    Lua("options['Workshop Enabled'] = { ['11'] = '1' }");
    CSteam& steam = OpenWithoutLibrary();

    EXPECT_FALSE(steam.IsActive());
    EXPECT_TRUE(steam.IsWorkshopSyncDone());
    steam.UploadCloudSave("SAVE_one");
    steam.DownloadCloudSaves();
    steam.DeleteCloudSave("SAVE_one");
    steam.SyncWorkshopItems();
    steam.UnlockAchievement("ACH_ONE");
    steam.ResetAchievements();
    steam.RunCallbacks();
    steam.UploadMod("mymod");
    // The resource manager's wait for the sync ends at once.
    SteamInstallAppServices(&steam);
    // This mount waits for the workshop sync, so the test would hang here if an inactive client
    // did not report the sync as done.
    dimmMountContentArchives();
    SteamInstallAppServices(nullptr);
    dimmResetContentArchives();

    EXPECT_EQ(steam.GetCloudStatus(), -1);
    // One line in total, however many operations were tried after the failed load.
    EXPECT_EQ(m_log.Count("Steam not found"), 1u);
    EXPECT_FALSE(m_log.Contains("Steam Cloud Quota"));
    EXPECT_TRUE(CloudEvents().empty());
    EXPECT_STREQ(GetPrivateProfileValue("Workshop Enabled", "11"), "1");
    // Of the operations above, only UploadMod tells the user; the others return silently.
    EXPECT_EQ(m_messages, std::vector<std::string>{"ERROR: A connection to steam is required to upload to the workshop."});
    EXPECT_TRUE(Calls().empty());
}

TEST_F(CSteamTest, LifecycleAndAchievements)
{
    {
        CSteam& steam = Open();
        ASSERT_TRUE(steam.IsActive());
        EXPECT_FALSE(m_log.Contains("Steam not found"));
        EXPECT_EQ(steam.GetStagingFolder(), (m_install.Path() + "/mod_staging").c_str());
        steam.UnlockAchievement("ACH_ONE");
        steam.ResetAchievements();
        steam.DeleteCloudSave("SAVE_one");
        // Destroying the client is what records "Shutdown", so it has to happen before the calls
        // are compared.
        m_steam.reset();
    }
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Init", "RequestCurrentStats", "SetAchievement ACH_ONE", "StoreStats",
                                                 "ResetAllStats 1", "FileDelete SAVE_one.cloud", "Shutdown"}));

    // Refused by the library: inactive, and nothing but the shutdown follows.
    Script().calls.clear();
    // The library loads but its Init fails, which is a different path from the library being
    // absent. The shutdown call is still expected when the client is destroyed.
    Script().initResult = false;
    CSteam& refused = Open();
    EXPECT_FALSE(refused.IsActive());
    EXPECT_TRUE(refused.IsWorkshopSyncDone());
    refused.UnlockAchievement("ACH_ONE");
    refused.DownloadCloudSaves();
    EXPECT_EQ(refused.GetCloudStatus(), -1);
    m_steam.reset();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Init", "Shutdown"}));
}

TEST_F(CSteamTest, UploadCloudSaveWritesTheFileAndBothMetaCopies)
{
    m_home.WriteFile("cloudsave/SAVE_one.cloud", "zipdata");
    // The second copy of the meta file goes into this folder. The upload does not create it, as
    // the test for a missing save folder shows.
    std::filesystem::create_directories(m_home / "SAVE/one");
    CSteam& steam = Open();

    steam.UploadCloudSave("SAVE_one");

    EXPECT_TRUE(m_log.Contains("Steam Cloud Quota: 100000 / 1000000 bytes"));
    EXPECT_TRUE(Called("FileWrite SAVE_one.cloud 7"));
    // The meta file holds the timestamp as plain decimal text, with no line end.
    EXPECT_EQ(m_home.ReadFile("cloudsave/SAVE_one.cloud.meta"), "1700000000");
    EXPECT_EQ(m_home.ReadFile("SAVE/one/SAVE_one.cloud.meta"), "1700000000");
    EXPECT_TRUE(CloudEvents().empty());
}

TEST_F(CSteamTest, UploadCloudSaveRefusalsRaiseTheirCodes)
{
    struct Case {
        const char* name;
        off_t size; // -1: no file
        uint64_t available;
        int code;
    };
    // Each row fails for one reason. SAVE_limit is exactly the maximum size with twice that
    // available, so the limit itself is already refused and quota cannot be the cause. SAVE_quota
    // is one byte over what is available, 1001 against 1000. SAVE_escape does exist on disk, yet
    // its path gives the same code 5 as a missing file.
    const Case cases[] = {
        {"SAVE_missing", -1, 900000, 5},
        {"SAVE_limit", CSteam::kMaxCloudFileSize, 2 * uint64_t(CSteam::kMaxCloudFileSize), 7},
        {"SAVE_quota", 1001, 1000, 6},
        {"../SAVE_escape", 10, 900000, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script().calls.clear();
        Script().quotaTotal = 3 * uint64_t(CSteam::kMaxCloudFileSize);
        Script().quotaAvailable = c.available;
        if (c.size >= 0) {
            const std::string path = m_home.WriteFile(std::string("cloudsave/") + c.name + ".cloud", "");
            // Sets the size without writing the data, so even the file at the maximum size is
            // quick to make.
            ASSERT_EQ(truncate(path.c_str(), c.size), 0);
        }
        CSteam& steam = Open();
        steam.UploadCloudSave(c.name);
        // Reading the events also removes them, so each round sees only its own code.
        EXPECT_EQ(CloudEvents(), std::vector<int>{c.code});
        EXPECT_FALSE(Called(std::string("FileWrite ") + c.name + ".cloud " + std::to_string(c.size)));
        EXPECT_FALSE(std::filesystem::exists(m_home / (std::string("cloudsave/") + c.name + ".cloud.meta")));
    }
}

TEST_F(CSteamTest, UploadCloudSaveWithoutItsSaveFolderRaisesMetaCode)
{
    // There is no SAVE/gone folder, so the second meta copy fails. The copy in cloudsave is
    // written before that and stays, although the event reports an error.
    m_home.WriteFile("cloudsave/SAVE_gone.cloud", "zipdata");
    Open().UploadCloudSave("SAVE_gone");
    EXPECT_EQ(CloudEvents(), std::vector<int>{kSteamCloudMetaNotCreated});
    EXPECT_EQ(m_home.ReadFile("cloudsave/SAVE_gone.cloud.meta"), "1700000000");
}

TEST_F(CSteamTest, DownloadCloudSavesCopiesCloudFilesWithTheirTimestamps)
{
    // Each entry holds a name, contents, a timestamp and a size to report, where -1 means the real
    // length of the contents. SAVE_big has no contents but claims 200000000 bytes, which tests the
    // size check without a large buffer.
    Script().cloud = {
        {"SAVE_one.cloud", "abcd", 111, -1},
        {"notes.txt", "text", 5, -1},
        {"../escape.cloud", "evil", 6, -1},
        {"SAVE_big.cloud", "", 7, 200000000},
    };
    CSteam& steam = Open();
    steam.DownloadCloudSaves();

    // Skipped entries do not count as failures: the status is 0 and no event is raised, even
    // though three of the four files were not written.
    EXPECT_EQ(steam.GetCloudStatus(), 0);
    EXPECT_EQ(m_home.ReadFile("cloudsave/SAVE_one.cloud"), "abcd");
    EXPECT_EQ(m_home.ReadFile("cloudsave/SAVE_one.cloud.meta"), "111");
    EXPECT_TRUE(m_log.Contains("SAVE_one.cloud: 4 bytes"));
    // The log lists notes.txt too, so files are logged before they are filtered by name.
    EXPECT_TRUE(m_log.Contains("notes.txt: 4 bytes"));
    EXPECT_FALSE(std::filesystem::exists(m_home / "cloudsave/notes.txt"));
    EXPECT_FALSE(std::filesystem::exists(m_home / "escape.cloud"));
    EXPECT_FALSE(std::filesystem::exists(m_home / "cloudsave/SAVE_big.cloud"));
    EXPECT_TRUE(CloudEvents().empty());
}

TEST_F(CSteamTest, DownloadCloudSavesStopsAtAFileThatCannotBeCreated)
{
    struct Case {
        const char* blocker; // a folder where the file should go
        int code;
    };
    for (const Case c : {Case{"cloudsave/SAVE_one.cloud", kSteamCloudDataNotCreated},
                         Case{"cloudsave/SAVE_one.cloud.meta", kSteamCloudMetaNotCreated}}) {
        SCOPED_TRACE(c.blocker);
        std::filesystem::remove_all(m_home / "cloudsave");
        // A folder that already has the file's name makes creating the file fail, whatever rights
        // the test runs with.
        std::filesystem::create_directories(m_home / c.blocker);
        Script().cloud = {{"SAVE_one.cloud", "abcd", 111, -1}, {"SAVE_two.cloud", "efgh", 222, -1}};
        CSteam& steam = Open();
        steam.DownloadCloudSaves();
        EXPECT_EQ(steam.GetCloudStatus(), -1);
        EXPECT_EQ(CloudEvents(), std::vector<int>{c.code});
        // SAVE_two has nothing in its way, so its absence proves that the first error ends the
        // whole download.
        EXPECT_FALSE(std::filesystem::exists(m_home / "cloudsave/SAVE_two.cloud"));
    }
}

} // namespace
