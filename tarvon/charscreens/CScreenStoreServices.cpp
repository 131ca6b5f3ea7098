// The services of temples, inns and taverns: healing spells cast by the
// proprietor, a room for the party's rest, drinks with the tavern's
// rumours and donations with the temple's.
#include "tarvon/charscreens/CScreenStore.h"
#include "tarvon/charscreens/StoreLuaTable.h"
#include "tarvon/charscreens/StoreTransactions.h"

#include "pellix/base/PellixRandom.h"
#include "pellix/res/CStringTable.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameCreatures.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/rules/CStore.h"
#include "tarvon/script/CGameDialog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kTextNoGoldForSpell = 0xF00365;
constexpr uint32_t kTextNoGoldForRoom = 0xF00364;
constexpr uint32_t kTextRestQuestion = 0xF0039F;
constexpr uint32_t kTextAfterRest = 0xF00482;
constexpr uint32_t kTextNoGoldForDrink = 0xF00361;
constexpr uint32_t kTextTooDrunk = 0xF00408;
constexpr uint32_t kTextDonationHonoured = 0xF004BD;
constexpr uint32_t kTextDonationSmall = 0xF004BE;
constexpr int16_t kActionStoreHealing = 160;
constexpr int32_t kReputationEventDonation = 4;
constexpr int kThresholdColumn = 8;
constexpr uint32_t kTicksPerHour = 4500;
// Eight times kTicksPerHour.
constexpr uint32_t kTicksPerRest = 36000;

// Spells without an entry in the table share the sound at the end.
CResRef HealingSound(const CResRef& spell)
{
    static const struct {
        const char* spell;
        const char* sound;
    } kSounds[] = {
        {"SPPR303", "EFF_M10"}, {"SPPR307", "EFF_M10"}, {"SPPR417", "EFF_M10"}, {"SPPR713", "EFF_M10"},
        {"SPPR212", "EFF_P17"}, {"SPPR404", "EFF_P17"}, {"SPPR504", "EFF_P18"}, {"SPPR712", "EFF_P18"},
    };
    for (const auto& entry : kSounds)
        if (spell == CResRef(entry.spell))
            return CResRef(entry.sound);
    return CResRef("EFF_P26");
}

// Field offsets count from 8 bytes before m_header, so field 8 is its first byte. The ninth, zero
// byte of `name` ends a name that fills all eight.
CResRef HeaderName(const CStore& store, uint32_t field)
{
    char name[9] = {};
    std::memcpy(name, store.m_header + (field - 8), 8);
    return CResRef(name);
}

// The next rumour of the store's dialog whose conditions hold for the
// customer, in turn from the visit's index; empty when none holds.
CString NextRumour(const CResRef& dialog, CGameSprite& customer, int32_t& index)
{
    CGameDialog rumours;
    CString text;
    // `index` is the screen's own counter, passed on by reference, so the turn can carry over from
    // one click to the next.
    if (dialog.IsValid() && !rumours.CollectTrueStates(dialog, &customer, index, text))
        text = "";
    return text;
}

void SetToken(const char* token, uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%u", value);
    if (CStringTable* strings = GameGetStringTable())
        strings->m_tokens.SetAt(token, text);
}

// Column 8 of the reputation table at the party's row; the table's
// default for a narrower table or a row outside it.
int32_t DonationThreshold(const CVasGame& game)
{
    const C2DATable& table = game.m_ruleTables.m_tabReputati;
    // A reputation of 100 gives row 9. Below 10 the row is -1, which the next test sends to the
    // table's default.
    const int row = game.m_nReputation / 10 - 1;
    const bool inside = table.GetColumnCount() > kThresholdColumn && row >= 0 && row < table.GetRowCount();
    return std::atoi(inside ? table.GetAtPosition(kThresholdColumn, row) : table.GetDefault());
}

} // namespace

// The proprietor casts each selected spell on the customer, and each is paid from what the last
// one left: with 500 gold, spells of 100 and 450 leave the second unbought and still selected, as
// 400 remains. Both creatures are looked up before gold is taken, so a missing one ends the
// purchase without cost.
void CScreenStore::OnBuySpellButtonClick()
{
    CVasGame* game = StoreGameThatPays(IsBuySpellButtonClickable(), m_nSpellCost, kTextNoGoldForSpell);
    if (game == nullptr)
        return;
    const int64_t goldBefore = game->m_nPartyGold;
    CGameSprite* proprietor = GameResolveCreature(m_proprietor.m_instance);
    CGameSprite* customer = GetCustomer();
    if (proprietor == nullptr || customer == nullptr)
        return;
    CAIObjectType target = customer->GetAIType();
    // The id ties the target to this one creature, not just to its type.
    target.m_instance = customer->m_id;
    int64_t gold = goldBefore;
    std::vector<CAIAction> casts;
    for (auto& row : m_lSpellItems) {
        if (!row->m_bSelected || row->m_nValue > gold)
            continue;
        row->m_bSelected = 0;
        casts.emplace_back(kActionStoreHealing, target, CString(row->m_resRef.GetResRefStr()));
        PlayGUISound(HealingSound(row->m_resRef));
        gold -= row->m_nValue;
    }
    // The casts are posted and the router is run at once, ahead of the stats refresh and the panel
    // update that judges again which spells are useful.
    for (const CAIAction& cast : casts)
        GamePostMessage(new CMessageAddAction(cast, proprietor->m_id, customer->m_id));
    if (CMessageRouter* router = GameGetRouter())
        router->ProcessMessages();
    customer->m_bStatsChanged = 1;
    customer->RefreshDerivedStats(1);
    // The difference is zero or negative: 400 left of 500 adds -100.
    game->AddPartyGold(int32_t(gold - goldBefore));
    UpdateBuySpellPanel();
}

// Room, gold and gathering are checked before a rest. With the confirm option on, the rest is left
// to the popup's storeRest callback and this returns without calling RestParty.
void CScreenStore::OnRentRoomButtonClick()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || m_nRoomType < 1 || m_nRoomType > 4)
        return;
    if (int64_t(game->m_nPartyGold) < GetRoomCost()) {
        StoreShowPopup(kTextNoGoldForRoom);
        return;
    }
    uint32_t reason = 0;
    // On failure `reason` holds the text to show.
    if (!game->IsPartyGathered(reason, 1)) {
        StoreShowPopup(reason);
        return;
    }
    if (game->m_options.m_bOverConfirmEverything) {
        char chunk[96];
        std::snprintf(chunk, sizeof chunk, "popup2Button(%d, t('REST_BUTTON'), storeRest)", int(kTextRestQuestion));
        GameLuaRun(chunk);
        return;
    }
    RestParty();
    UpdateRentRoomPanel();
}

// Works with or without a room: with none chosen, room and price are 0 and the gold test is
// skipped. Gold is tested again here because the popup leaves time between the click and the rest.
void CScreenStore::RestParty()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    const int32_t room = m_nRoomType >= 1 && m_nRoomType <= 4 ? m_nRoomType : 0;
    const int32_t price = GetRoomCost();
    if (room != 0 && int64_t(game->m_nPartyGold) < price) {
        m_nRoomType = 0;
        UpdateRentRoomPanel();
        return;
    }
    // The rest moves the clock, so the time must be read before it to know how long it took.
    const uint32_t before = game->m_worldTime.m_gameTime;
    game->RestParty(255, room, 1, 1, price);
    // The choice is cleared here, while `room` keeps it for the HP token below.
    m_nRoomType = 0;
    UpdateRentRoomPanel();
    const uint32_t elapsed = game->m_worldTime.m_gameTime - before;
    // The added tick makes 35999 elapsed ticks count as 8 hours instead of 7.
    SetToken("HOUR", (elapsed + 1) / kTicksPerHour);
    // Whole rests times the room type: 72000 ticks in room 3 give 6.
    SetToken("HP", (elapsed / kTicksPerRest) * uint32_t(room));
    StoreLuaSetText("roomText", GameFetchText(kTextAfterRest).GetString());
}

// Gold is taken only when the drink is served; a customer at or above the intoxication limit gets
// a refusal text and pays nothing.
void CScreenStore::OnBuyDrinkButtonClick(int32_t drink)
{
    CVasGame* game = GameGetGame();
    int32_t name = 0, price = 0, strength = 0;
    if (game == nullptr || m_pStore == nullptr || !CanServeCharacter(m_nSelectedCharacter) || drink < 0
        || !m_pStore->GetDrink(uint32_t(drink), name, price, strength))
        return;
    // Read first because new lines are added to what the panel already shows; the whole text is
    // written back at the end.
    CString text = StoreReadText("drinkText");
    if (int64_t(game->m_nPartyGold) < price) {
        StoreShowPopup(kTextNoGoldForDrink);
        StoreLuaSetText("drinkText", text.GetString());
        return;
    }
    CGameSprite* customer = GetCustomer();
    if (customer == nullptr)
        return;
    int32_t perDrink = 0, unused = 0, limit = 0;
    game->m_ruleTables.GetIntoxicationConValues(customer->GetActiveStats().m_constitution, perDrink, unused, limit);
    if (customer->GetIntoxication() < limit) {
        PlayGUISound(CResRef("GAM_07"));
        // Held within a byte: 250 plus 20 stays at 255, where a plain cast would wrap to 14.
        customer->SetIntoxication(uint8_t(std::clamp(customer->GetIntoxication() + perDrink, 0, 255)));
        customer->m_bStatsChanged = 1;
        customer->RefreshDerivedStats(1);
        // The third value from GetDrink is a chance in percent: at 30, rolls of 1 to 30 bring a
        // rumour.
        if (strength >= PellixRand() % 100 + 1) {
            text += NextRumour(HeaderName(*m_pStore, kFieldTavernRumors), *customer, m_nTavernRumor);
            text += "\n\n";
        }
        game->AddPartyGold(-price);
    } else {
        text += GameFetchText(kTextTooDrunk);
        text += "\n\n";
    }
    UpdateBuyDrinksPanel();
    StoreLuaSetText("drinkText", text.GetString());
}

void CScreenStore::OnDonateButtonClick()
{
    CVasGame* game = GameGetGame();
    const int32_t amount = GetDonateAmount();
    // A negative amount would be a gift to the party: refused like 0.
    if (game == nullptr || m_pStore == nullptr || amount <= 0 || int64_t(amount) > int64_t(game->m_nPartyGold))
        return;
    game->AddPartyGold(-amount);
    PlayGUISound(CResRef("ACT_03"));
    GameLuaSetField("store", "hasDonated", 1);
    CGameSprite* customer = GetCustomer();
    if (customer == nullptr)
        return;
    CString text = StoreReadText("donateText");
    // The threshold is read before the reputation event, which could move the party to another row
    // of the table.
    if (amount >= DonationThreshold(*game)) {
        text += GameFetchText(kTextDonationHonoured);
        game->ApplyReputationEvent(kReputationEventDonation);
    } else {
        text += GameFetchText(kTextDonationSmall);
    }
    text += "\n\n";
    const uint8_t chance = game->m_ruleTables.GetDonationRumorChance(amount);
    // The roll runs from 1 to 100 for a random number that is not negative, so a chance of 0
    // brings no rumour and 100 brings one.
    if (chance >= uint8_t(PellixRand() % 100 + 1)) {
        text += NextRumour(HeaderName(*m_pStore, kFieldTempleRumors), *customer, m_nTempleRumor);
        text += "\n\n";
    }
    StoreLuaSetText("donateText", text.GetString());
    // Giving 100 of 150 gold leaves 50, so the edit text drops from 100 to 50 and the donate
    // button can still be pressed. SetDonateAmount accepts an amount equal to the party's gold.
    if (int64_t(amount) > int64_t(game->m_nPartyGold))
        SetDonateAmount(int32_t(game->m_nPartyGold));
}
