// The lobby of a joining client between whole machines over the session
// harness: the party's characters fetched from the host slot by slot, and
// a host that never answers one, which ends the session.
#include "pellix/base/PellixClock.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/screens/CScreenConnection.h"
#include "tarvon/screens/CScreenMultiPlayer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SessionMachines.h"
#include "tools/datakit/CreatureFileWriter.h"

#include <SDL_events.h>
#include <gtest/gtest.h>

#include <string>

namespace {

class CScreenMultiPlayerSessionTest : public SessionMachinesTest {
protected:
    void SetUp() override
    {
        SessionMachinesTest::SetUp();
        datakit::CreatureFile file;
        file.scriptName = "Anna";
        m_image = datakit::WriteCreatureFile(file);
        Override("ANNA.CRE", m_image);
        StartMachines(2, true);
        // The host's character of slot 0; the other slots are empty.
        Use(0);
        CGameSprite* anna = CGameSprite::Create(m_image.data(), uint32_t(m_image.size()), 0, -1, 0, 0, 0xFFFFFF,
                                                CPoint(-1, -1), uint64_t(1) << 32, "ANNA");
        ASSERT_NE(anna, nullptr);
        ASSERT_EQ(m_apps[0]->m_pGame->SetCharacterSlot(0, anna->m_id), 1);
        // The client has joined and waits for the party.
        Use(1);
        CSessionSettings& settings = Settings(1);
        settings.m_bWaitingForCharacters = 1;
        settings.m_fromInGame = 1;
        settings.SetPlayerListed(2, 0, 0);
        m_lobby = m_apps[1]->m_pScreenMultiPlayer;
        m_lobby->m_nScreenState = 1;
        m_apps[1]->SelectEngine(m_lobby);
    }
    // While the client waits, the host's frames run: it answers what it is
    // asked when `answers`, and the clock runs on by a second each time.
    void HostTurns(bool answers)
    {
        m_harness->SetTurn(0, [this, answers] {
            m_now += 1000;
            PellixFreezeTicks(m_now);
            if (!answers)
                return;
            const int back = m_current;
            Use(0);
            m_apps[0]->m_messenger.ServiceBlockingMessages();
            Use(back);
        });
    }
    size_t Requests() const
    {
        size_t count = 0;
        for (const CSessionHarness::Frame& frame : m_harness->Sent())
            if (frame.from == 2 && frame.bytes.size() == 5 && frame.bytes[1] == 'P' && frame.bytes[2] == 'D')
                ++count;
        return count;
    }
    // Frames of a kind one machine (1 host, 2 client) sent.
    size_t SentFrames(uint32_t from, char major, char minor) const
    {
        size_t count = 0;
        for (const CSessionHarness::Frame& frame : m_harness->Sent())
            if (frame.from == from && frame.bytes.size() >= 3 && frame.bytes[1] == major && frame.bytes[2] == minor)
                ++count;
        return count;
    }
    // A character answer the host sends the client unasked.
    void HostSendsCharacterAnswer(const std::string& payload)
    {
        Use(0);
        CString client;
        m_apps[0]->m_network.GetPlayerName(1, client);
        ASSERT_FALSE(client.IsEmpty());
        ASSERT_TRUE(m_apps[0]->m_network.SendMessage(client, 0, 'P', 'd',
                                                     reinterpret_cast<const uint8_t*>(payload.data()),
                                                     uint32_t(payload.size())));
        m_apps[0]->m_network.PumpMessages();
    }

    std::string m_image;
    CScreenMultiPlayer* m_lobby = nullptr;
};

TEST_F(CScreenMultiPlayerSessionTest, AJoiningClientFetchesEverySlotAndListsItself)
{
    HostTurns(true);
    Use(1);
    m_lobby->OnUpdate();
    EXPECT_EQ(Requests(), 6u);
    EXPECT_TRUE(m_apps[1]->m_network.IsMultiplayer());
    const int32_t id = m_apps[1]->m_pGame->GetCharacterSlotId(0);
    ASSERT_NE(id, -1);
    CGameObject* object = nullptr;
    ASSERT_EQ(m_apps[1]->m_pGame->m_objectRegistry.GetShared(uint32_t(id), &object), 0);
    auto* anna = dynamic_cast<CGameSprite*>(object);
    ASSERT_NE(anna, nullptr);
    for (int slot = 1; slot < 6; ++slot)
        EXPECT_EQ(m_apps[1]->m_pGame->GetCharacterSlotId(slot), -1) << slot;
    EXPECT_EQ(Settings(1).m_bWaitingForCharacters, 0);
    EXPECT_EQ(m_apps[1]->GetActiveEngine(), m_lobby);
    // The client asked the host to list it ('M','y': player 2, add).
    m_apps[1]->m_network.PumpMessages();
    bool asked = false;
    for (const CSessionHarness::Frame& frame : m_harness->Sent())
        asked |= frame.from == 2 && frame.to == 1 && frame.bytes == std::string("\xFFMy\x02\x00\x00\x00\x01", 8);
    EXPECT_TRUE(asked);
    // The fetch ran once.
    EXPECT_EQ(Requests(), 6u);
}

TEST_F(CScreenMultiPlayerSessionTest, AHostThatNeverAnswersEndsTheSessionAfterThreeTries)
{
    HostTurns(false);
    Use(1);
    const uint32_t started = m_now;
    m_lobby->OnUpdate();
    EXPECT_EQ(Requests(), 3u);
    EXPECT_GE(m_now - started, 3 * CScreenMultiPlayer::kFetchWaitMs);
    EXPECT_FALSE(m_apps[1]->m_network.IsMultiplayer());
    EXPECT_EQ(m_apps[1]->m_network.m_nLastLeaveReason, 1);
    EXPECT_EQ(m_apps[1]->GetActiveEngine(), m_apps[1]->m_pScreenConnection);
    EXPECT_EQ(m_lobby->GetEngineState(), 0);
    EXPECT_EQ(m_lobby->m_nNotifiedState, 0);
}

TEST_F(CScreenMultiPlayerSessionTest, OnlyAnAppliedAnswerForTheAskedSlotEndsItsWait)
{
    // Waiting ahead of the fetch: the answer for another slot, then one for
    // slot 0 that cannot be applied (it promises a character and holds
    // none). Neither answers the request for slot 0.
    HostSendsCharacterAnswer(std::string("\x03\x00\x00", 3));
    HostSendsCharacterAnswer(std::string("\x00\x00\x01", 3));
    HostTurns(false);
    Use(1);
    m_lobby->OnUpdate();
    EXPECT_EQ(Requests(), 3u);
    EXPECT_FALSE(m_apps[1]->m_network.IsMultiplayer());
    EXPECT_EQ(m_apps[1]->GetActiveEngine(), m_apps[1]->m_pScreenConnection);
}

TEST_F(CScreenMultiPlayerSessionTest, AQuitRequestEndsTheFetchAndStaysQueuedForTheMainLoop)
{
    if (!SDL_WasInit(SDL_INIT_EVENTS)) {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    }
    HostTurns(false);
    Use(1);
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    const uint32_t started = m_now;
    LogCapture log;
    m_lobby->OnUpdate();
    EXPECT_TRUE(
        log.Contains("Lobby character fetch: the program is asked to end; the wait is given up and the session left"));
    // The first request may still be in the window the leaving dropped.
    EXPECT_LE(Requests(), 1u);
    EXPECT_LT(m_now - started, CScreenMultiPlayer::kFetchWaitMs);
    EXPECT_FALSE(m_apps[1]->m_network.IsMultiplayer());
    EXPECT_EQ(m_apps[1]->GetActiveEngine(), m_apps[1]->m_pScreenConnection);
    SDL_Event queued;
    EXPECT_EQ(SDL_PeepEvents(&queued, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT), 1);
}

TEST_F(CScreenMultiPlayerSessionTest, AClientAsksForTheHostsGameFileOnceAtATime)
{
    // The party is here; the lobby of a campaign game shows the host's
    // chapter and time, which only the host's game file tells.
    Settings(1).m_bWaitingForCharacters = 0;
    m_apps[1]->m_pGame->m_sCampaign = "hills";
    const auto frames = [this](int count) {
        for (int i = 0; i < count; ++i) {
            m_apps[1]->m_pGame->m_bGameInProgress = 0;
            Frame();
        }
    };
    // A host that answers with no game in its file: asked again only a
    // while after each answer.
    m_harness->SetTurn(0, [this] {
        const int back = m_current;
        Use(0);
        m_apps[0]->m_messenger.ServiceBlockingMessages();
        Use(back);
    });
    frames(30);
    const size_t answers = SentFrames(1, 'R', 'R');
    const size_t asked = SentFrames(2, 'R', 'D');
    EXPECT_GE(answers, 1u);
    EXPECT_GE(asked, 2u);
    EXPECT_LE(asked, 30000 / CScreenMultiPlayer::kGameFileRetryMs + 1);

    // A host that stays silent: no second request until the first timed out.
    m_harness->SetTurn(0, nullptr);
    m_stopped[0] = true;
    const size_t start = SentFrames(2, 'R', 'D');
    for (int i = 0; i < 20 && SentFrames(2, 'R', 'D') == start; ++i)
        frames(1);
    ASSERT_EQ(SentFrames(2, 'R', 'D'), start + 1);
    frames(int(CScreenMultiPlayer::kGameFileTimeoutMs / 1000) - 1);
    EXPECT_EQ(SentFrames(2, 'R', 'D'), start + 1);
    frames(1);
    EXPECT_EQ(SentFrames(2, 'R', 'D'), start + 2);
}

} // namespace
