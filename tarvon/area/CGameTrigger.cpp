/*
 * Runs the area's regions: loads and saves their records, and springs traps when creatures step
 * in. Detection happens in ShouldAIUpdate, not AIUpdate: a trapped proximity region scans its
 * neighbours in the front list through FireForEntrants, and Enter decides whether each one counts.
 * A hit is not acted on directly but posted as trigger messages to the region and to objects
 * within earshot. The scan relies on the region standing in the front list, which Create arranges
 * for proximity regions only.
 */
#include "tarvon/area/CGameTrigger.h"

#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/area/AreaDistance.h"
#include "tarvon/area/AreaFileRecords.h"
#include "tarvon/area/AreaFileRules.h"
#include "tarvon/area/AreaObjectShapes.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/script/CAIScript.h"
#include "tarvon/script/CAITrigger.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int16_t kActionDisarm = 28;

// The familiars list stores ids cast to pointers, so the id is cast the same way for the search.
bool IsPartyOrFamiliar(CVasGame& game, int32_t id)
{
    return game.GetPortraitSlot(id) >= 0
           || game.m_lstFamiliars.Find(reinterpret_cast<void*>(intptr_t(id))) != nullptr;
}

} // namespace

CGameTrigger::CGameTrigger(const CAreaFileRegion& record, const CAreaFileVertex* pVertices, uint32_t nVertices)
{
    m_type = kTypeRegion;
    m_triggerType = int16_t(record.m_type);
    m_rBounding = AreaFileRegionBox(record);
    m_cursorType = int32_t(AreaFileRegionCursor(record));
    m_newArea = CResRef(record.m_destArea);
    std::memcpy(m_newEntryPoint, record.m_destEntrance, sizeof m_newEntryPoint);
    m_flags = record.m_flags;
    m_description = record.m_text;
    m_scriptRes = CResRef(record.m_script);
    std::memcpy(m_name, record.m_name, sizeof m_name);
    m_trapDetectionDifficulty = record.m_trapDetect;
    m_trapRemovalDifficulty = record.m_trapRemove;
    m_trapped = int16_t(record.m_trapped);
    m_trapDetected = int16_t(record.m_trapDetected);
    m_trapLaunch = CPoint(record.m_launchX, record.m_launchY);
    m_keyItem = CResRef(record.m_key);
    SetScript(0, new CAIScript(m_scriptRes, false));
    m_outline = AreaObjectOutline(pVertices, nVertices, record.m_outlineFirst, record.m_outlineCount);
    const int32_t halfWidth = (int32_t(record.m_boxRight) - record.m_boxLeft) / 2;
    const int32_t twoThirdsHeight = 2 * (int32_t(record.m_boxBottom) - record.m_boxTop) / 3;
    // A box 100 wide and 90 high gives max(50, 60) = 60. FireForEntrants looks no further than
    // this from the region's position.
    m_scanRadius = int16_t(std::max(halfWidth, twoThirdsHeight));
    // Only info regions keep the point separately; a travel region with the same flag is placed on
    // it by Create.
    if (m_triggerType == kInfo && (m_flags & kUsePoint))
        m_usePoint = CPoint(record.m_useX, record.m_useY);
}

CGameTrigger* CGameTrigger::Create(CGameArea* pArea, const CAreaFileRegion& record, const CAreaFileVertex* pVertices,
                                   uint32_t nVertices)
{
    CVasGame* game = GameGetGame();
    if (!pArea || !game)
        return nullptr;
    auto* region = new CGameTrigger(record, pVertices, nVertices);
    uint32_t id = 0;
    if (game->m_objectRegistry.Add(&id, region, 0) != CGameObjectRegistry::kSuccess) {
        delete region;
        return nullptr;
    }
    region->m_id = int32_t(id);
    const CPoint centre((uint16_t(record.m_boxLeft) + uint16_t(record.m_boxRight)) / 2,
                        (uint16_t(record.m_boxTop) + uint16_t(record.m_boxBottom)) / 2);
    // FireForEntrants walks the front list from m_drawListPosition, so a proximity region must be
    // placed there; the other types go to the back list.
    if (region->m_triggerType == kProximity)
        region->AddToArea(pArea, centre, 0, DRAW_LIST_FRONT);
    else if (region->m_triggerType == kTravel && (region->m_flags & kUsePoint))
        region->AddToArea(pArea, CPoint(record.m_useX, record.m_useY), 0, DRAW_LIST_BACK);
    else
        region->AddToArea(pArea, centre, 0, DRAW_LIST_BACK);
    const CString name = AreaFileName(region->m_name);
    region->m_aiObjectType.m_name = name;
    pArea->AddScriptingName(name.GetString(), region->m_id);
    return region;
}

void CGameTrigger::Marshal(CAreaFileRegion& record, std::vector<CAreaFileVertex>& outline) const
{
    std::memset(&record, 0, sizeof record);
    AreaFileSetRegionBox(record, m_rBounding);
    // A travel region using its point already stands on it, so m_position gives that point back;
    // for regions without one, this saves the position they stand at.
    const CPoint alternative = m_triggerType == kInfo && (m_flags & kUsePoint) ? m_usePoint : m_position;
    record.m_useX = int16_t(alternative.x);
    record.m_useY = int16_t(alternative.y);
    record.m_type = uint16_t(m_triggerType);
    record.m_cursor = uint32_t(m_cursorType);
    m_newArea.CopyTo(record.m_destArea);
    std::memcpy(record.m_destEntrance, m_newEntryPoint, sizeof record.m_destEntrance);
    record.m_flags = m_flags;
    record.m_text = m_description;
    m_scriptRes.CopyTo(record.m_script);
    std::memcpy(record.m_name, m_name, sizeof record.m_name);
    record.m_trapDetect = m_trapDetectionDifficulty;
    record.m_trapRemove = m_trapRemovalDifficulty;
    record.m_trapped = uint16_t(m_trapped);
    record.m_trapDetected = uint16_t(m_trapDetected);
    record.m_launchX = int16_t(m_trapLaunch.x);
    record.m_launchY = int16_t(m_trapLaunch.y);
    m_keyItem.CopyTo(record.m_key);
    // Only the count is set; the outline's start index stays zero from the clearing above, and the
    // points go out through the vector.
    record.m_outlineCount = uint16_t(m_outline.size());
    outline = AreaObjectPairs(m_outline);
}

bool CGameTrigger::IsPointInside(const CPoint& point) const
{
    // The box test comes first and spares most distant points the outline test; a point must pass
    // both.
    return AreaObjectInBox(m_rBounding, point) && AreaObjectInOutline(m_outline, point);
}

void CGameTrigger::SetDrawPoly(int16_t ticks, bool bSend)
{
    // An unchanged time stops here, so repeating the same value posts no further message.
    if (ticks == m_highlightTime)
        return;
    m_highlightTime = ticks;
    CMessageRouter* router = GameGetRouter();
    if (bSend && router)
        router->PostMessage(new CMessageSetDrawPoly(ticks, m_id, m_id), 0);
}

void CGameTrigger::AIUpdate()
{
    CVasGame* game = GameGetGame();
    // Highlights count down only while the option is on; otherwise they keep their value. The
    // script runs either way.
    if (game && game->GetOptions()->m_bExpireTrapHighlights && m_highlightTime > 0)
        --m_highlightTime;
    ProcessAI();
}

int32_t CGameTrigger::CatchUpElapsedTime(uint32_t elapsedTicks)
{
    CVasGame* game = GameGetGame();
    // Takes off the ticks missed while away: 50 left after 20 ticks gives 30, after 60 gives 0. A
    // negative time also becomes 0.
    if (m_triggerType == kProximity && game && game->GetOptions()->m_bExpireTrapHighlights)
        m_highlightTime =
            int16_t(elapsedTicks >= uint32_t(std::max<int16_t>(m_highlightTime, 0)) ? 0
                                                                                    : m_highlightTime - int32_t(elapsedTicks));
    m_floatingTextId = -1;
    return 1;
}

// Asking has a side effect: for a trapped proximity region this call runs the entry scan and may
// post messages and clear the trap. In a session only the controlling player's machine does so,
// which keeps one entry from being reported by several machines. Regions that do not take that
// branch are updated only if they name a script.
bool CGameTrigger::ShouldAIUpdate(int32_t active, uint32_t frame) const
{
    if (!CGameObject::ShouldAIUpdate(active, frame) || IsInactive())
        return false;
    CVasGame* game = GameGetGame();
    if (m_triggerType == kProximity && game
        && (!GameInSession() || uint32_t(m_controllerPlayer) == GameLocalPlayerId())) {
        // Tutorial regions neither scan nor update while the tutorial state is zero.
        if ((m_flags & kTutorial) && !game->GetOptions()->m_nTutorialState)
            return false;
        if (m_trapped)
            const_cast<CGameTrigger*>(this)->FireForEntrants();
        return true;
    }
    return m_scriptRes.IsValid();
}

void CGameTrigger::FireForEntrants()
{
    CVasGame* game = GameGetGame();
    if (!game || !m_area || !m_drawListPosition)
        return;
    // The area's range search from the region's own place in the sorted
    // front list, outward both ways until the y distance alone is beyond
    // the scan radius; walked here rather than collected, so that the
    // per-frame scan allocates nothing.
    const CPtrList& list = m_area->m_frontList;
    // The extra one makes the limit inclusive: with radius 60 the stop is 3601, so a scaled y
    // distance of 60 (3600) goes on and 61 (3721) ends the walk.
    const int64_t stop = int64_t(m_scanRadius) * m_scanRadius + 1;
    const int64_t ownY = AreaScaledY(m_position.y);
    for (const bool forward : {true, false}) {
        POSITION at = m_drawListPosition;
        while (at) {
            // This moves the position on before the id is looked up, so skipping an unregistered
            // id cannot stall the loop.
            void* element = forward ? list.GetNext(at) : list.GetPrev(at);
            CGameObject* object = nullptr;
            if (game->m_objectRegistry.GetShared(uint32_t(reinterpret_cast<intptr_t>(element)), &object)
                != CGameObjectRegistry::kSuccess)
                continue;
            const int64_t dy = AreaScaledY(object->m_position.y) - ownY;
            // The list is sorted by y, so everything further this way is out of range too; only
            // this direction ends.
            if (dy * dy >= stop)
                break;
            if (object->GetObjectType() == OBJECT_CREATURE
                && AreaSquaredDistance(m_position, object->m_position) <= int64_t(m_scanRadius) * m_scanRadius)
                Enter(*game, *static_cast<CGameSprite*>(object));
        }
    }
}

// The checks run before anything is changed, so a creature turned away leaves no trace and is
// judged afresh on the next scan.
void CGameTrigger::Enter(CVasGame& game, CGameSprite& creature)
{
    if (!creature.IsPresent()
        || (creature.m_pAnimation != nullptr && !creature.m_pAnimation->IsTargetable()))
        return;
    if (!(m_flags & kAnyCreature) && !IsPartyOrFamiliar(game, creature.m_id))
        return;
    // Entry means inside now but not at the last trigger point. Recording the position below stops
    // a creature that stays inside from firing again on every scan.
    if (!IsPointInside(creature.m_position) || IsPointInside(creature.m_lastTriggerPoint))
        return;
    // The last trigger point is left alone here, so a creature still inside when its disarming
    // ends can set the trap off then.
    if (GameInSession() && creature.m_curAction.m_actionId == kActionDisarm)
        return;
    creature.m_lastTriggerPoint = creature.m_position;
    const CAIObjectType cause = creature.m_aiObjectType;
    GamePostMessage(new CMessageSetTrigger(CAITrigger(kTriggerEntered, cause, 0), m_id, m_id));
    // Without the reset flag the trap works once: with m_trapped at zero, ShouldAIUpdate no longer
    // starts the scan.
    if (!(m_flags & kResetTrap))
        m_trapped = 0;
    // Objects within audible range learn of the trap with the same cause, so their scripts can
    // tell who set it off.
    CPtrList nearby;
    m_area->GetObjectsInRange(m_position, CAIObjectType::AnyObject, GetAudibleRange(), GetTerrainTable(), nearby, 0, 0);
    for (POSITION near = nearby.GetHeadPosition(); near;) {
        const int32_t nearId = int32_t(reinterpret_cast<intptr_t>(nearby.GetNext(near)));
        GamePostMessage(new CMessageSetTrigger(CAITrigger(kTriggerTrapNearby, cause, 0), m_id, nearId));
    }
}

void CGameTrigger::RemoveFromArea()
{
    CGameObject::RemoveFromArea();
    CVasGame* game = GameGetGame();
    // The object is freed here once its id is released, so a caller must not use the region
    // afterwards.
    if (game && m_id != -1 && game->m_objectRegistry.Delete(uint32_t(m_id)) == CGameObjectRegistry::kSuccess)
        delete this;
}
