// Sixty-four creatures' selection circles a frame, as the game makes them:
// each creature's circle colour worked out (UpdateColor) and the area's
// circle marker drawing every listed creature's circle. The baseline, in the
// same run, draws 64 ellipses of the same radii at the same points straight
// through DrawEllipse. Both end each frame with glFinish; the circles' frame
// is reported as a ratio to the baseline's (target: within 1.5).

#include "bench/BenchGLContext.h"
#include "bench/support/BenchApp.h"
#include "bench/support/BenchCheck.h"
#include "bench/support/BenchPairedFrames.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/VidPrimitives.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CObjectMarker.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tools/datakit/AnimationWriter.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/GameFileWriter.h"
#include "tools/datakit/TisWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// One area holding a grid of creatures is built from files written on the spot, and both
// benchmarks draw from it. CirclesFrame leaves a colour in each creature's m_targetMarker and
// BaselineFrame reads that same field, so the paired benchmark runs the circles first. Scene sets
// ok as its last step, and a benchmark that finds it false reports an error and times nothing.
constexpr int kSize = 512;
constexpr int kTilesAcross = kSize / 64;
constexpr int kCreatures = 64;

std::string Bitmap(int width, int height, int bits, uint8_t index)
{
    datakit::BmpImage image;
    image.width = width;
    image.height = height;
    image.bits = bits;
    image.palette.assign(bits == 4 ? 16 : 256, 0x808080);
    image.pixels.assign(size_t(width) * height, index);
    return datakit::WriteBmp(image);
}

// The constructor does all the setup and returns at the first step that fails, leaving ok false,
// so ok has to be tested before marker or creatures is used. image is a member so that the bytes
// handed to LoadFromFile outlive the call.
struct Scene {
    std::filesystem::path root;
    CTarvonPellix* app = nullptr;
    BenchGLContext context;
    CGameArea* area = nullptr;
    std::string image;
    std::vector<CGameSprite*> creatures;
    CObjectMarker* marker = nullptr;
    bool ok = false;

    void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(root / "override" / name, std::ios::binary) << bytes;
    }

    Scene()
    {
        root = std::filesystem::temp_directory_path() / "tarvon-bench-circles";
        std::filesystem::create_directories(root / "override");
        datakit::TwoDAWriter master("0");
        master.Columns({"AREA"});
        master.Row("AR7300", {"1"});
        Write("MASTAREA.2da", master.Build());
        datakit::WedOverlay ground{kTilesAcross, kTilesAcross, "AR7300"};
        for (uint16_t i = 0; i < kTilesAcross * kTilesAcross; ++i) {
            datakit::WedTileEntry entry;
            entry.lookupStart = i;
            ground.entries.push_back(entry);
            ground.lookup.push_back(0);
        }
        Write("AR7300.wed", datakit::WedFile({ground}, 0));
        datakit::TisTile tile;
        tile.palette.assign(256, 0x808080);
        tile.pixels.assign(64 * 64, 0);
        Write("AR7300.tis", datakit::WriteTisTiles({tile}));
        Write("AR7300LM.bmp", Bitmap(kSize / 16, kSize / 16, 8, 3));
        // Cells here are 16 by 12 pixels, and 512 / 12 rounds down to 42 rows, which cover 504
        // pixels. The lowest creatures stand at y = 496, in row 496 / 12 = 41, the last one there
        // is.
        Write("AR7300HT.bmp", Bitmap(kSize / 16, kSize / 12, 8, 8));
        Write("AR7300SR.bmp", Bitmap(kSize / 16, kSize / 12, 4, 1));
        // The names form a chain that has to stay in step: the actors name GUARD, GUARD.cre holds
        // animation 0x4003, the ini named after that number gives BODYC, and BODYC.cev is the
        // cell.
        datakit::AnimationIni ini;
        ini.resref = "BODYC";
        Write(datakit::AnimationIniName(0x4003) + ".ini", datakit::WriteAnimationIni(ini));
        Write("BODYC.cev", datakit::WriteSolidBodyCell(32, 0xC0C0C0));
        datakit::CreatureFile guard;
        guard.ea = 255;
        guard.animation = 0x4003;
        Write("GUARD.cre", datakit::WriteCreatureFile(guard));

        app = BenchStartApp(root.c_str(), root.c_str(), true);
        if (!context.Open(kSize, kSize))
            return;
        CVasGame* game = app->m_pGame;
        game->ReadGameOptions();
        // Set after ReadGameOptions, so that the options read there do not replace it.
        game->m_options.m_guiFeedBackLevel = 6;

        area = new CGameArea(0);
        area->m_resourceName = "AR7300";
        game->m_gameAreas[0] = area;
        datakit::AreaFileWriter writer;
        writer.Header().Text(0x08, "AR7300", 8).Text(0x94, "AR7300", 8);
        std::vector<datakit::AreaRecord> actors;
        for (int i = 0; i < kCreatures; ++i) {
            datakit::AreaRecord actor = datakit::AreaSectionRecord(datakit::AreaSection::Actors);
            // Eight to a row, 64 pixels apart: creature 9 stands at x = 32 + 1 * 64 = 96 and y =
            // 48 + 1 * 64 = 112, and the last, 63, at 480, 496, still inside the 512-pixel view.
            actor.I16(0x20, int16_t(32 + (i % 8) * 64))
                .I16(0x22, int16_t(48 + (i / 8) * 64))
                .I32(0x38, -1)
                .U32(0x40, 0xFFFFFF)
                .Text(0x80, "GUARD", 8);
            actors.push_back(actor);
        }
        writer.Section(datakit::AreaSection::Actors, actors);
        image = writer.Image();
        if (!area->LoadFromFile(image.data(), uint32_t(image.size()), 0))
            return;
        game->SetVisibleAreaIndex(0);
        area->SortDrawLists();
        if (area->m_view.InitViewport(CRect(0, 0, kSize, kSize)) != 1)
            return;
        // With the view at the area's origin and the viewport starting at 0, 0, area points and
        // screen points have the same numbers. BaselineFrame depends on this when it passes
        // m_position straight to DrawEllipse.
        area->m_view.m_viewPosition = CPoint(0, 0);
        for (int32_t y = 0; y < area->m_visibility.GetHeight(); ++y)
            for (int32_t x = 0; x < area->m_visibility.GetWidth(); ++x)
                area->m_visibility.SetCellAt(CPoint(x * 32, y * 32), 0x8001);
        CGameObject* object = nullptr;
        if (game->m_objectRegistry.GetShared(uint32_t(area->m_frontMarkerId), &object) != CGameObjectRegistry::kSuccess)
            return;
        marker = dynamic_cast<CObjectMarker*>(object);
        if (marker == nullptr)
            return;
        // The marker lists exactly the 64 creatures, once each.
        marker->m_ids.RemoveAll();
        // The list's entries are object ids stored in pointer-wide slots, not addresses, so each
        // is cast back to a number and looked up. GetNext moves pos on, which is why the loop has
        // no step of its own and continue cannot stall it.
        for (POSITION pos = area->m_frontList.GetHeadPosition(); pos;) {
            CGameObject* found = nullptr;
            game->m_objectRegistry.GetShared(uint32_t(reinterpret_cast<intptr_t>(area->m_frontList.GetNext(pos))),
                                             &found);
            if (!found || found->GetObjectType() != CGameObject::kTypeCreature)
                continue;
            auto* creature = static_cast<CGameSprite*>(found);
            creature->m_subclassCounter = 8;
            marker->AddId(creature->m_id);
            creatures.push_back(creature);
        }
        // The count is tested first, so creatures[0] is not read from an empty list. The first
        // creature stands for the rest, since all are made from the same GUARD file; BaselineFrame
        // uses m_pAnimation without a test of its own.
        ok = creatures.size() == kCreatures && creatures[0]->m_pAnimation != nullptr &&
             creatures[0]->m_pAnimation->GetEllipseRect().right > 0;
    }
};

// Built on the first call and shared by both benchmarks, however often the library calls them. It
// is not deleted, so no GL or game teardown runs from it at exit.
Scene& TheScene()
{
    static Scene* s_scene = new Scene;
    return *s_scene;
}

// The colours worked out this frame: every creature's circle must have one.
int CirclesFrame(Scene& scene)
{
    int coloured = 0;
    DrawResetState();
    for (CGameSprite* creature : scene.creatures) {
        creature->m_targetMarker.UpdateColor(*creature);
        coloured += creature->m_targetMarker.m_rgbColor != 0 ? 1 : 0;
    }
    scene.marker->Render();
    DrawFlush();
    // glFinish waits until GL has carried out what was submitted, so the frame's time includes the
    // drawing itself. DrawFlush has to come before it, or work submitted later would escape the
    // measurement.
    glFinish();
    return coloured;
}

// The same ellipses, the same colour, by the plainest means.
void BaselineFrame(Scene& scene)
{
    DrawResetState();
    for (CGameSprite* creature : scene.creatures) {
        const CRect& ellipse = creature->m_pAnimation->GetEllipseRect();
        DrawEllipse(VidPoint{creature->m_position.x, creature->m_position.y}, ellipse.right, ellipse.bottom,
                    creature->m_targetMarker.m_rgbColor);
    }
    DrawFlush();
    glFinish();
}

void BM_EllipsesBaseline(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!scene.ok) {
        state.SkipWithError("no GL context or area");
        return;
    }
    for (auto _ : state)
        if (!BenchCheck(state, BenchVerticesOf([&] { BaselineFrame(scene); }) > 0, "no ellipse was drawn"))
            break;
}
BENCHMARK(BM_EllipsesBaseline)->Unit(benchmark::kMillisecond);

void BM_CreatureCircles(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!scene.ok) {
        state.SkipWithError("no GL context or area");
        return;
    }
    // One untimed frame of each kind keeps first-use costs out of the ratio, and this one also
    // works out the colours that the baseline then draws with.
    CirclesFrame(scene);
    BaselineFrame(scene);
    BenchPairedFrames paired;
    int coloured = 0;
    for (auto _ : state) {
        // Both counts are filled in by paired.Run and compared below. If a circle and an ellipse
        // each take n vertices, one missing circle gives 63n against 64n and stops the run;
        // requiring ellipses above zero keeps two empty frames from passing as equal.
        long drawn = 0, ellipses = 0;
        paired.Run(state, [&] { coloured = CirclesFrame(scene); }, [&] { BaselineFrame(scene); }, drawn, ellipses);
        // Every circle coloured and drawn: as many vertices as the ellipses.
        if (!BenchCheck(state, coloured == kCreatures && ellipses > 0 && drawn >= ellipses,
                        "the circles were not all coloured and drawn"))
            break;
    }
    state.counters["creatures"] = double(scene.creatures.size());
    // Despite the counter's name, the ratio here is to the frame of ellipses.
    paired.Publish(state, {{"ratio_to_cells", "<=", 1.5}});
}
BENCHMARK(BM_CreatureCircles)->Unit(benchmark::kMillisecond);

} // namespace
