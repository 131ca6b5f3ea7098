// fuzzseeds OUTPUT_DIR: writes the seed corpora of the fuzz targets, one
// folder per target (OUTPUT_DIR/fuzz_ids/...), made by the data-kit writers.

#include "tools/fuzzseeds/FuzzSeeds.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Returns false at the first folder or file that fails, leaving those already written in place.
bool WriteSeeds(const fs::path& folder, const std::vector<std::string>& seeds)
{
    std::error_code ec;
    // With an error code passed in, a failure is reported here instead of thrown, and a folder
    // that already exists is no error, so the tool can run again over its own output.
    fs::create_directories(folder, ec);
    if (ec)
        return false;
    int n = 0;
    for (const std::string& seed : seeds) {
        // Binary mode keeps line ends and zero bytes exactly as the seed has them.
        std::ofstream out(folder / ("seed" + std::to_string(n++)), std::ios::binary);
        out.write(seed.data(), std::streamsize(seed.size()));
        if (!out)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const fs::path root(argv[1]);
    for (const fuzzseeds::SeedSet& set : fuzzseeds::SeedSets())
        if (!WriteSeeds(root / set.target, set.make())) {
            std::fprintf(stderr, "fuzzseeds: cannot write under %s\n", argv[1]);
            return 1;
        }
    return 0;
}
