/*
 * Turns a demanded resource into a string; its m_nSize sets the length, so zero bytes survive.
 */
#include "tests/pellix/resman/ResmanFixture.h"

#include "pellix/resman/ResTable.h"

std::string DemandText(const char* szName, int nType)
{
    CRes* pRes = dimmGetResByName(szName, nType, 0);
    const char* data = static_cast<const char*>(CRes::Demand(pRes));
    return data != nullptr ? std::string(data, size_t(pRes->m_nSize)) : std::string();
}
