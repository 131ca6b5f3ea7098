// The creature's side of taking an effect: the acceptance test against its
// rolls, the list the effect goes to, its admission rules, and the copies
// its protections stopped, handled on its next update.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/creature/CreatureColors.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

namespace {

constexpr int32_t kOpcodeCurrentHitPoints = 13;
constexpr int32_t kOpcodeFreedom = 212;
constexpr int32_t kOpcodeRememorizeSpell = 261;
constexpr uint32_t kFeedbackTextColor = 0xBED7D7;

bool ListedId(const CPtrList& list, int32_t id)
{
    for (POSITION position = list.GetHeadPosition(); position;)
        if (int32_t(reinterpret_cast<intptr_t>(list.GetNext(position))) == id)
            return true;
    return false;
}

} // namespace

void CPendingSpellProjectileList::FreeAll()
{
    for (CPendingSpellProjectile& entry : m_entries)
        for (CGameEffect* effect : entry.m_effects)
            delete effect;
    m_entries.clear();
}

void CGameSprite::AddEffect(CGameEffect* pEffect, int nList, int bForce, int bImmediate)
{
    (void)bImmediate;
    if (pEffect == nullptr)
        return;
    if (!pEffect->PassesTargetChecks(this, m_randomRolls20, &m_randomRolls100[0], &m_randomRolls100[1])) {
        if (!bForce) {
            delete pEffect;
            return;
        }
        pEffect->SendHitTriggers(this);
        pEffect->DisplayString(this);
    }
    m_bStatsChanged = 1;
    (nList == 2 ? m_equipedEffectList : m_timedEffectList).AddEffect(pEffect);
}

bool CGameSprite::IsEffectAllowed(const CGameEffect& effect) const
{
    if (effect.m_effectId == kOpcodeCurrentHitPoints && GetActiveStats().m_minHitPoints >= 1)
        return false;
    // The third activity flag is clear while the creature is imprisoned.
    return m_bActiveAI || effect.m_effectId == kOpcodeFreedom;
}

bool CGameSprite::IsPartyMemberOrControlled() const
{
    if (IsPartyMember() || GetActiveStats().GetStat(CGameSprite::kStatController) != -1)
        return true;
    CVasGame* game = GameGetGame();
    return game != nullptr && ListedId(game->m_lstGlobalCreatures, m_id);
}

void CGameSprite::AddPendingSpellProjectile(CGameEffect* effect, int32_t level, int32_t opcode, int32_t absorbed,
                                            int32_t text, int32_t keep, int32_t regain)
{
    if (effect == nullptr)
        return;
    const int32_t caster = effect->m_sourceId;
    effect->m_source = m_position;
    effect->m_sourceId = m_id;
    effect->m_originatorId = m_id;
    for (CPendingSpellProjectile& entry : m_pendingSpellProjectiles.m_entries) {
        if (entry.m_projectileType == effect->m_projectileType && entry.m_sourceId == caster) {
            entry.m_effects.push_back(effect);
            return;
        }
        if (entry.m_text == text) {
            delete effect;
            return;
        }
    }
    CPendingSpellProjectile entry;
    entry.m_effects.push_back(effect);
    entry.m_sourceId = caster;
    entry.m_projectileType = effect->m_projectileType;
    entry.m_level = level;
    entry.m_opcode = opcode;
    entry.m_absorbed = absorbed;
    entry.m_text = text;
    entry.m_keep = keep;
    entry.m_regain = regain;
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
    for (CPendingSpellProjectile& entry : entries) {
        CGameObject* caster = nullptr;
        const bool casterExists =
            game != nullptr && game->m_objectRegistry.GetShared(uint32_t(entry.m_sourceId), &caster) == 0;
        if (casterExists) {
            if (entry.m_text != -1)
                DisplayTextRef(GetNameStrRef(), entry.m_text, CreatureColors::GetColor(m_baseStats.m_colors[2]),
                               kFeedbackTextColor);
            if (!entry.m_keep) {
                if (entry.m_level > 0) {
                    m_equipedEffectList.ChangeParam1(entry.m_opcode, -entry.m_level, true, 0, false, false);
                    m_timedEffectList.ChangeParam1(entry.m_opcode, -entry.m_level, true, 0, false, false);
                    m_bStatsChanged = 1;
                }
                if (entry.m_regain) {
                    CItemEffectRecord record;
                    record.InitForOpcode(uint16_t(kOpcodeRememorizeSpell));
                    record.m_effectAmount = uint32_t(entry.m_level);
                    AddEffect(CGameEffect::CreateFromItemEffect(&record, m_position, m_id, m_position, m_id), 1, 1,
                              1);
                }
            }
        }
        for (CGameEffect* effect : entry.m_effects)
            delete effect;
    }
}
