// What follows a spent charge (the item vanishes, becomes its replacement or
// stays, a new weapon is chosen, the creature's scripts learn which item ran
// out) and dropping items into a container or the pile at the feet.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/ItemBytes.h"
#include "tarvon/script/CAITrigger.h"

namespace {

constexpr int16_t kTriggerItemUsedUp = 0x0009;
constexpr int kChargesAbilityCharges = 0x22;
constexpr int kChargesAbilityDepletion = 0x24;
constexpr uint16_t kDepletionVanishes = 1;
constexpr uint16_t kDepletionReplaced = 2;
constexpr uint16_t kUsageBelowZero = 0xFFFF;
constexpr uint8_t kChargesAbilityLauncher = 4;
constexpr uint32_t kHeaderDroppable = 0x4;
constexpr uint32_t kOwnUndroppable = 0x8;
constexpr int32_t kButtonsWeapons = 101;
constexpr int32_t kButtonsAny = 255;
constexpr int32_t kDropPileHalf = 10;
constexpr int32_t kDropAppend = 0x7FFF;

void DestroyItem(CItem* item)
{
    if (CVasGame* game = GameGetGame())
        game->QueueItemForDeletion(item);
    else
        delete item;
}

bool MayDrop(const CItem& item)
{
    return (item.GetFlags() & kHeaderDroppable) != 0 && (item.GetItemFlags() & kOwnUndroppable) == 0;
}

} // namespace

void CGameSprite::PostItemUsedUp(const CString& name)
{
    CAITrigger trigger(kTriggerItemUsedUp, 0);
    trigger.m_name1 = name;
    GamePostMessage(new CMessageSetTrigger(trigger, m_id, m_id));
}

bool CGameSprite::UseItemCharges(int32_t slot, int16_t abilityIndex)
{
    // The selection as it stood when the charge was spent: the slot counts
    // as selected even after the fist took over below.
    const int32_t selectedSlot = m_nSelectedWeaponSlot;
    const int32_t launcherSlot = GetAmmoSlot(selectedSlot, m_nSelectedWeaponAbility);
    const bool selected = slot == selectedSlot;
    auto reselect = [&](const CString& spentName) {
        if (!selected)
            return;
        if (launcherSlot == -1)
            SelectBestWeapon();
        else
            SelectAmmunition(m_items[launcherSlot], spentName);
    };

    if (slot < 0 || slot >= kSlotCount || m_items[slot] == nullptr) {
        PostItemUsedUp(CString());
        return true;
    }
    CItem* item = m_items[slot];
    const CString oldName = item->GetResRef().GetResRefStr();
    const uint8_t* ability = item->GetAbility(abilityIndex);
    if (ability == nullptr && abilityIndex != 0) {
        PostItemUsedUp(oldName);
        return true;
    }
    if (ability == nullptr) {
        // An item without abilities is used up at once.
        if (item->GetMaxStackAmount() < 2)
            PlaySoundResRef(CResRef("EFF_M02"), 0);
        if (selected)
            SetSelectedWeapon(kSlotFist, 0, 0, 1);
        else
            UnequipSlot(slot, 0);
        m_items[slot] = nullptr;
        DestroyItem(item);
        reselect(oldName);
        RefreshButtonArray(kButtonsWeapons);
        RefreshButtonArray(kButtonsAny);
        return true;
    }

    const uint16_t charges = ItemBytes::U16(ability, kChargesAbilityCharges);
    const uint16_t depletion = ItemBytes::U16(ability, kChargesAbilityDepletion);
    uint16_t usage = item->GetUsageCount(abilityIndex);
    if (usage == kUsageBelowZero && charges != 0 && depletion == kDepletionVanishes) {
        item->SetUsageCount(abilityIndex, 0);
        usage = 0;
    }
    if (usage != 0 || charges == 0)
        return false;

    CString name = oldName;
    if (depletion == kDepletionVanishes) {
        // A stack's last piece goes quietly; a single item is heard to go.
        if (item->GetMaxStackAmount() < 2)
            PlaySoundResRef(CResRef("EFF_M02"), 0);
        UnequipSlot(slot, 0);
        m_items[slot] = nullptr;
        DestroyItem(item);
        if (selected) {
            if (launcherSlot == -1) {
                SelectBestWeapon();
                UnequipAll(0);
                EquipAll(0);
            } else {
                SelectAmmunition(m_items[launcherSlot], oldName);
            }
        }
    } else if (depletion == kDepletionReplaced) {
        if (selected)
            SetSelectedWeapon(kSlotFist, 0, 0, 1);
        else
            UnequipSlot(slot, 0);
        const CResRef replacement = item->GetReplacementItem();
        if (replacement != CResRef()) {
            item->SetResRef(replacement);
            name = replacement.GetResRefStr();
        } else {
            m_items[slot] = nullptr;
            DestroyItem(item);
        }
        reselect(oldName);
    }
    PostItemUsedUp(name);
    RefreshButtonArray(kButtonsWeapons);
    RefreshButtonArray(kButtonsAny);
    return true;
}

CGameContainer* CGameSprite::FindDropContainer(const CPoint& point)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return nullptr;
    int32_t id = -1;
    if (point.x != -1 || point.y != -1) {
        if (m_area == nullptr)
            return nullptr;
        id = m_area->GetContainerAtPoint(point);
        if (id == -1) {
            const CRect box(point.x - kDropPileHalf, point.y - kDropPileHalf, point.x + kDropPileHalf,
                            point.y + kDropPileHalf);
            CGameContainer* pile = CGameContainer::CreatePile(m_area, box);
            id = pile != nullptr ? pile->m_id : -1;
        }
    } else {
        id = game->FindOrCreateGroundPile(m_id);
    }
    CGameObject* object = nullptr;
    if (id == -1 || game->m_objectRegistry.GetExclusive(uint32_t(id), &object) != CGameObjectRegistry::kSuccess
        || object == nullptr || object->GetObjectType() != CGameContainer::kTypeContainer)
        return nullptr;
    return static_cast<CGameContainer*>(object);
}

int16_t CGameSprite::DropSlotItemAtPoint(int32_t slot, const CPoint& point)
{
    // Only the slots a creature has can be dropped from.
    if (slot < 0 || slot >= kSlotCount)
        return STEP_FAILED;
    CGameContainer* container = FindDropContainer(point);
    if (container == nullptr)
        return STEP_FAILED;
    if (slot == kSlotFist)
        return STEP_FINISHED;
    CItem* item = m_items[slot];
    if (item == nullptr || !MayDrop(*item))
        return STEP_FINISHED;
    const uint8_t* first = item->GetAbility(0);
    const bool launcher = first != nullptr && first[0] == kChargesAbilityLauncher;
    // The container copies the item and deletes it later, so its effects
    // can still come off below.
    container->AddItem(item, 1, kDropAppend, 1);
    // Ammunition of the first three quiver slots is taken to fire from the
    // dropped launcher; the fourth is left as it is. Selecting the fist
    // takes the old weapon's and its launcher's effects off.
    const bool firedFrom =
        launcher && m_nSelectedWeaponSlot >= kSlotFirstQuiver && m_nSelectedWeaponSlot < kSlotLastQuiver;
    if (slot == m_nSelectedWeaponSlot || firedFrom)
        SetSelectedWeapon(kSlotFist, 0, 0, 1);
    UnequipSlot(slot, 0);
    m_items[slot] = nullptr;
    return STEP_FINISHED;
}

int16_t CGameSprite::DropItemObjectAtPoint(CItem* item, const CPoint& point)
{
    if (item == nullptr)
        return STEP_FAILED;
    CGameContainer* container = FindDropContainer(point);
    if (container == nullptr)
        return STEP_FAILED;
    if (MayDrop(*item))
        container->AddItem(item, 1, kDropAppend, 1);
    return STEP_FINISHED;
}
