#include "pellix/res/CResGameFiles.h"

#include "pellix/base/PellixLog.h"

#include <cstring>

namespace {

const char* const kV10[] = {"V1.0", nullptr};
const char* const kCharacterVersions[] = {"V1.0", "V2.1", "V2.0", nullptr};
const char* const kGameVersions[] = {"V2.0", "V2.1", "V1.1", nullptr};
const char* const kEffectVersions[] = {"V2.0", nullptr};

} // namespace

bool ResHasSignature(const void* pData, int nSize, const char* szSignature, const char* const* ppVersions)
{
    if (pData == nullptr || nSize < 8 || memcmp(pData, szSignature, 4) != 0)
        return false;
    const char* version = static_cast<const char*>(pData) + 4;
    for (; *ppVersions != nullptr; ++ppVersions)
        if (memcmp(version, *ppVersions, 4) == 0)
            return true;
    return false;
}

bool CResCRE::Parse(void* pData)
{
    return ResHasSignature(pData, m_nSize, "CRE ", kV10);
}

bool CResCHR::Parse(void* pData)
{
    return ResHasSignature(pData, m_nSize, "CHR ", kCharacterVersions);
}

bool CResArea::Parse(void* pData)
{
    if (!ResHasSignature(pData, m_nSize, "AREA", kV10))
        return false;
    // Every section is found through the 284-byte header: shorter data is
    // refused like data of another kind.
    if (m_nSize < 284) {
        PellixLog("Area %s: refused, %d bytes is shorter than the 284-byte header", m_pName ? m_pName : "", m_nSize);
        return false;
    }
    return true;
}

bool CResGame::Parse(void* pData)
{
    return ResHasSignature(pData, m_nSize, "GAME", kGameVersions);
}

bool CResStore::Parse(void* pData)
{
    return ResHasSignature(pData, m_nSize, "STOR", kV10) || ResHasSignature(pData, m_nSize, "STOO", kV10);
}

bool CResDLG::Parse(void* pData)
{
    return ResHasSignature(pData, m_nSize, "DLG ", kV10);
}

bool CResWorldMap::Parse(void* pData)
{
    return ResHasSignature(pData, m_nSize, "WMAP", kV10);
}

bool CResEffect::Parse(void* pData)
{
    return ResHasSignature(pData, m_nSize, "EFF ", kEffectVersions);
}
