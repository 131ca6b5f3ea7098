// Seeds of the item and spell target: item and spell files with abilities,
// equipping and casting effects, and a cut-off pair.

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
    sword.abilities = {melee, ranged};
    sword.equipEffects = {usability, damage};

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
    spell.abilities = {ability, ability};
    spell.castingEffects = {damage};

    const std::string swordFile = datakit::ItemFile(sword);
    const std::string spellFile = datakit::SpellFile(spell);
    return {Pair(swordFile, spellFile), Pair(datakit::ItemFile(armour), spellFile),
            Pair(swordFile.substr(0, 150), spellFile.substr(0, 130))};
}

} // namespace fuzzseeds
