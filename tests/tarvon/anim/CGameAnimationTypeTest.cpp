// Animations built by the factory from ids, configured from their INI
// resources written by the data kit and read through the real resource
// manager of a running application.

#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/anim/CGameAnimationTypeTownStatic.h"

#include "tests/support/TarvonAppSupport.h"
#include "tools/datakit/AnimationWriter.h"
#include "tools/datakit/CevWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Animation = std::unique_ptr<CGameAnimationType>;

Animation Create(uint16_t id, int32_t facing = 0)
{
    return Animation(CGameAnimationType::CreateAnimationType(id, nullptr, facing));
}

// Five cycle groups of sixteen facings; cycle n holds n % 4 + 1 frames of
// widths 1, 2, 3 and 4, so the frame set shows in the frame's width.
std::string CountingCell()
{
    datakit::CevV1 cev;
    cev.palette.assign(256, 0);
    for (uint16_t w = 1; w <= 4; ++w) {
        datakit::CevV1Frame frame;
        frame.width = w;
        frame.height = 2;
        frame.data.assign(size_t(w) * 2, char(100));
        cev.frames.push_back(frame);
    }
    for (int cycle = 0; cycle < 80; ++cycle) {
        std::vector<uint16_t> frames;
        for (uint16_t f = 0; f <= cycle % 4; ++f)
            frames.push_back(f);
        cev.cycles.push_back(frames);
    }
    return datakit::WriteCevV1(cev);
}

} // namespace

class CGameAnimationTypeTest : public TarvonAppTest {
protected:
    void Ini(uint16_t id, const std::string& text) { Override(datakit::AnimationIniName(id) + ".ini", text); }
};

TEST_F(CGameAnimationTypeTest, TheIdChoosesTheKindAndTheINIConfiguresIt)
{
    datakit::AnimationIni town;
    town.resref = "TOWNBODY";
    town.moveScale = 7;
    town.personalSpace = 5;
    Ini(0x4001, datakit::WriteAnimationIni(town));
    Override("TOWNBODY.cev", CountingCell());
    // Keys known by their first four characters, whole keys compared
    // whole, a later key overriding an earlier one.
    Ini(0x6001, "[general]\nmovement=4\nellipse=10\ncolor_bloodx=9\ncolor_blood=12\nHEIGHT=70\nellipse=10\n");
    // [general] alone: the kind's section is missing, its defaults apply
    // over what [general] set.
    Ini(0x4310, "[general]\npersonal_space=2\n");
    MakeWithEngines();

    auto town1 = Create(0x4001, 0x13);
    auto* kind = dynamic_cast<CGameAnimationTypeTownStatic*>(town1.get());
    ASSERT_NE(kind, nullptr);
    EXPECT_STREQ(kind->m_cell.GetResRef(), "TOWNBODY");
    EXPECT_EQ(kind->m_direction, 3);
    EXPECT_EQ(kind->GetMoveScale(), 7);
    EXPECT_EQ(kind->GetPersonalSpace(), 5);
    // Radius 8 x 5 - 8 = 32, three fifths as high, grown 1.4 for touch.
    EXPECT_EQ(kind->GetEllipseRect(), CRect(-44, -26, 44, 26));

    auto body = Create(0x6001);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(dynamic_cast<CGameAnimationTypeTownStatic*>(body.get()), nullptr);
    EXPECT_EQ(body->m_moveScale, 4);
    EXPECT_EQ(body->m_colorBlood, 12);
    EXPECT_EQ(body->GetHeight(), 70);
    EXPECT_EQ(body->GetEllipseRect(), CRect(-14, -8, 14, 8));

    auto fallback = Create(0x4310);
    auto* mushroom = dynamic_cast<CGameAnimationTypeTownStatic*>(fallback.get());
    ASSERT_NE(mushroom, nullptr);
    EXPECT_EQ(mushroom->m_personalSpace, 5);
    EXPECT_EQ(mushroom->m_colorBlood, 45);
    EXPECT_EQ(mushroom->m_falseColor, 0u);
    EXPECT_EQ(mushroom->CanLieDown(), 0);

    // Without an INI: the default personal space 3 gives the usual ellipse;
    // personal space 1 the smallest radius.
    EXPECT_EQ(Create(0x4500)->GetEllipseRect(), CRect(-22, -12, 22, 12));
    EXPECT_EQ(Create(0x4500)->CanLieDown(), 1);
    EXPECT_EQ(Create(0xF000), nullptr);
    EXPECT_EQ(Create(0xFFFF), nullptr);
    EXPECT_EQ(Create(0xD000)->GetListType(), 2);
    EXPECT_EQ(Create(0xD000)->GetEllipseRect(), CRect());
}

TEST_F(CGameAnimationTypeTest, TownStaticSequencesPickTheirCycleGroup)
{
    datakit::AnimationIni town;
    town.resref = "TOWNBODY";
    Ini(0x4001, datakit::WriteAnimationIni(town));
    Override("TOWNBODY.cev", CountingCell());
    MakeWithEngines();
    auto animation = Create(0x4001, 1);
    auto& kind = dynamic_cast<CGameAnimationTypeTownStatic&>(*animation);
    const struct {
        int16_t request, returned, group;
    } cases[] = {
        {7, 7, 0},  {6, 6, 1}, {4, 4, 2}, {5, 5, 3},  {16, 16, 3}, {9, 9, 4},
        {10, 7, 0}, {8, 7, 0}, {12, 7, 0}, {2, 2, 0}, {0, 0, 0}, {17, 17, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kind.SetSequence(c.request), c.returned) << c.request;
        EXPECT_EQ(kind.m_cycleGroup, c.group) << c.request;
        EXPECT_EQ(kind.m_cell.m_nCurrentSequence, 1 + 16 * c.group) << c.request;
    }
    // Getting up plays the lying cycle (facing 1 of group 3: cycle 49, two
    // frames) from its last frame; then it has reached its beginning.
    kind.SetSequence(1);
    EXPECT_EQ(kind.m_cycleGroup, 3);
    EXPECT_EQ(kind.m_cell.m_nCurrentFrame, 1);
    EXPECT_EQ(kind.IsBeginningOfSequence(), 0);
    // The facing is the one it was made with: getting up at facing 5 plays
    // cycle 53 (two frames) from its last, and turning it later moves
    // nothing.
    auto turned = Create(0x4001, 5);
    auto& facing5 = dynamic_cast<CGameAnimationTypeTownStatic&>(*turned);
    EXPECT_EQ(facing5.SetSequence(1), 1);
    EXPECT_EQ(facing5.m_cycleGroup, 3);
    EXPECT_EQ(facing5.m_cell.m_nCurrentSequence, 53);
    EXPECT_EQ(facing5.m_cell.m_nCurrentFrame, 1);
    facing5.SetDirection(12);
    EXPECT_EQ(facing5.m_direction, 5);
    EXPECT_EQ(facing5.m_cell.m_nCurrentSequence, 53);
    EXPECT_EQ(facing5.m_cell.m_nCurrentFrame, 1);
    EXPECT_EQ(facing5.m_cycleGroup, 3);
    // Standing again, from its first frame; the frame rectangle hangs from
    // the foot point at the frame's centre (0, 0).
    kind.SetSequence(7);
    kind.SetSequence(7);
    EXPECT_EQ(kind.GetRenderRect(CPoint(50, 40)), CRect(50, 40, 51, 42));
    EXPECT_EQ(kind.GetHeight(), 2);
    kind.IncrementFrame();
    EXPECT_EQ(kind.GetRenderRect(CPoint(50, 40)), CRect(50, 40, 52, 42));
    EXPECT_EQ(kind.IsEndOfSequence(), 1);
    int16_t cycle = -1, frame = -1;
    EXPECT_TRUE(kind.GetFrameAndCycle(cycle, frame));
    EXPECT_EQ(cycle, 1);
    EXPECT_EQ(frame, 1);
    // The bounding rectangle grows by the outline's width, the centre by
    // half of it.
    CRect rect;
    CPoint centre;
    kind.m_bOutline = 0;
    kind.GetBoundingRect(rect, centre);
    EXPECT_EQ(rect, CRect(0, 0, 4, 4));
    EXPECT_EQ(centre, CPoint(1, 1));
    kind.m_bOutline = 1;
    kind.GetBoundingRect(rect, centre);
    EXPECT_EQ(rect, CRect(0, 0, 10, 10));
    EXPECT_EQ(centre, CPoint(4, 4));
}

TEST(CGameAnimationTypeGetININameTest, FourLowerCaseHexDigits)
{
    const struct {
        uint16_t id;
        const char* name;
    } cases[] = {{0x0000, "0000"}, {0x0007, "0007"}, {0x6001, "6001"}, {0xB2FA, "b2fa"}, {0xFFFF, "ffff"}};
    for (const auto& c : cases) {
        char name[5] = {'x', 'x', 'x', 'x', 'x'};
        CGameAnimationType::GetININame(c.id, name);
        EXPECT_STREQ(name, c.name) << std::hex << c.id;
        EXPECT_EQ(name, datakit::AnimationIniName(c.id));
    }
}
