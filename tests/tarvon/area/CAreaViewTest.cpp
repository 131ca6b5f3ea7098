#include "tarvon/area/CAreaView.h"

#include "pellix/base/PellixClock.h"
#include "pellix/settings/PellixSettings.h"
#include "pellix/video/VidScreen.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/ui/MenuLoader.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tests/support/EngineStateFixture.h"
#include "tools/datakit/MenuTextWriter.h"

#include <memory>
#include <string>

// A 40 x 40-tile area (2560 pixels a side) seen through a 1024 x 768
// screen rectangle on a 1024 x 768 display, with the clock frozen.
class CAreaViewTest : public EngineStateTest {
protected:
    void SetUp() override
    {
        EngineStateTest::SetUp();
        uiClearMenus();
        VidSetVirtualScreenSize(1024, 768);
        VidSetDrawableSize(1024, 768);
        CAreaView::ComputeZoomLimits(1024, 768);
        PellixFreezeTicks(10000);
        m_area = std::make_unique<CGameArea>(0);
        View().SetAreaSize(40, 40);
        ASSERT_EQ(View().InitViewport(CRect(0, 0, 1024, 768)), 1);
    }
    void TearDown() override
    {
        m_area.reset();
        uiClearMenus();
        PellixUnfreezeTicks();
        EngineStateTest::TearDown();
    }
    CAreaView& View() { return m_area->m_view; }
    static void Setting(const char* section, const char* key, int value)
    {
        WritePrivateProfileString(section, key, std::to_string(value).c_str());
    }
    // Menus of the interface panels, with the named areas the clamp reads.
    void LoadPanels()
    {
        datakit::MenuTextWriter w;
        w.Open("menu").Line("name 'LEFT_SIDEBAR'").Open("label").Line("area 0 0 100 768")
            .Line("name 'leftSidebarBackground'").Close().Close();
        w.Open("menu").Line("name 'WORLD_ACTIONBAR'").Open("label").Line("area 0 700 1024 60").Close().Close();
        w.Open("menu").Line("name 'WORLD_QUICKLOOT'").Open("label").Line("area 0 650 1024 50").Close().Close();
        uiLoadMenuText(w.Str().data(), int(w.Str().size()));
    }
    CPoint Clamped(int32_t x, int32_t y)
    {
        View().ClampViewPosition(x, y, View().m_viewRect);
        return CPoint(x, y);
    }

    std::unique_ptr<CGameArea> m_area;
};

TEST_F(CAreaViewTest, ZoomLimitsFollowTheDisplay)
{
    struct Case {
        int w, h;
        float min, max;
    } cases[] = {{1024, 768, 0.5f, 3.0f}, {2048, 1536, 0.25f, 1.5f}, {800, 600, 0.64f, 3.84f}, {0, 0, 0.5f, 3.0f}};
    for (const Case& c : cases) {
        CAreaView::ComputeZoomLimits(c.w, c.h);
        EXPECT_FLOAT_EQ(CAreaView::GetMinZoom(), c.min) << c.w;
        EXPECT_FLOAT_EQ(CAreaView::GetMaxZoom(), c.max) << c.w;
    }
}

TEST_F(CAreaViewTest, CoordinateMaps)
{
    CAreaView& view = View();
    view.m_screenRect = CRect(100, 50, 300, 150);
    view.m_viewRect = CRect(200, 100, 600, 300);  // zoom 2
    view.m_viewPosition = CPoint(1000, 2000);
    struct Case {
        CPoint in, screenToView, viewToWorld, worldToView;
    } cases[] = {
        {{100, 50}, {200, 100}, {-1, -1}, {-1, -1}},
        {{150, 75}, {300, 150}, {-1, -1}, {-1, -1}},
        {{200, 100}, {400, 200}, {1000, 2000}, {-1, -1}},
        {{600, 300}, {1200, 600}, {1400, 2200}, {-1, -1}},
        {{601, 300}, {1202, 600}, {-1, -1}, {-1, -1}},
        {{1000, 2000}, {2000, 4000}, {-1, -1}, {200, 100}},
        {{1400, 2200}, {2800, 4400}, {-1, -1}, {600, 300}},
        {{1401, 2200}, {2802, 4400}, {-1, -1}, {-1, -1}},
        {{-100, -100}, {0, 0}, {-1, -1}, {-1, -1}},  // negative results become 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(view.ScreenToView(c.in), c.screenToView) << c.in.x << "," << c.in.y;
        EXPECT_EQ(view.ViewToWorld(c.in), c.viewToWorld) << c.in.x << "," << c.in.y;
        EXPECT_EQ(view.WorldToView(c.in), c.worldToView) << c.in.x << "," << c.in.y;
    }
    EXPECT_EQ(view.ScreenToWorld(CPoint(150, 75)), CPoint(1100, 2050));
    // Multiplied before divided: 400 x 1 / 200 is 2, not 0.
    EXPECT_EQ(view.ScreenToView(CPoint(101, 51)), CPoint(202, 102));
    // A zero-width screen rectangle gives the view's left and top edges.
    view.m_screenRect = CRect(100, 50, 100, 50);
    EXPECT_EQ(view.ScreenToView(CPoint(180, 90)), CPoint(200, 100));
}

TEST_F(CAreaViewTest, ClampingKeepsTheViewInsideTheAreaAndClearOfPanels)
{
    CAreaView& view = View();
    // Black space on (the default): half a view each side.
    EXPECT_EQ(Clamped(-600, -400), CPoint(-512, -384));
    EXPECT_EQ(Clamped(3000, 3000), CPoint(2560 - 1024 + 512, 2560 - 768 + 384));
    EXPECT_EQ(m_area->m_nScrollDirection, 9);
    m_area->m_nScrollDirection = 3;
    EXPECT_EQ(Clamped(100, 100), CPoint(100, 100));
    EXPECT_EQ(m_area->m_nScrollDirection, 3);  // no bound, no change
    Setting("Graphics", "Show Black Space", 0);
    EXPECT_EQ(Clamped(-600, -400), CPoint(0, 0));
    EXPECT_EQ(Clamped(3000, 3000), CPoint(1536, 1792));

    // Panels: the left sidebar pushes the left limit out by its width times
    // the zoom; the action bar adds 60 x zoom below, doubled by quick loot.
    LoadPanels();
    uiPushMenu("LEFT_SIDEBAR");
    EXPECT_EQ(Clamped(-600, 0), CPoint(-100, 0));
    uiPushMenu("WORLD_ACTIONBAR");
    EXPECT_EQ(Clamped(0, 3000), CPoint(0, 1792 + 60));
    uiPushMenu("WORLD_QUICKLOOT");
    EXPECT_EQ(Clamped(0, 3000), CPoint(0, 1792 + 120));
    view.m_fZoom = 1.5f;
    EXPECT_EQ(Clamped(-600, 3000), CPoint(-150, 1792 + 180));

    // An area narrower than the view sits centred at half the negative bound.
    view.m_fZoom = 1.0f;
    uiClearMenus();
    view.SetAreaSize(10, 10);
    EXPECT_EQ(Clamped(0, 0), CPoint((640 - 1024) / 2, (640 - 768) / 2));

    // With black space on as well: an area that fits on an axis sits
    // centred on it wherever the view is asked to go (above the action bar
    // while it shows); on an axis where it is larger the view moves freely.
    Setting("Graphics", "Show Black Space", 1);
    view.SetAreaSize(10, 6);
    for (const CPoint& asked : {CPoint(0, 0), CPoint(-500, -300), CPoint(128, 0), CPoint(-384, -192)})
        EXPECT_EQ(Clamped(asked.x, asked.y), CPoint(-192, -192)) << asked.x << "," << asked.y;
    LoadPanels();
    uiPushMenu("WORLD_ACTIONBAR");
    EXPECT_EQ(Clamped(0, 0), CPoint(-192, -(768 - 60 - 384) / 2));
    uiClearMenus();
    view.SetAreaSize(40, 6);
    EXPECT_EQ(Clamped(100, 0), CPoint(100, -192));
    EXPECT_EQ(Clamped(-600, 0), CPoint(-512, -192));
}

// A small area was placed while a screen without the action bar was up;
// back with the bar, the view keeps clear of it again, and only a change of
// the panels moves it.
TEST_F(CAreaViewTest, ViewKeepsClearOfPanelsThatCameBack)
{
    CAreaView& view = View();
    view.SetAreaSize(10, 6);
    LoadPanels();
    view.SetViewPosition(0, 0, true);
    EXPECT_EQ(view.GetViewPosition(), CPoint(-192, -192));
    uiPushMenu("WORLD_ACTIONBAR");
    view.KeepClearOfPanels();
    EXPECT_EQ(view.GetViewPosition(), CPoint(-192, -(768 - 60 - 384) / 2));
    EXPECT_EQ(view.m_nSmoothY, -(768 - 60 - 384) / 2 * 10000);
    view.m_bViewMoved = 0;
    view.KeepClearOfPanels();
    EXPECT_EQ(view.m_bViewMoved, 0);
    uiPopMenu("WORLD_ACTIONBAR");
    view.KeepClearOfPanels();
    EXPECT_EQ(view.GetViewPosition(), CPoint(-192, -192));
}

TEST_F(CAreaViewTest, ZoomRequestsAndSettling)
{
    CAreaView& view = View();
    view.SetZoom(0.2f);
    EXPECT_FLOAT_EQ(view.m_fZoom, 0.5f);  // the minimum
    view.SetZoom(3.5f);
    EXPECT_FLOAT_EQ(view.m_fZoom, 3.5f);  // callers clamp the top
    EXPECT_EQ(view.m_bZoomSet, 1);
    view.SetZoom(0.0f);
    EXPECT_FLOAT_EQ(view.m_fZoom, 3.5f);
    EXPECT_EQ(view.m_bZoomSet, 0);

    // The world point at the centre stays within a pixel.
    view.SetZoom(1.0f);
    view.SetViewPosition(700, 600, true);
    const CPoint centre(700 + 512, 600 + 384);
    for (float zoom : {1.3f, 0.7f, 2.2f, 1.0f}) {
        view.SetZoom(zoom);
        const CRect& r = view.m_viewRect;
        const CPoint now(view.m_viewPosition.x + r.Width() / 2, view.m_viewPosition.y + r.Height() / 2);
        EXPECT_NEAR(now.x, centre.x, 1) << zoom;
        EXPECT_NEAR(now.y, centre.y, 1) << zoom;
    }

    // A pinch below the springs settles halfway per update once released.
    CAreaView::ComputeZoomLimits(2048, 1536);
    view.SetZoom(0.3f);
    view.SetZoom(0.0f);
    const float wide[] = {0.425f, 0.4875f, 0.51875f};
    for (float expected : wide) {
        view.SettleZoom();
        EXPECT_NEAR(view.m_fZoom, expected, 1e-5f);
        EXPECT_EQ(view.m_bZoomSet, 0);
    }
    CAreaView::ComputeZoomLimits(1024, 768);
    view.SetZoom(0.3f);
    EXPECT_FLOAT_EQ(view.m_fZoom, 0.5f);
    view.SetZoom(0.0f);
    view.SettleZoom();
    EXPECT_NEAR(view.m_fZoom, 0.525f, 1e-5f);
    view.SettleZoom();
    EXPECT_NEAR(view.m_fZoom, 0.5375f, 1e-5f);
    // Held by a zoom request, nothing settles; above 1.4 it springs down.
    view.SetZoom(2.0f);
    view.SettleZoom();
    EXPECT_FLOAT_EQ(view.m_fZoom, 2.0f);
    view.SetZoom(0.0f);
    view.SettleZoom();
    EXPECT_NEAR(view.m_fZoom, 1.7f, 1e-5f);

    // Zoom Lock: exactly 1.0 and the view stays where it is.
    const CPoint before = view.m_viewPosition;
    Setting("Graphics", "Zoom Lock", 1);
    view.SetZoom(2.5f);
    EXPECT_FLOAT_EQ(view.m_fZoom, 1.0f);
    EXPECT_EQ(view.m_viewPosition, before);
    Setting("Graphics", "Zoom Lock", 0);

    // Disabling sets 1.0 and sets the zoom aside; enabling brings it back.
    view.SetZoom(1.8f);
    view.SetZoomEnabled(0);
    EXPECT_FLOAT_EQ(view.m_fZoom, 1.0f);
    view.AddZoom(0.5f);
    EXPECT_FLOAT_EQ(view.m_fZoom, 1.0f);
    view.SetZoomEnabled(1);
    EXPECT_FLOAT_EQ(view.m_fZoom, 1.8f);
    view.AddZoom(5.0f);
    EXPECT_FLOAT_EQ(view.m_fZoom, 3.0f);
    view.AddZoom(-5.0f);
    EXPECT_FLOAT_EQ(view.m_fZoom, 0.5f);
    view.SaveZoom();
    view.ZoomToFit(2048, 1024);
    EXPECT_FLOAT_EQ(view.m_fZoom, 1024.0f / 768.0f);
    view.RestoreZoom();
    EXPECT_FLOAT_EQ(view.m_fZoom, 0.5f);
}

TEST_F(CAreaViewTest, SmoothScrollSteps)
{
    CAreaView& view = View();
    struct Case {
        const char* name;
        CPoint target;
        int16_t speed;
        uint32_t elapsed;
        CPoint after;
        bool targetKept;
    } cases[] = {
        {"across", {1500, 500}, 10, 100, {520, 500}, true},
        {"down", {500, 1500}, 10, 100, {500, 515}, true},
        {"diagonal", {1500, 1500}, 10, 100, {515, 510}, true},
        {"800 ms count as 500", {1500, 500}, 10, 800, {600, 500}, true},
        {"y within a step arrives while x moves", {1500, 495}, 10, 100, {520, 495}, true},
        {"arrival", {510, 505}, 10, 100, {510, 505}, false},
        {"a quarter of the way", {900, 700}, -4, 100, {600, 550}, true},
        {"a quarter that truncates snaps", {900, 502}, -4, 100, {900, 502}, false},
        {"speed 0 jumps", {800, 700}, 0, 100, {800, 700}, false},
    };
    for (const Case& c : cases) {
        view.SetViewPosition(500, 500, true);
        view.SetScrollDestination(c.target);
        PellixAdvanceTicks(c.elapsed);
        view.ScrollTowardTarget(view.m_scrollTarget, c.speed);
        EXPECT_EQ(view.m_viewPosition, c.after) << c.name;
        EXPECT_EQ(view.m_scrollTarget.x != -1, c.targetKept) << c.name;
        view.m_scrollTarget = CPoint(-1, -1);
    }
    // A clock that went back counts as 500 ms.
    view.SetViewPosition(500, 500, true);
    view.SetScrollDestination(CPoint(2000, 500));
    PellixFreezeTicks(5000);
    view.ScrollTowardTarget(view.m_scrollTarget, 10);
    EXPECT_EQ(view.m_viewPosition, CPoint(600, 500));

    // Held at the left limit, still steps give the target up: the step that
    // finds ten still steps behind it.
    view.SetViewPosition(-512, 500, true);
    view.SetScrollDestination(CPoint(-3000, 500));
    for (int i = 0; i < 10; ++i) {
        PellixAdvanceTicks(100);
        view.ScrollTowardTarget(view.m_scrollTarget, 10);
    }
    EXPECT_EQ(view.m_viewPosition, CPoint(-512, 500));
    EXPECT_EQ(view.m_scrollTarget, CPoint(-3000, 500));
    PellixAdvanceTicks(100);
    view.ScrollTowardTarget(view.m_scrollTarget, 10);
    EXPECT_EQ(view.m_scrollTarget, CPoint(-1, -1));
}

TEST_F(CAreaViewTest, DirectionScroll)
{
    CAreaView& view = View();
    // Speed 40 over (3.0 + 1 - 1.0): 13; in 100 ms 26 pixels across, 19.5
    // for the long and 13 for the short side of a diagonal.
    struct Case {
        int direction;
        CPoint after;
    } cases[] = {{1, {500, 480}}, {2, {519, 487}}, {3, {526, 500}}, {4, {519, 513}}, {5, {500, 519}},
                 {6, {480, 513}}, {7, {474, 500}}, {8, {480, 487}}, {0, {500, 500}}, {9, {500, 500}}};
    // Directions 0 and 9 only restart the step clock.
    view.ScrollInDirection(0);
    for (const Case& c : cases) {
        view.SetViewPosition(500, 500, true);
        view.m_scrollTarget = CPoint(900, 900);
        PellixAdvanceTicks(100);
        view.ScrollInDirection(c.direction);
        EXPECT_EQ(view.m_viewPosition, c.after) << c.direction;
        if (c.direction >= 1 && c.direction <= 8) {
            EXPECT_EQ(view.m_scrollTarget, CPoint(-1, -1));
        }
    }
    // Speeds outside 18 .. 150 read as 36: 12 a step unit, 24 pixels across.
    for (int speed : {17, 151}) {
        Setting("Game Options", "Mouse Scroll Speed", speed);
        view.SetViewPosition(500, 500, true);
        PellixAdvanceTicks(100);
        view.ScrollInDirection(3);
        EXPECT_EQ(view.m_viewPosition, CPoint(524, 500)) << speed;
    }
    // Scrolling by keys reads the keyboard speed.
    Setting("Game Options", "Keyboard Scroll Speed", 80);
    m_area->m_nViewMovement = 1;
    view.SetViewPosition(500, 500, true);
    PellixAdvanceTicks(100);
    view.ScrollInDirection(3);
    EXPECT_EQ(view.m_viewPosition, CPoint(552, 500));
}

TEST_F(CAreaViewTest, ViewRectangleWaitsForTheAreaSize)
{
    CAreaView fresh(m_area.get());
    EXPECT_EQ(fresh.SetViewRect(CRect(0, 0, 800, 600)), 0);
    EXPECT_EQ(fresh.InitViewport(CRect(0, 0, 800, 600)), 0);
    EXPECT_EQ(fresh.m_screenRect, CRect());
    CAreaView& view = View();
    EXPECT_EQ(view.m_nTilesInViewAcross, 17);
    EXPECT_EQ(view.m_nTilesInViewDown, 13);
    EXPECT_EQ(view.m_nAreaWidth, 2560);
    view.SetZoom(2.0f);
    ASSERT_EQ(view.SetViewRect(CRect(10, 20, 810, 620)), 1);
    EXPECT_EQ(view.m_viewRect, CRect(20, 40, 1620, 1240));
    EXPECT_EQ(view.m_bViewRectChanged, 1);
}
