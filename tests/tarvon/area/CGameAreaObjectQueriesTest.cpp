// The area's nearest-object searches over real registered objects.

#include "tarvon/area/CGameArea.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tests/support/TarvonAppSupport.h"
#include "tests/tarvon/area/SearchMapFixture.h"
#include "pellix/base/PellixRandom.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/area/CGameTrigger.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/projectiles/CAirEffectObjects.h"
#include "tools/datakit/TwoDAWriter.h"

#include <gtest/gtest.h>

#include <cstring>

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

    // Open ground of 1024 x 576 pixels (64 x 48 search cells) with the
    // wall cells given as (column, row), and fog over it.
    void LoadOpenGround(const std::string& name, std::initializer_list<std::pair<int, int>> walls)
    {
        std::vector<std::string> rows(48, std::string(64, '.'));
        for (const auto& [x, y] : walls)
            rows[size_t(y)][size_t(x)] = '#';
        Override(name + ".bmp", SearchBitmap(rows));
        dimmBuildOverrideList();
        dimmScanOverrides("*", "*");
        ASSERT_TRUE(m_area->m_searchMap.Load(m_area, name.c_str()));
        m_area->m_visibility.Init(1024, 576);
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

TEST_F(CGameAreaObjectQueriesTest, SearchesPassOverInactiveCreaturesAndThoseOutOfSight)
{
    // A wall down column 10 (x 160-175) of the search map.
    const std::vector<std::string> rows(40, std::string(10, '.') + "#" + std::string(19, '.'));
    Override("AR0900SR.bmp", SearchBitmap(rows));
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");
    ASSERT_TRUE(m_area->m_searchMap.Load(m_area, "AR0900SR"));
    CGameSprite* source = At(100, 100);
    CGameSprite* beyondWall = At(200, 100);
    CGameSprite* asleep = At(120, 100);
    asleep->m_bActiveNow = 0;
    CGameSprite* near = At(60, 100);
    auto nearest = [&](int sight) {
        return m_area->GetNearestObject(source->m_id, CAIObjectType(255, 0, 0, 0, 0, 0, 0, -1), 400,
                                        DEFAULT_VISIBLE_TERRAIN_TABLE, sight, 0, 0, 0);
    };
    EXPECT_EQ(nearest(0), near->m_id);
    // Nearer than the inactive one: the one beyond the wall, unless sight counts.
    near->m_bActiveNow = 0;
    EXPECT_EQ(nearest(0), beyondWall->m_id);
    EXPECT_EQ(nearest(1), -1);
    EXPECT_EQ(m_area->GetNearestObjectToPoint(CPoint(100, 100), CAIObjectType(255, 0, 0, 0, 0, 0, 0, -1), 400,
                                              DEFAULT_VISIBLE_TERRAIN_TABLE, 1, 0, 0),
              source->m_id);

    CPtrList out;
    m_area->GetObjectsInRange(CPoint(100, 100), CAIObjectType(255, 0, 0, 0, 0, 0, 0, -1), 150,
                              DEFAULT_VISIBLE_TERRAIN_TABLE, out, 1, 0);
    ASSERT_EQ(out.GetCount(), 1);
    EXPECT_EQ(int32_t(intptr_t(out.GetHead())), source->m_id);
    out.RemoveAll();
    m_area->GetObjectsInRange(CPoint(100, 100), CAIObjectType(255, 0, 0, 0, 0, 0, 0, -1), 150,
                              DEFAULT_VISIBLE_TERRAIN_TABLE, out, 0, 0);
    EXPECT_EQ(out.GetCount(), 2);
}

TEST_F(CGameAreaObjectQueriesTest, LineOfSightKeepsToRangeOpenCellsAndExploredGround)
{
    // A wall cell at x 320-335, y 96-107.
    LoadOpenGround("AR0901SR", {{20, 8}});
    const uint8_t* table = DEFAULT_VISIBLE_TERRAIN_TABLE;
    const CPoint from(100, 150);
    const struct {
        const char* what;
        CPoint from, to;
        bool sight;
    } cases[] = {
        {"448 across", from, {548, 150}, true},
        {"336 down (y counts 4/3)", from, {100, 486}, true},
        {"337 down", from, {100, 487}, false},
        {"one point inside the wall", {328, 102}, {328, 102}, true},
        {"two points of the wall's cell", {322, 97}, {334, 106}, true},
        {"into the wall: the end cell is not tested", {250, 102}, {328, 102}, true},
        {"through the wall", {250, 102}, {420, 102}, false},
        {"out from the wall", {328, 102}, {420, 102}, false},
        {"off the map", from, {100, -5}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_area->HasLineOfSight(c.from, c.to, table, 0, 0), c.sight) << c.what;
    EXPECT_FALSE(m_area->HasLineOfSight(from, {300, 150}, table, 0, 150)) << "a range of its own";

    // With the visibility flag: from explored ground over explored cells to
    // a cell seen now.
    CAreaVisibilityMap& fog = m_area->m_visibility;
    fog.AddViewer(CPoint(300, 150), 1, table, 2);
    EXPECT_FALSE(m_area->HasLineOfSight(from, {300, 150}, table, 1, 0)) << "unexplored start";
    for (int x = 100; x < 300; x += 32)
        fog.SetExplored(CPoint(x, 150));
    EXPECT_TRUE(m_area->HasLineOfSight(from, {300, 150}, table, 1, 0));
    fog.SetCellAt(CPoint(200, 150), 0);
    EXPECT_FALSE(m_area->HasLineOfSight(from, {300, 150}, table, 1, 0)) << "an unexplored cell between";
    fog.ExploreAll();
    EXPECT_FALSE(m_area->HasLineOfSight(from, {100, 350}, table, 1, 0)) << "explored but not seen now";
}

TEST_F(CGameAreaObjectQueriesTest, StraightPathsNeedEverySampleClearForTheFootprint)
{
    // A wall cell on row 8 (y 96-107) at x 320-335, and one on row 10
    // (y 120-131) at x 640-655 beside a line along row 11.
    LoadOpenGround("AR0902SR", {{20, 8}, {40, 10}});
    const uint8_t* table = m_area->m_terrainTable;
    const struct {
        const char* what;
        CPoint from, to;
        int32_t size;
        bool clear;
    } cases[] = {
        {"100 pixels of open ground", {100, 102}, {200, 102}, 1, true},
        {"the same cell", {322, 97}, {334, 106}, 1, true},
        {"across the wall", {250, 102}, {350, 102}, 1, false},
        {"ending in the wall", {250, 102}, {328, 102}, 1, false},
        {"beside the wall, a narrow body", {600, 138}, {700, 138}, 1, true},
        {"beside the wall, a wide body", {600, 138}, {700, 138}, 4, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_area->IsStraightPathClear(c.from, c.to, table, c.size, 0), c.clear) << c.what;
    // Every cell the line crosses is sampled: a one-cell wall anywhere on a
    // 100-pixel line stops it.
    for (int column = 7; column <= 12; ++column) {
        LoadOpenGround("AR09" + std::to_string(10 + column) + "SR", {{column, 8}});
        EXPECT_FALSE(m_area->IsStraightPathClear({110, 102}, {210, 102}, table, 1, 0)) << column;
    }

    // With the limit: at most 448 pixels, from explored ground to ground
    // seen now, over explored samples.
    CAreaVisibilityMap& fog = m_area->m_visibility;
    fog.ExploreAll();
    const CPoint from(100, 300);
    EXPECT_FALSE(m_area->IsStraightPathClear(from, {548, 300}, table, 1, 1)) << "end not seen now";
    fog.AddViewer(CPoint(548, 300), 1, DEFAULT_VISIBLE_TERRAIN_TABLE, 2);
    EXPECT_TRUE(m_area->IsStraightPathClear(from, {548, 300}, table, 1, 1));
    EXPECT_FALSE(m_area->IsStraightPathClear(from, {549, 300}, table, 1, 1)) << "449 pixels";
    EXPECT_TRUE(m_area->IsStraightPathClear(from, {549, 300}, table, 1, 0)) << "449 pixels, no limit";
    fog.SetCellAt(CPoint(300, 300), 0);
    EXPECT_FALSE(m_area->IsStraightPathClear(from, {548, 300}, table, 1, 1)) << "an unexplored sample";
}

TEST_F(CGameAreaObjectQueriesTest, FarthestKeepsTheNthFarthestWithinRange)
{
    CGameSprite* source = At(300, 300, 2);
    CGameSprite* left = At(200, 300);   // 100 away
    CGameSprite* right = At(400, 300);  // 100 away, met later
    CGameSprite* far = At(300, 150);    // 200 away (y counts 4/3)
    const CAIObjectType any(255, 0, 0, 0, 0, 0, 0, -1);
    auto farthest = [&](int32_t range, int n) {
        return m_area->GetFarthestObject(source->m_id, any, range, DEFAULT_VISIBLE_TERRAIN_TABLE, 0, 0, 0, n);
    };
    EXPECT_EQ(farthest(400, 0), far->m_id);
    // Among equal distances the one met first keeps its place: the walk
    // takes one step back, then one forward.
    EXPECT_EQ(farthest(400, 1), left->m_id);
    EXPECT_EQ(farthest(400, 2), right->m_id);
    // An empty n-th place is -1, never 0 (a live id).
    EXPECT_EQ(farthest(400, 3), -1);
    EXPECT_EQ(farthest(150, 0), left->m_id);
    EXPECT_EQ(farthest(50, 0), -1);
    EXPECT_EQ(m_area->GetFarthestObject(0x7FFF0003, any, 400, DEFAULT_VISIBLE_TERRAIN_TABLE, 0, 0, 0, 0), -1);
}

TEST_F(CGameAreaObjectQueriesTest, ManyObjectSearchesCollectWhatQualifies)
{
    const CAIObjectType any(255, 0, 0, 0, 0, 0, 0, -1);
    CGameSprite* a = At(100, 100);
    CGameSprite* b = At(140, 110);
    CGameSprite* c = At(100, 300);
    CGameSprite* d = At(400, 400);
    auto ids = [](CPtrList& list) {
        std::vector<int32_t> out;
        while (!list.IsEmpty())
            out.push_back(int32_t(intptr_t(list.RemoveHead())));
        return out;
    };
    CPtrList out;
    // Forward from a and backward from b (both included), range 60 around
    // (100, 100): forward stops at c (y distance 266), backward runs out.
    m_area->GetObjectsInRangeFrom(a->GetListPosition(), b->GetListPosition(), CPoint(100, 100), any, 60,
                                  DEFAULT_VISIBLE_TERRAIN_TABLE, out, 0, 0);
    EXPECT_EQ(ids(out), (std::vector<int32_t>{a->m_id, b->m_id, b->m_id, a->m_id}));

    // A polygon over a, b and c; b on its right edge counts as inside.
    const CPoint polygon[4] = {CPoint(90, 90), CPoint(140, 90), CPoint(140, 320), CPoint(90, 320)};
    m_area->GetObjectsInPolygon(CRect(90, 90, 141, 321), polygon, 4, out);
    EXPECT_EQ(ids(out), (std::vector<int32_t>{a->m_id, b->m_id, c->m_id}));
    // The rectangle's right and bottom edges are outside.
    m_area->GetObjectsInPolygon(CRect(90, 90, 140, 300), polygon, 4, out);
    EXPECT_EQ(ids(out), (std::vector<int32_t>{a->m_id}));

    m_area->GetObjectsMatching(any, out, 0);
    EXPECT_EQ(ids(out), (std::vector<int32_t>{a->m_id, b->m_id, c->m_id, d->m_id}));

    // The back list is searched whole; the dead only when asked for.
    auto* body = new CGameSprite;
    uint32_t id = 0;
    m_game->m_objectRegistry.Add(&id, body, 0);
    body->m_id = int32_t(id);
    body->m_derivedState = CGameSprite::kStateDead;
    body->m_aiObjectType.m_ea = 255;
    body->AddToArea(m_area, CPoint(105, 100), 0, DRAW_LIST_BACK);
    m_area->SortDrawLists();
    m_area->GetBackObjectsInRange(CPoint(100, 100), any, 60, DEFAULT_VISIBLE_TERRAIN_TABLE, out, 0, 0, 0);
    EXPECT_TRUE(ids(out).empty());
    m_area->GetBackObjectsInRange(CPoint(100, 100), any, 60, DEFAULT_VISIBLE_TERRAIN_TABLE, out, 0, 1, 0);
    EXPECT_EQ(ids(out), std::vector<int32_t>{body->m_id});
    m_area->GetObjectsInPolygon2(CRect(90, 90, 141, 321), polygon, 4, out);
    EXPECT_TRUE(ids(out).empty());
}

TEST_F(CGameAreaObjectQueriesTest, AnEffectForAllReachesEveryObjectButThosePassedOver)
{
    CGameSprite* a = At(100, 100);
    CGameSprite* member = At(100, 200);
    CGameSprite* c = At(100, 300);
    c->m_aiObjectType.m_specific = 7;
    m_game->m_characterPortraits[0] = member->m_id;
    const CGameEffect effect(12, 5, 0);
    CMessageRouter& router = m_app->m_router;
    auto targets = [&] {
        std::vector<int32_t> out;
        for (POSITION at = router.GetQueue().GetHeadPosition(); at;) {
            auto* message = static_cast<CMessageAddEffect*>(router.GetQueue().GetNext(at));
            EXPECT_EQ(message->m_callerId, message->m_targetId);
            EXPECT_EQ(message->m_pEffect->m_effectId, 12);
            EXPECT_NE(message->m_pEffect, &effect);
            out.push_back(message->m_targetId);
        }
        router.DiscardMessages();
        return out;
    };
    const struct {
        const char* name;
        int32_t skipParty, matchSpecific, excluded;
        std::vector<int32_t> expected;
    } cases[] = {
        {"all", 0, 0, -1, {a->m_id, member->m_id, c->m_id}},
        {"party skipped", 1, 0, -1, {a->m_id, c->m_id}},
        {"specific 7", 0, 1, -1, {c->m_id}},
        {"a excluded", 0, 0, a->m_id, {member->m_id, c->m_id}},
        {"exclusion gone", 0, 0, 0x7FFF0003, {}},
    };
    router.DiscardMessages();
    for (const auto& k : cases) {
        m_area->ApplyEffectToAll(effect, k.skipParty, k.matchSpecific, 7, k.excluded);
        EXPECT_EQ(targets(), k.expected) << k.name;
    }
    m_game->m_characterPortraits[0] = -1;
}

TEST_F(CGameAreaObjectQueriesTest, SearchesFromAnObjectPassOverProtectedAndInvisibleCreatures)
{
    CGameSprite* source = At(300, 300, 2);
    CGameSprite* near = At(310, 300);
    CGameSprite* far = At(360, 300);
    const CAIObjectType enemies(255, 0, 0, 0, 0, 0, 0, -1);
    auto nearest = [&](int seeInvisible) {
        return m_area->GetNearestObject(source->m_id, enemies, 400, DEFAULT_VISIBLE_TERRAIN_TABLE, 0, seeInvisible, 0,
                                        0);
    };
    auto farthest = [&](int seeInvisible) {
        return m_area->GetFarthestObject(source->m_id, enemies, 400, DEFAULT_VISIBLE_TERRAIN_TABLE, 0, seeInvisible,
                                         0, 0);
    };
    auto toPoint = [&](int seeInvisible) {
        return m_area->GetNearestObjectToPoint(CPoint(311, 300), enemies, 400, DEFAULT_VISIBLE_TERRAIN_TABLE, 0,
                                               seeInvisible, 0);
    };
    // The invisibility statistic hides like the state flag, except from
    // the point search, which reads the flag alone.
    near->GetActiveStats().m_stateFlags |= 0x10;
    EXPECT_EQ(nearest(0), far->m_id);
    EXPECT_EQ(nearest(1), near->m_id);
    EXPECT_EQ(toPoint(0), near->m_id);
    far->GetActiveStats().m_stateFlags |= 0x10;
    EXPECT_EQ(farthest(0), -1);
    EXPECT_EQ(farthest(1), far->m_id);
    near->GetActiveStats().m_stateFlags &= ~0x10u;
    far->GetActiveStats().m_stateFlags &= ~0x10u;

    // Protected against the source's kind (EA 2), and only that kind.
    near->GetActiveStats().m_creatureImmunities.Add(CAIObjectType(2, 0, 0, 0, 0, 0, 0, -1));
    EXPECT_EQ(nearest(1), far->m_id);
    CGameSprite* other = At(300, 400, 30);
    EXPECT_EQ(m_area->GetNearestObject(other->m_id, enemies, 400, DEFAULT_VISIBLE_TERRAIN_TABLE, 0, 0, 0, 0),
              near->m_id);
    far->GetActiveStats().m_creatureImmunities.Add(CAIObjectType(2, 0, 0, 0, 0, 0, 0, -1));
    EXPECT_EQ(farthest(1), -1);
}

TEST_F(CGameAreaObjectQueriesTest, DialogHoldersAndRegionsNearTheSource)
{
    CGameSprite* source = At(300, 300, 2);
    CGameSprite* talker = At(300, 360);
    talker->m_interactionDialog = CResRef("TALKER");
    CGameSprite* farTalker = At(300, 100);
    farTalker->m_dialog = CResRef("TALKER");
    CGameSprite* silent = At(300, 310);
    const CResRef dialog("talker");
    EXPECT_EQ(m_area->GetNearestCreatureWithDialog(source->m_id, dialog, -1), talker->m_id);
    // 60 pixels down count 80: beyond a range of 79 the walk stops.
    EXPECT_EQ(m_area->GetNearestCreatureWithDialog(source->m_id, dialog, 79), -1);
    talker->m_bActiveNow = 0;
    EXPECT_EQ(m_area->GetNearestCreatureWithDialog(source->m_id, dialog, -1), farTalker->m_id);
    EXPECT_EQ(m_area->GetNearestCreatureWithDialog(source->m_id, CResRef("NOBODY"), -1), -1);
    (void)silent;

    auto region = [&](int x, int y, uint16_t kind, uint32_t flags, const char* destination) {
        auto* object = new CGameTrigger;
        object->m_triggerType = int16_t(kind);
        object->m_flags = flags;
        object->m_newArea = CResRef(destination);
        uint32_t id = 0;
        m_game->m_objectRegistry.Add(&id, object, 0);
        object->m_id = int32_t(id);
        object->AddToArea(m_area, CPoint(x, y), 0, DRAW_LIST_BACK);
        m_area->SortDrawLists();
        return object;
    };
    CGameTrigger* info = region(300, 305, 1, 0, "AR0200");
    CGameTrigger* partyOnly = region(300, 320, 2, 0x200, "AR0300");
    CGameTrigger* travel = region(300, 400, 2, 0, "AR0200");
    auto travelFrom = [&](CGameObject* from, int32_t skip) {
        return m_area->GetNearestTravelRegion(from->m_id, 400, DEFAULT_VISIBLE_TERRAIN_TABLE, 0, skip);
    };
    // Only travel regions; the party's own only for a party member.
    EXPECT_EQ(travelFrom(source, 0), travel->m_id);
    m_game->m_characterPortraits[0] = source->m_id;
    EXPECT_EQ(travelFrom(source, 0), partyOnly->m_id);
    EXPECT_EQ(travelFrom(source, 1), travel->m_id);
    EXPECT_EQ(m_area->GetNearestTravelRegion(source->m_id, 50, DEFAULT_VISIBLE_TERRAIN_TABLE, 0, 1), -1);
    // With the visibility flag a party member must see where it stands.
    EXPECT_EQ(m_area->GetNearestTravelRegion(source->m_id, 400, DEFAULT_VISIBLE_TERRAIN_TABLE, 1, 0), -1);
    EXPECT_EQ(travelFrom(info, 0), -1);

    // By destination, any case; the walk stops at the first region whose
    // y distance alone cannot beat the best so far.
    EXPECT_EQ(m_area->GetNearestRegionToArea(source->m_id, CResRef("ar0200"), 400), info->m_id);
    EXPECT_EQ(m_area->GetNearestRegionToArea(source->m_id, CResRef("AR0300"), 400), partyOnly->m_id);
    m_game->m_characterPortraits[0] = -1;
    EXPECT_EQ(m_area->GetNearestRegionToArea(source->m_id, CResRef("AR0300"), 400), -1);
    EXPECT_EQ(m_area->GetNearestRegionToArea(source->m_id, CResRef("AR0200"), 3), -1);
}

TEST_F(CGameAreaObjectQueriesTest, NearestDoorCollectsAtMostOneHundredAndTwentyEightInSight)
{
    CGameSprite* source = At(0, 0, 2);
    std::vector<CGameDoor*> doors;
    for (int i = 0; i < 130; ++i) {
        auto* door = new CGameDoor;
        uint32_t id = 0;
        m_game->m_objectRegistry.Add(&id, door, 0);
        door->m_id = int32_t(id);
        door->AddToArea(m_area, CPoint(10 + i, 1 + i), 0, DRAW_LIST_FRONT);
        m_area->SortDrawLists();
        doors.push_back(door);
    }
    auto door = [&](int32_t n, int32_t range) {
        return m_area->GetNearestDoor(source->m_id, range, DEFAULT_VISIBLE_TERRAIN_TABLE, 0, n, 0);
    };
    EXPECT_EQ(door(5, 50), doors[5]->m_id);
    EXPECT_EQ(door(127, 50), doors[127]->m_id);
    // The 129th is never collected: past the collection the nearest within
    // range answers.
    EXPECT_EQ(door(128, 50), doors[0]->m_id);
    EXPECT_EQ(door(128, 5), -1);
    doors[0]->m_flags = 0x4;
    EXPECT_EQ(m_area->GetNearestDoor(source->m_id, 50, DEFAULT_VISIBLE_TERRAIN_TABLE, 0x4, 0, 0), doors[1]->m_id);
}

TEST_F(CGameAreaObjectQueriesTest, ClearingTheAirRemovesListedProjectileKindsOnly)
{
    // Kinds are row labels; the cells hold numbers that must not match.
    Override("CLEARAIR.2da",
             datakit::TwoDAWriter().Columns({"A"}).Row("7", {"8"}).Row("12", {"40"}).Build());
    Override("MYAIR.2da", datakit::TwoDAWriter().Columns({"A"}).Row("40", {"0"}).Build());
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");
    m_game->m_ruleTables.m_tabClearAir.Load(CResRef("ClearAir"));
    auto place = [&](CGameObject* object, uint8_t list) {
        uint32_t id = 0;
        m_game->m_objectRegistry.Add(&id, object, 0);
        object->m_id = int32_t(id);
        object->AddToArea(m_area, CPoint(100, 100), 0, list);
        m_area->SortDrawLists();
        return object;
    };
    CGameObject* areaEffect = place(new CProjectileArea(7), DRAW_LIST_FRONT);
    CGameObject* temporal = place(new CGameTemporal(12), DRAW_LIST_BACK);
    CGameObject* ring = place(new CGameFireball3d(0, 40, nullptr, 100, 10, 0, 0, 0, 0, CPoint()), DRAW_LIST_FRONT);
    CGameObject* unlisted = place(new CProjectileArea(8), DRAW_LIST_FRONT);
    // Numbers match row labels only, not cells.
    CGameObject* cell = place(new CGameTemporal(0), DRAW_LIST_FRONT);
    CGameSprite* creature = At(100, 100);
    const int32_t temporalId = temporal->m_id, ringId = ring->m_id;

    // A message for an area this machine has not loaded clears nothing.
    CMessageCleanAir(CResRef("AR0900"), CResRef(), -1, -1).Run();
    m_area->SortDrawLists();
    for (CGameObject* object : {areaEffect, temporal, ring, unlisted, cell})
        EXPECT_EQ(object->m_area, m_area);
    // An empty name takes the default table, run on this machine by the
    // message; so does a name no table has.
    m_area->m_resourceName = "AR0900";
    CMessageCleanAir(CResRef("AR0900"), CResRef(), -1, -1).Run();
    m_area->SortDrawLists();
    // A temporal and a ring delete themselves on leaving: their ids are gone.
    auto gone = [&](int32_t id) {
        CGameObject* object = nullptr;
        return m_game->m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess;
    };
    EXPECT_EQ(areaEffect->m_area, nullptr);
    EXPECT_TRUE(gone(temporalId));
    EXPECT_EQ(ring->m_area, m_area);
    EXPECT_EQ(unlisted->m_area, m_area);
    EXPECT_EQ(cell->m_area, m_area);
    EXPECT_EQ(creature->m_area, m_area);
    CGameObject* again = place(new CProjectileArea(7), DRAW_LIST_FRONT);
    m_area->ClearAirEffects(CResRef("NOTABLE"));
    m_area->SortDrawLists();
    EXPECT_EQ(again->m_area, nullptr);
    EXPECT_EQ(ring->m_area, m_area);
    m_area->ClearAirEffects(CResRef("MYAIR"));
    EXPECT_TRUE(gone(ringId));
    EXPECT_EQ(unlisted->m_area, m_area);
}

TEST_F(CGameAreaObjectQueriesTest, LightningStrikesTheFrontListEntryTheRollPicks)
{
    m_area->m_view.m_viewRect = CRect(0, 0, 1000, 1000);
    std::vector<CGameSprite*> creatures;
    for (int i = 0; i < 4; ++i)
        creatures.push_back(At(100, 100 + 50 * i));
    CMessageRouter& router = m_app->m_router;
    router.DiscardMessages();
    // count × roll / 32768: 16384 picks entry 2 of 4, 8191 entry 0; the
    // second roll is the creature's own chance of drawing the strike.
    const struct {
        int roll;
        int expected;
    } cases[] = {{16384, 2}, {8191, 0}, {32767, 3}};
    for (const auto& k : cases) {
        const int rolls[] = {k.roll, 0};
        PellixScriptRand(rolls, 2);
        m_area->StrikeRandomObject();
        ASSERT_EQ(router.GetQueue().GetCount(), 1) << k.roll;
        auto* message = static_cast<CMessage*>(router.GetQueue().GetHead());
        EXPECT_EQ(message->m_targetId, creatures[size_t(k.expected)]->m_id) << k.roll;
        router.DiscardMessages();
    }
    PellixScriptRand(nullptr, 0);
    CGameArea empty(1);
    empty.StrikeRandomObject();
    EXPECT_EQ(router.GetQueue().GetCount(), 0);
}
