#include "tools/mkinstall/SampleInstall.h"

#include "tools/mkinstall/SampleActionBar.h"
#include "tools/mkinstall/SampleArea.h"
#include "tools/mkinstall/SampleAbilities.h"
#include "tools/mkinstall/SampleCreationFlow.h"
#include "tools/mkinstall/SampleCreation.h"
#include "tools/mkinstall/SampleCreatures.h"
#include "tools/mkinstall/SampleFight.h"
#include "tools/mkinstall/SampleGame.h"
#include "tools/mkinstall/SampleImages.h"
#include "tools/mkinstall/SampleMagic.h"
#include "tools/mkinstall/SampleMageBook.h"
#include "tools/mkinstall/SamplePoses.h"
#include "tools/mkinstall/SampleShrine.h"
#include "tools/mkinstall/SampleStore.h"
#include "tools/mkinstall/SampleStoreShops.h"
#include "tools/mkinstall/SampleTraps.h"
#include "tools/mkinstall/SampleMovies.h"
#include "tools/mkinstall/SampleRiverbank.h"
#include "tools/mkinstall/SampleSmokeBolt.h"
#include "tools/mkinstall/SampleTiles.h"
#include "tools/mkinstall/SampleVillage.h"
#include "tools/mkinstall/SampleWildlife.h"
#include "tools/mkinstall/SampleInventoryItems.h"

#include "tools/datakit/AcmWriter.h"
#include "tools/datakit/KeyFileWriter.h"
#include "tools/datakit/PvrtcWriter.h"
#include "tools/datakit/PvrzWriter.h"
#include "tools/datakit/SoundFiles.h"
#include "tools/datakit/TlkWriter.h"
#include "tools/datakit/ZarcWriter.h"

// The tool's own copy of the PNG writer (it links no engine code).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace mkinstall {

namespace {

// Resource type numbers of the files the sample holds.
enum : uint16_t {
    kType2da = 1012,
    kTypePage = 1028,
    kTypeShader = 1029,
    kTypeMenu = 1032,
    kTypeLua = 1033,
    kTypeFont = 1034,
};

constexpr const char* kArchivePath = "data/sample.zar";
constexpr int kMusicRate = 22050;

bool ReadFile(const fs::path& path, std::string* bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    *bytes = s.str();
    return true;
}

bool WriteFile(const fs::path& path, const std::string& bytes)
{
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

std::string Upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// The files of a folder with the extension, sorted by name (the output must
// not depend on the order the file system lists them in).
std::vector<fs::path> FilesWithExtension(const fs::path& folder, const std::string& extension)
{
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file() && Lower(entry.path().extension().string()) == extension)
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

class ArchiveBuilder {
public:
    ArchiveBuilder() { m_archive = m_key.AddArchive(kArchivePath); }

    // Adds the bytes under every name given (one copy in the archive).
    bool Add(const std::vector<std::string>& names, uint16_t type, const std::string& bytes, std::string* error)
    {
        // Each file starts on an 8-byte boundary of the archive: the game
        // reads tables such as a cell's palette in place, as words.
        const size_t pad = (kAlignment - m_end % kAlignment) % kAlignment;
        m_zarc.Pad(pad);
        m_end += pad + bytes.size();
        const uint32_t index = m_zarc.AddFile(bytes, type);
        for (const std::string& name : names) {
            if (name.empty() || name.size() > 8) {
                *error = "resource name '" + name + "' is not 1 to 8 characters";
                return false;
            }
            m_key.AddResource(Upper(name), type, datakit::KeyFileWriter::Locator(m_archive, 0, index));
        }
        return true;
    }

    bool AddFile(const fs::path& path, uint16_t type, std::string* error)
    {
        std::string bytes;
        if (!ReadFile(path, &bytes)) {
            *error = "cannot read " + path.string();
            return false;
        }
        return Add({path.stem().string()}, type, bytes, error);
    }

    bool Write(const fs::path& root, std::string* error) const
    {
        if (!WriteFile(root / kArchivePath, m_zarc.Build()) || !WriteFile(root / "pellix.key", m_key.Build())) {
            *error = "cannot write the key file or the archive under " + root.string();
            return false;
        }
        return true;
    }

private:
    static constexpr size_t kAlignment = 8;
    datakit::KeyFileWriter m_key;
    datakit::ZarcWriter m_zarc;
    uint32_t m_archive = 0;
    // Where the archive's data ends so far: after its 20-byte header.
    size_t m_end = 20;
};

// "strref text" lines (blank lines and lines starting with # are skipped);
// references without a line become empty entries.
// The engine-string table is read by row position (row n answers engine
// string n), so the sample lists only the rows it uses, each labelled with
// its number, and the installed table gets every row up to the last: a
// missing row points at string 0.
bool DenseEngineStrings(const std::string& text, std::string* out, std::string* error)
{
    std::istringstream in(text);
    std::string signature, defaultValue, header, line;
    std::getline(in, signature);
    std::getline(in, defaultValue);
    std::getline(in, header);
    std::map<long, std::string> rows;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string label, rest;
        if (!(words >> label))
            continue;
        std::getline(words, rest);
        char* end = nullptr;
        const long row = std::strtol(label.c_str(), &end, 10);
        if (*end || row < 0 || row > 4095 || !rows.emplace(row, rest).second) {
            *error = "engine string row '" + label + "' is not a new number from 0 to 4095";
            return false;
        }
    }
    *out = signature + "\n" + defaultValue + "\n" + header + "\n";
    const long last = rows.empty() ? -1 : rows.rbegin()->first;
    for (long row = 0; row <= last; ++row) {
        const auto found = rows.find(row);
        *out += std::to_string(row) + (found != rows.end() ? found->second : "          0          -") + "\n";
    }
    return true;
}

// Whether a text holds a token: '<', capitals, digits or '_', then '>'
// (so "<NO TEXT>" is plain text).
bool NamesAToken(const std::string& text)
{
    for (size_t open = text.find('<'); open != std::string::npos; open = text.find('<', open + 1)) {
        size_t at = open + 1;
        while (at < text.size() && (std::isupper(uint8_t(text[at])) || std::isdigit(uint8_t(text[at])) || text[at] == '_'))
            ++at;
        if (at > open + 1 && at < text.size() && text[at] == '>')
            return true;
    }
    return false;
}

bool BuildTalkTable(const fs::path& path, std::string* tlk, std::string* error)
{
    std::string text;
    if (!ReadFile(path, &text)) {
        *error = "cannot read " + path.string();
        return false;
    }
    std::map<uint32_t, std::string> strings;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        char* end = nullptr;
        const unsigned long strref = std::strtoul(line.c_str(), &end, 10);
        if (end == line.c_str() || strref > 100000) {
            *error = path.string() + ":" + std::to_string(lineNumber) + ": expected a string reference";
            return false;
        }
        std::string rest(end);
        rest.erase(0, rest.find_first_not_of(" \t"));
        strings[uint32_t(strref)] = rest;
    }
    std::vector<datakit::TlkEntry> entries(strings.empty() ? 0 : strings.rbegin()->first + 1);
    for (datakit::TlkEntry& entry : entries)
        entry.flags = 0;
    for (const auto& [strref, s] : strings) {
        // A text that names a token ("<GAMEDAY>") is marked as having some,
        // so that fetching it fills them in.
        entries[strref].flags = NamesAToken(s) ? 5 : 1;
        entries[strref].text = s;
    }
    *tlk = datakit::WriteTlk(entries);
    return true;
}

// The MUS playlist's folder and section names (comments and blank-led lines
// as the sequencer reads them).
bool ReadPlaylist(const std::string& text, std::string* folder, std::vector<std::string>* sections)
{
    std::istringstream lines(text);
    std::string line;
    std::vector<std::string> rows;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        line.erase(0, line.find_first_not_of(" \t"));
        if (!line.empty() && line[0] == '#')
            continue;
        rows.push_back(line);
    }
    if (rows.size() < 2)
        return false;
    *folder = Lower(rows[0].substr(0, 7));
    const int count = std::atoi(rows[1].c_str());
    for (int i = 0; i < count && size_t(i) + 2 < rows.size(); ++i) {
        std::istringstream words(rows[size_t(i) + 2]);
        std::string name;
        if (!(words >> name))
            break;
        sections->push_back(Lower(name.substr(0, 7)));
    }
    return !folder->empty() && !sections->empty();
}

// Each section a one-second tone, a fifth higher than the one before, so a
// listener hears the sequence advance.
bool BuildMusic(const fs::path& source, const fs::path& root, std::string* error)
{
    int songIndex = 0;
    for (const fs::path& mus : FilesWithExtension(source, ".mus")) {
        std::string text, folder;
        std::vector<std::string> sections;
        if (!ReadFile(mus, &text) || !ReadPlaylist(text, &folder, &sections)) {
            *error = mus.string() + ": not a playlist with a folder and sections";
            return false;
        }
        if (!WriteFile(root / "music" / Lower(mus.filename().string()), text)) {
            *error = "cannot write the playlist " + mus.filename().string();
            return false;
        }
        double hz = 220.0 * (1 + songIndex++);
        for (const std::string& section : sections) {
            const std::vector<int16_t> pcm = datakit::Sine(kMusicRate, 1, kMusicRate, hz, 6000);
            const fs::path file = root / "music" / folder / (folder + section + ".acm");
            // Long blocks: the decoder rebuilds its amplitude table for every
            // block, and the title music's first fill decodes some twelve
            // seconds before the start menu shows.
            if (!WriteFile(file, datakit::AcmEncodePcm(pcm, 1, kMusicRate, 1024))) {
                *error = "cannot write " + file.string();
                return false;
            }
            hz *= 1.5;
        }
    }
    return true;
}

// Generated images: a diagonal gradient with a checker border.
bool WriteImages(const fs::path& folder, std::string* error)
{
    const int width = 128, height = 64;
    std::vector<unsigned char> rgba(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &rgba[(size_t(y) * width + x) * 4];
            const bool border = x < 4 || y < 4 || x >= width - 4 || y >= height - 4;
            const bool checker = ((x / 2) + (y / 2)) % 2 == 0;
            p[0] = border ? (checker ? 255 : 40) : uint8_t(x * 2);
            p[1] = border ? (checker ? 200 : 40) : uint8_t(y * 4);
            p[2] = border ? (checker ? 60 : 40) : uint8_t(255 - x);
            p[3] = 255;
        }
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path path = folder / "SAMPLOGO.png";
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        *error = "cannot write " + path.string();
        return false;
    }
    return true;
}

// The texture page of the second rectangle style ("BOX2": designed at
// 64 x 64 with 8-texel corners and edges): a gold frame around a dark green
// centre, one compressed page at its design size.
std::string StylePage()
{
    const int side = 64, frame = 8;
    datakit::PvrTexture page;
    page.pixelFormat = 2; // 4 bpp, opaque
    page.width = page.height = side;
    page.image = datakit::WritePvrtcTwoColors(side, side, datakit::PvrtcOpaqueA(30, 24, 8),
                                              datakit::PvrtcOpaqueB(6, 10, 6), [&](int x, int y) {
                                                  const bool edge = x < frame || y < frame || x >= side - frame ||
                                                                    y >= side - frame;
                                                  return edge ? 0 : 3;
                                              });
    return datakit::WritePvrz(page);
}

bool WriteSampleArea(const fs::path& folder, std::string* error)
{
    std::vector<SampleAreaFile> files = SampleTileMapFiles();
    for (auto* more : {&SampleAreaFiles, &SampleGameFiles, &SampleCreatureAnimationFiles, &SampleVillageFiles,
                       &SampleRiverbankFiles, &SampleSmokeBoltFiles, &SampleFightFiles, &SampleWildlifeFiles,
                       &SampleMagicFiles, &SampleTrapFiles, &SampleActionBarFiles, &SampleShrineFiles,
                       &SampleCreationFiles, &SampleAbilityFiles, &SampleInventoryFiles, &SampleCreationFlowFiles,
                       &SampleStoreFiles, &SampleStoreShopFiles,
                       &SampleMageBookFiles,
                       &SamplePoseFiles})
        for (SampleAreaFile& file : more())
            files.push_back(std::move(file));
    if (!AddSampleMovieFiles(&files, error))
        return false;
    for (const SampleAreaFile& file : files)
        if (!WriteFile(folder / file.fileName, file.bytes)) {
            *error = "cannot write the sample area's " + file.fileName;
            return false;
        }
    return true;
}

bool CopyTree(const fs::path& from, const fs::path& to, std::string* error)
{
    std::error_code ec;
    if (!fs::exists(from))
        return true;
    fs::create_directories(to, ec);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) {
        *error = "cannot copy " + from.string() + ": " + ec.message();
        return false;
    }
    return true;
}

// The identifier lists (the script compiler's names, the rule tables'
// lists) as loose files of the override folder, where tools/scriptc reads
// them too when it compiles the sample's scripts into the same folder.
bool CopyIdentifierLists(const fs::path& from, const fs::path& to, std::string* error)
{
    for (const fs::path& list : FilesWithExtension(from, ".ids")) {
        std::string bytes;
        if (!ReadFile(list, &bytes) || !WriteFile(to / list.filename(), bytes)) {
            *error = "cannot copy the identifier list " + list.string();
            return false;
        }
    }
    return true;
}

// The menu files joined into the one menu resource, in name order.
bool BuildMenuText(const fs::path& folder, std::string* text, std::string* error)
{
    for (const fs::path& menu : FilesWithExtension(folder, ".menu")) {
        std::string part;
        if (!ReadFile(menu, &part)) {
            *error = "cannot read " + menu.string();
            return false;
        }
        *text += "-- " + menu.filename().string() + "\n" + part + "\n";
    }
    if (text->empty()) {
        *error = "no menu files in " + folder.string();
        return false;
    }
    return true;
}

} // namespace

const std::vector<std::string>& DefaultFontNames()
{
    static const std::vector<std::string> names = {"NORMAL", "TOLVEN", "STONEBIG", "STONESML", "TOOLFONT", "FLOATTXT"};
    return names;
}

bool BuildSampleInstall(const SampleInstallOptions& options, std::string* error)
{
    const fs::path source(options.sourceDir);
    const fs::path root(options.outputDir);
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(root, ec);
    if (ec) {
        *error = "cannot make " + root.string() + ": " + ec.message();
        return false;
    }

    ArchiveBuilder archive;
    for (const fs::path& table : FilesWithExtension(source / "tables", ".2da")) {
        if (Upper(table.stem().string()) != "ENGINEST") {
            if (!archive.AddFile(table, kType2da, error))
                return false;
            continue;
        }
        std::string text, dense;
        if (!ReadFile(table, &text)) {
            *error = "cannot read " + table.string();
            return false;
        }
        if (!DenseEngineStrings(text, &dense, error) || !archive.Add({"ENGINEST"}, kType2da, dense, error))
            return false;
    }
    for (const fs::path& lua : FilesWithExtension(source / "lua", ".lua"))
        if (!archive.AddFile(lua, kTypeLua, error))
            return false;
    for (const fs::path& shader : FilesWithExtension(options.shaderDir, ".glsl"))
        if (!archive.AddFile(shader, kTypeShader, error))
            return false;
    std::string menus;
    if (!BuildMenuText(source / "menus", &menus, error) || !archive.Add({"UI"}, kTypeMenu, menus, error))
        return false;
    std::string font;
    if (!ReadFile(options.fontPath, &font)) {
        *error = "cannot read the font " + options.fontPath;
        return false;
    }
    if (!archive.Add(DefaultFontNames(), kTypeFont, font, error) ||
        !archive.Add({"BOX2"}, kTypePage, StylePage(), error))
        return false;
    for (const std::vector<SampleImage>& images : {EngineImages(), InventoryImages()})
        for (const SampleImage& image : images)
            if (!archive.Add({image.name}, image.type, image.bytes, error))
                return false;
    if (!archive.Write(root, error))
        return false;

    std::string tlk;
    if (!BuildTalkTable(source / "strings.txt", &tlk, error))
        return false;
    if (!WriteFile(root / "lang/en_US/dialog.tlk", tlk) || !WriteFile(root / "dialog.tlk", tlk)) {
        *error = "cannot write the talk tables";
        return false;
    }
    for (const char* file : {"engine.lua", "luaAuto.cfg"}) {
        std::string bytes;
        if (!ReadFile(source / file, &bytes) || !WriteFile(root / file, bytes)) {
            *error = std::string("cannot copy ") + file;
            return false;
        }
    }
    return CopyTree(source / "override", root / "override", error) && CopyIdentifierLists(source / "ids", root / "override", error) &&
           WriteImages(root / "override", error) &&
           WriteSampleArea(root / "override", error) && WriteSampleMovies((root / "override").string(), error) &&
           BuildMusic(source / "music", root, error) &&
           CopyTree(source / "automation", root / "automation", error);
}

} // namespace mkinstall
