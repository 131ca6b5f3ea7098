#pragma once
// One machine's session made by hand, for tests of what the game does in a
// session whose other machines are not run: the slots filled as the
// session layer would fill them, over a provider that is connected and
// ready but whose peers never answer (what it is sent goes nowhere). The
// host normally holds slot 0 and is the local player there, unless the test
// names another local slot (SetLocalSlot).
//
// A whole session of real machines is the session harness's
// (SessionHarness.h).

#include "tarvon/network/CNetwork.h"
#include "tarvon/network/CNetworkTransport.h"

// Connected, ready, and silent.
class CStillTransport : public CNetworkTransport {
public:
    void Connect(int32_t, const char*) override {}
    bool IsActive() override { return true; }
    void Host(int32_t, const char*) override {}
    bool Poll(DPEvent* event) override
    {
        *event = DPEvent{};
        return false;
    }
    void Close() override {}
    void RequestSessionDetails(int32_t) override {}
    void SetAcceptJoins(bool) override {}
    void SetLobbyName(const char*) override {}
    bool IsReady() override { return true; }

    static CStillTransport& Shared()
    {
        static CStillTransport transport;
        return transport;
    }
};

// The slot holds the player (active, unless it waits to be let in), or is
// emptied for id 0.
inline void SetSessionSlot(CNetwork& network, int slot, uint32_t id, const char* name, bool active = true)
{
    if (!network.GetSessionLayer().IsProviderActive()) {
        network.SetTransport(&CStillTransport::Shared());
        network.EnumerateServiceProviders();
        network.SelectServiceProvider(0);
    }
    CNetwork::CSlot& held = network.m_slots[slot];
    held.m_nId = id;
    held.m_sName = name ? name : "";
    held.m_bActive = id != 0 && active ? 1 : 0;
    held.m_bSeen = held.m_bActive;
    if (slot == 0 && network.m_nHostSlot < 0)
        network.m_nHostSlot = 0;
    if (slot == 0 && network.m_nLocalSlot < 0)
        network.m_nLocalSlot = 0;
    if (slot == network.m_nLocalSlot)
        network.m_nLocalPlayerId = int32_t(id);
}

// This machine's player is the one in the slot.
inline void SetLocalSlot(CNetwork& network, int slot)
{
    network.m_nLocalSlot = slot;
    network.m_nLocalPlayerId = int32_t(network.GetSlotPlayerID(slot));
}
