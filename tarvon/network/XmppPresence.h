#pragma once
// Presence for the lobby: the status records, the task that sends the
// presence entering a chat room, and the task that reads every incoming
// presence and tells own entries, departures and other occupants apart.

#include "tarvon/network/MucRoomRecord.h"
#include "tarvon/network/XmppJid.h"
#include "tarvon/network/XmppSignal.h"
#include "tarvon/network/XmppTask.h"

#include <string>

namespace buzz {

struct PresenceStatus {
    enum Show { SHOW_NONE = 0, SHOW_OFFLINE, SHOW_XA, SHOW_AWAY, SHOW_DND, SHOW_ONLINE, SHOW_CHAT };

    Jid jid;
    bool available = false;
    int show = SHOW_NONE;
};

// Affiliation: 0 none (or anything else), 1 owner, 2 admin, 3 member.
struct MucPresenceStatus : PresenceStatus {
    int affiliation = 0;
    // The occupant's own JID, when the room reports it (to its owner).
    Jid realJid;
};

// The status a presence stanza gives its sender.
void FillStatus(xmpp_stanza_t* stanza, const Jid& from, PresenceStatus* status);
void FillMucStatus(xmpp_stanza_t* stanza, const Jid& from, MucPresenceStatus* status);

// The presence that enters a room, addressed to `to` (the own occupant JID);
// with a non-empty password it carries it.
StanzaPtr MakeJoinPresence(const Jid& to, const std::string* password);

class PresenceOutTaskMuc : public XmppTask {
public:
    explicit PresenceOutTaskMuc(XmppClient* parent) : XmppTask(parent, HL_NONE) {}

    XmppReturnStatus SendJoin(const Jid& to);
    XmppReturnStatus SendJoinWithPassword(const Jid& to, const std::string& password);

protected:
    int ProcessStart() override;

private:
    XmppReturnStatus Queue(StanzaPtr stanza);
};

class PresencePushTaskMuc : public XmppTask {
public:
    PresencePushTaskMuc(XmppClient* parent, const MucRoomMap* rooms) : XmppTask(parent, HL_TYPE), m_rooms(rooms) {}

    bool HandleStanza(xmpp_stanza_t* stanza) override;

    Signal<const PresenceStatus&> SignalStatusUpdate;
    Signal<const Jid&> SignalMucJoined;
    Signal<const Jid&, int> SignalMucLeft;
    Signal<const Jid&, const MucPresenceStatus&> SignalMucStatusUpdate;

protected:
    int ProcessStart() override;

private:
    void HandlePlain(xmpp_stanza_t* stanza, const Jid& from);
    void HandleRoom(xmpp_stanza_t* stanza, const Jid& from, const MucRoomRecord& room);

    const MucRoomMap* m_rooms;
};

// The error code a refused stanza carries: the legacy `code` attribute of
// its `error` child, else the code of its condition (401, 407, 409, 503,
// and the other conditions of the chat standard), else 0.
int StanzaErrorCode(xmpp_stanza_t* stanza);

}  // namespace buzz
