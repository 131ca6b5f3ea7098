#include "pellix/base/CFile.h"
#include "pellix/base/CFileFind.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

TEST(CFileTest, NameNotFoundAsWrittenIsFoundWithoutRegardToCase)
{
    TempDir dir;
    dir.WriteFile("save.gam", "GAME");
    CFile file;
    ASSERT_EQ(file.Open((dir / "Save.GAM").c_str(), CFile::modeRead), 1);
    EXPECT_STREQ(file.GetFilePath(), (dir / "save.gam").c_str());
    char buffer[8] = {};
    EXPECT_EQ(file.Read(buffer, 8), 4u);
    EXPECT_STREQ(buffer, "GAME");
}

TEST(CFileFindTest, WildcardListsMatchingNamesSorted)
{
    TempDir dir;
    dir.WriteFile("b.bmp", "x");
    dir.WriteFile("a.bmp", "x");
    dir.WriteFile("c.BMP", "x");
    CFileFind find;
    int more = find.FindFile((dir / "*.bmp").c_str());
    ASSERT_EQ(more, 1);
    more = find.FindNextFile();
    EXPECT_STREQ(find.GetFileName(), "a.bmp");
    EXPECT_EQ(more, 1);
    more = find.FindNextFile();
    EXPECT_STREQ(find.GetFileName(), "b.bmp");
    EXPECT_EQ(more, 0);
}
