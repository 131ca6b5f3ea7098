// Sixty-four dressed paper-doll characters (body, helmet, shield, weapon)
// drawn per frame through their animation's Render, each layer ordered by
// its facing and the whole copied through the area view's effect buffer.
// The baseline, in the same run, draws the same 256 cell frames (four per
// character) at the same points straight through CVidCell. Both end each
// frame with glFinish; the characters' frame is reported as a ratio to the
// baseline's (target: within 2) and as the processor time of one frame.

#include "bench/BenchGLContext.h"
#include "bench/support/BenchApp.h"
#include "bench/support/BenchCheck.h"
#include "bench/support/BenchTarget.h"
#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/video/CVidCell.h"
#include "pellix/video/CVidDisplay.h"
#include "pellix/video/DrawLayer.h"
#include "tarvon/anim/CGameAnimationTypeCharacter.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CevWriter.h"
#include "tools/datakit/GameFileWriter.h"
#include "tools/datakit/TisWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The view is 512 pixels square, which gives 8 by 8 ground tiles and also room for an 8 by 8 grid
// of characters 64 pixels apart.
constexpr int kSize = 512;
constexpr int kTilesAcross = kSize / 64;
constexpr int kCharacters = 64;
// The order matters: the sizes in the Scene constructor and the cells of the baseline use the same
// indices. The names start with the "CHMB" and "WQL" codes that 5000.ini sets, and the last three
// continue with the codes passed to EquipHeadgear, EquipShield and EquipWeapon.
const char* const kLayerFiles[4] = {"CHMB1G1", "WQLH1G1", "WQLD1G1", "WQLSWG1"};

// Makes a bitmap whose pixels all hold one palette index. A 4-bit image gets 16 palette entries
// and other depths 256, so the index must be below 16 for the former.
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

// Eleven cycle groups of nine directions, one square frame of `size` on its
// bottom centre, coloured through range 0.
std::string Square(int size)
{
    // The single frame is filled with index 6, so the differently coloured palette entry 0 does
    // not appear in it.
    datakit::CevV1 cev;
    cev.palette.assign(256, 0xC0C0C0);
    cev.palette[0] = 0x00FF00;
    datakit::CevV1Frame frame;
    frame.width = frame.height = uint16_t(size);
    // The centre is the point that lands on the draw position. For size 40 it is (20, 39), so a
    // frame drawn at (32, 56) covers x 12 to 51 and y 17 to 56.
    frame.centerX = int16_t(size / 2);
    frame.centerY = int16_t(size - 1);
    frame.data.assign(size_t(size) * size, char(6));
    cev.frames.push_back(frame);
    // All 99 cycles list frame 0, so whichever sequence and direction are chosen, the same picture
    // is drawn.
    for (int cycle = 0; cycle < 99; ++cycle)
        cev.cycles.push_back({0});
    return datakit::WriteCevV1(cev);
}

// Holds the data folder, the app, the GL context and all that both frames draw. ok turns true only
// at the constructor's end, so an early return leaves it false and the benchmarks skip with an
// error.
struct Scene {
    std::filesystem::path root;
    CTarvonPellix* app = nullptr;
    BenchGLContext context;
    CGameArea* area = nullptr;
    std::string image;
    std::vector<std::unique_ptr<CGameAnimationType>> characters;
    std::vector<CPoint> points;
    CVidCell cells[4];
    bool ok = false;

    // The stream is a temporary that closes at the end of the statement, so each file is complete
    // before the next step. A file left by an earlier run is overwritten.
    void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(root / "override" / name, std::ios::binary) << bytes;
    }

    // The order is fixed by what each step needs: files on disk, then the app over them, the GL
    // context, the loaded area, its view, and last the characters and cells.
    Scene()
    {
        root = std::filesystem::temp_directory_path() / "tarvon-bench-paperdolls";
        std::filesystem::create_directories(root / "override");
        datakit::TwoDAWriter master("0");
        master.Columns({"AREA"});
        master.Row("AR7300", {"1"});
        Write("MASTAREA.2da", master.Build());
        datakit::WedOverlay ground{kTilesAcross, kTilesAcross, "AR7300"};
        // Each of the 64 map cells has its own lookup entry, and all of them point to tile 0, the
        // one tile written below.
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
        // The height and search maps hold one value per 16 by 12 cell: 512 / 16 = 32 across and
        // 512 / 12 = 42 down, the remainder being dropped.
        Write("AR7300HT.bmp", Bitmap(kSize / 16, kSize / 12, 8, 8));
        Write("AR7300SR.bmp", Bitmap(kSize / 16, kSize / 12, 4, 1));
        Write("MPALETTE.bmp", Bitmap(12, 16, 8, 5));
        Write("5000.ini", "[general]\nmove_scale=9\n[character]\nresref=CHMB\nsplit_cevs=0\n"
                          "height_code=WQL\nheight_code_helmet=WQL\n");
        // Body, helmet, shield and weapon, in the order of kLayerFiles.
        const int sizes[4] = {40, 16, 28, 36};
        for (int layer = 0; layer < 4; ++layer)
            Write(std::string(kLayerFiles[layer]) + ".cev", Square(sizes[layer]));

        app = BenchStartAppOverData(root.c_str(), root.c_str());
        if (!context.Open(kSize, kSize))
            return;
        CVasGame* game = app->m_pGame;
        game->ReadGameOptions();
        area = new CGameArea(0);
        area->m_resourceName = "AR7300";
        game->m_gameAreas[0] = area;
        // The image is a member, so the bytes handed to LoadFromFile stay valid for as long as the
        // scene does.
        datakit::AreaFileWriter writer;
        writer.Header().Text(0x08, "AR7300", 8).Text(0x94, "AR7300", 8);
        image = writer.Image();
        if (!area->LoadFromFile(image.data(), uint32_t(image.size()), 0))
            return;
        game->SetVisibleAreaIndex(0);
        if (area->m_view.InitViewport(CRect(0, 0, kSize, kSize)) != 1)
            return;
        // With the view at the origin, area points and screen points are the same. The baseline
        // depends on this, since it passes the same points to CVidCell as screen positions.
        area->m_view.m_viewPosition = CPoint(0, 0);
        // The display the view's first render names: the bodies draw
        // through its effect buffer.
        area->m_view.m_pDisplay = &app->GetDisplay()->m_vid;
        app->GetDisplay()->m_vid.Install();
        // Faded in, as after the first screen's fade.
        app->GetDisplay()->m_vid.m_nFadeLevel = CVidDisplay::s_nFadeLength;
        const uint8_t colours[7] = {1, 2, 3, 4, 5, 6, 7};
        const uint16_t melee[6] = {34, 33, 33, 0, 0, 0};
        CEquipColors ranges;
        for (int i = 0; i < 7; ++i)
            ranges.m_values[i] = uint16_t(i + 1);
        // The last argument of CreateAnimationType runs through 0 to 15, so the 64 characters use
        // each value four times.
        for (int i = 0; i < kCharacters; ++i) {
            std::unique_ptr<CGameAnimationType> character(
                CGameAnimationType::CreateAnimationType(0x5000, colours, i % 16));
            if (!character)
                return;
            character->EquipHeadgear("H1", ranges);
            character->EquipShield("D1", ranges);
            character->EquipWeapon("SW", ranges, 0, melee);
            character->SetSequence(7);
            characters.push_back(std::move(character));
            // Foot points of the grid: character 0 stands at (32, 56), character 9 at (96, 120)
            // and character 63 at (480, 504). The 40-pixel bodies do not overlap at this spacing.
            points.emplace_back(32 + (i % 8) * 64, 56 + (i / 8) * 64);
        }
        bool loaded = true;
        for (int layer = 0; layer < 4; ++layer) {
            cells[layer].SetResRef(kLayerFiles[layer]);
            loaded = loaded && cells[layer].GetRes() != nullptr;
        }
        ok = loaded && characters.size() == kCharacters;
    }
};

// Shared by both benchmarks and built once, on whichever asks first. It is never destroyed, so the
// GL context lasts for the whole run.
Scene& TheScene()
{
    static Scene* s_scene = new Scene;
    return *s_scene;
}

// glFinish blocks until GL has completed the frame, so a clock read after this call includes the
// drawing itself and not just the issuing of commands. DrawFlush has to come before it, or layer
// output still waiting would miss the measurement.
void CharacterFrame(Scene& scene)
{
    DrawResetState();
    for (size_t i = 0; i < scene.characters.size(); ++i)
        scene.characters[i]->Render(scene.area->m_view, scene.points[i], CGameAnimationType::kDrawTint, 0xFFFFFF,
                                    0);
    DrawFlush();
    glFinish();
}

void BaselineFrame(Scene& scene)
{
    DrawResetState();
    const VidRect clip{0, 0, kSize, kSize};
    for (const CPoint& point : scene.points)
        for (CVidCell& cell : scene.cells) {
            // Cycle 9 opens the second group of nine directions. The cycles share one frame, so
            // the choice does not affect what is drawn.
            cell.SequenceSet(9);
            cell.FrameSet(0);
            cell.Render(point.x, point.y, clip, nullptr, 0, VIDFLAG_IMAGE_TINT, 255);
        }
    DrawFlush();
    glFinish();
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_PaperDollCellFramesBaseline(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!scene.ok) {
        state.SkipWithError("no GL context, area or cells");
        return;
    }
    for (auto _ : state)
        if (!BenchCheck(state, BenchVerticesOf([&] { BaselineFrame(scene); }) > 0, "no cell was drawn"))
            break;
}
BENCHMARK(BM_PaperDollCellFramesBaseline)->Unit(benchmark::kMillisecond);

// Each iteration times one character frame and one baseline frame back to
// back, so that the load of a shared machine weighs on both alike.
void BM_DressedPaperDolls(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!scene.ok) {
        state.SkipWithError("no GL context, area or cells");
        return;
    }
    // The layers were composed and reached the screen: the first
    // character's body stands lit above its foot point.
    glClearColor(0, 0, 0, 1);
    // Clearing to black first means that a lit pixel read back below must come from the character
    // frame.
    glClear(GL_COLOR_BUFFER_BIT);
    CharacterFrame(scene);
    uint8_t pixel[4] = {};
    // GL counts rows from the bottom, so the row is flipped: 30 above the foot point is y = 56 -
    // 30 = 26, read as 511 - 26 = 485. That lies inside the body, which spans 17 to 56.
    glReadPixels(scene.points[0].x, kSize - 1 - (scene.points[0].y - 30), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    if (!BenchCheck(state, pixel[0] + pixel[1] + pixel[2] > 0, "no character's body reached the screen"))
        return;
    // With the checked frame above, each side has now drawn once outside the loop, so work done
    // only on a first draw is not in the sums.
    BaselineFrame(scene);
    double characters = 0, baseline = 0, processor = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        // std::clock counts the processor time of the process, while steady_clock counts elapsed
        // time. Only the character frame is measured both ways.
        const std::clock_t cpu = std::clock();
        auto start = std::chrono::steady_clock::now();
        const long drawn = BenchVerticesOf([&] { CharacterFrame(scene); });
        characters += Seconds(start);
        processor += double(std::clock() - cpu) / CLOCKS_PER_SEC;
        ++frames;
        // The library's timer stops here, so its reported time covers the characters alone. The
        // baseline is still timed by steady_clock for the ratio.
        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        // The baseline draws four cells per character but a character reaches the screen as one
        // composed copy, so the check below asks for only a quarter of these vertices.
        const long cells = BenchVerticesOf([&] { BaselineFrame(scene); });
        baseline += Seconds(start);
        state.ResumeTiming();
        // Every character's composed frame reached the screen.
        if (!BenchCheck(state, cells > 0 && drawn >= cells / 4, "the characters drew too little"))
            break;
    }
    state.counters["characters"] = double(scene.characters.size());
    state.counters["ratio_to_cells"] = baseline > 0 ? characters / baseline : 0.0;
    BenchTargets(state, {{"ratio_to_cells", "<=", 2}});
    // Seconds are turned into milliseconds per frame: 0.5 s over 100 frames gives 5. The guards
    // here and on the ratio avoid a division by zero when nothing was timed.
    state.counters["cpu_ms_per_frame"] = frames > 0 ? processor * 1000.0 / double(frames) : 0.0;
}
BENCHMARK(BM_DressedPaperDolls)->Unit(benchmark::kMillisecond);

} // namespace
