// The area's share of each frame: queued draw-list changes, the pointer's
// shape over the visible area, the objects' updates with the hover test,
// and the area's own upkeep afterwards.

#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CSpawnFile.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuRegistry.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdlib>

namespace {

enum : int16_t { kPickNone = 0, kPickAbility = 1, kPickItem = 2, kPickFormation = 3 };
constexpr int32_t kPointerOrder = 4;
constexpr int32_t kPointerFormation = 8;
// How near the formation anchor the pointer counts as on it (each axis).
constexpr int32_t kFormationSlop = 8;
constexpr int32_t kPointerToolTip = 101;
constexpr int32_t kPointerBlocked = 6;
constexpr int32_t kPointerTravel = 34;
constexpr uint8_t kTravelTerrain = 14;
constexpr uint32_t kAreaFlagNoEdgeTravel = 0x40;
constexpr int32_t kInterfaceShowsPointer = 0x4000;

// The object lists carry ids in their pointer slots, not addresses. An element must be resolved
// through the registry and never dereferenced.
void* ToElement(int32_t id)
{
    return reinterpret_cast<void*>(intptr_t(id));
}

// A global that was never set reads as nil and so as false. The pop takes the value off again, or
// every call would leave one more on the Lua stack.
bool LuaGlobalTrue(const char* name)
{
    lua_State* L = PellixGetLua();
    if (!L)
        return false;
    lua_getglobal(L, name);
    const bool on = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return on;
}

// Without the app this stays 0, and the modulo tests in AIUpdate then see frame 0 each time.
uint32_t FrameCounter()
{
    return g_pTarvonPellix ? uint32_t(g_pTarvonPellix->m_nUpdateCount) : 0;
}

} // namespace

void CGameArea::ShowPointer(int32_t number)
{
    if (CGameCursor* cursor = GameCursorGet())
        cursor->SetCursor(number, false, -1);
}

// The pointer over open ground by pick mode, or over blocked ground.
void CGameArea::ShowGroundPointer(CVasGame* game, const CPoint& world, bool explored)
{
    CGameCursor* cursor = GameCursorGet();
    if (!cursor)
        return;
    // Unexplored ground shows the blocked pointer whatever its terrain is, so the pointer does not
    // give away what lies there.
    if (!explored) {
        cursor->SetCursor(game->m_group.GetCount() > 0 ? kPointerBlocked : 0, false, -1);
        return;
    }
    if (game->m_group.GetCount() == 0) {
        cursor->SetCursor(0, false, -1);
        return;
    }
    // A search cell is 16 by 12 pixels: world point (100, 100) falls in cell (6, 8).
    const CPoint cell(world.x / 16, world.y / 12);
    const uint8_t terrain = m_searchMap.GetTerrainClass(cell);
    // An entry of 255 marks terrain that cannot be walked; the mask keeps the index between 0 and
    // 15.
    const bool passable = m_terrainTable[terrain & 15] != 255;
    const int16_t mode = game->m_nActionMode;
    auto itemIcon = [&] {
        cursor->SetCursor(102, false, -1);
        cursor->SetCustomCursor(game->m_pickIconResRef.GetResRefStr(), false, game->m_nCursorArgument);
    };
    if (!passable) {
        // Over blocked ground an ability or item pick keeps its icon only when the cursor number
        // is 255; with another number the blocked pointer shows. The travel pointer needs no pick
        // mode, travel terrain, an area that allows edge travel and the game's own switch.
        if ((mode == kPickAbility || mode == kPickItem) && game->m_nCursorNumber == 255)
            itemIcon();
        else if (mode == kPickNone && !(GetAreaFlags() & kAreaFlagNoEdgeTravel) && terrain == kTravelTerrain &&
                 game->m_bEdgeTravelPointer) {
            cursor->SetCursor(kPointerTravel, false, -1);
            m_travelCursorShown = 1;
        } else {
            cursor->SetCursor(kPointerBlocked, false, -1);
        }
        return;
    }
    switch (mode) {
    case kPickNone:
        cursor->SetCursor(kPointerOrder, false, -1);
        break;
    case kPickAbility:
        cursor->SetCursor(game->m_nCursorNumber == 255 ? 20 : game->m_nCursorNumber, false, game->m_nCursorArgument);
        break;
    case kPickItem:
        if (game->m_nCursorNumber == 255) {
            itemIcon();
        } else {
            cursor->SetCursor(game->m_nCursorNumber, false, game->m_nCursorArgument);
            cursor->SetGreyed(true);
        }
        break;
    case kPickFormation:
        cursor->SetCursor(16, false, -1);
        break;
    default:
        break;
    }
}

// Takes a stray entry of an object listed elsewhere out of this list;
// true when it was one.
bool CGameArea::DropStrayEntry(CPtrList& list, POSITION entry, CGameObject* object, uint8_t listType)
{
    // An object without an area, one that belongs in this very list and one whose list type lies
    // past the flight list are not strays.
    if (!object->m_area || (object->m_drawListType == listType && object->m_area == this) ||
        object->m_drawListType > DRAW_LIST_FLIGHT)
        return false;
    CPtrList& own = object->m_area->DrawList(object->m_drawListType);
    for (POSITION at = own.GetTailPosition(); at;) {
        const POSITION found = at;
        // The stray entry goes only after the object has been found in its own list, so an object
        // never loses its last entry here. If it is not found the result is false, and the walk in
        // AIUpdate still updates the object from this list.
        if (own.GetPrev(at) == ToElement(object->m_id)) {
            list.RemoveAt(entry);
            DrawOrderRenew();
            // The object may still hold the position of the entry just removed, so it is pointed
            // at the one found in its own list.
            if (object->GetListPosition() != found)
                object->SetListPosition(found);
            return true;
        }
    }
    return false;
}

// Called by AIUpdate when the view has moved, with the distance moved and the pointer's world
// point. It relies on the caller having checked that there is a game. Without a formation drag
// only the drag rectangle follows; with one, the destination markers are placed anew as well.
void CGameArea::FollowScroll(const CPoint& scroll, const CPoint& world, bool inside)
{
    CVasGame* game = GetGame();
    const bool pickNone = game->m_nActionMode == kPickNone;
    // The pointer stays on the screen while the ground moves under it: an
    // open drag rectangle's far corner moves with the ground.
    const auto moveDragEnd = [&] {
        // A left edge of -1 means that no rectangle is open. Otherwise a scroll of 10 pixels to
        // the right takes a right edge of 300 to 310, while the left edge stays on its ground.
        if (m_dragLeft != -1) {
            m_dragRight += scroll.x;
            m_dragBottom += scroll.y;
        }
    };
    if (!m_formationDrag) {
        moveDragEnd();
        if (pickNone)
            game->m_nDefaultPointer = 0;
        return;
    }
    // This close to the anchor the pointer gives no useful direction, so the markers are taken
    // away until it moves further off.
    if (std::abs(world.x - m_formationAnchor.x) <= kFormationSlop &&
        std::abs(world.y - m_formationAnchor.y) <= kFormationSlop) {
        game->m_group.ClearDestinationMarkers();
        if (pickNone)
            game->m_nDefaultPointer = kPointerOrder;
        return;
    }
    CPoint pointer = world;
    if (!inside) {
        const CRect& rect = m_view.m_viewRect;
        // A pointer off the area is first clamped into the view. The rectangle's right and bottom
        // are exclusive, hence the last pixel is one less.
        const CPoint screen(std::clamp(m_pointerPosition.x, rect.left, rect.right - 1),
                            std::clamp(m_pointerPosition.y, rect.top, rect.bottom - 1));
        pointer = m_view.ViewToWorld(screen);
    }
    // The facing point is the pointer mirrored through the anchor: with the anchor at (500, 400)
    // and the pointer at (520, 400) it is (480, 400).
    const CPoint facing(2 * m_formationAnchor.x - pointer.x, 2 * m_formationAnchor.y - pointer.y);
    game->m_group.SetDestinationMarkers(m_formationAnchor, game->m_nCurrentFormation, facing);
    if (game->m_nActionMode == kPickFormation)
        moveDragEnd();
    if (pickNone)
        game->m_nDefaultPointer = kPointerFormation;
}

// An area that is not loaded does nothing, and without a game only the sorting and the counters at
// the top run. The pointer is chosen before the objects are walked, so it works with the hover
// result of the previous update.
void CGameArea::AIUpdate()
{
    if (!m_loaded)
        return;
    SortDrawLists();
    m_nCountedProjectiles = 0;
    // Counted down before it is read, so the update that takes it from 1 to 0 also sends the
    // waiting container items further down.
    if (m_settleCountdown > 0)
        --m_settleCountdown;
    CVasGame* game = GetGame();
    if (!game)
        return;
    game->m_sourceBudget.NewTick();
    const CPoint viewPosition = m_view.GetViewPosition();
    // Taken once and kept for the whole update: the pointer choice and the hover test must agree
    // on one point, whatever the zoom and the view's own update do later.
    const CPoint world = m_view.ViewToWorld(m_pointerPosition);
    // Battle music plays through a time stop.
    if (game->m_bTimeStop)
        SetSong(3, 3, 1);
    if (game->m_nGameOverTimer > 0)
        m_partyPresence = 255;
    m_view.SettleZoom();

    CTarvonPellix* app = g_pTarvonPellix;
    CScreenWorld* worldScreen = app ? app->m_pScreenWorld : nullptr;
    const bool visible = game->GetVisibleArea() == this;
    const bool inside = world.x >= 0 && world.y >= 0 && world.x < m_view.m_nAreaWidth && world.y < m_view.m_nAreaHeight;
    const bool explored = m_visibility.IsExplored(world);
    // When the interface hides the pointer or a modal menu is on top, the order pointer is
    // replaced by pointer 0, since the ground cannot take orders then.
    if (!(game->m_nGameInputState & kInterfaceShowsPointer) || uiIsTopMenuModal()) {
        const int32_t pointer = game->m_nDefaultPointer;
        ShowPointer(pointer == kPointerOrder ? 0 : pointer);
    } else if (LuaGlobalTrue("draggedPortrait")) {
        ShowPointer(14);
    } else if (visible && app && worldScreen && app->GetActiveEngine() == worldScreen) {
        // Cleared before the pointer is chosen; ShowGroundPointer sets it again if the travel
        // pointer is still due.
        m_travelCursorShown = 0;
        if (viewPosition != m_lastViewPosition) {
            // While the area settles, a moved view releases the pointer lock, so that the choice
            // below is made afresh.
            if (m_settleCountdown > 0) {
                m_nPointerLock = 0;
                m_view.m_nScrollSettle = 15;
            }
            FollowScroll(viewPosition - m_lastViewPosition, world, inside);
            m_lastViewPosition = viewPosition;
        }
        // A locked pointer keeps the shape it was last given.
        if (!m_nPointerLock) {
            const int32_t pointer = game->m_nDefaultPointer;
            if (!inside) {
                if (pointer != kPointerOrder)
                    ShowPointer(pointer);
                else if (!Resolve(ToElement(m_hoverObjectId)))
                    ShowPointer(0);
            } else if (pointer != kPointerOrder) {
                ShowPointer(pointer);
            } else if (m_hoverObjectId != -1 && explored) {
                // The id was stored by an earlier update and its object may be gone by now, so it
                // is resolved again before use.
                if (CGameObject* hovered = Resolve(ToElement(m_hoverObjectId)))
                    hovered->SetCursor(m_hoverTime);
                else
                    ShowPointer(0);
            } else {
                ShowGroundPointer(game, world, explored);
            }
        }
    }
    // Counts the updates spent over the same object. A newly found object sets it to 0, so its
    // SetCursor is given 0 on the next update and 1 on the one after.
    ++m_hoverTime;
    if (game->m_worldTime.m_active) {
        // Script runs of the creatures (and the second count) keep two
        // frames of history.
        for (int32_t* counts : m_scriptsRun) {
            // The oldest count is overwritten first: {5, 3, 2} becomes {0, 5, 3}. In the other
            // order the new 0 would spread through all three. While the world time stands still
            // the history is kept.
            counts[2] = counts[1];
            counts[1] = counts[0];
            counts[0] = 0;
        }
        m_nDeferredScriptRuns = 0;
    }
    if (m_spawnFile)
        m_spawnFile->Run(this);
    if (visible)
        m_weather.AIUpdate(this, game->m_worldTime.m_gameTime);

    // The objects, each list from its last entry; the hover test picks the
    // last object under the pointer in the front and back lists.
    const int32_t running = game->m_worldTime.m_active;
    const uint32_t frame = FrameCounter();
    m_hoverFound = 0;
    auto hoverTest = [&](CGameObject* object) {
        // The first object hit wins, and m_hoverFound then turns the test off for the rest of the
        // update.
        if (!inside || m_hoverFound || !visible || !explored || !object->IsOver(world))
            return;
        if (object->m_id != m_hoverObjectId) {
            // The tooltip pointer belonged to the object hovered before, so moving to another one
            // returns it to the order pointer and starts the hover time again.
            if (game->m_nDefaultPointer == kPointerToolTip)
                game->m_nDefaultPointer = kPointerOrder;
            m_hoverTime = 0;
        }
        m_hoverObjectId = object->m_id;
        // Only a creature the player may order shows what it is after.
        if (object->GetObjectType() == OBJECT_CREATURE && static_cast<CGameSprite*>(object)->IsControllable(0))
            m_hoverTargetId = object->GetTargetId();
        m_hoverFound = 1;
    };
    CGameObjectRegistry& registry = game->m_objectRegistry;
    auto walk = [&](CPtrList& list, uint8_t listType, bool checkStray, bool hover) {
        for (POSITION at = list.GetTailPosition(); at;) {
            // GetPrev moves the walk on before the entry is looked at, so DropStrayEntry can
            // remove this entry without losing the place.
            const POSITION entry = at;
            void* element = list.GetPrev(at);
            CGameObject* object = nullptr;
            const uint32_t id = uint32_t(reinterpret_cast<intptr_t>(element));
            // An id the registry does not give out is passed over, and its entry stays in the
            // list.
            if (registry.GetShared(id, &object) != CGameObjectRegistry::kSuccess)
                continue;
            // Nearly every object stands in its own list of this area; only
            // the others are looked for elsewhere.
            if (checkStray && (object->m_drawListType != listType || object->m_area != this) &&
                DropStrayEntry(list, entry, object, listType))
                continue;
            // The game's own script stands in the visible area for its
            // actions, but the world's upkeep runs it once an update itself.
            if (object->m_type == CGameObject::kTypeGameScript)
                continue;
            if (hover)
                hoverTest(object);
            CGameObject* exclusive = nullptr;
            // Exclusive access is asked for only when the object is due an update. The object must
            // not be touched after its AIUpdate, since it may delete itself there, as a container
            // that leaves does.
            if (object->ShouldAIUpdate(running, frame) &&
                registry.GetExclusive(uint32_t(object->m_id), &exclusive) == CGameObjectRegistry::kSuccess)
                exclusive->AIUpdate();
        }
    };
    walk(m_flightList, DRAW_LIST_FLIGHT, true, false);
    walk(m_underList, DRAW_LIST_UNDER, false, false);
    // The front list is walked before the back list, so where objects of both lie under the
    // pointer the one in front takes the hover.
    walk(m_frontList, DRAW_LIST_FRONT, true, true);
    walk(m_backList, DRAW_LIST_BACK, true, true);

    // With nothing under the pointer the hover state is cleared, and the next pointer choice goes
    // by the ground. An area that is not visible leaves its hover state alone.
    if (visible && !m_hoverFound) {
        if (inside && game->m_nDefaultPointer == kPointerToolTip)
            game->m_nDefaultPointer = kPointerOrder;
        m_hoverTime = 0;
        m_hoverObjectId = -1;
        m_hoverTargetId = -1;
    }
    if (visible)
        m_view.AIUpdate();
    // Areas expire their viewpoints on different frames.
    if (frame % 12 == uint32_t(m_areaScriptId) % 12)
        UpdateClairvoyance();
    if (frame % 2 == 0) {
        if (CSoundMixer* mixer = SoundGetMixer())
            mixer->UpdateVoices();
        CGameObject* script = nullptr;
        // The type is checked before the cast, because the registry hands back a plain game object
        // for the id.
        if (game->m_objectRegistry.GetExclusive(uint32_t(m_areaScriptId), &script) == CGameObjectRegistry::kSuccess &&
            script && script->GetObjectType() == OBJECT_AREA_SCRIPT)
            static_cast<CGameAIBase*>(script)->ProcessAI();
    }

    if (m_combatCounter2 > 0)
        --m_combatCounter2;
    if (visible) {
        CGameObject* leader = Resolve(ToElement(game->GetPartyLeaderId()));
        auto* leaderCreature = leader && leader->GetObjectType() == OBJECT_CREATURE
                                   ? static_cast<CGameSprite*>(leader)
                                   : nullptr;
        // While the leader lies dead the music state is not advanced. A leader that cannot be
        // found, or is no creature, takes the ordinary path instead.
        if (leaderCreature && !leaderCreature->IsAlive()) {
            m_songType = -1;
            if (CSoundMixer* mixer = SoundGetMixer())
                mixer->StartSong(-1, 5, 0);
        } else {
            AdvanceMusicState(true);
        }
    } else {
        AdvanceMusicState(false);
    }

    // CGameContainer::Create queues the ids of containers that drew random items. Each id leaves
    // the queue before it is resolved, so one whose container has gone meanwhile is dropped
    // without a message.
    if (m_settleCountdown == 0) {
        while (!m_containerSyncList.IsEmpty()) {
            const int32_t id = int32_t(reinterpret_cast<intptr_t>(m_containerSyncList.RemoveHead()));
            CGameObject* object = Resolve(ToElement(id));
            if (object && object->GetObjectType() == OBJECT_CONTAINER)
                if (CMessageRouter* router = GameGetRouter())
                    router->PostMessage(new CMessageContainerItems(id, id), 0);
        }
    }

    // Under the highlight the creatures in view show their tooltips. On a
    // touch screen the pointer counts as inside the view; no highlight
    // fade is drawn yet, so it counts as complete.
    if (visible && worldScreen && worldScreen->IsHighlightActive() && !game->m_bCutSceneMode &&
        CTarvonPellix::IsTouchUI()) {
        game->ShowHealthTextsInView(1);
        worldScreen->m_nHighlightState = 3;
    }
}

// Gives the time that passed to the objects in the flight, front and back lists; the under list is
// left out. In a session each machine catches up only the objects its own player controls, so none
// is advanced twice.
void CGameArea::CatchUpElapsedTime(uint32_t elapsedTicks)
{
    m_combatCounter2 = 0;
    const bool session = GameInSession();
    const int32_t local = int32_t(GameLocalPlayerId());
    CPtrList* lists[] = {&m_flightList, &m_frontList, &m_backList};
    for (CPtrList* list : lists)
        for (POSITION at = list->GetTailPosition(); at;) {
            CGameObject* object = Resolve(list->GetPrev(at));
            if (object && (!session || object->m_controllerPlayer == local))
                object->CatchUpElapsedTime(elapsedTicks);
        }
}

void CGameArea::ClearPointerState()
{
    m_hoverTime = 0;
    m_hoverObjectId = -1;
    if (CVasGame* game = GetGame()) {
        game->m_nDefaultPointer = 0;
        game->m_group.ClearDestinationMarkers();
        game->m_nDefaultPointer = kPointerOrder;
    }
    m_formationDrag = 0;
    // A left edge of -1 is what FollowScroll reads as no open rectangle.
    m_dragLeft = m_dragTop = m_dragRight = m_dragBottom = -1;
}

// Switching on drops a rectangle left open. Switching off also sets the Lua global to false, or
// the menu side would go on taking the toggle as on.
void CGameArea::SetSelectionToggle(int32_t on)
{
    m_selectionMode = on;
    if (on) {
        m_dragLeft = m_dragTop = m_dragRight = m_dragBottom = -1;
        return;
    }
    if (lua_State* L = PellixGetLua()) {
        lua_pushboolean(L, 0);
        lua_setglobal(L, "selectionButtonToggle");
    }
}
