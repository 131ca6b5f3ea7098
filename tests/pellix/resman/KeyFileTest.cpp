/*
 * Follows resources from a key file to their bytes: KeyFileWriter and ZarcWriter build pellix.key
 * and .zar archives on disk, dimmLoadKeyFile registers the names, and Demand maps the data a
 * name's locator points to. A locator joins an archive number, a tile set number and a file
 * number. Several tests damage the built bytes and expect a logged refusal, while the mod tests
 * add dimmMountContentArchives, which brings in further keys from zip files. The last two tests
 * work on CMappedFile alone, which maps file ranges.
 */
#include "pellix/resman/CMappedFile.h"
#include "pellix/resman/ContentArchives.h"
#include "pellix/resman/KeyFile.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResTable.h"
#include "tests/pellix/resman/ResmanFixture.h"
#include "tests/support/RefusalLog.h"
#include "tools/datakit/KeyFileWriter.h"
#include "tools/datakit/ZarcWriter.h"
#include "tools/datakit/ZipWriter.h"

#include <unistd.h>

using datakit::KeyFileWriter;

class KeyFileTest : public ResmanTest {};

TEST_F(KeyFileTest, LocatorFindsFilesAndTileSetsAtUnalignedOffsets)
{
    datakit::ZarcWriter zarc;
    // A file mapping has to start on a page boundary, so data at another offset must be reached by
    // mapping from the page start below it and skipping ahead.
    zarc.Pad(size_t(getpagesize()) + 3);  // data starts off a page boundary
    const uint32_t f0 = zarc.AddFile("first-file", 1005);
    const uint32_t f1 = zarc.AddFile("second", 1009);
    // Tile sets count from 1, as the locator check below shows; tile set 0 in a locator means that
    // the file number is used.
    const uint32_t t1 = zarc.AddTileSet({"AAAA", "BBBB", "CCCC"}, 1003);
    m_install.WriteFile("data/base.zar", zarc.Build());

    KeyFileWriter key;
    const uint32_t a = key.AddArchive("data/base.zar");
    key.AddResource("sword", 1005, KeyFileWriter::Locator(a, 0, f0));
    key.AddResource("orc", 1009, KeyFileWriter::Locator(a, 0, f1));
    key.AddResource("tiles", 1003, KeyFileWriter::Locator(a, t1, 0));
    m_install.WriteFile("pellix.key", key.Build());

    dimmLoadKeyFile();
    EXPECT_EQ(DemandText("sword", 1005), "first-file");
    EXPECT_EQ(DemandText("ORC", 1009), "second");
    CRes* tiles = dimmGetResByName("tiles", 1003, 0);
    ASSERT_NE(tiles->Demand(), nullptr);
    // For a tile set m_nSize is the size of one tile and m_nCount the number of tiles, so the data
    // runs to 4 * 3 = 12 bytes.
    EXPECT_EQ(tiles->m_nSize, 4);
    EXPECT_EQ(tiles->m_nCount, 3);
    EXPECT_EQ(std::string(static_cast<char*>(tiles->m_pData), 12), "AAAABBBBCCCC");
    EXPECT_EQ(dimmGetResLocator("tiles", 1003), KeyFileWriter::Locator(0, 1, 0));

    // The private mapping may be written without touching the file.
    CRes* sword = dimmGetResByName("sword", 1005, 0);
    // Relies on sword's data being held since the demand above. DropData gives up the changed
    // bytes, so the next demand shows whether the X reached the archive.
    static_cast<char*>(sword->m_pData)[0] = 'X';
    sword->DropData();
    EXPECT_EQ(DemandText("sword", 1005), "first-file");
}

TEST_F(KeyFileTest, MissingOrIgnoredKeyFiles)
{
    {
        LogCapture log;
        dimmLoadKeyFile();
        EXPECT_TRUE(log.Contains("can't open pellix.key!!"));
    }
    // Besides the absent key, one without entries and one with a changed byte 4 must register
    // nothing; the counts at the end cover all three loads.
    KeyFileWriter empty;
    m_install.WriteFile("pellix.key", empty.Build());
    dimmLoadKeyFile();
    std::string wrong = KeyFileWriter().Build();
    wrong[4] = 'X';
    m_install.WriteFile("pellix.key", wrong);
    dimmLoadKeyFile();
    EXPECT_EQ(dimmResCount(), 0);
    EXPECT_EQ(dimmKeyArchiveCount(), 0);
}

TEST_F(KeyFileTest, CorruptKeyEntriesAreLoggedAndSkipped)
{
    KeyFileWriter key;
    // data/a.zar is never written, and good is registered all the same: loading the key does not
    // need the archives it lists.
    key.AddArchive("data/a.zar");
    key.AddResource("good", 1005, KeyFileWriter::Locator(0, 0, 0));
    key.AddResource("badarch", 1005, KeyFileWriter::Locator(7, 0, 0));
    key.AddResource("cut", 1005, 0);
    std::string bytes = key.Build();
    // Claim many more resources than the file holds.
    bytes[12] = char(0xFF);
    bytes[13] = char(0xFF);
    m_install.WriteFile("pellix.key", bytes);

    LogCapture log;
    dimmLoadKeyFile();
    EXPECT_TRUE(log.Contains("resource table truncated"));
    EXPECT_TRUE(log.Contains("BADARCH") || log.Contains("badarch"));
    EXPECT_TRUE(dimmResExists("good", 1005));
    EXPECT_FALSE(dimmResExists("badarch", 1005));
}

TEST_F(KeyFileTest, ArchivePathsLeavingTheInstallRootAreRefused)
{
    // A real archive lies beside the install root; crafted paths reach for it.
    datakit::ZarcWriter zarc;
    zarc.AddFile("outside-data", 1005);
    m_home.WriteFile("outside.zar", zarc.Build());
    const std::string homeName = m_home.Path().substr(m_home.Path().rfind('/') + 1);
    // The rows cover parent steps with slashes or backslashes, absolute paths, drive letters and
    // network shares. The last row resolves to a place inside the root and is refused too, so
    // checking only the resolved path would not pass.
    const std::vector<std::string> paths = {
        "../" + homeName + "/outside.zar",
        "data/../../" + homeName + "/outside.zar",
        "..\\" + homeName + "\\outside.zar",
        m_home.Path() + "/outside.zar",
        "C:" + m_home.Path() + "/outside.zar",
        "\\\\server\\share\\outside.zar",
        "./data/../outside.zar",
    };
    KeyFileWriter key;
    for (size_t i = 0; i < paths.size(); ++i) {
        // One archive and one resource per path, so i is at once the row, the archive number in
        // the log and the number in the resource name.
        const uint32_t a = key.AddArchive(paths[i]);
        key.AddResource("out" + std::to_string(i), 1005, KeyFileWriter::Locator(a, 0, 0));
    }
    m_install.WriteFile("pellix.key", key.Build());

    LogCapture log;
    dimmLoadKeyFile();
    for (size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(DemandText(("out" + std::to_string(i)).c_str(), 1005), "") << paths[i];
        EXPECT_TRUE(log.Contains("pellix.key: archive " + std::to_string(i) + " path \"" + paths[i]
                                 + "\" leaves the install root, refused"))
            << paths[i];
    }
}

TEST_F(KeyFileTest, EntriesOutsideTheArchiveDemandAsMissing)
{
    datakit::ZarcWriter zarc;
    zarc.AddFile("payload", 1005);
    std::string bytes = zarc.Build();
    // Point file entry 0's size far past the end of the archive.
    const size_t table = uint8_t(bytes[16]) | (uint8_t(bytes[17]) << 8);
    // Only the lowest and highest byte of the size change: payload's 7 becomes 0x7F0000F0.
    bytes[table + 8] = char(0xF0);
    bytes[table + 11] = char(0x7F);
    m_install.WriteFile("data/bad.zar", bytes);

    KeyFileWriter key;
    key.AddArchive("data/bad.zar");
    key.AddResource("big", 1005, KeyFileWriter::Locator(0, 0, 0));
    // The archive has one file and no tile sets, so file 9 and tile set 2 are past the ends of
    // their tables.
    key.AddResource("index", 1005, KeyFileWriter::Locator(0, 0, 9));
    key.AddResource("tileset", 1003, KeyFileWriter::Locator(0, 2, 0));
    m_install.WriteFile("pellix.key", key.Build());
    dimmLoadKeyFile();

    LogCapture log;
    EXPECT_EQ(DemandText("big", 1005), "");
    EXPECT_EQ(DemandText("index", 1005), "");
    EXPECT_EQ(DemandText("tileset", 1003), "");
    EXPECT_EQ(log.Count("outside the archive"), 3u);
}

TEST_F(KeyFileTest, DamagedArchiveEntriesAreRefusedWithOneLineEach)
{
    datakit::ZarcWriter zarc;
    zarc.AddFile("payload", 1005);
    zarc.AddTileSet({"AAAA", "BBBB"}, 1003);
    const std::string good = zarc.Build();
    const uint32_t table = uint32_t(uint8_t(good[16])) | uint32_t(uint8_t(good[17])) << 8;
    // Entries take 16 bytes and files come first, so with one file the first tile set starts at
    // table + 16. A file entry has its offset at +4 and size at +8; a tile set has its offset at
    // +4, tile count at +8 and tile size at +12.
    const size_t file0 = table, tileSet1 = table + 16;
    const uint32_t size = uint32_t(good.size());
    // Works on a new copy of good for each row and writes 32-bit values lowest byte first, so a
    // row carries only its own damage.
    auto patched = [&](std::initializer_list<std::pair<size_t, uint32_t>> fields) {
        std::string s = good;
        for (const auto& [at, value] : fields)
            for (int i = 0; i < 4; ++i)
                s[at + i] = char(value >> (8 * i));
        return s;
    };
    struct Case {
        const char* what;
        std::string archive;
        uint16_t type;
        uint32_t tileSet;
        const char* fault;
    };
    // The CASE numbers in the expected text are row positions, so a row added in the middle shifts
    // those after it. The wrapping rows give results that look valid in 32 bits: 0xFFFFFFF0 + 0x20
    // becomes 0x10, and 0x40000001 tiles of 4 bytes become 4. In the overlap messages the second
    // number is the end, not the last byte: offset 4 with 7 bytes reads 4 to 11.
    const Case cases[] = {
        {"file offset past the end", patched({{file0 + 4, size + 10}}), 1005, 0, "file 0 of CASE0 is missing or outside"},
        {"file size past the end", patched({{file0 + 8, size}}), 1005, 0, "file 0 of CASE1 is missing or outside"},
        {"file offset and size wrapping", patched({{file0 + 4, 0xFFFFFFF0u}, {file0 + 8, 0x20}}), 1005, 0,
         "file 0 of CASE2 is missing or outside"},
        {"file of no bytes", patched({{file0 + 8, 0}}), 1005, 0, "CASE3 has no data in the archive"},
        {"tile set past the end", patched({{tileSet1 + 4, size - 4}}), 1003, 1,
         "tile set 1 of CASE4 is missing or outside"},
        {"tile count times size wrapping", patched({{tileSet1 + 8, 0x40000001u}}), 1003, 1,
         "tile set 1 of CASE5 is missing or outside"},
        {"tile size 0", patched({{tileSet1 + 12, 0}}), 1003, 1, "tile set 1 of CASE6 holds 2 tiles of 0 bytes, refused"},
        {"no tiles", patched({{tileSet1 + 8, 0}}), 1003, 1, "tile set 1 of CASE7 holds 0 tiles of 4 bytes, refused"},
        {"tile set named by another type", good, 1005, 1, "CASE8 (type 1005) names tile set 1"},
        // Data over the archive's own header or tables, tables inside the
        // header and an archive without entries.
        {"tables inside the header", patched({{16, 12}}), 1005, 0, "entry table offset 12 lies inside the archive header"},
        {"file over the header", patched({{file0 + 4, 4}}), 1005, 0, "the data of CASE10 (bytes 4 to 11) overlaps"},
        {"file over the tables", patched({{file0 + 4, table + 8}}), 1005, 0, "the data of CASE11 (bytes "},
        {"tile set over the header", patched({{tileSet1 + 4, 0}}), 1003, 1, "the data of CASE12 (bytes 0 to 8) overlaps"},
        {"tile set over the tables", patched({{tileSet1 + 4, table}}), 1003, 1, "the data of CASE13 (bytes "},
        {"no entries at all", patched({{8, 0}, {12, 0}}), 1005, 0, "the archive holds no entries"},
    };
    KeyFileWriter key;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string path = "data/case" + std::to_string(i) + ".zar";
        m_install.WriteFile(path, cases[i].archive);
        const uint32_t a = key.AddArchive(path);
        key.AddResource("case" + std::to_string(i), cases[i].type, KeyFileWriter::Locator(a, cases[i].tileSet, 0));
    }
    m_install.WriteFile("pellix.key", key.Build());
    dimmLoadKeyFile();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string name = "case" + std::to_string(i);
        // Starts after the key is loaded, so a fault counts only if it is logged on demand, and a
        // new capture per row holds just that row's line.
        LogCapture log;
        EXPECT_EQ(dimmGetResByName(name.c_str(), cases[i].type, 0)->Demand(), nullptr) << cases[i].what;
        EXPECT_TRUE(LoggedOneLine(log, {cases[i].fault})) << cases[i].what;
    }
}

TEST_F(KeyFileTest, ModKeysAreRebasedAndRepointKnownResources)
{
    datakit::ZarcWriter baseZarc;
    baseZarc.AddFile("base-sword", 1005);
    m_install.WriteFile("data/base.zar", baseZarc.Build());
    KeyFileWriter baseKey;
    baseKey.AddArchive("data/base.zar");
    baseKey.AddResource("sword", 1005, KeyFileWriter::Locator(0, 0, 0));
    m_install.WriteFile("pellix.key", baseKey.Build());

    auto modArchive = [&](const std::string& zipName, const std::string& resName, const std::string& text) {
        datakit::ZarcWriter z;
        z.AddFile("skip", 1005);
        const uint32_t f = z.AddFile(text, 1005);
        KeyFileWriter k;
        k.AddArchive("data/x.zar");
        k.AddArchive("data/mod.zar");
        // Archive 1 and file 1, not 0, so that a locator whose parts get lost or mixed up gives a
        // wrong value.
        k.AddResource(resName, 1005, KeyFileWriter::Locator(1, 0, f));
        // The key is deflated while the archive is stored as it is, since the archive's bytes are
        // served in place from the zip.
        ASSERT_TRUE(datakit::WriteZip(m_install / zipName,
                                      {{"mod.key", k.Build(), true}, {"data/mod.zar", z.Build()}}));
    };
    modArchive("adlc.zip", "sword", "mod-a-sword");
    modArchive("bdlc.zip", "shield", "mod-b-shield");

    // The main key has to come before the mount: its one archive takes number 0, adlc.zip's two
    // take 1 and 2, and bdlc.zip's two take 3 and 4. Sword's archive 1 thus becomes 2 and shield's
    // becomes 4.
    dimmBuildOverrideList();
    dimmLoadKeyFile();
    dimmMountContentArchives();
    EXPECT_EQ(dimmKeyArchiveCount(), 5);
    EXPECT_EQ(dimmGetResLocator("sword", 1005), (2u << 20) | 1u);   // 1 + base 1
    EXPECT_EQ(dimmGetResLocator("shield", 1005), (4u << 20) | 1u);  // 1 + base 3
    // Both zips hold data/mod.zar; the zip's name in front keeps the two paths apart.
    EXPECT_STREQ(dimmKeyArchivePath(2), "adlc/data/mod.zar");
    // The archive path resolves to the member of the mod's own zip.
    EXPECT_EQ(DemandText("sword", 1005), "mod-a-sword");
    EXPECT_EQ(DemandText("shield", 1005), "mod-b-shield");
}

TEST_F(KeyFileTest, BulkRegistrationWithDuplicateNamesKeepsPriority)
{
    // The main key names "twice" two times: the first entry is the one found.
    datakit::ZarcWriter baseZarc;
    const uint32_t first = baseZarc.AddFile("key-first", 1005);
    const uint32_t second = baseZarc.AddFile("key-second", 1005);
    m_install.WriteFile("data/base.zar", baseZarc.Build());
    KeyFileWriter baseKey;
    baseKey.AddArchive("data/base.zar");
    baseKey.AddResource("twice", 1005, KeyFileWriter::Locator(0, 0, first));
    baseKey.AddResource("TWICE", 1005, KeyFileWriter::Locator(0, 0, second));
    baseKey.AddResource("armor", 1005, KeyFileWriter::Locator(0, 0, first));
    m_install.WriteFile("pellix.key", baseKey.Build());

    // A mod key re-points a known resource, names a new one twice (the later
    // entry wins, as one-by-one registration gives) and brings many more.
    datakit::ZarcWriter modZarc;
    const uint32_t early = modZarc.AddFile("mod-early", 1005);
    const uint32_t late = modZarc.AddFile("mod-late", 1005);
    KeyFileWriter modKey;
    modKey.AddArchive("data/mod.zar");
    modKey.AddResource("armor", 1005, KeyFileWriter::Locator(0, 0, late));
    modKey.AddResource("helm", 1005, KeyFileWriter::Locator(0, 0, early));
    // The type follows i: m7 gets 1006 because 7 % 3 is 1, m2999 gets 1007 and m2997 gets 1005.
    // The checks at the end depend on this.
    for (int i = 0; i < 3000; ++i)
        modKey.AddResource("m" + std::to_string(i), uint16_t(1005 + i % 3), KeyFileWriter::Locator(0, 0, early));
    modKey.AddResource("Helm", 1005, KeyFileWriter::Locator(0, 0, late));
    ASSERT_TRUE(datakit::WriteZip(m_install / "bulkdlc.zip", {{"mod.key", modKey.Build(), true}, {"data/mod.zar", modZarc.Build()}}));

    // Override folders beat every key; the higher priority folder wins.
    m_install.WriteFile("override/helm.itm", "install-override");
    m_install.WriteFile("override/m7.spl", "install-override");
    m_home.WriteFile("override/HELM.itm", "home-override");

    dimmBuildOverrideList();
    dimmLoadKeyFile();
    EXPECT_EQ(dimmResCount(), 3);  // no duplicate check in the main key
    EXPECT_EQ(DemandText("twice", 1005), "key-first");
    dimmMountContentArchives();
    // Helm adds one entry though the key names it twice and two override files name it again;
    // armor was known and adds none.
    EXPECT_EQ(dimmResCount(), 3 + 1 + 3000);
    EXPECT_EQ(DemandText("twice", 1005), "key-first");
    EXPECT_EQ(DemandText("armor", 1005), "mod-late");
    EXPECT_EQ(DemandText("helm", 1005), "home-override");
    EXPECT_EQ(DemandText("m7", 1006), "install-override");
    EXPECT_EQ(DemandText("m2999", 1007), "mod-early");
    EXPECT_EQ(DemandText("m2997", 1005), "mod-early");
    // A resource is found by name and type together, so m2999 is unknown as type 1005.
    EXPECT_EQ(dimmGetResByName("m2999", 1005, 0), nullptr);
}

TEST(CMappedFileTest, MapsUnalignedRangesAndRefusesRangesOutsideTheWindow)
{
    TempDir dir;
    std::string bytes(size_t(getpagesize()) * 2 + 100, '.');
    bytes.replace(size_t(getpagesize()) + 10, 5, "hello");
    const std::string path = dir.WriteFile("f.bin", bytes);
    CMappedFile file;
    ASSERT_TRUE(file.OpenFile(path.c_str()));
    CResView view;
    // With pages of 4096 bytes the range starts at 4106: the mapping begins at 4096 and m_nOffset
    // holds the remaining 10.
    ASSERT_TRUE(file.MapRange(uint64_t(getpagesize()) + 10, 5, view));
    EXPECT_EQ(view.m_nOffset, 10u);
    EXPECT_EQ(std::string(static_cast<char*>(view.m_pMapping) + view.m_nOffset, 5), "hello");
    CMappedFile::Unmap(view);
    // Ends three bytes beyond the file. The next range starts at 2^40, whose low 32 bits are 0, so
    // an offset cut to 32 bits would be accepted.
    EXPECT_FALSE(file.MapRange(bytes.size() - 2, 5, view));
    EXPECT_FALSE(file.MapRange(uint64_t(1) << 40, 1, view));

    CMappedFile window;
    // The window uses file's descriptor and covers just the five bytes of hello. Offsets count
    // from the window's start, so 1 + 5 is refused even though the file goes on behind it.
    ASSERT_TRUE(window.OpenWindow(file.m_nDescriptor, file.m_nFileSize, getpagesize() + 10, 5));
    EXPECT_FALSE(window.MapRange(1, 5, view));
    // Size 0 maps the rest of the window, and GetData reads from m_view, so the range must be
    // mapped there.
    ASSERT_TRUE(window.MapRange(0, 0, window.m_view));
    EXPECT_EQ(std::string(static_cast<char*>(window.GetData()), 5), "hello");
    window.Close();
    EXPECT_TRUE(file.IsOpen());  // a window never closes the shared file
    EXPECT_FALSE(window.OpenWindow(file.m_nDescriptor, file.m_nFileSize, file.m_nFileSize - 2, 5));
}

TEST(CMappedFileTest, StreamOperations)
{
    TempDir dir;
    const std::string path = dir.WriteFile("t.txt", "one\ntwo-without-end");
    CMappedFile file;
    ASSERT_TRUE(file.OpenFile(path.c_str()));
    ASSERT_TRUE(file.MapRange(0, 0, file.m_view));
    char line[8];
    // The text has 19 bytes. A buffer of 8 takes at most 7 and a terminating zero, so the second
    // line comes in parts of 7, 7 and 1: two-wit, hout-en, d.
    EXPECT_EQ(file.ReadLine(line, sizeof line), 4u);
    EXPECT_STREQ(line, "one\n");
    EXPECT_EQ(file.ReadLine(line, sizeof line), 7u);  // capacity - 1
    EXPECT_STREQ(line, "two-wit");
    EXPECT_EQ(file.ReadLine(line, sizeof line), 7u);
    EXPECT_EQ(file.ReadLine(line, sizeof line), 1u);  // stops at the view's end
    EXPECT_EQ(file.ReadLine(line, sizeof line), 0u);
    EXPECT_EQ(file.Seek(-3, SEEK_END), 0);
    char buf[10] = {};
    // Asks for 2 * 5 = 10 bytes with 3 left from position 16: the result counts bytes, not whole
    // items of 2 as fread would, and the position ends at 19.
    EXPECT_EQ(file.Read(buf, 2, 5), 3u);
    EXPECT_STREQ(buf, "end");
    EXPECT_EQ(file.Tell(), 19);
}
