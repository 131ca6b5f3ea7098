// Spell resource access: header fields, abilities and the effects made for
// a caster.

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/objects/CGameAIBase.h"
#include "tarvon/rules/CSpell.h"
#include "tests/tarvon/rules/ItemFixture.h"

#include <cstring>
#include <memory>

namespace {

// Checks that a spell resource gives back its header fields and abilities, and that the effects
// built from it carry the right source, school, caster level and save modifier. Setup writes
// SPWI101, with two abilities and one casting effect, and SPPR101, with school 0, before it calls
// Start(). Each test then builds a CSpell by name and compares the getters with the written
// values. The data loads on demand, so the order of calls on a new CSpell matters.
class CSpellTest : public ItemAppTest {
protected:
    void SetUp() override
    {
        ItemAppTest::SetUp();
        datakit::SpellFileData spell;
        spell.name = 500;
        spell.sound = "CAS_M01";
        spell.flags = 0x4400;
        spell.spellType = 1;
        spell.exclusion = 0x200;
        spell.castingGraphic = 7;
        spell.school = 3;
        spell.secondaryType = 4;
        // The upper 16 bits are set on purpose: GetLevel() must give 2, the low half, and not
        // 0x10002.
        spell.level = 0x10002;
        spell.icon = "SPWI101B";
        spell.description = 501;
        datakit::SpellAbilityRecord ability;
        datakit::EffectRecord damage = Effect(12, 1, 6);
        damage.saveBonus = 0;
        ability.effects = {damage, Effect(364)};
        datakit::SpellAbilityRecord second;
        second.effects = {Effect(17, 1, 8)};
        spell.abilities = {ability, second};
        spell.castingEffects = {Effect(215, 1)};
        Spell("SPWI101", spell);
        datakit::SpellFileData plain;
        plain.school = 0;
        datakit::SpellAbilityRecord plainAbility;
        plainAbility.effects = {Effect(12, 1)};
        plain.abilities = {plainAbility};
        Spell("SPPR101", plain);
        Start();
    }
};

TEST_F(CSpellTest, AccessorsAndTheirNeutralValues)
{
    CSpell spell(CResRef("SPWI101"));
    // GetAbility() does not load the data itself and gives null until another call, here
    // IsValid(), has demanded it. This check has to stay first.
    EXPECT_EQ(spell.GetAbility(0), nullptr) << "nothing demanded the data yet";
    EXPECT_TRUE(spell.IsValid());
    EXPECT_NE(spell.GetAbility(1), nullptr);
    EXPECT_EQ(spell.GetAbility(2), nullptr);
    EXPECT_EQ(spell.GetAbilityCount(), 2);
    EXPECT_EQ(spell.GetLevel(), 2);
    EXPECT_EQ(spell.GetExclusionFlags(), 0x200u);
    EXPECT_EQ(spell.GetNameStrref(), 500);
    EXPECT_EQ(spell.GetDescriptionStrref(), 501);
    EXPECT_EQ(spell.GetSpellType(), 1);
    EXPECT_EQ(spell.GetFlags(), 0x4400u);
    EXPECT_EQ(spell.GetSchool(), 3);
    EXPECT_EQ(spell.GetCastingGraphic(), 7);
    EXPECT_EQ(spell.GetSoundResRef(), "CAS_M01");
    EXPECT_EQ(spell.GetCastingEffectCount(), 1);
    // The name fills all 8 bytes and leaves no room for a terminator, so the bytes are compared
    // with memcmp and not as a C string.
    uint8_t icon[8] = {};
    EXPECT_TRUE(spell.GetIconResRef(icon));
    EXPECT_EQ(std::memcmp(icon, "SPWI101B", 8), 0);

    CSpell missing(CResRef("NOSPELL"));
    EXPECT_FALSE(missing.GetResRef().IsValid());
    EXPECT_FALSE(missing.IsValid());
    EXPECT_EQ(missing.GetAbilityCount(), 0);
    EXPECT_EQ(missing.GetAbility(0), nullptr);
    EXPECT_EQ(missing.GetLevel(), 0);
    EXPECT_EQ(missing.GetNameStrref(), -1);
    EXPECT_EQ(missing.GetDescriptionStrref(), -1);
    EXPECT_EQ(missing.GetSpellType() + missing.GetSchool() + missing.GetCastingGraphic(), 0);
    EXPECT_EQ(missing.GetFlags() | missing.GetExclusionFlags(), 0u);
    EXPECT_FALSE(missing.GetSoundResRef().IsValid());
    EXPECT_EQ(missing.GetCastingEffectCount(), 0);
    EXPECT_EQ(missing.GetCastingEffect(0), nullptr);
    EXPECT_EQ(missing.GetAbilityEffect(0, 0, nullptr), nullptr);
    // On failure GetIconResRef() must leave the caller's buffer alone; the preset letters would
    // show a write.
    uint8_t field[8] = {'K', 'E', 'E', 'P'};
    EXPECT_FALSE(missing.GetIconResRef(field));
    EXPECT_EQ(std::memcmp(field, "KEEP", 4), 0);
}

TEST_F(CSpellTest, EffectsCarryTheSpellAndTheCaster)
{
    CSpell spell(CResRef("SPWI101"));
    // The caller owns the returned effect, so each non-null result goes into a unique_ptr.
    std::unique_ptr<CGameEffect> cast(spell.GetCastingEffect(0));
    ASSERT_NE(cast, nullptr);
    EXPECT_EQ(cast->m_effectId, 215);
    // Casting effects have source type 0, ability effects 1 (checked below).
    EXPECT_EQ(cast->m_sourceType, 0);
    EXPECT_EQ(spell.GetCastingEffect(1), nullptr);
    EXPECT_EQ(spell.GetAbilityEffect(0, 1, nullptr), nullptr) << "opcode 364 makes no effect";
    // Ability 0 holds two effects, so index 2 is the first past the end; the next line does the
    // same for the ability index.
    EXPECT_EQ(spell.GetAbilityEffect(0, 2, nullptr), nullptr);
    EXPECT_EQ(spell.GetAbilityEffect(5, 0, nullptr), nullptr);

    std::unique_ptr<CGameEffect> effect(spell.GetAbilityEffect(0, 0, nullptr));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->m_school, 3);
    EXPECT_EQ(effect->m_secondaryType, 4);
    EXPECT_EQ(effect->m_sourceType, 1);
    EXPECT_EQ(effect->m_sourceRes, "SPWI101");
    EXPECT_EQ(effect->m_sourceFlags, 0x4400u);
    EXPECT_EQ(effect->m_casterLevel, 0) << "without a caster the factory's level stays";

    // A specialist of the spell's school saves worse against it.
    CGameSprite specialist;
    // This kit value matches school 3 and lowers the save modifier from the written 0 to -2. The
    // 0x80 used for the other sprite does not match and leaves it at 0.
    specialist.m_baseKit = 0x100;
    specialist.m_derivedStats.m_level1 = 7;
    specialist.m_aiObjectType = CAIObjectType(0, 0, 1, 1, 0, 0, 0, -1);
    std::unique_ptr<CGameEffect> onSpecialist(spell.GetAbilityEffect(0, 0, &specialist));
    EXPECT_EQ(onSpecialist->m_saveMod, -2);
    EXPECT_EQ(onSpecialist->m_casterLevel, 7);
    CGameSprite other;
    other.m_baseKit = 0x80;
    std::unique_ptr<CGameEffect> onOther(spell.GetAbilityEffect(0, 0, &other));
    EXPECT_EQ(onOther->m_saveMod, 0);
    EXPECT_EQ(onOther->m_casterLevel, 1);
    // School 0 is never changed.
    CSpell plain(CResRef("SPPR101"));
    // The same specialist got -2 from the school 3 spell, so the 0 here comes from the spell's
    // school and not from the caster.
    std::unique_ptr<CGameEffect> unschooled(plain.GetAbilityEffect(0, 0, &specialist));
    ASSERT_NE(unschooled, nullptr);
    EXPECT_EQ(unschooled->m_saveMod, 0);

    // A door or container casts at level 1.
    CGameAIBase door;
    door.m_type = OBJECT_DOOR;
    // Ability 1 has a single effect, 17, which also shows that the first argument picks the
    // ability.
    std::unique_ptr<CGameEffect> fromDoor(spell.GetAbilityEffect(1, 0, &door));
    ASSERT_NE(fromDoor, nullptr);
    EXPECT_EQ(fromDoor->m_casterLevel, 1);
    EXPECT_EQ(fromDoor->m_effectId, 17);
    EXPECT_EQ(fromDoor->m_saveMod, 0);
}

} // namespace
