// Saving a game with twelve loaded areas and forty stores in the resource
// cache (twelve of them held by the game's store slots), without the
// screenshot and portraits, against writing the save archive of the same
// cache alone. Each save and its baseline are timed side by side in the
// same pass; printed: the time of each and the ratio.

#include "bench/support/BenchApp.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/resman/SaveArchive.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/rules/CStore.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/GameFileWriter.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tools/datakit/StoreFileWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The first of these areas is the one the new game starts in; Build loads the other eleven itself.
constexpr int kAreas = 12;
constexpr int kStores = 40;
constexpr int kItemsPerStore = 24;

// Makes the missing parent folders first, so the first file written under override also creates
// that folder.
void Write(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before anything can read it.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string AreaName(int i)
{
    char name[16];
    // Names count from one: index 0 gives AR0100 and index 11 gives AR1200. The first must stay
    // equal to START_AREA in the STARTARE.2DA table that Build writes.
    std::snprintf(name, sizeof name, "AR%02d00", i + 1);
    return name;
}

std::string StoreName(int i)
{
    char name[16];
    // Store names count from zero, SHOP00 to SHOP39.
    std::snprintf(name, sizeof name, "SHOP%02d", i);
    return name;
}

struct Game {
    CTarvonPellix* app = nullptr;
    std::string archive;
};

// Writes the game's data, starts the app and fills the cache on the first call. Later calls find
// the app pointer set and return the same game, so the setup stays outside the timed loop and is
// done once per process.
Game& Build()
{
    static Game game;
    if (game.app)
        return game;
    const fs::path root = fs::temp_directory_path() / "tarvon-bench-game-save";
    // Clears what an earlier run left, so old saves and data files cannot change what is measured.
    fs::remove_all(root);
    const fs::path install = root / "install", home = root / "home", override = install / "override";
    // No data file is written into home, so unlike override it has to be created explicitly.
    fs::create_directories(home);

    datakit::AreaFileWriter area;
    // All twelve area files hold this one image, whose header names ARBASE, so a single WED file
    // and one set of bitmaps serve them all.
    area.Header().Text(0x08, "ARBASE", 8).Text(0x94, "ARBASE", 8);
    for (int i = 0; i < kAreas; ++i)
        Write(override / (AreaName(i) + ".ARE"), area.Image());
    Write(override / "ARBASE.WED", datakit::WedFile({datakit::WedOverlay{2, 2, "ARBASE"}}, 0));
    Write(override / "ARBASELM.BMP", datakit::WriteUniformBmp(8, 8, 8));
    Write(override / "ARBASEHT.BMP", datakit::WriteUniformBmp(8, 8, 8));
    Write(override / "ARBASESR.BMP", datakit::WriteUniformBmp(8, 10, 4));
    using datakit::TwoDAWriter;
    Write(override / "STARTARE.2DA", TwoDAWriter()
                                         .Columns({"VALUE"})
                                         .Row("START_AREA", {"AR0100"})
                                         .Row("START_XPOS", {"100"})
                                         .Row("START_YPOS", {"120"})
                                         .Build());
    Write(override / "STARTPOS.2DA", TwoDAWriter()
                                         .Columns({"1", "2", "3", "4", "5", "6"})
                                         .Row("START_XPOS", {"40", "60", "80", "90", "95", "99"})
                                         .Row("START_YPOS", {"44", "64", "84", "94", "96", "98"})
                                         .Build());
    datakit::GameFileContent start;
    for (int i = 0; i < 2; ++i) {
        datakit::CreatureFile creature;
        creature.scriptName = i == 0 ? "Aldo" : "Brin";
        Write(override / (i == 0 ? "MEMBER1.CRE" : "MEMBER2.CRE"), datakit::WriteCreatureFile(creature));
        datakit::GameFileCreature member;
        member.resRef = i == 0 ? "MEMBER1" : "MEMBER2";
        member.portraitSlot = int16_t(i);
        member.flags = 0x8000;
        member.area = "NO_AREA";
        start.party.push_back(member);
    }
    Write(override / "TARVON.GAM", datakit::WriteGameFile(start));
    datakit::ItemFileData potion;
    potion.maxStack = 20;
    Write(override / "POTN.itm", datakit::ItemFile(potion));
    datakit::StoreFileData store;
    for (int i = 0; i < kItemsPerStore; ++i) {
        datakit::StoreEntry entry;
        entry.item = "POTN";
        // The 24 entries name the same item and differ only in stock, from 1 to 24, so one item
        // file is enough for all the stores.
        entry.inStock = uint32_t(i + 1);
        store.items.push_back(entry);
    }
    for (int i = 0; i < kStores; ++i)
        Write(override / (StoreName(i) + ".sto"), datakit::StoreFile(store));

    game.app = BenchStartApp(install.c_str(), home.c_str(), true);
    CVasGame& vas = *game.app->m_pGame;
    vas.StartNewGame();
    // Starts at 1 because index 0, AR0100, is the start area of the new game begun just above.
    for (int i = 1; i < kAreas; ++i)
        vas.LoadArea(CString(AreaName(i).c_str()), 255, 0, 0);
    // Twelve stores in the game's slots, the others written into the cache.
    for (int i = 0; i < kStores; ++i) {
        // With twelve slots, SHOP00 to SHOP11 are fetched through the game and the remaining 28,
        // SHOP12 to SHOP39, are each built, saved and dropped at once.
        if (i < CVasGame::kStoreSlots) {
            vas.GetStore(CResRef(StoreName(i).c_str()), 0);
        } else {
            CStore other(CResRef(StoreName(i).c_str()));
            other.Save();
        }
    }
    vas.m_sLastSaveName = "Bench";
    // The baseline archive lies beside install and home, outside both folders handed to the app.
    game.archive = (root / "baseline.SAV").string();
    // One save first, so that both sides write the same cache.
    vas.SaveGame(0, false, false, false);
    return game;
}

// Uses the steady clock, so a change of the system time during a pass cannot distort the result.
double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SaveGameAgainstArchive(benchmark::State& state)
{
    Game& game = Build();
    CVasGame& vas = *game.app->m_pGame;
    double ours = 0, base = 0;
    int count = 0;
    // The library's own time for an iteration covers the save and the archive together; only the
    // counters set after the loop tell them apart.
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const bool saved = vas.SaveGame(0, false, false, false);
        ours += Seconds(start);
        start = std::chrono::steady_clock::now();
        const bool written = WriteSaveArchive(game.archive.c_str());
        base += Seconds(start);
        // Checked after both spans have been read, so the test adds to neither. SkipWithError does
        // not leave the loop by itself, hence the break.
        if (!saved || !written) {
            state.SkipWithError("the save or the archive failed");
            break;
        }
        ++count;
    }
    // When the very first pass fails there is nothing to average, and the divisions below would be
    // by zero.
    if (count == 0)
        return;
    // Sums in seconds become milliseconds per pass: 0.6 s over 30 passes gives 20 ms. The ratio
    // needs no count, as both sums cover the same passes.
    state.counters["save_ms"] = ours / count * 1e3;
    state.counters["archive_ms"] = base / count * 1e3;
    state.counters["ratio"] = ours / base;
    std::printf("save game: %.3f ms, archive alone %.3f ms, ratio %.2fx\n", ours / count * 1e3, base / count * 1e3,
                ours / base);
}
// The fixed count keeps the library from calling the function repeatedly to find a number of
// iterations, which would print the result line each time.
BENCHMARK(BM_SaveGameAgainstArchive)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace
