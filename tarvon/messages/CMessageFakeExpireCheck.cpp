// Ending, ahead of their time, the effects of a creature that are about to
// expire.

#include "tarvon/messages/CMessageEffects.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CGameObjectRegistry.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

void CMessageFakeExpireCheck::Run()
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (game == nullptr
        || game->m_objectRegistry.GetExclusive(uint32_t(m_targetId), &object) != CGameObjectRegistry::kSuccess
        || object->GetObjectType() != CGameObject::kTypeCreature)
        return;
    auto* creature = static_cast<CGameSprite*>(object);
    creature->m_equipedEffectList.RemoveExpiringEffects(creature, m_ticks);
    creature->m_timedEffectList.RemoveExpiringEffects(creature, m_ticks);
    // What the ended effects did to its nerve is over too.
    creature->m_baseStats.m_morale = 10;
}
