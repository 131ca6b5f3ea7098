#pragma once
// What the fighting steps share: the fields of the 56-byte item ability
// header they read, and small look-ups.

#include "tarvon/creature/CGameSprite.h"

#include <cstdint>

namespace Fight {

constexpr int kType = 0x00;
constexpr int kRange = 0x0E;
constexpr int kSpeed = 0x12;
constexpr int kEffectCount = 0x1E;
constexpr int kCharges = 0x22;
constexpr int kDepletion = 0x24;
constexpr int kProjectile = 0x2A;
constexpr uint8_t kRanged = 2;
constexpr uint8_t kLauncher = 4;
constexpr int32_t kTypeCreature = 0x31;
constexpr int16_t kActionAttack = 3;
constexpr int16_t kActionAttackQuietly = 98;
constexpr int16_t kActionAttackOneRound = 105;
constexpr int16_t kStepKindApproach = 22;
constexpr uint32_t kStateDead = 0x800;
constexpr uint8_t kListTypeFlying = 2;
constexpr int32_t kFeedbackAttacking = 6;
constexpr uint32_t kAutoPauseRoundDone = 64;
constexpr int32_t kCrossAreaSteps = 150;

inline uint16_t U16(const uint8_t* ability, int at)
{
    return uint16_t(ability[at] | (ability[at + 1] << 8));
}

inline CGameSprite* AsCreature(CGameObject* object)
{
    return object != nullptr && object->GetObjectType() == CGameObject::kTypeCreature
               ? static_cast<CGameSprite*>(object)
               : nullptr;
}

// The empty specifier that matches anyone, naming one object.
inline CAIObjectType Naming(int32_t id)
{
    CAIObjectType spec;
    spec.m_instance = id;
    return spec;
}

} // namespace Fight
