#pragma once
// Machines of a session joined by the session harness over the game start
// fixture: this program plays one of them, the others are bare networks.

#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CSessionSettings.h"
#include "tarvon/network/CNetwork.h"
#include "tests/support/SessionHarness.h"
#include "tests/tarvon/game/GameStartFixture.h"

#include <memory>
#include <string>
#include <vector>

class GameSessionFixture : public GameStartTest {
protected:
    // This program plays machine `local` of three; machine 0 hosts.
    void Join(int local)
    {
        Start();
        Connect(local);
    }
    void Connect(int local)
    {
        std::vector<CNetwork*> machines;
        for (int i = 0; i < 3; ++i) {
            m_peers[i] = std::make_unique<CNetwork>();
            machines.push_back(i == local ? &m_app->m_network : m_peers[i].get());
        }
        m_harness = std::make_unique<CSessionHarness>(machines);
        // Listed in the session, so that the game's frames are taken.
        m_game->m_multiplayerSettings.SetPlayerListed(int32_t(m_app->m_network.GetLocalPlayerID()), 1, 0);
    }
    void TearDown() override
    {
        m_harness.reset();
        GameStartTest::TearDown();
    }
    // Frames of a pair that went from one machine to another.
    std::vector<std::string> Frames(uint32_t from, uint32_t to, char major, char minor) const
    {
        std::vector<std::string> found;
        for (const CSessionHarness::Frame& frame : m_harness->Sent())
            if (frame.from == from && frame.to == to && frame.bytes.size() >= 3 && frame.bytes[1] == major
                && frame.bytes[2] == minor)
                found.push_back(frame.bytes);
        return found;
    }
    // What the host's program does with what arrived.
    void Receive()
    {
        m_app->m_network.PumpMessages();
        m_app->m_router.ProcessMessages();
    }

    std::unique_ptr<CNetwork> m_peers[3];
    std::unique_ptr<CSessionHarness> m_harness;
};
