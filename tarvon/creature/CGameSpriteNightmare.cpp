// Nightmare mode makes every hostile or neutral creature tougher; the
// marker in the base statistics keeps the change from being made twice and
// lets a creature read with the mode off take it back.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

namespace {

constexpr uint32_t kFlagNoNightmare = 0x400000;

const CGameOptions* Options()
{
    CVasGame* game = GameGetGame();
    return game != nullptr ? game->GetOptions() : nullptr;
}

// Gives the five saves an index, so that boost and removal run over the same fields. Nothing
// checks i, which must be 0 to 4.
uint8_t* Saves(CCreatureFileBaseStats& base, int i)
{
    uint8_t* saves[] = {&base.m_saveDeath, &base.m_saveWand, &base.m_savePoly, &base.m_saveBreath, &base.m_saveSpell};
    return saves[i];
}

} // namespace

// Neither this test nor the two methods below look at the marker, so the caller has to: a second
// boost would add everything again.
bool CGameSprite::QualifiesForNightmare() const
{
    const CGameOptions* options = Options();
    if (options == nullptr || !options->m_bNightmareMode || (m_baseStats.m_flags & kFlagNoNightmare))
        return false;
    const uint8_t ea = m_typeBytes[0];
    return ea > 6 || ea == 5 || (m_baseStats.m_xpValue == 0 && ea != 2);
}

void CGameSprite::ApplyNightmareBoost()
{
    const CGameOptions* options = Options();
    CCreatureFileBaseStats& base = m_baseStats;
    base.m_nightmareMarker = 1;
    // Zero experience stays zero. 400 becomes 1800, which the removal turns back with 1800 / 2 -
    // 500 = 400.
    if (base.m_xpValue != 0 && options != nullptr && options->m_bNightmareBonusXP)
        base.m_xpValue = base.m_xpValue * 2 + 1000;
    base.m_thac0 = int8_t(base.m_thac0 - 5);
    base.m_armorClass = int16_t(base.m_armorClass - 11);
    base.m_armorClassEffective = int16_t(base.m_armorClassEffective - 11);
    for (int i = 0; i < 5; ++i)
        *Saves(base, i) = uint8_t(*Saves(base, i) + 5);
    const bool partySide = m_typeBytes[0] < 7;
    // Current and maximum points grow alike: 10 becomes 40 for a type byte below 7 and 110
    // otherwise.
    for (int16_t* hp : {&base.m_hitPoints, &base.m_maxHitPoints})
        *hp = int16_t(partySide ? *hp * 2 + 20 : *hp * 3 + 80);
    if (base.m_gold != 0 && options != nullptr && options->m_bNightmareBonusGold)
        base.m_gold += 75;
    // Level 0 stays 0 and level 1 becomes 13, which is why the removal touches only levels above
    // 12.
    for (uint8_t& level : base.m_level)
        if (level != 0)
            level = uint8_t(level + 12);
    m_nHitPoints = base.m_hitPoints;
}

// Undoes ApplyNightmareBoost field by field. Experience and gold follow the options as they stand
// at the call, so they return to their old values only under the options the boost was made with.
void CGameSprite::RemoveNightmareBoost()
{
    const CGameOptions* options = Options();
    CCreatureFileBaseStats& base = m_baseStats;
    base.m_nightmareMarker = 0;
    if (base.m_xpValue > 500 && options != nullptr && options->m_bNightmareBonusXP)
        base.m_xpValue = base.m_xpValue / 2 - 500;
    base.m_thac0 = int8_t(base.m_thac0 + 5);
    base.m_armorClass = int16_t(base.m_armorClass + 11);
    base.m_armorClassEffective = int16_t(base.m_armorClassEffective + 11);
    for (int i = 0; i < 5; ++i)
        *Saves(base, i) = uint8_t(*Saves(base, i) - 5);
    const bool partySide = m_typeBytes[0] < 7;
    // Subtracts before dividing, the boost in reverse: (40 - 20) / 2 and (110 - 80) / 3 both give
    // 10.
    for (int16_t* hp : {&base.m_hitPoints, &base.m_maxHitPoints})
        *hp = int16_t(partySide ? (*hp - 20) / 2 : (*hp - 80) / 3);
    if (base.m_gold > 75 && options != nullptr && options->m_bNightmareBonusGold)
        base.m_gold -= 75;
    for (uint8_t& level : base.m_level)
        if (level > 12)
            level = uint8_t(level - 12);
    m_nHitPoints = base.m_hitPoints;
}
