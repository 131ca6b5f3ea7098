#include "tarvon/objects/CGameAIBase.h"

#include "pellix/base/PellixLog.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CItem.h"

void CGameAIBase::AddItemToInventory(CItem* pItem, int32_t flag1, int32_t flag2, int32_t flag3, int32_t flag4)
{
    (void)flag1, (void)flag2, (void)flag3, (void)flag4;
    if (pItem == nullptr)
        return;
    if (GetObjectType() == kTypeCreature) {
        auto* creature = static_cast<CGameSprite*>(this);
        for (int slot = 18; slot <= 33; ++slot)
            if (creature->m_items[slot] == nullptr) {
                creature->m_items[slot] = pItem;
                return;
            }
    }
    DropItemOnGround(pItem);
}

void CGameAIBase::DropItemOnGround(CItem* pItem)
{
    if (pItem == nullptr)
        return;
    CVasGame* game = GameGetGame();
    const int32_t pile = game ? game->FindOrCreateGroundPile(m_id) : -1;
    CGameObject* object = nullptr;
    if (pile != -1 && game->m_objectRegistry.GetExclusive(uint32_t(pile), &object) == CGameObjectRegistry::kSuccess
        && object && object->GetObjectType() == CGameContainer::kTypeContainer) {
        static_cast<CGameContainer*>(object)->AddItem(pItem, 1, CGameContainer::kAppendIndex, 0);
        return;
    }
    PellixLog("Item %s has no place: the object is in no area", pItem->GetResRef().GetResRefStr().GetString());
    delete pItem;
}
