#pragma once
// What the area's spawners share (spawn points, rest encounters, spawn
// files): making a creature from its file, placing it on the nearest open
// cell, adding it facing a point, the spawn-group table, the difficulty
// multiplier and the sight test of a world point.

#include "pellix/base/CRect.h"
#include "pellix/base/CResRef.h"

#include <cstdint>

class C2DATable;
class CGameArea;
class CGameSprite;

namespace areaspawn {

// The game clock in ticks (0 without a game).
uint32_t GameTime();
// The game's difficulty multiplier in percent (the session's in a session).
int32_t DifficultyMultiplier();
// (rand() AND 0x7FFF) x n >> 15: 0 .. n - 1 for n > 0.
int32_t RollBelow(int32_t n);

// The creature made from the named file with the spawn placement values,
// its scripts loaded and its resource name set; nullptr when the file is
// missing or refused or the creature cannot be registered.
CGameSprite* MakeCreature(const CResRef& name, int32_t actorValue, int32_t expiry, int16_t distance1,
                          int16_t distance2, uint32_t hoursMask, const CPoint& point, int16_t facing);
// Unregisters and frees a creature that was never added.
void DeleteCreature(CGameSprite* creature);
// Its power: the experience value in the statistics in force.
int32_t Power(const CGameSprite& creature);
// The centre of the open cell nearest the search cell for the creature's
// size and the terrain table.
CPoint NearestOpenPlace(CGameArea* area, const CGameSprite& creature, const CPoint& cell, const uint8_t* table);
// Adds the creature at the place (dead ones lying at the back) and turns it
// toward the point.
void AddFacing(CGameArea* area, CGameSprite* creature, const CPoint& place, const CPoint& faceTo);

// The spawn-group table of the rules (nullptr without a game).
const C2DATable* SpawnGroupTable();
// The group's "Difficulty" when the name begins with "RD" (any case) and
// the table holds one; else 0.
int32_t GroupDifficulty(const CResRef& name);

// Whether a party viewer sees the 32 x 32 cell holding the point; a point
// off the map is not seen.
bool IsPointSeen(const CGameArea* area, const CPoint& point);

} // namespace areaspawn
