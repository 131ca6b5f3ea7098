// Effects that create, replace and destroy the items a creature carries.
// A limited creation leaves a companion destroyer on the timed list that
// fires when the creating effect runs out.

#include "pellix/base/PellixLog.h"
#include "pellix/base/PellixRandom.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/EffectsItems.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/ui/CButtonData.h"

#include <algorithm>

namespace {

constexpr int32_t kItemResType = 1005;
constexpr int32_t kTicksPerSecond = 15;
constexpr int32_t kTicksPerHour = 4500;
constexpr int32_t kSecondsPerHour = 300;
// Longest duration, in seconds, that still reads as days of expiry.
constexpr uint32_t kMostExpiryDaySeconds = 3824;

uint32_t ItemEffectGameTime()
{
    CVasGame* game = GameGetGame();
    return game != nullptr ? game->GetWorldTimer()->m_gameTime : 0;
}

// The seconds the effect has left; its duration is absolute by now.
uint32_t SecondsLeft(const CGameEffect& effect)
{
    const uint32_t now = ItemEffectGameTime();
    return effect.m_duration > now ? (effect.m_duration - now) / kTicksPerSecond : 0;
}

// A destroyer of the named item that fires when the effect ends, for the
// creature's timed list; the caller owns it.
CGameEffect* MakeDestroyer(const CGameEffect& effect, int32_t opcode, const CResRef& item)
{
    CItemEffectRecord record;
    record.InitForOpcode(uint16_t(opcode));
    record.m_durationType = uint16_t(CGameEffect::kTimingDelayedPermanent);
    record.m_duration = SecondsLeft(effect);
    CGameEffect* destroyer =
        CGameEffect::CreateFromItemEffect(&record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
    if (destroyer != nullptr)
        destroyer->m_res = item;
    return destroyer;
}

void PostEquipment(CGameSprite& creature)
{
    GamePostMessage(new CMessageSpriteEquipment(&creature, creature.m_id, creature.m_id));
}

// Clears the quick-item buttons of the slot with abilities 0 to 2.
} // namespace

void ClearItemQuickButtons(CGameSprite& creature, int32_t slot)
{
    for (int16_t ability = 0; ability < 3; ++ability) {
        CButtonData key;
        key.m_nKind = CButtonData::kKindItemAbility;
        key.m_nSlot = int16_t(slot);
        key.m_nAbility = ability;
        creature.UpdateQuickSlotCount(key, 0, 1, 0);
    }
}

int32_t CGameEffectCreateItem::ApplyEffect(CGameSprite* target)
{
    m_done = 1;
    // Expiry and companion.
    uint16_t expiry = 0;
    CGameEffect* destroyer = nullptr;
    if (m_effectId == 255) {
        const uint16_t left = uint16_t(m_duration - ItemEffectGameTime());
        if (left <= kMostExpiryDaySeconds)
            expiry = uint16_t(std::max(1, left / kTicksPerSecond));
    } else if (m_durationType == kTimingRunning) {
        destroyer = MakeDestroyer(*this, CGameEffectDestroyItem::kOpcode, m_res);
        const uint16_t hours = uint16_t(SecondsLeft(*this) / kSecondsPerHour);
        if (hours != 0 && (hours >> 8) < 127)
            expiry = uint16_t(hours + ItemEffectGameTime() / kTicksPerHour + 255);
    }
    // An item that no source supplies is not made.
    if (!dimmResExists(m_res.GetResRefStr().GetString(), kItemResType)) {
        delete destroyer;
        return 1;
    }
    // One of up to three items: the game's one random source picks, so that
    // runs replay and later rolls stay undisturbed.
    // stay undisturbed.
    const int choices = m_res2.IsValid() ? (m_res3.IsValid() ? 3 : 2) : 1;
    CItem* item = nullptr;
    switch (PellixRand() % choices) {
    case 1: item = new CItem(m_res2, uint16_t(m_param3), 0, 0, expiry, 0); break;
    case 2: item = new CItem(m_res3, uint16_t(m_param4), 0, 0, expiry, 0); break;
    default:
        item = new CItem(m_res, uint16_t(m_effectAmount), uint16_t(m_param3), uint16_t(m_param4), expiry, 0);
        break;
    }
    // Into the pack, with its destroyer on the creature; the other machines
    // learn the new equipment.
    // Without room the item is still ours: it goes to the ground.
    if (target->AddItemToInventory(item, 1, 0, 0, 0) == 0)
        target->DropItemOnGround(item);
    if (destroyer != nullptr)
        target->AddEffect(destroyer, 1, 1, 1);
    PostEquipment(*target);
    return 1;
}

int32_t CGameEffectDestroyItem::ApplyEffect(CGameSprite* target)
{
    m_done = 1;
    for (int32_t slot = 0; slot < CGameSprite::kSlotCount; ++slot) {
        CItem* item = target->m_items[slot];
        if (item == nullptr || !(item->GetResRef() == m_res))
            continue;
        target->m_items[slot] = nullptr;
        item->Unequip(target, slot, 1, 0);
        if (CVasGame* game = GameGetGame())
            game->QueueItemForDeletion(item);
        else
            delete item;
        target->m_bStatsChanged = 1;
        ClearItemQuickButtons(*target, slot);
        target->RefreshButtonArray(255);
        return 1;
    }
    target->m_bStatsChanged = 1;
    return 1;
}

int32_t CGameEffectReplaceItem::ApplyEffect(CGameSprite* target)
{
    m_done = 1;
    const int32_t slot = m_effectAmount;
    if (slot < 0 || slot >= CGameSprite::kSlotCount) {
        PellixLog("Replace item %s: slot %d is not one of the creature's 0 to 38; nothing replaced",
                  m_res.GetResRefStr().GetString(), slot);
        return 1;
    }
    if (!dimmResExists(m_res.GetResRefStr().GetString(), kItemResType))
        return 1;
    // A limited replacement is taken back when its effect ends.
    if (m_durationType != kTimingPermanent)
        if (CGameEffect* destroyer = MakeDestroyer(*this, CGameEffectDestroyItem::kOpcode, m_res))
            target->AddEffect(destroyer, 1, 1, 1);
    if (CItem* old = target->m_items[slot]) {
        target->UnequipSlot(slot, 0);
        target->m_items[slot] = nullptr;
        if (CVasGame* game = GameGetGame())
            game->QueueItemForDeletion(old);
        else
            delete old;
    }
    target->m_items[slot] = new CItem(m_res, 0, 0, 0, 0, 0);
    target->EquipSlot(slot, 0);
    return 1;
}

int32_t CGameEffectCreateWeapon::ApplyEffect(CGameSprite* target)
{
    m_done = 1;
    CGameEffect* destroyer = MakeDestroyer(*this, CGameEffectDestroyWeapon::kOpcode, m_res);
    m_effectAmount = std::max(1, m_effectAmount);
    const uint16_t uses = uint16_t(m_effectAmount);
    auto* item = new CItem(m_res, uses, uses, uses, 0, 0);
    constexpr int32_t slot = CGameSprite::kSlotMagicWeapon;
    if (target->m_items[slot] != nullptr)
        target->RemoveItemFromSlot(slot, 0);
    target->m_items[slot] = item;
    constexpr uint32_t kTwoHandedFlag = 0x2000;
    constexpr uint16_t kShieldType = 12;
    CItem* offHand = target->m_items[CGameSprite::kSlotOffHand];
    if ((item->GetFlags() & kTwoHandedFlag) && offHand != nullptr && offHand->GetItemType() != kShieldType)
        target->UnequipSlot(CGameSprite::kSlotOffHand, 0);
    target->SetSelectedWeapon(slot, 0);
    if (m_durationType != kTimingPermanent && destroyer != nullptr)
        target->AddEffect(destroyer, 1, 1, 1);
    else
        delete destroyer;
    target->RefreshButtonArray(101);
    target->RefreshButtonArray(255);
    return 1;
}

int32_t CGameEffectDestroyWeapon::ApplyEffect(CGameSprite* target)
{
    m_done = 1;
    target->m_bColorsChanged = 1;
    bool destroyed = false;
    for (int32_t slot = 0; slot < CGameSprite::kSlotCount && !destroyed; ++slot) {
        CItem* item = target->m_items[slot];
        if (item == nullptr || !(item->GetResRef() == m_res))
            continue;
        destroyed = true;
        item->Unequip(target, slot, 1, 0);
        target->m_items[slot] = nullptr;
        if (CVasGame* game = GameGetGame())
            game->QueueItemForDeletion(item);
        else
            delete item;
        if (GameInSession() && CVasGame::IsControlledHere(target))
            PostEquipment(*target);
        if (slot == target->m_nSelectedWeaponSlot)
            target->SelectBestWeapon();
        if (slot >= CGameSprite::kSlotFirstWeapon && slot < CGameSprite::kSlotFirstWeapon + CGameSprite::kQuickWeapons)
            target->m_quickWeapons[slot - CGameSprite::kSlotFirstWeapon] = CButtonData();
        target->RefreshButtonArray(101);
        target->RefreshButtonArray(255);
        target->m_bStatsChanged = 1;
        switch (m_effectAmount) {
        case 0: PlayEffectSound(CResRef("EFF_M02"), target); break;
        case 1: PlayEffectSound(CResRef("AMB_D02B"), target); break;
        case 2: PlayEffectSound(m_res2, target); break;
        default: break;
        }
    }
    CVasGame* game = GameGetGame();
    if (destroyed && game != nullptr && game->GetPortraitSlot(target->m_id) != -1)
        target->AutoPause(1);
    target->m_bStatsChanged = 1;
    return 1;
}

