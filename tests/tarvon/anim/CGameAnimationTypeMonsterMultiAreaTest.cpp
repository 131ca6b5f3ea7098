// A nine-part monster as the game runs it: an area file names a creature
// file with the split-file dragon's id, whose walking files lie in the
// override folder; the area's own render shows its parts joined into one
// body as it walks. Every file comes from the data kit's writers through
// the real loaders, drawn on a real GL context.

#include "pellix/app/AppDisplay.h"
#include "pellix/app/AppServices.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixClock.h"
#include "tarvon/anim/CGameAnimationTypeMonsterMulti.h"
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

namespace {

constexpr int kPartsScreen = 256;

// 0xAABBGGRR as read back, from 0x00RRGGBB.
uint32_t PartsReadBack(uint32_t rrggbb)
{
    return (rrggbb & 0xFF) << 16 | (rrggbb & 0xFF00) | (rrggbb >> 16 & 0xFF);
}

bool PartsNear(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 3)
            return false;
    return true;
}

} // namespace

class CGameAnimationTypeMonsterMultiAreaTest : public MonsterAnimationTest {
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

TEST_F(CGameAnimationTypeMonsterMultiAreaTest, ASplitDragonWalksAsOneBody)
{
    datakit::WedOverlay ground{4, 4, "AR7302"};
    ground.entries.assign(16, datakit::WedTileEntry{0, 1});
    ground.lookup = {0};
    Override("AR7302.wed", datakit::WedFile({ground}, 0));
    datakit::TisTile tile;
    tile.palette.assign(256, 0);
    tile.palette[0] = 0xFFFFFF;
    tile.pixels.assign(64 * 64, 0);
    Override("AR7302.tis", datakit::WriteTisTiles({tile}));
    Override("AR7302SR.bmp", datakit::WriteUniformBmp(16, 22, 4));
    datakit::BmpImage light;
    light.width = light.height = 16;
    light.palette.assign(256, 0xFFFFFF);
    light.pixels.assign(16 * 16, 1);
    Override("AR7302LM.bmp", datakit::WriteBmp(light));
    Override("AR7302HT.bmp", datakit::WriteUniformBmp(16, 22, 8));
    // Walking east is facing 12, stored as facing 4 and drawn mirrored:
    // the walk files of facing 4, parts of 8 x 8 in a three by three block
    // around the foot point (part 3 r + c at column c, row r).
    for (int part = 0; part < 9; ++part) {
        const int column = part % 3, row = part / 3;
        Cell("MDR11" + std::to_string(part + 1) + "04", part + 1, {9, 4, 8, 8, 12 - 8 * column, 20 - 8 * row});
    }
    datakit::CreatureFile file;
    file.animation = 0x1203;
    file.ea = 128;
    Override("MDRAGON.cre", datakit::WriteCreatureFile(file));
    Start();
    CVasGame& game = *m_app->m_pGame;
    m_gl = std::make_unique<GLContext>(kPartsScreen, kPartsScreen);
    ASSERT_TRUE(m_gl->Ok());
    ASSERT_TRUE(StartDrawLayer(kPartsScreen, kPartsScreen, kPartsScreen, kPartsScreen));
    m_app->GetDisplay()->m_vid.Install();
    PellixFreezeTicks(1000);

    const CPoint start(60, 120);
    datakit::AreaFileWriter writer;
    writer.Header().Text(0x08, "AR7302", 8).Text(0x94, "AR7302", 8);
    datakit::AreaRecord actor = datakit::AreaSectionRecord(datakit::AreaSection::Actors);
    actor.I16(0x20, int16_t(start.x)).I16(0x22, int16_t(start.y)).I32(0x38, -1).U32(0x40, 0xFFFFFF).Text(0x80, "MDRAGON", 8);
    writer.Section(datakit::AreaSection::Actors, {actor});
    const std::string image = writer.Image();
    CGameArea& area = *new CGameArea(0);
    area.m_resourceName = "AR7302";
    game.m_gameAreas[0] = &area;
    ASSERT_TRUE(area.LoadFromFile(image.data(), uint32_t(image.size()), 0));
    game.SetVisibleAreaIndex(0);
    area.SortDrawLists();
    ASSERT_EQ(area.m_view.InitViewport(CRect(0, 0, kPartsScreen, kPartsScreen)), 1);
    area.m_view.m_viewPosition = CPoint(0, 0);
    for (int32_t y = 0; y < area.m_visibility.GetHeight(); ++y)
        for (int32_t x = 0; x < area.m_visibility.GetWidth(); ++x)
            area.m_visibility.SetCellAt(CPoint(x * 32, y * 32), 0x8001);

    CGameSprite* dragon = nullptr;
    for (POSITION at = area.m_frontList.GetHeadPosition(); at && !dragon;) {
        CGameObject* object = nullptr;
        game.m_objectRegistry.GetShared(uint32_t(reinterpret_cast<intptr_t>(area.m_frontList.GetNext(at))), &object);
        dragon = dynamic_cast<CGameSprite*>(object);
    }
    ASSERT_NE(dragon, nullptr);
    auto* body = dynamic_cast<CGameAnimationTypeMonsterMulti*>(dragon->m_pAnimation);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->m_quadrants, 9);

    const CPoint goal(190, 120);
    dragon->MoveToPoint(goal, 0);
    int walkingFrames = 0;
    for (int tick = 0; tick < 80; ++tick) {
        game.m_worldTime.m_active = 1;
        m_app->m_router.ProcessMessages();
        PellixGetAppServices().servicePathSearches(0);
        dragon->AIUpdate();
        ++game.m_worldTime.m_gameTime;
        dragon->m_subclassCounter = 8;
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawResetState();
        area.RenderWithOverlays();
        DrawFlush();
        if (dragon->m_nSequence != CGameSprite::kSeqWalk || body->m_direction != 12)
            continue;
        int16_t cycle = 0, frame = 0;
        ASSERT_TRUE(body->GetFrameAndCycle(cycle, frame));
        ASSERT_EQ(cycle, 4) << tick;
        ASSERT_STREQ(body->Part(1, 8).GetResRef(), "MDR11904");
        // Mirrored, part column c lies at x foot + 4 - 8 c to foot + 11 - 8 c.
        // The creature stands at its position lifted by the height map.
        CPoint foot = dragon->m_position - area.m_view.m_lastRenderPosition;
        foot.y += area.GetHeightOffsetAt(dragon->m_position, dragon->GetListType());
        for (int part = 0; part < 9; ++part) {
            const int column = part % 3, row = part / 3;
            const CPoint at(foot.x + 8 - 8 * column, foot.y - 16 + 8 * row);
            const uint32_t pixel = m_gl->PixelAt(at.x, at.y) & 0xFFFFFF;
            const uint32_t expected = PartsReadBack(datakit::MarkedCellColor(part + 1, cycle, frame % 4));
            EXPECT_TRUE(PartsNear(pixel, expected))
                << "tick " << tick << " part " << part << std::hex << " pixel " << pixel << " not " << expected;
        }
        ++walkingFrames;
    }
    EXPECT_GE(walkingFrames, 3);
    EXPECT_GT(dragon->m_position.x, start.x + 40);
}
