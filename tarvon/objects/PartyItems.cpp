#include "tarvon/objects/PartyItems.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/rules/CItem.h"

namespace {

// Calls the visit with each party member in portrait order until it says
// to stop.
template <class Visit>
void ForEachPartyMember(Visit visit)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return;
    for (int slot = 0; slot < CVasGame::kPartySlots; ++slot) {
        CGameObject* object = nullptr;
        const int32_t id = game->m_characterPortraits[slot];
        if (id == -1 || game->m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess
            || !object || object->GetObjectType() != CGameObject::kTypeCreature)
            continue;
        if (!visit(*static_cast<CGameSprite*>(object)))
            return;
    }
}

constexpr uint16_t kItemTypeBag = 36;

// The first bag the creature carries whose store holds the item (an empty
// name when none).
CResRef FindBagHolding(const CGameSprite& creature, const CResRef& name)
{
    CVasGame* game = GameGetGame();
    if (!game || !name.IsValid())
        return CResRef();
    for (int32_t slot = 0; slot < CGameSprite::kSlotCount; ++slot) {
        const CItem* item = creature.m_items[slot];
        if (item && item->GetItemType() == kItemTypeBag
            && game->CountItemsInStore(item->GetResRef(), name.GetResRefStr(), 0) > 0)
            return item->GetResRef();
    }
    return CResRef();
}

} // namespace

int32_t FindCreatureItemSlot(const CGameSprite& creature, const CResRef& name)
{
    if (!name.IsValid())
        return -1;
    for (int32_t slot = 0; slot < CGameSprite::kSlotCount; ++slot) {
        const CItem* item = creature.m_items[slot];
        if (item && item->GetResRef() == name)
            return slot;
    }
    return -1;
}

bool PartyHasItem(const CGameObject* pObject, const CResRef& name)
{
    (void)pObject;
    bool found = false;
    ForEachPartyMember([&](CGameSprite& member) {
        found = FindCreatureItemSlot(member, name) != -1 || FindBagHolding(member, name).IsValid();
        return !found;
    });
    return found;
}

bool UsePartyKey(const CGameObject* pCaller, const CResRef& name, int32_t count, int32_t flag)
{
    const int32_t callerId = pCaller ? pCaller->m_id : -1;
    bool used = false;
    ForEachPartyMember([&](CGameSprite& member) {
        const int32_t slot = FindCreatureItemSlot(member, name);
        if (slot == -1)
            return true;
        if (CMessageRouter* router = GameGetRouter())
            router->PostMessage(new CMessageUseItemCharges(slot, count, flag, callerId, member.m_id), 0);
        used = true;
        return false;
    });
    if (used)
        return true;
    // Nobody holds it in a slot: one leaves the first bag that holds it.
    ForEachPartyMember([&](CGameSprite& member) {
        const CResRef bag = FindBagHolding(member, name);
        if (!bag.IsValid())
            return true;
        if (CVasGame* game = GameGetGame())
            game->RemoveItemsFromStore(bag, name.GetResRefStr(), 1);
        used = true;
        return false;
    });
    return used;
}
