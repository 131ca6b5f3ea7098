#pragma once
// Creatures sent to another area that wait: after a delay (the delayed-move
// list, counted down per update) or for their area to be loaded (the
// pending-move list). Each list holds at most one record per creature and
// owns its records. A save turns the waiting moves into arrival effects on
// the creatures written with the master area.

#include "pellix/base/CPtrList.h"
#include "pellix/base/CRect.h"
#include "pellix/base/CResRef.h"

#include <cstdint>

class CGameArea;
class CVasGame;

struct LimboHackId {
    int32_t m_objectId = -1;
    CResRef m_targetArea;
    CPoint m_destination{0, 0};
    CPoint m_origin{0, 0};
    uint8_t m_facing = 0;
    int32_t m_delay = 0;
};
using LimboHackIdList = CTypedPtrList<CPtrList, LimboHackId*>;

// Replaces the creature's earlier record in the list by this one (owned).
void AddLimboEntry(LimboHackIdList& list, LimboHackId* record);
// One update of the delayed list: due records enter their loaded area or
// go on to the game's pending list; records of vanished creatures drop.
void UpdateLimboDelays(CVasGame& game, LimboHackIdList& list);
// The area loaded: the creatures waiting for it enter; records of
// creatures not found stay.
void MoveLimboCreaturesIntoArea(LimboHackIdList& list, CGameArea* area);
// Before a save: each waiting creature is marked and, unless it already
// stands in the master area, listed to be written with it and given the
// arrival effect.
void MarshalLimboList(LimboHackIdList& list, CGameArea* masterArea);
// After the save: the marks go.
void ClearLimboMarks(LimboHackIdList& list);
// Frees every record.
void DestroyLimboList(LimboHackIdList& list);
