// Store mode from the world screen over a real store file, the session's
// settings and the router: who opens the store, who is told, who holds the
// host's lock, and the refusals.

#include "pellix/app/CTarvonPellix.h"
#include "pellix/resman/ResOverrides.h"
#include "tarvon/charscreens/CScreenStore.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/messages/CMessageStores.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tests/tarvon/game/PartyTestFixture.h"
#include "tools/datakit/StoreFileWriter.h"

namespace {

// Drives the world engine's StartStore and StopStore and checks what they leave behind: sent
// packets, the open store and active engine, the lock fields in the multiplayer settings, and
// texts queued in the router. Each test places the same customer and merchant in one visible area,
// sets up a session, sharing option and controlling player, then makes the call. These settings,
// the network and the store screen all hang off the shared app and game objects, so state from one
// step carries into the next unless it is reset. The helpers build object specifiers, count sent
// packets by type and write permissions without changing the session role.
class CScreenWorldStoreTest : public PartyTestFixture {
protected:
    void SetUp() override
    {
        PartyTestFixture::SetUp();
        datakit::StoreFileData store;
        store.type = 0;
        Override("SHOP.sto", datakit::StoreFile(store));
        // The store file has to be written before the override list is built and scanned, so that
        // the later CResRef("SHOP") finds it.
        dimmBuildOverrideList();
        dimmScanOverrides("*", "*");
        m_area = PutArea(0);
        m_game->SetVisibleAreaIndex(0);
        m_customer = AddCreature("Buyer");
        m_customer->AddToArea(m_area, CPoint(100, 100), 0, 0);
        SetParty({m_customer});
        m_merchant = AddCreature("Seller", 128);
        m_merchant->AddToArea(m_area, CPoint(140, 100), 0, 0);
        m_app->SelectEngine(m_world);
    }
    void TearDown() override
    {
        // A test may end with a store open or a session joined, so both are undone before the base
        // fixture takes its own state down.
        m_app->m_pScreenStore->EndStore();
        m_app->m_network.m_nSessionState = 0;
        PartyTestFixture::TearDown();
    }
    // Only m_instance is set, so the result names an object purely by its id; the other fields
    // keep their defaults.
    static CAIObjectType Specifier(int32_t id)
    {
        CAIObjectType type;
        type.m_instance = id;
        return type;
    }
    int SentOf(int32_t subtype) const { return Sent('C', char(subtype)); }
    // Counts everything still in the sent list, so a test interested only in later packets must
    // call ClearSentPackets first.
    int Sent(char major, char minor) const
    {
        int count = 0;
        const CPtrList& packets = m_app->m_network.GetSentPackets();
        // GetNext returns the current packet and advances the position, which turns null after the
        // last one and ends the loop.
        for (POSITION position = packets.GetHeadPosition(); position;) {
            auto* packet = static_cast<const CNetwork::CPacket*>(packets.GetNext(position));
            if (packet->m_major == major && packet->m_minor == minor)
                ++count;
        }
        return count;
    }
    // Writes the permission as host in slot 0, then puts the hosting flag and local slot back, so
    // a client case is still a client afterwards. The target slot stays active.
    void SetPermission(int slot, int value)
    {
        CNetwork& network = m_app->m_network;
        const auto hosting = network.m_bHosting;
        const auto local = network.m_nLocalSlot;
        network.m_bHosting = 1;
        SetLocalSlot(network, 0);
        network.m_slots[slot].m_bActive = 1;
        m_game->m_multiplayerSettings.SetPermission(slot, 0, value, 0);
        network.m_bHosting = hosting;
        SetLocalSlot(network, local);
    }

    CGameArea* m_area = nullptr;
    CGameSprite* m_customer = nullptr;
    CGameSprite* m_merchant = nullptr;
};

} // namespace

TEST_F(CScreenWorldStoreTest, WhoOpensWhoIsToldAndWhoHoldsTheLockAsATable)
{
    struct Case {
        const char* what;
        int session;  // 0 none, 1 host, 2 client
        bool found;
        int32_t controller;  // player id controlling the customer (host 1, guest 2)
        // The merchant value is passed to StartStore twice, as its last two arguments, so the
        // table never varies those separately.
        int32_t announce, merchant;
        int permission;
        uint8_t sharing;
        // expected
        int enterSent;
        bool opened;
        int32_t lockHolder;  // -1 no lock
        uint32_t refusal;    // 0 none
    };
    // For example, the fourth row is a host with sharing on and a customer run by player 2: one
    // enter packet is sent, the store opens and the lock names player 2. In the last row the
    // customer is not found, so the lock is taken with player id 0.
    const Case cases[] = {
        {"alone a merchant's store opens at once", 0, true, 0, 1, 1, 1, 0, 0, true, -1, 0},
        {"sharing off: the customer's own machine alone", 2, true, 2, 1, 1, 1, 0, 0, true, -1, 0},
        {"sharing off on the host", 1, true, 1, 1, 1, 1, 0, 0, true, 1, 0},
        {"sharing on: the announcer tells and opens", 1, true, 2, 1, 1, 1, 1, 1, true, 2, 0},
        {"sharing on: a receiver opens", 2, true, 1, 0, 1, 1, 1, 0, true, -1, 0},
        {"sharing off: a receiver does not open", 2, true, 1, 0, 1, 1, 0, 0, false, -1, 0},
        {"a bag of another machine's member", 1, true, 2, 1, 0, 0, 1, 1, false, -1, 0},
        {"a bag of our own member", 1, true, 1, 1, 0, 0, 1, 0, true, 1, 0},
        {"no permission", 1, true, 2, 1, 1, 0, 0, 0, false, -1, 0xF00466},
        {"customer missing here", 1, false, 2, 1, 1, 1, 0, 0, false, -1, 0xF00466},
        {"customer missing, not announced, sharing on", 1, false, 2, 0, 1, 1, 1, 0, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous row may have left the store screen active, which would satisfy the active
        // engine check below without a new store opening.
        m_app->m_pScreenStore->EndStore();
        m_app->SelectEngine(m_world);
        // Rows without a session skip JoinSession, so the state left by an earlier row must be
        // cleared here.
        m_app->m_network.m_nSessionState = 0;
        if (c.session)
            JoinSession(c.session == 1);
        SetPermission(1, c.permission);
        SetPermission(0, c.permission);
        m_game->m_multiplayerSettings.m_sessionOption = c.sharing;
        m_game->m_multiplayerSettings.m_storeOpen = 0;
        m_game->m_multiplayerSettings.m_storePlayerId = 0;
        m_customer->m_controllerPlayer = c.controller;
        m_app->m_router.DiscardMessages();
        // Taken after the discard and just before the call, so the later comparison counts only
        // what StartStore posts.
        const uint32_t posted = m_app->m_router.GetPostedCount();
        // The fallback is an id that should match no object, which makes the customer lookup fail.
        const int32_t customer = c.found ? m_customer->m_id : 0x7FFF0000;
        // A client's host does not answer here: the client asks for the
        // store and, without an answer, leaves the session.
        m_app->m_messenger.m_nClientTimeout = 0;
        m_world->StartStore(Specifier(m_merchant->m_id), Specifier(customer), CResRef("SHOP"), c.announce,
                            c.merchant, c.merchant);
        EXPECT_EQ(SentOf(CMessageEnterStoreMode::kSubtype), c.enterSent);
        if (c.session == 2) {
            // On a client, opened means that one request packet went out; the store screen itself
            // is not checked.
            EXPECT_EQ(Sent('R', 'D'), c.opened ? 1 : 0);
        } else {
            EXPECT_EQ(m_app->m_pScreenStore->HasStoreOpen(), c.opened);
            EXPECT_EQ(m_app->GetActiveEngine() == m_app->m_pScreenStore, c.opened);
        }
        // The default of -1 makes an unset menu variable fail the comparison with 2.
        if (c.opened && c.session != 2) {
            // A store opens on its buy and sell panel.
            EXPECT_EQ(GameLuaGetNumber("storeCurMenuId", -1), 2);
        }
        const auto& settings = m_game->m_multiplayerSettings;
        // Zero is a valid holder here, so only a negative value means that no lock is expected.
        if (c.lockHolder >= 0) {
            EXPECT_EQ(settings.m_storeOpen, 1);
            EXPECT_EQ(settings.m_storePlayerId, c.lockHolder);
        } else {
            EXPECT_EQ(settings.m_storeOpen, 0);
        }
        const auto texts = Queued<CMessageDisplayTextRef>();
        if (c.refusal) {
            // A fatal check, because texts[0] is read next; a failure also ends the test before
            // the remaining rows.
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0]->m_textRef, c.refusal);
        } else {
            EXPECT_TRUE(texts.empty());
        }
        // Alone only the shopping flag is posted, for the world's scripts.
        if (!c.session) {
            EXPECT_EQ(m_app->m_router.GetPostedCount(), posted + 1);
        }
    }
}

// Leaving: only the customer's machine of a shared merchant store tells
// the others; the host's lock goes; the store is released.
TEST_F(CScreenWorldStoreTest, StopStoreTellsTheOthersOnlyFromTheCustomersMachine)
{
    // The first row sets all three conditions and expects one exit packet; each other row clears
    // exactly one and expects none, showing that each is needed.
    const struct {
        uint8_t controlledHere, merchant, sharing;
        int exitSent;
    } cases[] = {{1, 1, 1, 1}, {0, 1, 1, 0}, {1, 0, 1, 0}, {1, 1, 0, 0}};
    for (const auto& c : cases) {
        m_app->SelectEngine(m_world);
        JoinSession(true);
        m_customer->m_controllerPlayer = 1;
        // Sharing is on for every opening; the row's own value is applied only before StopStore.
        m_game->m_multiplayerSettings.m_sessionOption = 1;
        m_world->StartStore(Specifier(m_merchant->m_id), Specifier(m_customer->m_id), CResRef("SHOP"), 0, 1, 0);
        ASSERT_TRUE(m_app->m_pScreenStore->HasStoreOpen());
        // Drops whatever joining and opening sent, leaving only StopStore's packets to count.
        m_app->m_network.ClearSentPackets();
        // Overwrites what StartStore left in these flags, so that StopStore sees exactly the row's
        // combination.
        m_world->m_bStoreControlledHere = c.controlledHere;
        m_world->m_bMerchantStore = c.merchant;
        m_game->m_multiplayerSettings.m_sessionOption = c.sharing;
        m_world->StopStore();
        EXPECT_EQ(SentOf(CMessageExitStoreMode::kSubtype), c.exitSent);
        EXPECT_EQ(m_game->m_multiplayerSettings.m_storeOpen, 0);
        EXPECT_FALSE(m_app->m_pScreenStore->HasStoreOpen());
    }
}

// A shared store needs the whole party in one area: otherwise the text
// that says so, no store, and the host's lock released.
TEST_F(CScreenWorldStoreTest, ASharedStoreWaitsForThePartyInOneArea)
{
    CGameArea* other = PutArea(1, "AR0200");
    CGameSprite* away = AddCreature("Away");
    away->AddToArea(other, CPoint(50, 50), 0, 0);
    SetParty({m_customer, away});
    JoinSession(true);
    // With the permission granted, the refusal must come from the split party and not from the
    // 0xF00466 case in the table above.
    SetPermission(0, 1);
    m_customer->m_controllerPlayer = 1;
    m_game->m_multiplayerSettings.m_sessionOption = 1;
    // The lock is set by hand, so finding it cleared afterwards shows that the refusal released
    // it, not merely that it was never taken.
    m_game->m_multiplayerSettings.m_storeOpen = 1;
    uint32_t reason = 0;
    // Asked directly first, to obtain the reason that the text queued by StartStore must carry.
    EXPECT_FALSE(m_game->CanOpenSharedStore(reason));
    m_world->StartStore(Specifier(m_merchant->m_id), Specifier(m_customer->m_id), CResRef("SHOP"), 1, 1, 1);
    EXPECT_FALSE(m_app->m_pScreenStore->HasStoreOpen());
    EXPECT_EQ(m_game->m_multiplayerSettings.m_storeOpen, 0);
    const auto texts = Queued<CMessageDisplayTextRef>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->m_textRef, reason);
    // Pinning the literal id catches the case where the check and the message agree on a wrong
    // text.
    EXPECT_EQ(reason, 0xF0036Bu) << std::hex << reason;
}
