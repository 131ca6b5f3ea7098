// Game files as a load or a new game reads them.

#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/GameFileWriter.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace fuzzseeds {

// A start game file naming its members, a saved game with embedded
// creatures, variables, journal, familiars and locations, and another
// writer's layout of a session game without a familiar block.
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

    return {datakit::WriteGameFile(start), datakit::WriteGameFile(saved), datakit::WriteGameFile(other),
            datakit::WriteGameFile(journal)};
}

} // namespace fuzzseeds
