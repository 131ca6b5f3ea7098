// The built-in rows of the Kelvane-style kind, by the id's second nibble S
// and middle nibble M: what the S row sets for every M, then the M row's
// prefix and values, or the fallback row for an M no row names.

#include "tarvon/anim/CGameAnimationTypeMonsterKelvane.h"

namespace {

constexpr int16_t KK = -1;  // left as it was

struct KelvaneRow {
    const char* prefix;
    int16_t move;
    int16_t personalSpace;
    const char* death;  // null: left as it was
    int16_t blood = KK;
    bool noInfravision = false;
    const char* combatRound = nullptr;  // first of the bitmaps' names, last digit counting up
    int8_t combatRounds = 0;
};

// S = 0: every value by M (M = 3 and M = 15 have their own rules).
constexpr KelvaneRow kZeroRows[16] = {
    {"MCyc", 4, 7, "FAL_03B"}, {"MEtn", 4, 7, "FAL_03B"}, {"MTan", 4, 7, "FAL_03B"}, {nullptr, KK, KK, nullptr},
    {"MHis", 4, 3, nullptr},   {"MLer", 4, 3, nullptr},   {"MLic", 4, 3, nullptr},   {"MMin", 4, 3, "FAL_03B"},
    {"MMum", 4, KK, nullptr, 37, true},
    {"MTan", 4, 3, nullptr},   {"MTic", 4, 3, nullptr},   {"MTro", 4, 3, nullptr},   {"MTsn", 4, 3, nullptr},
    {"MUmb", 4, 3, nullptr},   {"MCor", 9, 3, nullptr},   {nullptr, 9, 3, nullptr},
};

// S = 2 to 14: the prefixes by M (null ends the list).
struct KelvaneFamily {
    int16_t move;
    const char* prefixes[6];
};
constexpr KelvaneFamily kFamilies[15] = {
    {KK, {}},
    {KK, {}},
    {6, {"MBet", "MBfi", "MBbm", "MBrh"}},
    {6, {"MGho", "MGh2", "MGh3"}},
    {6, {"MGo1", "MGo2", "MGo3", "MGo4"}},
    {4, {"MLiz", "MLi2", "MLi3"}},
    {6, {"MMyc", "MMy2"}},
    {6, {"MNo1", "MNo2", "MNo3"}},
    {6, {"MOr1", "MOr2", "MOr3", "MOr4", "MOr5"}},
    {6, {"MSal", "MSa2"}},
    {6, {"MShr", "MSh1", "MSh2"}},
    {6, {"MSkt", "MSka", "MSkb"}},
    {6, {"MWig", "MWi2", "MWi3"}},
    {6, {"MYu1", "MYu2", "MYu3"}},
    {6, {"MZo2", "MZo3"}},
};

void SetCombatRounds(CGameAnimationTypeMonsterKelvane& monster, const char* stem, int count)
{
    for (int n = 0; n < count; ++n)
        monster.m_combatRound[n].SetResRef((CString(stem) + char('1' + n)).GetString());
}

} // namespace

void CGameAnimationTypeMonsterKelvane::SetDefaults(uint16_t id)
{
    const int s = (id >> 8) & 0xF, m = (id >> 4) & 0xF, l = id & 0xF;
    if (s == 0) {
        const KelvaneRow& row = kZeroRows[m];
        if (m == 3)
            return;
        if (m == 15) {
            static constexpr const char* kByLow[3] = {"MGIC", "MGLA", "MWAV"};
            if (l > 2)
                return;
            m_resRef = kByLow[l];
        } else {
            m_resRef = row.prefix;
        }
        m_moveScale = m_moveScaleCurrent = uint8_t(row.move);
        if (row.personalSpace != KK)
            m_personalSpace = uint8_t(row.personalSpace);
        if (row.death != nullptr)
            m_deathSound = row.death;
        if (row.blood != KK)
            m_colorBlood = uint8_t(row.blood);
        if (row.noInfravision)
            m_detectedByInfravision = 0;
        m_soundFreq = 8;
        return;
    }
    if (s == 15) {
        m_resRef = "MWWe";
        m_moveScale = m_moveScaleCurrent = 6;
        m_colorBlood = 56;
        m_soundFreq = 8;
        return;
    }
    const KelvaneFamily& family = kFamilies[s];
    if (family.move != KK)
        m_moveScale = m_moveScaleCurrent = uint8_t(family.move);
    if (s == 2) {
        m_colorChunks = 255;
        m_deathSound = "FAL_01B";
    } else if (s == 3) {
        m_colorBlood = 66;
        m_detectedByInfravision = 0;
    } else if (s == 4) {
        // Known rows only: an unnamed M keeps just the speed.
        if (m <= 3)
            m_deathSound = "FAL_01B";
    }
    const char* prefix = m < 6 ? family.prefixes[m] : nullptr;
    if (prefix == nullptr) {
        m_resRef = "MMyc";
        m_soundFreq = 8;
        return;
    }
    m_resRef = prefix;
    m_soundFreq = 8;
    if (s == 2 && m == 3) {
        m_moveScale = m_moveScaleCurrent = 10;
        m_personalSpace = 7;
    }
    if (s == 4 && m == 1)
        SetCombatRounds(*this, "RBF18_", 5);
    if (s == 4 && m == 3)
        SetCombatRounds(*this, "RBFR13_", 5);
    if (s == 8 && (m == 1 || m == 3))
        SetCombatRounds(*this, "RBF22_", 2);
}
