// Sixty-four monster bodies with weapon layers, each drawn per frame
// through its animation's Render: the frame rectangle, the effect buffer,
// the lowered tints, body and weapon cells, the wall mask and the blit. The
// baseline, in the same run, draws the same 128 cell frames (body and
// weapon of each monster) at the same points straight through CVidCell.
// Both end each frame with glFinish; the monsters' frame is reported as a
// ratio to the baseline's (target: within 2) and as the processor time of
// one frame.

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
#include "tarvon/anim/CGameAnimationTypeMonster.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tools/datakit/AnimationWriter.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/GameFileWriter.h"
#include "tools/datakit/IniWriter.h"
#include "tools/datakit/TisWriter.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 512;
constexpr int kMonsters = 64;

struct MonsterScene {
    std::filesystem::path root;
    CTarvonPellix* app = nullptr;
    BenchGLContext context;
    CGameArea* area = nullptr;
    std::vector<std::unique_ptr<CGameAnimationTypeMonster>> monsters;
    std::vector<CPoint> points;
    std::string image;
    CVidCell body;
    CVidCell weapon;
    bool ok = false;
    const char* failure = "no GL context";

    void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(root / "override" / name, std::ios::binary) << bytes;
    }

    MonsterScene()
    {
        root = std::filesystem::temp_directory_path() / "tarvon-bench-monsters";
        std::filesystem::create_directories(root / "override");
        BenchWritePlainArea(root / "override", "AR7400", kSize);
        Write(datakit::AnimationIniName(0x7F01) + ".ini",
              datakit::WriteIni({{"general", {}}, {"monster", {{"resref", "MBEN"}, {"false_color", "0"}}}}));
        Write("MBENG1.cev", datakit::WriteMarkedCell(1, {54, 4, 32, 40, 16, 38}));
        Write("MBENG2.cev", datakit::WriteMarkedCell(2, {63, 4, 32, 40, 16, 38}));
        Write("MBENG1SW.cev", datakit::WriteMarkedCell(3, {54, 4, 40, 12, 20, 30}));
        Write("MBENG2SW.cev", datakit::WriteMarkedCell(4, {63, 4, 40, 12, 20, 30}));

        app = BenchStartApp(root.c_str(), root.c_str(), true);
        failure = BenchLoadPlainArea(app, context, "AR7400", kSize, area, image);
        if (failure != nullptr)
            return;
        failure = "no monster of the general kind";
        for (int i = 0; i < kMonsters; ++i) {
            std::unique_ptr<CGameAnimationTypeMonster> monster(
                dynamic_cast<CGameAnimationTypeMonster*>(CGameAnimationType::CreateAnimationType(0x7F01, nullptr, i)));
            if (!monster)
                return;
            monster->EquipWeapon(CString("SW"), CEquipColors{}, 0, nullptr);
            monster->SetSequence(10);
            monsters.push_back(std::move(monster));
            points.push_back(CPoint(32 + (i % 8) * 64, 56 + (i / 8) * 64));
        }
        failure = "no monster cells or weapon layer";
        body.SetResRef("MBENG1");
        weapon.SetResRef("MBENG1SW");
        ok = body.GetRes() && weapon.GetRes() && monsters.front()->m_currentWeaponCell != nullptr;
    }
};

MonsterScene& TheMonsterScene()
{
    static MonsterScene* s_scene = new MonsterScene;
    return *s_scene;
}

void MonsterFrame(MonsterScene& scene)
{
    DrawResetState();
    for (size_t i = 0; i < scene.monsters.size(); ++i) {
        scene.monsters[i]->Render(scene.area->m_view, scene.points[i], CGameAnimationType::kDrawTint, 0xFFFFFF, 0);
        scene.monsters[i]->IncrementFrame();
    }
    DrawFlush();
    glFinish();
}

void CellFrame(MonsterScene& scene)
{
    DrawResetState();
    const VidRect clip{0, 0, kSize, kSize};
    for (size_t i = 0; i < scene.monsters.size(); ++i) {
        const CVidCell& shown = *scene.monsters[i]->m_currentCell;
        for (CVidCell* cell : {&scene.body, &scene.weapon}) {
            cell->SequenceSet(shown.m_nCurrentSequence);
            cell->FrameSet(shown.m_nCurrentFrame);
            cell->Render(scene.points[i].x, scene.points[i].y, clip, nullptr, 0, VIDFLAG_IMAGE_TINT, 255);
        }
    }
    DrawFlush();
    glFinish();
}

void BM_MonsterCellFramesBaseline(benchmark::State& state)
{
    MonsterScene& scene = TheMonsterScene();
    if (!scene.ok) {
        state.SkipWithError(scene.failure);
        return;
    }
    for (auto _ : state)
        if (!BenchCheck(state, BenchVerticesOf([&] { CellFrame(scene); }) > 0, "no cell was drawn"))
            break;
}
BENCHMARK(BM_MonsterCellFramesBaseline)->Unit(benchmark::kMillisecond);

// Each iteration times one monster frame and one baseline frame back to
// back, so that the load of a shared machine weighs on both alike.
void BM_MonstersWithWeapons(benchmark::State& state)
{
    MonsterScene& scene = TheMonsterScene();
    if (!scene.ok) {
        state.SkipWithError(scene.failure);
        return;
    }
    MonsterFrame(scene);
    CellFrame(scene);
    BenchPairedFrames timing;
    for (auto _ : state) {
        long drawn = 0, baseline = 0;
        timing.Run(state, [&] { MonsterFrame(scene); }, [&] { CellFrame(scene); }, drawn, baseline);
        // One blit per monster at least, as the baseline draws a quad a cell.
        if (!BenchCheck(state, baseline > 0 && drawn >= baseline / 2, "the monsters were not drawn"))
            break;
    }
    state.counters["monsters"] = double(scene.monsters.size());
    timing.Publish(state, {{"ratio_to_cells", "<=", 2}});
}
BENCHMARK(BM_MonstersWithWeapons)->Unit(benchmark::kMillisecond);

} // namespace
