// Seeds of the creature reader: a plain creature, one with every table and
// long effect records, a backpack table entry and a damaged one.

#include "tools/datakit/CreatureFileWriter.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace fuzzseeds {

// The later variants start as copies of the full creature, so a table added to it before those
// copies reaches them too.
Seeds CreatureSeeds()
{
    using namespace datakit;
    CreatureFile plain;
    plain.scriptName = "plain";

    CreatureFile full;
    full.effectVersion = 1;
    full.flags = 0x10000;
    full.state = 0x40;
    full.scripts = {"SCRIPTA", "NONE", "", "", "LAST"};
    full.knownSpells = {{"SPWI101", 0, 1}, {"SPPR701", 6, 0}, {"SPIN001", 0, 2}, {"BAD", 0, 3}};
    // The last two numbers of each row fit a first index and count into the three memorized
    // spells: 0 and 2, 2 and 1, 3 and 0.
    full.memorizationLevels = {{0, 2, 2, 1, 0, 2}, {6, 1, 1, 0, 2, 1}, {0, 1, 1, 2, 3, 0}};
    full.memorizedSpells = {{"SPWI101", 1}, {"SPWI101", 0}, {"SPPR701", 1}};
    full.items = {{"SWORD", 0, {1, 0, 0}, 1}, {"T2BACK", 0, {0, 0, 0}, 0}, {"RING", 0, {0, 0, 0}, 0}};
    // Values index the items list; slots 9 and 38 share entry 0.
    full.slots[9] = 0;
    full.slots[18] = 1;
    full.slots[4] = 2;
    full.slots[38] = 0;
    full.effects = {{12, 1, 0, 3, 4, 1, 0, "EFFA"}, {60, 1, 0, 1, 0, 0, 100, ""}};

    CreatureFile shortEffects = full;
    shortEffects.effectVersion = 0;

    CreatureFile damaged = full;
    damaged.knownSpellsOffset = 0xFFFFFFF0;
    damaged.memorizedCount = 1000;
    // In 32 bits, 0xFFFFFFFF plus 2 wraps to 1, which a plain end check would accept.
    damaged.memorizationLevels.push_back({9, 1, 1, 1, 0xFFFFFFFF, 2});
    // Three items give indices 0 to 2, so 7 points past them.
    damaged.slots[0] = 7;

    return {WriteCreatureFile(plain), WriteCreatureFile(full), WriteCreatureFile(shortEffects),
            WriteCreatureFile(damaged)};
}

} // namespace fuzzseeds
