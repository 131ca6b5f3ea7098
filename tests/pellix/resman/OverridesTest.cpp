/*
 * Checks which copy of a resource or install file wins when several places hold one: override
 * folders in the install and home roots, language folders, zip archives and the key file. The
 * tests lay files out on disk, set options through Lua, build the folder list, mount or scan, and
 * compare the bytes that come back. The list has to be built before scans and mounts, which work
 * through its slots. dimmStartup runs the chain in one call, and the last two tests hold its
 * result against dimmSetLanguage and dimmScanOverrides.
 */
#include "pellix/resman/CMappedFile.h"
#include "pellix/resman/ContentArchives.h"
#include "pellix/resman/ResLanguages.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResTable.h"
#include "tests/pellix/resman/ResmanFixture.h"
#include "tools/datakit/KeyFileWriter.h"
#include "tools/datakit/ZarcWriter.h"
#include "tools/datakit/ZipWriter.h"

#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

class OverridesTest : public ResmanTest {};

TEST_F(OverridesTest, HighestPriorityFolderWinsAndScansAreLogged)
{
    m_install.WriteFile("override/sword01.itm", "install");
    m_home.WriteFile("override/SWORD01.ITM", "home");
    // Set before the list is built, since the folders named here get their slots in it then.
    Lua("options.OVERRIDES = { mine = '" + m_home.Path() + "/mods/' }");
    LogCapture log;
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");
    EXPECT_EQ(DemandText("sword01", 1005), "home");
    EXPECT_TRUE(log.Contains("scanning:(0) " + m_install.Path() + "/override"));

    // The settings folder's slot is the last but one. It gets that slot before its file exists, so
    // the second scan is enough to bind sword01 to it.
    const COverridePath last = GetResourceDirectory(dimmOverrideCount() - 2);
    EXPECT_EQ(last.m_nPriority, 20);
    EXPECT_EQ(last.m_path, m_home.Path() + "/mods");  // trailing '/' removed
    m_home.WriteFile("mods/sword01.itm", "settings-folder");
    dimmScanOverrides("*", "*");
    EXPECT_EQ(DemandText("sword01", 1005), "settings-folder");
    EXPECT_EQ(GetResourceDirectory(dimmGetSaveSetIndex()).m_nPriority, 999);
}

TEST_F(OverridesTest, LongFileNamesRegisterAndReadUnderEightCharacters)
{
    m_install.WriteFile("override/verylongname.2da", "table");
    m_install.WriteFile("override/readme.txt", "not a resource");
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");
    // Only the first eight characters of the name are kept for lookup, yet the bytes still come
    // from the file with the full name.
    EXPECT_EQ(DemandText("verylong", 1012), "table");
    EXPECT_FALSE(dimmResExists("readme", 0));
}

TEST_F(OverridesTest, ArchiveMembersMountInOrderWithFolderRules)
{
    using datakit::ZipMember;
    ASSERT_TRUE(datakit::WriteZip(m_install / "extradlc.zip", {{"data/foo.zar", "z1"}, {"assets/override/x.itm", "member-x"}}));
    ASSERT_TRUE(datakit::WriteZip(m_install / "extra.zip", {{"data/foo.zar", "z2"}, {"noextension", "n"}}));
    ASSERT_TRUE(datakit::WriteZip(m_home / "first.zip", {{"override/y.itm", "home-zip"}}));
    ASSERT_TRUE(datakit::WriteZip(m_install / "workshop/off.mod", {{"override/off.itm", "off"}}));
    ASSERT_TRUE(datakit::WriteZip(m_install / "workshop/on.mod", {{"override/on.itm", "on"}}));
    // The table is keyed by the file name without .mod; on.mod has no entry and is mounted.
    Lua("options['Workshop Enabled'] = { off = '0' }");

    LogCapture log;
    dimmBuildOverrideList();
    dimmMountContentArchives();
    std::vector<std::string> mounted;
    for (int i = 0; i < dimmMountedArchiveCount(); ++i)
        mounted.push_back(dimmMountedArchiveName(i));
    // The order is not that of creation: the home archive leads, install archives follow by name,
    // where extra.zip sorts before extradlc.zip because '.' is less than 'd', and the workshop one
    // ends the list.
    EXPECT_EQ(mounted, (std::vector<std::string>{"first.zip", "extra.zip", "extradlc.zip", "on.mod"}));
    EXPECT_FALSE(log.Contains("off.mod"));

    // Both zips hold data/foo.zar; the copy in extradlc.zip is reached with the zip's name in
    // front.
    EXPECT_NE(dimmFindArchiveMember("extradlc/data/foo.zar"), nullptr);
    EXPECT_NE(dimmFindArchiveMember("data/foo.zar"), nullptr);
    EXPECT_EQ(DemandText("x", 1005), "member-x");  // assets/ stripped, bound by install:/override
    EXPECT_EQ(DemandText("on", 1005), "on");
    EXPECT_FALSE(dimmResExists("off", 1005));
    EXPECT_EQ(DemandText("y", 1005), "home-zip");  // members of every archive serve install: folders
}

TEST_F(OverridesTest, UnsafeMemberNamesAreRefused)
{
    // Checked on the name that is used, once every "assets/" is gone.
    const std::vector<const char*> bad = {"../evil.itm",      "/abs.itm",         "C:/drive.itm",  "a/../../b.itm",
                                          "\\root.itm",       "..assets//x.itm",  "a/..assets/",   "assets/../x.itm",
                                          "./x.itm",          "a/./b.itm",        "assets/./x.itm", "\\\\host\\x.itm"};
    LogCapture log;
    for (const char* name : bad)
        EXPECT_FALSE(dimmAddArchiveMember(0, name, 0, 1)) << name;
    EXPECT_EQ(log.Count("archive member refused"), bad.size());
    // Two dots inside a name are no parent step. The count of 1 shows that refused names leave no
    // member behind.
    EXPECT_TRUE(dimmAddArchiveMember(0, "ok/fine..itm", 0, 1));
    EXPECT_EQ(dimmArchiveMemberCount(), 1);
}

TEST_F(OverridesTest, MembersThatCannotBeServedAsStoredAreRefused)
{
    // After name and bytes come a flag that deflates the member, a compression method to claim and
    // a checksum to claim.
    ASSERT_TRUE(datakit::WriteZip(m_install / "mixed.zip",
                                  {{"override/good.itm", "good"},
                                   {"override/packed.itm", std::string(500, 'p'), true},
                                   {"override/odd.itm", "odd-bytes", false, 12, 0},
                                   {"override/bent.itm", "bent-bytes", false, 0, 0x12345678}}));
    LogCapture log;
    dimmBuildOverrideList();
    dimmMountContentArchives();
    EXPECT_EQ(DemandText("good", 1005), "good");
    // The method is known from the zip's listing, so these two never get a resource. The checksum
    // needs the bytes themselves, so bent is demanded before the log is searched.
    EXPECT_FALSE(dimmResExists("packed", 1005));
    EXPECT_FALSE(dimmResExists("odd", 1005));
    EXPECT_TRUE(log.Contains("archive mixed.zip: member override/packed.itm refused: compression method 8"));
    EXPECT_TRUE(log.Contains("archive mixed.zip: member override/odd.itm refused: compression method 12"));
    // A stored member whose bytes do not match its checksum never serves them.
    EXPECT_EQ(DemandText("bent", 1005), "");
    EXPECT_TRUE(log.Contains("archive mixed.zip: member BENT.itm refused: its checksum does not match")
                || log.Contains("archive mixed.zip: member bent.itm refused: its checksum does not match"));
}

TEST_F(OverridesTest, InstallFilesFollowTheFallbackOrder)
{
    // The archive's language copy beats a loose language file.
    m_install.WriteFile("lang/de_DE/dialog.tlk", "loose-de");
    m_install.WriteFile("lang/en_US/only-en.txt", "loose-en");
    m_install.WriteFile("plain.txt", "plain");
    m_home.WriteFile("dlc/dlconly.txt", "home-dlc");
    ASSERT_TRUE(datakit::WriteZip(m_install / "lang.zip", {{"lang/de_DE/dialog.tlk", "zip-de"}, {"member.txt", "zip-member"}}));
    dimmBuildOverrideList();
    dimmMountContentArchives();
    // Stored after the mount, so the language copy inside the zip has to be picked when the file
    // is opened.
    dimmStoreLanguage("de_DE");

    // Only dialog.tlk lies in two places and so tests rank. The other rows have one source each
    // and show that it is reached: en_US when the current language lacks the file, a zip member,
    // the home dlc folder and the install root, whose prefix may be in capitals.
    struct Case { const char* path; const char* text; } cases[] = {
        {"install:/dialog.tlk", "zip-de"}, {"install:/only-en.txt", "loose-en"}, {"install:/member.txt", "zip-member"},
        {"install:/dlconly.txt", "home-dlc"}, {"INSTALL:/plain.txt", "plain"}};
    for (const Case& c : cases) {
        CMappedFile f;
        ASSERT_TRUE(f.Open(c.path)) << c.path;
        EXPECT_EQ(std::string(static_cast<char*>(f.GetData()), f.GetSize()), c.text) << c.path;
    }
    CMappedFile none;
    EXPECT_FALSE(none.Open("install:/absent.txt"));
}

TEST_F(OverridesTest, StartupChoosesLanguageAndSwitchingRepointsFolders)
{
    m_install.WriteFile("lang/de_DE/dialog.tlk", "de");
    m_install.WriteFile("lang/fr_FR/dialog.tlk", "fr");
    m_install.WriteFile("lang/en_US/dialog.tlk", "en");
    ASSERT_TRUE(datakit::WriteZip(m_install / "pl.zip", {{"lang/pl_PL/dialogf.tlk", "pl"}}));

    auto folders = [] {
        std::vector<std::string> list;
        for (int i = 0; i < dimmOverrideCount(); ++i)
            list.push_back(GetResourceDirectory(i).m_path + "|" + std::to_string(GetResourceDirectory(i).m_nPriority));
        return list;
    };
    Lua("options.Language = { Text = 'fr_FR' }");
    dimmStartup(false);
    const std::vector<std::string> startedFr = folders();
    // This language is present only as a zip member, and only as dialogf.tlk, which is enough to
    // list it.
    EXPECT_EQ(LuaString("languages.pl_PL[3]"), "pl_PL");
    dimmResetAll();

    Lua("options.Language = { Text = 'de_DE' }");
    dimmStartup(false);
    // A switch at run time must leave the same folders in the same order with the same priorities
    // as a start in that language.
    dimmSetLanguage("fr_FR");
    EXPECT_EQ(folders(), startedFr);
    EXPECT_STREQ(dimmGetLanguage(), "fr_FR");
    dimmResetAll();

    Lua("options.Language = { Text = 'xx_XX' }");
    dimmStartup(false);
    // Nothing on disk belongs to xx_XX, so start-up falls back to en_US and writes that back to
    // the Lua option.
    EXPECT_STREQ(dimmGetLanguage(), "en_US");
    EXPECT_EQ(LuaString("options.Language.Text"), "en_US");
    const std::vector<std::string> startedEn = folders();
    dimmSetLanguage("de_DE");
    // After a start in en_US the list stays as it was when the language changes to de_DE.
    EXPECT_EQ(folders(), startedEn);
    EXPECT_EQ(LuaString("options.Fonts.ko_KR"), "NANUM");
}

TEST_F(OverridesTest, StartupScansEachFolderOnceAndBindsAsARescanWould)
{
    datakit::ZarcWriter zarc;
    const uint32_t f = zarc.AddFile("key-data", 1005);
    m_install.WriteFile("data/base.zar", zarc.Build());
    datakit::KeyFileWriter key;
    key.AddArchive("data/base.zar");
    // All four names start with the same key data, so a different text shows which later source
    // took one over.
    for (const char* name : {"sword", "helm", "ring", "plain"})
        key.AddResource(name, 1005, datakit::KeyFileWriter::Locator(0, 0, f));
    m_install.WriteFile("pellix.key", key.Build());
    // A mod key re-points helm to the mod's archive; a member of the same zip
    // in install:/override then overrides it again.
    datakit::ZarcWriter modZarc;
    const uint32_t g = modZarc.AddFile("mod-data", 1005);
    datakit::KeyFileWriter modKey;
    modKey.AddArchive("data/mod.zar");
    modKey.AddResource("helm", 1005, datakit::KeyFileWriter::Locator(0, 0, g));
    modKey.AddResource("modonly", 1005, datakit::KeyFileWriter::Locator(0, 0, g));
    ASSERT_TRUE(datakit::WriteZip(m_install / "packdlc.zip", {{"mod.key", modKey.Build(), true},
                                                              {"data/mod.zar", modZarc.Build()},
                                                              {"override/helm.itm", "member-helm"}}));
    m_install.WriteFile("lang/de_DE/dialog.tlk", "de");
    m_install.WriteFile("override/sword.itm", "install-override");
    m_install.WriteFile("lang/de_DE/override/sword.itm", "de-override");
    m_install.WriteFile("lang/de_DE/override/new.itm", "de-new");
    m_home.WriteFile("override/ring.itm", "home-override");
    // Entries that are not plain files: a folder named like a resource, a
    // link to a file (registers) and a link to nothing (does not).
    m_home.WriteFile("override/folder.itm/inside.itm", "x");
    m_home.WriteFile("elsewhere.txt", "linked");
    ASSERT_EQ(symlink((m_home.Path() + "/elsewhere.txt").c_str(), (m_home.Path() + "/override/linked.itm").c_str()), 0);
    ASSERT_EQ(symlink((m_home.Path() + "/missing.txt").c_str(), (m_home.Path() + "/override/dangling.itm").c_str()), 0);
    Lua("options.Language = { Text = 'de_DE' }");

    LogCapture log;
    dimmStartup(false);
    // Has to run before the rescan at the end, which would log the folders again into the same
    // capture. The closing bracket in the searched text keeps slot 1 from matching slot 11.
    for (int i = 0; i < dimmOverrideCount(); ++i) {
        if (GetResourceDirectory(i).m_path.empty())
            continue;
        EXPECT_EQ(log.Count("scanning:(" + std::to_string(i) + ") "), 1u) << GetResourceDirectory(i).m_path;
    }
    // Sword goes from the key to the install override and on to the language override, helm from
    // the key to the mod key and on to the zip's member, ring from the key to the home override;
    // plain stays with the key.
    const struct {
        const char* name;
        const char* text;
    } expected[] = {{"sword", "de-override"}, {"helm", "member-helm"}, {"ring", "home-override"},
                    {"plain", "key-data"}, {"modonly", "mod-data"}, {"new", "de-new"}};
    for (const auto& e : expected)
        EXPECT_EQ(DemandText(e.name, 1005), e.text) << e.name;
    EXPECT_EQ(DemandText("linked", 1005), "linked");
    // Scans do not go down into folders, so inside stays unknown as well.
    for (const char* absent : {"folder", "inside", "dangling"})
        EXPECT_FALSE(dimmResExists(absent, 1005)) << absent;

    // A rescan now finds every resource bound as start-up left it.
    auto bindings = [] {
        std::vector<std::tuple<std::string, int, int, int>> list;
        for (int i = 0; i < dimmResCount(); ++i) {
            const CRes* p = dimmResAt(i);
            list.emplace_back(p->m_pName, p->m_nType, p->m_nFolderIndex, p->m_nMemberIndex);
        }
        return list;
    };
    const auto started = bindings();
    dimmScanOverrides("*", "*");
    EXPECT_EQ(bindings(), started);
}
