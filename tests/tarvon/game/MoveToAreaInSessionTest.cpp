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
#include "tests/tarvon/game/GameSessionFixture.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/TlkWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>
#include <string>

namespace {

std::string Bytes(const void* data, size_t size) { return std::string(static_cast<const char*>(data), size); }

class MoveToAreaInSessionTest : public GameSessionFixture {
protected:
    // Machine `machine` asks for the area file (when `asks`) and signals
    // 'S','3' on its first turn.
    void ScriptPeer(int machine, bool asks)
    {
        auto messenger = std::make_shared<CGameMessenger>();
        messenger->SetNetwork(m_peers[machine].get());
        auto done = std::make_shared<bool>(false);
        m_harness->SetTurn(machine, [this, machine, messenger, done, asks] {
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
    bool Signalled(uint32_t to, const char* pair) const
    {
        for (const std::string& frame : Frames(1, to, 'S', 'S'))
            if (frame == std::string("\xFFSS", 3) + pair)
                return true;
        return false;
    }
};

TEST_F(MoveToAreaInSessionTest, TheHostServesTheOthersLoadsPlacesAndReleasesThem)
{
    Start();
    ASSERT_EQ(m_game->StartNewGame(), 1);
    Connect(0);
    ListPlayers(3);
    ScriptPeer(1, true);
    ScriptPeer(2, true);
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
    EXPECT_EQ(m_app->m_network.m_bAcceptJoins, 1) << "joining is allowed again";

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
    EXPECT_EQ(m_app->m_loadingProgress.m_nValues[1], 6000000);
}

TEST_F(MoveToAreaInSessionTest, AHostAloneLoadsAtOnce)
{
    Start();
    ASSERT_EQ(m_game->StartNewGame(), 1);
    Connect(0);
    ListPlayers(1);
    ScriptPeer(1, false);
    ScriptPeer(2, false);
    m_game->MoveToAreaInSession(Character(0)->m_id, CPoint(37, 27), 0, "AR0200", "");
    EXPECT_EQ(m_game->m_nAreaFilesServed, 0);
    EXPECT_EQ(Character(0)->m_area, m_game->GetLoadedArea("AR0200"));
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
// name first, announces the travel and places the members it controls in
// formation around the entrance; a region that does not resolve stops the
// travel with joining allowed again.
TEST_F(MoveToAreaInSessionTest, APartyTravelSavesFirstAndGathersAtTheEntrance)
{
    datakit::AreaFileWriter writer;
    writer.Header().Text(0x08, "ARBASE", 8).Text(0x94, "ARBASE", 8);
    datakit::AreaRecord entrance = datakit::AreaSectionRecord(datakit::AreaSection::Entrances);
    entrance.Text(0, "Door1", 32).I16(0x20, 56).I16(0x22, 54).U16(0x24, 4);
    writer.Section(datakit::AreaSection::Entrances, {entrance});
    Override("AR0300.ARE", writer.Image());
    std::vector<datakit::TlkEntry> texts(2, {1, "", 0, 0, ""});
    texts[1].text = "Auto";
    m_install.WriteFile("dialog.tlk", datakit::WriteTlk(texts));
    Override("SAVENAME.2DA", datakit::TwoDAWriter("0")
                                 .Columns({"STRREF", "FIRST", "COUNT"})
                                 .Row("0", {"1", "0", "0"})
                                 .Build());
    Start();
    ASSERT_EQ(m_game->StartNewGame(), 1);
    Connect(0);
    ListPlayers(1);
    ScriptPeer(1, false);
    ScriptPeer(2, false);

    // Not a region: nothing happens, and joining is allowed again.
    m_game->TravelInSession(Character(0)->m_id, -1, "AR0300");
    EXPECT_EQ(m_app->m_network.m_bAcceptJoins, 1);
    EXPECT_EQ(m_game->GetLoadedArea("AR0300"), nullptr);

    auto* region = new CGameTrigger();
    region->m_newArea = CResRef("AR0300");
    std::strcpy(region->m_newEntryPoint, "Door1");
    uint32_t regionId = 0;
    ASSERT_EQ(m_game->m_objectRegistry.Add(&regionId, region, 0), CGameObjectRegistry::kSuccess);
    region->m_id = int32_t(regionId);
    m_game->TravelInSession(Character(0)->m_id, region->m_id, "AR0300");

    EXPECT_STREQ(m_game->m_sLastSaveName.GetString(), "Auto");
    EXPECT_TRUE(std::filesystem::exists(dimmResolvePath((m_game->GetSaveGamePath() + "/TARVON.gam").GetString())))
        << "the automatic save comes first";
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
    EXPECT_EQ(m_app->m_network.m_bAcceptJoins, 1);
}

} // namespace
