#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// TMPDIR for the test's span; children of the process inherit it.
class TemporaryFolderRoot {
public:
    explicit TemporaryFolderRoot(const std::string& path)
    {
        if (const char* old = std::getenv("TMPDIR"))
            m_old = old;
        setenv("TMPDIR", path.c_str(), 1);
    }
    ~TemporaryFolderRoot()
    {
        if (m_old.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", m_old.c_str(), 1);
    }

private:
    std::string m_old;
};

} // namespace

// A test folder goes with its object, and with the process that made it when
// that process ends through exit() without running its fixtures'
// destructors (a death test's child, the program's shut-down under test); a
// forked child leaves its parent's folders to the parent. Both ways of
// running a death test's child: forked here, and started anew.
TEST(TempDirTest, AProcessThatExitsTakesItsOwnFoldersAndLeavesItsParents)
{
    std::string gone;
    {
        TempDir scoped;
        gone = scoped.Path();
        ASSERT_TRUE(fs::is_directory(gone));
    }
    EXPECT_FALSE(fs::exists(gone));

    for (const char* style : {"fast", "threadsafe"}) {
        TempDir parent;
        TemporaryFolderRoot root(parent.Path());
        GTEST_FLAG_SET(death_test_style, style);
        const auto makeAndExit = [] {
            TempDir child;
            child.WriteFile("left.txt", "x");
            std::exit(0);
        };
        EXPECT_EXIT(makeAndExit(), ::testing::ExitedWithCode(0), "");
        EXPECT_TRUE(fs::is_directory(parent.Path())) << style;
        EXPECT_TRUE(fs::is_empty(parent.Path())) << style << ": the child's folder was left";
    }
    GTEST_FLAG_SET(death_test_style, "fast");
}
