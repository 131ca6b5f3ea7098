/*
 * Copies the state of creatures, projectiles, visual effects and traps in the visible area into a
 * CGameMagicSnapshot, and turns such a snapshot into nested Lua tables. GameTakeMagicSnapshot
 * walks the area's object lists and hands creatures to MagicTakeCreature and the remaining area
 * objects to MagicTakeAreaObject, which append to the snapshot. GamePushMagicSnapshot takes a
 * fresh snapshot and builds the tables from that copy, so the push helpers touch no game objects.
 * The MagicSet helpers leave the Lua stack as they found it, the MagicPush helpers add one table.
 */
#include "tarvon/game/GameEffectSnapshot.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/area/CGameTrigger.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/CGameEffectList.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/projectiles/CProjectile.h"
#include "tarvon/projectiles/CVisualEffect.h"
#include "tarvon/rules/CItem.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kMagicStatStrength = 36;
constexpr int32_t kMagicStatDexterity = 40;
constexpr int32_t kMagicStatFindTraps = 28;
constexpr uint32_t kMagicTicksPerSecond = 15;
// To-hit, the five saves, four resistances, magic resistance and magic
// damage resistance, lore, the thief skills, luck, intelligence, wisdom,
// constitution, charisma, the missile to-hit bonus, the damage luck and the
// melee, missile and fist to-hit and damage bonuses.
constexpr int32_t kMagicLesserStats[] = {7,  9,  10, 11, 12, 13, 14,  15,  16,  17,  18,  73,  25,  26, 27,
                                         28, 29, 32, 38, 39, 41, 42,  72,  145, 166, 167, 168, 170, 171};

// The id -1 is turned away before the registry is asked. A lookup with another result than
// kSuccess also gives null, and the walk skips that object.
CGameObject* MagicResolve(CVasGame& game, int32_t id)
{
    CGameObject* object = nullptr;
    if (id == -1 || game.m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess)
        return nullptr;
    return object;
}

void MagicTakeEffects(const CGameEffectList& list, bool equipped, uint32_t now, std::vector<CGameEffectState>& out)
{
    for (POSITION at = list.GetHeadPosition(); at;) {
        const CGameEffect* effect = list.GetNext(at);
        CGameEffectState state;
        state.opcode = effect->m_effectId;
        state.param1 = effect->m_effectAmount;
        state.param2 = effect->m_dWFlags;
        state.timing = effect->m_durationType;
        // For running effects m_duration is an end time in game ticks: 1000 at time 900 leaves 100
        // / 15 = 6 whole seconds. The comparison comes first because the unsigned difference would
        // wrap once the end has passed. Other timings keep the state's default.
        if (effect->m_durationType == CGameEffect::kTimingRunning)
            state.secondsLeft = effect->m_duration > now ? int32_t((effect->m_duration - now) / kMagicTicksPerSecond) : 0;
        state.resource = effect->m_res.GetResRefStr();
        state.equipped = equipped;
        out.push_back(state);
    }
}

void MagicTakeCreature(CVasGame& game, CGameSprite& creature, CGameMagicSnapshot& snapshot)
{
    const uint32_t now = game.m_worldTime.m_gameTime;
    const CEffectiveStats& stats = creature.GetActiveStats();
    CGameCreatureMagic entry;
    entry.id = creature.m_id;
    entry.name = creature.m_scriptName;
    entry.position = creature.m_position;
    // Hit points, strength and dexterity are taken in pairs, one value from the base stats and one
    // from the active stats, so a reader can see the difference between them.
    entry.hitPoints = creature.m_baseStats.m_hitPoints;
    entry.maxHitPoints = stats.m_maxHitPoints;
    entry.stateFlags = creature.m_derivedState;
    entry.strengthBase = creature.m_baseStats.m_str;
    entry.strength = stats.GetStat(kMagicStatStrength);
    entry.dexterityBase = creature.m_baseStats.m_dex;
    entry.dexterity = stats.GetStat(kMagicStatDexterity);
    // Both lists go into one vector, timed effects first; afterwards the equipped flag is what
    // tells them apart.
    MagicTakeEffects(creature.m_timedEffectList, false, now, entry.effects);
    MagicTakeEffects(creature.m_equipedEffectList, true, now, entry.effects);
    for (const CGameSprite::CPortraitIcon& icon : creature.m_portraitIcons)
        entry.icons.push_back(icon.m_id);
    if (const CVisualEffect* visual = creature.GetVisualEffect())
        entry.visualCells = visual->GetCells().GetCount();
    entry.currentAction = creature.m_curAction.m_actionId;
    entry.queuedActions = creature.m_actionQueue.GetCount();
    // Of the priest spells, just the list at index 0 is read.
    for (POSITION at = creature.m_memorizedSpellsPriest[0].GetHeadPosition(); at;) {
        const CCreatureFileMemorizedSpell* spell = creature.m_memorizedSpellsPriest[0].GetNext(at);
        // strnlen bounds the read to the field, because a name that fills it has no terminating
        // zero. Bit 0 of m_flags becomes the castable field in Lua.
        entry.memorized.push_back(
            {CString(spell->m_spellId, int(strnlen(spell->m_spellId, sizeof spell->m_spellId))), (spell->m_flags & 1) != 0});
    }
    // Empty slots are skipped, so the slot number is stored with the item; its position in the
    // list does not give the slot.
    for (int32_t slot = 0; slot < CGameSprite::kSlotCount; ++slot)
        if (CItem* item = creature.m_items[slot])
            entry.items.push_back({slot, item->GetResRef().GetResRefStr(), item->GetUsageCount(0)});
    entry.sequence = creature.m_nSequence;
    entry.findTraps = stats.GetStat(kMagicStatFindTraps);
    entry.modalState = creature.m_nModalState;
    for (const int32_t id : kMagicLesserStats)
        entry.stats.push_back({id, stats.GetStat(id)});
    snapshot.creatures.push_back(entry);
}

// A trap keeps its difficulties once it is disarmed or has gone off.
void MagicTakeTrap(const char* kind, const CString& name, const CGameObject& object, int32_t trapped, int32_t detected,
                   int32_t detect, int32_t remove, int32_t highlight, CGameMagicSnapshot& snapshot)
{
    // An object is dropped when the trapped flag and both difficulties are 0. With trapped 0 and
    // detect 40 it is still recorded, with trapped false.
    if (trapped == 0 && detect == 0 && remove == 0)
        return;
    CGameTrapState trap;
    trap.kind = kind;
    trap.name = name;
    trap.position = object.m_position;
    trap.trapped = trapped != 0;
    trap.detected = detected != 0;
    trap.detectDifficulty = detect;
    trap.removeDifficulty = remove;
    trap.highlight = highlight;
    snapshot.traps.push_back(trap);
}

void MagicTakeAreaObject(CGameObject& object, CGameMagicSnapshot& snapshot)
{
    // The type tag alone decides the static_cast, so a tag must match the object's real class.
    // Types other than these three add nothing.
    switch (object.GetObjectType()) {
    case CGameTrigger::kTypeRegion: {
        auto& region = static_cast<CGameTrigger&>(object);
        // Regions of another trigger type are left out, whatever their trap fields hold.
        if (region.m_triggerType == CGameTrigger::kProximity)
            MagicTakeTrap("region", CString(region.m_name, int(strnlen(region.m_name, sizeof region.m_name))), region,
                          region.m_trapped, region.m_trapDetected, region.m_trapDetectionDifficulty,
                          region.m_trapRemovalDifficulty, region.m_highlightTime, snapshot);
        break;
    }
    case CGameContainer::kTypeContainer: {
        auto& container = static_cast<CGameContainer&>(object);
        MagicTakeTrap("container", container.m_scriptName, container, container.m_trapped, container.m_trapDetected,
                      container.m_trapDetectDifficulty, container.m_trapRemoveDifficulty, container.m_highlightTime,
                      snapshot);
        break;
    }
    case CGameDoor::kTypeDoor: {
        auto& door = static_cast<CGameDoor&>(object);
        MagicTakeTrap("door", door.m_scriptName, door, door.m_trapped, door.m_trapDetected, door.m_trapDetectDifficulty,
                      door.m_trapRemoveDifficulty, door.m_highlightTime, snapshot);
        break;
    }
    default:
        break;
    }
}

} // namespace

CGameMagicSnapshot GameTakeMagicSnapshot(CVasGame& game)
{
    CGameMagicSnapshot snapshot;
    CGameArea* area = game.GetVisibleArea();
    if (area == nullptr)
        return snapshot;
    // Set once an area is found, so an empty area can be told from no area.
    snapshot.hasArea = true;
    std::vector<int32_t> visuals, carried;
    for (const CPtrList* list : {&area->m_frontList, &area->m_backList, &area->m_flightList, &area->m_underList})
        for (POSITION at = list->GetHeadPosition(); at;) {
            // The lists carry object ids in their pointer slots, not addresses, hence the cast
            // back to an integer before the lookup. An id that does not resolve is skipped.
            CGameObject* object = MagicResolve(game, int32_t(intptr_t(list->GetNext(at))));
            if (object == nullptr)
                continue;
            if (object->GetObjectType() == CGameObject::kTypeCreature) {
                auto* creature = static_cast<CGameSprite*>(object);
                MagicTakeCreature(game, *creature, snapshot);
                // The walk can meet a visual effect before the creature that carries it, so both
                // sets of ids are collected and compared after all four lists are done.
                carried.push_back(creature->m_visualEffectId);
            } else if (dynamic_cast<CProjectile*>(object) != nullptr) {
                ++snapshot.projectiles;
                snapshot.projectilePoints.push_back(object->m_position);
            } else if (dynamic_cast<CVisualEffect*>(object) != nullptr) {
                visuals.push_back(object->m_id);
            } else {
                MagicTakeAreaObject(*object, snapshot);
            }
        }
    // With effects 7 and 9 in the lists and a creature carrying 9, the count rises by 1.
    for (int32_t id : visuals)
        if (std::find(carried.begin(), carried.end(), id) == carried.end())
            ++snapshot.visualEffects;
    return snapshot;
}

namespace {

// Expects the target table on top of the stack. The push moves it to -2, and lua_setfield pops the
// value, so the table is on top again afterwards.
void MagicSetInteger(lua_State* L, const char* key, lua_Integer value)
{
    lua_pushinteger(L, value);
    lua_setfield(L, -2, key);
}

void MagicSetString(lua_State* L, const char* key, const CString& value)
{
    // Lua makes its own copy of the text, so value need not outlive the call.
    lua_pushstring(L, value.GetString());
    lua_setfield(L, -2, key);
}

// Leaves the new table on the stack for the caller to store. Inner tables are built on top of it,
// and each must be stored before the next field of the creature is set, or that field would land
// in the inner table.
void MagicPushCreature(lua_State* L, const CGameCreatureMagic& c)
{
    // The sizes are preallocation hints; a table grows when more fields are set.
    lua_createtable(L, 0, 20);
    MagicSetInteger(L, "id", c.id);
    MagicSetString(L, "name", c.name);
    MagicSetInteger(L, "x", c.position.x);
    MagicSetInteger(L, "y", c.position.y);
    MagicSetInteger(L, "hitPoints", c.hitPoints);
    MagicSetInteger(L, "maxHitPoints", c.maxHitPoints);
    MagicSetInteger(L, "state", lua_Integer(c.stateFlags));
    MagicSetInteger(L, "strengthBase", c.strengthBase);
    MagicSetInteger(L, "strength", c.strength);
    MagicSetInteger(L, "dexterityBase", c.dexterityBase);
    MagicSetInteger(L, "dexterity", c.dexterity);
    lua_createtable(L, int(c.effects.size()), 0);
    for (size_t i = 0; i < c.effects.size(); ++i) {
        const CGameEffectState& e = c.effects[i];
        lua_createtable(L, 0, 7);
        MagicSetInteger(L, "opcode", e.opcode);
        MagicSetInteger(L, "param1", e.param1);
        MagicSetInteger(L, "param2", e.param2);
        MagicSetInteger(L, "timing", e.timing);
        MagicSetInteger(L, "secondsLeft", e.secondsLeft);
        MagicSetString(L, "resource", e.resource);
        lua_pushboolean(L, e.equipped);
        lua_setfield(L, -2, "equipped");
        // Lua sequences start at 1, so entry i goes to i + 1. The call also pops the entry's
        // table, which brings the list back to the top.
        lua_rawseti(L, -2, int(i + 1));
    }
    lua_setfield(L, -2, "effects");
    lua_createtable(L, int(c.icons.size()), 0);
    for (size_t i = 0; i < c.icons.size(); ++i) {
        lua_pushinteger(L, c.icons[i]);
        lua_rawseti(L, -2, int(i + 1));
    }
    lua_setfield(L, -2, "icons");
    MagicSetInteger(L, "visualCells", c.visualCells);
    MagicSetInteger(L, "currentAction", c.currentAction);
    MagicSetInteger(L, "queuedActions", c.queuedActions);
    lua_createtable(L, int(c.memorized.size()), 0);
    for (size_t i = 0; i < c.memorized.size(); ++i) {
        lua_createtable(L, 0, 2);
        MagicSetString(L, "name", c.memorized[i].first);
        lua_pushboolean(L, c.memorized[i].second);
        lua_setfield(L, -2, "castable");
        lua_rawseti(L, -2, int(i + 1));
    }
    lua_setfield(L, -2, "memorized");
    lua_createtable(L, int(c.items.size()), 0);
    for (size_t i = 0; i < c.items.size(); ++i) {
        lua_createtable(L, 0, 3);
        MagicSetInteger(L, "slot", c.items[i].slot);
        MagicSetString(L, "name", c.items[i].name);
        MagicSetInteger(L, "charges", c.items[i].charges);
        lua_rawseti(L, -2, int(i + 1));
    }
    lua_setfield(L, -2, "items");
    MagicSetInteger(L, "sequence", c.sequence);
    lua_createtable(L, 0, int(c.stats.size()));
    // Keyed by stat number, not by position: stats[7] is the value of stat 7. There is no key 1,
    // so ipairs would stop at once; scripts have to index by number or use pairs.
    for (const auto& [id, value] : c.stats) {
        lua_pushinteger(L, value);
        lua_rawseti(L, -2, id);
    }
    lua_setfield(L, -2, "stats");
    MagicSetInteger(L, "findTraps", c.findTraps);
    MagicSetInteger(L, "modalState", c.modalState);
}

// Leaves one table on the stack, as MagicPushCreature does; its kind is "region", "container" or
// "door".
void MagicPushTrap(lua_State* L, const CGameTrapState& t)
{
    lua_createtable(L, 0, 9);
    lua_pushstring(L, t.kind);
    lua_setfield(L, -2, "kind");
    MagicSetString(L, "name", t.name);
    MagicSetInteger(L, "x", t.position.x);
    MagicSetInteger(L, "y", t.position.y);
    lua_pushboolean(L, t.trapped);
    lua_setfield(L, -2, "trapped");
    lua_pushboolean(L, t.detected);
    lua_setfield(L, -2, "detected");
    MagicSetInteger(L, "detectDifficulty", t.detectDifficulty);
    MagicSetInteger(L, "removeDifficulty", t.removeDifficulty);
    MagicSetInteger(L, "highlight", t.highlight);
}

} // namespace

// Pushes one value in either case: nil without a game, otherwise the table. With a game but no
// visible area the table still has its lists, all empty, so scripts can read them without a nil
// test.
void GamePushMagicSnapshot(lua_State* L, CVasGame* game)
{
    if (game == nullptr) {
        lua_pushnil(L);
        return;
    }
    const CGameMagicSnapshot snapshot = GameTakeMagicSnapshot(*game);
    lua_createtable(L, 0, 5);
    lua_pushboolean(L, snapshot.hasArea);
    lua_setfield(L, -2, "hasArea");
    MagicSetInteger(L, "projectiles", snapshot.projectiles);
    lua_createtable(L, int(snapshot.projectilePoints.size()), 0);
    for (size_t i = 0; i < snapshot.projectilePoints.size(); ++i) {
        lua_createtable(L, 0, 2);
        MagicSetInteger(L, "x", snapshot.projectilePoints[i].x);
        MagicSetInteger(L, "y", snapshot.projectilePoints[i].y);
        lua_rawseti(L, -2, int(i + 1));
    }
    lua_setfield(L, -2, "projectilePoints");
    MagicSetInteger(L, "visualEffects", snapshot.visualEffects);
    lua_createtable(L, int(snapshot.creatures.size()), 0);
    // The stack is deepest here, with snapshot, creatures, creature, effects, one effect and a
    // value: six slots, within the 20 free ones Lua guarantees a C function on entry.
    for (size_t i = 0; i < snapshot.creatures.size(); ++i) {
        MagicPushCreature(L, snapshot.creatures[i]);
        lua_rawseti(L, -2, int(i + 1));
    }
    lua_setfield(L, -2, "creatures");
    lua_createtable(L, int(snapshot.traps.size()), 0);
    for (size_t i = 0; i < snapshot.traps.size(); ++i) {
        MagicPushTrap(L, snapshot.traps[i]);
        lua_rawseti(L, -2, int(i + 1));
    }
    lua_setfield(L, -2, "traps");
}
