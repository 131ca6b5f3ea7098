/*
 * Finds, adds, removes and walks string pairs held in singly linked bucket chains. An association
 * leaves the free list through NewAssoc, is linked into its bucket by operator[], and goes back
 * through FreeAssoc once RemoveKey has unlinked it; its two strings are alive just for that time.
 * The table size outlasts the table itself, so a map that has emptied allocates the same number of
 * buckets at its next insertion.
 */
#include "pellix/base/CMapStringToString.h"

#include <cstdlib>
#include <cstring>
#include <new>

CMapStringToString::CMapStringToString(int blockSize)
    : m_nBlockSize(blockSize)
{
}

CMapStringToString::~CMapStringToString()
{
    RemoveAll();
}

// For "ab" the hash is 97, then 97 * 33 + 98 = 3299, which falls in bucket 1 of 17. Bytes above
// 127 count as negative and wrap modulo 2^32.
uint32_t CMapStringToString::HashKey(const char* key)
{
    uint32_t hash = 0;
    for (; *key != '\0'; ++key)
        hash = hash * 33 + uint32_t(int32_t(static_cast<signed char>(*key)));
    return hash;
}

// Dropping the array drops the chains in it, and a new size moves keys to other buckets, hence the
// need for an empty map. Without allocNow the first insertion allocates.
void CMapStringToString::InitHashTable(uint32_t size, bool allocNow)
{
    if (size == 0)
        size = 1; // a bucket index is taken modulo the size
    std::free(m_pHashTable);
    m_pHashTable = nullptr;
    if (allocNow)
        m_pHashTable = static_cast<CAssoc**>(std::calloc(size, sizeof(CAssoc*)));
    m_nHashTableSize = size;
}

// The strings are destroyed by hand before the blocks go, since FreeChain releases raw memory and
// runs no destructors.
void CMapStringToString::RemoveAll()
{
    if (m_pHashTable != nullptr) {
        for (uint32_t i = 0; i < m_nHashTableSize; ++i)
            for (CAssoc* assoc = m_pHashTable[i]; assoc != nullptr; assoc = assoc->pNext) {
                assoc->key.~CString();
                assoc->value.~CString();
            }
        std::free(m_pHashTable);
        m_pHashTable = nullptr;
    }
    m_nCount = 0;
    m_pFreeList = nullptr;
    m_pBlocks = CMemBlock::FreeChain(m_pBlocks);
}

CMapStringToString::CAssoc* CMapStringToString::NewAssoc()
{
    if (m_pFreeList == nullptr) {
        CMemBlock* block = CMemBlock::Create(m_pBlocks, uint32_t(m_nBlockSize), uint32_t(sizeof(CAssoc)));
        CAssoc* first = static_cast<CAssoc*>(block->data());
        for (int i = m_nBlockSize; i-- > 0;) {
            first[i].pNext = m_pFreeList;
            m_pFreeList = &first[i];
        }
    }
    CAssoc* assoc = m_pFreeList;
    m_pFreeList = assoc->pNext;
    ++m_nCount;
    ::new (static_cast<void*>(&assoc->key)) CString();
    ::new (static_cast<void*>(&assoc->value)) CString();
    return assoc;
}

// The association must already be out of its chain: its link is overwritten here, and RemoveAll
// would destroy its strings a second time if it could still reach it.
void CMapStringToString::FreeAssoc(CAssoc* assoc)
{
    assoc->key.~CString();
    assoc->value.~CString();
    assoc->pNext = m_pFreeList;
    m_pFreeList = assoc;
    if (--m_nCount == 0)
        RemoveAll();
}

// The bucket is set even when nothing is found, so operator[] can insert without hashing again.
CMapStringToString::CAssoc* CMapStringToString::GetAssocAt(const char* key, uint32_t& bucket) const
{
    bucket = HashKey(key) % m_nHashTableSize;
    if (m_pHashTable == nullptr)
        return nullptr;
    for (CAssoc* assoc = m_pHashTable[bucket]; assoc != nullptr; assoc = assoc->pNext)
        if (std::strcmp(assoc->key, key) == 0)
            return assoc;
    return nullptr;
}

int CMapStringToString::Lookup(const char* key, CString& value) const
{
    uint32_t bucket;
    CAssoc* assoc = GetAssocAt(key, bucket);
    if (assoc == nullptr)
        return 0;
    value = assoc->value;
    return 1;
}

CString& CMapStringToString::operator[](const char* key)
{
    uint32_t bucket;
    CAssoc* assoc = GetAssocAt(key, bucket);
    if (assoc == nullptr) {
        // Passing the current size keeps the bucket computed above valid.
        if (m_pHashTable == nullptr)
            InitHashTable(m_nHashTableSize, true);
        assoc = NewAssoc();
        assoc->nHashValue = bucket;
        assoc->key = key;
        assoc->pNext = m_pHashTable[bucket];
        m_pHashTable[bucket] = assoc;
    }
    return assoc->value;
}

int CMapStringToString::RemoveKey(const char* key)
{
    if (m_pHashTable == nullptr)
        return 0;
    // link points at the pointer that leads to assoc, either the bucket slot or the previous
    // pNext, so one store unlinks the first and later associations alike.
    CAssoc** link = &m_pHashTable[HashKey(key) % m_nHashTableSize];
    for (CAssoc* assoc = *link; assoc != nullptr; link = &assoc->pNext, assoc = assoc->pNext) {
        if (std::strcmp(assoc->key, key) == 0) {
            *link = assoc->pNext;
            FreeAssoc(assoc);
            return 1;
        }
    }
    return 0;
}

void CMapStringToString::GetNextAssoc(POSITION& position, CString& key, CString& value) const
{
    CAssoc* assoc = reinterpret_cast<CAssoc*>(position);
    if (position == BEFORE_START_POSITION) {
        assoc = nullptr;
        for (uint32_t i = 0; i < m_nHashTableSize && assoc == nullptr; ++i)
            assoc = m_pHashTable[i];
    }
    // The successor is found before returning, first in the chain and then in later buckets, so
    // the caller may remove the key just returned and go on walking. The position passed in must
    // not be null.
    CAssoc* next = assoc->pNext;
    for (uint32_t i = assoc->nHashValue + 1; i < m_nHashTableSize && next == nullptr; ++i)
        next = m_pHashTable[i];
    position = reinterpret_cast<POSITION>(next);
    key = assoc->key;
    value = assoc->value;
}
