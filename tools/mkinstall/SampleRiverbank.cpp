#include "tools/mkinstall/SampleRiverbank.h"

#include "tools/mkinstall/SampleFight.h"
#include "tools/mkinstall/SampleMagic.h"
#include "tools/mkinstall/SampleShrine.h"
#include "tools/mkinstall/SampleTraps.h"
#include "tools/mkinstall/SampleWildlife.h"

#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CevWriter.h"
#include "tools/datakit/GameFileWriter.h"
#include "tools/datakit/MosWriter.h"
#include "tools/datakit/TisWriter.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace mkinstall {
namespace {

// 14 x 9 tiles of 64 pixels: 56 x 48 search cells (the height a whole
// number of cells),
// wide and tall enough that the raiders in the south stand beyond the
// sight of a party at the east entry or in the north-west corner, where a
// move to the area without a point puts it, narrow enough that the party
// at the entry stands clear of the portraits.
constexpr int kBankTiles = 14, kBankRows = 9, kBankSide = 64;
constexpr int kBankWidth = kBankTiles * kBankSide, kBankHeight = kBankRows * kBankSide;
constexpr int kBankCellsAcross = kBankWidth / 16, kBankCellsDown = kBankHeight / 12;
// The river runs from top to bottom west of this line; the party comes in
// from the east side.
constexpr int kRiverRight = 128;

enum : uint8_t { kBankGround = 1, kBankDeepWater = 8 };
// Palette ramps of the tiles: sand, then water.
enum : int { kSand = 0, kRiver = 128 };

bool InRiver(int x, int y)
{
    // A gentle bend: the bank moves 16 pixels east and back along the area.
    const int bend = (y / 48) % 4 == 1 || (y / 48) % 4 == 2 ? 16 : 0;
    return x < kRiverRight - 32 + bend;
}

uint32_t BankShade(int index)
{
    const int k = index & 127;
    if (index >= kRiver)
        return uint32_t(24) << 16 | uint32_t(70 + k / 3) << 8 | uint32_t(160 + k / 2);
    return uint32_t(200 + k / 4) << 16 | uint32_t(172 + k / 4) << 8 | uint32_t(110 + k / 4);
}

int BankGrain(int x, int y)
{
    uint32_t h = uint32_t(x) * 2246822519u + uint32_t(y) * 3266489917u;
    h = (h ^ (h >> 15)) * 668265263u;
    return int((h >> 25) & 31);
}

datakit::TisTile BankTile(int column, int row)
{
    datakit::TisTile tile;
    tile.palette.resize(256);
    for (int i = 0; i < 256; ++i)
        tile.palette[size_t(i)] = BankShade(i);
    tile.pixels.resize(size_t(kBankSide) * kBankSide);
    for (int y = 0; y < kBankSide; ++y)
        for (int x = 0; x < kBankSide; ++x) {
            const int ax = column * kBankSide + x, ay = row * kBankSide + y;
            tile.pixels[size_t(y) * kBankSide + x] = uint8_t((InRiver(ax, ay) ? kRiver : kSand) + BankGrain(ax, ay));
        }
    return tile;
}

std::string BankBitmap(int width, int height, uint8_t value)
{
    datakit::BmpImage image;
    image.width = width;
    image.height = height;
    image.bits = 8;
    image.palette.resize(256);
    for (size_t i = 0; i < image.palette.size(); ++i)
        image.palette[i] = uint32_t(i * 0x010101);
    image.pixels.assign(size_t(width) * height, value);
    return datakit::WriteBmp(image);
}

std::string BankSearchMap()
{
    datakit::BmpImage image;
    image.width = kBankCellsAcross;
    image.height = kBankCellsDown;
    image.bits = 4;
    image.palette.resize(16);
    for (int y = 0; y < kBankCellsDown; ++y)
        for (int x = 0; x < kBankCellsAcross; ++x)
            image.pixels.push_back(InRiver(x * 16 + 8, y * 12 + 6) ? kBankDeepWater : kBankGround);
    return datakit::WriteBmp(image);
}

std::string BankAreaFile()
{
    datakit::AreaFileWriter writer;
    // Area type bit 7: the party may rest here.
    writer.Header().Text(0x08, "AR0200", 8).Text(0x94, "AR0200", 8).U16(0x48, 0x80);
    // The raiders towards the river in the south, the hedge witch in the
    // north; birds fly west of her, in sight of the party that arrives in
    // the east, and the beast guards the south-east.
    std::vector<datakit::AreaRecord> actors = SampleHostileActors();
    actors.push_back(SampleWitchActor(kWitchX, kWitchY));
    for (const datakit::AreaRecord& animal : SampleRiverbankAnimalActors())
        actors.push_back(animal);
    writer.Section(datakit::AreaSection::Actors, actors);
    // The snare and the strongbox in the north-west, with their outlines.
    // The shrine's outline follows theirs.
    SampleTrapRecords traps = SampleRiverbankTraps(0);
    traps.containers.push_back(SampleShrineContainer(uint32_t(traps.vertices.size())));
    for (const auto& point : SampleShrineVertices())
        traps.vertices.push_back(point);
    writer.Section(datakit::AreaSection::Vertices, datakit::AreaFileWriter::Vertices(traps.vertices));
    writer.Section(datakit::AreaSection::Regions, traps.regions);
    writer.Section(datakit::AreaSection::Containers, traps.containers);
    return writer.Image();
}

// The world map picture: meadows, the river the riverbank lies on, and a
// road between the two areas.
std::string WorldMapPicture()
{
    constexpr int kBlock = 64;
    datakit::MosV1 mos;
    mos.width = kMapWidth;
    mos.height = kMapHeight;
    mos.columns = (kMapWidth + kBlock - 1) / kBlock;
    mos.rows = (kMapHeight + kBlock - 1) / kBlock;
    std::vector<uint32_t> palette(256, 0);
    palette[0] = 0x4E8A3A;  // meadow
    palette[1] = 0x2C5CA8;  // river
    palette[2] = 0xA08050;  // road
    for (int row = 0; row < mos.rows; ++row)
        for (int column = 0; column < mos.columns; ++column) {
            const int left = column * kBlock, top = row * kBlock;
            const int w = std::min(kBlock, kMapWidth - left), h = std::min(kBlock, kMapHeight - top);
            std::vector<uint8_t> pixels;
            for (int y = top; y < top + h; ++y)
                for (int x = left; x < left + w; ++x) {
                    const bool river = x > 110 + y / 8 && x < 140 + y / 8;
                    // The road: the straight line between the two icons.
                    const int ry = kMapRiverbankY + (x - kMapRiverbankX) * (kMapVillageY - kMapRiverbankY) /
                                                        (kMapVillageX - kMapRiverbankX);
                    const bool road = x > kMapRiverbankX && x < kMapVillageX && y >= ry - 2 && y <= ry + 2;
                    pixels.push_back(road ? 2 : river ? 1 : 0);
                }
            mos.palettes.push_back(palette);
            mos.pixels.push_back(std::move(pixels));
        }
    return datakit::WriteMosV1(mos);
}

// The area icons: one sequence of six 24 x 24 discs, in the frames' order
// reachable (orange), visited (white), other (grey), pressed (yellow) and
// two hover frames (gold, light gold). Index 0 is the transparent key.
std::string WorldMapIcons()
{
    datakit::CevV1 cev;
    cev.palette.assign(256, 0);
    cev.palette[0] = 0x00FF00;
    const uint32_t colours[] = {0xF08C28, 0xF4F4F4, 0x909090, 0xF8E040, 0xE0B030, 0xF0D070};
    for (int n = 0; n < 6; ++n)
        cev.palette[size_t(n + 1)] = colours[n];
    cev.palette[7] = 0x201810;  // the rim
    std::vector<uint16_t> cycle;
    for (int n = 0; n < 6; ++n) {
        datakit::CevV1Frame frame;
        frame.width = frame.height = 24;
        frame.centerX = frame.centerY = 12;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                const int dx = x - 12, dy = y - 12, d = dx * dx + dy * dy;
                frame.data.push_back(char(d > 121 ? 0 : d > 81 ? 7 : n + 1));
            }
        cev.frames.push_back(frame);
        cycle.push_back(uint16_t(n));
    }
    cev.cycles.push_back(cycle);
    return datakit::WriteCevV1(cev);
}

// The party's marker: a red pennant on a dark pole, 12 x 24, standing on
// the point it marks.
std::string WorldMapMarker()
{
    datakit::CevV1 cev;
    cev.palette.assign(256, 0);
    cev.palette[0] = 0x00FF00;
    cev.palette[1] = 0xE01818;
    cev.palette[2] = 0x281810;
    datakit::CevV1Frame frame;
    frame.width = 12;
    frame.height = 24;
    frame.centerX = 1;
    frame.centerY = 23;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 12; ++x)
            frame.data.push_back(char(x < 2 ? 2 : (y < 12 && x - 2 < 12 - y) ? 1 : 0));
    cev.frames.push_back(frame);
    cev.cycles.push_back({0});
    return datakit::WriteCevV1(cev);
}

} // namespace

std::vector<SampleAreaFile> SampleRiverbankFiles()
{
    std::vector<datakit::TisTile> ground;
    datakit::WedOverlay layer0{uint16_t(kBankTiles), uint16_t(kBankRows), "AR0200"};
    for (int row = 0; row < kBankRows; ++row)
        for (int column = 0; column < kBankTiles; ++column) {
            const auto i = uint16_t(ground.size());
            ground.push_back(BankTile(column, row));
            datakit::WedTileEntry e;
            e.lookupStart = i;
            layer0.entries.push_back(e);
            layer0.lookup.push_back(i);
        }
    return {
        {"ar0200.are", BankAreaFile()},
        {"ar0200.wed", datakit::WedFile({layer0}, 0)},
        {"ar0200.tis", datakit::WriteTisTiles(ground)},
        {"ar0200lm.bmp", BankBitmap(kBankCellsAcross, kBankCellsDown, 200)},
        {"ar0200ht.bmp", BankBitmap(kBankCellsAcross, kBankCellsDown, 128)},
        {"ar0200sr.bmp", BankSearchMap()},
        {"worldmap.mos", WorldMapPicture()},
        {"wmicons.cev", WorldMapIcons()},
        {"wmdag.cev", WorldMapMarker()},
    };
}

} // namespace mkinstall
