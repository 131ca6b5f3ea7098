// Which dream a rest may show: the dreams are numbered by chapter, and a
// chapter has one when its dream text table exists.
#include "tarvon/screens/CScreenChapter.h"

#include "pellix/base/CString.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/game/GameVariables.h"
#include "tarvon/game/CVariableHash.h"

namespace {

constexpr int kTableType = 1012;

} // namespace

int32_t CScreenChapter::GetNextDream(int32_t current, int32_t chapter)
{
    for (int32_t n = current + 1; n <= chapter; ++n) {
        CString name;
        name.Format("DRMTXT%d", n);
        if (dimmGetResByName(name.GetString(), kTableType, 0) != nullptr)
            return n;
    }
    return -1;
}

bool CScreenChapter::StartDreamScreen(int32_t inStore, const CString& name)
{
    m_nEngineState = inStore ? 2 : 1;
    CString table = name;
    if (table.IsEmpty()) {
        const CVariable* dream = GameFindGlobal("DREAM");
        table.Format("DRMTXT%d", dream ? dream->m_intValue : 0);
    }
    if (dimmGetResByName(table.GetString(), kTableType, 0) == nullptr)
        return false;
    m_sTextTable = table;
    return true;
}
