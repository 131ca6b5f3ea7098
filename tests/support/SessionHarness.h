#pragma once
// Several machines of one session in one process: each network object gets
// a transport that delivers its frames into the other machines' inboxes, in
// the order sent. Machine i is player i + 1 in slot i on every machine, and
// machine 0 hosts. A held machine's frames wait until it is released. While
// one machine pumps, machines given a turn step run once each, one at a
// time (what a peer does while this machine waits for it). Given machine
// turns, the machines run on threads of their own instead and a machine
// whose pump finds nothing new hands its turn on.

#include "tarvon/network/CNetwork.h"
#include "tarvon/network/CNetworkTransport.h"
#include "tests/support/MachineTurns.h"

#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CSessionHarness {
public:
    struct Frame {
        uint32_t from;
        uint32_t to;
        std::string bytes;
    };

    explicit CSessionHarness(std::vector<CNetwork*> machines)
    {
        for (size_t i = 0; i < machines.size(); ++i)
            m_machines.push_back(std::make_unique<Machine>(this, machines[i], uint32_t(i + 1)));
        for (size_t i = 0; i < machines.size(); ++i) {
            CNetwork& network = *machines[i];
            network.m_nSessionState = 1;
            network.m_bHosting = i == 0 ? 1 : 0;
            network.m_nLocalSlot = int32_t(i);
            network.m_nHostSlot = 0;
            for (size_t j = 0; j < machines.size(); ++j)
                network.SetPlayer(int(j), uint32_t(j + 1), Name(int(j)).c_str());
            network.SetTransport(m_machines[i].get());
        }
    }
    ~CSessionHarness()
    {
        for (auto& machine : m_machines)
            machine->m_network->SetTransport(nullptr);
    }
    CSessionHarness(const CSessionHarness&) = delete;
    CSessionHarness& operator=(const CSessionHarness&) = delete;

    static std::string Name(int machine) { return "player" + std::to_string(machine + 1); }
    void Hold(int machine, bool held)
    {
        Machine& m = *m_machines[size_t(machine)];
        m.m_bHeld = held;
        if (!held) {
            std::deque<Frame> waiting;
            waiting.swap(m.m_held);
            for (Frame& frame : waiting)
                Deliver(frame);
        }
    }
    // What the machine does on its turn (nothing when unset).
    void SetTurn(int machine, std::function<void()> turn) { m_machines[size_t(machine)]->m_turn = std::move(turn); }
    // Machines running on threads of their own: each pump that finds
    // nothing new hands the turn on (null: turn steps as above).
    void SetMachineTurns(CMachineTurns* turns) { m_pTurns = turns; }
    // Every frame that left a machine, in the order sent.
    const std::vector<Frame>& Sent() const { return m_sent; }

private:
    struct Machine : CNetworkTransport {
        Machine(CSessionHarness* harness, CNetwork* network, uint32_t id)
            : m_pHarness(harness), m_network(network), m_id(id)
        {
        }
        void Poll() override
        {
            m_bPumpStart = true;
            if (!m_pHarness->Threaded())
                m_pHarness->RunOthers(this);
        }
        bool Send(uint32_t to, const uint8_t* frame, uint32_t length) override
        {
            Frame copy{m_id, to, std::string(reinterpret_cast<const char*>(frame), length)};
            m_pHarness->m_sent.push_back(copy);
            if (m_bHeld)
                m_held.push_back(copy);
            else
                m_pHarness->Deliver(copy);
            return true;
        }
        uint8_t* Receive(uint32_t* from, uint32_t* length) override
        {
            const bool pumpStart = m_bPumpStart;
            m_bPumpStart = false;
            if (m_pHarness->Threaded()) {
                if (!m_inbox.empty())
                    m_pHarness->m_pTurns->Busy();
                else if (pumpStart)
                    m_pHarness->m_pTurns->Idle(int(m_id - 1));
            }
            if (m_inbox.empty())
                return nullptr;
            Frame frame = std::move(m_inbox.front());
            m_inbox.pop_front();
            auto* data = new uint8_t[frame.bytes.size() ? frame.bytes.size() : 1];
            memcpy(data, frame.bytes.data(), frame.bytes.size());
            *from = frame.from;
            *length = uint32_t(frame.bytes.size());
            return data;
        }
        CSessionHarness* m_pHarness;
        CNetwork* m_network;
        uint32_t m_id;
        bool m_bHeld = false;
        bool m_bPumpStart = false;
        std::deque<Frame> m_held;
        std::deque<Frame> m_inbox;
        std::function<void()> m_turn;
    };

    void Deliver(const Frame& frame)
    {
        if (frame.to >= 1 && frame.to <= m_machines.size())
            m_machines[frame.to - 1]->m_inbox.push_back(frame);
    }
    bool Threaded() const { return m_pTurns != nullptr && m_pTurns->Running(); }
    void RunOthers(Machine* pumping)
    {
        if (m_bInTurn)
            return;
        m_bInTurn = true;
        for (auto& machine : m_machines)
            if (machine.get() != pumping && machine->m_turn)
                machine->m_turn();
        m_bInTurn = false;
    }

    std::vector<std::unique_ptr<Machine>> m_machines;
    std::vector<Frame> m_sent;
    bool m_bInTurn = false;
    CMachineTurns* m_pTurns = nullptr;
};
