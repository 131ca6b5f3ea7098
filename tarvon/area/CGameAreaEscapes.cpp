// What an area does for its creatures before it is unloaded, and the
// clairvoyance request that opens the area map.
#include "tarvon/area/CGameArea.h"

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageTravel.h"
#include "tarvon/screens/CScreenMap.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/script/CAIIdList.h"

namespace {

constexpr int16_t kActionEscapeArea = 108;
constexpr int16_t kActionTravel = 110;
// This action names its quarry in the second target.
constexpr int16_t kActionSecondTarget = 134;

// These lists hold ids converted to pointers, so the search compares numbers and nothing is
// dereferenced.
bool Listed(const CPtrList& list, int32_t id)
{
    return list.Find(reinterpret_cast<void*>(intptr_t(id))) != nullptr;
}

} // namespace

// Finishes departures under way for the creatures in the front list. Each creature takes the first
// branch that fits: escape, travel, familiar, then chase. In a session, creatures controlled
// elsewhere are left alone.
void CGameArea::CompleteEscapes()
{
    CVasGame* game = GetGame();
    if (!game)
        return;
    // Familiars follow the party leader: to its area, or, while it stands
    // in none, to the last other loaded area; nowhere without a leader.
    CString followArea;
    CPoint followPoint(0, 0);
    CGameObject* leaderObject = nullptr;
    const int32_t leaderId = game->GetPartyLeaderId();
    if (leaderId != -1 &&
        game->m_objectRegistry.GetShared(uint32_t(leaderId), &leaderObject) == CGameObjectRegistry::kSuccess &&
        leaderObject) {
        followPoint = leaderObject->m_position;
        if (leaderObject->m_area) {
            followArea = leaderObject->m_area->m_resourceName.GetResRefStr();
        } else {
            for (CGameArea* area : game->m_gameAreas)
                if (area && area != this)
                    followArea = area->m_resourceName.GetResRefStr();
        }
    }
    // The ids in this list mark the actions that count as pursuing someone.
    const CAIIdList chase(CResRef("CHASE"));
    for (POSITION pos = m_frontList.GetHeadPosition(); pos;) {
        // Steps on before the creature is handled, so the walk does not depend on the current
        // entry if the move takes it out of the list.
        void* element = m_frontList.GetNext(pos);
        CGameObject* object = nullptr;
        if (game->m_objectRegistry.GetExclusive(uint32_t(reinterpret_cast<intptr_t>(element)), &object) !=
                CGameObjectRegistry::kSuccess ||
            !object || object->GetObjectType() != CGameObject::kTypeCreature)
            continue;
        if (GameInSession() && !CVasGame::IsControlledHere(object))
            continue;
        auto* creature = static_cast<CGameSprite*>(object);
        // A copy, so that the area name and numbers stay usable whatever the stop and move calls
        // do to the creature's current action.
        const CAIAction action = creature->m_curAction;
        // An escape that names no area falls through, and the creature may still leave as a
        // familiar or as a chaser.
        if (action.m_actionId == kActionEscapeArea && !action.m_name1.IsEmpty()) {
            if (CMessageRouter* router = GameGetRouter())
                router->PostMessage(new CMessageStopEscapeArea(creature->m_id, creature->m_id), 0);
            creature->m_bEscaping = 0;
            // The destination point comes from the action's first two integers here, while travel
            // below takes it from the action's own point.
            creature->MoveToArea(action.m_name1, CPoint(action.m_int1, action.m_int2), int16_t(action.m_int3), 0, 0,
                                 creature->m_position);
        } else if (action.m_actionId == kActionTravel) {
            creature->TravelToArea(action.m_name1, action.m_point, int16_t(action.m_int1), action.m_name2,
                                   action.m_int2);
        } else if (Listed(game->m_lstFamiliars, creature->m_id)) {
            // The area name is still empty here when there is no leader, or when the leader has no
            // area and no other area is loaded.
            creature->TravelToArea(followArea, followPoint, 0, CString(), 0);
        } else if (chase.Find(action.m_actionId)) {
            const CAIObjectType& quarry = action.m_actionId == kActionSecondTarget ? action.m_target2 : action.m_target;
            CGameObject* target = creature->FindTargetOfType(quarry, 1);
            // A chaser follows only a target standing in a different area that is loaded;
            // otherwise it stays.
            if (target && target->m_area && target->m_area != this && target->m_area->m_loaded)
                creature->LeaveForArea(target->m_area->m_resourceName.GetResRefStr());
            // Cleared for every chasing creature, whether or not it left.
            m_savedToCache = 0;
        }
    }
}

// Leaves a clairvoyance request with the map screen and switches to that screen. Nothing happens
// without an object or a map screen.
void CGameArea::ShowClairvoyanceMap(CGameObject* object, int32_t duration, uint8_t anyPoint)
{
    CTarvonPellix* app = g_pTarvonPellix;
    CScreenMap* map = app ? app->m_pScreenMap : nullptr;
    if (!object || !map)
        return;
    // Done before availability is tested, so the map screen turns to the object's area even when
    // the call then ends early.
    map->SetArea(object->m_area);
    CWarp* active = app->GetActiveEngine();
    // With the map unavailable no request is stored: a call from the world screen stops there,
    // while from any other screen the switch still takes place.
    if (map->m_bMapAvailable) {
        map->m_nPendingClairvoyanceId = object->m_id;
        map->m_nPendingClairvoyanceDuration = duration;
        map->m_bPendingClairvoyanceAnywhere = anyPoint;
    } else if (active == static_cast<CWarp*>(app->m_pScreenWorld)) {
        return;
    }
    // The switch goes through the active engine when there is one, and through the application
    // only when none is active.
    if (active)
        active->SelectEngine(map);
    else
        app->SelectEngine(map);
}
