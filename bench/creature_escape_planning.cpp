// Planning an escape out of the view (action 276) for 32 creatures in a
// walled 320 x 320 area whose view border lies on the walls and whose
// ground is not explored: every plan and every border candidate fails its
// open-point test, so each step runs the whole border scan before it falls
// back to the view's corner. One planning step per creature per iteration.
// The baseline, measured in the same run, visits the same candidates (the
// two plans' cells, then the border) and calls FindOpenPointOnLine on each
// directly. Printed: the ratio (target within 1.5x).

#include "bench/support/BenchApp.h"
#include "bench/support/BenchCheck.h"
#include "bench/support/BenchTarget.h"
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CreatureFileWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

constexpr int kColumns = 20;
constexpr int kRows = 27;
constexpr int kSize = 320;
constexpr int kCreatures = 32;
constexpr int kSteps = 50;

struct EscapeWorld {
    CTarvonPellix* app = nullptr;
    CGameArea* area = nullptr;
    std::vector<CGameSprite*> creatures;
};

EscapeWorld& BuildEscapeWorld()
{
    static EscapeWorld world;
    if (world.app != nullptr)
        return world;
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "tarvon-bench-escape-planning";
    std::filesystem::create_directories(root / "override");
    // Walls two cells thick around the edge: the view's border.
    datakit::BmpImage image;
    image.width = kColumns;
    image.height = kRows;
    image.bits = 4;
    for (int i = 0; i < 16; ++i)
        image.palette.push_back(uint32_t(i) * 0x111111u);
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kColumns; ++x)
            image.pixels.push_back(x < 2 || y < 2 || x >= kColumns - 2 || y >= kRows - 2 ? 0 : 1);
    std::ofstream(root / "override" / "ESCAPESR.bmp", std::ios::binary) << datakit::WriteBmp(image);
    world.app = BenchStartApp(root.c_str(), root.c_str(), true);
    CVasGame& game = *world.app->m_pGame;
    world.area = new CGameArea(0);
    world.area->m_searchMap.Load(world.area, "ESCAPESR");
    world.area->m_visibility.Init(kSize, kSize);
    world.area->m_loaded = 1;
    world.area->m_resourceName = "ESCAPEAR";
    world.area->m_view.m_nAreaWidth = kSize;
    world.area->m_view.m_nAreaHeight = kSize;
    world.area->m_view.m_viewRect = CRect(0, 0, kSize, kSize);
    game.m_gameAreas[0] = world.area;
    game.SetVisibleAreaIndex(0);
    for (int i = 0; i < kCreatures; ++i) {
        const std::string bytes = datakit::WriteCreatureFile(datakit::CreatureFile());
        CGameSprite* sprite = CGameSprite::Create(bytes.data(), uint32_t(bytes.size()), 0, -1, 0, 0, 0xFFFFFF,
                                                  CPoint(0, 0), 0, "ESCAPER");
        if (sprite == nullptr)
            continue;
        const CPoint cell(4 + (i % 8) * 2, 6 + (i / 8) * 4);
        sprite->AddToArea(world.area, SearchCellCentre(cell), 0, 0);
        world.creatures.push_back(sprite);
    }
    return world;
}

// What a planning step tests, by the plainest means: the first plan's
// cell, the second plan's, then every border candidate.
int PlainPlan(CGameArea& area, const CGameSprite& c, const CRect& v)
{
    const CPoint own = SearchCellOfPoint(c.m_position);
    const int32_t space = c.GetFootprintSize();
    int tested = 0;
    auto test = [&](const CPoint& point) {
        CPoint cell = SearchCellOfPoint(CPoint(std::clamp(point.x, 0, kSize - 1), std::clamp(point.y, 0, kSize - 1)));
        ++tested;
        return area.FindOpenPointOnLine(own, cell, space, 10);
    };
    const bool left = c.m_position.x < v.left + (v.right - v.left) / 2;
    const bool top = c.m_position.y < v.top + (v.bottom - v.top) / 2;
    CRect box;
    CPoint centre;
    if (c.m_pAnimation)
        c.m_pAnimation->GetBoundingRect(box, centre);
    const int32_t w = box.right - box.left + 1, h = box.bottom - box.top + 1;
    int32_t gx = left ? v.left - w : v.right + w;
    int32_t gy = top ? v.top - h : v.bottom + h;
    if (gx / 16 <= 0)
        gx = v.right + w;
    if (gy / 12 <= 0)
        gy = v.bottom + h;
    if (gx / 16 >= kSize / 16)
        gx = v.left - w;
    if (gy / 12 >= kSize / 12)
        gy = v.top - h;
    if (test(CPoint(gx, gy)))
        return tested;
    if (test(CPoint(left ? v.right : v.left, top ? v.bottom : v.top)))
        return tested;
    for (int32_t x = v.left; x <= v.right; x += 16)
        if (test(CPoint(x, v.top)) || test(CPoint(x, v.bottom)))
            return tested;
    for (int32_t y = v.top; y <= v.bottom; y += 12)
        if (test(CPoint(v.left, y)) || test(CPoint(v.right, y)))
            return tested;
    return tested;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_CreatureEscapePlanning(benchmark::State& state)
{
    EscapeWorld& world = BuildEscapeWorld();
    CGameArea& area = *world.area;
    const CRect view(0, 0, kSize, kSize);
    double ours = 0, base = 0;
    int64_t sink = 0;
    int passes = 0;
    for (auto _ : state) {
        bool planned = world.creatures.size() == size_t(kCreatures);
        for (CGameSprite* c : world.creatures) {
            // A fresh escape each pass: the last pass's walk and its search
            // would otherwise keep the creature walking instead of planning.
            c->DropPath();
            c->ClearActions(0);
            c->SetCurrentAction(CAIAction(276, CPoint(-1, -1), 0, 0));
        }
        for (int step = 0; step < kSteps; ++step) {
            auto start = std::chrono::steady_clock::now();
            for (CGameSprite* c : world.creatures) {
                // Seen and at a planning step: the plan runs every time.
                c->m_subclassCounter = 5;
                c->m_nActionStepCount = 0;
                sink += c->ExecuteAction();
            }
            ours += Seconds(start);
            start = std::chrono::steady_clock::now();
            for (CGameSprite* c : world.creatures)
                sink += PlainPlan(area, *c, view);
            base += Seconds(start);
        }
        // Every creature fell back to the view's corner and stayed.
        for (CGameSprite* c : world.creatures)
            planned = planned && c->m_curAction.m_point == CPoint(0, 0) && c->m_bRemoveMe == 0;
        ++passes;
        if (!BenchCheck(state, planned, "a creature did not plan its escape"))
            break;
    }
    benchmark::DoNotOptimize(sink);
    const double steps = double(kSteps) * passes;
    state.counters["ratio"] = ours / base;
    BenchTargets(state, {{"ratio", "<=", 1.5}});
    std::printf("escape planning, %d creatures: %.2f us a step, plain candidate tests %.2f us, ratio %.2fx "
                "(target within 1.5x)\n",
                kCreatures, ours / steps * 1e6, base / steps * 1e6, ours / base);
}

} // namespace

BENCHMARK(BM_CreatureEscapePlanning)->Unit(benchmark::kMillisecond)->Iterations(3);
