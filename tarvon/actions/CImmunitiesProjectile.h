#pragma once
// The projectile types a creature is immune to: a projectile of a listed
// type hands the creature nothing. The effects that grant such an immunity
// add an entry.

#include <algorithm>
#include <cstdint>
#include <vector>

class CImmunitiesProjectile {
public:
    bool Matches(uint16_t projectileType) const
    {
        return std::find(m_types.begin(), m_types.end(), projectileType) != m_types.end();
    }
    void Add(uint16_t projectileType) { m_types.push_back(projectileType); }
    void Clear() { m_types.clear(); }

    std::vector<uint16_t> m_types;
};
