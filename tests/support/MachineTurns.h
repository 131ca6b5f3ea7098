#pragma once
// Machines of one process run as if each had a processor of its own, one at
// a time: every machine given a script runs it on a thread of its own, and
// a single turn token says which one runs. A machine runs only while it
// holds the token; it hands the token on where it pumps the network and
// finds nothing new (a blocking wait that pumps then lets the others run,
// as a wait on a machine of its own would), and when its script ends.
//
// Before a machine runs, `use` points the process-wide places at its
// objects. When every running machine has in turn found nothing new, the
// frozen clock moves on by the idle step, so that time-outs of waits that
// never sleep still come. A run that makes no end within the wall-clock
// limit aborts the program with a line naming it, rather than hang: checked
// where a machine gives up its turn, and by the waiting caller for a machine
// that keeps its turn without ever pumping. TARVON_TEST_TIME_SCALE
// multiplies the limit for slow builds (sanitizers, valgrind, a busy
// machine).

#include "pellix/base/PellixClock.h"

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class CMachineTurns {
public:
    CMachineTurns(int count, std::function<void(int)> use) : m_count(count), m_use(std::move(use)) {}
    CMachineTurns(const CMachineTurns&) = delete;
    CMachineTurns& operator=(const CMachineTurns&) = delete;

    void SetIdleStep(uint32_t ms) { m_idleStepMs = ms; }
    void SetWallLimit(std::chrono::seconds limit) { m_wallLimit = limit; }
    bool Running() const { return m_bRunning; }

    // Runs scripts[i] on machine i (machines without a script take no
    // turn), machine order first, until every script has ended.
    void Run(const std::vector<std::function<void()>>& scripts)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.assign(size_t(m_count), true);
        for (size_t i = 0; i < scripts.size() && i < size_t(m_count); ++i)
            m_done[i] = !scripts[i];
        m_holder = NextLive(-1);
        if (m_holder < 0)
            return;
        m_idleYields = 0;
        m_bRunning = true;
        m_started = std::chrono::steady_clock::now();
        m_limit = ScaledLimit();
        std::vector<std::thread> threads;
        for (int i = 0; i < m_count; ++i) {
            if (m_done[size_t(i)])
                continue;
            threads.emplace_back([this, i, script = scripts[size_t(i)]] {
                {
                    std::unique_lock<std::mutex> mine(m_mutex);
                    AwaitToken(mine, i);
                }
                m_use(i);
                script();
                // What the library kept for this thread (a display query
                // keeps some) goes with it.
                SDL_TLSCleanup();
                std::unique_lock<std::mutex> mine(m_mutex);
                m_done[size_t(i)] = true;
                m_holder = NextLive(i);
                m_changed.notify_all();
            });
        }
        // A second later than the check at each hand-over, which names a
        // machine that still pumps.
        if (!m_changed.wait_until(lock, m_started + m_limit + std::chrono::seconds(1),
                                  [this] { return m_holder < 0; })) {
            std::fprintf(stderr, "Machine turns: machine %d keeps its turn after %lld seconds; giving up the run\n",
                         m_holder, LimitSeconds());
            std::abort();
        }
        lock.unlock();
        for (std::thread& thread : threads)
            thread.join();
        m_bRunning = false;
    }

    // Machine `machine` pumped and found nothing new: the token goes to the
    // next running machine, and this one runs again when it comes back.
    void Idle(int machine)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_bRunning || m_holder != machine)
            return;
        CheckWallLimit(machine);
        if (++m_idleYields >= Live()) {
            PellixAdvanceTicks(m_idleStepMs);
            m_idleYields = 0;
        }
        const int next = NextLive(machine);
        if (next == machine || next < 0)
            return;
        m_holder = next;
        m_changed.notify_all();
        AwaitToken(lock, machine);
        lock.unlock();
        m_use(machine);
    }

    // Something arrived: the round of idle machines starts over.
    void Busy()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_idleYields = 0;
    }

private:
    void AwaitToken(std::unique_lock<std::mutex>& lock, int machine)
    {
        m_changed.wait(lock, [this, machine] { return m_holder == machine; });
    }
    int NextLive(int after) const
    {
        for (int step = 1; step <= m_count; ++step) {
            const int i = (after + step + m_count) % m_count;
            if (!m_done[size_t(i)])
                return i;
        }
        return -1;
    }
    int Live() const
    {
        int live = 0;
        for (bool done : m_done)
            live += done ? 0 : 1;
        return live;
    }
    void CheckWallLimit(int machine) const
    {
        if (std::chrono::steady_clock::now() - m_started < m_limit)
            return;
        std::fprintf(stderr, "Machine turns: machine %d still waits after %lld seconds; giving up the run\n", machine,
                     LimitSeconds());
        std::abort();
    }
    long long LimitSeconds() const
    {
        return static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(m_limit).count());
    }
    // The wall limit times TARVON_TEST_TIME_SCALE (a positive number; any
    // other value leaves the limit as set).
    std::chrono::steady_clock::duration ScaledLimit() const
    {
        double scale = 1.0;
        if (const char* text = std::getenv("TARVON_TEST_TIME_SCALE")) {
            char* end = nullptr;
            const double parsed = std::strtod(text, &end);
            if (end != text && parsed > 0.0 && parsed <= 1000.0)
                scale = parsed;
        }
        return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(double(m_wallLimit.count()) * scale));
    }

    const int m_count;
    std::function<void(int)> m_use;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<bool> m_done;
    int m_holder = -1;
    int m_idleYields = 0;
    bool m_bRunning = false;
    uint32_t m_idleStepMs = 50;
    std::chrono::seconds m_wallLimit{60};
    std::chrono::steady_clock::duration m_limit{};
    std::chrono::steady_clock::time_point m_started;
};
