/*
 * Checks a file finder on a small tree written for each test: masks, plain names, folders, and the
 * facts reported for the current entry. A search begins with FindFile, and the tests read an entry
 * only after FindNextFile has moved to it, an order that Walk wraps for the listings.
 */
#include "pellix/base/CFileFind.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

struct Entry {
    std::string name;
    bool dots;
    bool folder;
};

// FindNextFile moves to an entry and tells whether another follows, so the entry is stored even
// when it returns 0. A loop that tested before storing would lose the last one: for a single match
// FindFile gives 1, FindNextFile gives 0, and the name is still valid.
std::vector<Entry> Walk(CFileFind& find, const std::string& pattern)
{
    std::vector<Entry> entries;
    int more = find.FindFile(pattern.c_str());
    while (more) {
        more = find.FindNextFile();
        entries.push_back({find.GetFileName().GetString(), find.IsDots() != 0, find.IsDirectory()});
    }
    return entries;
}

std::vector<std::string> Names(const std::vector<Entry>& entries)
{
    std::vector<std::string> names;
    for (const Entry& e : entries)
        names.push_back(e.name);
    return names;
}

class CFileFindTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir.WriteFile("b.bmp", "bb");
        m_dir.WriteFile("a.bmp", "a");
        m_dir.WriteFile("c.BMP", "c");
        m_dir.WriteFile("README", "r");
        m_dir.WriteFile("file.txt", "f");
        m_dir.WriteFile(".hidden/inner", "i");
    }
    TempDir m_dir;
    CFileFind m_find;
};

} // namespace

TEST_F(CFileFindTest, StarDotStarListsEveryEntryWithDotsSorted)
{
    std::vector<Entry> entries = Walk(m_find, m_dir / "*.*");
    // Byte order puts capitals ahead of small letters, and *.* takes README although it has no
    // dot.
    EXPECT_EQ(Names(entries), (std::vector<std::string>{".", "..", ".hidden", "README", "a.bmp", "b.bmp",
                                                        "c.BMP", "file.txt"}));
    EXPECT_STREQ(m_find.GetRoot(), m_dir.Path().c_str());
    for (const Entry& e : entries) {
        EXPECT_EQ(e.dots, e.name == "." || e.name == "..") << e.name;
        // Works as a folder test because the only names here with a leading dot are ".", ".." and
        // .hidden.
        EXPECT_EQ(e.folder, e.name[0] == '.') << e.name;
    }
}

TEST_F(CFileFindTest, MaskIsCaseSensitive)
{
    // One finder serves all these searches, so each FindFile must drop what the last one found.
    EXPECT_EQ(Names(Walk(m_find, m_dir / "*.bmp")), (std::vector<std::string>{"a.bmp", "b.bmp"}));
    EXPECT_EQ(Names(Walk(m_find, m_dir / "*.BMP")), (std::vector<std::string>{"c.BMP"}));
    EXPECT_EQ(Names(Walk(m_find, m_dir / "[bc]*")), (std::vector<std::string>{"b.bmp", "c.BMP"}));
    EXPECT_EQ(Names(Walk(m_find, m_dir / ".h*")), (std::vector<std::string>{".hidden"}));
    // Only a '*' makes a mask: without one the pattern is a folder or a name.
    EXPECT_EQ(Names(Walk(m_find, m_dir / "?.BMP")), (std::vector<std::string>{}));
    EXPECT_EQ(m_find.FindFile((m_dir / "*.none").c_str()), 0);
    EXPECT_EQ(m_find.FindNextFile(), 0);
}

TEST_F(CFileFindTest, NameInOtherCaseIsFoundBySecondScan)
{
    ASSERT_EQ(m_find.FindFile((m_dir / "File.TXT").c_str()), 1);
    EXPECT_EQ(m_find.FindNextFile(), 0); // the one entry is also the last
    // The name comes back as spelt on disk, not as asked for.
    EXPECT_STREQ(m_find.GetFileName(), "file.txt");
    EXPECT_STREQ(m_find.GetRoot(), m_dir.Path().c_str());
    EXPECT_STREQ(m_find.GetFilePath(), (m_dir / "file.txt").c_str());
    EXPECT_EQ(m_find.GetLength(), 1u);
    EXPECT_FALSE(m_find.IsDirectory());
    EXPECT_EQ(m_find.IsDots(), 0);
    EXPECT_EQ(m_find.FindFile((m_dir / "nothing").c_str()), 0);
}

TEST_F(CFileFindTest, FolderPatternListsTheFolderWithTheParentAsRoot)
{
    std::vector<std::string> names = Names(Walk(m_find, m_dir / ".hidden"));
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "inner"}));
    EXPECT_STREQ(m_find.GetRoot(), m_dir.Path().c_str());
}

TEST_F(CFileFindTest, SplitFileNameAndFixedAnswers)
{
    TempDir dir;
    dir.WriteFile("archive.tar.gz", "");
    dir.WriteFile("README", "");
    CFileFind find;
    ASSERT_EQ(find.FindFile((dir / "archive.tar.gz").c_str()), 1);
    find.FindNextFile();
    CString title, extension;
    find.SplitFileName(title, extension);
    EXPECT_STREQ(title, "archive.tar");
    EXPECT_STREQ(extension, ".gz");
    ASSERT_EQ(find.FindFile((dir / "README").c_str()), 1);
    find.FindNextFile();
    // The split is at the last dot. With no dot both parts come back empty, the title too, so the
    // values left from archive.tar.gz must be overwritten.
    find.SplitFileName(title, extension);
    EXPECT_STREQ(title, "");
    EXPECT_STREQ(extension, "");
    EXPECT_STREQ(find.GetFileURL(), "file://");
    EXPECT_STREQ(find.GetFileTitle(), "");
    EXPECT_EQ(find.MatchesMask(0x01), 0);
    find.Close();
    EXPECT_STREQ(find.GetFileName(), "");
}
