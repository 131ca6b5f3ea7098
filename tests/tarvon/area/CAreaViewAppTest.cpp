// The camera inside the real application: the pointer over a menu and the
// zoom the game records.

#include "tarvon/area/CAreaView.h"

#include "pellix/settings/PellixSettings.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/MenuLoader.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tests/support/TarvonAppSupport.h"
#include "tools/datakit/MenuTextWriter.h"

// Builds one area on top of the running application, with a 1024 x 768 viewport, so the view can
// read the pointer and write to the game object.
class CAreaViewAppTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        MakeWithEngines();
        CAreaView::ComputeZoomLimits(1024, 768);
        m_area = std::make_unique<CGameArea>(0);
        m_area->m_view.SetAreaSize(40, 40);
        ASSERT_EQ(m_area->m_view.InitViewport(CRect(0, 0, 1024, 768)), 1);
    }
    void TearDown() override
    {
        // The area goes first, while the application its view works with still exists.
        m_area.reset();
        TarvonAppTest::TearDown();
    }
    std::unique_ptr<CGameArea> m_area;
};

TEST_F(CAreaViewAppTest, NoWorldPointWhileThePointerIsOverAMenu)
{
    datakit::MenuTextWriter w;
    w.Open("menu").Line("name 'PANEL'").Open("button").Line("area 0 0 100 100").Line("text \"x\"").Close().Close();
    uiLoadMenuText(w.Str().data(), int(w.Str().size()));
    ASSERT_NE(uiPushMenu("PANEL"), 0);
    CAreaView& view = m_area->m_view;
    view.SetViewPosition(300, 200, true);
    m_app->m_lastMousePoint = CPoint(500, 500);
    // The pointer is clear of the panel, so the view position is simply added: 300 + 40 and 200 +
    // 40.
    EXPECT_EQ(view.ViewToWorld(CPoint(40, 40)), CPoint(340, 240));
    m_app->m_lastMousePoint = CPoint(50, 50);
    // The application's last pointer position decides, not the point passed in: even (600, 600),
    // well outside the button's area, gives (-1, -1).
    EXPECT_EQ(view.ViewToWorld(CPoint(40, 40)), CPoint(-1, -1));
    EXPECT_EQ(view.ViewToWorld(CPoint(600, 600)), CPoint(-1, -1));
}

TEST_F(CAreaViewAppTest, TheGameRecordsTheZoom)
{
    CAreaView& view = m_area->m_view;
    CVasGame* game = m_app->m_pGame;
    ASSERT_NE(game, nullptr);
    view.SetZoom(1.37f);
    // The game keeps the zoom as a whole percentage, so 1.37 becomes 137.
    EXPECT_EQ(game->m_nZoomPercent, 137u);
    view.SetZoomEnabled(0);
    EXPECT_EQ(game->m_bZoomEnabled, 0);
    view.SetZoomEnabled(1);
    EXPECT_EQ(game->m_bZoomEnabled, 1);
    // In a zoom transition a locked zoom still follows the request.
    WritePrivateProfileString("Graphics", "Zoom Lock", "1");
    // The lock is already on here, so this flag alone lets the next request through.
    m_app->m_pScreenWorld->m_bZoomTransition = 1;
    view.SetZoom(2.0f);
    EXPECT_FLOAT_EQ(view.m_fZoom, 2.0f);
    EXPECT_EQ(game->m_nZoomPercent, 200u);
    m_app->m_pScreenWorld->m_bZoomTransition = 0;
    // With the lock still on and the transition over, the request for 1.5 is not followed and the
    // zoom ends at 1.0.
    view.SetZoom(1.5f);
    EXPECT_FLOAT_EQ(view.m_fZoom, 1.0f);
}
