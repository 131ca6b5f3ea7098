// A monster as the game runs it: an area file names a creature file whose
// animation id gives the general monster kind, configured by its INI and
// drawn from its cells; the area's own render shows its walk frames, frame
// by frame, as it walks. Every file comes from the data kit's writers
// through the real loaders, drawn on a real GL context.

#include "pellix/app/AppDisplay.h"
#include "pellix/app/AppServices.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixClock.h"
#include "tarvon/anim/CGameAnimationTypeMonster.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tests/support/DrawLayerGL.h"
#include "tests/support/GLContext.h"
#include "tests/tarvon/anim/MonsterTestSupport.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/GameFileWriter.h"
#include "tools/datakit/TisWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

constexpr int kScreen = 256;

// 0xAABBGGRR as read back, from 0x00RRGGBB.
uint32_t ReadBack(uint32_t rrggbb)
{
    return (rrggbb & 0xFF) << 16 | (rrggbb & 0xFF00) | (rrggbb >> 16 & 0xFF);
}

// Within the rounding of the light's tint.
bool Near(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 3)
            return false;
    return true;
}

} // namespace

class CGameAnimationTypeMonsterAreaTest : public MonsterAnimationTest {
protected:
    void TearDown() override
    {
        PellixUnfreezeTicks();
        if (m_gl) {
            DrawShutdown();
            m_gl.reset();
        }
        MonsterAnimationTest::TearDown();
    }
    std::unique_ptr<GLContext> m_gl;
};

TEST_F(CGameAnimationTypeMonsterAreaTest, AnAreaCreatureWalksInItsOwnFrames)
{
    // A 4 x 4 tile white area, open everywhere.
    datakit::WedOverlay ground{4, 4, "AR7300"};
    ground.entries.assign(16, datakit::WedTileEntry{0, 1});
    ground.lookup = {0};
    Override("AR7300.wed", datakit::WedFile({ground}, 0));
    datakit::TisTile tile;
    tile.palette.assign(256, 0);
    tile.palette[0] = 0xFFFFFF;
    tile.pixels.assign(64 * 64, 0);
    Override("AR7300.tis", datakit::WriteTisTiles({tile}));
    Override("AR7300SR.bmp", datakit::WriteUniformBmp(16, 22, 4));
    // Full light everywhere: the body shows its own colours.
    datakit::BmpImage light;
    light.width = light.height = 16;
    light.palette.assign(256, 0xFFFFFF);
    light.pixels.assign(16 * 16, 1);
    Override("AR7300LM.bmp", datakit::WriteBmp(light));
    Override("AR7300HT.bmp", datakit::WriteUniformBmp(16, 22, 8));
    // The monster: its INI, two group files of four-frame cycles.
    Ini(0x7F01, {{"general", {{"move_scale", "4"}}}, {"monster", {{"resref", "MWLK"}, {"false_color", "0"}}}});
    Cell("MWLKG1", 1, {54, 4, 20, 20, 10, 19});
    Cell("MWLKG2", 2, {63, 4, 20, 20, 10, 19});
    datakit::CreatureFile file;
    file.animation = 0x7F01;
    file.ea = 128;
    Override("MWALKER.cre", datakit::WriteCreatureFile(file));
    Start();
    CVasGame& game = *m_app->m_pGame;
    m_gl = std::make_unique<GLContext>(kScreen, kScreen);
    ASSERT_TRUE(m_gl->Ok());
    ASSERT_TRUE(StartDrawLayer(kScreen, kScreen, kScreen, kScreen));
    m_app->GetDisplay()->m_vid.Install();
    PellixFreezeTicks(1000);

    const CPoint start(40, 120);
    datakit::AreaFileWriter writer;
    writer.Header().Text(0x08, "AR7300", 8).Text(0x94, "AR7300", 8);
    datakit::AreaRecord actor = datakit::AreaSectionRecord(datakit::AreaSection::Actors);
    actor.I16(0x20, int16_t(start.x)).I16(0x22, int16_t(start.y)).I32(0x38, -1).U32(0x40, 0xFFFFFF).Text(0x80, "MWALKER", 8);
    writer.Section(datakit::AreaSection::Actors, {actor});
    const std::string image = writer.Image();
    CGameArea& area = *new CGameArea(0);
    area.m_resourceName = "AR7300";
    game.m_gameAreas[0] = &area;
    ASSERT_TRUE(area.LoadFromFile(image.data(), uint32_t(image.size()), 0));
    game.SetVisibleAreaIndex(0);
    area.SortDrawLists();
    ASSERT_EQ(area.m_view.InitViewport(CRect(0, 0, kScreen, kScreen)), 1);
    area.m_view.m_viewPosition = CPoint(0, 0);
    for (int32_t y = 0; y < area.m_visibility.GetHeight(); ++y)
        for (int32_t x = 0; x < area.m_visibility.GetWidth(); ++x)
            area.m_visibility.SetCellAt(CPoint(x * 32, y * 32), 0x8001);

    CGameSprite* walker = nullptr;
    for (POSITION at = area.m_frontList.GetHeadPosition(); at && !walker;) {
        CGameObject* object = nullptr;
        game.m_objectRegistry.GetShared(uint32_t(reinterpret_cast<intptr_t>(area.m_frontList.GetNext(at))), &object);
        walker = dynamic_cast<CGameSprite*>(object);
    }
    ASSERT_NE(walker, nullptr);
    auto* body = dynamic_cast<CGameAnimationTypeMonster*>(walker->m_pAnimation);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->m_resRef, "MWLK");

    // East along the row; each frame the area is updated and drawn, and the
    // pixel ten above the foot point shows the body's current frame.
    const CPoint goal(200, 120);
    walker->MoveToPoint(goal, 0);
    std::set<int> framesSeen;
    for (int tick = 0; tick < 60; ++tick) {
        game.m_worldTime.m_active = 1;
        m_app->m_router.ProcessMessages();
        PellixGetAppServices().servicePathSearches(0);
        walker->AIUpdate();
        ++game.m_worldTime.m_gameTime;
        // The area has no party: the walker is drawn as one seen by it.
        walker->m_subclassCounter = 8;
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawResetState();
        area.RenderWithOverlays();
        DrawFlush();
        if (walker->m_nSequence != CGameSprite::kSeqWalk)
            continue;
        int16_t cycle = 0, frame = 0;
        ASSERT_TRUE(body->GetFrameAndCycle(cycle, frame));
        const int shown = frame % 4;
        const CPoint foot = walker->m_position - area.m_view.m_lastRenderPosition;
        const uint32_t pixel = m_gl->PixelAt(foot.x, foot.y - 10) & 0xFFFFFF;
        EXPECT_EQ(cycle / 9, 0) << tick;  // the walk group of G1
        const uint32_t expected = ReadBack(datakit::MarkedCellColor(1, cycle, shown));
        EXPECT_TRUE(Near(pixel, expected)) << "tick " << tick << std::hex << " pixel " << pixel << " not " << expected;
        framesSeen.insert(shown);
    }
    // It arrived at the search cell of the goal.
    EXPECT_LE(std::abs(walker->m_position.x - goal.x), 8);
    EXPECT_LE(std::abs(walker->m_position.y - goal.y), 6);
    EXPECT_GE(framesSeen.size(), 3u);
}
