#pragma once

// One live effect on a creature: the 264-byte record that files keep, plus
// the run-time fields no file holds. One class per opcode supplies the
// behaviour (the factory picks it); this class holds what all share: making
// from the 48-byte and 264-byte records, copying, comparing, the class test
// and the effect's sound.

#include "pellix/base/CRect.h"
#include "pellix/base/CResRef.h"
#include "pellix/sound/CSound.h"
#include "tarvon/effects/CGameEffectBase.h"
#include "tarvon/effects/CItemEffectRecord.h"

#include <cstdint>
#include <memory>
#include <new>
#include <typeinfo>

class CAIObjectType;
class CGameSprite;
class CSpell;

class CGameEffect : public CGameEffectBase {
public:
    // The default record (first-call flag 1), source and originator -1,
    // every other run-time field 0. Code that builds an effect field by field
    // starts here.
    CGameEffect() = default;
    // A plain effect of an opcode with its two parameters, on the default
    // record, for code that builds a marker or a request field by field.
    CGameEffect(int32_t opcode, int32_t param1, int32_t param2)
    {
        m_effectId = opcode;
        m_effectAmount = param1;
        m_dWFlags = param2;
    }
    // From a 48-byte record: the timing word's bits 8 and 9 become flag bits
    // 0 and 1 and the rest the timing mode; the resource is upper-cased; with
    // the dice flag the dice pair stays dice, otherwise it becomes the
    // maximum and minimum level. The initial duration is the duration.
    CGameEffect(const CItemEffectRecord& record, const CPoint& source, int32_t sourceId, const CPoint& target,
                bool bUsesDice, int32_t originatorId);
    CGameEffect(const CGameEffect&) = delete;
    CGameEffect& operator=(const CGameEffect&) = delete;

    // The operations every class may give its own form of, in the order the
    // classes rely on.
    virtual ~CGameEffect() = default;
    // A new effect of the same class, owned by the caller: the full record
    // and the source id; done flag, recompute request and match flags 0,
    // originator -1, a silent sound, and the current duration as its
    // initial duration.
    virtual CGameEffect* Copy() const { return CopyAs<CGameEffect>(); }
    // What the effect does on a pass in which it is in force: nonzero lets
    // the creature's pass go on, 0 ends it at this effect.
    virtual int32_t ApplyEffect(CGameSprite* target);
    // One step of the timing driver (CGameEffectTiming.cpp).
    virtual int32_t ProcessTiming(CGameSprite* target);
    // Tells the world that the effect has taken hold, then runs the class's
    // OnAddSpecific and gives its result.
    virtual int32_t SendHitTriggers(CGameSprite* target);
    // What a class does once when it is added to a creature.
    virtual int32_t OnAddSpecific(CGameSprite* target);
    // Called when the effect is rebuilt from a creature's 48-byte record.
    virtual void OnReload(CGameSprite* target);
    // Saving throw and magic resistance against the creature's rolls: 1 the
    // effect takes hold, 0 the target is protected, resists or saves.
    virtual int32_t CheckSave(CGameSprite* target, uint8_t* saveRolls, uint8_t* resistRoll);
    // Whether the record's dice pair means dice rather than level bounds.
    virtual bool UsesDice() const { return false; }
    // The feedback line over the creature when the effect takes hold.
    virtual void DisplayString(CGameSprite* target);
    // Undoes what the class keeps on its target when it leaves a list.
    virtual void OnRemove(CGameSprite* target);
    // The same copy as Copy made over `held`, an effect the caller owns and
    // gives up (null: none). Where it is of this very class its storage is
    // used again, which spares a statistics pass's list copies an allocation
    // an entry; otherwise it is deleted and a new copy made. Declared after
    // the operations above so that their order in the class stays as every
    // effect class relies on.
    virtual CGameEffect* CopyOnto(CGameEffect* held) const { return CopyOntoAs<CGameEffect>(held); }

    // The effect of the record's opcode, owned by the caller; null for an
    // opcode without a class (347 to 359, 364, above 367). A dice size of -1
    // in the caller's record is set to 0 first, whatever the opcode. The
    // time applied is the current game tick.
    static CGameEffect* CreateFromItemEffect(CItemEffectRecord* record, const CPoint& source, int32_t sourceId,
                                             CPoint target, int32_t originatorId);
    // The same over a raw 48-byte buffer, written back as the record form
    // leaves it.
    static CGameEffect* CreateFromItemEffect(uint8_t* record, const CPoint& source, int32_t sourceId,
                                             const CPoint& target, int32_t originatorId);
    // An effect of the record's class holding the record (see
    // SetFromEffectRecord); source id, originator -1 and initial duration 0.
    // Null for an opcode without a class.
    static CGameEffect* CreateFromEffectRecord(const CGameEffectBase& record);

    // The 48-byte form of this effect; what it has no field for is lost.
    CItemEffectRecord CreateItemEffectRecord() const;
    // Takes every field of another record but the area-hit kind and the
    // reserved bytes (which become 0); the three resource names are
    // upper-cased. Run-time fields are untouched.
    void SetFromEffectRecord(const CGameEffectBase& record);
    // Makes this effect equal to another in content and run-time state, but
    // for the initial duration, the match flag by resource and the sound.
    void CopyState(const CGameEffect& other);
    // Same opcode, parameters, timing, duration, source point and id, target
    // type, probabilities and power.
    bool IsSameEffect(const CGameEffect& other) const;
    // Equal content: opcode, parameters, timing, power, probabilities and
    // target type, and the duration unless the timing mode ignores it; the
    // strict form also compares the source point, id, type and resource.
    bool Compare(const CGameEffect& other, bool bStrict) const;
    // Whether the creature's class (its current one once a dual class has
    // left its first) matches the class in param1's low byte, the script
    // language's class groups included; param1 0 matches every creature.
    bool MatchesTargetClass(const CAIObjectType& type) const;
    // Plays a sound at the target here (channel 14 in its area, height 0)
    // and has the other players play it; the effect's earlier sound stops.
    void PlayEffectSound(const CResRef& sound, CGameSprite* target);

    // Whether the current phase of a delayed or timed effect has ended;
    // converts a fresh timed effect to its running form as the driver would.
    bool HasTimingElapsed();

    // Whether the creature takes the effect when it is offered: the
    // probability window, the creature's bounces, immunities and spell traps,
    // its level bounds and the saving throw, against the creature's rolls
    // (five saving throws, magic resistance, probability). A protection that
    // stops it queues a copy with the creature; the effect itself stays the
    // caller's. An accepted effect of an immediate timing mode has sent its
    // hit triggers and text (CGameEffectTargetChecks.cpp).
    bool PassesTargetChecks(CGameSprite* target, uint8_t* saveRolls, uint8_t* resistRoll, uint8_t* probabilityRoll);

    // Applies the features of one spell's ability (chosen by the level, an
    // unsigned comparison of the abilities' minimum levels) to the creature
    // on this effect's behalf: each feature built from this effect's source
    // and originator and handed out by its target type, through the
    // ability's projectile when it has one, fired from the caster id. A
    // non-zero damage override replaces param1 of damage features
    // (CGameEffectApplySpell.cpp). Spells that apply spells nest at most 8
    // deep.
    void ApplySpellToTarget(const CResRef& spell, CGameSprite* target, int32_t damageOverride, int32_t level,
                            int32_t casterId);
    static constexpr int kMostSpellNesting = 8;
    // The last ability of the spell whose minimum level the level reaches
    // (compared unsigned), else `none` (0 when even the first needs more;
    // -1 for the lists that offer no ability then).
    static int32_t ChooseSpellAbility(const CSpell& spell, int32_t level, int32_t none);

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
    static constexpr int32_t kTimingExported = 9;
    static constexpr int32_t kTimingTicks = 10;
    static constexpr int32_t kTimingRunning = 4096;
    static constexpr int32_t kLastOpcode = 367;
    // Source flag of a hostile spell or ability.
    static constexpr uint32_t kSourceHostile = 0x400;
    // The colour of effect feedback lines.
    static constexpr uint32_t kFeedbackColor = 0xBED7D7;
    // The channel effects play their sounds on.
    static constexpr int kSoundChannel = 14;

    int32_t m_sourceId = -1;
    // Set when the effect's time is over; the list removes it.
    int32_t m_done = 0;
    // Asks the creature's statistics pass to run again.
    int32_t m_bRecompute = 0;
    // The duration as it stood at construction: the length of the timed
    // phase that follows a delay.
    uint32_t m_durationInitial = 0;
    // Used only when the effect is an entry of an immunity list: match by
    // opcode alone, by opcode and param2, by opcode and param1, by opcode
    // and resource.
    int32_t m_compareIdOnly = 0;
    int32_t m_compareIdAndFlagsOnly = 0;
    int32_t m_compareIdAndEffectAmountOnly = 0;
    int32_t m_compareIdAndResrefOnly = 0;
    // The effect's own sound, made by its first `PlayEffectSound`: most
    // effects (every hit a persistent effect makes among them) play none.
    std::unique_ptr<CSound> m_pSound;
    CSound* GetSound() const { return m_pSound.get(); }
    // Credited as the origin of what the effect casts or creates; -1 unset.
    int32_t m_originatorId = -1;

protected:
    // The copy of every class: through the 48-byte form and a constructor
    // of the same class, then the full record.
    template <class T>
    CGameEffect* CopyAs() const
    {
        const CItemEffectRecord record = CreateItemEffectRecord();
        T* copy = new T(record, m_source, m_sourceId, m_target, UsesDice(), -1);
        copy->SetFromEffectRecord(*this);
        return copy;
    }
    template <class T>
    CGameEffect* CopyOntoAs(CGameEffect* held) const
    {
        if (held == this)
            return held;
        if (held == nullptr || typeid(*held) != typeid(T) || typeid(*this) != typeid(T)) {
            delete held;
            return Copy();
        }
        const CItemEffectRecord record = CreateItemEffectRecord();
        held->~CGameEffect();
        T* copy = ::new (static_cast<void*>(held)) T(record, m_source, m_sourceId, m_target, UsesDice(), -1);
        copy->SetFromEffectRecord(*this);
        return copy;
    }
};

// The body every effect class of the factory shares: the constructors of
// the base and its own copy.
#define TARVON_EFFECT_CLASS_BODY(Name)                                                                               \
public:                                                                                                              \
    using CGameEffect::CGameEffect;                                                                                  \
    CGameEffect* Copy() const override { return CopyAs<Name>(); }                                                   \
    CGameEffect* CopyOnto(CGameEffect* held) const override { return CopyOntoAs<Name>(held); }

// An effect class whose behaviour its family gives; until then it acts as
// the base.
#define TARVON_EFFECT_CLASS(Name)                                                                                    \
    class Name : public CGameEffect {                                                                                \
        TARVON_EFFECT_CLASS_BODY(Name)                                                                               \
    };
