// The world screen's container and quick-loot panels: the looted container
// three items a row beside one member's general slots two a row, the
// ground items around the leader ten a page, the Lua table "loot" the menus
// draw them from, and the rule by which a taken item finds its slot.
#include "tarvon/screens/CScreenWorld.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixLog.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/CVasGameItemSlots.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageSound.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/ui/MenuRegistry.h"

#include <lua.hpp>

using ItemSlots::kAnySlot;
using ItemSlots::kSlotFirstPack;
using ItemSlots::kSlotLastPack;

namespace {

constexpr const char* kLootPanelMenu = "WORLD_CONTAINER";
constexpr const char* kLootActionBar = "WORLD_ACTIONBAR";
// With the game's input state at this value, StartContainer refuses to open the panel.
constexpr int32_t kLootLeadsDialog = 0x502;
// Bounds the top row of the member's side: it runs from 0 to 6, and the panel shows that row and
// the next, four slots in all.
constexpr int32_t kGroupRows = 7;
constexpr int32_t kGroundPage = 10;
constexpr int32_t kFullInventorySound = 40;
constexpr uint32_t kInventoryFull = 0xF0003B;
const CResRef kGoldItem("MISC07");

// Looks the id up afresh on each call, so callers hold ids rather than pointers between frames.
// The result is null for no game, for -1, for an id the registry doesn't find and for an object of
// another type; the type test has to come before the cast below.
CGameContainer* LootContainer(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (game == nullptr || id == -1
        || game->m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess
        || object == nullptr || object->GetObjectType() != CGameObject::kTypeContainer)
        return nullptr;
    return static_cast<CGameContainer*>(object);
}

CGameSprite* LootCreature(int32_t id)
{
    CVasGame* game = GameGetGame();
    return game != nullptr ? game->ResolveCreature(id) : nullptr;
}

// Items before the first empty entry.
int32_t LootItemCount(CGameContainer& container)
{
    // Counts up to the first gap, not the whole list: entries A, B, empty, C give 2. The result is
    // therefore also the index of the first free entry, which is how OnContainerButtonClick uses
    // it when an item is put in.
    const int32_t entries = int32_t(container.m_items.GetCount());
    int32_t count = 0;
    while (count < entries && container.GetItem(count) != nullptr)
        ++count;
    return count;
}

// The CONTAINR cell of the container's type (the table's default for an
// unknown type).
CString ContainerCell(int column, uint16_t type)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return CString();
    // The container type picks the row. Column 0 holds the sound for opening, column 1 the panel's
    // icon and column 2 the sound for closing.
    const C2DATable& table = game->m_ruleTables.m_tabCONTAINR;
    if (type >= uint16_t(table.GetRowCount()))
        return table.GetDefault();
    return table.GetAtPosition(column, type);
}

// A cell that is empty or "*" plays nothing.
void PlayContainerSound(int column, uint16_t type)
{
    const CString sound = ContainerCell(column, type);
    if (!sound.IsEmpty() && sound != "*")
        CTarvonEngine::PlayGUISound(CResRef(sound.GetString()));
}

// table[key] = {item = <item table or nil>} on the table at the top.
void PushLootEntry(lua_State* L, int32_t key, CItem* item)
{
    // The key stays below the new entry on the stack, so the settable at the end pops both and
    // leaves the outer table on top again. An empty slot still gets an entry, one without an
    // "item" field, so the keys run on without holes.
    lua_pushinteger(L, key);
    lua_newtable(L);
    if (item != nullptr) {
        item->PushLuaTable(1);
        lua_setfield(L, -2, "item");
    }
    lua_settable(L, -3);
}

// Outside a session the looter is always under local control; in one, only a creature controlled
// on this machine counts.
bool ControlsLooter(const CGameSprite& creature)
{
    return !GameInSession() || CVasGame::IsControlledHere(&creature);
}

} // namespace

// Opens the panel for the container and looter ids already stored in the game, so both must be set
// before the call. Nothing happens without a container, off the world screen or while the input
// state is the dialog one. StopContainer undoes the menu change made here.
void CScreenWorld::StartContainer()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || game->m_nContainerId == -1 || !IsActive()
        || game->m_nGameInputState == kLootLeadsDialog)
        return;
    OpenPanelInterface();
    m_nContainerTopRow = 0;
    m_nGroupTopRow = 0;
    const uint16_t type = game->GetContainerType(game->m_nContainerId);
    PlayContainerSound(0, type);
    CString icon = ContainerCell(1, type);
    // The table's "*" stands for no icon and reaches the menus as an empty string.
    if (icon == "*")
        icon = CString();
    if (LootCreature(game->m_nContainerUserId) == nullptr)
        return;
    uiPopMenu(kLootActionBar);
    if (!uiIsMenuOnStack(kLootPanelMenu))
        uiPushMenu(kLootPanelMenu);
    if (lua_State* L = PellixGetLua()) {
        lua_getglobal(L, "loot");
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            // The copy is what setglobal pops; the new table itself stays on top for the field set
            // below.
            lua_pushvalue(L, -1);
            lua_setglobal(L, "loot");
        }
        lua_pushstring(L, icon.GetString());
        lua_setfield(L, -2, "containerIcon");
        lua_pop(L, 1);
    }
    // Set last: BuildLootTable, the scroll checks and ClosePanels treat the panel as open from
    // here on.
    m_bContainerOpen = 1;
}

void CScreenWorld::StopContainer()
{
    CVasGame* game = GameGetGame();
    OpenPanelInterface();
    if (game != nullptr && game->m_nContainerId != -1) {
        PlayContainerSound(2, game->GetContainerType(game->m_nContainerId));
        game->CompressContainer(game->m_nContainerId);
    }
    ClosePanelInterface();
    // The menu stack is touched only while the world screen is active, but the open flag is
    // cleared in either case.
    if (IsActive()) {
        uiPopMenu(kLootPanelMenu);
        if (!uiIsMenuOnStack(kLootActionBar))
            uiPushMenu(kLootActionBar);
    }
    m_bContainerOpen = 0;
}

// Each of the three closers clears the flag tested here, so a second call finds nothing left to
// close.
void CScreenWorld::ClosePanels()
{
    if (m_bContainerOpen)
        StopContainer();
    if (m_bConsoleOpen)
        CloseCheatConsole();
    if (m_bPickParty)
        EndPickParty();
}

void CScreenWorld::BuildLootTable()
{
    lua_State* L = PellixGetLua();
    if (L == nullptr)
        return;
    // Closed, the two fields stay the empty tables the closing frame left.
    if (!m_bContainerOpen && !m_bLootTableFilled)
        return;
    // This flag lags one call behind the panel. The first call after closing still passes the test
    // above, writes two empty tables and clears the flag; later calls return early until a
    // container opens again.
    m_bLootTableFilled = m_bContainerOpen ? 1 : 0;
    lua_getglobal(L, "loot");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setglobal(L, "loot");
    }
    CVasGame* game = GameGetGame();
    CGameContainer* container = m_bContainerOpen && game != nullptr ? LootContainer(game->m_nContainerId) : nullptr;
    CGameSprite* looter = m_bContainerOpen && game != nullptr ? LootCreature(game->m_nContainerUserId) : nullptr;
    lua_newtable(L);
    if (container != nullptr) {
        // Uses the full entry count rather than LootItemCount: gaps are kept as empty entries, so
        // a key in the Lua table equals the container index that a click works with.
        const int32_t entries = int32_t(container->m_items.GetCount());
        for (int32_t index = 0; index < entries; ++index)
            PushLootEntry(L, index, container->GetItem(index));
    }
    lua_setfield(L, -2, "containerItems");
    lua_newtable(L);
    // Keys count from 0 at the first general slot, whatever that slot's own number is.
    if (looter != nullptr)
        for (int32_t slot = kSlotFirstPack; slot <= kSlotLastPack; ++slot)
            PushLootEntry(L, slot - kSlotFirstPack, looter->m_items[slot]);
    lua_setfield(L, -2, "groupItems");
    lua_pop(L, 1);
}

// Searches the general slots in order and stops at the first that is empty or can take the whole
// item as a stack. An empty slot ahead of a matching stack wins, so the stack is not joined then.
// On a merge the held stack has already grown when this returns, and the caller must delete the
// incoming item or its count would exist twice. With merged false nothing has changed yet and the
// caller does the placing. -1 means no room.
int32_t CScreenWorld::FindSlotForItem(CGameSprite* creature, CItem* item, bool& merged)
{
    merged = false;
    if (creature == nullptr || item == nullptr)
        return -1;
    for (int32_t slot = kSlotFirstPack; slot <= kSlotLastPack; ++slot) {
        CItem* held = creature->m_items[slot];
        if (held == nullptr)
            return slot;
        const uint16_t maximum = held->GetMaxStackAmount();
        // Only a complete merge is accepted, never a split. With a maximum of 20, 15 and 5 join to
        // 20, while 15 and 6 make 21 and the search goes on. The sum is taken in 32 bits so that
        // two large counts can't wrap, and flag bit 0 must be equal on both items.
        if (held->GetResRef() == item->GetResRef() && maximum >= 2
            && uint32_t(held->GetUsageCount(0)) + item->GetUsageCount(0) <= maximum
            && ((held->GetItemFlags() ^ item->GetItemFlags()) & 0x1) == 0) {
            // The sum is at most the 16-bit maximum tested above, so the narrowing loses nothing.
            held->SetUsageCount(0, uint16_t(held->GetUsageCount(0) + item->GetUsageCount(0)));
            merged = true;
            return slot;
        }
    }
    return -1;
}

void CScreenWorld::ScrollGroupToSlot(int32_t slot)
{
    const int32_t offset = slot - kSlotFirstPack;
    // Scrolls only if the slot is outside the four shown. From top row 0, offset 3 is visible and
    // nothing moves; offset 9 gives top row 4, which shows offsets 8 to 11. Offset 15 would give 7
    // and is held at 6, showing 12 to 15.
    if (offset < 2 * m_nGroupTopRow || offset > 2 * m_nGroupTopRow + 3)
        m_nGroupTopRow = offset / 2 < kGroupRows - 1 ? offset / 2 : kGroupRows - 1;
}

// Finds a home for an item the caller holds, trying its old entry, then any entry, then the
// overflow. Unless there is no game, the caller's pointer is null afterwards and must not be used
// again.
void CScreenWorld::PutItemBack(int32_t containerId, int32_t slot, int32_t portraitSlot, CItem*& item)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || item == nullptr)
        return;
    uint32_t strref = 0;
    // Success alone isn't enough: a swap can hand back what lay in the entry. The pointer then
    // names that other item, and the next steps place it instead.
    if (game->SwapItemWithContainer(containerId, slot, &item, strref, 0, 0) && item == nullptr)
        return;
    if (item != nullptr && game->SwapItemWithContainer(containerId, kAnySlot, &item, strref, 0, 0) && item == nullptr)
        return;
    if (item != nullptr) {
        CGameSprite* member = game->GetPartyMember(portraitSlot);
        // With no member at the portrait slot, the overflow is given -1 as the creature.
        game->PlaceOverflowItem(item, member != nullptr ? member->m_id : -1);
        item = nullptr;
    }
}

// Posts a message with an empty item, so the list is not compacted at this point but when the
// message is processed. Until then indices into the container keep their meaning.
void CScreenWorld::PostCompactionNotice(int32_t containerId)
{
    GamePostMessage(new CMessageContainerAddItem(CItem(), kAnySlot, 1, containerId, containerId));
}

// Buttons 0 to 5 are the container's cells and move an item to the looter; 10 to 13 are the
// looter's cells and move one to the container. Other numbers do nothing. In a session, only the
// machine controlling the looter may act.
void CScreenWorld::OnContainerButtonClick(int32_t button)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    const int32_t containerId = game->m_nContainerId;
    CGameSprite* looter = LootCreature(game->m_nContainerUserId);
    if (looter == nullptr || !ControlsLooter(*looter) || LootContainer(containerId) == nullptr)
        return;
    const int32_t portraitSlot = game->GetPortraitSlot(looter->m_id);
    uint32_t strref = 0;
    if (button >= 0 && button <= 5) {
        // Three cells a row: with top row 2, button 4 is entry 10.
        const int32_t slot = 3 * m_nContainerTopRow + button;
        CItem* item = nullptr;
        // Swapping in a null pointer takes the entry's item out. From here on this function owns
        // the item, and each path below has to place it, put it back or queue it for deletion.
        if (!game->SwapItemWithContainer(containerId, slot, &item, strref, 0, 0) || item == nullptr)
            return;
        CScreenInventory::PlayItemSound(nullptr, item);
        if (item->GetResRef() == kGoldItem) {
            // Gold never takes a slot: its first usage count is the amount added to the party's
            // gold.
            game->AddPartyGold(item->GetUsageCount(0));
            game->QueueItemForDeletion(item);
            PostCompactionNotice(containerId);
            return;
        }
        bool merged = false;
        const int32_t target = FindSlotForItem(looter, item, merged);
        if (target != -1)
            ScrollGroupToSlot(target);
        if (merged) {
            game->QueueItemForDeletion(item);
            PostCompactionNotice(containerId);
            return;
        }
        // A slot counts as filled only when the swap took the item and gave nothing back. No room
        // or a refused swap falls through to PutItemBack.
        if (target != -1 && game->SwapItemWithCharacterSlot(portraitSlot, target, &item, strref, 0, 0, looter)
            && item == nullptr) {
            PostCompactionNotice(containerId);
            return;
        }
        PutItemBack(containerId, slot, portraitSlot, item);
        return;
    }
    if (button >= 10 && button <= 13) {
        const int32_t slot = kSlotFirstPack + 2 * m_nGroupTopRow + (button - 10);
        CItem* item = nullptr;
        if (!game->SwapItemWithCharacterSlot(portraitSlot, slot, &item, strref, 0, 0, looter) || item == nullptr)
            return;
        CGameContainer* container = LootContainer(containerId);
        const int32_t index = container != nullptr ? LootItemCount(*container) : 0;
        // Brings the target entry into the six cells shown. With top row 0, entry 5 is visible,
        // while entry 6 moves the top row to 2.
        if (index < 3 * m_nContainerTopRow || index > 3 * m_nContainerTopRow + 5)
            m_nContainerTopRow = index / 3;
        // A successful swap sets item to null, so the pointer is kept for the sound.
        CItem* kept = item;
        bool placed = game->SwapItemWithContainer(containerId, index, &item, strref, 0, 0) && item == nullptr;
        if (!placed && item != nullptr)
            placed = game->SwapItemWithContainer(containerId, kAnySlot, &item, strref, 0, 0) && item == nullptr;
        // If the container takes the item at neither place, it returns to the slot it came from;
        // the overflow is the last resort.
        if (!placed && item != nullptr)
            placed = game->SwapItemWithCharacterSlot(portraitSlot, slot, &item, strref, 0, 0, looter) && item == nullptr;
        if (!placed && item != nullptr) {
            game->PlaceOverflowItem(item, looter->m_id);
            return;
        }
        if (placed)
            CScreenInventory::PlayItemSound(kept, nullptr);
    }
}

// Loots for the group leader, not for the member whose slots the panel was opened with.
void CScreenWorld::TakeAllFromContainer()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    CGameSprite* leader = LootCreature(game->m_group.GetGroupLeader());
    const int32_t containerId = game->m_nContainerId;
    CGameContainer* container = LootContainer(containerId);
    const int32_t portraitSlot = leader != nullptr ? game->GetPortraitSlot(leader->m_id) : -1;
    if (leader == nullptr || portraitSlot == -1 || container == nullptr)
        return;
    uint32_t strref = 0;
    // Taken entries stay as gaps while the loop runs, which keeps the index valid. Compacting
    // after each take would break it: with A, B, C, taking A would move B to 0, and the next round
    // at index 1 would take C.
    for (int32_t index = 0; index < int32_t(container->m_items.GetCount()); ++index) {
        CItem* item = nullptr;
        // The first gap ends the loop, as does a refused take.
        if (!game->SwapItemWithContainer(containerId, index, &item, strref, 0, 0) || item == nullptr)
            break;
        CScreenInventory::PlayItemSound(nullptr, item);
        if (item->GetResRef() == kGoldItem) {
            game->AddPartyGold(item->GetUsageCount(0));
            game->QueueItemForDeletion(item);
            continue;
        }
        bool merged = false;
        const int32_t target = FindSlotForItem(leader, item, merged);
        if (target != -1)
            ScrollGroupToSlot(target);
        if (merged) {
            game->QueueItemForDeletion(item);
            continue;
        }
        // The first item that finds no place goes back and ends the loop; whatever follows it,
        // gold included, stays in the container.
        if (target == -1 || !game->SwapItemWithCharacterSlot(portraitSlot, target, &item, strref, 0, 0, leader)
            || item != nullptr) {
            PutItemBack(containerId, index, portraitSlot, item);
            break;
        }
    }
    PostCompactionNotice(containerId);
}

void CScreenWorld::OnContainerScroll(int32_t rows)
{
    if (ContainerScrollEnabled(rows))
        m_nContainerTopRow += rows;
}

bool CScreenWorld::ContainerScrollEnabled(int32_t rows) const
{
    CVasGame* game = GameGetGame();
    CGameContainer* container = m_bContainerOpen && game != nullptr ? LootContainer(game->m_nContainerId) : nullptr;
    if (container == nullptr)
        return false;
    const int32_t row = m_nContainerTopRow + rows;
    // Rounds the rows up: 7 items fill 3 rows, so the top row may be 0 to 2. An empty container
    // has no rows and allows no scrolling.
    return row >= 0 && row < (LootItemCount(*container) + 2) / 3;
}

void CScreenWorld::OnGroupScroll(int32_t rows)
{
    if (GroupScrollEnabled(rows))
        m_nGroupTopRow += rows;
}

bool CScreenWorld::GroupScrollEnabled(int32_t rows) const
{
    const int32_t row = m_nGroupTopRow + rows;
    return m_bContainerOpen && row >= 0 && row < kGroupRows;
}

void CScreenWorld::OnGroundButtonClick(int32_t slot, int64_t wholeId, const CString& name)
{
    (void)name;
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    // Tested before the narrowing below, which could otherwise turn an id out of range into that
    // of another container.
    if (wholeId < INT32_MIN || wholeId > INT32_MAX) {
        PellixLog("World screen: no container %lld to take a ground item from", static_cast<long long>(wholeId));
        return;
    }
    const int32_t containerId = int32_t(wholeId);
    CGameSprite* leader = LootCreature(game->m_group.GetGroupLeader());
    const int32_t portraitSlot = leader != nullptr ? game->GetPortraitSlot(leader->m_id) : -1;
    if (leader == nullptr || portraitSlot == -1 || LootContainer(containerId) == nullptr)
        return;
    // The leader takes the item out of the container, becoming visible and
    // leaving its modal state.
    uint32_t strref = 0;
    CItem* item = nullptr;
    if (!game->SwapItemWithContainer(containerId, slot, &item, strref, 0, 0) || item == nullptr)
        return;
    // Comes after the take has succeeded, so a failed click leaves the leader's state alone. An
    // item that is later put back for lack of room has still ended both.
    leader->BreakInvisibility();
    leader->SetModalState(0, 1);
    CScreenInventory::PlayItemSound(nullptr, item);
    // Gold by the name of the item taken: the name the menu hands in may
    // be stale, and gold made of another item would destroy that item.
    if (item->GetResRef() == kGoldItem) {
        game->AddPartyGold(item->GetUsageCount(0));
        game->QueueItemForDeletion(item);
    } else {
        // Another item joins a stack or a free slot; with no room it goes back
        // and the pack is full.
        bool merged = false;
        const int32_t target = FindSlotForItem(leader, item, merged);
        if (merged) {
            game->QueueItemForDeletion(item);
        } else if (target == -1) {
            // The leader is both the sound's source and target. This path returns before the
            // compaction and the refresh of the ground list.
            GamePostMessage(new CMessagePlaySound(kFullInventorySound, 1, 0, leader->m_id, leader->m_id));
            DisplayColoredText(CString(), GameFetchText(kInventoryFull), 0xFFFFFF, 0xFFFFFF, -1);
            PutItemBack(containerId, slot, portraitSlot, item);
            return;
        } else if (!game->SwapItemWithCharacterSlot(portraitSlot, target, &item, strref, 0, 0, leader)
                   || item != nullptr) {
            PutItemBack(containerId, slot, portraitSlot, item);
            return;
        }
    }
    // The container's list closes its gaps; the moves run now, so that the
    // ground list is current.
    PostCompactionNotice(containerId);
    if (CMessageRouter* router = GameGetRouter())
        router->ProcessMessages();
    leader->UpdateGroundItems();
}

void CScreenWorld::OnGroundScroll(int32_t pages)
{
    CVasGame* game = GameGetGame();
    CGameSprite* leader = game != nullptr ? LootCreature(game->m_group.GetGroupLeader()) : nullptr;
    if (leader != nullptr && GroundScrollEnabled(pages))
        leader->m_nGroundItemsPage += pages;
}

bool CScreenWorld::GroundScrollEnabled(int32_t pages) const
{
    CVasGame* game = GameGetGame();
    CGameSprite* leader = game != nullptr ? LootCreature(game->m_group.GetGroupLeader()) : nullptr;
    if (leader == nullptr)
        return false;
    const int32_t page = leader->m_nGroundItemsPage + pages;
    // A page is valid if its first item exists: with 20 items, page 1 starts at 10 and is allowed,
    // page 2 would start at 20 and isn't. An empty list allows no page.
    return page >= 0 && kGroundPage * page < int32_t(leader->m_groundItems.GetCount());
}

int32_t CScreenWorld::GetTopGroundItem() const
{
    CVasGame* game = GameGetGame();
    CGameSprite* leader = game != nullptr ? LootCreature(game->m_group.GetGroupLeader()) : nullptr;
    // Index of the page's first item in the leader's ground list: page 1 gives 10.
    return leader != nullptr ? leader->m_nGroundItemsPage * kGroundPage : 0;
}

void CScreenWorld::OnContainerChanged(int32_t containerId, int32_t index)
{
    m_nChangedContainerId = containerId;
    m_nChangedContainerIndex = index;
    // The counter tells apart two changes to the same entry, which would leave the two fields
    // above the same. Only the latest change is kept in them.
    ++m_nContainerChanges;
}
