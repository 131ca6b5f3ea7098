#pragma once
// The monster kinds drawn on a real GL context through the real area view's
// effect buffer over a white area: a 20 x 16 tile area shown at 0, 0 over
// a 256 x 256 screen, pixels read back after the draw.

#include "pellix/base/PellixClock.h"
#include "pellix/res/CResTables.h"
#include "pellix/resman/ResTable.h"
#include "pellix/video/CVidDisplay.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/VidImageSeams.h"
#include "tarvon/area/CAreaTileCache.h"
#include "tarvon/area/CAreaView.h"
#include "tarvon/area/CGameArea.h"
#include "tests/support/DrawLayerGL.h"
#include "tests/support/GLContext.h"
#include "tests/tarvon/anim/MonsterTestSupport.h"
#include "tools/datakit/GameFileWriter.h"
#include "tools/datakit/TisWriter.h"

#include <cstdlib>

class MonsterDrawFixture : public MonsterAnimationTest {
protected:
    // Write the test's files, then call this; the area may stand walls.
    void StartDrawing(const std::vector<datakit::WedWallPolygon>& wallPolygons = {})
    {
        std::vector<datakit::TisTile> tiles(1);
        tiles[0].palette.assign(256, 0);
        tiles[0].palette[0] = 0xFFFFFF;
        tiles[0].pixels.assign(64 * 64, 0);
        Override("PWHITE.tis", datakit::WriteTisTiles(tiles));
        datakit::WedOverlay ground{20, 16, "PWHITE"};
        ground.entries.assign(20 * 16, datakit::WedTileEntry{0, 1});
        ground.lookup = {0};
        datakit::WedWalls walls{wallPolygons};
        std::vector<uint16_t> all;
        for (size_t i = 0; i < wallPolygons.size(); ++i)
            all.push_back(uint16_t(i));
        walls.groups.assign(6, all);
        Override("PWHITE.wed", datakit::WedFile({ground}, {}, walls));
        Start();
        m_gl = std::make_unique<GLContext>(256, 256);
        ASSERT_TRUE(m_gl->Ok());
        ASSERT_TRUE(StartDrawLayer(256, 256, 256, 256));
        m_previousImageDisplay = VidGetImageDisplay();
        VidSetImageDisplay(&m_display);
        m_cache.Init();
        CAreaView::ComputeZoomLimits(256, 256);
        PellixFreezeTicks(1000);
        m_area = std::make_unique<CGameArea>(0);
        m_view = &m_area->m_view;
        auto* map = dynamic_cast<CResWED*>(dimmGetResByName("PWHITE", 1001, 0));
        ASSERT_NE(map, nullptr);
        m_view->SetTileCache(&m_cache);
        ASSERT_EQ(m_view->LoadTileSets(map, 0, 0), 1);
        ASSERT_EQ(m_view->InitViewport(CRect(0, 0, 256, 256)), 1);
        m_view->m_viewPosition = CPoint(0, 0);
        Ground();
    }
    void TearDown() override
    {
        m_area.reset();
        if (m_gl) {
            m_cache.Release();
            VidSetImageDisplay(m_previousImageDisplay);
            PellixUnfreezeTicks();
            DrawShutdown();
            m_gl.reset();
        }
        MonsterAnimationTest::TearDown();
    }
    // The white ground again, under the next draw.
    void Ground()
    {
        glClearColor(0.25f, 0.25f, 0.25f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawResetState();
        ASSERT_EQ(m_view->Render(&m_display), 1);
    }
    // Draws the body with its foot point at `foot`, nearest-pixel sampled,
    // and returns what the screen shows at `at`.
    uint32_t DrawAndRead(CGameAnimationType& body, const CPoint& foot, const CPoint& at, uint32_t tint = 0xFFFFFF,
                         int32_t transparency = 0, uint32_t flags = 0)
    {
        Ground();
        body.Render(*m_view, foot, flags | CGameAnimationType::kDrawNearest, tint, transparency);
        DrawFlush();
        // Translucent draws blend the screen's alpha too: colour only.
        return m_gl->PixelAt(at.x, at.y) | 0xFF000000u;
    }

    // A pixel as GL reads it back: 0xAABBGGRR.
    static uint32_t Screen(uint32_t rrggbb)
    {
        return 0xFF000000u | (rrggbb & 0xFF) << 16 | (rrggbb & 0xFF00) | (rrggbb >> 16 & 0xFF);
    }
    // rrggbb drawn with alpha a / 255 over white.
    static uint32_t OverWhite(uint32_t rrggbb, int alpha)
    {
        uint32_t out = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const int c = int(rrggbb >> shift & 0xFF);
            out |= uint32_t((c * alpha + 255 * (255 - alpha) + 127) / 255) << shift;
        }
        return Screen(out);
    }
    static bool Near(uint32_t a, uint32_t b, int tolerance = 3)
    {
        for (int shift = 0; shift < 32; shift += 8)
            if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > tolerance)
                return false;
        return true;
    }

    std::unique_ptr<GLContext> m_gl;
    CAreaTileCache m_cache;
    std::unique_ptr<CGameArea> m_area;
    CAreaView* m_view = nullptr;
    CVidDisplay m_display;
    CVidDisplay* m_previousImageDisplay = nullptr;
};
