/*
 * Sets up a shop, a bag, a customer and a merchant for store tests, with helpers to act on them
 * and read the outcome. SetUp writes items and spells before it calls Store, the helper that
 * rebuilds and scans the override list. A test can fill the customer's pack with Pack, open a
 * store with Enter and look at the result through Number, Text and Rows, which read the Lua global
 * `store`. TearDown lets go of the store and the bag while the app is still up, then runs the base
 * teardown.
 */
#pragma once
// The store screen over store, item and spell files from the data-kit
// writers read by the real resource manager, with a customer and a
// proprietor in one area of the game and the table `store` the menus make.

#include "pellix/app/CTarvonPellix.h"
#include "pellix/resman/ResOverrides.h"
#include "tarvon/bindings/TarvonLUA.h"
#include "tarvon/charscreens/CScreenStore.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/messages/CMessageStores.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CStore.h"
#include "tarvon/ui/MenuLoader.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tests/tarvon/game/PartyTestFixture.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tools/datakit/StoreFileWriter.h"

#include <limits>

namespace store_screen_test {

inline datakit::StoreEntry Entry(const std::string& item, uint32_t inStock, uint32_t entryFlags = 0, uint16_t usage = 0)
{
    datakit::StoreEntry entry;
    entry.item = item;
    entry.inStock = inStock;
    entry.entryFlags = entryFlags;
    entry.usage[0] = usage;
    return entry;
}

class CScreenStoreTest : public PartyTestFixture {
protected:
    void SetUp() override
    {
        PartyTestFixture::SetUp();
        m_screen = m_app->m_pScreenStore;
        Item("SWORD", 2, 1, 100);
        Item("ARROW", 5, 40, 2);
        Item("CHARM", 1, 1, 50, 0x1);
        Item("POUCH", 36, 1, 10);
        Spell("SPPR504");
        Spell("SPPR712");
        Spell("SPPR212");
        datakit::StoreFileData shop;
        shop.flags = CScreenStore::kFlagBuy | CScreenStore::kFlagSell;
        // SWORD stands in two rows, one with a count of 3 and one with a count of 0 and the
        // kInfinite flag, so the item name alone does not single out a row.
        shop.items = {Entry("SWORD", 3), Entry("ARROW", 10, 0, 20), Entry("SWORD", 0, CStore::kInfinite)};
        // These are the item types of SWORD, ARROW and CHARM. POUCH has type 36, which is neither
        // in this list nor in the bag's.
        shop.boughtTypes = {2, 5, 1};
        shop.cures = {{"SPPR504", 100}, {"SPPR712", 100}, {"SPPR212", 30}};
        Store("SHOP", shop);
        datakit::StoreFileData bag;
        bag.type = CScreenStore::kKindBag;
        bag.items = {Entry("ARROW", 1, 0, 10)};
        bag.boughtTypes = {5, 1};
        Store("BAG01", bag);
        m_area = PutArea(0);
        m_game->SetVisibleAreaIndex(0);
        m_customer = AddCreature("Buyer");
        // Alive: a refresh of a creature without hit points or with an
        // ability below 1 applies its death, which drops its pack.
        m_customer->m_baseStats.m_hitPoints = 10;
        m_customer->m_baseStats.m_maxHitPoints = 10;
        for (uint8_t* ability : {&m_customer->m_baseStats.m_str, &m_customer->m_baseStats.m_int,
                                 &m_customer->m_baseStats.m_wis, &m_customer->m_baseStats.m_dex,
                                 &m_customer->m_baseStats.m_con})
            *ability = 10;
        m_customer->m_baseStats.m_cha = 15;
        m_customer->m_derivedStats.m_maxHitPoints = 10;
        m_customer->AddToArea(m_area, CPoint(100, 100), 0, 0);
        m_customer->m_derivedStats.m_charisma = 15;
        SetParty({m_customer});
        m_merchant = AddCreature("Seller", 128);
        m_merchant->AddToArea(m_area, CPoint(140, 100), 0, 0);
        m_game->m_nPartyGold = 1000;
        // The store menus make the table the screen fills.
        RunLua("store = {}");
    }
    void TearDown() override
    {
        m_screen->ReleaseStore();
        m_screen->CloseBag(false);
        m_app->m_network.m_nSessionState = 0;
        PartyTestFixture::TearDown();
    }
    void Item(const char* name, uint16_t type, uint16_t maxStack, uint32_t price, uint32_t flags = 0)
    {
        datakit::ItemFileData item;
        item.itemType = type;
        item.maxStack = maxStack;
        item.price = price;
        item.flags = flags;
        Override(std::string(name) + ".itm", datakit::ItemFile(item));
    }
    void Spell(const char* name, uint16_t opcode = 17)
    {
        datakit::SpellFileData spell;
        spell.icon = "SPICONC";
        datakit::SpellAbilityRecord ability;
        datakit::EffectRecord effect;
        effect.opcode = opcode;
        ability.effects = {effect};
        spell.abilities = {ability};
        Override(std::string(name) + ".spl", datakit::SpellFile(spell));
    }
    void Store(const char* name, const datakit::StoreFileData& data)
    {
        Override(std::string(name) + ".sto", datakit::StoreFile(data));
        dimmBuildOverrideList();
        dimmScanOverrides("*", "*");
    }
    void Enter(const char* store = "SHOP", CGameSprite* proprietor = nullptr)
    {
        CAIObjectType owner;
        // Without a proprietor the merchant from SetUp owns the store. The owner carries only its
        // instance id, while the customer keeps its full AI type with the instance replaced.
        owner.m_instance = (proprietor != nullptr ? proprietor : m_merchant)->m_id;
        CAIObjectType customer = m_customer->GetAIType();
        customer.m_instance = m_customer->m_id;
        m_screen->EnterStore(owner, customer, CResRef(store));
    }
    void Pack(int slot, const char* item, uint16_t usage = 1)
    {
        // The pack starts at index 18 of m_items, so slot 0 is m_items[18]. The array holds raw
        // pointers: the old item is deleted before its pointer is overwritten, and deleting a null
        // one does nothing.
        delete m_customer->m_items[18 + slot];
        m_customer->m_items[18 + slot] = new CItem(CResRef(item), usage, 0, 0, 0, 0);
    }
    // store[table][row][key] as a number (-1 missing) or text.
    double Number(const char* table, int row, const char* key)
    {
        // A stored -1 cannot be told from a missing value.
        return Read(table, row, key, [](lua_State* L) { return lua_isnumber(L, -1) ? lua_tonumber(L, -1) : -1.0; });
    }
    std::string Text(const char* table, int row, const char* key)
    {
        // lua_isstring accepts numbers too, so a stored 3 comes back as the text 3. The
        // std::string is built while the value is still on the Lua stack.
        return Read(table, row, key,
                    [](lua_State* L) { return std::string(lua_isstring(L, -1) ? lua_tostring(L, -1) : "<none>"); });
    }
    // With a null table the key is read from `store` itself and row is ignored. Otherwise row
    // counts from 1, as Lua does, and must exist, since lua_getfield on a nil row raises a Lua
    // error. The call with a null state in the return type is never evaluated.
    template <class Get>
    auto Read(const char* table, int row, const char* key, Get get) -> decltype(get(nullptr))
    {
        lua_State* L = PellixGetLua();
        const int top = lua_gettop(L);
        lua_getglobal(L, "store");
        if (table != nullptr) {
            lua_getfield(L, -1, table);
            lua_rawgeti(L, -1, row);
        }
        lua_getfield(L, -1, key);
        auto value = get(L);
        // Drops everything pushed above: four values when a table was named, two when it was null.
        lua_settop(L, top);
        return value;
    }
    int Rows(const char* table)
    {
        lua_State* L = PellixGetLua();
        // The length is worked out in Lua and handed over through the global rowsOf, which the
        // next call overwrites.
        RunLua((std::string("rowsOf = #store.") + table).c_str());
        lua_getglobal(L, "rowsOf");
        const int n = int(lua_tointeger(L, -1));
        lua_pop(L, 1);
        return n;
    }
    static std::string Menu(const char* name)
    {
        return std::string("menu { name '") + name + "' label { area 0 0 10 10 } }\n";
    }
    static void LoadMenus(const std::string& text) { uiLoadMenuText(text.data(), int(text.size())); }
    std::vector<uint8_t> SetInStoreFlags() const
    {
        std::vector<uint8_t> flags;
        for (const CMessageSetInStore* message : Queued<CMessageSetInStore>())
            flags.push_back(message->m_inStore);
        return flags;
    }

    CScreenStore* m_screen = nullptr;
    CGameArea* m_area = nullptr;
    CGameSprite* m_customer = nullptr;
    CGameSprite* m_merchant = nullptr;
};

} // namespace store_screen_test
