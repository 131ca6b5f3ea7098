#pragma once
// The creatures the player has selected, by object id, leader first: party
// members in portrait order, then the others in the order they were
// selected. The group turns the player's commands into actions for every
// member: one action for all, an attack, a stop, a move in formation
// (CSelectionGroupMove.cpp) and the formations themselves
// (CSelectionGroupFormation.cpp).

#include "pellix/base/CPtrList.h"
#include "pellix/base/CRect.h"

#include <cstdint>
#include <cstddef>
#include <vector>

class CAIAction;
class CAITrigger;
class CGameEffect;
class CGameSprite;

// Turns each offset about the origin by the angle in degrees, in place.
void RotatePoints(CPoint* points, int32_t count, int32_t angle);

class CSelectionGroup {
public:
    static constexpr int32_t kFormationSlots = 7;
    // Type 0 lets the others follow the leader; 12 keeps the present layout.
    static constexpr int32_t kFormationFollow = 0;
    static constexpr int32_t kFormationKeepLayout = 12;

    // The action ids the group gives.
    enum : int16_t {
        kActionAttack = 3,
        kActionMove = 23,
        kActionMoveRange = 27,
        kActionWait = 83,
        kActionFace = 84,
        kActionLead = 88,
        kActionFollow = 89,
        kActionFollowHold = 90,
        kActionPrepareAttack = 94,
        kActionAwaitRelease = 99,
    };
    // The order voice and the feedback of an overloaded member.
    static constexpr int32_t kSoundOrder = 22;
    static constexpr int32_t kFeedbackSlowed = 14;
    static constexpr int32_t kFeedbackTooHeavy = 15;
    static constexpr int16_t kOrderCounter = 75;
    // The standing sequence a stopped member returns to.
    static constexpr int16_t kSequenceReady = 7;

    CSelectionGroup() = default;
    CSelectionGroup(const CSelectionGroup&) = delete;
    CSelectionGroup& operator=(const CSelectionGroup&) = delete;
    ~CSelectionGroup();

    // Membership. Add inserts by portrait slot (members without one go
    // last) and stores the entry's position in the creature; Remove takes
    // the entry out through that position. The id forms look the creature
    // up first; RemoveId drops the first entry holding the id.
    void Add(CGameSprite* creature);
    void Remove(CGameSprite* creature);
    void Add(int32_t id);
    void Remove(int32_t id);
    void RemoveId(int32_t id);
    void RemoveAll();
    // Rebuilds the order after portraits were swapped; ids whose object is
    // gone drop out.
    void Sort();
    int32_t GetGroupLeader() const { return m_memberIds.IsEmpty() ? -1 : ToId(m_memberIds.GetHead()); }
    // A new array of the ids in order (delete[]); null when empty.
    int32_t* GetGroupList() const;
    int GetCount() const { return m_memberIds.GetCount(); }
    bool Contains(int32_t id) const { return m_memberIds.Find(ToElement(id)) != nullptr; }
    // Whether the leader has a portrait or is a familiar.
    bool IsLeaderPartyMember() const;

    // Formations. Offsets are in thousandths of a cell, one per member (at
    // least seven with the flag, at least one without); facings are
    // direction codes 0-15, one per member. Both arrays are the caller's.
    static int32_t GetHeading(int32_t dx, int32_t dy);
    CPoint* GetFormationOffsets(int32_t type, int32_t heading, int32_t atLeastSeven) const;
    int16_t* GetFormationFacings(int32_t type, int32_t heading) const;

    // Orders to all members (CSelectionGroupOrders.cpp): one action, with
    // the leader's own action when given; the attack of a click on a
    // creature; a stop; a travel target; a trigger.
    void GroupAction(const CAIAction& action, int32_t bClear, const CAIAction* leaderAction);
    void GroupAttack(int32_t targetId);
    void StopActions();
    void SetTravelTarget(int32_t regionId);
    void SetTrigger(const CAITrigger& trigger);
    // Gives every member its own copy of the effect, then deletes it.
    void AddEffectToAll(CGameEffect* effect);
    // Take every member's footprint off its area's search map, or put it
    // back, so that members do not block one another's places.
    void RemoveFromSearchMap();
    void AddToSearchMap();

    // Moves (CSelectionGroupMove.cpp). A facing point of (-1, -1) is none;
    // type 0 is the lead move, in which the others follow the leader's path.
    void GroupMove(const CPoint& destination, int32_t bAppend, int32_t type, const CPoint& facing);
    void GroupMoveWithRange(const CPoint& destination, int32_t type, const CPoint& facing, int32_t range);
    void LeadMove(const CPoint& destination, int32_t bAppend);
    // Called by a leading creature as it starts walking its path: queues
    // the followers and releases the first of them.
    void StartFollowChain(const int32_t* path, int32_t nodes, const CPoint& destination,
                          const CPoint& leaderPosition, int32_t bAppend);
    void SetDestinationMarkers(const CPoint& destination, int32_t type, const CPoint& facing);
    void ClearDestinationMarkers();
    // Clear while the last order still aims at the last order object.
    uint8_t m_bOrderPending = 0;

    uint32_t m_bGroupChanged = 0;
    CPtrList m_memberIds{10};

    // The orders given, newest last, with their point, append flag or
    // range, formation type and facing point: the trail the area's pointer
    // handling is checked against.
    struct COrder {
        enum Kind { kStop, kMoveToPoint, kMoveInFormation, kFormationMarkers };
        Kind m_kind;
        CPoint m_point;
        int32_t m_flag;
        int32_t m_formation;
        CPoint m_facing;
    };
    // Only the latest orders are kept: a long game gives thousands.
    static constexpr std::size_t kOrderTrail = 16;
    std::vector<COrder> m_orders;
    void RecordOrder(const COrder& order)
    {
        if (m_orders.size() >= kOrderTrail)
            m_orders.erase(m_orders.begin());
        m_orders.push_back(order);
    }

private:
    void InsertOrdered(CGameSprite* creature, int32_t id);
    void MoveSingleMember(const CPoint& destination, int32_t bAppend);
    // The destination made reachable (cell corner) with each member's
    // offset and facing; false when the order cannot be given.
    bool PlanRangeOrder(const CPoint& destinationIn, int32_t type, const CPoint& facingIn, CPoint& destination,
                        CPoint*& offsets, int16_t*& facings, bool bVoice);
    static void* ToElement(int32_t id) { return reinterpret_cast<void*>(intptr_t(id)); }
    static int32_t ToId(void* element) { return int32_t(reinterpret_cast<intptr_t>(element)); }
};
