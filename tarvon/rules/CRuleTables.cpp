#include "tarvon/rules/CRuleTables.h"

#include "tarvon/rules/RuleKeys.h"

#include <algorithm>
#include <cstdlib>

// 15 ticks a second, 60 seconds a minute, 5 minutes a game hour.
const int32_t TIME_REST_LENGTH = 15 * 60 * 5 * 8;
const int32_t TIME_HALF_REST = 15 * 60 * 5 * 4;

int32_t g_saveNameCount = 0;

CRuleTables::CRuleTables()
{
    LoadTables();
    LoadBehaviour();
    LoadConcentration();
    LoadSMTables();
    LoadKitAbilityTables();
    LoadDamageTypes();
    LoadSpeech();
}

CRuleTables::~CRuleTables()
{
    for (C2DATable*& table : m_kitAbilityTables) {
        delete table;
        table = nullptr;
    }
    // delete[] destroys the elements last first.
    delete[] m_smTables;
    m_smTables = nullptr;
}

void CRuleTables::LoadTables()
{
#define RULE_LOAD_TABLE(name) m_tab##name.Load(CResRef(RuleNames::TAB_##name));
#define RULE_LOAD_IDS(name, index) m_ids##name.LoadList(CResRef(RuleNames::IDS_##name), index);
    RULE_TABLES_LOAD_ORDER(RULE_LOAD_TABLE, RULE_LOAD_IDS)
    g_saveNameCount = m_tabSAVENAME.GetRowCount();
    RULE_TABLES_LOAD_ORDER_AFTER_SAVENAME(RULE_LOAD_TABLE, RULE_LOAD_IDS)
#undef RULE_LOAD_TABLE
#undef RULE_LOAD_IDS
}

void CRuleTables::LoadBehaviour()
{
    C2DATable table;
    table.Load(CResRef(RuleNames::PPBEHAVE));
    for (int i = 0; i < 3; ++i)
        m_ppBehave[i] = uint8_t(std::atoi(table.GetAtPosition(0, i)));
}

void CRuleTables::LoadConcentration()
{
    C2DATable table;
    table.Load(CResRef(RuleNames::CONCENTR));
    m_nConcentration = std::atoi(table.GetAtPosition(0, 0));
}

void CRuleTables::LoadSMTables()
{
    m_nSMTables = m_tabSMTABLES.GetRowCount();
    m_smTables = new C2DATable[size_t(m_nSMTables)];
    for (int i = 0; i < m_nSMTables; ++i)
        m_smTables[i].Load(CResRef(m_tabSMTABLES.GetAtPosition(0, i)));
}

int32_t CRuleTables::KitListRowLimit() const
{
    // Row 0 of KitList stands for no kit and gets no table.
    return std::min<int32_t>(m_tabKitList.GetRowCount() - 1, kKitAbilityTableCount);
}

void CRuleTables::LoadKitAbilityTables()
{
    const int32_t limit = KitListRowLimit();
    for (int32_t k = 0; k < limit; ++k) {
        m_kitAbilityTables[k] = new C2DATable;
        m_kitAbilityTables[k]->Load(CResRef(m_tabKitList.GetAtPosition(4, k + 1)));
    }
}

void CRuleTables::LoadDamageTypes()
{
    C2DATable table;
    table.Load(CResRef(RuleNames::DMGTYPES));
    const int rows = std::min<int>(table.GetRowCount(), kDamageTypeCount);
    for (int j = 0; j < rows; ++j) {
        m_dmgTypeRes0[j] = table.GetAtPosition(0, j);
        m_dmgTypeRes1[j] = table.GetAtPosition(1, j);
        m_dmgTypeRes2[j] = table.GetAtPosition(2, j);
        m_dmgTypeValue[j] = std::atoi(table.GetAtPosition(3, j));
    }
}

void CRuleTables::LoadSpeech()
{
    C2DATable table;
    table.Load(CResRef(RuleNames::SPEECH));
    const int rows = std::min<int>(table.GetRowCount(), kSpeechRowCount);
    for (int i = 0; i < rows; ++i) {
        const int32_t first = std::atoi(table.GetAtPosition(0, i));
        const int32_t count = std::atoi(table.GetAtPosition(1, i));
        // A range must lie inside the sound set; the sum is taken wide so
        // large cells cannot wrap into range.
        const bool inside = first >= 0 && count >= 0 && int64_t(first) + int64_t(count) < kSoundSetSize;
        m_speechFirst[i] = inside ? first : 0;
        m_speechCount[i] = inside ? count : 0;
    }
}
