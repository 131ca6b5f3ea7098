#pragma once
// Where an object made by another object's data comes from: the object at
// the head of its chain and how many makings lie between them. A visual
// effect's nested effects and cells, and a projectile's per-target
// projectiles, rays, secondaries, rings and visuals carry their maker's
// chain one generation further, so that the game's one budget
// (CSourceBudget) can bound what one file or one message sets going.

#include <cstdint>

struct CSpawnLineage {
    // The object at the head of the chain, -1 for an object made from
    // outside (an area file, a script, a spell cast, a message).
    int32_t m_root = -1;
    // Makings between the head and this object: 0 for the head itself.
    int32_t m_generation = 0;

    bool IsMade() const { return m_root != -1; }
};
