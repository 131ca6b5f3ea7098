/*
 * Accepts or refuses game files by their first eight bytes, four of signature and four of version.
 * The Parse methods keep nothing from the data; their result only says whether it is of the
 * expected kind, and each refusal is logged. Most go through Check, which joins the comparison and
 * the log line, and the area and effect types then also ask for a minimum size.
 */
#include "pellix/res/CResGameFiles.h"

#include "pellix/base/PellixLog.h"

#include <cstring>

namespace {

// The null entry ends each list; ResHasSignature has no other stop.
const char* const kV10[] = {"V1.0", nullptr};
const char* const kCharacterVersions[] = {"V1.0", "V2.1", "V2.0", nullptr};
const char* const kGameVersions[] = {"V2.0", "V2.1", "V1.1", nullptr};
const char* const kEffectVersions[] = {"V2.0", nullptr};

} // namespace

bool ResHasSignature(const void* pData, int nSize, const char* szSignature, const char* const* ppVersions)
{
    // Null and size are tested first, so that memcmp and the version comparison stay within the
    // eight bytes. Spaces count: "CRE " needs its fourth byte to be a blank.
    if (pData == nullptr || nSize < 8 || memcmp(pData, szSignature, 4) != 0)
        return false;
    const char* version = static_cast<const char*>(pData) + 4;
    for (; *ppVersions != nullptr; ++ppVersions)
        if (memcmp(version, *ppVersions, 4) == 0)
            return true;
    return false;
}

void ResLogBadSignature(const CRes& res, const void* pData, const char* szExpected)
{
    // The bytes found, printable ones only: a damaged file may hold anything.
    char found[9] = {};
    const auto* bytes = static_cast<const unsigned char*>(pData);
    // Bytes past the data become '\0' and end the text early: the three bytes 'C', 'R', 0x01 are
    // logged as "CR?". The ninth element stays zero as terminator.
    for (int i = 0; i < 8; ++i)
        found[i] = bytes != nullptr && i < res.m_nSize ? (bytes[i] >= 0x20 && bytes[i] < 0x7F ? char(bytes[i]) : '?')
                                                       : '\0';
    PellixLog("%s refused: not a \"%s\" file (starts \"%s\", %d bytes)", res.GetLabel().c_str(), szExpected, found,
              res.m_nSize);
}

namespace {

bool Check(const CRes& res, const void* pData, const char* szSignature, const char* const* ppVersions,
           const char* szExpected)
{
    if (ResHasSignature(pData, res.m_nSize, szSignature, ppVersions))
        return true;
    ResLogBadSignature(res, pData, szExpected);
    return false;
}

} // namespace

bool CResCRE::Parse(void* pData)
{
    return Check(*this, pData, "CRE ", kV10, "CRE V1.0");
}

bool CResCHR::Parse(void* pData)
{
    return Check(*this, pData, "CHR ", kCharacterVersions, "CHR V1.0, V2.0 or V2.1");
}

bool CResArea::Parse(void* pData)
{
    // Signature first, so that short data of another kind is logged as a bad signature and not as
    // a short area.
    if (!Check(*this, pData, "AREA", kV10, "AREA V1.0"))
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
    return Check(*this, pData, "GAME", kGameVersions, "GAME V2.0, V2.1 or V1.1");
}

bool CResStore::Parse(void* pData)
{
    // Check is not used here: it would log a refusal on the first signature before the second was
    // tried.
    if (ResHasSignature(pData, m_nSize, "STOR", kV10) || ResHasSignature(pData, m_nSize, "STOO", kV10))
        return true;
    ResLogBadSignature(*this, pData, "STOR V1.0 or STOO V1.0");
    return false;
}

bool CResDLG::Parse(void* pData)
{
    return Check(*this, pData, "DLG ", kV10, "DLG V1.0");
}

bool CResWorldMap::Parse(void* pData)
{
    return Check(*this, pData, "WMAP", kV10, "WMAP V1.0");
}

bool CResEffect::Parse(void* pData)
{
    if (!Check(*this, pData, "EFF ", kEffectVersions, "EFF V2.0"))
        return false;
    // The signature covers 8 bytes; the one effect record follows it and is
    // read whole, so shorter data is refused like data of another kind.
    if (m_nSize < 272) {
        PellixLog("%s refused: %d bytes is shorter than the 272-byte effect file", GetLabel().c_str(), m_nSize);
        return false;
    }
    return true;
}
