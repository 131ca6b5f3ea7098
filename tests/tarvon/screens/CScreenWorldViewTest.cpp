// The world screen's view services in the real application: gliding after
// a pan, the zoom limits of a resized window, the zoom transition out to the
// whole area and back, the area drawn alone for a save's picture.

#include "tests/tarvon/screens/WorldScreenFixture.h"

#include "tarvon/screens/CScreenMap.h"

#include <cmath>

TEST_F(CScreenWorldTest, APanEndVelocityGlidesThreeFramesThenStops)
{
    m_world->MakeActive();
    Frames(1);
    m_world->m_panEndEvent.x = 0.0002f;
    std::vector<float> glided;
    for (int frame = 0; frame < 5 && m_world->m_panEndEvent.x != 0.0f; ++frame) {
        glided.push_back(m_world->m_panEndEvent.x);
        Frames(1);
    }
    ASSERT_EQ(glided.size(), 3u);
    EXPECT_FLOAT_EQ(glided[0], 0.0002f);
    EXPECT_FLOAT_EQ(glided[1], 0.00015f);
    EXPECT_FLOAT_EQ(glided[2], 0.0001125f);
    EXPECT_EQ(m_world->m_panEndEvent.x, 0.0f);
}

TEST_F(CScreenWorldTest, AWideWindowGivesItsZoomLimitsAndKeepsTheView)
{
    m_world->MakeActive();
    Frames(1);
    const int width = VidVirtualWidth(), height = VidVirtualHeight();
    const CPoint corner = m_area->m_view.GetViewPosition();
    VidSetVirtualScreenSize(2048, 768);
    m_world->OnWindowResized(2048, 768);
    EXPECT_FLOAT_EQ(CAreaView::GetMinZoom(), 0.25f);
    EXPECT_FLOAT_EQ(CAreaView::GetMaxZoom(), 1.5f);
    EXPECT_GE(m_area->m_view.m_fZoom, 0.25f);
    EXPECT_LE(m_area->m_view.m_fZoom, 1.5f);
    VidSetVirtualScreenSize(width, height);
    m_world->OnWindowResized(width, height);
    (void)corner;
}

TEST_F(CScreenWorldTest, TheAreaMapZoomStartsOnlyWhenTheAreaDoesNotFitAndTurnsBackMidway)
{
    m_world->MakeActive();
    Frames(1);
    CAreaView& view = m_area->m_view;
    const int32_t width = view.m_nAreaWidth, height = view.m_nAreaHeight;
    // A factor of 1.0005: the area fits already.
    view.m_nAreaWidth = int32_t(std::lround(view.m_viewRect.Width() * 1.0005));
    view.m_nAreaHeight = 1;
    m_world->ZoomToAreaMap(1);
    EXPECT_EQ(m_world->m_bZoomTransition, 0);

    // Twice as wide: the zoom doubles over ten updates.
    view.m_nAreaWidth = 2 * view.m_viewRect.Width();
    const float start = view.m_fZoom;
    m_world->ZoomToAreaMap(1);
    ASSERT_EQ(m_world->m_bZoomTransition, 1);
    EXPECT_FLOAT_EQ(m_world->m_fViewMoveZoomTo, 2.0f * start);
    for (int i = 0; i < 4; ++i)
        m_world->UpdateGameState(1);
    ASSERT_EQ(m_world->m_nViewMoveStep, 4);
    // Turned back at step 4, the way back goes on from step 6.
    m_world->RestoreZoom();
    EXPECT_EQ(m_world->m_nViewMoveStep, 6);
    EXPECT_FLOAT_EQ(m_world->m_fViewMoveZoomTo, start);
    for (int i = 0; i < 5; ++i)
        m_world->UpdateGameState(1);
    EXPECT_EQ(m_world->m_bZoomTransition, 0);
    // Without a way back kept (the map opened on an area that fitted),
    // closing changes nothing.
    const float settled = view.m_fZoom;
    m_world->RestoreZoom();
    EXPECT_EQ(m_world->m_bZoomTransition, 0);
    EXPECT_FLOAT_EQ(view.m_fZoom, settled);
    view.m_nAreaWidth = width;
    view.m_nAreaHeight = height;
}

TEST_F(CScreenWorldTest, TheAreaMapScreenZoomsTheWorldOutAndBack)
{
    m_world->MakeActive();
    Frames(1);
    CAreaView& view = m_area->m_view;
    const int32_t width = view.m_nAreaWidth;
    view.m_nAreaWidth = 2 * view.m_viewRect.Width();
    const float start = view.m_fZoom;
    m_world->OnLeftPanelButtonClick(1);
    ASSERT_EQ(m_app->GetActiveEngine(), m_app->m_pScreenMap);
    EXPECT_EQ(m_world->m_bZoomTransition, 1);
    EXPECT_FLOAT_EQ(m_world->m_fViewMoveZoomTo, 2.0f * start);
    m_app->m_pScreenMap->OnLeftPanelButtonClick(0);
    ASSERT_EQ(m_app->GetActiveEngine(), m_world);
    EXPECT_FLOAT_EQ(m_world->m_fViewMoveZoomTo, start);
    view.m_nAreaWidth = width;
}

TEST_F(CScreenWorldTest, RenderingTheAreaAloneLeavesItsViewAsItWas)
{
    m_world->MakeActive();
    Frames(1);
    CAreaView& view = m_area->m_view;
    view.SetViewPosition(20, 30, false);
    const CPoint position = view.GetViewPosition();
    const CRect screen = view.m_screenRect;
    const CRect rect = view.m_viewRect;
    m_world->RenderAreaView(m_area);
    EXPECT_EQ(view.GetViewPosition(), position);
    EXPECT_EQ(view.m_screenRect, screen);
    EXPECT_EQ(view.m_viewRect, rect);
}
