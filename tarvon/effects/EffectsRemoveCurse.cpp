// Remove curse: every cursed item comes off and goes into the pack (or, for
// a creature outside the party, into any free slot from the created-weapon
// slot down), or onto the ground when there is no room; the curses that
// effects keep on the creature end with it.

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffectList.h"
#include "tarvon/effects/EffectsItems.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/ui/CButtonData.h"

namespace {

constexpr uint32_t kCursedFlag = 0x10;
constexpr int32_t kFirstPackSlot = 18;
constexpr int32_t kLastPackSlot = 33;
constexpr int32_t kFirstPlacedSlot = 15;

// The free slot a cursed item moves to; -1 none.
int32_t FreeSlotFor(CGameSprite& creature, bool partyMember)
{
    if (partyMember) {
        for (int32_t slot = kFirstPackSlot; slot <= kLastPackSlot; ++slot)
            if (creature.m_items[slot] == nullptr)
                return slot;
        return -1;
    }
    for (int32_t slot = CGameSprite::kSlotMagicWeapon; slot >= kFirstPlacedSlot; --slot)
        if (creature.m_items[slot] == nullptr)
            return slot;
    return -1;
}

} // namespace

int32_t CGameEffectRemoveCurse::ApplyEffect(CGameSprite* target)
{
    CVasGame* game = GameGetGame();
    const bool partyMember = game != nullptr && game->GetPortraitSlot(target->m_id) != -1;
    const int32_t weaponSlot = target->m_nSelectedWeaponSlot;
    const int32_t ability = target->m_nSelectedWeaponAbility;
    const int32_t launcherSlot = target->GetAmmoSlot(weaponSlot, ability);
    bool chooseWeapon = false;
    for (int32_t slot = 0; slot < CGameSprite::kSlotCount; ++slot) {
        CItem* item = target->m_items[slot];
        if (item == nullptr || !(item->GetFlags() & kCursedFlag))
            continue;
        // Cursed items already in the pack stay where they are.
        if (slot >= kFirstPackSlot && slot <= kLastPackSlot)
            continue;
        if (slot <= CGameSprite::kSlotOffHand) {
            target->UnequipSlot(slot, 0);
        } else if (slot == weaponSlot) {
            target->UnequipSlot(slot, 0);
            CButtonData key;
            key.m_nKind = CButtonData::kKindItemAbility;
            key.m_nSlot = int16_t(slot);
            key.m_nAbility = int16_t(ability);
            target->UpdateQuickSlotCount(key, 0, 1, 0);
            target->RefreshButtonArray(255);
            chooseWeapon = true;
        } else if (slot == launcherSlot) {
            target->UnequipSlot(slot, 0);
            chooseWeapon = true;
        }
        target->m_items[slot] = nullptr;
        const int32_t free = FreeSlotFor(*target, partyMember);
        if (free != -1)
            target->m_items[free] = item;
        else
            if (target->AddItemToInventory(item, 1, 0, 0, 0) == 0)
                target->DropItemOnGround(item);  // no room: the ground at its feet
    }
    if (chooseWeapon)
        target->SelectBestWeapon();
    CGameEffectList& equipped = target->m_equipedEffectList;
    CGameEffectList& timed = target->m_timedEffectList;
    equipped.RemoveAllOfType(target, CGameEffectCurseApplyEffect::kOpcode, equipped.m_posCurrent);
    timed.RemoveAllOfType(target, CGameEffectCurseApplyEffect::kOpcode, timed.m_posCurrent);
    GamePostMessage(new CMessageSpriteEquipment(target, target->m_id, target->m_id));
    m_done = 1;
    return 1;
}
