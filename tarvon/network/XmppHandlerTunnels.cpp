// The lobby handler's tunnels (XMPP thread): the joiner's tunnel to the
// room owner, the owner's side of each offer, and what their ends mean to
// the provider.
#include "pellix/base/PellixLog.h"
#include "tarvon/network/DPProviderJingle.h"
#include "tarvon/network/MucRoomTasks.h"
#include "tarvon/network/TunnelTasks.h"
#include "tarvon/network/XmppHandler.h"

#include <glib.h>

LobbyRelay XmppHandler::Relay() const
{
    LobbyRelay relay;
    relay.host = m_settings.relayHost;
    relay.user = m_settings.relayUser;
    relay.password = m_settings.relayPassword;
    relay.forceRelay = m_settings.forceRelay;
    return relay;
}

// Returns null when the tunnel cannot start. The map owns the tunnel in both cases, so callers
// must not delete the pointer.
LobbyTunnel* XmppHandler::NewTunnel(const buzz::Jid& remote, bool controlling)
{
    auto tunnel = std::make_unique<LobbyTunnel>(m_pTunnelContext, remote, controlling, this);
    LobbyTunnel* made = tunnel.get();
    // The record is stored before Start, so a callback raised while starting would already find
    // the tunnel.
    m_tunnels[made] = {std::move(tunnel), buzz::Jid(), std::string()};
    m_tunnelByJid[remote] = made;
    if (!made->Start(Relay())) {
        m_tunnelByJid.erase(remote);
        return nullptr;
    }
    return made;
}

void XmppHandler::OpenTunnelToOwner(const buzz::Jid& owner)
{
    PellixLog("Creating tunnel: %s", owner.Str().c_str());
    // The result is not needed: once gathering ends, OnTunnelGathered sends the offer for this
    // controlling side.
    NewTunnel(owner, true);
}

void XmppHandler::OnIncomingTunnel(const buzz::Jid& from, const std::string& id, xmpp_stanza_t* stanza)
{
    buzz::XmppClient* client = m_thread.client();
    const char* refusal = nullptr;
    std::string problem;
    TunnelOffer offer;
    const buzz::MucPresenceStatus* member = nullptr;
    // The checks run from cheap to costly: this machine must host a room, the sender must write
    // through that room and be a known occupant, and only then is the offer read.
    if (!m_bOwner || !m_currentRoom.IsValid()) {
        refusal = "this machine hosts no room";
    } else if (from.BareJid() != m_currentRoom.BareJid() || from.resource().empty()) {
        refusal = "it did not come through the hosted room";
    } else {
        auto& members = m_members[m_currentRoom.BareJid()];
        auto found = members.find(from.Str());
        if (found == members.end())
            refusal = "the sender is no occupant of the room";
        else
            member = &found->second;
    }
    // The refusal points into the problem text, which therefore has to live until the reply is
    // sent.
    if (refusal == nullptr && !ReadTunnelOffer(stanza, &offer, &problem))
        refusal = problem.c_str();
    if (refusal == nullptr) {
        auto open = m_tunnelByJid.find(from);
        // A closed tunnel does not count, so an occupant whose tunnel ended can offer again.
        if (open != m_tunnelByJid.end() && !open->second->IsClosed())
            refusal = "a tunnel to the sender exists";
    }
    if (refusal != nullptr) {
        PellixLog("XmppHandler: a tunnel offer from %s is refused: %s", from.Str().c_str(), refusal);
        // The problem text is filled only by a failed read, so an unreadable offer gets
        // "not-acceptable" and the other refusals get "forbidden".
        buzz::IncomingTunnelTask::SendRefusal(client, from, id, problem.empty() ? "forbidden" : "not-acceptable");
        return;
    }
    LobbyTunnel* tunnel = NewTunnel(from, false);
    if (tunnel == nullptr || !tunnel->SetRemote(offer)) {
        buzz::IncomingTunnelTask::SendRefusal(client, from, id, "internal-server-error");
        return;
    }
    // The answer cannot go out before gathering ends, so the addressee and request id wait in the
    // record.
    m_tunnels[tunnel].answerTo = from;
    m_tunnels[tunnel].answerId = id;
    // Membership only for the real JID the room reported for the sender.
    if (member->realJid.IsValid())
        (new buzz::MucGrantMembershipTask(client, m_currentRoom.BareJid(), member->realJid.BareJid()))->Start();
    else
        PellixLog("XmppHandler: the room reported no real JID for %s; no membership granted", from.Str().c_str());
    // If gathering has already ended, the answer is sent now; otherwise the tunnel's callback
    // sends it.
    if (tunnel->IsGathered())
        OnTunnelGathered(tunnel);
}

void XmppHandler::OnTunnelGathered(LobbyTunnel* tunnel)
{
    buzz::XmppClient* client = m_thread.client();
    auto found = m_tunnels.find(tunnel);
    if (found == m_tunnels.end() || tunnel->IsClosed())
        return;
    // A valid addressee marks the owner's side. Clearing it after sending keeps a second call from
    // answering twice, and the request id left in the record stops that call from making an offer
    // instead.
    if (found->second.answerTo.IsValid()) {
        buzz::IncomingTunnelTask::SendAnswer(client, found->second.answerTo, found->second.answerId,
                                             tunnel->LocalOffer());
        found->second.answerTo = buzz::Jid();
        return;
    }
    if (!found->second.answerId.empty())
        return;
    // For the joiner the id is only a mark that the offer went out, so a repeated call sends no
    // second one.
    found->second.answerId = "offered";
    auto* task = new buzz::TunnelOfferTask(client, tunnel->GetRemoteJid(), tunnel->LocalOffer());
    task->SignalAnswer.connect([this, tunnel](buzz::TunnelOfferTask*, const TunnelOffer& answer) {
        // The answer can arrive much later, so the pointer is looked up before it is used. An
        // answer the tunnel cannot apply closes it through a stream event.
        if (m_tunnels.count(tunnel) && !tunnel->SetRemote(answer))
            tunnel->PostStreamEvent(LobbyStream::kEventClose);
    });
    task->SignalError.connect([this, tunnel](buzz::IqTask*, xmpp_stanza_t*) {
        if (!m_tunnels.count(tunnel))
            return;
        PellixLog("XmppHandler: the tunnel offer to %s was refused", tunnel->GetRemoteJid().Str().c_str());
        tunnel->PostStreamEvent(LobbyStream::kEventClose);
    });
    task->Start();
}

void XmppHandler::OnTunnelOpen(LobbyTunnel* tunnel)
{
    // The provider's peer is kept on the tunnel so that OnTunnelClosed can tell which one ended.
    tunnel->SetPeer(m_pProvider->OnPeerOpened(tunnel, tunnel->GetRemoteJid()));
}

void XmppHandler::OnTunnelClosed(LobbyTunnel* tunnel)
{
    // Dropping the JID entry lets a new tunnel to the same member be made.
    m_tunnelByJid.erase(tunnel->GetRemoteJid());
    // A tunnel that closes before it opened has no peer, and the provider is not told.
    if (DPPeerJingle* peer = tunnel->GetPeer())
        PostPeerDisconnect(peer);
}

void XmppHandler::PostPeerDisconnect(DPPeerJingle* peer)
{
    auto message = std::make_unique<LobbyMessage>();
    message->id = LobbyMessage::kPeerDisconnect;
    message->peer = peer;
    Post(std::move(message));
}

void XmppHandler::RunTunnels()
{
    // FALSE keeps the iteration from blocking, and the loop ends as soon as nothing was
    // dispatched. The limit of 256 keeps a busy context from holding up the thread's other work.
    for (int i = 0; i < 256 && g_main_context_iteration(m_pTunnelContext, FALSE); ++i) {
    }
}
