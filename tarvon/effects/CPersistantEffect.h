#pragma once
// A per-tick effect a creature's statistics carry (poison, disease,
// regeneration). So far the root class alone: no kind of it exists yet, so
// its copy gives null and a list copy skips it; the kinds and their step come
// with the persistent effects.

#include <cstdint>

class CGameSprite;

class CPersistantEffect {
public:
    CPersistantEffect() = default;
    CPersistantEffect(const CPersistantEffect&) = delete;
    CPersistantEffect& operator=(const CPersistantEffect&) = delete;
    virtual ~CPersistantEffect() = default;
    // One tick on the creature that carries it.
    virtual void AIUpdate(CGameSprite* creature) { (void)creature; }
    // A new effect of the same kind owned by the caller; null for the root.
    virtual CPersistantEffect* Copy() const { return nullptr; }
    // Which kind it is (3 poison, 4 disease, ...), for the cures that end a
    // kind; the root is of none.
    virtual int32_t GetKind() const { return 0; }
};
