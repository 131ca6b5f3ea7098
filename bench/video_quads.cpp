// 10,000 textured quads per frame through the draw layer on a headless GL
// context. "Batched" keeps one texture, so the list merges everything into
// one draw call; the baseline alternates two textures, so every quad is its
// own list entry and draw call. Counters: GL draw calls per frame; the time
// column is the CPU time per frame (queue, flush and GL's own work).

#include "bench/BenchGLContext.h"
#include "bench/support/BenchCheck.h"
#include "pellix/video/DrawGL.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/DrawQuads.h"
#include "pellix/video/VidScreen.h"
#include "pellix/video/VidSeams.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {
constexpr int kQuads = 10000;
long g_drawCalls = 0;
DrawGLCalls g_counting;

void CountingDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    ++g_drawCalls;
    BenchCountingDrawArrays(mode, first, count);
}

struct Context {
    BenchGLContext context;
    SDL_GLContext gl = nullptr;
    int slots[2] = {};

    Context()
    {
        if (!context.Open(256))
            return;
        gl = context.gl;
        static uint32_t texels[16 * 16];
        for (uint32_t& t : texels)
            t = 0xFF808080u;
        for (int& slot : slots) {
            slot = DrawCreateTexture(GL_LINEAR, false, 0, false);
            DrawBindTexture(slot);
            DrawTexImage(16, 16, texels, 0);
        }
        g_counting = DrawRealGL();
        g_counting.DrawArrays = CountingDrawArrays;
        DrawSetGL(&g_counting);
    }
    ~Context()
    {
        DrawSetGL(nullptr);
        context.Close();
        SDL_Quit();
    }
};

Context& Ctx()
{
    static Context context;
    return context;
}

void Frame(bool alternate)
{
    const Context& c = Ctx();
    DrawResetState();
    DrawColor(0xFFFFFFFFu);
    for (int i = 0; i < kQuads; ++i) {
        // One entry per quad would overfill the list: flush halfway.
        if (alternate && i == kQuads / 2)
            DrawFlush();
        DrawBindTexture(c.slots[alternate ? i & 1 : 0]);
        const int x = (i * 7) % 240, y = (i * 13) % 240;
        DrawTexturedQuad(CRect{x, y, x + 16, y + 16}, CRect{0, 0, 16, 16});
    }
    DrawFlush();
}

void RunFrames(benchmark::State& state, bool alternate)
{
    if (!Ctx().gl) {
        state.SkipWithError("no GL context");
        return;
    }
    g_drawCalls = 0;
    long frames = 0;
    for (auto _ : state) {
        // Two triangles a quad.
        if (!BenchCheck(state, BenchVerticesOf([&] { Frame(alternate); }) == kQuads * 6, "not every quad was drawn"))
            break;
        ++frames;
    }
    state.counters["draw_calls_per_frame"] = frames ? double(g_drawCalls) / double(frames) : 0.0;
    state.counters["quads_per_frame"] = kQuads;
}

void BM_QuadsUnbatchedBaseline(benchmark::State& state)
{
    RunFrames(state, true);
}

void BM_QuadsBatched(benchmark::State& state)
{
    RunFrames(state, false);
}
}

BENCHMARK(BM_QuadsUnbatchedBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuadsBatched)->Unit(benchmark::kMillisecond);
