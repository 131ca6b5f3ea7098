// Sixty-four creatures in view, each drawn as the area draws it: the body
// through its animation (the light under its feet, the fog cell, the
// translucency and render flags worked out per creature), then the circle
// marker object's pass with every selection circle and the overlay marker's
// with every health bar. The
// baseline, in the same run, draws the same 64 body cell frames at the same
// points straight through CVidCell. Both end each frame with glFinish; the
// creatures' frame is reported as a ratio to the baseline's (target: within
// 2) and as the processor time of one frame.

#include "bench/BenchGLContext.h"
#include "bench/support/BenchApp.h"
#include "bench/support/BenchCheck.h"
#include "bench/support/BenchTarget.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/video/CVidCell.h"
#include "pellix/video/CVidImage.h"
#include "pellix/video/DrawLayer.h"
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

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The scene writes a small area to disk, loads it through the game and gathers its creatures and
// two marker objects, which the frame functions then draw again and again without changing the
// setup. The paired benchmark times both kinds of frame by hand and adds up the seconds, while the
// library's own timer is paused for the baseline. A setup step that fails leaves ok false, and
// both benchmarks then stop with an error before drawing.
constexpr int kSize = 512;
constexpr int kTilesAcross = kSize / 64;
constexpr int kCreatures = 64;

// Gives the bytes of a bitmap whose pixels all hold one palette index. The index has to lie inside
// the palette, so below 16 when bits is 4. The palette is a single grey throughout, so the index
// is what tells such bitmaps apart, not their look.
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

// Holds what the frames share. marker and overlay are found by id in the game's registry and body
// is a cell of the bench's own, with the same BODYB resource as the creatures' animation, so that
// the baseline draws the same picture.
struct Scene {
    std::filesystem::path root;
    CTarvonPellix* app = nullptr;
    BenchGLContext context;
    CGameArea* area = nullptr;
    std::string image;
    std::vector<CGameSprite*> creatures;
    CObjectMarker* marker = nullptr;
    CObjectMarker* overlay = nullptr;
    CVidCell body;
    bool ok = false;

    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the next step runs. Binary mode keeps newline bytes from being translated on Windows.
    void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(root / "override" / name, std::ios::binary) << bytes;
    }

    Scene()
    {
        root = std::filesystem::temp_directory_path() / "tarvon-bench-creatures";
        std::filesystem::create_directories(root / "override");
        datakit::TwoDAWriter master("0");
        master.Columns({"AREA"});
        master.Row("AR7200", {"1"});
        Write("MASTAREA.2da", master.Build());
        datakit::WedOverlay ground{kTilesAcross, kTilesAcross, "AR7200"};
        // Each of the 8 * 8 = 64 ground cells points at its own lookup slot, and each slot holds
        // 0, so the whole ground repeats the one tile in AR7200.tis. Cell 63, for example, goes
        // through slot 63 to tile 0.
        for (uint16_t i = 0; i < kTilesAcross * kTilesAcross; ++i) {
            datakit::WedTileEntry entry;
            entry.lookupStart = i;
            ground.entries.push_back(entry);
            ground.lookup.push_back(0);
        }
        Write("AR7200.wed", datakit::WedFile({ground}, 0));
        datakit::TisTile tile;
        tile.palette.assign(256, 0x808080);
        tile.pixels.assign(64 * 64, 0);
        Write("AR7200.tis", datakit::WriteTisTiles({tile}));
        Write("AR7200LM.bmp", Bitmap(kSize / 16, kSize / 16, 8, 3));
        Write("AR7200HT.bmp", Bitmap(kSize / 16, kSize / 12, 8, 8));
        Write("AR7200SR.bmp", Bitmap(kSize / 16, kSize / 12, 4, 1));
        datakit::AnimationIni ini;
        ini.resref = "BODYB";
        Write(datakit::AnimationIniName(0x4002) + ".ini", datakit::WriteAnimationIni(ini));
        Write("BODYB.cev", datakit::WriteSolidBodyCell(32, 0xC0C0C0));
        datakit::CreatureFile guard;
        guard.ea = 255;
        guard.animation = 0x4002;
        Write("GUARD.cre", datakit::WriteCreatureFile(guard));

        // The override files above are written before the application is started on this folder,
        // so that they are there whenever it looks for them.
        app = BenchStartApp(root.c_str(), root.c_str(), true);
        if (!context.Open(kSize, kSize))
            return;
        CVasGame* game = app->m_pGame;
        game->ReadGameOptions();
        game->m_options.m_nCombatUI = 1;

        area = new CGameArea(0);
        area->m_resourceName = "AR7200";
        game->m_gameAreas[0] = area;
        datakit::AreaFileWriter writer;
        writer.Header().Text(0x08, "AR7200", 8).Text(0x94, "AR7200", 8);
        std::vector<datakit::AreaRecord> actors;
        for (int i = 0; i < kCreatures; ++i) {
            datakit::AreaRecord actor = datakit::AreaSectionRecord(datakit::AreaSection::Actors);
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
        area->m_view.m_viewPosition = CPoint(0, 0);
        area->m_combatCounter = 0;
        // Cells are addressed by a pixel point, 32 pixels to a cell: cell 2, 3 is set through the
        // point 64, 96. All get the same value, so the fog state does not differ from one creature
        // to the next.
        for (int32_t y = 0; y < area->m_visibility.GetHeight(); ++y)
            for (int32_t x = 0; x < area->m_visibility.GetWidth(); ++x)
                area->m_visibility.SetCellAt(CPoint(x * 32, y * 32), 0x8001);
        // Reused for both lookups. A cast to the wrong type gives null, which does not return at
        // once: the loop below skips a null marker and the final test of ok catches it.
        CGameObject* object = nullptr;
        if (game->m_objectRegistry.GetShared(uint32_t(area->m_frontMarkerId), &object) != CGameObjectRegistry::kSuccess)
            return;
        marker = dynamic_cast<CObjectMarker*>(object);
        if (game->m_objectRegistry.GetShared(uint32_t(area->m_flightMarkerId), &object) != CGameObjectRegistry::kSuccess)
            return;
        overlay = dynamic_cast<CObjectMarker*>(object);
        for (POSITION pos = area->m_frontList.GetHeadPosition(); pos;) {
            // Starts as null for each entry, so an id that is not found is skipped instead of
            // being taken for the previous object.
            CGameObject* found = nullptr;
            game->m_objectRegistry.GetShared(uint32_t(reinterpret_cast<intptr_t>(area->m_frontList.GetNext(pos))),
                                             &found);
            if (!found || found->GetObjectType() != CGameObject::kTypeCreature)
                continue;
            auto* creature = static_cast<CGameSprite*>(found);
            creature->m_subclassCounter = 8;
            // At 30 of 40 hit points a creature is at 75 percent, so its health bar is neither
            // empty nor full.
            creature->GetActiveStats().m_maxHitPoints = 40;
            creature->m_nHitPoints = 30;
            // Worked out once here, since CreatureFrame makes no such call itself; the colour work
            // is timed in the circles' own bench.
            creature->m_targetMarker.UpdateColor(*creature);
            // Listed once in each marker (entering the area may have
            // listed it already).
            for (CObjectMarker* each : {marker, overlay})
                if (each && !each->m_ids.Find(reinterpret_cast<void*>(intptr_t(creature->m_id))))
                    each->AddId(creature->m_id);
            creatures.push_back(creature);
        }
        // The cell has to have its resource before GetRes is tested on the next line; without it
        // the baseline would have nothing to draw.
        body.SetResRef("BODYB");
        ok = marker && overlay && creatures.size() == kCreatures && body.GetRes();
    }
};

Scene& TheScene()
{
    static Scene* s_scene = new Scene;
    return *s_scene;
}

// Calls the creatures and the two markers directly instead of rendering the area, so this function
// adds no ground tiles to the time or the vertex count. Bodies go first, then circles, then health
// bars.
void CreatureFrame(Scene& scene)
{
    DrawResetState();
    for (CGameSprite* creature : scene.creatures)
        creature->Render();
    scene.marker->Render();
    scene.overlay->Render();
    DrawFlush();
    glFinish();
}

void BaselineFrame(Scene& scene)
{
    DrawResetState();
    const VidRect clip{0, 0, kSize, kSize};
    for (CGameSprite* creature : scene.creatures) {
        // Sequence and frame are set again for each creature, sequence first because a frame
        // number counts within its sequence. The baseline so pays for choosing a frame 64 times,
        // as separately drawn bodies would.
        scene.body.SequenceSet(0);
        scene.body.FrameSet(0);
        scene.body.Render(creature->m_position.x, creature->m_position.y, clip, nullptr, 0, VIDFLAG_IMAGE_TINT, 255);
    }
    DrawFlush();
    glFinish();
}

// steady_clock does not go backwards, so a change to the system's time during a run cannot distort
// a measurement.
double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_CellFramesBaseline(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!scene.ok) {
        state.SkipWithError("no GL context or area");
        return;
    }
    for (auto _ : state)
        if (!BenchCheck(state, BenchVerticesOf([&] { BaselineFrame(scene); }) > 0, "no cell was drawn"))
            break;
}
BENCHMARK(BM_CellFramesBaseline)->Unit(benchmark::kMillisecond);

// Each iteration times one creature frame and one baseline frame back to
// back, so that the load of a shared machine weighs on both alike.
void BM_CreaturesWithMarkers(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!scene.ok) {
        state.SkipWithError("no GL context or area");
        return;
    }
    // One frame of each kind before the loop, so that loading and other first-use work is not
    // charged to either side.
    CreatureFrame(scene);
    BaselineFrame(scene);
    double creatures = 0, baseline = 0, processor = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        // Processor time is taken beside the wall time because they answer different questions:
        // time spent asleep waiting in glFinish counts in the second but not in the first.
        const std::clock_t cpu = std::clock();
        auto start = std::chrono::steady_clock::now();
        const long drawn = BenchVerticesOf([&] { CreatureFrame(scene); });
        creatures += Seconds(start);
        processor += double(std::clock() - cpu) / CLOCKS_PER_SEC;
        ++frames;
        // Leaves the library's reported time to the creature frame alone. The baseline is still
        // measured, through start and Seconds, which go on working while the timer is paused.
        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        // The check below asks for strictly more vertices than these: a creature frame that drew
        // the bodies and nothing else could match this number, and would then pass without a
        // circle or bar.
        const long cells = BenchVerticesOf([&] { BaselineFrame(scene); });
        baseline += Seconds(start);
        state.ResumeTiming();
        // Each creature's cell, and its marker, at least.
        if (!BenchCheck(state, cells > 0 && drawn > cells, "the creatures drew no more than their cells"))
            break;
    }
    state.counters["creatures"] = double(scene.creatures.size());
    // A ratio of summed seconds, not a mean of ratios, so longer frames weigh more: 6 ms of
    // creatures against 4 ms of cells gives 1.5. It stays 0 if no baseline time was recorded.
    state.counters["ratio_to_cells"] = baseline > 0 ? creatures / baseline : 0.0;
    BenchTargets(state, {{"ratio_to_cells", "<=", 2}});
    // Seconds to milliseconds, shared over the frames run: 0.5 s over 100 frames is 5 ms each.
    state.counters["cpu_ms_per_frame"] = frames > 0 ? processor * 1000.0 / double(frames) : 0.0;
}
BENCHMARK(BM_CreaturesWithMarkers)->Unit(benchmark::kMillisecond);

} // namespace
