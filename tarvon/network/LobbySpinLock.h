#pragma once
// A short lock of a lobby peer's packet queue: an atomic exchange, the
// processor yielded while another thread holds it. Held only for a push or
// a pop, never across a call out.

#include <atomic>
#include <thread>

class LobbySpinLock {
public:
    void lock()
    {
        while (m_held.exchange(true, std::memory_order_acquire))
            std::this_thread::yield();
    }
    void unlock() { m_held.store(false, std::memory_order_release); }

private:
    std::atomic<bool> m_held{false};
};
