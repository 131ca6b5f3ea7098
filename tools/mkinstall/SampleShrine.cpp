#include "tools/mkinstall/SampleShrine.h"

#include "tools/mkinstall/SampleCreatures.h"
#include "tools/mkinstall/SampleTraps.h"

#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/ItemFileWriter.h"

#include <string>

namespace mkinstall {
namespace {

// String references (strings.txt): the grace's name and the heron's.
constexpr uint32_t kNameGrace = 431, kNameHeron = 609;

// A lesser effect of the grace: opcode, amount (added, mode 0).
struct Lesser {
    uint16_t opcode;
    uint32_t amount;
};

// Charisma, constitution, intelligence, wisdom; lore and luck; the acid,
// cold, electricity and fire resistances and magic resistance; the five
// saving throws; to-hit; the four thief skills (moving silently, locks,
// traps, pockets); the missile, melee and fist to-hit and damage bonuses
// and the damage luck.
constexpr Lesser kLesser[] = {
    {6, 1},   {10, 1},  {19, 1},  {49, 1},  {21, 10}, {22, 1},  {27, 10}, {28, 10}, {29, 10}, {30, 10},
    {31, 5},  {33, 1},  {34, 1},  {35, 1},  {36, 1},  {37, 1},  {54, 1},  {59, 5},  {90, 5},  {91, 5},
    {92, 5},  {167, 1}, {284, 1}, {285, 1}, {286, 1}, {288, 1}, {289, 1}, {250, 1},
};

// The shrine's script applies it at once.
std::string GraceSpell()
{
    constexpr uint16_t kTimingSeconds = 0;
    constexpr uint8_t kToProjectileTarget = 2;
    constexpr uint16_t kInstant = 1;
    datakit::SpellFileData spell = SampleInnateSpell(kNameGrace, kInstant);
    for (const Lesser& lesser : kLesser) {
        datakit::EffectRecord e;
        e.opcode = lesser.opcode;
        e.targetType = kToProjectileTarget;
        e.timing = kTimingSeconds;
        e.duration = kGraceSeconds;
        e.param1 = lesser.amount;
        spell.abilities[0].effects.push_back(e);
    }
    return datakit::SpellFile(spell);
}

std::string Heron()
{
    datakit::CreatureFile heron;
    heron.name = heron.apparentName = kNameHeron;
    heron.scriptName = "Heron";
    heron.ea = 128;  // neutral
    heron.animation = kAnimBird;
    heron.hitPoints = heron.maxHitPoints = 3;
    return datakit::WriteCreatureFile(heron);
}

} // namespace

std::vector<std::pair<int16_t, int16_t>> SampleShrineVertices()
{
    return {{kShrineLeft, kShrineTop}, {kShrineRight, kShrineTop}, {kShrineRight, kShrineBottom},
            {kShrineLeft, kShrineBottom}};
}

datakit::AreaRecord SampleShrineContainer(uint32_t firstVertex)
{
    // An altar of the container kind with nothing in it, its trap armed for
    // good (it resets) and beyond any search: each opening raises its
    // script's trigger.
    constexpr uint16_t kContainerAltar = 2;
    constexpr uint32_t kTrapResets = 0x8;
    constexpr uint16_t kBeyondSearch = 100;
    datakit::AreaContainer altar;
    altar.name = "Shrine";
    altar.x = (kShrineLeft + kShrineRight) / 2;
    altar.y = (kShrineTop + kShrineBottom) / 2;
    altar.type = kContainerAltar;
    altar.flags = kTrapResets;
    altar.trapped = 1;
    altar.trapDetectDifficulty = kBeyondSearch;
    altar.trapRemoveDifficulty = kBeyondSearch;
    altar.outlineFirst = firstVertex;
    altar.outlineCount = 4;
    datakit::AreaRecord shrine = datakit::AreaContainerRecord(altar);
    shrine.I16(0x38, kShrineLeft).I16(0x3A, kShrineTop).I16(0x3C, kShrineRight).I16(0x3E, kShrineBottom);
    shrine.Text(0x48, "SHRINE", 8);
    return shrine;
}

std::vector<SampleAreaFile> SampleShrineFiles()
{
    return {
        {"sppr107.spl", GraceSpell()},
        {"heron.cre", Heron()},
    };
}

} // namespace mkinstall
