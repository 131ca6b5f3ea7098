// The casting support of creatures: caster levels, spell range, the
// casting voice and glow with the casting features, and spending a
// memorised copy.

#include "tarvon/game/CVasGame.h"
#include "tests/tarvon/actions/CastingFixture.h"
#include "tools/datakit/RiffWriter.h"
#include "tools/datakit/SoundFiles.h"
#include "tools/datakit/TwoDAWriter.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

// Runs the casting code of creatures and checks what it returns, what it leaves in the spell sound
// and which effect messages it posts. Each of the three fixtures first registers its spell files,
// with a table or waves where needed, and calls StartObjects last, so that the creatures made by
// the tests find the data in place. Several tests walk a table of cases over one creature that
// lives through the whole test, so a case sets the fields it depends on before the call. Posted
// messages are dropped between cases, because leftovers would be counted for the next one.
class CGameSpriteCastingTest : public CastingTest {
protected:
    void SetUp() override
    {
        CastingTest::SetUp();
        // The second argument is the spell type, 1 for wizard, 2 for priest and 4 for innate, and
        // the third is the spell's level. The level-3 wizard spell is the one whose minimum caster
        // level of 5 shows in the wild kit's cases.
        Spell("SPWI301", 1, 3, {Ability(1)});
        Spell("SPPR101", 2, 1, {Ability(1)});
        Spell("SPIN101", 4, 1, {Ability(1)});
        // The abilities start at levels 1, 5 and 10. Only the first has range 0, so going from
        // level 4 to 5 turns a far point from out of range to in range.
        Spell("RANGED", 1, 1, {Ability(1, 1, 0), Ability(5, 1, 0xFFFF), Ability(10, 1, 0xFFFF)});
        Spell("FAR", 1, 1, {Ability(1, 1, 0xFFFF)});
        // The range is unlimited but the only ability needs level 5, so a refusal for a lower
        // caster can only come from the level.
        Spell("NEEDS5", 1, 1, {Ability(5, 1, 0xFFFF)});
        // Row 0 (level 1): column 0 -3, column 1 +2; the default 8.
        m_tables.push_back({"LVLModWM", datakit::TwoDAWriter("8").Columns({"A", "B"}).Row("1", {"-3", "2"}).Build()});
        StartObjects();
    }
    // A null spell name asks for the level without a spell: the creature is then handed a null
    // pointer instead of the local spell.
    int32_t Level(CGameSprite& creature, const char* spell, int adjust)
    {
        CSpell s{CResRef(spell)};
        return creature.GetCasterLevel(spell ? &s : nullptr, adjust);
    }
};

TEST_F(CGameSpriteCastingTest, CasterLevelFollowsTheSpellTypeAndAWildKitsRoll)
{
    CGameSprite* sorcerer = Caster(CPoint(100, 60), 6);
    // The bonus counts for wizard spells only: SPWI301 gives 6 + 1 = 7, while the innate SPIN101
    // stays at 6.
    sorcerer->m_derivedStats.m_castingLevelBonusArcane = 1;
    // The third argument, 21, makes this creature a divine caster: SPPR101 is cast at 5 here, but
    // at 1 by the sorcerer of level 6.
    CGameSprite* shaman = Caster(CPoint(120, 60), 5, 21);
    CGameSprite* wild = Caster(CPoint(140, 60), 1);
    wild->m_baseKit = 0x80000000u;
    const struct {
        CGameSprite* creature;
        const char* spell;
        int adjust;
        uint8_t roll;
        int32_t level;
    } cases[] = {
        {sorcerer, nullptr, 1, 0, 1},  // no spell
        {sorcerer, "SPWI301", 1, 0, 7}, // arcane level with its bonus; no wild kit
        {sorcerer, "SPPR101", 1, 0, 1}, // no divine levels
        {sorcerer, "SPIN101", 1, 0, 6}, // innate: the effective level
        {shaman, "SPPR101", 1, 0, 5},
        {wild, "SPWI301", 1, 0, 5},     // 1 - 3, raised to the level-3 minimum
        {wild, "SPWI301", 0, 0, 1},     // without adjust
        {wild, "SPWI301", 1, 1, 5},     // 1 + 2 = 3, still the minimum 5
        {wild, "SPWI301", 1, 7, 9},     // beyond the columns: the default 8
        {wild, "SPIN101", 1, 7, 1},     // only wizard spells swing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.spell ? c.spell : "-") + " roll " + std::to_string(c.roll));
        // The roll picks the column of LVLModWM in the row for level 1: 0 gives -3, 1 gives +2,
        // and 7 lies past both columns and gives the default 8, so 1 + 8 = 9. It is set before
        // each call so that no case depends on the roll of the one before.
        c.creature->m_randomRolls19[0] = c.roll;
        EXPECT_EQ(Level(*c.creature, c.spell, c.adjust), c.level);
    }
}

TEST_F(CGameSpriteCastingTest, SpellRangeUsesTheAbilityOfTheLevelPlusTwoCells)
{
    // Cells are 16 wide and 12 high, so x 40 falls in column 2 and y 30 in row 2. Level 4 is one
    // short of the second ability of RANGED.
    CGameSprite* caster = Caster(CPoint(40, 30), 4); // cell (2, 2)
    CSpell ranged{CResRef("RANGED")};
    CSpell far{CResRef("FAR")};
    CSpell needs5{CResRef("NEEDS5")};
    // Distance is compared squared and in cells. Range 0 plus two cells allows 4: two columns away
    // is 4 and passes, three columns is 9 and fails, two columns and one row is 4 + 1 = 5 and
    // fails.
    const struct {
        CSpell* spell;
        CPoint point;
        bool inRange;
    } cases[] = {
        {&ranged, CPoint(40 + 2 * 16, 30), true},       // range 0 of the first ability: 2 cells
        {&ranged, CPoint(40 + 3 * 16, 30), false},      // not 3
        {&ranged, CPoint(40 + 2 * 16, 30 + 12), false}, // 4 + 1 squared units
        {&far, CPoint(5000, 5000), true},               // 0xFFFF is unlimited
        {&needs5, CPoint(40, 30), false},               // level 4 never reaches it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        EXPECT_EQ(caster->IsInSpellRange(*c.spell, c.point), c.inRange);
    }
    // Only the level changes, on the same creature and spell, so the different answer must come
    // from choosing another ability.
    caster->m_derivedStats.m_level1 = 5;
    EXPECT_TRUE(caster->IsInSpellRange(ranged, CPoint(5000, 5000))) << "level 5 takes the second ability";
}

// Adds spells that differ in casting graphic, type or completion sound, the waves they name, and
// one spell with a casting effect for every target kind from 0 to 10.
class CGameSpriteCastingSoundTest : public CastingTest {
protected:
    void SetUp() override
    {
        CastingTest::SetUp();
        // 13, 17 and 20 lie inside the range of graphics that show something; 8 and 35 are the
        // nearest values outside 9 to 34 and test both ends.
        for (int graphic : {13, 17, 20, 8, 35})
            Spell("GFX" + std::to_string(graphic), 1, 1, {Ability(1)}, uint16_t(graphic));
        // Has the same graphic as GFX13 but is a priest spell, so the two voices may differ only
        // in the letter for the type: CHA_FP01 against CHA_FM01.
        Spell("PGFX13", 2, 1, {Ability(1)}, 13);
        Spell("DONE", 1, 1, {Ability(1)}, 0, "DONESND");
        const std::string pcm = datakit::PcmBytes(std::vector<int16_t>(64, 100));
        for (const char* sound : {"DONESND", "CHA_FM01", "CHA_SM01", "CHA_MM01", "CHA_FP01"})
            m_files.push_back({std::string(sound) + ".wav",
                               datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)}, {"data", pcm}})});
        datakit::SpellFileData features;
        features.spellType = 1;
        features.abilities = {Ability(1)};
        // The target kind is also stored as the effect's amount, so that a posted copy can be
        // traced back to the record it came from.
        for (uint8_t kind = 0; kind <= 10; ++kind) {
            datakit::EffectRecord effect;
            effect.opcode = 17;
            effect.targetType = kind;
            effect.param1 = kind;
            features.castingEffects.push_back(effect);
        }
        m_files.push_back({"FEATURES.spl", datakit::SpellFile(features)});
        StartObjects();
    }
};

TEST_F(CGameSpriteCastingSoundTest, VoiceAndGlowFollowSpeedGenderTypeAndGraphic)
{
    CGameSprite* caster = Caster(CPoint(100, 60), 1);
    // A fixed clock makes the end of the glow exact: at speed 5 it is 1000 + 5 * 10 + 4 = 1054,
    // and at speed 0 it is 1004.
    m_game->m_worldTime.m_gameTime = 1000;
    const struct {
        const char* spell;
        uint8_t gender;
        uint16_t speed;
        uint32_t state;
        int32_t suppressed;
        int32_t optionOff;
        const char* sound;
        int32_t glowOpcode;
        uint32_t glowParam1;
    } cases[] = {
        {"GFX13", 2, 5, 0, 0, 0, "CHA_FM01", 140, 0},
        {"GFX13", 2, 2, 0, 0, 0, "CHA_SM01", 140, 0},
        {"GFX13", 1, 5, 0, 0, 0, "CHA_MM01", 140, 0},
        {"GFX13", 3, 5, 0, 0, 0, "CHA_SM01", 140, 0},
        {"PGFX13", 2, 5, 0, 0, 0, "CHA_FP01", 140, 0},
        {"GFX13", 2, 0, 0, 0, 0, "", 140, 0},    // speed 0: the glow alone
        {"GFX17", 2, 5, 0, 0, 0, "", 41, 2},     // a sparkle, no voice
        {"GFX20", 2, 5, 0, 0, 0, "", 41, 4},
        {"GFX8", 2, 5, 0, 0, 0, "", 0, 0},       // outside 9 to 34: neither
        {"GFX35", 2, 5, 0, 0, 0, "", 0, 0},
        {"GFX13", 2, 5, 0x10, 0, 0, "CHA_FM01", 0, 0}, // invisible: voice, no glow
        {"GFX13", 2, 5, 0, 1, 0, "CHA_FM01", 0, 0},    // glows suppressed by speed
        {"GFX13", 2, 5, 0, 0, 1, "CHA_FM01", 0, 0},    // "Disable Casting Glows"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spell << " gender " << int(c.gender) << " speed " << c.speed);
        Drop();
        caster->m_baseStats.m_sex = c.gender;
        caster->m_derivedStats.m_stateFlags = c.state;
        m_game->m_options.m_automatedState[CGameOptions::kAutomatedCastingGlows] = c.suppressed;
        m_game->m_options.m_bDisableCastingGlows = c.optionOff;
        CSpell spell{CResRef(c.spell)};
        ASSERT_GT(spell.GetAbilityCount(), 0);
        // The ability is copied so that its speed can be changed without touching the data held by
        // the spell. The speed is a 16-bit value with its low byte at 0x12, and the speeds used
        // here fit in that byte.
        uint8_t ability[CSpell::kAbilitySize];
        std::memcpy(ability, spell.GetAbility(0), sizeof ability);
        ability[0x12] = uint8_t(c.speed);
        ability[0x13] = 0;
        // The voice plays in the spell sound (the message for the other
        // players leaves no local copy outside a session).
        caster->m_spellSound.SetResRef(CResRef("DONESND"));
        caster->PlayCastingSound(spell, ability, CPoint(300, 200));
        // DONESND, put there just before the call, serves as a marker: a case with no voice must
        // leave it untouched, as GFX17 does.
        EXPECT_EQ(caster->m_spellSound.GetResRef(), CResRef(*c.sound ? c.sound : "DONESND"));
        const auto glows = Posted<CMessageAddEffect>();
        // Opcode 0 in a case means that no glow may be posted at all; otherwise there must be
        // exactly one.
        if (c.glowOpcode != 0) {
            ASSERT_EQ(glows.size(), 1u);
            const CGameEffect& glow = *glows[0]->m_pEffect;
            EXPECT_EQ(glow.m_effectId, c.glowOpcode);
            EXPECT_EQ(uint32_t(glow.m_effectAmount), c.glowParam1);
            EXPECT_EQ(glow.m_duration, 1000u + c.speed * 10u + 4u);
            EXPECT_EQ(glow.m_source, CPoint(300, 200));
            EXPECT_EQ(glow.m_sourceId, caster->m_id);
            EXPECT_EQ(glows[0]->m_targetId, caster->m_id);
        } else {
            EXPECT_TRUE(glows.empty());
        }
    }
}

TEST_F(CGameSpriteCastingSoundTest, CastingFeaturesGoOutByTargetKind)
{
    CGameSprite* member = Member(0);
    member->AddToArea(m_area, CPoint(60, 60), 0, DRAW_LIST_FRONT);
    CGameSprite* caster = Caster(CPoint(100, 60), 1);
    CGameSprite* other = Caster(CPoint(150, 60), 1);
    m_area->SortDrawLists();
    // Whatever placing the creatures has posted goes first, so that the loop below sees the
    // messages of the cast alone.
    Drop();
    CSpell spell{CResRef("FEATURES")};
    ASSERT_GT(spell.GetAbilityCount(), 0);
    // The point (0, 0) differs from the caster's position (100, 60), so the checks for kinds 1 and
    // 9 can tell which of the two an effect took.
    caster->PlayCastingSound(spell, spell.GetAbility(0), CPoint(0, 0));
    // By kind: who got a copy, and whether the copy skips protections.
    std::map<int32_t, std::vector<int32_t>> receivers;
    for (CMessageAddEffect* m : Posted<CMessageAddEffect>()) {
        const CGameEffect& e = *m->m_pEffect;
        EXPECT_EQ((e.m_flags & 0x4) != 0, e.m_effectAmount >= 3 && e.m_effectAmount <= 8) << e.m_effectAmount;
        if (e.m_effectAmount == 1 || e.m_effectAmount == 9) {
            EXPECT_EQ(e.m_source, caster->m_position);
            EXPECT_EQ(e.m_target, caster->m_position);
            EXPECT_EQ(e.m_sourceId, caster->m_id);
        }
        receivers[e.m_effectAmount].push_back(m->m_targetId);
    }
    // Looking up a kind that nobody received adds an empty list to the map, so the question is
    // simply answered with false.
    auto has = [&](int32_t kind, int32_t id) {
        const auto& r = receivers[kind];
        return std::find(r.begin(), r.end(), id) != r.end();
    };
    for (int32_t kind : {0, 2, 10})
        EXPECT_TRUE(receivers[kind].empty()) << kind;
    // Comparing the whole list also rules out a second copy to the same creature, which the search
    // in has would not notice.
    EXPECT_EQ(receivers[1], std::vector<int32_t>{caster->m_id});
    EXPECT_EQ(receivers[9], std::vector<int32_t>{caster->m_id});
    EXPECT_EQ(receivers[3], std::vector<int32_t>{member->m_id});
    EXPECT_TRUE(has(4, member->m_id) && has(4, caster->m_id) && has(4, other->m_id));
    EXPECT_TRUE(!has(5, member->m_id) && has(5, other->m_id));
    EXPECT_TRUE(has(8, other->m_id) && !has(8, caster->m_id));
    // Kinds 6 and 7: those sharing the caster's SPECIFIC value (0).
    EXPECT_TRUE(has(6, other->m_id) && has(7, other->m_id));
}

TEST_F(CGameSpriteCastingSoundTest, TheSpellSoundIsTheCompletionSoundOnChannelFour)
{
    CGameSprite* caster = Caster(CPoint(100, 60), 1);
    CSpell done{CResRef("DONE")};
    ASSERT_GT(done.GetAbilityCount(), 0);
    caster->PlaySpellSound(done, done.GetAbility(0));
    EXPECT_EQ(caster->m_spellSound.GetResRef(), CResRef("DONESND"));
    // Changes the name left by the first call; otherwise a second call that wrongly set DONESND
    // again would go unseen.
    caster->m_spellSound.SetResRef(CResRef("CHA_FM01"));
    caster->PlaySpellSound(done, nullptr);
    EXPECT_EQ(caster->m_spellSound.GetResRef(), CResRef("CHA_FM01")) << "no ability, no sound";
}

class CGameSpriteUseUpTest : public CastingTest {
protected:
    void SetUp() override
    {
        CastingTest::SetUp();
        Spell("SPWI201", 1, 2, {Ability(1)});
        Spell("SPWI202", 1, 2, {Ability(1)});
        Spell("SPPR901", 2, 9, {Ability(1)});
        Spell("SPPR301", 2, 3, {Ability(1)});
        StartObjects();
    }
    // Bit 0 of the flags marks a copy that can still be cast. strncpy pads the name with zeros up
    // to eight bytes and would add no terminator to a full eight letters; the names used here have
    // seven.
    static CCreatureFileMemorizedSpell* Copy(const char* name, uint32_t flags)
    {
        auto* entry = new CCreatureFileMemorizedSpell{};
        std::strncpy(entry->m_spellId, name, 8);
        entry->m_flags = flags;
        return entry;
    }
};

TEST_F(CGameSpriteUseUpTest, SpontaneousCastersSpendTheLevelOthersTheCopy)
{
    // A sorcerer with no copy of the spell left fails, whatever else the
    // level holds; with one, a copy of every spell of the level goes.
    CGameSprite* sorcerer = Caster(CPoint(100, 60), 5);
    auto* spent = Copy("SPWI201", 0);
    auto* other = Copy("SPWI202", 1);
    // The lists are indexed by level minus one, so index 1 holds the level-2 spells SPWI201 and
    // SPWI202.
    sorcerer->m_memorizedSpellsMage[1].AddTail(spent);
    sorcerer->m_memorizedSpellsMage[1].AddTail(other);
    // -2 reports that nothing could be spent and -1 that a copy was. The failing call must also
    // leave the ready SPWI202 alone, hence the check of its flags.
    EXPECT_EQ(sorcerer->UseUpMemorizedSpell(CResRef("SPWI201")), -2);
    EXPECT_EQ(other->m_flags, 1u);
    auto* ready = Copy("SPWI201", 1);
    sorcerer->m_memorizedSpellsMage[1].AddTail(ready);
    EXPECT_EQ(sorcerer->UseUpMemorizedSpell(CResRef("SPWI201")), -1);
    EXPECT_EQ(other->m_flags & 1u, 0u) << "the whole level was spent";

    // A priest spell of level 9 is found in the level-7 list; a cleric
    // spends that copy alone and its quick button counts one less.
    CGameSprite* cleric = Member(0);
    cleric->m_aiObjectType.m_class = 3;
    cleric->m_bGlobal = 1;
    auto* high = Copy("SPPR901", 1);
    auto* second = Copy("SPPR901", 1);
    cleric->m_memorizedSpellsPriest[6].AddTail(high);
    cleric->m_memorizedSpellsPriest[6].AddTail(second);
    cleric->m_quickSpells[0].m_nKind = CButtonData::kKindSpell;
    cleric->m_quickSpells[0].m_resRef = CResRef("SPPR901");
    // The count matches the two ready copies, so spending one must bring it to 1.
    cleric->m_quickSpells[0].m_nCount = 2;
    EXPECT_EQ(cleric->UseUpMemorizedSpell(CResRef("SPPR901")), -1);
    EXPECT_EQ(high->m_flags, 0u);
    EXPECT_EQ(second->m_flags, 1u);
    EXPECT_EQ(cleric->m_quickSpells[0].m_nCount, 1);
    EXPECT_EQ(cleric->UseUpMemorizedSpell(CResRef("SPPR301")), -2) << "nothing memorised at level 3";
}

} // namespace
