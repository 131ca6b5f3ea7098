// The travelling projectile's set-up, start of flight, aiming and arrival.
#include "tarvon/projectiles/CProjectileCell.h"

#include "pellix/base/PellixRandom.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/projectiles/CProjectileFile.h"
#include "tarvon/projectiles/CVisualEffect.h"

#include <cmath>

namespace {

// Takes an animated projectile from its construction, by cell name or from resource data, through
// its start, its steps and its arrival. StartFlight finds the start point and height, registers
// the object, puts it in the area and sets up the motion; SetGoal then moves it one step towards a
// point, and OnArrival hands over the effects. Positions are kept twice, as world pixels in
// m_position and as flight-space fixed point in m_fixedPosition, and SetGoal derives the first
// from the second. A failed start deletes the object, so callers must heed the result of
// StartFlight before touching it again.
constexpr const char* kDefaultCell = "SPMAGMIS";
// Cells of the search map, for the "right beside the target" test.
constexpr int32_t kSearchCellWidth = 16;
constexpr int32_t kSearchCellHeight = 12;
constexpr int32_t kBesideCellDistance = 2;
// The frames a cell lingers with, per frame of its sequence, when it
// arrives at once.
constexpr int32_t kLingerPerFrame = 15;

// Takes 64-bit differences so that the squares do not overflow an int. The result can be 0, which
// callers check before dividing by it.
int32_t RoundedLength(int64_t dx, int64_t dy)
{
    return int32_t(std::lround(std::sqrt(double(dx * dx + dy * dy))));
}

} // namespace

CPoint CProjectileCell::WorldOf(const CPoint& fixed)
{
    const int64_t y = int64_t(fixed.y) * 3 / 4;
    return CPoint(fixed.x >> 10, int32_t(y >> 10));
}

CPoint CProjectileCell::FixedOf(const CPoint& world)
{
    // Widened before the multiplication so that y does not overflow: a world y of 300 becomes
    // 307200 and then 409600, which WorldOf turns back into 300.
    return CPoint(world.x << 10, int32_t((int64_t(world.y) << 10) * 4 / 3));
}

int16_t CProjectileCell::FlightDirection(const CPoint& from, const CPoint& to)
{
    return CGameSprite::GetDirectionBetweenPoints(CPoint(from.x, from.y * 4 / 3), CPoint(to.x, to.y * 4 / 3));
}

CProjectileCell::CProjectileCell(const char* cellName)
{
    m_cell = std::make_unique<CVidCell>(cellName);
    m_renderFlags = kRenderBase;
    m_duration = kEndlessDuration;
    m_sourceId = 0;
    m_targetId = 0;
    m_speed = kCellNameSpeed;
    m_hitRadius = kCellNameSpeed;
}

CProjectileCell::CProjectileCell(const uint8_t* data, uint32_t size) : CProjectile(data, size)
{
    using namespace ProjectileFile;
    // Gives a default CResRef when the eight bytes would run past the end of the data.
    auto resRef = [&](uint32_t at) { return at + 8 <= size ? CResRef(data + at) : CResRef(); };
    const uint32_t cellFlags = ReadU32(data, size, kCellFlags);

    const CResRef cellName = resRef(kCell);
    m_bVisible = cellName.IsValid() ? 1 : 0;
    // An invisible projectile gets a cell as well, since the code below uses m_cell without a
    // check.
    m_cell = std::make_unique<CVidCell>(cellName.IsValid() ? cellName.GetResRefStr().GetString() : kDefaultCell);
    m_cell->SequenceSet(cellName.IsValid() ? ReadU8(data, size, kCellSequence) : 0);
    if (cellFlags & kCellShadow) {
        m_bShadow = 1;
        const CResRef shadowName = resRef(kShadowCell);
        if (shadowName.IsValid()) {
            m_shadowCell = std::make_unique<CVidCell>(shadowName.GetResRefStr().GetString());
            m_shadowCell->SequenceSet(ReadU8(data, size, kShadowSequence));
        } else {
            // The shadow flag is taken back when no shadow cell is named, so m_bShadow and
            // m_shadowCell agree here.
            m_bShadow = 0;
        }
    }
    // Gradient rows win: the palette bitmap is looked at only when their flag is clear.
    if (cellFlags & kCellGradients) {
        for (uint32_t range = 0; range < kGradientRowCount; ++range)
            SetPaletteRange(int32_t(range), ReadU8(data, size, kGradientRows + range));
    } else if (const CResRef bitmap = resRef(kPaletteBitmap); bitmap.IsValid()) {
        m_paletteBitmap.SetResRef(bitmap.GetResRefStr().GetString());
        m_bBitmapPalette = 1;
    }
    m_bAreaLighting = (cellFlags & kCellAreaTint) != 0 ? 1 : 0;
    m_bHeightMap = (cellFlags & kCellHeightMap) != 0 ? 1 : 0;
    if (cellFlags & kCellLightSpot) {
        m_bLightSpot = 1;
        m_lightWidth = int16_t(ReadU16(data, size, kLightWidth));
        m_lightHeight = int16_t(ReadU16(data, size, kLightHeight));
        m_lightIntensity = ReadU16(data, size, kLightIntensity);
    }
    m_faceGranularity = ReadU8(data, size, kFaceGranularity);
    if (cellFlags & kCellSmoke) {
        m_bSmoke = 1;
        m_smokePeriod = ReadU8(data, size, kSmokePeriod);
        for (uint32_t i = 0; i < kSmokeColorCount; ++i)
            m_smokeColors[i] = ReadU8(data, size, kSmokeColors + i);
        m_smokeAnimation = ReadU16(data, size, kSmokeAnimation);
    }
    for (uint32_t i = 0; i < kTrailCount; ++i) {
        m_trails[i] = resRef(kTrailAnimations + 8 * i);
        m_trailPeriods[i] = ReadU16(data, size, kTrailPeriods + 2 * i);
    }
    m_trailFlags = ReadU32(data, size, kTrailFlags);

    m_renderFlags = kRenderBase;
    if (cellFlags & kCellRender8)
        m_renderFlags |= 0x8;
    if (cellFlags & kCellRender200)
        m_renderFlags |= 0x200;
    m_duration = (m_extendedFlags & kExtThreePhase) ? kThreePhaseDuration : kEndlessDuration;
    if (m_extendedFlags & kExtJitter) {
        const int32_t s = int32_t(m_speed) * 1024;
        // The range is lopsided: a speed of 10 gives -20480 to 10240, or -20 to +10 pixels a step,
        // which SetGoal adds to the velocity on both axes.
        m_jitterMin = CPoint(-2 * s, -2 * s);
        m_jitterMax = CPoint(s, s);
    }
    m_bTimedFlight = (m_extendedFlags & kExtTimedFlight) != 0 ? 1 : 0;
    m_sourceId = 0;
    m_targetId = 0;
}

CProjectileCell::~CProjectileCell() = default;

void CProjectileCell::SetPaletteRange(int32_t range, int32_t row)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || m_cell == nullptr || range < 0 || range >= 7)
        return;
    m_palette.SetRange(range, row, game->m_masterPalette);
    m_cell->SetPalette(m_palette);
}

void CProjectileCell::Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& target, int32_t height,
                           int32_t flag)
{
    (void)height, (void)flag;
    // The result can be ignored because nothing touches the object afterwards, even if it deleted
    // itself.
    StartFlight(area, sourceId, targetId, target);
}

bool CProjectileCell::StartFlight(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& target)
{
    using namespace ProjectileFile;
    CVasGame* game = GameGetGame();
    // Nobody holds a projectile that cannot start: it goes, effects and all.
    if (game == nullptr || area == nullptr) {
        delete this;
        return false;
    }
    m_sourceId = sourceId;
    m_targetId = targetId;

    CPoint targetPosition = target;
    bool bCreatureTarget = false;
    // The rectangle used for a creature whose animation cannot supply one; half its height, 32,
    // then goes into the drop.
    CRect targetRect(0, 0, 64, 64);
    CGameObject* targetObject = nullptr;
    if (targetId != -1) {
        if (game->m_objectRegistry.GetShared(uint32_t(targetId), &targetObject) != CGameObjectRegistry::kSuccess) {
            delete this;
            return false;
        }
        // The object's present position replaces the point the caller passed.
        targetPosition = targetObject->m_position;
        if (targetObject->GetObjectType() == OBJECT_CREATURE) {
            bCreatureTarget = true;
            auto* creature = dynamic_cast<CGameSprite*>(targetObject);
            if (creature != nullptr && creature->m_pAnimation != nullptr) {
                CPoint reference;
                creature->m_pAnimation->GetBoundingRect(targetRect, reference);
            }
        }
    }

    CPoint start;
    int32_t h = 0;
    // A falling projectile starts over the target at the height of the view, and this branch needs
    // no source object.
    if (m_extendedFlags & (kExtFallFromTop | kExtFallWithDrift)) {
        start = targetPosition;
        h = area->m_view.m_viewRect.Height();
        if (m_extendedFlags & kExtFallWithDrift) {
            // The sideways travel over the whole fall: a height of 600 at speed 20 takes 30 steps,
            // and with m_hitRadius 10 that is 300 pixels. Both flags together start it on the
            // left, drift alone on the right.
            const int32_t offset = (h / Speed()) * m_hitRadius;
            start.x += (m_extendedFlags & kExtFallFromTop) ? -offset : offset;
        }
    } else {
        CGameObject* source = nullptr;
        if (game->m_objectRegistry.GetShared(uint32_t(sourceId), &source) != CGameObjectRegistry::kSuccess) {
            delete this;
            return false;
        }
        h = GetTargetHitHeight(source);
        if (m_extendedFlags & kExtArriveAtOnce) {
            start = target;
            if (targetObject != nullptr)
                GetAimPoint(targetId, start, true);
        } else {
            start = source->m_position;
            GetAimPoint(sourceId, start, true);
            if (source->GetObjectType() == OBJECT_CREATURE) {
                const int32_t cx = targetPosition.x / kSearchCellWidth - start.x / kSearchCellWidth;
                const int32_t cy = targetPosition.y / kSearchCellHeight - start.y / kSearchCellHeight;
                // True for the same search cell and its eight neighbours. From (100, 100) to (120,
                // 110) the cells differ by 1 and 1, the sum is 2, and the projectile starts at the
                // creature's position instead of its aim point.
                if (cx * cx + cy * cy <= kBesideCellDistance)
                    start = source->m_position;
            }
        }
    }

    if (!m_visualEffectName.IsEmpty()) {
        const CResRef name(m_visualEffectName);
        m_visualEffectId = CVisualEffect::StartMadeBy(*this, name, area, start, targetId, targetPosition, h, 0, -1);
        CGameObject* visual = nullptr;
        if (m_visualEffectId != -1
            && game->m_objectRegistry.GetExclusive(uint32_t(m_visualEffectId), &visual)
                   == CGameObjectRegistry::kSuccess) {
            if (auto* effect = dynamic_cast<CVisualEffect*>(visual)) {
                effect->m_speed = m_speed;
                effect->m_flags |= CVisualEffect::kFlagCellsFollowHeight;
            }
        }
    }

    const int64_t dx = int64_t(targetPosition.x) - start.x;
    const int64_t dy = int64_t(targetPosition.y) - start.y;
    // This is the square of the distance, with 16/9 as the square of the 4/3 stretch: 300 by 300
    // gives 90000 + 160000 = 250000. It is clamped to fit 32 bits.
    m_flightDistance = int32_t(std::min<int64_t>(dx * dx + dy * dy * 16 / 9, INT32_MAX));
    // Must run before the distance is overwritten with 1 for targets that are not creatures. A
    // squared distance of 250000 at speed 20 gives 500 / 20 + 1 = 26 ticks.
    if (m_bTimedFlight)
        m_duration = int16_t(int32_t(std::sqrt(double(m_flightDistance))) / Speed() + 1);
    if (bCreatureTarget) {
        // Measures the drop from the start height to half the height of the creature's rectangle:
        // 50 with a rectangle 64 high gives 18.
        m_startDrop = int16_t(h - (targetRect.bottom - targetRect.top) / 2);
        m_dropSoFar = m_startDrop;
    } else {
        m_startDrop = 0;
        m_dropSoFar = 0;
        m_flightDistance = 1;
    }

    uint32_t id = 0;
    if (game->m_objectRegistry.Add(&id, this, 0) != CGameObjectRegistry::kSuccess) {
        delete this;
        return false;
    }
    m_id = int32_t(id);
    // The other players start the carried visual too, owned by this
    // projectile (the message's target): posted once the projectile has
    // its id.
    if (!m_visualEffectName.IsEmpty())
        GamePostMessage(new CMessageStartVEF(CResRef(m_visualEffectName), area->m_resourceName.GetResRefStr(), start,
                                             targetPosition, int16_t(h), targetId, m_id));
    AddToArea(area, start, h, m_drawList);
    PlaySound(m_travelSound, m_bTravelSoundLoops, 0);

    m_fixedPosition = FixedOf(start);
    m_destination = targetPosition;
    m_direction = FlightDirection(start, targetPosition);
    // From here on the flag means that the arrival has been dealt with. It has to be cleared after
    // the duration was worked out from it and before OnArrival, which would otherwise skip the
    // effects.
    m_bTimedFlight = 0;

    if (m_extendedFlags & kExtArriveAtOnce) {
        // Only an endless duration is replaced, so a three-phase one stays. A sequence of 10
        // frames lingers for 151 ticks.
        if (m_duration == kEndlessDuration && m_cell != nullptr)
            m_duration = int16_t(kLingerPerFrame * m_cell->GetSequenceLength(m_cell->m_nCurrentSequence) + 1);
        m_flightDistance = 1;
        m_startDrop = 0;
        m_dropSoFar = 0;
        // Delivers the effects during the start itself; with this flag OnArrival does not destroy
        // the projectile, so its animation can play on.
        OnArrival();
    } else if (m_extendedFlags & kExtStraightBounce) {
        const int64_t fx = dx;
        const int64_t fy = dy * 4 / 3;
        const int32_t length = RoundedLength(fx, fy);
        if (length == 0) {
            m_duration = 0;
        } else {
            // The velocity is per step in 1/1024 pixel. For (300, 400), length 500 and speed 20 it
            // is (12288, 16384), or 12 and 16 pixels, whose length is 20 again.
            m_velocity = CPoint(int32_t((fx << 10) * m_speed / length), int32_t((fy << 10) * m_speed / length));
        }
    }
    return true;
}

void CProjectileCell::SetGoal(const CPoint& point)
{
    m_direction = FlightDirection(m_position, point);
    const int64_t dx = int64_t(point.x) - m_position.x;
    const int64_t dy = (int64_t(point.y) - m_position.y) * 4 / 3;
    const int32_t length = RoundedLength(dx, dy);
    // At the goal there is no direction to divide out, so the velocity becomes a nudge of 1/1024
    // pixel and the destination is left alone.
    if (length != 0) {
        m_destination = point;
        m_velocity.x = int32_t((dx << 10) * m_speed / length) + m_drift.x;
        m_velocity.y = int32_t((dy << 10) * m_speed / length) + m_drift.y;
        const int32_t rangeX = m_jitterMax.x - m_jitterMin.x;
        const int32_t rangeY = m_jitterMax.y - m_jitterMin.y;
        // The masked random number stays below 32768, so the shift yields 0 to range - 1: the
        // minimum can occur, the maximum cannot.
        if (rangeX > 0)
            m_velocity.x += m_jitterMin.x + int32_t((int64_t(rangeX) * (PellixRand() & 0x7FFF)) >> 15);
        if (rangeY > 0)
            m_velocity.y += m_jitterMin.y + int32_t((int64_t(rangeY) * (PellixRand() & 0x7FFF)) >> 15);
    } else {
        m_velocity = CPoint(1, 1);
    }
    m_fixedPosition.x += m_velocity.x;
    m_fixedPosition.y += m_velocity.y;
    // Moves a drift towards zero without crossing it: 5 with a decay of 3 goes to 2 and then to 0.
    auto decay = [this](int32_t& drift) {
        if (drift > 0)
            drift = drift > m_driftDecay ? drift - m_driftDecay : 0;
        else if (drift < 0)
            drift = -drift > m_driftDecay ? drift + m_driftDecay : 0;
    };
    decay(m_drift.x);
    decay(m_drift.y);
    // Derived from the fixed-point position, which keeps the fractions of a pixel from one step to
    // the next.
    m_position = WorldOf(m_fixedPosition);
    if (m_visualEffectId != -1) {
        CVasGame* game = GameGetGame();
        CGameObject* visual = nullptr;
        if (game != nullptr
            && game->m_objectRegistry.GetExclusive(uint32_t(m_visualEffectId), &visual)
                   == CGameObjectRegistry::kSuccess)
            visual->m_height = m_height;
    }
}

void CProjectileCell::OnArrival()
{
    // A second call skips the sound, shake and effects, so they are not handed over twice.
    if (!m_bTimedFlight) {
        // On false nothing is delivered, and the projectile is neither marked as arrived nor
        // destroyed here.
        if (!NotifyParent())
            return;
        PlaySound(m_arrivalSound, m_bArrivalSoundLoops, 1);
        EndCarriedVisualEffect();
        if (m_screenShake != 0) {
            const int32_t v = m_screenShake;
            GamePostMessage(new CMessageScreenShake(int16_t(v), int8_t(v), int8_t(v), 1, m_id, m_id));
        }
        DeliverEffects();
    }
    m_bTimedFlight = 1;
    if ((m_extendedFlags & ProjectileFile::kExtArriveAtOnce) == 0)
        Destroy();
}

void CProjectileCell::UpdateFacingSequence(CVidCell* cell)
{
    const bool own = cell == nullptr;
    if (own)
        cell = m_cell.get();
    // The shown direction is compared for a passed-in cell too, but recorded only for the
    // projectile's own. Another cell must therefore be updated first; after the own one the
    // directions match and it would be skipped.
    if (cell == nullptr || m_faceGranularity == 1 || m_shownDirection == m_direction)
        return;
    // Directions 9 to 15 reuse the sequences of 7 to 1, so 12 shows 4. With granularity 5 the
    // range folds once more, and 7 shows 1.
    int32_t c = m_direction <= 8 ? m_direction : 16 - m_direction;
    if (m_faceGranularity == 5 && c > 4)
        c = 8 - c;
    cell->SequenceSet(c);
    if (own)
        m_shownDirection = m_direction;
}

void CProjectileCell::AddTargetingOverlay(CGameArea* area)
{
    // The area is the projectile's from here on, as the preview's markers
    // are drawn in it; the projectile enters its lists only when fired.
    m_area = area;
    // A null area is still stored above, but no line is added for it.
    if (area != nullptr && (m_extendedFlags & ProjectileFile::kExtScorcher) != 0)
        area->m_view.AddTargetLine(m_position, 0, 0, kOverlayColour);
}
