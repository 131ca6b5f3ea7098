// Start-up to the first frame on a copy of the sample install root whose 14
// override folders (six under home, eight under the install root) hold 1,000
// files each, against the same start-up with those folders empty. Each
// iteration starts both, one after the other; the ratio divides the game's
// own first-frame figures summed over the run; the machine is shared, so the
// ratio of the fastest start of each kind is reported beside it.

#include "tests/support/GameProcess.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kFilesPerFolder = 1000;

struct Folder {
    const char* path;  // under home (h) or the install root (i)
    bool bHome;
    const char* extension;
};

const Folder kFolders[] = {
    {"movies", true, "wbm"},      {"characters", true, "chr"},  {"portraits", true, "bmp"},
    {"sounds", true, "wav"},      {"scripts", true, "bio"},     {"override", true, "itm"},
    {"lang/en_US/movies", false, "wbm"}, {"movies", false, "wbm"}, {"characters", false, "chr"},
    {"portraits", false, "bmp"},  {"lang/en_US/sounds", false, "wav"}, {"sounds", false, "wav"},
    {"scripts", false, "bio"},    {"override", false, "itm"},
};

// install and home roots under base, the install a copy of the sample; the
// folders filled or left empty.
void MakeRoots(const std::string& base, bool bFill)
{
    fs::remove_all(base);
    fs::create_directories(base + "/home");
    fs::copy(GameProcess::SampleInstallRoot(), base + "/install", fs::copy_options::recursive);
    int n = 0;
    for (const Folder& folder : kFolders) {
        const std::string dir = base + (folder.bHome ? "/home/" : "/install/") + folder.path;
        fs::create_directories(dir);
        for (int i = 0; bFill && i < kFilesPerFolder; ++i) {
            char name[32];
            snprintf(name, sizeof name, "/Q%02d%04d.%s", n, i, folder.extension);
            std::ofstream(dir + name) << "bench";
        }
        ++n;
    }
}

// The game's first-frame figure in milliseconds; negative when it reached no frame.
double FirstFrame(const std::string& base)
{
    GameProcess::Options options{GameProcess::BuiltProgram(), base + "/install", base + "/home", base + "/log", {},
                                 {"SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null", "SDL_AUDIODRIVER=dummy",
                                  "ASAN_OPTIONS=detect_leaks=0"}};
    GameProcess game(options);
    if (!game.Start() || !game.WaitForLog("First frame presented after", 60000))
        return -1;
    const std::string line = game.LinesWith("First frame presented after").front();
    const double ms = std::atof(line.substr(line.find("after") + 6).c_str());
    game.RequestQuit();
    game.Wait(30000);
    return ms;
}

void BM_StartupWithFullOverrideFolders(benchmark::State& state)
{
    const std::string root = fs::temp_directory_path() / "tarvon-bench-overrides";
    MakeRoots(root + "/empty", false);
    MakeRoots(root + "/full", true);
    double empty = 0, full = 0, fastestEmpty = 1e9, fastestFull = 1e9;
    for (auto _ : state) {
        const double e = FirstFrame(root + "/empty");
        const double f = FirstFrame(root + "/full");
        if (e < 0 || f < 0) {
            state.SkipWithError("the game reached no frame");
            break;
        }
        empty += e;
        full += f;
        fastestEmpty = std::min(fastestEmpty, e);
        fastestFull = std::min(fastestFull, f);
    }
    const double n = double(state.iterations());
    state.counters["empty_ms"] = empty / n;
    state.counters["full_ms"] = full / n;
    state.counters["ratio_to_empty"] = empty > 0 ? full / empty : 0;
    state.counters["fastest_ratio"] = fastestEmpty > 0 ? fastestFull / fastestEmpty : 0;
    fs::remove_all(root);
}
BENCHMARK(BM_StartupWithFullOverrideFolders)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
