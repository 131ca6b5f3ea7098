// The screen, signal, clock and weather packets across whole machines of a
// session: the requests the host leaves alone, the empty text screen every
// client answers at once, and every cut of each packet refused with one
// line that names it.
#include "tarvon/game/CVariableHash.h"
#include "tarvon/game/GameContext.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SessionMachines.h"
#include "tools/datakit/MessageFrameWriter.h"
#include "tools/datakit/WorldMessageWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace screen_packet_session_test {

using datakit::Int32Bytes;
using datakit::PacketFrame;

class ScreenPacketSessionTest : public SessionMachinesTest {
protected:
    void SetUp() override
    {
        SessionMachinesTest::SetUp();
        StartMachines(3);
        ListEveryone();
        for (int i = 0; i < m_count; ++i) {
            CVariable chapter{};
            chapter.SetName("CHAPTER");
            chapter.m_intValue = 2;
            m_apps[i]->m_pGame->m_variables.Add(chapter);
        }
    }
    bool Deliver(int machine, int fromSlot, const std::string& frame)
    {
        Use(machine);
        const bool taken = m_apps[machine]->m_messenger.DispatchFrame(
            fromSlot, reinterpret_cast<const uint8_t*>(frame.data()), uint32_t(frame.size()));
        m_apps[machine]->m_network.PumpMessages();
        return taken;
    }
    // The screen, world-map and signal packets sent since the harness's
    // frame `since`, as "from>to " + bytes, sorted: the periodic clock,
    // state and heartbeat frames are left out.
    std::vector<std::string> ScreenFramesSince(size_t since) const
    {
        std::vector<std::string> found;
        const auto& sent = m_harness->Sent();
        for (size_t i = since; i < sent.size(); ++i) {
            const std::string& bytes = sent[i].bytes;
            if (bytes.size() >= 3 && std::string("JtmS").find(bytes[1]) != std::string::npos)
                found.push_back(std::to_string(sent[i].from) + ">" + std::to_string(sent[i].to) + " " + bytes);
        }
        std::sort(found.begin(), found.end());
        return found;
    }
    // What the packets could change on a machine: CHAPTER, the clock, the
    // screen shown, the world map's opener, the host's kept requests, the
    // states and signals taken from the players, and the frames it sent.
    std::string State(int machine)
    {
        CTarvonPellix& app = *m_apps[machine];
        const CScreenWorld& world = *app.m_pScreenWorld;
        const CGameMessenger& messenger = app.m_messenger;
        std::string state = std::to_string(app.m_pGame->m_variables.Find("CHAPTER")->m_intValue) + " "
                            + std::to_string(app.m_pGame->m_worldTime.m_gameTime) + " "
                            + std::to_string(app.GetActiveEngine() == static_cast<CWarp*>(app.m_pScreenWorld)) + " "
                            + std::to_string(messenger.m_nWorldMapOpener) + " "
                            + std::to_string(world.m_bChapterRequest + world.m_bTextScreenRequest
                                             + world.m_bWorldMapRequest);
        for (int slot = 0; slot < m_count; ++slot)
            state += " " + std::to_string(app.m_loadingProgress.m_playerValueA[slot])
                     + std::to_string(app.m_loadingProgress.m_playerFlag[slot])
                     + std::to_string(messenger.HasSignalled(slot, 'S', '1'));
        size_t sent = 0;
        for (const CSessionHarness::Frame& frame : m_harness->Sent())
            sent += frame.from == uint32_t(machine + 1);
        return state + " sent " + std::to_string(sent);
    }
};

// The host shows no chapter already reached and closes no world map that is
// not open, and says nothing about either; a text screen without a name is
// one that every client has seen at once, and each tells the host so.
TEST_F(ScreenPacketSessionTest, AReachedChapterOrAClosedMapChangesNothingAndAnEmptyTextIsAnsweredAtOnce)
{
    const std::string ready = PacketFrame('S', 'S', "S1");
    const std::string emptyText = PacketFrame('t', 'a', std::string(1, '\0'));
    const struct {
        const char* what;
        std::string request; // from player 2 to the host
        std::vector<std::string> frames;
    } rows[] = {
        {"the chapter reached", PacketFrame('J', 'r', std::string("\x02\x07", 2) + "CHPTXT2"), {}},
        {"a chapter before it", PacketFrame('J', 'r', std::string("\x01\x07", 2) + "CHPTXT1"), {}},
        {"closing a map that is not open", PacketFrame('m', 'c'), {}},
        {"a text screen without a name", PacketFrame('t', 'r', std::string(1, '\0')),
         {"1>2 " + emptyText, "1>3 " + emptyText, "2>1 " + ready, "3>1 " + ready}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const size_t since = m_harness->Sent().size();
        {
            LogCapture log;
            EXPECT_TRUE(Deliver(0, 1, row.request));
            EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
        }
        for (int frame = 0; frame < 3; ++frame)
            Frame();
        EXPECT_EQ(ScreenFramesSince(since), row.frames);
        for (int i = 0; i < m_count; ++i) {
            CTarvonPellix& app = *m_apps[i];
            EXPECT_EQ(app.m_pGame->m_variables.Find("CHAPTER")->m_intValue, 2) << "machine " << i;
            EXPECT_EQ(app.GetActiveEngine(), static_cast<CWarp*>(app.m_pScreenWorld)) << "machine " << i;
        }
        const CScreenWorld& host = *m_apps[0]->m_pScreenWorld;
        EXPECT_EQ(host.m_bChapterRequest + host.m_bTextScreenRequest + host.m_bWorldMapRequest, 0)
            << "nothing is kept for later";
    }
}

// Every cut of each packet that still holds its type is refused with one
// line naming the packet, and the machine is left as it was. 't','c' and
// 'm','c' have no payload to cut.
TEST_F(ScreenPacketSessionTest, EveryCutOfAScreenSignalClockOrWeatherPacketIsRefusedWithOneLine)
{
    const std::string journey = datakit::WorldMapJourneyPayload("AR0200", -1, "Gate", 8, 0, 18000);
    const struct {
        int machine;
        int fromSlot;
        std::string frame;
        const char* packet;
        const char* name; // how the packet's own reader names it
    } frames[] = {
        {0, 1, PacketFrame('J', 'r', std::string("\x03\x07", 2) + "CHPTXT3"), "'J','r'", "Chapter screen request"},
        {1, 0, PacketFrame('J', 'a', std::string("\x03\x07", 2) + "CHPTXT3"), "'J','a'", "Chapter screen packet"},
        {0, 1, PacketFrame('t', 'r', "\x05OTHER"), "'t','r'", "Text screen request"},
        {1, 0, PacketFrame('t', 'a', "\x05OTHER"), "'t','a'", "Text screen packet"},
        {0, 1, PacketFrame('S', 'S', "S1"), "'S','S'", nullptr},
        {1, 0, PacketFrame('S', 'R', "1"), "'S','R'", nullptr},
        {0, 1,
         PacketFrame('B', 'S', Int32Bytes(7) + Int32Bytes(9) + std::string(1, '\x01') + Int32Bytes(3) + Int32Bytes(4)
                                   + std::string(1, '\x01')),
         "'B','S'", nullptr},
        {1, 0, PacketFrame('T', 't', Int32Bytes(118000) + std::string(1, '\x01')), "'T','t'", nullptr},
        {0, 1, PacketFrame('T', 'c', Int32Bytes(1000)), "'T','c'", nullptr},
        {1, 0, PacketFrame('W', 'w', "\x21\x03"), "'W','w'", nullptr},
        {0, 1, PacketFrame('m', 'r', Int32Bytes(8)), "'m','r'", nullptr},
        {1, 0, PacketFrame('m', 's', std::string(1, '\x01') + Int32Bytes(2) + Int32Bytes(8)), "'m','s'", nullptr},
        {0, 1, PacketFrame('m', 'Q', journey), "'m','Q'", nullptr},
        {1, 0, PacketFrame('m', 'a', journey), "'m','a'", nullptr},
        {1, 0, PacketFrame('m', 'R', std::string("\x06", 1) + "AR0200" + std::string(1, '\x01')), "'m','R'",
         "World map area packet"},
    };
    for (const auto& c : frames)
        for (size_t cut = 3; cut < c.frame.size(); ++cut) {
            SCOPED_TRACE(std::string(c.packet) + " cut at " + std::to_string(cut));
            const std::string before = State(c.machine);
            LogCapture log;
            EXPECT_FALSE(Deliver(c.machine, c.fromSlot, c.frame.substr(0, cut)));
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_TRUE(log.Contains(c.packet) || (c.name != nullptr && log.Contains(c.name))) << log.Lines()[0];
            EXPECT_EQ(State(c.machine), before);
        }
}

} // namespace screen_packet_session_test
