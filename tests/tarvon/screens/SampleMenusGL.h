#pragma once
// The sample's menus drawn on a real GL context over a started application,
// for a fixture that owns the application: the context and the draw layer's
// scene (glyph sheets dropped at both ends), fresh draw state and drawing
// services, every font served by DejaVu Sans, the sample's styles and one of
// its menu files read from the source tree, and frames read back top-down.
//
// Open after the application's fixture has set up; CloseServices before it
// tears down and Close after, so no glyph sheet or service outlives the
// context and the application never meets a context already gone.

#include "libgui/GuiFont.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/text/TextFontServices.h"
#include "pellix/video/DrawLayer.h"
#include "tarvon/ui/MenuDraw.h"
#include "tarvon/ui/MenuDrawServices.h"
#include "tarvon/ui/MenuDrawState.h"
#include "tarvon/ui/MenuHooks.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuLoader.h"
#include "tests/support/DrawLayerScene.h"
#include "tests/support/GLContext.h"
#include "tests/support/ShaderFolder.h"
#include "tests/support/TestFonts.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

class SampleMenusGL {
public:
    // A file of the sample game's data, empty when there is none.
    static std::string SampleFile(const std::string& relative)
    {
        std::ifstream file(SourceTreeRoot() + "/data/sample/" + relative, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), {});
    }

    // The context and scene at width x height. The menus' virtual screen is
    // that size too unless the caller leaves it to a display of its own.
    void Open(int width, int height, bool sizeMenus = true)
    {
        m_gl = std::make_unique<GLContext>(width, height);
        ASSERT_TRUE(m_gl->Ok()) << "an OpenGL ES 2 context is required";
        ASSERT_TRUE(StartDrawLayerScene(width, height));
        GuiFontFlushAll();
        if (sizeMenus) {
            s_width = width;
            s_height = height;
            uiHooks().virtualScreenSize = [](int* w, int* h) {
                *w = s_width;
                *h = s_height;
            };
        }
        uiResetDrawState();
        uiResetDrawServices();
        static const TextFontServices fonts = {nullptr, nullptr, &Font, nullptr};
        SetTextFontServices(&fonts);
    }
    // The sample's styles first, as the menus read them while they compile,
    // then the menus of one of its files ("menus/world.menu").
    void LoadSampleMenus(const std::string& menuFile)
    {
        const std::string includes = SampleFile("lua/includes.lua");
        const std::string menus = SampleFile(menuFile);
        ASSERT_FALSE(includes.empty());
        ASSERT_FALSE(menus.empty());
        lua_State* L = PellixGetLua();
        ASSERT_EQ(luaL_dostring(L, includes.c_str()), 0) << lua_tostring(L, -1);
        uiLoadMenuText(menus.data(), int(menus.size()));
    }
    void CloseServices()
    {
        SetTextFontServices(nullptr);
        uiResetDrawServices();
        uiResetDrawState();
        GuiFontFlushAll(); // no glyph sheets outlive this context
    }
    void Close() { m_gl.reset(); }

    // One frame of the menus over a black screen, read back.
    void DrawFrame()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        uiRender();
        ReadBack();
    }
    // What is drawn so far, flushed and read back.
    void ReadBack()
    {
        DrawFlush();
        m_pixels = m_gl->ReadPixels();
    }
    // A left click at (x, y) as the platform delivers it to the menus.
    static void Click(int x, int y)
    {
        for (const uint32_t type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event click{};
            click.type = type;
            click.button.button = SDL_BUTTON_LEFT;
            click.button.clicks = 1;
            click.button.x = x;
            click.button.y = y;
            uiHandleEvent(&click);
        }
    }

    const uint8_t* At(int x, int y) const { return &m_pixels[(size_t(y) * m_gl->Width() + x) * 4]; }
    // The pixel within 16 of the colour in each channel.
    bool Near(int x, int y, int r, int g, int b) const
    {
        const uint8_t* p = At(x, y);
        return std::abs(p[0] - r) <= 16 && std::abs(p[1] - g) <= 16 && std::abs(p[2] - b) <= 16;
    }
    bool Near(int x, int y, const int (&rgb)[3]) const { return Near(x, y, rgb[0], rgb[1], rgb[2]); }
    // Pixels of the region more than 40 from the fill in some channel: what
    // is drawn over it.
    int InkOver(int left, int top, int right, int bottom, int r, int g, int b) const
    {
        int ink = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const uint8_t* p = At(x, y);
                ink += std::abs(p[0] - r) > 40 || std::abs(p[1] - g) > 40 || std::abs(p[2] - b) > 40;
            }
        return ink;
    }
    int InkOver(int left, int top, int right, int bottom, const int (&rgb)[3]) const
    {
        return InkOver(left, top, right, bottom, rgb[0], rgb[1], rgb[2]);
    }

private:
    static GuiFont* Font(const char*) { return DejaVuGuiFont(); }
    static inline int s_width = 0, s_height = 0;

    std::unique_ptr<GLContext> m_gl;
    std::vector<uint8_t> m_pixels;
};
