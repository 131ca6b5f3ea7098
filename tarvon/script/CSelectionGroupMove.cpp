// Moves of the whole selection: the formation move of a tap on the ground,
// the range order of a drag, and the destination markers.
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/script/CAIAction.h"
#include "tarvon/script/CSelectionGroup.h"

#include "pellix/base/PellixRandom.h"

#include <cstdlib>
#include <memory>

namespace {

// Step limit for the leader's destination and for member places in range orders and markers.
// GroupMove uses it only for the leader and passes 1 for each member's place.
constexpr int32_t kReachSteps = 10;
// Stands both for "no facing point" and for the point of actions that have no place, such as wait
// and face. The point (-1, -1) can therefore not be used as a real facing point.
const CPoint kNoPoint(-1, -1);

// The list stores ids cast to pointers, so the element is turned back into an id and looked up,
// never dereferenced. Null comes back when the id no longer resolves or names something other than
// a creature, and each caller has to test for it. Callers change the creature, hence GetExclusive
// here where the formation code, which only reads, uses GetShared.
CGameSprite* MemberOf(void* element)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (game == nullptr
        || game->m_objectRegistry.GetExclusive(uint32_t(int32_t(reinterpret_cast<intptr_t>(element))), &object)
               != CGameObjectRegistry::kSuccess
        || object->GetObjectType() != CGameObject::kTypeCreature)
        return nullptr;
    return static_cast<CGameSprite*>(object);
}

// Skips ids that do not resolve, so the creature returned may stand later in the list than the
// head.
CGameSprite* FirstMember(const CPtrList& members)
{
    for (POSITION pos = members.GetHeadPosition(); pos != nullptr;)
        if (CGameSprite* creature = MemberOf(members.GetNext(pos)))
            return creature;
    return nullptr;
}

// A drag ending this close to its start is a plain tap.
CPoint FacingPointOrNone(const CPoint& destination, const CPoint& facing)
{
    // Both limits are inclusive and both must hold. From (100, 100), a release at (111, 108)
    // counts as a tap, while (112, 100) gives a facing point.
    if (std::abs(facing.x - destination.x) <= 11 && std::abs(facing.y - destination.y) <= 8)
        return kNoPoint;
    return facing;
}

// Pulls the destination back toward the leader to the first cell it can
// stand on: its own cell, or the centre (corner with bCorner) of the open
// cell found within ten steps. False when the order cannot be given.
bool MakeReachable(CGameSprite* leader, CPoint& destination, bool bCorner)
{
    const CPoint destinationCell = SearchCellOfPoint(destination);
    const CPoint leaderCell = SearchCellOfPoint(leader->m_position);
    // A target in the leader's own cell needs no search and keeps its exact point. This test comes
    // before the area test, so it succeeds even for a leader without an area.
    if (leaderCell == destinationCell)
        return true;
    if (leader->m_area == nullptr)
        return false;
    // FindOpenPointOnLine takes the wanted cell in this variable and leaves the cell it found
    // there, so comparing it with destinationCell afterwards tells whether the target had to move.
    CPoint found = destinationCell;
    if (!leader->m_area->FindOpenPointOnLine(leaderCell, found, leader->GetFootprintSize(), kReachSteps))
        return false;
    if (found == destinationCell)
        return true;
    // Only a changed cell is converted back to a point. In the other successful cases the caller's
    // exact point stays as it was.
    destination = bCorner ? CPoint(found.x * SEARCH_CELL_WIDTH, found.y * SEARCH_CELL_HEIGHT)
                          : CPoint(found.x * SEARCH_CELL_WIDTH + SEARCH_CELL_WIDTH / 2,
                                   found.y * SEARCH_CELL_HEIGHT + SEARCH_CELL_HEIGHT / 2);
    return true;
}

// The member's own point: the destination plus its offset, kept when its
// cell is open within the step limit (another open cell found on the way
// gives that cell's corner), else the destination itself.
CPoint MemberTarget(CGameSprite* member, const CPoint& destination, const CPoint& offset, int32_t steps)
{
    // Offsets are in thousandths of a cell, so 1500 is one and a half cells. Multiplying before
    // dividing keeps that half; dividing first would leave one whole cell.
    const CPoint target(destination.x + offset.x * SEARCH_CELL_WIDTH / 1000,
                        destination.y + offset.y * SEARCH_CELL_HEIGHT / 1000);
    if (member->m_area == nullptr)
        return destination;
    const CPoint targetCell = SearchCellOfPoint(target);
    const CPoint memberCell = SearchCellOfPoint(member->m_position);
    if (targetCell == memberCell)
        return target;
    CPoint found = targetCell;
    // When no open cell is found, the member is sent to the shared destination, so several members
    // can be given the same point.
    if (!member->m_area->FindOpenPointOnLine(memberCell, found, member->GetFootprintSize(), steps))
        return destination;
    if (found == targetCell)
        return target;
    return CPoint(found.x * SEARCH_CELL_WIDTH, found.y * SEARCH_CELL_HEIGHT);
}

bool WorldClockRuns()
{
    CVasGame* game = GameGetGame();
    return game != nullptr && game->m_worldTime.m_active != 0;
}

// A random wait of 0 to 6 before a member sets off, so that a formation
// does not start as one block.
CAIAction RandomWait()
{
    // The mask gives 0 to 32767, and multiplying by 7 and shifting by 15 scales that to 0 to 6
    // without a modulo. For example, 4681 gives 32767 >> 15 = 0, 16384 gives 114688 >> 15 = 3, and
    // 32767 gives 229369 >> 15 = 6.
    return CAIAction(CSelectionGroup::kActionWait, kNoPoint, ((PellixRand() & 0x7FFF) * 7) >> 15, -1);
}

// Also drops any travel region set earlier. SetTravelTarget must therefore be called after the
// move order, or the order wipes its region.
void MarkOrdered(CGameSprite* member)
{
    member->m_nPlayerOrderCounter = CSelectionGroup::kOrderCounter;
    member->m_nTravelRegionTarget = -1;
}

// These are the three actions GroupMove queues for a member. An appended order uses the test to
// let a formation move in progress carry on.
bool IsMoving(int32_t actionId)
{
    return actionId == CSelectionGroup::kActionMove || actionId == CSelectionGroup::kActionWait
           || actionId == CSelectionGroup::kActionFace;
}

} // namespace

// Gives each member a wait, a move to its own place and a turn to its facing. Type 0 goes to
// LeadMove and a single entry to MoveSingleMember. Between RemoveFromSearchMap and AddToSearchMap
// the members are off the search map, so every return in that stretch has to put them back first.
void CSelectionGroup::GroupMove(const CPoint& destinationIn, int32_t bAppend, int32_t type, const CPoint& facingIn)
{
    RecordOrder({COrder::kMoveToPoint, destinationIn, bAppend, type, facingIn});
    if (type == kFormationFollow) {
        LeadMove(destinationIn, bAppend);
        return;
    }
    const CPoint facingPoint = FacingPointOrNone(destinationIn, facingIn);
    if (m_memberIds.IsEmpty())
        return;
    // Counts list entries, not living creatures, so two ids of which one no longer resolves still
    // take the formation path.
    if (m_memberIds.GetCount() == 1) {
        MoveSingleMember(destinationIn, bAppend);
        return;
    }

    RemoveFromSearchMap();
    CGameSprite* leader = FirstMember(m_memberIds);
    if (leader == nullptr) {
        AddToSearchMap();
        return;
    }
    leader->PlaySound(kSoundOrder, 1, 0, 0);
    // Without a facing point the formation is turned along the way from the leader to the
    // destination; with one, along the line from the facing point to the destination. A
    // destination straight along +x from that start gives heading 90, which GetFormationFacings
    // turns into 90 * 16 / 360 = 4 before adding the slot's facing.
    const CPoint from = facingPoint == kNoPoint ? leader->m_position : facingPoint;
    const int32_t heading = GetHeading(destinationIn.x - from.x, destinationIn.y - from.y);
    // Both arrays come from new[] and belong to the caller; the array form of unique_ptr frees
    // them on the early return below as well.
    std::unique_ptr<CPoint[]> offsets(GetFormationOffsets(type, heading, 0));
    std::unique_ptr<int16_t[]> facings(GetFormationFacings(type, heading));

    CPoint destination = destinationIn;
    // The heading was taken from the point asked for, so pulling the destination back does not
    // turn the formation.
    if (!MakeReachable(leader, destination, false)) {
        AddToSearchMap();
        return;
    }

    int32_t index = 0;
    // The index advances in the loop header, so an id that does not resolve still uses up its slot
    // and the later members keep the places of their list positions.
    for (POSITION pos = m_memberIds.GetHeadPosition(); pos != nullptr; ++index) {
        CGameSprite* member = MemberOf(m_memberIds.GetNext(pos));
        if (member == nullptr)
            continue;
        // Members after the seventh share the seventh's offset and facing: index 8 uses slot 6.
        // The slot never exceeds the index, so it stays inside arrays that hold one entry per
        // member.
        const int32_t slot = index < kFormationSlots ? index : kFormationSlots - 1;
        const CAIAction face(kActionFace, kNoPoint, facings[size_t(slot)], -1);
        const CPoint target = MemberTarget(member, destination, offsets[size_t(slot)], 1);
        // An overloaded member gets feedback but no action, and its marker is cleared. The others
        // still go, and their slots do not close up.
        if (member->m_nEncumbranceState >= 2) {
            member->DisplayFeedback(kFeedbackTooHeavy, 1);
            member->m_bGroupMarker = 0;
            continue;
        }
        if (member->m_nEncumbranceState == 1)
            member->DisplayFeedback(kFeedbackSlowed, 1);
        const CAIAction move(kActionMove, target, 0, -1);
        const bool bWait = WorldClockRuns();
        const CAIAction wait = bWait ? RandomWait() : CAIAction();
        MarkOrdered(member);
        if (!bAppend) {
            member->m_bInterruptRequested = 1;
            // Inserting runs in the reverse of the append order below: the wait goes in last so
            // that it comes first, followed by the move and then the turn.
            member->InsertAction(face);
            member->InsertAction(move);
            if (bWait)
                member->InsertAction(wait);
        } else {
            // A member already waiting, walking or turning finishes that before the appended
            // actions; any other current action gets an interrupt request.
            if (!IsMoving(member->m_curAction.m_actionId))
                member->m_bInterruptRequested = 1;
            if (bWait)
                member->AddAction(wait);
            member->AddAction(move);
            member->AddAction(face);
        }
        member->m_bGroupMarker = 0;
    }
    AddToSearchMap();
}

void CSelectionGroup::MoveSingleMember(const CPoint& destinationIn, int32_t bAppend)
{
    CGameSprite* member = FirstMember(m_memberIds);
    if (member == nullptr)
        return;
    if (member->m_nEncumbranceState >= 2) {
        member->DisplayFeedback(kFeedbackTooHeavy, 1);
        return;
    }
    if (member->m_nEncumbranceState == 1)
        member->DisplayFeedback(kFeedbackSlowed, 1);
    CPoint destination = destinationIn;
    RemoveFromSearchMap();
    const bool bReachable = MakeReachable(member, destination, false);
    // Put back before the result is tested, so that the failing path restores the footprint too.
    AddToSearchMap();
    if (!bReachable)
        return;
    const CAIAction move(kActionMove, destination, 0, -1);
    MarkOrdered(member);
    if (bAppend) {
        // A lone member is only ever given the plain move here, without wait or turn, so this test
        // is narrower than IsMoving.
        if (member->m_curAction.m_actionId != kActionMove)
            member->m_bInterruptRequested = 1;
        member->AddAction(move);
    } else {
        member->m_bInterruptRequested = 1;
        member->InsertAction(move);
    }
    // The voice comes last here, so an overloaded member or an unreachable destination gives none.
    // GroupMove plays it before it tests the destination.
    member->PlaySound(kSoundOrder, 1, 0, 0);
}

// Shared by the range order and the markers, so both work out places the same way. The caller must
// have taken the members off the search map, and must pass null array pointers: they are written
// only on success, when the caller takes over both new[] arrays.
bool CSelectionGroup::PlanRangeOrder(const CPoint& destinationIn, int32_t type, const CPoint& facingIn,
                                     CPoint& destination, CPoint*& offsets, int16_t*& facings, bool bVoice)
{
    const CPoint facingPoint = FacingPointOrNone(destinationIn, facingIn);
    CGameSprite* leader = FirstMember(m_memberIds);
    if (leader == nullptr)
        return false;
    if (bVoice)
        leader->PlaySound(kSoundOrder, 1, 0, 0);
    const CPoint from = facingPoint == kNoPoint ? leader->m_position : facingPoint;
    const int32_t heading = GetHeading(destinationIn.x - from.x, destinationIn.y - from.y);
    destination = destinationIn;
    if (!MakeReachable(leader, destination, true))
        return false;
    offsets = GetFormationOffsets(type, heading, 0);
    facings = GetFormationFacings(type, heading);
    return true;
}

void CSelectionGroup::GroupMoveWithRange(const CPoint& destinationIn, int32_t type, const CPoint& facingIn,
                                         int32_t range)
{
    RecordOrder({COrder::kMoveInFormation, destinationIn, range, type, facingIn});
    if (m_memberIds.IsEmpty())
        return;
    // A single member gets the requested point as it is, with the range, and no search for an open
    // cell.
    if (m_memberIds.GetCount() == 1) {
        CGameSprite* member = FirstMember(m_memberIds);
        if (member == nullptr)
            return;
        member->m_bInterruptRequested = 1;
        member->InsertAction(CAIAction(kActionMoveRange, destinationIn, range, -1));
        member->PlaySound(kSoundOrder, 1, 0, 0);
        return;
    }
    RemoveFromSearchMap();
    CPoint destination;
    CPoint* rawOffsets = nullptr;
    int16_t* rawFacings = nullptr;
    const bool bPlanned = PlanRangeOrder(destinationIn, type, facingIn, destination, rawOffsets, rawFacings, true);
    std::unique_ptr<CPoint[]> offsets(rawOffsets);
    std::unique_ptr<int16_t[]> facings(rawFacings);
    if (bPlanned) {
        int32_t index = 0;
        for (POSITION pos = m_memberIds.GetHeadPosition(); pos != nullptr; ++index) {
            CGameSprite* member = MemberOf(m_memberIds.GetNext(pos));
            if (member == nullptr)
                continue;
            // The index is not capped as in GroupMove. The arrays have one entry per list entry,
            // and members past the seventh have offsets that keep their present place relative to
            // the leader. The list must not grow between the planning and this loop.
            const CAIAction face(kActionFace, kNoPoint, facings[size_t(index)], -1);
            const CPoint target = MemberTarget(member, destination, offsets[size_t(index)], kReachSteps);
            const CAIAction move(kActionMoveRange, target, range, -1);
            const bool bWait = WorldClockRuns();
            const CAIAction wait = bWait ? RandomWait() : CAIAction();
            MarkOrdered(member);
            member->m_bInterruptRequested = 1;
            member->InsertAction(face);
            member->InsertAction(move);
            if (bWait)
                member->InsertAction(wait);
            member->m_bGroupMarker = 0;
        }
    }
    AddToSearchMap();
}

void CSelectionGroup::SetDestinationMarkers(const CPoint& destinationIn, int32_t type, const CPoint& facingIn)
{
    RecordOrder({COrder::kFormationMarkers, destinationIn, 0, type, facingIn});
    if (m_memberIds.IsEmpty())
        return;
    // For the lead move only the head of the list gets a marker; the markers of the others are
    // left as they are.
    if (type == kFormationFollow) {
        if (CGameSprite* leader = MemberOf(m_memberIds.GetHead())) {
            leader->m_destinationMarker = destinationIn;
            leader->m_bGroupMarker = 1;
        }
        return;
    }
    RemoveFromSearchMap();
    CPoint destination;
    CPoint* rawOffsets = nullptr;
    int16_t* rawFacings = nullptr;
    const bool bPlanned = PlanRangeOrder(destinationIn, type, facingIn, destination, rawOffsets, rawFacings, false);
    std::unique_ptr<CPoint[]> offsets(rawOffsets);
    // The facings are not used for markers, but they are held here so that they get freed.
    std::unique_ptr<int16_t[]> facings(rawFacings);
    if (bPlanned) {
        int32_t index = 0;
        for (POSITION pos = m_memberIds.GetHeadPosition(); pos != nullptr; ++index) {
            if (CGameSprite* member = MemberOf(m_memberIds.GetNext(pos))) {
                member->m_destinationMarker = MemberTarget(member, destination, offsets[size_t(index)], kReachSteps);
                member->m_bGroupMarker = 1;
            }
        }
    }
    AddToSearchMap();
}

void CSelectionGroup::ClearDestinationMarkers()
{
    for (POSITION pos = m_memberIds.GetHeadPosition(); pos != nullptr;) {
        if (CGameSprite* member = MemberOf(m_memberIds.GetNext(pos))) {
            member->m_destinationMarker = kNoPoint;
            member->m_bGroupMarker = 0;
        }
    }
}

void CSelectionGroup::SetTravelTarget(int32_t regionId)
{
    for (POSITION pos = m_memberIds.GetHeadPosition(); pos != nullptr;)
        if (CGameSprite* member = MemberOf(m_memberIds.GetNext(pos)))
            member->m_nTravelRegionTarget = regionId;
}

// Only the head of the list receives an action; the followers are queued later through
// StartFollowChain, when the leader starts to walk. The append flag travels inside the lead
// action.
void CSelectionGroup::LeadMove(const CPoint& destination, int32_t bAppend)
{
    if (m_memberIds.IsEmpty())
        return;
    CGameSprite* leader = MemberOf(m_memberIds.GetHead());
    if (leader == nullptr)
        return;
    const CAIAction lead(kActionLead, destination, bAppend, -1);
    leader->PlaySound(kSoundOrder, 1, 0, 0);
    MarkOrdered(leader);
    if (bAppend) {
        // An earlier lead action counts as movement too, so appended lead moves follow one another
        // without an interrupt.
        if (!IsMoving(leader->m_curAction.m_actionId) && leader->m_curAction.m_actionId != kActionLead)
            leader->m_bInterruptRequested = 1;
        leader->AddAction(lead);
    } else {
        leader->m_bInterruptRequested = 1;
        leader->InsertAction(lead);
    }
    // Nobody stays released from an earlier chain.
    for (POSITION pos = m_memberIds.GetHeadPosition(); pos != nullptr;) {
        // Each id in the list, the leader's included, is sent its own stop message, whether or not
        // it still resolves to a creature.
        const int32_t id = ToId(m_memberIds.GetNext(pos));
        if (CMessageRouter* router = GameGetRouter())
            router->PostMessage(new CMessageStopFollow(id, id), 0);
    }
}

// Must be paired with AddToSearchMap over the same list. A member removed from the selection in
// between would not get its footprint back from that call.
void CSelectionGroup::RemoveFromSearchMap()
{
    for (POSITION pos = m_memberIds.GetHeadPosition(); pos != nullptr;)
        if (CGameSprite* member = MemberOf(m_memberIds.GetNext(pos)))
            member->RemoveFromSearchMap();
}

void CSelectionGroup::AddToSearchMap()
{
    // Only the footprints the removal took out go back.
    for (POSITION pos = m_memberIds.GetHeadPosition(); pos != nullptr;)
        if (CGameSprite* member = MemberOf(m_memberIds.GetNext(pos)))
            member->AddToSearchMap(1);
}
