/*
 * Gives the XMPP client a loop on its own thread. Callers pack a request into a message and queue
 * it under a lock. Each pass of the loop takes what is queued, hands it to the pump, lets the pump
 * wait briefly for events and wake tasks, then runs the pass work if one is set.
 */
#include "tarvon/network/XmppThread.h"

namespace buzz {

namespace {
// How long one pass waits for the library's events.
constexpr unsigned long kPassWaitMs = 5;
}

struct XmppThread::Message {
    int id = MSG_WAKE;
    // A login's settings, copied on the posting thread.
    XmppClientSettings settings;
    std::function<void(XmppClient*)> work;
};

XmppThread::XmppThread() : m_pump(std::make_unique<XmppPump>(this)) {}

XmppThread::~XmppThread()
{
    // Joins before the members go: destroying a joinable thread ends the process, and the loop
    // still uses the pump and the queue.
    Stop();
}

void XmppThread::Start()
{
    // A second Start must stop here, since assigning over a joinable thread would terminate the
    // process.
    if (m_running.exchange(true))
        return;
    m_thread = std::thread([this] { Run(); });
}

void XmppThread::Stop()
{
    m_running = false;
    if (m_thread.joinable())
        m_thread.join();
}

void XmppThread::Login(const XmppClientSettings& settings)
{
    auto message = std::make_unique<Message>();
    message->id = MSG_LOGIN;
    message->settings = settings;
    Post(std::move(message));
}

void XmppThread::Disconnect()
{
    auto message = std::make_unique<Message>();
    message->id = MSG_DISCONNECT;
    Post(std::move(message));
}

void XmppThread::Invoke(std::function<void(XmppClient*)> work)
{
    auto message = std::make_unique<Message>();
    message->id = MSG_INVOKE;
    message->work = std::move(work);
    Post(std::move(message));
}

void XmppThread::Post(std::unique_ptr<Message> message)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_queue.push_back(std::move(message));
}

void XmppThread::Run()
{
    while (m_running) {
        std::deque<std::unique_ptr<Message>> ready;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            // Messages run outside the lock, so work that posts again does not deadlock; its
            // message waits for the next pass.
            ready.swap(m_queue);
        }
        for (auto& message : ready)
            OnMessage(*message);
        m_pump->WakeTasks(kPassWaitMs);
        if (m_passWork)
            m_passWork();
    }
}

void XmppThread::OnMessage(Message& message)
{
    switch (message.id) {
    case MSG_DISCONNECT:
        m_pump->DoDisconnect();
        break;
    case MSG_LOGIN:
        m_pump->DoLogin(message.settings, std::make_unique<XmppSocket>(), std::make_unique<XmppAuth>());
        break;
    case MSG_INVOKE:
        message.work(m_pump->client());
        break;
    default:
        break;
    }
}

}  // namespace buzz
