#pragma once
// A creature's list of effects, owned. So far adding and the queries the
// game state makes; applying and removing effects come with the effects.

#include "pellix/base/CPtrList.h"
#include "tarvon/effects/CGameEffect.h"

#include <cstdint>

class CGameSprite;

class CGameEffectList : public CPtrList {
public:
    CGameEffectList() : CPtrList(10) {}
    ~CGameEffectList() override
    {
        while (!IsEmpty())
            delete static_cast<CGameEffect*>(RemoveHead());
    }

    // Appends one effect per record of `size` bytes: 264-byte records with
    // bLong (every field an effect file carries), else 48-byte item-effect
    // records (read as items and spells hand them out, timing included; an
    // opcode without an effect is skipped). A trailing part record is
    // ignored.
    void Unmarshal(const uint8_t* records, uint32_t size, bool bLong);
    // Steps every effect once through its timing (CGameEffectList
    // Timing.cpp): done effects leave the list and are deleted. An effect
    // that stops the pass makes the result false; the rest are then not
    // stepped, though those already done still leave. While the creature
    // is imprisoned only freedom, maze and proficiency effects are looked at.
    bool ProcessEffects(CGameSprite* target);
    // Whether a delayed or timed effect has reached the end of its phase.
    bool HasElapsedEffect();
    // The entry after and at the one a pass is handling, so that an effect
    // can change its own list; null outside a pass.
    POSITION m_posNext = nullptr;
    POSITION m_posCurrent = nullptr;
    // Set by the last pass when an effect asked for another statistics pass.
    int32_t m_bRecompute = 0;

    // Takes the effect over; null adds nothing.
    void AddEffect(CGameEffect* effect)
    {
        if (effect != nullptr)
            AddTail(effect);
    }
    // Whether the list holds an effect of the opcode with that second
    // parameter.
    bool HasEffect(int32_t opcode, int32_t param2) const { return FindEffect(opcode, param2) != nullptr; }
    CGameEffect* FindEffect(int32_t opcode, int32_t param2) const
    {
        for (POSITION position = GetHeadPosition(); position;) {
            auto* effect = static_cast<CGameEffect*>(GetNext(position));
            if (effect->m_effectId == opcode && effect->m_dWFlags == param2)
                return effect;
        }
        return nullptr;
    }
    // Adds delta to the first parameter (the levels left of a protection)
    // of every effect of the opcode.
    void ChangeParam1(int32_t opcode, int32_t delta)
    {
        for (POSITION position = GetHeadPosition(); position;) {
            auto* effect = static_cast<CGameEffect*>(GetNext(position));
            if (effect->m_effectId == opcode)
                effect->m_effectAmount += delta;
        }
    }
    // Removes and deletes every effect of the opcode.
    void RemoveAllOfType(int32_t opcode)
    {
        for (POSITION position = GetHeadPosition(); position;) {
            POSITION at = position;
            auto* candidate = static_cast<CGameEffect*>(GetNext(position));
            if (candidate->m_effectId == opcode) {
                RemoveAt(at);
                delete candidate;
            }
        }
    }
    // Removes and deletes the first effect equal to the given one (strict
    // comparison for mode 1); the given effect stays the caller's. The
    // target's remove hooks come with the effects.
    bool RemoveEffect(const CGameEffect& effect, int32_t comparisonMode)
    {
        for (POSITION position = GetHeadPosition(); position;) {
            POSITION at = position;
            auto* candidate = static_cast<CGameEffect*>(GetNext(position));
            if (candidate->Compare(effect, comparisonMode == 1)) {
                RemoveAt(at);
                delete candidate;
                return true;
            }
        }
        return false;
    }
};
