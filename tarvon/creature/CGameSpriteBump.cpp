// Making room: which creatures may be pushed aside, pushing them into a
// neighbouring cell, and placing a creature at a point.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <cstdlib>

namespace {

// Bit 0x2 of this stat keeps a creature from being pushed; bit 0x1 lets it push others even when
// BumpAside's other conditions fail.
constexpr int32_t kStatBumpFlags = 190;
constexpr uint8_t kEAIgnored = 255;
constexpr uint8_t kEAPartySideLimit = 30;
constexpr int kMaxGathered = 64;

// Gives null when there is no game, the lookup fails or the object is of another type. The type
// test must precede the static_cast, which checks nothing itself.
CGameSprite* ResolveCreature(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (game == nullptr || game->m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess ||
        object == nullptr || object->GetObjectType() != CGameObject::kTypeCreature)
        return nullptr;
    return static_cast<CGameSprite*>(object);
}

// Cells are numbered row by row over the 3 by 3 block: 0 is (-1, -1), 4 is the centre and 5 is (1,
// 0).
CPoint NeighbourOffset(int index)
{
    return CPoint(index % 3 - 1, index / 3 - 1);
}

// The eight neighbours with the direction of the move first and the one
// back toward the pusher last.
void NeighbourOrder(const CPoint& from, const CPoint& to, int order[8])
{
    int cells[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    // For a move from (10, 10) to (11, 10), ahead is 2 + 1 * 3 = 5 and back is 8 - 5 = 3, so the
    // order becomes 5, 1, 2, 8, 0, 6, 7, 3. Equal cells make both 4, and the plain order stays.
    const int ahead = (std::clamp(to.x - from.x, -1, 1) + 1) + (std::clamp(to.y - from.y, -1, 1) + 1) * 3;
    const int back = 8 - ahead;
    int n = 0;
    for (int i = 0; i < 9; ++i)
        if (cells[i] != 4)
            order[n++] = cells[i];
    for (int i = 0; i < 8 && ahead != 4; ++i)
        if (order[i] == ahead) {
            std::swap(order[0], order[i]);
            break;
        }
    for (int i = 0; i < 8 && back != 4; ++i)
        if (order[i] == back) {
            std::swap(order[7], order[i]);
            break;
        }
}

} // namespace

// The footprint is a square with its corners cut: size 5 gives half 2, so offset (2, 1) is inside
// and (2, 2) is not. Size 3 keeps the full 3 by 3 block.
bool CGameSprite::FootprintContains(const CPoint& cell) const
{
    const CPoint own = SearchCellOfPoint(m_position);
    const int32_t half = GetFootprintSize() / 2;
    const int32_t dx = std::abs(cell.x - own.x);
    const int32_t dy = std::abs(cell.y - own.y);
    return dx <= half && dy <= half && dx + dy <= half + 1;
}

// A party-side creature following a path is left alone until its blocked ticks are above or below
// zero. After these tests the current action must also be one of those listed.
bool CGameSprite::IsBumpable()
{
    const CEffectiveStats& stats = GetActiveStats();
    const uint8_t ea = GetAIType().m_ea;
    if ((stats.GetStat(kStatBumpFlags) & 0x2) || IsFlat() || GetMoveScale() == 0 || ea == kEAIgnored ||
        (stats.m_stateFlags & kStateDead) || (m_pPath != nullptr && ea <= kEAPartySideLimit && m_nBlockedTicks == 0))
        return false;
    switch (m_curAction.m_actionId) {
    case 0:
    case 3:
    case 63:
    case 84:
    case 85:
    case 87:
    case 200:
    case 410:
    case 411:
        return true;
    // These two actions leave a creature pushable only while it holds no portrait slot.
    case 22:
    case 23: {
        CVasGame* game = GameGetGame();
        return game == nullptr || game->GetPortraitSlot(m_id) == -1;
    }
    default:
        return false;
    }
}

// Clears cell "to" for this creature but does not move it there; a caller does that after true.
// Blockers already shifted stay in their new cells when a later one cannot move and the result is
// false.
bool CGameSprite::BumpAside(const CPoint& from, const CPoint& to)
{
    const bool mayPush =
        IsBumpable() || GetAIType().m_ea <= kEAPartySideLimit || (GetActiveStats().GetStat(kStatBumpFlags) & 0x1);
    if (!mayPush || m_area == nullptr)
        return false;
    int order[8];
    NeighbourOrder(from, to, order);
    if (from == to)
        return true;
    CAreaSearchMap& map = m_area->m_searchMap;
    const int32_t size = GetFootprintSize();
    if (map.GetCellCostWithFootprint(to, GetTerrainTable(), size, nullptr, 0) == TERRAIN_BLOCKED)
        return false;

    CGameSprite* gathered[kMaxGathered];
    int nGathered = -1;
    // The division truncates, so sizes 1 and 3 give 0 and only "to" itself is examined, while size
    // 5 gives 1 and a 3 by 3 block.
    const int32_t r = (size - 2) / 2;
    for (int32_t dy = -r; dy <= r; ++dy)
        for (int32_t dx = -r; dx <= r; ++dx) {
            const CPoint cell(to.x + dx, to.y + dy);
            if (std::abs(dx) + std::abs(dy) > r + 1 || !map.IsInMap(cell))
                continue;
            const uint8_t marks = map.GetLiveMarks(cell);
            if (marks > 15)
                return false;
            if (marks < 2)
                continue;
            // -1 means not gathered yet, so the list walk is skipped when no cell needs clearing.
            // A creature left out by the limit of 64 cannot be found as a blocker, and the push
            // then fails.
            if (nGathered < 0) {
                // The creatures near the cell, gathered once.
                nGathered = 0;
                const CPoint centre = SearchCellCentre(to);
                const int64_t range = int64_t((size + 15) >> 1) * 16;
                for (POSITION at = m_area->m_frontList.GetHeadPosition(); at && nGathered < kMaxGathered;) {
                    CGameSprite* other =
                        ResolveCreature(int32_t(reinterpret_cast<intptr_t>(m_area->m_frontList.GetNext(at))));
                    if (other == nullptr || other == this)
                        continue;
                    const int64_t ox = other->m_position.x - centre.x;
                    // Vertical distance is stretched by 4/3 before the circle test, so 12 units
                    // down weigh as much as 16 across. For size 5 the range is 10 * 16 = 160.
                    const int64_t oy = (int64_t(other->m_position.y) - centre.y) * 4 / 3;
                    if (ox * ox + oy * oy <= range * range)
                        gathered[nGathered++] = other;
                }
            }
            // Half the mark value, rounded down, is the number of blockers to move: 5 asks for
            // two. A moved blocker has a new position, so the next search tests its footprint
            // there.
            for (int mark = 0; mark < (marks >> 1); ++mark) {
                CGameSprite* blocker = nullptr;
                for (int i = 0; i < nGathered && blocker == nullptr; ++i)
                    if (gathered[i]->IsBumpable() && !gathered[i]->m_bBumping && gathered[i]->FootprintContains(cell))
                        blocker = gathered[i];
                if (blocker == nullptr)
                    return false;
                // The destination is reserved so that the blocker cannot settle in it, and the
                // blocker's own marks are lifted so that they do not count against it.
                MarkFootprint(to, true);
                const CPoint blockerCell = SearchCellOfPoint(blocker->m_position);
                blocker->MarkFootprint(blockerCell, false);
                bool moved = false;
                // It fits only where nobody stands: the pusher's marks at
                // the cell it enters and every other creature, pushable or
                // not, count.
                for (int i = 0; i < 8 && !moved; ++i) {
                    const CPoint next = blockerCell + NeighbourOffset(order[i]);
                    if (map.GetCellCostWithFootprint(next, blocker->GetTerrainTable(), blocker->GetFootprintSize(),
                                                     nullptr, 1) == TERRAIN_BLOCKED)
                        continue;
                    blocker->SetDirection(blocker->GetDirectionTo(SearchCellCentre(next)));
                    moved = true;
                    blocker->StepAsideTo(blockerCell, next);
                }
                // With no free neighbour, the blocker becomes a pusher itself and tries to clear
                // one. The flag keeps this creature from being chosen as a blocker further down,
                // so the chain cannot turn back on it.
                if (!moved) {
                    m_bBumping = 1;
                    for (int i = 0; i < 8 && !moved; ++i) {
                        const CPoint next = blockerCell + NeighbourOffset(order[i]);
                        if (!blocker->BumpAside(blockerCell, next))
                            continue;
                        moved = true;
                        blocker->StepAsideTo(blockerCell, next);
                    }
                    m_bBumping = 0;
                }
                // Runs after failure too: the blocker is marked wherever it now stands and the
                // reservation is withdrawn before returning.
                blocker->MarkFootprint(SearchCellOfPoint(blocker->m_position), true);
                MarkFootprint(to, false);
                if (!moved)
                    return false;
            }
        }
    return true;
}

void CGameSprite::StepAsideTo(const CPoint& home, const CPoint& cell)
{
    // The footprint is off the map while a pusher moves it; the pusher
    // marks it again where it ends.
    m_position = SearchCellCentre(cell);
    DrawOrderRenew();
    SyncExactPosition();
    // Home is recorded only when the timer is at zero, so a creature pushed again while it is
    // running keeps the cell it first left.
    if (m_nBumpReturnTimer == 0)
        m_bumpHomeCell = home;
    m_nBumpReturnTimer = 5;
    SetSequence(kSeqWalk);
}

void CGameSprite::JumpToPoint(const CPoint& point, int32_t bFindOpen)
{
    const bool marked = m_bInSearchMap && m_area != nullptr && !IsFlat();
    // The old marks must come off before m_position changes, since the cell to unmark is worked
    // out from it.
    if (marked)
        MarkFootprint(SearchCellOfPoint(m_position), false);
    CPoint target = point;
    if (bFindOpen && m_area != nullptr) {
        const CPoint cell = m_area->m_searchMap.FindNearestOpenCell(SearchCellOfPoint(point), GetTerrainTable(),
                                                                   GetFootprintSize(), -1);
        // If the search yields no cell on the map, the point is used as given; otherwise the
        // creature lands on the cell's centre.
        if (m_area->m_searchMap.IsInMap(cell))
            target = SearchCellCentre(cell);
    }
    m_position = target;
    DrawOrderRenew();
    SyncExactPosition();
    if (marked)
        MarkFootprint(SearchCellOfPoint(m_position), true);
}
