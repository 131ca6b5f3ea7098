#pragma once
// The wild-surge test every creature cast shares: the debug surge number,
// a wild kit without its exemption or a forced surge enter it; spell flags,
// a cut-scene or the game's sequence flag keep the cast out; the chaos
// shield absorbs one surge.

#include "pellix/base/CRect.h"

#include <cstdint>

class CGameObject;
class CGameSprite;
class CSpell;

// True when the surge took the cast over (already handed to the surge and
// auto-paused), false when the cast goes on.
bool SpellSurgeTakesOver(CGameSprite& caster, CSpell& spell, int32_t noSurgeParam, CGameObject* target,
                         const CPoint& point);
