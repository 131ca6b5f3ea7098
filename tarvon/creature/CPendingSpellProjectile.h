#pragma once
// Spells a creature turned back or swallowed while an effect was offered to
// it: each entry keeps the projectile that carries the stopped effects back
// to their caster and the bookkeeping that follows on the creature's next
// update (a feedback line, levels taken off the protection, a spell
// regained, the flight back).

#include <cstdint>
#include <vector>

class CProjectile;

struct CPendingSpellProjectile {
    // Made for the flight back (owned until fired; null when none could be
    // made). Its source id is the caster the effects go back to, and it
    // carries the copies of the stopped effects, made the creature's own.
    CProjectile* m_pProjectile = nullptr;
    // The caster and the projectile type the copies came by.
    int32_t m_sourceId = -1;
    int32_t m_projectileType = 0;
    // Spell levels to take off the protection of opcode m_opcode (0 or
    // less: none).
    int32_t m_level = 0;
    int32_t m_opcode = 0;
    // Swallowed: not sent back.
    int32_t m_absorbed = 0;
    // Shown over the creature; -1 none.
    int32_t m_text = -1;
    // Only the line: no level taken off, nothing sent.
    int32_t m_keep = 0;
    // Regain a spell of m_level.
    int32_t m_regain = 0;
};

class CPendingSpellProjectileList {
public:
    CPendingSpellProjectileList() = default;
    CPendingSpellProjectileList(const CPendingSpellProjectileList&) = delete;
    CPendingSpellProjectileList& operator=(const CPendingSpellProjectileList&) = delete;
    ~CPendingSpellProjectileList() { FreeAll(); }
    // Deletes every entry with its projectile and effects.
    void FreeAll();
    std::vector<CPendingSpellProjectile> m_entries;
};
