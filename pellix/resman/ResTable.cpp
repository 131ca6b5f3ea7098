#include "pellix/resman/ResTable.h"

#include "pellix/base/CPtrList.h"
#include "pellix/base/CResRef.h"
#include "pellix/base/LargeBlocks.h"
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

// One slot per resource: the sort key beside the pointer, so that a walk
// touches only this array. The name key holds the first eight characters
// lower-cased, first character in the highest byte: comparing keys as
// numbers orders names as a case-insensitive text comparison does.
struct Slot {
    int32_t nType;
    uint64_t nName;
    CRes* pRes;
};

bool Less(const Slot& a, int32_t nType, uint64_t nName)
{
    return a.nType != nType ? a.nType < nType : a.nName < nName;
}

bool SlotLess(const Slot& a, const Slot& b)
{
    return Less(a, b.nType, b.nName);
}

// The table: a sorted run followed by resources created since the last walk
// in index order. Creating appends (amortised growth); the tail is sorted and
// merged in only when a walk needs table order, so bulk registration sorts
// once however many resources it creates.
using Slots = std::vector<Slot, CLargeBlockAllocator<Slot>>;

struct Table {
    Slots slots;
    size_t nSorted = 0;

    const Slots& Ordered()
    {
        if (nSorted != slots.size()) {
            const auto middle = slots.begin() + std::ptrdiff_t(nSorted);
            std::stable_sort(middle, slots.end(), SlotLess);
            std::inplace_merge(slots.begin(), middle, slots.end(), SlotLess);
            nSorted = slots.size();
        }
        return slots;
    }
};

Table& TheTable()
{
    static Table s_table;
    return s_table;
}

const Slots& Ordered()
{
    return TheTable().Ordered();
}

// Open-addressing index beside the table: (type, name key) to the resource
// that a search of the sorted table finds first. Look-ups never need the
// table sorted, and a resource is found from the moment it is created.
class ResIndex {
public:
    CRes* Find(int32_t nType, uint64_t nName) const
    {
        if (m_entries.empty())
            return nullptr;
        for (size_t i = Hash(nType, nName) & m_mask;; i = (i + 1) & m_mask) {
            const Entry& e = m_entries[i];
            if (e.pRes == nullptr)
                return nullptr;
            if (e.nName == nName && e.nType == nType)
                return e.pRes;
        }
    }

    // Keeps the resource already indexed under the same key: among equal
    // keys the table's first one wins.
    void Add(int32_t nType, uint64_t nName, CRes* pRes)
    {
        if (Full(m_count + 1))
            Grow(m_count + 1);
        if (Place(m_entries, m_mask, Entry{nName, nType, pRes}))
            ++m_count;
    }

    // Room for nCount keys without growing again.
    void Reserve(size_t nCount)
    {
        if (Full(nCount))
            Grow(nCount);
    }

    void Clear()
    {
        m_entries.clear();
        m_entries.shrink_to_fit();
        m_mask = 0;
        m_count = 0;
    }

private:
    struct Entry {
        uint64_t nName;
        int32_t nType;
        CRes* pRes;
    };

    static size_t Hash(int32_t nType, uint64_t nName)
    {
        // Short names leave the low bytes zero: mix every bit into the low ones.
        uint64_t h = nName ^ (uint64_t(uint32_t(nType)) * 0x9E3779B97F4A7C15ull);
        h = (h ^ (h >> 32)) * 0xD6E8FEB86659FD93ull;
        h = (h ^ (h >> 32)) * 0xD6E8FEB86659FD93ull;
        return size_t(h ^ (h >> 32));
    }

    using Entries = std::vector<Entry, CLargeBlockAllocator<Entry>>;

    static bool Place(Entries& entries, size_t mask, const Entry& add)
    {
        for (size_t i = Hash(add.nType, add.nName) & mask;; i = (i + 1) & mask) {
            Entry& e = entries[i];
            if (e.pRes == nullptr) {
                e = add;
                return true;
            }
            if (e.nName == add.nName && e.nType == add.nType)
                return false;
        }
    }

    // At most three quarters used: linear probing stays short.
    bool Full(size_t nCount) const { return 4 * nCount > 3 * m_entries.size(); }

    void Grow(size_t nCount)
    {
        size_t size = m_entries.empty() ? 1024 : m_entries.size() * 2;
        while (4 * nCount > 3 * size)
            size *= 2;
        Entries bigger(size, Entry{0, 0, nullptr});
        const size_t mask = bigger.size() - 1;
        for (const Entry& e : m_entries)
            if (e.pRes != nullptr)
                Place(bigger, mask, e);
        m_entries.swap(bigger);
        m_mask = mask;
    }

    Entries m_entries;
    size_t m_mask = 0;
    size_t m_count = 0;
};

ResIndex& Index()
{
    static ResIndex s_index;
    return s_index;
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
    // An empty name (a key file may hold one) is all zero bytes.
    return i == 0 ? 0 : key << (8 * (8 - i));
}

// Index of the first slot of the ordered table not below (type, name).
size_t LowerBound(int nType, uint64_t nName)
{
    const Slots& t = Ordered();
    return size_t(std::lower_bound(t.begin(), t.end(), Slot{nType, nName, nullptr}, SlotLess) - t.begin());
}

void Append(CRes* pRes, uint64_t nName)
{
    TheTable().slots.push_back(Slot{pRes->m_nType, nName, pRes});
    Index().Add(pRes->m_nType, nName, pRes);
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

DimmCreateResHook dimmGetCreateResHook()
{
    return g_pCreateHook;
}

CRes* dimmCreateResObject(int nType)
{
    CRes* pRes = g_pCreateHook != nullptr ? g_pCreateHook(nType) : nullptr;
    return pRes != nullptr ? pRes : new CRes();
}

CRes* dimmGetResByName(const char* szName, int nType, int nFlags)
{
    const uint64_t key = NameKey(szName);
    if (CRes* pFound = Index().Find(nType, key))
        return pFound;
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
    Append(pRes, key);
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
    const Slots& t = Ordered();
    for (size_t i = LowerBound(nType, 0); i < t.size() && t[i].nType == nType; ++i)
        if (pFilter == nullptr || pFilter(t[i].pRes) != 0)
            list->AddTail(t[i].pRes->m_pName);
    return list;
}

int dimmResCount()
{
    return int(TheTable().slots.size());
}

CRes* dimmResAt(int nIndex)
{
    const Slots& t = Ordered();
    return nIndex >= 0 && size_t(nIndex) < t.size() ? t[size_t(nIndex)].pRes : nullptr;
}

void dimmAppendResUnsorted(CRes* pRes)
{
    Append(pRes, NameKey(pRes->m_pName));
}

void dimmReserveRes(int nMore)
{
    if (nMore <= 0)
        return;
    Slots& slots = TheTable().slots;
    slots.reserve(slots.size() + size_t(nMore));
    Index().Reserve(slots.size() + size_t(nMore));
}

void dimmSortResTable()
{
    Ordered();
}

void dimmResetResTable()
{
    Table& table = TheTable();
    for (Slot& slot : table.slots) {
        slot.pRes->DropData();
        delete slot.pRes;
    }
    table.slots.clear();
    table.slots.shrink_to_fit();
    table.nSorted = 0;
    Index().Clear();
}

void dimmDropSaveResources()
{
    const int saveSet = dimmGetSaveSetIndex();
    int dropped = 0;
    for (const Slot& slot : Ordered()) {
        CRes* pRes = slot.pRes;
        if (pRes->m_nFolderIndex == saveSet) {
            pRes->DropData();
            pRes->m_nMemberIndex = -1;
            pRes->m_nFolderIndex = -1;
            ++dropped;
        }
    }
    // Only the dropped resources lost their binding: with none, every
    // binding a rescan would make is already in place.
    if (dropped > 0)
        dimmScanOverrides("*", "*");
}

void dimmDropGraphics()
{
    for (const Slot& slot : Ordered()) {
        CRes* pRes = slot.pRes;
        const int t = pRes->m_nType;
        if (t == RESTYPE_BMP || t == RESTYPE_MOS || t == RESTYPE_WBM || t == RESTYPE_TTF)
            pRes->DropData();
    }
}

void dimmDropSounds()
{
    for (const Slot& slot : Ordered())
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
        for (const Slot& slot : Ordered())
            if (slot.nType == nType && (name[0] == '\0' || slot.nName == NameKey(name)))
                slot.pRes->DropData();
    }
    dimmRescanFolder(szFolder, szName != nullptr && szName[0] != '\0' ? szName : "*", dimmTypeToExtension(nType));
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
