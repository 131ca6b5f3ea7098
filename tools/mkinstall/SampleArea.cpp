#include "tools/mkinstall/SampleArea.h"

#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CreatureFileWriter.h"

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
                                                             {400, 300}, {440, 300}, {440, 330}, {400, 330}});
    writer.Section(AreaSection::Vertices, vertices);
    AreaRecord door = datakit::AreaSectionRecord(AreaSection::Doors);
    door.Text(0, "Door01", 32).Text(0x20, "DOOR01", 8);
    door.U32(0x2C, 4).U16(0x30, 4).U16(0x32, 4).U32(0x34, 0);
    door.I16(0x38, 256).I16(0x3A, 168).I16(0x3C, 300).I16(0x3E, 176);
    door.I16(0x40, 256).I16(0x42, 168).I16(0x44, 262).I16(0x46, 216);
    door.I16(0x90, 240).I16(0x92, 192).I16(0x94, 280).I16(0x96, 192);
    writer.Section(AreaSection::Doors, {door});
    AreaRecord container = datakit::AreaSectionRecord(AreaSection::Containers);
    container.Text(0, "Chest01", 32).I16(0x20, 420).I16(0x22, 315).U16(0x24, 1);
    container.I16(0x34, 420).I16(0x36, 315);
    container.I16(0x38, 400).I16(0x3A, 300).I16(0x3C, 440).I16(0x3E, 330);
    container.U32(0x50, 8).U16(0x54, 4);
    writer.Section(AreaSection::Containers, {container});
    AreaRecord entrance = datakit::AreaSectionRecord(AreaSection::Entrances);
    entrance.Text(0, "Start", 32).I16(0x20, 128).I16(0x22, 192);
    writer.Section(AreaSection::Entrances, {entrance});

    return {
        {"ar0100.are", writer.Image()},
        {"ar0100lm.bmp", Bitmap(kAreaWidth / 16, kAreaHeight / 12, 8, 200)},
        {"ar0100ht.bmp", Bitmap(kAreaWidth / 16, kAreaHeight / 12, 8, 128)},
        {"ar0100sr.bmp", SearchMap()},
    };
}

} // namespace mkinstall
