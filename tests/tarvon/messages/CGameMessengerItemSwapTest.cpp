// Item moves with a place another machine controls: the request carries
// the held item to the controller, whose answer puts an item into the
// requester's hand; the controller carries the move out with its own rules.

#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tests/support/SessionHarness.h"
#include "tests/support/TarvonAppSupport.h"
#include "tools/datakit/ItemFileWriter.h"

#include "pellix/lua/PellixLua.h"

#include <lua.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The item form on the wire: name length, name, three usage counts,
// expiry, flags.
std::string ItemForm(const std::string& name, uint16_t usage, uint32_t flags)
{
    std::string form(1, char(name.size()));
    form += name;
    const uint16_t words[4] = {usage, 0, 0, 0};
    for (uint16_t word : words)
        form += std::string{char(word & 0xFF), char(word >> 8)};
    form += std::string{char(flags & 0xFF), char(flags >> 8 & 0xFF), char(flags >> 16 & 0xFF), char(flags >> 24)};
    return form;
}

std::string Le32(int32_t value)
{
    const uint32_t v = uint32_t(value);
    return std::string{char(v & 0xFF), char(v >> 8 & 0xFF), char(v >> 16 & 0xFF), char(v >> 24)};
}

class CGameMessengerItemSwapTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        for (const char* name : {"HELM", "SWORD"}) {
            datakit::ItemFileData item;
            item.itemType = std::string(name) == "HELM" ? 7 : 20;
            item.flags = 0x4;
            item.lore = 10;
            item.icon = "ICON";
            item.abilities.resize(1);
            Override(std::string(name) + ".itm", datakit::ItemFile(item));
        }
    }
    // This machine is player `local + 1` of a two-machine session.
    void Start(int local)
    {
        MakeWithEngines();
        m_game = m_app->m_pGame;
        m_messenger = &m_app->m_messenger;
        m_peer = std::make_unique<CNetwork>();
        std::vector<CNetwork*> machines = {local == 0 ? &m_app->m_network : m_peer.get(),
                                           local == 1 ? &m_app->m_network : m_peer.get()};
        m_harness = std::make_unique<CSessionHarness>(machines);
        m_area = new CGameArea(0);
        m_area->m_resourceName = "AR0100";
        m_game->m_gameAreas[0] = m_area;
        m_chest = CGameContainer::CreatePile(m_area, CRect(0, 0, 17, 13));
    }
    void TearDown() override
    {
        m_harness.reset();
        TarvonAppTest::TearDown();
    }
    // Frames that left a machine (1-based player id) with the pair.
    std::vector<std::string> SentFrom(uint32_t player, char major, char minor) const
    {
        std::vector<std::string> frames;
        for (const CSessionHarness::Frame& frame : m_harness->Sent())
            if (frame.from == player && frame.bytes.size() >= 3 && frame.bytes[1] == major && frame.bytes[2] == minor)
                frames.push_back(frame.bytes);
        return frames;
    }

    CVasGame* m_game = nullptr;
    CGameMessenger* m_messenger = nullptr;
    std::unique_ptr<CNetwork> m_peer;
    std::unique_ptr<CSessionHarness> m_harness;
    CGameArea* m_area = nullptr;
    CGameContainer* m_chest = nullptr;
};

TEST_F(CGameMessengerItemSwapTest, AContainerOfTheHostIsAskedAndItsAnswerHeld)
{
    Start(1);
    // The host controls the chest; it knows it as its own object 0x50.
    m_chest->m_controllerPlayer = 1;
    m_chest->m_controllerObjectId = 0x50;
    CNetwork& host = *m_peer;
    std::string request;
    m_harness->SetTurn(0, [&] {
        host.PumpMessages();
        uint32_t length = 0;
        if (uint8_t* frame = host.FetchSpecificMessage("player2", 'I', 'R', &length)) {
            request.assign(reinterpret_cast<char*>(frame), length);
            delete[] frame;
            const std::string reply = std::string("\x01\x01", 2) + ItemForm("HELM", 1, 1) + Le32(-1);
            host.SendMessage("player2", 0x200, 'I', 'r', reinterpret_cast<const uint8_t*>(reply.data()),
                             uint32_t(reply.size()));
            host.PumpMessages();
        }
    });
    CItem* held = new CItem(CResRef("SWORD"), 1, 0, 0, 0, 1);
    CItem* hand = held;
    uint32_t ref = 0;
    EXPECT_EQ(m_game->SwapItemWithContainer(m_chest->m_id, 3, &hand, ref, 0xFFFF, 0), 1);
    const std::string expected = std::string("\xFFIRG", 4) + Le32(1) + Le32(0x50) + std::string("\x03\x00\xFF\xFF\x01", 5)
        + ItemForm("SWORD", 1, 1) + std::string("\x00\x00", 2);
    EXPECT_EQ(request, expected);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->GetResRef(), CResRef("HELM"));
    EXPECT_EQ(ref, 0xFFFFFFFFu);
    EXPECT_NE(m_game->m_lstItemsToDelete.Find(held), nullptr) << "the item now lives on the host";
    EXPECT_EQ(m_chest->CountItems(), 0) << "nothing moved here";
    delete hand;

    // The host closes its session before it answers: refused, nothing
    // changes.
    m_harness->SetTurn(0, [&] { host.CloseSession(); });
    hand = nullptr;
    EXPECT_EQ(m_game->SwapItemWithContainer(m_chest->m_id, 3, &hand, ref, 0xFFFF, 0), 0);
    EXPECT_EQ(ref, 0xFFFFFFFFu);
    EXPECT_EQ(hand, nullptr);
}

TEST_F(CGameMessengerItemSwapTest, TheControllerCarriesTheRequestOut)
{
    Start(0);
    CItem* old = new CItem(CResRef("HELM"), 1, 0, 0, 0, 1);
    m_chest->m_items.AddTail(old);
    m_chest->m_controllerPlayer = 1;
    m_chest->m_controllerObjectId = m_chest->m_id;
    m_game->m_remoteObjects.Add(1, uint32_t(m_chest->m_id), uint32_t(m_chest->m_id), 0);
    const std::string request = std::string("\xFFIRG", 4) + Le32(1) + Le32(m_chest->m_id)
        + std::string("\x00\x00\xFF\xFF\x01", 5) + ItemForm("SWORD", 1, 1) + std::string("\x00\x00", 2);
    EXPECT_TRUE(m_messenger->DispatchFrame(1, reinterpret_cast<const uint8_t*>(request.data()), uint32_t(request.size())));
    m_app->m_network.PumpMessages();
    // The copy of the sword takes the slot when the container's message runs.
    m_app->m_router.ProcessMessages();
    const auto replies = SentFrom(1, 'I', 'r');
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], std::string("\xFFIr\x01\x01", 5) + ItemForm("HELM", 1, 1) + Le32(-1));
    ASSERT_NE(m_chest->GetItem(0), nullptr);
    EXPECT_EQ(m_chest->GetItem(0)->GetResRef(), CResRef("SWORD"));

    // Unknown objects and cut frames are answered with a refusal.
    const std::string unknown = std::string("\xFFIRG", 4) + Le32(1) + Le32(0x7777) + std::string("\x00\x00\xFF\xFF\x00\x00\x00", 7);
    EXPECT_TRUE(m_messenger->DispatchFrame(1, reinterpret_cast<const uint8_t*>(unknown.data()), uint32_t(unknown.size())));
    const std::string cut = request.substr(0, request.size() - 4);
    EXPECT_FALSE(m_messenger->DispatchFrame(1, reinterpret_cast<const uint8_t*>(cut.data()), uint32_t(cut.size())));
    m_app->m_network.PumpMessages();
    const auto refusals = SentFrom(1, 'I', 'r');
    ASSERT_EQ(refusals.size(), 3u);
    EXPECT_EQ(refusals[1], std::string("\xFFIr\x00", 4) + Le32(-1));
    EXPECT_EQ(refusals[2], std::string("\xFFIr\x00", 4) + Le32(-1));
}

// A party member's item carried into its backpack at another machine's
// request shows at once in the member's Lua table, which the inventory
// menus draw from.
TEST_F(CGameMessengerItemSwapTest, AMoveCarriedOutForAnotherMachineRefreshesTheSelectedMembersTable)
{
    Start(0);
    auto* member = new CGameSprite;
    uint32_t id = 0;
    m_game->m_objectRegistry.Add(&id, member, 0);
    member->m_id = int32_t(id);
    m_game->m_characters[0] = member->m_id;
    m_game->m_characterPortraits[0] = member->m_id;
    m_game->m_nCharacters = 1;
    m_game->m_remoteObjects.Add(1, id, id, 0);
    // The world in front, its selected member the first.
    m_app->SelectEngine(m_app->m_pScreenWorld);
    lua_State* L = PellixGetLua();
    ASSERT_EQ(luaL_dostring(L, "characters = {}"), LUA_OK);
    member->UpdateLuaCharacterTable();
    const std::string read = "return tostring(characters[" + std::to_string(id) + "].equipment.group0.item.res)";
    auto group0 = [&] {
        EXPECT_EQ(luaL_dostring(L, read.c_str()), LUA_OK) << lua_tostring(L, -1);
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    };
    ASSERT_EQ(group0(), "nil");
    // 'g': the sword into backpack slot 18, no merge, no avoid swap.
    const std::string request = std::string("\xFFIRg", 4) + Le32(1) + Le32(int32_t(id))
        + std::string("\x12\x00\xFF\xFF\x01", 5) + ItemForm("SWORD", 1, 1) + std::string("\x00\x00", 2);
    EXPECT_TRUE(
        m_messenger->DispatchFrame(1, reinterpret_cast<const uint8_t*>(request.data()), uint32_t(request.size())));
    ASSERT_NE(member->m_items[18], nullptr);
    EXPECT_EQ(group0(), "SWORD");
    m_app->m_network.PumpMessages();
    const auto replies = SentFrom(1, 'I', 'r');
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], std::string("\xFFIr\x01\x00", 5) + Le32(-1)) << "done, nothing comes back";
}

} // namespace
