// Signals between whole machines of a session: what a wait for a pair
// counts, when it is met, and what it leaves for the next wait.
#include "tarvon/screens/CScreenChapter.h"
#include "tarvon/screens/CScreenStart.h"
#include "pellix/base/PellixClock.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SessionMachines.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace signal_session_test {

// Notes, with its bytes, what `probe` read at the moment each game frame
// left the machine.
class ObservedSends {
public:
    ObservedSends(CSessionHarness& harness, int machine, std::function<int()> probe)
        : m_harness(harness), m_nMachine(machine), m_probe(std::move(probe))
    {
        harness.Observe(machine, [this](const CSessionHarness::Frame& frame) {
            m_sends.emplace_back(frame.bytes, m_probe());
        });
    }
    ~ObservedSends() { m_harness.Observe(m_nMachine, nullptr); }
    ObservedSends(const ObservedSends&) = delete;
    ObservedSends& operator=(const ObservedSends&) = delete;

    std::vector<std::pair<std::string, int>> m_sends;

private:
    CSessionHarness& m_harness;
    int m_nMachine;
    std::function<int()> m_probe;
};

class SignalSessionTest : public SessionMachinesTest {
protected:
    void SetUp() override
    {
        SessionMachinesTest::SetUp();
        StartMachines(3);
        ListEveryone();
    }
    void Signal(int machine, uint8_t kind, uint8_t value)
    {
        Use(machine);
        EXPECT_TRUE(m_apps[machine]->m_messenger.SendSignal(kind, value));
        m_apps[machine]->m_network.PumpMessages();
    }
    uint8_t Wait(int machine, uint8_t kind, uint8_t value)
    {
        Use(machine);
        return m_apps[machine]->m_messenger.WaitForSignal(kind, value);
    }
    // The machine answers a signal request that reached it.
    void Answers(int machine)
    {
        m_harness->SetTurn(machine, [this, machine] {
            const int back = m_current;
            Use(machine);
            CGameMessenger& messenger = m_apps[machine]->m_messenger;
            int slot = -1;
            uint32_t length = 0;
            if (uint8_t* frame = messenger.FetchMessageFromAnyPlayer('S', 'R', &slot, &length)) {
                messenger.OnSignalRequest(slot, frame, length);
                delete[] frame;
            }
            Use(back);
        });
    }
};

TEST_F(SignalSessionTest, AWaitCountsEarlierSignalsAndOnlyItsOwnPair)
{
    // Signals that arrive before anybody waits for them.
    Signal(1, 'S', '3');
    Signal(1, 'S', '1');
    Signal(2, 'S', '3');
    // ('S','1') is not met by ('S','3'): player 3 is missing.
    EXPECT_EQ(Wait(0, 'S', '1'), 0);
    EXPECT_EQ(m_apps[0]->m_messenger.FindMissingSignal('S', '1'), 2);
    // The host never needs its own 'S'; the pair is forgotten once met.
    EXPECT_EQ(Wait(0, 'S', '3'), 1);
    EXPECT_EQ(Wait(0, 'S', '3'), 0);
    // The ('S','1') of player 2 stayed through the other wait.
    Signal(2, 'S', '1');
    EXPECT_EQ(Wait(0, 'S', '1'), 1);

    // A client waits for the host's release alone.
    EXPECT_EQ(Wait(1, 'C', '4'), 0);
    EXPECT_EQ(m_apps[1]->m_messenger.FindMissingSignal('C', '4'), 0);
    Signal(0, 'C', '4');
    EXPECT_EQ(Wait(1, 'C', '4'), 1);
    EXPECT_EQ(Wait(2, 'C', '4'), 1);

    m_apps[1]->m_network.m_nSessionState = 0;
    EXPECT_EQ(Wait(1, 'S', '1'), 255) << "outside a session";
    m_apps[1]->m_network.m_nSessionState = 1;
}

TEST_F(SignalSessionTest, TheWholeWaitEndsWhenEveryoneSignalled)
{
    Answers(1);
    Answers(2);
    Use(0);
    ASSERT_TRUE(m_apps[0]->m_messenger.SendSignalRequest('5'));
    EXPECT_EQ(m_apps[0]->m_messenger.WaitForAllSignals('S', '5'), 1);
    m_harness->SetTurn(1, nullptr);
    m_harness->SetTurn(2, nullptr);
}

TEST_F(SignalSessionTest, AClientsWholeWaitEndsWithoutAnAnswerWhenTheHostCloses)
{
    // A client waits for the host's 'C' release, which never comes: the
    // host closes its session during the wait instead.
    PellixFreezeTicks(m_now);
    int turns = 0;
    bool forced = false;
    m_harness->SetTurn(0, [&] {
        PellixAdvanceTicks(100);
        const int back = m_current;
        ++turns;
        if (turns == 5) {
            Use(0);
            m_apps[0]->m_network.CloseSession();
        } else if (turns > 200 && !forced) {
            // The close did not end the wait: leave, so that the test ends
            // and fails rather than spin.
            Use(1);
            m_apps[1]->m_network.LeaveSession(1);
            forced = true;
        }
        Use(back);
    });
    Use(1);
    EXPECT_EQ(m_apps[1]->m_messenger.WaitForAllSignals('C', '5'), 0);
    m_harness->SetTurn(0, nullptr);
    EXPECT_GE(turns, 5);
    EXPECT_FALSE(forced) << "the host's close ended the wait";
    EXPECT_FALSE(m_apps[1]->m_network.IsMultiplayer());
}

TEST_F(SignalSessionTest, AHostDropsASilentPlayerAfterAMinuteAndGoesOn)
{
    // One player answers, the other stays silent: after a minute the host
    // drops the silent one and goes on.
    Answers(1);
    m_harness->SetTurn(2, [] { PellixAdvanceTicks(1000); });
    Use(0);
    ASSERT_TRUE(m_apps[0]->m_messenger.SendSignalRequest('5'));
    PellixFreezeTicks(5000);
    LogCapture log;
    EXPECT_EQ(m_apps[0]->m_messenger.WaitForAllSignals('S', '5'), 1);
    const uint32_t waited = PellixGetTicks() - 5000;
    PellixUnfreezeTicks();
    m_harness->SetTurn(1, nullptr);
    m_harness->SetTurn(2, nullptr);
    EXPECT_GE(waited, 60000u);
    EXPECT_LE(waited, 62000u);
    EXPECT_EQ(log.Count("did not signal S5 in time"), 1u);
    EXPECT_EQ(m_apps[0]->m_network.GetPlayerID(2), 0u);
    EXPECT_NE(m_apps[0]->m_network.GetPlayerID(1), 0u);
}

// The party export's request marks the title screen before the answer
// leaves; its next update shows the closing text on the chapter screen.
TEST_F(SignalSessionTest, TheExportSignalMarksTheTitleScreenForTheClosingText)
{
    Use(0);
    ASSERT_TRUE(m_apps[0]->m_messenger.SendSignalRequest('6'));
    m_apps[0]->m_network.PumpMessages();
    Use(1);
    int slot = -1;
    uint32_t length = 0;
    uint8_t* frame = m_apps[1]->m_messenger.FetchMessageFromAnyPlayer('S', 'R', &slot, &length);
    ASSERT_NE(frame, nullptr);
    {
        // The title screen's mark as each frame leaves the client.
        ObservedSends observed(*m_harness, 1, [this] { return m_apps[1]->m_pScreenStart->m_bEndCreditsRequested; });
        EXPECT_TRUE(m_apps[1]->m_messenger.OnSignalRequest(slot, frame, length));
        delete[] frame;
        m_apps[1]->m_network.PumpMessages();
        ASSERT_EQ(observed.m_sends.size(), 1u) << "the answer alone";
        EXPECT_EQ(observed.m_sends[0].first, std::string("\xFFSSS6", 5));
        EXPECT_EQ(observed.m_sends[0].second, 1) << "the mark is set when the answer goes out";
    }
    EXPECT_EQ(Wait(0, 'S', '6'), 0) << "player 3 has not answered";
    EXPECT_EQ(m_apps[0]->m_messenger.FindMissingSignal('S', '6'), 2);

    Use(1);
    m_apps[1]->SelectEngine(m_apps[1]->m_pScreenStart);
    m_apps[1]->m_pScreenStart->OnUpdate();
    EXPECT_EQ(m_apps[1]->GetActiveEngine(), m_apps[1]->m_pScreenChapter);
    EXPECT_EQ(m_apps[1]->m_pScreenChapter->m_nEngineState, 3) << "the closing credits";
    EXPECT_EQ(m_apps[1]->m_pScreenStart->m_bEndCreditsRequested, 0);
}

// The barrier of a transition, each machine on its own: the host waits for
// every client's ('S','3') while each client, once it has signalled, waits
// for the host's ('C','4'). Every wait blocks until the others run.
TEST_F(SignalSessionTest, TheHostsAndTheClientsWaitsForEachOtherAllEnd)
{
    std::vector<std::string> steps;
    uint8_t hostWait = 0;
    uint8_t clientWaits[2] = {};
    auto client = [&](int i) {
        return [&, i] {
            CGameMessenger& messenger = m_apps[i]->m_messenger;
            steps.push_back("signal " + std::to_string(i));
            EXPECT_TRUE(messenger.SendSignal('S', '3'));
            clientWaits[i - 1] = messenger.WaitForAllSignals('C', '4');
            steps.push_back("released " + std::to_string(i));
        };
    };
    RunTogether({[&] {
                     CGameMessenger& messenger = m_apps[0]->m_messenger;
                     steps.push_back("host waits");
                     hostWait = messenger.WaitForAllSignals('S', '3');
                     steps.push_back("host releases");
                     EXPECT_TRUE(messenger.SendSignal('C', '4'));
                     m_apps[0]->m_network.PumpMessages();
                 },
                 client(1), client(2)});
    EXPECT_EQ(hostWait, 1);
    EXPECT_EQ(clientWaits[0], 1);
    EXPECT_EQ(clientWaits[1], 1);
    const std::vector<std::string> expected = {"host waits", "signal 1", "signal 2", "host releases", "released 1",
                                               "released 2"};
    EXPECT_EQ(steps, expected);
    // Every pair was forgotten once met.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Wait(i, i == 0 ? 'S' : 'C', i == 0 ? '3' : '4'), 0) << "machine " << i;
}

} // namespace signal_session_test
