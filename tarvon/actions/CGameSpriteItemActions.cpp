// Creature actions on carried items: dropping, equipping and giving one
// item named by the action, dropping or handing over everything that may
// leave the creature, picking an item up from a nearby container and
// equipping a slot from the pack. Each ends in the step it runs, except the
// pick-up, which walks to its container first.

#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"
#include "tarvon/messages/CMessageItems.h"
#include "tarvon/ui/CButtonData.h"
#include "tarvon/rules/CItem.h"

#include <algorithm>
#include <vector>

namespace {

// Moves items between a creature's slots, its bags, ground piles, containers and other creatures.
// Items are raw pointers with one owner at a time, so each path unequips a worn item while it is
// still in its slot, then hands the pointer on and clears the slot. Items found only in a bag are
// taken out first and put back if they cannot be dropped. Most actions finish in one call;
// PickUpItem is called again as it walks and remembers its container in the action's target.
constexpr uint32_t kHeaderCritical = 0x1;
constexpr uint32_t kHeaderDroppable = 0x4;
constexpr uint32_t kOwnUndroppable = 0x8;
constexpr int32_t kFirstPack = 18;
constexpr int32_t kLastPack = 33;
constexpr int32_t kFirstQuickItem = 15;
constexpr int32_t kFirstWeapon = 35;
constexpr int32_t kLastWeapon = 38;
constexpr uint32_t kGoldPerItem = 50000;
constexpr int32_t kFeedbackItemGained = 3;
constexpr uint8_t kTypeContainer = 0x11;

// Two separate flag sets have a say: the header must allow dropping, and the item's own flags must
// not forbid it.
bool Droppable(const CItem& item)
{
    return (item.GetFlags() & kHeaderDroppable) != 0 && (item.GetItemFlags() & kOwnUndroppable) == 0;
}

// Null covers every failure: no id, a failed lookup or another kind of object. The type is tested
// before the cast, which would otherwise treat any object as a container.
CGameContainer* ExclusiveContainer(CVasGame& game, int32_t id)
{
    CGameObject* object = nullptr;
    if (id == -1 || game.m_objectRegistry.GetExclusive(uint32_t(id), &object) != CGameObjectRegistry::kSuccess
        || object == nullptr || object->GetObjectType() != kTypeContainer)
        return nullptr;
    return static_cast<CGameContainer*>(object);
}

} // namespace

// The bag slot is looked up before the item is taken, because afterwards the search could no
// longer find it. The caller then owns the item and needs the slot to put it back. A slot of -1
// comes with a null item.
CItem* CGameSprite::TakeNamedItemFromBags(const CResRef& name, int32_t& bagSlot)
{
    bagSlot = FindItemInBags(name, 1, 0);
    return bagSlot == -1 ? nullptr : TakeItemFromBags(name);
}

int16_t CGameSprite::DropItemAtPoint()
{
    const CResRef name(m_curAction.m_name1);
    const CPoint point = m_curAction.m_point;
    const int32_t slot = FindItemSlot(name, 0, 0, 0);
    if (slot != -1)
        return DropSlotItemAtPoint(slot, point);
    // From a bag the item is taken out first, so that it leaves the bag
    // once; one that may not be dropped, or finds no container, goes back.
    int32_t bag = -1;
    CItem* item = TakeNamedItemFromBags(name, bag);
    if (item == nullptr)
        return DropItemObjectAtPoint(nullptr, point);
    int16_t result = STEP_FINISHED;
    if (Droppable(*item)) {
        result = DropItemObjectAtPoint(item, point);
        // Unless the drop failed, the item has been handed over and must not be deleted here.
        if (result != STEP_FAILED)
            return result;
    }
    // The bag is given the item by reference and the object is deleted right after, so the bag
    // must not rely on this pointer. An item that may not be dropped ends as finished; a failed
    // drop passes its failure on.
    AddItemToBags(*item, bag);
    delete item;
    return result;
}

int16_t CGameSprite::EquipItemByName()
{
    const int32_t slot = FindItemSlot(CResRef(m_curAction.m_name1), 0, 0, 0);
    if (slot == -1)
        return STEP_FAILED;
    // A value other than 0 in the action takes the item off instead of putting it on.
    if (m_curAction.m_int1 != 0)
        m_items[slot]->Unequip(this, slot, 1, 0);
    else
        m_items[slot]->Equip(this, slot, 0);
    return STEP_FINISHED;
}

// The target must be a creature that is present, which is settled before anything leaves the
// giver. The droppable flags are not consulted here, unlike in the dropping actions.
int16_t CGameSprite::GiveItemToTarget(CGameObject* target)
{
    CVasGame* game = GameGetGame();
    if (target == nullptr || game == nullptr || target->GetObjectType() != kTypeCreature
        || !static_cast<CGameSprite*>(target)->IsPresent())
        return STEP_FAILED;
    const CResRef name(m_curAction.m_name1);
    CItem* item = nullptr;
    const int32_t slot = FindItemSlot(name, 0, 0, 0);
    if (slot != -1) {
        // Unequipping comes first, while the slot still holds the item; then the slot is cleared
        // so that the item has one owner.
        UnequipSlot(slot, 0);
        item = m_items[slot];
        m_items[slot] = nullptr;
    } else {
        int32_t bag = -1;
        item = TakeNamedItemFromBags(name, bag);
    }
    if (item == nullptr)
        return STEP_FAILED;
    if (game->GetPortraitSlot(target->m_id) != -1)
        game->DisplayFeedback(kFeedbackItemGained, item->GetNameStrref());
    // The receiver's machine adds the copy; the giver's item is gone.
    GamePostMessage(new CMessageAddItem(*item, m_id, target->m_id));
    // Comes last because the feedback and the message above still read the item.
    game->QueueItemForDeletion(item);
    return STEP_FINISHED;
}

int16_t CGameSprite::DropAllItems(int32_t onlyFlagged, int32_t onlyCarried)
{
    CVasGame* game = GameGetGame();
    if (m_area == nullptr || game == nullptr)
        return STEP_FINISHED;
    CGameContainer* pile = nullptr;
    // The pile is sought only when there is something to put in it, so a creature with nothing to
    // drop leaves no empty pile. Once found it is kept, so a failure can only happen before the
    // first thing has moved.
    auto findPile = [&]() {
        if (pile == nullptr)
            pile = ExclusiveContainer(*game, game->FindOrCreateGroundPile(m_id));
        return pile != nullptr;
    };
    bool dropped = false;
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        CItem* item = m_items[slot];
        if (slot == kSlotFist || item == nullptr || !Droppable(*item))
            continue;
        if (onlyFlagged && (item->GetFlags() & kHeaderCritical) == 0)
            continue;
        // Limits the drop to the slots from the first quick item to the magic weapon slot.
        if (onlyCarried && (slot < kFirstQuickItem || slot > kSlotMagicWeapon))
            continue;
        if (!findPile())
            return STEP_FAILED;
        UnequipSlot(slot, 0);
        pile->AddItem(item, 1, CGameContainer::kAppendIndex, 1);
        m_items[slot] = nullptr;
        dropped = true;
    }
    // Remembered now because the loop below brings the gold down to 0.
    const bool hadGold = m_baseStats.m_gold != 0;
    while (m_baseStats.m_gold != 0) {
        if (!findPile())
            return STEP_FAILED;
        // Large sums are split into several items: 120000 gold becomes 50000, 50000 and 20000. The
        // two filters above do not apply to gold.
        const uint32_t amount = std::min(m_baseStats.m_gold, kGoldPerItem);
        pile->AddItem(new CItem(CResRef("MISC07"), int32_t(amount), 0, 0, 0, 0), 1, CGameContainer::kAppendIndex, 1);
        m_baseStats.m_gold -= amount;
    }
    if (!dropped && !hadGold)
        return STEP_FINISHED;
    if (GameInSession() && CVasGame::IsControlledHere(this))
        GamePostMessage(new CMessageSpriteEquipment(this, m_id, m_id));
    // All quick buttons are reset, even if a filter or flag kept some items in their slots.
    for (CButtonData& button : m_quickWeapons)
        button = CButtonData();
    for (CButtonData& button : m_quickItems)
        button = CButtonData();
    return STEP_FINISHED;
}

// Each droppable item is offered to the party in portrait order, and the first controllable member
// who accepts it keeps it. What nobody takes goes to the ground, so no item is lost once its slot
// is cleared.
int16_t CGameSprite::GiveItemsToParty()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return STEP_FINISHED;
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        CItem* item = m_items[slot];
        if (slot == kSlotFist || item == nullptr || !Droppable(*item))
            continue;
        UnequipSlot(slot, 0);
        m_items[slot] = nullptr;
        // Read before the item is offered, since afterwards it belongs to someone else.
        const int32_t name = item->GetNameStrref();
        bool taken = false;
        for (int32_t at = 0; at < game->m_nCharacters && !taken; ++at) {
            CGameObject* object = nullptr;
            const int32_t id = game->m_characterPortraits[at];
            if (game->m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess
                || object == nullptr || object->GetObjectType() != kTypeCreature
                || !static_cast<CGameSprite*>(object)->IsControllable(1))
                continue;
            taken = static_cast<CGameSprite*>(object)->AddItemToInventory(item, 0, 0, 1, 1) == 1;
            if (taken && game->GetPortraitSlot(id) != -1)
                game->DisplayFeedback(kFeedbackItemGained, name);
        }
        if (!taken)
            DropItemOnGround(item);
    }
    return STEP_FINISHED;
}

// Runs over several calls: find the container, walk until close enough, then take the item. A
// container named by the action is used directly; otherwise the first one in sight that holds the
// item is chosen.
int16_t CGameSprite::PickUpItem()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || m_area == nullptr)
        return STEP_FAILED;
    const CResRef name(m_curAction.m_name1);
    CGameContainer* container = nullptr;
    if (m_curAction.m_target.m_instance != -1) {
        container = ExclusiveContainer(*game, m_curAction.m_target.m_instance);
    } else {
        CPtrList found;
        m_area->GetBackObjectsInRange(m_position, CAIObjectType::AnyObject, GetVisibleDistance(),
                                      GetVisibleTerrainTable(), found, 1, 0, 1);
        for (POSITION at = found.GetHeadPosition(); at != nullptr && container == nullptr;) {
            const int32_t id = int32_t(reinterpret_cast<intptr_t>(found.GetNext(at)));
            CGameContainer* candidate = ExclusiveContainer(*game, id);
            if (candidate != nullptr && candidate->GetItemIndex(name) != -1)
                container = candidate;
        }
        if (container != nullptr) {
            // Storing the container in the action lets later calls skip the search and keep
            // walking to the same one.
            m_curAction.m_target = CAIObjectType::AnyObject;
            m_curAction.m_target.m_instance = container->m_id;
        }
    }
    if (container == nullptr)
        return STEP_FAILED;
    const CPoint at = container->m_position;
    const int32_t dx = m_position.x / 16 - at.x / 16;
    const int32_t dy = m_position.y / 12 - at.y / 12;
    // Measured in cells of 16 by 12 units. A personal space of 3 gives a reach of 1 + 2 = 3, so a
    // container 3 cells straight away, with a squared distance of 9, is near enough.
    const int32_t reach = int32_t(uint8_t((PersonalSpace() - 1) >> 1)) + 2;
    if (dx * dx + dy * dy > reach * reach) {
        const int16_t walked = WalkToPoint(at);
        // Arriving is not the end of the action: the finished code is replaced so that a later
        // call can take the item.
        return walked == STEP_FINISHED ? int16_t(STEP_INTERRUPTIBLE) : walked;
    }
    const int32_t index = container->GetItemIndex(name);
    if (index == -1) {
        // Someone else took it; the action waits until it is replaced.
        m_curAction.m_target = CAIObjectType::AnyObject;
        m_curAction.m_target.m_instance = container->m_id;
        return STEP_INTERRUPTIBLE;
    }
    CItem* item = container->GetItem(index);
    // The container lets go of the pointer before the creature receives it, and the list is
    // compressed to close the gap.
    container->SetItem(index, nullptr);
    container->CompressItemList();
    AddItemToInventory(item, 1, 1, 1, 0);
    return STEP_FINISHED;
}

int16_t CGameSprite::EquipFromInventory()
{
    const int32_t d = m_curAction.m_int1;
    // Only the slots a creature has can be filled; any other number
    // changes nothing.
    if (d < 0 || d >= kSlotCount)
        return STEP_FINISHED;
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return STEP_FINISHED;
    const bool member = game->GetPortraitSlot(m_id) != -1;
    // A party member is searched in slots 18 to 33 only; anyone else from 15 up to the magic
    // weapon slot.
    const int32_t first = member ? kFirstPack : kFirstQuickItem;
    const int32_t last = member ? kLastPack : kSlotMagicWeapon;
    for (int32_t s = first; s <= last; ++s) {
        CItem* item = m_items[s];
        uint32_t refusal = uint32_t(-1);
        // The check gets the address of the item pointer, so what is stored in slot d below is
        // whatever pointer it leaves there.
        if (item == nullptr || s == d || !game->CheckItemSlot(this, d, &item, refusal))
            continue;
        if (m_items[d] != nullptr)
            UnequipSlot(d, 0);
        // A swap: the item that was worn goes to the slot the new one came from, after being
        // unequipped and before the new one is equipped.
        m_items[s] = m_items[d];
        m_items[d] = item;
        EquipSlot(d, 0);
        break;
    }
    // Runs for weapon slots 35 to 38 even when no fitting item was found, so the weapon slot is
    // selected either way.
    if (d >= kFirstWeapon && d <= kLastWeapon)
        SetQuickSlot(d - kSlotMagicWeapon);
    return STEP_FINISHED;
}

