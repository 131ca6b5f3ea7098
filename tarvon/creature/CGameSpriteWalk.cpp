// Following a path: starting a move, taking a found path and walking it
// node by node in fixed point, with collisions, footsteps and new searches
// when blocked.

#include "tarvon/creature/CGameSprite.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixRandom.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CSearchRequest.h"
#include "tarvon/creature/CGameSpriteSounds.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/script/ScriptStrings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Party members wait this long behind a creature that cannot be pushed.
constexpr int32_t kPartyWaitTicks = 25;
// Speeds from this one on reach every node in whole ticks.
constexpr int32_t kWholeTickSpeed = 9;

CPoint NodeCell(int32_t node)
{
    return CPoint(SearchNodeX(node), SearchNodeY(node));
}

// Exact positions count in 1024ths, with y stretched by 4/3 so that distances along both axes can
// be compared. Turning one into a position drops the fraction and shrinks y again: an exact
// (102400, 102400) gives x = 100 and y = 3 * 102400 / 4096 = 75. The product is taken in 64 bits
// so that a large y does not overflow.
CPoint PositionOfExact(const CPoint& exact)
{
    return CPoint(exact.x >> 10, int32_t((3 * int64_t(exact.y)) / 4096));
}

CVasGame* Game()
{
    return GameGetGame();
}

// SearchNodeIndex packs a cell into one number, so StartPathSearch checks both ends of a straight
// line here before it builds nodes from them.
bool InRange(const CPoint& cell)
{
    return cell.x >= 0 && cell.y >= 0 && cell.x < SEARCH_GRID_SIZE && cell.y < SEARCH_GRID_SIZE;
}

} // namespace

// m_position has the last word. While the two agree the exact position is left alone, which keeps
// the fraction earlier steps left over; once something else has moved the creature, the exact
// position is rebuilt from the new place and the old fraction is dropped.
void CGameSprite::SyncExactPosition()
{
    if (PositionOfExact(m_posExact) != m_position)
        m_posExact = CPoint(m_position.x << 10, (m_position.y * 4 / 3) << 10);
}


// Flat creatures leave no footprint through LiftFootprint or WalkStep, and WalkStep lets them
// cross cells without a collision test.
bool CGameSprite::IsFlat() const
{
    return m_pAnimation != nullptr && m_pAnimation->GetListType() == 2;
}

// The creature owns the node array. A null m_pPath is also what sends WalkStep to the pending
// search instead of moving, so the pointer has to be cleared together with the counters.
void CGameSprite::ClearPath()
{
    delete[] m_pPath;
    m_pPath = nullptr;
    m_nPathNodes = 0;
    m_nPathIndex = 0;
}

// The map is told the size and the bumpable state on adding and on removing alike, so neither may
// change while a mark stands. This method does not touch m_bInSearchMap; callers keep it in step
// with the map.
void CGameSprite::MarkFootprint(const CPoint& cell, bool bAdd)
{
    if (m_area == nullptr)
        return;
    if (bAdd)
        m_area->m_searchMap.AddCreature(cell, GetFootprintSize(), m_bBumpable);
    else
        m_area->m_searchMap.RemoveCreature(cell, GetFootprintSize(), m_bBumpable);
}

// Takes the creature's own mark off the map so that a test of the ground does not find the
// creature itself. Pair it with RestoreFootprint and do not move in between, since both work out
// the cell from m_position. A second lift before the restore would clear the restore flag and
// leave the mark off.
void CGameSprite::LiftFootprint()
{
    m_bSearchMapRestore = 0;
    if (IsFlat() || !m_bInSearchMap)
        return;
    MarkFootprint(SearchCellOfPoint(m_position), false);
    m_bInSearchMap = 0;
    m_bSearchMapRestore = 1;
}

// Puts back only what LiftFootprint took away: a creature that was flat or unmarked at the lift
// has no restore flag and stays unmarked.
void CGameSprite::RestoreFootprint()
{
    if (!m_bInSearchMap && m_bSearchMapRestore) {
        MarkFootprint(SearchCellOfPoint(m_position), true);
        m_bInSearchMap = 1;
    }
    m_bSearchMapRestore = 0;
}

// Leaves m_pPathSearch null in both cases, so WalkStep no longer looks at the request whoever ends
// up freeing it.
void CGameSprite::CancelPathSearch()
{
    CSearchRequest* request = m_pPathSearch;
    if (request == nullptr)
        return;
    m_pPathSearch = nullptr;
    // A request in a queue, or being searched, belongs to the service from
    // now on; one waiting out its delay or already answered is ours.
    const bool queued = request->m_nState == CSearchRequest::STATE_SEARCHING ||
                        (request->m_nState == CSearchRequest::STATE_NEW && request->m_nDelay == 0);
    if (queued)
        request->m_nState = CSearchRequest::STATE_CANCELLED;
    else
        delete request;
}

// Takes ownership of pPath, which must come from new[] and must not be the path already held,
// because that one is freed first. A null path counts as zero nodes.
void CGameSprite::SetPath(int32_t* pPath, int16_t nNodes)
{
    delete[] m_pPath;
    m_pPath = pPath;
    m_nPathNodes = pPath != nullptr ? nNodes : 0;
    // Walking starts with node 1; in the two-node line built by StartPathSearch, node 0 is the
    // cell the creature already stands in.
    m_nPathIndex = 1;
    SyncExactPosition();
    // This point passes WalkStep's arrival test at the present position, since both sides add the
    // same 4 and 3. The next WalkStep therefore counts as having arrived and takes node 1 at once.
    m_nextNodePoint = CPoint(m_position.x + 4, m_position.y + 3);
    m_bShortPath = 0;
    m_bWalkBackwards = 0;
    // A path of one to four nodes whose ends lie at most 4 cells apart on each axis is short, and
    // WalkStep does not flag sharp turns on it.
    if (pPath != nullptr && nNodes >= 1 && nNodes <= 4) {
        const CPoint first = NodeCell(pPath[0]);
        const CPoint last = NodeCell(pPath[nNodes - 1]);
        if (std::abs(first.x - last.x) <= 4 && std::abs(first.y - last.y) <= 4)
            m_bShortPath = 1;
    }
    SetSequence(kSeqWalk);
}

// Count and slot start at 0 together with the sound name in slot 0. The first footstep flips to
// slot 1 and copies its name from slot 0, so the name has to be in place before WalkStep plays
// anything.
void CGameSprite::SetWalkSoundForTerrain()
{
    m_nFootstepCount = 0;
    m_nFootstepSlot = 0;
    uint8_t terrainClass = 0;
    if (m_area != nullptr && m_area->m_searchMap.IsInMap(SearchCellOfPoint(m_position)))
        terrainClass = m_area->m_searchMap.GetTerrainClass(SearchCellOfPoint(m_position));
    const char* name = m_pAnimation != nullptr ? m_pAnimation->GetWalkSound(terrainClass) : "";
    Sounds().m_footstepSounds[0].SetResRef(CResRef(name != nullptr ? name : ""));
}

// Takes over the request: it is either freed, when a straight line will do, or kept in
// m_pPathSearch. With priority 0 the present path is dropped first; any other priority keeps it,
// so the creature can walk on while the search runs. The request may be the one already held in
// m_pPathSearch.
void CGameSprite::StartPathSearch(CSearchRequest* request, int32_t bRepeat, int32_t priority)
{
    m_bPathSearchFailed = 0;
    if (request == nullptr)
        return;
    m_lastTriggerPoint = m_position;
    const bool smooth = m_pAnimation != nullptr && m_pAnimation->GetPathSmooth();
    const int32_t points = request->m_pTargetPoints != nullptr ? request->m_nTargetPoints : 0;
    const int32_t objects = request->m_pTargetObjects != nullptr ? request->m_nTargetObjects : 0;

    // A free straight line needs no search.
    CPoint goal;
    bool straight = false;
    if (smooth && m_area != nullptr && ((objects == 0 && points >= 1) || (objects == 1 && points == 0))) {
        // The creature's own mark would count against the tests below. It is lifted for them and
        // put back on both ways out of this block.
        LiftFootprint();
        if (points >= 1) {
            goal = request->m_pTargetPoints[0];
            // A repeat toward a point skips the shortcut and goes through a real search. Otherwise
            // the goal cell must be passable for the whole footprint and the line to it clear.
            straight = !bRepeat &&
                       m_area->m_searchMap.GetCellCostWithFootprint(SearchCellOfPoint(goal), GetTerrainTable(),
                                                                    GetFootprintSize(), nullptr, 0) != TERRAIN_BLOCKED &&
                       m_area->IsStraightPathClear(m_position, goal, GetTerrainTable(), GetFootprintSize(), 0);
        } else if (CVasGame* game = Game()) {
            CGameObject* target = nullptr;
            if (game->m_objectRegistry.GetShared(uint32_t(request->m_pTargetObjects[0]), &target) ==
                    CGameObjectRegistry::kSuccess &&
                target != nullptr) {
                goal = target->m_position;
                straight = m_area->IsStraightPathClear(m_position, goal, GetTerrainTable(), GetFootprintSize(), 0);
            }
        }
        if (straight && InRange(SearchCellOfPoint(m_position)) && InRange(SearchCellOfPoint(goal))) {
            const CPoint own = SearchCellOfPoint(m_position);
            const CPoint target = SearchCellOfPoint(goal);
            auto* nodes = new int32_t[2]{SearchNodeIndex(own.x, own.y), SearchNodeIndex(target.x, target.y)};
            // When the request is the pending one, CancelPathSearch disposes of it; deleting it
            // here as well would free it twice.
            if (request != m_pPathSearch)
                delete request;
            CancelPathSearch();
            // SetPath now owns the nodes. ShareTakenPath below still reads the same array, so
            // nothing in between may clear the path.
            SetPath(nodes, 2);
            m_bSendSpriteUpdate = 1;
            SetWalkSoundForTerrain();
            ShareTakenPath(nodes, 2);
            RestoreFootprint();
            return;
        }
        RestoreFootprint();
    }

    // Queue the request: a repeat waits 0 to 14 ticks so that creatures
    // blocked together do not search again in step.
    if (priority == 0)
        ClearPath();
    // WalkStep continues a partial search by passing in the request it already holds, which must
    // not cancel itself here.
    if (m_pPathSearch != nullptr && m_pPathSearch != request)
        CancelPathSearch();
    m_pPathSearch = request;
    request->m_nState = CSearchRequest::STATE_NEW;
    m_bPathSearchRepeat = uint8_t(bRepeat != 0);
    // WalkStep reads this flag to recognise a continuation that is still queued when the path has
    // run out.
    request->m_bAlternateMode = uint8_t(priority != 0);
    // The random part is 0 to 32767: 16384 gives 16384 * 15 >> 15 = 7, and 32767 gives 14. A delay
    // of 0 is queued right below; a longer one is counted down by WalkStep, which then queues the
    // request.
    request->m_nDelay = bRepeat ? uint8_t(((PellixRand() & 0x7FFF) * 15) >> 15) : 0;
    if (request->m_nDelay == 0)
        if (CVasGame* game = Game())
            game->QueuePathSearch(request);
    SetSequence(kSeqReady);
}

bool CGameSprite::AreStepSoundsAllowed() const
{
    CVasGame* game = Game();
    return IsSoundGateOpen() && game != nullptr && m_area != nullptr && m_area == game->GetVisibleArea();
}

// One call is one step. Without a path it serves the pending search, and goes on to move only if a
// found path has been set by then. With a path it aims at the current node, moves, tests the cells
// entered, and then sees to sounds and sight. A blocked move is undone and leads to a new search.
void CGameSprite::WalkStep()
{
    // Waiting for a search.
    if (m_pPath == nullptr) {
        CSearchRequest* request = m_pPathSearch;
        if (request == nullptr)
            return;
        switch (request->m_nState) {
        case CSearchRequest::STATE_NEW:
            // A delay of 3 drops to 2, then to 1, and the third call queues the request. The delay
            // must be 0 before queueing, because a new request with delay 0 is what
            // CancelPathSearch takes to be in a queue.
            if (request->m_nDelay > 1) {
                --request->m_nDelay;
            } else if (request->m_nDelay == 1) {
                request->m_nDelay = 0;
                if (CVasGame* game = Game())
                    game->QueuePathSearch(request);
            } else if (request->m_bAlternateMode) {
                // A continuation still waiting in the low queue while
                // nothing is left to walk moves to the normal queue.
                request->m_nState = CSearchRequest::STATE_CANCELLED;
                // The cancelled original is left to the service, so the search goes on with a
                // copy. m_pPathSearch is cleared first to keep StartPathSearch from cancelling the
                // original again.
                auto* copy = new CSearchRequest(*request);
                m_pPathSearch = nullptr;
                StartPathSearch(copy, 0, 0);
            }
            return;
        case CSearchRequest::STATE_NOTHING_TO_SEARCH:
        case CSearchRequest::STATE_FAILED:
            // Both outcomes end the search and free the request, but a plain failure does not
            // raise m_bPathSearchFailed.
            if (request->m_nState == CSearchRequest::STATE_NOTHING_TO_SEARCH)
                m_bPathSearchFailed = 1;
            delete request;
            m_pPathSearch = nullptr;
            SetSequence(kSeqHeadTurn);
            return;
        case CSearchRequest::STATE_SEARCHED: {
            // The nodes are taken off the request because it is freed or started again below while
            // they are still being read. From here on this method owns the array and frees it on
            // each way out.
            int32_t* nodes = request->m_pPath;
            const int32_t count = request->m_nPathLength;
            request->m_pPath = nullptr;
            request->m_nPathLength = 0;
            // Node counts are 16-bit in SetPath, so a longer path is cut to 32767 nodes, and a
            // missing array counts as empty.
            const int16_t nodeCount = int16_t(std::clamp<int32_t>(nodes != nullptr ? count : 0, 0, INT16_MAX));
            // The path is applied by the machine that controls the
            // creature, through the message queue.
            const CPoint own = SearchCellOfPoint(m_position);
            GamePostMessage(new CMessageSetPath(SearchNodeIndex(own.x, own.y), nodes, nodeCount, 1, m_destination,
                                                m_id, m_id));
            if (GameInSession()) {
                GamePostMessage(new CMessageSpriteUpdate(m_id));
                m_bSendSpriteUpdate = 0;
            }
            if (nodeCount <= 1) {
                // Already at the goal.
                delete request;
                m_pPathSearch = nullptr;
                GamePostMessage(new CMessageDropPath(m_id, m_id));
                if (m_nSequence != kSeqHeadTurn)
                    GamePostMessage(new CMessageSetSequence(uint8_t(kSeqHeadTurn), m_id, m_id));
                delete[] nodes;
                return;
            }
            if (request->m_nResult != 0) {
                delete request;
                m_pPathSearch = nullptr;
            } else {
                // The search ran out of nodes: it goes on from the end of
                // this part in the low queue while the creature walks.
                request->m_startCell = NodeCell(nodes[nodeCount - 1]);
                StartPathSearch(request, 0, 1);
            }
            // StartPathSearch leaves the ready sequence behind when it queues the continuation, so
            // walking is set after it.
            SetSequence(kSeqWalk);
            SetWalkSoundForTerrain();
            ShareTakenPath(nodes, nodeCount);
            delete[] nodes;
            // The path arrives through the message posted above. If it has not been set yet, there
            // is nothing to walk in this call.
            if (m_pPath == nullptr)
                return;
            break;
        }
        default:
            return;
        }
    }

    // Arrival at the node walked to, and the step toward the next.
    const CPoint position = m_position;
    // Arrival is judged in blocks of 8 by 6, not by an exact match, since steps seldom land on the
    // point itself. For a node point at x = 24, any x from 20 to 27 counts; at y = 18, any y from
    // 15 to 20.
    const bool reached =
        m_nextNodePoint.x / 8 == (position.x + 4) / 8 && m_nextNodePoint.y / 6 == (position.y + 3) / 6;
    const uint8_t speed = GetMoveScale();
    // Sets m_step toward a cell's centre in 1024ths, with y stretched by 4/3, and returns the
    // rounded distance. With keepOnZero a distance of 0 leaves the old step as it was.
    auto setStep = [&](const CPoint& cell, bool keepOnZero) {
        const CPoint centre = SearchCellCentre(cell);
        const int64_t dx = centre.x - position.x;
        const int64_t dy = int64_t(cell.y * 16 + 8) - int64_t(position.y) * 4 / 3;
        const int64_t dist = int64_t(std::sqrt(double(dx * dx + dy * dy)) + 0.5);
        if (dist == 0 && keepOnZero)
            return dist;
        if (speed >= kWholeTickSpeed) {
            // The distance is split into a whole number of ticks, at least one, so the last step
            // ends on the node. At speed 9 and distance 100, n is (100 + 4) / 9 = 11, and each
            // step covers about 9.1 instead of 9.
            const int64_t n = dist < speed ? 1 : (dist + speed / 2) / speed;
            m_step = CPoint(int32_t((dx << 10) / n), int32_t((dy << 10) / n));
        } else if (dist != 0) {
            // Slow creatures move by their speed itself: a node 20 to the right at speed 5 gives
            // 20 * 5 * 1024 / 20 = 5120, which is 5 pixels. A distance of 0 must not get here, as
            // it is the divisor.
            m_step = CPoint(int32_t((dx * speed << 10) / dist), int32_t((dy * speed << 10) / dist));
        }
        return dist;
    };
    if (reached) {
        // The last node has been reached. With a continuation still pending the creature stands
        // ready for the next part; otherwise it is done.
        if (m_nPathIndex >= m_nPathNodes) {
            ClearPath();
            SetSequence(m_pPathSearch != nullptr ? kSeqReady : kSeqHeadTurn);
            // UpdateWalkSight leaves the sight behind on cells it finds blocked, so it catches up
            // where the walk ends.
            if (!m_bViewerCurrent) {
                MoveSight();
                m_bViewerCurrent = 1;
            }
            return;
        }
        const CPoint cell = NodeCell(m_pPath[m_nPathIndex++]);
        m_nextNodePoint = SearchCellCentre(cell);
        if (setStep(cell, false) == 0) {
            ClearPath();
            SetSequence(m_pPathSearch != nullptr ? kSeqReady : kSeqHeadTurn);
            return;
        }
        SetTargetDirection(GetDirectionTo(m_nextNodePoint));
    } else if (m_nPathIndex >= 1) {
        // The index has already moved past the node being walked to, hence the -1. Aiming afresh
        // from the present position on each call keeps rounding from adding up.
        setStep(NodeCell(m_pPath[m_nPathIndex - 1]), speed < kWholeTickSpeed);
    }

    // A turn of a third of the compass or more while walking.
    const int32_t turn = std::abs(m_nTargetDirection - m_nDirection);
    m_bSharpTurn = !m_bShortPath && turn >= 5 && turn <= 8 ? 1 : 0;
    SetSequence(kSeqWalk);

    // Move.
    SyncExactPosition();
    // Both forms of the old position are kept, since a wait or a blocked move has to put them back
    // together.
    const CPoint oldExact = m_posExact;
    const CPoint oldPosition = m_position;
    m_posExact = CPoint(m_posExact.x + m_step.x, m_posExact.y + m_step.y);
    m_lastPosition = oldPosition;
    m_position = PositionOfExact(m_posExact);
    DrawOrderRenew();

    const CPoint oldCell = SearchCellOfPoint(oldPosition);
    const CPoint newCell = SearchCellOfPoint(m_position);
    // Staying within a cell needs no test. In a session, a creature that is not local to this
    // machine moves here without one.
    if (newCell != oldCell && !IsFlat() && m_area != nullptr && !(GameInSession() && !m_bLocal)) {
        // Every cell crossed is tested, a sub-step each.
        CAreaSearchMap& map = m_area->m_searchMap;
        CVasGame* game = Game();
        // Asked only of a cell that holds creatures that cannot be pushed.
        auto partyMember = [&] { return game != nullptr && game->GetPortraitSlot(m_id) != -1; };
        // A fast step may cross several cells. From (10, 10) to (12, 11) n is 2, so the cells at
        // half the step and at the whole step are both tested.
        const int32_t n = GetChebyshevDistance(newCell, oldCell);
        // The creature's own mark has to go first, or the occupied cost below would count it as an
        // obstacle.
        if (m_bInSearchMap)
            MarkFootprint(oldCell, false);
        // Creatures that may be pushed count as occupying their cells too,
        // whatever kind the walker is: it pushes them aside or is blocked,
        // never walks into them.
        bool blocked = false;
        for (int32_t k = 1; k <= n && !blocked; ++k) {
            const CPoint exact(oldExact.x + int32_t(int64_t(m_step.x) * k / n),
                               oldExact.y + int32_t(int64_t(m_step.y) * k / n));
            const CPoint cell = SearchCellOfPoint(PositionOfExact(exact));
            // A party member steps back and waits, without a new search, for as long as the
            // counter is below kPartyWaitTicks. After that the cell gets the ordinary test, which
            // may end in a new search.
            if ((map.GetLiveMarks(cell) & CAreaSearchMap::MARK_COUNTER_B) && partyMember() &&
                m_nBlockedTicks < kPartyWaitTicks) {
                m_position = oldPosition;
                DrawOrderRenew();
                m_posExact = oldExact;
                SetSequence(kSeqReady);
                ++m_nBlockedTicks;
            } else if (map.GetOccupiedCost(cell, GetTerrainTable(), GetFootprintSize(), 1) == TERRAIN_BLOCKED &&
                       !BumpAside(oldCell, cell)) {
                blocked = true;
            } else {
                m_nBlockedTicks = 0;
            }
        }
        if (blocked) {
            // Back to where it stood, and a new search for the goal.
            m_position = oldPosition;
            DrawOrderRenew();
            // The mark goes back before the new search starts, because LiftFootprint skips a
            // creature that is not in the map.
            MarkFootprint(oldCell, true);
            m_bInSearchMap = 1;
            UpdateDirectionOffsetPoint();
            m_posExact = oldExact;
            m_nBlockedTicks = 0;
            if (CSearchRequest* request = m_pPathSearch) {
                // A queued request belongs to the service, so it is cancelled and the search
                // restarts from a copy, whose cancelled state StartPathSearch overwrites when it
                // queues it. One that is ours is used again once its old result is dropped.
                if (request->m_nState == CSearchRequest::STATE_SEARCHING ||
                    (request->m_nState == CSearchRequest::STATE_NEW && request->m_nDelay == 0)) {
                    request->m_nState = CSearchRequest::STATE_CANCELLED;
                    m_pPathSearch = nullptr;
                    StartPathSearch(new CSearchRequest(*request), 1, 0);
                } else {
                    delete[] request->m_pPath;
                    request->m_pPath = nullptr;
                    request->m_nPathLength = 0;
                    StartPathSearch(request, 1, 0);
                }
            } else if (m_pPath != nullptr && m_nPathNodes > 0) {
                // With no request left to tell the goal, the last node of the path stands in for
                // it.
                MoveToPoint(SearchCellCentre(NodeCell(m_pPath[m_nPathNodes - 1])), 1);
            }
            // No footsteps; the sight still follows below.
            UpdateWalkSight();
            return;
        }
        // m_position is the new place, or the old one after a party member's wait, so the mark
        // lands where the creature really stands.
        MarkFootprint(SearchCellOfPoint(m_position), true);
        m_bInSearchMap = 1;
        const CPoint cell = SearchCellOfPoint(m_position);
        if (map.IsInMap(cell) && m_pAnimation != nullptr) {
            const char* name = m_pAnimation->GetWalkSound(map.GetTerrainClass(cell));
            // The name goes into the slot played last, because the next footstep copies from
            // there. Terrain without a sound keeps the previous name.
            if (name != nullptr && name[0] != '\0')
                Sounds().m_footstepSounds[m_nFootstepSlot].SetResRef(CResRef(name));
        }
    }

    // Footsteps every few walk ticks, the two sounds in turn.
    if (AreStepSoundsAllowed()) {
        const int32_t count = m_nFootstepCount++;
        const int32_t freq = m_pAnimation != nullptr ? m_pAnimation->GetSoundFreq() : -1;
        // A frequency of 4 plays on counts 0, 4 and 8. Zero is handled apart because it cannot be
        // a divisor, and plays on count 0 only. The -1 used without an animation becomes
        // 4294967295 when unsigned, so in practice it too plays just the first step.
        const bool due = freq == 0 ? count == 0 : uint32_t(count) % uint32_t(freq) == 0;
        if (due) {
            CGameSpriteSounds& sounds = Sounds();
            const uint8_t previous = m_nFootstepSlot;
            // The sounds alternate so that only the older one is stopped and the step before can
            // ring out.
            m_nFootstepSlot ^= 1;
            CSound& sound = sounds.m_footstepSounds[m_nFootstepSlot];
            sound.Stop();
            sound.SetResRef(sounds.m_footstepSounds[previous].GetResRef());
            sound.SetPriority(GetSoundPriority());
            sound.SetVolume(100);
            sound.PlayAtPosition(m_position.x, m_position.y, m_height, 0);
        }
    }

    // Looping sounds follow the creature; one never started is given
    // its place when it starts.
    if (m_pSounds != nullptr && m_position != oldPosition) {
        if (m_pSounds->m_bSequenceSoundStarted)
            m_pSounds->m_sequenceSound.SetPosition(m_position.x, m_position.y, m_height);
        if (m_pSounds->m_bEffectSoundStarted)
            m_pSounds->m_effectSound.SetPosition(m_position.x, m_position.y, m_height);
    }

    UpdateWalkSight();
}

// Sight moves only when the creature enters another 32 by 32 block: going from x = 63 to 64
// changes the block from 1 to 2. On a cell whose terrain is blocked the sight stays behind and
// m_bViewerCurrent is cleared, which WalkStep makes up for at the end of the path.
void CGameSprite::UpdateWalkSight()
{
    // A viewer's sight follows it block by block, and the world screen
    // learns that a party member moved.
    if ((m_position.x / 32 != m_lastVisibilityPoint.x / 32 || m_position.y / 32 != m_lastVisibilityPoint.y / 32) &&
        m_area != nullptr && m_area->m_visibility.HasViewer(m_id)) {
        if (m_area->m_searchMap.GetCellCost(SearchCellOfPoint(m_position), GetTerrainTable(), nullptr, 0) !=
            TERRAIN_BLOCKED) {
            MoveSight();
            m_bViewerCurrent = 1;
        } else {
            m_bViewerCurrent = 0;
        }
        NotePartyMoved();
    }
}

// Both requests are good for one path: they are cleared once served, so a later part of the same
// walk does not start the followers again. The nodes are only passed on here and stay with the
// caller.
void CGameSprite::ShareTakenPath(const int32_t* pNodes, int32_t nNodes)
{
    if (m_bShareGroupPath) {
        if (CVasGame* game = Game())
            game->m_group.StartFollowChain(pNodes, nNodes, m_destination, m_position, m_groupPathParameter);
        m_bShareGroupPath = 0;
        m_groupPathParameter = 0;
    }
    if (m_followTargetId != -1) {
        GamePostMessage(new CMessageStartFollow(m_id, m_followTargetId));
        m_followTargetId = -1;
    }
}

void CGameSprite::NotePartyMoved()
{
    CVasGame* game = GameGetGame();
    CScreenWorld* world = g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    if (game == nullptr || world == nullptr || !world->IsActive() ||
        (game->GetOptions()->m_bPausingMap && !GameInSession()))
        return;
    const int32_t slot = game->GetPortraitSlot(m_id);
    // Each of the eight portrait slots has one bit, so slot 3 sets 0x08. Creatures without a
    // portrait have slot -1 and are left out.
    if (slot >= 0 && slot < 8)
        world->m_nPartyMovedMask |= uint8_t(1u << slot);
}
