#include "tools/mkinstall/SampleItemUses.h"

#include "tools/mkinstall/SampleMagic.h"
#include "tools/mkinstall/SampleVillage.h"

#include "tools/datakit/ItemFileWriter.h"

#include <cstdint>
#include <string>

namespace mkinstall {

namespace {

// Their texts (strings.txt).
enum : uint32_t {
    kScrollName = 1527,
    kScrollText = 1528,
    kSpellName = 1529,
    kRingName = 1530,
    kRingTrueName = 1531,
    kRingText = 1532,
    kRingTrueText = 1533,
    kThornName = 1534,
    kTrueNamesName = 1535,
    kTrueNamesText = 1536,
    kAmuletName = 1537,
    kAmuletTrueName = 1538,
    kAmuletText = 1539,
    kAmuletTrueText = 1540,
};
constexpr uint16_t kTypeAmulet = 1, kTypeRing = 10, kTypeScroll = 11;
// The ring takes as much lore as a mage of the first level has, the amulet
// more than anyone of the party.
constexpr uint16_t kRingLore = 3, kAmuletLore = 40;
constexpr uint16_t kMageSpell = 1, kInnateSpell = 4;
// The prick's fixed hurt, less than a draught heals.
constexpr uint32_t kThornHurt = 5;
constexpr uint16_t kOpDamage = 12;
// No saving throw, and the game's difficulty does not raise the hurt.
constexpr uint32_t kNoSaveNoDifficulty = 0x2000000;
constexpr uint32_t kMovable = 0x4;
constexpr uint8_t kTargetSelf = 5;
// Casting the spell from the scroll, and writing it into a mage's book.
constexpr uint16_t kOpCastSpell = 146, kOpLearnSpell = 147, kOpIdentify = 149;
constexpr uint16_t kTimingPermanent = 1;
constexpr uint8_t kAbilityMagical = 3, kAbilityOnItem = 3;

datakit::EffectRecord SpellEffect(uint16_t opcode)
{
    datakit::EffectRecord effect;
    effect.opcode = opcode;
    effect.targetType = 1; // the user
    effect.timing = kTimingPermanent;
    effect.resource = kSampleScrollSpell;
    return effect;
}

// Two uses, as a mage's scroll has: read aloud it casts the spell on its
// reader (ability 0); learnt, it writes the spell into the book (ability
// 1). One charge: either use spends it.
std::string LearnScroll()
{
    datakit::ItemFileData scroll;
    scroll.itemType = kTypeScroll;
    scroll.flags = kMovable;
    scroll.unidentifiedName = scroll.identifiedName = kScrollName;
    scroll.description = kScrollText;
    scroll.icon = scroll.groundIcon = "ISCRL01";
    scroll.price = 40;
    for (const uint16_t opcode : {kOpCastSpell, kOpLearnSpell}) {
        datakit::ItemAbilityRecord use;
        use.type = kAbilityMagical;
        use.location = kAbilityOnItem;
        use.icon = "ISCRL01";
        use.targetType = kTargetSelf;
        use.targetCount = 1;
        use.charges = 1;
        use.depletion = 1; // the scroll is gone with its charge
        use.effects = {SpellEffect(opcode)};
        scroll.abilities.push_back(use);
    }
    return datakit::ItemFile(scroll);
}

// A scroll of true names: its one use identifies (the item panel's
// "Identify" spends it on the item shown).
std::string TrueNamesScroll()
{
    datakit::ItemFileData scroll;
    scroll.itemType = kTypeScroll;
    scroll.flags = kMovable;
    scroll.unidentifiedName = scroll.identifiedName = kTrueNamesName;
    scroll.description = kTrueNamesText;
    scroll.icon = scroll.groundIcon = "ISCRL02";
    scroll.price = 20;
    datakit::ItemAbilityRecord use;
    use.type = kAbilityMagical;
    use.location = kAbilityOnItem;
    use.icon = "ISCRL02";
    use.targetType = kTargetSelf;
    use.targetCount = 1;
    use.charges = 1;
    use.depletion = 1;
    datakit::EffectRecord identify;
    identify.opcode = kOpIdentify;
    identify.targetType = 1;
    identify.timing = kTimingPermanent;
    use.effects = {identify};
    scroll.abilities.push_back(use);
    return datakit::ItemFile(scroll);
}

// An item whose true name takes lore: shown to a member who has as much,
// the item panel identifies it. Its names and texts are unidentified and
// identified, in that order.
struct LoreItemTexts {
    uint32_t name, trueName, text, trueText;
};

std::string LoreItem(uint16_t type, const LoreItemTexts& texts, const char* icon, uint32_t price, uint16_t lore)
{
    datakit::ItemFileData item;
    item.itemType = type;
    item.flags = kMovable;
    item.unidentifiedName = texts.name;
    item.identifiedName = texts.trueName;
    item.description = texts.text;
    item.identifiedDescription = texts.trueText;
    item.icon = item.groundIcon = icon;
    item.price = price;
    item.lore = lore;
    return datakit::ItemFile(item);
}

// A dull amulet whose true name takes more lore than the party has.
std::string DullAmulet()
{
    return LoreItem(kTypeAmulet, {kAmuletName, kAmuletTrueName, kAmuletText, kAmuletTrueText}, "IAMUL01", 120,
                    kAmuletLore);
}

// A plain silver ring whose true name takes some lore (a mage of the first
// level has as much, by the sample's LORE table).
std::string PlainRing()
{
    return LoreItem(kTypeRing, {kRingName, kRingTrueName, kRingText, kRingTrueText}, "IRING02", 60, kRingLore);
}

// A thorn's prick: a fixed hurt on its own target with no saving throw;
// the console applies it to a member the draught then heals.
std::string ThornPrick()
{
    datakit::EffectRecord hurt;
    hurt.opcode = kOpDamage;
    hurt.targetType = 2; // the spell's target
    hurt.timing = kTimingPermanent;
    hurt.param1 = kThornHurt;
    hurt.saveType = kNoSaveNoDifficulty;
    return SampleSpellFile({kThornName, kInnateSpell, 1, "", ""}, kTargetSelf, kInstantProjectile, {hurt});
}

} // namespace

std::vector<SampleAreaFile> SampleItemUseFiles()
{
    return {
        {"scrl01.itm", LearnScroll()},
        {"iscrl01.cev", InventoryIcon(0xE0D098)},
        {"spmist1.spl", SampleSpellFile({kSpellName, kMageSpell, 1, "", ""}, kTargetSelf, kInstantProjectile, {})},
        {"ring02.itm", PlainRing()},
        {"iring02.cev", InventoryIcon(0xC8C8D8)},
        {"spin101.spl", ThornPrick()},
        {"scrlid.itm", TrueNamesScroll()},
        {"iscrl02.cev", InventoryIcon(0xB0C0E0)},
        {"amul01.itm", DullAmulet()},
        {"iamul01.cev", InventoryIcon(0x907050)},
    };
}

} // namespace mkinstall
