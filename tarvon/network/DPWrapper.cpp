// The session layer's life: the provider chosen, a session hosted or
// joined step by step, the provider polled, and everything closed again.
#include "tarvon/network/DPWrapper.h"

#include "pellix/base/PellixLog.h"
#include "tarvon/network/CNetworkTransport.h"
#include "tarvon/network/DPProviderEnet.h"
#include "tarvon/network/DPProviderJingle.h"
#include "tarvon/network/DPSessionTable.h"

DPWrapper::DPWrapper()
{
    PellixLog("Creating DPWrapper");
}

DPWrapper::~DPWrapper()
{
    ClearPlayers();
    m_received.Clear();
    // A transport in use is the same object as m_pProvider and belongs to whoever set it, so it is
    // not deleted here.
    if (m_pProvider != m_pTransport)
        delete m_pProvider;
    PellixLog("Deallocating dpwrapper");
}

void DPWrapper::EnumProviders(ProviderCallback callback, void* user)
{
    for (int32_t kind : {DP_PROVIDER_DIRECT, DP_PROVIDER_LOBBY, DP_PROVIDER_GAME_SERVICE})
        callback(kind, "", "", user);
}

void DPWrapper::SelectProvider(int32_t kind)
{
    if (kind == m_nProviderKind)
        return;
    // The kind is recorded even when no provider comes of it: kind 3 without a transport leaves
    // m_pProvider null, and selecting 3 again returns at once.
    m_nProviderKind = kind;
    DeleteProvider();
    if (m_pTransport != nullptr && m_pTransport->StandsInFor(kind))
        m_pProvider = m_pTransport;
    else if (kind == DP_PROVIDER_DIRECT)
        m_pProvider = new DPProviderEnet;
    else if (kind == DP_PROVIDER_LOBBY)
        m_pProvider = new DPProviderJingle;
}

void DPWrapper::DeleteProvider()
{
    if (m_pProvider == nullptr)
        return;
    // The provider is closed while it still exists, and a transport is closed too although it
    // lives on.
    m_pProvider->Close();
    if (m_pProvider != m_pTransport)
        delete m_pProvider;
    m_pProvider = nullptr;
    // The provider's connections went with it: no record may keep one.
    for (size_t i = m_players.size(); i-- > 0;)
        if (m_players[i]->m_pPeer != nullptr) {
            delete m_players[i];
            // The loop runs from the end, so an erase moves just those records that were already
            // looked at. Records without a peer stay in the table.
            m_players.erase(m_players.begin() + long(i));
        }
    m_pHostConnection = nullptr;
}

void DPWrapper::SetTransport(CNetworkTransport* transport)
{
    // Without the null test, two null pointers would count as a transport in use and the selected
    // kind would be lost.
    if (m_pProvider != nullptr && m_pProvider == m_pTransport) {
        DeleteProvider();
        // Resets the kind so that selecting the same one again builds a provider instead of
        // returning early.
        m_nProviderKind = DP_PROVIDER_NONE;
    }
    m_pTransport = transport;
}

// For a host this just notes the role; Open does the hosting. For a client with an index and an
// inactive provider it begins the connection, so the later calls of Open find kConnecting and
// carry on from there. In the other cases it returns DP_OK and leaves the join state alone.
int32_t DPWrapper::Start(int32_t index, const char* lobbyName, int32_t flags)
{
    if (m_pProvider == nullptr)
        return DP_NO_CONNECTION;
    m_pProvider->SetLobbyName(lobbyName ? lobbyName : "");
    if (flags & DP_OPEN_HOST) {
        m_bHosting = true;
        return DP_OK;
    }
    if (index != -1 && !m_pProvider->IsActive()) {
        m_nSessionIndex = index;
        ClearPlayers();
        m_pProvider->Connect(index, "");
        m_nJoinState = kConnecting;
        m_bHosting = false;
        return DP_PENDING;
    }
    return DP_OK;
}

// A join is advanced by calling this repeatedly: each call handles at most one provider event,
// then acts on the join state without waiting. Hosting is settled within a single call.
int32_t DPWrapper::Open(int32_t index, int32_t flags, const char* name)
{
    m_nSessionIndex = index;
    if (m_pProvider == nullptr)
        return DP_NO_CONNECTION;
    if (!name)
        name = "";
    if (flags & DP_OPEN_HOST) {
        if (index < 0)
            return DP_NO_CONNECTION;
        m_pProvider->Host(index, name);
        // A session nobody can reach is not hosted.
        if (!m_pProvider->IsActive()) {
            PellixLog("DPWrapper: session %d is not hosted: its provider could not open it", int(index));
            return DP_NO_CONNECTION;
        }
        m_bHosting = true;
        return DP_OK;
    }
    // Comes before the switch so that a state changed by this event is already answered in the
    // same call.
    Poll();
    switch (m_nJoinState) {
    case kIdle:
        m_pProvider->Connect(index, name);
        m_nJoinState = kConnecting;
        m_bHosting = false;
        return DP_PENDING;
    case kConnectionLost:
        return DP_NO_CONNECTION;
    case kConnecting:
        // The request waits until there is a host connection and the entry has both texts. An
        // empty password is enough, since the test is for a string and not for its length. Moving
        // to kJoinRequested keeps the request from being sent again on the next call.
        if (m_pHostConnection != nullptr && DPSessionHasText(m_nSessionIndex, "name") &&
            DPSessionHasText(m_nSessionIndex, "password")) {
            SendJoinRequest(m_pHostConnection);
            m_nJoinState = kJoinRequested;
        }
        return DP_PENDING;
    case kJoinRequested:
        return DP_PENDING;
    case kJoined:
        return DP_OK;
    case kRejected:
        return DP_REJECTED;
    case kRoomUnavailable:
        return DP_ROOM_UNAVAILABLE;
    // Covers kRoomLeft, which has no result of its own.
    default:
        return DP_JOIN_FAILED;
    }
}

// After a lost connection no further events are taken, until Close sets the state back to kIdle.
int32_t DPWrapper::Poll()
{
    if (m_pProvider == nullptr || m_nJoinState == kConnectionLost)
        return 0;
    DPEvent event;
    const bool more = m_pProvider->Poll(&event);
    if (event.m_nKind != DP_EVENT_NONE) {
        HandleEvent(&event);
        return 1;
    }
    // The provider may have no event to hand over yet still report more to come, so a caller that
    // loops until 0 keeps going.
    return more ? 1 : 0;
}

void DPWrapper::Close()
{
    DPSessionClearTables();
    ClearPlayers();
    // Messages of the session closed never reach the next one.
    m_received.Clear();
    DeleteProvider();
    // With the kind cleared, SelectProvider makes a new provider even for the kind that was just
    // closed.
    m_nProviderKind = DP_PROVIDER_NONE;
    m_nJoinState = kIdle;
    m_pHostConnection = nullptr;
    m_bHosting = false;
    m_nSessionIndex = -1;
    // A player id of the session closed must not decide what the next one
    // keeps or relays.
    m_nLocalPlayerId = -1;
    m_nAssignedId = 0;
}

bool DPWrapper::IsProviderActive()
{
    return m_pProvider != nullptr && m_pProvider->IsActive();
}

bool DPWrapper::IsProviderReady()
{
    return m_pProvider != nullptr && m_pProvider->IsReady();
}

void DPWrapper::RequestSessionDetails(int32_t index)
{
    if (m_pProvider != nullptr)
        m_pProvider->RequestSessionDetails(index);
}

void DPWrapper::SetSessionFlags(int32_t index, int32_t flags)
{
    // The wrapper's own session is the one whose flags count.
    (void)index;
    // A missing entry reads as 0, so flags of 0 end here without a call to the provider.
    if (DPSessionGetInt(m_nSessionIndex, "flags") == flags)
        return;
    DPSessionSetInt(m_nSessionIndex, "flags", flags);
    // The flag is inverted for the provider: 0x22 has the closed bit and passes false, 2 has just
    // the password bit and passes true.
    if (m_pProvider != nullptr)
        m_pProvider->SetAcceptJoins((flags & DP_SESSION_JOINS_CLOSED) == 0);
}
