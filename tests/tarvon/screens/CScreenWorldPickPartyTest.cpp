// Party reform through the world screen's bound operations, the party's
// export into the home root's characters folder, and the portrait swap.

#include "pellix/lua/PellixLua.h"
#include "tarvon/bindings/TarvonLUA.h"
#include "tarvon/charscreens/CScreenCharacter.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageSound.h"
#include "tarvon/messages/CSessionSettings.h"
#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuLoader.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/game/PartyTestFixture.h"
#include "tests/support/SessionByHand.h"
#include "tools/datakit/MenuTextWriter.h"

#include <filesystem>

namespace {

const char* const kMenus[] = {"WORLD_PICKPARTY", "WORLD_ACTIONBAR", "WORLD_CONTAINER"};

class CScreenWorldPickPartyTest : public PartyTestFixture {
protected:
    void SetUp() override
    {
        PartyTestFixture::SetUp();
        OpenTarvonLUABindings(PellixGetLua());
        datakit::MenuTextWriter w;
        for (const char* name : kMenus)
            w.Open("menu").Line(std::string("name '") + name + "'").Open("label").Line("area 0 0 10 10").Close().Close();
        uiLoadMenuText(w.Str().data(), int(w.Str().size()));
        m_area = PutArea(0, "AR0100");
        m_game->SetVisibleAreaIndex(0);
        m_game->m_bGameInProgress = 1;
        uiPushMenu("WORLD_ACTIONBAR");
        m_app->m_network.m_nSessionState = 0;
    }
    void TearDown() override
    {
        m_game->m_gameAreas[0] = nullptr;
        delete m_area;
        uiClearMenus();
        PartyTestFixture::TearDown();
    }
    // Join order B A C, portraits A B C: the leader B sits in portrait 1;
    // D and E wait in the pool.
    void MakeCrowd()
    {
        m_a = AddCreature("A");
        m_b = AddCreature("B");
        m_c = AddCreature("C");
        m_d = AddCreature("D");
        m_e = AddCreature("E");
        SetParty({m_a, m_b, m_c});
        m_game->m_characters[0] = m_b->m_id;
        m_game->m_characters[1] = m_a->m_id;
        m_game->AddCharacterOverflow(m_d->m_id);
        m_game->AddCharacterOverflow(m_e->m_id);
    }
    int32_t LuaNumber(const std::string& expression)
    {
        lua_State* L = PellixGetLua();
        EXPECT_EQ(luaL_dostring(L, ("return " + expression).c_str()), LUA_OK) << lua_tostring(L, -1);
        const int32_t value = lua_isboolean(L, -1) ? lua_toboolean(L, -1) : int32_t(lua_tointeger(L, -1));
        lua_pop(L, 1);
        return value;
    }
    std::vector<std::string> Sent(uint8_t major, uint8_t minor) const
    {
        std::vector<std::string> found;
        const CPtrList& packets = m_app->m_network.GetSentPackets();
        for (POSITION position = packets.GetHeadPosition(); position;) {
            auto* packet = static_cast<const CNetwork::CPacket*>(packets.GetNext(position));
            if (packet->m_major == major && packet->m_minor == minor)
                found.emplace_back(reinterpret_cast<const char*>(packet->m_pData), packet->m_nLength);
        }
        return found;
    }
    bool Deliver(int senderSlot, char major, char minor, const std::string& payload)
    {
        const std::string frame = std::string("\xFF", 1) + major + minor + payload;
        return GameGetMessenger()->DispatchFrame(senderSlot, reinterpret_cast<const uint8_t*>(frame.data()),
                                                uint32_t(frame.size()));
    }

    CGameArea* m_area = nullptr;
    CGameSprite *m_a = nullptr, *m_b = nullptr, *m_c = nullptr, *m_d = nullptr, *m_e = nullptr;
};

} // namespace

TEST_F(CScreenWorldPickPartyTest, TheListLeavesTheLeaderOutAndTheBoundOperationsReadIt)
{
    MakeCrowd();
    m_world->BuildPickPartyList();
    std::vector<int32_t> listed;
    for (int i = 0; i < 6; ++i)
        listed.push_back(LuaNumber("worldScreen:GetPickPartyCharacterId(" + std::to_string(i) + ")"));
    EXPECT_EQ(listed, (std::vector<int32_t>{m_a->m_id, m_c->m_id, m_d->m_id, m_e->m_id, -1, -1}));
    EXPECT_EQ(LuaNumber("worldScreen:GetPickPartyCharacterId(-1)"), -1);

    // The list stays until it is marked for a rebuild.
    m_game->AddCharacterOverflow(AddCreature("F")->m_id);
    m_world->BuildPickPartyList();
    EXPECT_EQ(m_world->GetPickPartyCharacterId(4), -1);

    std::memcpy(m_c->m_baseStats.m_portraitSmall, "PORTC123", 8);
    EXPECT_EQ(std::string(m_world->GetPickPartyPortrait(1).GetString()), "PORTC123");
    EXPECT_EQ(std::string(m_world->GetPickPartyPortrait(9).GetString()), "");
}

TEST_F(CScreenWorldPickPartyTest, ChoosingRemovingAndDoneFollowTheMachinesRole)
{
    const struct Case {
        const char* name;
        int session; // 0 alone, 1 host, 2 client
        bool decides;
    } cases[] = {{"alone", 0, true}, {"host", 1, true}, {"client", 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_app->m_network.m_nSessionState = 0;
        if (c.session)
            JoinSession(c.session == 1);
        m_app->m_router.DiscardMessages();
        m_game->m_characterOverflow.RemoveAll();
        m_game->m_nCharacterOverflowCount = 0;
        MakeCrowd();
        m_world->m_nPickCount = -1;
        m_world->BuildPickPartyList();
        ASSERT_EQ(m_game->m_nCharacterOverflowCount, 2);
        EXPECT_EQ(LuaNumber("worldScreen:IsPickPartyDoneButtonClickable()"), 0);

        RunLua("worldScreen:OnPickPartyPortraitButtonClick(2)");
        EXPECT_EQ(LuaNumber("worldScreen:GetPickPartyRemoveCharacterId()"), c.decides ? m_d->m_id : -1);
        RunLua("worldScreen:OnPickPartyPortraitButtonClick(2)");
        EXPECT_EQ(m_world->m_nPickChosen, -1) << "a second click un-chooses";
        RunLua("worldScreen:OnPickPartyPortraitButtonClick(7)");
        EXPECT_EQ(m_world->m_nPickChosen, -1);
        RunLua("worldScreen:OnPickPartyPortraitButtonClick(0)");
        EXPECT_EQ(LuaNumber("worldScreen:IsPickPartyRemoveButtonClickable()"), c.decides ? 1 : 0);
        if (!c.decides) {
            // Only the host may send anyone away; the forced choice of a
            // client still comes to nothing visible to the host's rule.
            m_world->m_nPickChosen = -1;
            continue;
        }
        RunLua("worldScreen:RemoveCharacterFromParty()");
        const auto posted = Queued<CMessageAddAction>();
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0]->m_targetId, m_a->m_id);
        EXPECT_EQ(posted[0]->m_action.m_actionId, 21);
        EXPECT_EQ(posted[0]->m_action.m_point, CPoint(-1, -1));
        EXPECT_EQ(posted[0]->m_action.m_int1, 0);
        EXPECT_EQ(posted[0]->m_action.m_int2, -1);
        EXPECT_EQ(m_world->GetPickPartyCharacterId(0), m_c->m_id) << "the id left the list";
        EXPECT_EQ(m_world->m_nPickChosen, -1);
        EXPECT_EQ(m_game->m_nCharacterOverflowCount, 1);
        for (int i = 0; i < 2; ++i) {
            m_world->OnPickPartyPortraitButtonClick(0);
            m_world->RemoveCharacterFromParty();
        }
        EXPECT_EQ(m_game->m_nCharacterOverflowCount, 0) << "never below 0";
        EXPECT_EQ(LuaNumber("worldScreen:IsPickPartyDoneButtonClickable()"), 1);
        // Removing with nobody chosen posts nothing.
        m_app->m_router.DiscardMessages();
        m_world->RemoveCharacterFromParty();
        EXPECT_TRUE(Queued<CMessageAddAction>().empty());
    }
}

TEST_F(CScreenWorldPickPartyTest, OpeningThePickerStopsTheClockOrShowsAndCountsAHiddenInterface)
{
    MakeCrowd();
    m_game->m_worldTime.StartTime();
    m_world->m_bPaused = 0;
    m_world->m_nPickCount = -1;
    m_world->StartPickParty();
    EXPECT_EQ(m_game->m_worldTime.m_active, 0);
    EXPECT_EQ(m_world->m_bPaused, 1);
    EXPECT_EQ(m_world->m_nInterfaceHideCount, 0);
    EXPECT_EQ(m_game->m_nGameInputState, 0x802);
    EXPECT_EQ(m_world->m_bPickParty, 1);
    EXPECT_TRUE(uiIsMenuOnStack("WORLD_PICKPARTY"));
    EXPECT_FALSE(uiIsMenuOnStack("WORLD_ACTIONBAR"));
    EXPECT_EQ(m_world->GetPickPartyCharacterId(0), m_a->m_id);

    m_world->OnPickPartyDoneButtonClick();
    EXPECT_FALSE(uiIsMenuOnStack("WORLD_PICKPARTY"));
    EXPECT_EQ(m_world->m_nPickCount, -1) << "the next reform lists anew";

    // Paused with the interface hidden: it shows and is counted.
    m_world->m_bPaused = 1;
    m_world->HideInterface();
    ASSERT_TRUE(uiIsGuiHidden());
    m_world->StartPickParty();
    EXPECT_FALSE(uiIsGuiHidden());
    EXPECT_EQ(m_world->m_nInterfaceHideCount, 1);
}

TEST_F(CScreenWorldPickPartyTest, TheHostTellsThePlayersAndAClientOpensThePickerOnItsWord)
{
    MakeCrowd();
    JoinSession(true);
    m_world->m_bPaused = 1;
    m_world->BeginPickParty();
    EXPECT_EQ(Sent('q', 's'), (std::vector<std::string>{std::string("\x01", 1)}));
    EXPECT_EQ(m_world->m_bPausedBeforePick, 1);
    EXPECT_EQ(m_app->GetActiveEngine(), m_world);
    EXPECT_EQ(m_world->m_bPickParty, 1);
    m_world->OnPickPartyDoneButtonClick();

    m_app->m_network.m_nSessionState = 0;
    JoinSession(false);
    {
        LogCapture log;
        EXPECT_FALSE(Deliver(0, 'q', 's', ""));
        EXPECT_TRUE(log.Contains("'q','s'"));
    }
    EXPECT_EQ(m_world->m_bPickParty, 0);
    m_world->m_bPaused = 0;
    EXPECT_TRUE(Deliver(0, 'q', 's', std::string("\x01", 1)));
    EXPECT_EQ(m_world->m_bPickParty, 1);
    EXPECT_TRUE(Sent('q', 's').empty()) << "a client tells nobody";
}

// A client's 'q','r' reaches the host's picker: ignored from a player who
// may not lead, kept for the upkeep while a dialog runs, else begun at once
// and announced to the players.
TEST_F(CScreenWorldPickPartyTest, AClientsReformRequestNeedsLeadingAndWaitsOutADialog)
{
    MakeCrowd();
    JoinSession(true);
    CSessionSettings& settings = m_game->m_multiplayerSettings;
    settings.ResetPermissions();
    m_world->m_bPaused = 0;
    ASSERT_EQ(settings.GetPermission(1, PERMISSION_LEADER), 0);
    EXPECT_FALSE(Deliver(1, 'q', 'r', ""));
    EXPECT_EQ(m_world->m_bPickParty, 0);
    EXPECT_EQ(m_world->m_bPickPartyRequest, 0);
    EXPECT_TRUE(Sent('q', 's').empty());

    settings.SetPermission(1, PERMISSION_LEADER, 1, 0);
    const int32_t inputState = m_game->m_nGameInputState;
    m_game->m_nGameInputState = 0x502; // the leading side of a dialog
    EXPECT_TRUE(Deliver(1, 'q', 'r', ""));
    EXPECT_EQ(m_world->m_bPickParty, 0);
    EXPECT_EQ(m_world->m_bPickPartyRequest, 1) << "kept for later";
    m_world->CarryOutPickPartyRequest();
    EXPECT_EQ(m_world->m_bPickParty, 0) << "still waiting while the dialog runs";
    m_game->m_nGameInputState = inputState;
    // The hold no player lifts keeps it waiting too.
    m_world->m_bHardPaused = 1;
    m_world->CarryOutPickPartyRequest();
    EXPECT_EQ(m_world->m_bPickParty, 0);
    EXPECT_EQ(m_world->m_bPickPartyRequest, 1);
    m_world->m_bHardPaused = 0;
    m_world->CarryOutPickPartyRequest();
    EXPECT_EQ(m_world->m_bPickParty, 1) << "begun once the dialog ended";
    EXPECT_EQ(Sent('q', 's').size(), 1u);
    m_world->EndPickParty();

    m_app->m_network.ClearSentPackets();
    EXPECT_TRUE(Deliver(1, 'q', 'r', ""));
    EXPECT_EQ(m_world->m_bPickParty, 1) << "a free game begins at once";
    EXPECT_EQ(Sent('q', 's'), (std::vector<std::string>{std::string("\x01", 1)}));
}

// The upkeep starts a reform only while the clock runs in plain play, once
// the delay a dialog left has run out: alone at once, on the host by a
// request begun in the same update's shared events; a client waits for the
// host's word.
TEST_F(CScreenWorldPickPartyTest, TheUpkeepStartsReformAloneAtOnceAndOnTheHostByRequest)
{
    MakeCrowd();
    m_world->MakeActive();
    struct Case {
        const char* what;
        int role; // 0 alone, 1 host, 2 client
        bool clock;
        int32_t inputState;
        int32_t delay;
        bool picker;
    } cases[] = {
        {"alone", 0, true, -1, 0, true},
        {"clock stopped", 0, false, -1, 0, false},
        {"in a dialog", 0, true, 0x502, 0, false},
        {"in a cut-scene", 0, true, 0x1016E, 0, false},
        {"delay left", 0, true, -1, 2, false},
        {"delay running out", 0, true, -1, 1, false},
        {"host", 1, true, -1, 0, true},
        {"client", 2, true, -1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_app->m_network.m_nSessionState = 0;
        if (c.role != 0)
            JoinSession(c.role == 1);
        m_app->m_network.ClearSentPackets();
        m_game->m_nGameInputState = c.inputState;
        m_world->m_bPaused = 0;
        if (c.clock)
            m_game->m_worldTime.StartTime();
        else
            m_game->m_worldTime.StopTime();
        m_world->m_nPickPartyDelay = c.delay;
        m_world->UpdateGameState(1);
        EXPECT_EQ(m_world->m_bPickParty, c.picker ? 1 : 0);
        EXPECT_EQ(m_world->m_nPickPartyDelay, c.delay > 0 ? c.delay - 1 : 0);
        EXPECT_EQ(Sent('q', 's').size(), c.role == 1 ? 1u : 0u);
        if (c.picker) {
            EXPECT_EQ(m_world->m_bPausedBeforePick, 0);
            EXPECT_EQ(m_world->m_bPickPartyRequest, 0);
            m_world->EndPickParty();
        }
        m_game->m_nGameInputState = -1;
    }
}

// The record screen's reform button, pressed through the menus' Lua: a
// client only asks the host ('q','r', none when no host is named); the
// host or a single player opens the picker over the world screen at once.
TEST_F(CScreenWorldPickPartyTest, TheReformButtonAsksTheHostOnAClientAndBeginsElsewhere)
{
    MakeCrowd();
    m_app->SelectEngine(m_app->m_pScreenCharacter);
    JoinSession(false);
    ASSERT_EQ(LuaNumber("(function() characterScreen:OnReformPartyButtonClick() return 0 end)()"), 0);
    EXPECT_EQ(Sent('q', 'r'), (std::vector<std::string>{std::string()}));
    EXPECT_EQ(m_world->m_bPickParty, 0);
    EXPECT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(m_app->m_pScreenCharacter));
    // No named host: nothing to ask, for the reform and the export alike.
    SetSessionSlot(m_app->m_network, 0, 1, "");
    m_app->m_network.ClearSentPackets();
    EXPECT_FALSE(m_app->m_messenger.RequestPickParty());
    EXPECT_FALSE(m_app->m_messenger.RequestExport());
    EXPECT_TRUE(Sent('q', 'r').empty());
    EXPECT_TRUE(Sent('N', 'E').empty());

    for (const bool session : {true, false}) {
        SCOPED_TRACE(session ? "host" : "alone");
        m_app->m_network.m_nSessionState = 0;
        if (session)
            JoinSession(true);
        m_app->SelectEngine(m_app->m_pScreenCharacter);
        ASSERT_EQ(LuaNumber("(function() characterScreen:OnReformPartyButtonClick() return 0 end)()"), 0);
        EXPECT_EQ(m_world->m_bPickParty, 1);
        EXPECT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(m_world));
        EXPECT_EQ(Sent('q', 's').size(), session ? 1u : 0u);
        EXPECT_TRUE(Sent('q', 'r').empty());
        m_world->EndPickParty();
        m_app->m_network.ClearSentPackets();
    }
}

TEST_F(CScreenWorldPickPartyTest, ExportWritesTheFlaggedMembersAndEndsTheGameOnceEveryPlayerSignalled)
{
    MakeCrowd();
    CGameSprite* f = AddCreature("F");
    SetParty({m_a, m_b, m_c, f});
    m_b->m_creatureFlags |= 0x800;
    f->m_creatureFlags |= 0x800;
    const std::filesystem::path folder = std::filesystem::path(m_home.Path()) / "characters";

    JoinSession(false);
    EXPECT_EQ(m_world->ExportParty(), 0);
    EXPECT_EQ(Sent('N', 'E').size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(folder / "CHAR1.chr"));
    EXPECT_EQ(m_world->m_bClosePending, 0);

    m_app->m_network.m_nSessionState = 0;
    JoinSession(true);
    // The client's request reaches the host's export.
    EXPECT_TRUE(Deliver(1, 'N', 'E', ""));
    EXPECT_TRUE(std::filesystem::exists(folder / "CHAR1.chr"));
    EXPECT_TRUE(std::filesystem::exists(folder / "CHAR2.chr"));
    EXPECT_FALSE(std::filesystem::exists(folder / "CHAR3.chr"));
    EXPECT_EQ(Sent('S', 'R'), (std::vector<std::string>{"6"}));
    EXPECT_EQ(m_world->m_bClosePending, 1);

    // The guest is told that the session closes and never answers: after
    // the client time-out it is kicked with a line, and the host ends the
    // game and leaves.
    m_app->m_messenger.m_nClientTimeout = 0;
    m_app->m_network.ClearSentPackets();
    LogCapture log;
    m_world->UpdateGameState(0);
    EXPECT_TRUE(log.Contains("Session close: Guest did not answer"));
    EXPECT_EQ(Sent('c', 's'), (std::vector<std::string>{""}));
    EXPECT_EQ(Sent('c', 'd'), (std::vector<std::string>{std::string("\x01", 1)}));
    EXPECT_EQ(m_world->m_bClosePending, 0);
    EXPECT_EQ(m_game->m_bGameInProgress, 0);
    EXPECT_EQ(m_app->m_network.m_nSessionState, 0) << "the host left last";
    EXPECT_EQ(m_game->m_gameAreas[0], nullptr) << "the game's teardown took the area";
    m_area = nullptr;
}

TEST_F(CScreenWorldPickPartyTest, SwappingPortraitsOnlyOnTheOpenWorldScreen)
{
    MakeCrowd();
    m_game->m_group.Add(m_a);
    m_game->m_group.Add(m_c);
    const std::vector<int32_t> before = Portraits();
    m_world->SwapPortraits(0, 2);
    EXPECT_EQ(Portraits(), before) << "not the active screen";
    m_world->MakeActive();
    m_world->SwapPortraits(1, 1);
    m_world->m_bContainerOpen = 1;
    m_world->SwapPortraits(0, 2);
    m_world->m_bContainerOpen = 0;
    EXPECT_EQ(Portraits(), before);
    EXPECT_TRUE(Queued<CMessagePlaySound>().empty());

    RunLua("worldScreen:SwapPortraits(0, 2)");
    EXPECT_EQ(m_game->m_characterPortraits[0], m_c->m_id);
    EXPECT_EQ(m_game->m_characterPortraits[2], m_a->m_id);
    const auto sounds = Queued<CMessagePlaySound>();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]->m_category, 7);
    EXPECT_EQ(sounds[0]->m_targetId, m_c->m_id);
    EXPECT_EQ(m_game->m_group.GetGroupLeader(), m_c->m_id) << "the selection follows the portraits";

    m_game->m_group.RemoveAll();
}
