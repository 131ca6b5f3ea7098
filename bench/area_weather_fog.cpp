// The drifting fog: one full step (its five phases) against 60 plain
// five-point relaxation sweeps over the same 82 x 82 grid, and one render
// of the fog texture and quad on the headless GL context against uploading
// a texture of the same size. Each pair is timed back to back in the same
// run; the ratios are reported.
//
// On the software rasteriser the render is mostly the fill of the view by
// one blended, filtered quad, which no fog code can avoid: the render run
// also times a bare textured quad over the view (the fog's texture, blend
// and filter, no fog work) and the fog's own call without the fill, so the
// report shows what the fill alone costs against the upload.

#include "bench/BenchGLContext.h"
#include "bench/support/BenchCheck.h"
#include "bench/support/BenchTempFolder.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/lua/LuaState.h"
#include "pellix/platform/PlatformFolders.h"
#include "pellix/resman/ResRoots.h"
#include "tarvon/area/CAreaFog.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 256;
constexpr int kGrid = CAreaFog::N + 2;

struct Scene {
    BenchGLContext context;
    CTarvonPellix* app = nullptr;
    CGameArea* area = nullptr;
    CAreaFog fog;
    std::vector<float> x, x0;
    std::vector<uint32_t> pixels;
    int texture = -1;
    uint32_t phase = 0;
    bool ok = false;

    Scene()
    {
        const std::string root = BenchTempFolder("bench_fog");
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        PlatformSetLibraryDirectory(root.c_str());
        InitLuaState();
        if (!context.Open(kSize, kSize))
            return;
        dimmSetRootPaths(root.c_str(), root.c_str());
        app = new CTarvonPellix(0, nullptr);
        app->InitEngines();
        area = new CGameArea(0);
        app->m_pGame->m_gameAreas[0] = area;
        area->m_areaRecord[CGameArea::kAreaTypeOffset] = 0x4; // a weather area
        if (!fog.Allocate())
            return;
        fog.Clear();
        fog.m_bActive = 1;
        for (uint32_t k = 0; k < 100; ++k) // some fog to carry
            fog.Step(k, area);
        x.assign(size_t(kGrid) * kGrid, 0.0f);
        x0.assign(size_t(kGrid) * kGrid, 1.0f);
        pixels.assign(size_t(CAreaFog::kTexels) * CAreaFog::kTexels, 0x80FFFFFFu);
        texture = DrawCreateTexture(GL_LINEAR, false, 0, false);
        ok = texture != -1;
    }
};

Scene& TheScene()
{
    static Scene* s_scene = new Scene;
    return *s_scene;
}

void FogStep(Scene& scene)
{
    for (int i = 0; i < 5; ++i)
        scene.fog.Step(scene.phase++, scene.area);
}

// Sixty sweeps of the same five-point update over the grid.
void PlainSweeps(Scene& scene)
{
    float* x = scene.x.data();
    const float* x0 = scene.x0.data();
    for (int sweep = 0; sweep < 60; ++sweep)
        for (int j = 1; j <= CAreaFog::N; ++j)
            for (int i = 1; i <= CAreaFog::N; ++i) {
                const int c = i + kGrid * j;
                x[c] = (x0[c] + 0.5f * (x[c - 1] + x[c + 1] + x[c - kGrid] + x[c + kGrid])) / 3.0f;
            }
    benchmark::DoNotOptimize(x[kGrid + 1]);
}

// Each drawing call waits for its fill, so the rasteriser's work is
// charged to the call that queued it and not to the next upload. The
// upload needs no wait: GL has copied the texels when it returns.
void FogRender(Scene& scene)
{
    scene.fog.Render(CPoint(0, 0), CRect(0, 0, kSize, kSize), 0xFFFFFF, scene.area);
    DrawFinish();
}

void PlainUpload(Scene& scene)
{
    DrawBindTexture(scene.texture);
    DrawTexImage(CAreaFog::kTexels, CAreaFog::kTexels, scene.pixels.data(), 0);
    DrawFlush();
}

// The fog's texture drawn as a bare quad exactly over the view, with the
// fog's blend and filter.
void ViewFill(Scene& scene)
{
    DrawPushState();
    DrawBindTexture(scene.fog.m_nTexture);
    DrawEnable(GL_TEXTURE_2D);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_SRC_ALPHA, DRAW_ONE_MINUS_SRC_ALPHA);
    DrawColor(0xFFFFFFFFu);
    const int16_t xs[6] = {0, 0, kSize, kSize, 0, kSize};
    const int16_t ys[6] = {0, kSize, 0, 0, kSize, kSize};
    DrawBegin(DRAW_TRIANGLES);
    for (int i = 0; i < 6; ++i) {
        DrawTexCoord(int16_t(xs[i] == 0 ? 3 : 7), int16_t(ys[i] == 0 ? 11 : 15));
        DrawVertex(xs[i], ys[i]);
    }
    DrawEnd();
    DrawDisable(GL_BLEND);
    DrawPopState();
    DrawFinish();
}

double Seconds(void (*work)(Scene&))
{
    const auto start = std::chrono::steady_clock::now();
    work(TheScene());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Compare(benchmark::State& state, void (*work)(Scene&), void (*baseline)(Scene&), const char* ratio)
{
    if (!TheScene().ok) {
        state.SkipWithError("no GL context or fog");
        return;
    }
    Seconds(baseline);
    Seconds(work);
    double base = 0;
    double measured = 0;
    const uint32_t steps = TheScene().fog.m_nSteps;
    for (auto _ : state) {
        base += Seconds(baseline);
        measured += Seconds(work);
    }
    // Five phases make one whole step of the fog.
    BenchCheck(state, TheScene().fog.m_nSteps - steps == uint32_t(state.iterations()), "the fog did not step");
    state.counters[ratio] = measured / base;
    state.counters["us"] = measured / double(state.iterations()) * 1e6;
}

void BM_FogFullStep(benchmark::State& state)
{
    Compare(state, FogStep, PlainSweeps, "ratio_to_60_sweeps");
}
BENCHMARK(BM_FogFullStep)->Unit(benchmark::kMicrosecond);

void BM_FogRender(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!scene.ok) {
        state.SkipWithError("no GL context or fog");
        return;
    }
    FogRender(scene); // the texture exists before timing
    double upload = 0, render = 0, fill = 0, call = 0;
    for (auto _ : state) {
        upload += Seconds(PlainUpload);
        const long drawn = BenchVerticesOf([&] { render += Seconds(FogRender); });
        const long filled = BenchVerticesOf([&] { fill += Seconds(ViewFill); });
        if (!BenchCheck(state, drawn > 0 && filled > 0, "the fog or its fill drew nothing"))
            break;
        // The fog's own work: the texels, the upload and the queued quad.
        const auto start = std::chrono::steady_clock::now();
        scene.fog.Render(CPoint(0, 0), CRect(0, 0, kSize, kSize), 0xFFFFFF, scene.area);
        call += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        DrawFinish();
    }
    const double n = double(state.iterations());
    state.counters["ratio_to_texture_upload"] = render / upload;
    state.counters["fill_ratio_to_texture_upload"] = fill / upload;
    state.counters["ratio_to_view_fill"] = render / fill;
    state.counters["call_ratio_to_texture_upload"] = call / upload;
    state.counters["us"] = render / n * 1e6;
    state.counters["upload_us"] = upload / n * 1e6;
    state.counters["fill_us"] = fill / n * 1e6;
    state.counters["call_us"] = call / n * 1e6;
}
BENCHMARK(BM_FogRender)->Unit(benchmark::kMicrosecond);

} // namespace
