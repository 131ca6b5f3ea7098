// Creatures waiting to move to other areas, with real creatures and areas
// of the application's game.

#include "tarvon/area/LimboHackId.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tests/support/TarvonAppSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the limbo functions on a game with one loaded area, AR0001. Other area names used in the
// tests are in no slot and so count as not loaded. Records refer to creatures by registry id,
// which lets a test delete a creature while its move still waits.
class LimboHackIdTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        MakeWithEngines();
        m_game = m_app->m_pGame;
        m_loaded = new CGameArea(0);
        m_loaded->m_resourceName = "AR0001";
        m_game->m_gameAreas[0] = m_loaded;
    }
    // The registry picks the id, which is copied into m_id because the move records are built from
    // it. The creature starts in no area.
    CGameSprite* Creature(const char* name = "Someone")
    {
        auto* creature = new CGameSprite;
        creature->m_sName = name;
        uint32_t id = 0;
        EXPECT_EQ(m_game->m_objectRegistry.Add(&id, creature, 0), CGameObjectRegistry::kSuccess);
        creature->m_id = int32_t(id);
        return creature;
    }
    // The id is withdrawn before the delete, so a lookup cannot return a freed creature. One
    // standing in an area must be taken out first.
    void Forget(CGameSprite* creature)
    {
        m_game->m_objectRegistry.Delete(uint32_t(creature->m_id));
        delete creature;
    }
    // The fixed destination, origin (7, 8) and facing 3 are the values the later checks look for
    // in the arrival.
    static LimboHackId* Move(int32_t id, const char* area, int32_t delay, CPoint to = CPoint(50, 60))
    {
        auto* record = new LimboHackId;
        record->m_objectId = id;
        record->m_targetArea = area;
        record->m_destination = to;
        record->m_origin = CPoint(7, 8);
        record->m_facing = 3;
        record->m_delay = delay;
        return record;
    }
    static std::vector<int32_t> Ids(const LimboHackIdList& list)
    {
        std::vector<int32_t> ids;
        for (POSITION at = list.GetHeadPosition(); at;)
            ids.push_back(list.GetNext(at)->m_objectId);
        return ids;
    }

    CVasGame* m_game = nullptr;
    CGameArea* m_loaded = nullptr;
};

} // namespace

TEST_F(LimboHackIdTest, DelayedMovesFallDueAndGoWhereTheirAreaIs)
{
    // The delay is counted down before it is tested: 1 reaches zero on the first update and 3 on
    // the third. Zero and negative delays also fall due on the first.
    const struct {
        int32_t delay;
        int dueOnUpdate;
    } delays[] = {{0, 1}, {-2, 1}, {1, 1}, {3, 3}};
    for (const auto& d : delays) {
        CGameSprite* creature = Creature();
        AddLimboEntry(m_game->m_delayedMoveList, Move(creature->m_id, "AR0001", d.delay));
        int update = 0;
        // The bound of 5 turns a move that never falls due into a failed check instead of an
        // endless loop.
        while (creature->m_area == nullptr && update < 5) {
            ++update;
            UpdateLimboDelays(*m_game, m_game->m_delayedMoveList);
        }
        EXPECT_EQ(update, d.dueOnUpdate) << d.delay;
        EXPECT_EQ(creature->m_area, m_loaded);
        // The centre of the point's search cell (3, 5).
        EXPECT_EQ(creature->m_position, CPoint(56, 66));
        EXPECT_EQ(creature->m_nDirection, 3);
        EXPECT_TRUE(m_game->m_delayedMoveList.IsEmpty());
        creature->RemoveFromArea();
        Forget(creature);
    }

    // Due for an area not loaded: it waits in the pending list; a creature
    // that is gone is dropped.
    CGameSprite* waiting = Creature();
    CGameSprite* gone = Creature();
    AddLimboEntry(m_game->m_delayedMoveList, Move(waiting->m_id, "AR0009", 0));
    AddLimboEntry(m_game->m_delayedMoveList, Move(gone->m_id, "AR0001", 0));
    const int32_t goneId = gone->m_id;
    Forget(gone);
    UpdateLimboDelays(*m_game, m_game->m_delayedMoveList);
    EXPECT_TRUE(m_game->m_delayedMoveList.IsEmpty());
    EXPECT_EQ(Ids(m_game->m_pendingMoveList), std::vector<int32_t>{waiting->m_id});
    (void)goneId;

    // A second order replaces the creature's record in that list only.
    AddLimboEntry(m_game->m_delayedMoveList, Move(waiting->m_id, "AR0002", 5));
    // Records are matched by creature id, not by area, so the order for AR0003 with delay 6 takes
    // the place of the one for AR0002. The pending move to AR0009 is untouched.
    AddLimboEntry(m_game->m_delayedMoveList, Move(waiting->m_id, "AR0003", 6));
    ASSERT_EQ(m_game->m_delayedMoveList.GetCount(), 1);
    EXPECT_EQ(m_game->m_delayedMoveList.GetHead()->m_delay, 6);
    EXPECT_EQ(m_game->m_pendingMoveList.GetCount(), 1);
}

TEST_F(LimboHackIdTest, AnAreaLoadBringsInItsWaitingCreatures)
{
    CGameSprite* lost = Creature();
    CGameSprite* first = Creature();
    CGameSprite* elsewhere = Creature();
    CGameSprite* second = Creature();
    AddLimboEntry(m_game->m_pendingMoveList, Move(lost->m_id, "AR0001", 0));
    AddLimboEntry(m_game->m_pendingMoveList, Move(first->m_id, "AR0001", 0));
    AddLimboEntry(m_game->m_pendingMoveList, Move(elsewhere->m_id, "AR0002", 0));
    AddLimboEntry(m_game->m_pendingMoveList, Move(second->m_id, "AR0001", 0, CPoint(90, 91)));
    const int32_t lostId = lost->m_id;
    Forget(lost);
    // The second pass finds the same area again and must change nothing: creatures already brought
    // in have no record left.
    for (int load = 0; load < 2; ++load)
        MoveLimboCreaturesIntoArea(m_game->m_pendingMoveList, m_loaded);
    EXPECT_EQ(first->m_area, m_loaded);
    // The centre of the point's search cell (5, 7).
    EXPECT_EQ(second->m_position, CPoint(88, 90));
    EXPECT_EQ(elsewhere->m_area, nullptr);
    // A vanished creature keeps its record here, unlike in UpdateLimboDelays, which drops it. The
    // remaining order is the order of adding.
    EXPECT_EQ(Ids(m_game->m_pendingMoveList), (std::vector<int32_t>{lostId, elsewhere->m_id}));
}

TEST_F(LimboHackIdTest, SavingGivesWaitingCreaturesTheirArrivalAndMarksThemMeanwhile)
{
    CGameSprite* traveller = Creature("Twin");
    CGameSprite* twin = Creature("Twin");
    CGameSprite* resident = Creature("Resident");
    resident->AddToArea(m_loaded, CPoint(5, 5), 0, DRAW_LIST_FRONT);
    m_loaded->SortDrawLists();
    AddLimboEntry(m_game->m_pendingMoveList, Move(traveller->m_id, "AR0005", 4));
    AddLimboEntry(m_game->m_pendingMoveList, Move(twin->m_id, "AR0005", 4));
    AddLimboEntry(m_game->m_pendingMoveList, Move(resident->m_id, "AR0005", 4));
    // The second argument is the master area. It decides who needs an arrival: a creature already
    // standing there is marked only.
    MarshalLimboList(m_game->m_pendingMoveList, m_loaded);

    ASSERT_EQ(traveller->m_timedEffectList.GetCount(), 1);
    // The effect carries the whole move: the amount holds the delay 4, the flags hold the facing 3
    // and the resource names the area. Its source is the destination (50, 60) and its target is
    // the origin (7, 8).
    const auto* jump = static_cast<CGameEffect*>(traveller->m_timedEffectList.GetHead());
    EXPECT_EQ(jump->m_effectId, 186);
    EXPECT_EQ(jump->m_effectAmount, 4);
    EXPECT_EQ(jump->m_dWFlags, 3);
    EXPECT_STREQ(jump->m_res.GetResRefStr().GetString(), "AR0005");
    EXPECT_EQ(jump->m_durationType, 1);
    EXPECT_EQ(jump->m_source, CPoint(50, 60));
    EXPECT_EQ(jump->m_target, CPoint(7, 8));
    // Two creatures alike in name and move both arrive.
    EXPECT_EQ(twin->m_timedEffectList.GetCount(), 1);
    // Already in the master area: marked, no arrival.
    EXPECT_EQ(resident->m_timedEffectList.GetCount(), 0);
    for (CGameSprite* creature : {traveller, twin, resident})
        EXPECT_TRUE(creature->m_creatureFlags & CGameSprite::kFlagWaitingMove);
    // Traveller and twin are listed; the resident is not, as it is already inside.
    EXPECT_EQ(m_loaded->m_arrivingList.GetCount(), 2);

    // Clearing takes back the marks set for the save and leaves the records in the list, so the
    // moves still happen afterwards.
    ClearLimboMarks(m_game->m_pendingMoveList);
    for (CGameSprite* creature : {traveller, twin, resident})
        EXPECT_FALSE(creature->m_creatureFlags & CGameSprite::kFlagWaitingMove);
    EXPECT_EQ(m_game->m_pendingMoveList.GetCount(), 3);  // the moves still wait
    resident->RemoveFromArea();
}
