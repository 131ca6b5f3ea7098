/*
 * Checks the settings record a session's host shares with its clients, and the rules for who may
 * change it. Start builds a four-machine session with the application in a chosen slot. Tests then
 * call setters or apply a frame made by the data kit writer, and judge the result by the stored
 * fields, the marshalled bytes and the packets the machine queued. Slot 0 makes the application
 * the host, whose setters change the settings directly; slot 1 makes it a client, whose setters
 * mostly send requests. Packet counts add up within a test until ClearSentPackets is called.
 */
#include "tarvon/messages/CSessionSettings.h"

#include "pellix/lua/PellixLua.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tests/support/SessionHarness.h"
#include "tests/support/TarvonAppSupport.h"
#include "tools/datakit/SessionSettingsWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

extern "C" {
#include <lua.h>
#include "tests/support/SessionByHand.h"
}

namespace {

// The application's machine is player `local` + 1 of a four-machine session
// (player 1 in slot 0 hosts); the other machines are bare network objects.
class SessionFixture : public TarvonAppTest {
protected:
    // Must run before a test touches m_game or m_settings, which are null until then.
    void Start(int local)
    {
        MakeWithEngines();
        m_game = m_app->m_pGame;
        m_settings = &m_game->m_multiplayerSettings;
        // The position in this list is the session slot, so the application's network has to go in
        // at index `local` among the bare peers.
        std::vector<CNetwork*> machines;
        for (int i = 0; i < 4; ++i) {
            if (i == local) {
                machines.push_back(&m_app->m_network);
            } else {
                m_peers[i] = std::make_unique<CNetwork>();
                machines.push_back(m_peers[i].get());
            }
        }
        m_harness = std::make_unique<CSessionHarness>(machines);
        // Comes after the harness has formed the session, because the reset writes the host's
        // player id into the character controllers. The packets are cleared last, so that each
        // test counts from zero.
        m_settings->ResetPermissions();
        m_app->m_network.ClearSentPackets();
    }
    void TearDown() override
    {
        // The harness was given raw pointers to the application's network, so it goes before the
        // base class takes the application down.
        m_harness.reset();
        TarvonAppTest::TearDown();
    }
    // Packets of the pair this machine sent, oldest first.
    std::vector<const CNetwork::CPacket*> Sent(uint8_t major, uint8_t minor) const
    {
        // The result points at packets of the network's own list: read them before the next
        // ClearSentPackets.
        std::vector<const CNetwork::CPacket*> found;
        const CPtrList& list = m_app->m_network.GetSentPackets();
        // GetNext returns the packet at p and moves p on, hence no step in the loop header.
        for (POSITION p = list.GetHeadPosition(); p;) {
            auto* packet = static_cast<const CNetwork::CPacket*>(list.GetNext(p));
            if (packet->m_major == major && packet->m_minor == minor)
                found.push_back(packet);
        }
        return found;
    }
    std::string Record()
    {
        // Marshal allocates the buffer and the caller frees it with delete[]. The call is not a
        // pure read: it also clears the pending reset mark, so two calls in a row can differ.
        uint8_t* record = nullptr;
        uint32_t size = 0;
        m_settings->Marshal(&record, &size);
        std::string bytes(reinterpret_cast<const char*>(record), size);
        delete[] record;
        return bytes;
    }
    // Takes a whole frame with its 3 leading bytes, while Record returns the bare record without
    // them.
    bool Apply(const std::string& frame)
    {
        return m_settings->Unmarshal(reinterpret_cast<const uint8_t*>(frame.data()), uint32_t(frame.size()));
    }

    CVasGame* m_game = nullptr;
    CSessionSettings* m_settings = nullptr;
    std::unique_ptr<CNetwork> m_peers[4];
    // Declared after m_peers, so that it is destroyed before the networks it points to even if
    // TearDown did not reset it.
    std::unique_ptr<CSessionHarness> m_harness;
};

using CSessionSettingsTest = SessionFixture;

TEST_F(CSessionSettingsTest, RecordMatchesTheHandBuiltOne)
{
    Start(0);
    EXPECT_EQ(CSessionSettings::GetRecordSize(), 7u * 8 + 186);
    SetSessionSlot(m_app->m_network, 3, 0, ""); // slot 3 inactive: written as id 0
    // Listed ids take the first free place and have nothing to do with session slots: ids 1 and 3
    // fill places 0 and 1, as the expected entries below show.
    m_settings->SetPlayerListed(1, 1, 0);
    m_settings->SetPlayerListed(3, 1, 0);
    m_settings->SetPermission(2, PERMISSION_PAUSE, 1, 0);
    m_settings->m_characterStatus[1] = 1;
    m_settings->m_characterControllers[1] = 3;
    m_settings->m_partyArea = "AR0100LONGER"; // 12 characters travel as 8
    m_settings->m_saveName = "000000003-A long save name beyond thirty";
    m_settings->m_gameType = "kq2morvek-arena";
    m_settings->m_resetCharacters = 1;
    m_game->m_options.m_nDifficultyLevel = 3;
    m_game->m_options.m_gore = 2;
    m_game->m_options.m_bMemoryAccess = 1;

    datakit::SessionSettingsRecord expected;
    for (int j = 0; j < 6; ++j) {
        datakit::SessionPlayerEntry& entry = expected.players[j];
        // Slots 0 to 2 hold players 1 to 3. Slot 3 was made inactive and slots 4 and 5 never had a
        // player, so all three are written as id 0 with the default permissions, where only byte 7
        // is 1.
        entry.slotPlayerId = j < 3 ? j + 1 : 0;
        memset(entry.permissions, j == 0 ? 1 : 0, 8);
        entry.permissions[7] = 1;
    }
    expected.players[2].permissions[PERMISSION_PAUSE] = 1;
    expected.players[0].listedId = 1;
    expected.players[1].listedId = 3;
    expected.resetCharacters = 1;
    for (int32_t& controller : expected.controllers)
        controller = 1;
    expected.controllers[1] = 3;
    expected.status[1] = 1;
    // One more than the option's level 3.
    expected.difficulty = 4;
    expected.gore = 2;
    expected.memoryAccess = 1;
    expected.partyArea = "AR0100LONGER";
    expected.saveName = "000000003-A long save name beyond thirty";
    expected.gameType = "kq2morvek-arena";
    const std::string frame = datakit::SessionSettingsFrame(expected);
    EXPECT_EQ(Record(), frame.substr(3));
    // The reset mark travels once.
    EXPECT_EQ(Record()[130], 0);

    struct Difficulty {
        int32_t story, nightmare, level, expected;
    } difficulties[] = {{1, 0, 3, 1}, {0, 0, 3, 4}, {0, 1, 5, 7}};
    // Story mode gives 1 whatever the level is, and otherwise the level goes out plus one (3
    // becomes 4). Nightmare gives 7 where level 5 alone would have given 6.
    for (const Difficulty& d : difficulties) {
        m_game->m_options.m_bStoryMode = d.story;
        m_game->m_options.m_bNightmareMode = d.nightmare;
        m_game->m_options.m_nDifficultyLevel = d.level;
        const std::string record = Record();
        EXPECT_EQ(uint8_t(record[179]), d.expected);
    }
    // In an arena game every permission byte is 1 but the character info.
    m_game->m_bDeathmatch = 1;
    // The first player's eight permission bytes start at byte 2 of the record, after the id.
    const std::string arena = Record();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(arena[2 + i], i == PERMISSION_CHARACTER_INFO ? 0 : 1) << i;
    m_game->m_bDeathmatch = 0;
}

TEST_F(CSessionSettingsTest, UnmarshalAppliesTheHostsRecord)
{
    Start(1); // this machine is player 2 in slot 1
    CNetwork& network = m_app->m_network;
    SetSessionSlot(network, 3, 0, ""); // player 4 has no active slot here
    datakit::SessionSettingsRecord record;
    // An entry's permissions go to whichever local slot holds its player id, but its listed id
    // stays at the entry's own place. The entries are out of slot order on purpose: entry 0 names
    // player 3 and lands in slot 2, entry 2 names this machine.
    record.players[0] = {3, {1, 1, 0, 0, 1, 0, 0, 1}, 1, 0};
    record.players[1] = {4, {1, 0, 1, 0, 1, 0, 1, 1}, 4, 0};
    record.players[2] = {2, {0, 1, 0, 1, 0, 1, 0, 1}, 2, 0};
    // A kick id stands on its own: this entry names no player of its own, yet player 3 is removed.
    record.players[3].kickId = 3;
    ASSERT_TRUE(Apply(datakit::SessionSettingsFrame(record)));
    // Entries are matched by player id: id 3 lands in local slot 2.
    EXPECT_EQ(memcmp(m_settings->m_permissions[2], record.players[0].permissions, 8), 0);
    // Player 4 is not active here: only its entry is stored.
    EXPECT_EQ(m_settings->m_playerIds[1], 4);
    // Slot 3 shows the default permissions, not those entry 1 carries for player 4.
    EXPECT_EQ(memcmp(m_settings->m_permissions[3], record.defaults, 8), 0);
    // This machine's own entry reaches the game's copy.
    EXPECT_EQ(memcmp(m_game->m_localPermissions, record.players[2].permissions, 8), 0);
    // A kick id removes that player.
    EXPECT_EQ(network.FindPlayerSlot(3, true), -1);

    // Too short a frame changes nothing.
    std::string shortFrame = datakit::SessionSettingsFrame(record).substr(0, 244);
    // A full frame is 3 bytes plus the 242-byte record, 245 in all, so 244 is one byte short. The
    // marker 9 would not survive if the field were taken from the record before the length check.
    m_settings->m_importSetting = 9;
    EXPECT_FALSE(Apply(shortFrame));
    EXPECT_EQ(m_settings->m_importSetting, 9);

    // A text length beyond its field reads only the field.
    record.partyArea = "AR0100XYZ";
    record.partyAreaLength = 255;
    record.saveNameLength = 200;
    record.saveName = "save";
    // The record still carries the kick of player 3, who is already gone; applying it again must
    // succeed all the same.
    ASSERT_TRUE(Apply(datakit::SessionSettingsFrame(record)));
    EXPECT_EQ(m_settings->m_partyArea, "AR0100XY");
    // The length byte decides, not the text: 200 is cut to the field's 30, although "save" has
    // only 4 characters.
    EXPECT_EQ(m_settings->m_saveName.GetLength(), 30);
}

TEST_F(CSessionSettingsTest, UnmarshalFollowsCharacterSlotsAndGore)
{
    Start(1);
    CNetwork& network = m_app->m_network;
    datakit::SessionSettingsRecord record;
    record.resetCharacters = 1;
    for (int slot = 0; slot < 6; ++slot)
        m_game->m_characters[slot] = 100 + slot;
    // A set reset mark empties all six character slots at once. The mark is not kept on the
    // client, so it cannot be passed on or acted on twice.
    ASSERT_TRUE(Apply(datakit::SessionSettingsFrame(record)));
    for (int slot = 0; slot < 6; ++slot)
        EXPECT_EQ(m_game->m_characters[slot], -1);
    EXPECT_EQ(m_settings->m_resetCharacters, 0);

    // 0 -> 1 asks the host for the character, once; 1 -> 0 empties the slot.
    record.resetCharacters = 0;
    record.status[2] = 1;
    network.ClearSentPackets();
    ASSERT_TRUE(Apply(datakit::SessionSettingsFrame(record)));
    ASSERT_EQ(Sent('P', 'D').size(), 1u);
    EXPECT_EQ(Sent('P', 'D')[0]->m_nToPlayerId, 1u);
    EXPECT_EQ(Sent('P', 'D')[0]->m_pData[0], 2);
    // The request depends on the change from the stored status, not on the status itself. The
    // second apply sees 1 and 1, so the count stays at the one packet sent before.
    ASSERT_TRUE(Apply(datakit::SessionSettingsFrame(record)));
    EXPECT_EQ(Sent('P', 'D').size(), 1u);
    m_game->m_characters[2] = 55;
    record.status[2] = 0;
    ASSERT_TRUE(Apply(datakit::SessionSettingsFrame(record)));
    EXPECT_EQ(m_game->m_characters[2], -1);
    // In the lobby, before the game, nothing is asked for.
    m_settings->m_lobbyFlag = 1;
    record.status[3] = 1;
    network.ClearSentPackets();
    ASSERT_TRUE(Apply(datakit::SessionSettingsFrame(record)));
    EXPECT_TRUE(Sent('P', 'D').empty());

    // Gore: (local gore, local access, host gore, host access) -> report.
    struct Case {
        // A report goes out when either local value is below the host's: gore 2 against 3, or
        // access 0 against 1. With 3 and 1 against 2 and 1 neither is lower, so nothing is sent.
        int32_t g, a, G, A;
        bool reported;
        int32_t sentGore, sentAccess;
    } cases[] = {{2, 1, 3, 1, true, 2, 1}, {3, 0, 3, 1, true, 3, 0}, {3, 1, 2, 1, false, 0, 0}};
    for (const Case& c : cases) {
        m_game->m_options.m_gore = c.g;
        m_game->m_options.m_bMemoryAccess = c.a;
        record.gore = c.G;
        record.memoryAccess = c.A;
        network.ClearSentPackets();
        ASSERT_TRUE(Apply(datakit::SessionSettingsFrame(record)));
        EXPECT_EQ(m_game->m_options.m_gore, c.G);
        // Gore takes the host's value, but memory access ends at 0 in all three cases, even though
        // the host sends 1.
        EXPECT_EQ(m_game->m_options.m_bMemoryAccess, 0);
        const auto sent = Sent('M', '6');
        ASSERT_EQ(sent.size(), c.reported ? 1u : 0u) << c.g << c.a << c.G << c.A;
        if (c.reported) {
            // The report holds the values from before the host's were applied: in the first case
            // it says 2 while the option already reads 3. Access follows gore at byte 4.
            EXPECT_EQ(sent[0]->m_pData[0], c.sentGore);
            EXPECT_EQ(sent[0]->m_pData[4], c.sentAccess);
        }
    }
}

TEST_F(CSessionSettingsTest, PermissionsOnTheHost)
{
    Start(0);
    CSessionSettings& s = *m_settings;
    // Granting leader sets all eight permissions, but taking it back clears only the leader byte.
    // Granting store brings dialog with it.
    s.SetPermission(2, PERMISSION_LEADER, 1, 0);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(s.GetPermission(2, i), 1) << i;
    s.SetPermission(2, PERMISSION_LEADER, 0, 0);
    EXPECT_EQ(s.GetPermission(2, PERMISSION_LEADER), 0);
    EXPECT_EQ(s.GetPermission(2, PERMISSION_STORE), 1);
    s.SetPermission(3, PERMISSION_STORE, 1, 0);
    EXPECT_EQ(s.GetPermission(3, PERMISSION_DIALOG), 1);
    // The host keeps its own permissions, in its copy too.
    m_game->m_localPermissions[4] = 0;
    // Byte 4 of the game's copy was zeroed first, so finding 1 there afterwards shows that this
    // call rewrites the copy even though the host's permission cannot be taken away.
    s.SetPermission(0, PERMISSION_PAUSE, 0, 0);
    EXPECT_EQ(s.GetPermission(0, PERMISSION_PAUSE), 1);
    EXPECT_EQ(m_game->m_localPermissions[4], 1);
    // Slot -1, an inactive slot and a slot out of range use the defaults.
    SetSessionSlot(m_app->m_network, 3, 0, "");
    // Setting slot -1 writes the defaults, and reading any slot without an active player falls
    // back to them. A permission index outside 0 to 7 reads as 0 instead.
    s.SetPermission(-1, PERMISSION_TRAVEL, 1, 0);
    for (int slot : {-1, 3, 4, 6, 99})
        EXPECT_EQ(s.GetPermission(slot, PERMISSION_TRAVEL), 1) << slot;
    EXPECT_EQ(s.GetPermission(1, 8), 0);
    EXPECT_EQ(s.GetPermission(1, -1), 0);
    // Sending: one 'M','S' to all (2816).
    s.SetPermission(1, PERMISSION_PAUSE, 1, 1);
    ASSERT_EQ(Sent('M', 'S').size(), 1u);
    EXPECT_EQ(Sent('M', 'S')[0]->m_nFlags, 0xB00u);
    EXPECT_EQ(Sent('M', 'S')[0]->m_nLength, 242u);

    // Outside a session everything is granted; in an arena game all but 3.
    m_app->m_network.m_nSessionState = 0;
    uint8_t none[8] = {};
    EXPECT_EQ(GetPlayerPermission(none, PERMISSION_PAUSE), 1);
    // The session state is still 0 here, so the arena rule has to be tested before the rule that
    // grants everything outside a session.
    m_game->m_bDeathmatch = 1;
    EXPECT_EQ(GetPlayerPermission(none, PERMISSION_PAUSE), 1);
    EXPECT_EQ(GetPlayerPermission(none, PERMISSION_CHARACTER_INFO), 0);
}

TEST_F(CSessionSettingsTest, ResetAndListing)
{
    Start(0);
    CSessionSettings& s = *m_settings;
    s.ResetPermissions();
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(s.m_permissions[0][i], 1);
        EXPECT_EQ(s.m_permissions[4][i], i == 7 ? 1 : 0);
        EXPECT_EQ(s.m_defaultPermissions[i], i == 7 ? 1 : 0);
    }
    EXPECT_EQ(s.m_importSetting, 7);
    EXPECT_EQ(s.m_acceptJoins, 1);
    EXPECT_EQ(s.m_allowReformParty, 1);
    EXPECT_EQ(s.m_sessionState, 1);
    EXPECT_EQ(s.m_characterControllers[5], 1); // the host's own id

    // Ids 2 to 7 fill places 0 to 5, so player 3 sits in place 1. Listing does not require the
    // player to be in the session, which has only four. Only a call that changes the list sends.
    for (int32_t id : {2, 3, 4, 5, 6, 7})
        s.SetPlayerListed(id, 1, 1);
    EXPECT_EQ(Sent('M', 'S').size(), 6u);
    s.SetPlayerListed(8, 1, 1); // full
    s.SetPlayerListed(3, 1, 1); // already listed
    EXPECT_EQ(Sent('M', 'S').size(), 6u);
    s.SetPlayerListed(9, 0, 1); // nothing cleared
    EXPECT_EQ(Sent('M', 'S').size(), 6u);
    s.SetPlayerListed(3, 0, 1);
    EXPECT_EQ(Sent('M', 'S').size(), 7u);
    EXPECT_FALSE(s.IsPlayerListed(3));
    // Dropping player 3 left a gap in place 1 and moved nobody up, so player 8 goes there.
    s.SetPlayerListed(8, 1, 0);
    EXPECT_EQ(s.m_playerIds[1], 8);
}

TEST_F(CSessionSettingsTest, ControllersAndStatusOnTheHost)
{
    Start(0);
    CSessionSettings& s = *m_settings;
    // A controller who left is replaced by the host, which re-sends.
    s.m_characterControllers[2] = 9;
    // This getter can write: player 9 is not in the session, so it stores the host's id 1, sends
    // the settings and returns the host's slot 0.
    EXPECT_EQ(s.GetCharacterController(2), 0);
    EXPECT_EQ(s.m_characterControllers[2], 1);
    EXPECT_EQ(Sent('M', 'S').size(), 1u);
    EXPECT_EQ(s.GetCharacterController(6), -1);

    // The setter takes a player slot but stores the player id: slot 2 becomes 3. It leaves the
    // controller alone while the character is in creation, or when the slot has no active player.
    s.SetCharacterController(1, 2, 0, 0);
    EXPECT_EQ(s.m_characterControllers[1], 3);
    s.m_characterStatus[1] = 2; // in creation
    s.SetCharacterController(1, 1, 0, 0);
    EXPECT_EQ(s.m_characterControllers[1], 3);
    s.m_characterStatus[1] = 0;
    SetSessionSlot(m_app->m_network, 3, 0, "");
    s.SetCharacterController(1, 3, 0, 0); // inactive slot
    EXPECT_EQ(s.m_characterControllers[1], 3);

    // Kind 8 starts creation and kind 9 empties the slot; both drop the character. Kind 12 sets
    // the status to 0 but keeps it. Kind 10 puts a character the host controls in play at once,
    // while for another player's it leaves the status at 0 and requests the data first. Kind 5
    // leaves the status as it was.
    struct Case {
        int kind;
        int keep;
        int32_t controller; // player id
        uint8_t before;
        uint8_t status;
        bool cleared;
        size_t dataRequests;
    } cases[] = {
        {8, 0, 2, 0, 2, true, 0},  {9, 0, 2, 1, 0, true, 0},  {12, 0, 1, 1, 0, false, 0},
        {10, 0, 1, 0, 1, false, 0}, {11, 1, 2, 0, 1, false, 0}, {10, 0, 2, 0, 0, false, 1},
        {5, 0, 2, 2, 2, false, 0},
    };
    for (const Case& c : cases) {
        m_app->m_network.ClearSentPackets();
        s.m_characterControllers[0] = c.controller;
        s.m_characterStatus[0] = c.before;
        s.m_characterReady[0] = 1;
        m_game->m_characters[0] = 77;
        s.SetCharacterStatus(0, c.kind, c.keep, 0);
        EXPECT_EQ(s.m_characterStatus[0], c.status) << c.kind;
        // The ready mark falls in every case, even for kind 5, which changes no status.
        EXPECT_EQ(s.m_characterReady[0], 0) << c.kind;
        EXPECT_EQ(m_game->m_characters[0] == -1, c.cleared) << c.kind;
        EXPECT_EQ(Sent('P', 'D').size(), c.dataRequests) << c.kind;
    }
    // Character slot 6 reads and changes nothing.
    s.SetCharacterStatus(6, 8, 0, 1);
    EXPECT_EQ(s.GetCharacterStatus(6), 0);
    EXPECT_EQ(s.GetCharacterReady(6), 0);
}

TEST_F(CSessionSettingsTest, ClientSettersAskTheHost)
{
    Start(1);
    CSessionSettings& s = *m_settings;
    // Taken before any setter runs, to be compared with the record at the end.
    const std::string before = Record();
    s.SetPermission(-1, PERMISSION_PAUSE, 1, 1);
    s.SetPermission(2, PERMISSION_PAUSE, 1, 1);
    s.SetPlayerListed(3, 1, 1);
    s.SetImportSetting(3);
    s.SetSessionOption(1);
    s.SetAcceptJoins(0, 1);
    s.SetAllowReformParty(0, 1);
    // Player 2 is this machine. Written straight into the field, so it has to be undone before the
    // records are compared.
    s.m_characterControllers[4] = 2; // controlled here
    s.SetCharacterStatus(4, 10, 0, 1);
    s.SetCharacterReady(4, 1, 1);
    const auto p = Sent('M', 'p');
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0]->m_pData[0], 0);   // the defaults
    EXPECT_EQ(p[1]->m_pData[0], 3);   // player 3 of slot 2
    EXPECT_EQ(p[1]->m_nToPlayerId, 1u);
    EXPECT_EQ(p[1]->m_nFlags, 0x200u);
    EXPECT_EQ(Sent('M', 'y').size(), 1u);
    EXPECT_EQ(Sent('M', 'i').size(), 1u);
    EXPECT_EQ(Sent('M', '9').size(), 1u);
    EXPECT_EQ(Sent('M', 'j').size(), 1u); // accept joins only; reform sends nothing
    EXPECT_EQ(Sent('M', 's').size(), 1u);
    EXPECT_EQ(Sent('M', 'r').size(), 1u);
    // Only the ready mark changed here.
    s.m_characterReady[4] = 0;
    // With the ready mark and this controller put back, any difference left would mean that a
    // client's setter changed the settings locally instead of asking the host.
    s.m_characterControllers[4] = 0;
    EXPECT_EQ(Record(), before);

    // The from-in-game flag is set here and shown to the menus.
    lua_State* L = PellixGetLua();
    ASSERT_NE(L, nullptr);
    for (uint8_t value : {0, 1}) {
        s.SetMultiplayerFromInGame(value);
        lua_getglobal(L, "multiplayerFromInGame");
        // The script global holds the opposite of the flag: 0 reads as true and 1 as false.
        EXPECT_EQ(lua_toboolean(L, -1), value == 0);
        // Each lua_getglobal pushes one value, so one is popped per turn to keep the shared stack
        // level.
        lua_pop(L, 1);
    }
    EXPECT_TRUE(Sent('M', 'l').empty());
}

TEST_F(CSessionSettingsTest, OnPlayerLeftHandsTheirPartsToTheHost)
{
    Start(0);
    CSessionSettings& s = *m_settings;
    // The three slots differ in what is left behind. Slot 0 was in creation and slot 1 in play
    // without a character, so both become empty; slot 2 has character 40 and stays in play. All
    // three pass to player 1.
    s.m_playerIds[2] = 3;
    s.m_characterControllers[0] = 3;
    s.m_characterStatus[0] = 2;
    s.m_characterControllers[1] = 3;
    s.m_characterStatus[1] = 1;
    m_game->m_characters[1] = -1;
    s.m_characterControllers[2] = 3;
    s.m_characterStatus[2] = 1;
    m_game->m_characters[2] = 40;
    s.m_dialogActive = 1;
    s.m_dialogPlayerId = 3;
    s.m_dialogCounter = 7;
    m_game->SetGameInputState(0x182);
    s.OnPlayerLeft(3);
    EXPECT_EQ(s.m_playerIds[2], 0);
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(s.m_characterControllers[slot], 1);
    EXPECT_EQ(s.m_characterStatus[0], 0);
    EXPECT_EQ(s.m_characterStatus[1], 0);
    EXPECT_EQ(s.m_characterStatus[2], 1);
    // The open dialog also passes to the host with its counter back at 0, and the world screen is
    // told once.
    EXPECT_EQ(s.m_dialogPlayerId, 1);
    EXPECT_EQ(s.m_dialogCounter, 0);
    EXPECT_EQ(m_app->m_pScreenWorld->m_nDialogOwnerChanges, 1);
}

} // namespace
