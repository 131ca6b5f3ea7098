#include "tarvon/messages/CMessageVisualEffects.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/creature/CGameSpriteOverlays.h"
#include "tarvon/creature/CGameSpriteSounds.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <algorithm>

namespace {

constexpr uint32_t kStateInvisibleOther = 0x400000;

} // namespace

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
    // An overlay switched on starts its cell from the beginning.
    const auto start = [&](uint8_t& flag, CVidCell CGameSpriteOverlays::*cell) {
        if (on && !flag) {
            CVidCell& overlay = creature->Overlays().*cell;
            overlay.SequenceSet(0);
            overlay.FrameSet(0);
        }
        flag = on;
    };
    switch (m_effectType) {
    case kBlur:
        creature->m_bBlurred = on;
        if (on)
            creature->UpdateDirectionOffsetPoint();
        return;
    case kInvisible:
    case kInvisibleOther: {
        const uint32_t bit = m_effectType == kInvisible ? CGameSprite::kStateInvisible : kStateInvisibleOther;
        creature->m_bInvisibleShown = on;
        creature->m_derivedState = on ? creature->m_derivedState | bit : creature->m_derivedState & ~bit;
        return;
    }
    case kMirrorImages:
        creature->m_nMirrorImageCount = uint8_t(std::min<int>(m_bOn, 8));
        return;
    case kEntangle:
        start(creature->m_bEntangle, &CGameSpriteOverlays::m_entangleCell);
        break;
    case kSanctuary:
        start(creature->m_bSanctuary, &CGameSpriteOverlays::m_sanctuaryCell);
        break;
    case kMinorGlobe:
        start(creature->m_bMinorGlobe, &CGameSpriteOverlays::m_minorGlobeCell);
        break;
    case kShieldGlobe:
        start(creature->m_bShieldGlobe, &CGameSpriteOverlays::m_shieldGlobeCell);
        break;
    case kWebHold:
        start(creature->m_bWebHold, &CGameSpriteOverlays::m_webHoldCell);
        break;
    case kGreasePool:
        start(creature->m_bGreasePool, &CGameSpriteOverlays::m_greasePoolCell);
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
