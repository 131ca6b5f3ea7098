// The built game started as a child process on the sample install root
// (built by mkinstall), headless, each run with a fresh home folder.

#include "tests/support/GameProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kStartTimeoutMs = 120000;
constexpr int kExitTimeoutMs = 60000;

// Lines that mean the sample data or the program itself is broken.
const char* const kFailureMarks[] = {"LUA ERROR", "Error [", "AddressSanitizer", "runtime error:"};

class SampleRunTest : public ::testing::Test {
protected:
    GameProcess::Options Options(const std::string& installRoot)
    {
        GameProcess::Options options;
        options.program = GameProcess::BuiltProgram();
        options.installRoot = installRoot;
        options.home = m_home / "home";
        options.logPath = m_home / "run.log";
        options.arguments = {"--set", "Program Options", "Cucumber", "1"};
        // The resource table keeps its objects until the process ends by
        // design; the sanitizer's leak report at exit would only list them.
        options.environment = {"CUCUMBER_TEST_ROOT=" + installRoot + "/automation", "ASAN_OPTIONS=detect_leaks=0"};
        fs::create_directories(options.home);
        return options;
    }

    // A copy of the sample root the test may damage.
    std::string CopyOfSampleRoot()
    {
        const std::string copy = m_home / "install";
        fs::copy(GameProcess::SampleInstallRoot(), copy, fs::copy_options::recursive);
        return copy;
    }

    static void ExpectNoFailureLines(const GameProcess& game)
    {
        for (const char* mark : kFailureMarks)
            EXPECT_TRUE(game.LinesWith(mark).empty()) << mark << " in:\n" << game.Log();
    }

    TempDir m_home;
};

// Where a resource's data lies in the data archive, from the key file.
bool FindArchiveEntry(const std::string& root, const std::string& name, uint32_t* entryOffset)
{
    std::ifstream keyFile(root + "/pellix.key", std::ios::binary);
    std::string key((std::istreambuf_iterator<char>(keyFile)), {});
    auto u32 = [](const std::string& b, size_t at) {
        return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
               uint32_t(uint8_t(b[at + 3])) << 24;
    };
    std::ifstream archiveFile(root + "/data/sample.zar", std::ios::binary);
    std::string archive((std::istreambuf_iterator<char>(archiveFile)), {});
    if (key.size() < 24 || archive.size() < 20)
        return false;
    const uint32_t count = u32(key, 12), table = u32(key, 20);
    for (uint32_t i = 0; i < count && table + 14 * (i + 1) <= key.size(); ++i) {
        const size_t at = table + 14 * i;
        if (key.compare(at, name.size(), name) == 0 && (name.size() == 8 || key[at + name.size()] == '\0')) {
            const uint32_t file = u32(key, at + 10) & 0x3FFF;
            *entryOffset = u32(archive, 16) + 16 * file;
            return true;
        }
    }
    return false;
}

} // namespace

TEST_F(SampleRunTest, StartsOnTheSampleRootAndWalksTheMenusByClicks)
{
    GameProcess game(Options(GameProcess::SampleInstallRoot()));
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.WaitForLog("First frame presented after", kStartTimeoutMs)) << game.Log();
    for (const std::string& line : game.LinesWith("First frame presented after"))
        std::printf("%s\n", line.c_str());
    // The automation script walks the menus by synthetic clicks: start
    // menu, options opened and closed, quit confirmation.
    EXPECT_TRUE(game.WaitForLog("SCENARIO: quit confirmation opened", kStartTimeoutMs)) << game.Log();
    for (const char* step : {"start menu is up", "options menu opened", "options menu closed"})
        EXPECT_FALSE(game.LinesWith(std::string("SCENARIO: ") + step).empty()) << step << "\n" << game.Log();
    EXPECT_TRUE(game.LinesWith("SCENARIO: FAILED").empty()) << game.Log();

    game.RequestQuit();
    EXPECT_EQ(game.Wait(kExitTimeoutMs), 0) << game.Log();
    ExpectNoFailureLines(game);
    // The sample's data is read without complaint: key file, archive,
    // shaders, Lua and menus.
    for (const char* complaint : {"can't open", "Could not compile", "Invalid token in menu", "Error loading menu",
                                  "Err: ", "truncated", "outside the archive"})
        EXPECT_TRUE(game.LinesWith(complaint).empty()) << complaint << " in:\n" << game.Log();
}

void BreakMenuText(const std::string& root)
{
    // An override copy of the menu text with a syntax error on line 2.
    std::ofstream(root + "/override/UI.menu") << "menu {\n  name 'START' } } label { area 0 0 1 1 } }\n";
}

void PointArchiveEntryPastTheEnd(const std::string& root)
{
    uint32_t entry = 0;
    ASSERT_TRUE(FindArchiveEntry(root, "INCLUDES", &entry));
    std::fstream archive(root + "/data/sample.zar", std::ios::in | std::ios::out | std::ios::binary);
    archive.seekp(entry + 4);
    const char farAway[4] = {'\x00', '\x00', '\x00', '\x7f'};
    archive.write(farAway, 4);
}

void TruncateKeyFile(const std::string& root)
{
    const std::string key = root + "/pellix.key";
    fs::resize_file(key, fs::file_size(key) / 2);
}

// Each damage is reported by a clear line; the program still reaches a
// frame (or ends with a non-zero status and a message), never crashes.
TEST_F(SampleRunTest, DamagedInstallRootIsReportedWithoutACrash)
{
    const struct {
        const char* what;
        void (*damage)(const std::string& root);
        const char* report;
    } cases[] = {
        {"menu syntax error", BreakMenuText, "Invalid token in menu: [}] on line 2"},
        {"corrupt archive entry", PointArchiveEntryPastTheEnd, "outside the archive"},
        {"truncated key file", TruncateKeyFile, "pellix.key: resource table truncated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string root = CopyOfSampleRoot();
        c.damage(root);
        GameProcess game(Options(root));
        ASSERT_TRUE(game.Start());
        const bool reachedFrame = game.WaitForLog("First frame presented after", kStartTimeoutMs);
        if (reachedFrame)
            game.RequestQuit();
        const int status = game.Wait(kExitTimeoutMs);
        ASSERT_NE(status, -1) << "killed, crashed or timed out:\n" << game.Log();
        if (!reachedFrame) {
            EXPECT_NE(status, 0) << game.Log();
        }
        EXPECT_FALSE(game.LinesWith(c.report).empty()) << game.Log();
        for (const char* mark : {"AddressSanitizer", "runtime error:"})
            EXPECT_TRUE(game.LinesWith(mark).empty()) << game.Log();
        fs::remove_all(root);
    }
}
