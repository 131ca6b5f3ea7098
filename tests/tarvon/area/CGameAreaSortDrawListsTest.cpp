// The front list's re-sort trusts that nothing has moved since it last found
// the list in order. Every way an object moves while listed must let the
// next re-sort tick see the move, even when that tick comes after ticks
// that found nothing to do.

#include "tarvon/area/CGameDoor.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

class CGameAreaSortDrawListsTest : public CreatureAppTest {
protected:
    CGameSprite& Standing(CGameArea& area, int32_t x, int32_t y)
    {
        CGameSprite* sprite = Build(StandInFile());
        EXPECT_NE(sprite, nullptr);
        sprite->m_pAnimation->m_moveScaleCurrent = 10;
        Place(*sprite, area, CPoint(x, y));
        return *sprite;
    }
    // The ids of the front list, head first.
    static std::vector<int32_t> Front(CGameArea& area)
    {
        std::vector<int32_t> ids;
        for (POSITION at = area.m_frontList.GetHeadPosition(); at;)
            ids.push_back(int32_t(reinterpret_cast<intptr_t>(area.m_frontList.GetNext(at))));
        return ids;
    }
    // Re-sort ticks of a paused game at a fifth tick: the first finds the
    // list in order, the later ones have nothing new to look at.
    void SettleOnAResortTick(CGameArea& area)
    {
        area.m_settleCountdown = 0;
        Game().m_worldTime.m_gameTime = 25;
        Game().m_worldTime.m_active = 0;
        for (int tick = 0; tick < 3; ++tick)
            area.SortDrawLists();
    }
};

} // namespace

TEST_F(CGameAreaSortDrawListsTest, EveryWayOfMovingIsSeenByTheNextResortTick)
{
    // Open ground, 320 x 240 px. A stands at y 60, B at 120; the mover
    // starts between them at 90 and each way takes it below B.
    const std::vector<std::string> ground(20, std::string(20, '.'));
    const struct {
        const char* way;
        std::function<void(CGameSprite&)> move;
    } ways[] = {
        {"jump", [](CGameSprite& m) { m.JumpToPoint(CPoint(100, 150), 0); }},
        {"jump to open ground", [](CGameSprite& m) { m.JumpToPoint(CPoint(100, 150), 1); }},
        {"pushed aside", [](CGameSprite& m) { m.StepAsideTo(CPoint(6, 7), CPoint(6, 12)); }},
        {"walk",
         [](CGameSprite& m) {
             m.MoveToPoint(CPoint(100, 200), 0);
             for (int step = 0; step < 40 && m.m_position.y <= 120; ++step)
                 m.WalkStep();
         }},
        {"forced walk",
         [](CGameSprite& m) {
             m.SetDirection(0);
             m.StartArcWalk(0, 1, 60);
             for (int step = 0; step < 6; ++step)
                 m.ArcWalkStep();
         }},
        {"forced walk along an arc",
         [](CGameSprite& m) {
             // Half a turn about a centre below: from its top to its bottom.
             m.SetDirection(4);
             m.StartArcWalk(2, 1, 50);
             for (int step = 0; step < 20 && m.m_nSequence == CGameSprite::kSeqWalk; ++step)
                 m.ArcWalkStep();
         }},
    };
    for (const auto& w : ways) {
        CGameArea& area = Area(ground);
        CGameSprite& a = Standing(area, 100, 60);
        CGameSprite& b = Standing(area, 150, 120);
        CGameSprite& mover = Standing(area, 100, 90);
        SettleOnAResortTick(area);
        ASSERT_EQ(Front(area), (std::vector<int32_t>{a.m_id, mover.m_id, b.m_id})) << w.way;

        w.move(mover);
        ASSERT_GT(mover.m_position.y, 120) << w.way;
        area.SortDrawLists();
        EXPECT_EQ(Front(area), (std::vector<int32_t>{a.m_id, b.m_id, mover.m_id})) << w.way;
        EXPECT_EQ(mover.GetListPosition(), area.m_frontList.GetTailPosition()) << w.way;
    }
}

TEST_F(CGameAreaSortDrawListsTest, DoorsAndFreedIdsAreSeenByTheNextResortTick)
{
    CGameArea& area = Area(std::vector<std::string>(20, std::string(20, '.')));
    CGameSprite& a = Standing(area, 100, 60);
    CGameSprite& b = Standing(area, 150, 120);

    // A door's place is its open or closed reference point.
    auto* door = new CGameDoor;
    uint32_t id = 0;
    ASSERT_EQ(Game().m_objectRegistry.Add(&id, door, 0), CGameObjectRegistry::kSuccess);
    door->m_id = int32_t(id);
    door->m_closedReference = CPoint(120, 90);
    door->m_openReference = CPoint(120, 140);
    door->AddToArea(&area, door->m_closedReference, 0, DRAW_LIST_FRONT);
    SettleOnAResortTick(area);
    ASSERT_EQ(Front(area), (std::vector<int32_t>{a.m_id, door->m_id, b.m_id}));
    door->SetDoorOpen(CAIObjectType(), 1);
    area.SortDrawLists();
    EXPECT_EQ(Front(area), (std::vector<int32_t>{a.m_id, b.m_id, door->m_id}));

    // An object gone from the registry while still listed leaves the list.
    SettleOnAResortTick(area);
    ASSERT_EQ(Game().m_objectRegistry.Delete(uint32_t(door->m_id)), CGameObjectRegistry::kSuccess);
    door->m_area = nullptr;
    delete door;
    area.SortDrawLists();
    EXPECT_EQ(Front(area), (std::vector<int32_t>{a.m_id, b.m_id}));
}
