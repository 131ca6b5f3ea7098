// The secondary cast list: the spells an effect offers on the action bar
// in place of the creature's own, from its known mage spells or from a
// table of spells and button kinds.

#include "tarvon/effects/EffectsSpellCasting.h"

#include "pellix/res/C2DATable.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/StatisticScheme.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CSpell.h"
#include "tarvon/ui/CButtonData.h"
#include "tarvon/ui/CVasButtonArray.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

constexpr int32_t kStatSurgeModifier = 154;
constexpr uint16_t kKindKnownSpell = 3;
constexpr uint32_t kSpellFlagHidden = 0x8000;
constexpr int kStateSecondaryList = 111;
constexpr int kAbilityIcon = 4;
constexpr int kAbilityTargetType = 12;
constexpr int kAbilityTargetCount = 13;
constexpr int32_t kCastListMageLevels = 9;
// Spells the known-spell list never offers.
const char* const kNeverOffered[] = {"SPWI124", "SpWi110"};

// Appends the button of a spell, when the creature's level reaches one of
// its abilities.
void AddEntry(CGameButtonList& list, CGameSprite& creature, const CResRef& name, uint16_t kind, bool skipHidden)
{
    CSpell spell(name);
    if (!spell.IsValid())
        return;
    if (skipHidden && (spell.GetFlags() & kSpellFlagHidden))
        return;
    const int32_t level = std::max(creature.GetCasterLevel(&spell, 1), 1);
    const int32_t chosen = CGameEffect::ChooseSpellAbility(spell, level, -1);
    const uint8_t* ability = chosen >= 0 ? spell.GetAbility(chosen) : nullptr;
    if (ability == nullptr)
        return;
    auto* entry = new CButtonData;
    entry->m_icon = CResRef(ability + kAbilityIcon);
    entry->m_nName = spell.GetNameStrref();
    entry->m_nCount = 1;
    entry->m_nKind = kind;
    entry->m_resRef = name;
    entry->m_targetType = ability[kAbilityTargetType];
    entry->m_targetCount = ability[kAbilityTargetCount];
    entry->m_nTooltip = spell.GetNameStrref();
    entry->m_nFlags = 0;
    list.AddTail(entry);
}

} // namespace

int32_t CGameEffectSecondaryCastList::ApplyEffect(CGameSprite* target)
{
    m_done = 1;
    if (m_dWFlags == 0 && !m_res.IsValid())
        return 1;
    auto* list = new CGameButtonList(10);
    if (m_dWFlags != 0) {
        const int32_t arcane = target->GetActiveStats().GetArcaneCasterLevel(target->GetAIType().GetClass());
        StatisticScheme::AddStat(target->m_derivedStats, kStatSurgeModifier, std::max(arcane, 1));
        for (int32_t level = 0; level < kCastListMageLevels; ++level)
            for (int32_t n = 0; CCreatureFileKnownSpell* known = target->GetKnownSpellMage(level, n); ++n) {
                const CResRef name(reinterpret_cast<const uint8_t*>(known->m_spellId));
                if (std::any_of(std::begin(kNeverOffered), std::end(kNeverOffered),
                                [&](const char* never) { return name == never; }))
                    continue;
                AddEntry(*list, *target, name, kKindKnownSpell, m_dWFlags == 2);
            }
    } else {
        C2DATable table;
        table.Load(m_res);
        for (int row = 0; row < table.GetRowCount(); ++row) {
            // The first column holds the spell, the second its button kind.
            std::string first = table.GetAtPosition(0, row).GetString();
            first = first.substr(0, first.find_first_of(" \t"));
            const auto kind = uint16_t(table.GetAtLong(1, row));
            AddEntry(*list, *target, CResRef(first.c_str()), kind, false);
        }
    }
    target->m_secondaryCastList.Replace(list);
    if (CVasGame* game = GameGetGame())
        game->GetButtonArray()->SetState(kStateSecondaryList);
    return 1;
}
