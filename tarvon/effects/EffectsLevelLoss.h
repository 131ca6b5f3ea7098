#pragma once
// What losing a number of levels means for a creature: its current
// statistics with the levels lowered, the experience of the lowered levels
// and the hit points the lost levels were worth. Shared by the level effect
// and the level drain.

#include "tarvon/actions/CEffectiveStats.h"

#include <cstdint>

class CGameSprite;

namespace LevelLoss {

struct Result {
    CEffectiveStats reduced;
    CEffectiveStats unchanged;
    int32_t experience = 0;
    int32_t hitPoints = 0;
};

// Lowers the levels of a copy of the current statistics by `levels`, none
// below `floor` (only the current class's of a dual-classed creature, whose
// experience is written to the current statistics at once); false without
// a game. The hit points are rolled only when `rollHitPoints` is set: a
// drain works out its levels on every pass but rolls its loss once.
bool Compute(CGameSprite& target, int64_t levels, uint16_t floor, Result& out, bool rollHitPoints = true);

} // namespace LevelLoss
