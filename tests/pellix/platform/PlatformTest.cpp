/*
 * Checks the platform layer one group of functions at a time: folders, locale, gestures, safe
 * zone, URL launching and movies. Much of what it touches belongs to the whole process, namely
 * environment variables, the working directory, the event queue and installed overrides, so a test
 * sets up the state it depends on before checking results. ScopedEnv undoes its changes by scope,
 * while overrides are cleared by an explicit call with null. Recorder functions take the place of
 * the URL opener and the movie player and leave their argument in a global for the expectations to
 * read.
 */
#include "pellix/platform/PlatformDevice.h"
#include "pellix/platform/PlatformFolders.h"
#include "pellix/platform/PlatformGestures.h"
#include "pellix/platform/PlatformLaunch.h"
#include "pellix/platform/PlatformLocale.h"
#include "pellix/platform/PlatformMovies.h"
#include "tests/support/GLContext.h"
#include "tests/support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
public:
    // A null value unsets the variable, which is not the same as setting it to an empty string.
    void Set(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        // The old value is copied before setenv or unsetenv runs, since either may invalidate the
        // pointer getenv returned. nullopt records that the variable did not exist.
        m_saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        // Newest first, so a name set several times ends at its oldest saved value. XDG_DATA_HOME
        // set to "/xdg/data/" and then "relative" goes back through "/xdg/data/" to what the
        // process started with.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

} // namespace

TEST(GetLibraryDirectoryTest, OverrideThenEnvironmentInOrder)
{
    ScopedEnv env;
    // TARVON_HOME outranks the other two variables, so a value inherited from the shell would
    // spoil the first expectations.
    env.Set("TARVON_HOME", nullptr);
    env.Set("XDG_DATA_HOME", "/xdg/data/");
    env.Set("HOME", "/home/ria");
    EXPECT_STREQ(GetLibraryDirectory(), "/xdg/data/tarvon");
    env.Set("XDG_DATA_HOME", "relative"); // not absolute: ignored
    EXPECT_STREQ(GetLibraryDirectory(), "/home/ria/.local/share/tarvon");
    env.Set("TARVON_HOME", "/srv/tarvon/");
    EXPECT_STREQ(GetLibraryDirectory(), "/srv/tarvon");
    // The explicit override beats even TARVON_HOME. Clearing it with null brings the environment's
    // answer back.
    PlatformSetLibraryDirectory("/tmp/test-home");
    EXPECT_STREQ(GetLibraryDirectory(), "/tmp/test-home");
    PlatformSetLibraryDirectory(nullptr);
    EXPECT_STREQ(GetLibraryDirectory(), "/srv/tarvon");
}

TEST(PlatformFoldersTest, MakeEnsureAndRemoveDirectories)
{
    TempDir dir;
    std::string nested = dir / "a/b/c";
    PlatformSetLibraryDirectory(nested.c_str());
    // Three levels are missing here and all get created. PlatformMakeDirectory makes just the last
    // level, which is why "missing/parent" fails below.
    EXPECT_TRUE(PlatformEnsureLibraryDirectory());
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    EXPECT_TRUE(PlatformEnsureLibraryDirectory()) << "an existing home is fine";
    PlatformSetLibraryDirectory(nullptr);

    EXPECT_TRUE(PlatformMakeDirectory(nested.c_str()));
    std::string file = dir.WriteFile("plain", "x");
    EXPECT_FALSE(PlatformMakeDirectory(file.c_str())) << "a file of that name is no folder";
    EXPECT_FALSE(PlatformMakeDirectory((dir / "missing/parent").c_str()));

    EXPECT_FALSE(PlatformRemoveDirectory((dir / "a").c_str())) << "not empty";
    EXPECT_TRUE(PlatformRemoveDirectory(nested.c_str()));
    EXPECT_FALSE(std::filesystem::exists(nested));
}

TEST(ChdirToLibraryIfKeyFileTest, ChangesFolderOnlyWithAKeyFile)
{
    // The working directory is shared by the process, so it is remembered here and restored at the
    // end; otherwise later tests would run inside the temporary home.
    std::string saved = GetCurrentDirectory();
    TempDir home;
    PlatformSetLibraryDirectory(home.Path().c_str());
    EXPECT_FALSE(ChdirToLibraryIfKeyFile());
    EXPECT_EQ(GetWorkingDirectory(), saved);

    home.WriteFile("pellix.key", "KEY ");
    EXPECT_TRUE(ChdirToLibraryIfKeyFile());
    // Both sides are made canonical because the temporary path may lead through a symbolic link,
    // which the reported working directory has already resolved.
    EXPECT_EQ(std::filesystem::canonical(GetWorkingDirectory()), std::filesystem::canonical(home.Path()));

    PlatformSetLibraryDirectory(nullptr);
    ASSERT_EQ(::chdir(saved.c_str()), 0);
}

TEST(GetLocaleIdentifierTest, ReadsTheEnvironmentAndHonoursTheLength)
{
    // LC_ALL wins over LANG, and the encoding and modifier are cut off: "fr_CA.UTF-8@euro" gives
    // "fr_CA". The plain "C" locale and an empty environment both fall back to "en_US".
    struct Case {
        const char* lcAll;
        const char* lang;
        const char* expected;
    } cases[] = {
        {nullptr, "de_DE.UTF-8", "de_DE"},
        {"fr_CA.UTF-8@euro", "de_DE.UTF-8", "fr_CA"},
        {nullptr, "C.UTF-8", "en_US"},
        {nullptr, nullptr, "en_US"},
    };
    for (const Case& c : cases) {
        ScopedEnv env;
        env.Set("LC_ALL", c.lcAll);
        // Cleared so that a value from the surrounding shell cannot influence the cases that leave
        // LC_ALL unset.
        env.Set("LC_MESSAGES", nullptr);
        env.Set("LANG", c.lang);
        char buffer[16];
        GetLocaleIdentifier(buffer, sizeof(buffer));
        EXPECT_STREQ(buffer, c.expected);
    }
    ScopedEnv env;
    env.Set("LC_ALL", "pt_BR");
    // The array is one byte larger than the length passed on, so the last '#' shows whether
    // anything was written beyond it.
    char small[4] = {'#', '#', '#', '#'};
    GetLocaleIdentifier(small, 3);
    EXPECT_EQ(std::string(small, 4), "pt_#") << "filled, unterminated, nothing past the length";
}

TEST(GesturesTest, PayloadsSurviveThePlatformQueue)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    // Events left over from start-up or other tests would be polled first and upset the expected
    // order of the three pushed below.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    ASSERT_TRUE(PushGesturePinchEvent(2.0f - 0.9f));
    ASSERT_TRUE(PushGesturePointEvent(kGestureTap, 200.0f, 100.0f));
    ASSERT_TRUE(PushGesturePointEvent(kGesturePanEnd, -350.5f, 12.25f));

    SDL_Event event;
    ASSERT_EQ(SDL_PollEvent(&event), 1);
    EXPECT_EQ(event.type, uint32_t(kGesturePinch));
    EXPECT_FLOAT_EQ(GetGesturePinch(event).value, 1.1f);
    ASSERT_EQ(SDL_PollEvent(&event), 1);
    EXPECT_EQ(event.type, uint32_t(kGestureTap));
    EXPECT_FLOAT_EQ(GetGesturePoint(event).x, 200.0f);
    EXPECT_FLOAT_EQ(GetGesturePoint(event).y, 100.0f);
    ASSERT_EQ(SDL_PollEvent(&event), 1);
    EXPECT_EQ(event.type, uint32_t(kGesturePanEnd));
    EXPECT_FLOAT_EQ(GetGesturePoint(event).x, -350.5f);
    // SDL's own touch events must not count as gestures, although both travel through the same
    // queue.
    EXPECT_FALSE(IsGestureEvent(SDL_FINGERDOWN));
    EXPECT_TRUE(IsGestureEvent(kGestureLongPress));
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST(GetSafeZoneTest, IsTheWholeDrawable)
{
    int left, top, right, bottom;
    {
        // The context lives only in this block, so IsSlowDevice below is asked after it is gone.
        // Right and bottom equal the full width and height, 320 and 200, not the last pixel's
        // index.
        GLContext gl(320, 200);
        ASSERT_TRUE(gl.Ok());
        GetSafeZone(left, top, right, bottom);
        EXPECT_EQ(left, 0);
        EXPECT_EQ(top, 0);
        EXPECT_EQ(right, 320);
        EXPECT_EQ(bottom, 200);
    }
    EXPECT_FALSE(IsSlowDevice());
}

namespace {
std::vector<std::string> g_opened;
// What the recording opener returns: 0 for an opened address, -1 for a failure that makes the
// launch try handing the file over.
int g_openResult = 0;
int RecordUrl(const char* url)
{
    g_opened.push_back(url);
    return g_openResult;
}
} // namespace

TEST(PlatformLaunchURLTest, WebAddressesPassAndPathsBecomeFileUrls)
{
    PlatformSetUrlOpener(RecordUrl);
    g_opened.clear();
    g_openResult = 0;
    EXPECT_TRUE(PlatformLaunchURL("https://example.org/a?b=c", 0, 0, 10, 10));
    EXPECT_TRUE(PlatformLaunchURL("/tmp/my save.zip", 0, 0, 10, 10));
    // A path gains the file scheme and its space becomes %20, while the web address goes through
    // unchanged, query included.
    EXPECT_EQ(g_opened, (std::vector<std::string>{"https://example.org/a?b=c", "file:///tmp/my%20save.zip"}));
    PlatformSetUrlOpener(nullptr);
}

TEST(PlatformLaunchURLTest, AFileNoProgramOpensIsHandedOver)
{
    TempDir dir;
    std::string source = dir.WriteFile("party.kq1character", "DATA");
    PlatformSetHandOverFolder((dir / "out").c_str());
    PlatformSetUrlOpener(RecordUrl);
    g_openResult = -1;
    // The opener fails, yet the launch succeeds because the file reaches the hand-over folder
    // under its own name. The test never creates "out" itself.
    EXPECT_TRUE(PlatformLaunchURL(source.c_str(), 0, 0, 0, 0));
    EXPECT_EQ(dir.ReadFile("out/party.kq1character"), "DATA");
    EXPECT_FALSE(PlatformHandOverFile((dir / "absent").c_str()));
    PlatformSetUrlOpener(nullptr);
    PlatformSetHandOverFolder(nullptr);
}

namespace {
std::string g_played;
void RecordPlay(const char* path, SDL_Window*)
{
    g_played = path;
}
} // namespace

TEST(PlayNativeMovieTest, RelaysOnlyExistingFilesToAnInstalledPlayer)
{
    EXPECT_FALSE(UseNativeMoviePlayer());
    TempDir dir;
    std::string movie = dir.WriteFile("INTRO.webm", "x");
    PlayNativeMovie(movie.c_str(), nullptr); // no player: nothing
    EXPECT_FALSE(IsNativeMoviePlaying());

    // The middle member, the stop function, is left null on purpose. The last one reports a movie
    // as playing once RecordPlay has stored a path.
    PlatformMoviePlayer player{RecordPlay, nullptr, [] { return !g_played.empty(); }};
    PlatformSetMoviePlayer(&player);
    PlayNativeMovie((dir / "absent.webm").c_str(), nullptr);
    EXPECT_EQ(g_played, "");
    PlayNativeMovie(movie.c_str(), nullptr);
    EXPECT_EQ(g_played, movie);
    EXPECT_TRUE(IsNativeMoviePlaying());
    StopNativeMovie(); // no stop function: harmless
    // Uninstalled before the local player object goes out of scope.
    PlatformSetMoviePlayer(nullptr);
}
