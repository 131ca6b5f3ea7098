// Scripts rearranging items and sending creatures elsewhere: an item into a
// chosen slot, a container's content into another (areas loaded for the
// move only), destroying an item, a store's stock, turning a carried item
// into another, and moving a creature to an area or beside an object.

#include "tarvon/objects/CGameAIBase.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/creature/FirstItemAbilityButton.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageItems.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CStore.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/CButtonData.h"

#include <algorithm>
#include <utility>

namespace {

// Slot numbers index CGameSprite::m_items, and each first/last pair includes both ends: the pack
// is 18 to 33, sixteen slots, and the weapons are 35 to 38, four slots. Subtracting the first
// number gives the index into the matching button array, so slot 37 belongs to m_quickWeapons[2].
constexpr int32_t kSlotsFirstPack = 18;
constexpr int32_t kSlotsLastPack = 33;
constexpr int32_t kSlotsFirstQuiver = 11;
constexpr int32_t kLastFiringQuiver = 13;
constexpr int32_t kSlotsFirstQuickItem = 15;
constexpr int32_t kSlotsLastQuickItem = 17;
constexpr int32_t kSlotsFirstWeapon = 35;
constexpr int32_t kSlotsLastWeapon = 38;
constexpr int32_t kSlotsLocationWeapon = 1;
constexpr int32_t kSlotsLocationItem = 3;
constexpr int32_t kSlotsRefreshWeapons = 101;
constexpr int32_t kSlotsRefreshAll = 255;
constexpr int32_t kSlotsItemResType = 1005;
constexpr int kAreaNameLength = 8;
constexpr int16_t kActionEdgeOfView = 234;
constexpr int32_t kEdgeStep = 10;
constexpr int32_t kPathSize = 5;

bool ItemExists(const CString& name)
{
    // The empty name is ruled out before the resource lookup, so a script that leaves the name
    // blank is treated like one naming an item that does not exist.
    return !name.IsEmpty() && dimmResExists(name.GetString(), kSlotsItemResType);
}

// "AREA*name": the area and the container's script name; without an area
// the caller's own.
void SplitContainerName(const CString& text, const CString& ownArea, CString& area, CString& name)
{
    // The position of the first star decides the split. "AB0100*Chest" has it at index 6, giving
    // area "AB0100" and name "Chest"; "*Chest" has it at 0 and, like a plain "Chest", takes the
    // caller's own area.
    const int star = text.Find('*');
    if (star < 0) {
        area = ownArea;
        name = text;
    } else if (star == 0) {
        area = ownArea;
        name = text.Mid(1);
    } else if (star <= kAreaNameLength) {
        area = text.Left(star);
        name = text.Mid(star + 1);
    } else {
        area = text.Left(kAreaNameLength);
        name = text.Mid(kAreaNameLength + 1);
    }
    // Only the area name is folded to upper case; the container's name goes on to the lookup
    // exactly as the script wrote it.
    area.MakeUpper();
}

} // namespace

// Works with two slots: d, where the item comes from, and e, the slot asked for in m_int1. With
// m_int2 set their contents are swapped, otherwise e is only unequipped. An item found in slot 20
// and sent to 35 leaves whatever was in 35 in slot 20. If no d is found the action fails, even
// when it would only have unequipped e.
int16_t CGameAIBase::SetItemSlot(CGameObject* target)
{
    if (target == nullptr || target->GetObjectType() != kTypeCreature)
        return STEP_FAILED;
    auto& creature = *static_cast<CGameSprite*>(target);
    const CAIAction& action = m_curAction;
    int32_t d = -1;
    if (!action.m_name1.IsEmpty()) {
        d = creature.FindItemSlot(CResRef(action.m_name1), 0, 0, 0);
    } else {
        // Without an item name the first empty pack slot becomes the source, so the later swap
        // moves the content of e into the pack. The d == -1 test in the loop condition ends the
        // search at the first hit; a full pack leaves -1 and fails the action.
        for (int32_t slot = kSlotsFirstPack; slot <= kSlotsLastPack && d == -1; ++slot)
            if (creature.m_items[slot] == nullptr)
                d = slot;
    }
    // The number is cut to 16 signed bits before the range test, so 65571 ends up as slot 35 and
    // 65535 as -1, which is refused.
    const int32_t e = int16_t(action.m_int1);
    if (e < 0 || e >= CGameSprite::kSlotCount || d == -1)
        return STEP_FAILED;
    if (action.m_int2 != 0) {
        // Both slots are unequipped while they still hold their old items and equipped again only
        // after the swap, so each call meets the item it concerns. When e equals d there is
        // nothing to swap and the slot is simply unequipped and equipped once.
        creature.UnequipSlot(d, 0);
        if (e != d) {
            creature.UnequipSlot(e, 0);
            std::swap(creature.m_items[d], creature.m_items[e]);
            creature.EquipSlot(d, 0);
        }
        creature.EquipSlot(e, 0);
    } else {
        creature.UnequipSlot(e, 0);
    }
    // A weapon slot has its own quick button. It is rebuilt from the item now in the slot, or
    // reset to an empty CButtonData when the slot was left empty, so that the button does not go
    // on showing an item that has moved.
    if (e >= kSlotsFirstWeapon && e <= kSlotsLastWeapon) {
        if (creature.m_items[e] != nullptr)
            creature.SetSelectedWeapon(e, 0, 1, 1);
        creature.m_quickWeapons[e - kSlotsFirstWeapon] =
            creature.m_items[e] != nullptr ? FirstItemAbilityButton(creature, e, kSlotsLocationWeapon) : CButtonData();
    } else if (e >= kSlotsFirstQuiver && e <= kLastFiringQuiver) {
        // For ammunition the button to rebuild is that of weapon slot g, not of the quiver slot,
        // while the slot selected is the quiver slot e. An empty quiver slot, or a result outside
        // 35 to 38, leaves selection and buttons alone.
        const int32_t g = creature.m_items[e] != nullptr ? creature.GetAmmoSlot(e, 0) : -1;
        if (g >= kSlotsFirstWeapon && g <= kSlotsLastWeapon) {
            creature.SetSelectedWeapon(e, 0, 1, 1);
            creature.m_quickWeapons[g - kSlotsFirstWeapon] = FirstItemAbilityButton(creature, g, kSlotsLocationWeapon);
        }
    } else if (e >= kSlotsFirstQuickItem && e <= kSlotsLastQuickItem) {
        creature.m_quickItems[e - kSlotsFirstQuickItem] =
            creature.m_items[e] != nullptr ? FirstItemAbilityButton(creature, e, kSlotsLocationItem) : CButtonData();
    }
    creature.RefreshButtonArray(kSlotsRefreshWeapons);
    creature.RefreshButtonArray(kSlotsRefreshAll);
    return STEP_FINISHED;
}

int16_t CGameAIBase::MoveContainerContents()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return STEP_FAILED;
    // An object in no area has an empty own area. A container named without an area then resolves
    // to no area at all, and the action fails further down.
    const CString ownArea = m_area != nullptr ? m_area->m_resourceName.GetResRefStr() : CString();
    CString areaNames[2];
    CString containerNames[2];
    SplitContainerName(m_curAction.m_name1, ownArea, areaNames[0], containerNames[0]);
    SplitContainerName(m_curAction.m_name2, ownArea, areaNames[1], containerNames[1]);
    // Taken before the first LoadArea call, because restore() has to put back the value that stood
    // before the loading began.
    CGameArea* const master = game->m_pMasterArea;
    CGameArea* areas[2] = {};
    bool loadedHere[2] = {};
    for (int i = 0; i < 2; ++i) {
        // Whether the area is already loaded must be asked before LoadArea runs; afterwards the
        // answer would no longer tell a borrowed area from one that was in use.
        loadedHere[i] = !areaNames[i].IsEmpty() && game->GetLoadedArea(areaNames[i]) == nullptr;
        areas[i] = areaNames[i].IsEmpty() ? nullptr : game->LoadArea(areaNames[i], 255, 0, 0);
        // A load that failed leaves nothing to unload, so its mark is withdrawn.
        if (areas[i] == nullptr)
            loadedHere[i] = false;
    }
    // The areas loaded only for the move leave again, whatever its outcome,
    // and the game's master area is the one it was.
    auto restore = [&]() {
        CScreenWorld* world = g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorld : nullptr;
        for (int i = 1; i >= 0; --i) {
            if (!loadedHere[i] || areas[i] == nullptr || (i == 0 && areas[0] == areas[1]))
                continue;
            if (world != nullptr)
                world->UnloadArea(areas[i]->m_areaSlot);
        }
        game->m_pMasterArea = master;
    };
    CGameContainer* source = areas[0] != nullptr ? areas[0]->GetContainerByName(containerNames[0]) : nullptr;
    CGameContainer* target = areas[1] != nullptr ? areas[1]->GetContainerByName(containerNames[1]) : nullptr;
    // One container named for both ends is refused as well, so its list is not reshuffled onto
    // itself.
    if (source == nullptr || target == nullptr || source == target) {
        restore();
        return STEP_FAILED;
    }
    // Runs from the last item to the first and puts each one just past the target's current end,
    // so A, B, C arrive as C, B, A. The emptied entries stay in the source list as nulls, which
    // keeps the remaining indices valid; the list is closed up once, after the loop.
    for (int32_t n = int32_t(source->m_items.GetCount()) - 1; n >= 0; --n) {
        target->SetItem(int32_t(target->m_items.GetCount()), source->GetItem(n));
        source->SetItem(n, nullptr);
    }
    source->CompressItemList();
    // Must come after the last use of source and target, since both live in areas that this call
    // may unload.
    restore();
    return STEP_FINISHED;
}

// Acts on the object that runs the script. A creature's own slots are searched first and its bags
// only when no slot holds the item; a container searches its list. Objects of other types fail.
int16_t CGameAIBase::DestroyNamedItem()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return STEP_FAILED;
    const CResRef name(m_curAction.m_name1);
    if (GetObjectType() == kTypeCreature) {
        auto& creature = *static_cast<CGameSprite*>(this);
        const int32_t slot = creature.FindItemSlot(name, 0, 0, 0);
        if (slot != -1) {
            // The order matters: the item is unequipped while still in its slot, its pointer is
            // then queued for deletion, and only after that is the slot cleared, which would
            // otherwise lose the pointer.
            creature.UnequipSlot(slot, 0);
            game->QueueItemForDeletion(creature.m_items[slot]);
            creature.m_items[slot] = nullptr;
            return STEP_FINISHED;
        }
        return creature.RemoveItemsFromBags(name, 1, -1) > 0 ? STEP_FINISHED : STEP_FAILED;
    }
    if (GetObjectType() == CGameContainer::kTypeContainer) {
        auto& container = *static_cast<CGameContainer*>(this);
        const int32_t index = container.GetItemIndex(name);
        if (index == -1)
            return STEP_FAILED;
        // The pointer is kept aside because clearing the entry and compressing the list remove the
        // container's own record of the item.
        CItem* item = container.GetItem(index);
        container.SetItem(index, nullptr);
        container.CompressItemList();
        game->QueueItemForDeletion(item);
        return STEP_FINISHED;
    }
    return STEP_FAILED;
}

// A count of zero or less stands for the whole stock: with m_int1 = 0 and five such items counted
// in the store, five are removed. Once both resources exist the action finishes, whether or not
// the store held the item.
int16_t CGameAIBase::RemoveStoreItems()
{
    CVasGame* game = GameGetGame();
    const CAIAction& action = m_curAction;
    if (game == nullptr || !dimmResExists(action.m_name1.GetString(), CStore::kResType) || !ItemExists(action.m_name2))
        return STEP_FAILED;
    const CResRef store(action.m_name1);
    int32_t count = action.m_int1;
    if (count <= 0)
        count = game->CountItemsInStore(store, action.m_name2, 0);
    game->RemoveItemsFromStore(store, action.m_name2, count);
    return STEP_FINISHED;
}

// Unlike the removal, a negative count is an error here, while zero is passed on as it is. m_int2
// is handed over as an unsigned bit pattern.
int16_t CGameAIBase::AddStoreItems()
{
    CVasGame* game = GameGetGame();
    const CAIAction& action = m_curAction;
    if (game == nullptr || !dimmResExists(action.m_name1.GetString(), CStore::kResType) || !ItemExists(action.m_name2)
        || action.m_int1 < 0)
        return STEP_FAILED;
    game->AddItemToStore(CResRef(action.m_name1), action.m_name2, action.m_int1, uint32_t(action.m_int2));
    return STEP_FINISHED;
}

// Both names must exist as items. The item built here comes from m_name2, and m_name1 travels
// beside it as a bare resource name. Sender and receiver are this same object, and the finished
// result says only that the message was posted.
int16_t CGameAIBase::TransformItem()
{
    const CAIAction& action = m_curAction;
    if (!ItemExists(action.m_name1) || !ItemExists(action.m_name2))
        return STEP_FAILED;
    const CItem item(CResRef(action.m_name2));
    GamePostMessage(new CMessageTransformItem(item, CResRef(action.m_name1), m_id, m_id));
    return STEP_FINISHED;
}

int16_t CGameAIBase::MoveTargetToArea(CGameObject* target)
{
    if (target == nullptr || target->GetObjectType() != kTypeCreature)
        return STEP_FAILED;
    // A copy is upper-cased, so the name in the current action keeps the script's spelling.
    CString area = m_curAction.m_name1;
    area.MakeUpper();
    GamePostMessage(new CMessageMoveGlobal(area, m_curAction.m_point, m_id, target->m_id));
    return STEP_FINISHED;
}

// Sends the creature to the position of the object named by m_target2, in that object's area.
// Action 234 instead looks for a point on the border of that area's view with a clear straight
// path to the object, and falls back to the object's position if it finds none.
int16_t CGameAIBase::MoveTargetToObject(CGameObject* target)
{
    if (target == nullptr || target->GetObjectType() != kTypeCreature)
        return STEP_FAILED;
    CGameObject* beside = FindTargetOfType(m_curAction.m_target2, 1);
    if (beside == nullptr || beside->m_area == nullptr)
        return STEP_FAILED;
    CGameArea& area = *beside->m_area;
    const CPoint at = beside->m_position;
    CPoint destination = at;
    if (m_curAction.m_actionId == kActionEdgeOfView) {
        const CRect& view = area.m_view.m_viewRect;
        const CPoint origin = area.m_view.GetViewPosition();
        const int32_t width = view.right - view.left;
        const int32_t height = view.bottom - view.top;
        // The view rectangle is shifted by the view position to get area coordinates. A rectangle
        // from 0 to 800 with an origin of 300 covers x from 300 up to, but not including, 1100.
        const int32_t left = view.left + origin.x;
        const int32_t top = view.top + origin.y;
        const bool inView = left <= at.x && at.x < view.right + origin.x && top <= at.y && at.y < view.bottom + origin.y;
        bool found = false;
        auto tryPoint = [&](const CPoint& point) {
            // The loop looks at found only once per round, yet a round tries up to four points.
            // Testing it here too keeps a later point of the same round from replacing the first
            // one that fits.
            if (!found && area.IsStraightPathClear(point, at, GetVisibleTerrainTable(), kPathSize, 0)) {
                destination = point;
                found = true;
            }
        };
        // Starts at the top left corner and moves 10 units per round along the top and bottom
        // edges and down the left and right ones. In a view of 800 by 600 the last round is o =
        // 790, and from o = 600 on only the top and bottom are tried. An object outside the view
        // skips the search.
        for (int32_t o = 0; inView && !found && o < std::max(width, height); o += kEdgeStep) {
            if (o < width) {
                tryPoint(CPoint(left + o, top));
                tryPoint(CPoint(left + o, top + height));
            }
            if (o < height) {
                tryPoint(CPoint(left, top + o));
                tryPoint(CPoint(left + width, top + o));
            }
        }
    }
    CString areaName = area.m_resourceName.GetResRefStr();
    areaName.MakeUpper();
    GamePostMessage(new CMessageMoveGlobal(areaName, destination, m_id, target->m_id));
    return STEP_FINISHED;
}
