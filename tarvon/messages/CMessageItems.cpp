#include "tarvon/messages/CMessageItems.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CItem.h"

void CMessageRemoveItem::Run()
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (!game || m_slot < 0 || m_slot >= CGameSprite::kSlotCount
        || game->m_objectRegistry.GetShared(uint32_t(m_targetId), &object) != CGameObjectRegistry::kSuccess
        || object->GetObjectType() != CGameObject::kTypeCreature)
        return;
    auto* creature = static_cast<CGameSprite*>(object);
    CItem* item = creature->m_items[m_slot];
    if (item) {
        creature->UnequipSlot(m_slot, 0);
        creature->m_items[m_slot] = nullptr;
        game->QueueItemForDeletion(item);
        if (creature->m_nSelectedWeaponSlot == m_slot) {
            creature->m_nSelectedWeaponSlot = CGameSprite::kSlotFist;
            creature->m_nSelectedWeaponAbility = 0;
        }
    }
    if (m_slot >= CGameSprite::kSlotFirstWeapon && m_slot < CGameSprite::kSlotFirstWeapon + CGameSprite::kQuickWeapons)
        creature->m_quickWeapons[m_slot - CGameSprite::kSlotFirstWeapon] = CButtonData();
}
