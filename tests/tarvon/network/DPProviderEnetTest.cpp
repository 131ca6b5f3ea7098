// The direct provider on loopback: its session entry, connections with two
// channels, joins refused while closed, hosting that cannot start, and a
// close that leaves nothing of ENet's behind.
#include "tarvon/network/DPProviderEnet.h"

#include "tests/support/DirectMachines.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>

namespace {

// Every block ENet takes in this program is counted while it lives.
std::atomic<long> g_enetBlocks{0};

// Paired with CountedFree, this keeps g_enetBlocks equal to the number of blocks ENet holds. The
// test on closing a host compares that number before and after.
void* CountedMalloc(size_t size)
{
    ++g_enetBlocks;
    return malloc(size);
}

void CountedFree(void* block)
{
    // Freeing null is legal and releases nothing, so it must not be counted, or the total would
    // drop below the blocks still held.
    if (block)
        --g_enetBlocks;
    free(block);
}

// Runs during static initialization, so the counting callbacks are in place before a test makes an
// ENet host. ENet takes malloc and free only as a pair; the null third callback keeps its own
// out-of-memory handler. The result is kept for a test to assert: with counting off, both readings
// would be 0 and would match without proving anything.
const bool g_enetCounted = [] {
    ENetCallbacks callbacks{CountedMalloc, CountedFree, nullptr};
    return enet_initialize_with_callbacks(ENET_VERSION, &callbacks) == 0;
}();

// A host provider on machine 0 and a client provider on machine 1, each
// made and run with its machine's Lua state.
struct Pair {
    // Declared before the providers, so it is destroyed after them: they are made and released
    // through its On().
    CDirectMachines machines{2};
    std::unique_ptr<DPProviderEnet> host;
    std::unique_ptr<DPProviderEnet> client;
    uint16_t port = 0;
    // Filled by Poll() in order of arrival. A recorded event keeps its packet until the destructor
    // deletes it.
    std::vector<DPEvent> hostEvents;
    std::vector<DPEvent> clientEvents;

    // The callback registered here holds this pointer, so a Pair has to stay where it was built
    // for as long as its machines run.
    Pair()
    {
        host.reset(machines.On(0, [] { return new DPProviderEnet; }));
        client.reset(machines.On(1, [] { return new DPProviderEnet; }));
        // Each side serves the other while it drains a close.
        machines.AddOutside([this] { Poll(); });
    }
    // Releases each provider on its own machine, the client first. unique_ptr::reset() clears the
    // pointer before it deletes the object, so a Poll() that runs during the drain already finds
    // that side null and skips it, while the other side is still served.
    ~Pair()
    {
        for (DPEvent& event : hostEvents)
            delete event.m_pPacket;
        for (DPEvent& event : clientEvents)
            delete event.m_pPacket;
        machines.On(1, [&] { client.reset(); });
        machines.On(0, [&] { host.reset(); });
    }
    // A port that was free when FreeUdpPort() looked can be taken before the host binds it, so up
    // to 8 ports are tried, each written to session entry 1 before hosting. On success, port holds
    // the one in use.
    bool Listen(int32_t maxPlayers = 4)
    {
        for (int attempt = 0; attempt < 8 && !host->IsActive(); ++attempt) {
            port = FreeUdpPort();
            machines.Lua(0, "mp_sessions[1] = {port = " + std::to_string(port) +
                                ", max_players = " + std::to_string(maxPlayers) + "}");
            machines.On(0, [&] { host->Host(1, "Evening"); });
        }
        return host->IsActive();
    }
    void Connect()
    {
        // The address travels through the name of session entry 0. The text given to Connect() is
        // no address, and the connection still reaches the port from the table.
        machines.Lua(1, "mp_sessions[0].name = '127.0.0.1:" + std::to_string(port) + "'");
        machines.On(1, [&] { client->Connect(0, "unused"); });
    }
    // Drains both providers until their Poll() returns false. A true result may still carry
    // DP_EVENT_NONE, which is dropped without ending the loop. Each side runs under its own
    // machine's Lua state.
    void Poll()
    {
        DPEvent event;
        if (host)
            while (machines.On(0, [&] { return host->Poll(&event); }))
                if (event.m_nKind != DP_EVENT_NONE)
                    hostEvents.push_back(event);
        if (client)
            while (machines.On(1, [&] { return client->Poll(&event); }))
                if (event.m_nKind != DP_EVENT_NONE)
                    clientEvents.push_back(event);
    }
    // Returns the earliest event of the kind, or null. The pointer leads into the vector, so it
    // holds only until the next event is added or the vector is cleared.
    static const DPEvent* Find(const std::vector<DPEvent>& events, int32_t kind)
    {
        for (const DPEvent& event : events)
            if (event.m_nKind == kind)
                return &event;
        return nullptr;
    }
    static bool Has(const std::vector<DPEvent>& events, int32_t kind) { return Find(events, kind) != nullptr; }
};

TEST(DPProviderEnetTest, EachProviderListsOneDirectEntryAtTheSessionTablesLength)
{
    CDirectMachines machines(1);
    // Each table is a Lua chunk run before the provider is made, and index is where the direct
    // entry must then appear. With keys 0 and 1 taken, it lands at 2. The chunk that removes
    // length comes last because the cases share one Lua state and the removal would last into
    // later ones.
    struct Case {
        const char* table;
        int index;
    } cases[] = {
        {"mp_sessions = nil", 0},
        {"mp_sessions = {}", 0},
        {"mp_sessions = {[0] = {name = 'direct'}, [1] = {name = 'listed'}}", 2},
        // Without the menus' length the entries are counted.
        {"mp_sessions = {[0] = {name = 'direct'}}; length = nil", 1},
    };
    for (const Case& test : cases) {
        ASSERT_TRUE(machines.Lua(0, test.table));
        // Counted with pairs because Lua's # operator leaves out key 0. The "or {}" covers the
        // case where the table is nil.
        const double before = machines.LuaNumber(0, "(function() local n = 0 for _ in pairs(mp_sessions or {}) do n = "
                                                    "n + 1 end return n end)()");
        // The provider is gone again when On() returns, so the checks below also show that its
        // entry outlives it.
        machines.On(0, [] { DPProviderEnet provider; });
        EXPECT_EQ(machines.LuaText(0, "mp_sessions[" + std::to_string(test.index) + "].name"), "direct") << test.table;
        EXPECT_EQ(machines.LuaNumber(0, "(function() local n = 0 for _ in pairs(mp_sessions) do n = n + 1 end "
                                        "return n end)()"),
                  before + 1)
            << test.table;
    }
}

TEST(DPProviderEnetTest, AConnectionHasTwoChannelsAndKeepsThemApart)
{
    Pair pair;
    ASSERT_TRUE(pair.Listen());
    pair.Connect();
    ASSERT_TRUE(pair.client->IsActive());
    // Both ends must have reported the connection before the first event of each list is read.
    ASSERT_TRUE(pair.machines.ServeUntil(
        [&] { return pair.Has(pair.hostEvents, DP_EVENT_CONNECTED) && pair.Has(pair.clientEvents, DP_EVENT_CONNECTED); }));
    IDPPeer* atHost = pair.hostEvents[0].m_pPeer;
    IDPPeer* atClient = pair.clientEvents[0].m_pPeer;
    ASSERT_NE(atHost, nullptr);
    ASSERT_EQ(atClient, pair.client->GetHostConnection());
    EXPECT_EQ(pair.hostEvents[0].m_nChannel, DP_CHANNEL_CONTROL);
    EXPECT_EQ(static_cast<DPPeerEnet*>(atHost)->GetEnetPeer()->channelCount, 2u);
    EXPECT_EQ(static_cast<DPPeerEnet*>(atClient)->GetEnetPeer()->channelCount, 2u);
    EXPECT_EQ(static_cast<DPPeerEnet*>(atClient)->GetEnetPeer()->address.port, pair.port);
    char name[32];
    atHost->GetName(name, sizeof name);
    EXPECT_STREQ(name, "127.0.0.1");

    // Channel 1 goes first and reliable, channel 0 second with no flags, so a mix-up of channel,
    // flags or text shows in the checks. Send() takes the packet over; it is not deleted here.
    for (uint8_t channel : {uint8_t(1), uint8_t(0)}) {
        auto* packet = new DPPacket(5, channel == 1 ? DP_PACKET_RELIABLE : 0);
        packet->Append(channel == 1 ? "hello" : "world", 5);
        atClient->Send(packet, channel);
    }
    // Three events: the connection and the two packets.
    ASSERT_TRUE(pair.machines.ServeUntil([&] { return pair.hostEvents.size() == 3; }));
    EXPECT_EQ(pair.hostEvents[1].m_nKind, DP_EVENT_RECEIVED);
    EXPECT_EQ(pair.hostEvents[1].m_pPeer, atHost);
    EXPECT_EQ(pair.hostEvents[1].m_nChannel, 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(pair.hostEvents[1].m_pPacket->m_pBytes), 5), "hello");
    EXPECT_EQ(pair.hostEvents[1].m_pPacket->m_nFlags, uint32_t(ENET_PACKET_FLAG_RELIABLE));
    EXPECT_EQ(pair.hostEvents[2].m_nChannel, 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(pair.hostEvents[2].m_pPacket->m_pBytes), 5), "world");

    // The host drops the connection: the client hears of it.
    atHost->Disconnect();
    ASSERT_TRUE(pair.machines.ServeUntil([&] { return pair.Has(pair.clientEvents, DP_EVENT_DISCONNECTED); }));
    // The event still carries the old peer pointer, which is only compared here, while the
    // provider has already dropped its own.
    EXPECT_EQ(pair.clientEvents.back().m_pPeer, atClient);
    EXPECT_EQ(pair.client->GetHostConnection(), nullptr);
}

TEST(DPProviderEnetTest, WhileJoinsAreClosedAConnectingClientIsSentAway)
{
    Pair pair;
    ASSERT_TRUE(pair.Listen());
    pair.host->SetAcceptJoins(false);
    LogCapture log;
    pair.Connect();
    ASSERT_TRUE(pair.machines.ServeUntil([&] { return pair.Has(pair.clientEvents, DP_EVENT_DISCONNECTED); }));
    ASSERT_FALSE(pair.hostEvents.empty());
    EXPECT_EQ(pair.hostEvents[0].m_nKind, DP_EVENT_CONNECTED);
    // A refused join still reaches the host's event list as a connection, but with a null peer, so
    // code that handles this event has to check the peer first.
    EXPECT_EQ(pair.hostEvents[0].m_pPeer, nullptr);
    EXPECT_TRUE(log.Contains("joins are closed"));
    // Open again, the next one is taken.
    pair.host->SetAcceptJoins(true);
    pair.machines.On(1, [&] { pair.client->Close(); });
    // Events left from the refused attempt would satisfy the next wait at once.
    pair.hostEvents.clear();
    pair.clientEvents.clear();
    pair.Connect();
    ASSERT_TRUE(pair.machines.ServeUntil([&] { return pair.Has(pair.hostEvents, DP_EVENT_CONNECTED); }));
    EXPECT_NE(Pair::Find(pair.hostEvents, DP_EVENT_CONNECTED)->m_pPeer, nullptr);
}

TEST(DPProviderEnetTest, AHostNeedsAPortAndPlayers)
{
    CDirectMachines machines(1);
    const std::string port = std::to_string(FreeUdpPort());
    // A null line means that only the failure is checked, not the log. 70000 is above 65535, the
    // highest UDP port, and 100000 players exceed the 4095 peers ENet allows in one host.
    struct Case {
        std::string entry;
        const char* line;
    } cases[] = {
        {"{port = 0, max_players = 6}", nullptr},
        {"{port = " + port + ", max_players = 0}", nullptr},
        {"{max_players = 6}", nullptr},
        {"{port = 70000, max_players = 6}", "not a port"},
        {"{port = " + port + ", max_players = 100000}", "no host on port"},
        {"{port = " + port + ", max_players = -1}", "no host on port"},
    };
    for (const Case& test : cases) {
        machines.Lua(0, "mp_sessions[1] = " + test.entry);
        LogCapture log;
        const bool active = machines.On(0, [] {
            DPProviderEnet provider;
            provider.Host(1, "");
            return provider.IsActive();
        });
        EXPECT_FALSE(active) << test.entry;
        if (test.line) {
            EXPECT_TRUE(log.Contains(test.line)) << test.entry;
        }
        // The session layer does not call it hosted.
        const int32_t opened = machines.On(0, [] {
            DPWrapper wrapper;
            wrapper.SelectProvider(DP_PROVIDER_DIRECT);
            return wrapper.Open(1, DP_OPEN_HOST, "Wren");
        });
        EXPECT_EQ(opened, DP_NO_CONNECTION) << test.entry;
    }
}

TEST(DPProviderEnetTest, ClosingAHostWithQueuedPacketsLeavesNothingOfENetBehind)
{
    ASSERT_TRUE(g_enetCounted);
    const long before = g_enetBlocks;
    {
        Pair pair;
        ASSERT_TRUE(pair.Listen());
        pair.Connect();
        ASSERT_TRUE(pair.machines.ServeUntil([&] {
            return pair.Has(pair.hostEvents, DP_EVENT_CONNECTED) && pair.Has(pair.clientEvents, DP_EVENT_CONNECTED);
        }));
        IDPPeer* atClient = pair.client->GetHostConnection();
        // Ten packets go on each channel, all reliable, so ENet has to hold them until they are
        // taken or the connection is torn down.
        for (int i = 0; i < 20; ++i) {
            auto* packet = new DPPacket(100, DP_PACKET_RELIABLE);
            packet->Append(std::string(100, char('a' + i)).data(), 100);
            atClient->Send(packet, uint8_t(i % 2));
        }
        // The client sends; the host takes one event and leaves the rest
        // queued in ENet.
        pair.machines.On(1, [&] { DPEvent event; pair.client->Poll(&event); });
        // ENet's own peer is needed to look into its queue of received commands below.
        ENetPeer* atHost = static_cast<DPPeerEnet*>(pair.hostEvents[0].m_pPeer)->GetEnetPeer();
        DPEvent event;
        // Polls the host directly, since Pair::Poll() would empty the queue this test needs
        // filled. A poll may bring nothing yet, hence the limit of 100 tries.
        for (int polls = 0; polls < 100 && event.m_nKind != DP_EVENT_RECEIVED; ++polls)
            pair.machines.On(0, [&] { pair.host->Poll(&event); });
        ASSERT_EQ(event.m_nKind, DP_EVENT_RECEIVED);
        // This event never entered hostEvents, so the destructor will not free its packet.
        delete event.m_pPacket;
        // Without packets still waiting here, the close would have nothing to clean up and the
        // final count would prove little.
        ASSERT_FALSE(enet_list_empty(&atHost->dispatchedCommands));
        pair.machines.On(0, [&] { pair.host->Close(); });
        EXPECT_FALSE(pair.host->IsActive());
        // The client hears the host go.
        EXPECT_TRUE(pair.Has(pair.clientEvents, DP_EVENT_DISCONNECTED));
        pair.machines.On(1, [&] { pair.client->Close(); });
    }
    // Read after the Pair's scope has ended, so hosts, peers, packets and queued commands must all
    // have been given back.
    EXPECT_EQ(g_enetBlocks, before);
}

TEST(DPProviderEnetTest, AClientWithoutAnAddressOrOneThatDoesNotResolveConnectsNowhere)
{
    CDirectMachines machines(1);
    LogCapture log;
    machines.On(0, [&] {
        DPProviderEnet provider;
        provider.Connect(5, "");
        EXPECT_FALSE(provider.IsActive());
    });
    EXPECT_TRUE(log.Contains("session 5 names no address"));
    // The failure of an address that does not resolve arrives as the end
    // of the connection: the session layer calls it lost.
    machines.SelectDirect(0, ":2350");
    // The first call only starts the attempt and reports it as pending; the same call made again
    // picks up the outcome.
    EXPECT_EQ(machines.On(0, [&] { return machines.Wrapper(0).Open(0, 1, "Ash"); }), DP_PENDING);
    EXPECT_EQ(machines.On(0, [&] { return machines.Wrapper(0).Open(0, 1, "Ash"); }), DP_NO_CONNECTION);
    EXPECT_EQ(machines.Wrapper(0).GetJoinState(), DPWrapper::kConnectionLost);
}

} // namespace
