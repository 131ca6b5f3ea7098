/*
 * Fills the given string table: the engine's references come from a 2DA table, then both talk
 * tables are opened and the display option is read.
 */
#include "pellix/res/EngineStrings.h"

#include "pellix/base/CResRef.h"
#include "pellix/res/C2DATable.h"
#include "pellix/res/CStringTable.h"
#include "pellix/settings/PellixSettings.h"

#include <algorithm>

void PellixLoadStringTables(CStringTable& table)
{
    C2DATable engine;
    engine.Load(CResRef("ENGINEST"));
    uint32_t strrefs[CStringTable::kEngineCount] = {};
    // Bounded by the fixed array as well as by the table: of 1400 rows, those from 1335 up would
    // be ignored.
    const int rows = std::min<int>(engine.GetRowCount(), int(CStringTable::kEngineCount));
    for (int row = 0; row < rows; ++row)
        strrefs[row] = uint32_t(engine.GetAtLong(0, row));
    table.SetEngineStrings(CStringTable::kEngineBase, CStringTable::kEngineCount, strrefs);
    table.OpenFile(0, "install:/dialog.tlk");
    table.OpenFile(1, "install:/dialogf.tlk");
    table.m_bStrrefOn = GetPrivateProfileInt("Program Options", "Strref On", 0) != 0;
}
