// 128 visual effects of two looping cells each in one area, every effect
// updated and every cell drawn each frame for 300 frames on the headless GL
// context. The baseline, run in the same process, advances the same 256
// cell animations and draws each straight through the area view's effect
// buffer (begin, draw, mask, blit) with no objects around them. Reports the
// ratio, and checks that both advanced and drew the same cells.

#include "bench/BenchGLContext.h"
#include "bench/support/BenchApp.h"
#include "bench/support/BenchCheck.h"
#include "pellix/app/AppDisplay.h"
#include "pellix/video/CVidCell.h"
#include "pellix/video/CVidDisplay.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/projectiles/CVEFVidCell.h"
#include "tarvon/projectiles/CVisualEffect.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CevWriter.h"
#include "tools/datakit/VefWriter.h"
#include "tools/datakit/VvcWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640, kHeight = 480;
// kFramesPerCycle sets both how many frames GlowCell writes and where RunPlain wraps by hand, so
// the two cannot drift apart. kEffects must stay at 128 or below for the grid of EffectPoint to
// fit the view.
constexpr int kEffects = 128, kFrames = 300, kFramesPerCycle = 8;

// Lays the effects out in rows of 16. Index 17 gives (24 + 37, 30 + 52) = (61, 82), and the last,
// 127, gives (579, 394), so even the largest frame, 19 x 19, stays wholly inside the 640 x 480
// view.
CPoint EffectPoint(int i)
{
    return CPoint(24 + 37 * (i % 16), 30 + 52 * (i / 16));
}

// Builds a one-cycle animation of solid squares that grow from 12 x 12 to 19 x 19. Every pixel
// holds index 4, the one palette entry given the colour, and the centre is half the side rounded
// down: frame 3 is 15 x 15 with its centre at (7, 7).
std::string GlowCell(uint32_t colour)
{
    datakit::CevV1 cev;
    cev.palette.assign(256, 0);
    cev.palette[4] = colour;
    std::vector<uint16_t> cycle;
    for (int f = 0; f < kFramesPerCycle; ++f) {
        datakit::CevV1Frame frame;
        frame.width = frame.height = uint16_t(12 + f);
        frame.centerX = frame.centerY = int16_t((12 + f) / 2);
        frame.data.assign(size_t(frame.width) * frame.height, char(4));
        cycle.push_back(uint16_t(cev.frames.size()));
        cev.frames.push_back(frame);
    }
    cev.cycles.push_back(cycle);
    return datakit::WriteCevV1(cev);
}

struct Scene {
    BenchGLContext context;
    CTarvonPellix* app = nullptr;
    CGameArea* area = nullptr;
    // Stays false when the constructor returns early, either because the context did not open or
    // because the search map did not load; app and area may then still be null.
    bool ok = false;

    Scene()
    {
        const std::filesystem::path root = std::filesystem::temp_directory_path() / "tarvon-bench-visual-effects";
        std::filesystem::create_directories(root / "override");
        auto write = [&](const std::string& file, const std::string& bytes) {
            std::ofstream(root / "override" / file, std::ios::binary) << bytes;
        };
        write("GLOWA.cev", GlowCell(0xFF8000));
        write("GLOWB.cev", GlowCell(0x0080FF));
        for (const char* name : {"GLOWA", "GLOWB"}) {
            datakit::VvcFileData vvc;
            vvc.animation = name;
            vvc.sequenceFlags = 0x9; // visible, looping
            // RunPlain steps one frame per pass whatever this rate is, so the equal totals
            // demanded by the benchmark hold only while the effects' cells also step once per
            // update.
            vvc.frameRate = 30;
            write(std::string(name) + ".vvc", datakit::WriteVvcFile(vvc));
        }
        datakit::VefFileData vef;
        // One PAIR effect owns both cells, so 128 effects match the 256 cells that RunPlain
        // creates itself.
        vef.components = {{0, 0, 1, "GLOWA", 0}, {0, 0, 1, "GLOWB", 0}};
        write("PAIR.vef", datakit::WriteVefFile(vef));
        // Open ground everywhere: cells are drawn only off blocked cells.
        write("VEFBENSR.bmp", datakit::WriteUniformBmp(kWidth / 16, kHeight / 12, 4));
        if (!context.Open(kWidth, kHeight))
            return;
        app = BenchStartApp(root.c_str(), root.c_str(), true);
        area = new CGameArea(0);
        app->m_pGame->m_gameAreas[0] = area;
        CVidDisplay* display = &g_pPellix->GetDisplay()->m_vid;
        display->m_nFadeLevel = CVidDisplay::s_nFadeLength;
        CAreaView& view = area->m_view;
        view.m_viewRect = CRect(0, 0, kWidth, kHeight);
        view.m_viewPosition = CPoint(0, 0);
        view.m_nAreaWidth = kWidth;
        view.m_nAreaHeight = kHeight;
        view.m_pDisplay = display;
        view.m_tintColor = 0xFFFFFF;
        if (!area->m_searchMap.Load(area, "VEFBENSR"))
            return;
        area->m_visibility.Init(kWidth, kHeight);
        for (int y = 0; y < kHeight; y += 32)
            for (int x = 0; x < kWidth; x += 32)
                area->m_visibility.SetCellAt(CPoint(x, y), 0x8001);
        ok = true;
    }
};

// Built on the first call and never deleted, so both runs and every iteration share one area and
// one application.
Scene& TheScene()
{
    static Scene* s_scene = new Scene;
    return *s_scene;
}

// The effects as the game runs them: each updated (which advances its
// cells) and each cell drawn by its own render.
long RunEffects(Scene& scene)
{
    std::vector<int32_t> ids;
    for (int i = 0; i < kEffects; ++i)
        ids.push_back(CVisualEffect::StartByResRef(CResRef("PAIR"), scene.area, EffectPoint(i), -1, CPoint(-1, -1),
                                                   0, 0, -1));
    std::vector<CVisualEffect*> effects;
    CVasGame* game = scene.app->m_pGame;
    // An effect that did not start, or whose id no longer resolves, is skipped here; the loss
    // shows later as a lower advance total and fewer vertices.
    for (int32_t id : ids) {
        CGameObject* object = nullptr;
        if (id != -1 && game->m_objectRegistry.GetShared(uint32_t(id), &object) == CGameObjectRegistry::kSuccess)
            effects.push_back(static_cast<CVisualEffect*>(object));
    }
    // The first update places the cells; the run counts from there.
    for (CVisualEffect* effect : effects)
        effect->AIUpdate();
    // Cell pointers are looked up once and then used for all 300 frames, which relies on no cell
    // being deleted during the run; the looping flag in the .vvc files matters here.
    std::vector<CVEFVidCell*> cells;
    for (CVisualEffect* effect : effects) {
        POSITION pos = effect->GetCells().GetHeadPosition();
        while (pos != nullptr) {
            CGameObject* object = nullptr;
            if (game->m_objectRegistry.GetShared(uint32_t(effect->GetCells().GetNext(pos)), &object)
                == CGameObjectRegistry::kSuccess)
                cells.push_back(static_cast<CVEFVidCell*>(object));
        }
    }
    long advanced = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        for (CVisualEffect* effect : effects)
            effect->AIUpdate();
        for (CVEFVidCell* cell : cells) {
            // The added 1 makes frame 0 count too: a full loop adds 1 + 2 + ... + 8 = 36, while a
            // cell stuck on frame 0 adds just 1 per pass.
            advanced += cell->m_cell->m_nCurrentFrame + 1;
            cell->Render();
        }
        DrawFlush();
    }
    // Each run starts its own 128 effects, so these must go before the next run or they would pile
    // up in the shared area. This cleanup is inside the timed span, as is the creation above.
    for (CVisualEffect* effect : effects)
        CVisualEffect::RemoveAndDelete(effect);
    scene.area->SortDrawLists();
    return advanced;
}

// The plain form: the same cell animations advanced and drawn straight
// through the view's effect buffer.
long RunPlain(Scene& scene)
{
    std::vector<std::unique_ptr<CVidCell>> cells;
    std::vector<CPoint> points;
    for (int i = 0; i < kEffects; ++i)
        for (const char* name : {"GLOWA", "GLOWB"}) {
            cells.push_back(std::make_unique<CVidCell>(name));
            // Pushed once per cell, not per effect, to keep points parallel to cells: cells 34 and
            // 35 both sit at EffectPoint(17).
            points.push_back(EffectPoint(i));
        }
    CAreaView& view = scene.area->m_view;
    long advanced = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        for (size_t i = 0; i < cells.size(); ++i) {
            CVidCell& cell = *cells[i];
            cell.FrameAdvance();
            // Frames run from 0 to 7, so reaching 8 goes back to 0 before the frame is counted or
            // drawn.
            if (cell.m_nCurrentFrame >= kFramesPerCycle)
                cell.FrameSet(0);
            advanced += cell.m_nCurrentFrame + 1;
            VidPoint centre{}, size{};
            if (!cell.GetCurrentCenterPoint(centre) || !cell.GetCurrentFrameSize(size))
                continue;
            const CPoint at = points[i];
            // Puts the frame's centre on the point: a 15 x 15 frame with centre (7, 7) at (24, 30)
            // covers (17, 23) to (32, 38).
            const CRect rect(at.x - centre.x, at.y - centre.y, at.x - centre.x + size.x, at.y - centre.y + size.y);
            if (!view.BeginEffectBuffer(rect, 0x80))
                continue;
            view.DrawCellToEffectBuffer(cell, centre.x, centre.y, 0x80, 0);
            view.DrawWallMask(at, 0, CPoint(centre.x, centre.y), rect, 0, 0x80);
            view.BlitEffectBuffer(rect, at.x, at.y, centre.x, centre.y, 0x80);
        }
        DrawFlush();
    }
    return advanced;
}

double Seconds(long (*run)(Scene&), long* advanced)
{
    // The clock starts before TheScene() is called, so the scene must already exist or its
    // construction would be timed; the benchmark ensures this by testing ok first.
    const auto start = std::chrono::steady_clock::now();
    *advanced = run(TheScene());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_VisualEffectsOfTwoLoopingCells(benchmark::State& state)
{
    if (!TheScene().ok) {
        state.SkipWithError("no GL context");
        return;
    }
    long effectsAdvanced = 0, plainAdvanced = 0;
    // Untimed first runs, so that one-off loading stays out of the sums; their totals are
    // overwritten in the loop.
    Seconds(RunPlain, &plainAdvanced);
    Seconds(RunEffects, &effectsAdvanced);
    double plain = 0, effects = 0;
    for (auto _ : state) {
        const long plainDrawn = BenchVerticesOf([&] { plain += Seconds(RunPlain, &plainAdvanced); });
        const long effectsDrawn = BenchVerticesOf([&] { effects += Seconds(RunEffects, &effectsAdvanced); });
        // Requiring a count above zero keeps two runs that both drew nothing from passing as
        // equal.
        if (!BenchCheck(state, plainDrawn > 0 && effectsDrawn == plainDrawn,
                        "the effects and the plain cells drew differently"))
            break;
        // 2 * 128 * 300 = 76800 is exactly the total of 256 cells that never leave frame 0, so a
        // larger total proves that some animation moved.
        if (!BenchCheck(state, effectsAdvanced == plainAdvanced && effectsAdvanced > 2L * kEffects * kFrames,
                        "the effects and the plain cells advanced different frames"))
            break;
        state.counters["cells_drawn_vertices"] = double(effectsDrawn);
    }
    // A ratio of summed times, not a mean of ratios per iteration. The benchmark's own time column
    // covers both runs together, so the two counters below split it.
    state.counters["ratio_to_plain_cells"] = effects / plain;
    state.counters["effects_ms"] = effects / double(state.iterations()) * 1e3;
    state.counters["plain_ms"] = plain / double(state.iterations()) * 1e3;
}
BENCHMARK(BM_VisualEffectsOfTwoLoopingCells)->Unit(benchmark::kMillisecond);

} // namespace
