/*
 * Finds and stores compiled scripts by linear probing from a hashed start slot. Find and Add
 * upper-case the name before hashing, so both probe the same slots. When a full round finds no
 * place, Add has Grow double the table, and Grow in turn puts the old scripts back through Add.
 */
#include "tarvon/script/CScriptCache.h"

#include "tarvon/script/CAIScript.h"

#include <cstddef>

CScriptCache* CScriptCache::s_pShared = nullptr;

CScriptCache::CScriptCache(int32_t slotCount) : m_slotCount(slotCount < 1 ? 1 : slotCount)
{
    m_slots = new CAIScript*[size_t(m_slotCount)]();
}

CScriptCache::~CScriptCache()
{
    for (int32_t i = 0; i < m_slotCount; ++i)
        delete m_slots[i];
    delete[] m_slots;
    if (s_pShared == this)
        s_pShared = nullptr;
}

// Expects an upper-cased key and uses its first eight bytes at most. "A" (65) with 10 slots: 65 %
// 47 = 18, times 2 is 36; sum 36 plus product 6 gives slot 2.
int32_t CScriptCache::Hash(const CString& key) const
{
    static const uint32_t kWeights[8] = {2, 3, 5, 7, 11, 13, 17, 19};
    const uint32_t m = uint32_t(m_slotCount);
    const int length = key.GetLength() < 8 ? key.GetLength() : 8;
    if (length == 0)
        return int32_t(1 % m);
    uint32_t sum = 0;
    uint32_t product = 1;
    for (int i = 0; i < length; ++i) {
        // The byte sign-extended: bytes above 127 count as very large codes.
        const uint32_t code = uint32_t(int32_t(static_cast<signed char>(key[i])));
        const uint32_t v = (code % 47) * kWeights[i];
        sum += v;
        product *= v % m;
    }
    return int32_t((sum + product) % m);
}

CAIScript* CScriptCache::Find(const CString& name) const
{
    CString key(name);
    key.MakeUpper();
    const int32_t start = Hash(key);
    int32_t slot = start;
    do {
        CAIScript* script = m_slots[slot];
        // An empty slot ends the search, which holds because scripts are never taken out singly.
        if (script == nullptr)
            return nullptr;
        if (script->m_resRef == key)
            return script;
        slot = (slot + 1) % m_slotCount;
    } while (slot != start);
    return nullptr;
}

bool CScriptCache::Add(CAIScript* script)
{
    CString key = script->m_resRef.GetResRefStr();
    key.MakeUpper();
    script->m_resRef = key;
    if (key.IsEmpty()) {
        delete script;
        return false;
    }
    const int32_t start = Hash(key);
    int32_t slot = start;
    do {
        CAIScript*& held = m_slots[slot];
        if (held == nullptr) {
            held = script;
            return true;
        }
        if (held->m_resRef == key) {
            // Adding the script already held must not delete it.
            if (held != script)
                delete held;
            held = script;
            return true;
        }
        slot = (slot + 1) % m_slotCount;
    } while (slot != start);
    Grow(m_slotCount * 2);
    Add(script);
    return false;
}

void CScriptCache::Grow(int32_t slotCount)
{
    CAIScript** old = m_slots;
    const int32_t oldCount = m_slotCount;
    m_slotCount = slotCount < 1 ? 1 : slotCount;
    m_slots = new CAIScript*[size_t(m_slotCount)]();
    // Slots depend on the table size, so each script is hashed afresh; only the old array is
    // freed.
    for (int32_t i = 0; i < oldCount; ++i)
        if (old[i] != nullptr)
            Add(old[i]);
    delete[] old;
}
