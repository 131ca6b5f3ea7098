// The levels and experience of a class id's component classes.

#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

namespace {

constexpr uint8_t kMage = 1, kFighter = 2, kCleric = 3, kThief = 4, kDruid = 11, kRanger = 12;

bool IsTwoClass(uint8_t classId)
{
    switch (classId) {
    case 7: case 8: case 9: case 13: case 14: case 15: case 16: case 18: return true;
    default: return false;
    }
}

} // namespace

uint8_t CEffectiveStats::GetWarriorLevel(uint8_t classId) const
{
    switch (classId) {
    case 7: case 8: case 9: case 10: case 16: case 17: return GetClassLevel(classId, kFighter);
    case 2: case 6: case 12: case 20: return uint8_t(m_level1);
    case 18: return GetClassLevel(classId, kRanger);
    default: return 0;
    }
}

uint8_t CEffectiveStats::GetMageLevel(uint8_t classId) const
{
    switch (classId) {
    case 2: case 3: case 4: case 5: case 6: case 8: case 9: case 11: case 12: case 15: case 16: case 18: case 20:
    case 21: return 0;
    case 1: case 7: case 10: case 13: case 14: case 17: return GetClassLevel(classId, kMage);
    default: return uint8_t(m_level1);
    }
}

uint8_t CEffectiveStats::GetThiefLevel(uint8_t classId) const
{
    switch (classId) {
    case 9: case 10: case 13: case 15: return GetClassLevel(classId, kThief);
    case 4: case 5: case 20: return uint8_t(m_level1);
    default: return 0;
    }
}

uint8_t CEffectiveStats::GetPriestLevel(uint8_t classId) const
{
    if (classId == 0 || classId > 21)
        return uint8_t(m_level1);
    switch (classId) {
    case 3: case 11: case 21: return uint8_t(m_level1);
    case 8: case 14: case 15: case 17: case 18: return GetClassLevel(classId, kCleric);
    case 16: return GetClassLevel(classId, kDruid);
    default: return 0;
    }
}

uint32_t CEffectiveStats::GetClassExperience(uint8_t classId, uint8_t component, uint8_t currentClass,
                                             uint8_t formerClass) const
{
    const uint32_t xp = uint32_t(m_xp);
    if (IsTwoClass(classId)) {
        if (currentClass == classId)
            return xp / 2;
        if (component == currentClass)
            return xp;
        // A dual-classed creature's former class keeps what its level needed.
        CVasGame* game = GameGetGame();
        return game != nullptr
                   ? uint32_t(game->m_ruleTables.GetXPForLevel(formerClass, GetClassLevel(classId, formerClass)))
                   : 0;
    }
    if (classId == 10 || classId == 17)
        return xp / 3;
    return xp;
}

bool CEffectiveStats::SetSpellState(int state)
{
    if (state < 0 || state >= 256 || HasSpellState(state))
        return false;
    m_spellStates[state / 32] |= 1u << (state % 32);
    return true;
}

bool CEffectiveStats::HasSpellState(int state) const
{
    return state >= 0 && state < 256 && (m_spellStates[state / 32] & (1u << (state % 32))) != 0;
}

int32_t CEffectiveStats::GetStat(int32_t statId) const
{
    switch (statId) {
    case 1: return m_maxHitPoints;
    case 2: return m_armorClass;
    case 7: return m_thac0;
    case 36: return m_strength;
    case 37: return m_strengthExtra;
    case 50: return m_damageBonus;
    case 84: return m_hitBonus;
    case 151: return m_weaponThac0Bonus;
    case 168: return m_missileDamageBonus;
    case 171: return m_fistDamage;
    case 34: return m_level1;
    case 38: return m_intelligence;
    case 39: return m_wisdom;
    case 40: return m_dexterity;
    case 44: return m_xp;
    case 47: return m_moraleRecoveryTime;
    case 51: return m_spellFailureMage;
    case 52: return m_spellFailurePriest;
    case 68: return m_level2;
    case 69: return m_level3;
    case 152: return int32_t(m_kit);
    case 176: return m_openLocksBonus;
    case 177: return m_moveSilentlyBonus;
    case 178: return m_findTrapsBonus;
    case 179: return m_pickPocketsBonus;
    case 180: return m_hideInShadowsBonus;
    case 181: return m_detectIllusionBonus;
    case 182: return m_setTrapsBonus;
    case 58: return m_nSpeechBlocked;
    case 82: return m_nIgnoresDialogWait;
    case 184: return m_nIdleRemarkChance;
    case 197: return m_nTimeStopImmunity;
    case 60: return m_nTranslucency;
    case 83: return m_nMinHitPoints;
    case 138: return m_nController;
    case 150: return m_nRemovedFromView;
    case 169: return m_nNoCircle;
    case 201: return m_nNotDrawn;
    default: return 0;
    }
}

uint8_t CEffectiveStats::GetEffectiveLevel(uint8_t classId) const
{
    int components = 1;
    if (classId == 10 || classId == 17)
        components = 3;
    else if (IsTwoClass(classId))
        components = 2;
    const uint32_t sum = uint32_t(m_level1) + (components > 1 ? m_level2 : 0) + (components > 2 ? m_level3 : 0);
    return uint8_t((sum + uint32_t(components) - 1) / uint32_t(components));
}
