// Moving one item between the caller's hand (the item on the pointer) and
// a place: a party member's inventory slot, a backpack slot, a container
// slot or the ground pile at a creature's feet. Stacks split and merge on
// the way; equipment effects follow the worn slots; in a session a place
// controlled elsewhere is asked to do the move.

#include "tarvon/game/CVasGame.h"

#include "pellix/app/CPellix.h"
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGameItemSlots.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageSound.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/screens/CTarvonEngine.h"

#include <algorithm>

using namespace ItemSlots;

namespace {

// Posted by SwapItemWithBackpackSlot when the search finds no slot and the named slot's item is
// not being dropped to make room.
constexpr int32_t kSoundPackFull = 40;

uint16_t StackSize(CItem& item)
{
    return item.GetUsageCount(0);
}

// The exclusive or leaves a bit set where the two flag words differ, so masking it tests that one
// bit and ignores the other instance flags. Stacks that differ here must not merge, because the
// merged stack has a single flag word.
bool SameIdentifiedBit(const CItem& a, const CItem& b)
{
    return ((a.GetItemFlags() ^ b.GetItemFlags()) & CItem::kIdentified) == 0;
}

// An expiry of 0 never runs out, so any real expiry is the earlier one.
uint16_t EarlierExpiry(uint16_t a, uint16_t b)
{
    // With at least one side 0, the bitwise or returns the other: 0 and 500 give 500, and 0 and 0
    // stay 0. A plain minimum would pick the 0 and turn a stack that runs out into one that never
    // does.
    if (a == 0 || b == 0)
        return uint16_t(a | b);
    return std::min(a, b);
}

// The two tests have opposite senses: the item type must have its movable flag set, while the
// single item must not have its unmovable flag set. Either one is enough to hold the item in
// place.
bool IsUnmovable(CItem& item)
{
    return (item.GetFlags() & kFlagMovable) == 0 || (item.GetItemFlags() & kInstanceUnmovable) != 0;
}

void MarkIdentified(CItem& item)
{
    item.SetItemFlags(item.GetItemFlags() | CItem::kIdentified);
}

// Call this after the slots and the hand are final, since it lets the active screen read the
// creature again. In a session the equipment message goes out only from the machine that controls
// the creature, so one change is not announced by several machines.
void TellScreenItemsChanged(CGameSprite& creature)
{
    // The active engine need not be a CTarvonEngine, so the cast is checked and other engines are
    // passed over.
    if (g_pTarvonPellix)
        if (auto* screen = dynamic_cast<CTarvonEngine*>(g_pTarvonPellix->GetActiveEngine()))
            screen->OnInventoryUpdate(creature.m_id);
    if (GameInSession() && CVasGame::IsControlledHere(&creature))
        GamePostMessage(new CMessageSpriteEquipment(creature.m_id, creature.m_id));
}

void RefreshStats(CGameSprite& creature)
{
    creature.m_bStatsChanged = 1;
    creature.RefreshDerivedStats(1);
}

// With kSplit or kMerged the stack rule has settled the move and the caller must not exchange
// place and hand as well. With kNone nothing has been touched, so pointers read before the call
// still hold.
enum class StackResult { kNone, kSplit, kMerged };

// The stack rule every place shares: split a stack into an empty hand,
// or merge the hand into a stack of the same item. A stack at its maximum
// merges nothing unless bExchangeFull asks for an exchange instead.
StackResult HandleStacks(CVasGame& game, CItem*& place, CItem** hand, int32_t count, bool bExchangeFull)
{
    CItem* held = *hand;
    if (place == nullptr || !place->IsStackable())
        return StackResult::kNone;
    if (held == nullptr) {
        // A split needs a count from 1 to one less than the stack. With 20 in the place and a
        // count of 5, the place keeps 15 and the hand gets a new item of 5. A count of 20 or
        // 0xFFFF returns kNone, and the caller's exchange then lifts the whole stack.
        const uint16_t size = StackSize(*place);
        if (count <= 0 || count >= size)
            return StackResult::kNone;
        // The new item belongs to the hand. It takes over just the identified bit of the flags, so
        // other instance flags stay with the stack in the place.
        place->SetUsageCount(0, uint16_t(size - count));
        *hand = new CItem(place->GetResRef(), count, 0, 0, 0, place->GetItemFlags() & CItem::kIdentified);
        return StackResult::kSplit;
    }
    if (held->GetResRef() != place->GetResRef() || !SameIdentifiedBit(*held, *place))
        return StackResult::kNone;
    // Clamped at 0, so a stack already above its maximum counts as full and the amount to move
    // cannot turn negative.
    const int32_t room = std::max(0, int32_t(place->GetMaxStackAmount()) - int32_t(StackSize(*place)));
    if (room == 0 && bExchangeFull)
        return StackResult::kNone;
    const int32_t handSize = StackSize(*held);
    // The smallest of the three limits wins. With a maximum of 40, 35 in the place, 12 in the hand
    // and a count of 0xFFFF, room is 5, so 5 move: the place ends at 40 and the hand keeps 7.
    const int32_t moved = std::min({count, handSize, room});
    // Nothing can move, yet kMerged is returned, so the caller reports success without exchanging
    // the two stacks.
    if (moved <= 0)
        return StackResult::kMerged;
    place->SetUsageCount(0, uint16_t(StackSize(*place) + moved));
    // The merged stack has one expiry, kept in m_wear, so the earlier of the two applies to the
    // whole stack. The hand's item is still needed for this, which is why its removal comes
    // afterwards.
    place->m_wear = EarlierExpiry(place->GetExpiry(), held->GetExpiry());
    if (moved == handSize) {
        // The hand's item is used up. It goes to the deletion queue and the hand is cleared, so
        // the caller must not go on using a pointer it took from the hand before the call.
        game.QueueItemForDeletion(held);
        *hand = nullptr;
    } else {
        held->SetUsageCount(0, uint16_t(handSize - moved));
    }
    return StackResult::kMerged;
}

// The minimums that refuse a move even when the creature may use any
// item: the last one failing names the refusal, charisma before all.
uint32_t MoveMinimumRefusal(CGameSprite& creature, CItem& item)
{
    const CEffectiveStats& stats = creature.GetActiveStats();
    if (stats.m_charisma < item.GetMinCHR())
        return 0xF00033;
    // The value -1 stands for no refusal. Later tests overwrite earlier ones: an item that fails
    // both level and strength reports 0xF00038, and one that fails constitution as well reports
    // 0xF00034.
    uint32_t code = uint32_t(-1);
    if (stats.GetEffectiveLevel(creature.GetAIType().GetClass()) < item.GetMinLevel())
        code = 0xF00037;
    if (stats.m_strength < item.GetMinSTR() || stats.m_strengthExtra < item.GetMinSTRExtra())
        code = 0xF00038;
    if (stats.m_intelligence < item.GetMinINT())
        code = 0xF00036;
    if (stats.m_dexterity < item.GetMinDEX())
        code = 0xF00035;
    if (stats.m_wisdom < item.GetMinWIS())
        code = 0xF00039;
    if (stats.m_constitution < item.GetMinCON())
        code = 0xF00034;
    return code;
}

// Usability effects, alignment, race, kit and class; the use-any-item
// value overrides them.
bool MoveUsabilityAccepts(CGameSprite& creature, CItem& item)
{
    const CEffectiveStats& stats = creature.GetActiveStats();
    if (stats.m_useAnyItem != 0)
        return true;
    const CGameEffectUsabilityList& effects = item.GetUsabilityEffects();
    for (POSITION position = effects.GetHeadPosition(); position;)
        if (!effects.GetNext(position)->IsUsableBy(&creature))
            return false;
    const CAIObjectType& type = creature.GetAIType();
    const uint32_t notUsableBy = item.GetUsabilityFlags();
    if (!CRuleTables::IsUsableByAlignment(notUsableBy, type.m_alignment))
        return false;
    // The race bits as the plain test reads them.
    static const struct {
        uint32_t bit;
        uint8_t race;
    } kRaces[] = {{0x800000, 2}, {0x1000000, 4}, {0x2000000, 3}, {0x4000000, 5},
                  {0x8000000, 1}, {0x10000000, 6}, {0x80000000, 7}};
    for (const auto& entry : kRaces)
        if (entry.race == type.m_race && (notUsableBy & entry.bit))
            return false;
    if (item.GetKitUsabilityFlags() & uint32_t(creature.GetKit()))
        return false;
    // Both start as the plain class, so they stay equal unless GetDualClasses changes them, and
    // equal values make CheckClassUsability skip its second test. The text it sets is dropped here
    // because the caller reports its own.
    uint8_t current = type.GetClass(), former = type.GetClass();
    type.GetDualClasses(&current, &former);
    uint32_t strref = uint32_t(-1);
    return CVasGame::CheckClassUsability(&item, type.GetClass(), current, former, type.HasClass(former) ? 1 : 0,
                                         strref, creature.m_creatureFlags)
        != 0;
}

// Hands the move to the messenger, whose result becomes the result of the swap. Without a
// messenger it returns 0 and leaves the hand and strref as they were.
int32_t RequestFromController(char kind, int32_t objectId, int32_t slot, int32_t count, int32_t arg1, int32_t arg2,
                              CItem** hand, uint32_t& strref)
{
    CGameMessenger* messenger = GameGetMessenger();
    if (messenger == nullptr)
        return 0;
    return messenger->RequestItemSwap(kind, objectId, slot, count, arg1, arg2, hand, strref);
}

// Gives null for an id of -1, an unknown id or an object of another type. The type test must come
// before the static cast, which checks nothing itself.
CGameContainer* ResolveContainer(CVasGame& game, int32_t id)
{
    CGameObject* object = nullptr;
    if (id == -1 || game.m_objectRegistry.GetExclusive(uint32_t(id), &object) != CGameObjectRegistry::kSuccess
        || object == nullptr || object->GetObjectType() != CGameContainer::kTypeContainer)
        return nullptr;
    return static_cast<CGameContainer*>(object);
}

// For an empty slot only the item pointer is written, so callers must set the other outputs to
// their defaults first. A count of 0 means the item does not stack. The returned pointer still
// belongs to the slot.
void FillItemInfo(CItem* item, CItem*& out, int32_t& nameStrref, CResRef& icon, CResRef& itemName, int32_t& count)
{
    out = item;
    if (item == nullptr)
        return;
    nameStrref = item->GetNameStrref();
    icon = item->GetIconResRef();
    itemName = item->GetResRef();
    count = item->IsStackable() ? item->GetUsageCount(0) : 0;
}

} // namespace

// The refusals come first, then the request to another controller, then the stack rule, and last
// the exchange with its equipment effects. No item changes place before the refusals are done. A
// return of 1 can still carry a text in strref, so callers must judge success by the return value.
int32_t CVasGame::SwapItemWithCharacterSlot(int32_t portraitSlot, int32_t slot, CItem** hand, uint32_t& strref,
                                            int32_t count, int32_t forced, CGameSprite* creature)
{
    strref = uint32_t(-1);
    if (hand == nullptr)
        return 0;
    if (slot < 0 || slot >= CGameSprite::kSlotCount) {
        strref = kStrrefBadSlot;
        return 0;
    }
    // A creature passed in by the caller skips the party lookup and this control test. The later
    // test before the request still covers it, unless the call is forced.
    if (creature == nullptr) {
        creature = GetPartyMember(portraitSlot);
        if (creature == nullptr) {
            strref = kStrrefNoMember;
            return 0;
        }
        if (GameInSession() && !IsControlledHere(creature)) {
            strref = kStrrefOtherMachine;
            return 0;
        }
    }
    if (!creature->IsAlive()) {
        strref = kStrrefDead;
        return 0;
    }
    CItem* held = *hand;
    if (held) {
        if (!MoveUsabilityAccepts(*creature, *held)) {
            strref = kStrrefNotUsable;
            return 0;
        }
        const uint32_t minimum = MoveMinimumRefusal(*creature, *held);
        if (minimum != uint32_t(-1)) {
            strref = minimum;
            return 0;
        }
    }
    if (!MoveSlotRuleAccepts(*this, *creature, slot, held, strref))
        return 0;
    if (held && !CheckRestrictions(*creature, *held, strref))
        return 0;
    // While the magic weapon slot is filled, a held item may not enter the quiver slots or a slot
    // from the first weapon slot up. The off hand is closed too if the created weapon has header
    // flag 0x2000. Taking an item out with an empty hand is not stopped here.
    CItem* created = creature->m_items[kSlotMagicWeapon];
    if (created && held) {
        // Compares the low 16 bits of the base animation with the current one. This only selects
        // which of two texts explains the refusal.
        const bool ownLook = (creature->m_baseStats.m_animationType & 0xFFFF) == creature->m_animationId;
        const bool blocked = (slot >= kSlotFirstQuiver && slot <= kSlotLastQuiver) || slot >= kSlotFirstWeapon
            || (slot == kSlotOffHand && (created->GetFlags() & 0x2000));
        if (blocked) {
            strref = ownLook ? 0xF0003E : 0xF00048;
            return 0;
        }
    }
    if (held && CheckItemExclusion(creature, slot, held, strref))
        return 0;
    CItem* old = creature->m_items[slot];
    // The item that leaves is asked before the one that enters, so its text wins if both refuse.
    // The empty-hand argument matters because one kind of item may be exchanged but not simply
    // taken out.
    if (ItemUseRefusesLeaving(*this, *creature, old, slot, held == nullptr, strref)
        || ItemUseRefusesEntering(*this, *creature, held, slot, false, strref))
        return 0;
    // A cursed item already in the slot blocks the move and is identified by the attempt. The held
    // item's curse, tested further down, only sets a text and lets the move go on.
    if (old && (old->GetFlags() & kFlagCursed)) {
        MarkIdentified(*old);
        strref = kStrrefCursed;
        return 0;
    }
    if (old && IsUnmovable(*old)) {
        MarkIdentified(*old);
        strref = kStrrefUnmovable;
        return 0;
    }
    if (held && slot >= kSlotFirstQuick && slot <= kSlotLastQuick && !MoveIdentificationAccepts(*held, strref))
        return 0;
    if (held && (held->GetFlags() & kFlagCursed)) {
        // The curse shows itself, but the item goes on.
        MarkIdentified(*held);
        strref = kStrrefCursed;
    }
    // The local rules have already passed by now, so a move they refuse never reaches the
    // controller. The forced argument makes this machine do the move itself.
    if (GameInSession() && !IsControlledHere(creature) && !forced)
        return RequestFromController('P', creature->m_id, slot, count, 0, 0, hand, strref);

    CItem*& place = creature->m_items[slot];
    if (HandleStacks(*this, place, hand, count, false) == StackResult::kNone) {
        // Changing the selected weapon slot falls back to the fist. The old item's effects are
        // removed here only for slots above the worn range, since worn slots are unequipped below
        // and would otherwise be handled twice.
        if (slot == creature->m_nSelectedWeaponSlot) {
            if (slot > kLastWornSlot && old) {
                if (slot >= kSlotFirstWeapon && slot <= kSlotLastWeapon)
                    creature->m_quickWeapons[slot - kSlotFirstWeapon] = CButtonData();
                creature->UnequipSlot(slot, 0);
            }
            creature->SetSelectedWeapon(kSlotFist, 0);
        } else {
            // The slot being changed may hold the launcher that the selected weapon relies on. The
            // selected slot is then unequipped while the launcher is still in place.
            int32_t launcherSlot = -1;
            CItem* launcher = creature->GetLauncher(launcherSlot);
            if (launcher && launcher == old)
                creature->UnequipSlot(creature->m_nSelectedWeaponSlot, 0);
        }
        // The order matters: the old item is unequipped while it is still in the slot, then the
        // new one is stored, then EquipSlot works on what the slot now holds.
        if (slot <= kLastWornSlot) {
            if (old && (slot != kSlotOffHand || !creature->IsTwoHandedWeaponSelected(old->GetItemType())))
                creature->UnequipSlot(slot, 0);
            place = held;
            creature->EquipSlot(slot, 0);
        }
        // A pending use action must not keep pointing at an item that has left the creature's
        // slot.
        if (old && creature->m_pUseItemActionItem == old)
            creature->m_pUseItemActionItem = nullptr;
        place = held;
        *hand = old;
        RefreshStats(*creature);
    }
    TellScreenItemsChanged(*creature);
    return 1;
}

int32_t CVasGame::SwapItemWithContainer(int32_t containerId, int32_t slot, CItem** hand, uint32_t& strref,
                                        int32_t count, int32_t forced)
{
    strref = uint32_t(-1);
    CGameContainer* container = ResolveContainer(*this, containerId);
    if (container == nullptr || hand == nullptr)
        return 0;
    // The request goes out before the slot is read, so the controller decides on its own contents.
    // The dropping code in SwapItemWithBackpackSlot calls this function with forced at 0 and can
    // take this path too.
    if (GameInSession() && !IsControlledHere(container) && !forced)
        return RequestFromController('G', containerId, slot, count, 0, 0, hand, strref);
    CItem* old = container->GetItem(slot);
    CItem* held = *hand;
    if (old == nullptr && held == nullptr)
        return 1;
    if (HandleStacks(*this, old, hand, count, false) != StackResult::kNone)
        return 1;
    if (held) {
        // The container's controller stores a copy; this one leaves play.
        GamePostMessage(new CMessageContainerAddItem(*held, slot, 0, containerId, containerId));
        // The message was built from a copy of the held item, so the original is queued for
        // deletion and the hand receives the old item instead.
        QueueItemForDeletion(held);
    } else {
        // The slot is cleared here at once, so the item now in the hand is not also in the
        // container. The message with an empty item carries the same change to the controller.
        container->SetItem(slot, nullptr);
        GamePostMessage(new CMessageContainerAddItem(CItem(), slot, 0, containerId, containerId));
    }
    *hand = old;
    return 1;
}

// Chooses a target slot first and moves afterwards. A bag in the named slot may take the item,
// mergeStacks looks for matching stacks, and avoidSwap looks for a free slot instead of exchanging
// with an occupied one. A slot of kAnySlot leaves the choice to the search.
int32_t CVasGame::SwapItemWithBackpackSlot(int32_t portraitSlot, CItem** hand, int32_t slot, uint32_t& strref,
                                           int32_t count, int32_t forced, int32_t mergeStacks, int32_t avoidSwap)
{
    strref = uint32_t(-1);
    if (hand == nullptr)
        return 0;
    const bool anySlot = slot == kAnySlot;
    if (!anySlot && (slot < kSlotFirstPack || slot > kSlotLastPack)) {
        strref = kStrrefBadSlot;
        return 0;
    }
    CGameSprite* creature = GetPartyMember(portraitSlot);
    if (creature == nullptr) {
        strref = kStrrefNoMember;
        return 0;
    }
    if (GameInSession() && !IsControlledHere(creature) && !forced) {
        const int32_t merge = avoidSwap == 1 && !anySlot ? 0 : mergeStacks;
        return RequestFromController('g', creature->m_id, slot, count, merge, avoidSwap, hand, strref);
    }
    CItem* held = *hand;
    // A bag in the named slot takes the held item into its store.
    bool bagRefused = false;
    uint32_t bagRef = uint32_t(-1);
    CItem* bag = anySlot ? nullptr : creature->m_items[slot];
    if (held && bag && bag->GetItemType() == kTypeBag) {
        int32_t refusal = -1;
        if (AddItemToBag(bag->GetResRef(), *held, refusal)) {
            QueueItemForDeletion(held);
            *hand = nullptr;
            TellScreenItemsChanged(*creature);
            return 1;
        }
        bagRef = uint32_t(refusal);
        if (!avoidSwap) {
            strref = bagRef;
            return 0;
        }
        // With avoid swap the search for room runs first, so that a full
        // backpack still drops the bag to the ground.
        bagRefused = true;
    }
    int32_t target = -1;
    // Fills matching stacks in slot order until one can take the rest. With a maximum of 20 and 15
    // held, a stack of 15 takes 5 and the hand drops to 10. A following stack of 3 has room for
    // 17, so it becomes the target and the final stack step adds the 10.
    if (!bagRefused && mergeStacks && held && held->IsStackable()) {
        for (int32_t pack = kSlotFirstPack; pack <= kSlotLastPack && *hand; ++pack) {
            CItem* stack = creature->m_items[pack];
            if (!stack || stack->GetResRef() != held->GetResRef() || !SameIdentifiedBit(*stack, *held))
                continue;
            const int32_t room = int32_t(stack->GetMaxStackAmount()) - int32_t(StackSize(*stack));
            if (room <= 0)
                continue;
            if (StackSize(*held) <= room) {
                target = pack;
                break;
            }
            stack->SetUsageCount(0, stack->GetMaxStackAmount());
            held->SetUsageCount(0, uint16_t(StackSize(*held) - room));
            stack->m_wear = EarlierExpiry(stack->GetExpiry(), held->GetExpiry());
        }
    }
    const bool namedOccupied = !anySlot && creature->m_items[slot] != nullptr;
    // A stackable item with merging on keeps the named slot as its target. Otherwise the first
    // free slot is searched for if no slot was named, or if avoidSwap is set and the named one is
    // occupied.
    if (target == -1) {
        if (mergeStacks && held && held->IsStackable() && !anySlot) {
            target = slot;
        } else if (anySlot || (avoidSwap && namedOccupied)) {
            for (int32_t pack = kSlotFirstPack; pack <= kSlotLastPack && target == -1; ++pack)
                if (creature->m_items[pack] == nullptr)
                    target = pack;
        } else {
            target = slot;
        }
    }
    if (target == -1) {
        if (avoidSwap && namedOccupied) {
            // No room: the named slot's item makes room by going to the
            // ground, and the hand keeps its item for another try.
            const int32_t pile = FindOrCreateGroundPile(creature->m_id);
            CItem* dropped = creature->m_items[slot];
            uint32_t dropRef = uint32_t(-1);
            // The local pointer serves as the hand of this second move, so the caller's hand is
            // left alone. The backpack slot is cleared only once the pile has accepted the item;
            // clearing it earlier would lose the item on a refusal.
            if (pile != -1 && SwapItemWithContainer(pile, kAnySlot, &dropped, dropRef, 0xFFFF, 0)) {
                creature->m_items[slot] = nullptr;
                GamePostMessage(new CMessageContainerAddItem(CItem(), kAnySlot, 1, pile, pile));
            }
            // This still returns 0, because the held item has not moved. The text is the bag's
            // refusal, or -1 if no bag was involved.
            strref = bagRef;
            return 0;
        }
        GamePostMessage(new CMessagePlaySound(uint8_t(kSoundPackFull), 1, 1, creature->m_id, creature->m_id));
        strref = kStrrefPackFull;
        return 0;
    }
    // The search did find room, so nothing had to be dropped and the bag's refusal is all that is
    // left to report.
    if (bagRefused) {
        strref = bagRef;
        return 0;
    }
    CItem* old = creature->m_items[target];
    if (ItemUseRefusesLeaving(*this, *creature, old, target, held == nullptr, strref)
        || ItemUseRefusesEntering(*this, *creature, held, target, true, strref)) {
        RefreshStats(*creature);
        return 0;
    }
    if (old && IsUnmovable(*old)) {
        strref = kStrrefUnmovable;
        RefreshStats(*creature);
        return 0;
    }
    CItem*& place = creature->m_items[target];
    // A full stack of the same item is exchanged with the hand here, while the character and
    // container moves leave both as they are.
    if (HandleStacks(*this, place, hand, count, true) == StackResult::kNone) {
        place = held;
        *hand = old;
    }
    TellScreenItemsChanged(*creature);
    RefreshStats(*creature);
    return 1;
}

// Reuses a container already at the object's position before making a pile. The result is -1 for
// an unknown object, for one outside an area, or if no pile could be made.
int32_t CVasGame::FindOrCreateGroundPile(int32_t objectId)
{
    CGameObject* object = nullptr;
    if (objectId == -1 || m_objectRegistry.GetShared(uint32_t(objectId), &object) != CGameObjectRegistry::kSuccess
        || object == nullptr || object->m_area == nullptr)
        return -1;
    const CPoint position = object->m_position;
    const int32_t found = object->m_area->GetContainerAtPoint(position);
    if (found != -1)
        return found;
    // Piles lie on a grid of 16 by 12 world units.
    const int32_t left = 16 * (position.x / 16);
    // The integer division drops the remainder. An object at 100, 50 gives left 96 and top 48, so
    // the pile's rectangle runs from 96, 48 to 113, 61.
    const int32_t top = 12 * (position.y / 12);
    CGameContainer* pile = CGameContainer::CreatePile(object->m_area, CRect(left, top, left + 17, top + 13));
    return pile ? pile->m_id : -1;
}

// The outputs are reset before the lookup, so a bad portrait or slot leaves a null item, a name of
// -1 and a count of 0 rather than values from an earlier call.
void CVasGame::GetCharacterItemInfo(int32_t portraitSlot, int32_t slot, CItem*& item, int32_t& nameStrref,
                                    CResRef& icon, CResRef& itemName, int32_t& count)
{
    item = nullptr;
    nameStrref = -1;
    icon = CResRef();
    itemName = CResRef();
    count = 0;
    CGameSprite* creature = GetPartyMember(portraitSlot);
    if (creature == nullptr || slot < 0 || slot >= CGameSprite::kSlotCount)
        return;
    FillItemInfo(creature->m_items[slot], item, nameStrref, icon, itemName, count);
}

void CVasGame::GetContainerItemInfo(int32_t containerId, int32_t slot, CItem*& item, int32_t& nameStrref,
                                    CResRef& icon, CResRef& itemName, int32_t& count)
{
    item = nullptr;
    nameStrref = -1;
    icon = CResRef();
    itemName = CResRef();
    count = 0;
    CGameContainer* container = ResolveContainer(*this, containerId);
    if (container == nullptr)
        return;
    FillItemInfo(container->GetItem(slot), item, nameStrref, icon, itemName, count);
}

int16_t CVasGame::GetContainerItemCount(int32_t containerId)
{
    CGameContainer* container = ResolveContainer(*this, containerId);
    // A result of 0 stands for an empty container as well as for an id that names none.
    return container ? int16_t(container->m_items.GetCount()) : 0;
}

uint16_t CVasGame::GetContainerType(int32_t containerId)
{
    CGameContainer* container = ResolveContainer(*this, containerId);
    return container ? container->m_containerType : 0xFFFF;
}

void CVasGame::CompressContainer(int32_t containerId)
{
    if (CGameContainer* container = ResolveContainer(*this, containerId))
        container->CompressItemList();
}

// A result of -1 means either a full backpack or no such party member, so a caller that needs to
// tell them apart must look up the member itself.
int32_t CVasGame::FindFreeInventorySlot(int32_t portraitSlot)
{
    CGameSprite* creature = GetPartyMember(portraitSlot);
    if (creature == nullptr)
        return -1;
    for (int32_t pack = kSlotFirstPack; pack <= kSlotLastPack; ++pack)
        if (creature->m_items[pack] == nullptr)
            return pack;
    return -1;
}

int32_t CVasGame::GetPortraitWeaponSlotCount(int32_t portraitSlot)
{
    CGameSprite* creature = GetPartyMember(portraitSlot);
    return creature ? creature->GetWeaponSlotCount() : 0;
}
