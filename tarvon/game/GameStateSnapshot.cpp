/*
 * Copies the live game into a CGameStateSnapshot of plain values, then turns that copy into one
 * nested Lua table. The visible area's object lists hold ids, and each id is offered to three
 * takers that pick out creatures, loose objects and fixtures and ignore the rest. Registry, party,
 * selection, globals and journal are read even when no area is visible. On the Lua side every
 * helper works on the table at the top of the stack: the Set helpers add a field to it, the Push
 * helpers leave a new table above it for the caller to store.
 */
#include "tarvon/game/GameStateSnapshot.h"

#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/objects/CGameTemporal.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/ui/CGameCursor.h"

#include <lua.hpp>

namespace {

// List number given to creatures still waiting in a pendingAdd list; 0 to 3 are the four object
// lists in the order GameTakeStateSnapshot names them.
constexpr uint8_t kPendingList = 4;
constexpr int32_t kStatMaxHitPoints = 1;

// Walks the hash entry by entry and skips the free ones, so the result follows entry order, not
// the order in which variables were set. Only the integer value is taken.
std::vector<CGameStateVariable> Variables(const CVariableHash& hash)
{
    std::vector<CGameStateVariable> out;
    for (int32_t i = 0; i < hash.GetEntryCount(); ++i) {
        const CVariable& variable = hash.GetEntry(i);
        if (!variable.IsFree())
            out.push_back({variable.GetName(), variable.m_intValue});
    }
    return out;
}

CGameStateItem Item(int32_t slot, CItem& item)
{
    // The count is the usage count of index 0 alone; other usage counts of the item are not
    // reported.
    return {slot, item.GetResRef().GetResRefStr(), int32_t(item.GetUsageCount(0))};
}

// A projectile in flight is counted; a temporary animation is listed; a
// pile of items on the ground is listed with its items.
void TakeObject(CVasGame& game, CGameStateSnapshot& snapshot, int32_t id)
{
    // Ids that are -1 or no longer resolve are passed over silently, as are creatures, doors and
    // containers that are not piles.
    CGameObject* object = nullptr;
    if (id == -1 || game.m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess)
        return;
    // The mask drops the low four bits, so every object type that shares the projectile's high
    // four bits counts as one.
    if ((object->GetObjectType() & 0xF0) == OBJECT_AREA_PROJECTILE) {
        ++snapshot.projectiles;
        snapshot.projectilePoints.push_back(object->m_position);
        return;
    }
    if (auto* temporal = dynamic_cast<CGameTemporal*>(object)) {
        snapshot.temporals.push_back({temporal->m_position, temporal->m_height, temporal->m_animationId,
                                      temporal->m_duration, temporal->m_fadeStart, temporal->m_bMoving != 0});
        return;
    }
    // The exact type has to be settled before the static_cast below, which checks nothing itself.
    if (object->GetObjectType() != CGameObject::kTypeContainer)
        return;
    CGameContainer* container = static_cast<CGameContainer*>(object);
    if (!container->IsPile())
        return;
    CGameStatePile pile;
    pile.position = container->m_position;
    // Numbers the items by their place in the pile, starting at 0. A null entry uses up no number,
    // so the slots have no gaps.
    int32_t n = 0;
    for (POSITION at = container->m_items.GetHeadPosition(); at;)
        if (CItem* item = container->m_items.GetNext(at))
            pile.items.push_back(Item(n++, *item));
    snapshot.piles.push_back(pile);
}

CGameSprite* ResolveCreature(CVasGame& game, int32_t id)
{
    // Gives null for -1, for an id the registry cannot resolve and for an object of another type,
    // so callers need only one test.
    CGameObject* object = nullptr;
    if (id == -1 || game.m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess
        || object->GetObjectType() != CGameObject::kTypeCreature)
        return nullptr;
    return static_cast<CGameSprite*>(object);
}

void TakeCreature(CVasGame& game, CGameStateSnapshot& snapshot, int32_t id, uint8_t list)
{
    // An id that is no creature ends here without a trace, which lets the caller offer every id of
    // a list.
    CGameSprite* creature = ResolveCreature(game, id);
    if (!creature)
        return;
    CGameStateCreature entry;
    entry.id = id;
    entry.scriptName = creature->m_scriptName;
    entry.position = creature->m_position;
    entry.list = list;
    entry.partySlot = game.GetPortraitSlot(id);
    entry.inSearchMap = creature->m_bInSearchMap != 0;
    entry.alive = creature->IsAlive() != 0;
    entry.active = creature->IsActive();
    // An area whose visibility map has width 0 counts as explored everywhere. A creature without
    // an area keeps the entry's default.
    if (const CGameArea* area = creature->m_area)
        entry.explored = area->m_visibility.GetWidth() == 0 || area->m_visibility.IsExplored(creature->m_position);
    // The not-drawn mark becomes -1, and a real tint is widened to 64 bits before it is stored.
    entry.drawnTint = creature->m_nDrawnTint == CGameSprite::kNotDrawn ? -1 : int64_t(creature->m_nDrawnTint);
    entry.animationId = creature->m_animationId;
    entry.requestedSequence = creature->m_nRequestedSequence;
    entry.sequence = creature->m_nSequence;
    entry.direction = creature->m_nDirection;
    // Without an animation the cells, cycle, frame and lastFrame keep their defaults. Cycle and
    // frame also keep them when GetFrameAndCycle returns false.
    if (CGameAnimationType* body = creature->m_pAnimation) {
        body->GetCurrentResRefs(entry.cells[0], entry.cells[1], entry.cells[2], entry.cells[3]);
        int16_t cycle = 0, frame = 0;
        if (body->GetFrameAndCycle(cycle, frame))
            entry.cycle = cycle, entry.frame = frame;
        entry.lastFrame = body->IsEndOfSequence() != 0;
    }
    // Only party members get this plain list of names; for others it stays empty. The gear list
    // further down covers every creature and adds slot and count.
    if (entry.partySlot != -1)
        for (const CItem* item : creature->m_items)
            if (item != nullptr && item->GetResRef().IsValid())
                entry.items.push_back(item->GetResRef().GetResRefStr());
    // Maximum hit points, armor class and thac0 come from the active statistics, while current hit
    // points and xp come from the base ones.
    const CEffectiveStats& stats = creature->GetActiveStats();
    entry.hitPoints = creature->m_baseStats.m_hitPoints;
    entry.maxHitPoints = stats.m_maxHitPoints;
    entry.ea = creature->GetAIType().m_ea;
    entry.xp = creature->m_baseStats.m_xp;
    entry.armorClass = stats.m_armorClass;
    entry.thac0 = stats.m_thac0;
    entry.lastAttacker = creature->m_lastAttacker.m_instance;
    entry.action = creature->m_curAction.m_actionId;
    // With action id 0 the target is reported as -1, whatever instance m_target still holds.
    entry.target = creature->m_curAction.m_actionId != 0 ? creature->m_curAction.m_target.m_instance : -1;
    entry.general = creature->GetAIType().m_general;
    // Empty slots and items without a valid name are skipped but keep their number: gear in slots
    // 0 and 3 alone is listed with slots 0 and 3.
    for (int32_t slot = 0; slot < CGameSprite::kSlotCount; ++slot)
        if (CItem* item = creature->m_items[slot]; item != nullptr && item->GetResRef().IsValid())
            entry.gear.push_back(Item(slot, *item));
    if (creature->m_pLocalVariables != nullptr)
        entry.locals = Variables(*creature->m_pLocalVariables);
    // The entry is copied here, so any field has to be filled in before this line to reach the
    // snapshot.
    snapshot.areaCreatures.push_back(entry);
    // Adds up the marks around each creature that claims to be in the search map, using its own
    // cell and footprint size. The total can be set against searchMarks, which is counted over the
    // map as a whole.
    if (entry.inSearchMap)
        snapshot.footprintMarks += creature->m_area
                                       ? creature->m_area->m_searchMap.CountFootprintCells(
                                             SearchCellOfPoint(creature->m_position), creature->GetFootprintSize())
                                       : 0;
}

// A container or a door of the area's lists.
void TakeFixture(CVasGame& game, CGameStateSnapshot& snapshot, int32_t id)
{
    CGameObject* object = nullptr;
    if (id == -1 || game.m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess)
        return;
    if (object->GetObjectType() == CGameObject::kTypeContainer) {
        const auto* container = static_cast<const CGameContainer*>(object);
        // Piles are taken here too, with their pile flag set, so a pile on the ground shows up
        // both in containers and in piles. This entry holds item names only; the one in piles has
        // slots and counts.
        CGameStateContainer entry{container->m_scriptName, container->m_position, container->IsPile(), {}};
        for (POSITION at = container->m_items.GetHeadPosition(); at;)
            if (const CItem* item = container->m_items.GetNext(at))
                entry.items.push_back(item->GetResRef().GetResRefStr());
        snapshot.containers.push_back(entry);
    } else if (object->GetObjectType() == CGameObject::kTypeDoor) {
        const auto* door = static_cast<const CGameDoor*>(object);
        snapshot.doors.push_back({door->m_scriptName, door->IsOpen(), door->IsLocked()});
    }
}

} // namespace

CGameStateSnapshot GameTakeStateSnapshot(CVasGame& game)
{
    CGameStateSnapshot snapshot;
    // Without a visible area the fields filled in this block keep their defaults and hasArea tells
    // the reader so.
    if (CGameArea* area = game.GetVisibleArea()) {
        snapshot.hasArea = true;
        snapshot.areaName = area->m_resourceName.GetResRefStr();
        snapshot.areaWidth = area->m_view.m_nAreaWidth;
        snapshot.areaHeight = area->m_view.m_nAreaHeight;
        // The position in this array is the list number a creature reports: front 0, back 1,
        // flight 2, under 3. Changing the order changes what scripts see.
        const CPtrList* lists[] = {&area->m_frontList, &area->m_backList, &area->m_flightList, &area->m_underList};
        for (uint8_t type = 0; type < 4; ++type) {
            for (POSITION at = lists[type]->GetHeadPosition(); at;) {
                // The lists store ids in their pointer values, hence the double cast. GetNext also
                // moves the position on, so it may be called only once per turn.
                const int32_t id = int32_t(intptr_t(lists[type]->GetNext(at)));
                TakeCreature(game, snapshot, id, type);
                TakeObject(game, snapshot, id);
                TakeFixture(game, snapshot, id);
            }
            // Only creatures are taken from the pending lists. All four report kPendingList, so
            // which list they are waiting for is not kept.
            for (POSITION at = area->m_pendingAdd[type].GetHeadPosition(); at;)
                TakeCreature(game, snapshot, int32_t(intptr_t(area->m_pendingAdd[type].GetNext(at))), kPendingList);
        }
        snapshot.searchMarks = area->m_searchMap.CountCreatureMarks();
        snapshot.areaVariables = Variables(area->m_variables);
        // Joins the view's position in the area with the size of its rectangle. With position
        // (500, 300) and a rectangle 800 by 600 the result runs from (500, 300) to (1300, 900).
        const CPoint origin = area->m_view.GetViewPosition();
        const CRect& rect = area->m_view.m_viewRect;
        snapshot.view = CRect(origin.x, origin.y, origin.x + rect.Width(), origin.y + rect.Height());
    }
    // Counts creatures over the whole registry, so the number can exceed that of areaCreatures.
    // The highest index is itself included.
    for (int32_t index = 0; index <= game.m_objectRegistry.GetHighestIndex(); ++index) {
        const CGameObject* object = CGameObjectRegistry::GetEntryObject(index);
        // An entry may be null or the free mark, and neither may be asked for its type, so both
        // tests come first.
        if (object && object != CGameObjectRegistry::FreeMark() && object->GetObjectType() == CGameObject::kTypeCreature)
            ++snapshot.registeredCreatures;
    }
    for (int slot = 0; slot < game.m_nCharacters && slot < CVasGame::kPartySlots; ++slot) {
        // The id is kept even when it resolves to no creature, whereas party gets no entry then.
        // With three characters and the second unresolved, partySlots has three entries and party
        // two, so the indexes of the two need not match.
        snapshot.partySlots.push_back(game.m_characterPortraits[slot]);
        if (CGameSprite* member = ResolveCreature(game, game.m_characterPortraits[slot]))
            snapshot.party.push_back({member->m_id, member->m_scriptName, member->IsAlive() != 0,
                                      member->m_area != nullptr, member->m_nHitPoints,
                                      member->GetActiveStats().GetStat(kStatMaxHitPoints)});
    }
    // The array that GetGroupList returns belongs to the caller, so it is copied and then freed
    // with delete[]. A null result leaves selected empty.
    if (int32_t* ids = game.m_group.GetGroupList()) {
        snapshot.selected.assign(ids, ids + game.m_group.GetCount());
        delete[] ids;
    }
    snapshot.partyGold = game.m_nPartyGold;
    snapshot.reputation = game.m_nReputation;
    snapshot.globals = Variables(game.m_variables);
    if (const CGameCursor* cursor = GameCursorGet())
        snapshot.cursor = cursor->m_nCurrentCursor;
    snapshot.clockRunning = game.m_worldTime.m_active != 0;
    // Chapters are joined in ascending order into one list of text references; the chapter an
    // entry came from is not kept.
    for (int32_t chapter = 0; chapter < CGameJournal::GAME_JOURNAL_CHAPTERS; ++chapter)
        for (const CGameJournalEntry& entry : game.m_journal.GetChapter(chapter))
            snapshot.journal.push_back(entry.m_strref);
    return snapshot;
}

namespace {

void SetInteger(lua_State* L, const char* key, lua_Integer value)
{
    // The pushed value moves the table from the top to -2, and lua_setfield pops the value again,
    // leaving the table on top for the next field.
    lua_pushinteger(L, value);
    lua_setfield(L, -2, key);
}

// Items as a list of {slot, name, count}.
void PushItems(lua_State* L, const std::vector<CGameStateItem>& items)
{
    // Leaves the list on the stack for the caller to store. Lua lists start at 1, hence i + 1: the
    // item at index 0 becomes entry 1.
    lua_createtable(L, int(items.size()), 0);
    for (size_t i = 0; i < items.size(); ++i) {
        lua_createtable(L, 0, 3);
        SetInteger(L, "slot", items[i].slot);
        lua_pushstring(L, items[i].name.GetString());
        lua_setfield(L, -2, "name");
        SetInteger(L, "count", items[i].count);
        lua_rawseti(L, -2, int(i + 1));
    }
}

// Variables as a table of name = value.
void PushVariables(lua_State* L, const std::vector<CGameStateVariable>& variables)
{
    // The names become the keys, so of two variables with the same name the later one would win,
    // and the order is lost.
    lua_createtable(L, 0, int(variables.size()));
    for (const CGameStateVariable& v : variables) {
        lua_pushinteger(L, v.value);
        lua_setfield(L, -2, v.name.GetString());
    }
}

void PushIds(lua_State* L, const std::vector<int32_t>& ids)
{
    // Leaves the list on top; an empty vector gives an empty table, not nil, so a script can take
    // its length without a test.
    lua_createtable(L, int(ids.size()), 0);
    for (size_t i = 0; i < ids.size(); ++i) {
        lua_pushinteger(L, ids[i]);
        lua_rawseti(L, -2, int(i + 1));
    }
}

void SetText(lua_State* L, const char* key, const CString& text)
{
    lua_pushstring(L, text.GetString());
    lua_setfield(L, -2, key);
}

void SetBool(lua_State* L, const char* key, bool value)
{
    lua_pushboolean(L, value);
    lua_setfield(L, -2, key);
}

void PushContainersAndParty(lua_State* L, const CGameStateSnapshot& snapshot)
{
    // Expects the snapshot's table on top of the stack and leaves it there, with containers, doors
    // and party added.
    lua_createtable(L, int(snapshot.containers.size()), 0);
    for (size_t i = 0; i < snapshot.containers.size(); ++i) {
        const CGameStateContainer& container = snapshot.containers[i];
        lua_createtable(L, 0, 5);
        SetText(L, "name", container.name);
        SetInteger(L, "x", container.position.x);
        SetInteger(L, "y", container.position.y);
        SetBool(L, "pile", container.pile);
        lua_createtable(L, int(container.items.size()), 0);
        for (size_t n = 0; n < container.items.size(); ++n) {
            lua_pushstring(L, container.items[n].GetString());
            lua_rawseti(L, -2, int(n + 1));
        }
        lua_setfield(L, -2, "items");
        lua_rawseti(L, -2, int(i + 1));
    }
    lua_setfield(L, -2, "containers");
    lua_createtable(L, int(snapshot.doors.size()), 0);
    for (size_t i = 0; i < snapshot.doors.size(); ++i) {
        lua_createtable(L, 0, 3);
        SetText(L, "name", snapshot.doors[i].name);
        SetBool(L, "open", snapshot.doors[i].open);
        SetBool(L, "locked", snapshot.doors[i].locked);
        lua_rawseti(L, -2, int(i + 1));
    }
    lua_setfield(L, -2, "doors");
    lua_createtable(L, int(snapshot.party.size()), 0);
    for (size_t i = 0; i < snapshot.party.size(); ++i) {
        const CGameStateMember& member = snapshot.party[i];
        lua_createtable(L, 0, 6);
        SetInteger(L, "id", member.id);
        SetText(L, "name", member.scriptName);
        SetBool(L, "alive", member.alive);
        SetBool(L, "inArea", member.inArea);
        SetInteger(L, "hitPoints", member.hitPoints);
        SetInteger(L, "maxHitPoints", member.maxHitPoints);
        lua_rawseti(L, -2, int(i + 1));
    }
    lua_setfield(L, -2, "party");
}

} // namespace

void GamePushStateSnapshot(lua_State* L, CVasGame* game)
{
    // Exactly one value is pushed on either path, nil or the table, so the caller can count on a
    // single result.
    if (!game) {
        lua_pushnil(L);
        return;
    }
    // The copy is complete before the first table is built, so no Lua allocation falls between two
    // reads of the game.
    const CGameStateSnapshot snapshot = GameTakeStateSnapshot(*game);
    // The sizes given to lua_createtable only reserve room. More than 12 fields follow, and the
    // table grows as needed.
    lua_createtable(L, 0, 12);
    lua_pushboolean(L, snapshot.hasArea);
    lua_setfield(L, -2, "hasArea");
    lua_pushstring(L, snapshot.areaName.GetString());
    lua_setfield(L, -2, "areaName");
    SetInteger(L, "areaWidth", snapshot.areaWidth);
    SetInteger(L, "areaHeight", snapshot.areaHeight);
    lua_createtable(L, int(snapshot.areaCreatures.size()), 0);
    // Each turn builds one creature with its nested tables and must end with the list on top
    // again, or the next lua_rawseti would store into the wrong table.
    for (size_t i = 0; i < snapshot.areaCreatures.size(); ++i) {
        const CGameStateCreature& c = snapshot.areaCreatures[i];
        lua_createtable(L, 0, 11);
        SetInteger(L, "id", c.id);
        lua_pushstring(L, c.scriptName.GetString());
        lua_setfield(L, -2, "name");
        SetInteger(L, "x", c.position.x);
        SetInteger(L, "y", c.position.y);
        SetInteger(L, "list", c.list);
        SetInteger(L, "partySlot", c.partySlot);
        lua_pushboolean(L, c.inSearchMap);
        lua_setfield(L, -2, "inSearchMap");
        lua_pushboolean(L, c.alive);
        lua_setfield(L, -2, "alive");
        lua_pushboolean(L, c.active);
        lua_setfield(L, -2, "active");
        lua_pushboolean(L, c.explored);
        lua_setfield(L, -2, "explored");
        SetInteger(L, "drawnTint", c.drawnTint);
        lua_createtable(L, int(c.items.size()), 0);
        for (size_t n = 0; n < c.items.size(); ++n) {
            lua_pushstring(L, c.items[n].GetString());
            lua_rawseti(L, -2, int(n + 1));
        }
        lua_setfield(L, -2, "items");
        SetInteger(L, "hitPoints", c.hitPoints);
        SetInteger(L, "maxHitPoints", c.maxHitPoints);
        SetInteger(L, "ea", c.ea);
        SetInteger(L, "xp", lua_Integer(c.xp));
        SetInteger(L, "armorClass", c.armorClass);
        SetInteger(L, "thac0", c.thac0);
        SetInteger(L, "lastAttacker", c.lastAttacker);
        SetInteger(L, "action", c.action);
        SetInteger(L, "target", c.target);
        SetInteger(L, "general", c.general);
        PushItems(L, c.gear);
        lua_setfield(L, -2, "gear");
        PushVariables(L, c.locals);
        lua_setfield(L, -2, "locals");
        // The animation state gets a table of its own, whose id is the animation id and not the
        // creature's.
        lua_createtable(L, 0, 8);
        SetInteger(L, "id", c.animationId);
        SetInteger(L, "requested", c.requestedSequence);
        SetInteger(L, "sequence", c.sequence);
        SetInteger(L, "direction", c.direction);
        SetInteger(L, "cycle", c.cycle);
        SetInteger(L, "frame", c.frame);
        lua_pushboolean(L, c.lastFrame);
        lua_setfield(L, -2, "lastFrame");
        lua_createtable(L, 4, 0);
        for (int n = 0; n < 4; ++n) {
            lua_pushstring(L, c.cells[n].GetString());
            lua_rawseti(L, -2, n + 1);
        }
        // Closes the nested tables from the inside out: cells goes into body, body into the
        // creature, and the creature into the list. Swapping these lines would hang a table on the
        // wrong parent.
        lua_setfield(L, -2, "cells");
        lua_setfield(L, -2, "body");
        lua_rawseti(L, -2, int(i + 1));
    }
    lua_setfield(L, -2, "areaCreatures");
    SetInteger(L, "registeredCreatures", snapshot.registeredCreatures);
    PushIds(L, snapshot.partySlots);
    lua_setfield(L, -2, "partySlots");
    PushIds(L, snapshot.selected);
    lua_setfield(L, -2, "selected");
    SetInteger(L, "searchMarks", snapshot.searchMarks);
    SetInteger(L, "footprintMarks", snapshot.footprintMarks);
    // The rectangle is passed on as corner and size, not as two corners: one from (500, 300) to
    // (1300, 900) gives width 800 and height 600.
    lua_createtable(L, 0, 4);
    SetInteger(L, "x", snapshot.view.left);
    SetInteger(L, "y", snapshot.view.top);
    SetInteger(L, "width", snapshot.view.Width());
    SetInteger(L, "height", snapshot.view.Height());
    lua_setfield(L, -2, "view");
    SetInteger(L, "partyGold", snapshot.partyGold);
    SetInteger(L, "reputation", snapshot.reputation);
    lua_pushboolean(L, snapshot.clockRunning);
    lua_setfield(L, -2, "clockRunning");
    lua_createtable(L, int(snapshot.journal.size()), 0);
    for (size_t i = 0; i < snapshot.journal.size(); ++i) {
        lua_pushinteger(L, lua_Integer(snapshot.journal[i]));
        lua_rawseti(L, -2, int(i + 1));
    }
    lua_setfield(L, -2, "journal");
    SetInteger(L, "projectiles", snapshot.projectiles);
    lua_createtable(L, int(snapshot.projectilePoints.size()), 0);
    for (size_t i = 0; i < snapshot.projectilePoints.size(); ++i) {
        lua_createtable(L, 0, 2);
        SetInteger(L, "x", snapshot.projectilePoints[i].x);
        SetInteger(L, "y", snapshot.projectilePoints[i].y);
        lua_rawseti(L, -2, int(i + 1));
    }
    lua_setfield(L, -2, "projectilePoints");
    lua_createtable(L, int(snapshot.temporals.size()), 0);
    for (size_t i = 0; i < snapshot.temporals.size(); ++i) {
        const CGameStateSnapshot::Temporal& t = snapshot.temporals[i];
        lua_createtable(L, 0, 7);
        SetInteger(L, "x", t.position.x);
        SetInteger(L, "y", t.position.y);
        SetInteger(L, "height", t.height);
        SetInteger(L, "id", t.animationId);
        SetInteger(L, "duration", t.duration);
        SetInteger(L, "fadeStart", t.fadeStart);
        lua_pushboolean(L, t.moving);
        lua_setfield(L, -2, "moving");
        lua_rawseti(L, -2, int(i + 1));
    }
    lua_setfield(L, -2, "temporals");
    lua_createtable(L, int(snapshot.piles.size()), 0);
    for (size_t i = 0; i < snapshot.piles.size(); ++i) {
        lua_createtable(L, 0, 3);
        SetInteger(L, "x", snapshot.piles[i].position.x);
        SetInteger(L, "y", snapshot.piles[i].position.y);
        PushItems(L, snapshot.piles[i].items);
        lua_setfield(L, -2, "items");
        lua_rawseti(L, -2, int(i + 1));
    }
    lua_setfield(L, -2, "piles");
    PushVariables(L, snapshot.globals);
    lua_setfield(L, -2, "globals");
    PushVariables(L, snapshot.areaVariables);
    lua_setfield(L, -2, "areaVariables");
    SetInteger(L, "cursor", snapshot.cursor);
    // The snapshot's table is on top here, as this call requires, and stays there as the value
    // handed to the caller.
    PushContainersAndParty(L, snapshot);
}
