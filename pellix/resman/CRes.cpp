/*
 * Takes a resource from a bare name to located bytes to a parsed form, and back again. Demand
 * calls Locate to find the bytes and then Parse, and records either outcome so that neither step
 * is repeated on the same data. SetData and LoadFromFile put in new heap data by way of DropData,
 * which uses m_bOwned to choose between freeing a block and unmapping a view. Whoever fills
 * m_pData must therefore set that flag to match.
 */
#include "pellix/resman/CRes.h"

#include "pellix/base/CResRef.h"
#include "pellix/resman/CMappedFile.h"
#include "pellix/resman/ContentArchives.h"
#include "pellix/resman/KeyFile.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResTable.h"
#include "pellix/resman/ResTypes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

CRes::CRes()
    : m_pName("")
    , m_nType(0)
    , m_nLocator(0)
    , m_nMemberIndex(-1)
    , m_nFolderIndex(-1)
    , m_pData(nullptr)
    , m_nSize(0)
    , m_nCount(0)
    , m_bOwned(0)
    , m_bParsed(0)
    , m_bFromKey(0)
    , m_bParseFailed(0)
{
}

CRes::~CRes() = default;

// The base class has no parsed form, so any located bytes count as parsed and Demand hands them
// out unchanged.
bool CRes::Parse(void*)
{
    return true;
}

void CRes::ReleaseParsedData() {}

CResRef CRes::GetResRef()
{
    return CResRef(m_pName);
}

void* CRes::Demand(CRes* pRes)
{
    return pRes != nullptr ? pRes->Demand() : nullptr;
}

void* CRes::Demand()
{
    if (m_bParsed)
        return m_pData;
    Locate();
    // Data that failed to parse stays failed until it is replaced: parsing
    // (and logging) the same damaged bytes at every demand helps nobody.
    if (m_pData != nullptr && !m_bParsed && !m_bParseFailed) {
        m_bParsed = Parse(m_pData) ? 1 : 0;
        m_bParseFailed = m_bParsed ? 0 : 1;
    }
    return m_bParsed ? m_pData : nullptr;
}

// The sources have a fixed rank: an archive member beats an override folder, which beats the key
// locator. The indexes survive DropData, so a later Demand searches by the same rank.
void CRes::Locate()
{
    if (m_pData != nullptr)
        return;
    if (m_nMemberIndex >= 0) {
        dimmMapArchiveMember(m_nMemberIndex, m_view);
        // Success is read from the mapping pointer. The data begins m_nOffset bytes into the
        // mapping, so unmapping needs the whole view and not m_pData.
        if (m_view.m_pMapping != nullptr) {
            m_pData = static_cast<char*>(m_view.m_pMapping) + m_view.m_nOffset;
            m_nSize = int(m_view.m_nSize);
            m_nCount = 1;
            m_bOwned = 0;
        }
    } else if (m_nFolderIndex >= 0) {
        const std::string folder = dimmGetOverridePath(m_nFolderIndex);
        const std::string path = folder + "/" + m_pName + "." + dimmTypeToExtension(m_nType);
        LoadFromFile(path.c_str(), m_nFolderIndex, false);
    } else {
        dimmLocateByLocator(this);
    }
}

void CRes::SetData(void* pData, int nSize, bool bTagSaveSet, bool bCopy)
{
    // The old data goes before the copy is made, so pData must not point into it.
    DropData();
    if (bCopy) {
        // At least one byte is requested because malloc(0) may return null, and a null m_pData
        // means "not located".
        void* block = malloc(nSize > 0 ? size_t(nSize) : 1);
        if (nSize > 0)
            memcpy(block, pData, size_t(nSize));
        pData = block;
    }
    m_pData = pData;
    m_nSize = nSize;
    m_nCount = 1;
    m_bOwned = 1;
    m_nFolderIndex = bTagSaveSet ? dimmGetSaveSetIndex() : -1;
}

void CRes::DropData()
{
    // Cleared ahead of the null check, so the mark goes even when no data is present.
    m_bParseFailed = 0;
    if (m_pData == nullptr)
        return;
    // Runs while the bytes are still there, and also for data that was never parsed, so overrides
    // must cope with having nothing to release.
    ReleaseParsedData();
    if (m_bOwned)
        free(m_pData);
    else
        CMappedFile::Unmap(m_view);
    m_pData = nullptr;
    m_nSize = 0;
    m_bOwned = 0;
    m_bParsed = 0;
}

bool CRes::LoadFromFile(const char* szPath, int nFolderIndex, bool bTagSaveSet)
{
    FILE* f = dimmOpenFileNoCase(szPath, "rb");
    if (f == nullptr)
        return false;
    long size = -1;
    if (fseek(f, 0, SEEK_END) == 0)
        size = ftell(f);
    if (size < 0 || size > 0x7FFFFFFF || fseek(f, 0, SEEK_SET) != 0) {
        fclose(f);
        return false;
    }
    void* block = malloc(size > 0 ? size_t(size) : 1);
    const bool ok = size == 0 || fread(block, 1, size_t(size), f) == size_t(size);
    fclose(f);
    if (!ok) {
        free(block);
        return false;
    }
    // The old data is dropped only once the whole file has been read; each failure above returns
    // with it untouched.
    DropData();
    m_pData = block;
    m_nSize = int(size);
    m_nCount = 1;
    m_bOwned = 1;
    m_nFolderIndex = bTagSaveSet ? dimmGetSaveSetIndex() : nFolderIndex;
    return true;
}

std::string CRes::GetLabel() const
{
    if (m_pName == nullptr || m_pName[0] == '\0')
        return "(unnamed)";
    const char* extension = dimmTypeToExtension(m_nType);
    return extension[0] != '\0' ? std::string(m_pName) + "." + extension : std::string(m_pName);
}

bool CRes::WriteToFolder(const char* szFolder)
{
    return dimmWriteResFile(szFolder, m_pName, m_nType, m_pData, m_nSize);
}

bool CRes::WriteDataToFolder(const char* szFolder, const void* pData, int nSize)
{
    return dimmWriteResFile(szFolder, m_pName, m_nType, pData, nSize);
}
