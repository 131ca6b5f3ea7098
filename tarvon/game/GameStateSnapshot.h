#pragma once
// The whole state a play test checks after each step, taken from the live
// game in one pass: the creatures of the visible area (its four draw lists
// and what waits to enter them), the creatures the object registry holds,
// the party's portrait slots, the selection, the search map's creature
// counters, the area view, the party's gold, the members' items and the
// journal's entries, the area's containers, and each party
// member wherever it is. The sample's scenario reads it through
// Vastrium_GetGameState; the game's own tests read the same snapshot.

#include "pellix/base/CString.h"
#include "pellix/base/CRect.h"

#include <cstdint>
#include <vector>

class CVasGame;
struct lua_State;

struct CGameStateCreature {
    int32_t id = -1;
    CString scriptName;
    CPoint position;
    // The draw list that holds it (0 front, 1 back, 2 flight, 3 under), or
    // 4 while it waits to enter one.
    uint8_t list = 0;
    // Its portrait slot, -1 outside the party.
    int32_t partySlot = -1;
    bool inSearchMap = false;
    bool alive = true;
    bool active = true;
    // It stands on explored ground (where the area draws bodies).
    bool explored = false;
    // The tint its body was last drawn with (0xRRGGBB as the light gives
    // it, halved where nobody sees it), -1 when the last frame drew none.
    int64_t drawnTint = -1;
    // A party member's items by resource name, in slot order (empty slots
    // left out); none for a creature outside the party.
    std::vector<CString> items;
    // Its body: the animation id, the sequence and facing it shows, the
    // cells it draws now (body, weapon, shield, helmet; an empty name for
    // none or for a file that does not exist, all empty when the kind does
    // not tell), and the body cell's cycle and frame (-1 when the kind does
    // not tell).
    uint16_t animationId = 0;
    // The sequence the creature asked for, and the one its body took.
    int16_t requestedSequence = -1;
    int16_t sequence = -1;
    int16_t direction = 0;
    CString cells[4];
    int16_t cycle = -1, frame = -1;
};

// A container of the visible area (a chest, a ground pile) and its items by
// resource name, in list order.
struct CGameStateContainer {
    CString name;
    CPoint position;
    bool pile = false;
    std::vector<CString> items;
};

// A party member in portrait order, in an area or not (a dead member's body
// leaves it).
struct CGameStateMember {
    int32_t id = -1;
    CString scriptName;
    bool alive = true;
    bool inArea = false;
    int32_t hitPoints = 0, maxHitPoints = 0;
};

struct CGameStateSnapshot {
    bool hasArea = false;
    CString areaName;
    int32_t areaWidth = 0, areaHeight = 0;
    // Every id of the visible area's lists and pending adds, once per entry
    // (an id entered twice appears twice).
    std::vector<CGameStateCreature> areaCreatures;
    // Creatures registered anywhere in the game.
    int32_t registeredCreatures = 0;
    // The portrait slots in order, as many as the party has members.
    std::vector<int32_t> partySlots;
    std::vector<int32_t> selected;
    // The creature counters summed over the search map's cells, and what
    // the creatures that say they stand in it should have put there.
    int32_t searchMarks = 0;
    int32_t footprintMarks = 0;
    // The view's position and size in world pixels.
    CRect view;
    uint32_t partyGold = 0;
    // The journal's string references, chapter by chapter in list order.
    std::vector<uint32_t> journal;
    std::vector<CGameStateContainer> containers;
    std::vector<CGameStateMember> party;
};

CGameStateSnapshot GameTakeStateSnapshot(CVasGame& game);
// The snapshot as a Lua table (field names as the members, positions as
// x and y); nil without a game.
void GamePushStateSnapshot(lua_State* L, CVasGame* game);
