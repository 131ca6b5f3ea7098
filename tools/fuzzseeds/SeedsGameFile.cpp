// Game files as a load or a new game reads them.

#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/GameFileWriter.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

#include <cstdint>
#include <cstring>

namespace fuzzseeds {

// A start game file naming its members, a saved game with embedded
// creatures, variables, journal, familiars and locations, and another
// writer's layout of a session game without a familiar block, a journal past
// its bounds, entries sharing one image, and a save without party members.
Seeds GameFileSeeds()
{
    datakit::CreatureFile creature;
    creature.scriptName = "Seed";
    const std::string image = datakit::WriteCreatureFile(creature);

    datakit::GameFileContent start;
    for (int i = 0; i < 2; ++i) {
        datakit::GameFileCreature member;
        member.resRef = i ? "MEMBER2" : "MEMBER1";
        member.portraitSlot = int16_t(i);
        member.flags = 0x8000;
        member.area = "NO_AREA";
        start.party.push_back(member);
    }

    datakit::GameFileContent saved = start;
    saved.party[0].resRef = "*MEMBER1";
    saved.party[0].data = image;
    saved.party[0].flags = 0x1;
    datakit::GameFileCreature kept;
    kept.resRef = "*KEEPER";
    kept.data = image;
    kept.area = "AR0100";
    saved.globals = {kept, datakit::GameFileCreature{}};
    saved.variables = {{"CHAPTER", 3}, {"QUEST", 1}};
    saved.journal.resize(2);
    saved.defaultFamiliars = {"FAMLG", "FAMNG"};
    saved.familiarPool = {{0, 0, "POOL1"}, {8, 8, "POOL2"}};
    saved.locations = {{"AR0100", 1, 2}};
    saved.locations2 = {{"AR0100", 3, 4}};

    datakit::GameFileContent other = saved;
    other.reversedSections = true;
    other.familiarBlock = false;
    other.campaignKind = 3;
    other.flags = 0x3F1;

    // A journal past its chapters and past the count its entries can say.
    datakit::GameFileContent journal = saved;
    journal.journal.resize(65540);
    for (size_t i = 0; i < journal.journal.size(); ++i) {
        journal.journal[i].strref = uint32_t(i);
        journal.journal[i].time = uint32_t(i % 97);
        journal.journal[i].chapter = uint8_t(i % 40);
        journal.journal[i].states[1] = uint8_t(i % 5);
    }

    // A hundred party entries and fifty kept creatures that all point at the
    // first member's image, and a saved game without party members.
    datakit::GameFileContent shared = saved;
    datakit::GameFileCreature pointer = saved.party[0];
    pointer.data.clear();
    shared.party.resize(1);
    shared.party.insert(shared.party.end(), 99, pointer);
    shared.globals.assign(50, pointer);
    const std::string first = datakit::WriteGameFile(shared);
    auto u32 = [&first](size_t at) {
        uint32_t value;
        std::memcpy(&value, first.data() + at, 4);
        return value;
    };
    const uint32_t imageAt = u32(u32(0x20) + 4);
    const uint32_t imageSize = u32(u32(0x20) + 8);
    for (size_t entry = 0; entry < 150; ++entry) {
        shared.entryOverrides[{entry, 0x04}] = imageAt;
        shared.entryOverrides[{entry, 0x08}] = imageSize;
    }
    datakit::GameFileContent empty = saved;
    empty.party.clear();

    return {datakit::WriteGameFile(start),   datakit::WriteGameFile(saved),  datakit::WriteGameFile(other),
            datakit::WriteGameFile(journal), datakit::WriteGameFile(shared), datakit::WriteGameFile(empty)};
}

} // namespace fuzzseeds
