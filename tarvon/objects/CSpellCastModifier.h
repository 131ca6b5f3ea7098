#pragma once
// What a caller may change about a spell released at once: the caller owns
// the record and passes it by pointer (null changes nothing). The neutral
// record is 0, 100, 100, 100, 1, 0, 0, 0; even that one silences the casting
// sound, the caster-level feedback and the spell sound.

#include "pellix/base/CRect.h"
#include "pellix/base/CResRef.h"

#include <cstdint>

struct CSpellCastModifier {
    // Flies this projectile id instead of the ability's own; 0 keeps it.
    uint16_t projectile = 0;
    // The projectile's speed x speedPercent / 100.
    uint32_t speedPercent = 100;
    // The duration of every effect of timing mode 0, in percent.
    uint32_t durationPercent = 100;
    // The caster level in percent before the ability is chosen; only the
    // low 16 bits count, as a signed number.
    int32_t levelPercent = 100;
    // 0: no effect is handed out; the projectile, messages and triggers
    // still go.
    int32_t deliverEffects = 1;
    // Added to every effect's saving-throw bonus.
    int32_t saveBonus = 0;
    // Non-zero: the projectile accepts any object.
    int32_t anyTarget = 0;
    // Non-zero: effects meant for the caster ride on the projectile.
    int32_t selfByProjectile = 0;
};

