// The service panels' contents: each panel update rebuilds its lists and
// publishes them into the menus' table `store`, and which healing spells
// would do the customer any good.
#include "tarvon/charscreens/CScreenStore.h"

#include "pellix/lua/PellixLua.h"
#include "pellix/res/CStringTable.h"
#include "tarvon/charscreens/StoreLuaTable.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/CVasGameItemSlots.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CSpell.h"
#include "tarvon/rules/CStore.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr uint32_t kHealingSpellLabel = 0xF00411;
// Indexed by room type minus one, so type 1 reads the first entry; UpdateRentRoomPanel checks the
// range 1 to 4 before it looks here.
constexpr uint32_t kRoomTexts[] = {0xF001BD, 0xF001AE, 0xF001B7, 0xF001C6};
constexpr uint32_t kStateDead = 0x800;
constexpr uint32_t kHeaderFlagCursed = 0x10;

// Fills the row table that lies on top of the Lua stack. Each setter pushes a value and
// lua_setfield pops it again, so the row is back on top for the next call; a fill function must
// keep the same balance.
class CLuaRow {
public:
    explicit CLuaRow(lua_State* L) : m_L(L) {}
    void Number(const char* key, lua_Number value)
    {
        lua_pushnumber(m_L, value);
        lua_setfield(m_L, -2, key);
    }
    void Text(const char* key, const char* text)
    {
        lua_pushstring(m_L, text);
        lua_setfield(m_L, -2, key);
    }
    void Item(CItem* item)
    {
        // The -2 in the next line is right only if PushLuaTable leaves exactly one value on the
        // stack.
        item->PushLuaTable(0);
        lua_setfield(m_L, -2, "item");
    }

private:
    lua_State* m_L;
};

// Makes store[key] a new table of n row tables, keys 1 to n, each filled
// by `fill` (row index from 0).
template <class Fill>
void PublishCount(const char* key, size_t n, Fill fill)
{
    lua_State* L = nullptr;
    // Without a Lua state or a `store` table nothing is published and `fill` does not run.
    if (!StoreLuaPushTable(L))
        return;
    lua_createtable(L, int(n), 0);
    for (size_t i = 0; i < n; ++i) {
        lua_createtable(L, 0, 10);
        CLuaRow out(L);
        // A `fill` that returns early leaves an empty row table behind, so later rows keep their
        // numbers. lua_rawseti then takes the row off the stack, which puts the list on top for
        // the next round.
        fill(out, i);
        lua_rawseti(L, -2, lua_Integer(i + 1));
    }
    lua_setfield(L, -2, key);
    // lua_setfield has taken the list; this drops the `store` table that StoreLuaPushTable left,
    // so the stack ends as it began.
    lua_pop(L, 1);
}

template <class Fill>
void PublishRows(const char* key, const CScreenStore::CList& rows, Fill fill)
{
    PublishCount(key, rows.size(), [&](CLuaRow& out, size_t i) { fill(out, *rows[i], int(i)); });
}

CString StoreItemName(CItem& item)
{
    return GameFetchText(uint32_t(item.GetNameStrref()));
}

CString Counted(const CString& name, int32_t count)
{
    CString label;
    // The name "Arrow" with a count of 20 gives "Arrow (20)".
    label.Format("%s (%d)", name.GetString(), int(count));
    return label;
}

// Set the token before fetching a text that uses it. Without a string table the call does nothing.
void SetStoreToken(const char* token, const CString& value)
{
    if (CStringTable* strings = GameGetStringTable())
        strings->m_tokens.SetAt(token, value.GetString());
}

template <class Test>
bool AnyEffect(const CGameEffectList& list, Test test)
{
    // GetNext returns the current element and moves `at` on, to null after the last one; an empty
    // list ends the loop at once.
    for (POSITION at = list.GetHeadPosition(); at;)
        if (test(*list.GetNext(at)))
            return true;
    return false;
}

bool HasOpcode(const CGameEffectList& list, int32_t opcode)
{
    return AnyEffect(list, [opcode](const CGameEffect& e) { return e.m_effectId == opcode; });
}

// True when either effect list holds an effect with flag bit 0 set that is not exempt. In the
// timed list the exemption goes by resource name, in the equipment list by duration type 2.
bool HasDispellableMagic(CGameSprite& customer)
{
    // Static storage lets the captureless lambda below use the array, and the names are built
    // once.
    static const CResRef kKept[] = {CResRef("SPDISPMA"), CResRef("SPHEALIN"), CResRef("SPRMCURS")};
    const bool timed = AnyEffect(customer.m_timedEffectList, [](const CGameEffect& e) {
        if (!(e.m_flags & 1))
            return false;
        for (const CResRef& kept : kKept)
            if (e.m_res == kept)
                return false;
        return true;
    });
    return timed || AnyEffect(customer.m_equipedEffectList,
                              [](const CGameEffect& e) { return (e.m_flags & 1) && e.m_durationType != 2; });
}

// Finds a cursed item in the slots outside the backpack and the magic weapon slot, so one merely
// carried in the pack does not count. Failing that, a timed effect with opcode 283 counts as a
// curse.
bool HasCurse(CGameSprite& customer)
{
    for (int slot = 0; slot < CGameSprite::kSlotCount; ++slot) {
        if ((slot >= ItemSlots::kSlotFirstPack && slot <= ItemSlots::kSlotLastPack) || slot == ItemSlots::kSlotMagicWeapon)
            continue;
        if (CItem* item = customer.m_items[slot]; item != nullptr && (item->GetFlags() & kHeaderFlagCursed))
            return true;
    }
    return HasOpcode(customer.m_timedEffectList, 283);
}

} // namespace

// On true the `store` table is on top of the stack and the caller must pop it; on false the stack
// is as it was and nothing may be popped. `L` is set either way, to null when there is no Lua
// state.
bool StoreLuaPushTable(lua_State*& L)
{
    L = PellixGetLua();
    if (L == nullptr)
        return false;
    lua_getglobal(L, "store");
    if (lua_istable(L, -1))
        return true;
    lua_pop(L, 1);
    return false;
}

// Leaves the Lua stack balanced, so it can be called while a row is being filled, as
// UpdateBuySpellPanel does.
void StoreLuaSetText(const char* key, const char* text)
{
    lua_State* L = nullptr;
    if (!StoreLuaPushTable(L))
        return;
    lua_pushstring(L, text);
    lua_setfield(L, -2, key);
    lua_pop(L, 1);
}

// The lists are refreshed before the costs, and both before the rows are published, because
// `valid` for a store row is judged against m_nStoreCost.
void CScreenStore::UpdateBuySellPanel()
{
    UpdateStoreItems();
    UpdateGroupItems();
    UpdateStoreCost();
    UpdateGroupCost();
    const bool local = IsCharacterLocal();
    const uint32_t flags = m_pStore != nullptr ? m_pStore->GetField32(CStore::kFieldFlags) : 0;
    const bool mayBuy = local && (flags & kFlagBuy);
    const bool maySell = local && (flags & kFlagSell);
    const CVasGame* game = GameGetGame();
    const int64_t gold = game != nullptr ? int64_t(game->m_nPartyGold) : 0;
    // Outside a session the rows can be clicked. In a session the customer must belong to the
    // local player; with a bag open no customer is looked up, so the store rows are not clickable
    // then.
    bool clickable = true;
    if (GameInSession()) {
        const CGameSprite* customer = m_pBag == nullptr ? GetCustomer() : nullptr;
        clickable = customer != nullptr && customer->m_controllerPlayer == int32_t(GameLocalPlayerId());
    }
    PublishRows("storeItems", m_lStoreItems, [&](CLuaRow& out, const CStoreEntry& row, int) {
        CItem* item = row.m_pItem;
        out.Item(item);
        // Items that do not stack report 0, and amountSelected likewise reports 0 for a single
        // unit.
        out.Number("stackSize", item->GetMaxStackAmount() >= 2 ? item->m_useCount1 : 0);
        out.Number("count", row.m_nCount);
        out.Number("amountSelected", row.m_nAmountSelected >= 2 ? row.m_nAmountSelected : 0);
        out.Number("maxCount", row.m_nMaxCount);
        out.Number("value", row.m_nUnitPrice);
        const CString name = StoreItemName(*item);
        // The temporary from Counted lives until the end of the statement, and lua_pushstring
        // makes its own copy, so the pointer need not last longer.
        out.Text("label", row.m_nCount == kUnlimited ? name.GetString() : Counted(name, row.m_nCount).GetString());
        out.Number("highlight", row.m_bSelected);
        // The row must fit in what the running cost leaves: with 100 gold and a cost of 60, a row
        // of 50 fails because 40 remains.
        const bool affordable = row.m_bValid && gold >= m_nStoreCost && row.m_nValue <= gold - m_nStoreCost;
        const bool bagTakes = m_pBag == nullptr || m_pBag->WillBuyItemType(*item);
        // A selected row counts as valid whatever gold is left; otherwise choosing a row could
        // make that same row invalid once the running cost includes it.
        out.Number("valid", row.m_bSelected || (affordable && mayBuy && bagTakes) ? 1 : 0);
        out.Number("clickable", clickable ? 1 : 0);
    });
    PublishRows("groupItems", m_lGroupItems, [&](CLuaRow& out, const CStoreEntry& row, int position) {
        // For a customer played elsewhere the list keeps its length, but its rows stay empty.
        if (!local)
            return;
        CItem* item = row.m_pItem;
        out.Item(item);
        const CString name = StoreItemName(*item);
        const bool stackable = item->GetMaxStackAmount() >= 2;
        if (m_pBag != nullptr) {
            // The row's position serves as the index into the bag's stock, so m_lGroupItems must
            // keep the bag's order.
            const int32_t stock = int32_t(m_pBag->GetItemStockCount(position));
            out.Number("value", double(row.m_nValue) * row.m_nAmountSelected);
            out.Number("numInStock", stock);
            out.Text("label", Counted(name, stock).GetString());
        } else {
            out.Number("value", row.m_nValue);
            if (stackable)
                out.Number("numInStock", item->m_useCount1);
            out.Text("label", stackable ? Counted(name, item->m_useCount1).GetString() : name.GetString());
        }
        out.Number("highlight", row.m_bSelected);
        out.Number("valid", row.m_bValid && maySell ? 1 : 0);
        // For a single unit the field is left out, not set to 0, so Lua reads nil.
        if (row.m_nAmountSelected >= 2)
            out.Number("count", row.m_nAmountSelected);
    });
}

void CScreenStore::UpdateIdentifyPanel()
{
    UpdateIdentifyItems();
    UpdateIdentifyCost();
    const bool local = IsCharacterLocal();
    const CVasGame* game = GameGetGame();
    const int64_t gold = game != nullptr ? int64_t(game->m_nPartyGold) : 0;
    PublishRows("identifyItems", m_lIdentifyItems, [&](CLuaRow& out, const CStoreEntry& row, int) {
        if (!local)
            return;
        out.Item(row.m_pItem);
        out.Number("value", row.m_nValue);
        out.Text("label", Counted(StoreItemName(*row.m_pItem), row.m_nCount).GetString());
        out.Number("highlight", row.m_bSelected);
        // The same sum as for store rows, but a selected row gets no exemption: with 100 gold and
        // a cost of 80, a row of 30 reads 0, chosen or not.
        const bool affordable = row.m_bValid && gold >= m_nIdentifyCost && row.m_nValue <= gold - m_nIdentifyCost;
        out.Number("valid", affordable ? 1 : 0);
    });
}

void CScreenStore::UpdateBuySpellPanel()
{
    UpdateSpellItems();
    UpdateSpellCost();
    const int32_t customer = m_nSelectedCharacter;
    CVasGame* game = GameGetGame();
    PublishRows("healingSpells", m_lSpellItems, [&](CLuaRow& out, const CStoreEntry& row, int) {
        if (row.m_resRef.IsValid()) {
            CSpell spell(row.m_resRef);
            uint8_t icon[8] = {};
            spell.GetIconResRef(icon);
            // The name may fill all eight bytes without a terminator, so the ninth, zero byte ends
            // it.
            char iconName[9] = {};
            std::memcpy(iconName, icon, 8);
            if (const size_t length = std::strlen(iconName); length > 0)
                iconName[length - 1] = 'B';
            out.Text("icon", iconName);
            char cost[16];
            std::snprintf(cost, sizeof cost, "%d", int(row.m_nValue));
            // Both tokens are set anew for each row before its label is fetched; a label that uses
            // them would otherwise show the previous row's name and price.
            SetStoreToken("ITEMNAME", GameFetchText(uint32_t(spell.GetNameStrref())));
            SetStoreToken("ITEMCOST", CString(cost));
            out.Text("label", GameFetchText(kHealingSpellLabel).GetString());
            out.Number("highlight", row.m_bSelected);
            // The description goes to `store` itself, not to the row. SelectSpellItem leaves at
            // most one row selected, so rows do not compete for the one field.
            if (row.m_bSelected && game != nullptr) {
                CString text;
                game->m_ruleTables.GetSpellDescription(CString(row.m_resRef.GetResRefStr()), text);
                StoreLuaSetText("spellText", text.GetString());
            }
            out.Text("tint", "");
            out.Number("value", row.m_nValue);
            out.Number("name", spell.GetNameStrref());
            out.Number("description", spell.GetDescriptionStrref());
        }
        // Also set for a row without a valid spell, where the check answers false and the row
        // holds nothing else.
        out.Number("valid", IsHealingSpellUseful(customer, row) ? 1 : 0);
    });
}

void CScreenStore::UpdateBuyDrinksPanel()
{
    if (m_pStore == nullptr)
        return;
    char icon[16];
    // Bits 9 and 10 of the flags pick one of four icons: flags of 0x400 give 2 and so "TVRNQUL2".
    std::snprintf(icon, sizeof icon, "TVRNQUL%u", (m_pStore->GetField32(CStore::kFieldFlags) >> 9) & 3);
    StoreLuaSetText("qualityIcon", icon);
    const bool served = CanServeCharacter(m_nSelectedCharacter);
    const bool local = IsCharacterLocal();
    PublishCount("drinks", m_pStore->m_nDrinks, [&](CLuaRow& out, size_t i) {
        int32_t strref = 0, price = 0, rumor = 0;
        // A skipped drink still gets an empty row, which keeps the row numbers in step with the
        // store's drink indices.
        if (!served || !m_pStore->GetDrink(uint32_t(i), strref, price, rumor))
            return;
        out.Text("name", GameFetchText(uint32_t(strref)).GetString());
        out.Number("value", price);
        out.Number("valid", local ? 1 : 0);
    });
}

// Any other type, such as the 0 that RestParty sets, leaves roomText alone. The text after a rest
// depends on this, since OnRentRoomButtonClick calls here again once RestParty has written it.
void CScreenStore::UpdateRentRoomPanel()
{
    if (m_nRoomType >= 1 && m_nRoomType <= 4)
        StoreLuaSetText("roomText", GameFetchText(kRoomTexts[m_nRoomType - 1]).GetString());
}

// Gives the `valid` mark of a healing row. General refusals come first, then spell protection,
// then a rule chosen by the spell's name. The price plays no part.
bool CScreenStore::IsHealingSpellUseful(int32_t partyIndex, const CStoreEntry& row) const
{
    CVasGame* game = GameGetGame();
    if (!row.m_resRef.IsValid() || game == nullptr || partyIndex < 0 || partyIndex >= game->m_nCharacters)
        return false;
    CGameSprite* customer = game->GetPartyMember(partyIndex);
    if (customer == nullptr)
        return false;
    CSpell spell(row.m_resRef);
    // The unique_ptr owns the effect and frees it when the block ends; a spell that yields none
    // skips the protection check.
    if (std::unique_ptr<CGameEffect> effect{spell.GetAbilityEffect(0, 0, nullptr)}) {
        if ((effect->m_effectId == 324 || effect->m_effectId == 206)
            && game->m_ruleTables.CheckSpellProtection(effect->m_dWFlags, customer, nullptr, effect->m_effectAmount))
            return false;
    }
    const int32_t hp = customer->m_baseStats.m_hitPoints;
    const int32_t most = customer->m_derivedStats.m_maxHitPoints;
    const uint32_t state = customer->m_derivedStats.m_stateFlags;
    const bool alive = !(state & kStateDead);
    const CString name(row.m_resRef.GetResRefStr());
    auto is = [&name](const char* spellName) { return name == spellName; };
    if (is("SPPR103"))
        return alive && hp < most;
    // More than 8 points must be missing: 30 of 38 is refused, 29 of 38 is accepted. The next two
    // spells work alike with 17 and 27.
    if (is("SPPR401"))
        return alive && most - hp > 8;
    if (is("SPPR502"))
        return alive && most - hp > 17;
    if (is("SPPR607"))
        return alive && (most - hp > 27 || (state & 0x144000));
    if (is("SPPR303"))
        return alive && HasDispellableMagic(*customer);
    if (is("SPPR307"))
        return alive && HasCurse(*customer);
    // 0x4800 joins 0x4000 with kStateDead, so one comparison asks for the first bit set and the
    // customer alive.
    if (is("SPPR212"))
        return (state & 0x4800) == 0x4000;
    if (is("SPPR504") || is("SPPR712"))
        return !alive;
    if (is("SPPR713"))
        return alive && (hp < most || HasOpcode(customer->m_timedEffectList, 216) || (state & 0x80104002));
    // A spell without a rule of its own is marked useful for any living customer.
    return alive;
}
