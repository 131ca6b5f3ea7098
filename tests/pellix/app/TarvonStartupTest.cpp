// The real application, started headless over a small install root and run
// for a few frames.

#include "tests/support/TarvonAppSupport.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/app/WiringCheck.h"
#include "pellix/res/CResPVR.h"
#include "pellix/video/DrawQuads.h"
#include "pellix/settings/PellixSettings.h"
#include "pellix/video/DrawLayer.h"
#include "libgui/GuiDraw.h"
#include "pellix/app/CommandLine.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenConnection.h"
#include "tarvon/screens/CScreenStart.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tarvon/ui/MenuDrawServices.h"
#include "tarvon/ui/MenuInputHooks.h"
#include "tarvon/ui/VastriumLibrary.h"
#include "tests/support/GLContext.h"
#include "tests/support/ShaderFolder.h"
#include "tests/support/TestFonts.h"
#include "tools/datakit/KeyFileWriter.h"
#include "tools/datakit/PvrtcWriter.h"
#include "tools/datakit/PvrzWriter.h"
#include "tools/datakit/TlkWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <lua.hpp>

#include <algorithm>
#include <fstream>
#include <functional>

namespace {

class TarvonStartupTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        PinDriverLibraries();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER), 0) << SDL_GetError();
        UseSourceShaders();
    }
    void TearDown() override
    {
        m_app.reset();
        if (DrawIsReady())
            DrawShutdown();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER);
        TarvonAppTest::TearDown();
    }

    void WriteInstallRoot()
    {
        m_install.WriteFile("pellix.key", datakit::KeyFileWriter().Build());
        m_install.WriteFile("dialog.tlk", datakit::WriteTlk({{1, "", 0, 0, "Welcome"}, {1, "", 0, 0, "Quit"}}));
        Override("UI.menu", "menu { name 'START' label { area 0 0 100 20 text 'Start' } }\n");
        Override("includes.lua", "function buildQuestsTable() quests = {} end\n");
        Override("ENGINEST.2da", datakit::TwoDAWriter().Columns({"STRREF"}).Row("0", {"1"}).Build());
        Override("SONGLIST.2da", datakit::TwoDAWriter().Columns({"NAME", "RESREF"}).Row("0", {"Main", "MAIN"}).Build());
        const std::vector<unsigned char>& font = DejaVuBytes();
        Override("STONESML.ttf", std::string(font.begin(), font.end()));
    }

    // The program's start: the application, its engines, then what Run
    // does before it enters the endless frame loop.
    CTarvonPellix& StartLikeTheProgram()
    {
        char program[] = "tarvon";
        char* argv[] = {program};
        m_app = std::make_unique<CTarvonPellix>(1, argv);
        m_app->InitEngines();
        m_app->PrepareRun();
        return *m_app;
    }
};

TEST_F(TarvonStartupTest, StartsOnTheStartScreenAndRunsFrames)
{
    WriteInstallRoot();
    DefinePrintIni();
    WritePrivateProfileString("Graphics", "Width", "800");
    WritePrivateProfileString("Graphics", "Height", "600");

    CTarvonPellix& app = StartLikeTheProgram();

    EXPECT_EQ(app.m_bInitialized, 1);
    EXPECT_EQ(app.GetActiveEngine(), app.m_pScreenStart);
    // The first run's logo comes before the start menu.
    EXPECT_FALSE(uiIsMenuOnStack(CScreenStart::kStartMenu));
    EXPECT_EQ(app.GetDisplay()->m_nVirtualWidth, 1024);
    EXPECT_STREQ(app.m_szUIResolutionLabel, "10");
    // The display's start asked the application for its default font.
    EXPECT_STREQ(app.m_defaultFont.GetResRef(), "STONESML");
    lua_getglobal(L, "quests");
    EXPECT_TRUE(lua_istable(L, -1));
    lua_pop(L, 1);

    for (int frame = 0; frame < 5; ++frame) {
        PellixFreezeTicks(100000 + uint32_t(frame) * 33);
        app.PumpEvents();
        app.Tick();
    }
    EXPECT_EQ(app.m_nUpdateCount, 5);
    EXPECT_EQ(app.GetActiveEngine(), app.m_pScreenStart);
    EXPECT_TRUE(uiIsMenuOnStack(CScreenStart::kStartMenu)) << "pushed on the update after the logo";
    EXPECT_EQ(lua_gettop(L), 0);
    // The frame's render wrote the changed settings out.
    EXPECT_FALSE(SettingsChanged());
    std::ifstream saved(m_home.Path() + "/Tarvon.lua");
    std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\"Width\", \"800\""), std::string::npos);
}

// A start into a session asked for with the start request ("+host" or
// "+connect": this platform hands over no command-line text, so the test
// gives the parsed request as a platform with one would) leaves the start
// screen for the connection screen, which carries it out.
TEST_F(TarvonStartupTest, ASessionStartRequestGoesOnOnTheConnectionScreen)
{
    WriteInstallRoot();
    DefinePrintIni();
    for (const char* line : {"+host 47630 +location Lakeside", "+connect 10.0.0.2"}) {
        char program[] = "tarvon";
        char* argv[] = {program};
        m_app = std::make_unique<CTarvonPellix>(1, argv);
        m_app->InitEngines();
        std::string text = line;
        ::ParseCommandLine(text, m_app->m_startRequest);
        m_app->PrepareRun();
        CTarvonPellix& app = *m_app;
        ASSERT_EQ(app.GetActiveEngine(), app.m_pScreenStart) << line;
        for (int frame = 0; frame < 6; ++frame) {
            PellixFreezeTicks(100000 + uint32_t(frame) * 33);
            app.PumpEvents();
            app.Tick();
        }
        EXPECT_EQ(app.GetActiveEngine(), app.m_pScreenConnection) << line;
        EXPECT_FALSE(uiIsMenuOnStack(CScreenStart::kStartMenu)) << line;
        EXPECT_EQ(app.m_bCommandLineStart, 0) << line << ": carried out";
        EXPECT_EQ(app.m_pScreenConnection->m_bInputEnabled, 1) << line;
        char buffer[64] = {};
        if (app.m_startRequest.host) {
            EXPECT_EQ(app.m_network.GetCurrentProviderKind(), CNetwork::kProviderDirect);
            GetPrivateProfileString("LobbyNet", "Location", "", buffer, sizeof buffer);
            EXPECT_STREQ(buffer, "Lakeside");
        } else {
            // The join went out to the address (nobody answers it here).
            GetPrivateProfileString("Multiplayer", "TCP/IP Address", "", buffer, sizeof buffer);
            EXPECT_STREQ(buffer, "10.0.0.2");
            EXPECT_EQ(app.m_network.m_sAddress, CString("10.0.0.2"));
        }
        m_app.reset();
        uiClearMenus();
    }
}

// The colour of a drawable pixel as 0xAABBGGRR (y from the top).
uint32_t PixelAt(int x, int y, int drawableHeight)
{
    uint8_t p[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, drawableHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// After low memory or a reset of the render device the compressed pages
// hold no stale texture names: each uploads again when next used and draws
// as before.
TEST_F(TarvonStartupTest, CompressedPagesUploadAgainAfterLowMemoryOrDeviceReset)
{
    WriteInstallRoot();
    DefinePrintIni();
    CTarvonPellix& app = StartLikeTheProgram();
    int width = 0, height = 0;
    app.GetDisplay()->GetDrawableSize(width, height);
    ASSERT_EQ(width, app.GetDisplay()->m_nVirtualWidth); // one texel = 8 x 8 pixels below

    // 8 x 8 texels, every row red to blue.
    const datakit::PvrtcBlock block{0xE4E4E4E4u, datakit::PvrtcOpaqueA(31, 0, 0), datakit::PvrtcOpaqueB(0, 0, 31)};
    const std::string pvrz = datakit::WritePvrz({3, 8, 8, "", datakit::WritePvrtc(2, 2, std::vector<datakit::PvrtcBlock>(4, block))});
    CResPVR pages[2];
    for (CResPVR& page : pages) {
        page.SetData(const_cast<char*>(pvrz.data()), int(pvrz.size()), false, true);
        page.m_nFilter = kResFilterNearest;
    }
    auto drawn = [&](CResPVR& page, int x) {
        EXPECT_NE(page.GetTexture(), nullptr);
        DrawResetState();
        DrawBindTexture(page.m_nTexture);
        DrawColor(0xFFFFFFFFu);
        DrawTexturedQuad(VidRect{x, 0, x + 64, 64}, VidRect{0, 0, 8, 8});
        DrawFlush();
        char text[40];
        std::snprintf(text, sizeof text, "%08X %08X", PixelAt(x + 4, 4, height), PixelAt(x + 60, 36, height));
        return std::string(text);
    };
    for (uint32_t type : {uint32_t(SDL_APP_LOWMEMORY), uint32_t(SDL_RENDER_DEVICE_RESET)}) {
        EXPECT_EQ(drawn(pages[0], 0), "FF0000FF FFFF0000") << type;
        EXPECT_EQ(drawn(pages[1], 100), "FF0000FF FFFF0000") << type;
        ASSERT_EQ(CResPVR::GetListCount(), 2);
        SDL_Event event;
        SDL_zero(event);
        event.type = type;
        SDL_PushEvent(&event);
        app.PumpEvents();
        EXPECT_EQ(CResPVR::GetListCount(), 0) << type;
        EXPECT_EQ(pages[0].m_nTexture, 0) << type;
        EXPECT_EQ(pages[1].m_nTexture, 0) << type;
    }
    EXPECT_EQ(drawn(pages[1], 100), "FF0000FF FFFF0000");
}

// Every entry of every hook and service table is filled by the started
// program or waits, by name, for the subsystem that will fill it.
TEST_F(TarvonStartupTest, EveryHookAndServiceEntryIsFilledOrWaiting)
{
    WriteInstallRoot();
    DefinePrintIni();
    StartLikeTheProgram();

    for (const std::string& fault : PellixWiringFaults())
        ADD_FAILURE() << fault;
    for (const PellixWaitingEntry& entry : PellixWaitingWiring())
        EXPECT_NE(std::string(entry.subsystem), "") << entry.entry << " names no subsystem";
    // The menus draw unfonted text in the application's default font.
    EXPECT_STREQ(uiDrawServices().defaultFont, "STONESML");
}

// An entry put back to its default is a fault even when that default is a
// function: one that answers "none" is no provider.
TEST_F(TarvonStartupTest, AnEntryLeftAtItsDefaultIsAFault)
{
    WriteInstallRoot();
    DefinePrintIni();
    CTarvonPellix& app = StartLikeTheProgram();
    ASSERT_TRUE(PellixWiringFaults().empty());

    const struct {
        const char* fault;
        std::function<void()> undo;
    } cases[] = {
        {"VastriumHooks.portraitTooltip",
         [] {
             const VastriumHooks filled = uiVastriumHooks();
             uiResetVastriumHooks();
             const auto none = uiVastriumHooks().portraitTooltip;
             uiVastriumHooks() = filled;
             uiVastriumHooks().portraitTooltip = none;
         }},
        {"MenuDrawServices.defaultFont",
         [] {
             const MenuDrawServices filled = uiDrawServices();
             uiResetDrawServices();
             const char* none = uiDrawServices().defaultFont;
             uiDrawServices() = filled;
             uiDrawServices().defaultFont = none;
         }},
        {"MenuInputHooks.clearWorldInput",
         [] {
             const MenuInputHooks filled = uiInputHooks();
             uiResetInputHooks();
             const auto none = uiInputHooks().clearWorldInput;
             uiInputHooks() = filled;
             uiInputHooks().clearWorldInput = none;
         }},
        {"Hooks.GuiBoxDrawer", [] { GuiSetBoxDrawer(nullptr); }},
        {"Hooks.CSteam.messageFunction", [&app] { app.m_steam.SetMessageFunction(nullptr); }},
    };
    size_t undone = 0;
    for (const auto& c : cases) {
        c.undo();
        ++undone;
        const std::vector<std::string> faults = PellixWiringFaults();
        EXPECT_EQ(faults.size(), undone) << c.fault;
        const std::string expected = std::string(c.fault) + " is neither filled nor waiting";
        EXPECT_NE(std::find(faults.begin(), faults.end(), expected), faults.end()) << expected;
    }
}

} // namespace
