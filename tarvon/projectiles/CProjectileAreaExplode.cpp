// The area projectile's explosions: who is caught (circle, cone, rotated
// rectangle or rays), the per-target projectiles that carry its effects to
// them, and the sound and sights of the blast.
#include "tarvon/projectiles/CProjectileArea.h"

#include "pellix/base/PellixRandom.h"
#include "pellix/video/CVidPoly.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameChunk.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/projectiles/CGameFireball3d.h"
#include "tarvon/projectiles/CProjectileFile.h"
#include "tarvon/projectiles/CVisualEffect.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Explode picks the shape of a blast: it hands rectangles to SweepRectangle and rays to FireRays,
// and treats the rest as a circle or cone. Circle and rectangle first gather object ids into a
// list; Walk then filters them one by one, has MakeTargetProjectile load a child for each and
// fires it. ShowExplosion must come after the walk, because it can move the destination that the
// cone test reads and because it looks at the affected count the walk leaves behind. Between the
// steps objects travel as ids and are looked up in the registry again before use.
constexpr int32_t kTargetHeight = 50;
constexpr int32_t kSecondaryHeight = 30;
constexpr int32_t kVisualHeight = 32;
constexpr int kExplosionChannel = 14;
// Search map costs from this value up keep the jitter in ShowExplosion from moving the destination
// to that cell.
constexpr int32_t kBlocked = 255;
constexpr uint8_t kFragmentColour = 0x47;
constexpr uint8_t kFragmentLifetime = 128;
constexpr uint8_t kFragmentFade = 32;
// What a creature costs against the affected count by its effective level.
constexpr int32_t kLevelCost[9] = {1, 1, 2, 2, 2, 10, 10, 20, 20};
constexpr double kPi = 3.14159265358979323846;
// The temporal ids the two ring animations are drawn with.
constexpr uint16_t kRingCellTemporal = 0xF00;
constexpr uint16_t kRingRingTemporal = 0xF01;

// An id can outlive its object, so callers must expect null for an object that is no longer
// registered as well as for a missing game.
CGameObject* Resolve(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (game == nullptr || game->m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess)
        return nullptr;
    return object;
}

// Null passes through, so the result of Resolve can be handed straight in.
CGameSprite* AsCreature(CGameObject* object)
{
    return object != nullptr && object->GetObjectType() == OBJECT_CREATURE ? dynamic_cast<CGameSprite*>(object)
                                                                           : nullptr;
}

// Turns the x axis toward the y axis about the origin and rounds to whole pixels: (10, 0) by 90
// degrees gives (0, 10).
CPoint Rotate(const CPoint& p, double degrees)
{
    const double r = degrees * kPi / 180.0;
    const double c = std::cos(r), s = std::sin(r);
    return CPoint(int32_t(std::lround(p.x * c - p.y * s)), int32_t(std::lround(p.x * s + p.y * c)));
}

// Both ends are included, so -5 to 5 has 11 outcomes. The high end must not lie below the low one,
// or the modulus could become zero.
int32_t RandomBetween(int32_t low, int32_t high)
{
    return low + int32_t((PellixRand() & 0x7FFF) % (high - low + 1));
}

} // namespace

// The search is centred on the current position, not on the destination. Front objects stand first
// in the list, so they use up a limited affected count before those of the back list.
void CProjectileArea::Collect(int32_t radius, int32_t sight, CPtrList& out)
{
    // The whole front list: the projectile's own place in it is where it
    // was listed, which its flight has left behind.
    m_area->GetObjectsInRange(m_position, m_targetType, radius, m_terrainTable, out, sight, m_bSearchOption);
    m_area->GetBackObjectsInRange(m_position, m_targetType, radius, m_terrainTable, out, sight, 0, m_bSearchOption);
}

// Sight is required here even when m_bIgnoreSight lets the explosion itself reach past walls.
bool CProjectileArea::AnyoneWithin(int32_t radius)
{
    // Whatever matches the specifier sets the trap off, scripted or not;
    // only the trap itself, whose own type matches an open specifier, does
    // not count.
    CPtrList near{10};
    Collect(radius, 1, near);
    for (POSITION at = near.GetHeadPosition(); at;)
        if (int32_t(reinterpret_cast<intptr_t>(near.GetNext(at))) != m_id)
            return true;
    return false;
}

// True means the creature is spared. Each check is first reduced to 0 or 1 and then negated if its
// flag asks for it, so the combinations below work on final answers.
bool CProjectileArea::ChecksLeaveOut(CGameSprite* creature, CGameSprite* caster) const
{
    using namespace ProjectileFile;
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return false;
    auto check = [&](uint16_t row, uint16_t value, bool negate) {
        const int result = game->m_ruleTables.CheckSpellProtection(row, creature, caster, value) != 0 ? 1 : 0;
        return negate ? 1 - result : result;
    };
    const int c1 = check(m_firstCheckRow, m_firstCheckValue, (m_extendedFlags & kExtNegateFirstCheck) != 0);
    const bool negateSecond = (m_extendedFlags & kExtNegateSecondCheck) != 0;
    // With this flag either check alone spares the creature. Without it the first must hold, and
    // the second too when it has a row: results 1 and 0 spare the creature here but not below.
    if (m_extendedFlags & kExtBothChecks) {
        if (c1 == 1)
            return true;
        return check(m_secondCheckRow, m_secondCheckValue, negateSecond) == 1;
    }
    if (c1 == 0)
        return false;
    if (m_secondCheckRow == 0)
        return true;
    return check(m_secondCheckRow, m_secondCheckValue, negateSecond) != 0;
}

// The allowance is reduced only when the object is accepted. Anything that is not a creature, and
// any creature when cost by level is off, costs 1; that needs no comparison because Walk has
// already made sure the count is above zero.
bool CProjectileArea::CostLeavesOut(CGameObject* object, int32_t& count) const
{
    CGameSprite* creature = AsCreature(object);
    int32_t cost = 1;
    if (creature != nullptr && (m_areaFlags2 & ProjectileFile::kArea2CostByLevel)) {
        // In this mode the level itself is the price, and a creature above m_levelLimit is left
        // out however much of the count remains.
        if (m_areaFlags2 & ProjectileFile::kArea2FixedCount) {
            cost = creature->m_derivedStats.m_level1;
            if (cost > m_levelLimit || cost > count)
                return true;
        } else {
            // Levels above 8 have no table entry and are left out; negative ones are priced as
            // level 0. With a count of 12, a level 5 creature takes 10, a level 6 one is then
            // refused, and a level 4 one takes the last 2.
            const int32_t level = creature->m_derivedStats.GetEffectiveLevel(creature->GetAIType().m_class);
            if (level > 8)
                return true;
            cost = kLevelCost[std::max(level, 0)];
            if (cost > count)
                return true;
        }
    }
    count -= cost;
    return false;
}

// bEnded tells the caller that an id could not be resolved and the walk was cut short. The result
// becomes true once an object passes the filters, even if the limit then refuses it or no child
// could be made.
bool CProjectileArea::Walk(CPtrList& found, int32_t bNewcomersOnly, bool bCircle, bool& bEnded)
{
    using namespace ProjectileFile;
    bool bReached = false;
    bEnded = false;
    // The walk spends a local copy, so a repeating area starts each explosion with the full count
    // unless the jitter flag stores the remainder at the end.
    int32_t count = m_affectedCount;
    int32_t bFirst = 1;
    CGameSprite* caster = AsCreature(Resolve(m_sourceId));
    const bool bChecks = m_firstCheckRow != 0 && (m_extendedFlags & kExtChecksChooseTargets) != 0;
    for (POSITION at = found.GetHeadPosition(); at;) {
        const auto id = int32_t(reinterpret_cast<intptr_t>(found.GetNext(at)));
        // A cone leaves its caster out even without m_bSkipCaster; the rectangle obeys that flag
        // alone.
        if (id == m_sourceId && (bCircle ? (m_bCone || m_bSkipCaster) : m_bSkipCaster))
            continue;
        CGameObject* object = Resolve(id);
        // The ids after this one are not visited, the remaining count is not stored, and both
        // callers return 1 without showing the explosion.
        if (object == nullptr) {
            bEnded = true;
            return bReached;
        }
        if ((object->GetObjectType() & OBJECT_SCRIPTED) == 0)
            continue;
        CGameSprite* creature = AsCreature(object);
        // A creature is tested where an area projectile last reached it.
        const CPoint test = creature != nullptr ? creature->m_areaEffectPoint : object->m_position;
        if (bChecks && creature != nullptr && ChecksLeaveOut(creature, caster))
            continue;
        // Someone whose last recorded point already lay inside the trigger radius and in sight is
        // no newcomer. Vertical distance counts 4/3, which makes the circle an ellipse on the map:
        // with a radius of 120, a point 90 straight below gives 16 * 8100 / 9 = 14400 and is just
        // inside.
        if (bCircle && bNewcomersOnly) {
            const int64_t dx = int64_t(test.x) - m_position.x;
            const int64_t dy = int64_t(test.y) - m_position.y;
            const int64_t r = m_triggerRadius;
            if (dx * dx + 16 * dy * dy / 9 <= r * r
                && m_area->HasLineOfSight(m_position, test, m_terrainTable, 0, 0))
                continue;
        }
        // The cone opens from the position toward the destination and tests where the object
        // stands now, not the recorded point used for newcomers.
        if (bCircle && m_bCone) {
            const CPoint vector(object->m_position.x - m_position.x, object->m_position.y - m_position.y);
            const CPoint aim(m_destination.x - m_position.x, m_destination.y - m_position.y);
            // Wider cones are tested by the gap behind them: a width of 270 leaves out whatever
            // lies in the 90 degree arc around the opposite direction.
            if (m_coneWidth <= 180) {
                if (!IsWithinArc(vector, m_coneWidth, aim))
                    continue;
            } else if (IsWithinArc(vector, 360 - m_coneWidth, CPoint(-aim.x, -aim.y))) {
                continue;
            }
        }
        // This point lives on the creature, so other area projectiles read the same one. It is
        // written before the limit is asked, so a creature refused for its cost also counts as
        // reached in the next newcomer test.
        if (bCircle && creature != nullptr)
            creature->m_areaEffectPoint = creature->m_position;
        // The per-target projectile is made before the limit is asked: the
        // caster's own effects go out with the first one made, also when the
        // limit then leaves that object out. They go out once an explosion
        // unless they are to go with every target.
        bReached = true;
        // The unique_ptr destroys the child when the limit below breaks off or skips; ownership is
        // given up only at the moment of firing.
        std::unique_ptr<CProjectile> projectile(MakeTargetProjectile(bFirst));
        if ((m_extendedFlags & kExtCasterEffectsEveryTarget) == 0)
            bFirst = 0;
        // An empty count ends the walk, while a creature that is merely too expensive is passed
        // over so that cheaper ones further on can still be taken.
        if (m_bLimitAffected) {
            if (count <= 0)
                break;
            if (CostLeavesOut(object, count))
                continue;
        }
        if (projectile != nullptr)
            projectile.release()->Fire(m_area, m_id, id, object->m_position, kTargetHeight, 0);
    }
    // ShowExplosion reads this remainder to decide whether the projectile stays armed, so it has
    // to be stored before the explosion is shown.
    if (m_extendedFlags & kExtJitter)
        m_affectedCount = count;
    return bReached;
}

// The order of the tests matters: rectangles and rays return before the proximity test, so they go
// off without anyone having stepped near.
int32_t CProjectileArea::Explode(int32_t bNewcomersOnly)
{
    if (m_area == nullptr)
        return 0;
    if (m_extendedFlags & ProjectileFile::kExtRotatedRect)
        return SweepRectangle();
    if (m_rayCount > 0)
        return FireRays();
    // The trigger radius only decides whether the trap goes off; the victims are then gathered
    // with the explosion radius.
    if (m_bProximity && !AnyoneWithin(m_triggerRadius))
        return 0;
    CPtrList found{10};
    Collect(m_explosionRadius, m_bIgnoreSight ? 0 : 1, found);
    bool bEnded = false;
    const bool bReached = Walk(found, bNewcomersOnly, true, bEnded);
    if (bEnded)
        return 1;
    // An ordinary explosion is shown even when it catches nobody. A trap that was set off but
    // whose walk reached no one stays silent, yet still reports 1.
    if (!m_bProximity || bReached)
        ShowExplosion();
    return 1;
}

// Neither the newcomer test nor the cone test applies here, and the creatures' recorded points are
// left as they are. The explosion radius is half the length and the trigger radius half the width:
// 100 and 20 make a rectangle of 200 by 40.
int32_t CProjectileArea::SweepRectangle()
{
    // The corners are worked out at the first explosion and kept, so the rectangle does not turn
    // when the caster walks on. A caster that can't be found is replaced by the projectile's own
    // position.
    if (!m_bRectangleReady) {
        const int32_t e = m_explosionRadius, t = m_triggerRadius;
        CGameObject* caster = Resolve(m_sourceId);
        const CPoint toward = caster != nullptr ? caster->m_position : m_position;
        // One direction step is a sixteenth of a turn. Direction 4 gives 90 degrees, which takes
        // the corner (100, 20) to (-20, 100) before the destination is added.
        const double degrees = FlightDirection(m_position, toward) * 22.5;
        const CPoint corners[4] = {{-e, -t}, {e, -t}, {e, t}, {-e, t}};
        for (int i = 0; i < 4; ++i) {
            const CPoint turned = Rotate(corners[i], degrees);
            m_corners[i] = CPoint(turned.x + m_destination.x, turned.y + m_destination.y);
        }
        m_bRectangleReady = 1;
    }
    // Right and bottom lie one past the outermost corner, so the box has at least one pixel each
    // way even if the corners coincide.
    CRect bounds(m_corners[0].x, m_corners[0].y, m_corners[0].x + 1, m_corners[0].y + 1);
    for (const CPoint& corner : m_corners) {
        bounds.left = std::min(bounds.left, corner.x);
        bounds.top = std::min(bounds.top, corner.y);
        bounds.right = std::max(bounds.right, corner.x + 1);
        bounds.bottom = std::max(bounds.bottom, corner.y + 1);
    }
    CPtrList inside{10};
    // The polygon searches are given no target type, so the matching is done afterwards on the
    // collected ids.
    m_area->GetObjectsInPolygon(bounds, m_corners, 4, inside);
    m_area->GetObjectsInPolygon2(bounds, m_corners, 4, inside);
    CPtrList found{10};
    for (POSITION at = inside.GetHeadPosition(); at;) {
        void* entry = inside.GetNext(at);
        CGameObject* object = Resolve(int32_t(reinterpret_cast<intptr_t>(entry)));
        if (object != nullptr && object->GetAIType().Matches(m_targetType, m_bSearchOption, !m_bSearchOption))
            found.AddTail(entry);
    }
    bool bEnded = false;
    Walk(found, 0, false, bEnded);
    if (bEnded)
        return 1;
    ShowExplosion();
    // Unlike the circle, the blast has been shown even when this returns 0. A matching object
    // inside gives 1 even if the walk then left it out.
    return found.IsEmpty() ? 0 : 1;
}

// Rays carry the effects outward themselves: no objects are collected, no explosion is shown, and
// the result is 1 even if the first ray is refused.
int32_t CProjectileArea::FireRays()
{
    // The pixel position and the fixed-point one must be moved together, since both describe the
    // same place.
    m_position = m_destination;
    m_fixedPosition = FixedOf(m_destination);
    const int32_t t = m_triggerRadius;
    for (int32_t ray = 1; ray <= m_rayCount; ++ray) {
        // Zero for each ray keeps the effects meant for the caster from being sent at all.
        int32_t bFirst = 0;
        CProjectile* projectile = MakeTargetProjectile(bFirst);
        // Refused by the game's budget: so would every further ray be.
        if (projectile == nullptr)
            break;
        // The lifetime is the flight time over the explosion radius, rounded down, plus one tick:
        // radius 200 at speed 15 gives 13 + 1 = 14.
        projectile->m_duration = int16_t(m_explosionRadius / Speed() + 1);
        // The cone width serves as the angle between rays: at 45, eight rays point at 45, 90 and
        // so on up to 360 degrees from the diagonal (t, t).
        const CPoint turned = Rotate(CPoint(t, t), double(ray) * m_coneWidth);
        projectile->Fire(m_area, m_id, -1, CPoint(m_destination.x + turned.x, m_destination.y + turned.y), m_height,
                         m_sparkleColor);
    }
    return 1;
}

// The returned child is not yet in flight and belongs to the caller. When the child is refused,
// null comes back before the effects are looked at, so that call sends nothing to the caster
// either.
CProjectile* CProjectileArea::MakeTargetProjectile(int32_t& bFirst)
{
    CProjectile* projectile = MakeChild(m_perTargetProjectile);
    if (projectile == nullptr)
        return nullptr;
    projectile->m_travelSound = CResRef();
    for (POSITION at = m_effects.GetHeadPosition(); at;) {
        CGameEffect* copy = m_effects.GetNext(at)->Copy();
        if (copy == nullptr)
            continue;
        // Effects aimed at the caster never ride on the child. Their copy goes to the caster by
        // message, or is deleted here when it is not wanted, because nothing else would own it.
        if (copy->m_targetType == kTargetKindCaster) {
            if (bFirst)
                GamePostMessage(new CMessageAddEffect(copy, 0, m_sourceId, m_sourceId));
            else
                delete copy;
            continue;
        }
        copy->m_flags |= 0x4;
        projectile->AddEffect(copy);
    }
    return projectile;
}

// A numerator of 30 with a divisor of 4 gives 480 / 4 = 120. 1 with a divisor of 100 rounds down
// to 0, and 5000 without a divisor gives 80000, so both fall back to the kind's own step.
int32_t CProjectileArea::RingStep() const
{
    // 16 x the numerator, divided by the divisor when it is not 0; what does
    // not make a step of 1 to 65535 pixels leaves the ring kind's own.
    if (m_ringTimeNumerator <= 0)
        return 0;
    int32_t step = 16 * int32_t(m_ringTimeNumerator);
    if (m_ringTimeDivisor != 0)
        step /= m_ringTimeDivisor;
    return step > 0 && step <= 0xFFFF ? step : 0;
}

void CProjectileArea::ShowExplosion()
{
    using namespace ProjectileFile;
    if (m_explosionSound.IsValid()) {
        CSound sound;
        sound.SetResRef(m_explosionSound);
        sound.SetChannel(kExplosionChannel, m_area);
        sound.SetFireForget(1);
        sound.PlayAtPosition(m_position.x, m_position.y, 0, 0);
    }
    // This block comes before the secondary projectile and the ring, so both already get the moved
    // destination.
    if (m_extendedFlags & kExtJitter) {
        const int32_t rangeX = m_jitterMax.x - m_jitterMin.x;
        const int32_t rangeY = m_jitterMax.y - m_jitterMin.y;
        // The random part stays below the range: limits of -4 and 4 add -4 to 3. An axis without a
        // range is left alone, and its minimum is not added either.
        if (rangeX > 0)
            m_velocity.x += m_jitterMin.x + int32_t((int64_t(rangeX) * (PellixRand() & 0x7FFF)) >> 15);
        if (rangeY > 0)
            m_velocity.y += m_jitterMin.y + int32_t((int64_t(rangeY) * (PellixRand() & 0x7FFF)) >> 15);
        // Clamped at zero because RandomBetween needs its low end not above its high end.
        const int32_t half = std::max(m_triggerRadius / 2, 0);
        const CPoint moved(m_destination.x + RandomBetween(-half, half), m_destination.y + RandomBetween(-half, half));
        // Pixels become search map cells of 16 by 12; a blocked cell leaves the destination where
        // it was.
        if (m_area->m_searchMap.GetCellCost(CPoint(moved.x / 16, moved.y / 12), m_terrainTable, nullptr, 0) < kBlocked)
            m_destination = moved;
        // Disarmed as long as some of the count is left. Without a limit the walk never lowers the
        // count, so it does not run out.
        if (m_affectedCount != 0)
            m_bArmed = 0;
    }
    if (m_bSecondary) {
        CProjectile* secondary = MakeChild(m_secondaryProjectile);
        if (secondary != nullptr) {
            // Without the bounce flag the secondary flies in the name of the same source and
            // carries none of the effects. With it, it gets copies of them, takes the old target
            // as its source and has no target of its own.
            if ((m_extendedFlags & kExtBounce) == 0) {
                secondary->Fire(m_area, m_sourceId, m_targetId, m_destination, kSecondaryHeight, m_sparkleColor);
            } else {
                secondary->m_duration = int16_t(m_delay);
                const bool bCaster = (m_extendedFlags & kExtCasterEffectsEveryTarget) != 0;
                for (POSITION at = m_effects.GetHeadPosition(); at;) {
                    const CGameEffect* effect = m_effects.GetNext(at);
                    if (effect->m_targetType == kTargetKindCaster && !bCaster)
                        continue;
                    if (CGameEffect* copy = effect->Copy())
                        secondary->AddEffect(copy);
                }
                m_destination = m_position;
                secondary->Fire(m_area, m_targetId, -1, m_destination, m_height, 0);
            }
        }
    }
    // Ring kind is cleared at the end of the block, so the projectile makes one ring attempt at
    // most, even when the budget refuses it.
    if (m_ringKind != kNoRing && m_explosionRadius != 0) {
        uint8_t colours[7];
        std::fill(std::begin(colours), std::end(colours), m_ringColor);
        // The low 16 bits hold the delay times the explosions left, and bit 16 marks a cone: delay
        // 10 with 3 explosions gives 30, or 65566 for a cone.
        const uint32_t base = (uint32_t(m_delay) * uint32_t(std::max<int16_t>(m_explosionCount, 0)) & 0xFFFF)
                              | uint32_t(m_bCone ? 1 : 0) << 16;
        auto* ring = new CGameFireball3d(m_ringKind, GetProjectileType(), colours, m_explosionRadius,
                                         m_speed & 0xFF, 1, m_projectileFlags, base, m_coneWidth, m_destination);
        // When the animation is to play as a separate visual effect, the ring does not wear it as
        // well.
        if (!m_bExplosionIsVisual && m_explosionAnimation.IsValid())
            ring->SetCell(m_explosionAnimation.GetResRefStr().GetString(),
                          (m_areaFlags2 & kArea2PassExplosion) != 0 ? 1 : 0);
        if (m_ringSpreadAnimation.IsValid())
            ring->SetSound(m_ringSpreadAnimation.GetResRefStr().GetString());
        if (m_ringKind == CGameFireball3d::kKindCustom)
            ring->SetFlags(m_areaFlags2);
        if (const int32_t step = RingStep(); step > 0)
            ring->m_step = uint16_t(step);
        ring->m_lineage = ChildLineage();
        CVasGame* game = GameGetGame();
        if (game != nullptr && !game->m_sourceBudget.Admit(ring->m_lineage, "Blast ring of projectile",
                                                            m_explosionAnimation.GetResRefStr().GetString())) {
            delete ring;
        } else if (ring->AddRingToArea(m_area, m_position, m_height, m_drawList)) {
            // The two ring animations dress the temporals the ring makes
            // from now on; the second one lives as long as the projectile
            // is kept.
            const uint16_t extra = uint16_t(((m_areaFlags2 & kArea2RingDraw4) ? 0x10 : 0)
                                            | ((m_areaFlags2 & kArea2RingDraw200) ? 0x2 : 0));
            if (m_firstRingAnimation.IsValid()) {
                ring->m_cellCustomCell = m_firstRingAnimation.GetResRefStr();
                ring->m_bCellEmission = 1;
                ring->m_cellTemporalId = uint16_t(kRingCellTemporal + extra);
            }
            if (m_secondRingAnimation.IsValid()) {
                ring->m_ringCustomCell = m_secondRingAnimation.GetResRefStr();
                ring->m_bRingEmission = 1;
                ring->m_ringTemporalId = uint16_t(kRingRingTemporal + extra);
                ring->m_bKeep = (m_projectileFlags & kFlagEndless) != 0 ? 1 : 0;
            }
        }
        m_ringKind = kNoRing;
    }
    if (m_bFragments) {
        // Between 10 and 25 pieces, each leaving in one of 16 directions at speed 3, 6 or 9.
        const int32_t count = 10 + ((PellixRand() >> 11) & 0xF);
        uint8_t colours[7];
        std::fill(std::begin(colours), std::end(colours), kFragmentColour);
        for (int32_t i = 0; i < count; ++i) {
            const CPoint at(m_position.x + RandomBetween(-5, 5), m_position.y + RandomBetween(-5, 5));
            const int32_t speed = 3 * RandomBetween(1, 3);
            const CPoint velocity = Rotate(CPoint(speed, 0), RandomBetween(0, 15) * 22.5);
            CGameChunk::Create(m_fragmentAnimation, colours, CResRef(), m_area, at, velocity, -m_height,
                               CGameChunk::Pack(speed, kFragmentLifetime, kFragmentFade));
        }
    }
    if (m_bExplosionIsVisual) {
        // Cleared only here, after the ring block has read the flag, so the first explosion does
        // not use the animation twice.
        if (m_extendedFlags & kExtExplosionOnce)
            m_bExplosionIsVisual = 0;
        CGameObject* caster = (m_extendedFlags & kExtExplosionAtCaster) ? Resolve(m_sourceId) : nullptr;
        if (caster != nullptr)
            CVisualEffect::StartMadeBy(*this, m_explosionAnimation, m_area, caster->m_position, m_id, m_position,
                                       kVisualHeight, 0, -1);
        else
            CVisualEffect::StartMadeBy(*this, m_explosionAnimation, m_area, m_position, m_id, CPoint(-1, -1),
                                       kVisualHeight, 0, -1);
    }
}
