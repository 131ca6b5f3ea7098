/*
 * Checks how dimmCopyFromCloud turns the zip files under cloudsave/ in the home root into save
 * folders, and when it leaves a local save alone. A cloud file's name carries its target:
 * save_X.cloud unpacks to save/X, mpsave_Slot.cloud to mpsave/Slot. Its version is a number in a
 * .meta file beside it, and the copy records that number under the same .meta name inside the save
 * folder, where a later run can compare the two.
 */
#include "pellix/resman/CloudSave.h"
#include "pellix/resman/ResRoots.h"
#include "tests/pellix/resman/ResmanFixture.h"
#include "tools/datakit/ZipWriter.h"

class CloudSaveTest : public ResmanTest {
protected:
    // A cloud file holding one save folder, with its version file.
    void WriteCloud(const std::string& cloudName, const std::string& gameBytes, const char* szVersion)
    {
        // An ASSERT that fails here ends only this helper, so the calling test still runs on to
        // its own checks.
        ASSERT_TRUE(datakit::WriteZip(m_home / ("cloudsave/" + cloudName),
                                      {{"TARVON.gam", gameBytes}, {"TARVON.sav", "SAV V1.0"}}));
        if (szVersion != nullptr)
            m_home.WriteFile("cloudsave/" + cloudName + ".meta", szVersion);
    }
    void WriteLocal(const std::string& folder, const std::string& cloudName, const char* szVersion, bool bWithGame)
    {
        if (bWithGame)
            m_home.WriteFile(folder + "/TARVON.gam", "local");
        m_home.WriteFile(folder + "/TARVON.sav", "SAV V1.0");
        if (szVersion != nullptr)
            m_home.WriteFile(folder + "/" + cloudName + ".meta", szVersion);
    }
};

TEST_F(CloudSaveTest, NewCloudSaveIsUnpackedAndItsVersionRecorded)
{
    WriteCloud("save_000000001-Quick.cloud", "cloud", "42");
    LogCapture log;
    dimmCopyFromCloud();
    EXPECT_EQ(m_home.ReadFile("save/000000001-Quick/TARVON.gam"), "cloud");
    EXPECT_EQ(m_home.ReadFile("save/000000001-Quick/save_000000001-Quick.cloud.meta"), "42");
    EXPECT_TRUE(log.Contains("dimmCopyFromCloud()"));
    EXPECT_TRUE(log.Contains("saveName = 000000001-Quick"));
    EXPECT_TRUE(log.Contains("42"));
    EXPECT_TRUE(log.Contains("read meta file: " + m_home.Path() + "/cloudsave/save_000000001-Quick.cloud.meta"));
}

TEST_F(CloudSaveTest, LocalVersionDecidesWhereTheCopyGoes)
{
    struct Case {
        const char* local;
        bool withGame;
        const char* expectGameIn;  // folder holding the cloud's game file, or null
    };
    // The cloud side stays at version 42. A local folder without a .meta file is treated like an
    // older copy, and version 99 does not protect a folder that lacks TARVON.gam: the game file
    // counts before the version does.
    const Case cases[] = {
        {"42", true, nullptr},                // same version: skipped
        {"50", true, nullptr},                // newer local copy: skipped
        {"41", true, "Slot_CLOUD_VERSION"},   // older local copy: lands beside it
        {nullptr, true, "Slot_CLOUD_VERSION"},
        {"99", false, "Slot"},                // no game file: copied over it
    };
    for (const Case& c : cases) {
        // A new home root for each row, set before the call, keeps one row's folders and versions
        // from deciding the next.
        TempDir home;
        dimmSetRootPaths(m_install.Path().c_str(), home.Path().c_str());
        ASSERT_TRUE(datakit::WriteZip(home / "cloudsave/mpsave_Slot.cloud", {{"TARVON.gam", "cloud"}, {"TARVON.sav", "s"}}));
        home.WriteFile("cloudsave/mpsave_Slot.cloud.meta", "42");
        if (c.withGame)
            home.WriteFile("mpsave/Slot/TARVON.gam", "local");
        // Written in every row, so the folder exists even where the game file does not.
        home.WriteFile("mpsave/Slot/TARVON.sav", "local");
        if (c.local != nullptr)
            home.WriteFile("mpsave/Slot/mpsave_Slot.cloud.meta", c.local);
        dimmCopyFromCloud();
        const std::string local = c.withGame ? "local" : "";
        if (c.expectGameIn == nullptr) {
            EXPECT_EQ(home.ReadFile("mpsave/Slot/TARVON.gam"), local) << c.local;
            EXPECT_FALSE(dimmDirectoryExists("home:/mpsave/Slot_CLOUD_VERSION")) << c.local;
        } else {
            EXPECT_EQ(home.ReadFile(std::string("mpsave/") + c.expectGameIn + "/TARVON.gam"), "cloud");
            EXPECT_EQ(home.ReadFile(std::string("mpsave/") + c.expectGameIn + "/mpsave_Slot.cloud.meta"), "42");
        }
    }
}

TEST_F(CloudSaveTest, BrokenOrBadlyNamedCloudFilesChangeNothing)
{
    m_home.WriteFile("cloudsave/save_Broken.cloud", "not a zip");
    m_home.WriteFile("cloudsave/save_Broken.cloud.meta", "7");
    // Split at the underscore, this name would give a folder C:, save_.cloud an empty save name
    // that lands in save/ itself, and the third has nothing to split; the checks below look for
    // those results.
    WriteCloud("C:_Game.cloud", "cloud", "9");
    WriteCloud("save_.cloud", "cloud", "9");
    WriteCloud("nounderscore.cloud", "cloud", "9");
    LogCapture log;
    dimmCopyFromCloud();
    EXPECT_FALSE(dimmFileExists("home:/save/Broken/save_Broken.cloud.meta"));
    EXPECT_FALSE(dimmDirectoryExists("home:/C:"));
    EXPECT_FALSE(dimmFileExists("home:/save/TARVON.gam"));
    EXPECT_TRUE(log.Contains("refusing cloud file C:_Game.cloud"));
    EXPECT_TRUE(log.Contains("refusing cloud file save_.cloud"));
    EXPECT_TRUE(log.Contains("nounderscore.cloud is not named"));
}

TEST_F(CloudSaveTest, MetaVersionIsZeroWhenMissingAndReadsDecimalText)
{
    // The caller passes the path without .meta. Reading stops at the first character that is not a
    // digit, so 12junk gives 12, and 18446744073709551615 is the largest value 64 bits hold.
    EXPECT_EQ(dimmReadMetaVersion("home:/nothing"), 0u);
    m_home.WriteFile("v.meta", "18446744073709551615");
    EXPECT_EQ(dimmReadMetaVersion("home:/v"), 18446744073709551615ull);
    m_home.WriteFile("w.meta", "12junk");
    EXPECT_EQ(dimmReadMetaVersion("home:/w"), 12u);
}
