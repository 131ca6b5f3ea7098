/*
 * Drives WriteSaveArchive and ReadSaveArchive against a temporary home root, then checks the
 * resource table, the files on disk and the log. Tests fill the save set through PutInSaveSet or
 * build archives with datakit, and look at the result with DataOf. An archive is an 8-byte
 * signature followed by entries, each starting with a 4-byte name length and a NUL-terminated
 * name; the damage tests edit bytes by these offsets. An entry that fails to decompress ends the
 * read, while an entry with a refused name is passed over and the read goes on.
 */
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResTable.h"
#include "pellix/resman/ResTypes.h"
#include "pellix/resman/SaveArchive.h"
#include "tests/pellix/resman/ResmanFixture.h"
#include "tools/datakit/SaveArchiveWriter.h"

#include <csignal>
#include <map>
#include <sys/resource.h>
#include <vector>

namespace {

// Data of a resource as bytes, "<none>" when it has no data.
std::string DataOf(const char* szName, int nType)
{
    CRes* pRes = dimmGetResByName(szName, nType, 0);
    if (pRes == nullptr || pRes->m_pData == nullptr)
        return "<none>";
    return std::string(static_cast<const char*>(pRes->m_pData), size_t(pRes->m_nSize));
}

// Bytes that compress a little: a repeated pattern with some noise.
std::string MixedBytes(int seed, size_t size)
{
    std::string bytes(size, '\0');
    // The generator depends on the seed alone, so a failing size or pattern can be repeated. Seed
    // 0 starts at x = 1.
    uint32_t x = uint32_t(seed) * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        // Indexes 0, 7, 14 and so on take bits 16 to 23 of x; the others take the 15-character
        // text at i % 15, so index 8 is '0'.
        bytes[i] = (i % 7 == 0) ? char(x >> 16) : char("AREA V1.0 tile "[i % 15]);
    }
    return bytes;
}

} // namespace

class SaveArchiveTest : public ResmanTest {
protected:
    void SetUp() override
    {
        // The base class must set the roots to this test's folders before the override list is
        // built.
        ResmanTest::SetUp();
        dimmBuildOverrideList();
    }
    void PutInSaveSet(const char* szName, int nType, const std::string& bytes)
    {
        // Nothing here sets m_nFolderIndex, so the resource joins the save set through these
        // calls; tests that want it outside must change the index afterwards.
        CRes* pRes = dimmGetResByName(szName, nType, DIMM_CREATE);
        pRes->SetData(const_cast<char*>(bytes.data()), int(bytes.size()), true, true);
    }
    // m_home is a member of the base class and therefore already constructed when this initializer
    // uses it.
    std::string m_path = m_home / "TARVON.SAV";
};

TEST_F(SaveArchiveTest, EmptySaveSetWritesOnlyTheSignatureAndReadsBack)
{
    PutInSaveSet("KEEPME", 1009, "not in the save set");
    // Takes the resource out of the save set while it stays in the table, so the writer meets a
    // resource it has to pass over.
    dimmGetResByName("KEEPME", 1009, 0)->m_nFolderIndex = -1;
    ASSERT_TRUE(WriteSaveArchive(m_path.c_str()));
    EXPECT_EQ(m_home.ReadFile("TARVON.SAV"), "SAV V1.0");
    const int before = dimmResCount();
    EXPECT_TRUE(ReadSaveArchive(m_path.c_str()));
    EXPECT_EQ(dimmResCount(), before);
}

TEST_F(SaveArchiveTest, FiftyMixedResourcesRoundTripByteExactWithoutTheGameFile)
{
    const int types[] = {1010, 1009, 1018, 1014, 1012, 1, 4, 1011, 1016, 1022};
    std::map<std::pair<std::string, int>, std::string> written;
    for (int i = 0; i < 50; ++i) {
        const std::string name = "RES" + std::to_string(i);
        const int type = types[i % 10];
        // The size grows with i, from 0 for i = 0 to 37 * 49 * 49 + 49 = 88886 for i = 49. RES0
        // and RES7 are both empty, so zero-length data has to survive the trip too.
        const std::string bytes = i == 7 ? std::string() : MixedBytes(i, size_t(37 * i * i + i));
        PutInSaveSet(name.c_str(), type, bytes);
        written[{name, type}] = bytes;
    }
    // Joins the save set like the others but is not added to the written map: the archive must
    // hold 50 names, not 51.
    PutInSaveSet("TARVON", 1013, "GAMEV2.0 the game file");
    ASSERT_TRUE(WriteSaveArchive(m_path.c_str()));
    EXPECT_FALSE(dimmFileExists((m_path + ".tmp").c_str()));

    const std::vector<std::string> names = datakit::SaveArchiveNames(m_home.ReadFile("TARVON.SAV"));
    ASSERT_EQ(names.size(), 50u);
    // Type 1 is the lowest in the list and falls to i = 5, 15, 25, 35 and 45; compared as text,
    // "RES15" comes first. Type 1022 is the highest, and there "RES9" sorts after "RES49".
    EXPECT_EQ(names.front(), "RES15.bmp");  // table order: type first, then name
    EXPECT_EQ(names.back(), "RES9.bio");

    // Without this drop the comparisons below would pass on the data still in memory, even if the
    // read restored nothing.
    dimmDropSaveResources();
    EXPECT_EQ(DataOf("RES0", 1010), "<none>");
    ASSERT_TRUE(ReadSaveArchive(m_path.c_str()));
    for (const auto& [key, bytes] : written) {
        EXPECT_EQ(DataOf(key.first.c_str(), key.second), bytes) << key.first;
        EXPECT_EQ(dimmGetResByName(key.first.c_str(), key.second, 0)->m_nFolderIndex, dimmGetSaveSetIndex());
    }
    EXPECT_EQ(DataOf("TARVON", 1013), "<none>");
}

TEST_F(SaveArchiveTest, EntryNamesRestoreTheirTypeFromTheExtension)
{
    const std::string archive = datakit::SaveArchive({{"ar0602.are", "area bytes"},
                                                      {"TOOLONGNAME.cre", "creature"},
                                                      {"STRANGE.xyz", "unknown type"}});
    m_home.WriteFile("in.sav", archive);
    // The length follows the 8 signature bytes, lowest byte first, and counts the NUL:
    // "ar0602.are" has 10 characters, so 11.
    EXPECT_EQ(archive.substr(8, 4), std::string("\x0B\0\0\0", 4));  // N = 11
    ASSERT_TRUE(ReadSaveArchive((m_home / "in.sav").c_str()));
    EXPECT_EQ(DataOf("AR0602", 1010), "area bytes");
    // The name part is cut to 8 characters, and an unknown extension such as .xyz gives type 0.
    EXPECT_EQ(DataOf("TOOLONGN", 1009), "creature");
    EXPECT_EQ(DataOf("STRANGE", 0), "unknown type");
}

TEST_F(SaveArchiveTest, SignatureIsComparedWithoutCase)
{
    m_home.WriteFile("lower.sav", "sav v1.0" + datakit::SaveArchiveEntry({"LOWER.are", "x"}));
    m_home.WriteFile("wrong.sav", "SAV V2.0" + datakit::SaveArchiveEntry({"WRONG.are", "x"}));
    EXPECT_TRUE(ReadSaveArchive((m_home / "lower.sav").c_str()));
    LogCapture log;
    EXPECT_FALSE(ReadSaveArchive((m_home / "wrong.sav").c_str()));
    EXPECT_FALSE(ReadSaveArchive((m_home / "missing.sav").c_str()));
    EXPECT_FALSE(dimmResExists("WRONG", 1010));
    // One line for the wrong signature and one for the missing file; the lower-case archive was
    // read before the capture began.
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(SaveArchiveTest, FailedDecompressionKeepsEarlierEntriesAndStops)
{
    PutInSaveSet("BROKEN", 1010, "old data of the broken entry");
    // The middle entry states 100 bytes but carries twenty 'x' characters, which are no zlib
    // stream, so zlib answers Z_DATA_ERROR, which is -3.
    const std::string archive = "SAV V1.0" + datakit::SaveArchiveEntry({"FIRST.are", "first"})
        + datakit::SaveArchiveRawEntry("BROKEN.are", 100, std::string(20, 'x'))
        + datakit::SaveArchiveEntry({"THIRD.are", "third"});
    m_home.WriteFile("bad.sav", archive);
    LogCapture log;
    EXPECT_FALSE(ReadSaveArchive((m_home / "bad.sav").c_str()));
    EXPECT_EQ(DataOf("FIRST", 1010), "first");
    // The old data is gone as well: a failed entry does not fall back to what the resource held
    // before the read.
    EXPECT_EQ(DataOf("BROKEN", 1010), "<none>");
    EXPECT_FALSE(dimmResExists("THIRD", 1010));
    EXPECT_TRUE(log.Contains("Uncompress in load game failed.  Error code -3."));
    EXPECT_TRUE(log.Contains("Please report this error and look at tarvon.log file, too!"));
}

TEST_F(SaveArchiveTest, DamagedEntriesFailCleanlyWithALogLine)
{
    const std::string good = datakit::SaveArchiveEntry({"GOOD.are", std::string(3000, 'g')});
    std::string hugeName = good;
    // Byte 3 is the highest byte of the length, so the 9 of "GOOD.are" plus its NUL becomes
    // 0x7F000009.
    hugeName[3] = char(0x7F);  // N far past the end of the file
    const std::string liar = datakit::SaveArchiveRawEntry("LIAR.are", 0x7FFFFFF0, good.substr(good.size() - 20));
    std::string noTerminator = datakit::SaveArchiveEntry({"ABC.are", "x"});
    // Skips the 4 length bytes and the 7 characters of "ABC.are" to reach the NUL.
    noTerminator[4 + 7] = 'z';  // the name's NUL replaced
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"name length past the end", hugeName},
        {"stated size beyond any compression ratio", liar},
        {"name without its terminator", noTerminator},
        {"zero name length", std::string(4, '\0') + good},
    };
    for (const auto& [what, entry] : cases) {
        m_home.WriteFile("damaged.sav", "SAV V1.0" + entry);
        LogCapture log;
        EXPECT_FALSE(ReadSaveArchive((m_home / "damaged.sav").c_str())) << what;
        EXPECT_EQ(log.Count("Damaged entry in save archive"), 1u) << what;
    }
    // Every truncation of a two-entry archive either stops at an entry
    // boundary (success) or is reported as damaged.
    const std::string whole = "SAV V1.0" + good + datakit::SaveArchiveEntry({"NEXT.cre", "next"});
    // Starts at 9 because the 8 signature bytes alone are a valid empty archive, and stops short
    // of the full size, which would succeed as well.
    for (size_t cut = 9; cut < whole.size(); ++cut) {
        m_home.WriteFile("cut.sav", whole.substr(0, cut));
        LogCapture log;
        const bool ok = ReadSaveArchive((m_home / "cut.sav").c_str());
        EXPECT_EQ(ok, cut == 8 + good.size()) << cut;
        EXPECT_EQ(ok, log.Lines().empty()) << cut;
    }
}

TEST_F(SaveArchiveTest, EntryNamesThatAreNotResourceNamesAreRefused)
{
    const std::vector<std::string> bad = {"../EVIL.are", "SUB/X.are", "SUB\\X.are", "C:X.are", "..", "/ROOT.are"};
    std::vector<datakit::SaveEntry> entries = {{"FIRST.are", "first"}};
    for (const std::string& name : bad)
        entries.push_back({name, "evil"});
    entries.push_back({"LAST.are", "last"});
    m_home.WriteFile("names.sav", datakit::SaveArchive(entries));
    const int before = dimmResCount();

    LogCapture log;
    // One refused name is enough to make the whole read return false, although the good entries
    // are installed.
    EXPECT_FALSE(ReadSaveArchive((m_home / "names.sav").c_str()));
    for (const std::string& name : bad)
        EXPECT_TRUE(log.Contains("entry name \"" + name + "\" is not a resource name, refused")) << name;
    // The plain entries around them are installed; nothing else is created.
    EXPECT_EQ(DataOf("FIRST", 1010), "first");
    EXPECT_EQ(DataOf("LAST", 1010), "last");
    EXPECT_EQ(dimmResCount(), before + 2);
}

TEST_F(SaveArchiveTest, FailedWriteKeepsThePreviousSave)
{
    PutInSaveSet("SMALL", 1010, "first save");
    ASSERT_TRUE(WriteSaveArchive(m_path.c_str()));
    const std::string previous = m_home.ReadFile("TARVON.SAV");

    // A file-size limit makes the next write come up short.
    PutInSaveSet("LARGE", 1010, MixedBytes(3, 200000));
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Lowers just the soft limit; the hard limit stays, so the process may raise it back
    // afterwards.
    small.rlim_cur = 4096;
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with an error that WriteSaveArchive can handle.
    auto* oldHandler = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    LogCapture log;
    const bool written = WriteSaveArchive(m_path.c_str());
    // The limit holds for the whole process, so it is lifted before the checks and before later
    // tests write files.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_TRUE(log.Contains("the previous save is kept"));
    EXPECT_EQ(m_home.ReadFile("TARVON.SAV"), previous);
    EXPECT_FALSE(dimmFileExists((m_path + ".tmp").c_str()));
}
