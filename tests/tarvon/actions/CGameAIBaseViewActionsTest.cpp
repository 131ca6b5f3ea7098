// The view, pointer and click actions of cut-scene scripts, through the
// real dispatcher of an object in a data-kit area: the move step toward a
// point, the clicks handed to the active screen at its end, object clicks
// and view scrolls.

#include "pellix/warp/CWarp.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tests/tarvon/actions/ObjectActionFixture.h"

#include <string>
#include <vector>

namespace {

// The active screen as the clicks reach it: what arrived, in order, at
// which view point. It stands for the screen only to show the order of
// the operations the action calls.
class ClickRecorder : public CWarp {
public:
    void OnLeftButtonDown(CPoint p) override { Add("LD", p); }
    void OnLeftButtonUp(CPoint p) override { Add("LU", p); }
    void OnLeftDoubleClick(CPoint p) override { Add("L2", p); }
    void OnRightButtonDown(CPoint p) override { Add("RD", p); }
    void OnRightButtonUp(CPoint p) override { Add("RU", p); }
    void OnRightDoubleClick(CPoint p) override { Add("R2", p); }
    void Add(const char* what, CPoint p)
    {
        calls += std::string(calls.empty() ? "" : " ") + what;
        last = p;
    }
    std::string calls;
    CPoint last{-1, -1};
};

class CGameAIBaseViewActionsTest : public ObjectActionTest {
protected:
    void SetUp() override
    {
        ObjectActionTest::SetUp();
        StartObjects();
        CAreaView& view = m_area->m_view;
        view.m_nAreaWidth = 4000;
        view.m_nAreaHeight = 4000;
        view.m_screenRect = view.m_viewRect = CRect(0, 0, 640, 480);
        m_previous = m_app->GetActiveEngine();
        m_app->SelectEngine(&m_screen);
    }
    void TearDown() override
    {
        if (m_previous != nullptr)
            m_app->SelectEngine(m_previous);
        ObjectActionTest::TearDown();
    }
    int16_t Move(int16_t id, int32_t speed, CPoint point, const CGameObject* target = nullptr)
    {
        CAIAction action = Act(id, speed);
        action.m_point = point;
        if (target != nullptr)
            action.m_target = Specifier(target);
        return Step(*m_plain, action);
    }
    CPoint View() const { return m_area->m_view.GetViewPosition(); }
    void PlaceView(CPoint at) { m_area->m_view.SetViewPosition(at.x, at.y, true); }

    ClickRecorder m_screen;
    CWarp* m_previous = nullptr;
};

TEST_F(CGameAIBaseViewActionsTest, TheMoveStep)
{
    const CPoint p(500, 600);
    PlaceView(CPoint(100, 100));
    EXPECT_EQ(Move(59, 0, p), CGameAIBase::STEP_FINISHED) << "speed 0 jumps";
    EXPECT_EQ(View(), p);

    struct Case {
        CPoint from;
        int32_t speed;
        int16_t result;
        CPoint to;
    };
    const Case cases[] = {
        {{490, 580}, 1, CGameAIBase::STEP_INTERRUPTIBLE, {493, 582}}, // diagonal (3, 2)
        {{510, 620}, 1, CGameAIBase::STEP_INTERRUPTIBLE, {507, 618}}, // diagonal back
        {{498, 580}, 1, CGameAIBase::STEP_INTERRUPTIBLE, {498, 583}}, // vertical by 3
        {{498, 620}, 2, CGameAIBase::STEP_INTERRUPTIBLE, {498, 614}}, // vertical, speed 2
        {{480, 597}, 1, CGameAIBase::STEP_INTERRUPTIBLE, {484, 597}}, // horizontal by 4
        {{520, 595}, 1, CGameAIBase::STEP_INTERRUPTIBLE, {516, 595}}, // dy 5 <= 6: horizontal
        {{520, 593}, 1, CGameAIBase::STEP_INTERRUPTIBLE, {517, 595}}, // dy 7 > 6: diagonal
        {{496, 597}, 1, CGameAIBase::STEP_FINISHED, {496, 597}},      // within 4 x 3
        {{492, 594}, 2, CGameAIBase::STEP_FINISHED, {492, 594}},      // within 8 x 6
    };
    for (const Case& c : cases) {
        PlaceView(c.from);
        EXPECT_EQ(Move(59, c.speed, p), c.result) << c.from.x << "," << c.from.y;
        EXPECT_EQ(View(), c.to) << c.from.x << "," << c.from.y;
    }
    EXPECT_TRUE(m_screen.calls.empty()) << "a move alone clicks nothing";

    // A move at speed 3 arrives step by step.
    PlaceView(CPoint(300, 400));
    int steps = 0;
    while (Move(59, 3, p) == CGameAIBase::STEP_INTERRUPTIBLE && steps < 200)
        ++steps;
    EXPECT_LT(steps, 200);
    EXPECT_LE(std::abs(View().x - p.x), 12);
    EXPECT_LE(std::abs(View().y - p.y), 9);
}

TEST_F(CGameAIBaseViewActionsTest, ClicksArriveAtTheEndOfTheMove)
{
    const CPoint p(500, 600);
    struct Case {
        int16_t id;
        const char* calls;
    };
    const Case cases[] = {
        {51, "LD LU"},
        {53, "RD RU"},
        {55, "LD LU L2 LU"},
        {57, "RD RU R2 RU"},
    };
    for (const Case& c : cases) {
        m_screen.calls.clear();
        PlaceView(CPoint(480, 580));
        EXPECT_EQ(Move(c.id, 1, p), CGameAIBase::STEP_INTERRUPTIBLE) << c.id;
        EXPECT_EQ(m_screen.calls, "") << c.id << ": not there yet";
        PlaceView(CPoint(498, 599));
        EXPECT_EQ(Move(c.id, 1, p), CGameAIBase::STEP_FINISHED) << c.id;
        EXPECT_EQ(m_screen.calls, c.calls) << c.id;
        EXPECT_EQ(m_screen.last, m_area->m_view.WorldToView(p)) << c.id << ": at the point in view coordinates";
    }
}

TEST_F(CGameAIBaseViewActionsTest, ObjectClicks)
{
    CAIAction lost = Act(52);
    lost.m_target.m_instance = 0x7FFFFF00;
    EXPECT_EQ(Step(*m_plain, lost), CGameAIBase::STEP_FAILED);
    lost.m_actionId = 54;
    EXPECT_EQ(Step(*m_plain, lost), CGameAIBase::STEP_FAILED);
    EXPECT_TRUE(m_screen.calls.empty());

    // 52 clicks at once, wherever the view is.
    PlaceView(CPoint(1000, 1000));
    m_area->m_hoverObjectId = -1;
    m_area->m_hoverTime = 12;
    EXPECT_EQ(Move(52, 1, CPoint(0, 0), m_door), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_screen.calls, "LD LU");
    EXPECT_EQ(m_area->m_hoverObjectId, m_door->m_id);
    EXPECT_EQ(m_area->m_hoverTime, 0);
    EXPECT_EQ(View(), CPoint(1000, 1000));

    // The others move toward the object first.
    m_screen.calls.clear();
    m_area->m_hoverObjectId = -1;
    EXPECT_EQ(Move(56, 1, CPoint(0, 0), m_door), CGameAIBase::STEP_INTERRUPTIBLE);
    EXPECT_EQ(m_screen.calls, "");
    EXPECT_EQ(m_area->m_hoverObjectId, -1);
    PlaceView(m_door->m_position);
    EXPECT_EQ(Move(56, 1, CPoint(0, 0), m_door), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_screen.calls, "LD LU L2 LU");
    EXPECT_EQ(m_area->m_hoverObjectId, m_door->m_id);
}

TEST_F(CGameAIBaseViewActionsTest, ScrollsStartFromTheViewCentre)
{
    PlaceView(CPoint(100, 200));
    m_app->m_router.DiscardMessages();
    EXPECT_EQ(Move(49, 7, CPoint(900, 800)), CGameAIBase::STEP_FINISHED);
    auto scroll = Queued<CMessageStartScroll>();
    ASSERT_EQ(scroll.size(), 1u);
    EXPECT_EQ(scroll[0]->m_area, CResRef("TESTAR"));
    EXPECT_EQ(scroll[0]->m_jump, CPoint(100 + 320, 200 + 240));
    EXPECT_EQ(scroll[0]->m_scroll, CPoint(900, 800));
    EXPECT_EQ(scroll[0]->m_speed, 7);
    EXPECT_EQ(scroll[0]->m_callerId, m_plain->m_id);

    m_app->m_router.DiscardMessages();
    CAIAction lost = Act(50, 7);
    lost.m_target.m_instance = 0x7FFFFF00;
    EXPECT_EQ(Step(*m_plain, lost), CGameAIBase::STEP_FAILED);
    EXPECT_TRUE(Queued<CMessageStartScroll>().empty());
    EXPECT_EQ(Move(50, 7, CPoint(0, 0), m_static), CGameAIBase::STEP_FINISHED);
    scroll = Queued<CMessageStartScroll>();
    ASSERT_EQ(scroll.size(), 1u);
    EXPECT_EQ(scroll[0]->m_scroll, m_static->m_position);
}

TEST_F(CGameAIBaseViewActionsTest, AClickOnADoorOrdersTheSelectedMember)
{
    // The real world screen takes the click, as it takes the player's.
    m_app->SelectEngine(m_app->m_pScreenWorld);
    m_area->m_loaded = 1;
    CGameSprite* member = Standing(CPoint(300, 300));
    m_game->m_characterPortraits[0] = m_game->m_characters[0] = member->m_id;
    m_game->m_nCharacters = 1;
    m_game->m_group.Add(member);
    PlaceView(CPoint(0, 0));
    m_app->m_router.DiscardMessages();
    EXPECT_EQ(Move(52, 1, CPoint(0, 0), m_door), CGameAIBase::STEP_FINISHED);
    bool toggle = false;
    for (CMessageAddAction* m : Queued<CMessageAddAction>())
        toggle |= m->m_targetId == member->m_id && m->m_action.m_actionId == 142;
    EXPECT_TRUE(toggle) << "the member is sent to open the door";
    m_game->m_group.RemoveAll();
    m_game->m_characterPortraits[0] = m_game->m_characters[0] = -1;
    m_game->m_nCharacters = 0;
}

} // namespace
