#include "pellix/resman/ResTable.h"

#include "pellix/base/CPtrList.h"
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

// One slot per resource: the sort key beside the pointer, so that a search
// touches only this array. The name key holds the first eight characters
// lower-cased, first character in the highest byte: comparing keys as
// numbers orders names as a case-insensitive text comparison does.
struct Slot {
    int32_t nType;
    uint64_t nName;
    CRes* pRes;
};

std::vector<Slot>& Table()
{
    static std::vector<Slot> s_table;
    return s_table;
}

DimmCreateResHook g_pCreateHook = nullptr;

uint64_t NameKey(const char* szName)
{
    uint64_t key = 0;
    int i = 0;
    for (; i < 8 && szName != nullptr && szName[i] != '\0'; ++i) {
        const uint8_t c = uint8_t(szName[i]);
        key = (key << 8) | uint8_t(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
    return key << (8 * (8 - i));
}

bool Less(const Slot& a, int32_t nType, uint64_t nName)
{
    return a.nType != nType ? a.nType < nType : a.nName < nName;
}

// Index of the first slot not below (type, name).
size_t LowerBound(int nType, uint64_t nName)
{
    // Branch-free halving: the loads of the next step do not wait on a
    // mispredicted comparison.
    const std::vector<Slot>& t = Table();
    const Slot* base = t.data();
    size_t n = t.size();
    if (n == 0)
        return 0;
    while (n > 1) {
        const size_t half = n / 2;
        __builtin_prefetch(base + half / 2);
        __builtin_prefetch(base + half + half / 2);
        base = Less(base[half], nType, nName) ? base + half : base;
        n -= half;
    }
    return size_t(base - t.data()) + (Less(*base, nType, nName) ? 1 : 0);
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
    const uint64_t key = NameKey(szName);
    std::vector<Slot>& t = Table();
    const size_t at = LowerBound(nType, key);
    if (at < t.size() && t[at].nType == nType && t[at].nName == key)
        return t[at].pRes;
    if ((nFlags & DIMM_CREATE) == 0)
        return nullptr;
    char name[9];
    CopyName(szName, name);
    CRes* pRes = dimmCreateResObject(nType);
    pRes->m_pName = dimmInternResName(name);
    pRes->m_nType = nType;
    pRes->m_nLocator = 0;
    pRes->m_nMemberIndex = -1;
    pRes->m_nFolderIndex = -1;
    if (t.size() == t.capacity())
        t.reserve(t.size() + 16);
    t.insert(t.begin() + std::ptrdiff_t(at), Slot{nType, key, pRes});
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

CStringList* dimmListRes(int nType, DimmResFilter pFilter)
{
    CStringList* list = new CStringList(10);
    const std::vector<Slot>& t = Table();
    for (size_t i = LowerBound(nType, 0); i < t.size() && t[i].nType == nType; ++i)
        if (pFilter == nullptr || pFilter(t[i].pRes) != 0)
            list->AddTail(t[i].pRes->m_pName);
    return list;
}

int dimmResCount()
{
    return int(Table().size());
}

CRes* dimmResAt(int nIndex)
{
    return nIndex >= 0 && size_t(nIndex) < Table().size() ? Table()[size_t(nIndex)].pRes : nullptr;
}

void dimmAppendResUnsorted(CRes* pRes)
{
    Table().push_back(Slot{pRes->m_nType, NameKey(pRes->m_pName), pRes});
}

void dimmSortResTable()
{
    std::stable_sort(Table().begin(), Table().end(),
                     [](const Slot& a, const Slot& b) { return Less(a, b.nType, b.nName); });
}

void dimmResetResTable()
{
    for (Slot& slot : Table()) {
        slot.pRes->DropData();
        delete slot.pRes;
    }
    Table().clear();
    Table().shrink_to_fit();
}

void dimmDropSaveResources()
{
    const int saveSet = dimmGetSaveSetIndex();
    for (const Slot& slot : Table()) {
        CRes* pRes = slot.pRes;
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
    for (const Slot& slot : Table()) {
        CRes* pRes = slot.pRes;
        const int t = pRes->m_nType;
        if (t == RESTYPE_BMP || t == RESTYPE_MOS || t == RESTYPE_WBM || t == RESTYPE_TTF)
            pRes->DropData();
    }
}

void dimmDropSounds()
{
    for (const Slot& slot : Table())
        if (slot.pRes->m_nType == RESTYPE_WAV)
            slot.pRes->DropData();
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
        for (const Slot& slot : Table())
            if (slot.nType == nType && (name[0] == '\0' || slot.nName == NameKey(name)))
                slot.pRes->DropData();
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
