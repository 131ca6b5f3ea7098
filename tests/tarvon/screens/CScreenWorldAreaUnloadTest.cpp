// Unloading areas in the running application: what is saved into the
// resource cache (and so found again on the next load), where the view
// goes, and the host's vote with the other players of a session.

#include "tests/tarvon/screens/WorldScreenFixture.h"

#include "pellix/base/PellixClock.h"
#include "pellix/base/PellixRandom.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SessionByHand.h"

namespace {

// Marks an area's flags so that a later load shows whether it was saved.
constexpr uint32_t kMark = 0x04;

class CScreenWorldAreaUnloadTest : public CScreenWorldTest {
protected:
    void AddFiles() override
    {
        datakit::AreaFileWriter other;
        other.Header().Text(0x08, "AROTHER", 8).Text(0x94, "AROTHER", 8);
        Override("AROTHER.ARE", other.Image());
        Override("AROTHER.WED", datakit::WedFile({datakit::WedOverlay{4, 4, "AROTHER"}}, 0));
        Override("AROTHERLM.BMP", datakit::WriteUniformBmp(16, 16, 8));
        Override("AROTHERHT.BMP", datakit::WriteUniformBmp(16, 16, 8));
        Override("AROTHERSR.BMP", datakit::WriteUniformBmp(16, 22, 4));
    }
    void SetUp() override
    {
        CScreenWorldTest::SetUp();
        m_game->m_pMasterArea = m_area;
    }
    void TearDown() override
    {
        PellixScriptRand(nullptr, 0);
        PellixUnfreezeTicks();
        m_app->m_network.m_nSessionState = 0;
        CScreenWorldTest::TearDown();
    }
    CGameArea* Other()
    {
        CGameArea* other = m_game->LoadArea("AROTHER", 255, 0, 0);
        EXPECT_NE(other, nullptr);
        return other;
    }
    CGameSprite* Member(CGameArea* area, int slot)
    {
        datakit::CreatureFile file;
        file.ea = 2;
        const std::string image = datakit::WriteCreatureFile(file);
        CGameSprite* member = CGameSprite::Create(image.data(), uint32_t(image.size()), 0, -1, 0, 0, 0xFFFFFF,
                                                  CPoint(0, 0), 0, "MEMBER");
        EXPECT_NE(member, nullptr);
        member->AddToArea(area, CPoint(100, 100), 0, DRAW_LIST_FRONT);
        m_game->m_characterPortraits[slot] = member->m_id;
        m_game->m_characters[slot] = member->m_id;
        m_game->m_nCharacters = int16_t(std::max<int>(m_game->m_nCharacters, slot + 1));
        return member;
    }
    void Session(bool host)
    {
        CNetwork& network = m_app->m_network;
        network.m_nSessionState = 1;
        network.m_bHosting = host ? 1 : 0;
        SetSessionSlot(network, 0, 1, "Host");
        SetSessionSlot(network, 1, 2, "Guest");
        SetSessionSlot(network, 2, 3, "Third");
        SetLocalSlot(network, host ? 0 : 1);
        network.ClearSentPackets();
    }
    // The packets sent of a type: (to, bytes).
    std::vector<std::pair<uint32_t, std::string>> Sent(uint8_t major, uint8_t minor) const
    {
        std::vector<std::pair<uint32_t, std::string>> found;
        const CPtrList& packets = m_app->m_network.GetSentPackets();
        for (POSITION position = packets.GetHeadPosition(); position;) {
            auto* packet = static_cast<const CNetwork::CPacket*>(packets.GetNext(position));
            if (packet->m_major == major && packet->m_minor == minor)
                found.emplace_back(packet->m_nToPlayerId,
                                   std::string(reinterpret_cast<const char*>(packet->m_pData), packet->m_nLength));
        }
        return found;
    }
    bool Deliver(int senderSlot, char major, char minor, const std::string& payload)
    {
        const std::string frame = std::string("\xFF", 1) + major + minor + payload;
        return GameGetMessenger()->DispatchFrame(senderSlot, reinterpret_cast<const uint8_t*>(frame.data()),
                                                uint32_t(frame.size()));
    }
    static std::string Named(const std::string& name, const std::string& tail = "")
    {
        return std::string(1, char(name.size())) + name + tail;
    }
};

} // namespace

TEST_F(CScreenWorldAreaUnloadTest, WhatIsSavedIntoTheCacheComesBackOnTheNextLoad)
{
    const struct Case {
        const char* name;
        int session; // 0 alone, 1 host, 2 client
        bool noSave, guard;
        uint32_t ticksSinceLoad;
        bool saved;
    } cases[] = {
        {"alone", 0, false, false, 0, true},
        {"host", 1, false, false, 0, true},
        {"client", 2, false, false, 100, false},
        {"no-save flag", 0, true, false, 100, false},
        {"guard, 44 ticks", 0, false, true, 44, false},
        {"guard, 45 ticks", 0, false, true, 45, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_app->m_network.m_nSessionState = 0;
        CGameArea* other = Other();
        ASSERT_NE(other, nullptr);
        const uint32_t before = other->GetAreaFlags();
        ASSERT_EQ(before & kMark, 0u);
        other->SetAreaFlags(before | kMark | (c.noSave ? CGameArea::kAreaFlagNoSave : 0));
        // The load time is the game time of the load; the guard is the
        // area's own flag.
        EXPECT_EQ(other->m_nLoadedGameTime, m_game->m_worldTime.m_gameTime);
        other->m_bLoadGuard = c.guard ? 1 : 0;
        m_game->m_worldTime.m_gameTime += c.ticksSinceLoad;
        if (c.session)
            Session(c.session == 1);
        m_world->UnloadArea(other);
        m_app->m_network.m_nSessionState = 0;
        EXPECT_EQ(m_game->GetLoadedArea(CString("AROTHER")), nullptr);
        CGameArea* again = Other();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ((again->GetAreaFlags() & kMark) != 0, c.saved);
        // Back to the file's own state for the next case.
        again->SetAreaFlags(before);
        again->SaveToResourceCache();
        m_world->UnloadArea(again);
    }
}

TEST_F(CScreenWorldAreaUnloadTest, TheViewFallsToAMembersAreaElseTheMasterArea)
{
    CGameArea* other = Other();
    m_game->SetVisibleAreaIndex(other->m_areaSlot);
    Member(other, 0);
    CGameSprite* second = Member(m_area, 1);
    m_world->UnloadArea(other);
    EXPECT_EQ(m_game->GetVisibleArea(), m_area) << "the first member elsewhere";

    other = Other();
    m_game->SetVisibleAreaIndex(other->m_areaSlot);
    second->RemoveFromArea();
    m_game->m_characterPortraits[1] = -1;
    m_game->m_nCharacters = 1;
    m_world->UnloadArea(other);
    EXPECT_EQ(m_game->GetVisibleArea(), m_game->m_pMasterArea) << "nobody elsewhere: the master area";
}

TEST_F(CScreenWorldAreaUnloadTest, TheHostsVoteUnloadsOnlyWhenEveryPlayerAgreed)
{
    Member(m_area, 0);
    PellixFreezeTicks(100000);
    Session(true);
    CGameArea* other = Other();
    const int slot = other->m_areaSlot;
    const int rolls[] = {slot};
    // Start the walk at the candidate's slot.
    auto startVote = [&]() {
        PellixScriptRand(rolls, 1);
        m_app->m_network.ClearSentPackets();
        m_world->UpdateAreaRelease();
    };

    startVote();
    ASSERT_EQ(Sent('k', 's').size(), 1u) << "one question to everybody";
    EXPECT_EQ(Sent('k', 's')[0], std::make_pair(0u, Named("AROTHER")));
    CGameMessenger* messenger = GameGetMessenger();
    EXPECT_EQ(messenger->m_areaVoteReplies[1], 'p');
    EXPECT_EQ(messenger->m_areaVoteReplies[0], 'e');

    // Asked again only after 5000 ms while replies are missing.
    m_app->m_network.ClearSentPackets();
    PellixAdvanceTicks(4999);
    m_world->UpdateAreaRelease();
    EXPECT_TRUE(Sent('k', 's').empty());
    PellixAdvanceTicks(1);
    m_world->UpdateAreaRelease();
    EXPECT_EQ(Sent('k', 's').size(), 1u);

    // One yes and one no: the area stays, marked.
    EXPECT_TRUE(Deliver(1, 'k', 'r', Named("AROTHER", "y")));
    m_world->UpdateAreaRelease();
    EXPECT_EQ(messenger->m_bAreaVoteOpen, 1) << "the third has not answered";
    EXPECT_TRUE(Deliver(2, 'k', 'r', Named("AROTHER", "n")));
    m_app->m_network.ClearSentPackets();
    m_world->UpdateAreaRelease();
    EXPECT_EQ(Sent('k', 'd'), (std::vector<std::pair<uint32_t, std::string>>{{0u, Named("AROTHER", std::string(1, '\0'))}}));
    EXPECT_EQ(m_game->m_gameAreas[slot], other);
    EXPECT_EQ(other->m_bReleaseRefused, 1);
    EXPECT_EQ(messenger->m_bAreaVoteOpen, 0);

    // Both yes: unloaded and announced.
    startVote();
    EXPECT_EQ(other->m_bReleaseRefused, 0);
    EXPECT_TRUE(Deliver(1, 'k', 'r', Named("AROTHER", "y")));
    EXPECT_TRUE(Deliver(2, 'k', 'r', Named("AROTHER", "y")));
    m_app->m_network.ClearSentPackets();
    m_world->UpdateAreaRelease();
    EXPECT_EQ(Sent('k', 'd'), (std::vector<std::pair<uint32_t, std::string>>{{0u, Named("AROTHER", "\x01")}}));
    EXPECT_EQ(m_game->m_gameAreas[slot], nullptr);

    // A player leaving before replying ends the vote at once; the area stays.
    other = Other();
    startVote();
    EXPECT_TRUE(Deliver(1, 'k', 'r', Named("AROTHER", "y")));
    SetSessionSlot(m_app->m_network, 2, 0, "");
    m_world->UpdateAreaRelease();
    EXPECT_EQ(messenger->m_bAreaVoteOpen, 0);
    EXPECT_EQ(m_game->m_gameAreas[other->m_areaSlot], other);
    EXPECT_EQ(other->m_bReleaseRefused, 1);
    SetSessionSlot(m_app->m_network, 2, 3, "Third");

    // The area unloaded meanwhile: the vote resets without a result.
    startVote();
    ASSERT_EQ(messenger->m_bAreaVoteOpen, 1);
    m_world->UnloadArea(other);
    m_app->m_network.ClearSentPackets();
    m_world->UpdateAreaRelease();
    EXPECT_EQ(messenger->m_bAreaVoteOpen, 0);
    EXPECT_TRUE(Sent('k', 'd').empty());

    // An area holding a member is no candidate (nor is the master area).
    other = Other();
    CGameSprite* away = Member(other, 1);
    startVote();
    EXPECT_EQ(messenger->m_bAreaVoteOpen, 0);

    // Nor is one a saved party location names, though nobody stands there
    // any more; once the locations move on, it is a candidate again.
    away->RemoveFromArea();
    away->AddToArea(m_area, CPoint(120, 120), 0, DRAW_LIST_FRONT);
    auto* saved = new CVasGame::CSavedLocation;
    saved->m_area = CResRef("AROTHER");
    m_game->m_lstSavedLocations2.AddTail(saved);
    startVote();
    EXPECT_EQ(messenger->m_bAreaVoteOpen, 0) << "named in the second saved list";
    m_game->SavePartyLocations(1); // everybody stands in the master area now
    startVote();
    EXPECT_EQ(messenger->m_bAreaVoteOpen, 1);
    EXPECT_EQ(std::string(messenger->m_sAreaVoteName.GetString()), "AROTHER");
}

TEST_F(CScreenWorldAreaUnloadTest, AClientAnswersTheQueryAndFollowsTheResult)
{
    // Loaded before joining: a client's load waits for the host's file.
    CGameArea* other = Other();
    Session(false);
    const int slot = other->m_areaSlot;
    EXPECT_TRUE(Deliver(0, 'k', 's', Named("AROTHER")));
    EXPECT_EQ(Sent('k', 'r'), (std::vector<std::pair<uint32_t, std::string>>{{1u, Named("AROTHER", "y")}}));
    CGameSprite* standing = Member(other, 0);
    m_app->m_network.ClearSentPackets();
    EXPECT_TRUE(Deliver(0, 'k', 's', Named("AROTHER")));
    EXPECT_EQ(Sent('k', 'r')[0].second, Named("AROTHER", "n")) << "a member stands there";

    {
        LogCapture log;
        for (const std::string& bad : {std::string(), std::string("\x09") + "ARTOOLONG", Named("AROTHER")}) {
            EXPECT_FALSE(Deliver(0, 'k', 'd', bad));
        }
        EXPECT_EQ(log.Count("'k','d'"), 1u);
        EXPECT_TRUE(log.Contains("Area release decision"));
    }
    EXPECT_EQ(m_game->m_gameAreas[slot], other);
    // While the member stands there the decision is refused here.
    EXPECT_FALSE(Deliver(0, 'k', 'd', Named("AROTHER", "\x01")));
    EXPECT_EQ(m_game->m_gameAreas[slot], other);
    standing->RemoveFromArea();
    EXPECT_TRUE(Deliver(0, 'k', 'd', Named("AROTHER", "\x01")));
    EXPECT_EQ(m_game->m_gameAreas[slot], nullptr);
}

// The host gathers the party: the leader's area wins over the asked one,
// a member another player controls is handed to the host, and each moved
// member holds its scripts and sets out with the move-to-area action; the
// view leaves an area that holds no member any more.
TEST_F(CScreenWorldAreaUnloadTest, GatheringSendsTheMembersElsewhereToTheLeadersArea)
{
    CGameArea* other = Other();
    Member(m_area, 0); // the leader: first in join order
    CGameSprite* away = Member(other, 1);
    Session(true);
    away->m_controllerPlayer = 2;
    m_game->SetVisibleAreaIndex(other->m_areaSlot);
    m_world->GatherPartyToArea(CPoint(10, 10), CString("AROTHER"));
    EXPECT_EQ(m_game->m_multiplayerSettings.GetCharacterControllerId(1), 1) << "handed to the host's player";
    EXPECT_NE(away->m_creatureFlags & CGameSprite::kFlagNoScripts, 0u) << "its scripts wait for the journey";
    // The asked-for area gave way to the leader's; the move ran at once.
    EXPECT_EQ(away->m_curAction.m_actionId, 110);
    EXPECT_EQ(std::string(away->m_curAction.m_name1.GetString()), "ARWORLD");
    EXPECT_EQ(away->m_area, m_area);
    EXPECT_EQ(m_game->GetVisibleArea(), m_area) << "the view left the emptied area";
}
