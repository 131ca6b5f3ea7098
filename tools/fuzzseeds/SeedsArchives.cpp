// Seeds of the archive readers: key files and their data archives, save
// archives and zip archives; and of the movie demuxer.

#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/KeyFileWriter.h"
#include "tools/datakit/SaveArchiveWriter.h"
#include "tools/datakit/TisWriter.h"
#include "tools/datakit/TwoDAWriter.h"
#include "tools/datakit/WebmWriter.h"
#include "tools/datakit/ZarcWriter.h"
#include "tools/datakit/ZipWriter.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <utility>
#include <sstream>
#include <unistd.h>

namespace fuzzseeds {

namespace {

using datakit::KeyFileWriter;

// A key file naming one archive, "data/fuzz.zar", with a table, a bitmap
// and a tile set; and that archive.
std::pair<std::string, std::string> KeyAndArchive()
{
    datakit::ZarcWriter zarc;
    const uint32_t table = zarc.AddFile(datakit::TwoDAWriter().Columns({"A"}).Row("R", {"1"}).Build(), 1012);
    datakit::BmpImage image;
    image.width = 2;
    image.height = 2;
    image.palette = {0, 0xFFFFFF};
    image.pixels = {0, 1, 1, 0};
    const uint32_t bitmap = zarc.AddFile(datakit::WriteBmp(image), 1);
    const uint32_t text = zarc.AddFile("plain text", 1029);
    const uint32_t tiles = zarc.AddTileSet({std::string(5120, '\1'), std::string(5120, '\2')}, 1003);
    KeyFileWriter key;
    const uint32_t a = key.AddArchive("data/fuzz.zar");
    key.AddResource("TABLE", 1012, KeyFileWriter::Locator(a, 0, table));
    key.AddResource("PICTURE", 1, KeyFileWriter::Locator(a, 0, bitmap));
    key.AddResource("NOTE", 1029, KeyFileWriter::Locator(a, 0, text));
    key.AddResource("TILES", 1003, KeyFileWriter::Locator(a, tiles, 0));
    key.AddResource("MISSING", 1012, KeyFileWriter::Locator(a, 0, 40));
    key.AddResource("", 1029, KeyFileWriter::Locator(a, 0, text));  // a name of eight zero bytes
    return {key.Build(), zarc.Build()};
}

std::string ReadAndRemove(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    in.close();
    std::remove(path.c_str());
    return ss.str();
}

std::string ScratchPath(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / ("tarvon-seed-" + std::to_string(getpid()) + "-" + name)).string();
}

std::string Zip(const std::vector<datakit::ZipMember>& members)
{
    const std::string path = ScratchPath("seed.zip");
    if (!datakit::WriteZip(path, members))
        return {};
    return ReadAndRemove(path);
}

} // namespace

Seeds KeyFileSeeds()
{
    const auto [key, zarc] = KeyAndArchive();
    KeyFileWriter two;
    two.AddArchive("data/a.zar");
    two.AddArchive("movies/b.zar");
    two.AddResource("A", 1005, KeyFileWriter::Locator(0, 0, 1));
    two.AddResource("B", 1003, KeyFileWriter::Locator(1, 2, 0));
    return {key, zarc, two.Build()};
}

// The key and its archive, whole and damaged: entry tables inside the
// header, a file over the header, a file over the tables, a tile set over
// the header, and an archive without entries.
Seeds KeyArchiveSeeds()
{
    const auto [key, whole] = KeyAndArchive();
    const std::string zarc = whole;
    const uint32_t table = uint32_t(uint8_t(zarc[16])) | uint32_t(uint8_t(zarc[17])) << 8;
    const size_t file0 = table, tileSet = table + 3 * 16;
    auto patched = [&zarc](std::initializer_list<std::pair<size_t, uint32_t>> fields) {
        std::string s = zarc;
        for (const auto& [at, value] : fields)
            for (int i = 0; i < 4; ++i)
                s[at + size_t(i)] = char(value >> (8 * i));
        return s;
    };
    Seeds seeds{Pair(key, zarc)};
    for (const std::string& damaged : {patched({{16, 12}}), patched({{file0 + 4, 4}}),
                                       patched({{file0 + 16 + 4, table + 8}}), patched({{tileSet + 4, 0}}),
                                       patched({{8, 0}, {12, 0}})})
        seeds.push_back(Pair(key, damaged));
    return seeds;
}

Seeds SaveArchiveSeeds()
{
    return {
        datakit::SaveArchive({}),
        datakit::SaveArchive({{"AR0100.are", std::string(300, 'a')}, {"TABLE.2da", "2DA V1.0\n0\nA\nR 1\n"}}),
        datakit::SaveArchive({{"EMPTY.cre", ""}}),
    };
}

Seeds ZipSeeds()
{
    const auto [key, zarc] = KeyAndArchive();
    return {
        Zip({{"override/x.itm", "member-x"}, {"assets/data/y.2da", "2DA V1.0\n"}, {"mod.key", key, true}, {"data/fuzz.zar", zarc}}),
        Zip({{"folder/", ""}, {"folder/packed.txt", std::string(400, 'p'), true}}),
    };
}

Seeds WebmSeeds()
{
    datakit::WebmClipSpec spec;
    spec.width = 32;
    spec.height = 16;
    spec.frames = 3;
    const std::string clip = datakit::WebmMakeClip(spec, std::filesystem::temp_directory_path().string());
    // Found by the fuzzer: a header text claiming a gigabyte.
    const std::string hugeText = datakit::EbmlElement(
        0x1A45DFA3, datakit::EbmlUint(0x4286, 1) + std::string("\x42\x82\x01\x00\x00\x00\x40\x00\x00\x00webm", 14));
    if (clip.empty())
        return {hugeText};
    Seeds seeds{clip, hugeText};
    // The movie screen's shapes: a 4:3 movie and a wide one.
    for (auto [width, height] : {std::pair{64, 48}, std::pair{128, 72}}) {
        spec.width = width;
        spec.height = height;
        const std::string shaped = datakit::WebmMakeClip(spec, std::filesystem::temp_directory_path().string());
        if (!shaped.empty())
            seeds.push_back(shaped);
    }
    return seeds;
}

} // namespace fuzzseeds
