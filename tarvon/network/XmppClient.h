#pragma once
// The lobby's XMPP client as its tasks see it: the task runner (it owns
// the tasks, hands incoming stanzas to them by handler level, steps the
// ready ones and deletes finished ones), the sender over the library's
// connection and the request ids. It lives on the XMPP thread.

#include "tarvon/network/XmppClientSettings.h"
#include "tarvon/network/XmppSignal.h"
#include "tarvon/network/XmppStanza.h"

#include <cstdint>
#include <string>
#include <vector>

namespace buzz {

class XmppTask;

class XmppClient {
public:
    XmppClient() = default;
    ~XmppClient();
    XmppClient(const XmppClient&) = delete;
    XmppClient& operator=(const XmppClient&) = delete;

    // The library's connection stanzas go out on (null: none).
    void SetConnection(xmpp_conn_t* connection) { m_connection = connection; }
    xmpp_conn_t* connection() const { return m_connection; }

    // Sends when the connection is open; otherwise logs and gives false.
    bool Send(xmpp_stanza_t* stanza);
    // A fresh id for a request.
    std::string NextId();

    // An incoming stanza: offered to the started tasks, level by level,
    // until one takes it. True when one did.
    bool Dispatch(xmpp_stanza_t* stanza);
    // Steps every ready task, checks time-outs against `now` and deletes
    // the finished tasks.
    void RunTasks(uint32_t now);
    bool HasTasks() const { return !m_tasks.empty(); }

    // The client's own state; each change raises `SignalStateChange`. A
    // client that closed is finished: it logs in no more.
    int state() const { return m_state; }
    void SetState(int state);
    bool IsFinished() const { return m_state == STATE_CLOSED; }
    Signal<int> SignalStateChange;

    // The server address the open connection reached ("a.b.c.d:port").
    const std::string& serverAddress() const { return m_serverAddress; }
    void SetServerAddress(const std::string& address) { m_serverAddress = address; }

private:
    friend class XmppTask;
    void AddTask(XmppTask* task) { m_tasks.push_back(task); }

    xmpp_conn_t* m_connection = nullptr;
    int m_state = STATE_NONE;
    std::string m_serverAddress;
    std::vector<XmppTask*> m_tasks;
    uint32_t m_nextId = 0;
};

}  // namespace buzz
