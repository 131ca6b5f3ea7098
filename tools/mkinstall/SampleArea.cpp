#include "tools/mkinstall/SampleArea.h"

#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/ItemFileWriter.h"

namespace mkinstall {
namespace {

using datakit::AreaRecord;
using datakit::AreaSection;

// The tile map is 8 x 6 tiles of 64 pixels.
constexpr int kAreaWidth = 512, kAreaHeight = 384;

std::string Bitmap(int width, int height, int bits, uint8_t value)
{
    datakit::BmpImage image;
    image.width = width;
    image.height = height;
    image.bits = bits;
    image.palette.resize(bits == 4 ? 16 : 256);
    for (size_t i = 0; i < image.palette.size(); ++i)
        image.palette[i] = uint32_t(i * 0x010101 * (bits == 4 ? 17 : 1));
    image.pixels.assign(size_t(width) * height, value);
    return datakit::WriteBmp(image);
}

// Search cells of 16 x 12 pixels, all open ground (terrain 1) but for a
// wall at x 256 that the door closes.
std::string SearchMap()
{
    const int across = kAreaWidth / 16, down = kAreaHeight / 12;
    datakit::BmpImage image;
    image.width = across;
    image.height = down;
    image.bits = 4;
    image.palette.resize(16);
    image.pixels.assign(size_t(across) * down, 1);
    for (int y = 0; y < down; ++y)
        if (y < 14 || y > 17)
            image.pixels[size_t(y) * across + 16] = 0;
    return datakit::WriteBmp(image);
}

} // namespace

std::vector<SampleAreaFile> SampleAreaFiles()
{
    datakit::AreaFileWriter writer;
    writer.Header().Text(0x08, "AR0100", 8).Text(0x94, "AR0100", 8);

    datakit::CreatureFile villager;
    villager.ea = 128;
    villager.scriptName = "Villager";
    const std::string creature = datakit::WriteCreatureFile(villager);
    const uint32_t creatureAt = writer.Append(creature);
    AreaRecord actor = datakit::AreaSectionRecord(AreaSection::Actors);
    actor.Text(0, "Villager", 32).I16(0x20, 360).I16(0x22, 200).I16(0x24, 360).I16(0x26, 200);
    actor.I32(0x38, -1).U32(0x40, 0xFFFFFF).Text(0x80, "*ILLAGER", 8);
    actor.U32(0x88, creatureAt).U32(0x8C, uint32_t(creature.size()));
    writer.Section(AreaSection::Actors, {actor});

    // The door across the gap in the wall: open and closed outlines, then
    // the container's outline, in one vertex table.
    const auto vertices = datakit::AreaFileWriter::Vertices({{256, 168}, {262, 168}, {262, 216}, {256, 216},
                                                             {256, 168}, {300, 168}, {300, 176}, {256, 176},
                                                             {400, 300}, {440, 300}, {440, 330}, {400, 330},
                                                             // the cells the locked door blocks
                                                             {28, 4}, {28, 5}, {28, 6}, {28, 7},
                                                             // the bridge's cells, raised and lowered
                                                             {24, 26}, {25, 26}, {24, 27}, {25, 27},
                                                             // the locked door's open and closed outlines
                                                             {448, 48}, {492, 48}, {492, 56}, {448, 56},
                                                             {448, 48}, {454, 48}, {454, 96}, {448, 96}});
    writer.Section(AreaSection::Vertices, vertices);
    AreaRecord door = datakit::AreaSectionRecord(AreaSection::Doors);
    door.Text(0, "Door01", 32).Text(0x20, "DOOR01", 8);
    door.U32(0x2C, 4).U16(0x30, 4).U16(0x32, 4).U32(0x34, 0);
    door.I16(0x38, 256).I16(0x3A, 168).I16(0x3C, 300).I16(0x3E, 176);
    door.I16(0x40, 256).I16(0x42, 168).I16(0x44, 262).I16(0x46, 216);
    door.I16(0x90, 240).I16(0x92, 192).I16(0x94, 280).I16(0x96, 192);
    // A second door, locked, in the east: its key lies in the pile by the
    // start.
    AreaRecord locked = datakit::AreaSectionRecord(AreaSection::Doors);
    locked.Text(0, "Door02", 32).Text(0x20, "DOOR02", 8).U32(0x28, 0x2);
    locked.U32(0x2C, 20).U16(0x30, 4).U16(0x32, 4).U32(0x34, 24);
    locked.I16(0x38, 448).I16(0x3A, 48).I16(0x3C, 492).I16(0x3E, 56);
    locked.I16(0x40, 448).I16(0x42, 48).I16(0x44, 454).I16(0x46, 96);
    locked.U32(0x50, 12).U16(0x4E, 4).Text(0x78, "KEY0100", 8).U32(0x8C, 50);
    locked.I16(0x90, 432).I16(0x92, 72).I16(0x94, 472).I16(0x96, 72);
    writer.Section(AreaSection::Doors, {door, locked});
    AreaRecord container = datakit::AreaSectionRecord(AreaSection::Containers);
    container.Text(0, "Chest01", 32).I16(0x20, 420).I16(0x22, 315).U16(0x24, 1);
    container.I16(0x34, 420).I16(0x36, 315);
    container.I16(0x38, 400).I16(0x3A, 300).I16(0x3C, 440).I16(0x3E, 330);
    container.U32(0x50, 8).U16(0x54, 4);
    AreaRecord pile = datakit::AreaSectionRecord(AreaSection::Containers);
    pile.Text(0, "Pile01", 32).I16(0x20, 150).I16(0x22, 200).U16(0x24, 4).U32(0x40, 0).U32(0x44, 2);
    writer.Section(AreaSection::Containers, {container, pile});
    AreaRecord key = datakit::AreaSectionRecord(AreaSection::Items);
    key.Text(0, "KEY0100", 8).U16(10, 1);
    AreaRecord gem = datakit::AreaSectionRecord(AreaSection::Items);
    gem.Text(0, "GEM0100", 8).U16(10, 1);
    writer.Section(AreaSection::Items, {key, gem});
    AreaRecord bridge = datakit::AreaSectionRecord(AreaSection::TiledObjects);
    bridge.Text(0, "Bridge01", 32).Text(0x20, "BRIDGE01", 8);
    bridge.U32(0x2C, 16).U16(0x30, 2).U16(0x32, 2).U32(0x34, 18);
    writer.Section(AreaSection::TiledObjects, {bridge});
    AreaRecord entrance = datakit::AreaSectionRecord(AreaSection::Entrances);
    entrance.Text(0, "Start", 32).I16(0x20, 128).I16(0x22, 192);
    writer.Section(AreaSection::Entrances, {entrance});

    datakit::ItemFileData key0100;
    key0100.itemType = 29;  // a key
    key0100.groundIcon = "GKEY01";
    datakit::ItemFileData gem0100;
    gem0100.itemType = 34;  // a gem
    gem0100.price = 40;
    return {
        {"ar0100.are", writer.Image()},
        {"ar0100lm.bmp", Bitmap(kAreaWidth / 16, kAreaHeight / 12, 8, 200)},
        {"ar0100ht.bmp", Bitmap(kAreaWidth / 16, kAreaHeight / 12, 8, 128)},
        {"ar0100sr.bmp", SearchMap()},
        {"key0100.itm", datakit::ItemFile(key0100)},
        {"gem0100.itm", datakit::ItemFile(gem0100)},
    };
}

} // namespace mkinstall
