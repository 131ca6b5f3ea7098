// What the item rules ask of a creature: the weapon slots its class may
// use, whether a scroll can teach it its spell, and the item it would
// identify with.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CSpell.h"

#include <cstdint>
#include <memory>

int32_t CGameSprite::GetWeaponSlotCount() const
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return 4;
    return game->m_ruleTables.GetWeaponSlotCount(GetAIType().GetClass(), GetKit());
}

namespace {

// Whether the item's first ability identifies: the identify effect itself,
// or the identify spell cast from it (a scroll of identification).
bool Identifies(CItem& item, CGameSprite* user)
{
    constexpr int32_t kOpcodeIdentify = 149, kOpcodeCastSpell = 146, kOpcodeCastSpellPoint = 148;
    for (int32_t n = 0;; ++n) {
        std::unique_ptr<CGameEffect> effect(item.GetAbilityEffect(0, n, user));
        if (effect == nullptr)
            return false;
        const int32_t opcode = effect->m_effectId;
        if (opcode == kOpcodeIdentify ||
            ((opcode == kOpcodeCastSpell || opcode == kOpcodeCastSpellPoint) && effect->m_res == CResRef("SPWI110")))
            return true;
    }
}

} // namespace

// The identifying item whose use costs least: one without a charge count
// costs nothing, another the price of one of its charges; of equal costs
// the one with fewest uses left goes first (a stack or a wand is finished
// before another is started), then the first slot, quick items before the
// pack. Items with no use left are passed over.
int32_t CGameSprite::FindIdentifyItem()
{
    constexpr int32_t kFirstQuickItem = 15, kLastPack = 33;
    int32_t best = -1;
    uint64_t bestCost = 0;
    uint32_t bestUses = 0;
    for (int32_t slot = kFirstQuickItem; slot <= kLastPack; ++slot) {
        CItem* item = m_items[slot];
        if (item == nullptr)
            continue;
        const uint16_t charges = item->GetMaxUsageCount(0);
        const uint16_t left = item->GetUsageCount(0);
        if ((charges != 0 && left == 0) || !Identifies(*item, this))
            continue;
        // The cost of one use, scaled so that prices of a few charges
        // compare without rounding them to the same number.
        const uint64_t cost = charges == 0 ? 0 : uint64_t(item->GetPrice()) * 1000 / charges;
        const uint32_t uses = charges == 0 ? UINT32_MAX : left;
        if (best == -1 || cost < bestCost || (cost == bestCost && uses < bestUses)) {
            best = slot;
            bestCost = cost;
            bestUses = uses;
        }
    }
    return best;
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
