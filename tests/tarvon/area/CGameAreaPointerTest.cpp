// Taps, drags and pointer moves on the visible area turned into orders,
// with real objects registered in the application's game.

#include "tarvon/area/CGameArea.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/objects/CGameObject.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/CVasButtonArray.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/resman/ResOverrides.h"
#include "tests/support/TarvonAppSupport.h"
#include "tools/datakit/BmpWriter.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// A round object of radius 10 that notes its clicks.
class Target : public CGameObject {
public:
    explicit Target(uint8_t type) { m_type = type; }
    bool IsOver(const CPoint& p) const override
    {
        return (p.x - m_position.x) * (p.x - m_position.x) + (p.y - m_position.y) * (p.y - m_position.y) <= 100;
    }
    bool IsInRect(const CRect& r) const override { return r.PtInRect(m_position); }
    void OnLeftClick(const CPoint&) override { ++m_nLeftClicks; }
    void OnRightClick(const CPoint&) override { ++m_nRightClicks; }
    int m_nLeftClicks = 0;
    int m_nRightClicks = 0;
};

} // namespace

class CGameAreaPointerTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        MakeWithEngines();
        m_game = m_app->m_pGame;
        m_area = new CGameArea(0);
        m_game->m_gameAreas[0] = m_area;
        m_game->SetVisibleAreaIndex(0);
        m_area->m_loaded = 1;
        CAreaView::ComputeZoomLimits(1024, 768);
        // 1600 x 1200 pixels: 25 x 19 tiles (1216 high, clipped below).
        m_area->m_view.SetAreaSize(25, 19);
        m_area->m_view.m_nAreaHeight = 1200;
        ASSERT_EQ(m_area->m_view.InitViewport(CRect(0, 0, 1024, 768)), 1);
        m_area->m_view.m_viewPosition = CPoint(0, 0);
        m_game->GetOptions()->m_nSmartRadius = 24;
    }
    template <class T>
    T* Register(T* object)
    {
        uint32_t id = 0;
        EXPECT_EQ(m_game->m_objectRegistry.Add(&id, object, 0), CGameObjectRegistry::kSuccess);
        object->m_id = int32_t(id);
        return object;
    }
    Target* Put(const CPoint& at, uint8_t type = CGameObject::kTypeContainer)
    {
        Target* t = Register(new Target(type));
        t->AddToArea(m_area, at, 0, DRAW_LIST_FRONT);
        m_area->SortDrawLists();
        return t;
    }
    void Select(int members)
    {
        for (int i = 0; i < members; ++i)
            m_game->m_group.Add(1000 + i);
    }
    int32_t Orders(CSelectionGroup::COrder::Kind kind) const
    {
        int32_t n = 0;
        for (const auto& order : m_game->m_group.m_orders)
            n += order.m_kind == kind ? 1 : 0;
        return n;
    }
    int32_t Moves() const { return Orders(CSelectionGroup::COrder::kMoveToPoint); }
    int32_t Stops() const { return Orders(CSelectionGroup::COrder::kStop); }
    const CSelectionGroup::COrder& LastOrder() const { return m_game->m_group.m_orders.back(); }
    // A creature of the area, selected; its orders are read from the
    // router's queue as the selection group posts them.
    CGameSprite* Member(const CPoint& at)
    {
        CGameSprite* creature = Register(new CGameSprite);
        creature->AddToArea(m_area, at, 0, DRAW_LIST_FRONT);
        m_area->SortDrawLists();
        m_game->m_group.Add(creature);
        return creature;
    }
    // A search map of open ground (class 1), blocked (class 0) at one cell.
    void OpenGround(const CPoint& blocked)
    {
        datakit::BmpImage image;
        image.width = 100;
        image.height = 100;
        image.bits = 4;
        image.palette.assign(16, 0x808080);
        image.pixels.assign(100 * 100, 1);
        if (blocked.x >= 0)
            image.pixels[size_t(blocked.y) * 100 + size_t(blocked.x)] = 0;
        Override("AR7600SR.bmp", datakit::WriteBmp(image));
        dimmBuildOverrideList();
        dimmScanOverrides("*", "*");
        ASSERT_TRUE(m_area->m_searchMap.Load(m_area, "AR7600SR"));
    }
    std::vector<CAIAction> Given(int32_t id) const
    {
        std::vector<CAIAction> out;
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION at = queue.GetHeadPosition(); at;)
            if (auto* add = dynamic_cast<CMessageAddAction*>(static_cast<CMessage*>(queue.GetNext(at))))
                if (add->m_targetId == id)
                    out.push_back(add->m_action);
        return out;
    }
    void Tap(const CPoint& press, const CPoint& release)
    {
        m_area->m_hoverFound = 0;
        m_area->OnLeftButtonDown(press);
        m_area->OnMouseMove(release);
        m_area->OnLeftButtonUp(release);
    }

    CVasGame* m_game = nullptr;
    CGameArea* m_area = nullptr;
};

TEST_F(CGameAreaPointerTest, GroundTapsOrderTheSelectionOnce)
{
    Select(1);
    m_area->m_selectionMode = 1;
    struct Case {
        CPoint press, release;
        int32_t moves;  // orders given so far
    } cases[] = {
        {{100, 100}, {108, 108}, 1},  // 8 pixels: a click
        {{100, 100}, {100, 100}, 1},  // the same point again: no new order
        {{300, 300}, {309, 300}, 1},  // 9 pixels: a drag, no order
        {{300, 300}, {300, 300}, 2},
    };
    for (const Case& c : cases) {
        m_area->m_selectionMode = 1;
        Tap(c.press, c.release);
        EXPECT_EQ(Moves(), c.moves) << c.press.x << " " << c.release.x;
    }
    EXPECT_EQ(LastOrder().m_point.x, 300);
    EXPECT_EQ(LastOrder().m_formation, 12);
    EXPECT_EQ(Stops(), 2);

    // An order pending lets the same point count again.
    m_game->m_group.m_bGroupChanged = 1;
    m_area->OnGroundClick(CPoint(300, 300));
    EXPECT_EQ(Moves(), 3);

    // Several selected move in the game's formation; the order flag keeps
    // the current actions.
    Select(3);
    m_game->m_nCurrentFormation = 4;
    m_app->m_pScreenWorld->m_nOrderFlag = 1;
    m_area->OnGroundClick(CPoint(500, 400));
    EXPECT_EQ(LastOrder().m_formation, 4);
    EXPECT_EQ(LastOrder().m_flag, 1);
    EXPECT_EQ(Stops(), 3);
    EXPECT_EQ(m_game->m_lastOrderPoint, CPoint(500, 400));
}

TEST_F(CGameAreaPointerTest, TapsOnObjectsClickThemAndRightReleasesNearThePress)
{
    Target* box = Put(CPoint(200, 200));
    Tap(CPoint(205, 203), CPoint(205, 203));
    EXPECT_EQ(box->m_nLeftClicks, 1);
    EXPECT_EQ(Moves(), 0);

    struct Case {
        CPoint release;
        int clicks;
    } cases[] = {{{208, 208}, 1}, {{209, 200}, 1}, {{200, 192}, 2}};
    for (const Case& c : cases) {
        m_area->m_hoverFound = 0;
        ASSERT_EQ(m_area->PickObjectAt(CPoint(200, 200)), 1);
        m_area->OnRightButtonDown(CPoint(200, 200));
        m_area->OnRightButtonUp(c.release);
        EXPECT_EQ(box->m_nRightClicks, c.clicks) << c.release.x << "," << c.release.y;
    }

    // A pick in progress is cancelled by a right release.
    m_game->m_nActionMode = 1;
    m_game->m_nActionTargetCount = 2;
    m_area->OnRightButtonUp(CPoint(600, 600));
    EXPECT_EQ(m_game->m_nActionMode, 0);
    EXPECT_EQ(m_game->m_nActionTargetCount, 0);
    EXPECT_EQ(m_game->m_cButtonArray.m_nActiveFunction, CVasButtonArray::kFunctionEmpty);
}

TEST_F(CGameAreaPointerTest, SnappingPrefersTheObjectUnderTheFinger)
{
    EXPECT_EQ(m_area->SnapToObject(CPoint(100, 100), 0), -1);
    // Ranked by weight scaled by nearness: a tap right on one object picks
    // it, not its neighbour 12 pixels away.
    Target* under = Put(CPoint(100, 100));
    Target* beside = Put(CPoint(112, 100));
    EXPECT_EQ(m_area->SnapToObject(CPoint(100, 100), 24), under->m_id);
    EXPECT_EQ(m_area->SnapToObject(CPoint(110, 100), 24), beside->m_id);
    // A door outweighs a container at the same distance.
    Target* door = Put(CPoint(300, 320), CGameObject::kTypeDoor);
    Put(CPoint(300, 280));
    EXPECT_EQ(m_area->SnapToObject(CPoint(300, 300), 24), door->m_id);
    // Nothing within the radius.
    EXPECT_EQ(m_area->SnapToObject(CPoint(700, 700), 24), -1);
    // Five candidates are kept in list order (by y): a sixth, even right
    // under the finger, is not looked at.
    for (int x : {490, 494, 506, 510})
        Put(CPoint(x, 484));
    Target* nearest = Put(CPoint(500, 486));
    Put(CPoint(500, 500));
    EXPECT_EQ(m_area->SnapToObject(CPoint(500, 500), 24), nearest->m_id);
}

TEST_F(CGameAreaPointerTest, EdgeTravelDirections)
{
    struct Case {
        CPoint point;
        int32_t edge;
    } cases[] = {
        {{10, 600}, 4},   {{1580, 600}, 12}, {{800, 10}, 8},  {{800, 1190}, 0}, {{300, 300}, 8},
        {{300, 900}, 4},  {{800, 600}, -1},  {{1200, 300}, 12}, {{1200, 600}, -1}, {{1200, 900}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_area->GetTravelEdge(c.point), c.edge) << c.point.x << "," << c.point.y;

    // Every selected creature leaves through the edge (its actions
    // cleared first), then walks to the point: the west neighbour's name,
    // its first flag bit above the direction code.
    std::memcpy(m_area->m_areaRecord + 0x34, "AR0900\0\0", 8);
    m_area->m_areaRecord[0x3C] = 1;
    CGameSprite* first = Member(CPoint(40, 600));
    CGameSprite* second = Member(CPoint(60, 600));
    m_game->m_lastOrderPoint = CPoint(5, 5);
    m_app->m_router.DiscardMessages();
    m_area->TravelThroughEdge(CPoint(800, 600));
    EXPECT_TRUE(Given(first->m_id).empty()) << "the middle of the area is no edge";
    m_area->TravelThroughEdge(CPoint(10, 600));
    EXPECT_EQ(m_game->m_lastOrderPoint, CPoint(-1, -1));
    EXPECT_EQ(m_game->m_nLastOrderObject, -1);
    for (CGameSprite* member : {first, second}) {
        const std::vector<CAIAction> given = Given(member->m_id);
        ASSERT_EQ(given.size(), 2u);
        EXPECT_EQ(given[0].m_actionId, 91);
        EXPECT_STREQ(given[0].m_name1.GetString(), "AR0900");
        EXPECT_EQ(given[0].m_point, CPoint(10, 600));
        EXPECT_EQ(given[0].m_int1, 0x10000 + 4);
        EXPECT_EQ(given[1].m_actionId, 23);
        EXPECT_EQ(given[1].m_point, CPoint(10, 600));
    }
}

// A formation pick: a drag gives the formation move at its length, facing
// the release mirrored through the press, and ends the pick.
TEST_F(CGameAreaPointerTest, AFormationDragMovesTheGroupFacingAwayFromIt)
{
    Select(2);
    m_game->m_nActionMode = 3;
    m_game->m_nCurrentFormation = 5;
    m_area->m_selectionMode = 1;
    Tap(CPoint(400, 400), CPoint(430, 430));
    ASSERT_FALSE(m_game->m_group.m_orders.empty());
    const CSelectionGroup::COrder& order = LastOrder();
    EXPECT_EQ(order.m_kind, CSelectionGroup::COrder::kMoveInFormation);
    EXPECT_EQ(order.m_point, CPoint(400, 400));
    EXPECT_EQ(order.m_flag, 50) << "sqrt(40 * 40 + 30 * 30)";
    EXPECT_EQ(order.m_formation, 5);
    EXPECT_EQ(order.m_facing, CPoint(370, 370));
    EXPECT_EQ(m_game->m_nActionMode, 0);
    EXPECT_EQ(m_area->m_formationDrag, 0);
}

// A point pick: a blocked cell is refused and the pick goes on; an open one
// becomes the pending order's point and ends the pick, resetting the target
// pointer for kind 20.
TEST_F(CGameAreaPointerTest, APointPickTakesOpenGroundOnly)
{
    CGameSprite* caster = Member(CPoint(100, 100));
    caster->m_pendingButton = {2, 0, 0, CResRef()};
    CGameCursor* cursor = GameCursorGet();
    ASSERT_NE(cursor, nullptr);
    OpenGround(CPoint(20, 20));
    const struct {
        CPoint point;
        bool taken;
    } cases[] = {{{20 * 16 + 4, 20 * 12 + 4}, false}, {{500, 300}, true}};
    for (const auto& c : cases) {
        m_game->m_nActionMode = 1;
        m_game->m_nCursorNumber = 20;
        m_game->m_nActionTargetCount = 1;
        cursor->SetCursor(20, false, -1);
        m_area->OnGroundClick(c.point);
        EXPECT_EQ(m_game->m_nActionMode == 0, c.taken) << c.point.x;
        EXPECT_EQ(cursor->m_nCurrentCursor == 0, c.taken) << c.point.x;
        EXPECT_EQ(!caster->m_targetPoints.empty(), c.taken) << c.point.x;
    }
}

// A double tap ends a pick of several targets with the ones chosen.
TEST_F(CGameAreaPointerTest, ADoubleTapEndsAPickWithTheTargetsChosen)
{
    CGameSprite* caster = Member(CPoint(100, 100));
    caster->m_pendingButton = {2, 0, 0, CResRef()};
    m_game->m_nActionMode = 1;
    m_game->m_nCursorNumber = 255;
    m_game->m_nActionTargetCount = 3;
    OpenGround(CPoint(-1, -1));
    // Nothing chosen yet: the double tap does nothing.
    m_area->OnLeftDoubleClick(CPoint(600, 500));
    EXPECT_TRUE(caster->m_targetPoints.empty());
    m_area->OnGroundClick(CPoint(200, 200));
    EXPECT_TRUE(caster->m_targetPoints.empty()) << "two more to go";
    m_area->OnLeftDoubleClick(CPoint(600, 500));
    EXPECT_EQ(caster->m_targetPoints.size(), 3u) << "the chosen point fills the rest";
}

TEST_F(CGameAreaPointerTest, DoubleTapCentresTheView)
{
    m_area->OnLeftDoubleClick(CPoint(600, 500));
    EXPECT_EQ(m_area->m_view.GetViewPosition(), CPoint(600 - 512, 500 - 384));
}

TEST_F(CGameAreaPointerTest, EdgeScrollZonesOnlyWithoutTouch)
{
    // On this touch platform edge scrolling never holds a direction.
    m_area->m_settleCountdown = 0;
    m_area->OnMouseMove(CPoint(1, 300));
    EXPECT_EQ(m_area->m_nScrollDirection, 0);
    EXPECT_EQ(m_area->m_pointerPosition, CPoint(1, 300));
}

TEST_F(CGameAreaPointerTest, FadeHoldsTheSceneThenCountsDown)
{
    m_area->m_settleCountdown = 8;
    m_game->GetWorldTimer()->m_active = 0;
    m_area->SetFade(90, 30, 0x80);
    int held = 0;
    for (int frame = 0; frame < 90; ++frame) {
        const int16_t before = m_area->m_fadeCounter;
        m_area->Render(nullptr);
        if (before >= 30)
            ++held;
    }
    EXPECT_EQ(held, 61);
    EXPECT_EQ(m_area->m_fadeCounter, 0);
    // The first frame started the clock and ended the settling.
    EXPECT_EQ(m_area->m_settleCountdown, 0);
    EXPECT_NE(m_game->GetWorldTimer()->m_active, 0);

    m_area->SetFade(5, 0, 0);
    for (int frame = 0; frame < 5; ++frame)
        m_area->Render(nullptr);
    EXPECT_EQ(m_area->m_fadeCounter, 0);
}

// A drag rectangle selects the seen, controllable creatures of the party's
// lists standing in it, the old selection cleared first; a rectangle over
// none of them keeps the old selection.
TEST_F(CGameAreaPointerTest, ARectangleSelectsTheSeenControllableMembersInIt)
{
    auto familiar = [&](const CPoint& at) {
        CGameSprite* creature = Register(new CGameSprite);
        creature->AddToArea(m_area, at, 0, DRAW_LIST_FRONT);
        m_area->SortDrawLists();
        creature->m_subclassCounter = 8;
        m_game->m_lstFamiliars.AddTail(reinterpret_cast<void*>(intptr_t(creature->m_id)));
        return creature;
    };
    CGameSprite* first = familiar(CPoint(100, 100));
    CGameSprite* second = familiar(CPoint(150, 120));
    CGameSprite* unseen = familiar(CPoint(120, 110));
    unseen->m_subclassCounter = 0;
    CGameSprite* outside = familiar(CPoint(600, 600));
    ASSERT_EQ(m_game->SelectCharacter(outside->m_id, 0), 1);
    const auto drag = [&](const CPoint& from, const CPoint& to) {
        m_area->m_selectionMode = 1;
        m_area->m_hoverFound = 1;
        m_area->m_hoverObjectId = -1;
        m_area->OnLeftButtonDown(from);
        m_area->OnMouseMove(to);
        m_area->OnLeftButtonUp(to);
    };
    drag(CPoint(115, 105), CPoint(125, 115));
    EXPECT_TRUE(outside->m_bSelected) << "only an unseen member in the rectangle";
    const int32_t firstVoices = first->m_nSoundRequests;
    const int32_t secondVoices = second->m_nSoundRequests;
    drag(CPoint(90, 90), CPoint(200, 200));
    EXPECT_TRUE(first->m_bSelected);
    EXPECT_TRUE(second->m_bSelected);
    EXPECT_FALSE(unseen->m_bSelected);
    EXPECT_FALSE(outside->m_bSelected) << "the old selection is cleared first";
    // The first member taken answers with its selection voice; the rest of
    // the rectangle is taken silently, so the party does not speak at once.
    EXPECT_EQ(first->m_nSoundRequests, firstVoices + 1);
    EXPECT_EQ(first->m_nLastSoundCategory, 20);
    EXPECT_EQ(second->m_nSoundRequests, secondVoices);
    EXPECT_EQ(m_area->m_selectionMode, 0) << "the selection button is let go";
}


// Dead and uncontrollable members stay out of a rectangle; the order flag
// or the second modifier keeps the old selection; a selection rebuilds the
// action bar, and on touch the selection button is let go through its Lua
// function.
TEST_F(CGameAreaPointerTest, ARectangleSkipsTheDeadAndUncontrollableAndAddsWithAModifier)
{
    lua_State* L = PellixGetLua();
    ASSERT_EQ(luaL_dostring(L, "toggled = {} function selectionButtonToggle(on) toggled[#toggled + 1] = on end"),
              LUA_OK);
    const auto familiar = [&](const CPoint& at) {
        CGameSprite* creature = Register(new CGameSprite);
        creature->AddToArea(m_area, at, 0, DRAW_LIST_FRONT);
        m_area->SortDrawLists();
        creature->m_subclassCounter = 8;
        m_game->m_lstFamiliars.AddTail(reinterpret_cast<void*>(intptr_t(creature->m_id)));
        return creature;
    };
    const auto drag = [&](const CPoint& from, const CPoint& to) {
        m_area->m_selectionMode = 1;
        m_area->m_hoverFound = 1;
        m_area->m_hoverObjectId = -1;
        m_area->OnLeftButtonDown(from);
        m_area->OnMouseMove(to);
        m_area->OnLeftButtonUp(to);
    };
    const auto toggles = [&] {
        lua_getglobal(L, "toggled");
        const int n = int(lua_rawlen(L, -1));
        lua_rawgeti(L, -1, n);
        const bool last = lua_toboolean(L, -1) != 0;
        lua_pop(L, 2);
        return std::make_pair(n, last);
    };
    CGameSprite* dead = familiar(CPoint(100, 100));
    dead->m_derivedState = CGameSprite::kStateDead;
    CGameSprite* charmed = familiar(CPoint(120, 100));
    charmed->m_derivedState = 0x100000;  // a state that takes control away
    CGameSprite* kept = familiar(CPoint(600, 600));
    ASSERT_EQ(m_game->SelectCharacter(kept->m_id, 0), 1);
    m_game->m_cButtonArray.m_nState = 12345;
    drag(CPoint(90, 90), CPoint(130, 130));
    EXPECT_FALSE(dead->m_bSelected);
    EXPECT_FALSE(charmed->m_bSelected);
    EXPECT_TRUE(kept->m_bSelected) << "nobody to select: the selection stays";
    EXPECT_EQ(m_game->m_cButtonArray.m_nState, 12345) << "nor is the bar rebuilt";
    EXPECT_EQ(toggles(), std::make_pair(1, false));

    CGameSprite* alive = familiar(CPoint(140, 100));
    CScreenWorld* world = m_app->m_pScreenWorld;
    const struct {
        int32_t orderFlag, secondModifier;
        bool keeps;
    } modifiers[] = {{1, 0, true}, {0, 1, true}, {0, 0, false}};
    for (const auto& m : modifiers) {
        m_game->UnselectAll();
        ASSERT_EQ(m_game->SelectCharacter(kept->m_id, 0), 1);
        world->m_nOrderFlag = m.orderFlag;
        world->m_bSecondModifier = m.secondModifier;
        m_game->m_cButtonArray.m_nState = 12345;
        drag(CPoint(90, 90), CPoint(150, 130));
        EXPECT_TRUE(alive->m_bSelected);
        EXPECT_EQ(kept->m_bSelected != 0, m.keeps) << m.orderFlag << m.secondModifier;
        EXPECT_NE(m_game->m_cButtonArray.m_nState, 12345) << "the bar is rebuilt for the selection";
    }
    world->m_nOrderFlag = world->m_bSecondModifier = 0;
    EXPECT_EQ(toggles(), std::make_pair(4, false));
}

// The edge zones (2 pixels at the left and top, 3 at the right and bottom,
// corners a sixteenth across and a twelfth down) show the scroll arrow
// pointing their way; on touch no direction is kept. While the area still
// settles nothing happens.
TEST_F(CGameAreaPointerTest, EdgeZonesShowTheScrollArrowOfTheirDirection)
{
    CGameCursor* cursor = GameCursorGet();
    ASSERT_NE(cursor, nullptr);
    m_area->m_settleCountdown = 0;
    const struct {
        CPoint at;
        int32_t direction;
    } zones[] = {
        {{500, 1}, 1},    {{1023, 1}, 2},  {{1021, 400}, 3}, {{1021, 760}, 4}, {{500, 765}, 5},
        {{1, 766}, 6},    {{1, 400}, 7},   {{60, 1}, 8},     {{2, 400}, 0},    {{1020, 400}, 0},
        {{500, 764}, 0},  {{500, 2}, 0},
    };
    for (const auto& z : zones) {
        cursor->SetCursor(0, false, -1);
        cursor->m_nScrollDirection = -5;
        m_area->OnMouseMove(z.at);
        EXPECT_EQ(cursor->m_nCurrentCursor == 100, z.direction != 0) << z.at.x << "," << z.at.y;
        if (z.direction) {
            EXPECT_EQ(cursor->m_nScrollDirection, z.direction - 1) << z.at.x << "," << z.at.y;
        }
        EXPECT_EQ(m_area->m_nScrollDirection, 0) << "touch keeps no direction";
    }
    m_area->m_settleCountdown = 3;
    cursor->SetCursor(0, false, -1);
    m_area->OnMouseMove(CPoint(500, 1));
    EXPECT_NE(cursor->m_nCurrentCursor, 100);
}
