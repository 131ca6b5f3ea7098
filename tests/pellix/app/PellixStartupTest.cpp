/*
 * Runs PellixStartup with a fake application that notes each step in g_steps and copies the state
 * it finds when it is constructed. The tests prepare a home folder on disk, start up once, then
 * check the order of the steps and what was ready by then. Start-up changes state of the whole
 * process, such as the working folder, the Lua state and the library directory, so the fixture
 * puts it back after each test.
 */
#include "pellix/app/EngineIdentity.h"
#include "pellix/app/Startup.h"
#include "pellix/lua/LuaState.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/platform/PlatformFolders.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/settings/PellixSettings.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tools/datakit/SettingsFiles.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <filesystem>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_steps;

void FakePlatformInit()
{
    g_steps.push_back("platform");
}

bool LuaGlobalIs(const char* name, const char* expected)
{
    // A global that is not set is nil and gives false. The comparison copies the text before the
    // pop, after which Lua may free it, and the pop keeps the stack balanced.
    lua_State* L = PellixGetLua();
    lua_getglobal(L, name);
    bool same = lua_isstring(L, -1) && std::string(lua_tostring(L, -1)) == expected;
    lua_pop(L, 1);
    return same;
}

// Records each call with what start-up had prepared by then.
class FakeApplication : public PellixStartupApplication {
public:
    // Copies the values at this moment, because a check made after start-up could not tell whether
    // they were ready before construction.
    void Construct(int argc, char**) override
    {
        g_steps.push_back("construct " + std::to_string(argc));
        luaReady = PellixGetLua() != nullptr;
        displayName = g_engineIdentity.displayName;
        widthSetting = GetPrivateProfileInt("Graphics", "Width", 0);
        workingFolder = GetWorkingDirectory();
        installRoot = dimmGetInstallRoot();
        homeRoot = dimmGetHomeRoot();
    }
    void InitEngines() override { g_steps.push_back("engines"); }
    void SetAutomationFlag() override
    {
        // The driver script sets this global, so the step's text shows whether the script had
        // already run.
        g_steps.push_back(LuaGlobalIs("driver", "loaded") ? "automation after driver" : "automation");
    }
    void CreateConsole() override { g_steps.push_back("console"); }
    void Run() override { g_steps.push_back("run"); }

    bool luaReady = false;
    std::string displayName;
    int widthSetting = 0;
    std::string workingFolder;
    std::string installRoot;
    std::string homeRoot;
};

class PellixStartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_steps.clear();
        m_savedFolder = GetWorkingDirectory();
        g_engineIdentity = EngineIdentity();
        // A stale name that start-up must replace, even when there is no engine.lua to supply one.
        g_engineIdentity.displayName = "left over";
    }
    void TearDown() override
    {
        // Start-up may have moved into the temporary home. Leaving it here comes before m_folder
        // is destroyed, and keeps the next test's saved folder valid.
        ASSERT_EQ(::chdir(m_savedFolder.c_str()), 0);
        unsetenv("CUCUMBER_TEST_ROOT");
        CloseLuaState();
        PlatformSetLibraryDirectory(nullptr);
        SetSettingsChanged(false);
    }
    int Start(FakeApplication& app)
    {
        char program[] = "tarvon";
        char* argv[] = {program};
        PellixStartupOptions options;
        options.initPlatform = FakePlatformInit;
        return PellixStartup(1, argv, app, options);
    }

    std::string m_savedFolder;
    TempDir m_folder;
};

} // namespace

TEST_F(PellixStartupTest, HomeWithKeyFileRunsEveryStepInOrder)
{
    std::string home = m_folder.Path() + "/home";
    // The key file makes this folder the working folder; the first-run test has none and stays
    // where it was.
    m_folder.WriteFile("home/pellix.key", "KEY ");
    m_folder.WriteFile("home/engine.lua", "engine_name = 'Kestrel'");
    m_folder.WriteFile("home/Tarvon.lua", datakit::WriteSettingsLua({{"Graphics", "Width", "1280"},
                                                                     {"Program Options", "Cucumber", "1"}}));
    m_folder.WriteFile("driver/cucumber.lua", "driver = 'loaded'");
    setenv("CUCUMBER_TEST_ROOT", (m_folder.Path() + "/driver").c_str(), 1);
    PlatformSetLibraryDirectory(home.c_str());

    FakeApplication app;
    EXPECT_EQ(Start(app), 0);

    EXPECT_EQ(g_steps, (std::vector<std::string>{"platform", "construct 1", "engines", "automation after driver",
                                                 "console", "run"}));
    EXPECT_TRUE(app.luaReady);
    EXPECT_EQ(app.displayName, "Kestrel");
    EXPECT_EQ(app.widthSetting, 1280);
    // The temporary path may contain symbolic links, which the working folder reports resolved, so
    // both sides are made canonical.
    EXPECT_EQ(std::filesystem::canonical(app.workingFolder), std::filesystem::canonical(home));
    EXPECT_EQ(app.installRoot, app.workingFolder);
    EXPECT_EQ(app.homeRoot, home);
}

TEST_F(PellixStartupTest, FirstRunCreatesTheHomeAndKeepsTheWorkingFolder)
{
    // Neither data nor tarvon exists yet, so start-up has to create the parent as well.
    std::string home = m_folder.Path() + "/data/tarvon";
    PlatformSetLibraryDirectory(home.c_str());
    LogCapture log;

    FakeApplication app;
    EXPECT_EQ(Start(app), 0);

    EXPECT_TRUE(std::filesystem::is_directory(home));
    EXPECT_EQ(app.workingFolder, m_savedFolder);
    EXPECT_EQ(app.displayName, kDefaultEngineDisplayName);
    EXPECT_TRUE(log.Contains("can't open engine.lua!!"));
    // Without the Cucumber setting the automation step is missing, and the other steps keep their
    // order.
    EXPECT_EQ(g_steps, (std::vector<std::string>{"platform", "construct 1", "engines", "console", "run"}));
}
