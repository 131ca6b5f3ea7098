// The light under 64 creatures in a frame: an area whose night light map is
// blended halfway into its day light map, read through the area loaded in
// the real application, against reading and interpolating the same four
// pixels of both maps from plain arrays. The arrays hold the maps as their
// files do (day: 24-bit rows bottom-up; night: 8-bit indexes into its
// palette), since the area reads its light maps in those forms; a point is
// kept inside the map as the area keeps it. Reports its ratio to the
// baseline.

#include "bench/support/BenchApp.h"
#include "bench/support/BenchCheck.h"
#include "bench/support/BenchTarget.h"
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/objects/CGameObject.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/GameFileWriter.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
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
constexpr int kDayStride = (kMapWidth * 3 + 3) & ~3;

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
    // The day map's 24-bit rows (blue, green, red), bottom row first, each
    // padded to four bytes; the night map's indexes, bottom row first, and
    // its palette as 0x00BBGGRR.
    std::vector<uint8_t> day, night;
    std::vector<uint32_t> palette;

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
        for (uint32_t rgb : dark.palette)
            palette.push_back((rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16);
        day.assign(size_t(kDayStride) * kMapHeight, 0);
        night.assign(size_t(kMapWidth) * kMapHeight, 0);
        for (int i = 0; i < kMapWidth * kMapHeight; ++i) {
            const uint8_t b = uint8_t(rng.Next(256)), g = uint8_t(rng.Next(256)), r = uint8_t(rng.Next(256));
            light.pixels.insert(light.pixels.end(), {b, g, r});
            const int x = i % kMapWidth, y = i / kMapWidth;
            uint8_t* pixel = &day[size_t(kMapHeight - 1 - y) * kDayStride + size_t(x) * 3];
            pixel[0] = b;
            pixel[1] = g;
            pixel[2] = r;
            const uint8_t index = uint8_t(rng.Next(256));
            dark.pixels.push_back(index);
            night[size_t(kMapHeight - 1 - y) * kMapWidth + size_t(x)] = index;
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

uint32_t DayAt(const Scene& scene, int x, int y, uint32_t first)
{
    if (x >= kMapWidth || y >= kMapHeight)
        return first;
    const uint8_t* pixel = &scene.day[size_t(kMapHeight - 1 - y) * kDayStride + size_t(x) * 3];
    return uint32_t(pixel[2]) | uint32_t(pixel[1]) << 8 | uint32_t(pixel[0]) << 16;
}

uint32_t NightAt(const Scene& scene, int x, int y, uint32_t first)
{
    if (x >= kMapWidth || y >= kMapHeight)
        return first;
    return scene.palette[scene.night[size_t(kMapHeight - 1 - y) * kMapWidth + size_t(x)]];
}

uint32_t PlainLight(const Scene& scene, const CPoint& point)
{
    uint32_t p[4];
    // Kept inside the map: a creature may stand outside the area.
    const int px = std::clamp(point.x / 16, 0, kMapWidth - 1), py = std::clamp(point.y / 12, 0, kMapHeight - 1);
    const uint32_t day0 = DayAt(scene, px, py, 0), night0 = NightAt(scene, px, py, 0);
    const uint32_t day[4] = {day0, DayAt(scene, px + 1, py, day0), DayAt(scene, px, py + 1, day0),
                             DayAt(scene, px + 1, py + 1, day0)};
    const uint32_t night[4] = {night0, NightAt(scene, px + 1, py, night0), NightAt(scene, px, py + 1, night0),
                               NightAt(scene, px + 1, py + 1, night0)};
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

void BM_LightFromPlainArraysBaseline(benchmark::State& state)
{
    Scene& scene = TheScene();
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainFrame(scene));
}
BENCHMARK(BM_LightFromPlainArraysBaseline)->Unit(benchmark::kMicrosecond);

// Thread processor time: on a shared machine wall time counts other
// programs' turns.
double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Each iteration runs a block of area frames and a block of baseline frames
// back to back, so that both see the same machine; the ratio is of the sums.
void BM_GetLightingAt64Creatures(benchmark::State& state)
{
    constexpr int kBlock = 100;
    Scene& scene = TheScene();
    // The same colours, or the comparison means nothing.
    const uint32_t expected = PlainFrame(scene);
    if (AreaFrame(scene) != expected)
        state.SkipWithError("the area's light differs from the plain reading");
    double total = 0, baseline = 0;
    for (auto _ : state) {
        uint32_t area = 0, plain = 0;
        const double start = CpuSeconds();
        for (int i = 0; i < kBlock; ++i)
            area += AreaFrame(scene);
        const double middle = CpuSeconds();
        for (int i = 0; i < kBlock; ++i)
            plain += PlainFrame(scene);
        const double end = CpuSeconds();
        benchmark::DoNotOptimize(area);
        benchmark::DoNotOptimize(plain);
        total += middle - start;
        baseline += end - middle;
        if (!BenchCheck(state, area == expected * kBlock && plain == area, "the light read differs from the plain reading"))
            break;
    }
    state.counters["frame_us"] = total / double(state.iterations()) / kBlock * 1e6;
    state.counters["baseline_us"] = baseline / double(state.iterations()) / kBlock * 1e6;
    state.counters["ratio_to_plain_arrays"] = total / baseline;
    BenchTargets(state, {{"ratio_to_plain_arrays", "<=", 2}});
}
BENCHMARK(BM_GetLightingAt64Creatures)->Unit(benchmark::kMicrosecond);

} // namespace
