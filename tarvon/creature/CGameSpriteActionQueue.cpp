#include "tarvon/creature/CGameSprite.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/video/CVidDisplay.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/script/CAIAction.h"

namespace {

// How an action's line to its target looks: width, trims at the start and
// the end in personal spaces (s) or pixels, dash and gap.
struct QueueLine {
    int16_t ids[4];
    int32_t width;
    int32_t startSpaces, startPixels, endSpaces, endPixels;
    int32_t dash, gap;
};

constexpr QueueLine kTargetLines[] = {
    {{3, 105, 134, -1}, 2, 8, 0, 0, 4, 10, 0},
    {{22, -1, -1, -1}, 1, 8, 0, 8, 0, 4, 10},
    {{28, 87, 139, -1}, 1, 0, 0, 0, 0, 4, 10},
    {{31, 95, 191, 192}, 2, 8, 0, 0, 0, 4, 10},
};
constexpr int16_t kActionMove = 23;

const QueueLine* TargetLineFor(int16_t id)
{
    for (const QueueLine& line : kTargetLines)
        for (int16_t listed : line.ids)
            if (listed == id)
                return &line;
    return nullptr;
}

} // namespace

void CGameSprite::RenderActionQueue()
{
    CAppDisplay* app = g_pPellix ? g_pPellix->GetDisplay() : nullptr;
    CVasGame* game = GameGetGame();
    if (!app || !game || !m_area || (m_curAction.m_actionId == 0 && m_queuedActions.IsEmpty()))
        return;
    const CGameArea* visible = game->GetVisibleArea();
    const CAreaView& view = visible ? visible->m_view : m_area->m_view;
    const VidRect clip{view.m_viewRect.left, view.m_viewRect.top, view.m_viewRect.right, view.m_viewRect.bottom};
    const auto screen = [&](const CPoint& at) {
        return CPoint(at.x - view.m_lastRenderPosition.x + view.m_viewRect.left,
                      at.y - view.m_lastRenderPosition.y + view.m_viewRect.top);
    };
    const int32_t p = int32_t(m_pAnimation ? m_pAnimation->GetPersonalSpace() : 3);
    const uint32_t colour = GetCircleColor();
    CPoint chain = m_position;
    const auto line = [&](const CPoint& to, int32_t width, float startTrim, float endTrim, int32_t dash, int32_t gap) {
        const CPoint a = screen(chain), b = screen(to);
        app->m_vid.DrawTexturedLine(a.x, a.y, b.x, b.y, clip, colour, float(width) / 2.0f, startTrim, endTrim, dash,
                                    gap);
    };
    const auto draw = [&](const CAIAction& action) {
        if (action.m_actionId == kActionMove) {
            line(action.m_point, 1, float(8 * p), 0.0f, 10, 20);
            chain = action.m_point;
            return;
        }
        const QueueLine* kind = TargetLineFor(action.m_actionId);
        if (!kind)
            return;
        CGameObject* target = nullptr;
        if (game->m_objectRegistry.GetShared(uint32_t(action.m_target.m_instance), &target) !=
                CGameObjectRegistry::kSuccess ||
            !target)
            return;
        // A target at the map's corner is no place to point at.
        if (action.m_actionId == 22 && target->m_position == CPoint(0, 0))
            return;
        line(target->m_position, kind->width, float(kind->startSpaces * p + kind->startPixels),
             float(kind->endSpaces * p + kind->endPixels), kind->dash, kind->gap);
    };
    draw(m_curAction);
    for (POSITION pos = m_queuedActions.GetHeadPosition(); pos;)
        draw(*m_queuedActions.GetNext(pos));
}
