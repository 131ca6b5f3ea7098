// The movement, speed and casting effects on fighters of the real
// application, made by the effect factory and stepped by the creature's own
// statistics pass: the movement scale of the animation, the end of a held
// modal state once the creature walks, sight, mental and physical speed,
// spell failure, casting time, caster level and the wild-surge modifier;
// and a fighter from its creature file wearing an item and under a spell
// made by the data kit.

#include "tarvon/effects/EffectsSpeed.h"
#include "tarvon/rules/CSpell.h"
#include "tests/tarvon/effects/CombatEffectFixture.h"

#include <vector>

namespace {

class MovementSpeedEffectsTest : public CombatEffectTest {
protected:
    CGameSprite* WithBody(const std::vector<Offered>& effects, uint32_t animation)
    {
        return With(effects, [&](auto& f) { f.animation = animation; });
    }
};

TEST_F(MovementSpeedEffectsTest, MovementRateOnTheAnimationsScale)
{
    struct Row {
        const char* what;
        std::vector<Offered> effects;
        uint32_t animation;
        uint8_t scale;
    };
    const Row rows[] = {
        {"a body without a base scale ignores them all", {{176, 7, 1, 0}, {126, 3, 0, 0}}, kRooted, 0},
        {"-3 on 2 wraps to 255", {{126, -3, 0, 0}}, kSlowWalker, 255},
        {"set 7", {{176, 7, 1, 0}}, kWalker, 7},
        {"50 percent of the base 9", {{126, 50, 2, 0}}, kWalker, 4},
        {"50 percent of what the set left", {{126, 6, 1, 0}, {126, 50, 5, 0}}, kWalker, 3},
        {"adds build on each other", {{126, 2, 0, 0}, {176, 1, 0, 0}}, kWalker, 12},
        {"modes 3 and 4 do nothing", {{126, 2, 3, 0}, {126, 2, 4, 0}}, kWalker, 9},
        // A permanent effect asks for a second round of the pass: the adds
        // must not count twice.
        {"a second round starts from the base again", {{126, 2, 0, 0}, {0, 1, 0, 1}}, kWalker, 11},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CGameSprite* creature = WithBody(row.effects, row.animation);
        ASSERT_NE(creature, nullptr);
        ASSERT_NE(creature->m_pAnimation, nullptr);
        Pass(*creature);
        EXPECT_EQ(MoveScale(*creature), row.scale);
        Pass(*creature);
        EXPECT_EQ(MoveScale(*creature), row.scale) << "again on the next pass";
        creature->m_timedEffectList.RemoveAllOfType(creature, 126, nullptr);
        creature->m_timedEffectList.RemoveAllOfType(creature, 176, nullptr);
        Pass(*creature);
        EXPECT_EQ(MoveScale(*creature), creature->m_pAnimation->GetMoveScaleBase()) << "the base once they end";
    }
}

TEST_F(MovementSpeedEffectsTest, ModalStateOfAnotherKindEndsTheEffectOnly)
{
    CGameSprite* creature = Fighter();
    ASSERT_NE(creature, nullptr);
    creature->m_nModalState = 1;
    CGameEffect* watch = Offer(*creature, 363, 0, 0, 0, 2);
    Pass(*creature);
    EXPECT_FALSE(Holds(*creature, watch));
    EXPECT_EQ(creature->m_nModalState, 1);
    EXPECT_EQ(creature->m_bPathUpdate, 0);
}

TEST_F(MovementSpeedEffectsTest, ModalStateEndsOnceTheCreatureWalks)
{
    CGameArea& area = Area({"..........", ".........."});
    CGameSprite* creature = Fighter();
    ASSERT_NE(creature, nullptr);
    Place(*creature, area, CPoint(24, 6));
    creature->m_nModalState = 2;
    auto fromSpell = [&](int32_t opcode, int32_t param1, int32_t timing, uint32_t special, const char* source) {
        CGameEffect* effect = Effect(opcode, param1, 0, timing, special);
        effect->m_sourceRes = source;
        return Offer(*creature, effect);
    };
    CGameEffect* watch = fromSpell(363, 0, 0, 2, "SPSTANCE");
    CGameEffect* worn = fromSpell(0, 2, 2, 0, "SPSTANCE");
    CGameEffect* timed = fromSpell(54, 3, 0, 0, "SPSTANCE");
    CGameEffect* other = fromSpell(54, 1, 0, 0, "SPOTHER");

    // Standing: only the request to look again once it walks.
    Pass(*creature);
    EXPECT_TRUE(Holds(*creature, watch));
    EXPECT_EQ(creature->m_bPathUpdate, 1);
    EXPECT_EQ(creature->m_nModalState, 2);
    EXPECT_EQ(Stat(*creature, 7), 11);

    // It starts walking: its update reacts to the request with a pass.
    creature->SetPath(new int32_t[2]{0, 1}, 2);
    creature->AIUpdate();
    EXPECT_EQ(creature->m_nModalState, 0);
    for (const CGameEffect* gone : {watch, worn, timed})
        EXPECT_FALSE(Holds(*creature, gone));
    EXPECT_TRUE(Holds(*creature, other));
    const CImmunitiesSpellList& immunities = creature->m_derivedStats.m_spellImmunities;
    ASSERT_EQ(immunities.GetCount(), 1);
    EXPECT_EQ(immunities.GetHead()->m_resRef, "SPSTANCE");
    EXPECT_EQ(immunities.GetHead()->m_strref, -1);
    EXPECT_EQ(immunities.GetHead()->m_flag, 1);

    // The removal cut that pass short; the request it left makes the next
    // update step the rest again: the spell's statistics are gone, the
    // other's count, and the immunity has lasted one pass.
    creature->AIUpdate();
    EXPECT_EQ(Stat(*creature, 7), 14);
    EXPECT_EQ(Stat(*creature, 2), 6);
    EXPECT_EQ(creature->m_derivedStats.m_spellImmunities.GetCount(), 0);
}

// An effect of no source takes nothing with it: every effect a script
// made without a source would otherwise go too.
TEST_F(MovementSpeedEffectsTest, ModalStateWithoutASourceKeepsTheOthers)
{
    CGameSprite* creature = Fighter();
    ASSERT_NE(creature, nullptr);
    creature->m_nModalState = 1;
    CGameEffect* watch = Offer(*creature, 363, 0, 0, 0, 0);
    CGameEffect* sibling = Offer(*creature, 54, 2, 0, 0);
    creature->m_pPath = new int32_t[2]{0, 1};
    creature->m_nPathNodes = 2;
    Pass(*creature);
    EXPECT_EQ(creature->m_nModalState, 0);
    EXPECT_FALSE(Holds(*creature, watch));
    EXPECT_TRUE(Holds(*creature, sibling));
    EXPECT_EQ(creature->m_derivedStats.m_spellImmunities.GetCount(), 0);
}

TEST_F(MovementSpeedEffectsTest, SpeedsAndCasting)
{
    struct Row {
        const char* what;
        std::vector<Offered> effects;
        int32_t stat, value;
    };
    const Row rows[] = {
        {"mental set then override", {{189, 5, 1, 0}, {189, 9, 2, 0}}, 77, 9},
        {"mental override then set", {{189, 9, 2, 0}, {189, 5, 1, 0}}, 77, 9},
        {"an add after the override", {{189, 9, 2, 0}, {189, 3, 0, 0}}, 77, 9},
        {"an add after the set", {{189, 5, 1, 0}, {189, 3, 0, 0}}, 77, 5},
        {"adds alone", {{189, 3, 0, 0}, {189, 4, 7, 0}}, 77, 7},
        {"physical speed is the signed byte", {{190, 0x1FE, 9, 0}}, 78, -2},
        {"divine failure by the low byte", {{60, 300, 4, 0}}, 52, 44},
        {"with the other message", {{60, 300, 4, 0}}, 196, 1},
        {"arcane failure", {{60, 30, 0, 0}, {60, 10, 3, 0}}, 51, 40},
        {"other kinds' failure", {{60, 20, 5, 0}}, 194, 20},
        {"failure param2 6 does nothing", {{60, 20, 6, 0}}, 194, 0},
        {"arcane casting time", {{99, 60, 0, 0}, {99, 40, 0, 0}}, 53, 40},
        {"divine casting time", {{99, 70, 1, 0}}, 54, 70},
        {"the last arcane caster level wins", {{191, 3, 0, 0}, {191, 5, 0, 0}}, 79, 5},
        {"divine caster level is signed", {{191, 0x1FE, 1, 0}}, 80, -2},
        {"sight added", {{262, 3, 0, 0}}, 147, 17},
        {"sight set", {{262, 20, 1, 0}, {262, 2, 0, 0}}, 147, 22 > 24 ? 24 : 22},
        {"surge set by the low byte", {{281, 0x105, 1, 0}}, 154, 5},
        {"surge param2 7 does nothing", {{281, 9, 7, 0}}, 154, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CGameSprite* creature = With(row.effects);
        ASSERT_NE(creature, nullptr);
        Pass(*creature);
        EXPECT_EQ(Stat(*creature, row.stat), row.value);
    }
}

TEST_F(MovementSpeedEffectsTest, TheThirdCastingTimeAndTheSurgeOfThePreviousPass)
{
    CGameSprite* creature = With({{99, 80, 2, 0}, {281, 50, 2, 0}, {281, 10, 0, 0}});
    ASSERT_NE(creature, nullptr);
    Pass(*creature);
    EXPECT_EQ(creature->m_derivedStats.m_durationInnate, 80);
    EXPECT_EQ(Stat(*creature, 53), 100);
    EXPECT_EQ(Stat(*creature, 154), 10);
    Pass(*creature);
    EXPECT_EQ(Stat(*creature, 154), 15) << "half the previous 10, and the 10 added";

    std::unique_ptr<CGameEffect> unknown(Effect(281, 4, 7));
    unknown->m_done = 1;
    unknown->ApplyEffect(creature);
    EXPECT_EQ(unknown->m_done, 0);
}

// A fighter read from its creature file wears a ring whose equipping
// effects lower its armour class, raise its right hand's THAC0 bonus and
// give it half an attack; a spell hastes its walk and blesses it.
TEST_F(MovementSpeedEffectsTest, FromRealFilesAndBackAgain)
{
    datakit::ItemFileData ring;
    auto worn = [](uint16_t opcode, uint32_t param1) {
        datakit::EffectRecord effect;
        effect.opcode = opcode;
        effect.timing = 2;
        effect.param1 = param1;
        return effect;
    };
    ring.equipEffects = {worn(0, 2), worn(306, 1), worn(1, 6)};
    Item("CRING", ring);
    datakit::EffectRecord haste;
    haste.opcode = 126;
    haste.param1 = 150;
    haste.param2 = 2;
    haste.duration = 10;
    datakit::EffectRecord bless;
    bless.opcode = 130;
    bless.param1 = 1;
    bless.duration = 10;
    datakit::SpellAbilityRecord ability;
    ability.effects = {haste, bless};
    datakit::SpellFileData spell;
    spell.abilities = {ability};
    Override("SPBLESS.spl", datakit::SpellFile(spell));

    SetTime(1000);
    CGameSprite* creature = Fighter([](auto& f) {
        f.items = {datakit::CreatureItem{"CRING", 0, {1, 0, 0}, 0}};
        f.slots[0] = 0;
    });
    ASSERT_NE(creature, nullptr);
    CSpell source(CResRef("SPBLESS"));
    for (int32_t feature = 0; feature < 2; ++feature)
        creature->AddEffect(source.GetAbilityEffect(0, feature, creature), 1, 0, 0);
    Pass(*creature);
    EXPECT_EQ(Stat(*creature, 2), 4);
    EXPECT_EQ(Stat(*creature, 7), 14);
    EXPECT_EQ(Stat(*creature, 8), 7) << "one and a half attacks";
    EXPECT_EQ(Stat(*creature, 50), 1);
    EXPECT_EQ(Stat(*creature, 84), 1);
    EXPECT_EQ(MoveScale(*creature), 13);

    int ringSlot = 0;
    while (ringSlot < CGameSprite::kSlotCount && creature->m_items[ringSlot] == nullptr)
        ++ringSlot;
    ASSERT_LT(ringSlot, 10) << "worn";
    creature->UnequipSlot(ringSlot, 0);
    SetTime(1000 + 10 * 15);
    Pass(*creature);
    EXPECT_EQ(creature->m_timedEffectList.GetCount(), 0);
    EXPECT_EQ(creature->m_equipedEffectList.GetCount(), 0);
    EXPECT_EQ(Stat(*creature, 2), 6);
    EXPECT_EQ(Stat(*creature, 7), 15);
    EXPECT_EQ(Stat(*creature, 8), 1);
    EXPECT_EQ(Stat(*creature, 50), 0);
    EXPECT_EQ(Stat(*creature, 84), 0);
    EXPECT_EQ(MoveScale(*creature), 9);
}

} // namespace
