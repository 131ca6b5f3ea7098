// The result lists that effects fill in a creature's statistics: who frees
// what when a list is emptied, destroyed or copied. Records without a
// destructor of their own are watched by the leak checker of the test build;
// effects and persistent effects count their deletions here.

#include "tarvon/actions/CEffectiveStats.h"
#include "tests/tarvon/effects/EffectTargetFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Checks who owns the elements in the result lists of a creature's statistics. Two element classes
// raise this counter in their destructors, so a number tells how many elements a list has freed.
// FillEmptyAndDestroy takes a list through emptying and destruction, a second test assigns one
// statistics block to another, and the last deletes a whole creature. The counters are globals
// shared by the tests, so a test sets those it reads to zero right before the step it measures.
int g_deleted = 0;
// Expected to stay 0: freeing a stored result must not run the OnRemove hook, which belongs to
// taking an effect off a creature.
int g_removed = 0;

class CountedEffect : public CGameEffect {
public:
    using CGameEffect::CGameEffect;
    ~CountedEffect() override { ++g_deleted; }
    // Keeps the counting type in copies, so copies made by a list are counted when they are freed
    // too. A copy of the plain base type would escape the count.
    CGameEffect* Copy() const override { return CopyAs<CountedEffect>(); }
    void OnRemove(CGameSprite*) override { ++g_removed; }
};

class CountedPersistent : public CPersistantEffect {
public:
    explicit CountedPersistent(int value) : m_value(value) {}
    ~CountedPersistent() override { ++g_deleted; }
    // The value goes along, which lets the assignment test see which element was copied to which
    // place.
    CPersistantEffect* Copy() const override { return new CountedPersistent(m_value); }
    int m_value;
};

// Two elements in, emptied; two more in, then the list destroyed through
// its base, as its owner does.
template <class List, class Make>
void FillEmptyAndDestroy(Make make)
{
    // The list is made on the heap because it is later deleted through a base pointer. A fresh
    // element comes from each call of make, so a list that frees counted elements reaches 4: two
    // in ClearAll and two in its destructor.
    auto* list = new List;
    list->AddTail(make());
    list->AddTail(make());
    list->ClearAll();
    EXPECT_TRUE(list->IsEmpty());
    list->AddTail(make());
    list->AddTail(make());
    CPtrList* base = list;
    // Relies on the virtual destructor of CPtrList; without one the derived list's clean-up would
    // not run for the last two elements.
    delete base;
}

// Fills a record with values that can be recognised later: the assignment test reads back the
// trigger id, flags, time, spell and source id to see that nothing was dropped on the way.
CContingency* Contingency(const char* spell, int32_t sourceId)
{
    auto* record = new CContingency;
    record->m_condition = CAITrigger(0x4001, 3);
    // A text on the heap gives the leak checker something to find if a record is freed without its
    // condition.
    record->m_condition.m_name1 = "a condition text long enough to be held on the heap";
    record->m_spell1 = spell;
    record->m_flags = 1;
    record->m_instanceEffect.m_effectId = 232;
    record->m_instanceEffect.m_sourceId = sourceId;
    record->m_instanceEffect.m_res = spell;
    record->m_lastFiringTime = 500;
    return record;
}

// Runs the same fill, empty and destroy sequence for each list type and compares the deletions
// counted.
TEST(CEffectiveStatsListsTest, EveryListFreesWhatItOwnsWhenEmptiedAndWhenDestroyed)
{
    struct Row {
        const char* list;
        std::function<void()> run;
        // It is 4 where the elements are counted ones or own a counted one, and 0 where the
        // elements do not count and the leak checker has to notice a loss.
        int counted; // deletions the counted elements show
    };
    // Several rows capture this by reference, so it has to outlive the loop that runs them.
    const CAIObjectType kind(2, 0, 0, 0, 0, 0, 0, -1);
    const Row rows[] = {
        {"CImmunitiesEffect", [] { FillEmptyAndDestroy<CImmunitiesEffect>([] { return new CountedEffect(101, 0, 0); }); }, 4},
        {"CApplyEffectList", [] { FillEmptyAndDestroy<CApplyEffectList>([] { return new CountedEffect(12, 0, 0); }); }, 4},
        {"CPersistantEffectListRegenerated",
         [] { FillEmptyAndDestroy<CPersistantEffectListRegenerated>([] { return new CountedPersistent(1); }); }, 4},
        {"CContingencyList", [] { FillEmptyAndDestroy<CContingencyList>([] { return Contingency("SPWI999", 1); }); }, 0},
        {"CSelectiveBonusList",
         [&] { FillEmptyAndDestroy<CSelectiveBonusList>([&] { return new CSelectiveBonus{kind, 2}; }); }, 0},
        {"CImmunitiesAIType", [&] { FillEmptyAndDestroy<CImmunitiesAIType>([&] { return new CAIObjectType(kind); }); },
         0},
        {"CSelectiveWeaponTypeList",
         [&] { FillEmptyAndDestroy<CSelectiveWeaponTypeList>([&] { return new CSelectiveWeaponType{1, kind, {}}; }); },
         0},
        {"CCriticalEntryList", [] { FillEmptyAndDestroy<CCriticalEntryList>([] { return new CCriticalEntry; }); }, 0},
        {"CImmunitiesSpellList", [] { FillEmptyAndDestroy<CImmunitiesSpellList>([] { return new CImmunitySpell; }); },
         0},
        {"CImmunitiesItemEquipList",
         [] {
             FillEmptyAndDestroy<CImmunitiesItemEquipList>([] {
                 auto* entry = new CImmunitiesItemEquip;
                 // The entry itself is not counted, but the effect it points to is. Four deletions
                 // therefore show that freeing an entry also frees its effect.
                 entry->m_effect = new CountedEffect(180, 0, 0);
                 return entry;
             });
         },
         4},
        {"CImmunitiesItemTypeEquipList",
         [] { FillEmptyAndDestroy<CImmunitiesItemTypeEquipList>([] { return new CImmunitiesItemTypeEquip; }); }, 0},
        {"CImmunitiesWeapon", [] { FillEmptyAndDestroy<CImmunitiesWeapon>([] { return new CWeaponIdentification; }); },
         0},
        {"CImmunitiesSchoolAndSecondaryDecrementing",
         [] {
             FillEmptyAndDestroy<CImmunitiesSchoolAndSecondaryDecrementing>(
                 [] { return new CSchoolAndSecondaryDecrementing{3, 2}; });
         },
         0},
        {"CColorRanges", [] { FillEmptyAndDestroy<CColorRanges>([] { return new CColorRange{2, 40}; }); }, 0},
        {"CColorEffects", [] { FillEmptyAndDestroy<CColorEffects>([] { return new CColorEffect; }); }, 0},
        // A value list holding one type twice frees nothing but its nodes.
        {"CImmunitiesProjectile",
         [] { FillEmptyAndDestroy<CImmunitiesProjectile>([] { return reinterpret_cast<void*>(intptr_t(7)); }); }, 0},
        {"CImmunitiesSchoolAndSecondary",
         [] { FillEmptyAndDestroy<CImmunitiesSchoolAndSecondary>([] { return reinterpret_cast<void*>(intptr_t(4)); }); },
         0},
    };
    for (const Row& row : rows) {
        // Set to zero for each row, so a wrong count is reported against the list that caused it.
        g_deleted = g_removed = 0;
        row.run();
        EXPECT_EQ(g_deleted, row.counted) << row.list;
        EXPECT_EQ(g_removed, 0) << row.list << ": freed results are no removal from a creature";
    }
}

// Assigns onto a block that already holds results, so freeing the old ones and copying the new
// ones are checked in one step.
TEST(CEffectiveStatsListsTest, AssignmentFreesTheOldResultsAndCopiesTheSourcesWhole)
{
    CEffectiveStats source;
    source.m_contingencies.AddTail(Contingency("SPWI701", 77));
    source.m_spellImmunities.AddTail(new CImmunitySpell{CResRef("SPWI101"), 5, 1});
    source.m_regeneratedEffects.AddTail(new CountedPersistent(3));
    source.m_regeneratedEffects.AddTail(new CountedPersistent(4));
    // Differs from the 9 set on the target below, so the value found after the assignment tells
    // whose count survived.
    source.m_regeneratedEffects.m_nPassCount = 5;
    source.m_meleeHitEffects.AddTail(new CountedEffect(12, 6, 0));

    CEffectiveStats copy;
    copy.m_contingencies.AddTail(Contingency("SPWI801", 1));
    copy.m_contingencies.AddTail(Contingency("SPWI802", 2));
    copy.m_regeneratedEffects.AddTail(new CountedPersistent(9));
    copy.m_regeneratedEffects.m_nPassCount = 9;
    // Set after both blocks are filled, so the count covers the assignment alone.
    g_deleted = 0;
    copy = source;
    // Of the old contents only the persistent effect is a counted one. A deleted source element or
    // a discarded temporary copy would raise the number above 1.
    EXPECT_EQ(g_deleted, 1) << "the old persistent effect";

    // Contingencies field by field, the instance effect's state included.
    ASSERT_EQ(copy.m_contingencies.GetCount(), 1);
    const CContingency* theirs = source.m_contingencies.GetHead();
    const CContingency* mine = copy.m_contingencies.GetHead();
    EXPECT_NE(mine, theirs);
    EXPECT_EQ(mine->m_spell1, "SPWI701");
    EXPECT_EQ(mine->m_condition.m_triggerId, 0x4001);
    EXPECT_EQ(mine->m_condition.m_name1, theirs->m_condition.m_name1);
    EXPECT_EQ(mine->m_flags, 1u);
    EXPECT_EQ(mine->m_lastFiringTime, 500u);
    EXPECT_EQ(mine->m_instanceEffect.m_sourceId, 77);
    EXPECT_EQ(mine->m_instanceEffect.m_res, "SPWI701");
    // RemoveHead hands the record over without freeing it, so it is deleted here. The source's
    // text is read afterwards to show that the two records share no memory.
    delete copy.m_contingencies.RemoveHead();
    ASSERT_EQ(source.m_contingencies.GetCount(), 1);
    EXPECT_EQ(source.m_contingencies.GetHead()->m_condition.m_name1,
              "a condition text long enough to be held on the heap");

    // Records by value: a spell immunity keeps its flag.
    ASSERT_EQ(copy.m_spellImmunities.GetCount(), 1);
    EXPECT_EQ(copy.m_spellImmunities.GetHead()->m_flag, 1);
    EXPECT_NE(copy.m_spellImmunities.Find(CResRef("SPWI101"), true), nullptr);

    // Persistent effects and hit effects are copies of their own.
    ASSERT_EQ(copy.m_regeneratedEffects.GetCount(), 2);
    EXPECT_NE(copy.m_regeneratedEffects.GetHead(), source.m_regeneratedEffects.GetHead());
    // The cast is sound because CountedPersistent copies itself as its own type. Finding 4 at the
    // tail shows that the order 3, 4 was kept.
    EXPECT_EQ(static_cast<CountedPersistent*>(copy.m_regeneratedEffects.GetTail())->m_value, 4);
    ASSERT_EQ(copy.m_meleeHitEffects.GetCount(), 1);
    EXPECT_NE(copy.m_meleeHitEffects.GetHead(), source.m_meleeHitEffects.GetHead());
    EXPECT_EQ(copy.m_meleeHitEffects.GetHead()->m_effectAmount, 6);

    // The pass count belongs to the block: copying, emptying and the
    // resets leave it.
    EXPECT_EQ(copy.m_regeneratedEffects.m_nPassCount, 9);
    // The element copies go, but the count of 9 stays with the list.
    copy.m_regeneratedEffects.ClearAll();
    EXPECT_EQ(copy.m_regeneratedEffects.m_nPassCount, 9);
    copy.SetFromBaseStats(CCreatureFileBaseStats{});
    copy.Reset();
    EXPECT_EQ(copy.m_regeneratedEffects.m_nPassCount, 9);
    // A new list starts at 0, so the 9 above is a value that was kept and not a default.
    EXPECT_EQ(CPersistantEffectListRegenerated().m_nPassCount, 0);
}

class CEffectiveStatsCreatureTest : public EffectTargetTest {};

TEST_F(CEffectiveStatsCreatureTest, ACreatureGoesWithTheResultsOfItsStatistics)
{
    CGameSprite* creature = Creature(255);
    ASSERT_NE(creature, nullptr);
    // Each of the three blocks gets its own elements, one of them a counted effect, so a block
    // whose lists are not freed shows up as a missing deletion.
    for (CEffectiveStats* block : {&creature->m_derivedStats, &creature->m_previousStats, &creature->m_bonusStats}) {
        block->m_schoolImmunityDecrements.AddTail(new CSchoolAndSecondaryDecrementing{2, 3});
        block->m_schoolImmunityDecrements.AddTail(new CSchoolAndSecondaryDecrementing{5, 1});
        block->m_effectImmunities.AddTail(new CountedEffect(25, 0, 0));
        block->m_contingencies.AddTail(Contingency("SPWI701", creature->m_id));
    }
    g_deleted = g_removed = 0;
    // The creature is taken out of the registry before it is deleted, so its id no longer leads to
    // freed memory.
    Game().m_objectRegistry.Delete(uint32_t(creature->m_id));
    delete creature;
    // One counted effect per block, three blocks.
    EXPECT_EQ(g_deleted, 3);
    EXPECT_EQ(g_removed, 0);
}

} // namespace
