// One update of rain at its peak on the headless GL context: the weather
// moves its first 250 drops and draws all 750 through the display's
// particle drawing. The baseline, timed back to back in the same run, moves
// the same number of plain points with the same fixed-point step and draws
// the same 750 lines through the display directly. Reports the ratio.

#include "bench/BenchGLContext.h"
#include "bench/support/BenchCheck.h"
#include "bench/support/BenchTempFolder.h"
#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/lua/LuaState.h"
#include "pellix/platform/PlatformFolders.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/video/CVidDisplay.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640, kHeight = 480;

struct Point {
    int32_t x, y, z, vz, previousY;
};

struct Scene {
    BenchGLContext context;
    CTarvonPellix* app = nullptr;
    CGameArea* area = nullptr;
    CVidDisplay* display = nullptr;
    std::vector<Point> points;
    bool ok = false;

    Scene()
    {
        const std::string root = BenchTempFolder("bench_weather");
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        PlatformSetLibraryDirectory(root.c_str());
        InitLuaState();
        if (!context.Open(kWidth, kHeight))
            return;
        dimmSetRootPaths(root.c_str(), root.c_str());
        app = new CTarvonPellix(0, nullptr);
        app->InitEngines();
        CVasGame& game = *app->m_pGame;
        game.GetWorldTimer()->m_active = 1;
        area = new CGameArea(0);
        game.m_gameAreas[0] = area;
        area->m_areaRecord[CGameArea::kAreaTypeOffset] = 0x4; // a weather area
        display = &g_pPellix->GetDisplay()->m_vid;
        display->m_nFadeLevel = CVidDisplay::s_nFadeLength;
        CAreaView& view = area->m_view;
        view.m_viewRect = CRect(0, 0, kWidth, kHeight);
        view.m_viewPosition = CPoint(0, 0);
        view.m_nAreaWidth = kWidth;
        view.m_nAreaHeight = kHeight;
        view.m_pDisplay = display;
        view.m_rainLightColor = 0xFFFFFF;
        CAreaWeather& weather = area->m_weather;
        weather.m_nKind = CAreaWeather::kRain;
        weather.m_nStage = 12;
        weather.CreateDrops(area);
        weather.m_nDensity = CAreaWeather::kDrops; // every drop drawn
        for (const CParticle& drop : weather.m_drops)
            points.push_back({drop.m_pos.x, drop.m_pos.y, drop.m_pos.z, 0, drop.m_pos.y});
        ok = true;
    }
};

Scene& TheScene()
{
    static Scene* s_scene = new Scene;
    return *s_scene;
}

void WeatherUpdate(Scene& scene)
{
    scene.area->m_weather.MoveRain(scene.area);
    scene.area->m_weather.DrawRain(scene.area, *scene.display, scene.area->m_view.m_viewRect);
    DrawFlush();
}

// The same work without the weather: 250 points stepped by gravity and put
// back on top when they land, 750 lines drawn in the same colour.
void PlainUpdate(Scene& scene)
{
    for (size_t i = 0; i < 250; ++i) {
        Point& p = scene.points[i];
        p.previousY = p.y;
        p.vz -= 1024;
        p.z = std::max(0, p.z + p.vz);
        if (p.z == 0) {
            p.z = 100 << 10;
            p.vz = 0;
        }
    }
    const CRect clip = scene.area->m_view.m_viewRect;
    for (const Point& p : scene.points) {
        const int32_t x = p.x >> 10;
        scene.display->DrawLine(x, ((p.previousY * 3 / 4) - p.z - p.vz) >> 10, x, ((p.y * 3 / 4) - p.z) >> 10, clip,
                                0x55FFFFFFu);
    }
    DrawFlush();
}

double Seconds(void (*update)(Scene&))
{
    const auto start = std::chrono::steady_clock::now();
    update(TheScene());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_RainAtItsPeak(benchmark::State& state)
{
    if (!TheScene().ok) {
        state.SkipWithError("no GL context");
        return;
    }
    Seconds(PlainUpdate);
    Seconds(WeatherUpdate);
    double plain = 0;
    double weather = 0;
    for (auto _ : state) {
        const long lines = BenchVerticesOf([&] { plain += Seconds(PlainUpdate); });
        const long drops = BenchVerticesOf([&] { weather += Seconds(WeatherUpdate); });
        // The rain draws its drops as the plain loop draws its points.
        if (!BenchCheck(state, lines > 0 && drops > 0, "the rain or the plain points drew nothing"))
            break;
    }
    state.counters["ratio_to_plain_points"] = weather / plain;
    state.counters["weather_us"] = weather / double(state.iterations()) * 1e6;
    state.counters["plain_us"] = plain / double(state.iterations()) * 1e6;
}
BENCHMARK(BM_RainAtItsPeak)->Unit(benchmark::kMicrosecond);

} // namespace
