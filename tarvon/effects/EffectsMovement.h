#pragma once
// Effect classes of movement, teleports and displacement: jumps to a point,
// to a random point, to another area or next to an enemy; pushes and pulls
// over several ticks; imprisonment and mazes that take a creature out of
// play until a freedom brings it back; stopped time and snares. The bodies
// are in EffectsMovement.cpp, EffectsPushPull.cpp, EffectsImprisonment.cpp
// and EffectsSnare.cpp.

#include "tarvon/effects/CGameEffect.h"

// Does nothing of its own: it stays until its timing ends it, and the
// creature's retreat reads it from the list.
TARVON_EFFECT_CLASS(CGameEffectRetreatFrom) // 110

// param2 1: the source jumps to the target; 2: the target to its stored
// position; 3: the two swap places; otherwise the target jumps to the
// effect's target point.
class CGameEffectTeleport : public CGameEffect { // 124
    TARVON_EFFECT_CLASS_BODY(CGameEffectTeleport)
    int32_t ApplyEffect(CGameSprite* target) override;
};

// Derived statistic 75 (a jump keeps the exact cell) := param2.
class CGameEffectSetDoNotJump : public CGameEffect { // 184
    TARVON_EFFECT_CLASS_BODY(CGameEffectSetDoNotJump)
    int32_t ApplyEffect(CGameSprite* target) override;
};

// Moves the creature to the area its resource names; asks again on every
// pass until the creature stands there.
class CGameEffectJumpToArea : public CGameEffect { // 186
    TARVON_EFFECT_CLASS_BODY(CGameEffectJumpToArea)
    int32_t ApplyEffect(CGameSprite* target) override;
};

// Out of play until freed: the main character's ends the game, a member
// other than the leader leaves the party, a familiar goes, in a deathmatch
// it is a death.
class CGameEffectImprisonment : public CGameEffect { // 211
    TARVON_EFFECT_CLASS_BODY(CGameEffectImprisonment)
    static constexpr int32_t kOpcode = 211;
    int32_t ApplyEffect(CGameSprite* target) override;
};

// Out of play for a time rolled from the creature's intelligence and luck;
// a freedom of that length brings it back.
class CGameEffectMaze : public CGameEffect { // 213
    TARVON_EFFECT_CLASS_BODY(CGameEffectMaze)
    static constexpr int32_t kOpcode = 213;
    int32_t OnAddSpecific(CGameSprite* target) override;
    int32_t ApplyEffect(CGameSprite* target) override;
    void OnRemove(CGameSprite* target) override;
};

// A random point within param1 of the target point; a party member only to
// a point it could walk to in a straight line, in five tries.
class CGameEffectRandomTeleport : public CGameEffect { // 222
    TARVON_EFFECT_CLASS_BODY(CGameEffectRandomTeleport)
    int32_t ApplyEffect(CGameSprite* target) override;
};

// Stops time around the creature for the rest of its duration.
class CGameEffectTimeStop : public CGameEffect { // 231
    TARVON_EFFECT_CLASS_BODY(CGameEffectTimeStop)
    int32_t ApplyEffect(CGameSprite* target) override;
};

// Pushes (param2 1, 2, other) or pulls (3, 4) the creature at param1 per
// step while it lasts; a spell's strength shrinks by magic resistance at
// every pass.
class CGameEffectPushPull : public CGameEffect { // 235
    TARVON_EFFECT_CLASS_BODY(CGameEffectPushPull)
    static constexpr int32_t kOpcode = 235;
    int32_t ApplyEffect(CGameSprite* target) override;
    int32_t CheckSave(CGameSprite* target, uint8_t* saveRolls, uint8_t* resistRoll) override;
    // Whether the animation is one of the bodies too big to be moved.
    static bool IsUnmovableAnimation(uint16_t animationId);
};

// Sets a snare at the target point when the area holds fewer traps than the
// creature may set, no enemy is in sight and the skill roll succeeds; a
// failure may set it off on the setter.
class CGameEffectSetSnare : public CGameEffect { // 252
    TARVON_EFFECT_CLASS_BODY(CGameEffectSetSnare)
    int32_t ApplyEffect(CGameSprite* target) override;
};

// Next to a random enemy in sight, with a white flash.
class CGameEffectRandomPhase : public CGameEffect { // 274
    TARVON_EFFECT_CLASS_BODY(CGameEffectRandomPhase)
    int32_t ApplyEffect(CGameSprite* target) override;
};

// Starts the party's Hollowfold cut-scene.
class CGameEffectJumpToHollowfold : public CGameEffect { // 298
    TARVON_EFFECT_CLASS_BODY(CGameEffectJumpToHollowfold)
    int32_t ApplyEffect(CGameSprite* target) override;
};
