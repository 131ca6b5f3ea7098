/*
 * Carries a reliable byte stream to one remote lobby member over a libnice ICE agent. Start sets
 * up the agent and gathers candidates; once the listener hears of that, LocalOffer describes this
 * end and SetRemote takes the other end's offer. When the component becomes ready the tunnel
 * opens, and from then on Write drains the peer's outgoing bytes while Receive feeds arriving ones
 * to its Assemble. Stream events are handled on the thread that owns the GLib context; events from
 * elsewhere are posted to it. Close takes effect once and tells the listener.
 */
#include "tarvon/network/LobbyTunnel.h"

#include "pellix/base/PellixLog.h"

#include <agent.h>
#include <interfaces.h>
#include <glib.h>
#include <netdb.h>

#include <algorithm>
#include <cstring>

namespace {

// libnice numbers components from 1, and Start adds the stream with just this one.
constexpr unsigned kComponent = 1;
// Bytes handed to the stream in one call.
constexpr size_t kWriteChunk = 256 * 1024;

// The relay host as a numeric address (libnice takes no names).
std::string NumericAddress(const std::string& host)
{
    // Accepts either address family and uses the first result. A failed lookup gives an empty
    // text, which Start treats as having no relay.
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return "";
    char text[NI_MAXHOST] = {};
    const bool named = getnameinfo(found->ai_addr, found->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) == 0;
    freeaddrinfo(found);
    return named ? text : "";
}

}  // namespace

LobbyTunnel::LobbyTunnel(GMainContext* context, const buzz::Jid& remote, bool controlling,
                         LobbyTunnelListener* listener)
    : m_pContext(context), m_remote(remote), m_bControlling(controlling), m_pListener(listener)
{
    g_main_context_ref(m_pContext);
}

LobbyTunnel::~LobbyTunnel()
{
    // The signal handlers and the receive callback carry this tunnel as their data, so they are
    // detached before the agent is released.
    if (m_pAgent != nullptr) {
        g_signal_handlers_disconnect_by_data(m_pAgent, this);
        if (m_nStream != 0)
            nice_agent_attach_recv(m_pAgent, m_nStream, kComponent, m_pContext, nullptr, nullptr);
        g_object_unref(m_pAgent);
    }
    g_main_context_unref(m_pContext);
}

// On failure the agent stays in place for the destructor to release.
bool LobbyTunnel::Start(const LobbyRelay& relay)
{
    // The reliable option makes the agent deliver an ordered byte stream, so message borders are
    // lost and the peer has to assemble its messages again.
    m_pAgent = nice_agent_new_full(m_pContext, NICE_COMPATIBILITY_RFC5245, NICE_AGENT_OPTION_RELIABLE);
    if (m_pAgent == nullptr) {
        PellixLog("LobbyTunnel: no ICE agent for the tunnel to %s", m_remote.Str().c_str());
        return false;
    }
    g_object_set(m_pAgent, "upnp", FALSE, "ice-tcp", FALSE, "controlling-mode", m_bControlling ? TRUE : FALSE,
                 "force-relay", relay.forceRelay ? TRUE : FALSE, nullptr);
    // Every local address, loopback included: machines of one host reach
    // each other over it.
    GList* addresses = nice_interfaces_get_local_ips(TRUE);
    // Addresses added by hand replace the agent's own choice of interfaces. One that does not
    // parse is skipped.
    for (GList* item = addresses; item != nullptr; item = item->next) {
        NiceAddress address;
        nice_address_init(&address);
        if (nice_address_set_from_string(&address, static_cast<const char*>(item->data)))
            nice_agent_add_local_address(m_pAgent, &address);
    }
    g_list_free_full(addresses, g_free);
    m_nStream = nice_agent_add_stream(m_pAgent, 1);
    // libnice returns 0 for failure, so a stream id of 0 means no stream, as Close and the
    // destructor test.
    if (m_nStream == 0) {
        PellixLog("LobbyTunnel: no ICE stream for the tunnel to %s", m_remote.Str().c_str());
        return false;
    }
    // A relay that does not resolve is logged and left out; the tunnel can still connect directly.
    if (!relay.host.empty()) {
        const std::string address = NumericAddress(relay.host);
        if (address.empty())
            PellixLog("LobbyTunnel: the relay host \"%s\" does not resolve; no relay", relay.host.c_str());
        else
            for (NiceRelayType type : {NICE_RELAY_TYPE_TURN_UDP, NICE_RELAY_TYPE_TURN_TCP})
                nice_agent_set_relay_info(m_pAgent, m_nStream, kComponent, address.c_str(), relay.port,
                                          relay.user.c_str(), relay.password.c_str(), type);
    }
    // Handlers and receive callback are attached before gathering starts, so no early signal is
    // missed.
    g_signal_connect(m_pAgent, "candidate-gathering-done", G_CALLBACK(OnGatheringDone), this);
    g_signal_connect(m_pAgent, "component-state-changed", G_CALLBACK(OnComponentState), this);
    g_signal_connect(m_pAgent, "reliable-transport-writable", G_CALLBACK(OnWritable), this);
    nice_agent_attach_recv(m_pAgent, m_nStream, kComponent, m_pContext, OnReceived, this);
    if (!nice_agent_gather_candidates(m_pAgent, m_nStream)) {
        PellixLog("LobbyTunnel: no candidates gathered for the tunnel to %s", m_remote.Str().c_str());
        return false;
    }
    return true;
}

// Gives the full set of candidates only after gathering is done. Without an agent the offer holds
// just the description.
TunnelOffer LobbyTunnel::LocalOffer() const
{
    TunnelOffer offer;
    offer.description = kTunnelDescription;
    if (m_pAgent == nullptr)
        return offer;
    gchar* ufrag = nullptr;
    gchar* password = nullptr;
    if (nice_agent_get_local_credentials(m_pAgent, m_nStream, &ufrag, &password)) {
        offer.ufrag = ufrag;
        offer.password = password;
    }
    g_free(ufrag);
    g_free(password);
    GSList* candidates = nice_agent_get_local_candidates(m_pAgent, m_nStream, kComponent);
    for (GSList* item = candidates; item != nullptr; item = item->next) {
        auto* candidate = static_cast<NiceCandidate*>(item->data);
        gchar* line = nice_agent_generate_local_candidate_sdp(m_pAgent, candidate);
        // Candidates beyond the count limit or with overlong lines are left out, but their text is
        // still freed.
        if (line != nullptr && offer.candidates.size() < TunnelOffer::kMaxCandidates &&
            strlen(line) <= TunnelOffer::kMaxCandidateBytes)
            offer.candidates.push_back(line);
        g_free(line);
    }
    g_slist_free_full(candidates, reinterpret_cast<GDestroyNotify>(nice_candidate_free));
    return offer;
}

// The credentials go in before the candidates. Lines that do not parse are skipped, and one usable
// candidate is enough to succeed.
bool LobbyTunnel::SetRemote(const TunnelOffer& offer)
{
    if (m_pAgent == nullptr)
        return false;
    if (!nice_agent_set_remote_credentials(m_pAgent, m_nStream, offer.ufrag.c_str(), offer.password.c_str())) {
        PellixLog("LobbyTunnel: the credentials of %s are refused", m_remote.Str().c_str());
        return false;
    }
    GSList* candidates = nullptr;
    for (const std::string& line : offer.candidates)
        if (NiceCandidate* candidate = nice_agent_parse_remote_candidate_sdp(m_pAgent, m_nStream, line.c_str()))
            candidates = g_slist_append(candidates, candidate);
    const int added = candidates ? nice_agent_set_remote_candidates(m_pAgent, m_nStream, kComponent, candidates) : 0;
    g_slist_free_full(candidates, reinterpret_cast<GDestroyNotify>(nice_candidate_free));
    if (added <= 0) {
        PellixLog("LobbyTunnel: none of the %u candidates of %s could be used", unsigned(offer.candidates.size()),
                  m_remote.Str().c_str());
        return false;
    }
    return true;
}

void LobbyTunnel::SetPeer(DPPeerJingle* peer)
{
    // The peer is set first, or Receive would put the early bytes straight back. They are swapped
    // out so that the member is empty while they are being delivered.
    m_pPeer = peer;
    if (peer != nullptr && !m_early.empty()) {
        std::vector<uint8_t> early;
        early.swap(m_early);
        Receive(early.data(), early.size());
    }
}

int LobbyTunnel::RunPosted(void* self)
{
    auto* tunnel = static_cast<LobbyTunnel*>(self);
    // Takes and clears the events in one step, so a post that comes later finds 0 and schedules a
    // new source.
    const int events = tunnel->m_nPostedEvents.exchange(0);
    if (events != 0)
        tunnel->HandleStreamEvent(events);
    return G_SOURCE_REMOVE;
}

// If events were already waiting, their source has yet to collect them, so adding the bits is
// enough. Two posts before it runs lead to a single call with both sets.
void LobbyTunnel::PostStreamEvent(int events)
{
    // The events travel in the atomic word alone: the source carries only
    // the tunnel, so a post writes nothing that the context's thread reads
    // but through the atomic (and allocates no record of its own).
    if (m_nPostedEvents.fetch_or(events) != 0)
        return;
    GSource* source = g_idle_source_new();
    g_source_set_callback(source, RunPosted, this, nullptr);
    g_source_attach(source, m_pContext);
    g_source_unref(source);
}

void LobbyTunnel::HandleStreamEvent(int events)
{
    // Stream events belong to the thread that runs the tunnels' context.
    if (!g_main_context_is_owner(m_pContext)) {
        PellixLog("LobbyTunnel: a stream event for %s off its thread is posted instead", m_remote.Str().c_str());
        PostStreamEvent(events);
        return;
    }
    // Closing wins over writing when both events arrive together.
    if (events & kEventClose) {
        Close();
        return;
    }
    if (events & kEventWrite)
        Write();
}

// The flag is set before the listener is told, so a second Close, even from inside that call,
// returns at once.
void LobbyTunnel::Close()
{
    if (m_bClosed)
        return;
    m_bClosed = true;
    m_bOpen = false;
    if (m_pAgent != nullptr && m_nStream != 0)
        nice_agent_attach_recv(m_pAgent, m_nStream, kComponent, m_pContext, nullptr, nullptr);
    m_pListener->OnTunnelClosed(this);
}

// Bytes that arrive before SetPeer are kept in order for it. A false result from Assemble closes
// the tunnel.
void LobbyTunnel::Receive(const uint8_t* bytes, size_t length)
{
    DPPeerJingle* peer = m_pPeer;
    if (peer == nullptr) {
        m_early.insert(m_early.end(), bytes, bytes + length);
        return;
    }
    if (!peer->Assemble(bytes, length))
        Close();
}

// Runs when the tunnel opens, when the transport becomes writable and on write events; before
// opening it does nothing.
void LobbyTunnel::Write()
{
    DPPeerJingle* peer = m_pPeer;
    if (!m_bOpen || m_bClosed)
        return;
    for (;;) {
        // New bytes are fetched only once the previous batch is fully sent, which keeps the stream
        // in order.
        if (m_nPendingSent == m_pending.size()) {
            m_pending.clear();
            m_nPendingSent = 0;
            if (peer != nullptr)
                peer->TakeOutgoing(m_pending);
            if (m_pending.empty())
                return;
        }
        // A batch of 600 KiB goes out as 256, 256 and 88 KiB if the agent takes every chunk whole.
        // If it takes less, the next pass continues from m_nPendingSent.
        const size_t chunk = std::min(kWriteChunk, m_pending.size() - m_nPendingSent);
        const gint sent = nice_agent_send(m_pAgent, m_nStream, kComponent, guint(chunk),
                                          reinterpret_cast<const gchar*>(m_pending.data() + m_nPendingSent));
        // The agent takes nothing more for now; the unsent rest stays in m_pending until the next
        // call, such as the one from OnWritable.
        if (sent <= 0)
            return;
        m_nPendingSent += size_t(sent);
    }
}

void LobbyTunnel::OnGatheringDone(NiceAgent*, unsigned, void* self)
{
    auto* tunnel = static_cast<LobbyTunnel*>(self);
    tunnel->m_bGathered = true;
    tunnel->m_pListener->OnTunnelGathered(tunnel);
}

void LobbyTunnel::OnComponentState(NiceAgent*, unsigned, unsigned, unsigned state, void* self)
{
    auto* tunnel = static_cast<LobbyTunnel*>(self);
    if (tunnel->m_bClosed)
        return;
    // The component can report ready more than once, so m_bOpen lets the listener hear of it a
    // single time. It is set before Write, which returns at once on a tunnel that is not open.
    if (state == NICE_COMPONENT_STATE_READY && !tunnel->m_bOpen) {
        tunnel->m_bOpen = true;
        tunnel->m_pListener->OnTunnelOpen(tunnel);
        tunnel->Write();
    } else if (state == NICE_COMPONENT_STATE_FAILED) {
        PellixLog("LobbyTunnel: the tunnel to %s failed", tunnel->m_remote.Str().c_str());
        tunnel->Close();
    }
}

void LobbyTunnel::OnWritable(NiceAgent*, unsigned, unsigned, void* self)
{
    static_cast<LobbyTunnel*>(self)->Write();
}

void LobbyTunnel::OnReceived(NiceAgent*, unsigned, unsigned, unsigned length, char* bytes, void* self)
{
    auto* tunnel = static_cast<LobbyTunnel*>(self);
    if (tunnel->m_bClosed)
        return;
    // An empty delivery is taken as the end of the stream.
    if (length == 0) {
        tunnel->Close();
        return;
    }
    tunnel->Receive(reinterpret_cast<const uint8_t*>(bytes), length);
}
