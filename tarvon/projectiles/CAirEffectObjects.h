#pragma once
// The objects a spell leaves hanging in the air of an area: a lingering
// area effect, a temporal object and an expanding fireball ring. Each knows
// the projectile number it was made from, by which a cleansing of the air
// (CGameArea::ClearAirEffects) finds the ones it removes.

#include "tarvon/area/AreaFileRecords.h"
#include "tarvon/objects/CGameObject.h"
#include "tarvon/objects/CGameTemporal.h"
#include "tarvon/projectiles/CAirEffectObject.h"
#include "tarvon/projectiles/CGameFireball3d.h"
#include "tarvon/projectiles/CProjectileArea.h"

#include <cstdint>
#include <vector>

