#include "tools/mkinstall/SampleArea.h"

#include "tools/mkinstall/SampleCreatures.h"
#include "tools/mkinstall/SampleFight.h"
#include "tools/mkinstall/SampleLayout.h"
#include "tools/mkinstall/SampleMagic.h"
#include "tools/mkinstall/SampleMageBook.h"
#include "tools/mkinstall/SamplePalette.h"
#include "tools/mkinstall/SampleTraps.h"
#include "tools/mkinstall/SampleVillage.h"
#include "tools/mkinstall/SampleWildlife.h"
#include "tools/mkinstall/SampleInventoryItems.h"

#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CevWriter.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tools/datakit/RiffWriter.h"
#include "tools/datakit/SoundFiles.h"

namespace mkinstall {
namespace {

using datakit::AreaRecord;
using datakit::AreaSection;
using namespace layout;

// Search-map terrain codes: 0 blocks walking and sight, 8 is deep water
// (blocks walking only), 14 is the travel edge (a click there sets out for
// the world map), 1 is open ground.
enum : uint8_t { kTerrainWall = 0, kTerrainGround = 1, kTerrainDeepWater = 8, kTerrainTravel = 14 };

// String references of the creatures' names (strings.txt).
enum : uint32_t { kNameRowan = 13, kNameTamsin = 14, kNameVillager = 15, kNameFisher = 16 };
enum : uint32_t { kNameBryn = 26, kNameCorin = 27, kNameDalla = 28, kNameEdda = 29 };
enum : uint32_t { kNameCow = 72, kNamePilgrim = 73 };
// Texts of the map notes at the well.
enum : uint32_t { kNoteWell = 20, kNoteWater = 21 };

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

// One terrain code per cell, judged at the cell's centre.
std::string SearchMap()
{
    datakit::BmpImage image;
    image.width = kCellsAcross;
    image.height = kCellsDown;
    image.bits = 4;
    image.palette.resize(16);
    for (int y = 0; y < kCellsDown; ++y)
        for (int x = 0; x < kCellsAcross; ++x) {
            const double px = x * kCellWidth + kCellWidth / 2.0, py = y * kCellHeight + kCellHeight / 2.0;
            uint8_t terrain = kTerrainGround;
            if (InWall(int(px), int(py)))
                terrain = kTerrainWall;
            else if (InPond(px, py))
                terrain = kTerrainDeepWater;
            else if (x < kTravelEdgeCells)
                terrain = kTerrainTravel;
            image.pixels.push_back(terrain);
        }
    return datakit::WriteBmp(image);
}

// Base statistics of a plain human of level 1.
datakit::CreatureFile Human(uint32_t name, const std::string& scriptName, uint8_t ea, uint32_t animation)
{
    datakit::CreatureFile c;
    c.name = c.apparentName = name;
    c.scriptName = scriptName;
    c.ea = ea;
    c.animation = animation;
    c.hitPoints = c.maxHitPoints = 12;
    c.klass = 2;  // fighter
    c.str = 15;
    c.dex = 13;
    c.con = 14;
    return c;
}

// A party member: a human in the party's paper doll, its tunic in its own
// colour, with its portrait as both the small and the large one, its
// class, level and what it fights with.
datakit::CreatureFile Member(uint32_t name, const std::string& scriptName, SampleColour tunic,
                             const std::string& portrait)
{
    datakit::CreatureFile c = Human(name, scriptName, 2, kAnimPartyMember);
    c.colors = SampleColourChoices(tunic);
    c.portraitSmall = portrait;
    c.portraitLarge = portrait;
    ArmMember(c);
    return c;
}

// Tamsin serves as the party's priest: a cleric who knows the sample's six
// spells of the first level and has six slots there, all free, for the
// priest book.
datakit::CreatureFile Priest(datakit::CreatureFile c)
{
    c.wis = 16;
    TeachPriestMagic(c, 6);
    return c;
}

// Rowan carries a healing draught and a wand of sparks in his quick-item
// slots.
datakit::CreatureFile Carrier(datakit::CreatureFile c)
{
    GiveQuickItems(c);
    return c;
}

// A plain portrait of one colour (0xRRGGBB), as large as the party
// panel's portrait box shows it.
std::string Portrait(uint32_t rgb)
{
    datakit::BmpImage image;
    image.width = 54;
    image.height = 84;
    image.palette = {rgb};
    image.pixels.assign(size_t(image.width) * image.height, 0);
    return datakit::WriteBmp(image);
}

// The map-note marker: a red flag of 20 x 30 pixels.
std::string Flag()
{
    datakit::CevV1 cell;
    cell.palette.assign(256, 0);
    cell.palette[1] = 0xD02020;
    datakit::CevV1Frame frame;
    frame.width = 20;
    frame.height = 30;
    frame.centerX = 0;
    frame.centerY = 0;
    frame.data.assign(600, char(1));
    cell.frames.push_back(frame);
    cell.cycles.push_back({0});
    return datakit::WriteCevV1(cell);
}

// Birdsong: a short falling whistle, repeated by the ambient sound.
std::string BirdCall()
{
    constexpr int kRate = 22050;
    std::vector<int16_t> pcm;
    for (int chirp = 0; chirp < 3; ++chirp) {
        const std::vector<int16_t> tone = datakit::Sine(kRate / 10, 1, kRate, 2400.0 - 300.0 * chirp, 5000);
        pcm.insert(pcm.end(), tone.begin(), tone.end());
        pcm.insert(pcm.end(), size_t(kRate / 20), int16_t(0));
    }
    return datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, kRate, 16)}, {"data", datakit::PcmBytes(pcm)}});
}

} // namespace

std::vector<SampleAreaFile> SampleAreaFiles()
{
    datakit::AreaFileWriter writer;
    // Area type bit 7: the party may rest here.
    writer.Header().Text(0x08, "AR0100", 8).Text(0x94, "AR0100", 8).U16(0x48, 0x80);

    // The villager stands in the north-east; the fisher, a copy of the
    // villager's file carried in the area file, by the pond.
    datakit::CreatureFile villager = Human(kNameVillager, "Villager", 128, kAnimVillager);
    villager.colors = SampleColourChoices(kColourBrown);
    datakit::CreatureFile fisher = villager;
    fisher.name = fisher.apparentName = kNameFisher;
    fisher.scriptName = "Fisher";
    fisher.animation = kAnimFisher;
    fisher.colors = SampleColourChoices(kColourWood, kColourGreen);
    // The villager talks (a greeting and two replies); the fisher has
    // nothing to say.
    villager.dialog = "VILLAGER";
    // Shown by the party picker once he asks to join a full party.
    villager.portraitSmall = "VILLGS";
    const std::string fisherImage = datakit::WriteCreatureFile(fisher);
    const uint32_t fisherAt = writer.Append(fisherImage);
    AreaRecord villagerActor = datakit::AreaSectionRecord(AreaSection::Actors);
    villagerActor.Text(0, "Villager", 32).I16(0x20, 560).I16(0x22, 120).I16(0x24, 560).I16(0x26, 120);
    villagerActor.U16(0x34, 2).I32(0x38, -1).U32(0x40, 0xFFFFFF).Text(0x80, "VILLAGER", 8);
    AreaRecord fisherActor = datakit::AreaSectionRecord(AreaSection::Actors);
    fisherActor.Text(0, "Fisher", 32).I16(0x20, 216).I16(0x22, 320).I16(0x24, 216).I16(0x26, 320);
    fisherActor.U16(0x34, 6).I32(0x38, -1).U32(0x40, 0xFFFFFF).Text(0x80, "*ISHER", 8).U8(0x2E, 'F');
    fisherActor.U32(0x88, fisherAt).U32(0x8C, uint32_t(fisherImage.size()));
    // A cow grazing north of the start and a pilgrim resting by the wall:
    // bodies whose cells their animation ids name.
    AreaRecord cowActor = datakit::AreaSectionRecord(AreaSection::Actors);
    cowActor.Text(0, "Cow", 32).I16(0x20, kCowX).I16(0x22, kCowY).I16(0x24, kCowX).I16(0x26, kCowY);
    cowActor.U16(0x34, 4).I32(0x38, -1).U32(0x40, 0xFFFFFF).Text(0x80, "COW", 8);
    AreaRecord pilgrimActor = datakit::AreaSectionRecord(AreaSection::Actors);
    pilgrimActor.Text(0, "Pilgrim", 32).I16(0x20, kPilgrimX).I16(0x22, kPilgrimY).I16(0x24, kPilgrimX);
    pilgrimActor.I16(0x26, kPilgrimY).U16(0x34, 2).I32(0x38, -1).U32(0x40, 0xFFFFFF).Text(0x80, "PILGRIM", 8);
    std::vector<AreaRecord> actors = {villagerActor, fisherActor, cowActor, pilgrimActor};
    for (const AreaRecord& animal : SampleVillageAnimalActors())
        actors.push_back(animal);
    writer.Section(AreaSection::Actors, actors);

    // Outlines and cell lists, in one vertex table.
    const auto vertices = datakit::AreaFileWriter::Vertices({
        // 0: the doorway's door, closed (a bar across the gap) and open
        // (swung back against the wall's east face)
        {256, 168}, {262, 168}, {262, 216}, {256, 216},
        {256, 168}, {300, 168}, {300, 176}, {256, 176},
        // 8: the chest
        {400, 300}, {440, 300}, {440, 330}, {400, 330},
        // 12: the cells the locked door blocks
        {28, 4}, {28, 5}, {28, 6}, {28, 7},
        // 16: the bridge's cells, raised and lowered
        {24, 26}, {25, 26}, {24, 27}, {25, 27},
        // 20: the locked door's open and closed outlines
        {kLockedDoorLeft, kLockedDoorTop}, {kLockedOpenRight, kLockedDoorTop},
        {kLockedOpenRight, kLockedOpenBottom}, {kLockedDoorLeft, kLockedOpenBottom},
        {kLockedDoorLeft, kLockedDoorTop}, {kLockedLeafRight, kLockedDoorTop},
        {kLockedLeafRight, kLockedLeafBottom}, {kLockedDoorLeft, kLockedLeafBottom},
        // 28: the doorway's cells, blocked while its door is closed
        {16, 14}, {16, 15}, {16, 16}, {16, 17},
        // 32: the clearing east of the wall
        {480, 240}, {600, 240}, {600, 340}, {480, 340},
    });
    writer.Section(AreaSection::Vertices, vertices);
    AreaRecord door = datakit::AreaSectionRecord(AreaSection::Doors);
    door.Text(0, "Door01", 32).Text(0x20, "DOOR01", 8).U32(0x28, 0x1);
    door.U32(0x2C, 4).U16(0x30, 4).U16(0x32, 4).U32(0x34, 0);
    door.I16(0x38, 256).I16(0x3A, 168).I16(0x3C, 300).I16(0x3E, 176);
    door.I16(0x40, 256).I16(0x42, 168).I16(0x44, 262).I16(0x46, 216);
    door.U32(0x50, 28).U16(0x4E, 4);
    door.I16(0x90, 240).I16(0x92, 192).I16(0x94, 280).I16(0x96, 192);
    // A second door, locked, in the east: its key lies in the pile by the
    // start.
    AreaRecord locked = datakit::AreaSectionRecord(AreaSection::Doors);
    // Locked; its trap armed for good (it resets) and beyond any search, so
    // that each opening raises its script's trigger.
    locked.Text(0, "Door02", 32).Text(0x20, "DOOR02", 8).U32(0x28, 0x2 | 0x4);
    locked.U16(0x6C, 100).U16(0x6E, 100).U16(0x70, 1);
    locked.U32(0x2C, 20).U16(0x30, 4).U16(0x32, 4).U32(0x34, 24);
    locked.I16(0x38, kLockedDoorLeft).I16(0x3A, kLockedDoorTop).I16(0x3C, kLockedOpenRight);
    locked.I16(0x3E, kLockedOpenBottom);
    locked.I16(0x40, kLockedDoorLeft).I16(0x42, kLockedDoorTop).I16(0x44, kLockedLeafRight);
    locked.I16(0x46, kLockedLeafBottom);
    // Its own script (data/sample/scripts/door02.qsa) greets whoever opens it.
    locked.U32(0x50, 12).U16(0x4E, 4).Text(0x78, "KEY0100", 8).Text(0x80, "DOOR02", 8).U32(0x8C, 50);
    locked.I16(0x90, 432).I16(0x92, 72).I16(0x94, 472).I16(0x96, 72);
    writer.Section(AreaSection::Doors, {door, locked});
    AreaRecord container = datakit::AreaSectionRecord(AreaSection::Containers);
    container.Text(0, "Chest01", 32).I16(0x20, 420).I16(0x22, 315).U16(0x24, 1);
    container.I16(0x34, 420).I16(0x36, 315);
    container.I16(0x38, 400).I16(0x3A, 300).I16(0x3C, 440).I16(0x3E, 330);
    container.U32(0x50, 8).U16(0x54, 4);
    // The chest holds the items after the pile's: a stack of gold and a ring.
    container.U32(0x40, 2).U32(0x44, 2);
    AreaRecord pile = datakit::AreaSectionRecord(AreaSection::Containers);
    pile.Text(0, "Pile01", 32).I16(0x20, 150).I16(0x22, 200).U16(0x24, 4).U32(0x40, 0).U32(0x44, 2);
    // A second pile at Rowan's start, its box over his point and the cell
    // west of it: the inventory's ground slots show its cup when he stands
    // there. Its east edge keeps a finger's reach (24) from the cell east of
    // the start, so a tap there finds the ground and not this pile.
    AreaRecord startPile = datakit::AreaSectionRecord(AreaSection::Containers);
    startPile.Text(0, "Pile02", 32).I16(0x20, kStartX).I16(0x22, kStartY).U16(0x24, 4);
    startPile.I16(0x38, kStartX - 8).I16(0x3A, kStartY - 6).I16(0x3C, kStartX + 5).I16(0x3E, kStartY + 11);
    startPile.U32(0x40, 4).U32(0x44, 1);
    writer.Section(AreaSection::Containers, {container, pile, startPile});
    AreaRecord key = datakit::AreaSectionRecord(AreaSection::Items);
    key.Text(0, "KEY0100", 8).U16(10, 1);
    AreaRecord gem = datakit::AreaSectionRecord(AreaSection::Items);
    gem.Text(0, "GEM0100", 8).U16(10, 1);
    AreaRecord gold = datakit::AreaSectionRecord(AreaSection::Items);
    gold.Text(0, "MISC07", 8).U16(10, kChestGold);
    AreaRecord ring = datakit::AreaSectionRecord(AreaSection::Items);
    ring.Text(0, "RING0100", 8).U16(10, 1);
    AreaRecord cup = datakit::AreaSectionRecord(AreaSection::Items);
    cup.Text(0, "CUP01", 8).U16(10, 1);
    writer.Section(AreaSection::Items, {key, gem, gold, ring, cup});
    AreaRecord bridge = datakit::AreaSectionRecord(AreaSection::TiledObjects);
    bridge.Text(0, "Bridge01", 32).Text(0x20, "BRIDGE01", 8);
    bridge.U32(0x2C, 16).U16(0x30, 2).U16(0x32, 2).U32(0x34, 18);
    writer.Section(AreaSection::TiledObjects, {bridge});
    AreaRecord entrance = datakit::AreaSectionRecord(AreaSection::Entrances);
    entrance.Text(0, "Start", 32).I16(0x20, kStartX).I16(0x22, kStartY);
    writer.Section(AreaSection::Entrances, {entrance});
    // Birdsong over the pond, every few seconds, day and night.
    AreaRecord birds = datakit::AreaSectionRecord(AreaSection::Sounds);
    birds.Text(0, "Birds", 32).I16(0x20, 128).I16(0x22, 318).U16(0x24, 400).U16(0x2E, 60);
    birds.Text(0x30, "AMB0100", 8).U16(0x80, 1).U32(0x84, 6).U32(0x88, 2).U32(0x8C, 0xFFFFFF).U32(0x90, 0x1);
    writer.Section(AreaSection::Sounds, {birds});
    // An information region over the clearing: its text shows when a party
    // member is clicked into it.
    AreaRecord clearing = datakit::AreaSectionRecord(AreaSection::Regions);
    clearing.Text(0, "Clearing", 32).U16(0x20, 1);
    clearing.I16(0x22, 480).I16(0x24, 240).I16(0x26, 599).I16(0x28, 339);
    clearing.U16(0x2A, 4).U32(0x2C, 32).U32(0x34, 22).U32(0x64, 17);
    writer.Section(AreaSection::Regions, {clearing});
    // Two notes on the map at the well: the second, from a script (flag
    // bit 0), joins its text to the first when the notes are shown.
    AreaRecord well = datakit::AreaSectionRecord(AreaSection::MapNotes);
    well.I16(0, 330).I16(2, 140).U32(4, kNoteWell).U16(8, 0).U16(10, 1);
    AreaRecord water = datakit::AreaSectionRecord(AreaSection::MapNotes);
    water.I16(0, 330).I16(2, 140).U32(4, kNoteWater).U16(8, 1).U16(10, 1);
    writer.Section(AreaSection::MapNotes, {well, water});

    datakit::ItemFileData key0100;
    key0100.itemType = 29;  // a key
    key0100.groundIcon = "GKEY01";
    // The icons the pile's and the pack's slots draw (SampleVillage).
    key0100.icon = "IKEY01";
    datakit::ItemFileData gem0100;
    gem0100.itemType = 34;  // a gem
    gem0100.flags = 0x4;    // droppable: the raider who carries one drops it
    gem0100.price = 40;
    gem0100.icon = "IGEM01";
    return {
        {"ar0100.are", writer.Image()},
        {"ar0100lm.bmp", Bitmap(kCellsAcross, kCellsDown, 8, 200)},
        {"ar0100ht.bmp", Bitmap(kCellsAcross, kCellsDown, 8, 128)},
        {"ar0100sr.bmp", SearchMap()},
        {"key0100.itm", datakit::ItemFile(key0100)},
        {"gem0100.itm", datakit::ItemFile(gem0100)},
        {"amb0100.wav", BirdCall()},
        {"villager.cre", datakit::WriteCreatureFile(villager)},
        {"cow.cre", datakit::WriteCreatureFile(Human(kNameCow, "Cow", 128, kAnimCow))},
        {"pilgrim.cre", datakit::WriteCreatureFile(Human(kNamePilgrim, "Pilgrim", 128, kAnimPilgrim))},
        // The party: the members a new game starts with.
        {"rowan.cre", datakit::WriteCreatureFile(Carrier(Member(kNameRowan, "Rowan", kColourBlue, "ROWANS")))},
        {"tamsin.cre", datakit::WriteCreatureFile(Priest(Member(kNameTamsin, "Tamsin", kColourRed, "TAMSINS")))},
        // The four more who make the start party six.
        {"bryn.cre", datakit::WriteCreatureFile(GiveRimeWand(Member(kNameBryn, "Bryn", kColourGreen, "BRYNS")))},
        {"corin.cre", datakit::WriteCreatureFile(TrainThief(Member(kNameCorin, "Corin", kColourPurple, "CORINS")))},
        {"dalla.cre", datakit::WriteCreatureFile(Member(kNameDalla, "Dalla", kColourOrange, "DALLAS"))},
        // Edda is the party's mage.
        {"edda.cre",
         datakit::WriteCreatureFile(TeachMageMagic(GiveNote(Member(kNameEdda, "Edda", kColourSlate, "EDDAS"))))},
        // Their small portraits, in their tunics' colours.
        {"rowans.bmp", Portrait(0x2850D8)},
        {"tamsins.bmp", Portrait(0xC83028)},
        {"bryns.bmp", Portrait(0x309040)},
        {"corins.bmp", Portrait(0x7838A8)},
        {"dallas.bmp", Portrait(0xD08820)},
        {"eddas.bmp", Portrait(0x707070)},
        {"villgs.bmp", Portrait(0x8C6430)},
        {"flag1.cev", Flag()},
    };
}

} // namespace mkinstall
