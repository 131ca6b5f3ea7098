#pragma once
// How one cast is changed when wild magic surges: made for each surge pass,
// read by the spell firing, deleted after the pass.

#include "pellix/base/CRect.h"
#include "pellix/base/CResRef.h"

#include <cstdint>

class CSpellCastModifier {
public:
    // The projectile to use instead of the ability's own (0: its own).
    int16_t m_nProjectileId = 0;
    int32_t m_nProjectileSpeedPercent = 100;
    // Of effects with timing mode 0.
    int32_t m_nDurationPercent = 100;
    // The caster level that results is at least 1.
    int16_t m_nCasterLevelPercent = 100;
    // 0: the projectile carries no effects.
    int32_t m_bDeliverEffects = 1;
    // Added to every effect's saving-throw bonus.
    int32_t m_nSaveBonus = 0;
    // The projectile affects every object, friend or foe.
    int32_t m_bAffectEveryone = 0;
    // Effects aimed at the caster travel with the projectile instead.
    int32_t m_bCasterEffectsOnProjectile = 0;
};

// One spell fired at once, as the firing object notes it.
struct CFiredSpell {
    CResRef m_spell;
    int32_t m_targetId = -1;
    CPoint m_point{-1, -1};
    bool m_bHasModifier = false;
    CSpellCastModifier m_modifier;
};
