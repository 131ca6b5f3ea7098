#pragma once
// How every cast hands out the effects of a spell or item ability by their
// target kinds, and tells the world which spell was cast. Shared by the
// release at once and the spell actions of scripted objects.

#include "pellix/base/CRect.h"
#include "pellix/base/CResRef.h"

#include <cstdint>
#include <memory>

class CGameAIBase;
class CGameEffect;
class CGameObject;
class CProjectile;

namespace SpellDelivery {

// Flag bits of an effect's delivery word set here.
constexpr uint32_t kBypass = 0x2;
constexpr uint32_t kSpread = 0x4;

// Kinds 3 to 8: flag 0x4, copies to the party or the area's objects as the
// kind says (kind 7 those sharing the target's SPECIFIC value, nobody
// without a target); the effect itself is deleted.
void Spread(CGameAIBase& caster, CGameEffect* effect, const CGameObject* target);

// Every kind: 1 to the caster (on the projectile with selfByProjectile), 2
// and 9 on the projectile, 3 to 8 spread. target is null at a point.
// characterScreens gives the caster's own effects at once while a
// character screen is up. A kind outside 1 to 9 is deleted, as is a
// projectile effect without a projectile.
void Deliver(CGameAIBase& caster, CGameEffect* effect, CProjectile* projectile, CGameObject* target,
             bool characterScreens, bool selfByProjectile);

// The spell-type trigger (0x0091 wizard, 0x00A6 priest, 0x00A7 any other)
// to every object within the caster's hearing and to the area's script
// object, then 0x00A1 to the target when there is one.
void RaiseCastTriggers(CGameAIBase& caster, const CResRef& name, int32_t spellLevel, uint16_t spellType,
                       const CGameObject* target);

// Tells every machine which projectile leaves for the target (its type + 1,
// or the id asked for when none could be made, so the others still learn
// of the cast) and sets it flying from fireHeight, or from the target's hit
// height when fireHeight is below 0. targetId is -1 at a point.
void AnnounceAndFire(CGameAIBase& caster, std::unique_ptr<CProjectile> projectile, uint16_t projectileId,
                     int32_t targetId, const CPoint& point, int32_t fireHeight);

} // namespace SpellDelivery
