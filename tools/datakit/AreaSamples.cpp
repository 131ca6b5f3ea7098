/*
 * Produces seed images for the area reader: an empty area, a populated one and three damaged
 * variants of it. Populated() builds the full file through AreaFileWriter, and SampleAreaFiles()
 * calls it afresh for each variant, so one kind of damage never carries over into the next. The
 * damage is done either in header fields before Image() or on the finished bytes.
 */
#include "tools/datakit/AreaSamples.h"

#include "tools/datakit/AreaFileWriter.h"

namespace datakit {

namespace {

// Every section with a record or two, outlines and cell lists in the vertex
// table, items, embedded creature and effect data, and both blocks.
AreaFileWriter Populated()
{
    AreaFileWriter w;
    w.Header().Text(0x08, "AR0100", 8).U16(0x48, 0x43).U16(0x4E, 100).Text(0x94, "AR0100", 8);
    w.Explored(std::string(42, '\x0F'));
    AreaRecord music(kAreaMusicSize);
    music.I32(0, 3).I32(4, -1).Text(0x30, "AMBDAY", 8).U32(0x38, 150).Text(0x44, "AMBNIGHT", 8).U32(0x4C, 80);
    w.Music(music);
    w.Rest(AreaRecord(kAreaRestSize).U8(0, 1));
    // Thirteen points shared by several record kinds, which refer to them by index. The container
    // below uses first 4 and count 4, so points 4 to 7, with a repeated point and the negative
    // coordinate of (400, -3) among them.
    w.Section(AreaSection::Vertices, AreaFileWriter::Vertices({{0, 0}, {10, 5}, {20, 10}, {20, 30}, {5, 5},
                                                               {5, 5}, {400, -3}, {2, 2}, {3, 3}, {0, 0},
                                                               {10, 0}, {10, 10}, {0, 10}}));
    // Appended before the actor because the record stores its offset; the 8-byte signature and 64
    // filler bytes make the 72 given at 0x8C.
    const uint32_t creature = w.Append("CRE V1.0" + std::string(64, '\x01'));
    w.Section(AreaSection::Actors, {AreaRecord(272).Text(0, "Guard", 32).I16(0x20, 100).I16(0x22, 200)
                                        .Text(0x80, "*UARD", 8).U32(0x88, creature).U32(0x8C, 72)
                                        .U32(0x40, 0x800001).I32(0x38, -1)});
    w.Section(AreaSection::Regions, {AreaRecord(196).Text(0, "Trap", 32).U16(0x26, 99).U16(0x2A, 4)
                                         .U32(0x2C, 0).U32(0x34, 30)});
    w.Section(AreaSection::Doors, {AreaRecord(200).Text(0, "Door", 32).U32(0x2C, 9).U16(0x30, 4)
                                       .U32(0x34, 10).U16(0x32, 5).U32(0x48, 6).U16(0x4C, 3)
                                       .U32(0x50, 10).U16(0x4E, 5)});
    w.Section(AreaSection::Containers, {AreaRecord(192).Text(0, "Pile", 32).I16(0x20, 37).I16(0x22, 50)
                                            .U16(0x24, 4).U32(0x40, 0).U32(0x44, 2).U32(0x50, 4).U16(0x54, 4)});
    w.Section(AreaSection::Items, {AreaRecord(20).Text(0, "SW1H01", 8), AreaRecord(20).Text(0, "POTN08", 8)});
    w.Section(AreaSection::TiledObjects, {AreaRecord(104).Text(0, "Tile", 32).U32(0x2C, 6).U16(0x30, 3)
                                              .U32(0x34, 7).U16(0x32, 2)});
    w.Section(AreaSection::Sounds, {AreaRecord(212).Text(0, "Birds", 32).U16(0x2E, 150).U16(0x80, 1)});
    w.Section(AreaSection::SpawnPoints, {AreaRecord(200).Text(0, "Spawn", 32).U16(0x74, 1)});
    w.Section(AreaSection::Entrances, {AreaRecord(104).Text(0, "Exit1", 32)});
    w.Section(AreaSection::Variables, {AreaRecord(84).Text(0, "SEEN", 32).I32(0x28, 1)});
    w.Section(AreaSection::Statics, {AreaRecord(76).Text(0, "Fire", 32).I16(0x22, 100).I16(0x38, 10)});
    w.Section(AreaSection::MapNotes, {AreaRecord(52).U8(0, 1)});
    // Same order as for the creature: the trap record needs this offset, and its 16 is the length
    // of these bytes.
    const uint32_t effects = w.Append(std::string(16, '\x02'));
    w.Section(AreaSection::Traps, {AreaRecord(28).Text(0, "ARROW", 8).U32(0x08, effects).U16(0x0C, 16)});
    return w;
}

} // namespace

std::vector<std::string> SampleAreaFiles()
{
    std::vector<std::string> files;
    // Just the 284-byte header, with the signature and all else zero.
    files.push_back(AreaFileWriter().Image());
    files.push_back(Populated().Image());

    AreaFileWriter pastEnd = Populated();
    // Three door records take 600 bytes, so their end passes 0x7FFFFFFF and would overflow a
    // signed 32-bit sum. The real door record stays in the image, but the header no longer points
    // at it.
    pastEnd.SectionFields(AreaSection::Doors, 0x7FFFFFF0, 3);
    files.push_back(pastEnd.Image());

    AreaFileWriter inHeader = Populated();
    // Sixty vertices of 4 bytes cover offsets 8 to 247, wholly inside the header.
    inHeader.SectionFields(AreaSection::Vertices, 8, 60);
    // The 144-byte music block now runs from 200 to 343: the header's tail, the 42-byte explored
    // bitmap at 284 and the first 18 bytes of the real music block.
    inHeader.Header().U32(0xBC, 200);
    files.push_back(inHeader.Image());

    std::string cut = Populated().Image();
    // The trap section was written last, so its 28-byte record keeps 23 bytes while the header
    // still counts one trap.
    cut.resize(cut.size() - 5);
    files.push_back(cut);
    return files;
}

} // namespace datakit
