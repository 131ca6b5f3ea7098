// Cut-scene scripts drive the screen as a player would: they scroll the
// view, move toward a spot and click the mouse buttons there, and play
// sounds that belong to the screen rather than to an object. Clicks go to
// the active screen's own mouse operations, so everything a click does
// there (selecting, moving, opening) follows from the screen's handling.
//
// The move step follows the position it writes: the actor's area view
// position, so that a move at any speed arrives.

#include "pellix/app/CPellix.h"
#include "pellix/sound/CSound.h"
#include "pellix/warp/CWarp.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/objects/CGameAIBase.h"

namespace {

constexpr int kScreenSoundChannel = 2;
// The horizontal step is taken while dy lies between -sy and this bound.
constexpr int32_t kPointerLevelBound = 6;

enum class Click { kNone, kLeft, kRight, kLeftDouble, kRightDouble };

Click ClickOfAction(int16_t id)
{
    switch (id) {
    case 51:
    case 52:
        return Click::kLeft;
    case 53:
    case 54:
        return Click::kRight;
    case 55:
    case 56:
        return Click::kLeftDouble;
    case 57:
    case 58:
        return Click::kRightDouble;
    default:
        return Click::kNone;
    }
}

// The view's centre: its position plus half its rectangle.
CPoint ViewCentre(const CAreaView& view, const CRect& rect)
{
    const CPoint at = view.GetViewPosition();
    return CPoint(at.x + ((rect.right - rect.left) >> 1), at.y + ((rect.bottom - rect.top) >> 1));
}

} // namespace

int16_t CGameAIBase::PlaySoundAtViewCentre()
{
    CSound sound;
    sound.SetResRef(CResRef(m_curAction.m_name1));
    if (sound.GetLooping())
        return STEP_FAILED;
    CVasGame* game = GameGetGame();
    CGameArea* visible = game != nullptr ? game->GetVisibleArea() : nullptr;
    if (visible == nullptr || m_area == nullptr)
        return STEP_FINISHED;
    const CPoint view = visible->m_view.GetViewPosition();
    const CRect& rect = m_area->m_view.m_viewRect;
    sound.SetFireForget(1);
    sound.SetChannel(kScreenSoundChannel, visible);
    sound.PlayAtPosition(view.x + ((rect.right - rect.left) >> 1), view.y + ((rect.bottom - rect.top) >> 1), 0, 0);
    return STEP_FINISHED;
}

void CGameAIBase::StartViewScrollTo(const CPoint& destination, int32_t speed)
{
    CVasGame* game = GameGetGame();
    CGameArea* visible = game != nullptr ? game->GetVisibleArea() : nullptr;
    CPoint start(0, 0);
    CResRef area;
    if (visible != nullptr) {
        start = ViewCentre(visible->m_view, visible->m_view.m_viewRect);
        area = visible->m_resourceName;
    }
    GamePostMessage(new CMessageStartScroll(area, start, destination, uint8_t(speed), m_id, m_id));
}

int16_t CGameAIBase::ScrollViewToPoint()
{
    StartViewScrollTo(m_curAction.m_point, m_curAction.m_int1);
    return STEP_FINISHED;
}

int16_t CGameAIBase::ScrollViewToObject(CGameObject* target)
{
    if (target == nullptr)
        return STEP_FAILED;
    StartViewScrollTo(target->m_position, m_curAction.m_int1);
    return STEP_FINISHED;
}

int16_t CGameAIBase::MovePointerToward(const CPoint& point)
{
    if (m_area == nullptr)
        return STEP_FINISHED;
    CAreaView& view = m_area->m_view;
    const int32_t speed = m_curAction.m_int1;
    if (speed == 0) {
        view.SetViewPosition(point.x, point.y, true);
        return STEP_FINISHED;
    }
    const CPoint at = view.GetViewPosition();
    const int32_t dx = point.x - at.x, dy = point.y - at.y;
    const int32_t sx = 4 * speed, sy = 3 * speed, sd = 2 * speed;
    // The reach is tested with the steps as 16-bit values.
    const int32_t reachX = int16_t(sx), reachY = int16_t(sy);
    const bool withinX = -reachX <= dx && dx <= reachX;
    if (withinX && -reachY <= dy && dy <= reachY)
        return STEP_FINISHED;
    CPoint next = at;
    if (withinX) {
        next.y += dy > 0 ? sy : dy < 0 ? -sy : 0;
    } else if (-reachY <= dy && dy <= kPointerLevelBound) {
        next.x += dx > 0 ? sx : -sx;
    } else {
        next.x += dx > 0 ? sy : -sy;
        next.y += dy > 0 ? sd : dy < 0 ? -sd : 0;
    }
    view.SetViewPosition(next.x, next.y, true);
    return STEP_INTERRUPTIBLE;
}

void CGameAIBase::ClickAt(const CPoint& point, int32_t kind)
{
    CWarp* screen = g_pPellix != nullptr ? g_pPellix->GetActiveEngine() : nullptr;
    if (screen == nullptr || m_area == nullptr)
        return;
    const CPoint at = m_area->m_view.WorldToView(point);
    switch (Click(kind)) {
    case Click::kLeft:
        screen->OnLeftButtonDown(at);
        screen->OnLeftButtonUp(at);
        break;
    case Click::kRight:
        screen->OnRightButtonDown(at);
        screen->OnRightButtonUp(at);
        break;
    case Click::kLeftDouble:
        screen->OnLeftButtonDown(at);
        screen->OnLeftButtonUp(at);
        screen->OnLeftDoubleClick(at);
        screen->OnLeftButtonUp(at);
        break;
    case Click::kRightDouble:
        screen->OnRightButtonDown(at);
        screen->OnRightButtonUp(at);
        screen->OnRightDoubleClick(at);
        screen->OnRightButtonUp(at);
        break;
    case Click::kNone:
        break;
    }
}

int16_t CGameAIBase::ClickPoint()
{
    const CPoint point = m_curAction.m_point;
    const int16_t result = MovePointerToward(point);
    if (result == STEP_FINISHED)
        ClickAt(point, int32_t(ClickOfAction(m_curAction.m_actionId)));
    return result;
}

int16_t CGameAIBase::ClickObject(CGameObject* target)
{
    if (target == nullptr)
        return STEP_FAILED;
    const CPoint point = target->m_position;
    // A left click on an object comes at once; the others move there first.
    const int16_t result = m_curAction.m_actionId == 52 ? int16_t(STEP_FINISHED) : MovePointerToward(point);
    if (result != STEP_FINISHED)
        return result;
    if (m_area != nullptr) {
        // The screen's click handling then acts on the object: the hover
        // test counts as run, so the press takes it rather than looking
        // again under the point.
        m_area->m_hoverObjectId = target->m_id;
        m_area->m_hoverTime = 0;
        m_area->m_hoverFound = 1;
    }
    ClickAt(point, int32_t(ClickOfAction(m_curAction.m_actionId)));
    return STEP_FINISHED;
}
