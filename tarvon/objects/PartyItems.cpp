#include "tarvon/objects/PartyItems.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/rules/CItem.h"

namespace {

// Calls the visit with each party member in portrait order until it says
// to stop; a member whose id no longer resolves to a creature ends the walk
// and the answer is false.
template <class Visit>
bool ForEachPartyMember(Visit visit)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return false;
    for (int slot = 0; slot < CVasGame::kPartySlots; ++slot) {
        CGameObject* object = nullptr;
        const int32_t id = game->m_characterPortraits[slot];
        if (id == -1)
            continue;
        if (game->m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess || !object
            || object->GetObjectType() != CGameObject::kTypeCreature)
            return false;
        if (!visit(*static_cast<CGameSprite*>(object)))
            return true;
    }
    return false;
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
    return ForEachPartyMember([&](CGameSprite& member) {
        return FindCreatureItemSlot(member, name) == -1 && member.FindItemInBags(name, 1, 0) == -1;
    });
}

bool CGameAIBase::UsePartyItemCharges(const CResRef& name, int32_t count, int32_t flag)
{
    return ForEachPartyMember([&](CGameSprite& member) {
        const int32_t slot = FindCreatureItemSlot(member, name);
        if (slot != -1) {
            GamePostMessage(new CMessageUseItemCharges(slot, count, flag, m_id, member.m_id));
            return false;
        }
        // Held in a bag: one leaves the bag.
        return member.RemoveItemsFromBags(name, 1, -1) == 0;
    });
}

void CGameAIBase::AddEffectToParty(const CGameEffect* effect)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || effect == nullptr)
        return;
    for (int slot = 0; slot < CVasGame::kPartySlots; ++slot) {
        const int32_t id = game->m_characterPortraits[slot];
        if (id == -1)
            continue;
        if (GameInSession()) {
            // Under the session's object rules only members this machine
            // controls take the effect from here.
            CGameObject* object = nullptr;
            if (game->m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess || !object
                || !CVasGame::IsControlledHere(object))
                continue;
        }
        GamePostMessage(new CMessageAddEffect(effect->Copy(), 0, m_id, id));
    }
}
