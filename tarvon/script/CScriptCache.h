#pragma once
// Every compiled script read once stays here, keyed by its resource name in
// upper case: an open-addressing hash table that grows only when full and
// owns the scripts it holds. The application object owns one.

#include "pellix/base/CString.h"

#include <cstdint>

class CAIScript;

class CScriptCache {
public:
    explicit CScriptCache(int32_t slotCount);
    ~CScriptCache();
    CScriptCache(const CScriptCache&) = delete;
    CScriptCache& operator=(const CScriptCache&) = delete;

    // The cached script (still owned here) or null.
    CAIScript* Find(const CString& name) const;
    // Takes ownership and stores the script under its upper-cased name
    // (written back into it); a script of the same name is replaced. False
    // when the name is empty (the script is then deleted) or when the table
    // had to grow first (the script is stored all the same).
    bool Add(CAIScript* script);
    void Grow(int32_t slotCount);
    int32_t Hash(const CString& key) const;
    int32_t GetSlotCount() const { return m_slotCount; }

    // The cache CAIScript's constructor uses; null reads every script anew.
    static CScriptCache* GetShared() { return s_pShared; }
    static void SetShared(CScriptCache* cache) { s_pShared = cache; }

    CAIScript** m_slots = nullptr;
    int32_t m_slotCount = 0;

private:
    static CScriptCache* s_pShared;
};
