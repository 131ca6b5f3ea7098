#include "tools/mkinstall/SampleTraps.h"

#include "tools/mkinstall/SampleMagic.h"

#include "tools/datakit/CompiledScriptWriter.h"
#include "tools/datakit/IdsWriter.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tools/datakit/ProjectileFileWriter.h"

#include <string>

namespace mkinstall {
namespace {

// String reference of the bolt's name (strings.txt).
constexpr uint32_t kNameTrapBolt = 420;

// The bolt's shock: damage of the electric type (the high half of param2),
// no saving throw, to the creature the projectile reaches.
constexpr uint16_t kOpDamage = 12;
constexpr uint32_t kDamageElectric = 0x40000;
constexpr uint16_t kTimingPermanent = 1;
constexpr uint8_t kToProjectileTarget = 2;
constexpr uint8_t kTargetCreature = 1;
// Region and container flags: the trap found by an effect raises its
// trigger; the record's area-object kinds.
constexpr uint32_t kRegionDetectable = 0x8;
constexpr uint16_t kRegionProximity = 0;
constexpr uint16_t kContainerChest = 2;

std::string TrapBoltSpell()
{
    // The traps' scripts force it.
    datakit::SpellFileData spell = SampleInnateSpell(kNameTrapBolt, kTrapBoltProjectile);
    datakit::EffectRecord shock;
    shock.opcode = kOpDamage;
    shock.targetType = kToProjectileTarget;
    shock.timing = kTimingPermanent;
    shock.param2 = kDamageElectric;
    shock.diceCount = kTrapBoltDice;
    shock.diceSize = kTrapBoltSides;
    spell.abilities[0].effects.push_back(shock);
    return datakit::SpellFile(spell);
}

std::string TrapBoltProjectile()
{
    datakit::ProjectileFileData bolt;
    bolt.kind = 2;
    // It leaves the trap's launch point, which stands away from the box
    // its opener stands at, so that the flight is seen for some frames.
    bolt.speed = 8;
    bolt.arrivalSound = "SPARKHIT";
    bolt.cell = "TRAPBOLT";
    return datakit::WriteProjectileFile(bolt);
}

// A trap's script: when the trigger comes (a creature walked in, or opened
// it), the object forces the bolt at the creature that set it off; a
// variable of the area named by `marks` (when given) is set to 1.
std::string TrapScript(int trigger, const char* marks = nullptr)
{
    // The trigger from anyone; the object its last trigger named (the
    // object function of special case 17).
    constexpr int kLastTrigger = 17;
    constexpr int kForceSpellNow = 181;
    datakit::CompiledBlock block;
    datakit::CompiledTrigger sprung;
    sprung.id = trigger;
    block.triggers.push_back(sprung);
    datakit::CompiledAction bolt;
    bolt.id = kForceSpellNow;
    bolt.target.numbers[7] = kLastTrigger;
    bolt.name1 = "TRAPBOLT";
    datakit::CompiledResponse response{100, {bolt}};
    if (marks != nullptr) {
        constexpr int kSetVariable = 30;
        datakit::CompiledAction mark;
        mark.id = kSetVariable;
        mark.int1 = 1;
        mark.name1 = std::string("MYAREA") + marks;
        response.actions.push_back(mark);
    }
    block.responses.push_back(response);
    return datakit::CompiledScriptWriter().Block(block).Build();
}

} // namespace

datakit::SpellFileData SampleInnateSpell(uint32_t name, uint16_t projectile)
{
    datakit::SpellFileData spell;
    spell.name = name;
    spell.spellType = 4;
    spell.level = 1;
    datakit::SpellAbilityRecord ability;
    ability.location = 4;
    ability.minLevel = 1;
    ability.targetType = kTargetCreature;
    ability.targetCount = 1;
    ability.range = 0xFFFF;
    ability.projectile = projectile;
    spell.abilities.push_back(ability);
    return spell;
}

SampleTrapRecords SampleRiverbankTraps(uint32_t firstVertex)
{
    SampleTrapRecords traps;
    traps.vertices = {{kSnareLeft, kSnareTop}, {kSnareRight, kSnareTop}, {kSnareRight, kSnareBottom},
                      {kSnareLeft, kSnareBottom}};
    datakit::AreaRecord snare = datakit::AreaSectionRecord(datakit::AreaSection::Regions);
    snare.Text(0, "Snare", 32).U16(0x20, kRegionProximity);
    snare.I16(0x22, kSnareLeft).I16(0x24, kSnareTop).I16(0x26, kSnareRight - 1).I16(0x28, kSnareBottom - 1);
    snare.U16(0x2A, 4).U32(0x2C, firstVertex).U32(0x60, kRegionDetectable);
    snare.U16(0x68, kSnareDetect).U16(0x6A, kSnareRemove).U16(0x6C, 1).U16(0x6E, 0);
    snare.I16(0x70, (kSnareLeft + kSnareRight) / 2).I16(0x72, kSnareTop);
    snare.Text(0x7C, "SNARE", 8);
    traps.regions.push_back(snare);

    constexpr int16_t kHalfWidth = 16, kHalfHeight = 12;
    const int16_t left = kStrongboxX - kHalfWidth, right = kStrongboxX + kHalfWidth;
    const int16_t top = kStrongboxY - kHalfHeight, bottom = kStrongboxY + kHalfHeight;
    traps.vertices.insert(traps.vertices.end(), {{left, top}, {right, top}, {right, bottom}, {left, bottom}});
    datakit::AreaContainer box;
    box.name = "Strongbox";
    box.x = kStrongboxX;
    box.y = kStrongboxY;
    box.type = kContainerChest;
    box.trapDetectDifficulty = kStrongboxDetect;
    box.trapRemoveDifficulty = kStrongboxRemove;
    box.trapped = 1;
    box.outlineFirst = firstVertex + 4;
    box.outlineCount = 4;
    datakit::AreaRecord strongbox = datakit::AreaContainerRecord(box);
    strongbox.I16(0x34, kStrongboxLaunchX).I16(0x36, kStrongboxY);
    strongbox.I16(0x38, left).I16(0x3A, top).I16(0x3C, right).I16(0x3E, bottom);
    strongbox.Text(0x48, "STRONGBX", 8);
    traps.containers.push_back(strongbox);
    return traps;
}

datakit::CreatureFile TrainThief(datakit::CreatureFile member)
{
    constexpr uint8_t kClassFighterThief = 9;
    constexpr size_t kSkillFindTraps = 3;
    member.klass = kClassFighterThief;
    member.levels = {member.levels[0], member.levels[0], 0};
    member.skills[kSkillFindTraps] = kThiefFindTraps;
    // Quick enough of hand that a shop with its back turned never sees
    // him take from its shelf (the play's theft at the ford's taproom).
    constexpr size_t kSkillPickPockets = 4;
    member.skills[kSkillPickPockets] = 100;
    return member;
}

std::vector<SampleAreaFile> SampleTrapFiles()
{
    return {
        {"trapbolt.spl", TrapBoltSpell()},
        // Trigger 76: a creature walked into the armed region; 82: the
        // container was opened.
        {"snare.qsc", TrapScript(0x4C)},
        // The strongbox is the hedge witch's: its opening rouses her.
        {"strongbx.qsc", TrapScript(0x52, "BoxOpened")},
        // The triggers that leave their cause as the object's last trigger.
        {"svtriobj.ids", datakit::IdsWriter().Entry(0x4C, "Entered", datakit::IdsWriter::kHex)
                             .Entry(0x52, "Opened", datakit::IdsWriter::kHex)
                             .Build()},
        {"trapbolt.pro", TrapBoltProjectile()},
        // A pale green spark, a colour nothing else on the riverbank shows
        // (the end-to-end test looks for it in the picture of its flight).
        {"trapbolt.cev", SampleDiscCell(6, 8, 0x60F0B0, 0x20A070, 6)},
    };
}

} // namespace mkinstall
