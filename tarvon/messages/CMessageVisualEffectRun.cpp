#include "tarvon/messages/CMessageVisualEffects.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/creature/CGameSpriteSounds.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

void CMessageVisualEffect::Run()
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (game == nullptr ||
        game->m_objectRegistry.GetExclusive(uint32_t(m_targetId), &object) != CGameObjectRegistry::kSuccess ||
        object->GetObjectType() != CGameObject::kTypeCreature)
        return;
    auto* creature = static_cast<CGameSprite*>(object);
    const uint8_t on = m_bOn ? 1 : 0;
    switch (m_effectType) {
    case kEntangle:
        creature->m_bEntangle = on;
        break;
    case kSanctuary:
        creature->m_bSanctuary = on;
        break;
    case kMinorGlobe:
        creature->m_bMinorGlobe = on;
        break;
    case kShieldGlobe:
        creature->m_bShieldGlobe = on;
        break;
    case kWebHold:
        creature->m_bWebHold = on;
        break;
    case kGreasePool:
        creature->m_bGreasePool = on;
        break;
    default:
        return;
    }
    // The protections share one sound: a switch lets the next upkeep
    // choose it again.
    if (m_effectType >= kSanctuary && m_effectType <= kShieldGlobe)
        creature->Sounds().m_effectSound.Stop();
}

void CMessageFireSpell::Run()
{
    CVasGame* game = GameGetGame();
    CGameObject* caster = nullptr;
    if (!game || game->m_objectRegistry.GetShared(uint32_t(m_targetId), &caster) != CGameObjectRegistry::kSuccess)
        return;
    auto* ai = dynamic_cast<CGameAIBase*>(caster);
    if (!ai)
        return;
    CGameObject* target = nullptr;
    if (m_spellTargetId == -1
        || game->m_objectRegistry.GetShared(uint32_t(m_spellTargetId), &target) != CGameObjectRegistry::kSuccess)
        target = nullptr;
    ai->FireSpellAtObject(m_spell, target);
}
