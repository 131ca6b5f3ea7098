// The lobby on one machine: the slot functions and session data it hands
// the menus, the `multiplayer` table, the state texts it posts and the
// refresh that skips every tenth update.

#include "tests/tarvon/screens/ConnectionFixture.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CSessionSettings.h"
#include "tests/support/MessageBoxText.h"
#include "tests/support/SelfNamingStrings.h"
#include "tests/support/SessionByHand.h"

#include <cstring>

namespace {

// Drives the lobby screen of a one-machine session and reads back what it publishes. The setup
// swaps the menus' Lua functions for recorders that fill the global `calls`, then makes player
// "Ada" the host. A test changes session, settings or character fields, calls a lobby method or
// its Lua binding, and compares the Lua globals `calls` and `multiplayer`, the message box or the
// settings. Field changes show in Lua after the next lobby call, so the order of set, call and
// read matters. Slots count from 0 in C++ and from 1 in the Lua tables.
class CScreenMultiPlayerTest : public ConnectionScreensTest {
protected:
    void SetUp() override
    {
        ConnectionScreensTest::SetUp();
        // The menus' slot functions record what they were given.
        Lua("calls = { player = {}, character = {}, cleared = {}, matched = {} }\n"
            "function updateMultiplayerPlayerSlot(n, k, v) calls.player[n] = calls.player[n] or {}; calls.player[n][k] = v end\n"
            "function clearPlayerSlot(n, keep) calls.cleared['p' .. n] = keep end\n"
            "function updateMultiplayerCharacterSlot(n, k, v) calls.character[n] = calls.character[n] or {}; calls.character[n][k] = v end\n"
            "function clearCharacterSlot(n, keep) calls.cleared['c' .. n] = keep end\n"
            "function chapterText() return 'Chapter ' .. chapter end\n"
            "function matchMultiplayerGameType(t) calls.matched[#calls.matched + 1] = t end\n"
            "function updateMultiplayerSessionData(name, kind, chapterName, time, difficulty)\n"
            "  calls.session = { name = name, kind = kind, chapter = chapterName, time = time, difficulty = difficulty } end\n");
        // A hosted session with the own player in slot 0.
        m_net->m_nSessionState = 1;
        m_net->m_bHosting = 1;
        SetLocalSlot(*m_net, 0);
        SetSessionSlot(*m_net, 0, 1, "Ada");
        m_net->m_sSessionName = "Evening";
        // Upper case here lets the game type check see the lower-casing as well as the cut: this
        // string has to become "kqyt-main", without the hyphen before the "v".
        m_net->m_sGameVersion = "KQYT-MAIN-v1.0.0";
    }
    // Overwrites the variable in place when the game already has it and falls back to SetGlobal
    // otherwise, so a test can set the same name again and again.
    void SetVariable(const char* name, int32_t value)
    {
        if (CVariable* variable = m_game->m_variables.Find(CString(name)))
            variable->m_intValue = value;
        else
            SetGlobal(name, value);
    }
    // May give null for a slot without a creature, which is why the tests assert on it before they
    // use it.
    CGameSprite* Member(int slot) { return m_game->GetPartyMember(slot); }
    // A reference into the running game, not a copy: what a test writes here is what the lobby
    // reads next, and changes made by the lobby can be checked through it.
    CSessionSettings& Settings() { return m_game->m_multiplayerSettings; }
};

TEST_F(CScreenMultiPlayerTest, ColourNumbersGiveTheirFixedRgbTexts)
{
    const struct {
        uint8_t colour;
        const char* text;
    } cases[] = {{0, "7b7174"}, {27, "00fcff"}, {74, "ffffff"}};
    for (const auto& c : cases) {
        // Six hex digits and the terminating zero. GetColorText is given no length, so the
        // caller's buffer must have room for all seven bytes.
        char text[7];
        CScreenMultiPlayer::GetColorText(c.colour, text);
        // The cast makes a failure print the colour as a number; a uint8_t would be streamed as a
        // character.
        EXPECT_STREQ(text, c.text) << int(c.colour);
    }
}

TEST_F(CScreenMultiPlayerTest, UpdateSlotsLuaPublishesPlayersCharactersAndSessionData)
{
    ASSERT_NE(Member(0), nullptr);
    ASSERT_NE(Member(1), nullptr);
    // Entry 2 of the colours is the one published for a character. The two members get different
    // values, 74 for "ffffff" and 0 for "7b7174", so mixed-up rows would be noticed.
    Member(0)->m_baseStats.m_colors[2] = 74;
    Member(1)->m_baseStats.m_colors[2] = 0;
    // Gives character slot 1 to player slot 0. Lua later reads this as character[2] with player
    // "1".
    Settings().SetCharacterController(1, 0, 0, 0);
    Settings().m_characterReady[1] = 1;
    m_lobby->UpdateSlotsLua();
    EXPECT_EQ(LuaText("multiplayerLocalPlayerID"), "1");
    EXPECT_EQ(LuaText("calls.player[1].name"), "Ada");
    EXPECT_EQ(LuaText("calls.player[1].id"), "1");
    // Just player slot 0 is filled, so the other five must be cleared with keep as false. A slot
    // that was not cleared would read "nil" instead.
    for (int n = 2; n <= 6; ++n)
        EXPECT_EQ(LuaText("calls.cleared.p" + std::to_string(n)), "false") << n;
    EXPECT_EQ(LuaText("calls.character[1].color"), "ffffff");
    EXPECT_EQ(LuaText("calls.character[2].color"), "7b7174");
    EXPECT_EQ(LuaText("calls.character[1].name"), std::string(Member(0)->GetName().GetString()));
    EXPECT_EQ(LuaText("calls.character[2].ready"), "true");
    EXPECT_EQ(LuaText("calls.character[1].ready"), "false");
    EXPECT_EQ(LuaText("calls.character[2].player"), "1");
    EXPECT_EQ(LuaText("calls.cleared.c3"), "false");
    EXPECT_EQ(LuaText("calls.character[3].inprogress"), "false");
    // The host's game type is its version string up to the "v".
    EXPECT_EQ(std::string(Settings().m_gameType.GetString()), "kqyt-main");
    EXPECT_EQ(LuaText("calls.session.name"), "Evening");
    // The chapterText stub joins the Lua global `chapter` to its text, and joining nil is a Lua
    // error, so `chapter` has to hold 1 by the time the function runs.
    EXPECT_EQ(LuaText("calls.session.chapter"), "Chapter 1");
    EXPECT_FALSE(LuaText("calls.session.time").empty());
    // The host sets the game type itself and has nothing to match, so the recorder's list stays
    // empty and its first entry reads nil.
    EXPECT_EQ(LuaText("calls.matched[1]"), "nil");
}

TEST_F(CScreenMultiPlayerTest, AClientWithAnotherGameTypeMatchesTheHostsOnce)
{
    m_net->m_bHosting = 0;
    // Differs from the "kqyt-main" that the own version string gives, which is what makes the
    // client ask for a match.
    Settings().m_gameType = "kqyt-hills";
    m_lobby->UpdateSlotsLua();
    // The Lua matching function is a mere recorder here, so it is the lobby that stores
    // "kqyt-hills" as its own version during the first update. The second update then finds both
    // sides equal and must not ask again.
    m_lobby->UpdateSlotsLua();
    EXPECT_EQ(LuaText("#calls.matched"), "1");
    EXPECT_EQ(LuaText("calls.matched[1]"), "kqyt-hills");
    EXPECT_EQ(std::string(m_net->m_sGameVersion.GetString()), "kqyt-hills");
}

TEST_F(CScreenMultiPlayerTest, TheGameTypeIsTheVersionCutBeforeItsLastV)
{
    // A campaign name in the version string may hold a "v" of its own.
    m_net->m_sGameVersion = "KQYT-vale-v1.0.0";
    // Still the host at this point, so this update writes the game type. A cut at the first "v"
    // would lose "vale"; the last one leaves "kqyt-vale".
    m_lobby->UpdateSlotsLua();
    EXPECT_EQ(std::string(Settings().m_gameType.GetString()), "kqyt-vale");
    // A client of the same version has nothing to match.
    m_net->m_bHosting = 0;
    // Relies on the host's update above: the settings keep "kqyt-vale", and the client derives the
    // same text from its unchanged version.
    m_lobby->UpdateSlotsLua();
    EXPECT_EQ(LuaText("#calls.matched"), "0");
}

TEST_F(CScreenMultiPlayerTest, DifficultyComesFromTheGameVariablesWithNightmareWinning)
{
    // Story mode replaces the plain difficulty with 1 and nightmare mode gives 7. The third case
    // sets both, and 7 must win over 1.
    const struct {
        int32_t difficulty, story, nightmare, expected;
    } cases[] = {{3, 0, 0, 3}, {3, 1, 0, 1}, {3, 1, 1, 7}, {2, 0, 1, 7}};
    // Each pass writes all three variables, so no mode stays switched on from the case before.
    for (const auto& c : cases) {
        SetVariable("GameDifficulty", c.difficulty);
        SetVariable("QV_STORY_MODE", c.story);
        SetVariable("QV_NIGHTMARE_MODE", c.nightmare);
        m_lobby->UpdateSlotsLua();
        EXPECT_EQ(LuaText("calls.session.difficulty"), std::to_string(c.expected));
    }
}

TEST_F(CScreenMultiPlayerTest, TheMultiplayerTableFollowsTheSlotsAndTheImportSetting)
{
    // This is the flag for loaded characters; the character row test below drives its `loaded`
    // column through it.
    Settings().m_lobbyFlag = 1;
    m_lobby->m_nScreenState = 1;
    // The stored setting and the menu's number run in opposite directions: 7 is published as 0, 3
    // as 1 and 1 as 2, while a stored 0 becomes -1.
    const struct {
        uint8_t setting;
        const char* value;
    } imports[] = {{7, "0"}, {3, "1"}, {1, "2"}, {0, "-1"}};
    for (const auto& c : imports) {
        Settings().SetImportSetting(c.setting);
        m_lobby->RefreshSlots();
        EXPECT_EQ(LuaText("multiplayer.importsetting"), c.value) << int(c.setting);
    }
    EXPECT_EQ(LuaText("#multiplayer.player"), "1");
    EXPECT_EQ(LuaText("multiplayer.player[1].name"), "Ada");
    EXPECT_EQ(LuaText("multiplayer.donebuttonclickable"), "false");

    // A filled slot without its character keeps the own player unlisted;
    // once no such slot is left it is listed.
    for (int slot = 0; slot < 6; ++slot)
        Settings().SetCharacterController(slot, 0, 0, 0);
    Settings().m_characterStatus[0] = 1;
    Settings().m_characterStatus[1] = 1;
    // Slot 4 is marked as filled but gets no character, and it belongs to the own player through
    // the loop above. That one slot holds back the listing.
    Settings().m_characterStatus[4] = 1;
    Settings().SetPlayerListed(1, 0, 0);
    // RefreshSlots does more than publish: it also decides whether the own player becomes listed,
    // so the settings are checked after it and not just the Lua table.
    m_lobby->RefreshSlots();
    EXPECT_FALSE(Settings().IsPlayerListed(1));
    // With slot 4 open again, the filled slots left are 0 and 1, and the next refresh may list the
    // player.
    Settings().m_characterStatus[4] = 0;
    m_lobby->RefreshSlots();
    EXPECT_TRUE(Settings().IsPlayerListed(1));
}

TEST_F(CScreenMultiPlayerTest, TheCharacterRowsFollowStatusOwnerPermissionAndEngineState)
{
    // Bo (player 2) joins in player slot 1; the rows below are either the
    // host's view or Bo's. Each case sets up character slot 1 (the second
    // row) and reads what the lobby published for it.
    SetSessionSlot(*m_net, 1, 2, "Bo");
    CGameSprite* character = Member(1);
    ASSERT_NE(character, nullptr);
    // Kept because the cases below overwrite the slot's character id with a missing or an empty
    // one, and the real id is needed again.
    const int32_t characterId = m_game->GetCharacterSlotId(1);
    // A character of character creation: no long-name reference, only its
    // own name.
    character->m_baseStats.m_name = 0xFFFFFFFFu;
    character->m_sName = "Tamsin";
    const std::string characterName = "Tamsin";
    // What the slot's character id is set to: the real id, an id that belongs to no character, or
    // -1 for none. With status 1 the last two give different texts, 0xF003CD and 0xF0044B.
    enum Content { kCharacter, kMissing, kEmpty };
    // What the slot shows: its character's name, one of the lobby's texts,
    // or "" (nothing stored: not loaded, or waiting for characters).
    constexpr uint32_t kName = 1;
    constexpr uint32_t kUnstored = 0;
    // The fields down to `controller` are the input of a case; `text` and the four flags after it
    // are what the lobby must publish for that input.
    const struct {
        bool client, assign;
        int state;
        bool loaded, waiting;
        // Status 0 shows 0xF00460 and status 2 shows 0xF003A5 whatever the slot contains, the
        // latter with nothing clickable. Under status 1 the content decides the text.
        uint8_t status;
        Content content;
        // The name can be clicked on a renameable character until it is ready: the first and third
        // cases differ in `ready` alone, and the click is lost.
        bool renameable, ready;
        int32_t controller;
        uint32_t text;
        // `readyClick` needs state 1, status 1, loaded characters with no waiting, something in
        // the slot and the local player as its controller. `portrait` does not ask who the
        // controller is, and `controlled` needs the host or a client with the permission.
        bool name, readyClick, portrait, controlled;
    } cases[] = {
        // The host, before the game, for its own slot.
        {false, false, 1, true, false, 1, kCharacter, true, false, 1, kName, true, true, true, true},
        {false, false, 1, true, false, 1, kCharacter, false, false, 1, kName, false, true, true, true},
        {false, false, 1, true, false, 1, kCharacter, true, true, 1, kName, false, true, true, true},
        {false, false, 1, true, false, 1, kMissing, false, false, 1, 0xF003CD, true, true, true, true},
        {false, false, 1, true, false, 1, kEmpty, false, false, 1, 0xF0044B, false, false, false, false},
        {false, false, 1, true, false, 0, kEmpty, false, false, 1, 0xF00460, true, false, false, true},
        {false, false, 1, true, false, 0, kCharacter, true, false, 1, 0xF00460, true, false, false, true},
        {false, false, 1, true, false, 2, kEmpty, false, false, 1, 0xF003A5, false, false, false, false},
        {false, false, 1, true, false, 2, kCharacter, true, false, 1, 0xF003A5, false, false, false, false},
        {false, false, 1, false, false, 1, kCharacter, true, false, 1, kUnstored, false, false, false, false},
        {false, false, 1, true, true, 1, kCharacter, true, false, 1, kUnstored, true, false, false, true},
        // The host for Bo's slot: only the controller can be changed.
        {false, false, 1, true, false, 1, kCharacter, true, false, 2, kName, false, false, true, true},
        // The host over a running game.
        {false, false, 2, true, false, 1, kCharacter, true, false, 1, kName, false, false, true, true},
        {false, false, 2, true, false, 0, kEmpty, false, false, 1, 0xF00460, false, false, false, false},
        {false, false, 2, false, false, 1, kCharacter, true, false, 1, kUnstored, false, false, false, false},
        // Bo, with and without permission 6, for its own slot and the host's.
        {true, false, 1, true, false, 1, kCharacter, true, false, 2, kName, true, true, true, false},
        {true, true, 1, true, false, 1, kCharacter, true, false, 2, kName, true, true, true, true},
        {true, false, 1, true, false, 1, kCharacter, true, false, 1, kName, false, false, true, false},
        {true, true, 1, true, false, 0, kEmpty, false, false, 1, 0xF00460, false, false, false, true},
        {true, false, 1, true, false, 0, kEmpty, false, false, 2, 0xF00460, true, false, false, false},
        {true, true, 2, true, false, 1, kCharacter, true, false, 1, kName, false, false, true, true},
        {true, false, 2, true, false, 1, kCharacter, true, false, 2, kName, false, false, true, false},
    };
    int row = 0;
    for (const auto& c : cases) {
        // Adds the position in the table, counted from 0, to a failure message, since the cases
        // have no names.
        SCOPED_TRACE("case " + std::to_string(row++));
        m_net->m_bHosting = c.client ? 0 : 1;
        SetLocalSlot(*m_net, c.client ? 1 : 0);
        const int own = c.client ? 1 : 0;
        // Wipes the local player's permissions first, so the one set on the next line is the sole
        // one in force and none is left from an earlier case.
        memset(Settings().m_permissions[own], 0, PERMISSION_COUNT);
        Settings().m_permissions[own][PERMISSION_LEADER] = c.assign ? 1 : 0;
        m_lobby->m_nScreenState = c.state;
        Settings().m_lobbyFlag = c.loaded ? 1 : 0;
        Settings().m_bWaitingForCharacters = c.waiting ? 1 : 0;
        Settings().m_characterStatus[1] = c.status;
        Settings().m_characterReady[1] = c.ready ? 1 : 0;
        Settings().m_characterControllers[1] = c.controller;
        m_game->m_characters[1] = c.content == kCharacter ? characterId : c.content == kMissing ? 0x7FFF0000 : -1;
        // Sets or clears the single bit 0x800 and leaves the creature's other flags as they were.
        character->m_creatureFlags = c.renameable ? character->m_creatureFlags | 0x800u : character->m_creatureFlags & ~0x800u;
        // Empties the name kept from the previous case. The kUnstored cases expect "", and an old
        // text would otherwise still be there when the lobby stores nothing.
        m_lobby->m_slotNames[1] = "";
        m_lobby->RefreshSlots();
        const std::string text = c.text == kName ? characterName : c.text == kUnstored ? "" : SelfName(c.text);
        EXPECT_EQ(LuaText("multiplayer.character[2].name"), text);
        EXPECT_EQ(LuaText("multiplayer.character[2].nameclickable"), c.name ? "true" : "false");
        EXPECT_EQ(LuaText("multiplayer.character[2].readyclickable"), c.readyClick ? "true" : "false");
        EXPECT_EQ(LuaText("multiplayer.character[2].portraitclickable"), c.portrait ? "true" : "false");
        EXPECT_EQ(LuaText("multiplayer.character[2].controlledclickable"), c.controlled ? "true" : "false");
        // The row names its controller whether or not it can be changed: player id 2 is Bo, and
        // the other id used here, 1, is Ada.
        EXPECT_EQ(LuaText("multiplayer.character[2].controlled"), c.controller == 2 ? "Bo" : "Ada");
        // This table holds ready as 1 or 0, unlike updateMultiplayerCharacterSlot, which is given
        // true or false.
        EXPECT_EQ(LuaText("multiplayer.character[2].ready"), c.ready ? "1" : "0");
        // Both players are listed, in slot order, with their permissions.
        EXPECT_EQ(LuaText("#multiplayer.player"), "2");
        EXPECT_EQ(LuaText("multiplayer.player[2].name"), "Bo");
        // The local player's own row: 1 for the host, 2 for Bo.
        EXPECT_EQ(LuaText("multiplayer.player[" + std::to_string(own + 1) + "].permissions[6]"),
                  c.assign ? "true" : "false");
    }
    // The first row's controller is never offered, even to the host.
    m_net->m_bHosting = 1;
    // The last case left Bo as a client in state 2. The lines from here bring back the host before
    // the game, with a filled slot of its own, so a refused controller can come from nothing but
    // the row being the first.
    SetLocalSlot(*m_net, 0);
    m_lobby->m_nScreenState = 1;
    Settings().m_lobbyFlag = 1;
    Settings().m_bWaitingForCharacters = 0;
    Settings().m_characterStatus[0] = 1;
    Settings().m_characterControllers[0] = 1;
    m_lobby->RefreshSlots();
    EXPECT_EQ(LuaText("multiplayer.character[1].controlledclickable"), "false");
    EXPECT_EQ(LuaText("multiplayer.character[1].portraitclickable"), "true");
    // A character with a long-name reference shows that text.
    m_game->m_characters[1] = characterId;
    Settings().m_characterStatus[1] = 1;
    // A reference other than 0xFFFFFFFF takes precedence over the creature's own name, so "Tamsin"
    // is no longer shown.
    character->m_baseStats.m_name = 5;
    m_lobby->RefreshSlots();
    EXPECT_EQ(LuaText("multiplayer.character[2].name"), SelfName(5));
}

TEST_F(CScreenMultiPlayerTest, NotifySessionStatePostsTheWaitingAndNotLoadedTexts)
{
    // Drops lines posted earlier, so whatever is found below comes from this call.
    ClearMessageBox();
    Settings().m_bWaitingForCharacters = 1;
    Settings().m_lobbyFlag = 0;
    m_lobby->NotifySessionState(1);
    std::string text;
    for (const std::string& line : MessageBoxLines())
        text += line + "\n";
    const size_t waiting = text.find(SelfName(0xF004D1));
    // Stops the test here if the text is missing, because the position found is where the next
    // search starts.
    ASSERT_NE(waiting, std::string::npos) << text;
    // Searching from the first text onwards also checks the order: 0xF004D2 must come after
    // 0xF004D1.
    EXPECT_NE(text.find(SelfName(0xF004D2), waiting), std::string::npos) << text;
    // Loaded and not waiting: nothing to say.
    ClearMessageBox();
    Settings().m_bWaitingForCharacters = 0;
    Settings().m_lobbyFlag = 1;
    m_lobby->NotifySessionState(1);
    EXPECT_TRUE(MessageBoxLines().empty());
}

TEST_F(CScreenMultiPlayerTest, TheLoadedFlagIsAnnouncedOnceAndTheRefreshSkipsEveryTenthUpdate)
{
    m_app->SelectEngine(m_lobby);
    m_lobby->m_nScreenState = 1;
    ClearMessageBox();
    Settings().m_lobbyFlag = 1;
    // Loaded now but not yet seen as loaded: this difference is what the lobby announces.
    m_lobby->m_bLoadedSeen = 0;
    // 10 and 20 are multiples of ten and must skip the refresh, while 11 must do it.
    for (int32_t count : {10, 11, 20}) {
        // Removing the table shows whether the update refreshed: it exists again after a refresh
        // and stays nil after a skipped one.
        Lua("multiplayer = nil");
        m_app->m_nUpdateCount = count;
        m_lobby->OnUpdate();
        EXPECT_EQ(LuaText("multiplayer == nil"), count % 10 == 0 ? "true" : "false") << count;
    }
    size_t announced = 0;
    for (const std::string& line : MessageBoxLines())
        announced += line.find(SelfName(0xF0044A)) != std::string::npos;
    // Three updates ran with the flag set, yet the text may appear once, so the lobby has to
    // remember that it has announced it.
    EXPECT_EQ(announced, 1u);
}

TEST_F(CScreenMultiPlayerTest, TheLobbyMenusReachItsButtonsThroughMultiplayerScreen)
{
    // A second player in slot 1 and a filled, loaded slot 2 of the host.
    SetSessionSlot(*m_net, 1, 2, "Bo");
    Settings().m_lobbyFlag = 1;
    Settings().m_characterStatus[1] = CSessionSettings::kStatusInPlay;
    Settings().SetCharacterController(1, 0, 0, 0);
    m_lobby->m_nScreenState = 1;
    EXPECT_EQ(LuaText("multiplayerScreen:GetEngineState()"), "1");

    // The menu's number is translated back on the way in: 1 is stored as 3, the reverse of what
    // the `multiplayer` table publishes.
    Lua("multiplayerScreen:SetImportSetting(1)");
    EXPECT_EQ(Settings().GetImportSetting(), 3);
    Lua("multiplayerScreen:SetModifiedCharacterSlot(4)");
    EXPECT_EQ(m_lobby->m_nModifiedCharacterSlot, 4);
    // Acts on the slot chosen by SetModifiedCharacterSlot, so that call must come first. Player
    // slot 1 is Bo, and character slot 4 therefore ends up with player id 2.
    Lua("multiplayerScreen:OnPlayerSelection(1)");
    EXPECT_EQ(Settings().GetCharacterControllerId(4), 2);
    Lua("multiplayerScreen:SetCharacterSlot(5)");
    EXPECT_EQ(m_lobby->m_nCharacterSlot, 5);
    // The old value is kept because the button flips the permission; the check is for a change,
    // not for a certain value.
    const uint8_t store = Settings().GetPermission(1, PERMISSION_STORE);
    Lua("multiplayerScreen:OnPermissionButtonClick(1, 0)");
    EXPECT_NE(Settings().GetPermission(1, PERMISSION_STORE), store);
    // Works because of the setup above: slot 1 is filled, loaded and controlled by the host, and
    // the screen is in state 1.
    Lua("multiplayerScreen:OnReadyButtonClick(1)");
    EXPECT_EQ(Settings().GetCharacterReady(1), 1);
    Lua("multiplayerScreen:ToggleListenToJoin()");
    EXPECT_EQ(Settings().m_acceptJoins, 0);

    // Arguments that are not numbers raise the binding's error and change
    // nothing; numbers out of range are refused by the screen.
    EXPECT_NE(LuaText("multiplayerScreen:OnReadyButtonClick('one')").find("error"), std::string::npos);
    EXPECT_NE(LuaText("multiplayerScreen:OnPermissionButtonClick(1)").find("error"), std::string::npos);
    // Had the failed call still pressed the button, the flag would have flipped back to 0.
    EXPECT_EQ(Settings().GetCharacterReady(1), 1);
    // 1e12 is a valid Lua number but too large for a 32-bit slot, and -7 below is negative. Both
    // slots must keep the 5 and 4 set earlier.
    Lua("multiplayerScreen:SetCharacterSlot(1e12)");
    Lua("multiplayerScreen:SetModifiedCharacterSlot(-7)");
    EXPECT_EQ(m_lobby->m_nCharacterSlot, 5);
    EXPECT_EQ(m_lobby->m_nModifiedCharacterSlot, 4);
}

} // namespace
