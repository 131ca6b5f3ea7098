// The area's searches for objects near an object or a point. They run over
// the draw lists by id and never change an object.
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameAreaFrontWalk.h"
#include "pellix/base/PellixRandom.h"
#include "pellix/video/CVidPoly.h"
#include "tarvon/area/AreaObjectEffects.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/script/CAIObjectType.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t kStateUnseen = 0x10;
constexpr uint32_t kStateSkippable = 0x1;
// Size of the fixed array in GetNearestDoor, which stops collecting once it is full.
constexpr int kMostDoors = 128;

// Gives null for anything but a creature, so callers can test and cast in one step. The object
// itself must not be null.
const CGameSprite* AsCreature(const CGameObject* object)
{
    return object->GetObjectType() == CGameObject::kTypeCreature ? static_cast<const CGameSprite*>(object) : nullptr;
}


// The creature filters of the searches: active (all three activity flags)
// and targetable (its body shows a health bar). Other objects pass.
bool ActiveAndTargetable(const CGameObject* object)
{
    const CGameSprite* creature = AsCreature(object);
    if (creature == nullptr)
        return true;
    // A creature without an animation counts as targetable, so the presence test alone decides for
    // it.
    return creature->IsPresent() && (creature->m_pAnimation == nullptr || creature->m_pAnimation->IsTargetable());
}

// Unseen to a searcher that cannot see the invisible: the invisibility state
// of the creature or of the statistics in force.
bool Unseen(const CGameSprite* creature)
{
    return (creature->m_derivedState & kStateUnseen) || (creature->GetActiveStats().m_stateFlags & kStateUnseen);
}

// The creature filters of the searches from an object.
bool PassedOverBySource(const CGameSprite* creature, const CGameObject* source, int32_t seeInvisible,
                        int32_t skipFlag1, int32_t skipDead)
{
    // One reason is enough to pass the creature over. The immunity test looks from the candidate's
    // side: a creature whose immunities match the source's type is not found by that source.
    return (skipFlag1 && (creature->m_derivedState & kStateSkippable)) ||
           creature->GetActiveStats().m_creatureImmunities.Matches(source->GetAIType()) ||
           (Unseen(creature) && !seeInvisible) ||
           (skipDead && (creature->m_derivedState & CGameSprite::kStateDead));
}

// The n + 1 nearest so far, filled with range² + 1 so that only objects in
// range enter; an empty place keeps id -1.
class CRanking {
public:
    // n counts from zero, so n = 0 keeps one place and n = 2 keeps three. It must not be negative;
    // the searches return before building a ranking in that case. With range 10 the places start
    // at 101, so a squared distance of 100 still displaces a filler.
    CRanking(int32_t n, int32_t range)
        : m_distances(size_t(n) + 1, int64_t(range) * range + 1), m_ids(size_t(n) + 1, -1)
    {
    }
    // laterWins: among equal distances the newcomer goes first.
    void Insert(int64_t distance, int32_t id, bool laterWins)
    {
        // Places are kept in ascending order. Take 4, 9, 101 and a newcomer at 9: with laterWins
        // it takes the second place and pushes the old 9 to the third, without it the old 9 stays
        // and the newcomer takes the third. A newcomer that comes before no place is dropped.
        for (size_t place = 0; place < m_distances.size(); ++place) {
            const bool before = laterWins ? m_distances[place] >= distance : m_distances[place] > distance;
            if (!before)
                continue;
            // Moves from the end towards the gap so that no entry is overwritten before it is
            // copied. The last entry falls out, and distances and ids move together to stay
            // paired.
            for (size_t move = m_distances.size() - 1; move > place; --move) {
                m_distances[move] = m_distances[move - 1];
                m_ids[move] = m_ids[move - 1];
            }
            m_distances[place] = distance;
            m_ids[place] = id;
            return;
        }
    }
    // The distance a newcomer has to beat. It stays at the filler value until n + 1 objects are
    // in, then shrinks as nearer ones arrive.
    int64_t Last() const { return m_distances.back(); }
    // The id in the n-th place, or -1 while fewer than n + 1 objects have entered.
    int32_t Result() const { return m_ids.back(); }

private:
    std::vector<int64_t> m_distances;
    std::vector<int32_t> m_ids;
};

// The objects of the front list (sorted by y) whose scaled y lies within
// range of the point's: those above are passed over, the walk stops at the
// first one below.
template <class ResolveId, class Visit>
void ForEachInYWindow(ResolveId resolve, const CPtrList& frontList, const CPoint& point, int32_t range, Visit visit)
{
    // Distances along y are compared in scaled units, as plain values and not as squares. With the
    // point at scaled y 100 and range 30, objects from 70 to 130 are visited, 69 is passed over
    // and 131 ends the walk.
    const int64_t pointY = AreaScaledY(point.y);
    for (POSITION pos = frontList.GetHeadPosition(); pos != nullptr;) {
        CGameObject* candidate = resolve(frontList.GetNext(pos));
        if (candidate == nullptr)
            continue;
        const int64_t y = AreaScaledY(candidate->m_position.y);
        if (pointY - y > range)
            continue;
        // Returning here is right only because the list is sorted by y: whatever follows lies at
        // least as far below. The window says nothing about x, so the visitor still has to judge
        // the full distance.
        if (y - pointY > range)
            return;
        visit(candidate);
    }
}

} // namespace

// Finds the n-th nearest object that matches the spec, counting from zero. The candidates run
// through the filters into a ranking, whose last place also limits how far the walk goes.
int32_t CGameArea::GetNearestObject(int32_t sourceId, const CAIObjectType& spec, int32_t range,
                                    const uint8_t* terrainTable, int32_t sight, int32_t seeInvisible,
                                    int32_t skipFlag1, int32_t n, int32_t skipDead)
{
    if (n < 0)
        return -1;
    CVasGame* game = GetGame();
    CGameObject* source = nullptr;
    if (!game || game->m_objectRegistry.GetShared(uint32_t(sourceId), &source) != CGameObjectRegistry::kSuccess)
        return -1;
    POSITION start = source->GetListPosition();
    // The outward walk needs a starting place in this area's front list. A source without one is
    // searched for by its position instead, and that search takes neither skipFlag1 nor skipDead
    // and does not test immunities against the source.
    if (source->m_area != this || source->GetListType() != DRAW_LIST_FRONT || start == nullptr)
        return GetNearestObjectToPoint(source->m_position, spec, range, terrainTable, sight, seeInvisible, n);

    CRanking ranking(n, range);
    const int64_t sourceY = AreaScaledY(source->m_position.y);
    auto consider = [&](CGameObject* candidate) {
        // A candidate that has no list position is not counted, even though its id still resolves.
        if (candidate->GetListPosition() == nullptr || !ActiveAndTargetable(candidate))
            return;
        if (const CGameSprite* creature = AsCreature(candidate))
            if (PassedOverBySource(creature, source, seeInvisible, skipFlag1, skipDead))
                return;
        if (!candidate->GetAIType().Matches(spec))
            return;
        // Sight is asked for after the other filters have passed, so candidates they reject cost
        // no line-of-sight test.
        if (sight && !HasLineOfSight(source->m_position, candidate->m_position, terrainTable, 0, 0))
            return;
        // With false, the candidate visited first keeps its place on a tie. Each entry can lower
        // the limit of the walk: for n = 0 and range 10 it starts at 101 and drops to 25 after a
        // hit at squared distance 25.
        ranking.Insert(AreaSquaredDistance(source->m_position, candidate->m_position), candidate->m_id, false);
    };
    // Outward from the source in both directions, one step each in turn; a
    // direction stops once its y distance alone cannot beat the n-th place.
    WalkFrontListOutward(start, sourceY, [&] { return ranking.Last(); }, consider);
    return ranking.Result();
}

// Passes its arguments on unchanged and adds no test of its own, so its results are those of
// GetNearestObject.
int32_t CGameArea::GetNearestObjectChecked(int32_t sourceId, const CAIObjectType& spec, int32_t range,
                                           const uint8_t* terrainTable, int32_t sight, int32_t seeInvisible,
                                           int32_t skipFlag1, int32_t n, int32_t skipDead)
{
    return GetNearestObject(sourceId, spec, range, terrainTable, sight, seeInvisible, skipFlag1, n, skipDead);
}

// The search without a source object: it reads the front list from the top through the y window.
// With no source there is no immunity to test, and dead creatures are not filtered out here.
int32_t CGameArea::GetNearestObjectToPoint(const CPoint& point, const CAIObjectType& spec, int32_t range,
                                           const uint8_t* terrainTable, int32_t sight, int32_t seeInvisible,
                                           int32_t n)
{
    if (n < 0)
        return -1;
    CRanking ranking(n, range);
    ForEachInYWindow([this](void* element) { return Resolve(element); }, m_frontList, point, range, [&](CGameObject* candidate) {
        if (!ActiveAndTargetable(candidate))
            return;
        // Invisibility is read from the derived state alone here, while the search from an object
        // also looks at the active statistics.
        if (const CGameSprite* creature = AsCreature(candidate))
            if ((creature->m_derivedState & kStateUnseen) && !seeInvisible)
                return;
        if (!candidate->GetAIType().Matches(spec))
            return;
        if (sight && !HasLineOfSight(point, candidate->m_position, terrainTable, 0, range))
            return;
        // With true, the later of two equally distant objects in the list takes the better place,
        // the opposite of GetNearestObject.
        ranking.Insert(AreaSquaredDistance(point, candidate->m_position), candidate->m_id, true);
    });
    return ranking.Result();
}

// Same window and ranking as the object search by point, but the object type replaces the spec,
// and the filters for creatures are not needed.
int32_t CGameArea::GetNearestContainerToPoint(const CPoint& point, int32_t range, const uint8_t* terrainTable,
                                              int32_t sight, int32_t n)
{
    if (n < 0)
        return -1;
    CRanking ranking(n, range);
    ForEachInYWindow([this](void* element) { return Resolve(element); }, m_frontList, point, range, [&](CGameObject* candidate) {
        if (candidate->GetObjectType() != OBJECT_CONTAINER)
            return;
        if (sight && !HasLineOfSight(point, candidate->m_position, terrainTable, 0, range))
            return;
        ranking.Insert(AreaSquaredDistance(point, candidate->m_position), candidate->m_id, true);
    });
    return ranking.Result();
}

// Works in two stages: it first collects the doors that pass the flag and sight tests, then picks
// one. If n names a collected door, the n-th nearest is returned whatever the range. Otherwise the
// nearest door within range is returned, or -1. With three doors collected, n = 1 gives the second
// nearest, while n = 3 or a negative n takes the second way.
int32_t CGameArea::GetNearestDoor(int32_t sourceId, int32_t range, const uint8_t* terrainTable, uint32_t flagMask,
                                  int32_t n, int32_t visibility)
{
    CGameObject* source = FrontListSource(sourceId, visibility);
    if (source == nullptr)
        return -1;

    struct Door {
        int64_t distance;
        int32_t id;
    };
    // The entries start out unset, so nothing past count may be read.
    Door doors[kMostDoors];
    int count = 0;
    // Doors are taken in list order and not by distance, so once the array is full the remaining
    // ones do not take part.
    for (POSITION pos = m_frontList.GetHeadPosition(); pos != nullptr && count < kMostDoors;) {
        CGameObject* object = Resolve(m_frontList.GetNext(pos));
        if (object == nullptr || object->GetObjectType() != CGameObject::kTypeDoor || object->GetListPosition() == nullptr)
            continue;
        // A single shared bit rules the door out; a mask of 0 rules out none.
        if (static_cast<CGameDoor*>(object)->m_flags & flagMask)
            continue;
        if (visibility && !HasLineOfSight(source->m_position, object->m_position, terrainTable, 0, 0))
            continue;
        doors[count++] = {AreaSquaredDistance(source->m_position, object->m_position), object->m_id};
    }
    if (n >= 0 && n < count) {
        // The stable sort leaves equally distant doors in list order, so the same n gives the same
        // door while the list is unchanged.
        std::stable_sort(doors, doors + count, [](const Door& a, const Door& b) { return a.distance < b.distance; });
        return doors[n].id;
    }
    // One above the squared range, so a door exactly at the range still counts. The strict
    // comparison below keeps the earlier door on a tie.
    int64_t best = int64_t(range) * range + 1;
    int32_t id = -1;
    for (int i = 0; i < count; ++i)
        if (doors[i].distance < best)
            best = doors[i].distance, id = doors[i].id;
    return id;
}

// The common test of the range collectors: a full circle with the edge included, then the activity
// filter, the type match and, if asked for, sight. The chain stops at the first failure, so sight
// is tested last. Matches also gets the negated mode as its third argument: mode 0 passes 0 and
// true, another mode passes itself and false.
bool CGameArea::QualifiesInRange(const CGameObject* object, const CPoint& point, const CAIObjectType& spec,
                                 int32_t range, const uint8_t* terrainTable, int32_t sight, int32_t matchMode)
{
    return AreaSquaredDistance(point, object->m_position) <= int64_t(range) * range && ActiveAndTargetable(object) &&
           object->GetAIType().Matches(spec, matchMode, !matchMode) &&
           (!sight || HasLineOfSight(point, object->m_position, terrainTable, 0, range));
}

// Appends to the list without emptying it, in list order and not by distance. The entries are
// object ids stored in pointer form, so a reader has to turn them back into ids and must not
// follow them as pointers.
void CGameArea::GetObjectsInRange(const CPoint& point, const CAIObjectType& spec, int32_t range,
                                  const uint8_t* terrainTable, CPtrList& out, int32_t sight, int32_t matchMode)
{
    ForEachInYWindow([this](void* element) { return Resolve(element); }, m_frontList, point, range, [&](CGameObject* object) {
        if (QualifiesInRange(object, point, spec, range, terrainTable, sight, matchMode))
            out.AddTail(reinterpret_cast<void*>(intptr_t(object->m_id)));
    });
}

// Goes through the whole back list, since no y order is relied on here. Distance is settled by
// QualifiesInRange alone.
void CGameArea::GetBackObjectsInRange(const CPoint& point, const CAIObjectType& spec, int32_t range,
                                      const uint8_t* terrainTable, CPtrList& out, int32_t sight, int32_t includeDead,
                                      int32_t matchMode)
{
    for (POSITION pos = m_backList.GetHeadPosition(); pos != nullptr;) {
        CGameObject* object = Resolve(m_backList.GetNext(pos));
        if (object == nullptr)
            continue;
        // The dead are left out unless includeDead is set; objects that are not creatures are
        // untouched by this test.
        if (const CGameSprite* creature = AsCreature(object))
            if (!includeDead && (creature->m_derivedState & CGameSprite::kStateDead))
                continue;
        if (QualifiesInRange(object, point, spec, range, terrainTable, sight, matchMode))
            out.AddTail(reinterpret_cast<void*>(intptr_t(object->m_id)));
    }
}

// Collects from two places the caller already knows in the front list, one walk down from the
// first and one up from the second. The elements at both positions are tested too, so passing the
// same position twice would list that object twice. A null position makes its walk empty.
void CGameArea::GetObjectsInRangeFrom(POSITION forwardFrom, POSITION backwardFrom, const CPoint& point,
                                      const CAIObjectType& spec, int32_t range, const uint8_t* terrainTable,
                                      CPtrList& out, int32_t sight, int32_t matchMode)
{
    // The walks compare squared y distances with this. For range 10 it is 101: an object 10 away
    // in y gives 100 and is tested, one 11 away gives 121 and ends that direction.
    const int64_t stop = int64_t(range) * range + 1;
    const int64_t pointY = AreaScaledY(point.y);
    auto walk = [&](POSITION pos, bool forward) {
        while (pos != nullptr) {
            CGameObject* object = Resolve(forward ? m_frontList.GetNext(pos) : m_frontList.GetPrev(pos));
            if (object == nullptr)
                continue;
            const int64_t dy = AreaScaledY(object->m_position.y) - pointY;
            // Ends only the current direction. It relies on y moving steadily away from the point
            // along the walk.
            if (dy * dy >= stop)
                return;
            if (QualifiesInRange(object, point, spec, range, terrainTable, sight, matchMode))
                out.AddTail(reinterpret_cast<void*>(intptr_t(object->m_id)));
        }
    };
    // The forward finds are appended before the backward ones, so the result is not ordered by
    // distance.
    walk(forwardFrom, true);
    walk(backwardFrom, false);
}

// Takes the front list and keeps dead creatures in the result.
void CGameArea::GetObjectsInPolygon(const CRect& bounds, const CPoint* points, int32_t count, CPtrList& out)
{
    CollectInPolygon(m_frontList, bounds, points, count, out, false);
}

// Takes the back list and leaves dead creatures out, unlike the front list version.
void CGameArea::GetObjectsInPolygon2(const CRect& bounds, const CPoint* points, int32_t count, CPtrList& out)
{
    CollectInPolygon(m_backList, bounds, points, count, out, true);
}

// Shared by both polygon searches. The cheap tests on type and bounds come before the polygon
// test, and matching ids are appended to whatever the list already holds.
void CGameArea::CollectInPolygon(const CPtrList& list, const CRect& bounds, const CPoint* points, int32_t count,
                                 CPtrList& out, bool skipDead)
{
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        CGameObject* object = Resolve(list.GetNext(pos));
        // The type must share at least one bit with 0x31, that is 0x01, 0x10 or 0x20.
        if (object == nullptr || (object->GetObjectType() & 0x31) == 0 || !ActiveAndTargetable(object))
            continue;
        const CPoint& at = object->m_position;
        // The right and bottom edges are outside: with left 0 and right 10, x runs from 0 to 9.
        if (at.x < bounds.left || at.x >= bounds.right || at.y < bounds.top || at.y >= bounds.bottom)
            continue;
        // With a count of 0 or less there is no polygon, and the bounds alone decide.
        if (count > 0 && !IsPointInPolygon(points, count, at))
            continue;
        if (const CGameSprite* creature = AsCreature(object))
            if (skipDead && (creature->m_derivedState & CGameSprite::kStateDead))
                continue;
        out.AddTail(reinterpret_cast<void*>(intptr_t(object->m_id)));
    }
}

// Matches by type alone over both lists, front list first. Distance, sight, activity and death
// play no part, so the caller has to filter for those itself.
void CGameArea::GetObjectsMatching(const CAIObjectType& spec, CPtrList& out, int32_t matchMode)
{
    for (const CPtrList* list : {&m_frontList, &m_backList})
        for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
            CGameObject* object = Resolve(list->GetNext(pos));
            if (object != nullptr && object->GetAIType().Matches(spec, matchMode, !matchMode))
                out.AddTail(reinterpret_cast<void*>(intptr_t(object->m_id)));
        }
}

// Searches from the tail, so if several containers share a name the last one in the back list is
// returned. Case is ignored, and null means no match.
CGameContainer* CGameArea::GetContainerByName(const CString& name)
{
    for (POSITION pos = m_backList.GetTailPosition(); pos != nullptr;) {
        CGameObject* object = Resolve(m_backList.GetPrev(pos));
        if (object != nullptr && object->GetObjectType() == OBJECT_CONTAINER &&
            static_cast<CGameContainer*>(object)->m_scriptName.CompareNoCase(name) == 0)
            return static_cast<CGameContainer*>(object);
    }
    return nullptr;
}

// The counterpart of GetNearestObject with the same creature filters, but without a fallback: a
// source that has no place in this area's front list gives -1.
int32_t CGameArea::GetFarthestObject(int32_t sourceId, const CAIObjectType& spec, int32_t range,
                                     const uint8_t* terrainTable, int32_t sight, int32_t seeInvisible,
                                     int32_t skipFlag1, int32_t n, int32_t skipDead)
{
    CVasGame* game = GetGame();
    CGameObject* source = nullptr;
    if (n < 0 || !game ||
        game->m_objectRegistry.GetShared(uint32_t(sourceId), &source) != CGameObjectRegistry::kSuccess ||
        source->m_area != this || source->GetListPosition() == nullptr || source->GetListType() != DRAW_LIST_FRONT)
        return -1;
    // n + 1 places filled with 1: a farther candidate goes before the first
    // nearer place, so among equal distances the earlier one stays first.
    std::vector<int64_t> distances(size_t(n) + 1, 1);
    // Paired with the distances by index. The fillers of 1 give way only to a larger squared
    // distance, so a candidate on the source's own spot, the source included, cannot enter.
    std::vector<int32_t> ids(size_t(n) + 1, -1);
    // Fixed for the whole walk. Unlike in the nearest search it cannot shrink with the finds,
    // because a later candidate may always be farther.
    const int64_t stop = int64_t(range) * range + 1;
    const int64_t sourceY = AreaScaledY(source->m_position.y);
    auto consider = [&](CGameObject* candidate) {
        if (candidate->GetListPosition() == nullptr || !ActiveAndTargetable(candidate))
            return;
        if (const CGameSprite* creature = AsCreature(candidate))
            if (PassedOverBySource(creature, source, seeInvisible, skipFlag1, skipDead))
                return;
        const int64_t distance = AreaSquaredDistance(source->m_position, candidate->m_position);
        // The walk's limit concerns y, so the full distance is checked against the range here.
        if (distance > int64_t(range) * range || !candidate->GetAIType().Matches(spec))
            return;
        if (sight && !HasLineOfSight(source->m_position, candidate->m_position, terrainTable, 0, 0))
            return;
        // Places are in descending order. With 50 and 20 held, a candidate at 30 replaces the 20
        // and leaves 50, 30; one at 50 passes the equal entry and lands behind it.
        for (size_t place = 0; place < distances.size(); ++place) {
            if (distances[place] >= distance)
                continue;
            // Shifts from the end so that nothing is lost but the last entry.
            for (size_t move = distances.size() - 1; move > place; --move) {
                distances[move] = distances[move - 1];
                ids[move] = ids[move - 1];
            }
            distances[place] = distance;
            ids[place] = candidate->m_id;
            return;
        }
    };
    WalkFrontListOutward(source->GetListPosition(), sourceY, [stop] { return stop; }, consider);
    // An empty n-th place is -1 for every n: 0 can be a live id.
    return ids.back();
}

// Sends the effect to the objects of the front list by message. The back list is not reached.
void CGameArea::ApplyEffectToAll(const CGameEffect& effect, int32_t skipParty, int32_t matchSpecific,
                                 uint8_t specific, int32_t excludedId, uint8_t messageFlag)
{
    CVasGame* game = GetGame();
    if (game == nullptr)
        return;
    CGameObject* excluded = nullptr;
    // Kept apart from the pointer because a null pointer alone could mean two things. With -1
    // nobody is excluded; with an id that does not resolve, the loop passes over every object and
    // no message is sent.
    const bool exclusion = excludedId != -1;
    if (exclusion && game->m_objectRegistry.GetShared(uint32_t(excludedId), &excluded) != CGameObjectRegistry::kSuccess)
        excluded = nullptr;
    for (POSITION pos = m_frontList.GetHeadPosition(); pos != nullptr;) {
        CGameObject* object = Resolve(m_frontList.GetNext(pos));
        if (object == nullptr || (exclusion && (excluded == nullptr || object == excluded)))
            continue;
        // Familiars count as party here. Outside a session a member is skipped; within one it is
        // skipped only if it is controlled here, so a member controlled elsewhere still gets the
        // effect.
        if (skipParty) {
            void* const element = reinterpret_cast<void*>(intptr_t(object->m_id));
            const bool member =
                game->GetPortraitSlot(object->m_id) != -1 || game->m_lstFamiliars.Find(element) != nullptr;
            if (member && !(GameInSession() && !CVasGame::IsControlledHere(object)))
                continue;
        }
        if (matchSpecific && object->GetAIType().m_specific != specific)
            continue;
        // A fresh copy goes into each message, so no two targets share one effect object. The
        // target's id fills both id arguments.
        GamePostMessage(new CMessageAddEffect(effect.Copy(), messageFlag, object->m_id, object->m_id));
    }
}

// Draws one place in the front list, whatever stands there. If the draw lands on something other
// than a creature nothing is struck, so the chance of a strike grows with the share of creatures.
void CGameArea::StrikeRandomObject()
{
    const int32_t count = m_frontList.GetCount();
    if (count == 0)
        return;
    // The masked value is at most 32767, which keeps the index below count. With 5 objects, 16384
    // gives 2 and 32767 gives 4. The product is taken in 64 bits so that it cannot overflow.
    const int32_t index = int32_t(int64_t(count) * (PellixRand() & 0x7FFF) / 32768);
    POSITION pos = m_frontList.FindIndex(index);
    CGameObject* object = pos ? Resolve(m_frontList.GetAt(pos)) : nullptr;
    if (object != nullptr && object->GetObjectType() == CGameObject::kTypeCreature)
        static_cast<CGameSprite*>(object)->StrikeByLightning();
}

// Looks through the whole front list with no range limit and measures from a point, so it needs no
// source object. An invalid dialog name gives -1 before the walk, so it is never compared with the
// creatures' fields.
int32_t CGameArea::FindCreatureWithDialog(const CResRef& dialog, const CPoint& from)
{
    int32_t found = -1;
    int64_t best = 0;
    if (!dialog.IsValid())
        return -1;
    for (POSITION pos = m_frontList.GetHeadPosition(); pos != nullptr;) {
        const CGameSprite* creature = nullptr;
        // AsCreature reads the object's type, so an id that does not resolve must be stopped
        // before the call.
        if (CGameObject* candidate = Resolve(m_frontList.GetNext(pos)))
            creature = AsCreature(candidate);
        if (creature == nullptr || !creature->IsPresent()
            || !(creature->m_dialog == dialog || creature->m_interactionDialog == dialog))
            continue;
        const int64_t distance = AreaSquaredDistance(from, creature->m_position);
        // The first match enters through the -1 test, because best starts at 0 and no distance
        // could be below it. Later ones must be strictly nearer, so the earlier creature stays on
        // a tie.
        if (found == -1 || distance < best) {
            found = creature->m_id;
            best = distance;
        }
    }
    return found;
}
