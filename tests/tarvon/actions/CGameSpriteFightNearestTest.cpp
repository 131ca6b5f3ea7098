// Fighting without a fixed victim between creatures of creature files:
// action 134 turning to the next match, the fist rule for sleepers, and the
// berserk step's queued attacks and waits.

#include "tests/tarvon/actions/FightFixture.h"

namespace {

class CGameSpriteFightNearestTest : public FightFixture {
protected:
    // Action 134 on the enemies (EA 255), its current victim the target.
    void Hunt(CGameSprite& victim)
    {
        CAIObjectType enemies;
        enemies.m_ea = 255;
        m_attacker->SetCurrentAction(CAIAction(134, enemies, 0, 0, 0));
        m_attacker->m_curAction.m_target2 = enemies;
        m_attacker->m_curAction.m_target2.m_instance = victim.m_id;
        m_attacker->m_nActionStepCount = 1;
    }
    std::vector<int16_t> QueuedIds() const
    {
        std::vector<int16_t> out;
        for (POSITION pos = m_attacker->m_actionQueue.GetHeadPosition(); pos != nullptr;)
            out.push_back(m_attacker->m_actionQueue.GetNext(pos)->m_actionId);
        return out;
    }
};

} // namespace

TEST_F(CGameSpriteFightNearestTest, ALostVictimGivesWayToTheNearestMatch)
{
    CGameSprite& next = Side(CPoint(9, 5), 255);
    Hunt(*m_target);
    // The victim leaves: the nearest other match becomes the victim.
    m_target->RemoveFromArea();
    EXPECT_EQ(m_attacker->ExecuteAction(), CGameAIBase::STEP_INTERRUPTIBLE);
    EXPECT_EQ(m_attacker->m_curAction.m_target2.m_instance, next.m_id);
    // The next step fights it (walking up to it).
    EXPECT_EQ(m_attacker->ExecuteAction(), CGameAIBase::STEP_INTERRUPTIBLE);
    EXPECT_EQ(m_attacker->m_nLastAttackStepKind, 22);
    // Nobody left to match: done.
    next.RemoveFromArea();
    EXPECT_EQ(m_attacker->ExecuteAction(), CGameAIBase::STEP_FINISHED);
}

TEST_F(CGameSpriteFightNearestTest, TheFistSparesSleepersUnlessTheFighterIsAMonk)
{
    Equip(*m_attacker, CGameSprite::kSlotFist, "FIST");
    m_attacker->SetSelectedWeapon(CGameSprite::kSlotFist, 0);
    m_target->m_derivedStats.m_stateFlags = 0x1;
    for (uint8_t cls : {uint8_t(2), uint8_t(20)}) {
        m_attacker->m_aiObjectType.m_class = cls;
        m_attacker->m_liveType.m_class = cls;
        Hunt(*m_target);
        // A sleeper skipped by the search itself leaves no one: -1; a monk
        // fights it where it lies.
        const int16_t result = m_attacker->AttackNearestMatching(0);
        if (cls == 20) {
            EXPECT_EQ(m_attacker->m_nLastAttackStepKind, 3);
            EXPECT_NE(result, CGameAIBase::STEP_FINISHED);
        } else {
            EXPECT_NE(m_attacker->m_nLastAttackStepKind, 3);
        }
        m_attacker->m_nLastAttackStepKind = 0;
    }
}

TEST_F(CGameSpriteFightNearestTest, BerserkStepsQueueAnAttackBeforeThemselves)
{
    m_attacker->m_bBerserkHasTarget = 1;
    CGameSprite& friendNear = Side(CPoint(3, 5), 2);
    m_target->RemoveFromArea();
    Place(*m_target, *m_area, SearchCellCentre(CPoint(7, 5)));
    const struct {
        const char* what;
        int32_t counter;
        int roll;
        bool enemy;
        std::vector<int16_t> queued;
        int32_t victim;
    } cases[] = {
        {"the counter runs out", 1, 0, true, {}, -1},
        {"one in four: anyone near", 5, 0, true, {3, 124}, 1},
        {"otherwise the nearest enemy", 5, 8192, true, {3, 124}, 2},
        {"no enemy: wait six seconds", 5, 8192, false, {63, 124}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_attacker->ClearAllActions();
        if (!c.enemy)
            m_target->RemoveFromArea();
        m_attacker->SetCurrentAction(CAIAction(124, CPoint(-1, -1), c.counter, 0));
        Rand({c.roll});
        EXPECT_EQ(m_attacker->BerserkStep(), CGameAIBase::STEP_FINISHED);
        EXPECT_EQ(QueuedIds(), c.queued);
        if (!c.queued.empty()) {
            const CAIAction& head = *m_attacker->m_actionQueue.GetHead();
            const int32_t expected = c.victim == 1 ? friendNear.m_id : c.victim == 2 ? m_target->m_id : -1;
            EXPECT_EQ(head.m_target.m_instance, expected) << "anyone near is the friend, standing nearer";
            EXPECT_EQ(head.m_int1, c.queued[0] == 63 ? 6 : 0);
            EXPECT_EQ(m_attacker->m_actionQueue.GetTail()->m_int1, c.counter - 1);
        }
    }
}

TEST_F(CGameSpriteFightNearestTest, AOneRoundAttackWhoseVictimIsGoneTurnsToTheNearestMatch)
{
    CAIObjectType gone;
    gone.m_ea = 255;
    gone.m_instance = 4242;
    m_attacker->SetCurrentAction(CAIAction(105, gone, 0, 0, 0));
    EXPECT_EQ(m_attacker->ExecuteAction(), CGameAIBase::STEP_INTERRUPTIBLE);
    EXPECT_EQ(m_attacker->m_curAction.m_target.m_instance, -1);
    EXPECT_EQ(m_attacker->m_curAction.m_target2.m_instance, m_target->m_id);
}

TEST_F(CGameSpriteFightNearestTest, AnApproachWhoseSpecifierNamesNobodyGivesUp)
{
    // The victim stands far off; the specifier names a script name nobody
    // carries. Parameter 1 of 2: looked at again every 5 steps, given up
    // once more than 8 steps went by.
    m_target->RemoveFromArea();
    Place(*m_target, *m_area, SearchCellCentre(CPoint(20, 5)));
    CAIObjectType nobody;
    nobody.m_name = "NOBODY";
    m_attacker->SetCurrentAction(CAIAction(134, nobody, 2, 0, 0));
    m_attacker->m_curAction.m_target2 = CAIObjectType();
    m_attacker->m_curAction.m_target2.m_instance = m_target->m_id;
    std::vector<int16_t> results;
    for (int step = 1; step <= 10; ++step) {
        m_attacker->m_nActionStepCount = int16_t(step);
        results.push_back(m_attacker->AttackNearestMatching(0));
    }
    for (int step = 0; step < 9; ++step)
        EXPECT_NE(results[size_t(step)], CGameAIBase::STEP_FAILED) << step + 1;
    EXPECT_EQ(results[9], CGameAIBase::STEP_FAILED);
    EXPECT_EQ(m_attacker->m_nLastAttackStepKind, 22);
}
