// fuzzseeds OUTPUT_DIR: writes the seed corpora of the fuzz targets, one
// folder per target (OUTPUT_DIR/fuzz_ids/...), made by the data-kit writers.

#include "tools/datakit/AreaSamples.h"
#include "tools/datakit/IdsWriter.h"
#include "tools/datakit/ObjectControlWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using datakit::IdsWriter;

namespace {

std::vector<std::string> IdsSeeds()
{
    return {
        IdsWriter().Build(),
        IdsWriter()
            .Entry(0x4000, "True()", IdsWriter::kHex)
            .Entry(0x4089, "OR(I:OrCount*)", IdsWriter::kHex)
            .Entry(0x0002, "Attacked(O:Object*)", IdsWriter::kHex)
            .Build(),
        IdsWriter().Entry(0, "ANYONE").Entry(2, "PC").Entry(30, "GOODCUTOFF").Entry(255, "ENEMY").Build(),
        IdsWriter().Entry(8, "OCTAL", IdsWriter::kOctal).Entry(-1, "NEGATIVE").Line("").Line("12").Build(),
        IdsWriter().Entry(3, "CRLF").Line("4294967296 WIDE").CarriageReturns().Build(),
        IdsWriter().Entry(1, "FIRST").Entry(65535, "TOP").Entry(70000, "BEYOND").Build(),
    };
}

std::vector<std::string> ObjectControlSeeds()
{
    using datakit::ObjectControlWriter;
    return {
        ObjectControlWriter().Build(),
        ObjectControlWriter().Change(40, 0x00700001, 33, 0x00900000, 0).Build(),
        ObjectControlWriter()
            .Area("AR1000", 22, 2004)
            .Change(22, 0x000107D5, 33, 0x00900000, 0)
            .Change(22, 0x000207D6, 11, 0x00900001, 1)
            .Build(),
        ObjectControlWriter()
            .Area("AR0100", 11, 2000)
            .Area("AR1000", 22, 7000)
            .Area("AR2000", 22, 1)
            .Change(11, 0x00030FA0, 33, 0x00900002, 0)
            .Change(22, 0x00041B59, 33, 0x00900003, 0)
            .Build(),
        ObjectControlWriter().Area("AR0100XYZ", 11, 2000).Build(),
        ObjectControlWriter().Change(40, 0x00700002, 33, 0x00900004, 0).ChangeCount(3).Build(),
    };
}

bool WriteSeeds(const fs::path& folder, const std::vector<std::string>& seeds)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        return false;
    int n = 0;
    for (const std::string& seed : seeds) {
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
    if (!WriteSeeds(root / "fuzz_ids", IdsSeeds()) || !WriteSeeds(root / "fuzz_area", datakit::SampleAreaFiles())
        || !WriteSeeds(root / "fuzz_object_control", ObjectControlSeeds())) {
        std::fprintf(stderr, "fuzzseeds: cannot write under %s\n", argv[1]);
        return 1;
    }
    return 0;
}
