// The flying kind: its rows, the walk groups chosen by roll, the sequences
// it turns into standing, mirrored facings, its flags and INI text, from
// data-kit INIs and marked cells read through the real resources.

#include "tarvon/anim/CGameAnimationTypeFlying.h"

#include "tests/tarvon/anim/MonsterTestSupport.h"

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
