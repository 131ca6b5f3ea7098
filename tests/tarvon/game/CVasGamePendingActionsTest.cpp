// Abilities with several targets through the application's game object:
// picks collected until the last one, then one order to the first selected
// creature.

#include "pellix/resman/ResTable.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/script/CAIAction.h"
#include "tests/tarvon/game/PartyTestFixture.h"

namespace {

class CVasGamePendingActionsTest : public PartyTestFixture {
protected:
    void SetUp() override
    {
        PartyTestFixture::SetUp();
        m_caster = AddCreature();
        SetParty({m_caster});
        m_caster->Select();
        m_caster->InsertAction(CAIAction(3, 0)); // something already queued
    }
    void Ready(int16_t kind, int32_t targets)
    {
        m_caster->m_pendingButton = {kind, 11, 22, CResRef("SPWI304")};
        m_game->m_nActionTargetCount = targets >= 2 ? targets : -1;
    }
    const CAIAction& Issued() const { return *m_caster->m_actionQueue.GetHead(); }
    void ExpectOrder()
    {
        EXPECT_EQ(m_caster->m_actionQueue.GetCount(), 1);
        EXPECT_EQ(m_caster->m_nOrderHold, 75);
        EXPECT_EQ(m_caster->m_nOrderTarget, -1);
        EXPECT_EQ(m_caster->m_bOrderGiven, 1);
        EXPECT_EQ(m_game->m_pendingActionPoint, CPoint(-1, -1));
        EXPECT_EQ(m_game->m_pendingActionTarget, 0xFFFFFFFFu);
    }
    CGameSprite* m_caster = nullptr;
};

TEST_F(CVasGamePendingActionsTest, ThePointsAreCollectedInTapOrderUntilTheLast)
{
    Ready(2, 3);
    EXPECT_EQ(m_game->AddPendingActionPoint(CPoint(1, 2)), 0);
    EXPECT_EQ(m_game->AddPendingActionPoint(CPoint(3, 4)), 0);
    EXPECT_EQ(m_caster->m_actionQueue.GetCount(), 1);
    EXPECT_EQ(m_game->AddPendingActionPoint(CPoint(5, 6)), 1);
    ExpectOrder();
    EXPECT_EQ(Issued().m_actionId, 97);
    EXPECT_EQ(Issued().m_point, CPoint(1, 2));
    EXPECT_EQ(Issued().m_int1, 11);
    EXPECT_EQ(Issued().m_int2, 22);
    EXPECT_EQ(m_caster->m_targetPoints, (std::vector<CPoint>{{1, 2}, {3, 4}, {5, 6}}));
    EXPECT_TRUE(m_game->m_lstActionPoints.IsEmpty());
}

TEST_F(CVasGamePendingActionsTest, EndingEarlyFillsWithTheFirstPick)
{
    Ready(7, 3);
    EXPECT_EQ(m_game->AddPendingActionPoint(CPoint(8, 9)), 0);
    EXPECT_EQ(m_game->AddPendingActionPoint(CPoint(-1, -1)), 1);
    EXPECT_EQ(Issued().m_actionId, 95);
    EXPECT_STREQ(Issued().m_name1, "SPWI304");
    EXPECT_EQ(m_caster->m_targetPoints, (std::vector<CPoint>{{8, 9}, {8, 9}, {8, 9}}));

    // Objects: the same with ids.
    Ready(7, 2);
    EXPECT_EQ(m_game->AddPendingActionTarget(m_caster->m_id), 0);
    EXPECT_EQ(m_game->AddPendingActionTarget(-1), 1);
    EXPECT_EQ(Issued().m_actionId, 31);
    EXPECT_EQ(Issued().m_target.m_instance, m_caster->m_id);
    EXPECT_EQ(m_caster->m_targetIds, (std::vector<int32_t>{m_caster->m_id, m_caster->m_id}));
    EXPECT_TRUE(m_game->m_lstActionObjects.IsEmpty());
}

TEST_F(CVasGamePendingActionsTest, NothingIsIssuedWithoutPicksOrSelection)
{
    Ready(2, 3);
    EXPECT_EQ(m_game->AddPendingActionPoint(CPoint(-1, -1)), 1);
    EXPECT_EQ(m_game->AddPendingActionTarget(-1), 1);
    EXPECT_EQ(m_caster->m_bOrderGiven, 0);
    EXPECT_EQ(m_caster->m_actionQueue.GetCount(), 1);

    m_game->UnselectAll();
    EXPECT_EQ(m_game->AddPendingActionPoint(CPoint(-1, -1)), 0);
    EXPECT_EQ(m_game->AddPendingActionPoint(CPoint(1, 1)), 0);
    EXPECT_EQ(m_game->AddPendingActionTarget(-1), 0);
    EXPECT_TRUE(m_game->m_lstActionPoints.IsEmpty());

    // A first selected creature that is gone takes the picks but issues nothing.
    m_game->m_group.Add(0x07000001);
    Ready(2, -1);
    EXPECT_EQ(m_game->AddPendingActionPoint(CPoint(1, 1)), 1);
    EXPECT_EQ(m_caster->m_bOrderGiven, 0);
}

TEST_F(CVasGamePendingActionsTest, ASingleTargetButtonIssuesAtTheFirstPick)
{
    struct Case {
        int16_t kind;
        int16_t pointAction, objectAction;
        bool handsOver;
    } cases[] = {{2, 97, 34, true}, {3, 192, 191, false}, {4, 114, 113, false}, {9, 95, 31, true}};
    for (const Case& c : cases) {
        Ready(c.kind, 1);
        m_caster->m_nCastCounter = 5;
        m_caster->m_targetPoints = {CPoint(0, 0)};
        EXPECT_EQ(m_game->AddPendingActionPoint(CPoint(40, 50)), 1);
        ExpectOrder();
        EXPECT_EQ(Issued().m_actionId, c.pointAction) << c.kind;
        EXPECT_EQ(Issued().m_point, CPoint(40, 50));
        EXPECT_EQ(m_caster->m_nCastCounter, c.kind == 3 ? -1 : 5);
        // Spells and items leave the picks to the action bar.
        ASSERT_EQ(m_caster->m_targetPoints.size(), 1u);
        EXPECT_EQ(m_caster->m_targetPoints[0], c.handsOver ? CPoint(40, 50) : CPoint(0, 0));
        EXPECT_EQ(m_game->m_lstActionPoints.IsEmpty(), c.handsOver);
        while (!m_game->m_lstActionPoints.IsEmpty())
            delete static_cast<CPoint*>(m_game->m_lstActionPoints.RemoveHead());

        Ready(c.kind, 1);
        EXPECT_EQ(m_game->AddPendingActionTarget(m_caster->m_id), 1);
        EXPECT_EQ(Issued().m_actionId, c.objectAction) << c.kind;
        EXPECT_EQ(Issued().m_target.m_instance, m_caster->m_id);
        EXPECT_EQ(m_game->m_lstActionObjects.IsEmpty(), c.handsOver);
        m_game->m_lstActionObjects.RemoveAll();
    }
}

TEST_F(CVasGamePendingActionsTest, AnInstantSpellTakesEffectAndUsesAMemorisedCopy)
{
    auto* used = new CCreatureFileMemorizedSpell{{'S', 'P', 'W', 'I', '3', '0', '4'}, 0};
    auto* ready = new CCreatureFileMemorizedSpell{{'S', 'P', 'W', 'I', '3', '0', '4'}, 1};
    auto* second = new CCreatureFileMemorizedSpell{{'S', 'P', 'W', 'I', '3', '0', '4'}, 1};
    for (auto* spell : {used, ready, second})
        m_caster->m_memorizedSpellsMage[2].AddTail(spell);
    datakit::SpellFileData spell;
    spell.level = 3; // the mage level its copies are memorised at
    spell.abilities.push_back({});
    spell.abilities[0].projectile = 1;
    Override("SPWI304.spl", datakit::SpellFile(spell));
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");
    m_app->m_router.DiscardMessages();
    Ready(5, 1);
    EXPECT_EQ(m_game->AddPendingActionPoint(CPoint(70, 80)), 1);
    auto fired = Queued<CMessageFireProjectile>();
    ASSERT_EQ(fired.size(), 1u) << "the spell went off at the point";
    EXPECT_EQ(fired[0]->m_callerId, m_caster->m_id);
    EXPECT_EQ(fired[0]->m_targetPoint, CPoint(70, 80));
    EXPECT_EQ(ready->m_flags, 0u);
    EXPECT_EQ(second->m_flags, 1u);
    EXPECT_EQ(m_caster->m_bOrderGiven, 0);

    // At an object only when it resolves, and the result is 1 either way.
    Ready(5, 1);
    EXPECT_EQ(m_game->AddPendingActionTarget(0x07000001), 1);
    EXPECT_EQ(second->m_flags, 1u);
    m_game->m_lstActionObjects.RemoveAll();
    Ready(5, 1);
    m_app->m_router.DiscardMessages();
    EXPECT_EQ(m_game->AddPendingActionTarget(m_caster->m_id), 1);
    fired = Queued<CMessageFireProjectile>();
    ASSERT_EQ(fired.size(), 1u) << "the spell went off at the caster";
    EXPECT_EQ(fired[0]->m_projectileTargetId, m_caster->m_id);
    EXPECT_EQ(second->m_flags, 0u);
}

} // namespace
