// Spells a creature turned back or swallowed: queued while the effect was
// offered, sent back (or dropped) at the creature's next update with the
// bookkeeping that follows.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/creature/CreatureColors.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/CItemEffectRecord.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/projectiles/CProjectile.h"

namespace {

constexpr int32_t kOpcodeRememorizeSpell = 261;
constexpr uint32_t kFeedbackTextColor = 0xBED7D7;
// The turning glow shown on a creature that sent spells back.
constexpr const char* kTurnedSpellVisual = "SPSTURNI";

} // namespace

void CPendingSpellProjectileList::FreeAll()
{
    for (CPendingSpellProjectile& entry : m_entries)
        delete entry.m_pProjectile;
    m_entries.clear();
}

void CGameSprite::FreePendingSpellProjectiles()
{
    m_pendingSpellProjectiles.FreeAll();
}

void CGameSprite::AddPendingSpellProjectile(CGameEffect* effect, int32_t level, int32_t opcode, int32_t absorbed,
                                            int32_t text, int32_t keep, int32_t regain)
{
    // The effect goes back from this creature to its caster.
    if (effect == nullptr)
        return;
    const int32_t caster = effect->m_sourceId;
    effect->m_source = m_position;
    effect->m_sourceId = m_id;
    effect->m_originatorId = m_id;
    // Spells of one projectile from one caster go back together; a line
    // already queued is not queued twice.
    for (CPendingSpellProjectile& entry : m_pendingSpellProjectiles.m_entries) {
        if (entry.m_pProjectile != nullptr && entry.m_pProjectile->GetProjectileType() == effect->m_projectileType &&
            entry.m_pProjectile->m_sourceId == caster) {
            entry.m_pProjectile->AddEffect(effect);
            return;
        }
        if (entry.m_text == text) {
            delete effect;
            return;
        }
    }
    // Otherwise a new entry for the caster's projectile, with the protection's
    // level, text and rules.
    CPendingSpellProjectile entry;
    entry.m_sourceId = caster;
    entry.m_projectileType = effect->m_projectileType;
    entry.m_level = level;
    entry.m_opcode = opcode;
    entry.m_absorbed = absorbed;
    entry.m_text = text;
    entry.m_keep = keep;
    entry.m_regain = regain;
    entry.m_pProjectile = CProjectile::CreateProjectile(uint16_t(effect->m_projectileType + 1), this);
    if (entry.m_pProjectile != nullptr) {
        entry.m_pProjectile->m_sourceId = caster;
        entry.m_pProjectile->AddEffect(effect);
    } else {
        delete effect;
    }
    m_pendingSpellProjectiles.m_entries.push_back(entry);
}

void CGameSprite::ProcessPendingSpellProjectiles()
{
    if (m_pendingSpellProjectiles.m_entries.empty())
        return;
    // What runs below may offer effects to this creature again; those wait
    // for the next update.
    std::vector<CPendingSpellProjectile> entries;
    entries.swap(m_pendingSpellProjectiles.m_entries);
    CVasGame* game = GameGetGame();
    bool sentBack = false;
    for (CPendingSpellProjectile& entry : entries) {
        CProjectile* projectile = entry.m_pProjectile;
        entry.m_pProjectile = nullptr;
        const int32_t casterId = projectile != nullptr ? projectile->m_sourceId : entry.m_sourceId;
        CGameObject* caster = nullptr;
        // A caster gone takes nothing back, and the protection loses
        // nothing.
        if (game == nullptr ||
            game->m_objectRegistry.GetShared(uint32_t(casterId), &caster) != CGameObjectRegistry::kSuccess ||
            caster == nullptr) {
            delete projectile;
            continue;
        }
        // The protection's line.
        if (entry.m_text != -1)
            DisplayTextRef(GetNameStrRef(), entry.m_text, CreatureColors::GetColor(m_baseStats.m_colors[2]),
                           kFeedbackTextColor);
        // Unless kept, the protection loses the spell's levels; a spell not
        // absorbed flies back to its caster, and one to regain is memorised
        // again at the next pass.
        if (!entry.m_keep) {
            if (entry.m_level > 0) {
                m_equipedEffectList.ChangeParam1(entry.m_opcode, -entry.m_level, true, 0, false, false);
                m_timedEffectList.ChangeParam1(entry.m_opcode, -entry.m_level, true, 0, false, false);
                m_bStatsChanged = 1;
            }
            if (!entry.m_absorbed && projectile != nullptr) {
                const int32_t height = projectile->GetTargetHitHeight(this);
                GamePostMessage(new CMessageFireProjectile(m_id, uint16_t(projectile->GetProjectileType() + 1),
                                                           casterId, caster->m_position, height));
                // From here on the projectile is its area's.
                CProjectile* fired = projectile;
                projectile = nullptr;
                fired->Fire(m_area, m_id, casterId, caster->m_position, height, 0);
                sentBack = true;
            }
            if (entry.m_regain) {
                CItemEffectRecord record;
                record.InitForOpcode(uint16_t(kOpcodeRememorizeSpell));
                record.m_effectAmount = uint32_t(entry.m_level);
                // Acts once at the next pass: a timed effect of no duration
                // would end before it acted.
                record.m_durationType = uint16_t(CGameEffect::kTimingPermanent);
                AddEffect(CGameEffect::CreateFromItemEffect(&record, m_position, m_id, m_position, m_id), 1, 1, 1);
            }
        }
        // The projectile that was not fired goes.
        delete projectile;
    }
    // One glow however many spells went back.
    if (sentBack)
        PlayVisualEffectOnSelf(CResRef(kTurnedSpellVisual));
}
