// How an object takes possession of an item: a creature into a free slot
// (party members fill the pack upward, others search downward from its
// top), a container into its list, and anything without room onto the
// ground pile at its feet; and the script actions that create items.

#include "tarvon/objects/CGameAIBase.h"

#include "pellix/base/PellixLog.h"
#include "tarvon/actions/ObjectActionIds.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageItems.h"
#include "tarvon/rules/CItem.h"

namespace {

constexpr uint32_t kPassedThroughInventory = 0x2;
constexpr int32_t kPlaceFirstPack = 18;
constexpr int32_t kPlaceLastPack = 33;
// Creatures outside the party search down to 15, so they can also fill slots 15 to 17, which the
// party member's search from 18 to 33 does not reach.
constexpr int32_t kLowestOutsider = 15;
constexpr int32_t kHighestCreated = 34;
constexpr int32_t kPlaceFeedbackItemGained = 3;
constexpr int32_t kPlaceFeedbackItemLost = 4;
constexpr uint32_t kStackLimit = 0xFFFF;
constexpr int16_t kActionCreateItem = 82;
constexpr int16_t kActionCreateItemFromVariable = 256;
constexpr int16_t kActionReplaceTargetItem = 278;
constexpr uint8_t kFirstPartySpecialCase = 21;
constexpr uint8_t kLastPartySpecialCase = 26;

bool IsFamiliarId(const CVasGame& game, int32_t id)
{
    // The list stores ids in its pointer-sized entries, not objects. They are turned back into
    // integers for the comparison and must not be dereferenced.
    for (POSITION at = game.m_lstFamiliars.GetHeadPosition(); at != nullptr;)
        if (int32_t(reinterpret_cast<intptr_t>(game.m_lstFamiliars.GetNext(at))) == id)
            return true;
    return false;
}

// Searches both ends inclusive, in the direction the arguments give: 18 to 33 climbs, 33 to 15
// descends. The end is tested after the slot itself, so the last slot is also examined before -1
// reports that all are taken.
int32_t FirstEmpty(const CGameSprite& creature, int32_t from, int32_t to)
{
    const int32_t step = from <= to ? 1 : -1;
    for (int32_t slot = from;; slot += step) {
        if (creature.m_items[slot] == nullptr)
            return slot;
        if (slot == to)
            return -1;
    }
}

} // namespace

// Returns 1 when the item was placed or passed on, and also for a null item. With bDrop set the
// item is taken over whatever the result, so the caller must not touch it afterwards, even on 0.
// With bDrop clear and a game present, 0 means that the caller still owns it.
int32_t CGameAIBase::AddItemToInventory(CItem* pItem, int32_t bLocal, int32_t bDrop, int32_t count, int32_t bFeedback)
{
    if (pItem == nullptr)
        return 1;
    CVasGame* game = GameGetGame();
    // A count above one places copies first, one per level of recursion: 3 makes two copies, then
    // goes on with the original. The copying has to happen before the original is given away or
    // deleted below. The result reports the original alone.
    if (count > 1)
        AddItemToInventory(new CItem(*pItem), bLocal, bDrop, count - 1, 1);
    pItem->SetItemFlags(pItem->GetItemFlags() | kPassedThroughInventory);
    if (game == nullptr) {
        delete pItem;
        return 0;
    }
    if (IsFamiliarId(*game, m_id)) {
        // A familiar carries nothing: its master holds what it is given.
        GamePostMessage(new CMessageAddItem(*pItem, m_id, game->GetPartyLeaderId()));
        game->QueueItemForDeletion(pItem);
        return 1;
    }
    int32_t slot = -1;
    // A portrait slot of -1 marks an object outside the party, and containers are handled only in
    // this branch. The container takes the item over at the end of its list, so no slot is needed.
    if (game->GetPortraitSlot(m_id) == -1) {
        if (GetObjectType() != kTypeCreature) {
            if (GetObjectType() == CGameContainer::kTypeContainer) {
                static_cast<CGameContainer*>(this)->AddItem(pItem, 1, CGameContainer::kAppendIndex, 1);
                return 1;
            }
            if (bDrop)
                delete pItem;
            return 0;
        }
        if (bFeedback)
            game->DisplayFeedback(kPlaceFeedbackItemLost, pItem->GetNameStrref());
        slot = FirstEmpty(*static_cast<CGameSprite*>(this), kPlaceLastPack, kLowestOutsider);
    } else if (GetObjectType() == kTypeCreature) {
        slot = FirstEmpty(*static_cast<CGameSprite*>(this), kPlaceFirstPack, kPlaceLastPack);
    }
    if (slot != -1) {
        // A local call writes the slot directly. Otherwise the object must first be obtained from
        // the registry for exclusive use, and what the registry returns for the id must be this
        // very object.
        if (bLocal) {
            static_cast<CGameSprite*>(this)->m_items[slot] = pItem;
            return 1;
        }
        CGameObject* object = nullptr;
        if (game->m_objectRegistry.GetExclusive(uint32_t(m_id), &object) == CGameObjectRegistry::kSuccess
            && object == this) {
            static_cast<CGameSprite*>(this)->m_items[slot] = pItem;
            // The slot has already been written here. In a session, a creature controlled
            // elsewhere is also sent the item by message, with its own id as both sender and
            // receiver.
            if (GameInSession() && !CVasGame::IsControlledHere(this))
                GamePostMessage(new CMessageAddItem(*pItem, m_id, m_id));
            return 1;
        }
        // An object that cannot be had for change is treated as one with
        // no room: the item is never reported placed where it is not.
    }
    // Reached with a full inventory or after the registry refused. An item that ends on the ground
    // still yields 0, because it is not in the creature's possession.
    if (bDrop)
        DropItemOnGround(pItem);
    return 0;
}

// Takes ownership of the item in every case: it goes into the ground pile found or made for this
// object, or it is deleted. Without a game, the pile id stays -1 and the item is deleted.
int32_t CGameAIBase::DropItemOnGround(CItem* pItem)
{
    if (pItem == nullptr)
        return 0;
    CVasGame* game = GameGetGame();
    const int32_t pile = game ? game->FindOrCreateGroundPile(m_id) : -1;
    CGameObject* object = nullptr;
    if (pile != -1 && game->m_objectRegistry.GetExclusive(uint32_t(pile), &object) == CGameObjectRegistry::kSuccess
        && object && object->GetObjectType() == CGameContainer::kTypeContainer) {
        static_cast<CGameContainer*>(object)->AddItem(pItem, 1, CGameContainer::kAppendIndex, 1);
        return 1;
    }
    // The item's name is read for the log here, before the deletion that follows.
    PellixLog("Item %s has no place: the object is in no area", pItem->GetResRef().GetResRefStr().GetString());
    delete pItem;
    return 0;
}

// Creates at most 65535 of an item per call and keeps the rest in the current action. For 70000
// the first call makes 65535, stores 4465 in m_int1 and returns busy; the second makes 4465 and
// finishes.
int16_t CGameAIBase::CreateItem()
{
    CAIAction& action = m_curAction;
    uint32_t quantity = uint32_t(action.m_int1);
    if (action.m_actionId == kActionCreateItemFromVariable) {
        CString reference = action.m_name1;
        reference.MakeUpper();
        // The first kScopeLength characters of the reference name the scope and the rest the
        // variable. A variable that is not found counts as a quantity of 0.
        const int scope = ObjectAction::kScopeLength;
        const CVariable* variable = FindScriptVariable(
            reference.Left(scope), reference.GetLength() > scope ? reference.Mid(scope) : CString());
        quantity = variable != nullptr ? uint32_t(variable->m_intValue) : 0;
        // Later steps of a large quantity continue as the plain action.
        action.m_actionId = kActionCreateItem;
        // In the variable form the item's name stands in m_name2. Moving it to m_name1 and the
        // value to m_int1 completes the plain action, so a later step neither reads the variable
        // again nor follows a change to it.
        action.m_name1 = action.m_name2;
        action.m_int1 = int32_t(quantity);
    }
    int16_t done = STEP_FINISHED;
    if (quantity >= kStackLimit + 1) {
        // The remainder is worked out before quantity is cut to the limit, since the next line
        // overwrites the full amount.
        action.m_int1 = int32_t(quantity - kStackLimit);
        quantity = kStackLimit;
        done = STEP_BUSY;
    }
    auto* item = new CItem(CResRef(action.m_name1), int32_t(uint16_t(quantity)), int32_t(uint16_t(action.m_int2)),
                           int32_t(uint16_t(action.m_int3)), 0, 0);
    if (!item->IsValid()) {
        delete item;
        return STEP_FAILED;
    }
    CVasGame* game = GameGetGame();
    const bool member = game != nullptr && game->GetPortraitSlot(m_id) != -1;
    int32_t slot = -1;
    if (GetObjectType() == kTypeCreature) {
        const auto& creature = *static_cast<CGameSprite*>(this);
        // Party members fill 18 to 33 upward. Others start at 34 here, one slot above where
        // AddItemToInventory starts for them, and go down to 15.
        slot = member ? FirstEmpty(creature, kPlaceFirstPack, kPlaceLastPack)
                      : FirstEmpty(creature, kHighestCreated, kLowestOutsider);
        if (slot != -1) {
            static_cast<CGameSprite*>(this)->m_items[slot] = item;
            return done;
        }
    } else if (GetObjectType() == CGameContainer::kTypeContainer) {
        static_cast<CGameContainer*>(this)->AddItem(item, 1, CGameContainer::kAppendIndex, 1);
        return done;
    }
    // With no free slot, or for an object that is neither creature nor container, the item is
    // given up to the ground pile. The action reports failure even if the pile took it.
    DropItemOnGround(item);
    return STEP_FAILED;
}

// Builds the item here and hands it over by message. The replace action uses the target it was
// passed, while the other actions discard that argument and find their receiver themselves.
int16_t CGameAIBase::CreateItemForTarget(CGameObject* target)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return STEP_FAILED;
    const CAIAction& action = m_curAction;
    const bool replace = action.m_actionId == kActionReplaceTargetItem;
    if (!replace) {
        // The receiver is resolved here, from the specifier as the script
        // wrote it: a party slot that holds nobody falls back to the first
        // character slot (join order).
        CAIObjectType decoded = action.m_target;
        // Decoding works on a copy. The fallback below reads the special case from
        // action.m_target, which must still be as the script wrote it.
        decoded.Decode(this);
        target = FindTargetOfType(decoded, kTypeCreature);
        const uint8_t special = action.m_target.m_specialCase[0];
        if (target == nullptr && special >= kFirstPartySpecialCase && special <= kLastPartySpecialCase) {
            CGameObject* first = nullptr;
            if (game->m_objectRegistry.GetShared(uint32_t(game->GetCharacterSlotId(0)), &first)
                == CGameObjectRegistry::kSuccess)
                target = first;
        }
    }
    if (target == nullptr)
        return STEP_FAILED;
    auto* item = new CItem(CResRef(action.m_name1), int32_t(uint16_t(action.m_int1)),
                           int32_t(uint16_t(action.m_int2)), int32_t(uint16_t(action.m_int3)), 0, 0);
    if (!item->IsValid()) {
        delete item;
        return STEP_FAILED;
    }
    // A receiver that is not a creature gets nothing, yet the action counts as finished; only a
    // missing receiver or an invalid item fails.
    if (target->GetObjectType() != kTypeCreature) {
        delete item;
        return STEP_FINISHED;
    }
    const bool member = game->GetPortraitSlot(target->m_id) != -1;
    if (replace) {
        const CResRef oldName(action.m_name2);
        if (member) {
            game->DisplayFeedback(kPlaceFeedbackItemLost, item->GetNameStrref());
            CItem old(oldName);
            game->DisplayFeedback(kPlaceFeedbackItemGained, old.GetNameStrref());
        }
        GamePostMessage(new CMessageReplaceItem(*item, oldName, m_id, target->m_id));
    } else {
        if (member)
            game->DisplayFeedback(kPlaceFeedbackItemGained, item->GetNameStrref());
        GamePostMessage(new CMessageAddItem(*item, m_id, target->m_id));
    }
    // This method puts the item into no slot itself, so the local object is queued for deletion
    // once its message is posted.
    game->QueueItemForDeletion(item);
    return STEP_FINISHED;
}
