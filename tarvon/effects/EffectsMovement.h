#pragma once
// Effect classes of movement, teleports and displacement.
// Each is built by the factory from its opcode; a class whose behaviour is
// not written yet acts as the base: built, copied, saved and compared.

#include "tarvon/effects/CGameEffect.h"

TARVON_EFFECT_CLASS(CGameEffectRetreatFrom) // 110
TARVON_EFFECT_CLASS(CGameEffectTeleport) // 124
TARVON_EFFECT_CLASS(CGameEffectSetDoNotJump) // 184
TARVON_EFFECT_CLASS(CGameEffectJumpToArea) // 186
TARVON_EFFECT_CLASS(CGameEffectMaze) // 213
TARVON_EFFECT_CLASS(CGameEffectRandomTeleport) // 222
TARVON_EFFECT_CLASS(CGameEffectTimeStop) // 231
TARVON_EFFECT_CLASS(CGameEffectPushPull) // 235
TARVON_EFFECT_CLASS(CGameEffectSetSnare) // 252
TARVON_EFFECT_CLASS(CGameEffectRandomPhase) // 274
TARVON_EFFECT_CLASS(CGameEffectJumpToHollowfold) // 298
