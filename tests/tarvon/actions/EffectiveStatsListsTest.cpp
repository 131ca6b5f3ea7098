// The lists a creature's statistics carry: their look-ups, ownership and
// wire images.

#include "tarvon/actions/CColorLists.h"
#include "tarvon/actions/CImmunitiesLists.h"
#include "tarvon/effects/EffectsHitPoints.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <typeinfo>

namespace {

// An effect that tells when it is deleted, to see who owns it.
class CountedEffect : public CGameEffect {
public:
    // Borrows the counter rather than owning it, so the int must outlive every list that holds
    // such an effect.
    explicit CountedEffect(int* deleted) : CGameEffect(12, 0, 0), m_deleted(deleted) {}
    ~CountedEffect() override { ++*m_deleted; }
    int* m_deleted;
};

// The mode raises exactly one of the four compare flags: 0 the id alone, 1 id and effect amount
// (param1), 2 id and flags (param2), 3 id and resource. Any other mode leaves all four clear,
// which makes the effect cover only its equal.
CGameEffect* Template(int32_t opcode, int32_t param1, int32_t param2, int mode)
{
    auto* effect = new CGameEffect(opcode, param1, param2);
    effect->m_compareIdOnly = mode == 0;
    effect->m_compareIdAndFlagsOnly = mode == 2;
    effect->m_compareIdAndEffectAmountOnly = mode == 1;
    effect->m_compareIdAndResrefOnly = mode == 3;
    return effect;
}

} // namespace

TEST(EffectListCoversTest, TemplatesCoverByTheirMatchMode)
{
    CImmunitiesEffect list;
    list.AddTail(Template(24, 0, 2, 2));   // opcode 24 with parameter 2 only
    list.AddTail(Template(5, 0, 0, 0));    // any effect of opcode 5
    list.AddTail(Template(139, 77, 0, 1)); // opcode and parameter 1
    // Template takes no resource, so the one that mode 3 compares is filled in afterwards.
    CGameEffect* visual = Template(215, 0, 0, 3);
    visual->m_res = "SPFLESH";
    list.AddTail(visual);
    auto* plain = new CGameEffect(33, 4, 1);
    plain->m_duration = 6;
    list.AddTail(plain);                   // no mode: covers an equal effect only

    // The uncompared parameters differ from the template's on purpose: the first row has param1 9
    // against 0 and is still covered, because mode 2 looks at id and param2 only. The last row
    // repeats the id and both parameters of the plain template but not its duration of 6, so it is
    // not covered.
    const struct {
        const char* what;
        int32_t opcode, param1, param2;
        const char* res;
        bool covered;
    } cases[] = {
        {"opcode 24, parameter 2 equal", 24, 9, 2, "", true},
        {"opcode 24, parameter 2 other", 24, 0, 3, "", false},
        {"opcode 5, any parameters", 5, 8, 9, "", true},
        {"opcode 139, parameter 1 equal", 139, 77, 3, "", true},
        {"opcode 139, parameter 1 other", 139, 78, 0, "", false},
        // Parameter 1 differs from the template's, so only the resource
        // can match (the effect equality does not look at resources).
        {"opcode 215, same resource", 215, 1, 0, "SPFLESH", true},
        {"opcode 215, other resource", 215, 1, 0, "SPOTHER", false},
        {"opcode 33 not equal", 33, 4, 1, "", false},
    };
    for (const auto& c : cases) {
        CGameEffect effect(c.opcode, c.param1, c.param2);
        effect.m_res = c.res;
        EXPECT_EQ(EffectListCovers(list, effect), c.covered) << c.what;
    }
    // These two differ only in duration, 6 against 7, which shows that full equality takes in more
    // than the id and the parameters. An empty list covers nothing.
    CGameEffect equal(33, 4, 1);
    equal.m_duration = 6;
    CGameEffect longer(33, 4, 1);
    longer.m_duration = 7;
    EXPECT_TRUE(EffectListCovers(list, equal));
    EXPECT_FALSE(EffectListCovers(list, longer));
    EXPECT_FALSE(EffectListCovers(CImmunitiesEffect(), equal));

    // A copied list covers what the original covers: the match modes come
    // along with the templates.
    CImmunitiesEffect copy;
    copy.Copy(list);
    for (const auto& c : cases) {
        CGameEffect effect(c.opcode, c.param1, c.param2);
        effect.m_res = c.res;
        EXPECT_EQ(EffectListCovers(copy, effect), c.covered) << "copy: " << c.what;
    }
}

TEST(CImmunitiesWeaponTest, EntriesMatchByTypeFlagsAndEnchantment)
{
    // An entry reads as item type, flags, mask, enchantment. Type 0 stands for every type and mask
    // 0 ignores the weapon's flags, so this one covers a weapon of type 5 with flag 0x2 as long as
    // its enchantment is at most 3.
    CImmunitiesWeapon list;
    EXPECT_FALSE(list.Matches(CWeaponIdentification{}));
    list.AddTail(new CWeaponIdentification{0, 0, 0, 3});
    // Runs one past the entry's enchantment: 0 to 3 match, 4 does not.
    for (uint32_t enchantment = 0; enchantment <= 4; ++enchantment)
        for (uint16_t type : {0, 5, 20})
            EXPECT_EQ(list.Matches(CWeaponIdentification{type, 0x2, 0, enchantment}), enchantment <= 3)
                << type << "/" << enchantment;

    CImmunitiesWeapon silver;
    // Type 20 only, and only weapons without flag 0x10 (flag 0x1 is not one
    // the immunities compare).
    silver.AddTail(new CWeaponIdentification{20, 0x0, 0x10 | 0x1, 0});
    // The weapon has 0x1 where the entry has it clear, and 0x1 is in the mask, yet it matches:
    // that bit is left out of the comparison. Bit 0x10 is compared, so the next weapon fails on
    // it, and the last one fails on its type alone.
    EXPECT_TRUE(silver.Matches(CWeaponIdentification{20, 0x1, 0, 0}));
    EXPECT_FALSE(silver.Matches(CWeaponIdentification{20, 0x10, 0, 0}));
    EXPECT_FALSE(silver.Matches(CWeaponIdentification{21, 0, 0, 0}));
}

TEST(CSelectiveListsTest, BonusesAndWeaponTypesApplyToMatchingTargets)
{
    // The third argument is the race, 4, which is what the orcs pattern below asks for; the elves
    // pattern asks for 2 and so never matches this creature.
    const CAIObjectType orc(255, 1, 4, 2, 0, 1, 0, 8);
    CAIObjectType orcs = CAIObjectType::AnyObject;
    orcs.m_race = 4;
    CAIObjectType elves = CAIObjectType::AnyObject;
    elves.m_race = 2;

    // The first matching entry decides. The elves entry is passed over, the orcs entry gives 2,
    // and the later entry for anyone is not added, which would make 7.
    CSelectiveBonusList bonuses;
    EXPECT_EQ(bonuses.GetBonus(orc), 0);
    bonuses.AddTail(new CSelectiveBonus{elves, 7});
    bonuses.AddTail(new CSelectiveBonus{orcs, 2});
    bonuses.AddTail(new CSelectiveBonus{CAIObjectType::AnyObject, 5});
    EXPECT_EQ(bonuses.GetBonus(orc), 2);

    // Each entry holds a slot (-1 for any), the targets it is meant for, and the type, flags, mask
    // and enchantment it gives. Apply takes the target, the slot, the weapon's item type (0 for
    // none) and the identification to fill in.
    CSelectiveWeaponTypeList types;
    types.AddTail(new CSelectiveWeaponType{-1, orcs, CWeaponIdentification{5, 0x2, 0x2, 1}});
    types.AddTail(new CSelectiveWeaponType{-1, orcs, CWeaponIdentification{7, 0x10, 0x10, 4}});
    types.AddTail(new CSelectiveWeaponType{3, orcs, CWeaponIdentification{0, 0x40, 0x40, 9}});
    types.AddTail(new CSelectiveWeaponType{-1, elves, CWeaponIdentification{0, 0x100, 0x100, 9}});
    CWeaponIdentification weapon;
    types.Apply(orc, 1, 0, weapon);
    // The second differs from the type the first gave; slot 3 and elves do
    // not apply.
    EXPECT_EQ(weapon.m_itemType, 5);
    EXPECT_EQ(weapon.m_flags, 0x2u);
    EXPECT_EQ(weapon.m_enchantment, 1u);
    // In slot 3 the third entry applies on top of the first: its type 0 conflicts with nothing,
    // its flag joins the one already there (0x2 with 0x40 gives 0x42) and the enchantment goes
    // from 1 to 9.
    CWeaponIdentification inSlot;
    types.Apply(orc, 3, 0, inSlot);
    EXPECT_EQ(inSlot.m_flags, 0x2u | 0x40u);
    EXPECT_EQ(inSlot.m_enchantment, 9u);
    // An item type of the weapon filters the entries naming another.
    CWeaponIdentification typed;
    // With type 7 given, the first entry, naming 5, is skipped and the second, naming 7, now
    // applies; before, it was the one left out.
    types.Apply(orc, 1, 7, typed);
    EXPECT_EQ(typed.m_itemType, 7);
    EXPECT_EQ(typed.m_enchantment, 4u);
}

TEST(CImmunitiesAITypeTest, EqualityIgnoresNamesButNotOrder)
{
    CImmunitiesAIType a, b;
    EXPECT_TRUE(a.IsEqual(b));
    // The last argument is the instance, which does count in the comparison, as the 12 against 13
    // at the end shows.
    CAIObjectType first(2, 1, 1, 1, 0, 0, 0, -1);
    CAIObjectType named = first;
    named.m_name = "SOMEONE";
    CAIObjectType second(4, 0, 0, 0, 0, 0, 0, 12);
    a.Add(first);
    a.Add(second);
    b.Add(named);
    // At this point a holds two entries and b one, so a list that is only the beginning of another
    // is not equal to it.
    EXPECT_FALSE(a.IsEqual(b));
    b.Add(second);
    EXPECT_TRUE(a.IsEqual(b));
    CImmunitiesAIType reversed;
    reversed.Add(second);
    reversed.Add(first);
    EXPECT_FALSE(a.IsEqual(reversed));
    CAIObjectType otherInstance = second;
    otherInstance.m_instance = 13;
    CImmunitiesAIType c;
    c.Add(first);
    c.Add(otherInstance);
    EXPECT_FALSE(a.IsEqual(c));
}

TEST(CImmunitiesItemEquipListTest, FindHandsACopyAndEmptyingFreesTheEffects)
{
    // Declared outside the inner block because the type list still deletes an effect, and so
    // writes here, when the block ends.
    int deleted = 0;
    {
        CImmunitiesItemEquipList items;
        CImmunitiesItemTypeEquipList types;
        int32_t strref = 0;
        // A pointer that is not null, never followed, so that the check below can tell a miss that
        // writes null from one that leaves the argument alone. The strref likewise goes from 0 to
        // -1.
        CGameEffect* effect = reinterpret_cast<CGameEffect*>(1);
        EXPECT_FALSE(items.Find(CResRef("SWORD"), strref, effect));
        EXPECT_EQ(strref, -1);
        EXPECT_EQ(effect, nullptr);

        auto* sword = new CImmunitiesItemEquip;
        sword->m_resRef = "SWORD";
        sword->m_strref = 12;
        sword->m_effect = new CountedEffect(&deleted);
        items.AddTail(sword);
        // A second entry for the same resource, without an effect. The look-up stops at the first,
        // so it yields strref 12 and not 13.
        auto* plain = new CImmunitiesItemEquip;
        plain->m_resRef = "SWORD";
        plain->m_strref = 13;
        items.AddTail(plain);
        auto* bows = new CImmunitiesItemTypeEquip;
        bows->m_itemType = 15;
        bows->m_strref = 30;
        bows->m_effect = new CountedEffect(&deleted);
        types.AddTail(bows);

        // Asked in lower case, as resource names compare without regard to case.
        ASSERT_TRUE(items.Find(CResRef("sword"), strref, effect));
        EXPECT_EQ(strref, 12);
        ASSERT_NE(effect, nullptr);
        // A different pointer means the list still owns its effect; deleting what Find handed out
        // leaves the entry intact.
        EXPECT_NE(effect, sword->m_effect);
        delete effect;  // the caller's copy; the base class deletes plainly
        ASSERT_TRUE(types.Find(15, strref, effect));
        EXPECT_EQ(strref, 30);
        delete effect;
        EXPECT_FALSE(types.Find(16, strref, effect));

        items.ClearAll();
        // One and not two: the bows' effect is still held by the other list. The copies deleted
        // above did not count, being plain effects without the counter.
        EXPECT_EQ(deleted, 1);
        EXPECT_TRUE(items.IsEmpty());
    }
    // The type list let go of its effect as it went.
    EXPECT_EQ(deleted, 2);
}

TEST(CImmunitiesSpellListTest, LookupsSkipUnflaggedEntriesWhenAsked)
{
    CImmunitiesSpellList spells;
    // Both entries name the same spell and differ in their last field, the flag. Asked with false,
    // Find returns the first, strref 5; asked with true, it passes over the entry whose flag is 0
    // and returns 6.
    spells.AddTail(new CImmunitySpell{CResRef("SPWI101"), 5, 0});
    spells.AddTail(new CImmunitySpell{CResRef("SPWI101"), 6, 1});
    EXPECT_EQ(spells.Find(CResRef("SPWI101"), false)->m_strref, 5);
    EXPECT_EQ(spells.Find(CResRef("SPWI101"), true)->m_strref, 6);
    EXPECT_FALSE(spells.Contains(CResRef("SPWI102"), false));

    CImmunitiesSchoolAndSecondaryDecrementing schools;
    EXPECT_FALSE(schools.Contains(3));
    // Contains looks at the first number of an entry only, so 3 is found while 2, the second
    // number, is not.
    schools.AddTail(new CSchoolAndSecondaryDecrementing{3, 2});
    EXPECT_TRUE(schools.Contains(3));
    EXPECT_FALSE(schools.Contains(2));
}

TEST(EffectiveStatsImagesTest, ListsTravelAsImagesOfWholeElements)
{
    // Colour ranges: a 5-byte image holds two whole elements.
    const uint8_t rangeImage[5] = {1, 20, 48, 21, 9};
    CColorRanges ranges;
    // An element is two bytes, location then colour. Five bytes give (1, 20) and (48, 21), and the
    // odd 9 at the end is dropped.
    ranges.Unmarshal(rangeImage, 5);
    ASSERT_EQ(ranges.GetCount(), 2);
    EXPECT_EQ(ranges.GetHead()->m_location, 1);
    EXPECT_EQ(ranges.GetTail()->m_location, 48);
    EXPECT_EQ(ranges.GetTail()->m_color, 21);
    uint8_t* out = nullptr;
    // Marshal allocates the array and the caller must release it with delete[], hence the
    // unique_ptr of an array after each successful call.
    ASSERT_EQ(ranges.Marshal(&out), 4u);
    std::unique_ptr<uint8_t[]> rangesOut(out);
    EXPECT_EQ(std::memcmp(out, rangeImage, 4), 0);

    CColorEffects effects;
    effects.AddTail(new CColorEffect{1, 4, 0x112233, 0x1FF});
    effects.AddTail(new CColorEffect{2, 16, 0xAABBCC, 3});
    ASSERT_EQ(effects.Marshal(&out), 24u);
    std::unique_ptr<uint8_t[]> effectsOut(out);
    // Twelve bytes an element: two single bytes, two zero bytes of padding, then colour and
    // parameter as little-endian 32-bit numbers, so 0x112233 is stored as 33 22 11 00. The padding
    // is compared too and must therefore be zero.
    const uint8_t first[12] = {1, 4, 0, 0, 0x33, 0x22, 0x11, 0, 0xFF, 0x01, 0, 0};
    EXPECT_EQ(std::memcmp(out, first, 12), 0);
    CColorEffects back;
    // A length of 35 is two elements of 12 and 11 bytes over, one short of a third, so two come
    // back.
    back.Unmarshal(out, 24 + 11);
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_EQ(back.GetTail()->m_location, 16);
    EXPECT_EQ(back.GetTail()->m_color, 0xAABBCCu);
    EXPECT_EQ(back.GetHead()->m_parameter, 0x1FFu);

    CImmunitiesWeapon weapons;
    weapons.AddTail(new CWeaponIdentification{20, 0x10, 0x12, 3});
    weapons.AddTail(new CWeaponIdentification{0, 0, 0, 1});
    ASSERT_EQ(weapons.Marshal(&out), 32u);
    std::unique_ptr<uint8_t[]> weaponsOut(out);
    const uint8_t firstWeapon[16] = {20, 0, 0, 0, 0x10, 0, 0, 0, 0x12, 0, 0, 0, 3, 0, 0, 0};
    EXPECT_EQ(std::memcmp(out, firstWeapon, 16), 0);
    CImmunitiesWeapon weaponsBack;
    // One byte short of the 32 that two elements need, so only the first is read.
    weaponsBack.Unmarshal(out, 31);
    ASSERT_EQ(weaponsBack.GetCount(), 1);
    EXPECT_EQ(weaponsBack.GetHead()->m_mask, 0x12u);

    // Empty lists give nothing to carry.
    out = reinterpret_cast<uint8_t*>(1);
    EXPECT_EQ(CColorRanges().Marshal(&out), 0u);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(CColorEffects().Marshal(&out), 0u);
    EXPECT_EQ(CImmunitiesWeapon().Marshal(&out), 0u);
    EXPECT_EQ(out, nullptr);
    CColorRanges none;
    // A null image gives no elements even with a length, and one byte is less than a whole range.
    none.Unmarshal(nullptr, 8);
    none.Unmarshal(rangeImage, 1);
    EXPECT_TRUE(none.IsEmpty());
}

TEST(EffectiveStatsListCopyTest, CopiesEndWithTheSourcesElementsWhateverTheyHeldBefore)
{
    // Covers growing from nothing, growing past what is held, shrinking, shrinking to nothing and
    // equal lengths, so that both reused and surplus entries are met.
    const struct {
        int held, source;
    } cases[] = {{0, 3}, {1, 3}, {3, 1}, {3, 0}, {2, 2}};
    for (const auto& c : cases) {
        CImmunitiesProjectile values, valueSource;
        CImmunitiesWeapon records, recordSource;
        CImmunitiesAIType kinds, kindSource;
        for (int i = 0; i < c.held; ++i) {
            // Held entries are numbered from 100 and source entries from 1, so a leftover cannot
            // pass for a copied one.
            values.Add(100 + i);
            records.AddTail(new CWeaponIdentification{uint16_t(100 + i), 0, 0, 0});
            kinds.Add(CAIObjectType(uint8_t(100 + i), 0, 0, 0, 0, 0, 0, -1));
        }
        for (int i = 0; i < c.source; ++i) {
            valueSource.Add(i + 1);
            recordSource.AddTail(new CWeaponIdentification{uint16_t(i + 1), 0, 0, 0});
            kindSource.Add(CAIObjectType(uint8_t(i + 1), 0, 0, 0, 0, 0, 0, -1));
        }
        // Effects are copied over the ones held, in place where the class
        // is the same; a class of its own copy (hit points) is never made
        // over a plain effect's storage as a plain effect.
        CImmunitiesEffect effects, effectSource;
        for (int i = 0; i < c.held; ++i)
            effects.AddTail(new CGameEffect(100 + i, 0, 0));
        // The second source effect is of the hit points class. In the {2, 2} case it meets a plain
        // effect at the same place, which therefore has to be replaced and not overwritten.
        for (int i = 0; i < c.source; ++i) {
            CGameEffect* effect = i == 1 ? new CGameEffectHitPoints(CGameEffectHitPoints::kOpcode, i, 0)
                                         : new CGameEffect(i + 1, i, 0);
            effect->m_compareIdOnly = i == 0;
            effectSource.AddTail(effect);
        }
        values.Copy(valueSource);
        records.Copy(recordSource);
        kinds.Copy(kindSource);
        effects.Copy(effectSource);
        // Asserted before the walk, since GetNext must not be called past the end of a shorter
        // list.
        ASSERT_EQ(effects.GetCount(), c.source);
        POSITION mine = effects.GetHeadPosition();
        POSITION theirs = effectSource.GetHeadPosition();
        for (int i = 0; i < c.source; ++i) {
            const CGameEffect* copy = effects.GetNext(mine);
            const CGameEffect* original = effectSource.GetNext(theirs);
            EXPECT_NE(copy, original);
            // Compares the classes of the objects themselves, not of the pointers, so a hit points
            // effect copied as a plain one is caught.
            EXPECT_EQ(typeid(*copy), typeid(*original)) << i;
            EXPECT_EQ(copy->m_effectId, original->m_effectId);
            EXPECT_EQ(copy->m_effectAmount, i);
            EXPECT_EQ(copy->m_compareIdOnly, i == 0);
        }
        // A list copied onto itself keeps its own entries.
        effects.Copy(effects);
        EXPECT_EQ(effects.GetCount(), c.source);
        ASSERT_EQ(values.GetCount(), c.source) << c.held << "/" << c.source;
        ASSERT_EQ(records.GetCount(), c.source);
        ASSERT_TRUE(kinds.IsEqual(kindSource));
        POSITION value = values.GetHeadPosition();
        POSITION record = records.GetHeadPosition();
        for (int i = 0; i < c.source; ++i) {
            // This list keeps plain numbers in its pointer-sized slots, so the element is cast
            // back and never followed.
            EXPECT_EQ(reinterpret_cast<intptr_t>(values.GetNext(value)), i + 1);
            EXPECT_EQ(records.GetNext(record)->m_itemType, i + 1);
        }
        // The copy holds records of its own.
        if (c.source > 0) {
            EXPECT_NE(records.GetHead(), recordSource.GetHead());
        }
    }
}
