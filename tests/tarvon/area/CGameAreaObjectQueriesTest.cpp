// The area's nearest-object searches over real registered objects.

#include "tarvon/area/CGameArea.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tests/support/TarvonAppSupport.h"
#include "tests/tarvon/area/SearchMapFixture.h"

#include <gtest/gtest.h>

namespace {

class CGameAreaObjectQueriesTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        MakeWithEngines();
        m_game = m_app->m_pGame;
        m_area = new CGameArea(0);
        m_game->m_gameAreas[0] = m_area;
    }
    CGameSprite* At(int x, int y, uint8_t ea = 255)
    {
        auto* creature = new CGameSprite;
        uint32_t id = 0;
        m_game->m_objectRegistry.Add(&id, creature, 0);
        creature->m_id = int32_t(id);
        creature->m_aiObjectType.m_ea = ea;
        creature->AddToArea(m_area, CPoint(x, y), 0, DRAW_LIST_FRONT);
        m_area->SortDrawLists();
        return creature;
    }
    int32_t Nearest(CGameObject* source, int n, int32_t range = 400, uint8_t ea = 255, int skipDead = 0)
    {
        return m_area->GetNearestObject(source->m_id, CAIObjectType(ea, 0, 0, 0, 0, 0, 0, -1), range,
                                        DEFAULT_VISIBLE_TERRAIN_TABLE, 0, 0, 0, n, skipDead);
    }
    int32_t NearestToPoint(const CPoint& point, int n)
    {
        return m_area->GetNearestObjectToPoint(point, CAIObjectType(255, 0, 0, 0, 0, 0, 0, -1), 400,
                                               DEFAULT_VISIBLE_TERRAIN_TABLE, 0, 0, n);
    }

    CVasGame* m_game = nullptr;
    CGameArea* m_area = nullptr;
};

} // namespace

TEST_F(CGameAreaObjectQueriesTest, NearestRanksByEllipticDistanceWithTiesByOrderMet)
{
    CGameSprite* source = At(300, 300, 2);
    // 27 pixels up or down count 36 (y scaled by 4/3).
    CGameSprite* up = At(300, 273);
    CGameSprite* down = At(300, 327);
    // From the source the backward step comes first and keeps its place;
    // from a point the one met later wins.
    EXPECT_EQ(Nearest(source, 0), up->m_id);
    EXPECT_EQ(Nearest(source, 1), down->m_id);
    EXPECT_EQ(NearestToPoint(CPoint(300, 300), 0), down->m_id);

    // 30 across and 1 down (0.75 pixel, scaled up to 1): 901.
    CGameSprite* beside = At(330, 301);
    EXPECT_EQ(Nearest(source, 0), beside->m_id);
    EXPECT_EQ(Nearest(source, 2), down->m_id);
    EXPECT_EQ(Nearest(source, 3), -1);            // no fourth
    EXPECT_EQ(Nearest(source, 0, 30), -1);        // out of range
    EXPECT_EQ(Nearest(source, 0, 31), beside->m_id);

    // Dying in place leaves it in the front list.
    CGameSprite* dead = At(301, 300);
    dead->m_derivedState = CGameSprite::kStateDead;
    EXPECT_EQ(Nearest(source, 0), dead->m_id);
    EXPECT_EQ(Nearest(source, 0, 400, 255, 1), beside->m_id);
    EXPECT_EQ(m_area->GetNearestObject(0x7FFF0003, CAIObjectType(), 400, DEFAULT_VISIBLE_TERRAIN_TABLE, 0, 0, 0, 0),
              -1);
}

TEST_F(CGameAreaObjectQueriesTest, PointSearchKeepsToTheRangeWindow)
{
    CGameSprite* high = At(100, 10);
    CGameSprite* low = At(100, 700);
    CGameSprite* middle = At(300, 350);
    EXPECT_EQ(NearestToPoint(CPoint(100, 340), 0), middle->m_id);
    EXPECT_EQ(NearestToPoint(CPoint(100, 20), 0), high->m_id);
    EXPECT_EQ(NearestToPoint(CPoint(100, 690), 0), low->m_id);
    EXPECT_EQ(NearestToPoint(CPoint(100, 690), 1), -1);
}

TEST_F(CGameAreaObjectQueriesTest, OneAreaFindsTheNearestContainerInSightWhenNoOutlineIsHit)
{
    // Search cells are 16 x 12 pixels: a wall down column 10 (x 160-175).
    const std::vector<std::string> rows(40, std::string(10, '.') + "#" + std::string(19, '.'));
    Override("AR6300SR.bmp", SearchBitmap(rows));
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");
    ASSERT_TRUE(m_area->m_searchMap.Load(m_area, "AR6300SR"));
    auto container = [&](int x, int y) {
        auto* object = new CGameObject;
        object->m_type = OBJECT_CONTAINER;
        uint32_t id = 0;
        m_game->m_objectRegistry.Add(&id, object, 0);
        object->m_id = int32_t(id);
        object->AddToArea(m_area, CPoint(x, y), 0, DRAW_LIST_FRONT);
        m_area->SortDrawLists();
        return object;
    };
    CGameSprite* creature = At(100, 100);
    CGameObject* beyondWall = container(200, 100);
    CGameObject* far = container(100, 230);
    CGameObject* near = container(40, 100);

    m_area->m_resourceName = "AR6300";
    // Nearest in sight within 150: the creature is nearer but no container,
    // the one beyond the wall is out of sight.
    EXPECT_EQ(m_area->GetContainerAtPoint(CPoint(100, 100)), near->m_id);
    EXPECT_EQ(m_area->GetContainerAtPoint(CPoint(190, 100)), beyondWall->m_id);
    // 130 pixels down counts 173 with y scaled: out of range.
    EXPECT_EQ(m_area->GetContainerAtPoint(CPoint(100, 360)), -1);
    EXPECT_EQ(m_area->GetNearestContainerToPoint(CPoint(100, 120), 150, DEFAULT_TERRAIN_TABLE, 1, 1), far->m_id);
    // Without sight the wall hides nothing.
    EXPECT_EQ(m_area->GetNearestContainerToPoint(CPoint(150, 100), 150, DEFAULT_TERRAIN_TABLE, 0, 0),
              beyondWall->m_id);
    EXPECT_EQ(m_area->GetNearestContainerToPoint(CPoint(150, 100), 150, DEFAULT_TERRAIN_TABLE, 1, 0), near->m_id);
    // Any other area hits outlines only.
    m_area->m_resourceName = "AR0100";
    EXPECT_EQ(m_area->GetContainerAtPoint(CPoint(100, 100)), -1);
    (void)creature;
}
