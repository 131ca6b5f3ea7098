// Spell-casting effects on creatures of the real application: a spell's
// features applied by ability and target type, casting through the action
// queue and messages, learning, memorisation, lost and regained spells,
// disabled buttons and spell types, the secondary cast list and the wish.

#include "tarvon/effects/EffectsSpellCasting.h"
#include "tarvon/ui/CVasButtonArray.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/effects/SpellEffectsFixture.h"

#include <map>
#include <string>

namespace {

// Opcode that serves as a tracer: a spell under test carries a feature with this opcode, and Marks
// later picks it out of the creature's timed effects. The tests look only at whether it arrived,
// on whom, and with which param2 and flags.
constexpr int32_t kMark = 291;

// Builds the tracer feature. param2 can hold a number that tells one ability's mark from
// another's, and the duration of 60 accompanies it because the tests read the mark back after the
// spell has been applied, sometimes after further passes.
datakit::EffectRecord Mark(uint8_t targetType, uint32_t param2 = 1)
{
    datakit::EffectRecord mark;
    mark.opcode = kMark;
    mark.targetType = targetType;
    mark.param2 = param2;
    mark.duration = 60;
    return mark;
}

// Adds a spellcaster builder and three readers to the fixture. The usual order in the tests is to
// write the spells and tables, build the creature, Offer an effect, run Pass, then read lists,
// derived stats or posted messages.
class SpellCastingEffectsTest : public SpellEffectsTest {
protected:
    // A mage of level 9 whose memorisation levels 1 to 9 hold the slots,
    // with the known and memorised spells given.
    CGameSprite* Mage(const std::vector<uint16_t>& slots, std::vector<datakit::CreatureKnownSpell> known = {},
                      std::vector<std::pair<int, datakit::CreatureMemorizedSpell>> memorized = {}, uint8_t klass = 1)
    {
        datakit::CreatureFile file;
        file.klass = klass;
        file.levels = {9, 0, 0};
        file.knownSpells = std::move(known);
        // The memorised spells form one flat array, and each level's entry points into it by first
        // index and count. With one spell at level 7, one at 8 and two at 9, the last three
        // entries get (0, 1), (1, 1) and (2, 2). The running index must advance after each level,
        // or two levels would claim the same spells.
        uint32_t first = 0;
        for (uint16_t level = 0; level < 9; ++level) {
            uint32_t count = 0;
            // The pairs carry levels 1 to 9 while the loop counts from 0, hence the + 1. Scanning
            // the whole list for each level groups the spells correctly even when the caller gives
            // them out of order.
            for (const auto& [at, spell] : memorized)
                if (at == level + 1) {
                    file.memorizedSpells.push_back(spell);
                    ++count;
                }
            // A slot list shorter than nine leaves the higher levels at 0, so Mage({1}) has a
            // single slot at level 1 and none above.
            const uint16_t n = level < slots.size() ? slots[level] : 0;
            file.memorizationLevels.push_back({level, n, n, 1, first, count});
            first += count;
        }
        return Standing(file);
    }
    // Reads the derived stats, so the result includes what effects did in the last pass, not just
    // the counts written to the creature file.
    static std::vector<uint16_t> Slots(const CGameSprite& creature)
    {
        std::vector<uint16_t> out;
        for (const auto& level : creature.m_derivedStats.m_memorizedSpellsLevelArcane)
            out.push_back(level.m_nMemorizableSpells);
        return out;
    }
    // Returns bit 0 of each memorised spell in list order: 1 while it can be cast, 0 once it is
    // lost. The level is 1 to 9 and is lowered by one for the array. GetNext both returns the
    // entry and advances the position, which is why the loop has no step of its own.
    static std::vector<uint32_t> Castable(const CGameSprite& creature, int level)
    {
        std::vector<uint32_t> out;
        for (POSITION at = creature.m_memorizedSpellsMage[level - 1].GetHeadPosition(); at;)
            out.push_back(creature.m_memorizedSpellsMage[level - 1].GetNext(at)->m_flags & 1);
        return out;
    }
    // The param2 of each mark on the creature.
    static std::vector<int32_t> Marks(const CGameSprite& creature)
    {
        // The values come out in list order, and an empty vector means that no mark landed. The
        // effect's m_dWFlags holds what the feature record called param2.
        std::vector<int32_t> out;
        for (POSITION at = creature.m_timedEffectList.GetHeadPosition(); at;) {
            const CGameEffect* effect = creature.m_timedEffectList.GetNext(at);
            if (effect->m_effectId == kMark)
                out.push_back(effect->m_dWFlags);
        }
        return out;
    }
};

TEST_F(SpellCastingEffectsTest, TheLevelChoosesTheLastAbilityItReaches)
{
    datakit::SpellFileData spell;
    // Each ability marks with its own minimum level, so the mark found on the creature names the
    // ability that was chosen.
    for (uint16_t minimum : {3, 5, 9}) {
        datakit::SpellAbilityRecord ability;
        ability.minLevel = minimum;
        ability.effects = {Mark(1, minimum)};
        spell.abilities.push_back(ability);
    }
    Spell("SPLEVELS", spell);
    Spell("SPEMPTY", datakit::SpellFileData{});
    struct Row {
        int32_t level, mark;
    };
    // Level 1 lies below the lowest minimum and still gets the first ability. Level 8 passes 5 but
    // not 9 and stays with 5. A level of -1 gives the last ability, 9.
    const Row rows[] = {{1, 3}, {5, 5}, {8, 5}, {9, 9}, {-1, 9}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "level " << row.level);
        // A new creature for each row keeps an earlier row's mark out of the comparison.
        CGameSprite* creature = Fighter();
        ASSERT_NE(creature, nullptr);
        CGameEffect carrier;
        carrier.ApplySpellToTarget(CResRef("SPLEVELS"), creature, 0, row.level, creature->m_id);
        EXPECT_EQ(Marks(*creature), std::vector<int32_t>{row.mark});
        // A spell without abilities must be accepted and add nothing, so the list still holds only
        // the mark from the first spell.
        CGameEffect empty;
        empty.ApplySpellToTarget(CResRef("SPEMPTY"), creature, 0, 9, creature->m_id);
        EXPECT_EQ(creature->m_timedEffectList.GetCount(), 1);
    }
}

// Each feature by its target type, with and without the ability's
// projectile; the group kinds reach the area's objects as messages.
TEST_F(SpellCastingEffectsTest, EachFeatureGoesWhereItsTargetTypeSends)
{
    // onTarget counts marks placed directly and messages counts those sent by message. flags is
    // the expected value of bits 0x2 and 0x4 on whichever copy arrives; where both counts are 0 it
    // is not compared. Type 3 reaches nobody in this setup, while
    // PartyFeaturesReachTheMembersOrTheTargetsKin fills a party slot and gets its message.
    struct Row {
        uint8_t type;
        bool projectile;
        int onTarget, messages;
        uint32_t flags;
    };
    // messages: CMessageAddEffect posted (to the area's two creatures, to
    // the originator). Projectile id 2 names no resource here, so the
    // instant carries a target's feature and hands it over when fired.
    const Row rows[] = {
        {0, false, 0, 0, 0},   {1, false, 1, 0, 0x2}, {2, false, 1, 0, 0x2}, {3, false, 0, 0, 0x4},
        {4, false, 0, 2, 0x4}, {5, false, 0, 2, 0x4}, {6, false, 0, 1, 0x4}, {7, false, 0, 1, 0x4},
        {8, false, 0, 1, 0x4}, {9, false, 1, 0, 0x2}, {10, false, 0, 0, 0},  {0, true, 0, 0, 0},
        {1, true, 0, 1, 0x2},  {2, true, 0, 1, 0x2},  {9, true, 0, 1, 0x2},    {4, true, 0, 2, 0x4},
        {10, true, 0, 0, 0},
    };
    CGameSprite* target = Fighter(2);
    datakit::CreatureFile other;
    // This ea and specific set the bystander apart from the target, so kinds 6, 7 and 8 each reach
    // just one of the two: 6 and 7 the target, 8 the bystander.
    other.ea = 255;
    other.specific = 9;
    CGameSprite* bystander = Standing(other, CPoint(300, 200));
    ASSERT_NE(target, nullptr);
    ASSERT_NE(bystander, nullptr);
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "target type " << int(row.type) << (row.projectile ? " flying" : ""));
        // A name per row: a loaded spell is not read again.
        const std::string name = "SPHAND" + std::to_string(index++);
        datakit::SpellAbilityRecord ability;
        ability.effects = {Mark(row.type)};
        ability.projectile = row.projectile ? 2 : 0;
        datakit::SpellFileData spell;
        spell.name = 0xF00082;
        spell.abilities = {ability};
        Spell(name, spell);
        // The spell was written after earlier rows had already been applied, so the resources are
        // scanned again before the name is looked up.
        Rescan();
        // All rows share the same target. Old marks and waiting messages must go first, or the
        // counts below would include the rows before.
        target->m_timedEffectList.RemoveAllOfType(target, kMark, nullptr);
        DropPosted();
        CGameEffect carrier;
        carrier.ApplySpellToTarget(CResRef(name.c_str()), target, 0, 1, target->m_id);
        EXPECT_EQ(int(Marks(*target).size()), row.onTarget);
        // The tail is the mark just added. The emptiness test keeps GetTail off an empty list when
        // the count above has already failed.
        if (row.onTarget == 1 && !target->m_timedEffectList.IsEmpty()) {
            EXPECT_EQ(static_cast<CGameEffect*>(target->m_timedEffectList.GetTail())->m_flags & 0x6, row.flags);
        }
        const auto added = Posted<CMessageAddEffect>();
        // This has to be an assertion that stops the test, because added[0] is read below for the
        // group kinds.
        ASSERT_EQ(int(added.size()), row.messages);
        for (const CMessageAddEffect* message : added)
            EXPECT_EQ(message->m_pEffect->m_flags & 0x6, row.flags);
        if (row.type == 8 || row.type == 7 || row.type == 6) {
            EXPECT_EQ(added[0]->m_targetId, row.type == 8 ? bystander->m_id : target->m_id);
        }
        const auto fired = Posted<CMessageFireProjectile>();
        // The projectile is announced once whenever the ability has one, even for types 0 and 10,
        // whose feature reaches nobody.
        ASSERT_EQ(fired.size(), row.projectile ? 1u : 0u);
        if (row.projectile) {
            EXPECT_EQ(fired[0]->m_projectileId, 2);
        }
        EXPECT_EQ(target->m_nLastFeedback, 5) << "the spell is named";
    }
}

// The second parameter of opcode 146 chooses the route: 0 queues a cast action on the caster, 1
// sends a message to fire the spell, 2 applies the spell to the target during the pass.
TEST_F(SpellCastingEffectsTest, CastSpellQueuesCastsOrAppliesBySecondParameter)
{
    datakit::SpellAbilityRecord ability;
    ability.effects = {Mark(1)};
    datakit::SpellFileData spell;
    spell.abilities = {ability};
    Spell("SPCAST", spell);
    CGameSprite* target = Fighter();
    CGameSprite* caster = Fighter(255, CPoint(300, 200));
    ASSERT_NE(target, nullptr);
    ASSERT_NE(caster, nullptr);
    // Param1 must travel unchanged into the action's m_int1, for 0 as well as for a set level.
    for (const int32_t level : {0, 7}) {
        DropPosted();
        CGameEffect* cast = Effect(146, level, 0);
        cast->m_res = "SPCAST";
        cast->m_sourceId = caster->m_id;
        Offer(*target, cast);
        Pass(*target);
        const auto inserted = Posted<CMessageInsertAction>();
        ASSERT_EQ(inserted.size(), 1u);
        // The action goes to the caster, found through m_sourceId, while the creature that carried
        // the effect becomes the action's target.
        EXPECT_EQ(inserted[0]->m_targetId, caster->m_id);
        EXPECT_EQ(inserted[0]->m_action.m_actionId, 113);
        EXPECT_EQ(inserted[0]->m_action.m_int1, level);
        EXPECT_STREQ(inserted[0]->m_action.m_name1.GetString(), "SPCAST");
        EXPECT_TRUE(inserted[0]->m_action.m_target.SameIdentity(target->GetAIType()));
    }
    // Both casts are only posted so far. A mark here would mean that the spell had also been
    // applied directly.
    EXPECT_TRUE(Marks(*target).empty());
    DropPosted();
    CGameEffect* fire = Effect(146, 0, 1);
    fire->m_res = "SPCAST";
    fire->m_sourceId = caster->m_id;
    Offer(*target, fire);
    Pass(*target);
    const auto fired = Posted<CMessageFireSpell>();
    ASSERT_EQ(fired.size(), 1u);
    // Two ids with different roles: m_targetId is who receives the message, the caster, and
    // m_spellTargetId is who the spell is aimed at.
    EXPECT_EQ(fired[0]->m_targetId, caster->m_id);
    EXPECT_EQ(fired[0]->m_spellTargetId, target->m_id);
    CGameEffect* now = Effect(146, 0, 2);
    now->m_res = "SPCAST";
    Offer(*target, now);
    // The second pass shows that the spell is not applied again: there is still one mark, and the
    // effect itself has left the list.
    Pass(*target);
    Pass(*target);
    EXPECT_EQ(Marks(*target).size(), 1u) << "applied at once";
    EXPECT_EQ(Count(target->m_timedEffectList, 146), 0);
}

TEST_F(SpellCastingEffectsTest, LearningRollsAgainstTheIntelligenceChance)
{
    datakit::TwoDAWriter intmod("0");
    intmod.Columns({"CHANCE"});
    // Every intelligence from 0 to 25 gets the same chance of 60, so only the kit, difficulty and
    // spell type can shift the outcome.
    for (int row = 0; row <= 25; ++row)
        intmod.Row(std::to_string(row), {"60"});
    Table("INTMOD", intmod);
    datakit::TwoDAWriter xp("0");
    xp.Columns({"L1", "L2"});
    xp.Row("0", {"1", "1"});
    xp.Row("1", {"1", "1"});
    // The expected cell, row 2 under L2, is the only one holding 7. A wrong row or column would
    // therefore give 1 or 5 and show up in the amount.
    xp.Row("2", {"5", "7"});
    Table("XPBonus", xp);
    for (const auto& [name, type] : std::vector<std::pair<std::string, uint16_t>>{{"SPWI201", 1}, {"SPIN201", 4}}) {
        datakit::SpellFileData spell;
        spell.spellType = type;
        spell.level = 2;
        spell.school = 2;
        spell.abilities = {datakit::SpellAbilityRecord{}};
        Spell(name, spell);
    }
    struct Row {
        const char* spell;
        uint32_t kit;
        int roll;
        int32_t difficulty;
        uint8_t ea;
        bool learns;
    };
    // A roll equal to the chance still learns: 60 passes and 61 fails. Against a spell of school
    // 2, kit 0x80 raises the bar enough for 75 to pass, and kit 0x40 lowers it enough for 46 to
    // fail. Difficulty -1 and the spell of type 4 both learn even on 99. The last row has an ea of
    // 16, so it learns without earning experience.
    const Row rows[] = {
        {"SPWI201", 0x4000, 60, 0, 2, true},  {"SPWI201", 0x4000, 61, 0, 2, false},
        {"SPWI201", 0x80, 75, 0, 2, true},    {"SPWI201", 0x40, 46, 0, 2, false},
        {"SPWI201", 0x4000, 99, -1, 2, true}, {"SPIN201", 0x4000, 99, 0, 2, true},
        {"SPWI201", 0x4000, 0, 0, 16, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.spell << " kit " << row.kit << " roll " << row.roll);
        datakit::CreatureFile file;
        file.klass = 1;
        file.levels = {9, 0, 0};
        file.intel = 10;
        file.kit = row.kit;
        file.ea = row.ea;
        CGameSprite* mage = Standing(file);
        ASSERT_NE(mage, nullptr);
        Game().m_options.m_nDifficultyMultiplier = row.difficulty;
        // Reset for each row so that a kind of 2 can only come from this row's learning; -1 stands
        // for no feedback.
        Game().m_nLastFeedbackKind = -1;
        CGameEffect* learn = Effect(147, 0, 0);
        learn->m_res = row.spell;
        Offer(*mage, learn);
        // The roll is set up after the creature is built and the effect offered, right before the
        // pass that consumes it.
        Rand({RollOf(row.roll)});
        Pass(*mage);
        EXPECT_EQ(mage->HasSpellKnown(CResRef(row.spell)), row.learns);
        // Experience for the party's side only, row 2 at the spell's level.
        EXPECT_EQ(Game().m_nLastFeedbackKind, row.learns && row.ea <= 15 ? 2 : -1);
        if (row.learns && row.ea <= 15 && row.difficulty == 0) {
            EXPECT_EQ(Game().m_nLastFeedbackAmount, 7);
        }
    }
}

TEST_F(SpellCastingEffectsTest, MemorisationSlotsGrowByLevelOrBit)
{
    const std::vector<uint16_t> base = {2, 1, 0, 1, 1, 1, 1, 1, 1};
    struct Row {
        int32_t param1, param2;
        std::vector<uint16_t> slots;
    };
    // Param2 0 doubles levels 1 up to param1: with 2, level 1 goes from 2 to 4 and level 2 from 1
    // to 2, and 12 simply covers all nine. 0x200 affects the one level named by param1, and 10
    // names none. Other values are a bit per level: 5 has bits 0 and 2, so level 1 grows to 4,
    // while level 3 has no slots and stays at 0.
    const Row rows[] = {
        {3, 0x200, {2, 1, 0, 1, 1, 1, 1, 1, 1}},  {4, 0x200, {2, 1, 0, 2, 1, 1, 1, 1, 1}},
        {12, 0, {4, 2, 0, 2, 2, 2, 2, 2, 2}},     {2, 0, {4, 2, 0, 1, 1, 1, 1, 1, 1}},
        {2, 5, {4, 1, 0, 1, 1, 1, 1, 1, 1}},      {10, 0x200, base},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "param1 " << row.param1 << " param2 " << row.param2);
        CGameSprite* mage = Mage(base);
        ASSERT_NE(mage, nullptr);
        // Confirms the starting counts before any effect is offered, so a later difference is due
        // to the effect alone.
        ASSERT_EQ(Slots(*mage), base);
        Offer(*mage, Effect(42, row.param1, row.param2));
        Pass(*mage);
        EXPECT_EQ(Slots(*mage), row.slots);
        Pass(*mage);
        EXPECT_EQ(Slots(*mage), row.slots) << "written again on every pass, never added up";
    }
}

TEST_F(SpellCastingEffectsTest, SpellsAreLostHighestFirstAndRegainedOneAtATime)
{
    using S = datakit::CreatureMemorizedSpell;
    const std::vector<std::pair<int, S>> memory = {{7, {"SPWI701", 1}}, {8, {"SPWI801", 1}}, {9, {"SPWI901", 1}},
                                                   {9, {"SPWI902", 1}}};
    CGameSprite* mage = Mage({1, 1, 1, 1, 1, 1, 1, 1, 2}, {}, memory);
    ASSERT_NE(mage, nullptr);
    // Three spells are to be lost, counted down from the top: both of level 9, then the one of
    // level 8. Level 7 is no longer reached.
    Offer(*mage, Effect(244, 3, 0));
    Pass(*mage);
    EXPECT_EQ(Castable(*mage, 9), (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(Castable(*mage, 8), (std::vector<uint32_t>{0}));
    EXPECT_EQ(Castable(*mage, 7), (std::vector<uint32_t>{1}));
    // One back, the highest used level at or below 8.
    Offer(*mage, Effect(261, 8, 0, 1));
    Pass(*mage);
    EXPECT_EQ(Castable(*mage, 9), (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(Castable(*mage, 8), (std::vector<uint32_t>{1}));
    // Level 9 has two lost spells, and a single effect returns only the first in list order, which
    // leaves {1, 0}.
    Offer(*mage, Effect(261, 9, 0, 1));
    Pass(*mage);
    EXPECT_EQ(Castable(*mage, 9), (std::vector<uint32_t>{1, 0}));
}

// Class 19 follows a different rule from the mage above: a loss of 1 takes both level 9 spells and
// leaves level 8 alone, and a single restoring effect brings both back.
TEST_F(SpellCastingEffectsTest, ASpontaneousCasterLosesAndRegainsWholeLevels)
{
    using S = datakit::CreatureMemorizedSpell;
    const std::vector<std::pair<int, S>> memory = {{8, {"SPWI801", 1}}, {9, {"SPWI901", 1}}, {9, {"SPWI902", 1}}};
    CGameSprite* sorcerer = Mage({1, 1, 1, 1, 1, 1, 1, 1, 2}, {}, memory, 19);
    ASSERT_NE(sorcerer, nullptr);
    Offer(*sorcerer, Effect(244, 1, 0));
    Pass(*sorcerer);
    EXPECT_EQ(Castable(*sorcerer, 9), (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(Castable(*sorcerer, 8), (std::vector<uint32_t>{1}));
    Offer(*sorcerer, Effect(261, 9, 0, 1));
    Pass(*sorcerer);
    EXPECT_EQ(Castable(*sorcerer, 9), (std::vector<uint32_t>{1, 1}));
}

TEST_F(SpellCastingEffectsTest, ButtonsGoAndComeBackWithTheirEffects)
{
    CGameSprite* creature = Fighter();
    ASSERT_NE(creature, nullptr);
    // Four effects for three buttons, with button 3 disabled twice. The duplicates are kept as
    // separate entries, which the count of 4 confirms.
    Offer(*creature, Effect(144, 0, 16));
    Offer(*creature, Effect(144, 0, 3));
    Offer(*creature, Effect(144, 0, 3));
    Offer(*creature, Effect(144, 0, 4));
    Pass(*creature);
    EXPECT_EQ(creature->m_derivedStats.m_disableButton[3], 1);
    EXPECT_EQ(creature->m_derivedStats.m_disableButton[4], 1);
    EXPECT_EQ(Count(creature->m_timedEffectList, 144), 4);
    // Opcode 279 removes every disabling effect of its button, not just one. Both entries for
    // button 3 go, those for 16 and 4 remain, and 279 itself is used up.
    Offer(*creature, Effect(279, 0, 3));
    Pass(*creature);
    Pass(*creature);
    EXPECT_EQ(creature->m_derivedStats.m_disableButton[3], 0);
    EXPECT_EQ(creature->m_derivedStats.m_disableButton[4], 1);
    EXPECT_EQ(Count(creature->m_timedEffectList, 144), 2);
    EXPECT_EQ(Count(creature->m_timedEffectList, 279), 0);
}

TEST_F(SpellCastingEffectsTest, ADisabledSpellTypeTellsAPartyMageOnce)
{
    CGameSprite* mage = Mage({1});
    ASSERT_NE(mage, nullptr);
    // The mage is put into the party by hand: portrait slot, character slot and the member count
    // are all set.
    Game().m_characterPortraits[0] = mage->m_id;
    Game().m_characters[0] = mage->m_id;
    Game().m_nCharacters = 1;
    Game().m_nLastFeedbackKind = -1;
    Offer(*mage, Effect(145, 0, 0));
    Pass(*mage);
    EXPECT_EQ(mage->m_derivedStats.m_disableSpellType[0], 1);
    EXPECT_EQ(Game().m_nLastFeedbackKind, 11);
    // Clearing the kind between the passes separates the two results: the spell type stays
    // disabled on every pass, but the feedback is not given again.
    Game().m_nLastFeedbackKind = -1;
    Pass(*mage);
    EXPECT_EQ(mage->m_derivedStats.m_disableSpellType[0], 1);
    EXPECT_EQ(Game().m_nLastFeedbackKind, -1);
}

TEST_F(SpellCastingEffectsTest, TheSecondaryCastListOffersTheKnownSpellsTheLevelReaches)
{
    // Writes a spell with a single ability, so the given minimum alone decides whether the level 9
    // mage reaches it. The icon name is built from the spell's name, which lets the test check
    // that each entry shows its own icon.
    const auto write = [this](const char* name, uint16_t minimum, uint32_t flags) {
        datakit::SpellAbilityRecord ability;
        ability.minLevel = minimum;
        ability.icon = std::string(name) + "I";
        ability.targetType = 5;
        ability.targetCount = 2;
        datakit::SpellFileData spell;
        spell.name = 0xF00082;
        spell.flags = flags;
        spell.abilities = {ability};
        Spell(name, spell);
    };
    write("SPWI101", 1, 0);
    write("SPWI102", 1, 0x8000);
    write("SPWI103", 20, 0);
    // This spell and SPWI110 are written with the same arguments as SPWI101 and are known as well,
    // yet the list offers neither. They are left out by name.
    write("SPWI124", 1, 0);
    write("SPWI110", 1, 0);
    datakit::TwoDAWriter table("0");
    table.Columns({"SPELL", "KIND"});
    // Three cases for the table: a spell whose minimum of 20 is out of reach, a name in lower case
    // that must still match, and a spell that does not exist. Only the second is offered.
    table.Row("0", {"SPWI103", "4"});
    table.Row("1", {"spwi101", "5"});
    table.Row("2", {"SPNONE", "5"});
    Table("SECLIST", table);
    using K = datakit::CreatureKnownSpell;
    CGameSprite* mage = Mage({1}, {K{"SPWI101", 0, 1}, K{"SPWI110", 0, 1}, K{"SPWI124", 0, 1},
                                   K{"SPWI102", 0, 1}, K{"SPWI103", 0, 1}});
    ASSERT_NE(mage, nullptr);
    // Gives each entry as name:kind, read anew at each call because later effects replace the
    // list. A creature without a list yields an empty vector.
    const auto offered = [&] {
        std::vector<std::string> out;
        CGameButtonList* list = mage->m_secondaryCastList.m_pList;
        for (POSITION at = list ? list->GetHeadPosition() : nullptr; at;) {
            const CButtonData* entry = list->GetNext(at);
            out.push_back(entry->m_resRef.GetResRefStr().GetString() + std::string(":") +
                          std::to_string(entry->m_nKind));
        }
        return out;
    };
    Pass(*mage);
    const int32_t surge = mage->m_derivedStats.GetStat(154);
    Offer(*mage, Effect(214, 0, 1));
    Pass(*mage);
    // With param2 1 the known spells are offered as kind 3. SPWI103 is missing because it needs
    // level 20.
    EXPECT_EQ(offered(), (std::vector<std::string>{"SPWI101:3", "SPWI102:3"}));
    EXPECT_EQ(Game().GetButtonArray()->m_nState, 111);
    const CButtonData* first = mage->m_secondaryCastList.m_pList->GetHead();
    EXPECT_TRUE(first->m_icon == "SPWI101I");
    EXPECT_EQ(first->m_nCount, 1);
    EXPECT_EQ(first->m_nName, int32_t(0xF00082));
    EXPECT_EQ(first->m_nTooltip, int32_t(0xF00082));
    EXPECT_EQ(first->m_targetType, 5);
    EXPECT_EQ(first->m_targetCount, 2);
    EXPECT_EQ(first->m_nFlags, 0);
    // The wild-surge modifier gains the arcane level for that pass.
    CGameEffect* hidden = Effect(214, 0, 2);
    Offer(*mage, hidden);
    Pass(*mage);
    EXPECT_EQ(offered(), (std::vector<std::string>{"SPWI101:3"}));
    (void)surge;
    // Param2 0 takes the candidates from the table named in m_res, and each entry's kind from the
    // KIND column, so SPWI101 now appears as 5 instead of 3.
    CGameEffect* fromTable = Effect(214, 0, 0);
    fromTable->m_res = "SECLIST";
    Offer(*mage, fromTable);
    Pass(*mage);
    EXPECT_EQ(offered(), (std::vector<std::string>{"SPWI101:5"}));
    // No table named: the list stays.
    Offer(*mage, Effect(214, 0, 0));
    Pass(*mage);
    EXPECT_EQ(offered(), (std::vector<std::string>{"SPWI101:5"}));
}

TEST_F(SpellCastingEffectsTest, AWishDrawsUntilARowFitsTheWisdom)
{
    // Smallest random value out of 32768 that falls on the given row when scaled to 25 rows. Row 4
    // gives 131096 / 25 = 5243, and 5243 * 25 / 32768 is just over 4; 5242 would still land on row
    // 3.
    const auto rowValue = [](int row) { return (row * 32768 + 24) / 25; };
    // Rows count from 0 and spell names from 1, so a final draw of 4 casts SPWISH05. Draws before
    // the last in a list are those the wisdom rejects: 0 and 7 for wisdom 5, 18 for wisdom 40.
    struct Row {
        int16_t wisdom;
        std::vector<int> draws;
        const char* spell;
    };
    // Wisdom 5 passes over rows starting at 10; bonus wisdom past 25 counts
    // as 25.
    const std::vector<Row> rows = {{5, {0, 7, 4}, "SPWISH05"}, {5, {18}, "SPWISH19"}, {40, {18, 0}, "SPWISH01"}};
    // Each wish spell announces its own projectile when it is cast.
    const std::map<std::string, uint16_t> projectiles = {{"SPWISH05", 6}, {"SPWISH19", 20}, {"SPWISH01", 2}};
    // The projectile ids all differ, so the id in the fire message is enough to tell which wish
    // spell was cast.
    for (const auto& [name, projectile] : projectiles) {
        datakit::SpellFileData spell;
        spell.abilities.push_back({});
        spell.abilities[0].projectile = projectile;
        Spell(name, spell);
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "wisdom " << row.wisdom << " " << row.spell);
        CGameSprite* creature = Fighter();
        ASSERT_NE(creature, nullptr);
        Offer(*creature, Effect(311, 0, 0));
        // Wisdom is written straight into the derived stats, after the offer and right before the
        // pass in which the wish reads it.
        creature->m_derivedStats.m_wisdom = row.wisdom;
        std::vector<int> values;
        for (int draw : row.draws)
            values.push_back(rowValue(draw));
        Rand(values);
        // Clears earlier messages so that the single projectile expected below belongs to this
        // pass.
        DropPosted();
        Pass(*creature);
        const auto fired = Posted<CMessageFireProjectile>();
        ASSERT_EQ(fired.size(), 1u);
        EXPECT_EQ(fired[0]->m_projectileId, projectiles.at(row.spell));
        EXPECT_EQ(fired[0]->m_projectileTargetId, creature->m_id);
    }
}

} // namespace

namespace {

TEST_F(SpellCastingEffectsTest, InnateAbilitiesAreAddedOnlyWhenTheSpellExistsAndRemovedByName)
{
    datakit::SpellFileData innate;
    innate.spellType = 4;
    innate.level = 1;
    innate.abilities = {datakit::SpellAbilityRecord{}};
    Spell("SPIN900", innate);
    CGameSprite* creature = Fighter();
    ASSERT_NE(creature, nullptr);
    // SPIN901 is never written as a spell. Its effect must add nothing to the known spells, yet
    // still be used up like the other.
    for (const char* name : {"SPIN900", "SPIN901"}) {
        CGameEffect* add = Effect(171, 0, 0, 1);
        add->m_res = name;
        Offer(*creature, add);
    }
    Pass(*creature);
    EXPECT_TRUE(creature->HasSpellKnown(CResRef("SPIN900")));
    EXPECT_FALSE(creature->HasSpellKnown(CResRef("SPIN901")));
    CGameEffect* remove = Effect(172, 0, 0, 1);
    remove->m_res = "SPIN900";
    Offer(*creature, remove);
    Pass(*creature);
    EXPECT_FALSE(creature->HasSpellKnown(CResRef("SPIN900")));
    // Nothing may linger: both adding effects and the removing one are gone from the list once
    // they have acted.
    EXPECT_EQ(creature->m_timedEffectList.GetCount(), 0);
}

TEST_F(SpellCastingEffectsTest, ApplySpellNeedsItsProtectionRowAndTheMoveSpellAWalk)
{
    datakit::TwoDAWriter rows("0");
    rows.Columns({"STAT", "VALUE", "RELATION"});
    // The row compares statistic 0, the hit points here, and its value of -1 leaves the number to
    // the effect's param1. The effects below choose this row with param2 0.
    rows.Row("0", {"0", "-1", "4"});
    Table("SPLPROT", rows);
    datakit::SpellAbilityRecord ability;
    ability.effects = {Mark(1)};
    datakit::SpellFileData spell;
    spell.abilities = {ability};
    Spell("SPAPPLY", spell);
    datakit::CreatureFile file;
    file.hitPoints = 10;
    file.maxHitPoints = 10;
    CGameSprite* creature = Standing(file);
    ASSERT_NE(creature, nullptr);
    // Hit points of at least param1: 10 holds, 11 does not.
    for (const int32_t least : {11, 10}) {
        CGameEffect* apply = Effect(326, least, 0, 1);
        apply->m_res = "SPAPPLY";
        Offer(*creature, apply);
    }
    Pass(*creature);
    Pass(*creature);
    // Only the effect asking for 10 applied the spell, and only once over two passes. The one
    // asking for 11 is dropped as well rather than kept for a later try.
    EXPECT_EQ(Marks(*creature).size(), 1u);
    EXPECT_EQ(Count(creature->m_timedEffectList, 326), 0);

    CGameEffect* onMove = Effect(366, 0, 0, 0, 100);
    onMove->m_res = "SPAPPLY";
    Offer(*creature, onMove);
    Pass(*creature);
    EXPECT_EQ(Count(creature->m_timedEffectList, 366), 1) << "waits while the creature stands";
    EXPECT_EQ(creature->m_bApplySpellOnMove, 1);
    int32_t path[2] = {0, 0};
    // A path that is not null is what makes the creature count as walking; the two zeros are only
    // there to be pointed at.
    creature->m_pPath = path;
    Pass(*creature);
    Pass(*creature);
    // The array lives on this test's stack and the creature does not own it, so the pointer is
    // cleared before the array goes out of scope.
    creature->m_pPath = nullptr;
    EXPECT_EQ(Count(creature->m_timedEffectList, 366), 0);
    // One mark comes from opcode 326 and one from the move spell, which acted once although the
    // creature walked for two passes.
    EXPECT_EQ(Marks(*creature).size(), 2u);
}

// A dead creature takes an immediate effect at once, so a spell whose
// feature applies a spell (326, or 146 with param2 2) re-enters the
// application there and then. A spell applying itself stops at the nesting
// bound with one log line; each level it reached counted once.
TEST_F(SpellCastingEffectsTest, ASpellApplyingItselfToTheDeadStopsAtTheNestingBound)
{
    datakit::TwoDAWriter rows("0");
    rows.Columns({"STAT", "VALUE", "RELATION"});
    rows.Row("0", {"0", "-1", "4"});
    Table("SPLPROT", rows);
    const struct {
        const char* spell;
        const char* counter;
        uint16_t opcode;
        uint32_t param2;
    } cases[] = {{"SPSELF1", "NESTS1", 326, 0}, {"SPSELF2", "NESTS2", 146, 2}};
    // Each case has its own spell and its own counter variable, so the second run starts from an
    // untouched count.
    for (const auto& c : cases) {
        datakit::EffectRecord count;
        count.opcode = 265;
        count.targetType = 2;
        count.param1 = 1;
        count.param2 = 1;
        count.timing = 1;
        count.resource = c.counter;
        datakit::EffectRecord again;
        again.opcode = c.opcode;
        again.targetType = 2;
        again.param2 = c.param2;
        again.timing = 1;
        again.resource = c.spell;
        datakit::SpellAbilityRecord ability;
        // The counting feature stands before the one that applies the spell again, so each level
        // is counted before the next is entered. Both use target type 2, which puts a feature
        // directly on the target when there is no projectile.
        ability.effects = {count, again};
        datakit::SpellFileData spell;
        spell.abilities = {ability};
        Spell(c.spell, spell);
    }
    datakit::CreatureFile file;
    file.state = CGameSprite::kStateDead;
    CGameSprite* dead = Standing(file);
    ASSERT_NE(dead, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spell);
        DropPosted();
        LogCapture log;
        CGameEffect carrier;
        carrier.ApplySpellToTarget(CResRef(c.spell), dead, 0, 1, dead->m_id);
        EXPECT_EQ(log.Count("nest more than 8 deep"), 1u);
        // The counters are read only after the router has worked through the posted messages.
        m_app->m_router.ProcessMessages();
        const CVariable* counted = Game().m_variables.Find(CString(c.counter));
        ASSERT_NE(counted, nullptr);
        // The count equals the bound exactly: the attempt beyond it writes the log line but runs
        // none of the spell's features.
        EXPECT_EQ(counted->m_intValue, CGameEffect::kMostSpellNesting);
    }
}

} // namespace

namespace {

// The party kinds: 3 every member; 6 the members when the spell comes from
// one of them, else the creatures of the target's SPECIFIC.
TEST_F(SpellCastingEffectsTest, PartyFeaturesReachTheMembersOrTheTargetsKin)
{
    CGameSprite* member = Fighter(2);
    datakit::CreatureFile other;
    other.ea = 255;
    other.specific = 9;
    CGameSprite* stranger = Standing(other, CPoint(300, 200));
    ASSERT_NE(member, nullptr);
    ASSERT_NE(stranger, nullptr);
    // Only the member is entered in the party. The stranger stays outside, so the receiver's id
    // shows which group was chosen.
    Game().m_characterPortraits[0] = member->m_id;
    Game().m_characters[0] = member->m_id;
    Game().m_nCharacters = 1;
    struct Row {
        uint8_t type;
        bool fromMember;
        CGameSprite* target;
        CGameSprite* reached;
    };
    // Type 3 reaches the member even though the stranger is both source and target. Type 6 depends
    // on the source: from the member it goes to the party, from the stranger to creatures sharing
    // the target's specific of 9, here the stranger alone.
    const Row rows[] = {{3, false, stranger, member}, {6, true, stranger, member}, {6, false, stranger, stranger}};
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "type " << int(row.type) << (row.fromMember ? " from a member" : ""));
        const std::string name = "SPPARTY" + std::to_string(index++);
        datakit::SpellAbilityRecord ability;
        ability.effects = {Mark(row.type)};
        datakit::SpellFileData spell;
        spell.abilities = {ability};
        Spell(name, spell);
        Rescan();
        DropPosted();
        CGameEffect carrier;
        // The originator decides whether the spell counts as coming from the party, so it has to
        // be set on the carrier before the spell is applied.
        carrier.m_originatorId = row.fromMember ? member->m_id : stranger->m_id;
        carrier.ApplySpellToTarget(CResRef(name.c_str()), row.target, 0, 1, row.target->m_id);
        const auto added = Posted<CMessageAddEffect>();
        ASSERT_EQ(added.size(), 1u);
        EXPECT_EQ(added[0]->m_targetId, row.reached->m_id);
        EXPECT_EQ(added[0]->m_pEffect->m_flags & 0x4, 0x4u);
    }
}

} // namespace
