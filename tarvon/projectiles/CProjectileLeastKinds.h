#pragma once
// The projectile kinds the factory builds by hard-wired id, gathered for it:
// cones, beams and lightning bolts; chains, multiple missiles and strikes.
// Each family has its own header.

#include "tarvon/projectiles/CProjectileBeams.h"
#include "tarvon/projectiles/CProjectileChain.h"
#include "tarvon/projectiles/CProjectileCones.h"
#include "tarvon/projectiles/CProjectileLightning.h"
#include "tarvon/projectiles/CProjectileMulti.h"
#include "tarvon/projectiles/CProjectileStrike.h"
