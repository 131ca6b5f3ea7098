/*
 * Prepares a temporary install and home folder, makes the install folder the working directory and
 * resets the fake Steam library that the tests script and inspect. Open builds a client on that
 * library, and OpenWithoutLibrary builds one on the default names. Messages to the user and cloud
 * events are captured so that tests can compare them.
 */
#include "tests/pellix/steam/SteamFixture.h"

#include "pellix/resman/ResRoots.h"
#include "pellix/steam/CSteam.h"

#include <SDL.h>
#include <lauxlib.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

// The message function is a plain function pointer with no context argument, so the current test's
// list is reached through this global.
std::vector<std::string>* g_pMessages = nullptr;

void RecordMessage(const char* format, ...)
{
    // Longer messages are cut to 511 characters.
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    if (g_pMessages != nullptr)
        g_pMessages->push_back(text);
}

} // namespace

std::string SteamTest::FakeLibraryPath()
{
    const char* binary = getenv("TARVON_TEST_BINARY_DIR");
    return std::string(binary != nullptr ? binary : ".") + "/testlibs/libfake_steam_api.so";
}

void SteamTest::SetUp()
{
    EngineStateTest::SetUp();
    dimmSetRootPaths(m_install.Path().c_str(), m_home.Path().c_str());
    char folder[4096];
    ASSERT_NE(getcwd(folder, sizeof(folder)), nullptr);
    m_previousFolder = folder;
    ASSERT_EQ(chdir(m_install.Path().c_str()), 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    // Drops cloud events left in the queue, so that a test counts only its own.
    CloudEvents();
    // Kept open for the whole program: the script lives in the library.
    void* library = dlopen(FakeLibraryPath().c_str(), RTLD_NOW);
    ASSERT_NE(library, nullptr) << dlerror();
    using ScriptFn = FakeSteamScript* (*)();
    using ResetFn = void (*)();
    // The reset runs first so that no script settings or calls carry over from an earlier test.
    reinterpret_cast<ResetFn>(dlsym(library, "FakeSteam_Reset"))();
    m_pScript = reinterpret_cast<ScriptFn>(dlsym(library, "FakeSteam_Script"))();
    g_pMessages = &m_messages;
}

void SteamTest::TearDown()
{
    // The client goes first, while its message function still has a list to write to and the
    // library is still loaded.
    m_steam.reset();
    g_pMessages = nullptr;
    CloudEvents();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    // Empty when SetUp failed before it could save the folder; TearDown runs even then.
    if (!m_previousFolder.empty()) {
        EXPECT_EQ(chdir(m_previousFolder.c_str()), 0);
    }
    EngineStateTest::TearDown();
}

CSteam& SteamTest::Open()
{
    const std::string path = FakeLibraryPath();
    // The first name does not exist, so the client has to move on to the second. The null pointer
    // ends the list.
    const char* names[] = {"no_such_client_library.so", path.c_str(), nullptr};
    // When a client is already open, the new one is built before the old one is destroyed, so the
    // old Shutdown is recorded after the new Init.
    m_steam = std::make_unique<CSteam>(names);
    m_steam->SetApplicationId(4242);
    m_steam->SetMessageFunction(RecordMessage);
    return *m_steam;
}

CSteam& SteamTest::OpenWithoutLibrary()
{
    m_steam = std::make_unique<CSteam>();
    m_steam->SetMessageFunction(RecordMessage);
    return *m_steam;
}

void SteamTest::Pump()
{
    // Stops after 20 rounds, so a chain that keeps registering calls fails the test's checks
    // instead of hanging it.
    for (int i = 0; i < 20 && !m_pScript->registered.empty(); ++i)
        m_steam->RunCallbacks();
}

std::vector<int> SteamTest::CloudEvents()
{
    std::vector<int> codes;
    SDL_Event event;
    // Takes matching events off the queue, so a second call returns only what was pushed since.
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, kSteamCloudEvent, kSteamCloudEvent) == 1)
        codes.push_back(event.user.code);
    return codes;
}

bool SteamTest::Called(const std::string& line) const
{
    return std::find(m_pScript->calls.begin(), m_pScript->calls.end(), line) != m_pScript->calls.end();
}

void SteamTest::Lua(const std::string& code)
{
    // A failure here ends only this helper; the test that called it goes on.
    ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
}
