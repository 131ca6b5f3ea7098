// Sixteen nine-part monster bodies of 240 x 240 (the split-file dragon, id 0x1203), each
// drawn per frame through its animation's Render: per part the culling
// test, the effect buffer, the replacement palette, the lowered tint, the
// wall mask and the blit. The baseline, in the same run, draws the same
// 144 cell frames at the same points straight through CVidCell; a third
// case draws the same bodies placed wholly outside the view. Each
// iteration times the cases back to back; reported are the drawn bodies'
// ratio to the baseline (target: within 2) and the outside bodies' ratio
// to the drawn ones (target: below 0.1).

#include "bench/BenchGLContext.h"
#include "bench/support/BenchApp.h"
#include "bench/support/BenchPlainArea.h"
#include "bench/support/BenchCheck.h"
#include "bench/support/BenchPairedFrames.h"
#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/video/CVidCell.h"
#include "pellix/video/CVidImage.h"
#include "pellix/video/DrawLayer.h"
#include "tarvon/anim/CGameAnimationTypeMonsterMulti.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tools/datakit/AnimationWriter.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/GameFileWriter.h"
#include "tools/datakit/TisWriter.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 512;
constexpr int kBodies = 16;
constexpr int kParts = 9;

struct MultiPartScene {
    std::filesystem::path root;
    CTarvonPellix* app = nullptr;
    BenchGLContext context;
    CGameArea* area = nullptr;
    std::vector<std::unique_ptr<CGameAnimationTypeMonsterMulti>> bodies;
    std::vector<CPoint> points;
    std::string image;
    CVidCell parts[kParts];
    bool ok = false;
    const char* failure = "no GL context";

    void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(root / "override" / name, std::ios::binary) << bytes;
    }

    MultiPartScene()
    {
        root = std::filesystem::temp_directory_path() / "tarvon-bench-multipart";
        std::filesystem::create_directories(root / "override");
        BenchWritePlainArea(root / "override", "AR7401", kSize);
        // The walk at facing 3: parts of 80 x 80, a dragon's size, in a
        // three by three block around the foot point.
        for (int part = 0; part < kParts; ++part) {
            const int column = part % 3, row = part / 3;
            Write("MDR11" + std::to_string(part + 1) + "03.cev",
                  datakit::WriteMarkedCell(part + 1, {27, 4, 80, 80, 120 - 80 * column, 200 - 80 * row}));
        }
        for (int file = 1; file <= 5; ++file)
            Write("MDR1_GR" + std::to_string(file) + ".bmp", datakit::WriteUniformBmp(4, 4, 8));

        app = BenchStartApp(root.c_str(), root.c_str(), true);
        failure = BenchLoadPlainArea(app, context, "AR7401", kSize, area, image);
        if (failure != nullptr)
            return;
        failure = "no multi-part body";
        for (int i = 0; i < kBodies; ++i) {
            std::unique_ptr<CGameAnimationTypeMonsterMulti> body(
                dynamic_cast<CGameAnimationTypeMonsterMulti*>(CGameAnimationType::CreateAnimationType(0x1203, nullptr, 3)));
            if (!body)
                return;
            body->SetSequence(10);
            bodies.push_back(std::move(body));
            points.push_back(CPoint(64 + (i % 4) * 120, 200 + (i / 4) * 100));
        }
        failure = "no part cells";
        for (int part = 0; part < kParts; ++part) {
            parts[part].SetResRef(("MDR11" + std::to_string(part + 1) + "03").c_str());
            if (parts[part].GetRes() == nullptr)
                return;
        }
        ok = bodies.front()->m_quadrants == kParts;
    }
};

MultiPartScene& TheMultiPartScene()
{
    static MultiPartScene* s_scene = new MultiPartScene;
    return *s_scene;
}

// Far beyond the view's right edge.
constexpr int kOutside = 4 * kSize;

void BodiesFrame(MultiPartScene& scene, int shift)
{
    DrawResetState();
    for (size_t i = 0; i < scene.bodies.size(); ++i) {
        const CPoint at(scene.points[i].x + shift, scene.points[i].y);
        scene.bodies[i]->Render(scene.area->m_view, at, CGameAnimationType::kDrawTint, 0xFFFFFF, 0);
        scene.bodies[i]->IncrementFrame();
    }
    DrawFlush();
    glFinish();
}

void CellFrame(MultiPartScene& scene)
{
    DrawResetState();
    const VidRect clip{0, 0, kSize, kSize};
    for (size_t i = 0; i < scene.bodies.size(); ++i) {
        const CVidCell& shown = *scene.bodies[i]->m_currentCell;
        for (CVidCell& cell : scene.parts) {
            cell.SequenceSet(shown.m_nCurrentSequence);
            cell.FrameSet(shown.m_nCurrentFrame);
            cell.Render(scene.points[i].x, scene.points[i].y, clip, nullptr, 0, VIDFLAG_IMAGE_TINT, 255);
        }
    }
    DrawFlush();
    glFinish();
}

void BM_MultiPartCellFramesBaseline(benchmark::State& state)
{
    MultiPartScene& scene = TheMultiPartScene();
    if (!scene.ok) {
        state.SkipWithError(scene.failure);
        return;
    }
    for (auto _ : state)
        if (!BenchCheck(state, BenchVerticesOf([&] { CellFrame(scene); }) > 0, "no cell was drawn"))
            break;
}
BENCHMARK(BM_MultiPartCellFramesBaseline)->Unit(benchmark::kMillisecond);

void BM_MultiPartBodies(benchmark::State& state)
{
    MultiPartScene& scene = TheMultiPartScene();
    if (!scene.ok) {
        state.SkipWithError(scene.failure);
        return;
    }
    BodiesFrame(scene, 0);
    CellFrame(scene);
    BenchPairedFrames timing;
    double outside = 0;
    for (auto _ : state) {
        long bodyVertices = 0, baseline = 0;
        timing.Run(state, [&] { BodiesFrame(scene, 0); }, [&] { CellFrame(scene); }, bodyVertices, baseline);
        state.PauseTiming();
        const long culled = BenchTimedVertices([&] { BodiesFrame(scene, kOutside); }, outside);
        state.ResumeTiming();
        // One blit per part at least; nothing at all outside the view.
        if (!BenchCheck(state, baseline > 0 && bodyVertices >= baseline / 2, "the bodies were not drawn") ||
            !BenchCheck(state, culled == 0, "bodies outside the view were drawn"))
            break;
    }
    state.counters["parts"] = double(kBodies * kParts);
    timing.Publish(state, {{"ratio_to_cells", "<=", 2}, {"outside_to_drawn", "<=", 0.1}});
    state.counters["outside_to_drawn"] = timing.subjectSeconds > 0 ? outside / timing.subjectSeconds : 0.0;
}
BENCHMARK(BM_MultiPartBodies)->Unit(benchmark::kMillisecond);

} // namespace
