// Arbitrary bytes as an area file loaded into a live area and saved again:
// the image's tile-set name is set to one whose companion files (tile map,
// tiles, light, height and search bitmaps, a trap projectile and a spawn
// INI) are written once into a
// temporary override folder, so the whole load runs with the application's
// game, then the save, the unload and the next load over the same area.

#include "fuzz/FuzzLua.h"
#include "fuzz/FuzzResources.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/TarvonOptions.h"
#include "pellix/base/PellixLog.h"
#include "pellix/res/EngineResClasses.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResStartup.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/GameFileWriter.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

constexpr char kBase[] = "FZ0100";

std::string Bitmap(int width, int height, int bits)
{
    datakit::BmpImage image;
    image.width = width;
    image.height = height;
    image.bits = bits;
    image.palette.assign(bits == 4 ? 16 : 256, 0x808080);
    image.pixels.assign(size_t(width) * size_t(height), 1);
    return datakit::WriteBmp(image);
}

CRes* CreateRes(int type)
{
    if (CRes* res = TarvonCreateRes(type))
        return res;
    return PellixCreateEngineRes(type);
}

const std::string& Folder()
{
    static const std::string folder = [] {
        PellixLogSetEcho(false);
        const std::string root = FuzzScratchFolder() + "/area_load";
        mkdir(root.c_str(), 0700);
        mkdir((root + "/override").c_str(), 0700);
        auto write = [&](const std::string& name, const std::string& bytes) {
            FuzzWriteFile(root + "/override/" + name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        };
        const std::string base = kBase;
        write(base + ".wed", datakit::WedFile({datakit::WedOverlay{4, 4, base}}, 0));
        write(base + "N.wed", datakit::WedFile({datakit::WedOverlay{4, 4, base + "N"}}, 0));
        write(base + "LM.bmp", Bitmap(16, 16, 8));
        write(base + "LN.bmp", Bitmap(16, 16, 8));
        write(base + "HT.bmp", Bitmap(16, 16, 8));
        write(base + "SR.bmp", Bitmap(16, 20, 4));
        // The sample areas' trap projectile, an area projectile that lasts,
        // and a spawn INI of the area's name.
        std::string projectile(0x300, '\0');
        projectile.replace(0, 8, "PRO V1.0");
        projectile[0x08] = 3;
        projectile[0x200] = 0x04;
        write("ARROW.pro", projectile);
        write(base + ".ini", "[spawn_main]\nevents=a, b.c\nenter=a\nexit=b\n");
        return root;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSharedLua();
    static const bool rooted = [] {
        dimmSetRootPaths(Folder().c_str(), Folder().c_str());
        dimmSetCreateResHook(CreateRes);
        dimmBuildOverrideList();
        dimmScanOverrides("*", "*");
        std::atexit(dimmResetAll);
        return true;
    }();
    (void)rooted;
    // The application's game, which the area's objects register with; made
    // once and kept for the process.
    // The application stands only during the call, so that the targets
    // that share this process see the world they expect.
    CTarvonPellix* const outer = g_pTarvonPellix;
    static CTarvonPellix* app = [] {
        auto* made = new CTarvonPellix(0, nullptr);
        made->InitEngines();
        return made;
    }();
    g_pTarvonPellix = app;
    struct Restore {
        CTarvonPellix* outer;
        ~Restore() { g_pTarvonPellix = outer; }
    } restore{outer};
    CVasGame* game = app->m_pGame;
    if (!game)
        return 0;
    // Each load counts its progress from nothing, as a loading screen does.
    app->m_loadingProgress = CLoadingProgress();

    auto bytes = FuzzBytes(data, size);
    if (bytes.size() >= 0x10) {
        std::memset(bytes.data() + 0x08, 0, 8);
        std::memcpy(bytes.data() + 0x08, kBase, sizeof(kBase) - 1);
    }
    CGameArea area(0);
    area.m_game = game;
    area.m_resourceName = CResRef(kBase);
    for (int pass = 0; pass < 2; ++pass) {
        if (!area.LoadFromFile(bytes.data(), uint32_t(bytes.size()), pass))
            break;
        area.SortDrawLists();
        uint8_t* image = nullptr;
        uint32_t imageSize = 0;
        area.Marshal(&image, &imageSize, pass);
        std::free(image);
    }
    area.Unload();
    game->m_objectRegistry.DeleteAll();
    return 0;
}
