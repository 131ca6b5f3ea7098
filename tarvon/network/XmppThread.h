#pragma once
// The lobby's XMPP client on a thread of its own. Other threads only post
// to its locked queue: a login (the settings copied at once), a
// disconnect, or work to run there with the client (the lobby's requests:
// tasks are created, started and woken only on this thread). The thread
// runs the posted messages, the library's events and the client's tasks.

#include "tarvon/network/XmppPump.h"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace buzz {

class XmppThread : public XmppPumpNotify {
public:
    enum MessageId { MSG_WAKE = 0, MSG_LOGIN = 1, MSG_DISCONNECT = 2, MSG_INVOKE = 3 };

    XmppThread();
    ~XmppThread() override;
    XmppThread(const XmppThread&) = delete;
    XmppThread& operator=(const XmppThread&) = delete;

    void Start();
    // Stops the loop and waits for it; what is still queued is dropped.
    void Stop();

    void Login(const XmppClientSettings& settings);
    void Disconnect();
    // Runs `work` on the XMPP thread with the client.
    void Invoke(std::function<void(XmppClient*)> work);

    // Set before Start: runs on the XMPP thread with every state the
    // client reports, and once in every pass (the tunnels' events).
    void SetStateHandler(std::function<void(int)> handler) { m_onState = std::move(handler); }
    void SetPassWork(std::function<void()> work) { m_passWork = std::move(work); }

    void OnStateChange(int state) override
    {
        if (m_onState)
            m_onState(state);
    }
    // The client: its signals are raised, and its tasks run, on this thread.
    XmppClient* client() { return m_pump->client(); }
    std::thread::id id() const { return m_thread.get_id(); }

private:
    struct Message;
    void Post(std::unique_ptr<Message> message);
    void Run();
    void OnMessage(Message& message);

    std::function<void(int)> m_onState;
    std::function<void()> m_passWork;
    std::unique_ptr<XmppPump> m_pump;
    std::mutex m_lock;
    std::deque<std::unique_ptr<Message>> m_queue;
    std::atomic<bool> m_running{false};
    std::thread m_thread;
};

}  // namespace buzz
