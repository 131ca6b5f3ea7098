/*
 * Keeps spell glow entries by name in an open-addressed hash table that starts with a built-in
 * set. Insert() and Find() probe from the same Hash() slot onwards, one slot at a time with
 * wrap-around, and an empty first byte marks a free slot. When no slot is left the table doubles
 * and every entry is placed anew.
 */
#include "tarvon/projectiles/CSpellGlowTable.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kMultipliers[8] = {2, 3, 5, 7, 11, 13, 17, 19};

struct DefaultGlow {
    const char* name;
    uint16_t level;
    uint32_t suppressors;
    uint32_t group;
};

// Fire shields outrank their own bodies, the magic globes the armours, the
// blade barrier its halves, the mind shields confusion.
constexpr DefaultGlow kDefaults[] = {
    {"SPFIRESR", 15, 0, 1},  {"SPFIRESB", 14, 1, 0},  {"SPFIREST", 15, 0, 2},  {"SPFIRESA", 14, 2, 0},
    {"SPPOWATK", 10, 1, 0},  {"SPAURAFT", 10, 1, 0},  {"SPTURNI2", 15, 1, 0},  {"SPMAGGLO", 15, 0, 8},
    {"DEATHWRD", 15, 0, 8},  {"MINORGLB", 15, 8, 0},  {"SPARM2", 5, 8, 0},     {"SPARMOUR", 5, 8, 0},
    {"SPBLDBTM", 15, 16, 0}, {"SPBLDTOP", 15, 16, 0}, {"SPGLBBLD", 15, 0, 16}, {"SPMINDAT", 10, 0, 4},
    {"SPGNAWER", 10, 0, 4},  {"SPELEMND", 10, 0, 4},  {"SPCONFUS", 5, 4, 0},
};

} // namespace

CSpellGlowTable::CSpellGlowTable() : m_entries(new CSpellGlowEntry[kInitialCapacity]), m_capacity(kInitialCapacity)
{
    FillDefaults();
}

CSpellGlowTable::~CSpellGlowTable()
{
    delete[] m_entries;
}

void CSpellGlowTable::FillDefaults()
{
    for (const DefaultGlow& glow : kDefaults) {
        CSpellGlowEntry entry;
        // Eight bytes without a closing zero, as the table compares them.
        std::memcpy(entry.m_name, glow.name, std::min(std::strlen(glow.name), sizeof(entry.m_name)));
        entry.m_level = glow.level;
        entry.m_suppressors = glow.suppressors;
        entry.m_group = glow.group;
        Insert(entry);
    }
}

uint32_t CSpellGlowTable::Hash(const char* name) const
{
    const uint32_t n = uint32_t(m_capacity);
    uint32_t sum = 0;
    uint32_t product = 1;
    for (int i = 0; i < 8 && name[i] != '\0'; ++i) {
        // Bytes from 0x80 up are sign-extended before the remainder, which changes their slot. As
        // an example with 64 slots, "AB" gives 18 * 2 = 36 and 19 * 3 = 57, so (93 + 2052) % 64 =
        // 33.
        const uint32_t c = uint32_t(int32_t(static_cast<signed char>(name[i])));
        const uint32_t v = (c % 47u) * kMultipliers[i];
        sum += v;
        product *= v % n;
    }
    return (sum + product) % n;
}

bool CSpellGlowTable::Place(const CSpellGlowEntry& entry)
{
    const int32_t start = int32_t(Hash(entry.m_name));
    int32_t slot = start;
    do {
        CSpellGlowEntry& at = m_entries[slot];
        // An entry with the same name is overwritten, so names stay unique. False comes back only
        // after a full lap without a free or matching slot.
        if (at.m_name[0] == '\0' || std::memcmp(at.m_name, entry.m_name, sizeof(at.m_name)) == 0) {
            at = entry;
            return true;
        }
        slot = (slot + 1) % m_capacity;
    } while (slot != start);
    return false;
}

void CSpellGlowTable::Grow()
{
    CSpellGlowEntry* old = m_entries;
    const int32_t oldCapacity = m_capacity;
    m_capacity = oldCapacity * 2;
    m_entries = new CSpellGlowEntry[size_t(m_capacity)];
    // Entries cannot be copied slot by slot, because Hash() depends on the capacity.
    for (int32_t i = 0; i < oldCapacity; ++i)
        if (old[i].m_name[0] != '\0')
            Place(old[i]);
    delete[] old;
}

bool CSpellGlowTable::Insert(CSpellGlowEntry entry)
{
    // Names are compared byte by byte, so they are brought to upper case before they are hashed.
    CResRef::MakeUpper(reinterpret_cast<uint8_t*>(entry.m_name));
    if (entry.m_name[0] == '\0')
        return false;
    if (Place(entry))
        return true;
    Grow();
    Place(entry);
    return false;
}

const CSpellGlowEntry* CSpellGlowTable::Find(const CResRef& name) const
{
    const char* key = name.GetResRef();
    const int32_t start = int32_t(Hash(key));
    int32_t slot = start;
    do {
        const CSpellGlowEntry& at = m_entries[slot];
        // A free slot ends the search, since Place() would have used it for this name. This holds
        // only as long as entries are not removed singly.
        if (at.m_name[0] == '\0')
            return nullptr;
        if (std::memcmp(at.m_name, key, sizeof(at.m_name)) == 0)
            return &at;
        slot = (slot + 1) % m_capacity;
    } while (slot != start);
    return nullptr;
}
