// The lobby of a joining client between whole machines over the session
// harness: the party's characters fetched from the host slot by slot (also
// by a second client while the first keeps its party), and a host that
// never answers one, which ends the session.
#include "pellix/base/PellixClock.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/screens/CScreenConnection.h"
#include "tarvon/screens/CScreenMultiPlayer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MessageBoxText.h"
#include "tests/support/SelfNamingStrings.h"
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
        WriteSelfNamingStrings(m_install, {kFetchedText});
    }
    // The session of `machines` machines; the host's character is in slot
    // 0, the other slots are empty, and the client of machine 1 has joined
    // and waits for the party.
    void Start(int machines)
    {
        StartMachines(machines, true);
        Use(0);
        CGameSprite* anna = CGameSprite::Create(m_image.data(), uint32_t(m_image.size()), 0, -1, 0, 0, 0xFFFFFF,
                                                CPoint(-1, -1), uint64_t(1) << 32, "ANNA");
        ASSERT_NE(anna, nullptr);
        ASSERT_EQ(m_apps[0]->m_pGame->SetCharacterSlot(0, anna->m_id), 1);
        m_lobby = Join(1);
    }
    // Machine i's client waits for the party in the lobby.
    CScreenMultiPlayer* Join(int i)
    {
        Use(i);
        CSessionSettings& settings = Settings(i);
        settings.m_bWaitingForCharacters = 1;
        settings.m_fromInGame = 1;
        settings.SetPlayerListed(int32_t(i + 1), 0, 0);
        CScreenMultiPlayer* lobby = m_apps[i]->m_pScreenMultiPlayer;
        lobby->m_nScreenState = 1;
        m_apps[i]->SelectEngine(lobby);
        return lobby;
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
    // The character requests a player (2: machine 1) sent to the host.
    size_t Requests(uint32_t from = 2) const
    {
        size_t count = 0;
        for (const CSessionHarness::Frame& frame : m_harness->Sent())
            if (frame.from == from && frame.to == 1 && frame.bytes.size() == 5 && frame.bytes[1] == 'P'
                && frame.bytes[2] == 'D')
                ++count;
        return count;
    }
    // Frames of a kind one machine (1 host, 2 client) sent, to anyone or to
    // one player.
    size_t SentFrames(uint32_t from, char major, char minor, uint32_t to = 0) const
    {
        size_t count = 0;
        for (const CSessionHarness::Frame& frame : m_harness->Sent())
            if (frame.from == from && (to == 0 || frame.to == to) && frame.bytes.size() >= 3 && frame.bytes[1] == major
                && frame.bytes[2] == minor)
                ++count;
        return count;
    }
    // The client's listing request ('M','y': the player id, add) reached
    // the host's frames.
    bool AskedToBeListed(uint32_t player) const
    {
        std::string listing("\xFFMy\x00\x00\x00\x00\x01", 8);
        listing[3] = char(player);
        for (const CSessionHarness::Frame& frame : m_harness->Sent())
            if (frame.from == player && frame.to == 1 && frame.bytes == listing)
                return true;
        return false;
    }
    CGameSprite* SlotCharacter(int machine, int slot)
    {
        Use(machine);
        const int32_t id = m_apps[machine]->m_pGame->GetCharacterSlotId(slot);
        CGameObject* object = nullptr;
        if (id == -1 || m_apps[machine]->m_pGame->m_objectRegistry.GetShared(uint32_t(id), &object) != 0)
            return nullptr;
        return dynamic_cast<CGameSprite*>(object);
    }
    size_t FetchedLines() const
    {
        size_t count = 0;
        for (const std::string& line : MessageBoxLines())
            count += line.find(SelfName(kFetchedText)) != std::string::npos;
        return count;
    }

    static constexpr uint32_t kFetchedText = 0xF0035E;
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
    ASSERT_NO_FATAL_FAILURE(Start(2));
    HostTurns(true);
    Use(1);
    ClearMessageBox();
    m_lobby->OnUpdate();
    EXPECT_EQ(Requests(), 6u);
    EXPECT_TRUE(m_apps[1]->m_network.IsMultiplayer());
    ASSERT_NE(SlotCharacter(1, 0), nullptr);
    for (int slot = 1; slot < 6; ++slot)
        EXPECT_EQ(m_apps[1]->m_pGame->GetCharacterSlotId(slot), -1) << slot;
    EXPECT_EQ(Settings(1).m_bWaitingForCharacters, 0);
    EXPECT_EQ(m_apps[1]->GetActiveEngine(), m_lobby);
    // The chat tells the party arrived, once.
    EXPECT_EQ(FetchedLines(), 1u);
    // The client asked the host to list it.
    m_apps[1]->m_network.PumpMessages();
    EXPECT_TRUE(AskedToBeListed(2));
    // The fetch ran once.
    EXPECT_EQ(Requests(), 6u);
}

TEST_F(CScreenMultiPlayerSessionTest, ASecondClientFetchesThePartyWhileTheFirstKeepsItsOwn)
{
    ASSERT_NO_FATAL_FAILURE(Start(3));
    // Everybody is in the lobby: the host, and the second client until it
    // is given the party.
    for (int i : {0, 2}) {
        Use(i);
        m_apps[i]->m_pScreenMultiPlayer->m_nScreenState = 1;
        m_apps[i]->SelectEngine(m_apps[i]->m_pScreenMultiPlayer);
    }
    HostTurns(true);
    // The first client has its party and is listed by the host.
    Use(1);
    m_lobby->OnUpdate();
    ASSERT_EQ(Requests(2), 6u);
    Frame();
    Frame();
    ASSERT_TRUE(Settings(0).IsPlayerListed(2));
    CGameSprite* firstsAnna = SlotCharacter(1, 0);
    ASSERT_NE(firstsAnna, nullptr);
    int32_t firstsSlots[6];
    for (int slot = 0; slot < 6; ++slot)
        firstsSlots[slot] = m_apps[1]->m_pGame->GetCharacterSlotId(slot);
    const size_t firstsAnswers = SentFrames(1, 'P', 'd', 2);

    // The second client joins and fetches; the host answers it alone.
    CScreenMultiPlayer* second = Join(2);
    ClearMessageBox();
    second->OnUpdate();
    EXPECT_EQ(Requests(3), 6u);
    EXPECT_EQ(SentFrames(1, 'P', 'd', 3), 6u);
    EXPECT_EQ(SentFrames(1, 'P', 'd', 2), firstsAnswers);
    EXPECT_TRUE(m_apps[2]->m_network.IsMultiplayer());
    EXPECT_EQ(m_apps[2]->GetActiveEngine(), second);
    CGameSprite* secondsAnna = SlotCharacter(2, 0);
    ASSERT_NE(secondsAnna, nullptr);
    EXPECT_EQ(std::string(secondsAnna->GetName().GetString()), std::string(firstsAnna->GetName().GetString()));
    for (int slot = 1; slot < 6; ++slot)
        EXPECT_EQ(m_apps[2]->m_pGame->GetCharacterSlotId(slot), -1) << slot;
    EXPECT_EQ(FetchedLines(), 1u);
    m_apps[2]->m_network.PumpMessages();
    EXPECT_TRUE(AskedToBeListed(3));

    // The host takes the request on its next frame and sends the settings
    // on; the first client applies them on the frame after. Its party is
    // the one it had.
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_TRUE(Settings(0).IsPlayerListed(2));
    EXPECT_TRUE(Settings(0).IsPlayerListed(3));
    EXPECT_TRUE(Settings(1).IsPlayerListed(3));
    for (int slot = 0; slot < 6; ++slot)
        EXPECT_EQ(m_apps[1]->m_pGame->GetCharacterSlotId(slot), firstsSlots[slot]) << slot;
    EXPECT_EQ(SlotCharacter(1, 0), firstsAnna);
    EXPECT_EQ(Requests(2), 6u) << "the first client fetched nothing again";
    EXPECT_TRUE(m_apps[1]->m_network.IsMultiplayer());
}

TEST_F(CScreenMultiPlayerSessionTest, AHostThatNeverAnswersEndsTheSessionAfterThreeTries)
{
    ASSERT_NO_FATAL_FAILURE(Start(2));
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
    ASSERT_NO_FATAL_FAILURE(Start(2));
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
    ASSERT_NO_FATAL_FAILURE(Start(2));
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
    ASSERT_NO_FATAL_FAILURE(Start(2));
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
