// Strikes from above: the column that stands on its target, the column kind
// made from a projectile resource, and the fall from the top of the view.
#include "tarvon/projectiles/CProjectileStrike.h"

#include "pellix/base/PellixRandom.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/projectiles/CProjectileFile.h"
#include "tarvon/projectiles/CProjectileKinds.h"
#include "tarvon/projectiles/CVisualEffect.h"

#include <algorithm>

namespace {

constexpr uint16_t kStrikeSeenByAnyone = 0x7FFF;
constexpr uint32_t kStrikeDrawBase = 0x20000;
constexpr uint32_t kNearestNeighbour = 0x8000000;
constexpr int32_t kBurstHeight = 50;

bool NearestNeighbourScaling()
{
    const CVasGame* game = GameGetGame();
    return game != nullptr && game->m_options.m_bNearestNeighbourScaling;
}

// The object by id when it stands in the area.
CGameObject* InArea(int32_t id, const CGameArea* area)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    // An id of -1 means no target and is ruled out before the cast, which would turn it into
    // 0xFFFFFFFF. An object that has moved to another area also gives null, so callers treat it
    // like one that no longer exists.
    if (id == -1 || game == nullptr
        || game->m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess)
        return nullptr;
    return object->m_area == area ? object : nullptr;
}

} // namespace

// Climbs from the ground in steps: each sequence is one storey, drawn by its current frame and
// anchored at y0, and y0 then moves up by that frame's centre height. Any return inside the loop
// drops all the storeys above as well. The cell's sequence is changed on the way, so the Render()
// methods that call this note the sequence beforehand and set it again afterwards.
void RenderStrikeColumn(const CProjectile& projectile, CVidCell& cell, int32_t first, int32_t count,
                        uint32_t drawFlags, uint32_t blitFlags)
{
    CGameArea* area = projectile.m_area;
    if (area == nullptr)
        return;
    // The end is capped at the sequences the cell has: first 2 and count 6 on a cell of 5 draws 2,
    // 3 and 4 only.
    const int32_t last = std::min(first + count, cell.GetNumberSequences());
    CAreaView& view = area->m_view;
    // Where the view was last drawn from: the blit places frames by it.
    const CPoint viewAt = view.m_lastRenderPosition;
    const CRect shown(viewAt.x, viewAt.y, viewAt.x + view.m_viewRect.Width(), viewAt.y + view.m_viewRect.Height());
    const CPoint at = projectile.m_position;
    int32_t y0 = at.y + area->GetHeightOffsetAt(at, projectile.GetListType());
    // The foot is kept on the last row of the area, so that the fog lookup below starts inside it:
    // with an area 1000 high, a foot at 1005 becomes 999.
    y0 = std::min(y0, view.m_nAreaHeight - 1);
    for (int32_t sequence = first; sequence < last && y0 >= 0; ++sequence) {
        if ((area->m_visibility.GetCellAt(CPoint(at.x, y0)) & kStrikeSeenByAnyone) == 0)
            return;
        cell.SequenceSet(sequence);
        VidPoint centre{}, size{};
        if (!cell.GetCurrentCenterPoint(centre) || !cell.GetCurrentFrameSize(size))
            return;
        const int32_t top = y0 + projectile.m_height - centre.y;
        const CRect frame(at.x - centre.x, top, at.x - centre.x + size.x, top + size.y);
        if (frame.right <= shown.left || frame.left >= shown.right || frame.bottom <= shown.top
            || frame.top >= shown.bottom)
            return;
        // The effect buffer is opened for exactly this frame's rectangle. The cell, the wall mask
        // and the fill then work on the buffer, and the blit comes last because it puts the
        // finished result on the view.
        if (!view.BeginEffectBuffer(frame, drawFlags))
            return;
        view.DrawCellToEffectBuffer(cell, centre.x, centre.y, drawFlags, 0);
        view.DrawWallMask(CPoint(at.x, y0), 0, CPoint(centre.x, centre.y), frame, 0, drawFlags);
        view.FillEffectBufferRect(drawFlags, nullptr, CPoint(0, 0));
        view.BlitEffectBuffer(frame, at.x, top + centre.y, centre.x, centre.y, blitFlags);
        // The next storey's anchor is the top edge of this one, before the projectile's height is
        // added. From y0 300 with centres 120 high the anchors are 300, 180 and 60; the next would
        // be -60, which ends the loop.
        y0 -= centre.y;
    }
}

CProjectileSkyStrike::CProjectileSkyStrike(const CResRef& animation, const CResRef& sound, uint8_t gradient,
                                           int32_t bright, int32_t life)
    : m_animation(animation), m_bright(bright), m_life(int16_t(life))
{
    if (animation.IsValid())
        m_cell.SetResRef(animation.GetResRefStr().GetString());
    if (gradient != kNoGradient) {
        if (CVasGame* game = GameGetGame()) {
            m_palette.SetRange(0, gradient, game->m_masterPalette);
            m_cell.SetPalette(m_palette);
        }
    }
    m_cell.SequenceSet(0);
    m_cell.FrameSet(0);
    m_travelSound = sound;
}

void CProjectileSkyStrike::Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& target,
                                int32_t height, int32_t flag)
{
    (void)height, (void)flag;
    m_sourceId = sourceId;
    m_targetId = targetId;
    // The effects go out before the area and the registry are checked, so they are handed over
    // even when the strike itself cannot be shown and is deleted below. At this point m_id is not
    // yet set.
    DeliverEffects();
    CVasGame* game = GameGetGame();
    uint32_t id = 0;
    // Until Add() succeeds nothing else holds the strike, so a plain delete is enough. In either
    // case the caller must not use its pointer after Fire() without knowing that the strike still
    // exists.
    if (area == nullptr || game == nullptr || game->m_objectRegistry.Add(&id, this, 0) != CGameObjectRegistry::kSuccess) {
        delete this;
        return;
    }
    m_id = int32_t(id);
    CPoint at = target;
    if (targetId != -1) {
        CGameObject* object = nullptr;
        if (game->m_objectRegistry.GetShared(uint32_t(targetId), &object) != CGameObjectRegistry::kSuccess) {
            // In no area nothing would ever update or end it: let it go now.
            ProjectileEnd(this);
            return;
        }
        at = CPoint(object->m_position.x, object->m_position.y + kBelowTarget);
    }
    AddToArea(area, at, 0, m_drawList);
    PlaySound(m_travelSound, m_bTravelSoundLoops, 1);
    NotifyParent();
}

void CProjectileSkyStrike::AIUpdate()
{
    if (m_area == nullptr || ProjectileTimeStopped(*this))
        return;
    // The life is tested before it is lowered, so a life of 3 shows two updates and ends on the
    // third; a life of 1, 0 or less ends on the first. Updates skipped while time is stopped do
    // not count.
    if (m_life-- <= 1) {
        ProjectileEnd(this);
        return;
    }
    if (m_extendedFlags & kExtRandomFrame) {
        // The mask keeps the random number from being negative, and the length test avoids a
        // remainder by zero when the sequence has no frames.
        const int length = m_cell.GetSequenceLength(0);
        m_cell.FrameSet(length > 0 ? int((PellixRand() & 0x7FFF) % length) : 0);
    } else if (m_cell.IsEndOfSequence()) {
        m_cell.FrameSet(0);
    } else {
        m_cell.FrameAdvance();
    }
    if (CGameObject* target = InArea(m_targetId, m_area)) {
        m_position = CPoint(target->m_position.x, target->m_position.y + kBelowTarget);
        m_sound.SetPosition(m_position.x, m_position.y, m_height);
        return;
    }
    Destroy();
}

void CProjectileSkyStrike::Render()
{
    const uint32_t blit = m_bright ? kBrightFlags : kPlainFlags;
    const uint32_t draw = blit + kStrikeDrawBase + (NearestNeighbourScaling() ? kNearestNeighbour : 0);
    // RenderStrikeColumn() walks through the sequences and leaves the cell on a later one, while
    // AIUpdate() tests and advances frames in the current one. The sequence is therefore saved
    // here and set again after drawing.
    const int32_t sequence = m_cell.m_nCurrentSequence;
    RenderStrikeColumn(*this, m_cell, 0, m_cell.GetNumberSequences(), draw, blit);
    m_cell.SequenceSet(sequence);
}

CProjectileSkyStrikeCell::CProjectileSkyStrikeCell(const uint8_t* data, uint32_t size) : CProjectileCell(data, size)
{
    if (m_extendedFlags & ProjectileFile::kExtThreePhase)
        m_duration = kThreePhaseLife;
    else
        m_duration = int16_t(m_cell->GetSequenceLength(m_cell->m_nCurrentSequence) - 1);
}

void CProjectileSkyStrikeCell::Render()
{
    if (m_area == nullptr || m_cell == nullptr)
        return;
    const int32_t sequence = m_cell->m_nCurrentSequence;
    const int32_t total = m_cell->GetNumberSequences();
    // A three-phase resource holds three equal runs of sequences, and a column uses one run from
    // the current sequence on: with 9 sequences and the current one at 3 it draws 3, 4 and 5.
    // Without the flag the column runs from the current sequence to the last, so 8 sequences with
    // the current one at 2 give six storeys.
    const int32_t count = (m_extendedFlags & ProjectileFile::kExtThreePhase) ? total / 3 : total - sequence;
    const uint32_t blit = uint32_t(GetRenderFlags());
    const uint32_t draw = blit | (NearestNeighbourScaling() ? kNearestNeighbour : 0);
    RenderStrikeColumn(*this, *m_cell, sequence, count, draw, blit);
    m_cell->SequenceSet(sequence);
}

CProjectileFall::CProjectileFall() : CProjectileCell("ACOWG1")
{
    m_burstType = CAIObjectType();
}

void CProjectileFall::Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& target,
                           int32_t height, int32_t flag)
{
    (void)height, (void)flag;
    m_sourceId = sourceId;
    m_targetId = targetId;
    CVasGame* game = GameGetGame();
    if (area == nullptr || game == nullptr) {
        delete this;
        return;
    }
    CPoint point = target;
    // A target that resolves replaces the given point. One that does not leaves the point in use
    // for the start, but m_targetId is kept, so the next falling update that still finds no such
    // object in the area destroys the projectile.
    if (CGameObject* object = nullptr;
        targetId != -1
        && game->m_objectRegistry.GetShared(uint32_t(targetId), &object) == CGameObjectRegistry::kSuccess)
        point = object->m_position;
    const int32_t start = area->m_view.m_screenRect.bottom - area->m_view.m_screenRect.top;
    // A slanted fall starts to the side by one slant step for each whole step of height. From a
    // start of 480 with Speed() at 20 there are 24 steps, so a slant step of 10 starts it 240
    // pixels to the left of the goal.
    const int32_t x = m_slanted ? point.x - m_slantStep * (start / Speed()) : point.x;
    uint32_t id = 0;
    if (game->m_objectRegistry.Add(&id, this, 0) != CGameObjectRegistry::kSuccess) {
        delete this;
        return;
    }
    m_id = int32_t(id);
    AddToArea(area, CPoint(x, point.y), start, m_drawList);
    PlaySound(m_travelSound, m_bTravelSoundLoops, 0);
    m_fixedPosition = FixedOf(m_position);
    m_destination = point;
    m_direction = 0;
}

void CProjectileFall::AIUpdate()
{
    if (m_area == nullptr || ProjectileTimeStopped(*this))
        return;
    if (m_cell != nullptr)
        m_cell->FrameAdvance();
    // The fall goes on while more than one step of height is left. From 100 at a speed of 20, four
    // updates bring the height down to 20; the fifth finds that 20 is not below 20 and lands.
    if (m_speed < m_height) {
        if (m_targetId == -1) {
            m_height -= m_speed;
            if (m_slanted)
                m_position.x += m_slantStep;
        } else {
            CGameObject* target = InArea(m_targetId, m_area);
            if (target == nullptr) {
                Destroy();
                return;
            }
            m_position = target->m_position;
            m_height -= m_speed;
            // The x is worked out afresh from the target's present place and the height just
            // lowered, so a slanted fall follows a moving target. With the target at x 500, a
            // height of 200, Speed() at 20 and a slant step of 10, it is at 400.
            if (m_slanted)
                m_position.x = target->m_position.x - m_slantStep * (m_height / Speed());
        }
        m_fixedPosition = FixedOf(m_position);
        LeaveSparkle();
        m_sound.SetPosition(m_position.x, m_position.y, m_height);
        return;
    }
    // The slant steps from the start to one step short of the goal when the
    // start height is a multiple of the speed: the landing takes the last
    // step, so that a slanted fall lands on its goal's x.
    if (m_slanted) {
        // InArea() gives null for a target id of -1 as well as for a target that has left, and
        // both then land at the x stored by Fire().
        const CGameObject* target = InArea(m_targetId, m_area);
        m_position.x = target != nullptr ? target->m_position.x : m_destination.x;
        m_fixedPosition = FixedOf(m_position);
    }
    if (m_burst)
        Burst();
    for (const char* name : {"SPCOMEX1", "SPCOMEX2"})
        CVisualEffect::StartMadeBy(*this, CResRef(name), m_area, m_position, m_id, m_position, 0, 0, -1);
    OnArrival();
}

void CProjectileFall::Burst()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    // The list carries object ids packed into its pointers, not object addresses. Each id is
    // looked up just before its hit, so an object that an earlier hit took out of the registry is
    // passed over.
    CPtrList found;
    m_area->GetObjectsInRange(m_position, m_burstType, m_burstRadius, m_terrainTable, found, 1, 0);
    m_area->GetBackObjectsInRange(m_position, m_burstType, m_burstRadius, m_terrainTable, found, 1, 0, 0);
    for (POSITION at = found.GetHeadPosition(); at != nullptr;) {
        const auto id = int32_t(reinterpret_cast<intptr_t>(found.GetNext(at)));
        CGameObject* object = nullptr;
        if (game->m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess
            || (object->GetObjectType() & CGameObject::kTypeScripted) == 0)
            continue;
        CProjectile* instant = CreateProjectile(1, nullptr);
        instant->m_travelSound = CResRef();
        // Every object hit gets its own copies of the effects, and m_effects stays whole for the
        // OnArrival() that follows. Effects aimed at the caster are left out, or they would be
        // handed over once for each object found.
        for (POSITION e = m_effects.GetHeadPosition(); e != nullptr;) {
            const CGameEffect* effect = m_effects.GetNext(e);
            if (effect->m_targetType == kTargetKindCaster)
                continue;
            CGameEffect* copy = effect->Copy();
            copy->m_flags |= 0x4;
            instant->AddEffect(copy);
        }
        // The instant hands over inside its Fire and deletes itself there.
        instant->Fire(m_area, m_id, id, object->m_position, kBurstHeight, 0);
    }
}
