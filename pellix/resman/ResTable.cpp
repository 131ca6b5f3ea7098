#include "pellix/resman/ResTable.h"

#include "pellix/base/CResRef.h"
#include "pellix/resman/ResNames.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResTypes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

std::vector<CRes*>& Table()
{
    static std::vector<CRes*> s_table;
    return s_table;
}

DimmCreateResHook g_pCreateHook = nullptr;

// Type first, then the name without regard to case.
int Compare(int nTypeA, const char* szA, int nTypeB, const char* szB)
{
    if (nTypeA != nTypeB)
        return nTypeA < nTypeB ? -1 : 1;
    return strcasecmp(szA, szB);
}

// Index of the first entry not below (type, name).
size_t LowerBound(int nType, const char* szName)
{
    const std::vector<CRes*>& t = Table();
    size_t lo = 0, hi = t.size();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (Compare(t[mid]->m_nType, t[mid]->m_pName, nType, szName) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// The name as text: at most eight characters.
void CopyName(const char* szName, char out[9])
{
    size_t n = 0;
    while (szName != nullptr && n < 8 && szName[n] != '\0') {
        out[n] = szName[n];
        ++n;
    }
    out[n] = '\0';
}

} // namespace

void dimmSetCreateResHook(DimmCreateResHook pHook)
{
    g_pCreateHook = pHook;
}

CRes* dimmCreateResObject(int nType)
{
    CRes* pRes = g_pCreateHook != nullptr ? g_pCreateHook(nType) : nullptr;
    return pRes != nullptr ? pRes : new CRes();
}

CRes* dimmGetResByName(const char* szName, int nType, int nFlags)
{
    char name[9];
    CopyName(szName, name);
    std::vector<CRes*>& t = Table();
    const size_t at = LowerBound(nType, name);
    if (at < t.size() && Compare(t[at]->m_nType, t[at]->m_pName, nType, name) == 0)
        return t[at];
    if ((nFlags & DIMM_CREATE) == 0)
        return nullptr;
    CRes* pRes = dimmCreateResObject(nType);
    pRes->m_pName = dimmInternResName(name);
    pRes->m_nType = nType;
    pRes->m_nLocator = 0;
    pRes->m_nMemberIndex = -1;
    pRes->m_nFolderIndex = -1;
    if (t.size() == t.capacity())
        t.reserve(t.size() + 16);
    t.insert(t.begin() + std::ptrdiff_t(at), pRes);
    return pRes;
}

CRes* dimmGetRes(const CResRef& name, int nType, int nFlags)
{
    char text[9];
    memcpy(text, name.GetResRef(), 8);
    text[8] = '\0';
    return dimmGetResByName(text, nType, nFlags);
}

bool dimmResExists(const char* szName, int nType)
{
    return dimmGetResByName(szName, nType, 0) != nullptr;
}

uint32_t dimmGetResLocator(const char* szName, int nType)
{
    const CRes* pRes = dimmGetResByName(szName, nType, 0);
    return pRes != nullptr ? pRes->m_nLocator : 0xFFFFFFFFu;
}

void dimmReleaseRes(CRes*) {}

int dimmResCount()
{
    return int(Table().size());
}

CRes* dimmResAt(int nIndex)
{
    return nIndex >= 0 && size_t(nIndex) < Table().size() ? Table()[size_t(nIndex)] : nullptr;
}

void dimmAppendResUnsorted(CRes* pRes)
{
    Table().push_back(pRes);
}

void dimmSortResTable()
{
    std::stable_sort(Table().begin(), Table().end(), [](const CRes* a, const CRes* b) {
        return Compare(a->m_nType, a->m_pName, b->m_nType, b->m_pName) < 0;
    });
}

void dimmResetResTable()
{
    for (CRes* pRes : Table()) {
        pRes->DropData();
        delete pRes;
    }
    Table().clear();
    Table().shrink_to_fit();
}

void dimmDropSaveResources()
{
    const int saveSet = dimmGetSaveSetIndex();
    for (CRes* pRes : Table()) {
        if (pRes->m_nFolderIndex == saveSet) {
            pRes->DropData();
            pRes->m_nMemberIndex = -1;
            pRes->m_nFolderIndex = -1;
        }
    }
    dimmScanOverrides("*", "*");
}

void dimmDropGraphics()
{
    for (CRes* pRes : Table()) {
        const int t = pRes->m_nType;
        if (t == RESTYPE_BMP || t == RESTYPE_MOS || t == RESTYPE_WBM || t == RESTYPE_TTF)
            pRes->DropData();
    }
}

void dimmDropSounds()
{
    for (CRes* pRes : Table())
        if (pRes->m_nType == RESTYPE_WAV)
            pRes->DropData();
    dimmScanOverrides("*", "*");
}

namespace {

// folder + "/" + name + "." + extension, roots resolved.
std::string ResFilePath(const char* szFolder, const char* szName, int nType)
{
    std::string path = std::string(szFolder) + "/" + szName + "." + dimmTypeToExtension(nType);
    const char* resolved = dimmResolvePath(path.c_str());
    return resolved != nullptr ? resolved : path;
}

bool WriteWholeFile(const std::string& path, const void* pData, int nSize)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    bool ok = nSize <= 0 || fwrite(pData, 1, size_t(nSize), f) == size_t(nSize);
    ok = fclose(f) == 0 && ok;
    return ok;
}

bool WriteResFile(const char* szFolder, const char* szName, int nType, const void* pData, int nSize, bool bReplace)
{
    bool ok = dimmCreateDirectories(szFolder);
    if (ok)
        ok = WriteWholeFile(ResFilePath(szFolder, szName, nType), pData, nSize);
    if (bReplace) {
        char name[9];
        CopyName(szName, name);
        for (CRes* pRes : Table())
            if (pRes->m_nType == nType && (name[0] == '\0' || strcasecmp(pRes->m_pName, name) == 0))
                pRes->DropData();
    }
    dimmScanOverrides(szName != nullptr && szName[0] != '\0' ? szName : "*", dimmTypeToExtension(nType));
    return ok;
}

} // namespace

bool dimmWriteResFile(const char* szFolder, const char* szName, int nType, const void* pData, int nSize)
{
    return WriteResFile(szFolder, szName, nType, pData, nSize, false);
}

bool dimmReplaceResFile(const char* szFolder, const char* szName, int nType, const void* pData, int nSize)
{
    return WriteResFile(szFolder, szName, nType, pData, nSize, true);
}

bool dimmDeleteResFile(const char* szFolder, const char* szName, int nType)
{
    return dimmDeleteFile(ResFilePath(szFolder, szName, nType).c_str());
}
