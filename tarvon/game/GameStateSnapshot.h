#pragma once
// The whole state a play test checks after each step, taken from the live
// game in one pass: the creatures of the visible area (its four draw lists
// and what waits to enter them), the creatures the object registry holds,
// the party's portrait slots, the selection, the search map's creature
// counters, the area view, the party's gold, the members' items and the
// journal's entries, the area's containers and doors, and each party member
// wherever it is; and what a fight changes: each creature's hit points,
// allegiance, experience, armour class and to-hit base, its last attacker,
// current action, items with their counts and local variables, the
// projectiles in flight, the piles on the ground and the script variables
// of the game and of the area. The sample's scenario reads it through
// Vastrium_GetGameState; the game's own tests read the same snapshot.

#include "pellix/base/CString.h"
#include "pellix/base/CRect.h"

#include <cstdint>
#include <vector>

class CVasGame;
struct lua_State;

struct CGameStateItem {
    int32_t slot = 0;
    CString name;
    int32_t count = 0;
};

struct CGameStateVariable {
    CString name;
    int32_t value = 0;
};

// A pile of items on the ground.
struct CGameStatePile {
    CPoint position;
    std::vector<CGameStateItem> items;
};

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
    // What the fight reads and changes. Hit points as they stand, the
    // maximum and the rest from the statistics in force.
    int32_t hitPoints = 0;
    int32_t maxHitPoints = 0;
    int32_t ea = 0;
    uint32_t xp = 0;
    int32_t armorClass = 0;
    int32_t thac0 = 0;
    // The object id its last-attacker record names, -1 for none.
    int32_t lastAttacker = -1;
    int32_t action = 0;
    // The creature its current action is aimed at (-1 for none), and the
    // GENERAL byte of its live type (3 once dead).
    int32_t target = -1;
    int32_t general = 0;
    // Every item in its slot with the usage count of its first ability
    // (the arrows of a quiver), any creature.
    std::vector<CGameStateItem> gear;
    std::vector<CGameStateVariable> locals;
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
    // Whether that frame is the last of the sequence's cycle.
    bool lastFrame = false;
};

// A container of the visible area (a chest, a ground pile) and its items by
// resource name, in list order.
struct CGameStateContainer {
    CString name;
    CPoint position;
    bool pile = false;
    std::vector<CString> items;
};

// A door of the visible area by its script name.
struct CGameStateDoor {
    CString name;
    bool open = false;
    bool locked = false;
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
    // The party's reputation in tenths (a donation at a temple moves it).
    int32_t reputation = 0;
    // The game clock runs (the game is not paused): a fight's auto-pause
    // stops it.
    bool clockRunning = false;
    // The journal's string references, chapter by chapter in list order.
    std::vector<uint32_t> journal;
    // Projectiles of the visible area's lists (with their points), and its
    // piles of items.
    int32_t projectiles = 0;
    std::vector<CPoint> projectilePoints;
    std::vector<CGameStatePile> piles;
    // The visible area's temporary animations (smoke puffs and the like):
    // point, height, animation id, ticks left and the tick count below
    // which it fades, and whether it moves (it is drawn only then).
    struct Temporal {
        CPoint position;
        int32_t height = 0;
        uint16_t animationId = 0;
        int32_t duration = 0, fadeStart = 0;
        bool moving = false;
    };
    std::vector<Temporal> temporals;
    // The GLOBAL variables, and the visible area's.
    std::vector<CGameStateVariable> globals;
    std::vector<CGameStateVariable> areaVariables;
    // The pointer's cursor number (-1 before the application made one).
    int32_t cursor = -1;
    std::vector<CGameStateContainer> containers;
    std::vector<CGameStateDoor> doors;
    std::vector<CGameStateMember> party;
};

CGameStateSnapshot GameTakeStateSnapshot(CVasGame& game);
// The snapshot as a Lua table (field names as the members, positions as
// x and y); nil without a game.
void GamePushStateSnapshot(lua_State* L, CVasGame* game);
