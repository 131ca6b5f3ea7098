// What the item rules ask of a creature: the weapon slots its class may
// use, whether a scroll can teach it its spell, and the item it would
// identify with.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CSpell.h"

#include <memory>

int32_t CGameSprite::GetWeaponSlotCount() const
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return 4;
    return game->m_ruleTables.GetWeaponSlotCount(GetAIType().GetClass(), GetKit());
}

int32_t CGameSprite::FindIdentifyItem()
{
    constexpr int32_t kOpcodeIdentify = 149, kFirstQuickItem = 15, kLastPack = 33;
    for (int32_t slot = kFirstQuickItem; slot <= kLastPack; ++slot) {
        CItem* item = m_items[slot];
        if (item == nullptr || (item->GetMaxUsageCount(0) != 0 && item->GetUsageCount(0) == 0))
            continue;
        for (int32_t n = 0;; ++n) {
            std::unique_ptr<CGameEffect> effect(item->GetAbilityEffect(0, n, this));
            if (effect == nullptr)
                break;
            if (effect->m_effectId == kOpcodeIdentify)
                return slot;
        }
    }
    return -1;
}

int32_t CGameSprite::CanLearnSpell(CGameEffect* pEffect)
{
    // Mages (1) and bards (5), alone or as part of a multi-class.
    constexpr int32_t kOpcodeLearnSpell = 147;
    CVasGame* game = GameGetGame();
    if (pEffect == nullptr || pEffect->m_effectId != kOpcodeLearnSpell || game == nullptr)
        return 0;
    const CAIObjectType& type = GetAIType();
    if (!type.HasClass(1) && !type.HasClass(5))
        return 0;
    CSpell spell(pEffect->m_res);
    if ((spell.GetExclusionFlags() & uint32_t(GetKit())) != 0)
        return 0;
    const int32_t level = spell.GetLevel();
    if (level > 9)
        return 1;
    const CEffectiveStats& stats = GetActiveStats();
    if (level < 1 || level > game->m_ruleTables.GetMaxWizardSpellLevel(stats))
        return 0;
    int32_t known = 0;
    for (POSITION position = m_knownSpellsMage[level - 1].GetHeadPosition(); position;) {
        const CCreatureFileKnownSpell* entry = m_knownSpellsMage[level - 1].GetNext(position);
        if (CResRef(reinterpret_cast<const uint8_t*>(entry->m_spellId)) == pEffect->m_res)
            return 0;
        ++known;
    }
    return known < game->m_ruleTables.GetMaxWizardSpellsPerLevel(stats) ? 1 : 0;
}
