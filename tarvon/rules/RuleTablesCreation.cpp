// What character creation, dual-classing and level-up ask of the rules:
// allowed combinations, minimum scores, thief-skill points, reputation,
// the experience cap, wizard spell limits, automatic priest spells and the
// high-level abilities of a class.

#include "pellix/resman/ResTable.h"
#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/StartExperience.h"
#include "tarvon/rules/CAbilityData.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/rules/RuleClasses.h"
#include "tarvon/rules/RuleKeys.h"
#include "tarvon/script/CAIObjectType.h"

#include <algorithm>
#include <cstdlib>

using RuleClasses::CurrentTypeClasses;

namespace {

constexpr int kTableType = 1012;

// The creature's current class and its kit: creation and level-up ask
// about the type the creature keeps (m_liveType), not the AI type effects
// and scripts see this moment.
CString CreatureClassKey(const CRuleTables& rules, CGameSprite* pCreature)
{
    uint8_t current = 0, former = 0;
    CurrentTypeClasses(*pCreature, current, former);
    return rules.GetClassString(current, pCreature->GetKit());
}

// pMinimums must have room for six bytes, filled in the order strength, dexterity, constitution,
// intelligence, wisdom, charisma. The column list fixes that order, so moving an entry shifts what
// callers read.
void ReadMinimums(const CRuleTables& rules, const C2DATable& table, uint8_t nClass, int32_t nKit, uint8_t* pMinimums)
{
    const CString* const columns[] = {&RuleKeys::MIN_STR, &RuleKeys::MIN_DEX, &RuleKeys::MIN_CON,
                                      &RuleKeys::MIN_INT, &RuleKeys::MIN_WIS, &RuleKeys::MIN_CHR};
    const CString row = rules.GetClassString(nClass, nKit);
    for (int i = 0; i < 6; ++i)
        pMinimums[i] = uint8_t(std::atoi(table.GetAt(*columns[i], row)));
}

} // namespace

int32_t CRuleTables::GetThiefSkillStartPoints(CGameSprite* pCreature) const
{
    return std::atoi(m_tabthiefskl.GetAt("START_POINTS", CreatureClassKey(*this, pCreature)));
}

int32_t CRuleTables::GetThiefSkillPointsPerLevel(CGameSprite* pCreature) const
{
    return std::atoi(m_tabthiefskl.GetAt("LEVEL_POINTS", CreatureClassKey(*this, pCreature)));
}

// The creature is ignored: this is the plain thief's row, whatever class or kit asks.
int32_t CRuleTables::GetDefaultThiefSkillStartPoints(CGameSprite*) const
{
    return std::atoi(m_tabthiefskl.GetAt("START_POINTS", RuleKeys::THIEF));
}

int32_t CRuleTables::GetClassSkillValue(CGameSprite* pCreature, const char* szColumn) const
{
    return std::atoi(m_tabclasiskl.GetAt(szColumn, CreatureClassKey(*this, pCreature)));
}

// The row is the plain class key, so a kit does not matter here, and any nonzero cell comes back
// as 1.
int CRuleTables::IsClassAllowedForRace(uint8_t nClass, uint8_t nRace) const
{
    return std::atoi(m_tabCLSRCREQ.GetAt(GetRaceString(nRace), GetClassString(nClass, kKitListBit))) != 0 ? 1 : 0;
}

void CRuleTables::GetClassAbilityMinimums(uint8_t nClass, int32_t nKit, uint8_t* pMinimums) const
{
    ReadMinimums(*this, m_tabAbDCDsRq, nClass, nKit, pMinimums);
}

void CRuleTables::GetDualClassSourceMinimums(uint8_t nClass, int32_t nKit, uint8_t* pMinimums) const
{
    ReadMinimums(*this, m_tabAbDCScRq, nClass, nKit, pMinimums);
}

int32_t CRuleTables::IsAlignmentAllowed(uint8_t nClass, uint8_t nAlignment, int32_t nKit) const
{
    return std::atoi(m_tabAlignmnt.GetAt(GetAlignmentString(nAlignment), GetClassString(nClass, nKit)));
}

uint8_t CRuleTables::CanDualClass(uint8_t nClass, uint8_t nTargetClass, int32_t nKit) const
{
    const CString row = GetClassString(nClass, nKit);
    // With a target given, its own cell decides. Target 0 asks instead whether at least one class
    // is open to this source class and kit, and the loops below stop at the first nonzero cell.
    if (nTargetClass != 0)
        return uint8_t(std::atoi(m_tabDualClas.GetAt(GetClassString(nTargetClass, kKitListBit), row)));
    for (uint8_t target : {2, 3, 1, 4, 11, 12})
        if (std::atoi(m_tabDualClas.GetAt(GetClassString(target, kKitListBit), row)) != 0)
            return 1;
    for (const CString* column : {&RuleKeys::SORCERER, &RuleKeys::MONK, &RuleKeys::SHAMAN})
        if (std::atoi(m_tabDualClas.GetAt(*column, row)) != 0)
            return 1;
    return 0;
}

// Each pair stands in the table in both orders, since the match is exact: 1 with 2 and 2 with 1
// both give 7. A new pair therefore needs two entries. Without a match nMultiClass keeps the
// caller's value, so the return value must be checked before using it.
int CRuleTables::CombineClasses(uint8_t nFirst, uint8_t nSecond, uint8_t& nMultiClass)
{
    static const uint8_t kPairs[][3] = {
        {1, 2, 7},  {1, 4, 13}, {1, 3, 14}, {2, 1, 7},  {2, 3, 8},  {2, 4, 9},   {2, 11, 16}, {3, 1, 14},
        {3, 2, 8},  {3, 4, 15}, {3, 12, 18}, {4, 1, 13}, {4, 2, 9}, {4, 3, 15}, {11, 2, 16}, {12, 3, 18},
    };
    for (const auto& pair : kPairs) {
        if (pair[0] == nFirst && pair[1] == nSecond) {
            nMultiClass = pair[2];
            return 1;
        }
    }
    return 0;
}

uint8_t CRuleTables::GetStartingReputation(uint8_t nAlignment) const
{
    return uint8_t(std::atoi(m_tabrepstart.GetAt(RuleKeys::VALUE, GetAlignmentString(nAlignment))));
}

uint32_t CRuleTables::GetXPCap(const CAIObjectType& type) const
{
    const uint8_t cls = type.GetClass();
    // Class ids outside 1-21 keep this largest value, so START_XP_CAP alone limits them.
    uint32_t cap = 0xFFFFFFFFu;
    if (cls >= 1 && cls <= 21) {
        uint8_t current = cls, former = cls;
        type.GetDualClasses(&current, &former);
        // A cell of -1 becomes 0xFFFFFFFF in the cast and so sets no cap of its own. For a
        // dual-classed type the current class decides.
        cap = uint32_t(std::atoi(m_tabxpcap.GetAt(RuleKeys::VALUE, GetClassString(current, kKitListBit))));
    }
    return std::min(uint32_t(START_XP_CAP), cap);
}

int32_t CRuleTables::GetMaxWizardSpellLevel(const CEffectiveStats& stats) const
{
    // The score itself is the row position, counted from 0, so a score of 9 reads the tenth row.
    return std::atoi(m_tabINTMOD.GetAtPosition(1, stats.m_intelligence));
}

int32_t CRuleTables::GetMaxWizardSpellsPerLevel(const CEffectiveStats& stats) const
{
    return std::atoi(m_tabINTMOD.GetAtPosition(2, stats.m_intelligence));
}

CResRef CRuleTables::GetAutoPriestSpell(int32_t nSpellLevel, int32_t nIndex) const
{
    // Spell level 1 is column 0. Levels below 1 read column 0 as well, and those above 9 read
    // column 8.
    const int32_t column = std::clamp(nSpellLevel - 1, 0, 8);
    const int32_t row = std::clamp<int32_t>(nIndex, 0, m_tabSplAutoP.GetRowCount());
    return CResRef(m_tabSplAutoP.GetAtPosition(column, row));
}

void CRuleTables::GetHighLevelAbilityTableName(CGameSprite* pCreature, CString& sName) const
{
    const CAIObjectType& type = pCreature->m_liveType;
    uint8_t current = 0, former = 0;
    CurrentTypeClasses(*pCreature, current, former);
    const uint8_t cls = current == type.GetClass() ? type.GetClass() : current;
    const CString& abbreviation = m_tabLUAbbr.GetAt("ABBREV", GetClassString(cls, pCreature->GetKit()));
    // A "*" marks a class without such a table; the empty name tells GetHighLevelAbilities to
    // stop.
    sName = abbreviation == "*" ? CString() : RuleKeys::LU + abbreviation;
}

// The list is allocated here and passes to the caller. Null stands for each way of having no
// abilities: no table name, no such resource or no usable row.
CGameAbilityList* CRuleTables::GetHighLevelAbilities(CGameSprite* pCreature) const
{
    CString name;
    GetHighLevelAbilityTableName(pCreature, name);
    if (name.IsEmpty() || !dimmResExists(name, kTableType))
        return nullptr;
    C2DATable table;
    table.Load(CResRef(name));
    auto* list = new CGameAbilityList;
    for (int row = 0; row < table.GetRowCount(); ++row) {
        // The first "*" key ends the list, so rows after it are not read.
        const CString& key = table.GetAtPosition(0, row);
        if (key == "*")
            break;
        auto* entry = new CAbilityData;
        entry->m_key = key;
        entry->m_resRef = table.GetAtPosition(1, row);
        entry->m_nNumber = std::atoi(table.GetAtPosition(2, row));
        // Numbers and texts sit in two column blocks: i = 1 takes its number from column 4 and its
        // text from column 7.
        for (int i = 0; i < 3; ++i) {
            entry->m_values[i] = std::atoi(table.GetAtPosition(3 + i, row));
            entry->m_texts[i] = table.GetAtPosition(6 + i, row);
        }
        list->Add(entry);
    }
    // An empty list is deleted so that callers need to test only for null.
    if (list->GetSize() == 0) {
        delete list;
        return nullptr;
    }
    return list;
}
