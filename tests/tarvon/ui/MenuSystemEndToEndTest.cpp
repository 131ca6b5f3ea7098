// The menu system as the program runs it: the interface starts (library
// registered before "includes" runs), a click travels the platform queue
// into the screens' pre-filter, the button's Lua action pushes a second menu
// through the library, and the render pass draws both on a real GL context,
// the second with a bitmap found through the video layer.

#include "pellix/lua/PellixLua.h"
#include "pellix/res/CResBitmap.h"
#include "pellix/res/ResTextureHooks.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/VidImageSeams.h"
#include "pellix/video/VidResTextures.h"
#include "tarvon/ui/MenuDraw.h"
#include "tarvon/ui/MenuDrawServices.h"
#include "tarvon/ui/MenuDrawState.h"
#include "tarvon/ui/MenuEngineWiring.h"
#include "tarvon/ui/MenuHooks.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuInputHooks.h"
#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuLoader.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tests/support/GLContext.h"
#include "tests/support/DrawLayerScene.h"
#include "tests/tarvon/ui/MenuPixels.h"
#include "tools/datakit/BmpWriter.h"

#include <SDL.h>
#include <lua.hpp>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

std::map<std::string, std::string> g_resources;
std::vector<std::string> g_sounds;

// One bitmap resource, "BLUEBMP": 2x2 pixels of pure blue, 24 bits.
std::string g_bitmapBytes;
CResBitmap* g_bitmap = nullptr;
CResBitmap* FindBitmap(const char* name)
{
    return std::string(name) == "BLUEBMP" ? g_bitmap : nullptr;
}

bool Fetch(const char* name, int type, std::string* text)
{
    auto it = g_resources.find(std::string(name) + (type == RES_TYPE_MENU ? ".menu" : ".lua"));
    if (it == g_resources.end())
        return false;
    *text = it->second;
    return true;
}

SDL_Event ButtonEvent(uint32_t type, int x, int y)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    return e;
}

} // namespace

class MenuSystemEndToEndTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        ASSERT_TRUE(StartDrawLayerScene(256, 256));
        VidInstallResTextureHooks(nullptr);
        datakit::BmpImage bmp;
        bmp.width = bmp.height = 2;
        bmp.bits = 24;
        bmp.pixels = {255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0};
        g_bitmapBytes = datakit::WriteBmp(bmp);
        m_bitmap = std::make_unique<CResBitmap>();
        ASSERT_TRUE(m_bitmap->ParseBytes(reinterpret_cast<uint8_t*>(g_bitmapBytes.data()), g_bitmapBytes.size()));
        g_bitmap = m_bitmap.get();
        VidResourceLookups lookups;
        lookups.bitmap = &FindBitmap;
        VidSetResourceLookups(lookups);

        L = luaL_newstate();
        luaL_openlibs(L);
        PellixSetLua(L);
        uiResetHooks();
        uiResetInputHooks();
        uiResetDrawServices();
        uiResetDrawState();
        uiClearMenus();
        uiInput() = MenuInputState();
        uiHooks().fetchResource = &Fetch;
        uiHooks().virtualScreenSize = [](int* w, int* h) { *w = *h = 256; };
        uiDrawServices().playSound = [](const char* name) { g_sounds.push_back(name); };
        g_sounds.clear();
        g_resources.clear();
    }
    void TearDown() override
    {
        EXPECT_EQ(lua_gettop(L), 0) << "values left on the shared Lua stack";
        uiInput() = MenuInputState();
        uiResetDrawState();
        uiResetDrawServices();
        uiResetInputHooks();
        uiClearMenus();
        uiResetHooks();
        PellixSetLua(nullptr);
        lua_close(L);
        VidSetResourceLookups(VidResourceLookups{});
        g_bitmap = nullptr;
        m_bitmap.reset();
        ResSetTextureHooks(ResTextureHooks{});
        DrawShutdown();
        GLTest::TearDown();
    }

    // What the frame loop does with the platform queue: each event goes to
    // the active screen's pre-filter; then the update sends the frame event.
    static int PumpFrame()
    {
        int consumed = 0;
        SDL_Event e;
        while (SDL_PollEvent(&e))
            consumed += uiScreenPreFilter(&e) ? 1 : 0;
        uiScreenFrame(1024, 768);
        return consumed;
    }
    void Render()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        uiRender();
        DrawFlush();
    }
    // Pixels of the region within 40 of the colour in each channel.
    int CountNear(int left, int top, int right, int bottom, uint32_t color)
    {
        return CountNearColor(*m_gl, left, top, right, bottom, color);
    }
    std::vector<std::string> StackNames()
    {
        std::vector<std::string> names;
        for (int i = 0; i < uiGetStackDepth(); ++i)
            names.push_back(uiGetStackMenu(i)->name);
        return names;
    }
    bool Global(const char* name)
    {
        lua_getglobal(L, name);
        const bool value = lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
        return value;
    }

    lua_State* L = nullptr;
    std::unique_ptr<CResBitmap> m_bitmap;
};

TEST_F(MenuSystemEndToEndTest, ClickThroughTheQueuePushesSecondMenuThatIsDrawn)
{
    // "includes" already sees the library and defines what the button runs.
    g_resources["includes.lua"] = "libraryReady = type(Vastrium_PushMenu) == 'function'\n"
                                  "function openSecond() Vastrium_PushMenu('SECOND') end\n";
    g_resources["UI.menu"] =
        "menu { name 'FIRST'\n"
        " button { name 'go' area 20 20 80 40 fill 200 0 0 255 action \"openSecond()\" }\n"
        "}\n"
        "menu { name 'SECOND'\n"
        " label { area 120 120 100 80 fill 0 200 0 255 }\n"
        " label { area 20 150 60 40 bitmap 'BLUEBMP' }\n"
        "}\n";
    uiStartInterface("en_US");
    EXPECT_TRUE(Global("libraryReady"));
    ASSERT_EQ(uiPushMenu("FIRST"), 1);

    Render();
    EXPECT_GT(CountNear(22, 22, 98, 58, 0xFF0000C8u), 76 * 36 - 10);
    EXPECT_EQ(CountNear(120, 120, 220, 200, 0xFF00C800u), 0);
    EXPECT_EQ(CountNear(20, 150, 80, 190, 0xFFFF0000u), 0);

    // A press outside every item goes on to the screen.
    SDL_Event miss = ButtonEvent(SDL_MOUSEBUTTONDOWN, 200, 20);
    ASSERT_EQ(SDL_PushEvent(&miss), 1) << SDL_GetError();
    EXPECT_EQ(PumpFrame(), 0);

    SDL_Event down = ButtonEvent(SDL_MOUSEBUTTONDOWN, 50, 30), up = ButtonEvent(SDL_MOUSEBUTTONUP, 50, 30);
    ASSERT_EQ(SDL_PushEvent(&down), 1) << SDL_GetError();
    EXPECT_EQ(PumpFrame(), 1);
    EXPECT_EQ(uiDrawState().capturedItem, uiFindItem("go")); // drawn pressed while held
    ASSERT_EQ(SDL_PushEvent(&up), 1) << SDL_GetError();
    EXPECT_EQ(PumpFrame(), 1);

    EXPECT_EQ(StackNames(), (std::vector<std::string>{"FIRST", "SECOND"}));
    EXPECT_EQ(uiDrawState().capturedItem, nullptr);
    EXPECT_EQ(g_sounds, std::vector<std::string>{"GAM_09"});

    Render();
    EXPECT_GT(CountNear(122, 122, 218, 198, 0xFF00C800u), 96 * 76 - 10);
    EXPECT_GT(CountNear(22, 22, 98, 58, 0xFF0000C8u), 76 * 36 - 10); // the first stays under it
    EXPECT_GT(CountNear(22, 152, 78, 188, 0xFFFF0000u), 56 * 36 - 10); // the bitmap stretched over its label
    EXPECT_EQ(CountNear(230, 0, 256, 256, 0xFF000000u), 26 * 256);
}
