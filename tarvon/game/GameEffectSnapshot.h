#pragma once
// What a play test checks of the magic in the visible area, taken from the
// live game in one pass: each creature's hit points, state, portrait
// icons, persistent visual, actions, priest spells of the first level, the
// charges of its items, its animation sequence, the two statistics the sample's effects change
// (strength and dexterity, base and in force; the lesser ones in force) and every effect of its two
// lists with the time it has left; and the projectiles and visual effects
// that stand in the area; and the area's traps (regions, containers and
// doors that carry a trap), armed, found, their difficulties. The sample's
// scenario reads it through Vastrium_GetEffectState.

#include "pellix/base/CRect.h"
#include "pellix/base/CString.h"

#include <cstdint>
#include <utility>
#include <vector>

class CVasGame;
struct lua_State;

struct CGameEffectState {
    int32_t opcode = 0;
    int32_t param1 = 0;
    int32_t param2 = 0;
    int32_t timing = 0;
    // Seconds until a running effect ends (-1 for one without an end: a
    // permanent or worn effect, or one whose time has not started yet).
    int32_t secondsLeft = -1;
    CString resource;
    bool equipped = false;
};

struct CGameCreatureMagic {
    int32_t id = -1;
    CString name;
    CPoint position;
    int32_t hitPoints = 0, maxHitPoints = 0;
    uint32_t stateFlags = 0;
    int32_t strengthBase = 0, strength = 0;
    int32_t dexterityBase = 0, dexterity = 0;
    std::vector<CGameEffectState> effects;
    std::vector<int32_t> icons;
    // Cells of its persistent visual (0 without one).
    int32_t visualCells = 0;
    int32_t currentAction = 0;
    int32_t queuedActions = 0;
    // Memorised priest spells of the first level: name, castable.
    std::vector<std::pair<CString, bool>> memorized;
    // Its items: slot, name and the first ability's charges.
    struct Item {
        int32_t slot = 0;
        CString name;
        int32_t charges = 0;
    };
    std::vector<Item> items;
    // The animation sequence it shows.
    int32_t sequence = 0;
    // Its find-traps skill in force and its modal state (2: searching).
    int32_t findTraps = 0;
    int32_t modalState = 0;
    // The statistics in force of the ids the sample's lesser effects
    // change (abilities, lore, luck, resistances, saves, to-hit), by id.
    std::vector<std::pair<int32_t, int32_t>> stats;
};

// A trap of the area: "region", "container" or "door", by its name.
struct CGameTrapState {
    const char* kind = "";
    CString name;
    CPoint position;
    bool trapped = false;
    bool detected = false;
    int32_t detectDifficulty = 0, removeDifficulty = 0;
    // Ticks of the found trap's outline.
    int32_t highlight = 0;
};

struct CGameMagicSnapshot {
    bool hasArea = false;
    int32_t projectiles = 0;
    // Where each of them is, in area pixels (on the ground under it).
    std::vector<CPoint> projectilePoints;
    // Visual effects standing alone, apart from the ones creatures carry.
    int32_t visualEffects = 0;
    std::vector<CGameCreatureMagic> creatures;
    // Every region, container and door whose record gives it a trap
    // (armed now or not), in the area's list order.
    std::vector<CGameTrapState> traps;
};

CGameMagicSnapshot GameTakeMagicSnapshot(CVasGame& game);
// The snapshot as a Lua table; nil without a game.
void GamePushMagicSnapshot(lua_State* L, CVasGame* game);
