// Writes the seed corpora of the fuzz targets, made by the data kit:
// fuzzseeds <folder> gives <folder>/<target>/<n>.
#include "tools/datakit/AreaSamples.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

bool WriteCorpus(const std::filesystem::path& folder, const std::vector<std::string>& files)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (size_t i = 0; i < files.size(); ++i) {
        std::ofstream out(folder / ("seed" + std::to_string(i)), std::ios::binary);
        out.write(files[i].data(), std::streamsize(files[i].size()));
        if (!out) {
            fprintf(stderr, "fuzzseeds: cannot write %s\n", (folder / ("seed" + std::to_string(i))).c_str());
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: fuzzseeds <folder>\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    return WriteCorpus(root / "fuzz_area", datakit::SampleAreaFiles()) ? 0 : 1;
}
