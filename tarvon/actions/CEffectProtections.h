#pragma once
// The protection stores of a creature's derived statistics that decide
// whether an offered effect takes hold: lists of projectile types, schools
// and secondary types, effect patterns, spells by name, decrementing
// entries and the per-spell-level tables, plus the saving-throw bonuses
// against kinds of creatures. The effects of the protection opcodes fill
// them; the effect acceptance check reads them.

#include "pellix/base/CResRef.h"
#include "tarvon/script/CAIObjectType.h"

#include <cstdint>
#include <vector>

class CGameEffect;

// Projectile types (projectile bounce and immunity).
class CImmunitiesProjectile {
public:
    bool Contains(int32_t type) const
    {
        for (int32_t value : m_values)
            if (value == type)
                return true;
        return false;
    }
    void AddTail(int32_t type) { m_values.push_back(type); }
    std::vector<int32_t> m_values;
};

// School or secondary-type numbers.
class CImmunitiesSchoolAndSecondary : public CImmunitiesProjectile {};

// Effect patterns the list owns; a copy of the list copies each effect.
class CImmunitiesEffect {
public:
    CImmunitiesEffect() = default;
    CImmunitiesEffect(const CImmunitiesEffect& other);
    CImmunitiesEffect& operator=(const CImmunitiesEffect& other);
    CImmunitiesEffect(CImmunitiesEffect&& other) noexcept : m_effects(std::move(other.m_effects)) {}
    CImmunitiesEffect& operator=(CImmunitiesEffect&& other) noexcept;
    ~CImmunitiesEffect() { ClearAll(); }
    // Takes the effect over.
    void AddTail(CGameEffect* effect) { m_effects.push_back(effect); }
    void ClearAll();
    std::vector<CGameEffect*> m_effects;
};

// Whether some pattern of the list covers the effect: an equal effect, or
// a pattern of the same opcode whose match flags ask for the opcode alone,
// or also the same param2, the same resource or the same param1, tested in
// that order.
bool EffectListCovers(const CImmunitiesEffect& list, const CGameEffect& effect);

struct CImmunitySpell {
    CResRef m_res;
    // Shown when the entry stops a spell; -1 none.
    int32_t m_strref = -1;
    int32_t m_flag = 0;
};

// Spells by resource name.
class CImmunitiesSpellList {
public:
    // The first entry of that name; with onlyFlagged entries whose flag is 0
    // are passed over. Null when none.
    const CImmunitySpell* Find(const CResRef& res, bool onlyFlagged) const
    {
        for (const CImmunitySpell& entry : m_entries)
            if (entry.m_res == res && (!onlyFlagged || entry.m_flag != 0))
                return &entry;
        return nullptr;
    }
    bool Contains(const CResRef& res, bool onlyFlagged) const { return Find(res, onlyFlagged) != nullptr; }
    void AddTail(const CImmunitySpell& entry) { m_entries.push_back(entry); }
    std::vector<CImmunitySpell> m_entries;
};

struct CSchoolAndSecondaryDecrementing {
    int32_t m_value = 0;
    // Spell levels the protection still stops.
    int32_t m_levelsLeft = 0;
};

// School or secondary-type protections that wear off by spell level.
class CImmunitiesSchoolAndSecondaryDecrementing {
public:
    bool Contains(int32_t value) const
    {
        for (const CSchoolAndSecondaryDecrementing& entry : m_entries)
            if (entry.m_value == value)
                return true;
        return false;
    }
    void AddTail(int32_t value, int32_t levelsLeft) { m_entries.push_back({value, levelsLeft}); }
    std::vector<CSchoolAndSecondaryDecrementing> m_entries;
};

// One spell level of a protection that wears off: active while m_active
// is set, with the spell levels it still stops.
struct CSpellLevelDecrement {
    int32_t m_active = 0;
    int32_t m_levelsLeft = 0;
};

struct CSelectiveBonus {
    CAIObjectType m_type;
    int32_t m_bonus = 0;
};

// Bonuses against kinds of creatures.
class CSelectiveBonusList {
public:
    // The bonus of the first entry the live type matches; 0 when none.
    int32_t GetBonus(const CAIObjectType& liveType) const
    {
        for (const CSelectiveBonus& entry : m_entries)
            if (liveType.Matches(entry.m_type))
                return entry.m_bonus;
        return 0;
    }
    void AddTail(const CAIObjectType& type, int32_t bonus) { m_entries.push_back({type, bonus}); }
    std::vector<CSelectiveBonus> m_entries;
};
