#pragma once
// The persistent spell glows a creature can wear (fire shields, protection
// auras, armour and mind shields), each with a level and two group masks: a
// glow of one group hides the glows whose suppressors name that group. An
// effect cell made from a VVC looks its name up here; a visual effect joins
// the groups of its cells. A small open-addressing table that the game object
// owns, filled with its fixed list at construction and grown when full.

#include "pellix/base/CResRef.h"

#include <cstdint>

struct CSpellGlowEntry {
    // VVC name, upper case, zero padded; empty marks a free slot.
    char m_name[8] = {};
    uint16_t m_level = 0;
    uint32_t m_suppressors = 0;
    uint32_t m_group = 0;
};

class CSpellGlowTable {
public:
    static constexpr int32_t kInitialCapacity = 100;

    CSpellGlowTable();
    ~CSpellGlowTable();
    CSpellGlowTable(const CSpellGlowTable&) = delete;
    CSpellGlowTable& operator=(const CSpellGlowTable&) = delete;

    // Inserts the game's glow list in its fixed order.
    void FillDefaults();
    // The slot a name starts probing from (the name's first at most eight
    // characters; an empty name gives 1 modulo the capacity).
    uint32_t Hash(const char* name) const;
    // Stores the entry (its name upper-cased; an empty name is refused).
    // True when stored in place; false when the name is empty or the table
    // had to grow to twice its size first (the entry is stored then too).
    bool Insert(CSpellGlowEntry entry);
    const CSpellGlowEntry* Find(const CResRef& name) const;
    int32_t GetCapacity() const { return m_capacity; }

private:
    bool Place(const CSpellGlowEntry& entry);
    void Grow();

    CSpellGlowEntry* m_entries = nullptr;
    int32_t m_capacity = 0;
};
