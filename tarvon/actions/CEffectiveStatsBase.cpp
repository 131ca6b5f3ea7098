#include "tarvon/actions/CEffectiveStats.h"

#include "tarvon/creature/CreatureFileRecords.h"

namespace {

// Attack codes raised by one step while the nightmare adjustment holds:
// the whole-number and half-attack codes below the top of each run.
bool RaisesUnderNightmare(uint8_t code)
{
    return (code >= 1 && code <= 4) || (code >= 6 && code <= 9);
}

} // namespace

void CEffectiveStats::SetFromBaseStats(const CCreatureFileBaseStats& base)
{
    m_stateFlags = base.m_generalState;
    m_maxHitPoints = base.m_maxHitPoints;
    m_hitPoints = base.m_hitPoints;
    m_luck = base.m_luck;
    m_moraleRecoveryTime = base.m_moraleRecoveryTime;
    m_xp = int32_t(base.m_xp);
    m_xpValue = base.m_xpValue;
    m_level1 = base.m_level[0];
    m_level2 = base.m_level[1];
    m_level3 = base.m_level[2];
    m_intelligence = base.m_int;
    m_wisdom = base.m_wis;
    m_dexterity = base.m_dex;
    m_strength = base.m_str;
    m_strengthExtra = base.m_strExtra;
    m_constitution = base.m_con;
    m_charisma = base.m_cha;
    m_armorClass = base.m_armorClass;
    m_saveVsBreath = base.m_saveBreath;
    m_saveDeath = base.m_saveDeath;
    m_saveWands = base.m_saveWand;
    m_savePolymorph = base.m_savePoly;
    m_saveSpell = base.m_saveSpell;
    m_resistMagic = base.m_resistances[4]; // file 0x5D
    m_thac0 = base.m_thac0;
    m_kit = uint32_t(base.m_kitHigh) << 16 | base.m_kitLow;
    m_numberOfAttacks = base.m_numberOfAttacks;
    if (base.m_nightmareMarker == 1 && RaisesUnderNightmare(m_numberOfAttacks))
        ++m_numberOfAttacks;
}

bool CEffectiveStats::FindItemRestriction(const CResRef& item, int32_t& strref) const
{
    for (const CItemRestriction& entry : m_itemRestrictions)
        if (entry.m_item == item) {
            strref = entry.m_strref;
            return true;
        }
    return false;
}

bool CEffectiveStats::FindItemTypeRestriction(uint16_t itemType, int32_t& strref) const
{
    for (const CItemRestriction& entry : m_itemTypeRestrictions)
        if (entry.m_itemType == itemType) {
            strref = entry.m_strref;
            return true;
        }
    return false;
}
