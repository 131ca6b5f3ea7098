// The travelling projectile's tick: its animation, smoke, the flight toward
// a point or a (moving) target, the straight bouncing flight, and what it
// leaves behind.
#include "tarvon/projectiles/CProjectileCell.h"

#include "pellix/base/PellixRandom.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/objects/CGameTemporal.h"
#include "tarvon/projectiles/CGameFireball3d.h"
#include "tarvon/projectiles/CProjectileFile.h"
#include "tarvon/projectiles/CSparkleCluster.h"
#include "tarvon/projectiles/CVisualEffect.h"

#include <algorithm>

namespace {

constexpr int32_t kBlocked = 255;
constexpr int32_t kSearchCellWidth = 16;
constexpr int32_t kSearchCellHeight = 12;
// A smoke puff lives this many ticks and fades from half-way.
constexpr uint16_t kSmokeLife = 20;
constexpr uint8_t kSmokeFade = 10;
constexpr uint16_t kSparkleKind = 1;
constexpr uint16_t kSparkleBursts = 25;

CPoint SearchCell(const CPoint& world)
{
    return CPoint(world.x / kSearchCellWidth, world.y / kSearchCellHeight);
}

} // namespace

// Three-phase cells use sequences 0, b and 2b as opening, loop and ending; a sky strike with 9
// sequences has b = 3 and plays 0, 3 and 6. Returns true once the projectile has been destroyed,
// and the caller must then stop at once.
bool CProjectileCell::AnimateCell()
{
    if (m_cell != nullptr) {
        if (m_extendedFlags & ProjectileFile::kExtThreePhase) {
            const int32_t b = (m_extendedFlags & ProjectileFile::kExtSkyStrike) ? m_cell->GetNumberSequences() / 3 : 1;
            if (m_duration > 0) {
                m_cell->FrameAdvance();
                // The end of the middle sequence also comes here, so it restarts and loops until
                // the duration runs out.
                if (m_cell->IsEndOfSequence()) {
                    m_cell->SequenceSet(b);
                    m_cell->FrameSet(0);
                }
            } else {
                // Keeps AIUpdate from ending the projectile on its duration: it lowers this 1 to
                // 0, and the next tick comes back here until the last sequence has played out.
                m_duration = 1;
                if (m_cell->m_nCurrentSequence != 2 * b) {
                    m_cell->SequenceSet(2 * b);
                    m_cell->FrameSet(0);
                } else if (m_cell->IsEndOfSequence()) {
                    Destroy();
                    return true;
                } else {
                    m_cell->FrameAdvance();
                }
            }
        } else {
            m_cell->FrameAdvance();
        }
    }
    if (m_shadowCell != nullptr)
        m_shadowCell->FrameAdvance();
    return false;
}

void CProjectileCell::MakeSmoke()
{
    if (!m_bSmoke || m_area == nullptr)
        return;
    // The counter runs round its byte: a period of 0 puffs every 256 ticks.
    if (++m_smokeCounter != m_smokePeriod)
        return;
    m_smokeCounter = 0;
    // Back along the step by 4/3, 1 and 2/3 of it, in world 1/1024 pixel.
    static constexpr int32_t kBackNumerator[3] = {4, 3, 2};
    for (int32_t puff = 0; puff < 3; ++puff) {
        const int32_t jx = int32_t((PellixRand() & 0x7FFF) % 5) - 2;
        const int32_t jy = int32_t((PellixRand() & 0x7FFF) % 5) - 2;
        // A step of 3072 (3 pixels) along x sets the puffs back 4096, 3072 and 2048, that is 4, 3
        // and 2 pixels. The y step is first scaled by 3/4 to bring it to world measure.
        const int64_t backX = int64_t(m_velocity.x) * kBackNumerator[puff] / 3;
        const int64_t backY = int64_t(m_velocity.y) * 3 / 4 * kBackNumerator[puff] / 3;
        const CPoint at(int32_t((int64_t(m_position.x + jx) << 10) - backX),
                        int32_t((int64_t(m_position.y + jy) << 10) - backY));
        CGameTemporal* temporal =
            CGameTemporal::Create(m_smokeAnimation, GetProjectileType(), m_smokeColors, CResRef(), m_area, at,
                                  -m_height, CPoint(0, 0), uint64_t(kSmokeFade) << 16 | kSmokeLife, m_drawList);
        if (temporal != nullptr && (m_projectileFlags & ProjectileFile::kFlagSaveWithEffects))
            temporal->m_renderBit = CGameFireball3d::kRenderBitTemporal;
    }
}

void CProjectileCell::LeaveSparkle()
{
    if (!m_bSparkleTrail || m_area == nullptr)
        return;
    auto* cluster = new CSparkleCluster(m_sparkleColor, kSparkleKind, kSparkleBursts);
    cluster->AddToArea(m_area, m_position, m_height, m_drawList);
}

// A period of 0 switches its slot off, and the first slot that is due wins. With periods 4, 2 and
// 0, count 2 starts trail 1 and count 4 starts only trail 0.
void CProjectileCell::LeaveTrail(const CPoint& from)
{
    ++m_trailCounter;
    for (int32_t i = 0; i < 3; ++i) {
        if (m_trailPeriods[i] == 0 || m_trailCounter % m_trailPeriods[i] != 0)
            continue;
        CVisualEffect::StartMadeBy(*this, m_trails[i], m_area, from, m_id, from, m_height, 1, 0);
        return;
    }
}

// One tick runs animation and smoke, then the lifetime, then either the bouncing flight or the
// flight to m_destination. The aimed flight leaves its sparkle and trail last, and not on a tick
// that arrives or ends.
void CProjectileCell::AIUpdate()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || m_area == nullptr)
        return;
    if (game->m_bTimeStop && game->m_nTimeStopCaster != m_id)
        return;
    if (AnimateCell())
        return;
    MakeSmoke();
    if ((m_projectileFlags & ProjectileFile::kFlagEndless) == 0) {
        // Tested before it is lowered, so a duration of 2 allows two ticks of flight and ends the
        // projectile on the third.
        if (m_duration <= 0) {
            Destroy();
            return;
        }
        --m_duration;
    }
    if (m_extendedFlags & ProjectileFile::kExtStraightBounce) {
        if (BounceStep())
            Destroy();
        return;
    }
    const CPoint startOfTick = m_position;
    const int64_t dx = int64_t(m_destination.x) - m_position.x;
    const int64_t dy = int64_t(m_destination.y) - m_position.y;
    const int64_t reach = int64_t(m_speed) + 1;
    // Being within about one step counts as arrived: speed 10 gives a reach of 11, and offsets of
    // 8 and 7 give 113 against 121. Comparing squares in 64 bits avoids both a root and an
    // overflow.
    if (dx * dx + dy * dy <= reach * reach) {
        m_position = m_destination;
        m_fixedPosition = FixedOf(m_destination);
        OnArrival();
        return;
    }
    if (m_flightDistance == 0) {
        OnArrival();
        return;
    }
    if (m_targetId == -1) {
        // Sinks by its speed but stays above the ground: from 25 at speed 10 it goes to 15, then
        // 5, and remains there.
        if (m_height - m_speed > 0)
            m_height -= m_speed;
        SetGoal(m_destination);
    } else {
        CGameObject* target = nullptr;
        // A target that is gone or has changed area ends the flight without OnArrival.
        if (game->m_objectRegistry.GetShared(uint32_t(m_targetId), &target) != CGameObjectRegistry::kSuccess
            || target->m_area != m_area) {
            Destroy();
            return;
        }
        const CPoint goal = target->m_position;
        if (!m_bKeepHeight) {
            const int64_t tx = int64_t(goal.x) - m_position.x;
            const int64_t ty = int64_t(goal.y) - m_position.y;
            // A squared length with y stretched by 4/3: offsets of 30 and 30 give 900 + 1600 =
            // 2500, the square of 50.
            const int64_t distance = tx * tx + ty * ty * 16 / 9;
            const int32_t drop = int32_t(std::clamp<int64_t>(
                int64_t(m_startDrop) * distance / std::max(m_flightDistance, 1), INT16_MIN, INT16_MAX));
            // Only the change since the last tick is applied: when drop goes from 16 to 10 the
            // height falls by 6. The clamp above lets the value fit the stored int16_t.
            m_height += drop - m_dropSoFar;
            m_dropSoFar = int16_t(drop);
        }
        // A shadow or light spot ties the drawing to the ground, so height and frame together must
        // fit in kLargestFrame. Unlike the limit in Render, this one changes m_height itself.
        if ((m_bShadow || m_bLightSpot) && m_cell != nullptr) {
            VidPoint size{};
            if (m_cell->GetCurrentFrameSize(size) && m_height + size.y > kLargestFrame)
                m_height = std::max(kLargestFrame - size.y, 0);
        }
        SetGoal(goal);
        m_destination = goal;
    }
    LeaveSparkle();
    m_sound.SetPosition(m_position.x, m_position.y, 0);
    LeaveTrail(startOfTick);
}

bool CProjectileCell::BounceStep()
{
    // Kept because walls are tested only when the step enters another search cell: with y
    // unchanged, x from 15 to 16 is tested and x from 17 to 30 is not.
    const CPoint old = m_position;
    m_fixedPosition.x += m_velocity.x;
    m_fixedPosition.y += m_velocity.y;
    m_position = WorldOf(m_fixedPosition);
    if (m_fixedPosition.x < 0 || m_fixedPosition.y < 0 || m_position.x < 0 || m_position.y < 0)
        return true;
    if (m_position.x >= m_area->m_view.m_nAreaWidth || m_position.y >= m_area->m_view.m_nAreaHeight)
        return true;

    // The line test leaves out the cell it ends in; a step into a wall
    // cell is blocked all the same.
    if (SearchCell(old) != SearchCell(m_position)
        && (!m_area->HasLineOfSight(old, m_position, m_terrainTable, 0, 0)
            || m_area->m_searchMap.GetCellCost(SearchCell(m_position), m_terrainTable, nullptr, 0) >= kBlocked)) {
        if ((m_extendedFlags & ProjectileFile::kExtBounce) == 0)
            return true;
        // The bounce that finds the count at 0 is still made, but it is the last: a count of 2
        // gives three bounces, and the next wall ends the flight.
        if (m_bounces <= 0)
            m_extendedFlags &= ~ProjectileFile::kExtBounce;
        --m_bounces;
        auto blocked = [this](int32_t fixedX, int32_t fixedY) {
            const CPoint world = WorldOf(CPoint(fixedX, fixedY));
            return m_area->m_searchMap.GetCellCost(SearchCell(world), m_terrainTable, nullptr, 0) >= kBlocked;
        };
        auto reverseY = [this] {
            // Undoes the step and takes it the other way: y 1000 with velocity 300 had reached
            // 1300 and now goes to 700, with velocity -300.
            m_fixedPosition.y -= 2 * m_velocity.y;
            m_velocity.y = -m_velocity.y;
        };
        auto reverseX = [this] {
            m_fixedPosition.x -= 2 * m_velocity.x;
            m_velocity.x = -m_velocity.x;
        };
        // The larger part of the velocity is turned first, if the mirrored spot is free. Otherwise
        // the other part turns, and when that spot is blocked too, both are turned and the
        // projectile goes back the way it came.
        if (std::abs(m_velocity.x) < std::abs(m_velocity.y)) {
            if (!blocked(m_fixedPosition.x, m_fixedPosition.y - 2 * m_velocity.y)) {
                reverseY();
            } else {
                reverseX();
                if (blocked(m_fixedPosition.x, m_fixedPosition.y))
                    reverseY();
            }
        } else {
            if (!blocked(m_fixedPosition.x - 2 * m_velocity.x, m_fixedPosition.y)) {
                reverseX();
            } else {
                reverseY();
                if (blocked(m_fixedPosition.x, m_fixedPosition.y))
                    reverseX();
            }
        }
        m_position = WorldOf(m_fixedPosition);
        m_direction = FlightDirection(
            m_position, WorldOf(CPoint(m_fixedPosition.x + m_velocity.x, m_fixedPosition.y + m_velocity.y)));
    }
    LeaveSparkle();

    // Unless the flight is endless the duration falls by one a tick, so objects are struck on
    // every other tick. Nothing records who was struck: an object still in range at the next scan
    // gets the effects again.
    if (m_duration & 1) {
        CVasGame* game = GameGetGame();
        CPtrList found{10};
        const CAIObjectType& anyone = CAIObjectType::AnyObject;
        const int32_t range = std::max<int32_t>(m_hitRadius - 1, 0);
        m_area->GetObjectsInRange(m_position, anyone, range, m_terrainTable, found, 1, 1);
        m_area->GetBackObjectsInRange(m_position, anyone, range, m_terrainTable, found, 1, 0, 1);
        bool bFirst = true;
        for (POSITION at = found.GetHeadPosition(); at && game;) {
            const auto id = int32_t(reinterpret_cast<intptr_t>(found.GetNext(at)));
            CGameObject* object = nullptr;
            if (game->m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess)
                continue;
            if ((object->GetObjectType() & OBJECT_SCRIPTED) == 0)
                continue;
            if (object->GetObjectType() == OBJECT_CREATURE) {
                const auto* creature = dynamic_cast<const CGameSprite*>(object);
                if (creature != nullptr
                    && creature->m_derivedStats.m_projectileImmunities.Contains(GetProjectileType()))
                    continue;
            }
            // The caster's own effects go out with the first object hit.
            for (POSITION e = m_effects.GetHeadPosition(); e;) {
                const CGameEffect* effect = m_effects.GetNext(e);
                if (effect->m_targetType != kTargetKindCaster)
                    GamePostMessage(new CMessageAddEffect(effect->Copy(), 0, m_sourceId, id));
                else if (bFirst)
                    GamePostMessage(new CMessageAddEffect(effect->Copy(), 0, m_sourceId, m_sourceId));
            }
            // Reached only for an object that passed the tests above, so a skipped one does not
            // use up the caster's effects.
            bFirst = false;
        }
    }
    m_sound.SetPosition(m_position.x, m_position.y, 0);
    return false;
}
