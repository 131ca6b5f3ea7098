/*
 * Packs folders with ZipAddDirectory and unpacks archives with UnzipArchive, both through "home:/"
 * paths that resolve into the test's temporary home folder. Packed zips are read back with minizip
 * in ZipContents, so the packer is not checked by its own counterpart, and archives to unpack come
 * from datakit. The unpacking tests also cover the rescan of the override folders and the refusal
 * of entry names that IsSafeRelativeName rejects.
 */
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResTable.h"
#include "pellix/resman/ZipTransfer.h"
#include "tests/pellix/resman/ResmanFixture.h"
#include "tools/datakit/ZipWriter.h"

#include <minizip/unzip.h>
#include <zlib.h>

#include <map>

namespace {

// Entry name -> (bytes, compression method) of a zip file.
std::map<std::string, std::pair<std::string, int>> ZipContents(const std::string& path)
{
    std::map<std::string, std::pair<std::string, int>> out;
    unzFile zip = unzOpen64(path.c_str());
    // A file that cannot be opened gives an empty map, so callers check the size before they look
    // up entries.
    if (zip == nullptr)
        return out;
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        char name[300];
        unz_file_info64 info;
        unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        // Sized from the entry's header first, so one read call can fetch the whole content.
        std::string bytes(size_t(info.uncompressed_size), '\0');
        unzOpenCurrentFile(zip);
        unzReadCurrentFile(zip, bytes.data(), unsigned(bytes.size()));
        unzCloseCurrentFile(zip);
        out[name] = {bytes, int(info.compression_method)};
    }
    unzClose(zip);
    return out;
}

} // namespace

class ZipTransferTest : public ResmanTest {};

TEST_F(ZipTransferTest, PacksSubFoldersUnderTheirNamesAndLeavesEmptyFilesOut)
{
    m_home.WriteFile("save/TARVON.gam", "game");
    m_home.WriteFile("save/empty.txt", "");
    m_home.WriteFile("save/sub/inner.are", "area");
    m_home.WriteFile("save/sub/deeper/deep.cre", std::string(5000, 'c'));
    // Both passes write the same out.zip. The second must replace the first, or the method check
    // on TARVON.gam would still see stored entries.
    for (const auto& [method, level] : {std::pair{0, 0}, std::pair{Z_DEFLATED, -1}}) {
        EXPECT_EQ(ZipAddDirectory("home:/save", "home:/out.zip", "", nullptr, method, level, nullptr), 1);
        const auto contents = ZipContents(m_home / "out.zip");
        // Four files are on disk; empty.txt is the one left out.
        ASSERT_EQ(contents.size(), 3u) << method;
        EXPECT_EQ(contents.at("TARVON.gam"), std::pair(std::string("game"), method));
        EXPECT_EQ(contents.at("sub/inner.are").first, "area");
        EXPECT_EQ(contents.at("sub/deeper/deep.cre").first, std::string(5000, 'c'));
    }
}

TEST_F(ZipTransferTest, PatternSelectsEntriesAndNoMatchMakesNoZip)
{
    m_home.WriteFile("chars/hero.chr", "hero");
    m_home.WriteFile("chars/notes.txt", "notes");
    ZipAddDirectory("home:/chars", "home:/chars.zip", "", "*.chr", Z_DEFLATED, -1, nullptr);
    const auto contents = ZipContents(m_home / "chars.zip");
    ASSERT_EQ(contents.size(), 1u);
    EXPECT_EQ(contents.begin()->first, "hero.chr");

    // No file matches *.sav, and the target must not appear even as an empty archive.
    ZipAddDirectory("home:/chars", "home:/none.zip", "", "*.sav", 0, 0, nullptr);
    EXPECT_FALSE(dimmFileExists("home:/none.zip"));
}

TEST_F(ZipTransferTest, UnpacksLogsEachFileAndRescansTheOverrideFolders)
{
    ASSERT_TRUE(datakit::WriteZip(m_home / "mod.zip", {{"folder/", ""},
                                                       {"sword99.itm", "sword", true},
                                                       {"nested/more/deep.txt", "deep"}}));
    dimmBuildOverrideList();
    // Scans while the override folder has no sword99.itm yet. The demand at the end can then
    // succeed only if UnzipArchive scans again after unpacking.
    dimmScanOverrides("*", "*");
    EXPECT_FALSE(dimmResExists("SWORD99", 1005));
    LogCapture log;
    EXPECT_TRUE(UnzipArchive("home:/mod.zip", "home:/override"));
    EXPECT_TRUE(log.Contains("File: sword99.itm"));
    // A name ending in a slash creates a directory but is not logged as a file.
    EXPECT_FALSE(log.Contains("File: folder/"));
    EXPECT_TRUE(dimmDirectoryExists("home:/override/folder"));
    EXPECT_EQ(m_home.ReadFile("override/nested/more/deep.txt"), "deep");
    EXPECT_EQ(DemandText("SWORD99", 1005), "sword");
}

TEST_F(ZipTransferTest, RefusesEntriesThatWouldLeaveTheFolder)
{
    ASSERT_TRUE(datakit::WriteZip(m_home / "evil.zip", {{"../escaped.txt", "x"},
                                                        {"a/../../escaped2.txt", "x"},
                                                        {"..\\escaped3.txt", "x"},
                                                        {"/tmp/absolute.txt", "x"},
                                                        {"C:evil.txt", "x"},
                                                        {"fine.txt", "fine"}}));
    LogCapture log;
    // The target lies two levels deep, so "../escaped.txt" would land in dest, still inside the
    // temporary folder where the test can look for it. Five entries are refused and fine.txt is
    // still unpacked, yet the result is false.
    EXPECT_FALSE(UnzipArchive("home:/evil.zip", "home:/dest/inner"));
    EXPECT_EQ(m_home.ReadFile("dest/inner/fine.txt"), "fine");
    EXPECT_EQ(log.Count("UnzipArchive: refusing entry"), 5u);
    EXPECT_FALSE(dimmFileExists("home:/dest/escaped.txt"));
    EXPECT_FALSE(dimmFileExists("home:/escaped2.txt"));
    EXPECT_FALSE(dimmFileExists("home:/dest/escaped3.txt"));
    // A colon is an ordinary file name character on POSIX systems, so without the refusal this
    // file would appear in the target folder itself.
    EXPECT_FALSE(dimmFileExists("home:/dest/inner/C:evil.txt"));

    EXPECT_FALSE(UnzipArchive("home:/missing.zip", "home:/dest"));
    // Starts with the letters of a zip signature but has no central directory, so opening it has
    // to fail.
    m_home.WriteFile("notzip.zip", "PK but not really");
    EXPECT_FALSE(UnzipArchive("home:/notzip.zip", "home:/dest"));
}

TEST(IsSafeRelativeNameTest, AcceptsOnlyNamesInsideTheFolder)
{
    // Dots count only as a whole path part: "a..b" and "..x/y.." pass, while "a/../x" is refused
    // even though it would end inside the folder. Backslashes separate parts as slashes do, and a
    // trailing slash is allowed for directory entries.
    const std::vector<std::pair<const char*, bool>> cases = {
        {"file.txt", true},   {"sub/file.txt", true}, {"a..b", true},  {"sub/", true},
        {"", false},          {"..", false},          {"../x", false}, {"a/../x", false},
        {"a\\..\\x", false},  {"/x", false},          {"\\x", false},  {"d:x", false},
        {"./x", false},       {"dir/", true},         {"..x/y..", true}, {"a/..", false},
        {"a/../../x", false}, {"/etc/x", false},
    };
    for (const auto& [name, safe] : cases)
        EXPECT_EQ(IsSafeRelativeName(name), safe) << name;
}
