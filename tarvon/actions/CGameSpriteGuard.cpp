// Behaviours for a whole fight: guarding a circle around a point (27),
// protecting another object (87) and running away from one (29, 184, 354,
// 355). Each step decides whom to fight or where to go; the attack round
// and the walking do the rest.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/actions/FightingFields.h"
#include "pellix/base/PellixRandom.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/rules/CItem.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Guarding and protecting share one shape: GuardingAbility supplies the weapon ability or the step
// ends early, an enemy is chosen, and EngageWithin decides whether to ignore, approach or strike
// it. Both divide the action's radius by 16 before measuring with it. Running away does not use
// those helpers. It keeps its progress in m_nRunAwayCounter and in the current path or path
// search, so each call has to read that state before it picks a new goal. The step code returned
// says whether the action goes on, ends or fails.
constexpr int16_t kActionMoveToPoint = 23;
constexpr int16_t kActionRunAway = 29;
constexpr int16_t kActionRunAwayNoInterrupt = 184;
constexpr int16_t kActionRunAwayNoLeave = 354;
constexpr int16_t kSeqReady = 7;
constexpr int32_t kTypeRegion = 0x41;
constexpr int32_t kGuardReturnCells = 3;
constexpr int32_t kProtectRadiusUnbounded = 5000;
constexpr int32_t kProtectKeepCells = 6;
constexpr uint8_t kTerrainEdge = 14;
constexpr int16_t kKindVanishes = 1;
constexpr uint8_t kMoraleFull = 20;
constexpr int32_t kLeaveDelay = 900;
// A squared distance in search cells. Eight cells straight away gives 64 and still counts as
// close; eight by one gives 65 and does not.
constexpr int32_t kCloseCells2 = 65;
constexpr int32_t kMirrorEvery = 15;
constexpr int32_t kGoalTries = 480;


// A portrait slot of -1 means the creature is not in the party. Without a game nobody counts as a
// member.
bool IsMember(const CGameSprite& creature)
{
    CVasGame* game = GameGetGame();
    return game != nullptr && game->GetPortraitSlot(creature.m_id) != -1;
}

// The larger of the two axis gaps, in search cells, so a diagonal neighbour is one cell away. A
// gap of 2 across and 3 down gives 3.
int32_t Chebyshev(const CPoint& a, const CPoint& b)
{
    const CPoint ca = SearchCellOfPoint(a);
    const CPoint cb = SearchCellOfPoint(b);
    return std::max(std::abs(ca.x - cb.x), std::abs(ca.y - cb.y));
}

// A walk that arrived or gave up leaves the behaviour running.
int16_t KeepOn(int16_t walk)
{
    // Any other code passes through unchanged. Without the folding, the end of one walk would be
    // reported as the end of the whole guard or protect action.
    return walk == -1 || walk == -2 ? 1 : walk;
}

// Works on a copy, and both limits are inclusive: x = -40 becomes 0, and an x beyond the width
// becomes the width itself.
CPoint ClampIntoArea(const CGameArea& area, CPoint point)
{
    point.x = std::clamp(point.x, 0, area.m_view.m_nAreaWidth);
    point.y = std::clamp(point.y, 0, area.m_view.m_nAreaHeight);
    return point;
}

} // namespace

// Null has two causes. With an empty or invalid slot number a best weapon is chosen now, so a
// later call can find one. With a launcher, a drained ability or an invalid item nothing is
// changed. Both callers answer null with STEP_INTERRUPTIBLE, so the action is not failed over it.
const uint8_t* CGameSprite::GuardingAbility()
{
    CItem* weapon = m_nSelectedWeaponSlot >= 0 && m_nSelectedWeaponSlot < kSlotCount
                        ? m_items[m_nSelectedWeaponSlot]
                        : nullptr;
    if (weapon == nullptr) {
        SelectBestWeapon();
        return nullptr;
    }
    const int16_t index = int16_t(m_nSelectedWeaponAbility);
    const uint8_t* ability = weapon->IsValid() ? weapon->GetAbility(index) : nullptr;
    if (ability == nullptr || ability[Fight::kType] == Fight::kLauncher || IsDrainedAbility(*weapon, index, ability))
        return nullptr;
    return ability;
}

// Sorts the enemy into three bands by squared distance. With radius 10 and reach 2, a squared
// distance above 144 is ignored, one from 5 to 144 makes the creature walk closer, and 4 or less
// is a strike.
int16_t CGameSprite::EngageWithin(CGameSprite* enemy, const uint8_t* ability, int32_t radius, int32_t reach)
{
    const int32_t d2 = AttackDistance2(enemy->m_position, ability[Fight::kType] == Fight::kRanged);
    // Widened to 64 bits because the radius comes from the action: a sum above 46340 would
    // overflow when squared in 32 bits.
    const int64_t outer = int64_t(radius) + reach;
    if (int64_t(d2) > outer * outer)
        return STEP_INTERRUPTIBLE;
    if (d2 > reach * reach)
        return KeepOn(MoveToObject(enemy));
    return StrikeInReach(enemy);
}

// The callers finish the running action right after this, so the guard has to be inserted again as
// a copy or it would be lost. The walk is inserted second so that it comes ahead of that copy.
void CGameSprite::WalkBackToGuard()
{
    CAIAction back(kActionMoveToPoint, m_curAction.m_point, 0, -1);
    back.m_int3 = 1;
    InsertAction(m_curAction);
    InsertAction(back);
}

// Checks in a fixed order: a usable weapon, the distance to the post, an enemy in sight, and last
// a smaller drift from the post. The post comes before the enemy, so a guard lured too far turns
// back instead of chasing.
int16_t CGameSprite::GuardArea()
{
    // The guard needs a weapon ability; its post and radius come with the
    // action.
    const uint8_t* ability = GuardingAbility();
    if (ability == nullptr)
        return STEP_INTERRUPTIBLE;
    // Whole division: 160 gives 10, and 15 gives 0.
    const int32_t radius = m_curAction.m_int1 / 16;
    const CPoint& post = m_curAction.m_point;
    // Too far from the post to strike from it: walk back first.
    if (AttackDistance2(post, ability[Fight::kType] == Fight::kRanged) > radius * radius) {
        WalkBackToGuard();
        return STEP_FINISHED;
    }
    // The nearest enemy in sight.
    const int32_t id = m_area != nullptr
                           ? m_area->GetNearestObject(m_id, GetAIType().GetOpposingEAType(), GetVisibleDistance(),
                                                      GetVisibleTerrainTable(), 1, CanSeeInvisible(), 0, 0)
                           : -1;
    // Stays null when nothing was found, the registry lookup fails or the object is no creature.
    // All of these fall through to the stray check below.
    CGameSprite* enemy = nullptr;
    if (CVasGame* game = GameGetGame(); game != nullptr && id != -1) {
        CGameObject* object = nullptr;
        if (game->m_objectRegistry.GetShared(uint32_t(id), &object) == CGameObjectRegistry::kSuccess)
            enemy = Fight::AsCreature(object);
    }
    // An enemy is fought within the guarded radius and the weapon's reach.
    if (enemy != nullptr) {
        // Half the guard's own personal space is added to the weapon range. With a space of 3 and
        // a range of 1 the reach is 1 + 1 + 1 = 3. The enemy's size plays no part here, unlike in
        // ProtectObject.
        const int32_t reach = int32_t(Fight::U16(ability, Fight::kRange)) + (((PersonalSpace() - 1) >> 1) & 0xFF) + 1;
        return EngageWithin(enemy, ability, radius, reach);
    }
    // Without one, a guard strayed from its post walks back.
    if (Chebyshev(m_position, post) >= kGuardReturnCells) {
        WalkBackToGuard();
        return STEP_FINISHED;
    }
    return STEP_INTERRUPTIBLE;
}

// Both placeholder records mean that no attacker is noted, and they are sorted out before the
// lookup. The result is also null when the record leads to no creature, so callers need only one
// test.
CGameSprite* CGameSprite::ResolveAttacker(const CAIObjectType& record)
{
    if (record.SameIdentity(CAIObjectType::NoObject) || record.SameIdentity(CAIObjectType::PlainObject))
        return nullptr;
    return Fight::AsCreature(record.FindObjectOfType(this, Fight::kTypeCreature, 0));
}

int16_t CGameSprite::ProtectObject(CGameObject* ward)
{
    // The ward must be there, and the protector needs a weapon ability; radius
    // 0 protects at any distance.
    if (ward == nullptr)
        return STEP_FAILED;
    // The ward may be something other than a creature; the presence test then does not apply.
    CGameSprite* wardCreature = Fight::AsCreature(ward);
    if (wardCreature != nullptr && !wardCreature->IsPresent())
        return STEP_FAILED;
    const uint8_t* ability = GuardingAbility();
    if (ability == nullptr)
        return STEP_INTERRUPTIBLE;
    // The division comes before the test for 0, so action values from 1 to 15 also protect at any
    // distance.
    int32_t radius = m_curAction.m_int1 / 16;
    if (radius == 0)
        radius = kProtectRadiusUnbounded;
    // The opponent: who last attacked the ward or the protector; with both, the
    // protector's alignment chooses (by chance, always the protector's
    // attacker, or the ward's).
    const bool scripted = (ward->GetObjectType() & 0x01) != 0;
    // The type bit tested above guards this cast: only an object that carries it is read for a
    // last attacker. Any other ward counts as never attacked.
    const CAIObjectType& wardRecord =
        scripted ? static_cast<CGameAIBase*>(ward)->m_lastAttacker : CAIObjectType::NoObject;
    const bool emptyA = wardRecord.SameIdentity(CAIObjectType::NoObject) ||
                        wardRecord.SameIdentity(CAIObjectType::PlainObject);
    CGameSprite* a = emptyA ? nullptr : ResolveAttacker(wardRecord);
    CGameSprite* b = ResolveAttacker(m_lastAttacker);
    CGameSprite* opponent = nullptr;
    if (emptyA || a == nullptr) {
        opponent = b;
    } else if (b == nullptr) {
        opponent = a;
    } else {
        // The low digit decides for high digits 1 to 3: 2 leaves it to chance and 3 picks the
        // protector's own attacker. Every other value, such as 0x21, picks the ward's attacker.
        switch (GetAIType().m_alignment) {
        case 0x12:
        case 0x22:
        case 0x32:
            opponent = (PellixRand() & 0x4000) ? a : b;
            break;
        case 0x13:
        case 0x23:
        case 0x33:
            opponent = b;
            break;
        default:
            opponent = a;
            break;
        }
    }
    // An opponent is fought, unless both are party members.
    if (opponent != nullptr && !(IsMember(*this) && IsMember(*opponent))) {
        // Here the personal space of both fighters lengthens the reach.
        const int32_t reach =
            int32_t(Fight::U16(ability, Fight::kRange)) + ReachCells(PersonalSpace(), opponent->PersonalSpace()) + 1;
        // This returns for an opponent out of range too, so the walk to the ward below happens
        // only when there is no opponent to consider.
        return EngageWithin(opponent, ability, radius, reach);
    }
    // Without one, the protector stays near the ward.
    if (Chebyshev(m_position, ward->m_position) > std::min(kProtectKeepCells, radius))
        return KeepOn(MoveToObject(ward));
    return STEP_INTERRUPTIBLE;
}

// Looks at the eight neighbouring cells and leaves out the creature's own.
bool CGameSprite::NextToEdgeTerrain() const
{
    if (m_area == nullptr)
        return false;
    const CPoint cell = SearchCellOfPoint(m_position);
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx)
            if ((dx != 0 || dy != 0) &&
                m_area->m_searchMap.GetTerrainClass(CPoint(cell.x + dx, cell.y + dy)) == kTerrainEdge)
                return true;
    return false;
}

// Runs as a chain of early exits: a missing threat, the step count, leaving the area, then a goal
// away from the threat. A step that sets no new goal may still strike an enemy within reach before
// it returns.
int16_t CGameSprite::RunAwayFrom(CGameObject* from)
{
    const int16_t id = m_curAction.m_actionId;
    // Running needs something to run from in the same area.
    const int16_t running = id == kActionRunAwayNoInterrupt || id == kActionRunAwayNoLeave ? STEP_BUSY : STEP_INTERRUPTIBLE;
    if (from == nullptr || m_area == nullptr || from->m_area != m_area)
        return STEP_FAILED;
    CGameSprite* fromCreature = Fight::AsCreature(from);
    if (fromCreature != nullptr && !fromCreature->IsPresent())
        return STEP_FAILED;
    // The run lasts its count of steps, then the creature stands ready.
    const int16_t old = m_nRunAwayCounter++;
    // The value before the increment is compared, and strictly. With a count of 3 the old values
    // 0, 1, 2 and 3 keep running, and the fifth call finishes and resets the counter for the next
    // run.
    if (old > m_curAction.m_int1) {
        m_nRunAwayCounter = 0;
        if (m_nSequence != kSeqReady) {
            GamePostMessage(new CMessageDropPath(m_id, m_id));
            GamePostMessage(new CMessageSetSequence(uint8_t(kSeqReady), m_id, m_id));
        }
        return STEP_FINISHED;
    }
    // A stranger running for good leaves by the area's edge or a travel region.
    if ((id == kActionRunAway || id == kActionRunAwayNoInterrupt) && !IsMember(*this)) {
        // Only action 184 leaves by the edge; action 29 goes on to the travel region.
        if (id == kActionRunAwayNoInterrupt && NextToEdgeTerrain()) {
            if (m_nCreatureKind == kKindVanishes) {
                m_bRemoveMe = 1;
            } else {
                m_baseStats.m_morale = kMoraleFull;
                // The destination is the area and position it already stands in, facing the other
                // way: direction 3 becomes 11, and 12 becomes 4.
                MoveToArea(CString(m_area->m_resourceName.GetResRefStr()), m_position,
                           int16_t((m_nDirection + 8) % 16), kLeaveDelay, 0, m_position);
            }
            return STEP_FINISHED;
        }
        // Skipped while a path exists or is being searched, so a walk under way is not started
        // over. Once the path is used up this is entered again, and the exit is used when
        // MoveToObject reports that it has finished.
        if (m_pPath == nullptr && m_pPathSearch == nullptr) {
            const int32_t regionId =
                m_area->GetNearestTravelRegion(m_id, GetVisibleDistance(), GetVisibleTerrainTable(), 0, 0);
            if (regionId != -1) {
                CGameObject* region = FindTargetOfType(Fight::Naming(regionId), kTypeRegion);
                const int16_t walk = MoveToObject(region);
                if (walk != STEP_FINISHED)
                    return walk;
                m_baseStats.m_morale = kMoraleFull;
                return UseAreaExit(region);
            }
        }
    }
    // A goal away from the threat.
    const CPoint cellHere = SearchCellOfPoint(m_position);
    const CPoint cellThere = SearchCellOfPoint(from->m_position);
    const int32_t dx = cellHere.x - cellThere.x;
    const int32_t dy = cellHere.y - cellThere.y;
    bool accepted = false;
    if (dx * dx + dy * dy < kCloseCells2) {
        // Close to it, now and then the point mirrored away from it.
        if (m_nRunAwayCounter % kMirrorEvery == 0) {
            // Twice the own position minus the threat's: standing at x 500 with the threat at 470
            // gives 530. The clamp keeps the goal inside the area.
            const CPoint goal = ClampIntoArea(*m_area, m_position + m_position - from->m_position);
            m_lastSearchDestination = goal;
            MoveToPoint(goal, 0);
            accepted = true;
        }
    } else if (m_pPath == nullptr && m_pPathSearch == nullptr) {
        // Away on both axes first, then away on one, then toward.
        const int32_t signX = from->m_position.x <= m_position.x ? 1 : -1;
        const int32_t signY = from->m_position.y <= m_position.y ? 1 : -1;
        // Attempts 0 to 119 go away on both axes, 120 to 359 flip one axis at random, and 360 to
        // 479 flip both. The test for 360 has to come first, since the test for 120 would also
        // match.
        for (int32_t attempt = 0; attempt < kGoalTries && !accepted; ++attempt) {
            int32_t sx = signX;
            int32_t sy = signY;
            if (attempt >= 360) {
                sx = -sx;
                sy = -sy;
            } else if (attempt >= 120) {
                if (PellixRand() & 1)
                    sx = -sx;
                else
                    sy = -sy;
            }
            // The mask keeps the random number from being negative, so the offsets run from 16 to
            // 215 across and from 12 to 211 down.
            const int32_t ox = 16 + (PellixRand() & 0x7FFF) % 200;
            const int32_t oy = 12 + (PellixRand() & 0x7FFF) % 200;
            const CPoint goal = ClampIntoArea(*m_area, CPoint(m_position.x + sx * ox, m_position.y + sy * oy));
            if (!m_area->HasLineOfSight(m_position, goal, GetVisibleTerrainTable(), 0, GetVisibleDistance()))
                continue;
            accepted = true;
            m_lastSearchDestination = goal;
            // A goal clamped back onto the creature's own spot counts as accepted but starts no
            // walk.
            if (goal != m_position)
                MoveToPoint(goal, 0);
        }
        if (accepted)
            return running;
    }
    // With nowhere to go, a melee weapon strikes the nearest enemy in reach.
    if (!accepted) {
        // Also reached while an earlier path is still being walked, and on the close steps between
        // two mirrored goals, because nothing was accepted then either.
        CItem* weapon = m_nSelectedWeaponSlot >= 0 && m_nSelectedWeaponSlot < kSlotCount
                            ? m_items[m_nSelectedWeaponSlot]
                            : nullptr;
        const int16_t index = int16_t(m_nSelectedWeaponAbility);
        const uint8_t* ability = weapon != nullptr && weapon->IsValid() ? weapon->GetAbility(index) : nullptr;
        if (ability != nullptr && ability[Fight::kType] != Fight::kRanged && ability[Fight::kType] != Fight::kLauncher &&
            !IsDrainedAbility(*weapon, index, ability)) {
            const int32_t reach = fromCreature != nullptr ? ReachCells(PersonalSpace(), fromCreature->PersonalSpace()) : 0;
            // Cells are turned back into area units for the search: reach 1 and range 1 give (1 +
            // 1 + 1) * 16 = 48.
            const int32_t range = (reach + int32_t(Fight::U16(ability, Fight::kRange)) + 1) * 16;
            const int32_t enemyId = m_area->GetNearestObject(m_id, GetAIType().GetOpposingEAType(), range,
                                                             GetTerrainTable(), 1, CanSeeInvisible(), 0, 0);
            CGameObject* object = nullptr;
            CVasGame* game = GameGetGame();
            if (enemyId != -1 && game != nullptr &&
                game->m_objectRegistry.GetShared(uint32_t(enemyId), &object) == CGameObjectRegistry::kSuccess)
                if (CGameSprite* enemy = Fight::AsCreature(object)) {
                    if (m_nAttackStepCounter == -2)
                        m_nAttackStepCounter = -1;
                    // The result of the strike is dropped on purpose of flow: the action keeps
                    // reporting the run's own step code.
                    AttackRoundStep(enemy);
                }
        }
    }
    return running;
}
