#pragma once
// Creatures that summoning effects bring into an area: made from their
// creature files next to a point, announced by their summoning visual, and
// the random batches a trap sets loose from a door, container or region.

#include "pellix/base/CRect.h"
#include "tarvon/effects/EffectsSummoning.h"

#include <cstdint>

class CGameAIBase;
class CGameArea;
class CGameSprite;
class CResRef;

// The creature of a creature file, placed at the search-map cell nearest
// to the point that is open for the terrain table and personal space (a
// null table: the creature's own table and footprint); the cell used is
// given back. Null, with a log line, when the file cannot be read or the
// creature not made.
CGameSprite* SummonCreatureNear(const CResRef& name, CGameArea* area, const CPoint& point, const uint8_t* terrain,
                                int32_t space, CPoint* pCell);

// The summoning visual at a search-map cell: the creature is kept hidden
// and still while the visual's own time runs (and a flash follows for the
// visuals that have one), and the visual is announced to the other
// players. Nothing without an area or for an empty name.
void PlaySummonVisual(const CResRef& visual, const CPoint& cell, CGameSprite* creature, CGameArea* area);
