// The lobby's buttons between whole machines over the session harness:
// permissions and options, assigning, readying, claiming and freeing
// character slots, opening a running game's party for changes with its
// save check and confirmation, kicks, logging out and a saved game's party
// brought into the lobby.
#include "pellix/base/PellixClock.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/charscreens/CScreenCreateChar.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/creature/CPartyImport.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/screens/CScreenMultiPlayer.h"
#include "tarvon/screens/CScreenStart.h"
#include "tarvon/ui/MenuLoader.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SessionMachines.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/GameFileWriter.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tools/datakit/MenuTextWriter.h"
#include "tools/datakit/TlkWriter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "tests/support/SessionByHand.h"

namespace {

// Item header flags.
constexpr uint32_t kItemMustKeep = 0x1;
constexpr uint32_t kItemDroppable = 0x4;

class CScreenMultiPlayerActionsTest : public SessionMachinesTest {
protected:
    // With `withArea`, every machine has the area "AR0100" loaded.
    void Start(int machines, bool withArea = false)
    {
        datakit::CreatureFile file;
        file.scriptName = "Anna";
        m_image = datakit::WriteCreatureFile(file);
        StartMachines(machines, withArea);
        datakit::MenuTextWriter w;
        for (const char* name : {"MP_ERRORONE", "MP_ERRORTWO", "CHARACTER"})
            w.Open("menu").Line(std::string("name '") + name + "'").Open("label").Line("area 0 0 10 10").Close().Close();
        uiLoadMenuText(w.Str().data(), int(w.Str().size()));
        ListEveryone();
        for (int i = 0; i < m_count; ++i) {
            Use(i);
            Lobby(i)->m_nScreenState = 1;
            Settings(i).m_lobbyFlag = 1;
        }
    }
    CScreenMultiPlayer* Lobby(int machine) { return m_apps[machine]->m_pScreenMultiPlayer; }
    // While a client waits, the host takes what it was sent, as its frame's
    // drain of the network does; the clock runs on meanwhile.
    void HostAnswers()
    {
        m_harness->SetTurn(0, [this] {
            m_now += 10;
            PellixFreezeTicks(m_now);
            const int back = m_current;
            Use(0);
            m_apps[0]->m_network.PumpMessages();
            m_apps[0]->m_router.ProcessMessages();
            Use(back);
        });
    }
    void HostDrains()
    {
        const int back = m_current;
        for (int i = m_count - 1; i >= 0; --i) {
            Use(i);
            m_apps[i]->m_network.PumpMessages();
        }
        m_apps[0]->m_router.ProcessMessages();
        Use(back);
    }
    // A character in a party slot of one machine, carrying that much gold.
    CGameSprite* Character(int machine, int slot, uint32_t gold)
    {
        Use(machine);
        CGameSprite* sprite = CGameSprite::Create(m_image.data(), uint32_t(m_image.size()), 0, -1, 0, 0, 0xFFFFFF,
                                                  CPoint(-1, -1), uint64_t(1) << 32, "ANNA");
        EXPECT_NE(sprite, nullptr);
        if (!sprite)
            return nullptr;
        sprite->m_baseStats.m_gold = gold;
        EXPECT_EQ(m_apps[machine]->m_pGame->SetCharacterSlot(slot, sprite->m_id), 1);
        return sprite;
    }
    // The slot's controller (a player id) and status, the same on every
    // machine, as the host's last record left them.
    void Slot(int slot, int32_t controller, uint8_t status)
    {
        for (int i = 0; i < m_count; ++i) {
            Settings(i).m_characterControllers[slot] = controller;
            Settings(i).m_characterStatus[slot] = status;
            Settings(i).m_characterReady[slot] = 0;
        }
    }
    size_t Sent(uint32_t from, uint32_t to, char major, char minor) const
    {
        size_t count = 0;
        for (const CSessionHarness::Frame& frame : m_harness->Sent())
            if (frame.from == from && (to == 0 || frame.to == to) && frame.bytes.size() >= 3
                && frame.bytes[1] == major && frame.bytes[2] == minor)
                ++count;
        return count;
    }
    std::vector<CMessagePartyGold*> GoldMessages(int machine) const
    {
        std::vector<CMessagePartyGold*> found;
        const CPtrList& queue = m_apps[machine]->m_router.GetQueue();
        for (POSITION position = queue.GetHeadPosition(); position;)
            if (auto* message = dynamic_cast<CMessagePartyGold*>(static_cast<CMessage*>(queue.GetNext(position))))
                found.push_back(message);
        return found;
    }
    static const char* ShownMenu()
    {
        if (uiIsMenuOnStack("MP_ERRORONE"))
            return "MP_ERRORONE";
        return uiIsMenuOnStack("MP_ERRORTWO") ? "MP_ERRORTWO" : "";
    }
    static void CloseMenus()
    {
        uiPopMenu("MP_ERRORONE");
        uiPopMenu("MP_ERRORTWO");
        uiPopMenu("CHARACTER");
        GameLuaSetNumber("mpErrorState", -1);
        GameLuaSetNumber("mpErrorText", -1);
    }
    bool Exists(int machine, int32_t id)
    {
        Use(machine);
        CGameObject* object = nullptr;
        return m_apps[machine]->m_pGame->m_objectRegistry.GetShared(uint32_t(id), &object)
               == CGameObjectRegistry::kSuccess;
    }

    std::string m_image;
};

TEST_F(CScreenMultiPlayerActionsTest, PermissionsOptionsAndAssignmentReachTheHostsRecordFromEitherSide)
{
    Start(2);
    ASSERT_NE(PellixGetLua(), nullptr);
    // A permission toggles for an active player slot only, from the host
    // directly and from a client through the host.
    Use(0);
    const uint8_t before = Settings(0).GetPermission(1, PERMISSION_STORE);
    Lobby(0)->OnPermissionButtonClick(1, PERMISSION_STORE);
    EXPECT_NE(Settings(0).GetPermission(1, PERMISSION_STORE), before);
    uint8_t inactive[CSessionSettings::kPermissionCount];
    std::copy(std::begin(Settings(0).m_permissions[3]), std::end(Settings(0).m_permissions[3]), inactive);
    Lobby(0)->OnPermissionButtonClick(3, PERMISSION_TRAVEL);
    Lobby(0)->OnPermissionButtonClick(1, 8);
    EXPECT_TRUE(std::equal(std::begin(inactive), std::end(inactive), Settings(0).m_permissions[3]));
    // A player that joined but is not active yet has no row of its own:
    // its toggle would land in the session's defaults.
    SetSessionSlot(m_apps[0]->m_network, 3, 77, "joining", false);
    uint8_t defaults[CSessionSettings::kPermissionCount];
    std::copy(std::begin(Settings(0).m_defaultPermissions), std::end(Settings(0).m_defaultPermissions), defaults);
    Lobby(0)->OnPermissionButtonClick(3, PERMISSION_TRAVEL);
    EXPECT_TRUE(std::equal(std::begin(inactive), std::end(inactive), Settings(0).m_permissions[3]));
    EXPECT_TRUE(std::equal(std::begin(defaults), std::end(defaults), Settings(0).m_defaultPermissions));
    SetSessionSlot(m_apps[0]->m_network, 3, 0, "");

    // The client may change the session's options.
    Settings(0).m_permissions[1][PERMISSION_LEADER] = 1;
    // The import choice as the menus give it, stored as its bit set and
    // reported back; a choice outside the three stores nothing.
    const struct {
        int machine;
        int32_t choice;
        uint8_t stored;
        int reported;
    } imports[] = {{0, 0, 7, 0}, {0, 1, 3, 1}, {0, 2, 1, 2}, {0, 3, 1, 2}, {0, -1, 1, 2}, {1, 1, 3, 1}, {1, 0, 7, 0}};
    for (const auto& c : imports) {
        Use(c.machine);
        Lobby(c.machine)->SetImportSetting(c.choice);
        HostDrains();
        Use(0);
        EXPECT_EQ(Settings(0).GetImportSetting(), c.stored) << c.machine << " " << c.choice;
        Lobby(0)->RefreshSlots();
        lua_State* L = PellixGetLua();
        lua_getglobal(L, "multiplayer");
        lua_getfield(L, -1, "importsetting");
        EXPECT_EQ(int(lua_tonumber(L, -1)), c.reported) << c.choice;
        lua_pop(L, 2);
    }

    // The joining and reform options flip on the host.
    Use(1);
    Lobby(1)->ToggleListenToJoin();
    Lobby(1)->ToggleAllowReformParty();
    HostDrains();
    EXPECT_EQ(Settings(0).m_acceptJoins, 0);
    EXPECT_EQ(Settings(0).m_allowReformParty, 1) << "a client's reform request is the host's alone to make";
    Use(0);
    Lobby(0)->ToggleAllowReformParty();
    EXPECT_EQ(Settings(0).m_allowReformParty, 0);

    // In the lobby before the game, assigning a slot sets its controller.
    Lobby(0)->SetModifiedCharacterSlot(2);
    Lobby(0)->OnPlayerSelection(1);
    EXPECT_EQ(Settings(0).GetCharacterControllerId(2), 2);
    // A slot outside the six is refused and the panel's slot stays.
    Lobby(0)->SetModifiedCharacterSlot(6);
    EXPECT_EQ(Lobby(0)->m_nModifiedCharacterSlot, 2);
}

TEST_F(CScreenMultiPlayerActionsTest, TheReadyAndPortraitButtonsActOnlyOnAUsableSlot)
{
    Start(2);
    Use(1);
    CGameSprite* anna = Character(1, 1, 0);
    ASSERT_NE(anna, nullptr);
    const struct {
        bool filled;
        uint8_t status;
        uint8_t loaded;
        uint8_t waiting;
        bool usable;
    } cases[] = {{true, 1, 1, 0, true},  {false, 1, 1, 0, false}, {true, 2, 1, 0, false},
                 {true, 0, 1, 0, false}, {true, 1, 0, 0, false},  {true, 1, 1, 1, false}};
    for (const auto& c : cases) {
        Slot(1, 2, c.status);
        Use(1);
        m_apps[1]->m_pGame->m_characters[1] = c.filled ? anna->m_id : -1;
        Settings(1).m_lobbyFlag = c.loaded;
        Settings(1).m_bWaitingForCharacters = c.waiting;
        CloseMenus();
        Lobby(1)->m_nCharacterSlot = 0;
        Lobby(1)->OnReadyButtonClick(1);
        HostDrains();
        EXPECT_EQ(Settings(0).GetCharacterReady(1), c.usable ? 1 : 0) << int(c.status) << c.filled;
        Use(1);
        Lobby(1)->OnPortraitButtonClick(1);
        EXPECT_EQ(uiIsMenuOnStack("CHARACTER"), c.usable);
        EXPECT_EQ(Lobby(1)->m_nCharacterSlot, c.usable ? 1 : 0);
        if (c.usable) {
            EXPECT_EQ(GameLuaGetNumber("currentID", -1), double(anna->m_id));
        }
    }
    // A second click takes the mark back.
    Use(1);
    Lobby(1)->OnReadyButtonClick(1);
    HostDrains();
    EXPECT_EQ(Settings(0).GetCharacterReady(1), 0);
}

TEST_F(CScreenMultiPlayerActionsTest, OpeningTheRunningGamesPartyFollowsTheSaveCheckAndTheConfirmOption)
{
    Start(2);
    for (int i = 0; i < 2; ++i)
        for (int permission : {PERMISSION_LEADER, PERMISSION_MODIFY_CHARACTERS})
            Settings(i).m_permissions[1][permission] = 1;
    enum Button { kModify, kAssign };
    // The client's own save check always refuses with 0xF00390, which does
    // not block.
    const struct {
        int machine;
        Button button;
        int32_t slot;
        uint8_t loaded;
        bool confirm;
        bool saveRefused;
        const char* menu;
        double state;
        double text;
        bool opened;
    } cases[] = {
        {0, kModify, 1, 1, false, false, "", -1, -1, true},
        {0, kModify, 1, 1, true, false, "MP_ERRORTWO", 2, 0xF0039A, false},
        {0, kModify, 1, 1, false, true, "MP_ERRORONE", 0, 0xF0036C, false},
        {0, kModify, 1, 1, true, true, "MP_ERRORONE", 0, 0xF0036C, false},
        {0, kModify, 1, 0, false, false, "", -1, -1, false},
        {1, kModify, 1, 1, false, false, "", -1, -1, true},
        {1, kModify, 1, 1, true, false, "MP_ERRORTWO", 2, 0xF0039A, false},
        {0, kAssign, 2, 1, false, false, "", -1, -1, true},
        {0, kAssign, 2, 1, true, false, "MP_ERRORTWO", 2, 0xF0039A, false},
        {0, kAssign, 2, 1, false, true, "MP_ERRORONE", 0, 0xF0036C, false},
        {0, kAssign, 0, 1, false, false, "", -1, -1, false},
        {0, kAssign, 2, 0, false, false, "", -1, -1, false},
    };
    for (const auto& c : cases) {
        Slot(c.slot, 1, CSessionSettings::kStatusInPlay);
        for (int i = 0; i < 2; ++i) {
            Use(i);
            Settings(i).m_fromInGame = 0;
            Settings(i).m_lobbyFlag = c.loaded;
            Settings(i).m_dialogActive = c.saveRefused ? 1 : 0;
            m_apps[i]->m_pGame->m_options.m_bOverConfirmEverything = c.confirm ? 1 : 0;
            Lobby(i)->m_nScreenState = 2;
        }
        Use(c.machine);
        CloseMenus();
        if (c.button == kModify) {
            Lobby(c.machine)->OnModifyButtonClick();
        } else {
            Lobby(c.machine)->SetModifiedCharacterSlot(c.slot);
            Lobby(c.machine)->OnPlayerSelection(1);
        }
        HostDrains();
        Use(c.machine);
        const std::string row = std::to_string(&c - cases);
        EXPECT_STREQ(ShownMenu(), c.menu) << row;
        EXPECT_EQ(GameLuaGetNumber("mpErrorState", -1), c.state) << row;
        EXPECT_EQ(GameLuaGetNumber("mpErrorText", -1), c.text) << row;
        EXPECT_EQ(Settings(0).m_fromInGame, c.opened ? 1 : 0) << row;
        if (c.button == kAssign) {
            EXPECT_EQ(Settings(0).GetCharacterControllerId(c.slot), c.opened ? 2 : 1) << row;
        }
    }
    // The confirmation's button runs the operation it asked about.
    Use(0);
    Settings(0).m_dialogActive = 0;
    Settings(0).m_lobbyFlag = 1;
    Settings(0).m_fromInGame = 0;
    m_apps[0]->m_pGame->m_options.m_bOverConfirmEverything = 1;
    CloseMenus();
    Lobby(0)->OnModifyButtonClick();
    ASSERT_STREQ(ShownMenu(), "MP_ERRORTWO");
    Lobby(0)->ModifyCharacters();
    EXPECT_EQ(Settings(0).m_fromInGame, 1);
}

TEST_F(CScreenMultiPlayerActionsTest, KickAndLogoutRunAtOnceOrOnlyThroughTheConfirmation)
{
    Start(3);
    Use(0);
    m_apps[0]->m_pGame->m_options.m_bOverConfirmEverything = 1;
    CloseMenus();
    Lobby(0)->OnKickPlayerButtonClick(1);
    EXPECT_STREQ(ShownMenu(), "MP_ERRORTWO");
    EXPECT_EQ(GameLuaGetNumber("mpErrorState", -1), 3);
    EXPECT_EQ(GameLuaGetNumber("mpErrorText", -1), double(0xF00397));
    EXPECT_TRUE(HasPlayer(0, 1));
    Lobby(0)->KickPlayer();
    EXPECT_FALSE(HasPlayer(0, 1));
    EXPECT_EQ(Sent(1, 2, 'K', 'H'), 1u);

    m_apps[0]->m_pGame->m_options.m_bOverConfirmEverything = 0;
    CloseMenus();
    Lobby(0)->OnKickPlayerButtonClick(2);
    EXPECT_STREQ(ShownMenu(), "");
    EXPECT_FALSE(HasPlayer(0, 2));
    EXPECT_EQ(Sent(1, 3, 'K', 'H'), 1u);
    // The host never sends itself away.
    Lobby(0)->OnKickPlayerButtonClick(0);
    EXPECT_TRUE(HasPlayer(0, 0));

    m_apps[0]->m_pGame->m_options.m_bOverConfirmEverything = 1;
    Lobby(0)->OnLogoutButtonClick();
    EXPECT_STREQ(ShownMenu(), "MP_ERRORTWO");
    EXPECT_EQ(GameLuaGetNumber("mpErrorState", -1), 4);
    EXPECT_EQ(GameLuaGetNumber("mpErrorText", -1), double(0xF00399));
    EXPECT_TRUE(m_apps[0]->m_network.IsMultiplayer());
    m_apps[0]->m_pGame->m_options.m_bOverConfirmEverything = 0;
    Lobby(0)->OnLogoutButtonClick();
    EXPECT_FALSE(m_apps[0]->m_network.IsMultiplayer());
}

TEST_F(CScreenMultiPlayerActionsTest, TheHostsLogoutSendsEveryOtherPlayerAwayAndLeavesForTheStartScreen)
{
    Start(3);
    Use(0);
    m_apps[0]->m_pScreenStart->m_nEngineState = 3;
    m_apps[0]->SelectEngine(Lobby(0));
    Lobby(0)->Logout();
    EXPECT_EQ(Sent(1, 2, 'K', 'H'), 1u);
    EXPECT_EQ(Sent(1, 3, 'K', 'H'), 1u);
    EXPECT_EQ(Sent(1, 1, 'K', 'H'), 0u);
    EXPECT_EQ(m_apps[0]->GetActiveEngine(), static_cast<CWarp*>(m_apps[0]->m_pScreenStart));
    EXPECT_EQ(m_apps[0]->m_pScreenStart->GetEngineState(), 0);
    EXPECT_FALSE(m_apps[0]->m_network.IsMultiplayer());
    EXPECT_EQ(m_apps[0]->m_network.m_nLastLeaveReason, 1);

    // A client's logout leaves alone: nobody is sent away.
    Use(1);
    const size_t kicks = Sent(2, 0, 'K', 'R');
    Lobby(1)->Logout();
    EXPECT_EQ(Sent(2, 0, 'K', 'R'), kicks);
    EXPECT_FALSE(m_apps[1]->m_network.IsMultiplayer());
    EXPECT_EQ(m_apps[1]->GetActiveEngine(), static_cast<CWarp*>(m_apps[1]->m_pScreenStart));
}

TEST_F(CScreenMultiPlayerActionsTest, AClientsClaimWaitsForTheHostThenOpensCreationForTheSlot)
{
    Start(2);
    Slot(3, 2, CSessionSettings::kStatusEmpty);
    HostAnswers();
    Use(1);
    m_apps[1]->SelectEngine(Lobby(1));
    Lobby(1)->SetModifiedCharacterSlot(3);
    Lobby(1)->UpdateModifyCharacterPanel();
    // The request: slot 3, kind 8.
    bool asked = false;
    for (const CSessionHarness::Frame& frame : m_harness->Sent())
        asked |= frame.from == 2 && frame.to == 1 && frame.bytes == std::string("\xFFMs\x03\x00\x08", 6);
    EXPECT_TRUE(asked);
    EXPECT_EQ(Settings(0).GetCharacterStatus(3), CSessionSettings::kStatusCreating);
    EXPECT_EQ(Settings(1).GetCharacterStatus(3), CSessionSettings::kStatusCreating);
    CScreenCreateChar* creation = m_apps[1]->m_pScreenCreateChar;
    EXPECT_EQ(m_apps[1]->GetActiveEngine(), static_cast<CWarp*>(creation));
    EXPECT_EQ(creation->m_nPartySlot, 3);
    EXPECT_EQ(creation->m_nCreationMode, 3);

    // Claims that may not be made send nothing: a slot of another player,
    // a slot in use, a player without the permission, the running game's
    // lobby.
    const size_t requests = Sent(2, 1, 'M', 's');
    const struct {
        int32_t controller;
        uint8_t status;
        uint8_t permission;
        int32_t state;
    } refused[] = {{1, 0, 1, 1}, {2, 1, 1, 1}, {2, 0, 0, 1}, {2, 0, 1, 2}};
    for (const auto& r : refused) {
        Slot(4, r.controller, r.status);
        Use(1);
        m_apps[1]->m_pGame->m_localPermissions[PERMISSION_MODIFY_CHARACTERS] = r.permission;
        Lobby(1)->m_nScreenState = r.state;
        Lobby(1)->SetModifiedCharacterSlot(4);
        Lobby(1)->UpdateModifyCharacterPanel();
        EXPECT_EQ(Sent(2, 1, 'M', 's'), requests) << r.controller << " " << int(r.status);
    }
}

TEST_F(CScreenMultiPlayerActionsTest, AClaimTheSessionLosesBeforeTheHostAnswersLeavesThePanel)
{
    Start(2);
    Slot(3, 2, CSessionSettings::kStatusEmpty);
    // The host never answers; the connection drops while the client waits.
    int turns = 0;
    m_harness->SetTurn(0, [this, &turns] {
        m_now += 10;
        PellixFreezeTicks(m_now);
        if (++turns == 5)
            m_apps[1]->m_network.LeaveSession(2);
    });
    Use(1);
    m_apps[1]->SelectEngine(Lobby(1));
    const int32_t mode = m_apps[1]->m_pScreenCreateChar->m_nCreationMode;
    Lobby(1)->SetModifiedCharacterSlot(3);
    Lobby(1)->UpdateModifyCharacterPanel();
    EXPECT_GE(turns, 5);
    EXPECT_EQ(Settings(1).GetCharacterStatus(3), CSessionSettings::kStatusEmpty);
    EXPECT_EQ(m_apps[1]->GetActiveEngine(), static_cast<CWarp*>(Lobby(1)));
    EXPECT_EQ(m_apps[1]->m_pScreenCreateChar->m_nCreationMode, mode);
    EXPECT_EQ(Lobby(1)->m_nModifiedCharacterSlot, 3);
}

// A quit request during a claim's wait ends it as every session wait ends:
// the session is left (the host would otherwise keep the slot claimed for
// a machine that no longer waits), the panel stays as it was and the
// request stays queued for the main loop.
TEST_F(CScreenMultiPlayerActionsTest, AQuitRequestDuringAClaimLeavesTheSessionAndThePanelAsItWas)
{
    if (!SDL_WasInit(SDL_INIT_EVENTS)) {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    }
    Start(2);
    Slot(3, 2, CSessionSettings::kStatusEmpty);
    Use(1);
    m_apps[1]->SelectEngine(Lobby(1));
    const int32_t mode = m_apps[1]->m_pScreenCreateChar->m_nCreationMode;
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    LogCapture log;
    Lobby(1)->SetModifiedCharacterSlot(3);
    Lobby(1)->UpdateModifyCharacterPanel();
    EXPECT_TRUE(log.Contains("Lobby slot wait: the program is asked to end; the wait is given up and the session left"));
    EXPECT_FALSE(m_apps[1]->m_network.IsMultiplayer());
    EXPECT_EQ(m_apps[1]->m_network.m_nLastLeaveReason, 1);
    EXPECT_EQ(Settings(1).GetCharacterStatus(3), CSessionSettings::kStatusEmpty);
    EXPECT_EQ(m_apps[1]->m_pScreenCreateChar->m_nCreationMode, mode);
    EXPECT_EQ(Lobby(1)->m_nModifiedCharacterSlot, 3);
    SDL_Event queued;
    EXPECT_EQ(SDL_PeepEvents(&queued, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT), 1);
}

// The host logs out while a client waits for its answer to a claim: the
// host's parting kick ends the wait and the client's session at once.
TEST_F(CScreenMultiPlayerActionsTest, AClaimEndsWhenTheHostLogsOutDuringTheWait)
{
    Start(2);
    Slot(3, 2, CSessionSettings::kStatusEmpty);
    constexpr int kGiveUp = 200;
    int turns = 0;
    m_harness->SetTurn(0, [this, &turns] {
        m_now += 10;
        PellixFreezeTicks(m_now);
        ++turns;
        if (turns == 3) {
            Use(0);
            m_apps[0]->m_pScreenStart->m_nEngineState = 3;
            m_apps[0]->SelectEngine(Lobby(0));
            Lobby(0)->Logout();
            Use(1);
        } else if (turns == kGiveUp) {
            // Only reached when the kick was never taken: ends the test
            // instead of hanging it.
            m_apps[1]->m_network.LeaveSession(2);
        }
    });
    Use(1);
    m_apps[1]->SelectEngine(Lobby(1));
    const int32_t mode = m_apps[1]->m_pScreenCreateChar->m_nCreationMode;
    Lobby(1)->SetModifiedCharacterSlot(3);
    Lobby(1)->UpdateModifyCharacterPanel();
    EXPECT_LT(turns, kGiveUp);
    EXPECT_FALSE(m_apps[1]->m_network.IsMultiplayer());
    // The host's kick, or its closed connection that follows the kick in
    // the same pump, ended the session: not the test's own give-up.
    EXPECT_NE(m_apps[1]->m_network.m_nLastLeaveReason, 2) << "left through the host's logout";
    EXPECT_EQ(m_apps[1]->m_pScreenCreateChar->m_nCreationMode, mode);
    EXPECT_NE(m_apps[1]->GetActiveEngine(), static_cast<CWarp*>(m_apps[1]->m_pScreenCreateChar));
}

TEST_F(CScreenMultiPlayerActionsTest, ADeleteWaitsForTheFreedSlotThenTakesTheCharactersGoldAndObject)
{
    Start(2);
    Slot(1, 2, CSessionSettings::kStatusInPlay);
    ASSERT_NE(Character(0, 1, 40), nullptr);
    CGameSprite* mine = Character(1, 1, 40);
    ASSERT_NE(mine, nullptr);
    const int32_t id = mine->m_id;
    Use(1);
    m_apps[1]->m_router.DiscardMessages();
    const int16_t reputation = m_apps[1]->m_pGame->m_nReputation;
    HostAnswers();
    Lobby(1)->SetModifiedCharacterSlot(1);
    Lobby(1)->OnModifyCharacterDelete();
    EXPECT_EQ(Sent(2, 1, 'M', 's'), 1u);
    EXPECT_EQ(Settings(1).GetCharacterStatus(1), CSessionSettings::kStatusEmpty);
    EXPECT_EQ(m_apps[1]->m_pGame->GetCharacterSlotId(1), -1);
    EXPECT_FALSE(Exists(1, id));
    Use(1);
    const auto gold = GoldMessages(1);
    ASSERT_EQ(gold.size(), 1u);
    EXPECT_EQ(gold[0]->m_amount, -40);
    EXPECT_EQ(gold[0]->m_relative, 1);
    EXPECT_EQ(gold[0]->m_feedback, 1);
    EXPECT_EQ(m_apps[1]->m_pGame->m_nReputation, reputation);
    // The host, which controls none of it, took the character out of its
    // party when it freed the slot.
    EXPECT_EQ(m_apps[0]->m_pGame->GetCharacterSlotId(1), -1);
}

// The host deletes a character it controls, standing in the area with a
// keepsake (an item that must not be lost) and a plain sword: the keepsake
// is left in a ground pile where the character stood, the sword goes with
// the character. (On a client the host's record has already taken the
// character out of its area when the delete goes on, so nothing drops.)
TEST_F(CScreenMultiPlayerActionsTest, TheHostsDeleteLeavesTheCharactersKeepsakeOnTheGround)
{
    datakit::ItemFileData keepsake;
    keepsake.flags = kItemMustKeep | kItemDroppable;
    Override("KEEPSAKE.itm", datakit::ItemFile(keepsake));
    datakit::ItemFileData sword;
    sword.flags = kItemDroppable;
    Override("SWORD.itm", datakit::ItemFile(sword));
    datakit::ItemFileData coins;
    coins.flags = kItemDroppable;
    coins.maxStack = 50000;
    Override("MISC07.itm", datakit::ItemFile(coins));
    Start(2, true);
    Slot(2, 1, CSessionSettings::kStatusInPlay);
    CGameSprite* member = Character(0, 2, 0);
    ASSERT_NE(member, nullptr);
    member->AddToArea(m_areas[0], CPoint(100, 60), 0, 0);
    member->m_items[15] = new CItem(CResRef("KEEPSAKE"));
    member->m_items[16] = new CItem(CResRef("SWORD"));
    ASSERT_TRUE(member->m_items[15]->IsValid() && member->m_items[16]->IsValid());
    const int32_t id = member->m_id;
    Use(0);
    m_apps[0]->m_router.DiscardMessages();
    Lobby(0)->SetModifiedCharacterSlot(2);
    Lobby(0)->OnModifyCharacterDelete();
    EXPECT_FALSE(Exists(0, id));
    EXPECT_EQ(m_apps[0]->m_pGame->GetCharacterSlotId(2), -1);
    Use(0);
    std::vector<std::string> piled;
    const CPtrList& queue = m_apps[0]->m_router.GetQueue();
    for (POSITION position = queue.GetHeadPosition(); position;)
        if (auto* added = dynamic_cast<CMessageContainerAddItem*>(static_cast<CMessage*>(queue.GetNext(position))))
            piled.emplace_back(added->m_item.m_itemId, strnlen(added->m_item.m_itemId, 8));
    EXPECT_EQ(piled, std::vector<std::string>{"KEEPSAKE"});
}

TEST_F(CScreenMultiPlayerActionsTest, DeletingTheFirstSlotsCharacterSetsTheReputationToMinusOne)
{
    Start(2);
    // The reputation is kept in tenths.
    const struct {
        int slot;
        uint8_t status;
        bool deleted;
        int16_t reputation;
    } cases[] = {{0, 1, true, -10}, {2, 1, true, 100}, {0, 2, false, 100}};
    for (const auto& c : cases) {
        Slot(c.slot, 1, c.status);
        CGameSprite* member = Character(0, c.slot, 5);
        ASSERT_NE(member, nullptr);
        const int32_t id = member->m_id;
        Use(0);
        m_apps[0]->m_pGame->m_nReputation = 100;
        Lobby(0)->SetModifiedCharacterSlot(c.slot);
        Lobby(0)->OnModifyCharacterDelete();
        EXPECT_EQ(m_apps[0]->m_pGame->m_nReputation, c.reputation) << c.slot;
        EXPECT_EQ(Exists(0, id), !c.deleted) << c.slot;
        Use(0);
        if (!c.deleted)
            m_apps[0]->m_pGame->ClearCharacterSlot(c.slot);
    }
}

TEST_F(CScreenMultiPlayerActionsTest, APartyImportFillsTheSlotsInNameOrderWithGoldReputationAndItsVariable)
{
    Start(2);
    Use(0);
    CVasGame* game = m_apps[0]->m_pGame;
    for (int slot = 0; slot < 6; ++slot)
        game->ClearCharacterSlot(slot);
    datakit::GameFileContent content;
    for (const char* name : {"Tamsin", "Rowan"}) {
        datakit::GameFileCreature entry;
        entry.resRef = "*MEMBER";
        entry.data = m_image;
        entry.name = name;
        content.party.push_back(entry);
    }
    // A third whose name, from the talk table, is longer than a variable's.
    const std::string longName = "Zephyrinatheunwaveringofthewesternhills";
    ASSERT_GT(longName.size(), size_t(CVariable::kNameLength));
    const std::string tlk = datakit::WriteTlk({{0, "", 0, 0, ""}, {1, "", 0, 0, longName}});
    ASSERT_TRUE(m_apps[0]->m_stringTable.OpenData(0, std::vector<uint8_t>(tlk.begin(), tlk.end())));
    {
        datakit::CreatureFile file;
        file.name = 1;
        datakit::GameFileCreature entry;
        entry.resRef = "*MEMBER";
        entry.data = datakit::WriteCreatureFile(file);
        content.party.push_back(entry); // listed under "*MEMBER": first

    }
    content.gold = 300;
    content.reputation = 125;
    m_home.WriteFile("save/000000001-Earlier/TARVON.gam", datakit::WriteGameFile(content));
    CPartyImport import;
    ASSERT_EQ(import.ReadGame((m_home.Path() + "/save/000000001-Earlier").c_str()), 1);
    for (int slot = 0; slot < 3; ++slot)
        Slot(slot, 1, CSessionSettings::kStatusEmpty);
    game->m_sCampaign = "hills";
    game->m_bCampaignSet = 1;
    const uint32_t gold = game->m_nPartyGold;

    Lobby(0)->ImportParty(import);
    const std::string names[] = {longName, "Rowan", "Tamsin"};
    for (int slot = 0; slot < 3; ++slot) {
        CGameSprite* member = game->GetPartyMember(slot);
        ASSERT_NE(member, nullptr) << slot;
        EXPECT_EQ(std::string(member->GetName().GetString()), names[slot]);
        EXPECT_EQ(member->m_bImported, 1);
        // Filled, then marked as the rebuilt party's member.
        EXPECT_EQ(Settings(0).GetCharacterStatus(slot), 11) << slot;
        const CVariable* named = game->m_namedCreatures.Find(CString(names[slot].c_str()));
        ASSERT_NE(named, nullptr) << names[slot];
        EXPECT_EQ(named->m_intValue, member->m_id);
    }
    // The long name's variable is its first 32 characters.
    const CVariable* cut = game->m_namedCreatures.Find(CString(longName.substr(0, CVariable::kNameLength).c_str()));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->m_intValue, game->GetPartyMember(0)->m_id);
    EXPECT_EQ(cut->GetName().GetLength(), CVariable::kNameLength);
    // In a session the gold travels as a message.
    m_apps[0]->m_router.ProcessMessages();
    EXPECT_EQ(game->m_nPartyGold, gold + 300);
    EXPECT_EQ(game->m_nReputation, 120);
    const CVariable* flag = game->m_variables.Find(CString("hills_fromimport"));
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->m_intValue, 1);
}

} // namespace
