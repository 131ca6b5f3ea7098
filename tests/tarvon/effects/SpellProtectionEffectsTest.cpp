// Spell protections on creatures of the real application: the stores each
// fills on the statistics pass as the acceptance test reads them, the
// protections that wear off as the creature's deflection queue counts them
// down, and their end.

#include "tarvon/effects/EffectsSpellProtection.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/projectiles/CProjectile.h"
#include "pellix/res/CStringTable.h"
#include "tests/tarvon/effects/SpellEffectsFixture.h"

namespace {

// The opcode of the sample effect the tests send. Rows 198 and 101 below carry it in param2, since
// those two protections pick what they stop by opcode.
constexpr int32_t kArriving = 291;

// Arriving builds the effect and Accepts puts it to the target's acceptance test without adding it
// to a list, so the test keeps ownership and must free it. A refusal can leave an entry in the
// target's deflection queue, which the tests then inspect or process.
class SpellProtectionEffectsTest : public SpellEffectsTest {
protected:
    // An effect of a level-3 spell of school 2, secondary type 6 and
    // projectile type 5 that another creature sends.
    static CGameEffect* Arriving(const CGameSprite& source, int32_t power = 3, int32_t opcode = kArriving,
                                 int32_t param2 = 1)
    {
        CGameEffect* effect = Effect(opcode, 0, param2);
        effect->m_sourceId = source.m_id;
        // These attributes are what the protections of the first test are keyed on: level 3 for
        // 199, 102, 200, 201 and 259, school 2 for 202, 204, 223 and 227, secondary type 6 for
        // 203, 205, 226 and 228, projectile type 5 for 197, and the source SPX for 206 and 207.
        // Changing one here makes its rows stop matching.
        effect->m_spellLevel = power;
        effect->m_school = 2;
        effect->m_secondaryType = 6;
        effect->m_projectileType = 5;
        effect->m_sourceType = 1;
        effect->m_sourceRes = "SPX";
        return effect;
    }
    static bool Accepts(CGameSprite& creature, CGameEffect& effect)
    {
        // The rolls are fixed rather than drawn, so the same effect gets the same answer on every
        // call and a changed answer comes from the creature's protections.
        uint8_t saves[5] = {20, 20, 20, 20, 20};
        uint8_t resist = 99;
        uint8_t probability = 0;
        return effect.PassesTargetChecks(&creature, saves, &resist, &probability);
    }
    static int SoundsPlayed(const std::vector<CMessagePlaySoundRef*>& messages, const char* sound)
    {
        int count = 0;
        for (const CMessagePlaySoundRef* message : messages)
            count += message->m_sound == sound ? 1 : 0;
        return count;
    }
};

// What each protection stops, as the acceptance test finds it in the store
// the protection filled; the opcode the queued deflection counts (0 a
// bounce, -1 refused without one).
TEST_F(SpellProtectionEffectsTest, EachProtectionFillsTheStoreTheAcceptanceTestReads)
{
    // An icon of 0 means that no portrait icon is checked. The res is the spell named by the
    // protections that stop one spell by its source.
    struct Row {
        int32_t opcode, param1, param2;
        const char* res;
        int32_t deflection;
        int32_t icon;
    };
    // The counted protections (200, 201, 223, 226, 227, 228, 259) hold their allowance of 10 in
    // param1 and the level, school or type in param2, while 199 and 102 take the level in param1.
    // The queued opcode is mostly the protection's own, but 102 is queued as 201.
    const Row rows[] = {
        {197, 0, 5, "", 0, 0},     {198, 0, kArriving, "", 0, 67}, {199, 3, 0, "", 0, 67},  {202, 0, 2, "", 0, 67},
        {203, 0, 6, "", 0, 67},    {207, 0, 0, "SPX", 0, 0},       {204, 0, 2, "", 204, 0}, {205, 0, 6, "", 205, 0},
        {206, 0, 0, "SPX", 206, 0}, {102, 3, 0, "", 201, 0},       {101, 0, kArriving, "", -1, 0},
        {200, 10, 3, "", 200, 65}, {201, 10, 3, "", 201, 67},      {259, 10, 3, "", 259, 117},
        {223, 10, 2, "", 223, 73}, {226, 10, 6, "", 226, 73},      {227, 10, 2, "", 227, 67},
        {228, 10, 6, "", 228, 67},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "opcode " << row.opcode);
        // Fresh creatures for each row keep one protection's stores and queue from answering for
        // the next.
        CGameSprite* creature = Fighter();
        CGameSprite* caster = Fighter(255, CPoint(300, 200));
        ASSERT_NE(creature, nullptr);
        ASSERT_NE(caster, nullptr);
        CGameEffect* protection = Effect(row.opcode, row.param1, row.param2);
        protection->m_res = row.res;
        // The creature's list takes the effect over, so it is not deleted here, unlike the
        // arriving ones, which are never offered.
        Offer(*creature, protection);
        // The stores are filled by the pass and not by the offer, so the acceptance test must come
        // after it.
        Pass(*creature);
        if (row.icon != 0) {
            EXPECT_TRUE(creature->HasPortraitIcon(row.icon));
        }
        // Before the protection took hold the same effect would pass.
        CGameEffect* arriving = Arriving(*caster);
        EXPECT_FALSE(Accepts(*creature, *arriving));
        delete arriving;
        // The entry was queued by the refusal just above. The reference stays on the creature's
        // own queue, so it must be read before the queue is freed below.
        auto& queue = creature->m_pendingSpellProjectiles.m_entries;
        if (row.deflection == -1) {
            EXPECT_TRUE(queue.empty());
        } else {
            ASSERT_EQ(queue.size(), 1u);
            EXPECT_EQ(queue[0].m_opcode, row.deflection);
        }
        // Gone with the protection.
        creature->FreePendingSpellProjectiles();
        // Taking the effect off is followed by a pass so that the derived statistics are built
        // again without it.
        creature->m_timedEffectList.RemoveAllOfType(creature, row.opcode, nullptr);
        Pass(*creature);
        // An identical effect now gets through, which shows that the refusal above came from the
        // protection and not from the fixed rolls.
        CGameEffect* again = Arriving(*caster);
        EXPECT_TRUE(Accepts(*creature, *again));
        delete again;
    }
}

TEST_F(SpellProtectionEffectsTest, KindsOfCreaturesAreKeptAwayAndHitWorse)
{
    CGameSprite* creature = Fighter();
    ASSERT_NE(creature, nullptr);
    // The projectile type to keep out is in param2.
    Offer(*creature, Effect(83, 0, 7));
    // Here param1 is the value and param2 chooses the field it is compared with: 255 is matched
    // against m_ea. The friendly type with an m_ea of 2 must not match, although param2 is also 2.
    Offer(*creature, Effect(100, 255, 2));
    // The class comes from param1, and the bonus of 2 found below equals neither parameter.
    Offer(*creature, Effect(219, 4, 5));
    Pass(*creature);
    const CEffectiveStats& stats = creature->m_derivedStats;
    EXPECT_TRUE(stats.m_projectileImmunities.Contains(7));
    // Starting from AnyObject and setting one field leaves the match to depend on that field
    // alone.
    CAIObjectType enemy = CAIObjectType::AnyObject;
    enemy.m_ea = 255;
    CAIObjectType friendly = CAIObjectType::AnyObject;
    friendly.m_ea = 2;
    EXPECT_TRUE(stats.m_creatureImmunities.Matches(enemy));
    EXPECT_FALSE(stats.m_creatureImmunities.Matches(friendly));
    CAIObjectType priest = CAIObjectType::AnyObject;
    priest.m_class = 4;
    EXPECT_EQ(stats.m_protections.GetBonus(priest), 2);
    EXPECT_EQ(stats.m_protections.GetBonus(friendly), 0);
}

TEST_F(SpellProtectionEffectsTest, AnEffectImmunityCoversItsOwnFormAndLeavesWithItsOwnSource)
{
    CGameSprite* creature = Fighter();
    CGameSprite* caster = Fighter(255, CPoint(300, 200));
    ASSERT_NE(creature, nullptr);
    ASSERT_NE(caster, nullptr);
    // Opcode 24 is covered only in its form of param2 0.
    CGameEffect* first = Effect(101, 0, 24);
    first->m_sourceRes = "SPONE";
    CGameEffect* second = Effect(101, 0, 24);
    second->m_sourceRes = "SPTWO";
    Offer(*creature, first);
    Offer(*creature, second);
    Pass(*creature);
    std::unique_ptr<CGameEffect> plain(Arriving(*caster, 3, 24, 0));
    std::unique_ptr<CGameEffect> other(Arriving(*caster, 3, 24, 1));
    EXPECT_FALSE(Accepts(*creature, *plain));
    EXPECT_TRUE(Accepts(*creature, *other));
    // Removing the first takes out the entry of its own source only.
    ASSERT_EQ(creature->m_derivedStats.m_effectImmunities.GetCount(), 2);
    // No pass runs before the next count, so the removal itself has to take the entry out of the
    // derived list. The effect offered first is the one removed, which leaves SPTWO.
    creature->m_timedEffectList.RemoveOneOfType(creature, 101, nullptr);
    ASSERT_EQ(creature->m_derivedStats.m_effectImmunities.GetCount(), 1);
    EXPECT_TRUE(creature->m_derivedStats.m_effectImmunities.GetHead()->m_sourceRes == "SPTWO");
}

// Nine turnings, one per level, each good for 10 levels.
TEST_F(SpellProtectionEffectsTest, TurningsCountDownTogetherAndEndWithTheirEndSpell)
{
    // A harmless effect that serves as a trace: counting opcode 291 in the creature's list
    // afterwards tells how often the end spell was cast.
    datakit::EffectRecord mark;
    mark.opcode = 291;
    mark.targetType = 1;
    mark.param2 = 1;
    mark.duration = 60;
    datakit::SpellAbilityRecord ability;
    ability.effects = {mark};
    datakit::SpellFileData end;
    end.abilities = {ability};
    // The end spell is found by the turning's source name with a B added, SPTURN giving SPTURNB.
    // It has to be written before the first creature is made, because that is when the override
    // folder is scanned.
    Spell("SPTURNB", end);
    CGameSprite* creature = Fighter();
    CGameSprite* caster = Fighter(255, CPoint(300, 200));
    ASSERT_NE(creature, nullptr);
    ASSERT_NE(caster, nullptr);
    for (int32_t level = 1; level <= 9; ++level) {
        CGameEffect* turning = Effect(200, 10, level);
        turning->m_sourceRes = "SPTURN";
        Offer(*creature, turning);
    }
    Pass(*creature);
    // Collects what is left of each turning, in list order; an empty result means that no effect
    // of opcode 200 remains.
    const auto params = [&] {
        std::vector<int32_t> out;
        for (POSITION at = creature->m_timedEffectList.GetHeadPosition(); at;) {
            const CGameEffect* effect = creature->m_timedEffectList.GetNext(at);
            if (effect->m_effectId == 200)
                out.push_back(effect->m_effectAmount);
        }
        return out;
    };
    // A level-4 spell is stopped by the level-4 turning, yet it costs all nine: 10 - 4 = 6.
    std::unique_ptr<CGameEffect> four(Arriving(*caster, 4));
    EXPECT_FALSE(Accepts(*creature, *four));
    // The refusal only queues the deflection; processing the queue is what lowers the amounts.
    creature->ProcessPendingSpellProjectiles();
    EXPECT_EQ(params(), std::vector<int32_t>(9, 6));
    Pass(*creature);
    // Level 7 against the 6 that are left is still turned in full, and the amounts go below zero:
    // 6 - 7 = -1.
    std::unique_ptr<CGameEffect> seven(Arriving(*caster, 7));
    EXPECT_FALSE(Accepts(*creature, *seven));
    creature->ProcessPendingSpellProjectiles();
    EXPECT_EQ(params(), std::vector<int32_t>(9, -1));
    // Used-up turnings stay listed until the next pass ends them. The queue is emptied first so
    // that the sounds counted below come from that pass alone.
    DropPosted();
    Pass(*creature);
    EXPECT_TRUE(params().empty());
    EXPECT_EQ(Count(creature->m_timedEffectList, 291), 9) << "each cast the end spell";
    EXPECT_EQ(SoundsPlayed(Posted<CMessagePlaySoundRef>(), "EFF_E02"), 9);
}

TEST_F(SpellProtectionEffectsTest, ATurningOfOneLevelTurnsOnlyThatLevel)
{
    CGameSprite* creature = Fighter();
    CGameSprite* caster = Fighter(255, CPoint(300, 200));
    ASSERT_NE(creature, nullptr);
    ASSERT_NE(caster, nullptr);
    // The 10 is the allowance and the 5 the level turned, so a weaker spell of level 4 is not
    // covered.
    Offer(*creature, Effect(200, 10, 5));
    Pass(*creature);
    std::unique_ptr<CGameEffect> four(Arriving(*caster, 4));
    std::unique_ptr<CGameEffect> five(Arriving(*caster, 5));
    EXPECT_TRUE(Accepts(*creature, *four));
    EXPECT_FALSE(Accepts(*creature, *five));
}

TEST_F(SpellProtectionEffectsTest, ASpellTrapRegainsAUsedSpellOfTheTrappedLevelQuietly)
{
    datakit::CreatureFile file;
    file.klass = 1;
    file.levels = {9, 0, 0};
    // Spell levels count from 0 in the creature file and in m_memorizedSpellsMage, so 2 here is
    // the level 3 that the trap and the arriving effect name.
    file.knownSpells = {{"SPWI301", 2, 1}};
    file.memorizationLevels = {{2, 2, 2, 1, 0, 2}};
    // Two copies of the spell: the first is used up (bit 0 clear), the second still ready. The
    // trap should restore the first.
    file.memorizedSpells = {{"SPWI301", 0}, {"SPWI301", 1}};
    CGameSprite* mage = Standing(file);
    CGameSprite* caster = Fighter(255, CPoint(300, 200));
    ASSERT_NE(mage, nullptr);
    ASSERT_NE(caster, nullptr);
    ASSERT_EQ(mage->m_memorizedSpellsMage[2].GetCount(), 2);
    ASSERT_EQ(mage->m_memorizedSpellsMage[2].GetHead()->m_flags & 1, 0u);
    Offer(*mage, Effect(259, 10, 3));
    Pass(*mage);
    std::unique_ptr<CGameEffect> three(Arriving(*caster, 3));
    EXPECT_FALSE(Accepts(*mage, *three));
    // Clears what was posted so far, so the two checks for silence at the end cover only the
    // processing and the pass after it.
    DropPosted();
    ASSERT_EQ(mage->m_pendingSpellProjectiles.m_entries.size(), 1u);
    mage->ProcessPendingSpellProjectiles();
    // The regaining effect waits for the creature's next pass.
    Pass(*mage);
    // Bit 0 is set again on the copy that was checked as used at the start.
    EXPECT_EQ(mage->m_memorizedSpellsMage[2].GetHead()->m_flags & 1, 1u);
    EXPECT_TRUE(Posted<CMessageDisplayTextRef>().empty());
    EXPECT_TRUE(Posted<CMessageFireProjectile>().empty()) << "a trapped spell is not sent back";
}

TEST_F(SpellProtectionEffectsTest, RevealMagicGlowsOnlyOnDispellableMagic)
{
    Game().m_worldTime.StartTime(); // the clock runs, as in play
    // Bit 0 of the flags marks the magic as dispellable. The loop value also serves as the
    // expected count: no sound and no glow for 0, one of each for 1.
    for (const uint32_t flags : {0x0u, 0x1u}) {
        SCOPED_TRACE(::testing::Message() << "flags " << flags);
        CGameSprite* creature = Fighter();
        ASSERT_NE(creature, nullptr);
        CGameEffect* magic = Effect(291, 0, 1);
        magic->m_flags = flags;
        Offer(*creature, magic);
        Pass(*creature);
        DropPosted();
        Offer(*creature, Effect(225, 0, 0));
        Pass(*creature);
        EXPECT_EQ(SoundsPlayed(Posted<CMessagePlaySoundRef>(), "EFF_M35A"), int(flags));
        EXPECT_EQ(Count(creature->m_timedEffectList, 50), int(flags));
        // The revealing effect does its work in a single pass and does not stay on the list.
        EXPECT_EQ(Count(creature->m_timedEffectList, 225), 0);
    }
}

} // namespace

namespace {

// The whole road through real files: a mage read from its creature file,
// turned by a spell file's minor turning, meets a monster's level-3 fire
// spell file.
TEST_F(SpellProtectionEffectsTest, AMinorTurningSendsAMonstersSpellBack)
{
    datakit::SpellAbilityRecord turning;
    // One turning for each level from 1 to 4, all with an allowance of 6. Only the one for level 3
    // matches the flame.
    for (uint32_t level = 1; level <= 4; ++level) {
        datakit::EffectRecord feature;
        feature.opcode = 200;
        feature.targetType = 1;
        feature.param1 = 6;
        feature.param2 = level;
        feature.duration = 300;
        turning.effects.push_back(feature);
    }
    datakit::SpellFileData minorTurning;
    minorTurning.abilities = {turning};
    Spell("SPMINTUR", minorTurning);
    datakit::EffectRecord fire;
    fire.opcode = 12;
    fire.targetType = 2;
    // The effect's own power is what the turning compares with its level, so it is set along with
    // the spell's level below.
    fire.power = 3;
    fire.param1 = 8;
    fire.param2 = 0x80000;
    datakit::SpellAbilityRecord flame;
    flame.effects = {fire};
    datakit::SpellFileData flameSpell;
    flameSpell.level = 3;
    flameSpell.flags = 0x400;
    flameSpell.abilities = {flame};
    Spell("SPFLAME", flameSpell);

    datakit::CreatureFile file;
    file.klass = 1;
    file.levels = {9, 0, 0};
    file.hitPoints = 20;
    file.maxHitPoints = 20;
    CGameSprite* mage = Standing(file);
    CGameSprite* monster = Fighter(255, CPoint(300, 200));
    ASSERT_NE(mage, nullptr);
    ASSERT_NE(monster, nullptr);
    // A bare effect on the stack, used only to call ApplySpellToTarget; the effects that reach the
    // mage are those read from the spell file.
    CGameEffect protect;
    protect.m_sourceId = mage->m_id;
    protect.ApplySpellToTarget(CResRef("SPMINTUR"), mage, 0, 9, mage->m_id);
    // The turnings must have taken hold through a pass before the flame arrives, or it would not
    // be stopped.
    Pass(*mage);
    ASSERT_EQ(Count(mage->m_timedEffectList, 200), 4);

    CGameEffect cast;
    cast.m_sourceId = monster->m_id;
    // The flame's only effect is refused by the mage, so exactly one deflection is queued, with a
    // projectile that already holds the copy to send back.
    cast.ApplySpellToTarget(CResRef("SPFLAME"), mage, 0, 5, monster->m_id);
    auto& queue = mage->m_pendingSpellProjectiles.m_entries;
    ASSERT_EQ(queue.size(), 1u);
    ASSERT_NE(queue[0].m_pProjectile, nullptr);
    ASSERT_EQ(queue[0].m_pProjectile->m_effects.GetCount(), 1);
    const CGameEffect* back = queue[0].m_pProjectile->m_effects.GetHead();
    EXPECT_EQ(back->m_effectId, 12);
    EXPECT_EQ(back->m_sourceId, mage->m_id) << "the copy now comes from the mage";
    DropPosted();
    // Until this call nothing has been launched. It posts the firing message, with the mage as the
    // caller and the monster as the target.
    mage->ProcessPendingSpellProjectiles();
    const auto fired = Posted<CMessageFireProjectile>();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0]->m_callerId, mage->m_id);
    EXPECT_EQ(fired[0]->m_projectileTargetId, monster->m_id);
    Pass(*mage);
    // The base hit points are still the 20 from the file after a further pass, so the fire did not
    // land.
    EXPECT_EQ(mage->m_baseStats.m_hitPoints, 20);
    for (POSITION at = mage->m_timedEffectList.GetHeadPosition(); at;) {
        const CGameEffect* effect = mage->m_timedEffectList.GetNext(at);
        // The level-3 spell is charged to all four turnings, 6 - 3 = 3, and since something is
        // left none of them ends.
        if (effect->m_effectId == 200) {
            EXPECT_EQ(effect->m_effectAmount, 3);
        }
    }
    EXPECT_EQ(Count(mage->m_timedEffectList, 200), 4);
}

} // namespace

namespace {

// A spell immunity that holds while its spell-protection row does, and
// tells once what protects the creature.
TEST_F(SpellProtectionEffectsTest, ARowBoundImmunityHoldsWhileItsRowDoesAndNamesItsSource)
{
    datakit::TwoDAWriter rows("0");
    rows.Columns({"STAT", "VALUE", "RELATION"});
    // Row 0 holds -1 as its value, which gives way to the param1 of the effect, 5 in this test: 10
    // hit points satisfy it and 4 do not.
    rows.Row("0", {"0", "-1", "4"});
    rows.Row("1", {"265", "0", "0"});
    Table("SPLPROT", rows);
    datakit::SpellFileData named;
    named.name = 0xF00082;
    named.abilities = {datakit::SpellAbilityRecord{}};
    Spell("SPNAMED", named);
    Spell("SPNONAME", datakit::SpellFileData{});
    struct Row {
        int32_t opcode, row;
        const char* source;
        int32_t message;
    };
    // The text depends on the row and on whether the source spell has a name: named with row 0
    // gives F00080, named with row 1 F00074, unnamed with row 1 F00073, and unnamed with row 0
    // none. Opcode 318 gives the same immunity without a text.
    const Row cases[] = {{324, 0, "SPNAMED", 0xF00080}, {324, 1, "SPNAMED", 0xF00074},
                         {324, 1, "SPNONAME", 0xF00073}, {324, 0, "SPNONAME", -1}, {318, 0, "SPNAMED", -1}};
    for (const Row& c : cases) {
        SCOPED_TRACE(::testing::Message() << "opcode " << c.opcode << " row " << c.row << " " << c.source);
        // A thief of level 9 who always makes its breath save: row 1's
        // statistic holds for it.
        datakit::CreatureFile file;
        file.klass = 4;
        file.levels = {9, 0, 0};
        file.saves = {1, 1, 1, 1, 1};
        file.hitPoints = 10;
        file.maxHitPoints = 10;
        CGameSprite* creature = Standing(file);
        ASSERT_NE(creature, nullptr);
        // The roll is set by hand to 20 against saves of 1, so the save does not depend on chance.
        creature->m_nBreathRoll = 20;
        CGameEffect* immunity = Effect(c.opcode, 5, c.row);
        // The m_res is the spell kept out, while m_sourceRes is the spell that protects and is
        // named in the text.
        immunity->m_res = "SPBAD";
        immunity->m_sourceRes = c.source;
        immunity->m_sourceType = 1;
        Offer(*creature, immunity);
        Pass(*creature);
        // The second pass proves that the text is not posted again while the immunity goes on.
        Pass(*creature);
        const CImmunitySpell* entry = creature->m_derivedStats.m_spellImmunities.Find(CResRef("SPBAD"), true);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->m_flag, 1);
        const auto shown = Posted<CMessageDisplayText>();
        ASSERT_EQ(shown.size(), c.message == -1 ? 0u : 1u) << "once";
        if (c.message != -1) {
            EXPECT_STREQ(shown[0]->m_text.GetString(), GameFetchText(uint32_t(c.message)).GetString());
        }
        // Only this text uses the RESOURCE token, which must hold the name of the source spell,
        // here string F00082.
        if (c.message == 0xF00080) {
            EXPECT_STREQ(GameGetStringTable()->m_tokens["RESOURCE"].GetString(),
                         GameFetchText(0xF00082).GetString());
        }
        // The row fails once the creature has fewer hit points than 5.
        if (c.row == 0) {
            creature->m_nHitPoints = 4;
            creature->m_baseStats.m_hitPoints = 4;
            // After two passes the effect must have left the list and its entry the derived
            // immunities.
            Pass(*creature);
            Pass(*creature);
            EXPECT_EQ(Count(creature->m_timedEffectList, c.opcode), 0);
            EXPECT_FALSE(creature->m_derivedStats.m_spellImmunities.Contains(CResRef("SPBAD"), true));
        }
        DropPosted();
    }
}

} // namespace

namespace {

TEST_F(SpellProtectionEffectsTest, EndingASpellImmunityTakesOnlyThatSpells)
{
    CGameSprite* creature = Fighter();
    ASSERT_NE(creature, nullptr);
    // SPA is given twice to show that the ending effect removes every immunity to that spell and
    // not just the first; SPB lies between them and must survive.
    for (const char* spell : {"SPA", "SPB", "SPA"}) {
        CGameEffect* immunity = Effect(206, 0, 0);
        immunity->m_res = spell;
        Offer(*creature, immunity);
    }
    Pass(*creature);
    CGameEffect* end = Effect(266, 0, 0);
    end->m_res = "SPA";
    Offer(*creature, end);
    Pass(*creature);
    Pass(*creature);
    // Of the three immunities only SPB's is left, and the ending effect has gone as well.
    EXPECT_EQ(Count(creature->m_timedEffectList, 206), 1);
    EXPECT_EQ(Count(creature->m_timedEffectList, 266), 0);
    EXPECT_FALSE(creature->m_derivedStats.m_spellImmunities.Contains(CResRef("SPA"), false));
    EXPECT_TRUE(creature->m_derivedStats.m_spellImmunities.Contains(CResRef("SPB"), false));
}

} // namespace
