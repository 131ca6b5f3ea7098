#pragma once
// Creatures that summoning effects bring into an area: made from their
// creature files next to a point, announced by their summoning visual, and
// the random batches a trap sets loose from a door, container or region.

#include "pellix/base/CRect.h"
#include "tarvon/effects/EffectsSummoning.h"

#include <cstdint>

class CGameAIBase;
class CGameArea;
class CGameObject;
struct CSpawnLineage;
class CAIObjectType;
class CGameEffect;
class CGameSprite;
class CResRef;

// The creature of a creature file, placed at the search-map cell nearest
// to the point that is open for the terrain table and personal space (a
// null table: the creature's own table and footprint); the cell used is
// given back. Null, with a log line, when the file cannot be read or the
// creature not made. A creature summoned by an object (`maker`) carries its
// chain one generation on, and the game's budget may refuse it.
CGameSprite* SummonCreatureNear(const CResRef& name, CGameArea* area, const CPoint& point, const uint8_t* terrain,
                                int32_t space, CPoint* pCell, const CGameObject* maker = nullptr);

// The pieces every summoning shares (SummoningEffects.cpp).
// A creature made from its creature file and registered, not yet in an
// area; null, with a log line, when the file cannot be read. A creature
// that an object summons (`maker`) carries its chain one generation on, so
// that a creature whose own effects summon it stops at the game's budget.
CGameSprite* MakeSummonedCreature(const CResRef& name, const CGameObject* maker = nullptr);
// Whether the game's budget lets the maker summon one more creature; the
// chain the creature will carry.
bool AdmitSummoned(const CGameObject* maker, const CResRef& name, CSpawnLineage& lineage);
// The pixel point of the open search-map cell nearest to the point for the
// terrain table and personal space; the point's own cell when none is open.
CPoint FindSummonPoint(CGameArea& area, const CPoint& point, const uint8_t* terrain, int32_t space);
// Into the area at the point, on the object list its body asks for (the
// dead-body list for a dead creature whose body can lie dead).
void PlaceSummonedCreature(CGameSprite& creature, CGameArea* area, const CPoint& point);
// The allegiance written in the three object types a creature keeps.
void SetSummonAllegiance(CGameSprite& creature, uint8_t ea);
// The summoner's side: good at 30 and below, evil at 200 and above.
bool IsGoodSide(uint8_t ea);
bool IsEvilSide(uint8_t ea);
// A party member or a controlled puppet meets the summon limits; any other
// creature summons freely.
bool SummonLimitsApply(const CGameSprite& summoner);
// Whether the celestial or the ordinary limit stops a summoning of this
// creature; the summoner is told which (feedback 51 with 1 or 0).
bool SummonLimitReached(CGameSprite& summoner, const CResRef& creature);
// The timer that unsummons a creature of the summoning effect when the
// effect's remaining time is up; owned by the caller.
CGameEffect* MakeUnsummonTimer(const CGameEffect& summoning);
// A random summoning's budget grown by its dice: each die 1 to the size,
// summed wide, the total kept to what a 32-bit budget holds. The count is
// run in 8 bits as the effects' other dice are: past 255 it counts as 255,
// with one log line naming the effect's resource, so that a damaged record
// neither rolls for ages nor overflows.
int32_t AddSummonDice(int32_t budget, int32_t count, int32_t size, const CResRef& source);
// The budget less one creature's worth, kept to what it holds.
int32_t SpendSummonBudget(int32_t budget, int32_t worth);
// The summoned trigger on the new creature, naming who summoned it.
void PostSummonedTrigger(const CGameSprite& creature, const CAIObjectType& summoner);

// The summoning visual at a search-map cell: the creature is kept hidden
// and still while the visual's own time runs (and a flash follows for the
// visuals that have one), and the visual is announced to the other
// players. Nothing without an area or for an empty name.
void PlaySummonVisual(const CResRef& visual, const CPoint& cell, CGameSprite* creature, CGameArea* area);
// The visual alone at a pixel point, announced to the other players.
void PlaySummonVisualAt(const CResRef& visual, const CPoint& point, CGameSprite* creature, CGameArea* area);
