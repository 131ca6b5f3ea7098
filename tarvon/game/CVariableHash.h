#pragma once
// Script variables (the GLOBAL variables of the game, a creature's LOCALS,
// an area's MYAREA, the creature ids by script name): CVariable records in
// an open-addressing table keyed by the upper-cased name without blanks.

#include "pellix/base/CString.h"

#include <cstddef>
#include <cstdint>

// One variable; the same 84 bytes in memory and in game files.
#pragma pack(push, 1)
struct CVariable {
    static constexpr int kNameLength = 32;

    // Copies at most 32 characters of the name (no terminator at 32).
    void SetName(const char* name);
    // The name as text (at most 32 characters).
    CString GetName() const;
    bool IsFree() const { return m_name[0] == 0; }

    char m_name[kNameLength];
    uint16_t m_type;
    uint16_t m_resRefType;
    uint32_t m_dwValue;
    int32_t m_intValue;
    double m_floatValue;
    char m_stringValue[kNameLength];
};
#pragma pack(pop)
static_assert(sizeof(CVariable) == 84, "CVariable is a stored record");

class CGameSprite;

class CVariableHash {
public:
    // A count below 1 gets one entry: the hash divides by the count.
    explicit CVariableHash(int32_t count = 512);
    ~CVariableHash();
    CVariableHash(const CVariableHash&) = delete;
    CVariableHash& operator=(const CVariableHash&) = delete;

    // Normalises variable.m_name in place and stores a copy of the record
    // over a free entry or the entry of the same name: 1. An empty name
    // stores nothing: 0. A full table doubles first and the record is
    // stored, but the result is 0.
    int Add(CVariable& variable);
    // The entry of that name (normalised first), or null.
    CVariable* Find(const CString& name) const;
    // Moves every used entry, in index order, into a new table.
    void Resize(int32_t count);
    // Zeroes every entry; the size stays.
    void RemoveAll();
    // A new array with a copy of every used entry in table order and their
    // number; no array when there are none. The caller frees it (delete[]).
    void ExportVariables(CVariable** out, uint16_t* outCount) const;
    // Stores the table (a creature's LOCALS) as the creature's timed
    // effects of opcode 187, one per used entry, replacing those it had;
    // this is how local variables travel in creature files.
    void WriteAsEffects(CGameSprite* creature) const;

    int32_t GetEntryCount() const { return m_nCount; }
    const CVariable& GetEntry(int32_t index) const { return m_pEntries[index]; }

    // Blanks removed, ASCII letters upper-cased, at most 32 characters; the
    // result is zero-padded to 32 bytes. Gives the length kept.
    static int NormalizeName(const char* name, size_t length, char out[CVariable::kNameLength]);
    // The table position a normalised 32-byte name starts probing at.
    uint32_t Hash(const char name[CVariable::kNameLength]) const;

    CVariable* m_pEntries = nullptr;
    int32_t m_nCount = 0;
};
