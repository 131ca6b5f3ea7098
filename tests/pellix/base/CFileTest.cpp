/*
 * Runs CFile against real files in a temporary directory and checks both what it reports and what
 * lands on disk. The file tests each make their own TempDir, open through it, and read back with
 * ReadAll or, after Close or Abort, with the directory's own ReadFile. Where one CFile is opened
 * repeatedly, a successful open is followed by Close before the next one. The path helpers at the
 * end need no open file.
 */
#include "pellix/base/CFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace {

// Reads from the current position, not from the start, in pieces of up to 64 bytes until Read
// returns 0. Appending by count keeps short reads and NUL bytes intact. The file is left
// positioned at its end.
std::string ReadAll(CFile& file)
{
    std::string text;
    char buffer[64];
    uint32_t got;
    while ((got = file.Read(buffer, sizeof(buffer))) > 0)
        text.append(buffer, got);
    return text;
}

} // namespace

TEST(CFileTest, NameNotFoundAsWrittenIsFoundWithoutRegardToCase)
{
    TempDir dir;
    dir.WriteFile("save.gam", "GAME");
    CFile file;
    ASSERT_EQ(file.Open((dir / "Save.GAM").c_str(), CFile::modeRead), 1);
    // The stored path carries the name found on disk, not the spelling passed to Open.
    EXPECT_STREQ(file.GetFilePath(), (dir / "save.gam").c_str());
    EXPECT_STREQ(file.GetFileName(), "save.gam");
    EXPECT_EQ(ReadAll(file), "GAME");
    file.Close();
    EXPECT_STREQ(file.GetFilePath(), "");
}

TEST(CFileTest, FirstOfSeveralCaseVariantsInSortedOrderWins)
{
    TempDir dir;
    dir.WriteFile("save.gam", "lower");
    dir.WriteFile("SAVE.GAM", "upper");
    CFile file;
    // Neither file matches "Save.Gam" exactly, so both are candidates. In byte order 'S' (0x53)
    // sorts before 's' (0x73), which puts SAVE.GAM first.
    ASSERT_EQ(file.Open((dir / "Save.Gam").c_str(), CFile::modeRead), 1);
    EXPECT_EQ(ReadAll(file), "upper");
}

TEST(CFileTest, ExactNameOpensWithItsCanonicalPath)
{
    TempDir dir;
    dir.WriteFile("sub/data.bin", "12345");
    CFile file;
    ASSERT_EQ(file.Open((dir / "sub/../sub/data.bin").c_str(), CFile::modeRead), 1);
    char real[4096];
    // realpath also resolves symbolic links above the temporary directory, so the comparison holds
    // wherever that directory lives.
    ASSERT_NE(realpath((dir / "sub/data.bin").c_str(), real), nullptr);
    EXPECT_STREQ(file.GetFilePath(), real);
    EXPECT_EQ(file.GetLength(), 5u);
    EXPECT_EQ(file.Seek(2, CFile::begin), 2);
    EXPECT_EQ(file.GetLength(), 5u);
    EXPECT_EQ(file.GetPosition(), 2); // GetLength returns to the position
    // The length is 5, so one back from the end is 4, and two back from there is 2. ReadAll then
    // returns the bytes at 2, 3 and 4.
    EXPECT_EQ(file.Seek(-1, CFile::end), 4);
    EXPECT_EQ(file.Seek(-2, CFile::current), 2);
    EXPECT_EQ(ReadAll(file), "345");
    CFileStatus status;
    ASSERT_EQ(file.GetStatus(status), 1);
    EXPECT_EQ(status.m_size, 5u);
    EXPECT_NE(status.m_mtime, 0);
    EXPECT_NE(status.m_ctime, 0);
    EXPECT_EQ(status.m_attribute, 0);
}

TEST(CFileTest, OpenModes)
{
    TempDir dir;
    const std::string missing = dir / "missing.txt";
    CFile file;

    // Read without create: fails, path left empty.
    EXPECT_EQ(file.Open(missing.c_str(), CFile::modeRead), 0);
    EXPECT_STREQ(file.GetFilePath(), "");
    EXPECT_FALSE(file.IsOpen());

    // Create and write: "w+" creates it; the canonical path was taken before
    // the file existed, so none is stored.
    ASSERT_EQ(file.Open(missing.c_str(), CFile::modeCreate | CFile::modeWrite), 1);
    EXPECT_STREQ(file.GetFilePath(), "");
    EXPECT_EQ(file.Write("abcdef", 6), 6u);
    file.Close();

    // Create and write again: truncates.
    ASSERT_EQ(file.Open(missing.c_str(), 0x1001), 1);
    EXPECT_EQ(file.Write("xy", 2), 2u);
    file.Close();
    EXPECT_EQ(dir.ReadFile("missing.txt"), "xy");

    // Read-write on an existing file: "r+" keeps the contents.
    ASSERT_EQ(file.Open(missing.c_str(), CFile::modeReadWrite), 1);
    EXPECT_EQ(ReadAll(file), "xy");
    file.Close();

    // Read-write, create, no-truncate on a missing file: "r+" fails, no name
    // matches, so it is created through "a+".
    const std::string other = dir / "other.txt";
    ASSERT_EQ(file.Open(other.c_str(), 0x3002), 1);
    EXPECT_EQ(file.Write("1", 1), 1u);
    file.Close();
    // This time the file exists, so "r+" succeeds. The "1" from the first round must survive, as
    // nothing is written here.
    ASSERT_EQ(file.Open(other.c_str(), 0x3002), 1);
    file.Close();
    EXPECT_EQ(dir.ReadFile("other.txt"), "1");

    // Access value 3 has no stream mode.
    EXPECT_EQ(file.Open(other.c_str(), 3), 0);
}

TEST(CFileTest, ZeroCountsAndLengthChanges)
{
    TempDir dir;
    dir.WriteFile("f.bin", "0123456789");
    CFile file;
    ASSERT_EQ(file.Open((dir / "f.bin").c_str(), CFile::modeReadWrite), 1);
    char c;
    // c is uninitialised, which does no harm because a count of 0 transfers nothing.
    EXPECT_EQ(file.Read(&c, 0), 0u);
    EXPECT_EQ(file.Write(&c, 0), 0u);
    // Cuts ten bytes to the first four; the disk check after Abort confirms which ones stayed.
    file.SetLength(4);
    EXPECT_EQ(file.GetLength(), 4u);
    EXPECT_EQ(file.Flush(), 0);
    file.Abort();
    EXPECT_FALSE(file.IsOpen());
    // Flush on a closed file also reports 0, so its result does not tell whether a file is open.
    EXPECT_EQ(file.Flush(), 0);
    EXPECT_EQ(dir.ReadFile("f.bin"), "0123");
    EXPECT_EQ(CFile::Remove((dir / "f.bin").c_str()), 0);
    EXPECT_EQ(CFile::Remove((dir / "f.bin").c_str()), -1);
}

TEST(CFileTest, PathHelpers)
{
    char name[8];
    // Slash, backslash and colon all separate parts here. "file.txt" has 8 characters and the
    // result is 9, so the size includes the terminator; a null buffer just asks for it.
    EXPECT_EQ(GetFileNamePart("a/b\\c:file.txt", nullptr, 0), 9);
    GetFileNamePart("dir/file.txt", name, sizeof(name));
    EXPECT_STREQ(name, "file.tx"); // cut to the buffer
    CString full("unchanged");
    // A path that cannot be resolved returns 0 and leaves the output string as it was.
    EXPECT_EQ(MakeFullPath(full, "/no/such/folder/at/all"), 0);
    EXPECT_STREQ(full, "unchanged");
    EXPECT_EQ(MakeFullPath(full, "/tmp/../tmp"), 1);
    char real[4096];
    ASSERT_NE(realpath("/tmp", real), nullptr);
    EXPECT_STREQ(full, real);
}
