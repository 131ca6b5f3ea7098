// The player's clicks on a door and the pointer over it: the selected
// group is ordered to open or close it (walking to it first when nobody
// stands near), or a waiting action-bar button is aimed at it.
#include "tarvon/area/AreaObjectInput.h"
#include "tarvon/area/CGameDoor.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/EffectReach.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/script/CAIAction.h"
#include "tarvon/ui/CGameCursor.h"

#include <memory>

using namespace areainput;

namespace {

// Reach of a creature that opens a door: 64 pixels, y counted a third larger.
constexpr int64_t kUseReach = kObjectReachSquared;

int64_t UseDistance(const CPoint& from, const CPoint& to)
{
    const int64_t dx = to.x - from.x;
    const int64_t dy = to.y - from.y;
    return dx * dx + dy * dy * 16 / 9;
}

} // namespace

void CGameDoor::OnLeftClick(const CPoint& point)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    if (!game->m_bInputAccepted) {
        game->m_lastOrderPoint = CPoint(-1, -1);
        CGameObject::OnLeftClick(point);
        return;
    }
    SendClickedTrigger(*this);
    const int16_t mode = game->m_nActionMode;
    if (mode == kModeNone || mode == kModePick || mode == kModeFormation)
        game->m_lastOrderPoint = CPoint(-1, -1);
    if (mode == kModeFormation) {
        CGameObject::OnLeftClick(point);
        return;
    }
    if (mode == kModePick) {
        PickClick(*this, point, !IsOpen() && IsLocked(), m_trapped && m_trapDetected, IsLocked());
        return;
    }
    if (mode != kModeNone)
        return;

    CSelectionGroup& group = game->m_group;
    group.GroupAction(CAIAction(kActionToggleDoor, CPoint(-1, -1), m_id, -1), 1, nullptr);
    // Nobody near enough: the group walks to the approach point nearer the
    // last member measured, and the toggle waits behind the walk.
    bool bNear = false;
    CPoint approach(-1, -1);
    std::unique_ptr<int32_t[]> ids(group.GetGroupList());
    for (int i = 0; i < group.GetCount() && ids; ++i) {
        CGameObject* object = nullptr;
        if (game->m_objectRegistry.GetShared(uint32_t(ids[i]), &object) != CGameObjectRegistry::kSuccess
            || object->GetObjectType() != CGameObject::kTypeCreature)
            continue;
        approach = GetNearestUsePoint(object->m_position);
        if (UseDistance(object->m_position, approach) <= kUseReach)
            bNear = true;
    }
    if (!bNear && approach != CPoint(-1, -1))
        group.GroupAction(CAIAction(kActionMove, approach, 0, -1), 0, nullptr);
}

void CGameDoor::SetCursor(int32_t hoverTime)
{
    CVasGame* game = GameGetGame();
    CGameCursor* cursor = GameCursorGet();
    if (game == nullptr || cursor == nullptr)
        return;
    if (!game->m_bInputAccepted || IsHidden()) {
        CGameObject::SetCursor(hoverTime);
        return;
    }
    switch (game->m_nActionMode) {
    case kModeNone:
        cursor->SetCursor(game->m_group.GetCount() > 0 ? int32_t(m_cursor) : 0, false, -1);
        break;
    case kModePick:
        PickCursor(*this, hoverTime, !IsOpen() && IsLocked(), m_trapped && m_trapDetected, IsLocked());
        break;
    case kModeAbility:
    case kModeFormation:
        CGameObject::SetCursor(hoverTime);
        break;
    default:
        break;
    }
}
