// The hand-over at arrival: the projectile applies nothing itself, it posts
// each effect to its receiver, and the router takes it to the machine that
// controls that receiver.
#include "tarvon/projectiles/CProjectile.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CItemEffectRecord.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/projectiles/CProjectileFile.h"

void CProjectile::DeliverEffects()
{
    CVasGame* game = GameGetGame();
    CGameObject* target = nullptr;
    // A target that left the game gets nothing; the effects die with the
    // projectile.
    if (game == nullptr
        || game->m_objectRegistry.GetShared(uint32_t(m_targetId), &target) != CGameObjectRegistry::kSuccess)
        return;
    const uint8_t type = target->GetObjectType();
    bool bReceives = false;
    if (const auto* creature = type == OBJECT_CREATURE ? dynamic_cast<const CGameSprite*>(target) : nullptr)
        bReceives = !creature->m_derivedStats.m_projectileImmunities.Contains(GetProjectileType());
    else
        bReceives = (type & OBJECT_SCRIPTED) != 0;
    while (!m_effects.IsEmpty()) {
        auto* effect = static_cast<CGameEffect*>(m_effects.RemoveHead());
        const bool bForCaster = effect->m_targetType == kTargetKindCaster;
        if (bForCaster || bReceives)
            GamePostMessage(new CMessageAddEffect(effect, 0, m_sourceId, bForCaster ? m_sourceId : m_targetId));
        else
            delete effect;
    }
    if (bReceives)
        AddArrivalGlow();
}

void CProjectile::AddArrivalGlow()
{
    if ((m_extendedFlags & ProjectileFile::kExtArrivalGlow) == 0)
        return;
    CItemEffectRecord record;
    record.InitForOpcode(kOpcodeColorGlow);
    record.m_effectAmount = m_glowColor << 8;
    record.m_dWFlags = uint32_t(m_glowSpeed) << 16;
    CGameEffect* glow = CGameEffect::CreateFromItemEffect(&record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
    if (glow == nullptr)
        return;
    glow->m_source = m_position;
    glow->m_sourceId = m_sourceId;
    glow->m_target = m_destination;
    // The glow records no target of its own.
    glow->m_originatorId = -1;
    GamePostMessage(new CMessageAddEffect(glow, 0, m_sourceId, m_targetId));
}
