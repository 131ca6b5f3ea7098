// A visual effect's tick: following its owner, travelling, driving its
// cells, firing its components and ending.
#include "pellix/base/CString.h"
#include "pellix/sound/CSound.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/projectiles/CVEFVidCell.h"
#include "tarvon/projectiles/CVisualEffect.h"

#include <cmath>

namespace {

// Effects hold ids rather than pointers to their owner and cells, so every use looks the object up
// again; an id of -1 or one the registry does not find gives null, and callers must test for it.
CGameObject* ObjectById(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (game == nullptr || id == -1
        || game->m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess)
        return nullptr;
    return object;
}

} // namespace

void CVisualEffect::Move(const CPoint& target)
{
    const CPoint from(m_position.x, m_position.y * 4 / 3);
    const CPoint to(target.x, target.y * 4 / 3);
    // Equal points give no direction, so an effect standing on its target keeps its last facing.
    if (!(from == to))
        m_facing = CGameSprite::GetDirectionBetweenPoints(from, to);
    const int64_t dx = int64_t(target.x) - m_position.x;
    const int64_t dy = int64_t(to.y) - from.y;
    // Travel stops once the squared distance is within (speed + 1) squared, 121 for speed 10. The
    // position is not snapped to the target, so a travelling effect may rest just short of it.
    // Speed -1 makes the reach 0, and only an exact match stops here.
    const uint64_t reach = uint64_t((int64_t(m_speed) + 1) * (int64_t(m_speed) + 1));
    const uint64_t left = uint64_t(dx * dx + (16 * dy * dy) / 9);
    if (reach >= left)
        return;
    // Speed -1 means no travel: the effect jumps to the target, and the fixed position is set
    // along with it so the two agree.
    if (m_speed == -1) {
        m_position = target;
        SetFixedPosition(target);
    } else {
        const int64_t d = std::llround(std::sqrt(double(dx * dx + dy * dy)));
        if (d == 0)
            return;
        // The fixed position carries the fractions from step to step; m_position is only derived
        // from it. From (0, 0) to (30, 30) at speed 10, the stretched dy is 40 and d is 50, so
        // 6144 and 8192 are added. Shifting back, with y scaled by 3/4, gives (6, 6).
        m_fixedX += dx * 1024 * m_speed / d;
        m_fixedY += dy * 1024 * m_speed / d;
        m_position = CPoint(int32_t(m_fixedX >> 10), int32_t((m_fixedY * 3 / 4) >> 10));
    }
    DrawOrderRenew();
}

void CVisualEffect::UpdateCells(const CPoint& target, int32_t ownerFacing)
{
    POSITION pos = m_cells.GetHeadPosition();
    while (pos != nullptr) {
        // GetNext moves pos on before the cell is handled, so removing the entry at the saved
        // position does not break the walk.
        const POSITION at = pos;
        auto* cell = dynamic_cast<CVEFVidCell*>(ObjectById(m_cells.GetNext(pos)));
        if (cell == nullptr)
            continue;
        if (cell->m_sequenceFlags & VvcFile::kSequenceStale) {
            const bool byAnimation = cell->m_kind == CVEFVidCell::kKindCEV;
            // The name is built from the cell's own fields, so the message must be made before the
            // cell is deleted. A stale cell goes without another Advance.
            const CResRef name(reinterpret_cast<const uint8_t*>(byAnimation ? cell->m_animation : cell->m_vvcName));
            GamePostMessage(new CMessageRemoveVVCInternal(m_ownerId, name, cell->m_kind));
            m_cells.RemoveAt(at);
            delete cell;
            continue;
        }
        // Facing compares this tick's position with the last one, which is why AIUpdate renews
        // m_previousPosition only after this pass.
        cell->UpdateFacing(m_position, m_previousPosition, target, ownerFacing);
        cell->SetPosition(m_position);
        if ((m_flags & kFlagCellsFollowHeight) && (cell->m_sequenceFlags & VvcFile::kSequenceTerrain))
            cell->m_height = m_height + cell->m_vvcHeight;
        cell->Advance(m_tick);
        if (cell->m_bFinished) {
            m_cells.RemoveAt(at);
            delete cell;
        }
    }
}

void CVisualEffect::FireEvent(const CVEFEvent& event)
{
    const CResRef name = event.GetResource();
    switch (event.GetType()) {
    case VefFile::kTypeVisual: {
        CVEFVidCell* cell = MakeCell(name);
        if (cell == nullptr)
            return;
        if (cell->m_kind == CVEFVidCell::kKindVVC)
            m_glowGroups |= cell->m_glowGroup;
        if (event.GetComponentFlags() & VefFile::kFlagContinuous)
            cell->m_runFlags |= CVEFVidCell::kRunContinuous;
        // The result can be ignored because PlaceCell deletes a cell it refuses; the cell must not
        // be touched after this call.
        PlaceCell(cell, cell->m_kind == CVEFVidCell::kKindVVC ? cell->m_vvcHeight : 0);
        return;
    }
    case VefFile::kTypeVisualEffect: {
        // A nested effect the budget refuses is not asked of the other
        // machines either.
        if (StartMadeBy(*this, name, m_area, m_position, m_ownerId, m_targetPoint, m_height, 0, -1) == -1)
            return;
        const CString areaName = m_area != nullptr ? m_area->m_resourceName.GetResRefStr() : CString();
        GamePostMessage(new CMessageStartVEF(name, areaName, m_position, m_targetPoint, int16_t(m_height), m_ownerId,
                                             m_ownerId));
        return;
    }
    default: {
        // Let go at once: it plays on after this sound object is gone.
        CSound sound;
        sound.SetResRef(name);
        sound.SetChannel(CVEFVidCell::kSoundChannel, m_area);
        sound.SetFireForget(1);
        sound.PlayAtPosition(m_position.x, m_position.y, 0, 0);
        return;
    }
    }
}

void CVisualEffect::FireEvents()
{
    POSITION pos = m_events.GetHeadPosition();
    while (pos != nullptr) {
        const POSITION at = pos;
        CVEFEvent* event = m_events.GetNext(pos);
        // A component that is overdue still fires, but once per tick at most.
        if (event->GetStartTick() > m_tick)
            continue;
        FireEvent(*event);
        if (event->GetRepeatInterval() >= 1) {
            // The next start counts from the planned tick, not the current one, so the rhythm does
            // not drift: start 5 with interval 3 fires at 5, 8 and 11. A repeating component never
            // leaves the list here, so the test for empty lists cannot end its effect.
            event->SetStartTick(event->GetStartTick() + event->GetRepeatInterval());
        } else {
            m_events.RemoveAt(at);
            delete event;
        }
    }
}

void CVisualEffect::AIUpdate()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || m_area == nullptr)
        return;
    // Returning before m_tick moves freezes the timetable and the duration during a time stop.
    if (game->m_bTimeStop && game->m_nTimeStopCaster != m_id)
        return;
    CGameObject* owner = ObjectById(m_ownerId);
    auto* creature = owner != nullptr && owner->GetObjectType() == kTypeCreature ? static_cast<CGameSprite*>(owner)
                                                                                 : nullptr;
    CPoint target = m_targetPoint;
    if (m_followMode == 1 && owner != nullptr) {
        if (creature != nullptr) {
            // A creature carries one following effect at a time: the first to update claims the
            // slot, and another that finds it taken removes itself. Each removal must be followed
            // by a return, as the object may already be deleted.
            if (creature->m_visualEffectId == -1) {
                creature->m_visualEffectId = m_id;
            } else if (creature->m_visualEffectId != m_id) {
                RemoveAndDelete(this);
                return;
            }
        }
        target = owner->m_position;
    }
    const int32_t ownerFacing = creature != nullptr ? creature->m_nDirection : 0;
    if ((m_flags & kFlagEndsWithOwner) && owner == nullptr) {
        RemoveAndDelete(this);
        return;
    }
    // Cells are updated at the position just reached, and components fire afterwards, so a cell
    // placed now gets its first Advance on the next tick.
    Move(target);
    UpdateCells(target, ownerFacing);
    FireEvents();
    const int32_t tick = m_tick++;
    m_previousPosition = m_position;
    // The test uses the tick just played. Counting from 0, a duration of 15 ends in the sixteenth
    // update, after components due at tick 15 have fired.
    if ((m_duration >= 1 && tick >= m_duration)
        || (m_cells.IsEmpty() && m_events.IsEmpty() && (m_flags & kFlagPersistent) == 0))
        RemoveAndDelete(this);
}
