// The world map screen's DrawMap over a map of 60 areas, each with its icon
// and a two-line label (name and travel time), the picture larger than the
// 1000 x 564 view, and the party's marker. The baseline, in the same run,
// draws the same picture into the same clip, the same icon frames at the
// same points and the same label texts into the same rectangles straight
// through the picture, the cells and the font, and the marker. Each
// iteration draws one frame of each, ending with glFinish; printed: the
// ratio (target within 1.3x) and the processor time of one DrawMap frame.

#include "bench/BenchGLContext.h"
#include "bench/support/BenchApp.h"
#include "bench/support/BenchCheck.h"
#include "bench/support/BenchPairedFrames.h"
#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/text/GuiText.h"
#include "pellix/video/DrawLayer.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/screens/CScreenWorldMap.h"
#include "tools/datakit/CevWriter.h"
#include "tools/datakit/MosWriter.h"
#include "tools/datakit/TlkWriter.h"
#include "tools/datakit/WorldMapWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kScreenWidth = 1024, kScreenHeight = 600;
constexpr int kPictureWidth = 1280, kPictureHeight = 768;
constexpr int kAcross = 10, kDown = 6, kAreas = kAcross * kDown;

struct WorldMapScene {
    std::filesystem::path root;
    CTarvonPellix* app = nullptr;
    BenchGLContext context;
    CScreenWorldMap* screen = nullptr;
    CRect clip{12, 18, 12 + CScreenWorldMap::kViewWidth, 18 + CScreenWorldMap::kViewHeight};
    int labels = 0;
    bool ok = false;
    bool fontFound = false;
    const char* failure = "no GL context";

    void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(root / name, std::ios::binary) << bytes;
    }

    void WriteFiles()
    {
        // The labels: one name per area, strrefs 1 to 60.
        std::vector<datakit::TlkEntry> strings(1);
        for (int i = 0; i < kAreas; ++i)
            strings.push_back({1, "", 0, 0, "Place " + std::to_string(i + 1)});
        Write("dialog.tlk", datakit::WriteTlk(strings));
        std::ifstream font("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        // Without a font neither side would draw labels and the run would
        // time less than it says.
        fontFound = bool(font);
        Write("override/FLOATTXT.ttf", std::string(std::istreambuf_iterator<char>(font), {}));
        // The picture in 64-pixel blocks, each a shade of its own.
        datakit::MosV1 mos;
        mos.width = kPictureWidth;
        mos.height = kPictureHeight;
        mos.columns = uint16_t((kPictureWidth + 63) / 64);
        mos.rows = uint16_t((kPictureHeight + 63) / 64);
        for (int block = 0; block < mos.columns * mos.rows; ++block) {
            mos.palettes.push_back(std::vector<uint32_t>(256, 0x305828 + 0x030303 * uint32_t(block % 16)));
            mos.pixels.push_back(std::vector<uint8_t>(64 * 64, 0));
        }
        Write("override/WMBENCH.MOS", datakit::WriteMosV1(mos));
        // Icons: one sequence of six 24 x 24 frames; the marker one frame.
        datakit::CevV1 icons;
        icons.palette.assign(256, 0xF0F0F0);
        icons.palette[0] = 0x00FF00;
        std::vector<uint16_t> cycle;
        for (int n = 0; n < 6; ++n) {
            datakit::CevV1Frame frame;
            frame.width = frame.height = 24;
            frame.centerX = frame.centerY = 12;
            frame.data.assign(24 * 24, char(n + 1));
            icons.frames.push_back(frame);
            cycle.push_back(uint16_t(n));
        }
        icons.cycles.push_back(cycle);
        Write("override/WMBICONS.CEV", datakit::WriteCevV1(icons));
        datakit::CevV1 marker = icons;
        marker.frames.resize(1);
        marker.cycles = {{0}};
        Write("override/WMDAG.CEV", datakit::WriteCevV1(marker));
        // 60 areas in a grid, every one shown and reachable, the first
        // visited; each linked to the next (distance 1) so that every label
        // carries a travel time.
        datakit::WorldMapMap map;
        map.mosaic = "WMBENCH";
        map.iconCell = "WMBICONS";
        map.flags = 0x2;
        for (int i = 0; i < kAreas; ++i) {
            datakit::WorldMapArea area;
            area.name = area.secondName = "AR" + std::to_string(1000 + i);
            area.flags = 0x1 | 0x4 | (i == 0 ? 0x8 : 0);
            area.x = 60 + (i % kAcross) * 120;
            area.y = 50 + (i / kAcross) * 120;
            area.caption = uint32_t(i + 1);
            if (i + 1 < kAreas) {
                area.groups[0][0] = uint32_t(i);
                area.groups[0][1] = 1;
                datakit::WorldMapLink link;
                link.target = uint32_t(i + 1);
                link.travelTime = 1;
                map.links.push_back(link);
            }
            map.areas.push_back(area);
        }
        datakit::WorldMapFile file;
        file.maps = {map};
        Write("override/WORLDMAP.WMP", datakit::WriteWorldMap(file));
    }

    WorldMapScene()
    {
        root = std::filesystem::temp_directory_path() / "tarvon-bench-world-map";
        std::filesystem::create_directories(root / "override");
        WriteFiles();
        app = BenchStartApp(root.c_str(), root.c_str(), true);
        if (!context.Open(kScreenWidth, kScreenHeight))
            return;
        failure = "no display";
        if (app->GetDisplay() == nullptr)
            return;
        app->GetDisplay()->m_vid.Install();
        DrawResetState();
        CVasGame* game = app->m_pGame;
        failure = "the world map did not load";
        game->m_worldMap.Load(CResRef("WORLDMAP"));
        if (game->m_worldMap.GetAreaCount(0) != uint32_t(kAreas))
            return;
        game->m_currentArea = "AR1000";
        game->m_nCurrentAreaValue = -1;
        screen = app->m_pScreenWorldMap;
        screen->StartWorldMap(CScreenWorldMap::kModeView, 8, 0);
        // Scrolled into the middle of the picture.
        screen->ScrollTo(100, 80);
        // A label reads its name and, below it, the time of a route that
        // exists (every area but the current one is on the road).
        for (size_t i = 0; i < screen->m_labelTexts.size(); ++i)
            labels += screen->m_labelTexts[i].Find('\n') > 0 && screen->GetTravelTime(int32_t(i)) >= 0 ? 1 : 0;
        failure = "the labels are not laid out with names and times, or the font is missing";
        ok = fontFound && screen->m_picture.GetSize().x == kPictureWidth && labels >= kAreas - 1;
    }
};

WorldMapScene& TheWorldMapScene()
{
    static WorldMapScene* s_scene = new WorldMapScene;
    return *s_scene;
}

void WorldMapFrame(WorldMapScene& scene, int32_t& result)
{
    DrawResetState();
    result = scene.screen->DrawMap(scene.clip);
    DrawFlush();
    glFinish();
}

// The same picture, icons, labels and marker drawn straight: each area's
// frame at its point and its laid-out text in its rectangle.
void PictureIconsAndLabelsFrame(WorldMapScene& scene)
{
    DrawResetState();
    CScreenWorldMap& s = *scene.screen;
    const CRect& clip = scene.clip;
    const CPoint origin(clip.left - s.m_scroll.x, clip.top - s.m_scroll.y);
    const VidPoint size = s.m_picture.GetSize();
    const CRect shown(std::max(clip.left, origin.x), std::max(clip.top, origin.y),
                      std::min(clip.right, origin.x + size.x), std::min(clip.bottom, origin.y + size.y));
    s.m_picture.Render(origin.x, origin.y, 0, VidRect{shown.left, shown.top, shown.right, shown.bottom}, 0);
    const VidRect vidClip{clip.left, clip.top, clip.right, clip.bottom};
    CVasGame* game = scene.app->m_pGame;
    for (int i = 0; i < kAreas; ++i) {
        const CWorldMapArea* area = game->m_worldMap.GetArea(0, uint32_t(i));
        s.m_areaIcons.SequenceSet(0);
        s.m_areaIcons.FrameSet(i == 0 ? 1 : 0);
        s.m_areaIcons.Render(origin.x + area->m_x, origin.y + area->m_y, vidClip, nullptr, 0, 0, 255);
        const CRect& r = s.m_labelRects[size_t(i)];
        const CRect& icon = s.m_iconRects[size_t(i)];
        s.m_labelFont.DrawString(s.m_labelTexts[size_t(i)].GetString(), origin.x + r.left, origin.y + icon.bottom,
                                 r.Width(), r.bottom - icon.bottom,
                                 GuiClip{clip.left, clip.top, clip.Width(), clip.Height()}, GUI_ALIGN_CENTER,
                                 uint64_t(1) << 32);
    }
    s.m_marker.Render(origin.x + 60, origin.y + 50, vidClip, nullptr, 0, 0, 255);
    DrawFlush();
    glFinish();
}

void BM_PictureIconsAndLabelsBaseline(benchmark::State& state)
{
    WorldMapScene& scene = TheWorldMapScene();
    if (!scene.ok) {
        state.SkipWithError(scene.failure);
        return;
    }
    for (auto _ : state)
        if (!BenchCheck(state, BenchVerticesOf([&] { PictureIconsAndLabelsFrame(scene); }) > 0, "nothing was drawn"))
            break;
}
BENCHMARK(BM_PictureIconsAndLabelsBaseline)->Unit(benchmark::kMillisecond);

void BM_DrawWorldMap(benchmark::State& state)
{
    WorldMapScene& scene = TheWorldMapScene();
    if (!scene.ok) {
        state.SkipWithError(scene.failure);
        return;
    }
    int32_t result = 0;
    WorldMapFrame(scene, result);
    PictureIconsAndLabelsFrame(scene);
    BenchPairedFrames timing;
    for (auto _ : state) {
        long drawn = 0, baseline = 0;
        timing.Run(state, [&] { WorldMapFrame(scene, result); }, [&] { PictureIconsAndLabelsFrame(scene); }, drawn,
                   baseline);
        // The map drew what the baseline drew: the same picture blocks,
        // icons, glyphs and marker.
        if (!BenchCheck(state, result == 1 && baseline > 0 && drawn == baseline, "the map was not drawn whole"))
            break;
    }
    state.counters["areas"] = double(kAreas);
    state.counters["labels"] = double(scene.labels);
    timing.Publish(state, {{"ratio_to_cells", "<=", 1.3}});
}
BENCHMARK(BM_DrawWorldMap)->Unit(benchmark::kMillisecond);

} // namespace
