// Starting visual effects, their cells and the creature's refresh pass.
#include "tarvon/projectiles/CVisualEffect.h"

#include "pellix/base/PellixLog.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/projectiles/CVEFVidCell.h"

namespace {

constexpr int kCellAnimationType = 1000;

// The effect keeps ids, not pointers, so a cell that has gone gives null instead of a dangling
// pointer. An id that belongs to another kind of object gives null too; callers skip both.
CVEFVidCell* CellById(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (game == nullptr || id == -1
        || game->m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess)
        return nullptr;
    return dynamic_cast<CVEFVidCell*>(object);
}

bool Known(const CResRef& name, int type)
{
    return name.IsValid() && dimmGetRes(name, type, 0) != nullptr;
}

} // namespace

CVisualEffect::CVisualEffect()
{
    // Effects travel and place cells on every tick.
    m_updateMask = 0;
}

// Cells are deleted through their ids, and each takes itself out of the area and registry. The
// list moves on before each delete, and an id without a cell deletes null, which does nothing. The
// events are owned directly.
CVisualEffect::~CVisualEffect()
{
    POSITION pos = m_cells.GetHeadPosition();
    while (pos != nullptr)
        delete CellById(m_cells.GetNext(pos));
    m_cells.RemoveAll();
    pos = m_events.GetHeadPosition();
    while (pos != nullptr)
        delete m_events.GetNext(pos);
    m_events.RemoveAll();
}

// The result is not yet registered or in an area and belongs to the caller until AddEffectToArea
// takes it. When the components are refused, the half-made effect is deleted here.
CVisualEffect* CreateVisualEffect(const CVEFResHelper& holder)
{
    CResBinary* res = holder.GetRes();
    const auto* data = static_cast<const uint8_t*>(holder.Demand());
    if (res == nullptr || data == nullptr)
        return nullptr;
    auto* effect = new CVisualEffect;
    const std::string label = res->GetLabel();
    if (!ReadVEFComponents(data, res->m_nSize > 0 ? uint32_t(res->m_nSize) : 0u, label.c_str(),
                           effect->GetEvents())) {
        delete effect;
        return nullptr;
    }
    return effect;
}

// Positions are kept in 1024ths, with y stretched by 4/3 to ground distance: point (100, 75) is
// stored as (102400, 102400).
void CVisualEffect::SetFixedPosition(const CPoint& point)
{
    m_fixedX = int64_t(point.x) * 1024;
    m_fixedY = int64_t(point.y * 4 / 3) * 1024;
}

bool CVisualEffect::AddEffectToArea(CGameArea* area, const CPoint& point, int32_t height, uint8_t listType)
{
    CVasGame* game = GameGetGame();
    uint32_t id = 0;
    // An effect that already has an id keeps it. If registering fails, the effect deletes itself,
    // and the caller must not use it after false.
    if (m_id == -1) {
        if (game == nullptr || game->m_objectRegistry.Add(&id, this, 0) != CGameObjectRegistry::kSuccess) {
            delete this;
            return false;
        }
        m_id = int32_t(id);
    }
    CGameObject::AddToArea(area, point, height, listType);
    SetFixedPosition(point);
    // The effect starts with no travel between its previous and current point.
    m_previousPosition = point;
    return true;
}

// The area lets go of the effect first, then the registry, and the object is freed only once its
// id has been given up. Null is ignored.
void CVisualEffect::RemoveAndDelete(CVisualEffect* effect)
{
    if (effect == nullptr)
        return;
    effect->RemoveFromArea();
    CVasGame* game = GameGetGame();
    if (game != nullptr && effect->m_id != -1
        && game->m_objectRegistry.Delete(uint32_t(effect->m_id)) == CGameObjectRegistry::kSuccess)
        delete effect;
}

// A name known both as a VVC and as an animation is taken as a VVC. If that record is refused the
// result is null; the animation is not tried instead.
CVEFVidCell* CVisualEffect::MakeCell(const CResRef& name)
{
    if (Known(name, VvcFile::kResourceType)) {
        CVVCResHelper holder;
        holder.SetResRef(name);
        CVEFVidCell* cell = CreateVEFVidCell(holder);
        if (cell != nullptr)
            cell->m_kind = CVEFVidCell::kKindVVC;
        return cell;
    }
    if (Known(name, kCellAnimationType))
        return CVEFVidCell::FromCEV(name);
    return nullptr;
}

// Takes over the cell: after false it has already been deleted. The lineage is set first because
// the budget decides by it.
bool CVisualEffect::PlaceCell(CVEFVidCell* cell, int32_t height)
{
    cell->m_lineage = ChildLineage();
    CVasGame* game = GameGetGame();
    const CResRef name(reinterpret_cast<const uint8_t*>(cell->m_kind == CVEFVidCell::kKindVVC ? cell->m_vvcName
                                                                                              : cell->m_animation));
    if (game != nullptr && !game->m_sourceBudget.Admit(cell->m_lineage, "Effect cell", name.GetResRefStr().GetString())) {
        delete cell;
        return false;
    }
    const CPoint at = CVEFVidCell::OffsetPoint(m_position, CPoint(cell->m_offsetX, cell->m_offsetY));
    // On failure AddToArea has deleted the cell, so there is no delete here. The tick passed is
    // the effect's own, which a cell's duration then counts from.
    if (!cell->AddToArea(m_area, at, height, DRAW_LIST_FRONT, m_tick))
        return false;
    // The id exists only after AddToArea has registered the cell.
    m_cells.AddTail(cell->m_id);
    return true;
}

int32_t CVisualEffect::StartByResRef(const CResRef& name, CGameArea* area, const CPoint& point, int32_t ownerId,
                                     const CPoint& targetPoint, int32_t height, int32_t endsWithOwner,
                                     int32_t speed)
{
    // The effect gets a blank lineage and is not put to the budget itself, though PlaceCell still
    // asks for its cell.
    return Start(name, area, point, ownerId, targetPoint, height, endsWithOwner, speed, CSpawnLineage{});
}

int32_t CVisualEffect::StartMadeBy(const CGameObject& maker, const CResRef& name, CGameArea* area,
                                   const CPoint& point, int32_t ownerId, const CPoint& targetPoint, int32_t height,
                                   int32_t endsWithOwner, int32_t speed)
{
    const CSpawnLineage lineage = maker.ChildLineage();
    CVasGame* game = GameGetGame();
    // Asked before anything is built, so a refusal leaves nothing to undo.
    if (game != nullptr && !game->m_sourceBudget.Admit(lineage, "Visual effect", name.GetResRefStr().GetString()))
        return -1;
    return Start(name, area, point, ownerId, targetPoint, height, endsWithOwner, speed, lineage);
}

int32_t CVisualEffect::Start(const CResRef& name, CGameArea* area, const CPoint& point, int32_t ownerId,
                             const CPoint& targetPoint, int32_t height, int32_t endsWithOwner, int32_t speed,
                             const CSpawnLineage& lineage)
{
    // The point (-1, -1) stands for no target; the effect then aims at its own starting point.
    const CPoint target = targetPoint == CPoint(-1, -1) ? point : targetPoint;
    CVisualEffect* effect = nullptr;
    CVEFVidCell* cell = nullptr;
    if (Known(name, VefFile::kResourceType)) {
        CVEFResHelper holder;
        holder.SetResRef(name);
        effect = CreateVisualEffect(holder);
        if (effect == nullptr)
            return -1;
    } else if (Known(name, VvcFile::kResourceType) || Known(name, kCellAnimationType)) {
        effect = new CVisualEffect;
        cell = MakeCell(name);
    } else {
        return -1;
    }
    effect->m_ownerId = ownerId;
    effect->m_targetPoint = target;
    effect->m_lineage = lineage;
    if (!effect->AddEffectToArea(area, point, height, DRAW_LIST_FRONT)) {
        // The effect has already deleted itself, but the cell was never handed to it and must be
        // freed here.
        delete cell;
        return -1;
    }
    // Placed only now because PlaceCell reads the effect's area and position, which
    // AddEffectToArea sets. A VEF has no cell here; its components were read into the event list.
    if (cell != nullptr) {
        effect->m_glowGroups |= cell->m_glowGroup;
        effect->PlaceCell(cell, cell->m_kind == CVEFVidCell::kKindVVC ? cell->m_vvcHeight : 0);
    }
    if (ownerId != -1 && endsWithOwner) {
        effect->m_flags |= kFlagEndsWithOwner;
        effect->m_followMode = 1;
    }
    effect->m_speed = speed;
    return effect->m_id;
}

// The elapsed time is not replayed: an effect without the persistent flag is simply dropped. This
// object may be gone after the call, so no member may be read before returning.
int32_t CVisualEffect::CatchUpElapsedTime(uint32_t elapsedTicks)
{
    (void)elapsedTicks;
    if ((m_flags & kFlagPersistent) == 0)
        RemoveAndDelete(this);
    return 0;
}

// A refresh marks every cell stale, lets AddCell clear the mark on those still wanted, and ends
// with EndRefresh. The glow groups start from zero, so those of cells no longer named drop out.
void CVisualEffect::BeginRefresh()
{
    m_glowGroups = 0;
    POSITION pos = m_cells.GetHeadPosition();
    while (pos != nullptr)
        if (CVEFVidCell* cell = CellById(m_cells.GetNext(pos)))
            cell->m_sequenceFlags |= VvcFile::kSequenceStale;
}

// Returns 1 when the cell is already there or the effect is in no area, and 0 when a new cell was
// tried, whether or not it could be made.
int32_t CVisualEffect::AddCell(const CResRef& name)
{
    POSITION pos = m_cells.GetHeadPosition();
    while (pos != nullptr) {
        CVEFVidCell* cell = CellById(m_cells.GetNext(pos));
        if (cell == nullptr)
            continue;
        const CResRef vvc(reinterpret_cast<const uint8_t*>(cell->m_vvcName));
        const CResRef animation(reinterpret_cast<const uint8_t*>(cell->m_animation));
        // The animation's name counts only for a cell without a VVC name, so a VVC cell that
        // merely uses that animation is not taken for it.
        if (vvc == name || (!vvc.IsValid() && animation == name)) {
            cell->m_sequenceFlags &= ~VvcFile::kSequenceStale;
            m_glowGroups |= cell->m_glowGroup;
            return 1;
        }
    }
    if (m_area == nullptr)
        return 1;
    CVEFVidCell* cell = MakeCell(name);
    if (cell == nullptr)
        return 0;
    // Read before PlaceCell, which may delete the cell.
    m_glowGroups |= cell->m_glowGroup;
    PlaceCell(cell, cell->m_kind == CVEFVidCell::kKindVVC ? cell->m_vvcHeight : 0);
    return 0;
}

void CVisualEffect::RemoveCell(const CResRef& name, uint8_t kind)
{
    POSITION pos = m_cells.GetHeadPosition();
    while (pos != nullptr) {
        // GetNext moves pos on, so the entry's own position is kept for RemoveAt. Only the first
        // match is removed.
        const POSITION at = pos;
        CVEFVidCell* cell = CellById(m_cells.GetNext(pos));
        if (cell == nullptr)
            continue;
        const char* field = kind == CVEFVidCell::kKindVVC ? cell->m_vvcName : cell->m_animation;
        if (CResRef(reinterpret_cast<const uint8_t*>(field)) == name) {
            m_cells.RemoveAt(at);
            delete cell;
            return;
        }
    }
}

// Has to follow the last AddCell of the refresh, since only then is the union of groups complete
// for every cell.
void CVisualEffect::EndRefresh()
{
    POSITION pos = m_cells.GetHeadPosition();
    while (pos != nullptr)
        if (CVEFVidCell* cell = CellById(m_cells.GetNext(pos)))
            cell->m_effectGlowGroups = m_glowGroups;
}
