// Thirty-two older paper-doll characters with all five layers (shadow,
// body, weapon, shield, helmet), each drawn per frame through its
// animation's Render: the frame rectangle, the effect buffer, the tints,
// the five cells in their facing's order, the wall mask and the blit. The
// baseline, in the same run, draws the same 160 cell frames (five of each
// character) at the same points straight through CVidCell. Both end each
// frame with glFinish; the characters' frame is reported as a ratio to the
// baseline's (target: within 2) and as the processor time of one frame.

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
#include "tarvon/anim/CGameAnimationTypeCharacterOld.h"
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
constexpr int kCharacters = 32;
constexpr int kLayers = 5;

struct OldCharacterScene {
    std::filesystem::path root;
    CTarvonPellix* app = nullptr;
    BenchGLContext context;
    CGameArea* area = nullptr;
    std::vector<std::unique_ptr<CGameAnimationTypeCharacterOld>> characters;
    std::vector<CPoint> points;
    std::string image;
    CVidCell cells[kLayers];
    bool ok = false;
    const char* failure = "no GL context";

    void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(root / "override" / name, std::ios::binary) << bytes;
    }

    OldCharacterScene()
    {
        root = std::filesystem::temp_directory_path() / "tarvon-bench-old-characters";
        std::filesystem::create_directories(root / "override");
        BenchWritePlainArea(root / "override", "AR7400", kSize);
        Write(datakit::AnimationIniName(0x6600) + ".ini",
              datakit::WriteIni({{"general", {}},
                                 {"character_old",
                                  {{"resref", "UBEN"}, {"false_color", "0"}, {"height_code", "WBN"},
                                   {"height_code_helmet", "WBN"}}}}));
        Write("UBEN1G1.cev", datakit::WriteMarkedCell(1, {64, 3, 32, 40, 16, 38}));
        Write("CSHDG1.cev", datakit::WriteMarkedCell(2, {64, 3, 40, 8, 20, 6}));
        Write("WBNSWG1.cev", datakit::WriteMarkedCell(3, {64, 3, 40, 12, 20, 30}));
        Write("WBNSHG1.cev", datakit::WriteMarkedCell(4, {64, 3, 16, 20, 16, 30}));
        Write("WBNHMG1.cev", datakit::WriteMarkedCell(5, {64, 3, 16, 10, 8, 40}));

        app = BenchStartApp(root.c_str(), root.c_str(), true);
        failure = BenchLoadPlainArea(app, context, "AR7400", kSize, area, image);
        if (failure != nullptr)
            return;
        failure = "no older character";
        for (int i = 0; i < kCharacters; ++i) {
            std::unique_ptr<CGameAnimationTypeCharacterOld> character(dynamic_cast<CGameAnimationTypeCharacterOld*>(
                CGameAnimationType::CreateAnimationType(0x6600, nullptr, i % 9)));
            if (!character)
                return;
            character->EquipWeapon(CString("SW"), CEquipColors{}, 0, nullptr);
            character->EquipShield(CString("SH"), CEquipColors{});
            character->EquipHeadgear(CString("HM"), CEquipColors{});
            character->SetSequence(7);
            characters.push_back(std::move(character));
            points.push_back(CPoint(32 + (i % 8) * 64, 56 + (i / 8) * 96));
        }
        failure = "a layer's cell is missing";
        const char* names[kLayers] = {"CSHDG1", "UBEN1G1", "WBNSWG1", "WBNSHG1", "WBNHMG1"};
        ok = true;
        for (int layer = 0; layer < kLayers; ++layer) {
            cells[layer].SetResRef(names[layer]);
            ok = ok && cells[layer].GetRes() != nullptr;
        }
        const CGameAnimationTypeCharacterOld& first = *characters.front();
        ok = ok && first.HasWeapon() && first.HasShield() && first.HasHelmet();
    }
};

OldCharacterScene& TheOldCharacterScene()
{
    static OldCharacterScene* s_scene = new OldCharacterScene;
    return *s_scene;
}

void CharacterFrame(OldCharacterScene& scene)
{
    DrawResetState();
    for (size_t i = 0; i < scene.characters.size(); ++i) {
        scene.characters[i]->Render(scene.area->m_view, scene.points[i], CGameAnimationType::kDrawTint, 0xFFFFFF, 0);
        scene.characters[i]->IncrementFrame();
    }
    DrawFlush();
    glFinish();
}

void CellFrame(OldCharacterScene& scene)
{
    DrawResetState();
    const VidRect clip{0, 0, kSize, kSize};
    for (size_t i = 0; i < scene.characters.size(); ++i) {
        const CVidCell& shown = *scene.characters[i]->m_body.m_drawn;
        for (CVidCell& cell : scene.cells) {
            cell.SequenceSet(shown.m_nCurrentSequence);
            cell.FrameSet(shown.m_nCurrentFrame);
            cell.Render(scene.points[i].x, scene.points[i].y, clip, nullptr, 0, VIDFLAG_IMAGE_TINT, 255);
        }
    }
    DrawFlush();
    glFinish();
}

void BM_OldCharacterCellFramesBaseline(benchmark::State& state)
{
    OldCharacterScene& scene = TheOldCharacterScene();
    if (!scene.ok) {
        state.SkipWithError(scene.failure);
        return;
    }
    for (auto _ : state)
        if (!BenchCheck(state, BenchVerticesOf([&] { CellFrame(scene); }) > 0, "no cell was drawn"))
            break;
}
BENCHMARK(BM_OldCharacterCellFramesBaseline)->Unit(benchmark::kMillisecond);

// Each iteration times one character frame and one baseline frame back to
// back, so that the load of a shared machine weighs on both alike.
void BM_OldCharactersWithFiveLayers(benchmark::State& state)
{
    OldCharacterScene& scene = TheOldCharacterScene();
    if (!scene.ok) {
        state.SkipWithError(scene.failure);
        return;
    }
    CharacterFrame(scene);
    CellFrame(scene);
    BenchPairedFrames timing;
    for (auto _ : state) {
        long drawn = 0, baseline = 0;
        timing.Run(state, [&] { CharacterFrame(scene); }, [&] { CellFrame(scene); }, drawn, baseline);
        // One blit per character at least, as the baseline draws a quad a
        // cell: five cells a character.
        if (!BenchCheck(state, baseline > 0 && drawn >= baseline / kLayers, "the characters were not drawn"))
            break;
    }
    state.counters["characters"] = double(scene.characters.size());
    timing.Publish(state, {{"ratio_to_cells", "<=", 2}});
}
BENCHMARK(BM_OldCharactersWithFiveLayers)->Unit(benchmark::kMillisecond);

} // namespace
