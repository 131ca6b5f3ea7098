/*
 * Checks mod uploads and the sync of subscribed workshop items against the scripted fake library.
 * Both are chains of asynchronous calls: each result arrives in RunCallbacks and may start the
 * next call. Tests therefore either pump until nothing is registered or step one callback at a
 * time to look at the state in between. The sync is also driven through the resource manager,
 * which mounts the content archives once it is done.
 */
#include "pellix/resman/ContentArchives.h"
#include "pellix/settings/PellixSettings.h"
#include "pellix/steam/CSteam.h"
#include "pellix/steam/SteamAppWiring.h"
#include "tests/pellix/steam/SteamFixture.h"
#include "tools/datakit/ZipWriter.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using CSteamWorkshopTest = SteamTest;

// Keeps the calls that start with one of the prefixes, in the order they were made, so a test can
// check a sequence and ignore unrelated calls. A call that fits two prefixes would appear twice,
// so prefixes passed together must not overlap.
std::vector<std::string> Matching(const std::vector<std::string>& calls, const std::vector<std::string>& prefixes)
{
    std::vector<std::string> out;
    for (const std::string& call : calls)
        for (const std::string& prefix : prefixes)
            if (call.rfind(prefix, 0) == 0)
                out.push_back(call);
    return out;
}

class CSteamUploadModTest : public CSteamWorkshopTest {
protected:
    void SetUp() override
    {
        CSteamWorkshopTest::SetUp();
        m_install.WriteFile("mod_staging/mymod.mod", "modzip");
        // Ids run from 1000 to 1119 and no title is "mymod". Steam returns at most 50 items per
        // query page, so the 120 items take three pages of 50, 50 and 20.
        for (int i = 0; i < 120; ++i)
            Script().publishedItems.push_back({SteamPublishedFileId(1000 + i), "other" + std::to_string(i)});
    }
    bool Staged(const std::string& name) const
    {
        return std::filesystem::exists(m_install / ("mod_staging/" + name + ".mod"));
    }
};

TEST_F(CSteamUploadModTest, PagesThroughTheUsersItemsThenCreatesANewOne)
{
    CSteam& steam = Open();
    steam.UploadMod("mymod");
    Pump();

    const std::string staging = m_install.Path() + "/mod_staging";
    // The search has to reach the last page before an item is created. The prefix "SetItem" covers
    // both title and content, so the list also fixes their order between start and submit.
    EXPECT_EQ(Matching(Calls(), {"CreateQuery", "CreateItem", "StartItemUpdate", "SetItem", "SubmitItemUpdate"}),
              (std::vector<std::string>{"CreateQuery account=66 page=1", "CreateQuery account=66 page=2",
                                        "CreateQuery account=66 page=3", "CreateItem 0", "StartItemUpdate 9001",
                                        "SetItemTitle mymod", "SetItemContent " + staging, "SubmitItemUpdate ''"}));
    EXPECT_EQ(m_messages, (std::vector<std::string>{"Uploading your mod: mymod.",
                                                    "Your mod has been uploaded. Thank-you for contributing to the "
                                                    "Tarvon Ostrel modding community!"}));
    // The staged archive and the emptied staging folder are gone.
    EXPECT_FALSE(std::filesystem::exists(staging));
}

TEST_F(CSteamUploadModTest, UpdatesTheItemWhoseTitleMatches)
{
    // Index 70 is the item with id 1070. It falls on the second page, so the search must go past
    // one page and then stop without asking for the third.
    Script().publishedItems[70].title = "mymod";
    const SteamPublishedFileId id = Script().publishedItems[70].id;
    CSteam& steam = Open();
    steam.UploadMod("mymod");
    // Stepped by hand because the archive renamed to the id exists only between the second and
    // third callback; Pump would run past that moment.
    steam.RunCallbacks(); // page 1: no match, ask for page 2
    steam.RunCallbacks(); // page 2: match, archive staged under the id, submitted
    EXPECT_TRUE(Staged(std::to_string(id)));
    EXPECT_FALSE(Staged("mymod"));
    steam.RunCallbacks(); // submitted

    // SetItemTitle is in the filter but not in the expected list: an update leaves the title alone
    // and submits a change note instead.
    EXPECT_EQ(Matching(Calls(), {"CreateQuery", "CreateItem", "StartItemUpdate", "SetItemTitle", "SubmitItemUpdate"}),
              (std::vector<std::string>{"CreateQuery account=66 page=1", "CreateQuery account=66 page=2",
                                        "StartItemUpdate " + std::to_string(id),
                                        "SubmitItemUpdate 'Content update.'"}));
    ASSERT_EQ(m_messages.size(), 3u);
    EXPECT_EQ(m_messages[1], "You already have a mod on Workshop with this name. Updating your mod with new files.");
    EXPECT_FALSE(Staged(std::to_string(id)));
    // No callback is left registered, so the chain has ended.
    EXPECT_TRUE(Script().registered.empty());
}

TEST_F(CSteamUploadModTest, FailedSubmitIsReportedAndStillCleansUp)
{
    Script().submitIoFailure = true;
    CSteam& steam = Open();
    steam.UploadMod("mymod");
    Pump();
    EXPECT_EQ(m_messages.back(), "Mod upload failed.");
    // 9001 is the id the fake gives a new item, and the archive was staged under that name. It
    // must be removed even when the submit fails.
    EXPECT_FALSE(Staged("9001"));
}

TEST_F(CSteamUploadModTest, RefusesAModNameThatIsNotAPlainFileName)
{
    CSteam& steam = Open();
    // Covers a parent path, an absolute path, a drive prefix, a subfolder and the empty name.
    for (const char* name : {"../mymod", "/tmp/mymod", "C:mymod", "sub/mymod", ""}) {
        steam.UploadMod(name);
        EXPECT_EQ(m_messages.back(), "Mod upload failed.") << name;
    }
    // The names are refused before the first query, so Steam is never asked about them.
    EXPECT_TRUE(Matching(Calls(), {"CreateQuery"}).empty());
}

TEST_F(CSteamWorkshopTest, SyncCopiesSubscribedItemsAndMarksTheSettings)
{
    // Each id covers one case: 11 is subscribed but switched off, 22 is subscribed but its details
    // request fails, 33 is subscribed with no setting yet, and 99 is switched on but no longer
    // subscribed.
    Lua("options['Workshop Enabled'] = { ['11'] = '0', ['22'] = '1', ['99'] = '1' }");
    Script().subscribed = {11, 22, 33};
    Script().failingDetails = {22};
    Script().installFolder = m_install.Path() + "/items/";
    for (const char* id : {"11", "22", "33"})
        ASSERT_TRUE(datakit::WriteZip(m_install / (std::string("items/") + id + "/" + id + ".mod"),
                                      {{"override/item.itm", id}}));

    CSteam& steam = Open();
    // Through the resource manager: it syncs and pumps until the sync is done.
    SteamInstallAppServices(&steam);
    dimmMountContentArchives();
    SteamInstallAppServices(nullptr);
    dimmResetContentArchives();

    EXPECT_TRUE(steam.IsWorkshopSyncDone());
    EXPECT_EQ(Matching(Calls(), {"RequestUGCDetails"}),
              (std::vector<std::string>{"RequestUGCDetails 11 60", "RequestUGCDetails 22 60", "RequestUGCDetails 33 60"}));
    // The failed request for 22 completes too. If it did not count, the wait for the sync would
    // not end.
    EXPECT_EQ(m_log.Count("OnRequestUGCDetailsCompleted"), 3u);
    EXPECT_TRUE(std::filesystem::exists(m_install / "workshop/11.mod"));
    EXPECT_FALSE(std::filesystem::exists(m_install / "workshop/22.mod"));
    EXPECT_TRUE(std::filesystem::exists(m_install / "workshop/33.mod"));
    EXPECT_STREQ(GetPrivateProfileValue("Workshop Enabled", "11"), "1");
    // Only the copy is skipped for 22; its setting stays on because it is still subscribed.
    EXPECT_STREQ(GetPrivateProfileValue("Workshop Enabled", "22"), "1");
    EXPECT_STREQ(GetPrivateProfileValue("Workshop Enabled", "33"), "1");
    EXPECT_STREQ(GetPrivateProfileValue("Workshop Enabled", "99"), "0");
}

TEST_F(CSteamWorkshopTest, SyncWithoutSubscriptionsIsDoneAtOnce)
{
    CSteam& steam = Open();
    steam.SyncWorkshopItems();
    EXPECT_TRUE(steam.IsWorkshopSyncDone());
    EXPECT_TRUE(Script().registered.empty());
}

} // namespace
