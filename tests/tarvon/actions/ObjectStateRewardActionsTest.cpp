// Script state set by actions: positions kept in variables, one global
// added to another, party experience from a variable and the reward table,
// deathmatch resurrection points and the wish powers. Real objects of a
// data-kit area, the reward and wish tables written by the table kit and
// read by the real rule tables, rolls scripted.

#include "tarvon/effects/CGameEffect.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageScripts.h"
#include "tarvon/messages/CMessageSetVariable.h"
#include "tests/tarvon/actions/ObjectActionFixture.h"
#include "tools/datakit/TwoDAWriter.h"

#include <cstring>
#include <set>
#include <string>

namespace {

class CGameAIBaseRewardActionsTest : public ObjectActionTest {
protected:
    // An action aimed at an object that no longer exists.
    static CAIAction Gone(int16_t id)
    {
        CAIAction action = Act(id);
        action.m_target.m_instance = 0x7FFFFF00;
        return action;
    }
    void SetUp() override
    {
        ObjectActionTest::SetUp();
        m_tables.push_back({"XPLIST", datakit::TwoDAWriter("*")
                                          .Columns({"0", "1", "2"})
                                          .Row("BOSS", {"P_250", "*", "*"})
                                          .Row("QUEST", {"250", "*", "*"})
                                          .Row("NONE", {"*", "*", "*"})
                                          .Build()});
        // Wisdom 1 offers powers 3, 7, 11, 12, 20 and 3 again; wisdom 2
        // only two distinct powers.
        m_tables.push_back({"Wish", datakit::TwoDAWriter("*")
                                        .Columns({"W1", "W2"})
                                        .Row("A", {"3", "4"})
                                        .Row("B", {"7", "5"})
                                        .Row("C", {"11", "4"})
                                        .Row("D", {"12", "*"})
                                        .Row("E", {"20", "5"})
                                        .Row("F", {"3", "4"})
                                        .Build()});
        StartObjects();
        m_game->m_options.m_bNoDifficultyXPBonus = 1;
        m_creature = Standing(CPoint(60, 60));
        m_creature->m_pLocalVariables = new CVariableHash(16);
    }
    // The add-effect messages sent by the actor (the party award sends its
    // own from each member to itself).
    std::vector<std::pair<int32_t, CGameEffect*>> EffectsFrom(int32_t caller)
    {
        std::vector<std::pair<int32_t, CGameEffect*>> out;
        for (CMessageAddEffect* m : Queued<CMessageAddEffect>())
            if (m->m_callerId == caller)
                out.push_back({m->m_targetId, m->m_pEffect});
        return out;
    }
    int32_t PartyAwardTotal()
    {
        int32_t total = 0;
        for (CMessageAddEffect* m : Queued<CMessageAddEffect>())
            if (m->m_callerId == m->m_targetId)
                total += m->m_pEffect->m_effectAmount;
        return total;
    }
    // A row's position in the wish table as a scripted roll.
    static int RowRoll(int row) { return (row * 0x8000 + 0x7FFF) / 6; }

    CGameSprite* m_creature = nullptr;
};

TEST_F(CGameAIBaseRewardActionsTest, StoredPositionsAndAddedGlobals)
{
    CAIAction store = Act(244, 0, 0, 0, "global", "spot");
    store.m_point = CPoint(100, 200);
    EXPECT_EQ(Step(*m_creature, store), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Global("SPOT"), 6553800);
    ASSERT_EQ(Queued<CMessageSetVariable>().size(), 1u);
    EXPECT_EQ(Queued<CMessageSetVariable>()[0]->m_nValue, 6553800);
    m_app->m_router.DiscardMessages();

    // LOCALS belong to creatures: a door's script changes and sends nothing.
    CAIAction locals = Act(244, 0, 0, 0, "LOCALS", "SPOT");
    locals.m_point = CPoint(1, 2);
    EXPECT_EQ(Step(*m_door, locals), CGameAIBase::STEP_FINISHED);
    EXPECT_TRUE(Queued<CMessageSetVariable>().empty());
    EXPECT_EQ(Step(*m_creature, locals), CGameAIBase::STEP_FINISHED);
    ASSERT_NE(m_creature->m_pLocalVariables->Find("SPOT"), nullptr);
    EXPECT_EQ(m_creature->m_pLocalVariables->Find("SPOT")->m_intValue, 65538);

    CAIAction where = Aimed(245, m_chest);
    where.m_name1 = "MYAREA";
    where.m_name2 = "CHESTAT";
    EXPECT_EQ(Step(*m_creature, where), CGameAIBase::STEP_FINISHED);
    ASSERT_NE(m_area->m_variables.Find("CHESTAT"), nullptr);
    EXPECT_EQ(m_area->m_variables.Find("CHESTAT")->m_intValue, m_chest->m_position.x * 65536 + m_chest->m_position.y);
    EXPECT_EQ(Step(*m_creature, Gone(245)), CGameAIBase::STEP_FAILED);
    m_app->m_router.DiscardMessages();

    // 255: a missing destination starts at the source's value; a missing
    // source fails.
    SetGlobal("SOURCE", 7);
    EXPECT_EQ(Step(*m_door, Act(255, 0, 0, 0, "TOTAL", "SOURCE")), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Global("TOTAL"), 7);
    EXPECT_EQ(Step(*m_door, Act(255, 0, 0, 0, "TOTAL", "SOURCE")), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Global("TOTAL"), 14);
    EXPECT_EQ(Queued<CMessageSetVariable>().size(), 2u);
    EXPECT_EQ(Step(*m_door, Act(255, 0, 0, 0, "TOTAL", "NOSUCH")), CGameAIBase::STEP_FAILED);
    EXPECT_EQ(Global("TOTAL"), 14);
}

TEST_F(CGameAIBaseRewardActionsTest, ExperienceFromAVariableAndTheRewardTable)
{
    CGameSprite* first = Member(0);
    CGameSprite* second = Member(1);
    SetGlobal("BOUNTY", 60);
    EXPECT_EQ(Step(*m_door, Act(165, 0, 0, 0, "bounty", "global")), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(PartyAwardTotal(), 60);
    m_app->m_router.DiscardMessages();
    EXPECT_EQ(Step(*m_door, Act(165, 0, 0, 0, "NOSUCH", "GLOBAL")), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(PartyAwardTotal(), 0);
    m_app->m_router.DiscardMessages();

    // "P_" rewards go to the party once.
    EXPECT_EQ(Step(*m_door, Act(327, 0, 0, 0, "BOSS")), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(PartyAwardTotal(), 250);
    EXPECT_TRUE(EffectsFrom(m_door->m_id).empty());
    m_app->m_router.DiscardMessages();

    // A plain number: each member its own experience effect.
    EXPECT_EQ(Step(*m_door, Act(327, 0, 0, 0, "QUEST")), CGameAIBase::STEP_FINISHED);
    const auto given = EffectsFrom(m_door->m_id);
    ASSERT_EQ(given.size(), 2u);
    EXPECT_EQ(given[0].first, first->m_id);
    EXPECT_EQ(given[1].first, second->m_id);
    for (const auto& [target, effect] : given) {
        EXPECT_EQ(effect->m_effectId, 104);
        EXPECT_EQ(effect->m_effectAmount, 250);
    }
    EXPECT_EQ(PartyAwardTotal(), 0);
    m_app->m_router.DiscardMessages();

    // Only defaults: nothing at all.
    EXPECT_EQ(Step(*m_door, Act(327, 0, 0, 0, "NONE")), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Step(*m_door, Act(327, 0, 0, 0, "NOROW")), CGameAIBase::STEP_FINISHED);
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty());
}

TEST_F(CGameAIBaseRewardActionsTest, ResurrectionPoints)
{
    const std::string place(40, 'p');
    CAIAction point = Act(303, 3, 0, 0, place.c_str());
    point.m_point = CPoint(320, 240);
    EXPECT_EQ(Step(*m_door, point), CGameAIBase::STEP_FINISHED);
    const CVariable* record = m_game->m_variables.Find("DEATHMATCH_RESURRECT3");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_intValue, 320);
    EXPECT_EQ(record->m_dwValue, 240u);
    EXPECT_EQ(std::string(record->m_stringValue, sizeof record->m_stringValue), place.substr(0, 32));
    const auto sent = Queued<CMessageSetVariableAll>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_STREQ(sent[0]->m_scope.GetString(), "GLOBAL");
    EXPECT_EQ(memcmp(&sent[0]->m_variable, record, sizeof *record), 0);
    m_app->m_router.DiscardMessages();

    // A short text leaves the rest of the field zero.
    point.m_name1 = "gate";
    EXPECT_EQ(Step(*m_door, point), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(std::string(record->m_stringValue, sizeof record->m_stringValue), std::string("gate") + std::string(28, '\0'));

    // The area's table, and LOCALS only for creatures.
    point.m_actionId = 304;
    EXPECT_EQ(Step(*m_door, point), CGameAIBase::STEP_FINISHED);
    EXPECT_NE(m_area->m_variables.Find("DEATHMATCH_RESURRECT3"), nullptr);
    m_app->m_router.DiscardMessages();
    point.m_actionId = 305;
    EXPECT_EQ(Step(*m_door, point), CGameAIBase::STEP_FINISHED);
    EXPECT_TRUE(Queued<CMessageSetVariableAll>().empty());
    EXPECT_EQ(Step(*m_creature, point), CGameAIBase::STEP_FINISHED);
    EXPECT_NE(m_creature->m_pLocalVariables->Find("DEATHMATCH_RESURRECT3"), nullptr);
}

TEST_F(CGameAIBaseRewardActionsTest, WishPowersAreFiveDistinctAfterClearingTheSet)
{
    SetGlobal("WISHPOWER03", 1);
    SetGlobal("WISHPOWER40", 1);
    // Rows A, F (3 again), B, A (again), C, D, D, E: the repeats are
    // skipped.
    Rolls({RowRoll(0), RowRoll(5), RowRoll(1), RowRoll(0), RowRoll(2), RowRoll(3), RowRoll(3), RowRoll(4)});
    EXPECT_EQ(Step(*m_door, Act(348, 1)), CGameAIBase::STEP_FINISHED);
    std::set<int> set;
    for (int i = 0; i < 50; ++i) {
        char name[16];
        snprintf(name, sizeof name, "WISHPOWER%02d", i);
        if (Global(name) == 1)
            set.insert(i);
    }
    EXPECT_EQ(set, (std::set<int>{3, 7, 11, 12, 20}));
    // Two cleared (03 and 40), five granted.
    EXPECT_EQ(Queued<CMessageSetVariable>().size(), 7u);
    m_app->m_router.DiscardMessages();

    // A creature's wisdom picks the column; a missing creature fails.
    EXPECT_EQ(Step(*m_door, Gone(349)), CGameAIBase::STEP_FAILED);
}

TEST_F(CGameAIBaseRewardActionsTest, AColumnWithoutFivePowersGivesUp)
{
    LogCapture log;
    EXPECT_EQ(Step(*m_door, Act(348, 2)), CGameAIBase::STEP_FINISHED);
    EXPECT_TRUE(log.Contains("Wish")) << "the line names the table";
    EXPECT_TRUE(log.Contains("wisdom 2"));
    EXPECT_EQ(Global("WISHPOWER04") + Global("WISHPOWER05"), 2);
    // A wisdom past the columns reads only the default.
    log.Clear();
    EXPECT_EQ(Step(*m_door, Act(348, 9)), CGameAIBase::STEP_FINISHED);
    EXPECT_TRUE(log.Contains("wisdom 9"));
}

} // namespace
