// Floating text over a real area and a creature built from a creature file:
// its time by lines, the darkening at its end, following its owner and
// leaving with it.

#include "tarvon/area/CGameText.h"
#include "tarvon/objects/CGameAIArea.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"

#include <gtest/gtest.h>

namespace {

class CGameTextTest : public CreatureAppTest {
protected:
    bool Resolves(int32_t id)
    {
        CGameObject* object = nullptr;
        return Game().m_objectRegistry.GetShared(uint32_t(id), &object) == CGameObjectRegistry::kSuccess;
    }
};

} // namespace

TEST_F(CGameTextTest, LastsByItsLinesAndDarkensOverItsFade)
{
    CGameArea& area = Area({"......", "......"});
    const struct {
        const char* text;
        int32_t keep;
        int32_t expected;
    } durations[] = {{"one line", 0, 60}, {"one line", 1, 30}, {"two\nlines", 0, 90}};
    for (const auto& k : durations) {
        CGameText* text = CGameText::Create(&area, CPoint(40, 20), 0, 30, 0, k.text, k.keep, -1);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->m_nRemaining, k.expected) << k.text;
        EXPECT_EQ(text->GetListType(), DRAW_LIST_FLIGHT);
        text->RemoveFromArea();
    }

    // No fade: white to the end; then it goes when its time is up.
    CGameText* plain = CGameText::Create(&area, CPoint(40, 20), 0, 3, 0, "plain", 1, -1);
    const int32_t plainId = plain->m_id;
    for (int t = 0; t < 3; ++t) {
        plain->AIUpdate();
        EXPECT_EQ(plain->m_color, 0xFFFFFFu);
    }
    plain->AIUpdate();
    EXPECT_FALSE(Resolves(plainId));

    // A fade as long as the time darkens from the first tick: grey 239,
    // then 224 ... down to 100 on the last.
    CGameText* fading = CGameText::Create(&area, CPoint(40, 20), 0, 10, 10, "fading", 1, -1);
    fading->AIUpdate();
    EXPECT_EQ(fading->m_color, 0xEFEFEFu);
    for (int t = 1; t < 10; ++t)
        fading->AIUpdate();
    EXPECT_EQ(fading->m_color, 0x646464u);
    fading->RemoveFromArea();
}

TEST_F(CGameTextTest, FollowsItsOwnerAndGoesWithIt)
{
    CGameArea& area = Area({"......", "......", "......"});
    CGameSprite* owner = Build(datakit::CreatureFile{});
    ASSERT_NE(owner, nullptr);
    Place(*owner, area, SearchCellCentre(CPoint(1, 1)));
    owner->m_bDeleteOnLeave = 1;
    CGameText* text = CGameText::Create(&area, CPoint(0, 0), 0, 20, 7, "hello", 0, owner->m_id);
    ASSERT_NE(text, nullptr);
    const int32_t textId = text->m_id;
    EXPECT_EQ(text->m_position, owner->m_position);
    owner->JumpToPoint(SearchCellCentre(CPoint(4, 2)), 0);
    text->AIUpdate();
    EXPECT_EQ(text->m_position, owner->m_position);
    owner->RemoveFromArea();
    text->AIUpdate();
    EXPECT_FALSE(Resolves(textId));
}

TEST_F(CGameTextTest, AKeptShortTextGreysOnTimeAndAnAreaScriptOwnerIsNotFollowed)
{
    CGameArea& area = Area({"......", "......"});
    // Ten ticks kept, fading over seven: white until seven remain, then
    // grey 232 (6 x 155 / 7 + 100).
    CGameText* kept = CGameText::Create(&area, CPoint(40, 20), 0, 10, 7, "two\nlines", 1, -1);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->m_nRemaining, 10);
    for (int t = 0; t < 3; ++t) {
        kept->AIUpdate();
        EXPECT_EQ(kept->m_color, 0xFFFFFFu) << t;
    }
    kept->AIUpdate();
    EXPECT_EQ(kept->m_color, 0xE8E8E8u);
    kept->RemoveFromArea();

    // The area's own script object owns texts without carrying them along.
    auto* script = new CGameAIArea;
    ASSERT_NE(script->m_id, -1);
    script->AddToArea(&area, CPoint(10, 10), 0, DRAW_LIST_BACK);
    CGameText* spoken = CGameText::Create(&area, CPoint(40, 20), 0, 20, 0, "said", 0, script->m_id);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->m_position, CPoint(40, 20));
    script->m_position = CPoint(70, 20);
    spoken->AIUpdate();
    EXPECT_EQ(spoken->m_position, CPoint(40, 20));
    spoken->RemoveFromArea();
}
