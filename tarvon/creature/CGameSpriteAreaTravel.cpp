// A creature going to another area: at once into a loaded one, or out of
// its own to wait in the game's delayed or pending list until the area is
// in memory; and the travel regions it walks or follows the party through.
#include "tarvon/creature/CGameSprite.h"

#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameTrigger.h"
#include "tarvon/area/LimboHackId.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"

#include <algorithm>
#include <cstdlib>
#include <strings.h>

namespace {

// Statistic 75: the creature arrives exactly at the point asked for.
constexpr int32_t kStatKeepArrivalCell = 75;
// The creature-file flag of a creature that may come into an area from
// nowhere (it waits for one).
constexpr uint32_t kFlagMayArriveFromLimbo = 0x4000;

LimboHackId* MoveEntry(int32_t id, const CString& area, const CPoint& point, const CPoint& origin, int16_t facing,
                       int32_t delay)
{
    auto* entry = new LimboHackId;
    entry->m_objectId = id;
    entry->m_targetArea = CResRef(area);
    entry->m_destination = point;
    entry->m_origin = origin;
    entry->m_facing = uint8_t(facing);
    entry->m_delay = delay;
    return entry;
}

bool SameName(const CString& name, const CResRef& area)
{
    return name.CompareNoCase(area.GetResRefStr()) == 0;
}

} // namespace

void CGameSprite::LeaveAreaForMove()
{
    // Area actors go when they leave their area; one bound for another
    // area must stay to arrive there.
    const uint8_t deleteOnLeave = m_bDeleteOnLeave;
    m_bDeleteOnLeave = 0;
    RemoveFromArea();
    m_bDeleteOnLeave = deleteOnLeave;
}

int32_t CGameSprite::MoveToArea(const CString& areaName, const CPoint& point, int16_t facing, int32_t delay,
                                int32_t bAnyway, const CPoint& origin)
{
    CString area(areaName);
    area.MakeUpper();
    m_areaMove = CAreaMove{CAreaMove::kMove, area, point, facing, CString(), 0};
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return STEP_FINISHED;
    // A global creature's area and point live with the game.
    if (m_bGlobal) {
        GamePostMessage(new CMessageMoveGlobal(area, point, m_id, m_id));
        return STEP_FINISHED;
    }
    // From nowhere only when allowed.
    if (m_area == nullptr) {
        if (!(m_creatureFlags & kFlagMayArriveFromLimbo) && !bAnyway)
            return STEP_FINISHED;
        if (delay >= 1) {
            AddLimboEntry(game->m_delayedMoveList, MoveEntry(m_id, area, point, origin, facing, delay));
        } else if (CGameArea* loaded = game->GetLoadedArea(area)) {
            MoveIntoArea(loaded, point, uint8_t(facing));
        } else {
            AddLimboEntry(game->m_pendingMoveList, MoveEntry(m_id, area, point, origin, facing, 0));
        }
        return STEP_FINISHED;
    }
    // Within its own area a move is a jump.
    if (SameName(area, m_area->m_resourceName)) {
        JumpToPoint(point, 1);
        return STEP_FINISHED;
    }
    // A creature still loading has no place in the draw lists yet.
    if (m_bLoading && GetListPosition() == nullptr)
        m_area->SortDrawLists();
    // A move with a delay waits in the game's delayed list.
    if (delay >= 1) {
        AddLimboEntry(game->m_delayedMoveList, MoveEntry(m_id, area, point, origin, facing, delay));
        LeaveAreaForMove();
        return STEP_FINISHED;
    }
    // A loaded destination takes it at once.
    if (CGameArea* loaded = game->GetLoadedArea(area)) {
        if (loaded == m_area) {
            JumpToPoint(point, 1);
        } else {
            LeaveAreaForMove();
            MoveIntoArea(loaded, point, uint8_t(facing));
        }
        return STEP_FINISHED;
    }
    // It waits for the area; the other machines drop it meanwhile.
    AddLimboEntry(game->m_pendingMoveList, MoveEntry(m_id, area, point, origin, facing, 0));
    LeaveAreaForMove();
    if (CVasGame::IsControlledHere(this))
        GamePostMessage(new CMessageSpriteUpdate(m_id));
    return STEP_FINISHED;
}

void CGameSprite::MoveIntoArea(CGameArea* area, const CPoint& point, uint8_t facing)
{
    if (area == nullptr)
        return;
    if (m_area != nullptr)
        LeaveAreaForMove();
    CPoint cell = SearchCellOfPoint(point);
    if (GetActiveStats().GetStat(kStatKeepArrivalCell) == 0)
        cell = area->m_searchMap.FindNearestOpenCell(cell, GetTerrainTable(), GetFootprintSize(), facing);
    const bool lying =
        (m_baseStats.m_generalState & kStateDead) != 0 && m_pAnimation != nullptr && m_pAnimation->CanLieDown();
    AddToArea(area, SearchCellCentre(cell), 0, lying ? DRAW_LIST_BACK : DRAW_LIST_FRONT);
    SetDirection(int16_t(facing & 15));
    if ((m_area != nullptr || m_position != CPoint(-1, -1)) && CVasGame::IsControlledHere(this))
        GamePostMessage(new CMessageSpriteUpdate(m_id));
    if (m_scriptName[0] != 0) {
        CVariable entry = {};
        entry.SetName(m_scriptName);
        entry.m_intValue = m_id;
        area->m_scriptingNames.Add(entry);
    }
    m_homePosition = m_position;
}

int32_t CGameSprite::TravelThroughRegion(CGameTrigger* region, int32_t delay)
{
    CVasGame* game = GameGetGame();
    if (region == nullptr || game == nullptr)
        return STEP_FAILED;
    const CString area = region->m_newArea.GetResRefStr();
    const CString entrance(region->m_newEntryPoint, int(strnlen(region->m_newEntryPoint, sizeof(region->m_newEntryPoint))));
    CPoint point(0, 0);
    uint16_t facing = 0;
    const CGameArea* loaded = game->GetLoadedArea(area);
    const bool found = loaded != nullptr ? loaded->GetEntryPoint(entrance, point, facing)
                                         : CGameArea::GetEntryPointFromFile(region->m_newArea, entrance, point, facing);
    if (!found)
        return STEP_FAILED;
    return MoveToArea(area, point, int16_t(facing), delay, 0, m_position);
}

CGameTrigger* CGameSprite::FindTravelRegion(const CString& regionName)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || m_area == nullptr)
        return nullptr;
    const auto named = [&](CGameObject* object) {
        if (object == nullptr || object->GetObjectType() != CGameTrigger::kTypeRegion)
            return false;
        const auto* region = static_cast<const CGameTrigger*>(object);
        const CString name(region->m_name, int(strnlen(region->m_name, sizeof(region->m_name))));
        return name.CompareNoCase(regionName) == 0;
    };
    // The region found last time serves while it still stands here.
    CGameObject* object = nullptr;
    if (m_travelRegionId != -1 &&
        game->m_objectRegistry.GetShared(uint32_t(m_travelRegionId), &object) == CGameObjectRegistry::kSuccess &&
        named(object) && object->m_area == m_area)
        return static_cast<CGameTrigger*>(object);
    m_travelRegionId = -1;
    CGameTrigger* nearest = nullptr;
    int64_t best = INT64_MAX;
    for (const CPtrList* list : {&m_area->m_backList, &m_area->m_frontList}) {
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            const auto id = uint32_t(reinterpret_cast<uintptr_t>(list->GetNext(pos)));
            if (game->m_objectRegistry.GetShared(id, &object) != CGameObjectRegistry::kSuccess || !named(object))
                continue;
            const int64_t dx = object->m_position.x - m_position.x, dy = object->m_position.y - m_position.y;
            if (dx * dx + dy * dy < best) {
                best = dx * dx + dy * dy;
                nearest = static_cast<CGameTrigger*>(object);
            }
        }
    }
    if (nearest != nullptr)
        m_travelRegionId = nearest->m_id;
    return nearest;
}

int32_t CGameSprite::GoThroughRegion(const CString& regionName)
{
    CGameTrigger* region = FindTravelRegion(regionName);
    if (region == nullptr)
        return STEP_FAILED;
    // Inside its outline: the pointer's hit test would also ask for a party
    // leader, which a walker does not need.
    if (region->IsPointInside(m_position))
        return TravelThroughRegion(region, 0);
    const int32_t walked = MoveToObject(region);
    if (walked == STEP_FINISHED)
        return TravelThroughRegion(region, 0);
    return walked == 1 ? 0 : walked;
}

int32_t CGameSprite::FollowThroughRegion(const CString& regionName)
{
    CGameTrigger* region = FindTravelRegion(regionName);
    if (region == nullptr)
        return STEP_FAILED;
    const CPoint from = SearchCellOfPoint(m_position), to = SearchCellOfPoint(region->m_position);
    const int32_t cells = std::max(std::abs(from.x - to.x), std::abs(from.y - to.y));
    const int32_t scale = GetMoveScale();
    if (scale == 0)
        return STEP_FAILED;
    return TravelThroughRegion(region, cells * 16 / scale);
}
