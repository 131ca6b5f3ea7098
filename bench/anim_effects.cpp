// Two hundred effect bodies (puffs of smoke 0x0300 and stinking clouds
// 0x0510) stepped and drawn per frame through their animation's Render:
// the frame rectangle, the effect buffer, the tint, the translucent level,
// the wall mask and the blit. The baseline, in the same run, draws the same
// 200 cell frames at the same points straight through CVidCell. Both end
// each frame with glFinish; the effects' frame is reported as a ratio to
// the baseline's (target: within 2) and as the processor time of a frame.

#include "bench/BenchGLContext.h"
#include "bench/support/BenchApp.h"
#include "bench/support/BenchCheck.h"
#include "bench/support/BenchPairedFrames.h"
#include "bench/support/BenchPlainArea.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/video/CVidCell.h"
#include "pellix/video/CVidImage.h"
#include "pellix/video/DrawLayer.h"
#include "tarvon/anim/CGameAnimationTypeEffect.h"
#include "tarvon/area/CGameArea.h"
#include "tools/datakit/AnimationWriter.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 512;
constexpr int kEffects = 200;

struct EffectScene {
    std::filesystem::path root;
    CTarvonPellix* app = nullptr;
    BenchGLContext context;
    CGameArea* area = nullptr;
    std::vector<std::unique_ptr<CGameAnimationTypeEffect>> effects;
    std::vector<CPoint> points;
    std::string image;
    CVidCell puff;
    CVidCell cloud;
    bool ok = false;
    const char* failure = "no GL context";

    void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(root / "override" / name, std::ios::binary) << bytes;
    }

    EffectScene()
    {
        root = std::filesystem::temp_directory_path() / "tarvon-bench-effects";
        std::filesystem::create_directories(root / "override");
        BenchWritePlainArea(root / "override", "AR7401", kSize);
        Write("SPSMPUFF.cev", datakit::WriteMarkedCell(1, {1, 8, 32, 32, 16, 30}));
        Write("STNKCLDD.cev", datakit::WriteMarkedCell(2, {3, 8, 40, 32, 20, 30}));

        app = BenchStartApp(root.c_str(), root.c_str(), true);
        failure = BenchLoadPlainArea(app, context, "AR7401", kSize, area, image);
        if (failure != nullptr)
            return;
        failure = "no effect body";
        for (int i = 0; i < kEffects; ++i) {
            const uint16_t id = i % 2 ? 0x0510 : 0x0300;
            std::unique_ptr<CGameAnimationTypeEffect> effect(
                dynamic_cast<CGameAnimationTypeEffect*>(CGameAnimationType::CreateAnimationType(id, nullptr, 0)));
            if (!effect)
                return;
            // Every cloud shown, so that both sides draw 200 frames.
            effect->SetVisible(1);
            effects.push_back(std::move(effect));
            points.push_back(CPoint(24 + (i % 20) * 24, 40 + (i / 20) * 46));
        }
        failure = "no effect cells";
        puff.SetResRef("SPSMPUFF");
        cloud.SetResRef("STNKCLDD");
        ok = puff.GetRes() && cloud.GetRes();
    }
};

EffectScene& TheEffectScene()
{
    static EffectScene* s_scene = new EffectScene;
    return *s_scene;
}

void EffectFrame(EffectScene& scene)
{
    DrawResetState();
    for (size_t i = 0; i < scene.effects.size(); ++i) {
        CGameAnimationTypeEffect& effect = *scene.effects[i];
        effect.m_bVisible = 1;
        effect.Render(scene.area->m_view, scene.points[i], CGameAnimationType::kDrawTint, 0xFFFFFF, 0);
        effect.IncrementFrame();
    }
    DrawFlush();
    glFinish();
}

void CellFrame(EffectScene& scene)
{
    DrawResetState();
    const VidRect clip{0, 0, kSize, kSize};
    for (size_t i = 0; i < scene.effects.size(); ++i) {
        const CVidCell& shown = *scene.effects[i]->m_currentCell;
        CVidCell& cell = i % 2 ? scene.cloud : scene.puff;
        cell.SequenceSet(shown.m_nCurrentSequence);
        cell.FrameSet(shown.m_nCurrentFrame);
        cell.Render(scene.points[i].x, scene.points[i].y, clip, nullptr, 0, VIDFLAG_IMAGE_TINT, 255);
    }
    DrawFlush();
    glFinish();
}

void BM_EffectCellFramesBaseline(benchmark::State& state)
{
    EffectScene& scene = TheEffectScene();
    if (!scene.ok) {
        state.SkipWithError(scene.failure);
        return;
    }
    for (auto _ : state)
        if (!BenchCheck(state, BenchVerticesOf([&] { CellFrame(scene); }) > 0, "no cell was drawn"))
            break;
}
BENCHMARK(BM_EffectCellFramesBaseline)->Unit(benchmark::kMillisecond);

// Each iteration times one effects frame and one baseline frame back to
// back, so that the load of a shared machine weighs on both alike.
void BM_EffectsSteppedAndDrawn(benchmark::State& state)
{
    EffectScene& scene = TheEffectScene();
    if (!scene.ok) {
        state.SkipWithError(scene.failure);
        return;
    }
    EffectFrame(scene);
    CellFrame(scene);
    BenchPairedFrames timing;
    for (auto _ : state) {
        long drawn = 0, baseline = 0;
        timing.Run(state, [&] { EffectFrame(scene); }, [&] { CellFrame(scene); }, drawn, baseline);
        // One blit per effect at least, as the baseline draws a quad a cell.
        if (!BenchCheck(state, baseline > 0 && drawn >= baseline, "the effects were not drawn"))
            break;
    }
    state.counters["effects"] = double(scene.effects.size());
    timing.Publish(state, {{"ratio_to_cells", "<=", 2}});
}
BENCHMARK(BM_EffectsSteppedAndDrawn)->Unit(benchmark::kMillisecond);

} // namespace
