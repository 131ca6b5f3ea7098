// The light under 64 creatures in a frame: an area whose night light map is
// blended halfway into its day light map, read through the area loaded in
// the real application, against reading and interpolating the same four
// pixels of both maps from plain arrays. Reports its ratio to the baseline.

#include "bench/support/BenchApp.h"
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/objects/CGameObject.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/GameFileWriter.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kTilesAcross = 20, kTilesDown = 15;
constexpr int kMapWidth = kTilesAcross * 64 / 16, kMapHeight = kTilesDown * 64 / 12;
constexpr int kCreatures = 64;
constexpr uint8_t kLevel = 128;

struct Rng {
    uint32_t state;
    int Next(int n)
    {
        state = state * 1103515245u + 12345u;
        return int((state >> 8) % uint32_t(n));
    }
};

struct Scene {
    CGameArea* area = nullptr;
    std::vector<CPoint> positions;
    // The two maps as 0x00BBGGRR per pixel, rows top to bottom.
    std::vector<uint32_t> day, night;

    Scene()
    {
        const std::filesystem::path root = std::filesystem::temp_directory_path() / "tarvon-bench-light";
        std::filesystem::create_directories(root / "override");
        auto write = [&](const char* name, const std::string& bytes) {
            std::ofstream(root / "override" / name, std::ios::binary) << bytes;
        };
        Rng rng{777u};
        datakit::BmpImage light;
        light.width = kMapWidth;
        light.height = kMapHeight;
        light.bits = 24;
        datakit::BmpImage dark;
        dark.width = kMapWidth;
        dark.height = kMapHeight;
        dark.bits = 8;
        for (int i = 0; i < 256; ++i)
            dark.palette.push_back(uint32_t(i) * 0x010203u & 0xFFFFFF);
        for (int i = 0; i < kMapWidth * kMapHeight; ++i) {
            const uint8_t b = uint8_t(rng.Next(256)), g = uint8_t(rng.Next(256)), r = uint8_t(rng.Next(256));
            light.pixels.insert(light.pixels.end(), {b, g, r});
            day.push_back(uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16);
            const uint8_t index = uint8_t(rng.Next(256));
            dark.pixels.push_back(index);
            const uint32_t rgb = dark.palette[index];
            night.push_back((rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16);
        }
        write("BENCHLM.bmp", datakit::WriteBmp(light));
        write("BENCHLN.bmp", datakit::WriteBmp(dark));
        const std::string wed = datakit::WedFile({datakit::WedOverlay{kTilesAcross, kTilesDown, "BENCH"}}, 0);
        write("BENCH.wed", wed);
        write("BENCHN.wed", wed);
        datakit::AreaFileWriter writer;
        writer.Header().Text(0x08, "BENCH", 8).U16(0x48, 0x40 | 0x02);
        const std::string image = writer.Image();

        auto* app = BenchStartApp(root.c_str(), root.c_str(), true);
        CVasGame* game = app->m_pGame;
        area = new CGameArea(0);
        area->m_resourceName = "BENCH";
        game->m_gameAreas[0] = area;
        game->SetVisibleAreaIndex(0);
        area->LoadFromFile(image.data(), uint32_t(image.size()), 0);
        // Halfway through dusk: both maps read and blended.
        area->m_view.m_nNightWanted = 3;
        area->m_view.m_nDayNightLevel = kLevel;
        for (int i = 0; i < kCreatures; ++i)
            positions.emplace_back(rng.Next(kTilesAcross * 64), rng.Next(kTilesDown * 64));
    }
};

Scene& TheScene()
{
    static Scene* s_scene = new Scene;
    return *s_scene;
}

uint32_t At(const std::vector<uint32_t>& map, int x, int y, uint32_t first)
{
    return x < kMapWidth && y < kMapHeight ? map[size_t(x) + size_t(y) * kMapWidth] : first;
}

uint32_t PlainLight(const Scene& scene, const CPoint& point)
{
    uint32_t p[4];
    const int px = point.x / 16, py = point.y / 12;
    const uint32_t day0 = At(scene.day, px, py, 0), night0 = At(scene.night, px, py, 0);
    const uint32_t day[4] = {day0, At(scene.day, px + 1, py, day0), At(scene.day, px, py + 1, day0),
                             At(scene.day, px + 1, py + 1, day0)};
    const uint32_t night[4] = {night0, At(scene.night, px + 1, py, night0), At(scene.night, px, py + 1, night0),
                               At(scene.night, px + 1, py + 1, night0)};
    for (int i = 0; i < 4; ++i) {
        p[i] = 0;
        for (int shift = 0; shift < 24; shift += 8)
            p[i] |= uint32_t((int(day[i] >> shift & 0xFF) * kLevel + int(night[i] >> shift & 0xFF) * (255 - kLevel)) /
                             256)
                    << shift;
    }
    const int fx = point.x % 16, fy = point.y % 12;
    uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int top = (int(p[0] >> shift & 0xFF) * (16 - fx) + int(p[1] >> shift & 0xFF) * fx) / 16;
        const int bottom = (int(p[2] >> shift & 0xFF) * (16 - fx) + int(p[3] >> shift & 0xFF) * fx) / 16;
        result |= uint32_t((top * (12 - fy) + bottom * fy) / 12) << shift;
    }
    return result;
}

uint32_t PlainFrame(const Scene& scene)
{
    uint32_t sum = 0;
    for (const CPoint& at : scene.positions)
        sum += PlainLight(scene, at);
    return sum;
}

uint32_t AreaFrame(Scene& scene)
{
    uint32_t sum = 0;
    for (const CPoint& at : scene.positions)
        sum += scene.area->GetLightingAt(at, DRAW_LIST_FRONT);
    return sum;
}

double PlainSeconds()
{
    static const double s_seconds = [] {
        Scene& scene = TheScene();
        benchmark::DoNotOptimize(PlainFrame(scene));
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 20000; ++i)
            benchmark::DoNotOptimize(PlainFrame(scene));
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 20000;
    }();
    return s_seconds;
}

void BM_LightFromPlainArraysBaseline(benchmark::State& state)
{
    Scene& scene = TheScene();
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainFrame(scene));
}
BENCHMARK(BM_LightFromPlainArraysBaseline)->Unit(benchmark::kMicrosecond);

void BM_GetLightingAt64Creatures(benchmark::State& state)
{
    Scene& scene = TheScene();
    // The same colours, or the comparison means nothing.
    if (AreaFrame(scene) != PlainFrame(scene))
        state.SkipWithError("the area's light differs from the plain reading");
    const double baseline = PlainSeconds();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(AreaFrame(scene));
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["ratio_to_plain_arrays"] = total / double(state.iterations()) / baseline;
}
BENCHMARK(BM_GetLightingAt64Creatures)->Unit(benchmark::kMicrosecond);

} // namespace
