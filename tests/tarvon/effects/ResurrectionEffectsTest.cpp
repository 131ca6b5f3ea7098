// Raising the dead, the instant kills and exchanged hit points on creatures
// read from their files, in areas over search maps; what the effects post is
// read from the router's local queue.

#include "tarvon/effects/EffectsDeath.h"
#include "tarvon/effects/EffectsResurrection.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/rules/CRuleTables.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageSetVariable.h"
#include "tarvon/messages/CMessageStatics.h"
#include "tests/tarvon/effects/ItemEffectsFixture.h"

#include <memory>

namespace {

// A bit of the general state. The tests write it into creature files to create bodies and look for
// it afterwards to see whether a raise took hold.
constexpr uint32_t kDead = 0x800;
constexpr int32_t kSlay = 55;
constexpr int32_t kPowerWordKill = 209;
constexpr int32_t kDisintegrate = 238;
constexpr int32_t kSwap = 343;
constexpr int32_t kResurrect = 32;
constexpr int32_t kResurrectParty = 304;
constexpr int32_t kHeal = 17;

} // namespace

// Most tests call an effect directly through Apply, without putting it on the creature's list, and
// then read the creature and the effect's result. Messages sent by the effect wait in a queue that
// Posted reads and DropPosted empties, so the queue is emptied just before the step under test.
class ResurrectionEffectsTest : public EffectPassTest {
protected:
    // Applies an effect to the creature once, as its pass would; the
    // effect's done flag and result are kept for the test.
    int32_t Apply(CGameSprite& creature, int32_t opcode, int32_t param1, int32_t param2, int32_t sourceId = -1)
    {
        // Replacing the pointer destroys the effect of the previous call, so m_effect speaks only
        // for the latest Apply. The effects that this one adds to the creature are not affected.
        m_effect.reset(Effect(opcode, param1, param2, CGameEffect::kTimingPermanent));
        // Set before the effect acts, since an exchange of hit points finds its other creature
        // through this id.
        m_effect->m_sourceId = sourceId;
        return m_effect->ApplyEffect(&creature);
    }
    // Walks the whole list and counts instead of stopping at the first match, so a kill that added
    // two deaths would show. The kind of death is held in the effect's m_dWFlags.
    static int Deaths(const CGameSprite& creature, int32_t kind)
    {
        int count = 0;
        const CGameEffectList& list = creature.m_timedEffectList;
        for (POSITION at = list.GetHeadPosition(); at;) {
            const CGameEffect* effect = list.GetNext(at);
            count += effect->m_effectId == CGameEffectDeath::kOpcode && effect->m_dWFlags == kind ? 1 : 0;
        }
        return count;
    }
    // Runs one pass after making the creature, so that its derived statistics are filled before an
    // effect reads them. A null result is passed on for the test to assert on.
    CGameSprite* Monster(const std::function<void(datakit::CreatureFile&)>& change = {})
    {
        CGameSprite* creature = Make(change);
        if (creature != nullptr)
            Pass(*creature);
        return creature;
    }
    // The script name matters beyond identification: it is the ending of the variable that counts
    // deaths, so ORC belongs to SPRITE_IS_DEADORC.
    CGameSprite* DeadMonster(int16_t hitPoints = 0, uint32_t state = kDead, const char* name = "ORC")
    {
        return Monster([&](datakit::CreatureFile& f) {
            f.state = state;
            f.hitPoints = hitPoints;
            f.scriptName = name;
        });
    }
    std::unique_ptr<CGameEffect> m_effect;
};

TEST_F(ResurrectionEffectsTest, PowerWordKillSparesSixtyHitPoints)
{
    Game().m_worldTime.StartTime(); // the clock runs, as in play
    // The two values around the limit are the ones that decide: 59 dies and 60 is spared. The
    // maximum of 300 leaves room for the largest value.
    for (int16_t hitPoints : {int16_t(59), int16_t(1), int16_t(60), int16_t(200)}) {
        CGameSprite* creature = Monster([&](datakit::CreatureFile& f) {
            f.hitPoints = hitPoints;
            f.maxHitPoints = 300;
        });
        ASSERT_NE(creature, nullptr);
        // The effect reports 1 and is done whether or not it kills, so only the count of deaths
        // tells the two outcomes apart.
        EXPECT_EQ(Apply(*creature, kPowerWordKill, 0, 0), 1);
        EXPECT_EQ(m_effect->m_done, 1);
        EXPECT_EQ(Deaths(*creature, CGameEffectDeath::kNormal), hitPoints < 60 ? 1 : 0) << hitPoints;
    }
}

TEST_F(ResurrectionEffectsTest, SlayAndDisintegrateChooseByTheirField)
{
    Game().m_worldTime.StartTime(); // the clock runs, as in play
    // Runs past both ends of the range of fields that kill, 2 to 9, so 0, 1, 10 and 11 must leave
    // the creature without a death.
    for (int32_t field = 0; field <= 11; ++field) {
        const bool kills = field >= 2 && field <= 9;
        CGameSprite* creature = Monster();
        ASSERT_NE(creature, nullptr);
        // Both effects strike the same creature, but they add different kinds of death, and each
        // kind is counted separately.
        Apply(*creature, kSlay, 0, field);
        Apply(*creature, kDisintegrate, 0, field);
        EXPECT_EQ(Deaths(*creature, CGameEffectDeath::kNormal), kills ? 1 : 0) << field;
        EXPECT_EQ(Deaths(*creature, CGameEffectDeath::kDisintegration), kills ? 1 : 0) << field;
    }
    // A field that holds another value spares the creature.
    CGameSprite* orc = Monster([](datakit::CreatureFile& f) { f.race = 7; });
    ASSERT_NE(orc, nullptr);
    // Field 4 compares the race. The creature's race is 7, so a wanted value of 8 spares it from
    // both effects, and the later call with 7 kills it.
    Apply(*orc, kSlay, 8, 4);
    Apply(*orc, kDisintegrate, 8, 4);
    EXPECT_EQ(Deaths(*orc, CGameEffectDeath::kNormal) + Deaths(*orc, CGameEffectDeath::kDisintegration), 0);
    Apply(*orc, kDisintegrate, 7, 4);
    EXPECT_EQ(Deaths(*orc, CGameEffectDeath::kDisintegration), 1);
}

TEST_F(ResurrectionEffectsTest, SlayByAlignmentMatchesWholeValuesAndHalves)
{
    Game().m_worldTime.StartTime(); // the clock runs, as in play
    // A wanted value with only one half set matches on that half: 0x10 takes 0x11 and 0x13 but not
    // 0x21, and 3 takes 0x13 and 0x33 but not 0x12. With both halves set, as in 0x11, the whole
    // alignment must be equal.
    struct Case {
        int32_t wanted;
        uint8_t alignment;
        int deaths;
    } cases[] = {
        {0x10, 0x11, 1}, {0x10, 0x13, 1}, {0x10, 0x21, 0}, {3, 0x13, 1}, {3, 0x33, 1},
        {3, 0x12, 0},    {0x11, 0x11, 1}, {0x11, 0x12, 0}, {0x11, 0x21, 0},
    };
    for (const Case& c : cases) {
        CGameSprite* creature = Monster([&](datakit::CreatureFile& f) { f.alignment = c.alignment; });
        ASSERT_NE(creature, nullptr);
        Apply(*creature, kSlay, c.wanted, 8);
        EXPECT_EQ(Deaths(*creature, CGameEffectDeath::kNormal), c.deaths)
            << std::hex << c.wanted << " " << int(c.alignment);
    }
}

TEST_F(ResurrectionEffectsTest, KillsPassAMinimumOfHitPoints)
{
    Game().m_worldTime.StartTime(); // the clock runs, as in play
    for (int32_t opcode : {kSlay, kPowerWordKill, kDisintegrate}) {
        CGameSprite* creature = Monster();
        ASSERT_NE(creature, nullptr);
        // The minimum is put into both the derived and the previous statistics, so the effect
        // meets it whichever of the two it reads. The death is still added, and exactly once.
        creature->m_derivedStats.m_minHitPoints = 1;
        creature->m_previousStats.m_minHitPoints = 1;
        Apply(*creature, opcode, 0, 2);
        EXPECT_EQ(Deaths(*creature, CGameEffectDeath::kNormal) + Deaths(*creature, CGameEffectDeath::kDisintegration),
                  1)
            << opcode;
    }
}

TEST_F(ResurrectionEffectsTest, DisintegrationOnTheCreaturesPassLeavesADeadBody)
{
    CGameArea& area = Area({"....", "...."});
    CGameSprite* creature = Monster();
    ASSERT_NE(creature, nullptr);
    // Cells are 16 wide and 12 high, so (24, 18) is the centre of the cell in column 1, row 1: 16
    // + 8 and 12 + 6.
    Place(*creature, area, CPoint(24, 18));
    Game().GetOptions()->m_gore = 1;
    Offer(*creature, Effect(kDisintegrate, 0, 2, CGameEffect::kTimingPermanent));
    // Rounds of the pass as the game runs them: the death the kill adds
    // takes hold at the next one.
    for (int round = 0; round < 2; ++round) {
        // The flag is lowered only while the statistics are recomputed and raised again
        // afterwards, in both rounds.
        creature->m_bUseCurrentStats = 0;
        creature->RecomputeDerivedStats();
        creature->m_bUseCurrentStats = 1;
    }
    // Both bits of the mask must be set: kDead, which is 0x800, and 0x100 beside it.
    EXPECT_EQ(creature->m_baseStats.m_generalState & 0x900, 0x900u);
    EXPECT_EQ(creature->m_baseStats.m_hitPoints, -10);
}

TEST_F(ResurrectionEffectsTest, SwapHitPointsOnlyGivesTheLowerMoreFromAnotherCreature)
{
    // With param2 0 the target must be the one with fewer hit points, so 5 against 20 is exchanged
    // and 20 against 5 is not; param2 1 lifts that condition. A creature at 0 on either side
    // prevents the exchange.
    struct Case {
        int16_t mine;
        int16_t theirs;
        int32_t param2;
        bool swapped;
    } cases[] = {
        {5, 20, 0, true}, {20, 5, 0, false}, {20, 5, 1, true}, {0, 20, 0, false}, {5, 0, 1, false},
    };
    for (const Case& c : cases) {
        CGameSprite* target = Monster([&](datakit::CreatureFile& f) {
            f.hitPoints = c.mine;
            f.maxHitPoints = 30;
        });
        CGameSprite* source = Monster([&](datakit::CreatureFile& f) {
            f.hitPoints = c.theirs;
            // The maximum of 30 on both creatures lies above every value in the table, so either
            // side can hold what it receives.
            f.maxHitPoints = 30;
        });
        ASSERT_NE(target, nullptr);
        ASSERT_NE(source, nullptr);
        Apply(*target, kSwap, 0, c.param2, source->m_id);
        EXPECT_EQ(m_effect->m_done, 1);
        EXPECT_EQ(target->m_baseStats.m_hitPoints, c.swapped ? c.theirs : c.mine) << c.mine << " " << c.theirs;
        EXPECT_EQ(source->m_baseStats.m_hitPoints, c.swapped ? c.mine : c.theirs) << c.mine << " " << c.theirs;
    }
    CGameSprite* self = Monster([](datakit::CreatureFile& f) { f.hitPoints = 5; });
    ASSERT_NE(self, nullptr);
    // The creature is named as its own source, and its hit points stay as they were.
    Apply(*self, kSwap, 0, 1, self->m_id);
    EXPECT_EQ(self->m_baseStats.m_hitPoints, 5);
}

TEST_F(ResurrectionEffectsTest, RaisedMonsterHasOneHitPointAndOneDeathLess)
{
    // At -5 the body can still be raised; the test of broken bodies uses -10, where a monster
    // stays dead.
    CGameSprite* orc = DeadMonster(-5);
    ASSERT_NE(orc, nullptr);
    CVariable count = {};
    count.SetName("SPRITE_IS_DEADORC");
    count.m_intValue = 2;
    Game().m_variables.Add(count);
    // Empties the queue so that the single message expected below can only come from the raise.
    DropPosted();
    EXPECT_EQ(Apply(*orc, kResurrect, 0, 0), 1);
    EXPECT_EQ(m_effect->m_done, 1);
    EXPECT_EQ(orc->m_baseStats.m_hitPoints, 1);
    // The mask covers bits 6 to 11, so besides kDead it also takes in 0x40 and 0x80, the two
    // states that otherwise keep a monster's body from being raised.
    EXPECT_EQ(orc->m_baseStats.m_generalState & 0xFC0, 0u);
    EXPECT_EQ(orc->m_nSequence, CGameSprite::kSeqReady);
    const auto sets = Posted<CMessageSetVariable>();
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0]->m_name, CString("SPRITE_IS_DEADORC"));
    // The message carries the change and not the new total: a count of 2 is to be lowered by one.
    EXPECT_EQ(sets[0]->m_nValue, -1);

    // A count at 0 is left alone.
    CGameSprite* goblin = DeadMonster(0, kDead, "GOBLIN");
    ASSERT_NE(goblin, nullptr);
    count.SetName("SPRITE_IS_DEADGOBLIN");
    count.m_intValue = 0;
    Game().m_variables.Add(count);
    DropPosted();
    Apply(*goblin, kResurrect, 0, 0);
    EXPECT_EQ(goblin->m_baseStats.m_hitPoints, 1);
    EXPECT_TRUE(Posted<CMessageSetVariable>().empty());
}

TEST_F(ResurrectionEffectsTest, BrokenBodiesStayUnlessTheyHoldACharacterSlot)
{
    // Each row spoils the body in one way: hit points down to -10, or one of two further state
    // bits beside kDead.
    struct Case {
        int16_t hitPoints;
        uint32_t state;
    } cases[] = {{-10, kDead}, {0, kDead | 0x80}, {0, kDead | 0x40}};
    for (const Case& c : cases) {
        for (bool character : {false, true}) {
            CGameSprite* body = DeadMonster(c.hitPoints, c.state);
            ASSERT_NE(body, nullptr);
            if (character)
                Game().m_characters[0] = body->m_id;
            Apply(*body, kResurrect, 0, 0);
            // The effect is done even when the body stays dead, so it is not held back for another
            // attempt.
            EXPECT_EQ(m_effect->m_done, 1);
            EXPECT_EQ(body->m_baseStats.m_hitPoints, character ? 1 : c.hitPoints) << std::hex << c.state;
            EXPECT_EQ((body->m_baseStats.m_generalState & kDead) == 0, character) << std::hex << c.state;
            // The slot is emptied so that later bodies are judged without a character entry left
            // over from this one.
            Game().m_characters[0] = -1;
        }
    }
}

TEST_F(ResurrectionEffectsTest, LivingCreatureKeepsItsHitPoints)
{
    CGameSprite* creature = Monster([](datakit::CreatureFile& f) {
        f.hitPoints = 7;
        f.maxHitPoints = 20;
    });
    ASSERT_NE(creature, nullptr);
    // Lowered first, so that the 1 found afterwards must come from the effect. On a living
    // creature the raise asks for a full update but does not set the hit points to 1.
    creature->m_bFullUpdateWanted = 0;
    Apply(*creature, kResurrect, 0, 0);
    EXPECT_EQ(creature->m_baseStats.m_hitPoints, 7);
    EXPECT_EQ(creature->m_bFullUpdateWanted, 1);
    EXPECT_EQ(m_effect->m_done, 1);
}

TEST_F(ResurrectionEffectsTest, PartyMemberOutsideAnyAreaJoinsItsLeader)
{
    CGameArea& area = Area({"..........", "..........", "..........", "..........", ".........."});
    CGameSprite* leader = Monster();
    CGameSprite* member = DeadMonster();
    ASSERT_NE(leader, nullptr);
    ASSERT_NE(member, nullptr);
    // The member sits in slot 1 while slot 0 is still empty, so the raise has no leader to place
    // it beside.
    Game().m_characterPortraits[1] = Game().m_characters[1] = member->m_id;
    Game().m_nCharacters = 2;

    // No leader yet: the raise waits, what it did so far stays.
    EXPECT_EQ(Apply(*member, kResurrect, 0, 0), 0);
    EXPECT_EQ(m_effect->m_done, 0);
    EXPECT_EQ(member->m_area, nullptr);

    Game().m_characterPortraits[0] = Game().m_characters[0] = leader->m_id;
    // The leader stands at (72, 30), the centre of column 4, row 2. On a map of ten by five cells
    // this leaves at least two cells on each side.
    Place(*leader, area, CPoint(4 * 16 + 8, 2 * 12 + 6));
    // Apply builds a new effect, so this is a second raise on the same member and not the first
    // one continued.
    EXPECT_EQ(Apply(*member, kResurrect, 0, 0), 1);
    EXPECT_EQ(m_effect->m_done, 1);
    EXPECT_EQ(member->m_area, &area);
    EXPECT_EQ(member->m_baseStats.m_hitPoints, 1);
    // On an open cell next to the leader, at that cell's centre.
    EXPECT_EQ((member->m_position.x - 8) % 16, 0);
    EXPECT_EQ((member->m_position.y - 6) % 12, 0);
    EXPECT_LE(std::abs(member->m_position.x - leader->m_position.x), 32);
    EXPECT_LE(std::abs(member->m_position.y - leader->m_position.y), 24);
    EXPECT_EQ(member->m_nDirection, member->GetDirectionTo(leader->m_position));
    EXPECT_EQ(Game().m_bAreaTransfer, 0);
}

TEST_F(ResurrectionEffectsTest, HealWithItsRaiseBitRaisesAndThenHeals)
{
    CGameArea& area = Area({"....", "...."});
    CGameSprite* member = DeadMonster();
    ASSERT_NE(member, nullptr);
    Place(*member, area, CPoint(24, 18));
    Game().m_characterPortraits[0] = Game().m_characters[0] = member->m_id;
    Game().m_nCharacters = 1;
    // The raise leaves 1 hit point and the healing adds 4, which gives 5. The reverse order would
    // not, as a raise sets a body to 1.
    Apply(*member, kHeal, 4, 0x10000);
    EXPECT_EQ(member->m_baseStats.m_generalState & kDead, 0u);
    EXPECT_EQ(member->m_baseStats.m_hitPoints, 5);
}

TEST_F(ResurrectionEffectsTest, ResurrectPartyPostsARaiseForEveryMember)
{
    CGameSprite* caster = Monster();
    ASSERT_NE(caster, nullptr);
    std::vector<int32_t> ids;
    for (int slot = 0; slot < 6; ++slot) {
        // Slots 1, 3 and 5 hold bodies and the others hold living creatures. All six must be sent
        // a raise, so the effect does not choose by state.
        CGameSprite* member = slot % 2 ? DeadMonster() : Monster();
        ASSERT_NE(member, nullptr);
        Game().m_characterPortraits[slot] = Game().m_characters[slot] = member->m_id;
        ids.push_back(member->m_id);
    }
    Game().m_nCharacters = 6;
    DropPosted();
    Apply(*caster, kResurrectParty, 0, 0);
    const auto posted = Posted<CMessageAddEffect>();
    ASSERT_EQ(posted.size(), 6u);
    for (size_t i = 0; i < posted.size(); ++i) {
        // The ids were collected in slot order, so this also checks that the messages go out in
        // the order of the party.
        EXPECT_EQ(posted[i]->m_targetId, ids[i]);
        ASSERT_NE(posted[i]->m_pEffect, nullptr);
        EXPECT_EQ(posted[i]->m_pEffect->m_effectId, kResurrect);
        // Flags of 0 ask for a plain raise; with 1 the raise also gives the creature a new body.
        EXPECT_EQ(posted[i]->m_pEffect->m_dWFlags, 0);
    }
    EXPECT_EQ(m_effect->m_done, 1);
}

TEST_F(ResurrectionEffectsTest, NewBodyIsTheCharacterBodyOfTheStartType)
{
    CGameSprite* creature = Monster([](datakit::CreatureFile& f) {
        f.hitPoints = 7;
        f.race = 1;
        f.klass = 2;
        f.gender = 1;
    });
    ASSERT_NE(creature, nullptr);
    const uint16_t body = CRuleTables::GetCharacterAnimationId(creature->m_startType);
    // Stops the test if the creature already has the body it is about to be given, since the
    // comparison after the raise would then show nothing.
    ASSERT_NE(body, creature->m_animationId);
    Apply(*creature, kResurrect, 0, 1);
    EXPECT_EQ(creature->m_animationId, body);
    // The new body must reach the base statistics as well as the creature itself; otherwise the
    // two would name different animations.
    EXPECT_EQ(creature->m_baseStats.m_animationType, body);
    EXPECT_NE(creature->m_pAnimation, nullptr);
    // The creature was alive, so it gets the new body without its hit points being set to 1.
    EXPECT_EQ(creature->m_baseStats.m_hitPoints, 7);
}

// Charges are applied directly and owned by the test, while the effects of the spell they cast
// land on the creature's list. Those effects carry the spell's name as their source, and that is
// how Struck recognises them.
class StaticChargeTest : public ResurrectionEffectsTest {
protected:
    static constexpr int32_t kCharge = 333;
    // A spell of one ability whose features are a marker (armour class) and
    // a damage whose amount the charge's dice may replace.
    void ChargeSpell(const std::string& name)
    {
        Game();
        datakit::EffectRecord marker;
        marker.opcode = 0;
        marker.param1 = 1;
        // Timing 0 with 60 seconds keeps the marker on the creature, so the markers in its list
        // can be counted as strikes.
        marker.timing = 0;
        marker.duration = 60;
        datakit::EffectRecord damage;
        damage.opcode = 12;
        damage.param1 = 3;
        damage.timing = 1;
        datakit::SpellAbilityRecord ability;
        ability.effects = {marker, damage};
        datakit::SpellFileData spell;
        spell.abilities = {ability};
        Override(name + ".spl", datakit::SpellFile(spell));
        // The list of override files is rebuilt and scanned after the spell has been written, so
        // that the charge can find it by name.
        dimmBuildOverrideList();
        dimmScanOverrides("*", "*");
    }
    // Param1 is the number of strikes and param2 the level. The source name only matters when res
    // is empty, since the spell's name is then derived from it. The caller owns the result.
    CGameEffect* Charge(int32_t strikes, int32_t param2, const char* res, const char* sourceRes)
    {
        CGameEffect* charge = Effect(kCharge, strikes, param2, CGameEffect::kTimingPermanent, {0, res});
        charge->m_sourceRes = sourceRes;
        return charge;
    }
    // The spell's effects the creature was given, by the spell's name.
    static int Struck(const CGameSprite& creature, const char* spell, int32_t opcode)
    {
        int count = 0;
        const CGameEffectList& list = creature.m_timedEffectList;
        for (POSITION at = list.GetHeadPosition(); at;) {
            const CGameEffect* effect = list.GetNext(at);
            // Both the opcode and the source must match, so an effect with the same opcode from
            // elsewhere is not taken for a strike.
            count += effect->m_effectId == opcode && effect->m_sourceRes == spell ? 1 : 0;
        }
        return count;
    }
};

TEST_F(StaticChargeTest, StrikesAsOftenAsParam1AndSendsEachFurtherStrikeAhead)
{
    ChargeSpell("SPSTORM");
    CGameSprite* creature = Monster();
    ASSERT_NE(creature, nullptr);
    DropPosted();
    std::unique_ptr<CGameEffect> charge(Charge(3, 0, "SPSTORM", ""));
    int strikes = 0;
    // Each round plays one strike and then takes the next charge out of the message it posted. A
    // charge of 3 posts one with 2 left, then one with 1 left, then none, which ends the loop.
    while (charge) {
        EXPECT_EQ(charge->ApplyEffect(creature), 1);
        EXPECT_EQ(charge->m_done, 1);
        ++strikes;
        const auto posted = Posted<CMessageAddEffect>();
        if (posted.empty())
            break;
        ASSERT_EQ(posted.size(), 1u);
        // The next strike waits six seconds on the creature the charge
        // credits, which is the struck one.
        const CGameEffect* next = posted[0]->m_pEffect;
        EXPECT_EQ(posted[0]->m_targetId, creature->m_id);
        EXPECT_EQ(next->m_durationType, CGameEffect::kTimingDelayedPermanent);
        EXPECT_EQ(next->m_duration, 6u);
        EXPECT_EQ(next->m_effectAmount, 3 - strikes);
        // The posted effect belongs to its message, so it is copied before the queue is emptied.
        charge.reset(next->Copy());
        DropPosted();
    }
    EXPECT_EQ(strikes, 3);
    // One marker for each strike; the test reads them after the loop, so strikes add to the list
    // without replacing each other's markers.
    EXPECT_EQ(Struck(*creature, "SPSTORM", 0), 3);
}

TEST_F(StaticChargeTest, EmptyResourceNamesTheSpellAfterItsSource)
{
    ChargeSpell("SPWI4B");
    ChargeSpell("SPWI4XYZ");
    // A source of five letters gets a B added, so SPWI4 leads to SPWI4B. SPWI4XYZ already fills
    // the eight letters of a resource name and is used as it stands.
    struct Case {
        const char* source;
        const char* spell;
    } cases[] = {{"SPWI4", "SPWI4B"}, {"SPWI4XYZ", "SPWI4XYZ"}};
    for (const Case& c : cases) {
        CGameSprite* creature = Monster();
        ASSERT_NE(creature, nullptr);
        std::unique_ptr<CGameEffect> charge(Charge(1, 0, "", c.source));
        charge->ApplyEffect(creature);
        EXPECT_EQ(Struck(*creature, c.spell, 0), 1) << c.source;
    }
}

TEST_F(StaticChargeTest, DiceReplaceTheDamageOnlyWithoutALevel)
{
    ChargeSpell("SPSTORM");
    CGameSprite* creature = Monster();
    ASSERT_NE(creature, nullptr);
    std::unique_ptr<CGameEffect> charge(Charge(1, 0, "SPSTORM", ""));
    charge->m_numDice = 2;
    charge->m_diceSize = 6;
    // Fixes the two random values. Each die shows one more than its value, so 2 and 4 become 3 and
    // 5, and their sum of 8 takes the place of the spell's own damage of 3.
    Rand({2, 4});
    charge->ApplyEffect(creature);
    const CGameEffect* damage = creature->m_timedEffectList.FindEffect(12, -1);
    ASSERT_NE(damage, nullptr);
    EXPECT_EQ(damage->m_effectAmount, 3 + 5);

    CGameSprite* other = Monster();
    ASSERT_NE(other, nullptr);
    // The same dice with a level of 5 in param2: they are ignored and the spell keeps its own
    // amount.
    std::unique_ptr<CGameEffect> leveled(Charge(1, 5, "SPSTORM", ""));
    leveled->m_numDice = 2;
    leveled->m_diceSize = 6;
    leveled->ApplyEffect(other);
    const CGameEffect* plain = other->m_timedEffectList.FindEffect(12, -1);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->m_effectAmount, 3);
}

TEST_F(StaticChargeTest, ADeadCreatureEndsTheCharge)
{
    ChargeSpell("SPSTORM");
    CGameSprite* body = DeadMonster();
    ASSERT_NE(body, nullptr);
    DropPosted();
    // Three strikes are still due, yet the charge ends at once: it reports itself done, posts no
    // further strike, and puts neither the marker nor the damage on the body.
    std::unique_ptr<CGameEffect> charge(Charge(3, 0, "SPSTORM", ""));
    EXPECT_EQ(charge->ApplyEffect(body), 1);
    EXPECT_EQ(charge->m_done, 1);
    EXPECT_TRUE(Posted<CMessageAddEffect>().empty());
    EXPECT_EQ(body->m_timedEffectList.GetCount(), 0);
}

TEST_F(ResurrectionEffectsTest, OnlyTheControllingMachineShowsARaisedCreatureOnTheMap)
{
    // A message goes out when the creature is controlled here or no session is running, provided
    // it is not yet a viewer on the map. Either a foreign controller in a session or an existing
    // viewer entry brings the count to 0.
    struct Case {
        bool session;
        bool controlledHere;
        bool viewer;
        size_t posted;
    } cases[] = {
        {false, true, false, 1}, {true, true, false, 1}, {true, false, false, 0}, {false, true, true, 0},
    };
    for (const Case& c : cases) {
        CGameArea& area = Area({"....", "...."});
        CGameSprite* body = DeadMonster();
        ASSERT_NE(body, nullptr);
        Place(*body, area, CPoint(24, 18));
        // Whether placing the body made it a viewer is not relied on: it is added or removed as
        // needed, so that each row starts from the state it names.
        if (c.viewer && !area.m_visibility.HasViewer(body->m_id))
            area.m_visibility.AddViewer(body->m_id);
        if (!c.viewer && area.m_visibility.HasViewer(body->m_id))
            area.m_visibility.RemoveViewer(CPoint(-1, -1), body->m_id, 0, 1);
        m_app->m_network.m_nSessionState = c.session ? 1 : 0;
        body->m_controllerPlayer = int32_t(GameLocalPlayerId()) + (c.controlledHere ? 0 : 1);
        DropPosted();
        Apply(*body, kResurrect, 0, 0);
        // Switched off right after the raise, so that the checks and the next row's set-up run
        // without a session.
        m_app->m_network.m_nSessionState = 0;
        // The raise itself succeeds in each row; only the message about the map depends on who
        // controls the creature.
        EXPECT_EQ(body->m_baseStats.m_hitPoints, 1);
        const auto moves = Posted<CMessageVisibilityMapMove>();
        EXPECT_EQ(moves.size(), c.posted) << c.session << c.controlledHere << c.viewer;
    }
}

TEST_F(ResurrectionEffectsTest, RaiseRebuildsTheQuickItemsOfTheirSlots)
{
    datakit::ItemAbilityRecord use;
    use.location = 3;
    use.charges = 2;
    datakit::ItemFileData potion;
    potion.abilities = {use};
    Item("POTION1", potion);
    CGameSprite* creature = Monster([](datakit::CreatureFile& f) {
        datakit::CreatureItem item;
        item.name = "POTION1";
        item.usage[0] = 2;
        f.items = {item};
        // The first quick-item slot of the file's slot table.
        f.slots[18] = 0;
    });
    ASSERT_NE(creature, nullptr);
    ASSERT_NE(creature->m_items[15], nullptr);
    // Blanks the button, so that finding the potion there afterwards shows that the raise filled
    // it in again from slot 15.
    creature->m_quickItems[0] = CButtonData();
    CButtonData kept;
    kept.m_resRef = "KEPT";
    // Quick items begin at slot 15, so the third button belongs to slot 17, where this creature
    // carries nothing.
    kept.m_nSlot = 17;
    creature->m_quickItems[2] = kept;
    Apply(*creature, kResurrect, 0, 0);
    EXPECT_EQ(creature->m_quickItems[0].m_resRef, CResRef("POTION1"));
    EXPECT_EQ(creature->m_quickItems[0].m_nSlot, 15);
    // An empty slot leaves its button as it was.
    EXPECT_EQ(creature->m_quickItems[2].m_resRef, CResRef("KEPT"));
}
