// The attack action between creatures of creature files in a data-kit
// area: lost, hidden, dead and self targets, the weapon checks, the first
// step's feedback and battle cry, the reach, losing sight, and the one-round
// attack, the last through the creature's own action steps and round
// bitmaps.

#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageSound.h"
#include "tests/tarvon/actions/FightFixture.h"

namespace {

constexpr int16_t kTriggerTargetGone = 0x0026;
constexpr int16_t kTriggerItemUnusable = 0x0009;

class CGameSpriteAttackTargetTest : public FightFixture {
protected:
    void MoreFiles() override
    {
        FightFixture::MoreFiles();
        datakit::ItemAbilityRecord arrow = Sure();
        arrow.type = 2;
        arrow.launcherKind = 1;
        arrow.range = 2;
        Item("ARROWS", Weapon(5, {arrow}));
        datakit::ItemAbilityRecord bow = Sure();
        bow.type = 4;
        bow.range = 5;
        Item("LONGBOW", Weapon(15, {bow}));
    }
    // The attack action on the target, at its first step or a later one.
    int16_t Attack(int16_t action = 3, int16_t step = 1, CGameSprite* target = nullptr)
    {
        CGameSprite* victim = target != nullptr ? target : m_target;
        CAIObjectType spec;
        spec.m_instance = victim->m_id;
        m_attacker->m_curAction = CAIAction(action, spec, 0, 0, 0);
        m_attacker->m_nActionStepCount = step;
        return m_attacker->AttackTarget(victim);
    }
    std::vector<CMessageSetTrigger*> SelfTriggers(int16_t id)
    {
        std::vector<CMessageSetTrigger*> out;
        for (CMessageSetTrigger* message : Queued<CMessageSetTrigger>())
            if (message->m_targetId == m_attacker->m_id && message->m_trigger.m_triggerId == id)
                out.push_back(message);
        return out;
    }
    void PlaceAt(CGameSprite& c, const CPoint& cell)
    {
        c.RemoveFromArea();
        Place(c, *m_area, SearchCellCentre(cell));
    }
};

} // namespace

TEST_F(CGameSpriteAttackTargetTest, LostHiddenDeadAndSelfTargets)
{
    // Vanished: reported once per specifier, then quietly failed.
    CAIObjectType gone;
    gone.m_instance = 4242;
    m_attacker->m_curAction = CAIAction(3, gone, 0, 0, 0);
    EXPECT_EQ(m_attacker->AttackTarget(nullptr), CGameAIBase::STEP_FAILED);
    EXPECT_EQ(SelfTriggers(kTriggerTargetGone).size(), 1u);
    EXPECT_EQ(m_attacker->m_lastTarget.m_instance, 4242);
    Drain();
    EXPECT_EQ(m_attacker->AttackTarget(nullptr), CGameAIBase::STEP_FAILED);
    EXPECT_TRUE(SelfTriggers(kTriggerTargetGone).empty());

    // Invisible: both reports on every step, the group's target forgotten.
    Game().m_nGroupAttackTargetId = m_target->m_id;
    m_target->m_derivedStats.m_stateFlags = 0x10;
    for (int step = 0; step < 2; ++step) {
        Drain();
        EXPECT_EQ(Attack(), CGameAIBase::STEP_FAILED);
        EXPECT_EQ(SelfTriggers(kTriggerTargetGone).size(), 1u);
    }
    EXPECT_EQ(Game().m_nGroupAttackTargetId, -1);
    m_target->m_derivedStats.m_stateFlags = 0;

    // Itself.
    Drain();
    EXPECT_EQ(Attack(3, 1, m_attacker), CGameAIBase::STEP_FAILED);
    EXPECT_TRUE(SelfTriggers(kTriggerTargetGone).empty());

    // Dead: done, and the attacker stops walking.
    Game().m_nGroupAttackTargetId = m_target->m_id;
    m_target->m_derivedStats.m_stateFlags = 0x800;
    EXPECT_EQ(Attack(), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Queued<CMessageDropPath>().size(), 1u);
    EXPECT_EQ(Game().m_nGroupAttackTargetId, -1);
}

TEST_F(CGameSpriteAttackTargetTest, WeaponsThatCannotAttack)
{
    // No weapon: the best one is selected for the next step.
    m_attacker->SetSelectedWeapon(36, 0);
    EXPECT_EQ(Attack(), CGameAIBase::STEP_FAILED);
    EXPECT_NE(m_attacker->m_nSelectedWeaponSlot, 36);
    // A launcher by itself, and a spent ability that stops: trigger 0x0009
    // with the item's name.
    const struct {
        const char* item;
        int usage;
        bool refused;
    } cases[] = {{"SLING", 1, true}, {"CHARGED", 0, true}, {"CHARGED", 1, false}};
    for (const auto& c : cases) {
        Equip(*m_attacker, 35, c.item);
        m_attacker->m_items[35]->SetUsageCount(0, uint16_t(c.usage));
        m_attacker->SetSelectedWeapon(35, 0);
        Drain();
        const int16_t result = Attack();
        const auto triggers = SelfTriggers(kTriggerItemUnusable);
        ASSERT_EQ(triggers.size(), c.refused ? 1u : 0u) << c.item << " " << c.usage;
        if (c.refused) {
            EXPECT_EQ(result, CGameAIBase::STEP_FAILED);
            EXPECT_STREQ(triggers[0]->m_trigger.m_name1.GetString(), c.item);
        }
    }
}

TEST_F(CGameSpriteAttackTargetTest, TheFirstStepNamesTheTargetAndCriesOut)
{
    // Feedback 6 on the first step of action 3 only.
    const struct {
        int16_t action, step;
        int32_t feedback;
    } feedback[] = {{3, 0, 6}, {3, 1, -1}, {98, 0, -1}};
    for (const auto& c : feedback) {
        m_attacker->m_nLastFeedback = -1;
        Attack(c.action, c.step);
        EXPECT_EQ(m_attacker->m_nLastFeedback, c.feedback) << c.action << " " << c.step;
    }
    // Battle cries by "Command Sounds Frequency": a member at 2 cries when
    // the roll's sixth falls in the lowest slot.
    const struct {
        int32_t frequency;
        bool member;
        int roll;
        int16_t action;
        size_t cries;
    } cries[] = {
        {1, false, 0, 3, 0}, {3, true, 30000, 3, 1}, {2, false, 30000, 3, 1},
        {2, true, 5000, 3, 1}, {2, true, 6000, 3, 0}, {3, false, 0, 98, 0},
    };
    for (const auto& c : cries) {
        Game().GetOptions()->m_nCommandSoundsFrequency = c.frequency;
        Game().m_characterPortraits[0] = c.member ? m_attacker->m_id : -1;
        Drain();
        Rand({c.roll});
        Attack(c.action, 0);
        EXPECT_EQ(Queued<CMessagePlaySound>().size(), c.cries)
            << c.frequency << " " << c.member << " " << c.roll << " " << c.action;
    }
    Game().m_characterPortraits[0] = -1;
}

TEST_F(CGameSpriteAttackTargetTest, ReachFromPersonalSpacesRangeAndTheLongerSwing)
{
    const struct {
        uint8_t ownSpace, otherSpace;
        int cells;
        int32_t extended;
        const char* weapon;
        bool inReach;
    } cases[] = {
        {3, 3, 3, 0, "SURE", true},
        {3, 3, 4, 0, "SURE", false},
        {3, 3, 4, 1, "SURE", true},
        {3, 3, 5, 1, "SURE", false},
        {0, 0, 18, 0, "SURE", true}, // (-1 - 1 - 1) modulo 256 = 253
        // Arrows of range 2 fired by a bow of range 5: reach 1 + 6, by the
        // cells' straight distance.
        {3, 3, 7, 0, "ARROWS", true},
        {3, 3, 8, 0, "ARROWS", false},
    };
    Equip(*m_attacker, 36, "LONGBOW");
    for (const auto& c : cases) {
        m_attacker->m_bPersonalSpaceOverride = 1;
        m_attacker->m_personalSpaceOverride = c.ownSpace;
        m_target->m_bPersonalSpaceOverride = 1;
        m_target->m_personalSpaceOverride = c.otherSpace;
        if (std::string(c.weapon) == "ARROWS") {
            Equip(*m_attacker, 11, "ARROWS");
            m_attacker->SetSelectedWeapon(11, 0);
        } else {
            m_attacker->SetSelectedWeapon(35, 0);
        }
        // Melee measures the larger axis, so a diagonal offset changes
        // nothing; shots measure straight distance.
        const bool shot = std::string(c.weapon) == "ARROWS";
        PlaceAt(*m_target, CPoint(2 + c.cells, shot ? 2 : 2 + c.cells / 2));
        PlaceAt(*m_attacker, CPoint(2, 2));
        m_attacker->m_nAttackStepCounter = -2;
        m_attacker->m_bExtendedReach = c.extended;
        Attack();
        EXPECT_EQ(m_attacker->m_nLastAttackStepKind, c.inReach ? 3 : 22)
            << int(c.ownSpace) << " " << c.cells << " " << c.extended << " " << c.weapon;
    }
}

TEST_F(CGameSpriteAttackTargetTest, ApproachingWithoutSightGivesUpAfter150Steps)
{
    std::vector<std::string> rows(16, std::string(24, '.'));
    for (std::string& row : rows)
        row[12] = '#';
    CGameArea& walled = Area(rows);
    m_attacker->RemoveFromArea();
    m_target->RemoveFromArea();
    Place(*m_attacker, walled, SearchCellCentre(CPoint(4, 8)));
    Place(*m_target, walled, SearchCellCentre(CPoint(20, 8)));
    int16_t result = 0;
    for (int step = 1; step <= 150; ++step)
        result = Attack();
    EXPECT_NE(result, CGameAIBase::STEP_FAILED);
    EXPECT_EQ(m_attacker->m_nLastAttackStepKind, 22);
    EXPECT_EQ(Attack(), CGameAIBase::STEP_FAILED) << "the 151st step without sight";
    // Sight in reach starts the count again.
    m_target->RemoveFromArea();
    Place(*m_target, walled, SearchCellCentre(CPoint(5, 8)));
    Attack();
    EXPECT_EQ(m_attacker->m_nNoSightCount, 0);
}

TEST_F(CGameSpriteAttackTargetTest, AOneRoundAttackEndsAfterItsFirstRoundAndMembersStartBattleMusic)
{
    Member(*m_attacker, 0);
    CAIObjectType spec;
    spec.m_instance = m_target->m_id;
    m_attacker->SetCurrentAction(CAIAction(105, spec, 0, 0, 0));
    Rand({9});
    // The round bitmap ends the round at frame 7; the next step would start
    // another.
    std::vector<int> damageSteps;
    std::vector<std::pair<uint32_t, uint32_t>> damage;
    int ended = -1;
    for (int step = 0; step < 20 && ended < 0; ++step) {
        Drain();
        m_attacker->ProcessActionStep(0);
        for (CMessageAddEffect* message : Queued<CMessageAddEffect>())
            if (message->m_targetId == m_target->m_id && message->m_pEffect->m_effectId == 12) {
                damageSteps.push_back(step);
                damage.emplace_back(message->m_pEffect->m_effectAmount, message->m_pEffect->m_dWFlags);
            }
        if (m_attacker->m_curAction.m_actionId != 105)
            ended = step;
    }
    EXPECT_EQ(damageSteps, (std::vector<int>{2})) << "attack 1 lands on frame 2; one attack";
    // The sword's 1d1 + 4, and 4 more against a target with bare hands that
    // cannot answer: 9 slashing (damage type 3).
    EXPECT_EQ(damage, (std::vector<std::pair<uint32_t, uint32_t>>{{9u, 0x1000000u}}));
    EXPECT_EQ(ended, 7) << "the round ends on frame 7";
    EXPECT_EQ(m_area->m_songType, 3) << "a member fights: battle music";
}
