#pragma once
// What one file or one message may set going in the running game, named in
// one place. A visual effect that starts itself among its components, an
// area projectile whose rays are the projectile itself, a file of effects
// that applies itself: each would multiply its objects or its work every
// tick. Whatever such data makes carries its maker's chain (CSpawnLineage),
// and the budget refuses, with one log line per chain or source, what goes
// past it. Real data, the benchmarks and the sample game stay far below.

#include "tarvon/objects/CSpawnLineage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CGameObject;
class CResRef;

class CSourceBudget {
public:
    // Objects one chain keeps registered at one time: its visual effects,
    // their cells, its projectiles and their rings (the head not counted).
    static constexpr int32_t kObjects = 512;
    // Makings from the head of a chain to its newest object. The data's own
    // uses nest a few deep (a projectile's per-target projectile and its
    // visual, a visual effect that starts another); a file that names
    // itself or its maker reaches this at once.
    static constexpr int32_t kGenerations = 8;
    // Projectiles one chain fires in one tick.
    static constexpr int32_t kProjectilesPerTick = 256;
    // Effects one source object (or one creature, for effects without a
    // source) adds to creatures in one tick.
    static constexpr int32_t kEffectsPerTick = 1024;
    // Effects one creature holds in its lists; a creature of real data
    // holds a few dozen.
    static constexpr int32_t kEffectsPerCreature = 4096;

    // Whether an object of this chain may be made: false past the
    // generation bound or when the chain keeps kObjects registered; a
    // projectile also counts against its chain's projectiles of this tick.
    // The first refusal of a chain logs one line naming what was refused
    // (kind and resource name) and why.
    bool Admit(const CSpawnLineage& lineage, const char* kind, const char* name, bool projectile = false);
    // Whether the source may add one more effect this tick to a creature
    // that holds `held` effects; the first refusal of a source, and of a
    // creature, logs one line.
    bool AdmitEffect(int32_t source, int32_t creature, int32_t held, int32_t opcode, const CResRef& file);
    // Whether AdmitEffect would let one more through; for makers that build
    // many effects in a loop and stop at the first that would be refused.
    bool WouldAdmitEffect(int32_t source, int32_t held) const;

    // An object made by another object's data that registered itself while
    // it was made (a summoned creature): it takes the chain and counts in it.
    void Adopt(CGameObject& object, const CSpawnLineage& lineage);

    // The object registry's bookkeeping of made objects.
    void OnRegistered(const CSpawnLineage& lineage);
    void OnUnregistered(const CSpawnLineage& lineage);

    // A new tick: the per-tick counts start again.
    void NewTick();
    // Every object is gone (the registry emptied).
    void Reset();

private:
    static constexpr size_t kMostLogged = 256;
    struct Chain {
        int32_t root;
        int32_t kept;
        int32_t projectilesThisTick;
        bool logged;
    };
    struct EffectSource {
        int32_t source;
        int32_t added;
    };
    Chain* FindChain(int32_t root);
    Chain& ChainOf(int32_t root);

    std::vector<Chain> m_chains;
    std::vector<EffectSource> m_effectSources;
    // Sources whose tick budget, and creatures whose lists, were logged as
    // full: each once.
    std::vector<int32_t> m_loggedSources;
    std::vector<int32_t> m_fullCreatures;
};
