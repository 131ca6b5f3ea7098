#pragma once
// Menus drawn on a real GL context: the draw layer over a 256 x 256 scene
// (glyph sheets dropped at both ends), a fresh Lua state, empty menus,
// default hooks and drawing services, every font served by DejaVu Sans.

#include "libgui/GuiFont.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/text/TextFontServices.h"
#include "pellix/video/DrawLayer.h"
#include "tarvon/ui/MenuDraw.h"
#include "tarvon/ui/MenuDrawServices.h"
#include "tarvon/ui/MenuDrawState.h"
#include "tarvon/ui/MenuHooks.h"
#include "tarvon/ui/MenuLoader.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tests/support/DrawLayerScene.h"
#include "tests/support/GLContext.h"
#include "tests/support/TestFonts.h"
#include "tests/tarvon/ui/MenuPixels.h"

#include <lua.hpp>

#include <string>

class MenuGLTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        ASSERT_TRUE(StartDrawLayerScene(256, 256));
        GuiFontFlushAll();
        L = luaL_newstate();
        luaL_openlibs(L);
        PellixSetLua(L);
        uiResetHooks();
        uiClearMenus();
        uiHooks().virtualScreenSize = [](int* w, int* h) {
            *w = 256;
            *h = 256;
        };
        uiResetDrawState();
        uiResetDrawServices();
        static const TextFontServices fonts = {nullptr, nullptr, &Font, nullptr};
        SetTextFontServices(&fonts);
    }
    void TearDown() override
    {
        SetTextFontServices(nullptr);
        uiResetDrawServices();
        uiResetDrawState();
        uiClearMenus();
        uiResetHooks();
        PellixSetLua(nullptr);
        lua_close(L);
        GuiFontFlushAll(); // no glyph sheets outlive this context
        GLTest::TearDown();
    }

    void Run(const std::string& code) { ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1); }
    void LoadAndPush(const std::string& text, const char* menu)
    {
        uiLoadMenuText(text.data(), int(text.size()));
        ASSERT_EQ(uiPushMenu(menu), 1);
    }
    // One frame of the menus over a black screen, flushed for reading back.
    void DrawFrame()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        uiRender();
        DrawFlush();
    }
    // Pixels of the region whose colour is near `color` (each channel within 40).
    int CountNear(int left, int top, int right, int bottom, uint32_t color)
    {
        return CountNearColor(*m_gl, left, top, right, bottom, color);
    }

    lua_State* L = nullptr;

private:
    static GuiFont* Font(const char*) { return DejaVuGuiFont(); }
};
