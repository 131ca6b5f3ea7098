// The world screen's state and small operations through the application's
// real objects: the member it acts for, the help overlay, activation and
// deactivation, the interface held visible for panels and cut-scenes,
// dialog steps, the party pick's end, pausing alone and in a session, and
// the quick save's refusal.

#include "pellix/app/EngineIdentity.h"
#include "tarvon/screens/CScreenStart.h"
#include "pellix/app/AppDisplay.h"
#include "pellix/app/FrameRate.h"
#include "pellix/base/PellixClock.h"
#include "tarvon/area/CAreaView.h"
#include "tarvon/bindings/TarvonLUA.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/script/CAITrigger.h"
#include "tarvon/charscreens/CScreenCreateChar.h"
#include "tarvon/screens/CScreenOptions.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuLoader.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MessageBoxText.h"
#include "tests/support/SelfNamingStrings.h"
#include "tests/tarvon/game/PartyTestFixture.h"
#include "tools/datakit/MenuTextWriter.h"

#include <SDL_keycode.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kPaused = 0xF001BB;
constexpr uint32_t kUnpaused = 0xF001E3;
constexpr uint32_t kRefused = 0xF00467;
constexpr uint32_t kTooSoon = 0xF000E5;
constexpr uint32_t kDateFormat = 0xF0044C;

const char* const kWorldMenus[] = {"HELP",         "WORLD_DIALOG",    "WORLD_QUICKLOOT", "cheatConsole",
                                   "WORLD_PICKPARTY", "WORLD_DEATH",  "WORLD_ACTIONBAR", "textflash",
                                   "WORLD_CONTAINER"};

class CScreenWorldCoreTest : public PartyTestFixture {
protected:
    void SetUp() override
    {
        PartyTestFixture::SetUp();
        // The zoom limits are the process's, from the first view made: a
        // drawing test's small context before this one must not set them.
        CAreaView::ComputeZoomLimits(1024, 768);
        // The engine strings name themselves, so each line shows which text
        // it took; the application is made again to read them.
        WriteSelfNamingStrings(m_install, {kPaused, kUnpaused, kRefused, kTooSoon, kDateFormat, 0xF00479});
        m_app.reset();
        uiClearMenus();
        MakeWithEngines();
        m_game = m_app->m_pGame;
        m_world = m_app->m_pScreenWorld;
        // The menus reach the world screen through its bound operations.
        OpenTarvonLUABindings(PellixGetLua());
        datakit::MenuTextWriter w;
        for (const char* name : kWorldMenus)
            w.Open("menu").Line(std::string("name '") + name + "'").Open("label").Line("area 0 0 10 10").Close().Close();
        uiLoadMenuText(w.Str().data(), int(w.Str().size()));
        m_area = PutArea(0, "AR0100");
        m_game->SetVisibleAreaIndex(0);
        m_area->OnActivation();
        m_game->m_bGameInProgress = 1;
        m_game->m_worldTime.m_active = 1;
        PellixFreezeTicks(100000);
        ClearMessageBox();
    }
    void TearDown() override
    {
        PellixUnfreezeTicks();
        g_engineIdentity.engineMode = 0;
        m_game->m_group.RemoveAll();
        PartyTestFixture::TearDown();
    }
    // Party members standing in the visible area, in portrait order.
    std::vector<CGameSprite*> Party(int count)
    {
        std::vector<CGameSprite*> members;
        for (int i = 0; i < count; ++i) {
            CGameSprite* member = AddCreature(("M" + std::to_string(i)).c_str());
            member->m_aiObjectType.m_class = 2;
            member->AddToArea(m_area, CPoint(100 + 40 * i, 300), 0, 0);
            members.push_back(member);
        }
        SetParty(members);
        return members;
    }
    std::vector<int32_t> Selected() const
    {
        std::vector<int32_t> ids;
        const int count = m_game->m_group.GetCount();
        int32_t* list = m_game->m_group.GetGroupList();
        for (int i = 0; i < count; ++i)
            ids.push_back(list[i]);
        delete[] list;
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // How often the menu stands on the stack.
    static int OnStack(const char* name)
    {
        int count = 0;
        for (int i = 0; i <= uiGetStackTop(); ++i)
            if (MenuRecord* menu = uiGetStackMenu(i); menu && menu->name && std::strcmp(menu->name, name) == 0)
                ++count;
        return count;
    }
    // The pause packets this machine sent, as their bytes after the type.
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
    // A frame as a peer delivers it to this machine's messenger.
    bool Deliver(int senderSlot, char major, char minor, const std::string& payload)
    {
        const std::string frame = std::string("\xFF", 1) + major + minor + payload;
        return GameGetMessenger()->DispatchFrame(senderSlot, reinterpret_cast<const uint8_t*>(frame.data()),
                                                uint32_t(frame.size()));
    }
    static std::string PauseState(uint8_t hard, uint8_t paused, int32_t player, uint8_t byPlayer, uint8_t force,
                                  uint8_t hostOnly)
    {
        std::string bytes{char(hard), char(paused)};
        bytes.append(reinterpret_cast<const char*>(&player), 4);
        bytes += {char(byPlayer), char(force), char(hostOnly)};
        return bytes;
    }

    // The pause permission of a player slot, as the host sets it.
    void Permit(int slot, int value)
    {
        CNetwork& network = m_app->m_network;
        const auto state = network.m_nSessionState;
        const auto hosting = network.m_bHosting;
        const auto local = network.m_nLocalSlot;
        network.m_nSessionState = 1;
        network.m_bHosting = 1;
        SetLocalSlot(network, 0);
        network.m_slots[slot].m_bActive = 1;
        m_game->m_multiplayerSettings.SetPermission(slot, 4, value, 0);
        network.m_nSessionState = state;
        network.m_bHosting = hosting;
        SetLocalSlot(network, local);
    }

    CGameArea* m_area = nullptr;
};

} // namespace

// With nothing selected the screen acts for the first member controlled
// here; a selection acts for its leader.
TEST_F(CScreenWorldCoreTest, TheSelectedMemberIsTheLeadersOrTheFirstControlledHere)
{
    const std::vector<CGameSprite*> party = Party(5);
    struct Case {
        const char* what;
        bool session;
        int32_t controllers[5];
        int selectSlot;
        int32_t expected;
    } cases[] = {
        {"0 and 1 another player's, 2 here", true, {1, 1, 2, 2, 1}, -1, 2},
        {"none here", true, {1, 1, 1, 1, 1}, -1, 0},
        {"alone, nothing selected", false, {0, 0, 0, 0, 0}, -1, 0},
        {"a leader in slot 4", false, {0, 0, 0, 0, 0}, 4, 4},
        {"a leader in slot 3 of a session", true, {1, 1, 1, 2, 1}, 3, 3},
    };
    for (const Case& c : cases) {
        m_game->UnselectAll();
        if (c.session)
            JoinSession(false);
        else
            m_app->m_network.m_nSessionState = 0;
        for (int i = 0; i < 5; ++i)
            party[size_t(i)]->m_controllerPlayer = c.controllers[i];
        if (c.selectSlot >= 0)
            party[size_t(c.selectSlot)]->Select();
        m_world->m_nSelectedCharacter = 1;
        EXPECT_EQ(m_world->GetSelectedCharacter(), c.expected) << c.what;
        EXPECT_EQ(m_world->m_nSelectedCharacter, c.expected) << c.what;
    }
    m_app->m_network.m_nSessionState = 0;
}

// Help speaks of the first member alone and gives the selection back when
// it closes, both without a selection voice; in engine mode 2 it keeps the
// selection.
TEST_F(CScreenWorldCoreTest, HelpSelectsTheFirstMemberAloneAndGivesTheSelectionBack)
{
    const std::vector<CGameSprite*> party = Party(4);
    party[1]->Select();
    party[3]->Select();
    for (CGameSprite* member : party)
        member->m_nLastSoundCategory = -1;

    RunLua("worldScreen:OnHelpButtonClick()");
    EXPECT_EQ(OnStack("HELP"), 1);
    EXPECT_EQ(Selected(), std::vector<int32_t>{party[0]->m_id});
    m_world->OnHelpButtonClick();
    EXPECT_EQ(OnStack("HELP"), 0);
    EXPECT_EQ(Selected(), (std::vector<int32_t>{party[1]->m_id, party[3]->m_id}));
    for (CGameSprite* member : party)
        EXPECT_EQ(member->m_nLastSoundCategory, -1) << "a selection voice spoke";

    g_engineIdentity.engineMode = 2;
    m_world->OnHelpButtonClick();
    EXPECT_EQ(OnStack("HELP"), 1);
    EXPECT_EQ(Selected(), (std::vector<int32_t>{party[1]->m_id, party[3]->m_id}));
    // Leaving the world screen closes it.
    m_world->OnDeactivate();
    EXPECT_EQ(OnStack("HELP"), 0);
}

// The highlight button mirrors its state to the menus; the selection
// button turns the area's drag selection on (no drag left) and off (the
// menus told).
TEST_F(CScreenWorldCoreTest, TheHighlightAndSelectionButtonsReachTheMenusAndTheArea)
{
    RunLua("worldScreen:SetHighlightEnabled(true)");
    EXPECT_EQ(m_world->m_bHighlight, 1);
    EXPECT_EQ(GameLuaGetNumber("highlightButtonToggle", -1), 1);
    m_world->SetHighlightEnabled(0);
    EXPECT_EQ(GameLuaGetNumber("highlightButtonToggle", -1), 0);

    m_area->m_dragLeft = 12;
    RunLua("selectionButtonToggle = true worldScreen:OnSelectionButtonClick()");
    EXPECT_EQ(m_area->m_selectionMode, 1);
    EXPECT_EQ(m_area->m_dragLeft, -1);
    RunLua("worldScreen:OnSelectionButtonClick() toldOff = selectionButtonToggle == false and 1 or 0");
    EXPECT_EQ(m_area->m_selectionMode, 0);
    EXPECT_EQ(GameLuaGetNumber("toldOff", -1), 1) << "the menus were told it is off";

    // The quick-loot bar comes and goes.
    RunLua("worldScreen:StartGroundItems()");
    EXPECT_EQ(OnStack("WORLD_QUICKLOOT"), 1);
    RunLua("worldScreen:StopGroundItems()");
    EXPECT_EQ(OnStack("WORLD_QUICKLOOT"), 0);
}

// The graphics options that act on the visible area: the zoom lock puts
// the view back to zoom 1.0 when it is switched on.
TEST_F(CScreenWorldCoreTest, TheZoomLockOptionResetsTheVisibleViewsZoom)
{
    CAreaView& view = m_area->m_view;
    view.m_fZoom = 1.5f;
    RunLua("Vastrium_ChangeOption(36, false, 6)");
    EXPECT_FLOAT_EQ(view.m_fZoom, 1.5f);
    RunLua("Vastrium_ChangeOption(36, true, 6)");
    EXPECT_EQ(m_game->m_options.m_bZoomLock, 1);
    EXPECT_FLOAT_EQ(view.m_fZoom, 1.0f);
}

// A view scroll's speed is given per update at 24 updates a second: a
// positive one follows the frame rate, a negative one (a fraction of the
// distance) stays as given.
TEST_F(CScreenWorldCoreTest, AViewScrollsSpeedFollowsTheFrameRate)
{
    const unsigned rate = PellixGetFrameRate();
    PellixSetFrameRate(48);
    m_world->StartViewScroll(CPoint(200, 100), 10);
    EXPECT_EQ(m_area->m_view.m_nScrollSpeed, 20);
    EXPECT_EQ(m_area->m_view.m_scrollTarget, CPoint(200, 100));
    m_world->StartViewScroll(CPoint(210, 100), -3);
    EXPECT_EQ(m_area->m_view.m_nScrollSpeed, -3);
    PellixSetFrameRate(rate);
}

// Activation reads the banter timings (0 or less keeps the one before),
// pushes the world menus once, the death screen only where it decides,
// applies a night request once and hides an interface a cut-scene showed.
TEST_F(CScreenWorldCoreTest, ActivationReadsTheBanterTimingsAndRestoresTheScreensState)
{
    LoadTable(m_game->m_ruleTables.m_tabBANTTIMG, datakit::TwoDAWriter()
                                                      .Columns({"VALUE"})
                                                      .Row("FREQUENCY", {"0"})
                                                      .Row("PROBABILITY", {"-3"})
                                                      .Row("REPLAYDELAY", {"x"})
                                                      .Row("SPECIALPROBABILITY", {"40"}));
    m_world->OnActivate();
    m_world->OnActivate();
    EXPECT_EQ(m_app->m_bWorldRunning, 1);
    EXPECT_EQ(m_world->m_nBanterFrequency, 600);
    EXPECT_EQ(m_world->m_nBanterProbability, 10);
    EXPECT_EQ(m_world->m_nBanterReplayDelay, 150);
    EXPECT_EQ(m_world->m_nBanterSpecialProbability, 40);
    EXPECT_EQ(OnStack("textflash"), 1);
    EXPECT_EQ(OnStack("WORLD_ACTIONBAR"), 1);

    struct Case {
        const char* what;
        int session; // 0 alone, 1 host, 2 client
        int death;
    } cases[] = {{"alone", 0, 1}, {"host", 1, 1}, {"client", 2, 0}};
    m_world->m_bDeathScreen = 1;
    for (const Case& c : cases) {
        m_world->OnDeactivate();
        EXPECT_EQ(OnStack("WORLD_DEATH"), 0) << c.what;
        if (c.session)
            JoinSession(c.session == 1);
        else
            m_app->m_network.m_nSessionState = 0;
        m_world->OnActivate();
        EXPECT_EQ(OnStack("WORLD_DEATH"), c.death) << c.what;
    }
    m_app->m_network.m_nSessionState = 0;
    m_world->m_bDeathScreen = 0;

    CAreaView& view = m_area->m_view;
    view.m_nAreaType |= CAreaView::AREA_DAY_NIGHT;
    view.m_nDayNightLevel = 255;
    m_world->m_bNightLightRequest = 1;
    m_world->OnActivate();
    EXPECT_EQ(view.m_nDayNightLevel, 0);
    EXPECT_EQ(m_world->m_bNightLightRequest, 0);

    // The pointer shows over the world whatever the menus would do; a
    // cut-scene that hid it keeps it hidden.
    CGameCursor* cursor = GameCursorGet();
    ASSERT_NE(cursor, nullptr);
    CVidDisplay& display = m_app->GetDisplay()->m_vid;
    cursor->m_bLoaded = 0;
    cursor->m_bAlwaysShown = 0;
    ASSERT_FALSE(uiIsTopMenuModal());
    cursor->Update();
    EXPECT_EQ(display.m_nPointerShown, 0) << "hidden by the menus";
    m_world->OnActivate();
    cursor->Update();
    EXPECT_EQ(cursor->m_bAlwaysShown, 1);
    EXPECT_EQ(display.m_nPointerShown, 1);

    // A cut-scene that showed a hidden interface hides it again.
    m_game->m_nGameInputState = CVasGame::kInputCutScene;
    uiSetGuiHidden(0);
    m_world->m_nInterfaceHideCount = 1;
    cursor->m_bAlwaysShown = 0;
    m_world->OnActivate();
    EXPECT_TRUE(uiIsGuiHidden());
    EXPECT_EQ(m_world->m_nInterfaceHideCount, 0);
    cursor->Update();
    EXPECT_EQ(cursor->m_bAlwaysShown, 0);
    EXPECT_EQ(display.m_nPointerShown, 0);
    cursor->m_bLoaded = 1;
    m_game->m_nGameInputState = CVasGame::kInputNormal;
    uiSetGuiHidden(0);
}

// Leaving the world screen alone stops the clock without counting as a
// pause and closes the console, the picker and the help.
TEST_F(CScreenWorldCoreTest, DeactivationStopsTheClockAndClosesTheConsolePickerAndHelp)
{
    m_world->OnActivate();
    uiPushMenu("cheatConsole");
    m_world->m_bConsoleOpen = 1;
    m_world->m_nConsoleState = 255;
    uiPushMenu("WORLD_PICKPARTY");
    m_world->m_bPickParty = 1;
    m_world->m_bPausedBeforePick = 1;
    m_world->OnHelpButtonClick();
    m_world->OnDeactivate();
    EXPECT_EQ(m_app->m_bWorldRunning, 0);
    EXPECT_EQ(m_game->m_worldTime.m_active, 0);
    EXPECT_EQ(m_world->m_bPaused, 0);
    EXPECT_EQ(m_world->m_bConsoleOpen, 0);
    EXPECT_EQ(m_world->m_nConsoleState, 0);
    EXPECT_EQ(m_world->m_bPickParty, 0);
    for (const char* menu : {"cheatConsole", "WORLD_PICKPARTY", "HELP", "WORLD_ACTIONBAR"})
        EXPECT_EQ(OnStack(menu), 0) << menu;
    EXPECT_TRUE(m_world->CanEscapeAct());

    // A screen that stops the game while it is open (the options) finds it
    // unpaused after the world left, pauses it through the one entry and
    // lifts its own pause when it closes: a pause of the system, which
    // prints no line.
    m_world->MakeActive();
    m_game->m_worldTime.StartTime();
    ClearMessageBox();
    m_world->OnLeftPanelButtonClick(7);
    ASSERT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(m_app->m_pScreenOptions));
    EXPECT_EQ(m_world->m_bPaused, 1);
    EXPECT_EQ(m_game->m_worldTime.m_active, 0);
    m_app->m_pScreenOptions->SelectEngine(m_world);
    EXPECT_EQ(m_world->m_bPaused, 0);
    EXPECT_TRUE(MessageBoxLines().empty());
    EXPECT_EQ(m_game->m_bPausedByToggle, 0);
}

// A panel opened over an interface the player hid shows it and counts it;
// the panel's end hides it again; the hide key gives the player's choice
// back and forgets the count.
TEST_F(CScreenWorldCoreTest, ADialogPanelShowsAHiddenInterfaceUntilItCloses)
{
    m_world->OnActivate();
    uiSetGuiHidden(1);
    m_world->m_bContainerOpen = 1;
    m_world->OpenDialogPanel();
    EXPECT_FALSE(uiIsGuiHidden());
    EXPECT_EQ(m_world->m_nInterfaceHideCount, 1);
    EXPECT_EQ(m_world->m_bContainerOpen, 0);
    EXPECT_EQ(m_world->m_bDialogMode, 1);
    EXPECT_EQ(OnStack("WORLD_DIALOG"), 1);
    EXPECT_EQ(OnStack("WORLD_ACTIONBAR"), 0);
    m_world->EndDialog();
    EXPECT_TRUE(uiIsGuiHidden());
    EXPECT_EQ(m_world->m_nInterfaceHideCount, 0);

    // Opened from another screen, the panel returns to the world screen,
    // whose activation in dialog mode counts the interface no second time.
    m_app->SelectEngine(m_app->m_pScreenStart);
    uiSetGuiHidden(1);
    m_world->OpenDialogPanel();
    EXPECT_EQ(m_app->GetActiveEngine(), m_world);
    EXPECT_FALSE(uiIsGuiHidden());
    EXPECT_EQ(m_world->m_nInterfaceHideCount, 1);
    EXPECT_EQ(OnStack("WORLD_DIALOG"), 1);
    m_world->EndDialog();
    EXPECT_TRUE(uiIsGuiHidden());
    EXPECT_EQ(m_world->m_nInterfaceHideCount, 0);

    // The character creation at its dialog step keeps the dialog on its own
    // screen: no return to the world and no panel swap.
    uiSetGuiHidden(0);
    CScreenCreateChar* creation = m_app->m_pScreenCreateChar;
    m_app->SelectEngine(creation);
    creation->SetEngineState(6);
    m_world->OpenDialogPanel();
    EXPECT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(creation));
    EXPECT_EQ(m_world->m_bDialogMode, 1);
    EXPECT_EQ(OnStack("WORLD_DIALOG"), 0);
    m_world->m_bDialogMode = 0;
    creation->SetEngineState(0);
    m_world->MakeActive();

    // The hide key (binding 25, index 24) with the interface shown for a
    // pause: it acts when released.
    uiSetGuiHidden(0);
    m_world->m_nInterfaceHideCount = 2;
    m_game->SetKey('h', 24);
    m_world->GetKeyBuffer()[0] = 'h';
    m_world->OnKeyDown(1);
    EXPECT_FALSE(uiIsGuiHidden());
    m_world->OnKeyUp(1);
    EXPECT_TRUE(uiIsGuiHidden());
    EXPECT_EQ(m_world->m_nInterfaceHideCount, 0);
    uiSetGuiHidden(0);
}

// A dialog step: only the machine in control of the dialog acts; the
// highlighted reply is taken unless one waits for its confirmation (then
// only with "Confirm Dialog"); the step is due 100 ms later.
TEST_F(CScreenWorldCoreTest, AStepTakesTheHighlightedReplyOnTheMachineInControl)
{
    CGameDialog& dialog = *m_world->m_pDialog;
    EXPECT_EQ(m_world->m_pDialog, &m_world->m_dialog);
    struct Case {
        const char* what;
        bool session;
        int32_t input;
        int32_t pending;
        int32_t confirm;
        bool steps;
        int32_t chosen;
    } cases[] = {
        {"alone", false, -1, 0, 0, true, 3},
        {"pending, no confirmation", false, -1, 1, 0, true, -1},
        {"pending with Confirm Dialog", false, -1, 1, 1, true, 3},
        {"session, in control", true, 0x502, 0, 0, true, 3},
        {"session, another machine's dialog", true, 0x182, 0, 0, false, -1},
    };
    for (const Case& c : cases) {
        if (c.session)
            JoinSession(true);
        else
            m_app->m_network.m_nSessionState = 0;
        m_game->m_nGameInputState = c.input;
        m_world->m_nDialogReply = 3;
        m_world->m_bReplyPending = c.pending;
        m_world->m_bDialogStepRequested = 0;
        m_game->m_options.m_bConfirmDialog = c.confirm;
        dialog.m_chosenReply = -1;
        dialog.m_scrollTime = 0;
        RunLua("worldScreen:StepDialog()");
        EXPECT_EQ(m_world->m_bDialogStepRequested, c.steps ? 1 : 0) << c.what;
        EXPECT_EQ(dialog.m_chosenReply, c.chosen) << c.what;
        EXPECT_EQ(dialog.m_scrollTime, c.steps ? 100100u : 0u) << c.what;
    }
    m_app->m_network.m_nSessionState = 0;
    m_game->m_nGameInputState = CVasGame::kInputNormal;
}

// The party pick ends: alone or on the host with no party change open the
// game runs again unless it was paused before (the host tells the
// clients); the menus swap and the input state is normal in every case.
TEST_F(CScreenWorldCoreTest, EndingThePartyPickRestoresTheGameWhereThisMachineDecides)
{
    struct Case {
        const char* what;
        int session; // 0 alone, 1 host, 2 client
        int32_t transactions;
        int32_t pausedBefore;
        uint8_t hideCount;
        bool clockRuns;
        uint8_t hideAfter;
        bool sent;
    } cases[] = {
        {"alone", 0, 0, 0, 0, true, 0, false},
        {"alone, paused before", 0, 0, 1, 1, false, 0, false},
        {"host", 1, 0, 0, 0, true, 0, true},
        {"host, paused before", 1, 0, 1, 0, false, 0, true},
        {"host, a party change open", 1, 1, 0, 0, false, 0, false},
        {"client", 2, 0, 0, 1, false, 1, false},
    };
    for (const Case& c : cases) {
        if (c.session)
            JoinSession(c.session == 1);
        else
            m_app->m_network.m_nSessionState = 0;
        m_app->m_network.ClearSentPackets();
        m_game->m_worldTime.m_active = 0;
        m_world->m_bPaused = 1;
        m_world->m_bPickParty = 1;
        m_world->m_nPickPartyPlayer = 2;
        m_world->m_bPausedBeforePick = c.pausedBefore;
        m_world->m_nInterfaceHideCount = c.hideCount;
        m_game->m_nPartyTransactions = c.transactions;
        m_game->m_nDefaultPointer = 7;
        m_game->m_nGameInputState = 0x802;
        uiPopMenu("WORLD_ACTIONBAR");
        uiPushMenu("WORLD_PICKPARTY");
        m_world->EndPickParty();
        EXPECT_EQ(m_game->m_worldTime.m_active, c.clockRuns ? 1 : 0) << c.what;
        EXPECT_EQ(m_world->m_bPaused, c.clockRuns ? 0 : 1) << c.what;
        EXPECT_EQ(m_world->m_nInterfaceHideCount, c.hideAfter) << c.what;
        const std::vector<std::string> ends = Sent('p', 'P');
        EXPECT_EQ(ends, c.sent ? std::vector<std::string>{std::string(1, char(c.pausedBefore))}
                               : std::vector<std::string>{})
            << c.what;
        EXPECT_EQ(m_game->m_nGameInputState, CVasGame::kInputNormal) << c.what;
        EXPECT_EQ(m_game->m_nDefaultPointer, 4) << c.what;
        EXPECT_EQ(m_world->m_bPickParty, 0) << c.what;
        EXPECT_EQ(OnStack("WORLD_PICKPARTY"), 0) << c.what;
        EXPECT_EQ(OnStack("WORLD_ACTIONBAR"), 1) << c.what;
    }
    m_game->m_nPartyTransactions = 0;
    m_app->m_network.m_nSessionState = 0;
}

// A new game finds the screen as new: requests, counters and pending
// events of the game before are gone, held-back triggers freed.
TEST_F(CScreenWorldCoreTest, ANewGameFindsTheScreenAfresh)
{
    m_world->m_delayedTriggers.AddTail(new CAITrigger(33, 1));
    m_world->m_delayedTriggers.AddTail(new CAITrigger(235, 0));
    m_world->m_bPaused = 1;
    m_world->m_bDeathScreen = 1;
    m_world->m_bDeathRequest = 1;
    m_world->m_nAreaRefreshRequest = 3;
    m_world->m_bNightLightRequest = 1;
    m_world->m_bPickPartyRequest = 1;
    m_world->m_nPickPartyDelay = 6;
    m_world->m_nInterfaceHideCount = 2;
    m_world->m_nFollowObjectId = 7;
    m_world->m_nAutoPauseObject = 7;
    m_world->m_nLastPauseTime = 500;
    m_world->m_pendingMovie = CResRef("DEATHAND");
    GameLuaSetNumber("highlightButtonToggle", 1);
    m_world->OnGameInit();
    EXPECT_TRUE(m_world->m_delayedTriggers.IsEmpty());
    EXPECT_EQ(m_world->m_bPaused, 0);
    EXPECT_EQ(m_world->m_bDeathScreen, 0);
    EXPECT_EQ(m_world->m_bDeathRequest, 0);
    EXPECT_EQ(m_world->m_nAreaRefreshRequest, 0);
    EXPECT_EQ(m_world->m_bNightLightRequest, 0);
    EXPECT_EQ(m_world->m_bPickPartyRequest, 0);
    EXPECT_EQ(m_world->m_nPickPartyDelay, 0);
    EXPECT_EQ(m_world->m_nInterfaceHideCount, 0);
    EXPECT_EQ(m_world->m_nFollowObjectId, -1);
    EXPECT_EQ(m_world->m_nAutoPauseObject, -1);
    EXPECT_EQ(m_world->m_nLastPauseTime, -1);
    EXPECT_EQ(m_world->m_pendingMovie, CResRef());
    EXPECT_EQ(GameLuaGetNumber("highlightButtonToggle", -1), 0);
}

// A client ends its picker on the host's word: the game runs again unless
// it stood before the pick (then a hidden interface hides again); with
// another screen in front the picker waits, but the clock follows the host;
// a client without a picker keeps its own pause.
TEST_F(CScreenWorldCoreTest, AClientEndsThePickOnTheHostsWord)
{
    JoinSession(false);
    struct Case {
        const char* what;
        bool worldActive;
        char pausedBefore;
        uint8_t hideCount;
        bool pickerOpen;
        bool clockRuns;
        uint8_t hideAfter;
    } cases[] = {
        {"running before", true, 0, 0, false, true, 0},
        {"paused before, interface hidden", true, 1, 1, false, false, 0},
        {"another screen in front", false, 0, 0, true, true, 0},
        {"another screen, paused before", false, 1, 1, true, false, 1},
        {"no picker", true, 0, 0, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.worldActive)
            m_world->MakeActive();
        else
            m_app->SelectEngine(m_app->m_pScreenStart);
        uiSetGuiHidden(0);
        m_game->m_worldTime.m_active = 0;
        m_world->m_bPaused = 1;
        m_world->m_nInterfaceHideCount = c.hideCount;
        const bool picking = std::string(c.what) != "no picker";
        m_world->m_bPickParty = picking ? 1 : 0;
        m_world->m_nPickPartyPlayer = 0;
        m_world->m_nPickChosen = 5;
        m_game->m_nGameInputState = picking ? 0x802 : CVasGame::kInputNormal;
        if (picking)
            uiPushMenu("WORLD_PICKPARTY");
        EXPECT_TRUE(Deliver(0, 'p', 'P', std::string(1, c.pausedBefore)));
        EXPECT_EQ(m_world->m_bPickParty, c.pickerOpen ? 1 : 0);
        EXPECT_EQ(OnStack("WORLD_PICKPARTY"), c.pickerOpen ? 1 : 0);
        EXPECT_EQ(m_game->m_nGameInputState, c.pickerOpen ? 0x802 : CVasGame::kInputNormal);
        EXPECT_EQ(m_world->m_nPickChosen, c.pickerOpen || !picking ? 5 : -1);
        EXPECT_EQ(m_world->m_nPickPartyPlayer, picking ? -1 : 0);
        EXPECT_EQ(m_game->m_worldTime.m_active, c.clockRuns ? 1 : 0);
        EXPECT_EQ(m_world->m_bPaused, c.clockRuns ? 0 : 1);
        EXPECT_EQ(m_world->m_nInterfaceHideCount, c.hideAfter);
        EXPECT_EQ(uiIsGuiHidden(), c.hideCount != c.hideAfter);
        EXPECT_TRUE(Sent('p', 'P').empty()) << "a client tells nobody";
        uiPopMenu("WORLD_PICKPARTY");
        m_world->m_bPickParty = 0;
    }
    uiSetGuiHidden(0);
    m_game->m_nGameInputState = CVasGame::kInputNormal;
    m_app->m_network.m_nSessionState = 0;
}

// Cut-scenes take the interface, the pointer and the zoom and give them
// back; dialogs give the keypad the keyboard's repeat; a cut-scene runs on
// the world clock.
TEST_F(CScreenWorldCoreTest, TheInputStateHidesAndRestoresTheInterfaceForCutScenes)
{
    CGameCursor* cursor = GameCursorGet();
    ASSERT_NE(cursor, nullptr);
    CAreaView& view = m_area->m_view;
    uiSetGuiHidden(0);
    m_game->SetGameInputState(CVasGame::kInputCutScene);
    EXPECT_TRUE(uiIsGuiHidden());
    EXPECT_EQ(m_world->m_nCutSceneHideCount, 1);
    EXPECT_EQ(cursor->m_bShown, 0);
    EXPECT_EQ(view.m_bZoomEnabled, 0);

    // Straight into the light cut-scene: shown and hidden once each, the
    // zoom back.
    m_game->SetGameInputState(CVasGame::kInputCutSceneAll);
    EXPECT_TRUE(uiIsGuiHidden());
    EXPECT_EQ(m_world->m_nCutSceneHideCount, 1);
    EXPECT_EQ(cursor->m_bShown, 0);
    EXPECT_EQ(view.m_bZoomEnabled, 1);
    m_game->SetGameInputState(CVasGame::kInputNormal);
    EXPECT_FALSE(uiIsGuiHidden());
    EXPECT_EQ(m_world->m_nCutSceneHideCount, 0);
    EXPECT_EQ(cursor->m_bShown, 1);
    EXPECT_EQ(m_game->m_nGameInputState, CVasGame::kInputNormal);

    // The keypad's repeat in and out of a dialog.
    auto keypad = [&](uint32_t key) {
        for (int i = 0; i < m_world->GetKeyRepeatCount(); ++i)
            if (m_world->GetKeyRepeatEntries()[i].m_nKeyCode == key)
                return std::pair<int, int>(m_world->GetKeyRepeatEntries()[i].m_nDelay,
                                           m_world->GetKeyRepeatEntries()[i].m_nRate);
        return std::pair<int, int>(-1, -1);
    };
    const CPellixKeyRepeatDefaults keyboard = m_app->GetKeyRepeatDefaults();
    m_game->SetGameInputState(0x502);
    EXPECT_EQ(keypad(SDLK_KP_5), std::make_pair(int(keyboard.delay), int(keyboard.rate)));
    EXPECT_EQ(keypad(SDLK_KP_0), std::make_pair(255, int(keyboard.rate))) << "keypad 0 is no digit key here";
    m_game->SetGameInputState(CVasGame::kInputNormal);
    EXPECT_EQ(keypad(SDLK_KP_5), std::make_pair(1, 1));
    m_world->SetArrowKeyRepeatFast();
    EXPECT_EQ(keypad(SDLK_LEFT), std::make_pair(1, 1));
    m_world->SetArrowKeyRepeatDefault();
    EXPECT_EQ(keypad(SDLK_UP), std::make_pair(int(keyboard.delay), int(keyboard.rate)));

    // The pointer is looked at again on the area unless the old state has
    // bit 0x4000 (normal play, -1, has it; a dialog's state has not).
    m_area->m_loaded = 1;
    m_app->m_lastMousePoint = CPoint(30, 40);
    m_area->m_pointerPosition = CPoint(-5, -5);
    m_game->SetGameInputState(CVasGame::kInputNormal);
    EXPECT_EQ(m_area->m_pointerPosition, CPoint(-5, -5));
    m_game->m_nGameInputState = 0x502;
    m_game->SetGameInputState(CVasGame::kInputNormal);
    EXPECT_EQ(m_area->m_pointerPosition, CPoint(30, 40));

    // A cut-scene entered while paused runs the clock.
    m_world->TogglePauseGame(1, 1, 0, 0, 0);
    ASSERT_EQ(m_world->m_bPaused, 1);
    m_game->SetGameInputState(CVasGame::kInputCutScene);
    EXPECT_EQ(m_game->m_worldTime.m_active, 1);
    EXPECT_EQ(m_world->m_bPaused, 0);
    m_game->SetGameInputState(CVasGame::kInputNormal);
    uiSetGuiHidden(0);
}

// Pausing alone and as the host: the feedback line with the date, the
// host's state broadcast, its rate limits after a pause and a dialog's end,
// the lockout, the picker and the cut-scene that keep it out.
TEST_F(CScreenWorldCoreTest, TheHostPausesUnderItsRulesAndTellsEveryPlayer)
{
    m_game->m_options.m_bShowDateOnPause = 1;
    EXPECT_EQ(m_world->TogglePauseGame(1, 1, 0, 1, 0), 1);
    EXPECT_EQ(m_world->m_bPaused, 1);
    const std::string dated = MessageBoxLastLine();
    EXPECT_EQ(dated.rfind(SelfName(kPaused) + ": ", 0), 0u) << dated;
    EXPECT_GT(dated.size(), SelfName(kPaused).size() + 2) << "no date after the pause text";
    m_game->m_options.m_bShowDateOnPause = 0;
    m_world->TogglePauseGame(1, 1, 0, 1, 0);
    EXPECT_EQ(MessageBoxLastLine(), SelfName(kUnpaused));

    JoinSession(true);
    m_app->m_network.ClearSentPackets();
    // Space twice within 1.5 s: the second answers "too soon".
    EXPECT_EQ(m_world->TogglePauseGame(1, 1, 0, 1, 0), 1);
    EXPECT_EQ(m_world->m_bPaused, 1);
    EXPECT_EQ(Sent('Q', 'A'), std::vector<std::string>{PauseState(0, 1, 1, 1, 1, 0)});
    EXPECT_EQ(MessageBoxLastLine(), "Host: " + SelfName(kPaused));
    PellixAdvanceTicks(1499);
    EXPECT_EQ(m_world->TogglePauseGame(1, 1, 0, 1, 0), 1);
    EXPECT_EQ(m_world->m_bPaused, 1);
    EXPECT_EQ(MessageBoxLastLine(), SelfName(kTooSoon));
    PellixAdvanceTicks(1);
    EXPECT_EQ(m_world->TogglePauseGame(1, 1, 0, 1, 0), 1);
    EXPECT_EQ(m_world->m_bPaused, 0);

    // After a dialog's end: 999 ms too soon, 1000 ms pauses.
    for (const auto& [since, pauses] : std::vector<std::pair<uint32_t, bool>>{{999, false}, {1000, true}}) {
        m_world->m_nLastDialogEndTime = int32_t(PellixGetTicks() - since);
        EXPECT_EQ(m_world->TogglePauseGame(1, 1, 0, 1, 0), 1) << since;
        EXPECT_EQ(m_world->m_bPaused, pauses ? 1 : 0) << since;
    }
    PellixAdvanceTicks(2000);
    m_world->TogglePauseGame(0, 1, 0, 0, 0);
    ASSERT_EQ(m_world->m_bPaused, 0);

    // The lockout after a dialog ignores a player's pause without a word;
    // the game's own pause still goes through.
    ClearMessageBox();
    m_world->m_nPauseLockout = 50;
    EXPECT_EQ(m_world->TogglePauseGame(1, 1, 0, 1, 0), 1);
    EXPECT_EQ(m_world->m_bPaused, 0);
    EXPECT_TRUE(MessageBoxLines().empty());
    EXPECT_EQ(m_world->TogglePauseGame(0, 1, 0, 0, 0), 1);
    EXPECT_EQ(m_world->m_bPaused, 1);
    m_world->m_nPauseLockout = 0;
    PellixAdvanceTicks(2000);
    m_world->TogglePauseGame(0, 1, 0, 0, 0);

    // A dialog state and a hard pause keep the host as it is.
    m_game->m_nGameInputState = 0x502;
    EXPECT_EQ(m_world->TogglePauseGame(0, 1, 0, 0, 0), 1);
    EXPECT_EQ(m_world->m_bPaused, 0);
    m_game->m_nGameInputState = CVasGame::kInputNormal;

    // The picker keeps everyone out; the cut-scene keeps PauseGame out.
    m_world->m_bPickParty = 1;
    EXPECT_EQ(m_world->TogglePauseGame(1, 1, 0, 1, 0), 0);
    m_world->m_bPickParty = 0;
    m_app->m_network.m_nSessionState = 0;
    m_game->m_nGameInputState = CVasGame::kInputCutScene;
    m_world->PauseGame();
    EXPECT_EQ(m_world->m_bPaused, 0);
    m_game->m_nGameInputState = CVasGame::kInputNormal;
    m_world->PauseGame();
    EXPECT_EQ(m_world->m_bPaused, 1);
}

// A client asks the host and changes nothing until the host's state
// arrives; the host applies a player's request for that player; a client
// may not lift the host's own pause; a periodic state that agrees changes
// nothing.
TEST_F(CScreenWorldCoreTest, AClientsPauseIsTheHostsAnswer)
{
    JoinSession(false);
    Permit(1, 1);
    m_app->m_network.ClearSentPackets();
    EXPECT_EQ(m_world->TogglePauseGame(1, 1, 0, 1, 0), 1);
    EXPECT_EQ(m_world->m_bPaused, 0);
    EXPECT_EQ(Sent('Q', 'R'), std::vector<std::string>{std::string("\x01\x01", 2)});

    // The host's answer names the client's player.
    EXPECT_TRUE(Deliver(0, 'Q', 'A', PauseState(0, 1, 2, 1, 1, 0)));
    EXPECT_EQ(m_world->m_bPaused, 1);
    EXPECT_EQ(MessageBoxLastLine(), "Guest: " + SelfName(kPaused));
    // A periodic state that agrees changes nothing.
    ClearMessageBox();
    EXPECT_TRUE(Deliver(0, 'Q', 'A', PauseState(0, 1, 0, 0, 0, 0)));
    EXPECT_EQ(m_world->m_bPaused, 1);
    EXPECT_TRUE(MessageBoxLines().empty());

    // The host's own pause: the client may not lift it, by a request or by
    // a change of its own, but follows the host when it does.
    EXPECT_TRUE(Deliver(0, 'Q', 'A', PauseState(0, 1, 1, 1, 1, 1)));
    EXPECT_EQ(m_world->m_bHostPaused, 1);
    m_app->m_network.ClearSentPackets();
    EXPECT_EQ(m_world->TogglePauseGame(1, 1, 0, 1, 0), 0);
    EXPECT_EQ(MessageBoxLastLine(), SelfName(kRefused));
    EXPECT_TRUE(Sent('Q', 'R').empty());
    ClearMessageBox();
    EXPECT_EQ(m_world->TogglePauseGame(0, 0, 0, 0, 0), 0);
    EXPECT_EQ(m_world->m_bPaused, 1);
    EXPECT_EQ(MessageBoxLastLine(), SelfName(kRefused));
    EXPECT_TRUE(Deliver(0, 'Q', 'A', PauseState(0, 0, 1, 1, 1, 0)));
    EXPECT_EQ(m_world->m_bPaused, 0);

    // Without the pause permission nothing is sent.
    Permit(1, 0);
    EXPECT_EQ(m_world->TogglePauseGame(1, 1, 0, 1, 0), 0);
    EXPECT_EQ(MessageBoxLastLine(), SelfName(kRefused));
    EXPECT_TRUE(Sent('Q', 'R').empty());

    // Short frames are refused with a line naming the packet.
    for (const auto& [minor, name] : std::vector<std::pair<char, std::string>>{{'A', "Pause state"}}) {
        LogCapture log;
        EXPECT_FALSE(Deliver(0, 'Q', minor, std::string("\x01\x01", 2)));
        EXPECT_TRUE(log.Contains(name)) << name;
    }
    LogCapture log;
    EXPECT_FALSE(Deliver(0, 'p', 'P', ""));
    EXPECT_TRUE(log.Contains("Party pick end"));

    // On the host: a player's request is applied for that player, once.
    JoinSession(true);
    Permit(1, 1);
    m_app->m_network.ClearSentPackets();
    m_world->m_nLastPauseTime = -1;
    EXPECT_TRUE(Deliver(1, 'Q', 'R', std::string("\x01\x01", 2)));
    EXPECT_EQ(m_world->m_bPaused, 1);
    EXPECT_EQ(Sent('Q', 'A'), std::vector<std::string>{PauseState(0, 1, 2, 1, 1, 0)});
    EXPECT_FALSE(Deliver(1, 'Q', 'R', std::string("\x01\x01", 2))) << "the state it asks for is there";
    {
        LogCapture shortLog;
        EXPECT_FALSE(Deliver(1, 'Q', 'R', std::string("\x01", 1)));
        EXPECT_TRUE(shortLog.Contains("Pause request"));
    }
    Permit(1, 0);
    PellixAdvanceTicks(2000);
    EXPECT_FALSE(Deliver(1, 'Q', 'R', std::string("\x01\x00", 2)));
    EXPECT_EQ(m_world->m_bPaused, 1);

    // Every 450 updates the host sends its state again, as no toggle.
    m_app->m_network.ClearSentPackets();
    m_world->m_nPauseStateResendCounter = 2;
    m_world->UpdateGameState(0);
    EXPECT_TRUE(Sent('Q', 'A').empty());
    m_world->UpdateGameState(0);
    EXPECT_EQ(Sent('Q', 'A'), std::vector<std::string>{PauseState(0, 1, 1, 0, 0, 0)});
    EXPECT_EQ(m_world->m_nPauseStateResendCounter, 450);
    m_app->m_network.m_nSessionState = 0;
}

// The host tells the players the game time whenever the running clock
// reaches a multiple of 450 ticks; a client never does.
TEST_F(CScreenWorldCoreTest, TheHostSendsTheGameTimeAtEveryMultipleOf450Ticks)
{
    for (const bool host : {true, false}) {
        SCOPED_TRACE(host ? "host" : "client");
        JoinSession(host);
        m_world->m_nPauseStateResendCounter = 1000;
        m_game->m_worldTime.StartTime();
        m_game->m_worldTime.m_gameTime = 898;
        std::vector<std::string> sent;
        for (int update = 0; update < 3; ++update) {
            m_app->m_network.ClearSentPackets();
            m_world->UpdateGameState(0);
            for (const std::string& payload : Sent('T', 't')) {
                ASSERT_GE(payload.size(), 2u);
                sent.push_back(std::to_string(m_game->m_worldTime.m_gameTime) + ":" +
                               std::to_string(uint8_t(payload[0]) | uint8_t(payload[1]) << 8));
            }
        }
        EXPECT_EQ(m_game->m_worldTime.m_gameTime, 901u);
        EXPECT_EQ(sent, host ? std::vector<std::string>{"900:900"} : std::vector<std::string>{});
    }
    m_app->m_network.m_nSessionState = 0;
}

// The quick save refused while a dialog forbids saving shows the reason
// alone (name colour 0, text colour 0xFF) and writes no folder.
TEST_F(CScreenWorldCoreTest, AQuickSaveRefusedByADialogShowsItsReasonAndWritesNothing)
{
    m_game->m_nGameInputState = 0x502;
    const std::string name = m_game->m_sLastSaveName.GetString();
    RunLua("worldScreen:OnQuickSaveButtonClick(false)");
    ASSERT_FALSE(m_world->m_dialogLines.empty());
    EXPECT_EQ(m_world->m_dialogLines.back().m_nameColor, 0u);
    EXPECT_EQ(m_world->m_dialogLines.back().m_textColor, 0xFFu);
    EXPECT_FALSE(std::filesystem::exists(m_home.Path() + "/save/Quick-Save"));
    EXPECT_EQ(std::string(m_game->m_sLastSaveName.GetString()), name);
    m_game->m_nGameInputState = CVasGame::kInputNormal;
}
