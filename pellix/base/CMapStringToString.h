#pragma once
// Hash map from string to string: 17 buckets by default, hash*33 + signed
// byte, exact byte-wise keys. Associations come from blocks; the bucket
// array and every block are freed when the map empties.

#include "pellix/base/CMemBlock.h"
#include "pellix/base/CObject.h"
#include "pellix/base/CString.h"

#include <cstdint>

class CMapStringToString : public CObject {
public:
    struct CAssoc {
        CAssoc* pNext;
        uint32_t nHashValue; // bucket index
        CString key;
        CString value;
    };

    explicit CMapStringToString(int blockSize = 10);
    ~CMapStringToString() override;
    CMapStringToString(const CMapStringToString&) = delete;
    CMapStringToString& operator=(const CMapStringToString&) = delete;

    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }
    uint32_t GetHashTableSize() const { return m_nHashTableSize; }
    bool HasHashTable() const { return m_pHashTable != nullptr; }

    // Returns 1 and copies the value, or 0 (value untouched) when absent.
    int Lookup(const char* key, CString& value) const;
    // The value of the key; an absent key gets an empty value.
    CString& operator[](const char* key);
    void SetAt(const char* key, const char* value) { (*this)[key] = value; }
    // 1 when removed, 0 when absent.
    int RemoveKey(const char* key);
    void RemoveAll();

    // A walk: position = GetStartPosition(); while (position) GetNextAssoc(...).
    POSITION GetStartPosition() const { return m_nCount == 0 ? nullptr : BEFORE_START_POSITION; }
    void GetNextAssoc(POSITION& position, CString& key, CString& value) const;

    // Frees the bucket array and sets the size; allocates a cleared array
    // now when asked. For an empty map only.
    void InitHashTable(uint32_t size, bool allocNow = true);

    static uint32_t HashKey(const char* key);
    CAssoc* GetAssocAt(const char* key, uint32_t& bucket) const;

    const CMemBlock* GetBlocks() const { return m_pBlocks; }

protected:
    CAssoc* NewAssoc();
    void FreeAssoc(CAssoc* assoc);

    CAssoc** m_pHashTable = nullptr;
    uint32_t m_nHashTableSize = 17;
    int m_nCount = 0;
    CAssoc* m_pFreeList = nullptr;
    CMemBlock* m_pBlocks = nullptr;
    int m_nBlockSize;
};
