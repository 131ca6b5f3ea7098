// Move orders: walking to a point through a new search, and forced walks
// along an arc or a straight line.

#include "tarvon/creature/CGameSprite.h"

#include "pellix/base/PellixRandom.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CSearchRequest.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double kPi = 3.1415926535;

} // namespace

// Drops the old path and search first, so two orders do not run together. With path smoothing and
// no delay asked for, a clear straight line becomes a two-node path at once; otherwise a search
// request is built and the creature stands ready meanwhile.
void CGameSprite::MoveToPoint(const CPoint& destination, int32_t bRandomDelay)
{
    m_bPathSearchFailed = 0;
    ClearPath();
    CancelPathSearch();
    m_destination = destination;
    const bool flat = IsFlat();
    const int32_t smooth = m_pAnimation != nullptr ? m_pAnimation->GetPathSmooth() : 0;

    if (smooth == 1) {
        // The creature's own footprint has to be off the search map during the tests below, or it
        // could count as an obstacle. Both ways out of this block put it back.
        LiftFootprint();
        if (!bRandomDelay && m_area != nullptr) {
            const CPoint own = SearchCellOfPoint(m_position);
            const CPoint goal = SearchCellOfPoint(destination);
            // Tested before the map is read, since a point off the map can give a cell outside the
            // grid.
            const bool inGrid = own.x >= 0 && own.y >= 0 && own.x < SEARCH_GRID_SIZE && own.y < SEARCH_GRID_SIZE &&
                                goal.x >= 0 && goal.y >= 0 && goal.x < SEARCH_GRID_SIZE && goal.y < SEARCH_GRID_SIZE;
            if (inGrid &&
                m_area->m_searchMap.GetCellCostWithFootprint(goal, GetTerrainTable(), GetFootprintSize(), nullptr,
                                                             0) != TERRAIN_BLOCKED &&
                m_area->IsStraightPathClear(m_position, destination, GetTerrainTable(), GetFootprintSize(), 0)) {
                auto* nodes = new int32_t[2]{SearchNodeIndex(own.x, own.y), SearchNodeIndex(goal.x, goal.y)};
                SetPath(nodes, 2);
                m_bSendSpriteUpdate = 1;
                SetWalkSoundForTerrain();
                ShareTakenPath(nodes, 2);
                RestoreFootprint();
                return;
            }
        }
        RestoreFootprint();
    }

    auto* request = new CSearchRequest();
    request->m_pSearchMap = m_area != nullptr ? &m_area->m_searchMap : nullptr;
    std::memcpy(request->m_terrainTable, flat ? m_visibleTerrainTable : m_terrainTable, 16);
    request->m_bExactMode = bRandomDelay;
    // Scales 15 random bits to the range 0 to 14: 16384 gives 7 and 32767 gives 14. Any delay but
    // 0 keeps the request out of the queue below, and it waits in m_pPathSearch.
    request->m_nDelay = bRandomDelay ? uint8_t(((PellixRand() & 0x7FFF) * 15) >> 15) : 0;
    request->m_bClearOwnFootprint = flat ? 0 : 1;
    request->m_bSmooth = smooth;
    request->m_searcherId = m_id;
    request->SetTargetPoints(&destination, 1);
    CVasGame* game = GameGetGame();
    if (m_area != nullptr && m_area->m_nSearchNodes > 0 && (game == nullptr || game->GetPortraitSlot(m_id) == -1)) {
        // Creatures outside the party search no further than the area allows.
        request->m_nSecondNodeLimit = m_area->m_nSearchNodes;
        if (request->m_nFirstNodeLimit > m_area->m_nSearchNodes)
            request->m_nFirstNodeLimit = m_area->m_nSearchNodes;
    }
    m_pPathSearch = request;
    m_bPathSearchRepeat = 0;
    if (request->m_nDelay == 0 && game != nullptr)
        game->QueuePathSearch(request);
    SetSequence(kSeqReady);
}

// Prepares the walk that ArcWalkStep carries out step by step. With quarterTurns 0 it is a
// straight line and radius is its length; otherwise m_lastPosition becomes the centre of the arc
// and sign picks the side it lies on.
void CGameSprite::StartArcWalk(int32_t quarterTurns, int32_t sign, int32_t radius)
{
    m_bPathSearchFailed = 0;
    ClearPath();
    CancelPathSearch();
    m_arcRadius = int16_t(radius);
    m_arcSense = int8_t(sign);
    m_arcTick = 0;
    m_lastPosition = m_position;
    m_arcStart = m_position;
    SetSequence(kSeqWalk);
    const int32_t scale = GetMoveScale();
    if (quarterTurns == 0) {
        m_arcSense = 0;
        // The division is in integers: length 100 at scale 8 gives 12 ticks. ArcWalkStep spreads
        // the whole length over them, so no distance is lost.
        m_arcTicks = scale != 0 ? double(radius / scale) : 0.0;
        return;
    }
    // A body that cannot move ends its walk at once instead of never.
    m_arcTicks = scale != 0 ? quarterTurns * kPi * radius / scale / 2 : 0.0;
    // Rounds the sixteen directions to quarters, halves upward: 14, 15, 0 and 1 give 0, while 2 to
    // 5 give 1.
    const int32_t q = (((m_nDirection + 2) & ~3) % 16) / 4;
    const int32_t shift = sign * radius;
    switch (q) {
    case 0:
        m_lastPosition.x += shift;
        break;
    case 1:
        m_lastPosition.y += shift * 3 / 4;
        break;
    case 2:
        m_lastPosition.x -= shift;
        break;
    default:
        m_lastPosition.y -= shift * 3 / 4;
        break;
    }
    // The start angle as seen from the centre. Direction 0 with sign 1 puts the centre at x +
    // radius and the angle at pi, whose cosine of -1 leads back to the start.
    m_arcAngle = (8 - m_nDirection) * kPi / 8 + (sign == -1 ? kPi : 0.0);
}

void CGameSprite::ArcWalkStep()
{
    if (!(m_arcTick < m_arcTicks))
        return;
    // Capped so that the last step ends on the goal even when the tick count has a fraction.
    const double t = std::min(m_arcTick + 1, m_arcTicks);
    const double radius = m_arcRadius;
    if (m_arcSense != 0) {
        const double angle = radius != 0 ? m_arcAngle + t * m_arcSense * GetMoveScale() / radius : m_arcAngle;
        m_position = CPoint(m_lastPosition.x + int32_t(radius * std::cos(angle)),
                            m_lastPosition.y - int32_t(radius * std::sin(angle) * 3 * 0.25));
        // The creature faces along the tangent, a quarter turn from the line to the centre: with
        // the centre in direction 12 and a positive sense, (12 + 4) % 16 gives direction 0.
        SetTargetDirection(int16_t((GetDirectionTo(m_lastPosition) + (m_arcSense > 0 ? 4 : 12)) % 16));
    } else {
        const double travelled = t * radius / m_arcTicks;
        switch (m_nDirection) {
        case 0:
            m_position.y = m_lastPosition.y + int32_t(travelled * 3 * 0.25);
            break;
        case 4:
            m_position.x = m_lastPosition.x - int32_t(travelled);
            break;
        case 12:
            m_position.x = m_lastPosition.x + int32_t(travelled);
            break;
        default:
            m_position.y = m_lastPosition.y - int32_t(travelled * 3 * 0.25);
            break;
        }
    }
    DrawOrderRenew();
    m_arcTick += 1;
    if (m_arcTick + 1 >= m_arcTicks)
        SetSequence(kSeqReady);
}
