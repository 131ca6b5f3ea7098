/*
 * Turns pointer input over the area into selection, orders, target picks, travel and scrolling.
 * PickObjectAt finds what lies under the pointer, and a press takes that result or snaps to
 * something near, so the hover has to be current before the press. Press and move then build up
 * the shared drag rectangle, anchor and ids, and the release reads them together with the game's
 * action mode to choose between an object click, a ground order, a formation move, edge travel and
 * a rectangle selection. A drag edge of -1 means that no rectangle is open. The object lists hold
 * ids rather than pointers, so each use looks the object up again and must cope with its absence.
 */
#include "tarvon/area/CGameArea.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/area/CGameTrigger.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CGameOptions.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/objects/CGameObject.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/script/CAIAction.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/CVasButtonArray.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The limit is inclusive: a movement of 8 on both axes is still a click, 9 on either one is a
// drag.
constexpr int32_t kClickSlop = 8;
// These four are compared with the game's m_nActionMode, so their values must stay in step with
// it.
constexpr int16_t kPickNone = 0;
constexpr int16_t kPickPoint = 1;
constexpr int16_t kPickItem = 2;
constexpr int16_t kPickFormation = 3;
// The game's default pointer as the pointer's moves, presses and releases
// leave it: plain while a drag rectangle grows, the order pointer, the
// formation pointer, and the tooltip pointer a new hover puts back.
constexpr int32_t kFeedbackDrag = 0;
constexpr int32_t kFeedbackNormal = 4;
constexpr int32_t kFeedbackFormation = 8;
constexpr int32_t kFeedbackHoverReset = 101;
constexpr int16_t kSingleMemberFormation = 12;
// The limit is shared by all the lists that SnapToObject walks, not granted to each.
constexpr int32_t kSnapSlots = 5;
constexpr int16_t kActionLeaveByEdge = 91;
constexpr int16_t kActionMoveToPoint = 23;
constexpr int32_t kBarStateFormation = 4;

// The list element is itself the id, stored in a pointer-sized slot, and must not be dereferenced.
// Going through intptr_t lets the value be narrowed to 32 bits where pointers are wider.
int32_t ElementId(void* element)
{
    return int32_t(reinterpret_cast<intptr_t>(element));
}

CScreenWorld* World()
{
    return g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
}

// False when there is no world screen. OnGroundClick uses the flag twice: when set, the group's
// current actions are not stopped, and GroupMove is told of it.
bool OrderFlag()
{
    const CScreenWorld* world = World();
    return world && world->m_nOrderFlag;
}

// The squares are formed in double because 32-bit products could overflow on large offsets. The
// root is truncated: offsets of 3 and 4 give 5, offsets of 1 and 1 give 1.
int32_t Distance(const CPoint& a, const CPoint& b)
{
    const double dx = a.x - b.x, dy = a.y - b.y;
    return int32_t(std::sqrt(dx * dx + dy * dy));
}

// A missing game, the id -1 and a failed lookup all come back as null, so callers need a single
// test. The game is tested first because the registry is reached through it.
CGameObject* ResolveId(CVasGame* game, int32_t id)
{
    CGameObject* object = nullptr;
    if (!game || id == -1 || game->m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess)
        return nullptr;
    return object;
}

constexpr uint32_t kContainerNoSnap = 0x20;
constexpr uint16_t kRegionTravel = 2;
constexpr uint32_t kRegionSnapExclusions = 0x100 | 0x800;

// The box a shaped object is snapped by; false for the others.
bool SnapBox(const CGameObject& object, CRect& box)
{
    // A pointer dynamic_cast gives null for another class, so the shapes can be tried in turn.
    // When none fits, the box is left untouched and must not be read.
    if (const auto* container = dynamic_cast<const CGameContainer*>(&object)) {
        box = container->GetBoundingBox();
        return true;
    }
    if (const auto* door = dynamic_cast<const CGameDoor*>(&object)) {
        box = door->CurrentBox();
        return true;
    }
    if (const auto* region = dynamic_cast<const CGameTrigger*>(&object)) {
        box = region->GetBoundingBox();
        return true;
    }
    return false;
}

// How strongly a tap is drawn to the object before its distance counts:
// enemies most, then closed doors and exits, then armed traps; other
// regions never win over anything.
double SnapWeight(const CGameObject& object)
{
    if (object.GetObjectType() == CGameObject::kTypeCreature)
        return object.GetAIType().m_ea == 255 ? 10 : 2;
    if (object.GetObjectType() == CGameObject::kTypeDoor) {
        const auto* door = dynamic_cast<const CGameDoor*>(&object);
        return door && door->IsOpen() ? 2 : 5;
    }
    if (const auto* region = dynamic_cast<const CGameTrigger*>(&object)) {
        if (region->m_triggerType == kRegionTravel)
            return 5;
        // A trap counts only when both exclusion bits are clear; with either one set the region
        // drops to the zero below.
        if (region->m_trapped && !(region->m_flags & kRegionSnapExclusions))
            return 3;
        // Zero stays zero when SnapToObject scales it by distance, while other weights stay
        // positive. Such a region is therefore returned only if every candidate weighs zero.
        return 0;
    }
    return 2;
}

// Leaves the Lua stack as it found it on each path. Without a Lua state or a function of that name
// the call does nothing.
void CallSelectionToggle()
{
    lua_State* L = PellixGetLua();
    if (!L)
        return;
    lua_getglobal(L, "selectionButtonToggle");
    if (!lua_isfunction(L, -1)) {
        // lua_getglobal pushes a value even when the global is not set, so it has to be popped
        // here.
        lua_pop(L, 1);
        return;
    }
    lua_pushboolean(L, 0);
    // The call asks for no results, so success leaves nothing behind, while a failure leaves one
    // error value to pop. The error is dropped and the selection goes on.
    if (lua_pcall(L, 1, 0, 0) != LUA_OK)
        lua_pop(L, 1);
}

} // namespace

// Negative coordinates are refused even without a fog map, which covers the (-1, -1) used here for
// "no point" and the (-9, -9) of a voided anchor.
bool CGameArea::IsExplored(const CPoint& world) const
{
    // An area without its fog map yet counts as explored everywhere.
    if (m_visibility.GetWidth() == 0)
        return world.x >= 0 && world.y >= 0;
    return m_visibility.IsExplored(world);
}

// Works on unsorted corners because of the absolute values. Both axes must stay within the slop: 8
// by 8 is a click, 2 by 9 is not.
bool CGameArea::DragIsClick() const
{
    return std::abs(m_dragRight - m_dragLeft) < kClickSlop + 1 && std::abs(m_dragBottom - m_dragTop) < kClickSlop + 1;
}

void CGameArea::CancelPick()
{
    if (CVasGame* game = GetGame())
        game->EndPick();
}

void CGameArea::SetZoom(float fZoom)
{
    // The zoom is clamped and stored first, so that SetViewRect, given the unchanged screen
    // rectangle, runs with the new zoom in place.
    m_view.SetZoom(std::clamp(fZoom, CAreaView::GetMinZoom(), CAreaView::GetMaxZoom()));
    m_view.SetViewRect(m_view.m_screenRect);
}

// Gathers up to five candidates around the point, scales each one's weight by its nearness and
// returns the id of the heaviest, or -1 when the radius is not positive or nothing qualifies. Ties
// keep list order because the sort is stable.
int32_t CGameArea::SnapToObject(const CPoint& world, int32_t nRadius)
{
    if (nRadius <= 0)
        return -1;
    CVasGame* game = GetGame();
    struct Candidate {
        int32_t id = -1;
        int32_t distance = 0;
        double weight = 0;
    } slots[kSnapSlots];
    int32_t filled = 0;
    const CRect reach(world.x - nRadius, world.y - nRadius, world.x + nRadius, world.y + nRadius);
    // The order of the lists matters: once the slots are full, later objects are not looked at,
    // however near they are.
    for (CPtrList* list : {&m_frontList, &m_backList, &m_flightList}) {
        for (POSITION pos = list->GetHeadPosition(); pos && filled < kSnapSlots;) {
            CGameObject* object = ResolveId(game, ElementId(list->GetNext(pos)));
            // Ids that no longer resolve are skipped here, as are objects in another area and
            // those that do not report a hit at their own position.
            if (!object || object->GetObjectType() == CGameObject::kTypeNone || object->m_area != this ||
                !object->IsOver(object->m_position))
                continue;
            // Containers, regions and doors are met by their shape: their
            // box must reach the finger's square, measured from its centre.
            CRect box;
            const bool shaped = SnapBox(*object, box);
            int32_t distance = 0;
            if (shaped) {
                if (box.right < reach.left || reach.right < box.left || box.bottom < reach.top ||
                    reach.bottom < box.top)
                    continue;
                distance = Distance(CPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2), world);
            } else {
                distance = Distance(object->m_position, world);
                // A point object exactly at the radius is out, whereas a box that just touches the
                // square is in.
                if (distance >= nRadius)
                    continue;
            }
            if (object->GetObjectType() == CGameObject::kTypeCreature &&
                !static_cast<CGameSprite*>(object)->IsAlive())
                continue;
            if (const auto* container = dynamic_cast<const CGameContainer*>(object))
                if (container->m_flags & kContainerNoSnap)
                    continue;
            // Only the ground decides: a creature's own footprint marks its
            // cell as taken, which must not keep it from being tapped.
            const CPoint cell(object->m_position.x / 16, object->m_position.y / 12);
            // Search cells are 16 by 12 world units, so position (100, 50) falls in cell (6, 4). A
            // cost of 255 marks a cell that cannot be entered. If even cell (0, 0) is not in the
            // map, the test is skipped and the object stays a candidate.
            if (m_searchMap.IsInMap(CPoint(0, 0)) && m_searchMap.GetCellCost(cell, m_terrainTable, nullptr, 0) == 255)
                continue;
            slots[filled++] = Candidate{object->m_id, distance, SnapWeight(*object)};
        }
    }
    if (filled == 0)
        return -1;
    // A box can touch the square while its centre lies beyond the radius, so the scale grows to
    // the largest distance found. This keeps every factor below positive.
    int32_t m = nRadius;
    for (int32_t i = 0; i < filled; ++i)
        m = std::max(m, slots[i].distance);
    // With m at 40, an enemy at distance 30 scores 10 * 11 / 40 = 2.75 and another creature at
    // distance 5 scores 2 * 36 / 40 = 1.8, so the enemy wins although it is farther away.
    for (int32_t i = 0; i < filled; ++i)
        slots[i].weight *= double(m + 1 - slots[i].distance) / double(m);
    // The scaled weight already falls with the distance: the largest wins,
    // so an object right under the finger beats one beside it.
    std::stable_sort(slots, slots + filled,
                     [](const Candidate& a, const Candidate& b) { return a.weight > b.weight; });
    return slots[0].id;
}

// Returns 1 and fills the hover fields for the first explored object under the point, trying the
// front list before the back list; otherwise returns 0 with the fields cleared. It clears them
// even when this area is not the visible one, so no old hover survives there.
int32_t CGameArea::PickObjectAt(const CPoint& screen)
{
    // What was found at the pointer's last point says nothing of this one:
    // the found flag goes with the ids, or a press right after the move
    // would take "found" with no object and click the ground under it.
    const int32_t previous = m_hoverObjectId;
    m_hoverObjectId = m_pressedObjectId = m_hoverTargetId = -1;
    m_hoverFound = 0;
    CVasGame* game = GetGame();
    if (!game || game->GetVisibleArea() != this)
        return 0;
    const CPoint world = m_view.ScreenToWorld(screen);
    for (CPtrList* list : {&m_frontList, &m_backList}) {
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            CGameObject* object = ResolveId(game, ElementId(list->GetNext(pos)));
            if (!object || !object->IsOver(world) || !IsExplored(object->m_position))
                continue;
            // Only a change of object restarts the hover time and takes back the tooltip pointer;
            // remaining on the same one leaves both as they are.
            if (object->m_id != previous) {
                if (game->m_nDefaultPointer == kFeedbackHoverReset)
                    game->m_nDefaultPointer = kFeedbackNormal;
                m_hoverTime = 0;
            }
            m_hoverObjectId = object->m_id;
            // Only creatures supply a target id; for other objects it stays at the -1 set above.
            if (object->GetObjectType() == CGameObject::kTypeCreature)
                m_hoverTargetId = object->GetTargetId();
            m_hoverFound = 1;
            return 1;
        }
    }
    return 0;
}

void CGameArea::ClickObject(const CPoint& world)
{
    // The id was stored at the press, and by the release its object may be gone or in another
    // area, so it is resolved and checked again.
    CGameObject* object = ResolveId(GetGame(), m_pressedObjectId);
    if (object && object->m_area == this)
        object->OnLeftClick(world);
}

void CGameArea::OnLeftButtonDown(const CPoint& screen)
{
    CVasGame* game = GetGame();
    if (!game || !m_view.m_screenRect.PtInRect(screen))
        return;
    const CPoint world = m_view.ViewToWorld(screen);
    // A formation press is refused only when all of this holds: no object is hovered, the point is
    // unexplored and its cell is blocked. Returning here leaves the earlier anchor and drag state
    // unchanged.
    if (game->m_nActionMode == kPickFormation && m_hoverObjectId == -1 && !IsExplored(world) &&
        m_searchMap.GetCellCost(CPoint(world.x / 16, world.y / 12), m_terrainTable, nullptr, 0) == 255)
        return;
    // On touch screens a press opens a rectangle only in selection mode. Otherwise the drag edges
    // keep their values, and with them at -1 the release counts as a click.
    if (m_selectionMode || !CTarvonPellix::IsTouchUI()) {
        m_dragLeft = m_dragRight = world.x;
        m_dragTop = m_dragBottom = world.y;
    }
    if (!m_hoverFound) {
        // The configured radius grows with the zoom factor: 20 at a factor of 1.5 gives 30 world
        // units.
        const int32_t radius = int32_t(float(game->GetOptions()->m_nSmartRadius) * m_view.m_fZoom);
        const int32_t id = SnapToObject(world, radius);
        if (id != -1) {
            // Both ids are set, since the release clicks an object only when the pressed and
            // hovered ids are equal.
            m_pressedObjectId = m_hoverObjectId = id;
            m_hoverFound = 1;
        }
    } else {
        m_pressedObjectId = m_hoverObjectId;
    }
    m_formationAnchor = world;
    if (game->m_nActionMode == kPickNone)
        game->m_cButtonArray.m_nActiveFunction = CVasButtonArray::kFunctionEmpty;
    else if (game->m_nActionMode == kPickFormation && game->m_group.GetCount() > 0)
        m_formationDrag = 1;
}

// Selects the living, controllable creatures of this area that lie in the rectangle. The caller
// must have checked the game and sorted the corners.
void CGameArea::SelectInRect(const CRect& rect)
{
    CVasGame* game = GetGame();
    const CScreenWorld* world = World();
    std::vector<int32_t> ids;
    // Party slots come first, so a party member inside the rectangle is the first to be selected,
    // ahead of the other creatures.
    for (int32_t slot = 0; slot < CVasGame::kPartySlots; ++slot)
        ids.push_back(game->m_characters[slot]);
    for (const CPtrList* list : {&game->m_lstGlobalCreatures, &game->m_lstFamiliars})
        for (POSITION pos = list->GetHeadPosition(); pos;)
            ids.push_back(ElementId(list->GetNext(pos)));
    bool first = true;
    for (int32_t id : ids) {
        CGameObject* object = ResolveId(game, id);
        if (!object || object->GetObjectType() != CGameObject::kTypeCreature || object->m_subclassCounter <= 0 ||
            object->m_area != this || !object->IsInRect(rect) ||
            !static_cast<CGameSprite*>(object)->IsControllable(0) || !static_cast<CGameSprite*>(object)->IsAlive())
            continue;
        // The old selection is dropped only once a creature has qualified, so an empty rectangle
        // leaves it alone. Either modifier adds to it instead.
        if (first && !(world && (world->m_nOrderFlag || world->m_bSecondModifier)))
            game->UnselectAll();
        game->SelectCharacter(object->m_id, first ? 1 : 0);
        first = false;
    }
    if (!first)
        game->UpdateButtonArrayForSelection();
    // On touch screens selection mode lasts for one rectangle, even one that caught nothing, and
    // the Lua side is told that it is off.
    if (CTarvonPellix::IsTouchUI()) {
        m_selectionMode = 0;
        CallSelectionToggle();
    }
}

void CGameArea::OnLeftButtonUp(const CPoint& screen)
{
    CVasGame* game = GetGame();
    if (!game)
        return;
    // In selection mode a release with no rectangle open has nothing to finish, and the mode stays
    // on.
    if (m_selectionMode && m_dragLeft == -1)
        return;
    // The drag may have run left or up. Sorting the edges gives SelectInRect a proper rectangle
    // and MoveInFormationByDrag extents that are not negative.
    if (m_dragLeft > m_dragRight)
        std::swap(m_dragLeft, m_dragRight);
    if (m_dragTop > m_dragBottom)
        std::swap(m_dragTop, m_dragBottom);
    const CPoint release = m_view.ViewToWorld(screen);
    const bool click = (m_dragLeft == -1 || DragIsClick()) && release != CPoint(-1, -1);
    // The mode is read once, because the calls below can end the pick and the marker test near the
    // end still needs the mode in force at the release.
    const int16_t mode = game->m_nActionMode;
    const bool anchorExplored = IsExplored(m_formationAnchor);
    if (mode == kPickPoint || mode == kPickItem) {
        // While a target is being picked, a drag or an unexplored anchor does nothing and the pick
        // stays open.
        if (click && anchorExplored) {
            if (mode == kPickItem && m_pressedObjectId != -1 && m_pressedObjectId == m_hoverObjectId)
                ClickObject(m_formationAnchor);
            else if (mode == kPickPoint)
                OnGroundClick(m_formationAnchor);
        }
    } else if (click && anchorExplored) {
        // An object click needs the press and the hover to agree; if the pointer has left the
        // pressed object, the release is handled by mode instead.
        if (m_pressedObjectId != -1 && m_pressedObjectId == m_hoverObjectId) {
            ClickObject(m_formationAnchor);
        } else if (mode == kPickFormation) {
            MoveInFormationByDrag(release);
        } else if (mode == kPickNone) {
            uint8_t terrain = 0;
            m_searchMap.GetCellCost(CPoint(release.x / 16, release.y / 12), m_terrainTable, &terrain, 0);
            // Edge travel needs three things together: area flag 0x40 clear, terrain value 14
            // under the release and an explored release point. Failing one of them, the click
            // becomes an ordinary ground order.
            if (!(GetAreaFlags() & 0x40) && terrain == 14 && IsExplored(release)) {
                m_travelCursorShown = 1;
                TravelThroughEdge(release);
            } else {
                OnGroundClick(m_formationAnchor);
            }
        }
    } else if (mode == kPickFormation && m_dragLeft != -1) {
        MoveInFormationByDrag(release);
    } else if (mode == kPickNone && m_dragLeft != -1) {
        SelectInRect(CRect(m_dragLeft, m_dragTop, m_dragRight, m_dragBottom));
    }
    if (mode == kPickNone || mode == kPickFormation)
        game->m_group.ClearDestinationMarkers();
    // Closing the rectangle must come last, after its edges have been used; the other handlers
    // read -1 in m_dragLeft as "no drag".
    m_dragLeft = m_dragTop = m_dragRight = m_dragBottom = -1;
    game->m_nDefaultPointer = kFeedbackNormal;
}

// Uses the drag's length as the range given to the group. The edges must already be sorted.
void CGameArea::MoveInFormationByDrag(const CPoint& release)
{
    CVasGame* game = GetGame();
    const int32_t width = m_dragLeft == -1 ? 0 : m_dragRight - m_dragLeft;
    // Vertical distance is stretched by 4/3, the ratio of a cell's 16 to its 12. A drag of 30 by
    // 30 becomes 30 by 40 and gives a length of 50.
    const int32_t height = m_dragLeft == -1 ? 0 : 4 * (m_dragBottom - m_dragTop) / 3;
    const int32_t d = int32_t(std::sqrt(double(height) * height + double(width) * width));
    // With no drag length there is no order, and the formation pick stays open for another try.
    if (d <= 0)
        return;
    // The group faces away from the drag: the release mirrored through
    // the press.
    const CPoint facing(2 * m_formationAnchor.x - release.x, 2 * m_formationAnchor.y - release.y);
    game->m_group.GroupMoveWithRange(m_formationAnchor, game->m_nCurrentFormation, facing, d);
    m_formationDrag = 0;
    CancelPick();
}

// Either adds a point to a running pick or orders the selected group to move; the other modes are
// ignored.
void CGameArea::OnGroundClick(const CPoint& world)
{
    CVasGame* game = GetGame();
    if (!game)
        return;
    CSelectionGroup& group = game->m_group;
    if (game->m_nActionMode == kPickPoint) {
        // Forgetting the last order lets a later move to that same point through the repeat test
        // below.
        game->m_lastOrderPoint = CPoint(-1, -1);
        game->m_nLastOrderObject = -1;
        if (m_searchMap.GetCellCost(CPoint(world.x / 16, world.y / 12), m_terrainTable, nullptr, 0) == 255)
            return;
        const uint8_t kind = game->m_nCursorNumber;
        if (kind == 255 || kind == 20) {
            // A refused point keeps the pick open, as does a blocked cell above. With other cursor
            // numbers the pick simply ends and no point is added.
            if (!game->AddPendingActionPoint(world))
                return;
            if (kind == 20)
                if (CGameCursor* cursor = GameCursorGet())
                    cursor->SetCursor(0, false, -1);
        }
        CancelPick();
        return;
    }
    if (game->m_nActionMode != kPickNone)
        return;
    // A click on the point last ordered is ignored, unless the group has changed since. That flag
    // is used up here, so the next identical click is a repeat again.
    if (group.m_bGroupChanged)
        group.m_bGroupChanged = 0;
    else if (world == game->m_lastOrderPoint)
        return;
    game->m_lastOrderPoint = world;
    game->m_nLastOrderObject = -1;
    if (group.GetCount() == 0)
        return;
    if (!OrderFlag())
        group.StopActions();
    // One member has no formation to keep, so a fixed formation number is passed and no facing.
    if (group.GetCount() == 1) {
        group.GroupMove(world, OrderFlag(), kSingleMemberFormation, CPoint(-1, -1));
    } else if (m_formationDrag) {
        // The facing is the pointer mirrored through the anchor: anchor (100, 100) and pointer
        // (140, 90) give (60, 110). Markers and move must receive the same values, or they would
        // show different places.
        const CPoint facing(2 * m_formationAnchor.x - world.x, 2 * m_formationAnchor.y - world.y);
        group.SetDestinationMarkers(m_formationAnchor, game->m_nCurrentFormation, facing);
        group.GroupMove(m_formationAnchor, OrderFlag(), game->m_nCurrentFormation, facing);
    } else {
        group.GroupMove(world, OrderFlag(), game->m_nCurrentFormation, CPoint(-1, -1));
    }
}

// Maps a point to an edge code: 8 north, 12 east, 0 south, 4 west, or -1 for none. A border two
// cells wide is tested first, with west and east before north and south, so they own the corners.
int32_t CGameArea::GetTravelEdge(const CPoint& p) const
{
    const int32_t w = m_view.m_nAreaWidth, h = m_view.m_nAreaHeight;
    if (p.x / 16 < 2)
        return 4;
    if (p.x / 16 >= w / 16 - 2)
        return 12;
    if (p.y / 12 < 2)
        return 8;
    if (p.y / 12 >= h / 12 - 2)
        return 0;
    // Away from the border only the four corner ninths lead out. In an area of 960 by 720, (300,
    // 100) gives 8, (300, 600) gives 4, (700, 100) gives 12 and (700, 600) gives 0, while (400,
    // 300) gives -1.
    if (p.x < w / 3 && p.y < h / 3)
        return 8;
    if (p.x < w / 3 && p.y > 2 * h / 3)
        return 4;
    if (p.x <= 2 * w / 3)
        return -1;
    if (p.y < h / 3)
        return 12;
    if (p.y <= 2 * h / 3)
        return -1;
    return 0;
}

void CGameArea::TravelThroughEdge(const CPoint& world)
{
    CVasGame* game = GetGame();
    const int32_t edge = GetTravelEdge(world);
    if (!game || edge == -1)
        return;
    game->m_lastOrderPoint = CPoint(-1, -1);
    game->m_nLastOrderObject = -1;
    // The neighbour's name and flags for the edge, as the area file gives
    // them: north, east, south, west from byte 0x10 of the kept record.
    const int32_t at = edge == 8 ? 0x10 : edge == 12 ? 0x1C : edge == 0 ? 0x28 : 0x34;
    const char* name = reinterpret_cast<const char*>(m_areaRecord + at);
    // A name of full length has no terminating zero, so the scan must stop at 8 bytes.
    const CString neighbour(name, int(strnlen(name, 8)));
    const uint8_t* flags = m_areaRecord + at + 8;
    // The lowest flag bit moves to bit 16, above the edge code: a set bit with edge 12 gives 65536
    // + 12 = 65548.
    const int32_t parameter = int32_t(flags[0] & 1) * 0x10000 + edge;
    game->m_group.GroupAction(CAIAction(kActionLeaveByEdge, neighbour, world, parameter), 1, nullptr);
    game->m_group.GroupAction(CAIAction(kActionMoveToPoint, world, 0, -1), 0, nullptr);
}

void CGameArea::OnLeftDoubleClick(const CPoint& screen)
{
    CVasGame* game = GetGame();
    if (!game || !m_view.m_screenRect.PtInRect(screen))
        return;
    // A double tap ends a pick of several targets with those chosen.
    if (game->m_nActionMode == kPickItem || game->m_nActionMode == kPickPoint) {
        // With nothing chosen yet the double click has no effect and the pick goes on. Otherwise
        // -1, or the point (-1, -1), is passed as the end mark in place of a further target.
        const bool some = game->m_nActionMode == kPickItem ? !game->m_lstActionObjects.IsEmpty()
                                                           : !game->m_lstActionPoints.IsEmpty();
        if (some) {
            if (game->m_nActionMode == kPickItem)
                game->AddPendingActionTarget(-1);
            else
                game->AddPendingActionPoint(CPoint(-1, -1));
            game->m_cButtonArray.RefreshState();
        }
        return;
    }
    if (game->m_nActionMode != kPickNone)
        return;
    const CPoint world = m_view.ViewToWorld(screen);
    if (world == CPoint(-1, -1))
        return;
    // Half the view's size is taken off, so the clicked point becomes the centre rather than the
    // top left corner.
    m_view.SetViewPosition(world.x - m_view.m_viewRect.Width() / 2, world.y - m_view.m_viewRect.Height() / 2, true);
}

void CGameArea::OnRightButtonDown(const CPoint& screen)
{
    CVasGame* game = GetGame();
    if (!game || game->m_nActionMode != kPickNone || !m_view.m_screenRect.PtInRect(screen))
        return;
    const CPoint world = m_view.ViewToWorld(screen);
    // The anchor is kept only if no left drag is open and the point is explored. Otherwise (-9,
    // -9) voids it: even (0, 0) is 9 away, one more than the slop.
    if (m_dragLeft == -1 && IsExplored(world))
        m_formationAnchor = world;
    else
        m_formationAnchor = CPoint(-9, -9);
}

void CGameArea::OnRightButtonUp(const CPoint& screen)
{
    CVasGame* game = GetGame();
    if (!game)
        return;
    const int16_t mode = game->m_nActionMode;
    // A formation drag still open belongs to the left button, whose release will finish it.
    if (mode == kPickFormation && m_dragLeft != -1)
        return;
    if (mode == kPickPoint || mode == kPickItem) {
        CancelPick();
        game->m_nDefaultPointer = kFeedbackNormal;
        return;
    }
    const CPoint world = m_view.ViewToWorld(screen);
    // A release near the press is a right click on the hovered object, if there is one; a longer
    // movement gives the formation order.
    if (std::abs(world.x - m_formationAnchor.x) <= kClickSlop && std::abs(world.y - m_formationAnchor.y) <= kClickSlop) {
        if (CGameObject* object = ResolveId(game, m_hoverObjectId))
            object->OnRightClick(world);
    } else if (m_formationDrag) {
        OnGroundClick(world);
    }
    // Cleared only now, because OnGroundClick reads the flag to choose the formation move.
    m_formationDrag = 0;
    game->m_nDefaultPointer = kFeedbackNormal;
}

void CGameArea::FollowDrag(const CPoint& screen)
{
    const CRect& view = m_view.m_viewRect;
    // The right and bottom sides are exclusive, hence the 1 taken off. With a view from 0 to 800
    // at position 1000, a pointer at 900 is held at 799 and the edge becomes 1799.
    const CPoint clamped(std::clamp(screen.x, view.left, view.right - 1), std::clamp(screen.y, view.top, view.bottom - 1));
    const CPoint position = m_view.GetViewPosition();
    m_dragRight = clamped.x - view.left + position.x;
    m_dragBottom = clamped.y - view.top + position.y;
}

void CGameArea::OnMouseMove(const CPoint& screen)
{
    CVasGame* game = GetGame();
    if (!m_loaded || !game)
        return;
    m_pointerPosition = screen;
    m_hoverTime = 0;
    // An x of -1 means that the pointer has left: a formation drag is then no longer followed, and
    // scrolling stops.
    const bool gone = screen.x == -1;
    const CPoint world = gone ? CPoint(-2, -2) : m_view.ViewToWorld(screen);
    if (!m_formationDrag || gone) {
        // On touch screens the first move in selection mode opens the rectangle if the press did
        // not.
        if (CTarvonPellix::IsTouchUI() && m_selectionMode && m_dragLeft == -1) {
            m_dragLeft = m_dragRight = world.x;
            m_dragTop = m_dragBottom = world.y;
        }
        if (m_dragLeft != -1) {
            FollowDrag(screen);
            const bool near = std::abs(m_dragRight - m_dragLeft) <= kClickSlop &&
                              std::abs(m_dragBottom - m_dragTop) <= kClickSlop;
            // During a pick the pointer belongs to the pick, so only the plain mode changes it.
            if (game->m_nActionMode == kPickNone)
                game->m_nDefaultPointer = near ? kFeedbackNormal : kFeedbackDrag;
        }
    } else {
        const bool near = std::abs(world.x - m_formationAnchor.x) <= kClickSlop &&
                          std::abs(world.y - m_formationAnchor.y) <= kClickSlop;
        if (game->m_nActionMode == kPickNone)
            game->m_nDefaultPointer = near ? kFeedbackNormal : kFeedbackFormation;
        if (!near && game->m_nActionMode == kPickFormation && m_dragLeft != -1)
            FollowDrag(screen);
    }

    // Edge scrolling: 2-pixel zones at the left and top, 3 at the right and
    // bottom; corners take a sixteenth of the width, a twelfth of the height.
    m_nScrollDirection = 0;
    const int32_t w = int32_t(float(m_view.m_screenRect.Width()) * m_view.m_fZoom);
    const int32_t h = int32_t(float(m_view.m_screenRect.Height()) * m_view.m_fZoom);
    // Scrolling was reset just above, so each of these cases also stops a scroll already running.
    if (gone || screen.x < 0 || screen.y < 0 || screen.x > w || screen.y > h || m_settleCountdown != 0)
        return;
    const bool top = screen.y < 2, bottom = screen.y >= h - 3, left = screen.x < 2, right = screen.x >= w - 3;
    const bool leftPart = screen.x < w / 16, rightPart = screen.x >= w - w / 16;
    const bool topPart = screen.y < h / 12, bottomPart = screen.y >= h - h / 12;
    int32_t direction = 0;
    // Corners go before sides, since a point there matches both. With a width of 800, (760, 1)
    // lies past 750 and gives 2, while (400, 1) gives 1. Directions run clockwise from 1 at the
    // top to 8 at the top left.
    if ((top && rightPart) || (right && topPart))
        direction = 2;
    else if ((bottom && rightPart) || (right && bottomPart))
        direction = 4;
    else if ((bottom && leftPart) || (left && bottomPart))
        direction = 6;
    else if ((top && leftPart) || (left && topPart))
        direction = 8;
    else if (top)
        direction = 1;
    else if (right)
        direction = 3;
    else if (bottom)
        direction = 5;
    else if (left)
        direction = 7;
    if (direction == 0)
        return;
    m_nScrollDirection = direction;
    if (CGameCursor* cursor = g_pTarvonPellix ? g_pTarvonPellix->m_pCursor : nullptr) {
        // The cursor counts directions from 0 to 7, the area from 1 to 8 with 0 for none.
        cursor->m_nScrollDirection = direction - 1;
        cursor->SetCursor(kCursorScrollArrow, false, -1);
    }
    // Done after the cursor has been set, so the arrow still shows although the area will not
    // scroll.
    if (CTarvonPellix::IsTouchUI() || game->GetScrollSpeed() == 0)
        m_nScrollDirection = 0;
}
