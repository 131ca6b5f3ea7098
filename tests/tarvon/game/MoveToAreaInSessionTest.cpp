// A creature's move into an area not in memory, played over the session
// harness: this program hosts, the other two machines are scripted peers
// that ask for the area file and signal when their part is done.

#include "pellix/app/CTarvonPellix.h"
#include "pellix/resman/ResRoots.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameTrigger.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tests/support/SpriteSnapshotFrames.h"
#include "tests/tarvon/game/GameSessionFixture.h"

#include <cstdlib>
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/TlkWriter.h"
#include "tools/datakit/TwoDAWriter.h"
#include "tools/datakit/WorldMapWriter.h"
#include "pellix/base/PellixClock.h"
#include "tests/support/LogCapture.h"

#include "tests/support/SpriteSnapshotFrames.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>
#include <string>

namespace {

std::string Bytes(const void* data, size_t size) { return std::string(static_cast<const char*>(data), size); }

class MoveToAreaInSessionTest : public GameSessionFixture {
protected:
    // Machine `machine` asks for the area file (when `asks`) and signals
    // 'S','3' on its first turn; at every turn it answers the host's
    // signal requests (those of a save) as a client does.
    void ScriptPeer(int machine, bool asks)
    {
        auto messenger = std::make_shared<CGameMessenger>();
        messenger->SetNetwork(m_peers[machine].get());
        auto done = std::make_shared<bool>(false);
        m_harness->SetTurn(machine, [this, machine, messenger, done, asks] {
            int slot = -1;
            uint32_t length = 0;
            while (uint8_t* request = messenger->FetchMessageFromAnyPlayer('S', 'R', &slot, &length)) {
                messenger->OnSignalRequest(slot, request, length);
                delete[] request;
            }
            if (*done)
                return;
            *done = true;
            if (asks)
                messenger->RequestResource("AR0200", 1010, 1, 0, 0);
            messenger->SendSignal('S', '3');
            m_peers[machine]->PumpMessages();
        });
    }
    void ListPlayers(int count)
    {
        for (int slot = 0; slot < count; ++slot)
            m_game->m_multiplayerSettings.m_playerIds[slot] = slot + 1;
    }
    bool Signalled(uint32_t to, const char* pair, uint32_t from = 1) const
    {
        for (const std::string& frame : Frames(from, to, 'S', 'S'))
            if (frame == std::string("\xFFSS", 3) + pair)
                return true;
        return false;
    }
    // The character in `slot` belongs to `player` under the remote pair
    // (player, remote), as the session's controller of that slot.
    void Control(int slot, uint32_t player, uint32_t remote)
    {
        CGameSprite* member = Character(slot);
        ASSERT_NE(member, nullptr);
        m_game->m_remoteObjects.Add(player, remote, uint32_t(member->m_id), 1);
        member->m_controllerPlayer = int32_t(player);
        member->m_controllerObjectId = int32_t(remote);
        m_game->m_multiplayerSettings.m_characterControllers[slot] = int32_t(player);
    }
    // A started game of six members on `machine` (0 the host) in a session
    // of three players: slots 0-1 are the host's, 2-3 the second player's,
    // 4-5 the third's.
    void StartSixMemberSession(int machine)
    {
        datakit::GameFileContent party = StartGame();
        party.party.clear();
        for (int i = 0; i < 6; ++i) {
            datakit::GameFileCreature member;
            member.resRef = "MEMBER" + std::to_string(i + 1);
            member.portraitSlot = int16_t(i);
            member.flags = 0x8000;
            member.area = "NO_AREA";
            party.party.push_back(member);
            if (i >= 2)
                Override(member.resRef + ".CRE", Creature("Member" + std::to_string(i + 1), 100));
        }
        Override("TARVON.GAM", datakit::WriteGameFile(party));
        Start();
        ASSERT_EQ(m_game->StartNewGame(), 1);
        Connect(machine);
        ListPlayers(3);
        Control(0, 1, 70);
        Control(1, 1, 71);
        Control(2, 2, 400);
        Control(3, 2, 401);
        Control(4, 3, 500);
        Control(5, 3, 501);
    }
    // Where a machine's creature stands now, as that machine announces it.
    static std::string SpriteUpdate(uint32_t player, uint32_t remote, int32_t x, int32_t y, uint16_t facing,
                                    const std::string& area)
    {
        const uint16_t groups = 0x0602;
        const uint8_t length = uint8_t(area.size());
        return std::string("\xFF" "C" "\x39", 3) + Bytes(&player, 4) + Bytes(&remote, 4) + Bytes(&groups, 2)
               + Bytes(&x, 4) + Bytes(&y, 4) + Bytes(&facing, 2) + Bytes(&length, 1) + area
               + std::string("\0\0\0", 3);
    }
    void SendFrom(int machine, const std::string& to, const std::string& frame)
    {
        m_peers[machine]->SendRawMessage(to.c_str(), 0x200, reinterpret_cast<const uint8_t*>(frame.data()),
                                         uint32_t(frame.size()));
        m_peers[machine]->PumpMessages();
    }
    // A region of this program's game that leads to the entrance "Door1" of
    // AR0300 (an area whose entrance stands at (56, 54) facing 4).
    CGameTrigger* AddRegionToAR0300()
    {
        auto* region = new CGameTrigger();
        region->m_newArea = CResRef("AR0300");
        std::strcpy(region->m_newEntryPoint, "Door1");
        uint32_t regionId = 0;
        EXPECT_EQ(m_game->m_objectRegistry.Add(&regionId, region, 0), CGameObjectRegistry::kSuccess);
        region->m_id = int32_t(regionId);
        return region;
    }
    void WriteAR0300()
    {
        datakit::AreaFileWriter writer;
        writer.Header().Text(0x08, "ARBASE", 8).Text(0x94, "ARBASE", 8);
        datakit::AreaRecord entrance = datakit::AreaSectionRecord(datakit::AreaSection::Entrances);
        entrance.Text(0, "Door1", 32).I16(0x20, 56).I16(0x22, 54).U16(0x24, 4);
        writer.Section(datakit::AreaSection::Entrances, {entrance});
        Override("AR0300.ARE", writer.Image());
    }
    // Machine 0 as a scripted host: it serves area files and releases a
    // client ('C','4') once that client has signalled 'S','3'.
    void ScriptHost(CGameMessenger& host, std::function<void()> extra = nullptr)
    {
        host.SetNetwork(m_peers[0].get());
        m_harness->SetTurn(0, [this, &host, extra] {
            m_peers[0]->PumpMessages();
            host.ServeResourceRequests();
            if (extra)
                extra();
            uint32_t length = 0;
            if (uint8_t* frame = m_peers[0]->FetchSpecificMessage("player2", 'S', 'S', &length)) {
                if (length == 5 && frame[3] == 'S' && frame[4] == '3')
                    host.SendSignal('C', '4');
                delete[] frame;
            }
            m_peers[0]->PumpMessages();
        });
    }
};

TEST_F(MoveToAreaInSessionTest, TheHostServesTheOthersLoadsPlacesAndReleasesThem)
{
    datakit::WorldMapFile map;
    map.maps.emplace_back();
    for (const char* name : {"AR0100", "AR0200"}) {
        datakit::WorldMapArea entry;
        entry.name = name;
        map.maps[0].areas.push_back(entry);
    }
    Override("WORLDMAP.WMP", datakit::WriteWorldMap(map));
    Start();
    ASSERT_EQ(m_game->StartNewGame(), 1);
    Connect(0);
    ListPlayers(3);
    ScriptPeer(1, true);
    ScriptPeer(2, true);
    Control(0, 1, 70);
    CGameSprite* creature = Character(0);
    ASSERT_NE(creature, nullptr);

    m_game->MoveToAreaInSession(creature->m_id, CPoint(37, 27), 6, "AR0200", "PICT1");

    m_app->m_network.PumpMessages();
    EXPECT_EQ(Frames(1, 2, 'X', 'A').size(), 1u);
    EXPECT_EQ(Frames(1, 3, 'X', 'A').size(), 1u);
    EXPECT_EQ(m_game->m_nAreaFilesServed, 2);
    EXPECT_FALSE(Frames(1, 2, 'R', 'R').empty());
    EXPECT_FALSE(Frames(1, 3, 'R', 'R').empty());
    // Every machine released once every one signalled.
    EXPECT_TRUE(Signalled(2, "C4"));
    EXPECT_TRUE(Signalled(3, "C4"));
    EXPECT_EQ(m_app->m_network.m_bJoinable, 1) << "joining is allowed again";

    // The creature stands at the middle of the open cell nearest the point,
    // facing as asked.
    CGameArea* area = m_game->GetLoadedArea("AR0200");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(creature->m_area, area);
    EXPECT_EQ(creature->m_position, CPoint(2 * 16 + 8, 2 * 12 + 6));
    EXPECT_EQ(creature->m_nDirection, 6);
    // A named loading picture.
    EXPECT_EQ(m_game->m_loadingPictureResRef, "PICT1");
    const std::vector<std::string> loads = Frames(1, 2, 'R', 'S');
    ASSERT_FALSE(loads.empty());
    const uint32_t flags = uint32_t(g_nNamedLoadingPicture) + 256u;
    EXPECT_EQ(loads.back().substr(7, 4), Bytes(&flags, 4)) << "the others load with the named picture";
    EXPECT_EQ(m_app->m_loadingProgress.m_nValues[3], 6000000);
    EXPECT_EQ(m_app->m_loadingProgress.m_nValues[2], 6000000) << "done once everybody is";

    // The destination shows on the world map, the area not on screen takes
    // the world's viewport, and the others learn where the creature is now.
    uint32_t entry = 0;
    ASSERT_TRUE(m_game->m_worldMap.FindArea(0, CResRef("AR0200"), entry));
    EXPECT_NE(m_game->m_worldMap.GetArea(0, entry)->m_flags & kWorldAreaVisible, 0u);
    EXPECT_EQ(area->m_view.m_viewRect, m_app->m_pScreenWorld->GetViewportRect());
    m_app->m_router.ProcessMessages();
    // Player 1's creature 70 as its snapshots leave it with the others:
    // each carries only what changed since the one before.
    SpriteSnapshotSeen known;
    for (const std::string& frame : Frames(1, 2, 'C', char(57))) {
        const SpriteSnapshotSeen seen = ReadSpriteSnapshotFrame(frame);
        if (frame.substr(3, 8) != SpriteUpdate(1, 70, 0, 0, 0, "").substr(3, 8) || !seen.whole)
            continue;
        if (seen.groups & 0x0002)
            known.x = seen.x, known.y = seen.y;
        if (seen.groups & 0x0200)
            known.facing = seen.facing;
        if (seen.groups & 0x0400)
            known.area = seen.area;
    }
    const bool announced = known.area == "AR0200" && known.x == 2 * 16 + 8 && known.y == 2 * 12 + 6 &&
                           known.facing == 6;
    EXPECT_TRUE(announced) << "a sprite update names the creature's new area and place";
    // The host's progress went out with its countdown shown.
    const std::vector<std::string> states = Frames(1, 2, 'B', 'S');
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.front().size(), 21u);
    EXPECT_EQ(states.back()[20], '\x01') << "the countdown byte";
}

TEST_F(MoveToAreaInSessionTest, AHostAloneLoadsAtOnce)
{
    Start();
    ASSERT_EQ(m_game->StartNewGame(), 1);
    Connect(0);
    ListPlayers(1);
    ScriptPeer(1, false);
    ScriptPeer(2, false);
    Control(0, 1, 70);
    m_game->MoveToAreaInSession(Character(0)->m_id, CPoint(37, 27), 0, "AR0200", "");
    EXPECT_EQ(m_game->m_nAreaFilesServed, 0);
    EXPECT_EQ(Character(0)->m_area, m_game->GetLoadedArea("AR0200"));
}

// An area that comes on screen by the move is shown with the creature in
// the middle of the world's viewport, here in an area large enough that
// nothing clamps the centre.
TEST_F(MoveToAreaInSessionTest, TheArrivalIsShownInTheMiddleOfTheView)
{
    Override("ARBASE.WED", datakit::WedFile({datakit::WedOverlay{40, 30, "ARBASE"}}, 0));
    Override("ARBASESR.BMP", datakit::WriteUniformBmp(160, 160, 4));
    Start();
    ASSERT_EQ(m_game->StartNewGame(), 1);
    Connect(0);
    ListPlayers(1);
    ScriptPeer(1, false);
    ScriptPeer(2, false);
    Control(0, 1, 70);
    CGameSprite* creature = Character(0);
    m_game->MoveToAreaInSession(creature->m_id, CPoint(1200, 900), 0, "AR0200", "");
    CGameArea* area = m_game->GetLoadedArea("AR0200");
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(creature->m_area, area);
    const CRect viewport = m_app->m_pScreenWorld->GetViewportRect();
    ASSERT_EQ(area->m_view.m_viewRect, viewport);
    ASSERT_GT(viewport.Width(), 0);
    // Centred on the creature as far as the clamp lets it (a small area
    // sits centred in the view).
    int32_t x = creature->m_position.x - viewport.Width() / 2, y = creature->m_position.y - viewport.Height() / 2;
    area->m_view.ClampViewPosition(x, y, area->m_view.m_viewRect);
    EXPECT_EQ(area->m_view.GetViewPosition(), CPoint(x, y));
    EXPECT_LT(std::abs(creature->m_position.x - 1200), 16);
}

// A client's request: an area in memory needs no transition (3), a paused
// host asks it to come back (4); neither starts anything.
TEST_F(MoveToAreaInSessionTest, TheHostAnswersRequestsItNeedNotCarryOut)
{
    Start();
    ASSERT_EQ(m_game->StartNewGame(), 1);
    Connect(0);
    ListPlayers(3);
    CGameSprite* creature = Character(0);
    const int32_t player = creature->m_controllerPlayer, remote = creature->m_controllerObjectId;
    const int32_t x = 10, y = 20;
    const std::string request = std::string("\xFFXR", 3) + Bytes(&player, 4) + Bytes(&remote, 4) + Bytes(&x, 4)
                                + Bytes(&y, 4) + std::string("\0\0\0\x06", 4) + "AR0100";
    auto ask = [&] {
        m_peers[1]->SendRawMessage("player1", 0x200, reinterpret_cast<const uint8_t*>(request.data()),
                                   uint32_t(request.size()));
        m_peers[1]->PumpMessages();
        Receive();
        m_app->m_network.PumpMessages();
    };
    ask();
    std::vector<std::string> answers = Frames(1, 2, 'X', 'r');
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::string("\xFFXr\x03", 4));
    m_app->m_pScreenWorld->m_bPaused = 1;
    ask();
    answers = Frames(1, 2, 'X', 'r');
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1], std::string("\xFFXr\x04", 4));
    EXPECT_TRUE(Frames(1, 2, 'X', 'A').empty());
}

// The party's travel through a region: the host saves under the automatic
// name first (the expansion's kind in the expansion campaign), announces
// the travel and places the members it controls in formation around the
// entrance; a region that does not resolve stops the travel with joining
// allowed again.
TEST_F(MoveToAreaInSessionTest, APartyTravelSavesFirstAndGathersAtTheEntrance)
{
    WriteAR0300();
    std::vector<datakit::TlkEntry> texts(3, {1, "", 0, 0, ""});
    texts[1].text = "Auto";
    texts[2].text = "Expansion Auto";
    m_install.WriteFile("dialog.tlk", datakit::WriteTlk(texts));
    Override("SAVENAME.2DA", datakit::TwoDAWriter("0")
                                 .Columns({"STRREF", "FIRST", "COUNT"})
                                 .Row("0", {"1", "0", "0"})
                                 .Row("1", {"0", "0", "0"})
                                 .Row("2", {"0", "0", "0"})
                                 .Row("3", {"2", "0", "0"})
                                 .Build());
    Start();
    ASSERT_EQ(m_game->StartNewGame(), 1);
    Connect(0);
    ListPlayers(1);
    ScriptPeer(1, false);
    ScriptPeer(2, false);
    Control(0, 1, 70);
    Control(1, 1, 71);

    // Not a region: nothing happens, and joining is allowed again.
    m_game->TravelInSession(Character(0)->m_id, -1, "AR0300");
    EXPECT_EQ(m_app->m_network.m_bJoinable, 1);
    EXPECT_EQ(m_game->GetLoadedArea("AR0300"), nullptr);

    CGameTrigger* region = AddRegionToAR0300();
    m_game->TravelInSession(Character(0)->m_id, region->m_id, "AR0300");

    EXPECT_STREQ(m_game->m_sLastSaveName.GetString(), "Auto");
    EXPECT_TRUE(std::filesystem::exists(dimmResolvePath((m_game->GetSaveGamePath() + "/TARVON.gam").GetString())))
        << "the automatic save comes first";
    EXPECT_EQ(m_app->m_loadingProgress.m_nValues[3], 11000000) << "the host's travel also counts its save";
    m_app->m_network.PumpMessages();
    EXPECT_EQ(Frames(1, 2, 'x', 'A').size(), 1u);
    CGameArea* area = m_game->GetLoadedArea("AR0300");
    ASSERT_NE(area, nullptr);
    for (int slot : {0, 1}) {
        CGameSprite* member = Character(slot);
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(member->m_area, area) << slot;
        EXPECT_EQ(member->m_nDirection, 4) << slot;
        // Near the entrance cell (3, 4).
        EXPECT_LE(std::abs(member->m_position.x / 16 - 3), 2) << slot;
        EXPECT_LE(std::abs(member->m_position.y / 12 - 4), 2) << slot;
    }
    EXPECT_NE(Character(0)->m_position, Character(1)->m_position) << "each member has its own place";
    EXPECT_TRUE(Signalled(2, "C4"));
    EXPECT_EQ(m_app->m_network.m_bJoinable, 1);

    m_game->m_bExpansionCampaign = 1;
    ScriptPeer(1, false);
    ScriptPeer(2, false);
    m_game->TravelInSession(Character(0)->m_id, region->m_id, "AR0300");
    EXPECT_STREQ(m_game->m_sLastSaveName.GetString(), "Expansion Auto");
}

// While the host counts down, another player's character arrives through
// that player's sprite update for the destination; one for another area is
// dropped.
TEST_F(MoveToAreaInSessionTest, TheHostRunsTheOthersArrivalsForTheDestination)
{
    WriteAR0300();
    Start();
    ASSERT_EQ(m_game->StartNewGame(), 1);
    Connect(0);
    ListPlayers(3);
    Control(0, 1, 70);
    Control(1, 3, 500);
    CGameArea* before = Character(1)->m_area;
    ASSERT_NE(before, nullptr);
    ScriptPeer(1, false);
    bool sent = false;
    m_harness->SetTurn(2, [&] {
        if (sent)
            return;
        sent = true;
        SendFrom(2, "player1", SpriteUpdate(3, 500, 90, 70, 9, "AR0999"));
        SendFrom(2, "player1", SpriteUpdate(3, 500, 90, 70, 9, "ar0300"));
        CGameMessenger peer;
        peer.SetNetwork(m_peers[2].get());
        peer.SendSignal('S', '3');
        m_peers[2]->PumpMessages();
    });
    CGameTrigger* region = AddRegionToAR0300();
    m_game->TravelInSession(Character(0)->m_id, region->m_id, "AR0300");

    CGameArea* area = m_game->GetLoadedArea("AR0300");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(Character(0)->m_area, area) << "the host's own member is placed by the host";
    EXPECT_EQ(Character(1)->m_area, area) << "the other player's member arrives by its update";
    // On open ground the member arrives in the middle of the cell its
    // update gave, turning to the update's facing.
    EXPECT_EQ(Character(1)->m_position, CPoint(88, 66));
    EXPECT_EQ(Character(1)->m_nTargetDirection, 9);
    EXPECT_TRUE((m_app->m_network.IsPlayerSlotActive(2) != 0)) << "an arrived player stays";
    EXPECT_EQ(m_game->m_nStragglersCarried, 0);
    m_app->m_network.PumpMessages();
    EXPECT_TRUE(Signalled(3, "C4"));
}

// A player whose characters have not arrived when ten seconds are left is
// dropped; the host then sends those characters after the party itself, and
// its own action steps bring them in. With another player's members arriving
// by their updates, all six character slots end in the destination.
TEST_F(MoveToAreaInSessionTest, AStragglersPlayerIsDroppedAtTenSecondsAndTheHostCarriesItsCharacter)
{
    WriteAR0300();
    // Slots 2-3 arrive by their player's updates; 4-5 belong to the player
    // who stays silent.
    ASSERT_NO_FATAL_FAILURE(StartSixMemberSession(0));
    m_app->m_messenger.m_nClientTimeout = 31;
    bool sent = false;
    m_harness->SetTurn(1, [&] {
        if (sent)
            return;
        sent = true;
        SendFrom(1, "player1", SpriteUpdate(2, 400, 90, 70, 4, "AR0300"));
        SendFrom(1, "player1", SpriteUpdate(2, 401, 110, 70, 4, "AR0300"));
        CGameMessenger peer;
        peer.SetNetwork(m_peers[1].get());
        peer.SendSignal('S', '3');
        m_peers[1]->PumpMessages();
    });
    PellixFreezeTicks(100000);
    m_harness->SetTurn(2, [] { PellixAdvanceTicks(500); });
    CGameTrigger* region = AddRegionToAR0300();
    LogCapture log;
    m_game->TravelInSession(Character(0)->m_id, region->m_id, "AR0300");
    PellixUnfreezeTicks();
    m_harness->SetTurn(2, nullptr);

    EXPECT_FALSE((m_app->m_network.IsPlayerSlotActive(2) != 0));
    EXPECT_TRUE((m_app->m_network.IsPlayerSlotActive(1) != 0)) << "a player whose members arrived stays";
    EXPECT_EQ(log.Count("has not arrived in AR0300"), 1u) << "one line for the player";
    EXPECT_EQ(log.Count("did not signal"), 0u) << "dropped before the time-out ran out";
    for (int slot : {4, 5}) {
        CGameSprite* straggler = Character(slot);
        ASSERT_NE(straggler, nullptr);
        EXPECT_EQ(m_game->m_multiplayerSettings.GetCharacterControllerId(slot), 1) << "the host holds it now";
        EXPECT_EQ(straggler->m_curAction.m_actionId, 110);
        EXPECT_STREQ(straggler->m_curAction.m_name1.GetString(), "AR0300");
        EXPECT_EQ(straggler->m_curAction.m_point, CPoint(56, 54));
    }
    EXPECT_EQ(m_game->m_nStragglersCarried, 2);
    m_app->m_network.PumpMessages();
    EXPECT_TRUE(Signalled(2, "C4"));

    // The host's own steps finish the carried-over travels.
    CGameArea* area = m_game->GetLoadedArea("AR0300");
    ASSERT_NE(area, nullptr);
    for (int step = 0; step < 8 && (Character(4)->m_area != area || Character(5)->m_area != area); ++step)
        for (int slot : {4, 5})
            Character(slot)->ProcessActionStep(1);
    for (int slot = 0; slot < 6; ++slot) {
        ASSERT_NE(Character(slot), nullptr) << slot;
        EXPECT_EQ(Character(slot)->m_area, area) << "character slot " << slot;
    }
    EXPECT_EQ(Character(2)->m_position, CPoint(88, 66));
    // The carried-over members stand near the entrance cell (3, 4), each in
    // a cell of its own.
    for (int slot : {4, 5}) {
        EXPECT_LE(std::abs(Character(slot)->m_position.x / 16 - 3), 3) << slot;
        EXPECT_LE(std::abs(Character(slot)->m_position.y / 12 - 4), 3) << slot;
    }
    EXPECT_NE(Character(4)->m_position, Character(5)->m_position);
    // The player who stayed is told where each carried-over member stands.
    m_app->m_network.PumpMessages();
    for (int slot : {4, 5}) {
        const CPoint at = Character(slot)->m_position;
        int told = 0;
        for (const std::string& frame : Frames(1, 2, 'C', '\x39')) {
            const SpriteSnapshotSeen seen = ReadSpriteSnapshotFrame(frame);
            if (!seen.whole || seen.area != "AR0300" || !(seen.groups & 0x0002))
                continue;
            told += CPoint(seen.x, seen.y) == at ? 1 : 0;
        }
        EXPECT_GE(told, 1) << "slot " << slot;
        // It learnt the member's new controller before the update that
        // brings it in, or it could not have told whose member arrived.
        const std::string pair = Bytes(&Character(slot)->m_controllerPlayer, 4)
                                 + Bytes(&Character(slot)->m_controllerObjectId, 4);
        const uint32_t dropped[2] = {3, slot == 4 ? 500u : 501u};
        const std::string oldPair = Bytes(dropped, 8);
        size_t changeAt = SIZE_MAX, updateAt = SIZE_MAX;
        const auto& sent = m_harness->Sent();
        for (size_t i = 0; i < sent.size(); ++i) {
            const std::string& bytes = sent[i].bytes;
            if (sent[i].from != 1 || sent[i].to != 2 || bytes.size() < 11)
                continue;
            if (changeAt == SIZE_MAX && bytes[1] == 'O' && bytes[2] == 'C'
                && bytes.find(oldPair + pair) != std::string::npos)
                changeAt = i;
            if (updateAt == SIZE_MAX && bytes[1] == 'C' && bytes[2] == '\x39' && bytes.substr(3, 8) == pair
                && bytes.find("AR0300") != std::string::npos)
                updateAt = i;
        }
        ASSERT_NE(updateAt, SIZE_MAX) << "slot " << slot;
        EXPECT_LT(changeAt, updateAt) << "slot " << slot;
    }

    // The countdown went out as it fell.
    std::vector<int32_t> countdown;
    for (const std::string& frame : Frames(1, 2, 'B', 'S'))
        if (frame.size() == 21 && frame[20] == 1) {
            int32_t seconds = 0;
            std::memcpy(&seconds, frame.data() + 16, 4);
            countdown.push_back(seconds);
        }
    ASSERT_GE(countdown.size(), 2u);
    EXPECT_EQ(countdown.front(), 31);
    EXPECT_LE(countdown.back(), 10);
}

// The client's side of the same travel: it waits until the host's own
// members and the members it took over from the dropped player have arrived
// by the host's updates, then signals, so that all six character slots stand
// in the destination here too.
TEST_F(MoveToAreaInSessionTest, AClientSeesTheMembersTheHostCarriedOverArrive)
{
    WriteAR0300();
    ASSERT_NO_FATAL_FAILURE(StartSixMemberSession(1));
    m_app->m_messenger.m_nClientTimeout = 5;
    auto* region = new CGameTrigger();
    uint32_t regionId = 0;
    ASSERT_EQ(m_game->m_objectRegistry.Add(&regionId, region, 0), CGameObjectRegistry::kSuccess);
    region->m_newArea = CResRef("AR0300");
    std::strcpy(region->m_newEntryPoint, "Door1");
    m_game->m_remoteObjects.Add(1, 90, regionId, 1);

    // The host's turns: its members arrive first; later it takes the
    // dropped player's members over (900, 901) and brings them in.
    CGameMessenger host;
    bool travelling = false;
    int turn = 0;
    size_t signalsBeforeCarry = SIZE_MAX;
    ScriptHost(host, [&] {
        if (!travelling)
            return;
        ++turn;
        // A second a turn once the client waits for the party, so that a
        // client that never sees them arrive gives up at its time-out.
        CGameArea* destination = m_game->GetLoadedArea("AR0300");
        if (destination && Character(2)->m_area == destination)
            PellixAdvanceTicks(1000);
        if (turn == 1) {
            SendFrom(0, "player2", SpriteUpdate(1, 70, 60, 60, 4, "AR0300"));
            SendFrom(0, "player2", SpriteUpdate(1, 71, 90, 70, 4, "AR0300"));
        } else if (turn == 3) {
            signalsBeforeCarry = Frames(2, 1, 'S', 'S').size();
            std::string changes = std::string("\xFFOC", 3) + std::string("\0\0\x02\0", 4);
            const uint32_t taken[2][4] = {{3, 500, 1, 900}, {3, 501, 1, 901}};
            for (const auto& change : taken)
                changes += Bytes(change, 16) + std::string(1, '\0');
            SendFrom(0, "player2", changes);
            SendFrom(0, "player2", SpriteUpdate(1, 900, 2 * 16 + 8, 7 * 12 + 6, 4, "AR0300"));
            SendFrom(0, "player2", SpriteUpdate(1, 901, 6 * 16 + 8, 7 * 12 + 6, 4, "AR0300"));
        }
    });
    const int32_t host1 = 1, traveller = 71, regionRemote = 90;
    travelling = true;
    SendFrom(0, "player2", std::string("\xFFxA", 3) + Bytes(&host1, 4) + Bytes(&traveller, 4) + Bytes(&host1, 4)
                               + Bytes(&regionRemote, 4) + "\x06" + "AR0300");
    LogCapture log;
    PellixFreezeTicks(100000);
    Receive();
    PellixUnfreezeTicks();
    m_harness->SetTurn(0, nullptr);

    CGameArea* area = m_game->GetLoadedArea("AR0300");
    ASSERT_NE(area, nullptr);
    ASSERT_GE(turn, 3) << "the client waited for the carried-over members";
    EXPECT_EQ(log.Count("did not arrive"), 0u) << "nobody was given up on";
    for (int slot = 0; slot < 6; ++slot) {
        ASSERT_NE(Character(slot), nullptr) << slot;
        EXPECT_EQ(Character(slot)->m_area, area) << "character slot " << slot;
    }
    // Each at the open cell nearest where the host put it.
    EXPECT_LE(std::abs(Character(4)->m_position.x / 16 - 2) + std::abs(Character(4)->m_position.y / 12 - 7), 2);
    EXPECT_LE(std::abs(Character(5)->m_position.x / 16 - 6) + std::abs(Character(5)->m_position.y / 12 - 7), 2);
    EXPECT_EQ(Character(4)->m_controllerPlayer, 1) << "the host's now";
    // The client signalled its part only once they had arrived.
    const size_t signals = Frames(2, 1, 'S', 'S').size();
    EXPECT_EQ(signals, signalsBeforeCarry + 1);
    EXPECT_TRUE(Signalled(1, "S3", 2));
}

// Players that never signal are prompted (dropped) once the countdown has
// run out; the others are released.
TEST_F(MoveToAreaInSessionTest, ASilentPlayerIsDroppedWhenTheCountdownRunsOut)
{
    Start();
    ASSERT_EQ(m_game->StartNewGame(), 1);
    Connect(0);
    ListPlayers(3);
    Control(0, 1, 70);
    m_app->m_messenger.m_nClientTimeout = 31;
    ScriptPeer(2, false);
    PellixFreezeTicks(100000);
    m_harness->SetTurn(1, [] { PellixAdvanceTicks(1000); });
    LogCapture log;
    m_game->MoveToAreaInSession(Character(0)->m_id, CPoint(37, 27), 0, "AR0200", "");
    PellixUnfreezeTicks();
    m_harness->SetTurn(1, nullptr);
    EXPECT_EQ(log.Count("did not signal S3 in time"), 1u);
    EXPECT_FALSE((m_app->m_network.IsPlayerSlotActive(1) != 0));
    EXPECT_TRUE((m_app->m_network.IsPlayerSlotActive(2) != 0));
    m_app->m_network.PumpMessages();
    EXPECT_TRUE(Signalled(3, "C4"));
    int32_t last = -1;
    std::memcpy(&last, Frames(1, 3, 'B', 'S').back().data() + 16, 4);
    EXPECT_EQ(last, 0);
    EXPECT_EQ(m_app->m_loadingProgress.m_bytesB[0], 0) << "the countdown is hidden again";
}

// The host asks for area files at most 40 times, however many players are
// listed and silent.
TEST_F(MoveToAreaInSessionTest, ServingAreaFilesStopsAfterFortyTries)
{
    Start();
    ASSERT_EQ(m_game->StartNewGame(), 1);
    Connect(0);
    ListPlayers(3);
    Control(0, 1, 70);
    ScriptPeer(1, false);
    ScriptPeer(2, false);
    m_game->MoveToAreaInSession(Character(0)->m_id, CPoint(37, 27), 0, "AR0200", "");
    EXPECT_EQ(m_game->m_nAreaFileTries, 40);
    EXPECT_EQ(m_game->m_nAreaFilesServed, 0);
    EXPECT_EQ(Character(0)->m_area, m_game->GetLoadedArea("AR0200"));
}

// A client carries out the host's announcements: it loads the area from
// the host's file, moves what it controls and signals; in a party travel
// whose traveller is the host's, it first waits until the host's members
// have arrived by their updates.
TEST_F(MoveToAreaInSessionTest, AClientFollowsTheHostsAnnouncements)
{
    WriteAR0300();
    Start();
    ASSERT_EQ(m_game->StartNewGame(), 1);
    Connect(1);
    ListPlayers(3);
    Control(0, 2, 70);
    Control(1, 1, 71);
    CGameMessenger host;
    bool travelling = false, updateSent = false;
    ScriptHost(host, [&] {
        // The host's member arrives once the travel has begun.
        if (travelling && !updateSent) {
            updateSent = true;
            SendFrom(0, "player2", SpriteUpdate(1, 71, 60, 60, 4, "AR0300"));
        }
    });

    const int32_t player = 2, remote = 70, x = 37, y = 27;
    const std::string move = std::string("\xFFXA", 3) + Bytes(&player, 4) + Bytes(&remote, 4) + Bytes(&x, 4)
                             + Bytes(&y, 4) + std::string("\x06\x00\x05", 3) + "PICT2" + "\x06" + "AR0200";
    SendFrom(0, "player2", move);
    Receive();
    CGameArea* area = m_game->GetLoadedArea("AR0200");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(Character(0)->m_area, area);
    EXPECT_EQ(Character(0)->m_position, CPoint(2 * 16 + 8, 2 * 12 + 6));
    EXPECT_EQ(m_game->m_loadingPictureResRef, "PICT2");
    EXPECT_TRUE(Signalled(1, "S3", 2));
    EXPECT_TRUE(Frames(2, 1, 'X', 'A').empty()) << "only the host announces";
    EXPECT_EQ(m_app->m_loadingProgress.m_nValues[3], 6000000);

    auto* region = new CGameTrigger();
    uint32_t regionId = 0;
    ASSERT_EQ(m_game->m_objectRegistry.Add(&regionId, region, 0), CGameObjectRegistry::kSuccess);
    region->m_newArea = CResRef("AR0300");
    std::strcpy(region->m_newEntryPoint, "Door1");
    m_game->m_remoteObjects.Add(1, 90, regionId, 1);
    const int32_t traveller = 71, regionRemote = 90, host1 = 1;
    const std::string travel = std::string("\xFFxA", 3) + Bytes(&host1, 4) + Bytes(&traveller, 4) + Bytes(&host1, 4)
                               + Bytes(&regionRemote, 4) + "\x06" + "AR0300";
    travelling = true;
    SendFrom(0, "player2", travel);
    Receive();
    CGameArea* destination = m_game->GetLoadedArea("AR0300");
    ASSERT_NE(destination, nullptr);
    EXPECT_TRUE(updateSent);
    EXPECT_EQ(Character(0)->m_area, destination) << "the client's own member";
    EXPECT_EQ(Character(0)->m_nDirection, 4);
    EXPECT_EQ(Character(1)->m_area, destination) << "the host's member, by its update";
    EXPECT_EQ(Frames(2, 1, 'S', 'S').size(), 2u);
    EXPECT_EQ(m_app->m_loadingProgress.m_nValues[3], 6000000) << "a client's travel counts no save";
    m_harness->SetTurn(0, nullptr);
}

// A client's requests: sent once, answered later through the dispatcher or
// straight from the queue; nothing is sent for objects it does not know.
TEST_F(MoveToAreaInSessionTest, AClientAsksTheHostAndTakesItsAnswer)
{
    Start();
    ASSERT_EQ(m_game->StartNewGame(), 1);
    Connect(1);
    ListPlayers(3);
    Control(0, 2, 70);
    CGameMessenger& messenger = m_app->m_messenger;
    const int32_t id = Character(0)->m_id;

    EXPECT_EQ(messenger.RequestTravelTransition(-1, CPoint(1, 2), 3, "AR0200", ""), 0);
    EXPECT_EQ(messenger.RequestTravelTransition(id, CPoint(1, 2), 3, "AR0200", "PIC"), 2);
    EXPECT_EQ(messenger.RequestTravelTransition(id, CPoint(1, 2), 3, "AR0200", "PIC"), 2) << "still awaited";
    m_app->m_network.PumpMessages();
    const std::vector<std::string> asked = Frames(2, 1, 'X', 'R');
    ASSERT_EQ(asked.size(), 1u);
    const int32_t player = 2, remote = 70, x = 1, y = 2;
    EXPECT_EQ(asked[0], std::string("\xFFXR", 3) + Bytes(&player, 4) + Bytes(&remote, 4) + Bytes(&x, 4) + Bytes(&y, 4)
                            + std::string("\x03\x00\x03", 3) + "PIC" + "\x06" + "AR0200");
    // An answer still queued is taken from the network.
    SendFrom(0, "player2", std::string("\xFFXr\x03", 4));
    m_app->m_network.PumpMessages();
    EXPECT_EQ(messenger.RequestTravelTransition(id, CPoint(1, 2), 3, "AR0200", "PIC"), 3);
    EXPECT_EQ(messenger.m_bTravelRequested, 0);

    auto* region = new CGameTrigger();
    uint32_t regionId = 0;
    ASSERT_EQ(m_game->m_objectRegistry.Add(&regionId, region, 0), CGameObjectRegistry::kSuccess);
    EXPECT_EQ(messenger.RequestMoveToArea(id, -1, "AR0300"), 0);
    EXPECT_EQ(messenger.RequestMoveToArea(id, int32_t(regionId), "AR0300"), 2);
    m_app->m_network.PumpMessages();
    ASSERT_EQ(Frames(2, 1, 'x', 'R').size(), 1u);
    EXPECT_EQ(Frames(2, 1, 'x', 'R')[0].size(), 3u + 16u + 1u + 6u);
    // An answer handled by the dispatcher first is kept for the next call.
    SendFrom(0, "player2", std::string("\xFFxr\x01", 4));
    Receive();
    EXPECT_EQ(messenger.m_bRegionReplied, 1);
    EXPECT_EQ(messenger.RequestMoveToArea(id, int32_t(regionId), "AR0300"), 1);
    EXPECT_EQ(messenger.m_bRegionRequested, 0);
    // Only the host answers.
    SendFrom(2, "player2", std::string("\xFFxr\x01", 4));
    Receive();
    EXPECT_EQ(messenger.m_bRegionReplied, 0);
}

// A client's member sent to an area not in memory asks the host first; once
// the host has taken the travel on, the member waits until the host's move
// has brought the area (and the member) here. A refusal ends the travel.
TEST_F(MoveToAreaInSessionTest, AClientsTravelWaitsWhileTheHostMovesIt)
{
    WriteAR0300();
    Start();
    ASSERT_EQ(m_game->StartNewGame(), 1);
    Connect(1);
    ListPlayers(3);
    Control(0, 2, 70);
    CGameMessenger host;
    ScriptHost(host);
    CGameSprite* member = Character(0);
    CGameArea* start = member->m_area;
    member->ClearActions(0);
    member->SetCurrentAction(CAIAction(110, CPoint(56, 54), 4, "AR0300", ""));

    EXPECT_EQ(member->ExecuteAction(), 0) << "asked";
    m_app->m_network.PumpMessages();
    ASSERT_EQ(Frames(2, 1, 'X', 'R').size(), 1u);
    SendFrom(0, "player2", std::string("\xFFXr\x01", 4));
    m_app->m_network.PumpMessages();
    EXPECT_EQ(member->ExecuteAction(), 0);
    EXPECT_EQ(member->m_bTravelPending, 1);
    EXPECT_EQ(member->ExecuteAction(), 0) << "until the area is here";
    EXPECT_EQ(member->m_area, start);
    EXPECT_EQ(Frames(2, 1, 'X', 'R').size(), 1u) << "asked once";

    const int32_t player = 2, remote = 70, x = 56, y = 54;
    SendFrom(0, "player2",
             std::string("\xFFXA", 3) + Bytes(&player, 4) + Bytes(&remote, 4) + Bytes(&x, 4) + Bytes(&y, 4)
                 + std::string("\x04\x00\x00", 3) + "\x06" + "AR0300");
    Receive();
    CGameArea* area = m_game->GetLoadedArea("AR0300");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(member->m_area, area) << "the host's move placed it";
    EXPECT_EQ(member->ExecuteAction(), -1);
    EXPECT_EQ(member->m_bTravelPending, 0);

    member->SetCurrentAction(CAIAction(110, CPoint(40, 40), 0, "AR0200", ""));
    EXPECT_EQ(member->ExecuteAction(), 0);
    SendFrom(0, "player2", std::string("\xFFXr\x00", 4));
    m_app->m_network.PumpMessages();
    EXPECT_EQ(member->ExecuteAction(), -2) << "refused";
    EXPECT_EQ(member->m_area, area);
    EXPECT_EQ(m_game->GetLoadedArea("AR0200"), nullptr);
}

// The host's side of a region request: the sender needs the travel right;
// a request cut short is dropped without an answer.
TEST_F(MoveToAreaInSessionTest, TheHostTravelsForPlayersWithTheTravelRight)
{
    Start();
    ASSERT_EQ(m_game->StartNewGame(), 1);
    Connect(0);
    ListPlayers(1);
    Control(0, 1, 70);
    ScriptPeer(1, false);
    ScriptPeer(2, false);
    const int32_t player = 1, remote = 70, noRegion = 99;
    const std::string request = std::string("\xFFxR", 3) + Bytes(&player, 4) + Bytes(&remote, 4) + Bytes(&player, 4)
                                + Bytes(&noRegion, 4) + "\x06" + "AR0300";
    m_game->m_multiplayerSettings.SetPermission(1, PERMISSION_TRAVEL, 0, 0);
    m_game->m_sLastSaveName = "Before";
    SendFrom(1, "player1", request);
    Receive();
    m_app->m_network.PumpMessages();
    ASSERT_EQ(Frames(1, 2, 'x', 'r').size(), 1u);
    EXPECT_EQ(Frames(1, 2, 'x', 'r')[0], std::string("\xFFxr\x00", 4));
    EXPECT_STREQ(m_game->m_sLastSaveName.GetString(), "Before") << "no travel, so no automatic save";

    m_game->m_multiplayerSettings.SetPermission(1, PERMISSION_TRAVEL, 1, 0);
    SendFrom(1, "player1", request);
    Receive();
    m_app->m_network.PumpMessages();
    ASSERT_EQ(Frames(1, 2, 'x', 'r').size(), 2u);
    EXPECT_EQ(Frames(1, 2, 'x', 'r')[1], std::string("\xFFxr\x01", 4));
    EXPECT_STRNE(m_game->m_sLastSaveName.GetString(), "Before") << "the travel ran, saving first";
    EXPECT_EQ(m_app->m_network.m_bJoinable, 1) << "and gave joining back";

    SendFrom(1, "player1", request.substr(0, 20));
    Receive();
    m_app->m_network.PumpMessages();
    EXPECT_EQ(Frames(1, 2, 'x', 'r').size(), 2u);
}

// Other players' progress goes into their entries; only the host's
// countdown is taken over for the display.
TEST_F(MoveToAreaInSessionTest, PlayerStatesFillTheSendersEntries)
{
    Start();
    ASSERT_EQ(m_game->StartNewGame(), 1);
    Connect(1);
    ListPlayers(3);
    auto state = [](int32_t done, int32_t total, uint8_t waiting, int32_t text, int32_t seconds, uint8_t shown) {
        return std::string("\xFF" "BS", 3) + Bytes(&done, 4) + Bytes(&total, 4) + Bytes(&waiting, 1)
               + Bytes(&text, 4) + Bytes(&seconds, 4) + Bytes(&shown, 1);
    };
    SendFrom(2, "player2", state(5, 10, 1, 77, 99, 1));
    SendFrom(0, "player2", state(6, 11, 0, 78, 42, 1));
    SendFrom(2, "player2", state(7, 12, 0, 79, 99, 1).substr(0, 20));
    Receive();
    const CLoadingProgress& progress = m_app->m_loadingProgress;
    EXPECT_EQ(progress.m_playerValueA[2], 5);
    EXPECT_EQ(progress.m_playerValueB[2], 10);
    EXPECT_EQ(progress.m_playerFlag[2], 1);
    EXPECT_EQ(progress.m_playerValueC[2], 77);
    EXPECT_EQ(progress.m_playerValueA[0], 6);
    EXPECT_EQ(progress.m_nExtra, 42) << "the host's countdown";
    EXPECT_EQ(progress.m_bytesB[0], 1);
}

} // namespace
