/*
 * Fills the rule tables while a CRuleTables is constructed and releases the ones loaded by name
 * when it is destroyed. The table loads share one budget of cells, m_startCellsLeft, which
 * LoadCounted lowers. LoadTables must run first, since rows of SMTABLES and KitList name further
 * tables; those go through NamedTable, which keeps one copy per name in m_namedTables. The
 * remaining steps read a local table, copy its cells into members and let it go.
 */
#include "tarvon/rules/CRuleTables.h"

#include "tarvon/rules/RuleKeys.h"

#include "pellix/base/DataBudgets.h"

#include <algorithm>
#include <cstdlib>

// 15 ticks a second, 60 seconds a minute, 5 minutes a game hour.
const int32_t TIME_REST_LENGTH = 15 * 60 * 5 * 8;
const int32_t TIME_HALF_REST = 15 * 60 * 5 * 4;

int32_t g_saveNameCount = 0;

CRuleTables::CRuleTables() : CRuleTables(kMaxStartupTableCells) {}

CRuleTables::CRuleTables(uint64_t startCellBudget) : m_startCellsLeft(startCellBudget)
{
    // The order also sets who gets the budget: a later step has only the cells that earlier ones
    // left.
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
    // These pointers are borrowed from m_namedTables, so they are cleared, not deleted.
    for (C2DATable*& table : m_kitAbilityTables)
        table = nullptr;
    delete[] m_smTables;
    m_smTables = nullptr;
    m_namedTables.clear();
}

void CRuleTables::LoadCounted(C2DATable& table, const CResRef& name)
{
    table.Load(name, m_startCellsLeft);
    // The subtraction is capped because the budget is unsigned: with 100 cells left, a table of 4
    // columns and 30 rows leaves 0 instead of wrapping.
    m_startCellsLeft -= std::min<uint64_t>(m_startCellsLeft,
                                           uint64_t(table.GetColumnCount()) * uint64_t(table.GetRowCount()));
}

// Data rows may name one table many times (even the table that names them):
// each name is loaded once, so the work and memory follow the distinct
// tables, not the rows.
C2DATable* CRuleTables::NamedTable(const CResRef& name)
{
    std::unique_ptr<C2DATable>& table = m_namedTables[std::string(name.GetResRefStr().GetString())];
    if (table == nullptr) {
        table = std::make_unique<C2DATable>();
        LoadCounted(*table, name);
    }
    // The table lives on the heap, so this pointer stays valid when later names make the map
    // rehash.
    return table.get();
}

void CRuleTables::LoadTables()
{
#define RULE_LOAD_TABLE(name) LoadCounted(m_tab##name, CResRef(RuleNames::TAB_##name));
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
    LoadCounted(table, CResRef(RuleNames::PPBEHAVE));
    // The cast keeps the low 8 bits, so a cell of 256 is stored as 0.
    for (int i = 0; i < 3; ++i)
        m_ppBehave[i] = uint8_t(std::atoi(table.GetAtPosition(0, i)));
}

void CRuleTables::LoadConcentration()
{
    C2DATable table;
    LoadCounted(table, CResRef(RuleNames::CONCENTR));
    m_nConcentration = std::atoi(table.GetAtPosition(0, 0));
}

void CRuleTables::LoadSMTables()
{
    m_nSMTables = m_tabSMTABLES.GetRowCount();
    m_smTables = new C2DATable*[size_t(m_nSMTables)];
    for (int i = 0; i < m_nSMTables; ++i)
        m_smTables[i] = NamedTable(CResRef(m_tabSMTABLES.GetAtPosition(0, i)));
}

int32_t CRuleTables::KitListRowLimit() const
{
    // Row 0 of KitList stands for no kit and gets no table.
    return std::min<int32_t>(m_tabKitList.GetRowCount() - 1, kKitAbilityTableCount);
}

void CRuleTables::LoadKitAbilityTables()
{
    // With 40 rows the limit is 39 and entry 0 comes from row 1; an empty KitList gives -1 and the
    // loop does not run.
    const int32_t limit = KitListRowLimit();
    for (int32_t k = 0; k < limit; ++k)
        m_kitAbilityTables[k] = NamedTable(CResRef(m_tabKitList.GetAtPosition(4, k + 1)));
}

void CRuleTables::LoadDamageTypes()
{
    C2DATable table;
    LoadCounted(table, CResRef(RuleNames::DMGTYPES));
    // Entries past the table's last row keep their initial values.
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
    LoadCounted(table, CResRef(RuleNames::SPEECH));
    const int rows = std::min<int>(table.GetRowCount(), kSpeechRowCount);
    for (int i = 0; i < rows; ++i) {
        // First 70 with count 4 sums to 74 and is kept; with count 5 it reaches 75, so both are
        // stored as 0.
        const int32_t first = std::atoi(table.GetAtPosition(0, i));
        const int32_t count = std::atoi(table.GetAtPosition(1, i));
        // A range must lie inside the sound set; the sum is taken wide so
        // large cells cannot wrap into range.
        const bool inside = first >= 0 && count >= 0 && int64_t(first) + int64_t(count) < kSoundSetSize;
        m_speechFirst[i] = inside ? first : 0;
        m_speechCount[i] = inside ? count : 0;
    }
}
