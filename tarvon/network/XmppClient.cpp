/*
 * Sends and routes stanzas for one XMPP connection through a single list of tasks. Dispatch offers
 * each incoming stanza to the running tasks, and RunTasks steps them, checks their time-outs and
 * deletes those that are done. Neither call takes a lock, so both must stay on one thread.
 */
#include "tarvon/network/XmppClient.h"

#include "pellix/base/PellixLog.h"
#include "tarvon/network/XmppTask.h"

#include <algorithm>

namespace buzz {

XmppClient::~XmppClient()
{
    for (XmppTask* task : m_tasks)
        delete task;
}

bool XmppClient::Send(xmpp_stanza_t* stanza)
{
    if (!m_connection || !xmpp_conn_is_connected(m_connection)) {
        const char* name = xmpp_stanza_get_name(stanza);
        PellixLog("XMPP: not connected, %s stanza not sent", name ? name : "unnamed");
        return false;
    }
    xmpp_send(m_connection, stanza);
    return true;
}

void XmppClient::SetState(int state)
{
    if (state == m_state)
        return;
    m_state = state;
    SignalStateChange(state);
}

std::string XmppClient::NextId()
{
    return "lobby" + std::to_string(++m_nextId);
}

bool XmppClient::Dispatch(xmpp_stanza_t* stanza)
{
    // A peeking task sees the stanza but cannot consume it, so its result is ignored. The inner
    // loop indexes because a handler may add a task, which would invalidate iterators.
    for (int level = HL_PEEK; level < HL_COUNT; ++level) {
        for (size_t i = 0; i < m_tasks.size(); ++i) {
            XmppTask* task = m_tasks[i];
            if (task->level() != level || task->GetState() == XmppTask::STATE_INIT || task->IsDone())
                continue;
            if (task->HandleStanza(stanza) && level != HL_PEEK)
                return true;
        }
    }
    return false;
}

void XmppClient::RunTasks(uint32_t now)
{
    // Tasks created by a slot during a step are stepped on the next pass.
    size_t count = m_tasks.size();
    for (size_t i = 0; i < count; ++i) {
        m_tasks[i]->Step();
        if (!m_tasks[i]->IsDone())
            m_tasks[i]->CheckTimeout(now);
    }
    // Partitioning keeps finished pointers intact for deletion, which std::remove_if would not,
    // and preserves the dispatch order of the rest.
    auto finished = std::stable_partition(m_tasks.begin(), m_tasks.end(), [](XmppTask* task) { return !task->IsDone(); });
    for (auto it = finished; it != m_tasks.end(); ++it)
        delete *it;
    m_tasks.erase(finished, m_tasks.end());
}

}  // namespace buzz
