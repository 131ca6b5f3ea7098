// The flying kind: its rows, the walk groups chosen by roll, the sequences
// it turns into standing, mirrored facings, its flags and INI text, from
// data-kit INIs and marked cells read through the real resources.

#include "tarvon/anim/CGameAnimationTypeFlying.h"

#include "tarvon/area/CAreaView.h"
#include "tests/tarvon/anim/MonsterDrawFixture.h"

#include <gtest/gtest.h>

namespace {

using Flyer = std::unique_ptr<CGameAnimationTypeFlying>;

} // namespace

class CGameAnimationTypeFlyingTest : public MonsterAnimationTest {
protected:
    void SetUp() override
    {
        MonsterAnimationTest::SetUp();
        Cell("AEAGG1", 1, {18, 3});
        Start();
    }
};

TEST_F(CGameAnimationTypeFlyingTest, RowsSequencesAndFacings)
{
    Flyer eagle = Make<CGameAnimationTypeFlying>(0xD000);
    ASSERT_NE(eagle, nullptr);
    EXPECT_STREQ(eagle->m_cell.GetResRef(), "AEAGG1");
    EXPECT_EQ(eagle->GetMoveScale(), 8);
    EXPECT_EQ(eagle->IsFalseColor(), 0);
    EXPECT_EQ(eagle->GetListType(), 2);
    EXPECT_EQ(eagle->CanLieDown(), 0);
    EXPECT_EQ(eagle->DetectedByInfravision(), 0);
    EXPECT_EQ(eagle->GetPathSmooth(), 1);
    EXPECT_EQ(eagle->GetEllipseRect(), CRect());
    EXPECT_EQ(eagle->m_cell.m_bShadowOn, 0);

    // Flying picks its group by the roll: group 0 about one time in three.
    for (const auto& [roll, group] : {std::pair{10922, 0}, std::pair{10923, 1}}) {
        Rolls({roll});
        EXPECT_EQ(eagle->SetSequence(10), 10);
        EXPECT_EQ(eagle->m_cycleGroup, group) << roll;
    }
    eagle->IncrementFrame();
    EXPECT_EQ(eagle->SetSequence(5), 7);
    EXPECT_EQ(eagle->SetSequence(3), 3);
    EXPECT_EQ(eagle->m_cycleGroup, 1);
    EXPECT_EQ(eagle->m_currentCell->m_nCurrentFrame, 0);
    eagle->SetDirection(12);
    EXPECT_EQ(eagle->m_currentCell->m_nCurrentSequence, 1 * 9 + 4);
    EXPECT_EQ(eagle->IsMirrored(), 1);

    // S above 4 without an INI: a "G1" that names no file.
    EXPECT_EQ(Make<CGameAnimationTypeFlying>(0xD500)->m_cell.GetRes(), nullptr);

    EXPECT_EQ(OwnSection(Written(*eagle)), "[flying]\nfalse_color=0\nresref=AEAGG1\n");
    Override("d0f1.ini", Written(*eagle));
    Rescan();
    EXPECT_EQ(OwnSection(Written(*Make<CGameAnimationTypeFlying>(0xD0F1))), OwnSection(Written(*eagle)));
}

// The birds of 0xD400 are lowered by the tint and hidden by walls in front
// of them; the other flying bodies keep their colours and fly over walls.
class CGameAnimationTypeFlyingDrawTest : public MonsterDrawFixture {
protected:
    void SetUp() override
    {
        MonsterDrawFixture::SetUp();
        Cell("AEAGG1", 1, {18, 3});
        Cell("ABIRG1", 2, {18, 3});
        datakit::WedWallPolygon wall;
        wall.flags = CAreaView::WALL_BASE_LINE;
        wall.points = {{128, 250}, {250, 250}, {250, 10}, {128, 10}};
        StartDrawing({wall});
    }
};

TEST_F(CGameAnimationTypeFlyingDrawTest, OnlyTheBirdsAreLoweredAndMasked)
{
    const CPoint open(100, 120), openInside(100, 116), walled(180, 120), walledInside(180, 116);
    for (const auto& [id, special] : {std::pair<uint16_t, bool>{0xD400, true}, {0xD000, false}}) {
        Flyer flyer = Make<CGameAnimationTypeFlying>(id);
        ASSERT_NE(flyer, nullptr);
        const uint32_t plain = DrawAndRead(*flyer, open, openInside);
        EXPECT_NE(plain, Screen(0xFFFFFF)) << std::hex << id;
        EXPECT_EQ(DrawAndRead(*flyer, open, openInside, 0x404040) != plain, special) << std::hex << id;
        EXPECT_EQ(DrawAndRead(*flyer, walled, walledInside) == Screen(0xFFFFFF), special) << std::hex << id;
    }
}
