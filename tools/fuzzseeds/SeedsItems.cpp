// Seeds of the item and spell target: item and spell files with abilities,
// equipping and casting effects, a weapon for the combat rolls, a cut-off
// pair, and effect files that apply themselves.

#include "tools/datakit/EffectFileWriter.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace fuzzseeds {

Seeds ItemSeeds()
{
    datakit::EffectRecord usability;
    usability.opcode = 319;
    usability.timing = 2;
    datakit::EffectRecord damage;
    damage.opcode = 12;
    damage.timing = 1;
    damage.diceCount = 2;
    damage.diceSize = 6;

    datakit::ItemFileData sword;
    sword.itemType = 20;
    sword.animation[0] = 'S';
    sword.animation[1] = 'S';
    sword.flags = 0x1001;
    datakit::ItemAbilityRecord melee;
    melee.school = 3;
    melee.effects = {damage};
    datakit::ItemAbilityRecord ranged;
    ranged.type = 2;
    ranged.charges = 5;
    ranged.effects = {damage, usability};
    ranged.range = 0xFFFF;
    ranged.projectile = 40;
    sword.abilities = {melee, ranged};
    sword.equipEffects = {usability, damage};

    // A combat weapon: dice and alternative dice, a damage type chosen by
    // resistances, a sure hit, spent charges turning it into another item,
    // and ammunition fired from a bow.
    datakit::ItemFileData axe;
    axe.itemType = 25;
    axe.flags = 0x4 | 0x2;
    axe.usability = 0x400000;
    axe.replacement = "FUZZITM";
    axe.proficiency = 92;
    datakit::ItemAbilityRecord chop;
    chop.diceCount = 2;
    chop.diceSides = 6;
    chop.damageBonus = -3;
    chop.altDiceCount = 1;
    chop.altDiceSides = 10;
    chop.altDamageBonus = 4;
    chop.damageType = 8;
    chop.flags = 0x1;
    chop.charges = 1;
    chop.depletion = 2;
    chop.effects = {damage};
    datakit::ItemAbilityRecord sure = chop;
    sure.toHitBonus = 0x7FFF;
    sure.damageType = 6;
    sure.depletion = 1;
    datakit::ItemAbilityRecord arrow;
    arrow.type = 2;
    arrow.launcherKind = 1;
    arrow.diceCount = 1;
    arrow.diceSides = 6;
    arrow.charges = 1;
    arrow.depletion = 1;
    axe.abilities = {chop, sure, arrow};

    datakit::ItemFileData armour;
    armour.itemType = 2;
    armour.animation[0] = '3';
    armour.animation[1] = 'W';
    armour.maxStack = 10;

    datakit::SpellFileData spell;
    spell.school = 3;
    spell.level = 0x10002;
    datakit::SpellAbilityRecord ability;
    ability.effects = {damage, usability};
    // The casting fields: range, casting time and projectile.
    datakit::SpellAbilityRecord higher = ability;
    higher.minLevel = 5;
    higher.range = 0xFFFF;
    higher.castingTime = 3;
    higher.projectile = 9;
    spell.abilities = {ability, higher};
    spell.castingEffects = {damage};

    // Effect files that multiply themselves: applied again and again by
    // the file itself, wrapped in itself, a random summoning of nearly 2^31
    // dice; and a ring whose equipped effect applies the file.
    datakit::EffectFileData dice;
    dice.opcode = 331;
    dice.param1 = 0x7FFFFF00;
    dice.special = 1;
    dice.diceCount = 0x7FFFFFFF;
    dice.diceSize = 0x7FFFFFFF;
    datakit::EffectRecord applyFile;
    applyFile.opcode = 177;
    applyFile.param2 = 3;
    applyFile.timing = 2;
    applyFile.resource = "FUZZEFF";
    datakit::ItemFileData ring;
    ring.itemType = 10;
    ring.equipEffects = {applyFile};

    const std::string swordFile = datakit::ItemFile(sword);
    const std::string spellFile = datakit::SpellFile(spell);
    const std::string ringFile = datakit::ItemFile(ring);
    const std::string noEffect;
    return {Pair(swordFile, Pair(spellFile, noEffect)),
            Pair(datakit::ItemFile(armour), Pair(spellFile, noEffect)),
            Pair(datakit::ItemFile(axe), Pair(spellFile, noEffect)),
            Pair(swordFile.substr(0, 150), Pair(spellFile.substr(0, 130), noEffect)),
            Pair(ringFile, Pair(spellFile, SelfRepeatingEffectFile())),
            Pair(ringFile, Pair(spellFile, SelfWrappingEffectFile())),
            Pair(swordFile, Pair(spellFile, datakit::EffectFile(dice)))};
}

} // namespace fuzzseeds
