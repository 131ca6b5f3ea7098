#pragma once
// The seam between the network object and the session layer that carries
// frames between machines: the network object hands each frame for another
// player to Send and collects what arrived with Receive. The session layer
// of the direct and lobby providers plugs in here; tests plug in a set of
// machines connected in the same process.

#include <cstdint>

class CNetworkTransport {
public:
    virtual ~CNetworkTransport() = default;
    // Lets the session layer poll before frames move (a peer that is run in
    // turns runs here).
    virtual void Poll() {}
    // Takes a copy of the frame for the player; false when it cannot go.
    virtual bool Send(uint32_t nToPlayerId, const uint8_t* frame, uint32_t length) = 0;
    // The next received frame (new[]; the caller owns it), its length and
    // its sender's player id; null when nothing waits.
    virtual uint8_t* Receive(uint32_t* pFromPlayerId, uint32_t* pLength) = 0;
    // Offers this machine's session on the port; false when it cannot.
    virtual bool Host(int32_t port, int maxPlayers)
    {
        (void)port, (void)maxPlayers;
        return true;
    }
    // Asks the session at the address to take this machine in under the
    // name and password: 0 when it did (the layer has filled the network
    // object's player slots and session state), else 3 failure, 4 rejected,
    // 5 still pending or 6 refused for another reason.
    virtual int32_t Join(const char* address, int32_t port, const char* name, const char* password)
    {
        (void)address, (void)port, (void)name, (void)password;
        return 3;
    }

};
