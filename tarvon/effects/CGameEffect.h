#pragma once
// An effect on a creature: the opcode, its parameters and the fields items
// and spells set when they hand one out. So far a plain record built by the
// factory; the classes per opcode, timing and application come with the
// effects.

#include "pellix/base/CRect.h"
#include "pellix/base/CResRef.h"

#include <cstdint>

class CGameSprite;
class CItemEffectRecord;

class CGameEffect {
public:
    CGameEffect(int32_t opcode, int32_t param1, int32_t param2)
        : m_effectId(opcode), m_effectAmount(param1), m_dWFlags(param2)
    {
    }
    // Filled from a 48-byte record: the timing word's bits 8 and 9 become
    // flag bits 0 and 1; with the dice flag the dice pair stays dice,
    // otherwise it becomes the maximum and minimum level.
    CGameEffect(const CItemEffectRecord& record, const CPoint& source, int32_t sourceId, const CPoint& target,
                bool bUsesDice, int32_t originatorId);
    virtual ~CGameEffect() = default;
    CGameEffect& operator=(const CGameEffect&) = delete;
    // A new effect of the same kind with every field of this one, owned by
    // the caller; each kind copies as itself.
    virtual CGameEffect* Copy() const { return new CGameEffect(*this); }

    // The effect of the record's opcode, owned by the caller; null for an
    // opcode no effect has (347 to 359, 364, above 367). A dice size of -1
    // in the record is set to 0 first.
    static CGameEffect* CreateFromItemEffect(uint8_t* record, const CPoint& source, int32_t sourceId,
                                             const CPoint& target, int32_t originatorId);

    // Equal content: opcode, parameters, timing, power, probabilities and
    // target type, and the duration unless the timing mode ignores it; the
    // strict form also compares the source point, id, type and resource.
    bool Compare(const CGameEffect& other, bool bStrict) const;

    // Timing modes of the record's timing word.
    static constexpr int32_t kTimingSeconds = 0;
    static constexpr int32_t kTimingPermanent = 1;
    static constexpr int32_t kTimingEquipped = 2;
    static constexpr int32_t kTimingDelayedSeconds = 3;
    static constexpr int32_t kTimingDelayedPermanent = 4;
    static constexpr int32_t kTimingDelayedEquipped = 5;
    static constexpr int32_t kTimingWaitingSeconds = 6;
    static constexpr int32_t kTimingWaitingPermanent = 7;
    static constexpr int32_t kTimingWaitingEquipped = 8;
    static constexpr int32_t kTimingTicks = 10;
    static constexpr int32_t kTimingRunning = 4096;

    // One step of the timing driver (CGameEffectTiming.cpp) against the
    // world clock: relative durations become absolute end ticks, a delay
    // that has run out starts its next phase, and a running effect whose end
    // tick has come is marked done instead of applied. 0 stops the pass of
    // the list; a creature still carrying the plain object type is not
    // stepped at all.
    int32_t ProcessTiming(CGameSprite* target);
    // Whether the current phase of a delayed or timed effect has ended;
    // converts a fresh timed effect to its running form as the driver would.
    bool HasTimingElapsed();
    // What the effect does to its target on a pass in which it is in force;
    // the kind of effect decides. The plain record changes nothing.
    virtual int32_t ApplyEffect(CGameSprite* target)
    {
        (void)target;
        return 1;
    }
    // Undoes what the kind of effect keeps on its target when it leaves a
    // list through a removal or its end.
    virtual void OnRemove(CGameSprite* target) { (void)target; }

    int32_t m_effectId;
    int32_t m_effectAmount;
    int32_t m_dWFlags;

    int32_t m_targetType = 0;
    int32_t m_spellLevel = 0;
    int32_t m_durationType = 0;
    uint32_t m_duration = 0;
    // The duration as it stood at construction: the length of the timed
    // phase that follows a delay.
    uint32_t m_durationInitial = 0;
    // Set when the effect's time is over; the list removes it.
    bool m_done = false;
    // Asks the statistics pass to run again.
    bool m_bRecompute = false;
    uint16_t m_probabilityUpper = 100;
    uint16_t m_probabilityLower = 0;
    CResRef m_res;
    int32_t m_numDice = 0;
    int32_t m_diceSize = 0;
    uint32_t m_savingThrowType = 0;
    int32_t m_saveMod = 0;
    uint32_t m_special = 0;
    int32_t m_school = 0;
    int32_t m_minLevel = 0;
    int32_t m_maxLevel = 0;
    // Bit 0 dispellable, bit 1 bypasses magic resistance, bit 31 from an
    // item whose header flag bit 0 is set.
    uint32_t m_flags = 0;
    CPoint m_source{-1, -1};
    CPoint m_target{-1, -1};
    // 1 spell, 2 item, 0 other.
    int32_t m_sourceType = 0;
    CResRef m_sourceRes;
    uint32_t m_sourceFlags = 0;
    int32_t m_slotNum = -1;
    int32_t m_casterLevel = 0;
    int32_t m_secondaryType = 0;
    int32_t m_sourceId = -1;
    int32_t m_originatorId = -1;
    // The further parameters, resource names and script-variable name of
    // the stored 264-byte record, which the kinds that need them read.
    int32_t m_param3 = 0;
    int32_t m_param4 = 0;
    int32_t m_param5 = 0;
    CResRef m_res2;
    CResRef m_res3;
    static constexpr int kVariableNameLength = 32;
    char m_variableName[kVariableNameLength] = {};

protected:
    // Only Copy duplicates an effect, so that the copy keeps its kind.
    CGameEffect(const CGameEffect&) = default;
};
