// Two things the world screen does every frame while they are shown. The
// six portrait boxes of a party drawn on the headless GL context, against
// the six small portraits drawn alone with RenderStretched in the same run
// (target: within 2x). The ground-items list rebuilt over five piles of ten
// items in sight, against building the same Lua table of the same fifty
// items with the Lua C API in the same run (target: within 3x). Each
// iteration times the work and its baseline back to back, so that the load
// of a shared machine weighs on both alike. The boxes draw their hit-point
// lines in the "FLOATTXT" face, as the party panel does.

#include "bench/BenchGLContext.h"
#include "bench/support/BenchApp.h"
#include "bench/support/BenchCheck.h"
#include "bench/support/BenchTarget.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/lua/LuaState.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/text/CVidTextFont.h"
#include "pellix/video/CVidBitmapImage.h"
#include "pellix/video/DrawLayer.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/rules/CItem.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/FontFiles.h"
#include "tools/datakit/GameFileWriter.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tools/datakit/TisWriter.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

extern "C" {
#include <lua.h>
}

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 512;
constexpr int kMembers = 6;
// Five piles of ten make the fifty entries that the scene, the check in the loop and the Lua
// baseline all count on.
constexpr int kPiles = 5;
constexpr int kItemsPerPile = 10;

// The whole palette is one colour, so the picture is flat in that colour whatever the index. For
// maps read by index, such as the height map, it is the index that matters.
std::string Bitmap(int width, int height, int bits, uint8_t index, uint32_t colour)
{
    datakit::BmpImage image;
    image.width = width;
    image.height = height;
    image.bits = bits;
    image.palette.assign(bits == 4 ? 16 : 256, colour);
    image.pixels.assign(size_t(width) * height, index);
    return datakit::WriteBmp(image);
}

// Shared state of both benchmarks. There is one ok flag for all of it, so a missing font or
// portrait also skips the ground-items benchmark, although that one draws nothing.
struct Scene {
    std::filesystem::path root;
    CTarvonPellix* app = nullptr;
    BenchGLContext context;
    CGameArea* area = nullptr;
    std::vector<CGameSprite*> members;
    std::vector<CGameContainer*> piles;
    CVidBitmapImage portrait;
    std::string areaImage;
    std::string creatureImage;
    bool ok = false;

    void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(root / "override" / name, std::ios::binary) << bytes;
    }

    // Each step that can fail returns at once and leaves ok false. The files come first because
    // the app is started over them, and the area must be loaded before a member or a pile is
    // placed in it.
    Scene()
    {
        root = std::filesystem::temp_directory_path() / "tarvon-bench-portraits";
        std::filesystem::create_directories(root / "override");
        constexpr int kTilesAcross = kSize / 64;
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
        Write("AR7300HT.bmp", Bitmap(kSize / 16, kSize / 12, 8, 8, 0x808080));
        Write("AR7300LM.bmp", Bitmap(kSize / 16, kSize / 16, 8, 3, 0x808080));
        Write("AR7300SR.bmp", Bitmap(kSize / 16, kSize / 12, 4, 1, 0x808080));
        // The picture is 54 by 84, exactly the rectangle PictureFrame draws it into, so the
        // baseline stretches nothing.
        Write("PMEMBER.bmp", Bitmap(54, 84, 8, 0, 0x3060C0));
        // Without an installed font the constructor stops before the app is started, so app, area
        // and the lists stay empty. Nothing but ok may be relied on then.
        const std::string face = datakit::InstalledFontFile();
        if (face.empty())
            return;
        Write("FLOATTXT.ttf", face);
        datakit::ItemFileData item;
        item.icon = "IPLAIN";
        item.maxStack = 20;
        Write("PLAIN.itm", datakit::ItemFile(item));
        datakit::CreatureFile member;
        member.portraitSmall = "PMEMBER";
        // At 30 of 40 the members stand at 75 percent, neither full nor empty.
        member.hitPoints = 30;
        member.maxHitPoints = 40;
        creatureImage = datakit::WriteCreatureFile(member);

        app = BenchStartApp(root.c_str(), root.c_str(), true);
        if (!context.Open(kSize, kSize))
            return;
        CVasGame* game = app->m_pGame;
        game->ReadGameOptions();
        // Switched on for the hit-point lines, which are part of the work the boxes are measured
        // for.
        game->m_options.m_bShowCharacterHP = 1;
        // This local font only tests that the face can be resolved; it is gone when the
        // constructor returns.
        CVidTextFont hitPoints;
        if (hitPoints.SetResRef("FLOATTXT") == 0)
            return;

        area = new CGameArea(0);
        area->m_resourceName = "AR7300";
        game->m_gameAreas[0] = area;
        datakit::AreaFileWriter writer;
        writer.Header().Text(0x08, "AR7300", 8).Text(0x94, "AR7300", 8);
        areaImage = writer.Image();
        if (!area->LoadFromFile(areaImage.data(), uint32_t(areaImage.size()), 0))
            return;
        game->SetVisibleAreaIndex(0);

        for (int i = 0; i < kMembers; ++i) {
            // All six members are made from the same creature image, so each box has the same
            // picture and hit points to draw.
            CGameSprite* creature = CGameSprite::Create(creatureImage.data(), uint32_t(creatureImage.size()), 0, -1,
                                                        0, 0, 0xFFFFFF, CPoint(-1, -1), 0);
            if (creature == nullptr)
                return;
            // The party slots hold object ids, while the members list keeps the pointers for
            // direct calls.
            game->m_characterPortraits[i] = creature->m_id;
            members.push_back(creature);
        }
        game->m_nCharacters = kMembers;
        // Only the first member is placed in the area, since it is the one whose ground list is
        // rebuilt. The other five are needed just for their portraits.
        members[0]->AddToArea(area, CPoint(200, 200), 0, 0);
        for (int p = 0; p < kPiles; ++p) {
            CAreaFileContainer record{};
            // The piles lie in a row at x 160 to 240, y 220, so the farthest is 40 across and 20
            // down from the member at (200, 200). Moving them out of its reach would leave the
            // list short of fifty and ok false.
            const int16_t x = int16_t(160 + 20 * p), y = int16_t(220);
            record.m_x = x, record.m_y = y, record.m_type = CGameContainer::kTypePile;
            // Each box is 16 wide and the piles are 20 apart, so neighbouring boxes do not
            // overlap: 152 to 168, then 172 to 188.
            record.m_boxLeft = int16_t(x - 8), record.m_boxTop = int16_t(y - 6);
            record.m_boxRight = int16_t(x + 8), record.m_boxBottom = int16_t(y + 6);
            record.m_launchX = x, record.m_launchY = y;
            CGameContainer* pile = CGameContainer::Create(area, record, nullptr, 0, nullptr, 0);
            if (pile == nullptr)
                return;
            for (int i = 0; i < kItemsPerPile; ++i)
                pile->AddItem(new CItem(CResRef("PLAIN"), 5, 1, 1, 0, 0), 0, 0x7FFF, 0);
            piles.push_back(pile);
        }
        area->SortDrawLists();
        portrait.SetResRef("PMEMBER");
        // The list is built once here so that the final test can demand every item of every pile
        // before anything is measured.
        members[0]->UpdateGroundItems();
        ok = portrait.GetRes() != nullptr && members[0]->m_groundItems.GetCount() == kPiles * kItemsPerPile;
    }
};

Scene& TheScene()
{
    static Scene* s_scene = new Scene;
    return *s_scene;
}

// Lays the boxes out in two rows of three, each 64 by 90. Box 4 is column 1, row 1: left 80, top
// 110, right 144, bottom 200.
CRect Box(int i)
{
    return CRect(10 + 70 * (i % 3), 10 + 100 * (i / 3), 74 + 70 * (i % 3), 100 + 100 * (i / 3));
}

// Draws the full boxes. It resets, flushes and finishes just as PictureFrame does, so the two
// differ only in what they draw; a change to the frame handling belongs in both.
void PortraitFrame(Scene& scene)
{
    DrawResetState();
    for (int i = 0; i < kMembers; ++i) {
        const CRect box = Box(i);
        scene.members[size_t(i)]->RenderPortrait(CPoint(box.left, box.top), CSize(box.Width(), box.Height()),
                                                 CString(), false, true, box, true);
    }
    DrawFlush();
    glFinish();
}

void PictureFrame(Scene& scene)
{
    DrawResetState();
    for (int i = 0; i < kMembers; ++i) {
        const CRect box = Box(i);
        // The picture is inset by 5 at the sides and 3 at top and bottom: 5 + 54 + 5 = 64 and 3 +
        // 84 + 3 = 90, the size of the box.
        scene.portrait.RenderStretched(CRect(box.left + 5, box.top + 3, box.left + 59, box.top + 87), box, 0);
    }
    DrawFlush();
    glFinish();
}

// The same fifty entries as the ground list gives the menus.
void LuaTableBaseline(Scene& scene)
{
    lua_State* L = PellixGetLua();
    // The global must already be a table, because the field is set on it at the end. It stays
    // below the new list on the stack until then.
    lua_getglobal(L, "loot");
    lua_newtable(L);
    int entry = 0;
    for (CGameContainer* pile : scene.piles) {
        const int count = pile->m_items.GetCount();
        for (int slot = 0; slot < count; ++slot) {
            lua_newtable(L);
            // The item's own table has to be left on top of the stack, as the next call takes it
            // from there and stores it in the entry beneath.
            pile->GetItem(slot)->PushLuaTable(1);
            lua_setfield(L, -2, "item");
            lua_pushinteger(L, pile->m_id);
            lua_setfield(L, -2, "containerId");
            lua_pushinteger(L, slot);
            lua_setfield(L, -2, "slotId");
            // Stores the finished entry and pops it, which brings the list back to the top for the
            // next round. Keys start at 0 and run on across the piles, so the second pile's first
            // item gets key 10 and the last item key 49.
            lua_rawseti(L, -2, entry++);
        }
    }
    // Moves the list into the global table, replacing the previous one. The pop that follows
    // removes the global itself, so the Lua stack ends as deep as it began and does not grow with
    // the iterations.
    lua_setfield(L, -2, "groundItems");
    lua_pop(L, 1);
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_PortraitBoxes(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!scene.ok) {
        state.SkipWithError("no GL context, party or hit-point font");
        return;
    }
    // One frame of each kind is drawn untimed, so that work done only on a first draw stays out of
    // both sums.
    PortraitFrame(scene);
    PictureFrame(scene);
    double boxes = 0, pictures = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const long drawn = BenchVerticesOf([&] { PortraitFrame(scene); });
        boxes += Seconds(start);
        // The library's timer is paused for the baseline, so its reported time is that of the
        // boxes, while the ratio comes from the two sums kept here.
        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        const long plain = BenchVerticesOf([&] { PictureFrame(scene); });
        pictures += Seconds(start);
        state.ResumeTiming();
        // The boxes draw the pictures and their bars and numbers over them.
        if (!BenchCheck(state, plain > 0 && drawn > plain, "the boxes drew no more than their pictures"))
            break;
    }
    state.counters["ratio_to_pictures"] = pictures > 0 ? boxes / pictures : 0.0;
    BenchTargets(state, {{"ratio_to_pictures", "<=", 2}});
}
BENCHMARK(BM_PortraitBoxes)->Unit(benchmark::kMillisecond);

void BM_GroundItems(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!scene.ok) {
        state.SkipWithError("no GL context or piles");
        return;
    }
    CGameSprite* member = scene.members[0];
    double list = 0, table = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        // The list is rebuilt in place every iteration. The check below wants exactly fifty each
        // time, so a rebuild that appended to the old list would fail with a hundred.
        member->UpdateGroundItems();
        list += Seconds(start);
        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        LuaTableBaseline(scene);
        table += Seconds(start);
        // The timer resumes before the check, so the library's figure includes the count
        // comparison. The sums behind the ratio do not.
        state.ResumeTiming();
        if (!BenchCheck(state, member->m_groundItems.GetCount() == kPiles * kItemsPerPile, "the ground list is not every item"))
            break;
    }
    state.counters["items"] = double(member->m_groundItems.GetCount());
    // The ratio is of summed times, so a single slow iteration weighs only by its length. It reads
    // 0 if no baseline time was collected.
    state.counters["ratio_to_lua_table"] = table > 0 ? list / table : 0.0;
    BenchTargets(state, {{"ratio_to_lua_table", "<=", 3}});
}
BENCHMARK(BM_GroundItems)->Unit(benchmark::kMicrosecond);

} // namespace
