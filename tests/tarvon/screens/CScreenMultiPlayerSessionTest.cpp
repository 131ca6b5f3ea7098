// The lobby of a joining client between whole machines over the session
// harness: the party's characters fetched from the host slot by slot, and
// a host that never answers one, which ends the session.
#include "pellix/base/PellixClock.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/screens/CScreenConnection.h"
#include "tarvon/screens/CScreenMultiPlayer.h"
#include "tests/support/SessionMachines.h"
#include "tools/datakit/CreatureFileWriter.h"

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

} // namespace
