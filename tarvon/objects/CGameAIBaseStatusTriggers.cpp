// The status trigger evaluator: one table over the status ids saying which
// group of rows answers each, the ways a row finds the object it is about,
// and the rows about objects: identity, presence, sight, position, the
// party's existence, regions, doors and idleness.

#include "tarvon/objects/CGameAIBase.h"

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/area/CGameTrigger.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/objects/StatusTriggerEval.h"
#include "tarvon/screens/CScreenWorld.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Answers a status trigger by range-checking its id, reading the id's group from a table built at
// compile time, and handing the trigger to one of three row methods on a short-lived evaluator.
// The object rows here mostly follow one path: decode the trigger's cause, find the object it
// names, then compare that object with the trigger's numbers or name. A lookup that finds nothing,
// or an absent game or area that a row needs, gives 0. Most rows only read, but the sight rows
// update the asking object's last-seen record and a counter, and the region row records who was
// found inside.
constexpr int32_t kFirstStatusId = 0x400A;
constexpr int32_t kLastStatusId = 0x410C;
// The ids run inclusively, so both ends count: 0x410C - 0x400A + 1 gives 259 table entries.
constexpr int kStatusIdCount = kLastStatusId - kFirstStatusId + 1;

// kRowNone must stay zero, because the table is zero-filled and ids outside the three range lists
// keep that value.
enum : uint8_t { kRowNone, kRowObject, kRowCreature, kRowWorld };

// Ids by group, as single ids and inclusive ranges ({first, last}).
struct IdRange {
    int32_t first;
    int32_t last;
};
// Each id listed here needs a case in ObjectRow; an id without one falls to its default and
// answers 0. The three lists share no id, and a new one should keep to a single list, since a
// later Mark call overwrites an earlier one.
constexpr IdRange kObjectIds[] = {
    {0x400A, 0x400E}, {0x4013, 0x4013}, {0x4017, 0x4018}, {0x401C, 0x401D}, {0x4028, 0x402B}, {0x4043, 0x4043},
    {0x404D, 0x404D}, {0x4074, 0x4074}, {0x4076, 0x4076}, {0x407D, 0x407D}, {0x4080, 0x4082}, {0x4090, 0x4090},
    {0x4092, 0x4092}, {0x409E, 0x40A0}, {0x40A5, 0x40A5}, {0x40A8, 0x40A8}, {0x40B3, 0x40B4}, {0x40BC, 0x40BE},
    {0x40CB, 0x40CB}, {0x40D3, 0x40D4}, {0x40DC, 0x40DC}, {0x40E3, 0x40E4}, {0x4100, 0x4100},
};
constexpr IdRange kCreatureIds[] = {
    {0x4010, 0x4012}, {0x4014, 0x4016}, {0x4019, 0x401B}, {0x402C, 0x402E}, {0x4037, 0x4038}, {0x403C, 0x403E},
    {0x4044, 0x4046}, {0x4061, 0x4061}, {0x4064, 0x4067}, {0x4075, 0x4075}, {0x4077, 0x4079}, {0x407F, 0x407F},
    {0x4094, 0x4096}, {0x40B0, 0x40B2}, {0x40BB, 0x40BB}, {0x40BF, 0x40C5}, {0x40DF, 0x40DF}, {0x40E1, 0x40E2},
    {0x40E6, 0x40E6}, {0x40E8, 0x40E8}, {0x40EA, 0x40EA}, {0x40F1, 0x40F1}, {0x40F9, 0x40F9}, {0x40FD, 0x40FF},
    {0x4103, 0x4104}, {0x410A, 0x410C},
};
constexpr IdRange kWorldIds[] = {
    {0x400F, 0x400F}, {0x401E, 0x401F}, {0x4023, 0x4023}, {0x4027, 0x4027}, {0x4034, 0x4035}, {0x403F, 0x4042},
    {0x4047, 0x4049}, {0x404E, 0x4051}, {0x4068, 0x406C}, {0x4071, 0x4073}, {0x407A, 0x407C}, {0x407E, 0x407E},
    {0x4083, 0x4086}, {0x4098, 0x409D}, {0x40A2, 0x40A4}, {0x40A9, 0x40A9}, {0x40B5, 0x40BA}, {0x40C6, 0x40C8},
    {0x40D0, 0x40D2}, {0x40D5, 0x40D5}, {0x40D7, 0x40DB}, {0x40DD, 0x40DE}, {0x40E5, 0x40E5}, {0x40E9, 0x40E9},
    {0x40ED, 0x40ED}, {0x40F3, 0x40F5}, {0x40F7, 0x40F7}, {0x40FA, 0x40FB},
};

// Fills both ends of each range. It runs during constant evaluation, so a range reaching outside
// the first and last status ids stops the build instead of writing past the table.
template <size_t N>
constexpr void Mark(std::array<uint8_t, kStatusIdCount>& table, const IdRange (&ranges)[N], uint8_t group)
{
    for (const IdRange& range : ranges)
        for (int32_t id = range.first; id <= range.last; ++id)
            table[size_t(id - kFirstStatusId)] = group;
}

constexpr std::array<uint8_t, kStatusIdCount> BuildRowTable()
{
    std::array<uint8_t, kStatusIdCount> table{};
    Mark(table, kObjectIds, kRowObject);
    Mark(table, kCreatureIds, kRowCreature);
    Mark(table, kWorldIds, kRowWorld);
    return table;
}
constexpr std::array<uint8_t, kStatusIdCount> kRowTable = BuildRowTable();

constexpr uint32_t kStateInvisible = 0x10;
constexpr uint32_t kStateDead = 0x800;
// States in which a creature does not count as standing by the party.
constexpr uint32_t kStatesNotNearby = 0x80101FEF;
constexpr uint32_t kRegionTrapOff = 0x100;
constexpr uint32_t kRegionTrapHidden = 0x800;
constexpr uint32_t kDoorTakesParameter = 0x100;
constexpr int16_t kActionWait = 63;
constexpr uint8_t kCreatureType = CGameObject::kTypeCreature;

bool IsDead(CGameObject* object)
{
    CGameSprite* creature = CStatusTriggerEval::AsCreature(object);
    return creature != nullptr && (creature->GetActiveStats().m_stateFlags & kStateDead) != 0;
}

// The object's live type carrying its id, as the records keep it.
CAIObjectType LiveTypeOf(const CGameObject& object)
{
    CAIObjectType type = object.GetAIType();
    type.m_instance = object.m_id;
    return type;
}

} // namespace

int32_t CGameAIBase::EvaluateStatusTrigger(const CAITrigger& trigger, CAITriggerList& pending)
{
    (void)pending;
    // Going through uint16_t keeps a negative stored id from staying negative: -1 becomes 65535
    // and fails the upper bound below. The bounds check must come before the subtraction that
    // indexes the table.
    const int32_t id = uint16_t(trigger.m_triggerId);
    if (id < kFirstStatusId || id > kLastStatusId)
        return 0;
    // The evaluator is built per call around this object and this trigger, so nothing carries over
    // from one trigger to the next except what the rows write on the object itself.
    CStatusTriggerEval eval(*this, trigger);
    switch (kRowTable[size_t(id - kFirstStatusId)]) {
    case kRowObject:
        return eval.ObjectRow();
    case kRowCreature:
        return eval.CreatureRow();
    case kRowWorld:
        return eval.WorldRow();
    // An id inside the range but in none of the lists ends here and reads as false.
    default:
        return 0;
    }
}

// Decodes a copy of the cause relative to the asking object, leaving the trigger itself as
// written. Callers then test m_instance: -1 means the specifier describes a kind of object,
// another value names one object.
CAIObjectType CStatusTriggerEval::Decoded() const
{
    CAIObjectType type = m_trigger.m_cause;
    type.Decode(&m_self);
    return type;
}

// The lookup works on a copy of the trigger, so it cannot change the one under evaluation. The
// result starts as null, which lets callers treat a failed lookup and a missing creature alike.
CGameSprite* CStatusTriggerEval::TriggerCreature()
{
    CAITrigger copy = m_trigger;
    CGameSprite* creature = nullptr;
    m_self.GetTriggerSprite(copy, creature);
    return creature;
}

CGameObject* CStatusTriggerEval::NamedObject()
{
    return Decoded().FindObjectOfType(&m_self, CGameObject::kTypeScripted, 0);
}

// The type check in AsCreature still applies to what the search returns, so the cast is made only
// on an object that reports itself as a creature.
CGameSprite* CStatusTriggerEval::NamedCreature()
{
    return AsCreature(Decoded().FindObjectOfType(&m_self, kCreatureType, 0));
}

CGameObject* CStatusTriggerEval::FoundObject()
{
    return Decoded().FindObject(&m_self, 0);
}

CGameSprite* CStatusTriggerEval::TargetCreature()
{
    return AsCreature(m_self.FindTargetOfType(Decoded(), kCreatureType));
}

// Each coordinate is divided down to a cell before subtracting, so distance counts cell steps, not
// pixels. Points (100, 60) and (148, 24) lie in cells (6, 5) and (9, 2), giving 9 + 9 = 18. Pixels
// 15 and 16 are one cell apart although they touch. The 64-bit arithmetic keeps the squares from
// overflowing.
int64_t CStatusTriggerEval::CellDistanceSquared(const CPoint& a, const CPoint& b)
{
    const int64_t dx = int64_t(a.x / 16) - int64_t(b.x / 16);
    const int64_t dy = int64_t(a.y / 12) - int64_t(b.y / 12);
    return dx * dx + dy * dy;
}

// Membership means holding a portrait slot. The -1 test comes first, so a failed search result can
// be passed in directly and reads as not a member.
bool CStatusTriggerEval::IsPartyMember(const CVasGame* game, int32_t id)
{
    return game != nullptr && id != -1 && game->GetPortraitSlot(id) != -1;
}

CGameSprite* CStatusTriggerEval::AsCreature(CGameObject* object)
{
    return object != nullptr && object->GetObjectType() == kCreatureType ? static_cast<CGameSprite*>(object) : nullptr;
}

// Turns an id into an object, with null covering a missing game, the id -1 and a failed registry
// lookup. Callers can therefore pass an unfilled slot or a failed search result without testing it
// first.
CGameObject* CStatusTriggerEval::Fetch(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (game == nullptr || id == -1 ||
        game->m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess)
        return nullptr;
    return object;
}

namespace {

// Within (limit + 1) cells, compared unsigned as the scripts' numbers are.
bool WithinCells(const CPoint& a, const CPoint& b, int32_t limit)
{
    // The extra cell widens the circle: a limit of 5 gives a reach of 6 and a squared bound of 36.
    // An object 4 cells across and 4 down (32) passes, while one 5 across and 4 down (41) does
    // not.
    const uint32_t reach = uint32_t(limit) + 1;
    return uint32_t(CStatusTriggerEval::CellDistanceSquared(a, b)) <= reach * reach;
}

bool MatchesPattern(const CAIObjectType& decoded, const CAIObjectType& pattern)
{
    return decoded.Matches(pattern);
}

} // namespace

// Runs the row for one object id; nonzero means true. The matching rows start from AnyObject and
// narrow a single field, so only that field decides the match.
int32_t CStatusTriggerEval::ObjectRow()
{
    CVasGame* game = GameGetGame();
    CAIObjectType pattern = CAIObjectType::AnyObject;
    switch (Id()) {
    case 0x400A:
        pattern.m_alignment = I1Byte();
        return MatchesPattern(Decoded(), pattern);
    case 0x400B:
        pattern.m_ea = I1Byte();
        return MatchesPattern(Decoded(), pattern);
    case 0x400E:
        pattern.m_general = I1Byte();
        return MatchesPattern(Decoded(), pattern);
    case 0x401D:
        pattern.m_specific = I1Byte();
        return MatchesPattern(Decoded(), pattern);
    case 0x404D:
        pattern.m_gender = I1Byte();
        return MatchesPattern(Decoded(), pattern);
    // Race is tested by plain equality with the full number, not through Matches, so no pattern
    // rule applies to it.
    case 0x4017:
        return int32_t(Decoded().m_race) == I1();
    case 0x400C: {
        CGameSprite* creature = TriggerCreature();
        if (creature == nullptr)
            return 0;
        // The class is taken from the live creature, not from the decoded specifier. All three
        // values start as the same class, so unless GetDualClasses makes them differ the original
        // class stands. When they do differ and HasClass denies the former class, the creature is
        // matched by its current class alone.
        const CAIObjectType live = LiveTypeOf(*creature);
        uint8_t cls = live.m_class;
        uint8_t current = cls;
        uint8_t former = cls;
        live.GetDualClasses(&current, &former);
        if (current != former && !live.HasClass(former))
            cls = current;
        CAIObjectType own = CAIObjectType::AnyObject;
        own.m_class = cls;
        pattern.m_class = I1Byte();
        return own.Matches(pattern);
    }
    case 0x40A5: {
        CGameObject* object = NamedObject();
        return object != nullptr && object->GetAIType().m_name.CompareNoCase(m_trigger.m_name1) == 0;
    }
    case 0x40B4: {
        CGameSprite* creature = TriggerCreature();
        return creature != nullptr && creature->GetAIType().m_specific == m_self.GetAIType().m_specific;
    }
    case 0x40BE: {
        CGameSprite* creature = NamedCreature();
        return creature != nullptr && creature->GetName().CompareNoCase(m_trigger.m_name1) == 0;
    }
    case 0x40BC: {
        CGameObject* object = NamedObject();
        const CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
        if (object == nullptr || world == nullptr || game == nullptr || world->m_pDialog == nullptr)
            return 0;
        // The replier id is trusted as an answer only while the input state is one of these two
        // values; in other states the row is false even if the id still equals the object's.
        const bool inDialog = game->m_nGameInputState == 0x182 || game->m_nGameInputState == 0x502;
        return inDialog && world->m_pDialog->m_replierId == object->m_id;
    }
    case 0x400D:
        return NamedObject() != nullptr;
    case 0x40BD: {
        CGameObject* object = NamedObject();
        if (object == nullptr)
            return 0;
        // What counts as present depends on the type: a creature answers through IsPresent, a
        // region only while it is trapped with both the off and hidden flags clear, and other
        // objects by merely being found.
        if (CGameSprite* creature = AsCreature(object))
            return creature->IsPresent();
        if (object->GetObjectType() == CGameTrigger::kTypeRegion) {
            const auto* region = static_cast<const CGameTrigger*>(object);
            if (region->m_trapped == 0 || (region->m_flags & kRegionTrapOff) != 0)
                return 0;
            return (region->m_flags & kRegionTrapHidden) == 0;
        }
        return 1;
    }
    case 0x40CB: {
        CGameObject* object = NamedObject();
        return object != nullptr && m_self.m_area != nullptr && object->m_area == m_self.m_area;
    }
    case 0x40A0: {
        CGameObject* object = NamedObject();
        return object != nullptr && game != nullptr && object->m_area != nullptr &&
               object->m_area == game->GetVisibleArea();
    }
    case 0x40D4: {
        CGameSprite* creature = NamedCreature();
        if (creature == nullptr || m_trigger.m_name1.IsEmpty())
            return 0;
        // A creature without a loaded area is judged by its stored area name, so the row can still
        // be true for someone who is elsewhere.
        const CResRef area = creature->m_area != nullptr ? creature->m_area->m_resourceName : creature->m_areaName;
        return area == m_trigger.m_name1;
    }
    case 0x40DC: {
        if (m_self.m_area == nullptr)
            return 0;
        pattern.m_ea = I1Byte();
        CPtrList found(10);
        m_self.m_area->GetObjectsMatching(pattern, found, 0);
        return found.GetCount() > 0;
    }
    case 0x409F: {
        CGameObject* object = FoundObject();
        if (object == nullptr || game == nullptr || object->m_area == nullptr ||
            object->m_area != game->GetVisibleArea())
            return 0;
        // The view rectangle is shifted by the view position to reach area coordinates. Left and
        // top edges are inside, right and bottom are outside: with an origin x of 500 and a
        // rectangle from 0 to 640, x from 500 to 1139 is on screen.
        const CAreaView& view = object->m_area->m_view;
        const CPoint origin = view.GetViewPosition();
        const CRect& rect = view.m_viewRect;
        const CPoint& at = object->m_position;
        return origin.x + rect.left <= at.x && at.x < origin.x + rect.right && origin.y + rect.top <= at.y &&
               at.y < origin.y + rect.bottom;
    }
    case 0x401C:
        return Sees(true);
    case 0x4074:
        return Sees(false);
    case 0x4013: {
        CGameObject* object = NamedObject();
        // The range test runs before the line-of-sight query, so objects out of range are rejected
        // without asking the area.
        if (object == nullptr || m_self.m_area == nullptr || !WithinCells(object->m_position, m_self.m_position, I1()))
            return 0;
        return m_self.m_area->HasLineOfSight(object->m_position, m_self.m_position, m_self.GetVisibleTerrainTable(), 0,
                                             m_self.GetVisibleDistance());
    }
    case 0x4018: {
        CGameObject* object = NamedObject();
        return object != nullptr && m_self.m_area != nullptr && object->m_area == m_self.m_area &&
               WithinCells(object->m_position, m_self.m_position, I1());
    }
    case 0x40B3:
        return InRangeWithSize();
    // The state mask contains the dead bit 0x800 but not the invisible bit 0x10, so a dead member
    // fails while an invisible one still counts. Party membership is required as well as being in
    // the same area and within sight.
    case 0x40A8: {
        CGameSprite* creature = TriggerCreature();
        if (creature == nullptr || m_self.m_area == nullptr || creature->m_area != m_self.m_area ||
            (creature->m_derivedStats.m_stateFlags & kStatesNotNearby) != 0)
            return 0;
        const int64_t sight = m_self.GetVisibleDistance();
        return CellDistanceSquared(creature->m_position, m_self.m_position) <= sight * sight &&
               IsPartyMember(game, creature->m_id);
    }
    case 0x40E3: {
        CGameObject* object = NamedObject();
        // Both coordinates of the target point must be positive; zero or less answers false before
        // any distance is measured.
        if (object == nullptr || I1() <= 0 || m_trigger.m_int2 <= 0)
            return 0;
        return WithinCells(object->m_position, CPoint(I1(), m_trigger.m_int2), m_trigger.m_int3);
    }
    case 0x40E4:
        return PointFromVariable();
    case 0x4092:
        return Between();
    case 0x4028:
    case 0x4029:
    case 0x402A:
    case 0x4080:
    case 0x4081:
    case 0x4082:
        return CountInRange();
    case 0x4043:
        return Exists(true);
    case 0x40D3:
        return Exists(false);
    case 0x4090:
        return InCharacterSlot();
    case 0x407D:
        return InRegion();
    case 0x4076:
    case 0x4100: {
        CGameObject* object = FoundObject();
        if (object == nullptr || object->GetObjectType() != CGameObject::kTypeDoor)
            return 0;
        const auto* door = static_cast<const CGameDoor*>(object);
        // One id compares the door's open state with the parameter, treating any nonzero value as
        // open. The other depends on a door flag: set, the parameter itself is the answer; clear,
        // the answer is whether the parameter is zero.
        if (Id() == 0x4076)
            return door->IsOpen() == (I1() != 0);
        return (door->m_flags & kDoorTakesParameter) != 0 ? I1() : int32_t(I1() == 0);
    }
    case 0x402B:
        return Idle(&m_self, false);
    case 0x409E:
        return Idle(TriggerCreature(), true);
    default:
        return 0;
    }
}

// Has two paths. A specifier without an instance asks the area for the nearest match; one naming
// an object checks that object's area, distance, line of sight and presence in turn. Passing false
// skips the invisibility checks but none of the others. Success on either path can change
// m_lastSeen and m_subclassCounter, so evaluating this row has side effects.
int32_t CStatusTriggerEval::Sees(bool invisibilityTest)
{
    CGameArea* area = m_self.m_area;
    if (area == nullptr)
        return 0;
    CVasGame* game = GameGetGame();
    const CAIObjectType spec = Decoded();
    const int32_t sight = m_self.GetVisibleDistance();
    const uint8_t* table = m_self.GetVisibleTerrainTable();
    if (spec.m_instance == -1) {
        const int32_t seeInvisible = invisibilityTest ? m_self.CanSeeInvisible() : 1;
        // An object with a nonzero list type searches outward from its own position; otherwise the
        // search is keyed by its id.
        const int32_t id = m_self.GetListType() != 0
                               ? area->GetNearestObjectToPoint(m_self.m_position, spec, sight, table, 1, seeInvisible, 0)
                               : area->GetNearestObject(m_self.m_id, spec, sight, table, 1, seeInvisible, 0, 0);
        if (id == -1)
            return 0;
        if (IsPartyMember(game, id))
            m_self.m_subclassCounter = 8;
        // Only the instance is known from this search, so the record becomes AnyObject plus that
        // id. A repeat sighting of the same id leaves the existing record, and any fuller type in
        // it, untouched.
        if (id != m_self.m_lastSeen.m_instance) {
            m_self.m_lastSeen = CAIObjectType::AnyObject;
            m_self.m_lastSeen.m_instance = id;
        }
        return 1;
    }
    CGameObject* object = spec.FindObject(&m_self, 0);
    if (object == nullptr || object->m_area != area)
        return 0;
    const int64_t reach = sight;
    if (CellDistanceSquared(object->m_position, m_self.m_position) > reach * reach ||
        !area->HasLineOfSight(object->m_position, m_self.m_position, table, 0, sight))
        return 0;
    if (CGameSprite* creature = AsCreature(object)) {
        if (!creature->IsPresent())
            return 0;
        // The invisible bit blocks sight only on the row that tests it, and only when the looker
        // cannot see invisible creatures.
        if (invisibilityTest && (creature->GetActiveStats().m_stateFlags & kStateInvisible) != 0 &&
            !m_self.CanSeeInvisible())
            return 0;
    }
    const CAIObjectType live = LiveTypeOf(*object);
    // An unchanged identity returns before the counter is touched, so on this path the counter is
    // set only when a party member is newly seen. The nearest-match path above sets it on each
    // sighting of a member.
    if (m_self.m_lastSeen.SameIdentity(live))
        return 1;
    if (IsPartyMember(game, object->m_id))
        m_self.m_subclassCounter = 8;
    m_self.m_lastSeen = live;
    return 1;
}

// Tells whether the first object stands roughly between this one and the second. It computes the
// angle at this object from the three squared side lengths by the law of cosines and accepts
// anything under thirty degrees. With this object at (0, 0), the first at (100, 0) and the second
// at (200, 50), the cosine is 40000 / 41231, about 14 degrees, so the answer is true.
int32_t CStatusTriggerEval::Between()
{
    CGameObject* a = FoundObject();
    CAIObjectType named = CAIObjectType::AnyObject;
    named.m_name = m_trigger.m_name1;
    named.Decode(&m_self);
    CGameObject* b = named.FindObject(&m_self, 0);
    if (a == nullptr || b == nullptr)
        return 0;
    auto squared = [](const CPoint& p, const CPoint& q) {
        const int32_t dx = p.x - q.x;
        const int32_t dy = p.y - q.y;
        return double(dx * dx + dy * dy);
    };
    const CPoint& e = m_self.m_position;
    const double ea = squared(e, a->m_position);
    const double eb = squared(e, b->m_position);
    const double ab = squared(a->m_position, b->m_position);
    // The second object must be at least as far from here as the first, and the two no farther
    // apart than that distance. The zero tests also keep the division below from dividing by zero.
    if (ea > eb || ab > eb || ea == 0.0 || eb == 0.0)
        return 0;
    // Three points in one line can round the cosine past 1.
    const double cosine = std::clamp((ea + eb - ab) / (2.0 * std::sqrt(ea) * std::sqrt(eb)), -1.0, 1.0);
    constexpr double kThirtyDegrees = 3.14159265358979323846 / 6.0;
    return std::acos(cosine) < kThirtyDegrees;
}

// Measures by the larger of the two cell offsets, so the reach is a square rather than a circle,
// and widens it for large creatures. Two creatures of footprint 3 have radius 1 each, an allowance
// of 2 and so one extra cell: a parameter of 4 reaches 5 cells.
int32_t CStatusTriggerEval::InRangeWithSize()
{
    CGameObject* object = NamedObject();
    if (object == nullptr)
        return 0;
    auto radius = [](CGameObject* candidate) -> uint8_t {
        CGameSprite* creature = AsCreature(candidate);
        // Halving after subtracting one gives the cells around the centre: footprint 1 gives 0, 3
        // gives 1, 5 gives 2. Anything that is not a creature adds nothing.
        return creature != nullptr ? uint8_t((creature->GetFootprintSize() - 1) >> 1) : 0;
    };
    const uint8_t allowance = uint8_t(radius(object) + radius(&m_self));
    const int64_t dx = std::abs(int64_t(object->m_position.x / 16) - m_self.m_position.x / 16);
    const int64_t dy = std::abs(int64_t(object->m_position.y / 12) - m_self.m_position.y / 12);
    return std::max(dx, dy) <= int64_t(I1()) + (allowance > 0 ? allowance - 1 : 0);
}

// Looks for a match among the party and then the overflow list, not in the world at large. With
// needAlive a dead creature is passed over; without it a dead one still counts.
int32_t CStatusTriggerEval::Exists(bool needAlive)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return 0;
    const CAIObjectType spec = Decoded();
    auto qualifies = [&](int32_t id) {
        // Matching leaves the id out: a specifier naming one object asks
        // for that object alone.
        if (spec.m_instance != -1 && id != spec.m_instance)
            return false;
        CGameObject* object = Fetch(id);
        return object != nullptr && LiveTypeOf(*object).Matches(spec) && !(needAlive && IsDead(object));
    };
    // A named party member is settled here without matching its type, and a dead one ends the
    // search when life is required.
    if (spec.m_instance != -1 && IsPartyMember(game, spec.m_instance)) {
        CGameObject* member = Fetch(spec.m_instance);
        return member != nullptr && !(needAlive && IsDead(member));
    }
    // A named object that reached this point holds no portrait slot, so the portraits are scanned
    // only for specifiers without an instance. The second loop bound keeps the index inside the
    // portrait array whatever the character count says.
    if (spec.m_instance == -1)
        for (int16_t slot = 0; slot < game->m_nCharacters && slot < CVasGame::kPartySlots; ++slot)
            if (qualifies(game->m_characterPortraits[slot]))
                return 1;
    for (int index = 0; index < game->m_characterOverflow.GetSize(); ++index) {
        // The overflow list stores ids in its pointer-sized entries; they are converted back to
        // numbers and must not be dereferenced.
        const int32_t id = int32_t(uint32_t(reinterpret_cast<uintptr_t>(game->m_characterOverflow.GetAt(index))));
        if (qualifies(id))
            return 1;
    }
    return 0;
}

int32_t CStatusTriggerEval::InCharacterSlot()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return 0;
    const CAIObjectType spec = Decoded();
    // Without an instance the question is whether whoever fills the given slot matches the
    // description, so the slot number is bounds-checked before use. With an instance it is whether
    // that object fills the slot. Both forms require a living member.
    if (spec.m_instance == -1) {
        if (I1() < 0 || I1() >= CVasGame::kPartySlots)
            return 0;
        CGameObject* member = Fetch(game->GetCharacterSlotId(I1()));
        return member != nullptr && LiveTypeOf(*member).Matches(spec) && !IsDead(member);
    }
    CGameObject* member = Fetch(spec.m_instance);
    return member != nullptr && game->GetCharacterSlot(spec.m_instance) == I1() && !IsDead(member);
}

// Works only when the asking object is itself a region; that type check is what makes the cast
// below valid. The object found must share its area and stand inside its outline.
int32_t CStatusTriggerEval::InRegion()
{
    if (m_self.GetObjectType() != CGameTrigger::kTypeRegion || m_self.m_area == nullptr)
        return 0;
    auto& region = static_cast<CGameTrigger&>(m_self);
    const CAIObjectType spec = Decoded();
    CGameObject* object = nullptr;
    if (spec.m_instance == -1) {
        CGameArea* area = m_self.m_area;
        const int32_t sight = m_self.GetVisibleDistance();
        const uint8_t* table = m_self.GetVisibleTerrainTable();
        // Only the nearest match is considered, so if it stands outside the region the row is
        // false even when a farther match is inside. A search that finds nothing gives -1, which
        // Fetch turns into null.
        const int32_t id = m_self.GetListType() != 0
                               ? area->GetNearestObjectToPoint(m_self.m_position, spec, sight, table, 1, 1, 0)
                               : area->GetNearestObject(m_self.m_id, spec, sight, table, 1, 1, 0, 0);
        object = Fetch(id);
    } else {
        object = spec.FindObject(&m_self, 0);
    }
    if (object == nullptr || object->m_area != m_self.m_area || !region.IsPointInside(object->m_position))
        return 0;
    // Written only on success, so a false answer leaves the previous trigger object in place.
    m_self.m_lastTriggerObject = LiveTypeOf(*object);
    return 1;
}

int32_t CStatusTriggerEval::CountInRange()
{
    CVasGame* game = GameGetGame();
    if (m_self.m_area == nullptr || game == nullptr)
        return 0;
    CPtrList found(10);
    m_self.m_area->GetObjectsInRange(m_self.m_position, m_trigger.m_cause, m_self.GetVisibleDistance(),
                                     m_self.GetVisibleTerrainTable(), found, 1, 0);
    // The last three ids subtract the whole party size before comparing: 7 found with 6 characters
    // compares 1. Fewer found than characters gives a negative number, which the signed type
    // preserves for the comparisons.
    const int64_t count = found.GetCount();
    switch (Id()) {
    case 0x4028:
        return count == I1();
    case 0x4029:
        return count < I1();
    case 0x402A:
        return count > I1();
    case 0x4080:
        return count - game->m_nCharacters == I1();
    case 0x4081:
        return count - game->m_nCharacters < I1();
    default:
        return count - game->m_nCharacters > I1();
    }
}

// Measures the found object's distance to a point held in a script variable, falling back to a
// creature's placement point when the variable does not exist. A non-creature without the variable
// answers false.
int32_t CStatusTriggerEval::PointFromVariable()
{
    CGameObject* object = NamedObject();
    if (object == nullptr)
        return 0;
    CString text = m_trigger.m_name1;
    text.MakeUpper();
    CPoint point;
    // The first six characters of the upper-cased name select the scope and the rest is the
    // variable's name.
    if (const CVariable* variable = m_self.FindScriptVariable(text.Left(6), text.Mid(6))) {
        // One integer packs both coordinates, x in the high half and y in the low half: 0x012C0190
        // is the point (300, 400). The conversion to unsigned keeps the shift from dragging the
        // sign down. A half equal to zero is rejected below.
        const uint32_t value = uint32_t(variable->m_intValue);
        point = CPoint(int32_t(value >> 16), int32_t(value & 0xFFFF));
    } else if (CGameSprite* creature = AsCreature(object)) {
        point = creature->m_placementPoint;
    } else {
        return 0;
    }
    if (point.x <= 0 || point.y <= 0)
        return 0;
    // No extra cell is added here, unlike WithinCells: a parameter of 5 allows a squared distance
    // of 25.
    const uint32_t reach = uint32_t(I1());
    return uint32_t(CellDistanceSquared(object->m_position, point)) <= reach * reach;
}

// Idle means nothing queued and no current action, where action id 0 is none. With allowWait a
// current wait action also counts as idle. Accepting null lets the caller pass a creature lookup
// straight in.
int32_t CStatusTriggerEval::Idle(CGameAIBase* object, bool allowWait)
{
    if (object == nullptr || !object->m_actionQueue.IsEmpty())
        return 0;
    const int16_t current = object->m_curAction.m_actionId;
    if (current != 0 && !(allowWait && current == kActionWait))
        return 0;
    // The member looking into the shown container is busy with it.
    const CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    const CVasGame* game = GameGetGame();
    // The user id matters only while the container is open, so an id that remains after closing
    // does not make its owner busy.
    if (world != nullptr && game != nullptr && world->m_bContainerOpen && game->m_nContainerUserId == object->m_id)
        return 0;
    return 1;
}
