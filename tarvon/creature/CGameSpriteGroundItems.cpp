// The ground panel's list: every item in the piles within the creature's
// sight range, as records for the engine and as "loot.groundItems" for the
// menus. The world screen rebuilds it every update while the panel is used.

#include "pellix/lua/PellixLua.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/script/CAIObjectType.h"

extern "C" {
#include <lua.h>
}

namespace {

constexpr int32_t kPageSize = 10;
// Header flag of items that lead the engine's list.
constexpr uint32_t kHeaderFirstOnGround = 0x1;

} // namespace

// The list owns its records, so each one is deleted as it is taken off the head.
void CGameSprite::ClearGroundItems()
{
    while (!m_groundItems.IsEmpty())
        delete m_groundItems.RemoveHead();
}

void CGameSprite::UpdateGroundItems()
{
    // Emptying comes before the null checks, so without a game or a Lua state the list ends up
    // empty rather than stale. The page number is left alone on that return.
    ClearGroundItems();
    CVasGame* game = GameGetGame();
    lua_State* L = PellixGetLua();
    if (game == nullptr || L == nullptr)
        return;

    CPtrList found(10);
    // The shift and multiplication round the range down to a multiple of 32: a distance of 100
    // searches 96.
    if (m_area != nullptr)
        m_area->GetBackObjectsInRange(m_position, CAIObjectType::AnyObject, (m_nVisibleDistance >> 5) * 32,
                                      m_visibleTerrainTable, found, 1, 0, 0);

    lua_getglobal(L, "loot");
    // The loot table must be on top of the stack after this block, whether it was found or has
    // just been made, because the finished list is stored into it at the end.
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setglobal(L, "loot");
    }
    lua_newtable(L);
    // Lua entries are numbered from 0, so a reader that starts at 1 misses the first. They follow
    // the order of the search, while the engine's list moves some items to its front, so equal
    // positions need not mean the same item.
    int32_t entry = 0;
    for (POSITION at = found.GetHeadPosition(); at;) {
        const int32_t id = int32_t(reinterpret_cast<intptr_t>(found.GetNext(at)));
        CGameObject* object = nullptr;
        // Ids that no longer resolve and containers that are not piles are passed over.
        if (game->m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess
            || object == nullptr || object->GetObjectType() != CGameContainer::kTypeContainer
            || game->GetContainerType(id) != CGameContainer::kTypePile)
            continue;
        auto* pile = static_cast<CGameContainer*>(object);
        const int32_t count = int32_t(pile->m_items.GetCount());
        for (int32_t slot = 0; slot < count; ++slot) {
            CItem* item = pile->GetItem(slot);
            if (item == nullptr)
                continue;
            lua_newtable(L);
            item->PushLuaTable(1);
            lua_setfield(L, -2, "item");
            lua_pushinteger(L, id);
            lua_setfield(L, -2, "containerId");
            // This is the item's place in its pile, not in the list. Null places are skipped
            // without renumbering, so the numbers can have gaps.
            lua_pushinteger(L, slot);
            lua_setfield(L, -2, "slotId");
            lua_rawseti(L, -2, entry++);

            auto* record = new CGroundItemRecord;
            record->m_containerId = id;
            record->m_slot = slot;
            record->m_itemName = item->m_resRef;
            record->m_icon = item->GetIconResRef();
            // A count of 0 marks an item that does not stack.
            record->m_count = item->IsStackable() ? int16_t(item->GetUsageCount(0)) : 0;
            record->m_flags = int32_t(item->GetItemFlags());
            // Each flagged item goes in front of the earlier ones, so several of them end up in
            // reverse order.
            if (item->GetFlags() & kHeaderFirstOnGround)
                m_groundItems.AddHead(record);
            else
                m_groundItems.AddTail(record);
        }
    }
    lua_setfield(L, -2, "groundItems");
    lua_pop(L, 1);

    const int32_t records = int32_t(m_groundItems.GetCount());
    if (records == 0) {
        // Without this case the clamp below would set the page to -1.
        m_nGroundItemsPage = 0;
        return;
    }
    // Rounds up: 21 records give 30 / 10 = 3 pages, numbered 0 to 2, so a remembered page 5
    // becomes 2.
    const int32_t pages = (records + kPageSize - 1) / kPageSize;
    if (m_nGroundItemsPage >= pages)
        m_nGroundItemsPage = pages - 1;
}
