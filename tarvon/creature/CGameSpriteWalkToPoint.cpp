// Walking to a point of the creature's own area one step at a time, the
// path request the walks share, and bringing a burrowing creature above
// or below ground.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CSearchRequest.h"
#include "tarvon/area/PathSearchNodes.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageMovement.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Parameter 1 of a walk that gives up as soon as its search finds nothing.
constexpr int32_t kGiveUpAtOnce = -2;
constexpr int32_t kQuickFirstNodes = 110;
constexpr int16_t kSeqEmerge = 14;

int32_t PathSearchNodes()
{
    CVasGame* game = GameGetGame();
    return game != nullptr ? game->GetOptions()->m_nPathSearchNodes : 32000;
}

} // namespace

bool CGameSprite::IsBurrowing() const
{
    return (m_animationId & 0xF000) == 0x3000;
}

CSearchRequest* CGameSprite::BuildPointRequest(const CPoint& destination, bool bNodeLimit)
{
    auto* request = new CSearchRequest();
    const bool flat = IsFlat();
    request->m_pSearchMap = &m_area->m_searchMap;
    std::memcpy(request->m_terrainTable, flat ? m_visibleTerrainTable : m_terrainTable, 16);
    // A flyer does not count its own marks as ground to walk around.
    request->m_bClearOwnFootprint = flat ? 0 : 1;
    request->m_bSmooth = m_pAnimation != nullptr ? m_pAnimation->GetPathSmooth() : 0;
    request->m_searcherId = m_id;
    request->m_nViewerClass = GetAIType().m_ea;
    request->SetTargetPoints(&destination, 1);
    CVasGame* game = GameGetGame();
    if (game != nullptr && game->m_group.Contains(m_id)) {
        // Members of the selection do not block each other.
        std::unique_ptr<int32_t[]> members(game->m_group.GetGroupList());
        request->SetOtherObjects(members.get(), game->m_group.GetCount());
    }
    if (bNodeLimit && m_area->m_nSearchNodes > 0 && (game == nullptr || game->GetPortraitSlot(m_id) == -1)) {
        // Creatures outside the party search no further than their area
        // allows.
        request->m_nSecondNodeLimit = m_area->m_nSearchNodes;
        request->m_nFirstNodeLimit = std::min(request->m_nFirstNodeLimit, m_area->m_nSearchNodes);
    }
    if (m_curAction.m_int1 == kGiveUpAtOnce) {
        request->m_startCell = SearchCellOfPoint(m_position);
        request->m_nAlternateFirstNodeLimit = kQuickFirstNodes;
        request->m_nAlternateSecondNodeLimit = PathSearchNodes() / 10;
    }
    return request;
}

int16_t CGameSprite::WalkToPoint(const CPoint& point)
{
    if (SearchCellOfPoint(point) == SearchCellOfPoint(m_position))
        return STEP_FINISHED;
    if (m_area == nullptr || point.x < 0 || point.y < 0 || point.x > m_area->m_view.m_nAreaWidth ||
        point.y > m_area->m_view.m_nAreaHeight)
        return STEP_FAILED;
    if (IsBurrowing()) {
        // Burrowers travel under ground.
        if (m_pAnimation != nullptr && m_pAnimation->IsAboveGround()) {
            Submerge();
            return STEP_INTERRUPTIBLE;
        }
        if (m_nSequence == kSeqSubmerge)
            return STEP_INTERRUPTIBLE;
    }
    if (m_pPath == nullptr && m_pPathSearch == nullptr && m_nActionStepCount >= 1 &&
        m_curAction.m_int1 == kGiveUpAtOnce)
        return STEP_FAILED;
    if (point != m_lastSearchDestination) {
        m_lastSearchDestination = point;
        StartPathSearch(BuildPointRequest(point, true), 0, m_curAction.m_int1 == kGiveUpAtOnce ? 2 : 0);
    }
    return STEP_INTERRUPTIBLE;
}

int16_t CGameSprite::Emerge()
{
    if (m_pAnimation == nullptr || m_pAnimation->IsAboveGround())
        return STEP_FINISHED;
    if (m_nSequence != kSeqEmerge)
        GamePostMessage(new CMessageSetSequence(uint8_t(kSeqEmerge), m_id, m_id));
    return STEP_BUSY;
}

int16_t CGameSprite::Submerge()
{
    if (m_pAnimation != nullptr && !m_pAnimation->IsAboveGround())
        return STEP_FINISHED;
    if (m_nSequence != kSeqSubmerge)
        GamePostMessage(new CMessageSetSequence(uint8_t(kSeqSubmerge), m_id, m_id));
    return STEP_BUSY;
}

void CGameSprite::StartScriptedMotion(int32_t turns, int32_t sense, int32_t amount)
{
    DropPath();
    // The straight or curved walk along its facing that the update runs.
    StartArcWalk(turns, int8_t(sense) < 0 ? -1 : 1, amount);
}
