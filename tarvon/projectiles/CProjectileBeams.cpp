// The beams: re-aiming from the caster's hand each tick, the segments laid
// along the line, and the new scorcher's rounds of hits.
#include "tarvon/projectiles/CProjectileBeams.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/projectiles/CProjectileFile.h"
#include "tarvon/projectiles/CProjectileKinds.h"

#include <algorithm>
#include <cmath>

namespace {

// Draws a beam between a caster and its target and decides whom it strikes. Each tick, AIUpdate
// first aims, which moves both ends and turns the beam, and then lays the segments; Render draws
// from the count and step left in the members. The order matters, because the layout and the sweep
// read the position, destination and direction that aiming has just set. One beam delivers its
// effects as it is fired, while the other keeps them and posts copies in rounds timed by its tick
// counter, with a hit list deciding who is still due one.
constexpr int16_t kBeamGranularity = 5;
constexpr uint8_t kMaxSegments = 255;
constexpr int32_t kPrimaryRole = 1;
constexpr int32_t kSecondaryRole = 2;

// Half the beam's width by facing.
constexpr int32_t kHalfX[16] = {-20, 25, 19, 10, 0, -10, -19, -25, -27, -25, -19, -10, 0, -10, -19, -24};
constexpr int32_t kHalfY[16] = {0, 8, 14, 18, 20, 18, 14, 8, 0, -8, -14, -18, -20, 18, 14, 8};

void BeamStandsStill(CProjectileCell& cell)
{
    // Sequence 0 agrees with the initial m_shownDirection of 0, for which UpdateFacingSequence
    // changes nothing.
    cell.m_cell->SequenceSet(0);
    cell.m_bAreaLighting = 0;
    cell.m_bLightSpot = 0;
    cell.m_bShadow = 0;
    // Makes UpdateFacingSequence fold the sixteen facings onto sequences 0 to 4: direction 6 shows
    // 2, direction 11 shows 3.
    cell.m_faceGranularity = kBeamGranularity;
    cell.m_travelSound = CResRef();
    cell.m_visualEffectName = CString();
    cell.m_parentId = -1;
}

} // namespace

CPoint Beam::HalfWidth(int32_t direction)
{
    // The mask keeps the index inside the tables: 16 reads entry 0 and -1 reads entry 15.
    return CPoint(kHalfX[direction & 15], kHalfY[direction & 15]);
}

Beam::Aim Beam::AimAtTarget(CProjectileCell& beam, int32_t& heightDelta)
{
    CVasGame* game = GameGetGame();
    if (beam.m_cell != nullptr)
        beam.m_cell->FrameAdvance();
    // A beam fired at a point keeps the destination StartFlight gave it and has no height
    // difference.
    if (beam.m_targetId == -1) {
        heightDelta = 0;
    } else {
        CGameObject* target = nullptr;
        if (game == nullptr
            || game->m_objectRegistry.GetShared(uint32_t(beam.m_targetId), &target) != CGameObjectRegistry::kSuccess
            || target->m_area != beam.m_area) {
            beam.Destroy();
            return Aim::Destroyed;
        }
        beam.m_destination = target->m_position;
        heightDelta = target->m_height - beam.m_height;
    }
    CGameObject* source = nullptr;
    if (game == nullptr
        || game->m_objectRegistry.GetExclusive(uint32_t(beam.m_sourceId), &source) != CGameObjectRegistry::kSuccess)
        return Aim::Frozen;
    auto* creature = source->GetObjectType() == OBJECT_CREATURE ? dynamic_cast<CGameSprite*>(source) : nullptr;
    // A creature is turned along with the beam, so caster and beam share one facing; for other
    // casters the facing is worked out from the two points.
    if (creature != nullptr) {
        beam.m_direction = creature->GetDirectionTo(beam.m_destination);
        creature->SetTargetDirection(beam.m_direction);
    } else {
        beam.m_direction = CProjectileCell::FlightDirection(beam.m_position, beam.m_destination);
    }
    beam.UpdateFacingSequence(nullptr);
    // Comes last, so the facing of a non-creature caster was still measured from the previous
    // tick's start.
    CProjectile::GetAimPoint(beam.m_sourceId, beam.m_position, true);
    return Aim::Aimed;
}

bool Beam::LaySegments(CProjectileCell& beam, uint8_t& segmentCount, CPoint& step)
{
    beam.m_fixedPosition = CProjectileCell::FixedOf(beam.m_position);
    const int64_t dx = int64_t(beam.m_destination.x) - beam.m_position.x;
    // Stretches y into flight space, so 300 across and 300 down becomes (300, 400), a distance of
    // 500.
    const int64_t dy = (int64_t(beam.m_destination.y) - beam.m_position.y) * 4 / 3;
    const int64_t distance = std::llround(std::sqrt(double(dx * dx + dy * dy)));
    bool bLaid = true;
    if (distance == 0) {
        segmentCount = 0;
        bLaid = false;
    } else {
        const int64_t speed = beam.m_speed;
        // Rounds up, so a distance of 500 with segments of 40 gives 13. The cap keeps the count
        // within a byte; as the step is the whole line divided by the count, a capped beam still
        // reaches its end with longer steps. A speed of 0 or less gives no segments, yet the
        // function returns true and the beam lives on.
        segmentCount = speed <= 0 ? 0 : uint8_t(std::min<int64_t>((distance + speed - 1) / speed, kMaxSegments));
        if (segmentCount != 0)
            step = CPoint(int32_t((dx << 10) / segmentCount), int32_t((dy << 10) / segmentCount));
    }
    beam.m_sound.SetPosition(beam.m_position.x, beam.m_position.y, beam.m_height);
    return bLaid;
}

CProjectileScorcher::CProjectileScorcher(const char* cellName) : CProjectileCell(cellName)
{
    BeamStandsStill(*this);
    m_cell->FrameSet(0);
    // One beam segment is two thirds of the first frame's height; without
    // a readable frame the beam has no segments to draw.
    VidPoint size{};
    // The speed of a beam is the length of one segment, not a movement per tick: a frame 60 high
    // gives 40.
    m_speed = m_cell->GetFrameSize(0, 0, size) ? int16_t(size.y * 2 / 3) : 0;
}

void CProjectileScorcher::Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& target,
                               int32_t height, int32_t flag)
{
    (void)height, (void)flag;
    // On false the object has already deleted itself, so no member may be touched after it.
    if (StartFlight(area, sourceId, targetId, target))
        DeliverEffects();
}

void CProjectileScorcher::AIUpdate()
{
    if (m_area == nullptr || ProjectileTimeStopped(*this))
        return;
    if (m_ticksLeft == 0) {
        ProjectileEnd(this);
        return;
    }
    --m_ticksLeft;
    // The tick is already spent, so a beam whose caster cannot be found still runs out.
    if (Beam::AimAtTarget(*this, m_heightDelta) != Beam::Aim::Aimed)
        return;
    // Ends the beam on its next update rather than here, through the zero check above.
    if (!Beam::LaySegments(*this, m_segmentCount, m_segmentStep))
        m_ticksLeft = 0;
}

void CProjectileScorcher::Render()
{
    Beam::Render(*this, m_segmentCount, m_segmentStep, m_heightDelta, m_brightDraw ? kBrightFlags : kPlainFlags);
}

CProjectileNewScorcher::CProjectileNewScorcher(const uint8_t* data, uint32_t size) : CProjectileCell(data, size)
{
    // Replaces the duration that the base constructor took from the resource flags.
    m_duration = kLife;
    m_parentId = -1;
}

void CProjectileNewScorcher::Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& target,
                                  int32_t height, int32_t flag)
{
    (void)height, (void)flag;
    if (!StartFlight(area, sourceId, targetId, target))
        return;
    m_mainTarget = targetId;
    DeliverEffects();
}

void CProjectileNewScorcher::AIUpdate()
{
    if (m_area == nullptr || ProjectileTimeStopped(*this))
        return;
    ++m_tickCount;
    if (m_duration <= 0) {
        ProjectileEnd(this);
        return;
    }
    --m_duration;
    if (Beam::AimAtTarget(*this, m_heightDelta) != Beam::Aim::Aimed)
        return;
    const int32_t t = m_tickCount;
    // With periods 60 and 3 the list empties on ticks 1 and 61, and rounds fall on 1, 4, 7 and so
    // on. Tick 61 is both, so clearing has to come first for that round to hit everyone afresh.
    if (m_clearPeriod > 0 && t % m_clearPeriod == 1)
        m_hitCount = 0;
    if (m_hitPeriod > 0 && t % m_hitPeriod == 1) {
        // The main target is listed before the sweep, which would otherwise hit it again as a
        // crossed object. A target of -1 takes a slot too, but HitObject does nothing for it.
        if (!Listed(m_mainTarget) && m_hitCount < kMaxHits) {
            HitObject(m_mainTarget, true);
            m_hitList[m_hitCount++] = m_mainTarget;
        }
        SweepBeam();
    }
    if (!Beam::LaySegments(*this, m_segmentCount, m_segmentStep))
        m_duration = 0;
}

bool CProjectileNewScorcher::Listed(int32_t id) const
{
    // Looks at the first m_hitCount entries alone, which is why setting the count to 0 is enough
    // to clear the list.
    return std::find(m_hitList, m_hitList + m_hitCount, id) != m_hitList + m_hitCount;
}

void CProjectileNewScorcher::SweepBeam()
{
    if (m_area == nullptr)
        return;
    const CPoint half = Beam::HalfWidth(m_direction);
    // The corners run round the outline, both at the caster's end and then both at the far end;
    // swapping the last two would make the sides cross.
    const CPoint corners[4] = {m_position + half, m_position - half, m_destination - half, m_destination + half};
    CRect bounds(corners[0].x, corners[0].y, corners[0].x, corners[0].y);
    for (const CPoint& corner : corners) {
        bounds.left = std::min(bounds.left, corner.x);
        bounds.top = std::min(bounds.top, corner.y);
        bounds.right = std::max(bounds.right, corner.x);
        bounds.bottom = std::max(bounds.bottom, corner.y);
    }
    CPtrList found{10};
    m_area->GetObjectsInPolygon(bounds, corners, 4, found);
    m_area->GetObjectsInPolygon2(bounds, corners, 4, found);
    for (POSITION at = found.GetHeadPosition(); at != nullptr;) {
        const auto id = int32_t(reinterpret_cast<intptr_t>(found.GetNext(at)));
        // Both queries fill the same list, so an object found twice is skipped the second time
        // because its first hit listed it.
        if (m_hitCount >= kMaxHits || id == m_sourceId || Listed(id))
            continue;
        HitObject(id, false);
        m_hitList[m_hitCount++] = id;
    }
}

void CProjectileNewScorcher::HitObject(int32_t objectId, bool bPrimary)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    CGameObject* source = nullptr;
    if (game == nullptr || objectId == -1
        || game->m_objectRegistry.GetShared(uint32_t(objectId), &object) != CGameObjectRegistry::kSuccess
        || (object->GetObjectType() & OBJECT_SCRIPTED) == 0
        || game->m_objectRegistry.GetShared(uint32_t(m_sourceId), &source) != CGameObjectRegistry::kSuccess)
        return;
    const bool bCasterEveryTarget = (m_extendedFlags & ProjectileFile::kExtCasterEffectsEveryTarget) != 0;
    for (POSITION e = m_effects.GetHeadPosition(); e != nullptr;) {
        const CGameEffect* effect = m_effects.GetNext(e);
        const bool bForCaster = effect->m_targetType == kTargetKindCaster;
        // Without this the caster would receive its own effects once for each object crossed, not
        // just with the main target.
        if (bForCaster && !bPrimary && !bCasterEveryTarget)
            continue;
        // The originals must stay in m_effects for later rounds, so each message gets its own
        // copy.
        CGameEffect* copy = effect->Copy();
        copy->m_areaHitKind = bPrimary ? kPrimaryRole : kSecondaryRole;
        // The caster's own effects go to the caster, as everywhere else.
        GamePostMessage(new CMessageAddEffect(copy, 0, m_sourceId, bForCaster ? m_sourceId : objectId));
    }
}

void CProjectileNewScorcher::Render()
{
    Beam::Render(*this, m_segmentCount, m_segmentStep, m_heightDelta, uint32_t(GetRenderFlags()));
}
