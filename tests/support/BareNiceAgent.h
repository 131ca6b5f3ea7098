/*
 * Plays the far end of a tunnel in a test, using libnice directly. The constructor sets up one
 * stream with one component and starts gathering; from then on the callbacks fill in the flags and
 * the received bytes while the caller iterates the context. The usual order is to wait for
 * Gathered, exchange Offer and SetRemote with the other side, wait for Ready, and then Send and
 * read Received. Without iterations of the context none of these waits ends.
 */
#pragma once
// A libnice agent of the test's own, in reliable mode on loopback: what a
// lobby tunnel looks like from the other side without the program's
// framing. It trades credentials and candidates in the lobby's offer form,
// sends bytes as they are and keeps every byte it receives. Its context is
// the caller's, iterated by the caller.

#include "tarvon/network/TunnelOffer.h"

#include <agent.h>
#include <glib.h>

#include <cstring>
#include <string>

class CBareNiceAgent {
public:
    // One end of a connection should be controlling and the other controlled. The context is not
    // referenced here, so the caller must keep it alive longer than this object.
    CBareNiceAgent(GMainContext* context, bool controlling) : m_pContext(context)
    {
        m_pAgent = nice_agent_new_full(context, NICE_COMPATIBILITY_RFC5245, NICE_AGENT_OPTION_RELIABLE);
        g_object_set(m_pAgent, "upnp", FALSE, "ice-tcp", FALSE, "controlling-mode", controlling ? TRUE : FALSE,
                     nullptr);
        NiceAddress loopback;
        nice_address_init(&loopback);
        nice_address_set_from_string(&loopback, "127.0.0.1");
        // With an address given explicitly, libnice gathers on that one and does not look up the
        // machine's interfaces.
        nice_agent_add_local_address(m_pAgent, &loopback);
        m_nStream = nice_agent_add_stream(m_pAgent, 1);
        g_signal_connect(m_pAgent, "candidate-gathering-done", G_CALLBACK(+[](NiceAgent*, guint, gpointer self) {
                             static_cast<CBareNiceAgent*>(self)->m_bGathered = true;
                         }),
                         this);
        g_signal_connect(m_pAgent, "component-state-changed",
                         G_CALLBACK(+[](NiceAgent*, guint, guint, guint state, gpointer self) {
                             // Other states are ignored and the flag is not cleared again, so
                             // Ready tells that the component has been ready once, not that it
                             // still is.
                             if (state == NICE_COMPONENT_STATE_READY)
                                 static_cast<CBareNiceAgent*>(self)->m_bReady = true;
                         }),
                         this);
        nice_agent_attach_recv(m_pAgent, m_nStream, 1, context,
                               +[](NiceAgent*, guint, guint, guint length, gchar* bytes, gpointer self) {
                                   // Appended by length, so zero bytes in the data are kept.
                                   static_cast<CBareNiceAgent*>(self)->m_received.append(bytes, length);
                               },
                               this);
        // Started last, so that the handlers above are in place before there is anything to
        // report.
        nice_agent_gather_candidates(m_pAgent, m_nStream);
    }
    ~CBareNiceAgent()
    {
        // The callbacks hold a bare pointer to this object. They are detached before the agent is
        // released, so none can run on members that are already gone.
        g_signal_handlers_disconnect_by_data(m_pAgent, this);
        nice_agent_attach_recv(m_pAgent, m_nStream, 1, m_pContext, nullptr, nullptr);
        g_object_unref(m_pAgent);
    }
    CBareNiceAgent(const CBareNiceAgent&) = delete;
    CBareNiceAgent& operator=(const CBareNiceAgent&) = delete;

    bool Gathered() const { return m_bGathered; }
    bool Ready() const { return m_bReady; }
    // Call this once Gathered is true, or candidates may be missing. The credentials and each
    // candidate line are copied into the offer, and the GLib originals are freed here.
    TunnelOffer Offer() const
    {
        TunnelOffer offer;
        offer.description = kTunnelDescription;
        gchar* ufrag = nullptr;
        gchar* password = nullptr;
        nice_agent_get_local_credentials(m_pAgent, m_nStream, &ufrag, &password);
        offer.ufrag = ufrag ? ufrag : "";
        offer.password = password ? password : "";
        g_free(ufrag);
        g_free(password);
        GSList* candidates = nice_agent_get_local_candidates(m_pAgent, m_nStream, 1);
        for (GSList* item = candidates; item; item = item->next) {
            gchar* line = nice_agent_generate_local_candidate_sdp(m_pAgent, static_cast<NiceCandidate*>(item->data));
            offer.candidates.push_back(line);
            g_free(line);
        }
        g_slist_free_full(candidates, reinterpret_cast<GDestroyNotify>(nice_candidate_free));
        return offer;
    }
    bool SetRemote(const TunnelOffer& offer)
    {
        // The credentials go in first because the connectivity checks that candidates set off are
        // authenticated with them.
        nice_agent_set_remote_credentials(m_pAgent, m_nStream, offer.ufrag.c_str(), offer.password.c_str());
        GSList* candidates = nullptr;
        // A line that does not parse is skipped. If none is left, nothing is added and the result
        // is false.
        for (const std::string& line : offer.candidates)
            if (NiceCandidate* candidate = nice_agent_parse_remote_candidate_sdp(m_pAgent, m_nStream, line.c_str()))
                candidates = g_slist_append(candidates, candidate);
        const int added = nice_agent_set_remote_candidates(m_pAgent, m_nStream, 1, candidates);
        g_slist_free_full(candidates, reinterpret_cast<GDestroyNotify>(nice_candidate_free));
        return added > 0;
    }
    // Sends from `bytes` what the stream takes now; the count taken.
    size_t Send(const std::string& bytes, size_t from = 0)
    {
        // `from` must not be past the end of `bytes`, or the unsigned difference wraps. A full
        // stream and an error both give 0. If 4000 of 10000 bytes are taken, the caller iterates
        // the context and goes on with `from` at 4000.
        const gint sent = nice_agent_send(m_pAgent, m_nStream, 1, guint(bytes.size() - from), bytes.data() + from);
        return sent > 0 ? size_t(sent) : 0;
    }
    // Returned by reference so that a test can also remove the bytes it has dealt with.
    std::string& Received() { return m_received; }

private:
    GMainContext* m_pContext;
    NiceAgent* m_pAgent = nullptr;
    guint m_nStream = 0;
    bool m_bGathered = false;
    bool m_bReady = false;
    std::string m_received;
};
