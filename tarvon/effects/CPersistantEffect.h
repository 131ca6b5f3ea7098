#pragma once
// A per-tick effect of a creature: poison, disease, regeneration, a
// repeating effect file, a push or pull (in the regenerated list of the
// creature's current statistics, made anew by their owning effects at every
// statistics pass), and colour pulses, fades and burning deaths (in the
// creature's own list, until they finish). The creature steps each once per
// tick; the list removes and deletes an element whose finished or cancelled
// flag is set, never the element itself.

#include <cstdint>

class CGameSprite;

class CPersistantEffect {
public:
    static constexpr uint16_t kKindBurningDeath = 1;
    static constexpr uint16_t kKindColor = 2;
    static constexpr uint16_t kKindPoison = 3;
    static constexpr uint16_t kKindDisease = 4;
    static constexpr uint16_t kKindRegeneration = 5;
    static constexpr uint16_t kKindMove = 6;
    static constexpr uint16_t kKindApplyEffect = 7;

    CPersistantEffect() = default;
    explicit CPersistantEffect(uint16_t kind) : m_kind(kind) {}
    CPersistantEffect(const CPersistantEffect&) = delete;
    CPersistantEffect& operator=(const CPersistantEffect&) = delete;
    virtual ~CPersistantEffect() = default;
    // The work of `elapsed` ticks on the creature that carries it: 1 on
    // every update, the ticks missed when the creature catches up.
    virtual void Update(CGameSprite* creature, int32_t elapsed)
    {
        (void)creature;
        (void)elapsed;
    }
    // A new effect of the same kind and fields owned by the caller; null for
    // the kinds that are never copied.
    virtual CPersistantEffect* Copy() const { return nullptr; }
    // Which kind it is (3 poison, 4 disease, ...), for the cures that end a
    // kind.
    virtual int32_t GetKind() const { return m_kind; }
    // The regenerated list hands its pass count to the kinds that count
    // ticks with it before each step.
    virtual void TakePassCount(int32_t passCount) { (void)passCount; }
    // Slows the timed kinds by a factor; the others ignore it.
    virtual void Slow(int32_t factor) { (void)factor; }

    // Set by the effect when its work is over.
    uint32_t m_bFinished = 0;
    // Set by others (cures, death): removed before its next step.
    uint32_t m_bCancelled = 0;
    // A count of the kind's own (the burning deaths count flashes in it).
    int16_t m_counter = 0;
    uint16_t m_kind = 0;
    // Object id of the source; -1 for none.
    int32_t m_id = -1;
};

// Steps every element of a persistent list once (CPersistantEffectLists.cpp):
// a cancelled one is removed without its step, a finished or cancelled one
// after it. With a pass count the count is handed to each element first and
// raised by one after the pass.
template <class T>
class COwnedEffectList;
void ProcessPersistantList(COwnedEffectList<CPersistantEffect>& list, CGameSprite* creature, int32_t elapsed,
                           int32_t* passCount);
// Cancels every element of the kind.
void CancelPersistantKind(COwnedEffectList<CPersistantEffect>& list, int32_t kind);
// Slows every uncancelled element of the kind, for kinds 3, 4, 5 and 7 only.
void SlowPersistantKind(COwnedEffectList<CPersistantEffect>& list, int32_t kind, int32_t factor);
