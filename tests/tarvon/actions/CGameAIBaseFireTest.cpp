// Spells and item abilities released at once: the ability by level, the
// modifier, durations, range, delivery, the announced projectile, feedback
// and the spell-cast triggers.

#include "tarvon/charscreens/CScreenCharacter.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/rules/CItem.h"
#include "tests/tarvon/actions/CastingFixture.h"

#include <algorithm>

namespace {

// Each test puts fresh creatures on the area, clears the message queue, releases one spell or item
// ability through the Fire methods, and then reads back the queued messages. A result of -1 means
// the ability was released and -2 that it was refused. The data files registered in SetUp differ
// from each other in one property each, so a failing test points at one rule.
class CGameAIBaseFireTest : public CastingTest {
protected:
    void SetUp() override
    {
        CastingTest::SetUp();
        // Three abilities with minimum levels 1, 5 and 10 show which one was picked. The last
        // argument of the first, 7, is the projectile that the door test expects to see announced.
        Spell("LEVELS", 1, 1, {Ability(1, 1, 0xFFFF, 0, 7), Ability(5), Ability(10)});
        Spell("NEEDS3", 1, 1, {Ability(3)});
        // The third argument is the range. Zero lets the spell reach the caster's own cell only,
        // while 0xFFFF in LEVELS stands for no limit.
        Spell("NEAR", 1, 1, {Ability(1, 1, 0)});
        Spell("SPPR201", 2, 2, {Ability(1, 2)});
        Spell("WILD3", 1, 3, {Ability(1)});
        datakit::SpellFileData self;
        self.spellType = 1;
        datakit::SpellAbilityRecord ability = Ability(1);
        ability.effects.clear();
        // Each effect heals by its own target kind, so the amounts tell which kinds arrived: 1, 2
        // and 9 add up to 12, and any contribution from kind 12 would show. The default effects
        // are cleared first, or they would blur that sum.
        for (uint8_t kind : {1, 2, 9, 12}) {
            datakit::EffectRecord effect;
            effect.opcode = 17;
            effect.targetType = kind;
            effect.param1 = kind;
            ability.effects.push_back(effect);
        }
        self.abilities = {ability};
        m_files.push_back({"SELF.spl", datakit::SpellFile(self)});
        datakit::ItemFileData wand;
        wand.flags = 0x1;
        datakit::ItemAbilityRecord zap;
        zap.range = 0xFFFF;
        zap.projectile = 40;
        datakit::EffectRecord effect;
        effect.opcode = 17;
        effect.targetType = 1;
        zap.effects = {effect};
        wand.abilities = {zap};
        m_itemFiles.push_back({"WAND", wand});
        // The rod starts as a copy and so keeps the wand's effect and projectile 40. Only the item
        // flags and the range are changed, which lets the item test compare the two directly.
        datakit::ItemFileData rod = wand;
        rod.flags = 0;
        rod.abilities[0].range = 5;
        m_itemFiles.push_back({"ROD", rod});
        StartObjects();
    }
    // Gives -1 when no projectile was announced and also when several were, so comparing with a
    // real id also checks that there was exactly one.
    int32_t FiredProjectile()
    {
        const auto fired = Posted<CMessageFireProjectile>();
        return fired.size() == 1 ? fired[0]->m_projectileId : -1;
    }
};

TEST_F(CGameAIBaseFireTest, TheAbilityFollowsTheLevelAndTheModifier)
{
    CGameSprite* target = Caster(CPoint(150, 60), 1);
    // The level is scaled before the ability is chosen. Level 5 at 200 percent counts as 10 and
    // picks the third ability, while level 10 at 0 percent still gets the first one instead of
    // being refused. NEEDS3 starts at level 3, so a level 1 caster has no ability at all and gets
    // -2.
    const struct {
        const char* spell;
        uint16_t level;
        int32_t levelPercent; // -1: no modifier
        int16_t result;
        std::vector<int32_t> effects;
    } cases[] = {
        {"NEEDS3", 1, -1, -2, {}},
        {"LEVELS", 4, -1, -1, {1}},
        {"LEVELS", 7, -1, -1, {5}},
        {"LEVELS", 10, -1, -1, {10}},
        {"LEVELS", 5, 200, -1, {10}},
        {"LEVELS", 10, 0, -1, {1}},
        {"LEVELS", 10, 100, -1, {10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spell << " level " << c.level << " percent " << c.levelPercent);
        CGameSprite* caster = Caster(CPoint(100, 60), c.level);
        // Empties the queue after the caster is set up, so that the checks below count nothing but
        // what the release itself posts.
        Drop();
        CSpellCastModifier modifier;
        modifier.levelPercent = c.levelPercent;
        EXPECT_EQ(caster->FireSpellAtObject(CResRef(c.spell), target, false, -1,
                                            c.levelPercent < 0 ? nullptr : &modifier),
                  c.result);
        // The id handed over is the caster's, although the spell is aimed at another creature. The
        // numbers compared are those of the chosen ability, so {5} means the ability for level 5.
        EXPECT_EQ(EffectsTo(caster->m_id), c.effects);
        if (c.result == -2) {
            EXPECT_EQ(m_app->m_router.GetQueuedCount(), 0) << "nothing is sent";
        }
    }
}

TEST_F(CGameAIBaseFireTest, DeliverEffectsZeroStillFiresAndTells)
{
    CGameSprite* caster = Caster(CPoint(100, 60), 1);
    CGameSprite* target = Caster(CPoint(150, 60), 1);
    CSpellCastModifier modifier;
    // Only the effects are held back. The release still succeeds, raises its triggers and
    // announces a projectile, and that projectile is 12 from the modifier instead of the 7 in the
    // spell file.
    modifier.deliverEffects = 0;
    modifier.projectile = 12;
    ASSERT_EQ(caster->FireSpellAtObject(CResRef("LEVELS"), target, false, -1, &modifier), -1);
    EXPECT_TRUE(Posted<CMessageAddEffect>().empty());
    EXPECT_EQ(FiredProjectile(), 12);
    EXPECT_FALSE(Triggers().empty());
    // Any modifier silences the casting and spell sounds.
    EXPECT_TRUE(Posted<CMessagePlaySoundRef>().empty());
}

TEST_F(CGameAIBaseFireTest, DurationsScaleByTheCastersPercentageAndTheModifier)
{
    CGameSprite* target = Caster(CPoint(150, 60), 1);
    const struct {
        int16_t arcane;
        int32_t durationPercent; // -1: no modifier
        // Both percentages apply one after the other to a base of 10. With 200 and 50 that is 10
        // to 20 and back to 10, a case that fails if either of the two is ignored.
        uint32_t duration;
    } cases[] = {{100, -1, 10}, {150, -1, 15}, {100, 50, 5}, {200, 50, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.arcane << " " << c.durationPercent);
        CGameSprite* caster = Caster(CPoint(100, 60), 1);
        caster->m_derivedStats.m_durationArcane = c.arcane;
        Drop();
        CSpellCastModifier modifier;
        // For the rows without a modifier the cast turns -1 into a huge unsigned number. It has no
        // effect there, because those rows pass a null pointer in place of this object.
        modifier.durationPercent = uint32_t(c.durationPercent);
        modifier.saveBonus = 3;
        caster->FireSpellAtObject(CResRef("LEVELS"), target, false, -1,
                                  c.durationPercent < 0 ? nullptr : &modifier);
        const auto posted = Posted<CMessageAddEffect>();
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0]->m_pEffect->m_duration, c.duration);
        // The save bonus comes from the modifier alone, so a plain cast has to leave it at 0.
        EXPECT_EQ(posted[0]->m_pEffect->m_saveMod, c.durationPercent < 0 ? 0 : 3);
        EXPECT_EQ(posted[0]->m_pEffect->m_flags & 0x2, 0x2u);
        EXPECT_EQ(posted[0]->m_pEffect->m_sourceId, caster->m_id);
        EXPECT_EQ(posted[0]->m_pEffect->m_target, target->m_position);
    }
}

TEST_F(CGameAIBaseFireTest, RangeIsCheckedInCellsWhenAsked)
{
    CGameSprite* caster = Caster(CPoint(100, 60), 1); // cell (6, 5)
    CGameSprite* sameCell = Caster(CPoint(110, 65), 1);
    CGameSprite* nextCell = Caster(CPoint(116, 60), 1);
    caster->m_baseStats.m_colors[2] = 0;
    // The points (100, 60) and (110, 65) lie 10 pixels apart but share a cell, so range 0 accepts
    // them. Moving the target to x 116 puts it in the next column, and that is already too far.
    EXPECT_EQ(caster->FireSpellAtObject(CResRef("NEAR"), sameCell, true, 0xF000F5), -1);
    Drop();
    EXPECT_EQ(caster->FireSpellAtObject(CResRef("NEAR"), nextCell, true, 0xF000F5), -2);
    // A refusal for range posts the requested text to the caster and nothing else: no projectile
    // and no trigger. The fourth argument is that text's number, and -1 asks for silence.
    const auto texts = Posted<CMessageDisplayTextRef>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->m_textRef, 0xF000F5u);
    EXPECT_EQ(texts[0]->m_textColor, 0xBED7D7);
    EXPECT_EQ(texts[0]->m_mode, 0);
    EXPECT_EQ(texts[0]->m_targetId, caster->m_id);
    EXPECT_TRUE(Posted<CMessageFireProjectile>().empty());
    EXPECT_TRUE(Triggers().empty());
    Drop();
    EXPECT_EQ(caster->FireSpellAtObject(CResRef("NEAR"), nextCell, true, -1), -2);
    EXPECT_EQ(m_app->m_router.GetQueuedCount(), 0) << "no text asked for";
    // The same target that was just refused is accepted once the third argument is false, so the
    // range binds only callers who ask for the check. A null target is refused in any case.
    EXPECT_EQ(caster->FireSpellAtObject(CResRef("NEAR"), nextCell, false, -1), -1);
    EXPECT_EQ(caster->FireSpellAtObject(CResRef("NEAR"), nullptr), -2);
}

TEST_F(CGameAIBaseFireTest, APriestSpellTellsTheHearersTheAreaAndTheTarget)
{
    CGameSprite* caster = Caster(CPoint(100, 60), 1);
    CGameSprite* target = Caster(CPoint(150, 60), 1);
    CGameSprite* hearer = Caster(CPoint(120, 70), 1);
    CGameAIBase* script = Register(new CGameAIBase);
    // The script object is never placed on the area. It is found through this id, which is how an
    // area script hears of spells cast there.
    m_area->m_areaScriptId = script->m_id;
    Drop();
    ASSERT_EQ(caster->FireSpellAtObject(CResRef("SPPR201"), target), -1);
    const auto triggers = Triggers();
    // Looks for a pair of receiver and trigger, so the order in which the messages were queued
    // does not matter.
    auto raised = [&](int32_t id, int16_t trigger) {
        return std::find(triggers.begin(), triggers.end(), std::make_pair(id, trigger)) != triggers.end();
    };
    EXPECT_TRUE(raised(hearer->m_id, 0x00A6));
    EXPECT_TRUE(raised(target->m_id, 0x00A6));
    EXPECT_TRUE(raised(script->m_id, 0x00A6));
    // Trigger 0x00A6 goes to everybody who notices the cast, the target included, while 0x00A1 is
    // kept for the target alone.
    EXPECT_TRUE(raised(target->m_id, 0x00A1));
    EXPECT_FALSE(raised(hearer->m_id, 0x00A1));
    for (CMessageSetTrigger* m : Posted<CMessageSetTrigger>()) {
        EXPECT_EQ(m->m_trigger.m_int1, 1201) << "the spell number";
        EXPECT_EQ(m->m_trigger.m_name1, "SPPR201");
        EXPECT_EQ(m->m_callerId, caster->m_id);
    }
    // The effect of kind 2 rides on the projectile, which is announced; no
    // projectile file names this id, so the instant hands it over when fired.
    const auto fired = Posted<CMessageFireProjectile>();
    ASSERT_EQ(fired.size(), 1u);
    for (const CMessageAddEffect* m : Posted<CMessageAddEffect>()) {
        EXPECT_EQ(m->m_targetId, target->m_id);
        // The announced id is one higher than the projectile number kept in the effect, hence the
        // subtraction.
        EXPECT_EQ(m->m_pEffect->m_projectileType, fired[0]->m_projectileId - 1) << "carried by the projectile";
    }
    EXPECT_EQ(fired[0]->m_projectileTargetId, target->m_id);
    EXPECT_EQ(fired[0]->m_targetPoint, target->m_position);
    EXPECT_EQ(caster->m_nLastFeedback, 5);
}

TEST_F(CGameAIBaseFireTest, AtAPointNoTargetTriggerAndNoTargetId)
{
    CGameSprite* caster = Caster(CPoint(100, 60), 1);
    ASSERT_EQ(caster->FireSpellAtPoint(CResRef("SPPR201"), CPoint(200, 100)), -1);
    // Nobody is aimed at, so no receiver may get 0x00A1, and the projectile carries -1 as its
    // target id along with the bare point.
    for (const auto& [id, trigger] : Triggers())
        EXPECT_NE(trigger, 0x00A1);
    const auto fired = Posted<CMessageFireProjectile>();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0]->m_projectileTargetId, -1);
    EXPECT_EQ(fired[0]->m_targetPoint, CPoint(200, 100));
}

TEST_F(CGameAIBaseFireTest, AWildCastersLevelDifferenceIsReportedUnlessModified)
{
    // Level 1 of a wild kit casting a level-3 wizard spell casts at level
    // 5, the spell level's minimum: four levels above its own.
    CGameSprite* caster = Caster(CPoint(100, 60), 1);
    CGameSprite* target = Caster(CPoint(150, 60), 1);
    caster->m_baseKit = 0x80000000u;
    Drop();
    ASSERT_EQ(caster->FireSpellAtObject(CResRef("WILD3"), target), -1);
    EXPECT_EQ(caster->m_nLastFeedback, 79);
    const auto effects = Posted<CMessageAddEffect>();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->m_pEffect->m_casterLevel, 5);
    // Reset before each further cast, or the report left by the previous one could satisfy the
    // next check.
    caster->m_nLastFeedback = -1;
    // Left at its defaults on purpose: merely passing a modifier is enough to replace report 79
    // with the ordinary 5.
    CSpellCastModifier neutral;
    ASSERT_EQ(caster->FireSpellAtObject(CResRef("WILD3"), target, false, -1, &neutral), -1);
    EXPECT_EQ(caster->m_nLastFeedback, 5) << "a modifier silences the level report";
    caster->m_nLastFeedback = -1;
    ASSERT_EQ(caster->FireSpellAtObject(CResRef("WILD3"), target, false, -1, nullptr, false, true), -1);
    EXPECT_EQ(caster->m_nLastFeedback, -1) << "neither feedback asked for";
}

// A single-player game in progress, the world running: opening the
// character screen stops the clock, and no tick runs there to carry a
// message or a statistics pass. The heals act before the cast returns.
TEST_F(CGameAIBaseFireTest, CastingAtOneselfOnACharacterScreenAppliesAtOnce)
{
    m_game->m_bGameInProgress = 1;
    m_app->SelectEngine(m_app->m_pScreenWorld);
    // The clock has to run first, otherwise the later check that the character screen stopped it
    // would prove nothing.
    m_game->m_worldTime.StartTime();
    CGameSprite* caster = Member(0);
    caster->AddToArea(m_area, CPoint(100, 60), 0, DRAW_LIST_FRONT);
    caster->m_bUseCurrentStats = 1;
    // Alive through its statistics passes: hit points, and no ability at 0.
    caster->m_baseStats.m_hitPoints = 10;
    // Well above the 22 hit points expected after the heals, so the maximum cannot cut the sum
    // short.
    caster->m_baseStats.m_maxHitPoints = 40;
    for (uint8_t* ability : {&caster->m_baseStats.m_str, &caster->m_baseStats.m_int, &caster->m_baseStats.m_wis,
                             &caster->m_baseStats.m_dex, &caster->m_baseStats.m_con, &caster->m_baseStats.m_cha})
        *ability = 10;
    caster->RefreshDerivedStats(0);
    // Written after the refresh so that it cannot replace these two values.
    caster->m_derivedStats.m_level1 = 1;
    caster->m_derivedStats.m_durationArcane = 100;
    ASSERT_NE(m_app->m_pScreenCharacter, nullptr);
    // Counts the heals still waiting in the creature's effect list. Zero after the cast, together
    // with the raised hit points, shows that they were applied and finished and not merely stored.
    auto listed = [&]() {
        int heals = 0;
        for (POSITION at = caster->m_timedEffectList.GetHeadPosition(); at;)
            heals += static_cast<const CGameEffect*>(caster->m_timedEffectList.GetNext(at))->m_effectId == 17;
        return heals;
    };
    m_app->SelectEngine(m_app->m_pScreenCharacter);
    ASSERT_EQ(m_game->m_worldTime.m_active, 0);
    ASSERT_EQ(caster->FireSpellAtObject(CResRef("SELF"), caster), -1);
    // Kinds 1, 2 and 9 healed at once and are done; 12 reaches nobody.
    EXPECT_EQ(caster->m_baseStats.m_hitPoints, 10 + 1 + 2 + 9);
    EXPECT_EQ(listed(), 0);
    EXPECT_TRUE(Posted<CMessageAddEffect>().empty());
    m_app->SelectEngine(m_app->m_pScreenWorld);
    m_game->m_worldTime.StartTime();

    // Elsewhere kind 1 goes by message, 2 and 9 by the projectile (the
    // instant, which hands them over when fired).
    Drop();
    // The same spell on the same caster now leaves its effects in the queue, so the screen in
    // front is what decides between applying at once and posting. Kind 12 is absent here as well.
    ASSERT_EQ(caster->FireSpellAtObject(CResRef("SELF"), caster), -1);
    EXPECT_EQ(EffectsTo(caster->m_id), (std::vector<int32_t>{1, 2, 9}));
}

TEST_F(CGameAIBaseFireTest, ADoorCastsAtLevelOneWithoutAVoice)
{
    CGameSprite* target = Caster(CPoint(150, 60), 1);
    Drop();
    // A door has no level of its own and counts as level 1. That is too low for NEEDS3, but enough
    // for the first ability of LEVELS with its projectile 7.
    EXPECT_EQ(m_door->FireSpellAtObject(CResRef("NEEDS3"), target), -2) << "level 1";
    EXPECT_EQ(m_door->FireSpellAtObject(CResRef("LEVELS"), target, true, -1, nullptr, true, true), -1);
    EXPECT_TRUE(Posted<CMessagePlaySoundRef>().empty());
    EXPECT_EQ(EffectsTo(m_door->m_id), std::vector<int32_t>{1});
    EXPECT_EQ(FiredProjectile(), 7);
}

TEST_F(CGameAIBaseFireTest, ItemAbilitiesFlyWithoutTriggers)
{
    CGameSprite* user = Caster(CPoint(100, 60), 1);
    CGameSprite* target = Caster(CPoint(150, 60), 1);
    CItem wand(CResRef("WAND"), 1, 0, 0, 0, 0);
    CItem rod(CResRef("ROD"), 1, 0, 0, 0, 0);
    Drop();
    ASSERT_EQ(user->FireItemAtObject(&wand, 0, target), -1);
    EXPECT_EQ(FiredProjectile(), 1) << "an unlimited range flies projectile 1";
    auto posted = Posted<CMessageAddEffect>();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0]->m_pEffect->m_flags & 0x80000002u, 0x80000002u);
    EXPECT_TRUE(Triggers().empty());
    Drop();
    ASSERT_EQ(user->FireItemAtPoint(&rod, 0, CPoint(10, 10)), -1);
    EXPECT_EQ(FiredProjectile(), 40);
    posted = Posted<CMessageAddEffect>();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0]->m_pEffect->m_flags & 0x80000000u, 0u);
    EXPECT_TRUE(Triggers().empty());
    Drop();
    // The wand has a single ability, so index 1 does not exist. A missing ability and a null
    // target are both refused before anything is queued.
    EXPECT_EQ(user->FireItemAtObject(&wand, 1, target), -2);
    EXPECT_EQ(user->FireItemAtObject(&wand, 0, nullptr), -2);
    EXPECT_EQ(m_app->m_router.GetQueuedCount(), 0);
}

} // namespace
