// CPU time per frame of the menu render pass for a stack of 5 menus holding
// 200 items in all (fills, texts, buttons with cells and frames, slots with
// icons and counts, progress bars), queued and flushed through the draw
// layer on a headless GL context. Baseline in the same run: the same number
// of plain fills queued straight through the draw layer, i.e. the cost of
// the pixels without the menu machinery (option reads, Lua, layout).
// The frame benchmarks also count the GL draw calls, program switches and
// texture binds per frame, and the calls the frame really needs: one per
// distinct state word of its mergeable primitives, one per strip and clear.

#include "bench/support/BenchCheck.h"
#include "libgui/GuiFont.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/text/TextFontServices.h"
#include "pellix/video/DrawGL.h"
#include "pellix/video/DrawInspect.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/VidScreen.h"
#include "pellix/video/VidSeams.h"
#include "tarvon/ui/MenuDraw.h"
#include "tarvon/ui/MenuDrawServices.h"
#include "tarvon/ui/MenuHooks.h"
#include "tarvon/ui/MenuLoader.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tests/support/ShaderFolder.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kMenus = 5;
constexpr int kItemsPerMenu = 40;

std::vector<unsigned char> ReadFont()
{
    std::vector<unsigned char> bytes;
    if (FILE* f = std::fopen("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "rb")) {
        unsigned char buffer[65536];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(f);
    }
    return bytes;
}

GuiFont* Font(const char*)
{
    static std::vector<unsigned char> bytes = ReadFont();
    static GuiFont* font = bytes.empty() ? nullptr : GuiFontLoad("SANS", bytes.data(), bytes.size());
    return font;
}

int g_cell = 0;
void* FindCell(const char*)
{
    return &g_cell;
}
int Sequences(void*)
{
    return 1;
}
MenuFrame Frame(void*, int, int frame)
{
    return frame < 10 ? MenuFrame{24, 24, 0, 0} : MenuFrame();
}
void DrawCell(void*, int, int, int x, int y, const MenuRect& clip, const MenuRect&, uint32_t, uint32_t, int alpha)
{
    uiFillRect(GuiClip{x, y, 24, 24}, (uint32_t(alpha) << 24) | 0x406080u,
               GuiClip{clip.left, clip.top, clip.Width(), clip.Height()});
}

std::string MenuText()
{
    std::string text;
    for (int m = 0; m < kMenus; ++m) {
        text += "menu { name 'bench" + std::to_string(m) + "'\n";
        for (int i = 0; i < kItemsPerMenu; ++i) {
            const std::string area = "area " + std::to_string((i % 8) * 120) + " " + std::to_string((i / 8) * 60) +
                                     " 110 50 ";
            switch (i % 4) {
            case 0: text += "label { " + area + "fill 30 30 30 200 text 'Label text' text point 14 }\n"; break;
            case 1: text += "button { " + area + "cev 'BTN' text 'Press' text point 16 toggle 'benchToggle' }\n"; break;
            case 2: text += "slot { " + area + "cev 'SLOT' icon 'ICON' count lua \"12\" }\n"; break;
            default: text += "label { " + area + "progressbar lua \"40\" progressbar color 0 200 0 255 }\n"; break;
            }
        }
        text += "}\n";
    }
    return text;
}

// The real GL, with the calls the frame figures need counted.
struct GLCounts {
    long draws = 0, programs = 0, binds = 0, vertices = 0;
};
GLCounts g_counts;
DrawGLCalls g_countingGL;

void CountingDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    ++g_counts.draws;
    g_counts.vertices += count;
    DrawRealGL().DrawArrays(mode, first, count);
}
void CountingUseProgram(GLuint program)
{
    ++g_counts.programs;
    DrawRealGL().UseProgram(program);
}
void CountingBindTexture(GLenum target, GLuint texture)
{
    ++g_counts.binds;
    DrawRealGL().BindTexture(target, texture);
}

void InstallCountingGL()
{
    g_countingGL = DrawRealGL();
    g_countingGL.DrawArrays = &CountingDrawArrays;
    g_countingGL.UseProgram = &CountingUseProgram;
    g_countingGL.BindTexture = &CountingBindTexture;
    DrawSetGL(&g_countingGL);
}

// Calls the queued list needs at least: merging can join only primitives of
// one state word, and never strips or clears.
long NeededCalls()
{
    std::set<uint32_t> states;
    long separate = 0;
    for (int i = 0; i < DrawGetListLength(); ++i) {
        const DrawListEntry e = DrawGetListEntry(i);
        if (e.count < 0 || ((e.state & DRAW_KIND_MASK) >> DRAW_KIND_SHIFT) == DRAW_TRIANGLE_STRIP)
            ++separate;
        else
            states.insert(e.state);
    }
    return long(states.size()) + separate;
}

struct Context {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    lua_State* L = nullptr;

    Context()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        SDL_Init(SDL_INIT_VIDEO);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        window = SDL_CreateWindow("bench", 0, 0, 1024, 768, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        gl = window ? SDL_GL_CreateContext(window) : nullptr;
        if (!gl)
            return;
        SDL_GL_MakeCurrent(window, gl);
        InstallCountingGL();
        UseSourceShaders();
        DrawInit();
        VidSetVirtualScreenSize(1024, 768);
        VidSetDrawableSize(1024, 768);
        DrawSetScreenSize(1024, 768);
        DrawViewport(0, 0, 1024, 768);
        DrawSetOrtho(0, 1024, 768, 0, 0);

        L = luaL_newstate();
        luaL_openlibs(L);
        PellixSetLua(L);
        luaL_dostring(L, "benchToggle = 1");
        static const TextFontServices fonts = {nullptr, nullptr, &Font, nullptr};
        SetTextFontServices(&fonts);
        MenuDrawServices& s = uiDrawServices();
        s.findCell = &FindCell;
        s.cellSequenceCount = &Sequences;
        s.cellFrame = &Frame;
        s.drawCell = &DrawCell;
        const std::string text = MenuText();
        uiLoadMenuText(text.data(), int(text.size()));
        for (int m = 0; m < kMenus; ++m)
            uiPushMenu(("bench" + std::to_string(m)).c_str());
    }
    ~Context()
    {
        uiClearMenus();
        uiResetDrawServices();
        SetTextFontServices(nullptr);
        if (L) {
            PellixSetLua(nullptr);
            lua_close(L);
        }
        DrawSetGL(nullptr);
        if (gl)
            SDL_GL_DeleteContext(gl);
        if (window)
            SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

Context& Ctx()
{
    static Context context;
    return context;
}

void BM_PlainFillsBaseline(benchmark::State& state)
{
    if (!Ctx().gl) {
        state.SkipWithError("no GL context");
        return;
    }
    for (auto _ : state) {
        const long before = g_counts.vertices;
        DrawResetState();
        for (int i = 0; i < kMenus * kItemsPerMenu; ++i)
            uiFillRect(GuiClip{(i % 8) * 120, (i / 8 % 10) * 60, 110, 50}, 0xC81E1E1Eu, GuiClip{0, 0, 1024, 768});
        DrawFlush();
        if (!BenchCheck(state, g_counts.vertices - before == kMenus * kItemsPerMenu * 6, "not every fill was drawn"))
            break;
    }
    state.counters["items"] = kMenus * kItemsPerMenu;
}
BENCHMARK(BM_PlainFillsBaseline)->Unit(benchmark::kMicrosecond);

void MenuFrames(benchmark::State& state, bool reorder)
{
    if (!Ctx().gl) {
        state.SkipWithError("no GL context");
        return;
    }
    DrawAllowReorder(reorder);
    // One frame with the order kept, to count what the frame needs.
    DrawAllowReorder(false);
    const long firstVertices = g_counts.vertices;
    DrawResetState();
    uiRender();
    const long needed = NeededCalls();
    DrawFlush();
    const long frameVertices = g_counts.vertices - firstVertices;
    DrawAllowReorder(reorder);
    g_counts = GLCounts{};
    for (auto _ : state) {
        const long before = g_counts.vertices;
        DrawResetState();
        uiRender();
        DrawFlush();
        // Reordered or not, a frame draws all the menus: the same vertices.
        if (!BenchCheck(state, frameVertices > 0 && g_counts.vertices - before == frameVertices,
                        "the frame did not draw the whole menu stack"))
            break;
    }
    const double frames = double(state.iterations());
    state.counters["items"] = kMenus * kItemsPerMenu;
    state.counters["menus"] = kMenus;
    state.counters["draw_calls"] = double(g_counts.draws) / frames;
    state.counters["programs"] = double(g_counts.programs) / frames;
    state.counters["binds"] = double(g_counts.binds) / frames;
    state.counters["needed_calls"] = double(needed);
    state.counters["calls_to_needed"] = double(g_counts.draws) / frames / double(needed);
    DrawAllowReorder(true);
}

void BM_MenuStackFrame(benchmark::State& state)
{
    MenuFrames(state, true);
}
BENCHMARK(BM_MenuStackFrame)->Unit(benchmark::kMicrosecond);

// The same frames drawn in the order the items queue them.
void BM_MenuStackFrameQueuedOrder(benchmark::State& state)
{
    MenuFrames(state, false);
}
BENCHMARK(BM_MenuStackFrameQueuedOrder)->Unit(benchmark::kMicrosecond);

} // namespace
