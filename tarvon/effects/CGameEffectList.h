#pragma once
// A creature's ordered list of live effects, owned. Every creature holds
// two: the equipped-effect list and the timed-effect list. Effects search
// and change their own target's lists all the time, also while one of them
// is being stepped; the cursor pair below keeps such a pass on live entries.

#include "pellix/base/CPtrList.h"
#include "pellix/base/CResRef.h"
#include "tarvon/effects/CGameEffect.h"

#include <cstdint>
#include <functional>

class CGameSprite;

class CGameEffectList : public CTypedPtrList<CPtrList, CGameEffect*> {
public:
    CGameEffectList() : CTypedPtrList(10) {}
    // The owner empties the list first (the creature deletes its effects
    // without OnRemove when it goes); what is left is deleted the same way
    // so that no owner can leak it.
    ~CGameEffectList() override
    {
        while (!IsEmpty())
            delete RemoveHead();
    }

    // The most records one buffer is read for: the stored form counts them
    // with a signed 16-bit index.
    static constexpr uint32_t kMostRecords = 32767;
    static constexpr uint32_t kRecordSize = 264;
    static constexpr uint32_t kItemRecordSize = 48;
    // The effect that carries an effect file's effect, looked into by the
    // removals by type.
    static constexpr int32_t kOpcodeApplyEffect = 177;

    // Takes the effect over at the tail; null adds nothing.
    void AddEffect(CGameEffect* effect)
    {
        if (effect != nullptr)
            AddTail(effect);
    }

    // The first entry of the opcode whose second parameter is param2; -1
    // matches any.
    bool HasEffect(int32_t opcode, int32_t param2) const { return FindEffect(opcode, param2) != nullptr; }
    CGameEffect* FindEffect(int32_t opcode, int32_t param2) const;
    // For every entry of the opcode (of that param2 with bMatchParam2, of
    // timing mode 9 with bPermanentOnly) sets param1 to the value, or adds
    // the value with bAdd. True when an entry changed.
    bool ChangeParam1(int32_t opcode, int32_t value, bool bAdd, int32_t param2, bool bMatchParam2,
                      bool bPermanentOnly);

    // Removes every entry of the opcode (param2 -1 any, an empty name any
    // resource), looking into the effect files that opcode-177 wrappers
    // carry, and runs each removed effect's OnRemove on the target before
    // deleting it. The entry at `spare` is never looked at; when the walk
    // met it, m_posNext becomes the entry after it, so a pass handling that
    // entry goes on over live entries.
    void RemoveAllOfType(CGameSprite* target, int32_t opcode, POSITION spare, int32_t param2 = -1,
                         const CResRef& resource = CResRef());
    // The same for the first such entry only; true when one was removed.
    bool RemoveOneOfType(CGameSprite* target, int32_t opcode, POSITION spare, int32_t param2 = -1,
                         const CResRef& resource = CResRef());
    // Removes every entry but the spared one whose source resource is the
    // name. A pass under way on this list ends after the entry it handles.
    void RemoveBySourceRes(CGameSprite* target, POSITION spare, const CResRef& resource);
    // Removes the first entry equal to the given effect (strict comparison
    // for mode 1), with its OnRemove; the given effect stays the caller's.
    bool RemoveEffect(const CGameEffect& effect, CGameSprite* target, int32_t comparisonMode);

    // Steps every effect once through its timing (CGameEffectListTiming
    // .cpp): done effects leave the list with their OnRemove. An effect that
    // stops the pass makes the result false; the rest are then not stepped,
    // though those already done still leave. While the creature is
    // imprisoned only freedom, maze and proficiency effects are looked at.
    bool ProcessEffects(CGameSprite* target);
    // Removes every entry of timing mode 6 or 4096 whose absolute end lies
    // within `ticks` of the world clock, with its OnRemove.
    void RemoveExpiringEffects(CGameSprite* target, uint32_t ticks);
    // Removes every entry not kept for good (timing mode 9), with its
    // OnRemove on the target.
    void RemoveAllButExported(CGameSprite* target);
    // Removes every entry but the spared one and those of timing mode 9,
    // with its OnRemove on the target; with bDispellableOnly only those
    // that may be dispelled (flag bit 0), with bLevelCheck only those whose
    // (caster level - levelBase) × 5 + 50 is below levelLimit. The list's
    // next-entry cursor is null afterwards (CGameEffectListRemoveAll.cpp).
    void RemoveAllEffects(CGameSprite* target, POSITION spare, int32_t bDispellableOnly, int32_t bLevelCheck,
                          int32_t levelLimit, int32_t levelBase);
    // The dispel walks (CGameEffectListDispel.cpp). Each spares the entry
    // at `spare` (the dispel being stepped) and removes the others it
    // chooses with their OnRemove. RemoveDispellableEffects takes, with
    // bOnlyDispellable, only entries whose flag bit 0 is set, and with
    // bUseRoll only those the dispel roll of that level removes; the list's
    // next-entry cursor is null afterwards. The walks by school and
    // secondary type remove the entries of that value with a power up to
    // the level (unsigned), but not those of timing mode 9; the strongest
    // forms only the entries of the first spell of the greatest power (1 or
    // more) met, timing mode 9 included. They set `removedAny` when they
    // removed something, leave the cursor on the spared entry's successor,
    // and return true when a removed effect was a created weapon's
    // (opcode 112).
    void RemoveDispellableEffects(CGameSprite* target, POSITION spare, bool bOnlyDispellable, bool bUseRoll,
                                  int32_t roll, int32_t dispelLevel);
    bool RemoveBySchool(CGameSprite* target, int32_t school, POSITION spare, int32_t level, bool& removedAny);
    bool RemoveBySecondaryType(CGameSprite* target, int32_t type, POSITION spare, int32_t level, bool& removedAny);
    bool RemoveStrongestBySchool(CGameSprite* target, int32_t school, POSITION spare, int32_t level,
                                 bool& removedAny);
    bool RemoveStrongestBySecondaryType(CGameSprite* target, int32_t type, POSITION spare, int32_t level,
                                        bool& removedAny);
    // Whether a dispel of that level with that roll (0 to 99) removes an
    // effect of that caster level.
    static bool DispelRollRemoves(int32_t roll, int32_t effectLevel, int32_t dispelLevel);

    // Whether a delayed or timed effect has reached the end of its phase;
    // turns the relative timing of the entries it reaches absolute.
    bool HasElapsedEffect();

    // Sets param4 of every entry of the opcode but the one at m_posCurrent;
    // when it met that entry, m_posNext becomes the entry after it.
    void SetParam4(int32_t opcode, int32_t value);

    // The 264-byte records of the chosen entries in a new[] buffer the
    // caller frees: with bSkipEquipped not those of timing mode 2, with
    // bPermanentOnly only those of mode 9. Null and 0 when none is chosen.
    uint32_t Marshal(uint8_t** out, bool bPermanentOnly, bool bSkipEquipped) const;
    // Appends one effect per whole record of `size` bytes: 264-byte records
    // with bLong, else 48-byte item-effect records of old creature files,
    // which get their OnReload on the target when one is given. A record
    // whose opcode has no effect adds nothing; at most kMostRecords are read.
    void Unmarshal(const uint8_t* records, uint32_t size, CGameSprite* target, bool bLong);

    // The entry after and at the one a pass is handling, so that an effect
    // can change its own list; null outside a pass.
    POSITION m_posNext = nullptr;
    POSITION m_posCurrent = nullptr;
    // Set by the last pass when an effect asked for another statistics pass.
    int32_t m_bRecompute = 0;

private:
    // The walk the dispels by school and secondary type share: removes the
    // chosen entries but the spared one (CGameEffectListDispel.cpp).
    bool RemoveChosen(CGameSprite* target, POSITION spare, bool& removedAny,
                      const std::function<bool(const CGameEffect&)>& chosen);
    // Unlinks the entry, runs its OnRemove on the target and deletes it.
    void Discard(POSITION at, CGameSprite* target);
    bool RemoveOfType(CGameSprite* target, int32_t opcode, POSITION spare, int32_t param2, const CResRef& resource,
                      bool bOne);
};
