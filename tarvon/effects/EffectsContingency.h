#pragma once
// Effect classes of contingencies and sequencers.
// Each is built by the factory from its opcode; a class whose behaviour is
// not written yet acts as the base: built, copied, saved and compared.

#include "tarvon/effects/CGameEffect.h"

TARVON_EFFECT_CLASS(CGameEffectContingencyInstance) // 232
TARVON_EFFECT_CLASS(CGameEffectContingencyStart) // 234
TARVON_EFFECT_CLASS(CGameEffectSequencerInstance) // 256
TARVON_EFFECT_CLASS(CGameEffectSequencerStart) // 257
TARVON_EFFECT_CLASS(CGameEffectSequencerFire) // 258
TARVON_EFFECT_CLASS(CGameEffectSequencerFirePoint) // 260
