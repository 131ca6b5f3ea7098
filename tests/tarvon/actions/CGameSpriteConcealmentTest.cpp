// Breaking concealment and the on-screen test over real creatures in a
// data-kit area: the effects go to the router's local queue, the fog is the
// area's own visibility map.
#include "tarvon/anim/CGameAnimationTypeStandIn.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class CGameSpriteConcealmentTest : public CreatureAppTest {
protected:
    std::vector<int> PostedOpcodes(int32_t target)
    {
        std::vector<int> opcodes;
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION p = queue.GetHeadPosition(); p;)
            if (auto* m = dynamic_cast<CMessageAddEffect*>(static_cast<CMessage*>(queue.GetNext(p)))) {
                EXPECT_EQ(m->m_targetId, target);
                EXPECT_EQ(m->m_callerId, target);
                EXPECT_EQ(m->m_pEffect->m_durationType, 1);
                opcodes.push_back(m->m_pEffect->m_effectId);
            }
        m_app->m_router.DiscardMessages();
        return opcodes;
    }
};

} // namespace

TEST_F(CGameSpriteConcealmentTest, InvisibilityAndSanctuaryEndByAnEffectToItself)
{
    CGameSprite& c = *Build(StandInFile());
    m_app->m_router.DiscardMessages();
    const struct {
        uint32_t state;
        int32_t sanctuary;
        std::vector<int> opcodes;
    } cases[] = {{0, 0, {}}, {CGameSprite::kStateInvisible, 0, {136}}, {0, 1, {160}},
                 {CGameSprite::kStateInvisible, 1, {136, 160}}};
    for (const auto& k : cases) {
        c.GetActiveStats().m_stateFlags = k.state;
        c.GetActiveStats().m_sanctuary = k.sanctuary;
        c.BreakInvisibility();
        c.BreakSanctuary();
        EXPECT_EQ(PostedOpcodes(c.m_id), k.opcodes) << k.state << " " << k.sanctuary;
    }
}

TEST_F(CGameSpriteConcealmentTest, OnScreenWhenSeenAndDrawnWithinTheView)
{
    CGameArea& area = Area(std::vector<std::string>(10, std::string(20, '.')));
    area.m_view.m_nAreaWidth = 320;
    area.m_view.m_nAreaHeight = 120;
    area.m_view.m_viewRect = CRect(0, 0, 100, 60);
    CGameSprite& c = *Build(StandInFile());
    Place(c, area, CPoint(40, 30));
    auto* body = CGameAnimationTypeStandIn::Of(c.m_pAnimation);
    ASSERT_NE(body, nullptr);
    body->m_boundingRect = CRect(0, 0, 20, 40);

    // Not seen yet: never on screen.
    EXPECT_FALSE(c.IsOnScreen(1));
    EXPECT_FALSE(c.IsOnScreen(0));
    area.m_visibility.SetExplored(CPoint(40, 30));
    const struct {
        CPoint view;
        bool bounding, extent;
    } cases[] = {
        {CPoint(0, 0), true, true},
        // The small frame is left of the view; the body's largest extent
        // still reaches into it.
        {CPoint(200, 0), false, true},
        // Touching edges do not meet.
        {CPoint(50, 0), false, true},
        {CPoint(49, 0), true, true},
    };
    for (const auto& k : cases) {
        area.m_view.m_viewPosition = k.view;
        EXPECT_EQ(c.IsOnScreen(1), k.bounding) << k.view.x;
        EXPECT_EQ(c.IsOnScreen(0), k.extent) << k.view.x;
    }
    // Standing where the party has not looked.
    area.m_view.m_viewPosition = CPoint(0, 0);
    c.m_position = CPoint(300, 100);
    EXPECT_FALSE(c.IsOnScreen(1));
    EXPECT_FALSE(c.IsOnScreen(0));
}
