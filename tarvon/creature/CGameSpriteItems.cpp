// What the item rules ask of a creature: the buttons of an item's
// abilities, the weapon slots its class may use and whether a scroll can
// teach it its spell.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CSpell.h"

CTypedPtrList<CPtrList, CButtonData*>* CGameSprite::GetItemAbilityButtons(int32_t slot, int32_t flag1, int32_t flag2)
{
    (void)flag1, (void)flag2;
    if (slot < 0 || slot >= kSlotCount || m_items[slot] == nullptr)
        return nullptr;
    CItem* item = m_items[slot];
    const int32_t count = item->GetAbilityCount();
    if (count <= 0)
        return nullptr;
    auto* list = new CTypedPtrList<CPtrList, CButtonData*>(10);
    for (int32_t ability = 0; ability < count; ++ability) {
        auto* button = new CButtonData;
        button->m_icon = item->GetIconResRef();
        button->m_count = item->IsStackable() ? item->GetUsageCount(0) : item->GetUsageCount(ability);
        button->m_bCountShown = item->IsStackable() || item->GetMaxUsageCount(ability) != 0 ? 1 : 0;
        button->m_nameStrref = item->GetNameStrref();
        button->m_kind = 1;
        button->m_itemSlot = int16_t(slot);
        button->m_ability = int16_t(ability);
        button->m_resRef = item->GetResRef();
        list->AddTail(button);
    }
    return list;
}

int32_t CGameSprite::GetWeaponSlotCount() const
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return 4;
    return game->m_ruleTables.GetWeaponSlotCount(GetAIType().GetClass(), GetKit());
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
