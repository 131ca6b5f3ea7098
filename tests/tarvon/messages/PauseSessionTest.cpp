// Pausing across whole machines of a session: what a client's request may
// change on the host, what the host's state does on a client, and a pause
// asked by one client shown everywhere under its player's name.
#include "tarvon/game/GameContext.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SelfNamingStrings.h"
#include "tests/support/SessionMachines.h"
#include "tools/datakit/MessageFrameWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pause_session_test {

constexpr uint32_t kPausedText = 0xF001BB;
constexpr uint32_t kUnpausedText = 0xF001E3;
constexpr int kPausePermission = 4;

std::string PauseStateBytes(uint8_t noResume, uint8_t paused, int32_t player, uint8_t kind, uint8_t force,
                            uint8_t clientLock)
{
    return std::string{char(noResume), char(paused)} + datakit::Int32Bytes(player)
           + std::string{char(kind), char(force), char(clientLock)};
}

class PauseSessionTest : public SessionMachinesTest {
protected:
    void SetUp() override
    {
        SessionMachinesTest::SetUp();
        // The engine strings name themselves, so each line shows its text.
        WriteSelfNamingStrings(m_install, {kPausedText, kUnpausedText});
        StartMachines(3);
        ListEveryone();
        for (int i = 0; i < m_count; ++i)
            for (int slot = 0; slot < m_count; ++slot)
                Permit(i, slot, 1);
    }
    // The pause permission of a slot as machine i holds it (as the host's
    // settings record would bring it).
    void Permit(int machine, int slot, int value)
    {
        Use(machine);
        CNetwork& network = m_apps[machine]->m_network;
        const uint8_t hosting = network.m_bHosting;
        network.m_bHosting = 1;
        Settings(machine).SetPermission(slot, kPausePermission, value, 0);
        network.m_bHosting = hosting;
    }
    CScreenWorld& World(int machine) { return *m_apps[machine]->m_pScreenWorld; }
    bool Deliver(int machine, int fromSlot, const std::string& frame)
    {
        Use(machine);
        const bool taken = m_apps[machine]->m_messenger.DispatchFrame(
            fromSlot, reinterpret_cast<const uint8_t*>(frame.data()), uint32_t(frame.size()));
        m_apps[machine]->m_network.PumpMessages();
        return taken;
    }
    std::vector<std::string> SentFrames(uint32_t from, uint32_t to, char major, char minor) const
    {
        std::vector<std::string> frames;
        for (const CSessionHarness::Frame& frame : m_harness->Sent())
            if (frame.from == from && frame.to == to && frame.bytes.size() >= 3 && frame.bytes[1] == major
                && frame.bytes[2] == minor)
                frames.push_back(frame.bytes);
        return frames;
    }
    // The newest line of the machine's message area as "name|text".
    std::string LastLine(int machine)
    {
        const auto& lines = World(machine).m_dialogLines;
        if (lines.empty())
            return "";
        return std::string(lines.back().m_name.GetString()) + "|" + lines.back().m_text.GetString();
    }
    static std::string Line(const char* name, uint32_t text) { return std::string(name) + "|" + SelfName(text); }
};

// The host takes a player's request only when the player may pause, the
// dialog token is free, no dialog holds the input, a paused game is not
// held by the no-resume flag and the state asked for differs; each toggle
// tells every player with the requester named.
TEST_F(PauseSessionTest, TheHostTogglesForAPlayerOnlyWhereTheRulesAllow)
{
    const struct {
        const char* row;
        int permission;
        uint8_t token;
        int32_t inputState;
        uint8_t paused;
        uint8_t noResume;
        uint8_t requested;
        bool toggles;
    } rows[] = {
        {"allowed", 1, 0, CVasGame::kInputNormal, 0, 0, 1, true},
        {"resume allowed", 1, 0, CVasGame::kInputNormal, 1, 0, 0, true},
        {"no pause permission", 0, 0, CVasGame::kInputNormal, 0, 0, 1, false},
        {"token held", 1, 1, CVasGame::kInputNormal, 0, 0, 1, false},
        {"dialog state 0x502", 1, 0, 0x502, 0, 0, 1, false},
        {"dialog state 0x182", 1, 0, 0x182, 0, 0, 1, false},
        {"no-resume while paused", 1, 0, CVasGame::kInputNormal, 1, 1, 0, false},
        {"no-resume while running", 1, 0, CVasGame::kInputNormal, 0, 1, 1, true},
        {"same state", 1, 0, CVasGame::kInputNormal, 1, 0, 1, false},
    };
    CVasGame& game = *m_apps[0]->m_pGame;
    for (const auto& r : rows) {
        Use(0);
        CScreenWorld& world = World(0);
        world.m_bPaused = r.paused;
        world.m_bHardPaused = r.noResume;
        Permit(0, 1, r.permission);
        game.m_multiplayerSettings.m_dialogActive = r.token;
        game.m_nGameInputState = r.inputState;
        const size_t before = SentFrames(1, 3, 'Q', 'A').size();
        Deliver(0, 1, datakit::PacketFrame('Q', 'R', std::string{char(0), char(r.requested)}));
        EXPECT_EQ(world.m_bPaused, r.toggles ? r.requested : r.paused) << r.row;
        const std::vector<std::string> told = SentFrames(1, 3, 'Q', 'A');
        ASSERT_EQ(told.size(), before + (r.toggles ? 1 : 0)) << r.row;
        if (r.toggles) {
            EXPECT_EQ(told.back(), datakit::PacketFrame('Q', 'A', PauseStateBytes(r.noResume, r.requested, 2, 0, 1, 0)))
                << r.row;
        }
    }
    game.m_multiplayerSettings.m_dialogActive = 0;
    game.m_nGameInputState = CVasGame::kInputNormal;
}

// A client follows the host's state: a forced state equal to its own is
// inverted first so that the toggle ends in it, an unforced equal state
// changes nothing, and under the client lock the client may not resume.
TEST_F(PauseSessionTest, AClientEndsInTheHostsStateAndHonoursTheClientLock)
{
    CScreenWorld& world = World(1);
    const struct {
        const char* row;
        uint8_t before;
        uint8_t paused;
        uint8_t force;
        uint32_t shown; // the line under the toggling player's name, 0 none
    } rows[] = {
        {"different", 0, 1, 0, kPausedText},
        {"equal, forced", 1, 1, 1, kPausedText},
        {"equal, not forced", 1, 1, 0, 0},
        {"different, forced", 1, 0, 1, kUnpausedText},
    };
    for (const auto& r : rows) {
        Use(1);
        world.m_bPaused = r.before;
        world.m_dialogLines.clear();
        EXPECT_TRUE(Deliver(1, 0, datakit::PacketFrame('Q', 'A', PauseStateBytes(0, r.paused, 3, 1, r.force, 0))))
            << r.row;
        EXPECT_EQ(world.m_bPaused, r.paused) << r.row;
        EXPECT_EQ(LastLine(1), r.shown ? Line("player3", r.shown) : std::string()) << r.row;
    }

    // The host's pause under the client lock: the client's own toggle is
    // refused and nothing goes to the host.
    EXPECT_TRUE(Deliver(1, 0, datakit::PacketFrame('Q', 'A', PauseStateBytes(1, 1, 1, 1, 1, 1))));
    EXPECT_EQ(world.m_bHardPaused, 1);
    EXPECT_EQ(world.m_bHostPaused, 1);
    const size_t asked = SentFrames(2, 1, 'Q', 'R').size();
    Use(1);
    EXPECT_EQ(world.TogglePauseGame(1, 1, 0, 1, 0), 0);
    m_apps[1]->m_network.PumpMessages();
    EXPECT_EQ(world.m_bPaused, 1);
    EXPECT_EQ(SentFrames(2, 1, 'Q', 'R').size(), asked);
}

// Every cut of the two pause frames is refused with one line naming the
// packet, and changes nothing.
TEST_F(PauseSessionTest, CutPauseFramesAreRefusedWithOneLine)
{
    const struct {
        int machine;
        std::string frame;
        const char* packet;
        const char* name;
    } frames[] = {
        {0, datakit::PacketFrame('Q', 'R', std::string("\x01\x01", 2)), "'Q','R'", "Pause request"},
        {1, datakit::PacketFrame('Q', 'A', PauseStateBytes(0, 1, 2, 1, 1, 0)), "'Q','A'", "Pause state"},
    };
    for (const auto& c : frames)
        for (size_t cut = 3; cut < c.frame.size(); ++cut) {
            LogCapture log;
            EXPECT_FALSE(Deliver(c.machine, c.machine == 0 ? 1 : 0, c.frame.substr(0, cut))) << c.packet << cut;
            EXPECT_EQ(log.Lines().size(), 1u) << c.packet << " cut at " << cut;
            EXPECT_TRUE(log.Contains(c.packet) || log.Contains(c.name)) << c.packet << " cut at " << cut;
        }
    for (int i = 0; i < m_count; ++i)
        EXPECT_EQ(World(i).m_bPaused, 0) << "machine " << i;
}

// A client asks to pause; the host pauses for it and every machine shows
// the pause under that client's name.
TEST_F(PauseSessionTest, AClientsPauseReachesEveryMachineUnderItsName)
{
    for (int i = 0; i < m_count; ++i) {
        Use(i);
        m_apps[i]->m_pGame->m_worldTime.StartTime();
    }
    Use(1);
    EXPECT_EQ(World(1).TogglePauseGame(1, 1, 0, 1, 0), 1);
    m_apps[1]->m_network.PumpMessages();
    EXPECT_EQ(World(1).m_bPaused, 0) << "nothing changes before the host answers";
    EXPECT_EQ(SentFrames(2, 1, 'Q', 'R'), std::vector<std::string>{datakit::PacketFrame('Q', 'R', std::string("\x01\x01", 2))});
    for (int frame = 0; frame < 4; ++frame)
        Frame();
    EXPECT_EQ(SentFrames(1, 3, 'Q', 'A').back(), datakit::PacketFrame('Q', 'A', PauseStateBytes(0, 1, 2, 1, 1, 0)));
    for (int i = 0; i < m_count; ++i) {
        EXPECT_EQ(World(i).m_bPaused, 1) << "machine " << i;
        EXPECT_EQ(LastLine(i), Line("player2", kPausedText)) << "machine " << i;
        EXPECT_EQ(m_apps[i]->m_pGame->m_worldTime.m_active, 0) << "machine " << i;
    }
}

} // namespace pause_session_test
