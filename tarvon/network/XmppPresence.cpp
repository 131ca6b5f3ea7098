/*
 * Turns presence stanzas into status records and signals, and sends the presences that enter
 * rooms. Incoming ones are queued by HandleStanza and taken one per pass by ProcessStart, which
 * looks up the sender's bare JID in the shared room map and branches to room or plain handling.
 * Outgoing joins pass through a queue of their own in the same way. The Fill functions write only
 * what a stanza gives, so they count on a freshly constructed record.
 */
#include "tarvon/network/XmppPresence.h"

#include <charconv>
#include <cstring>

namespace buzz {

namespace {

struct ConditionCode {
    const char* condition;
    int code;
};

// The legacy codes of the stanza error conditions.
constexpr ConditionCode kConditionCodes[] = {
    {"bad-request", 400},           {"conflict", 409},           {"feature-not-implemented", 501},
    {"forbidden", 403},             {"gone", 302},               {"internal-server-error", 500},
    {"item-not-found", 404},        {"jid-malformed", 400},      {"not-acceptable", 406},
    {"not-allowed", 405},           {"not-authorized", 401},     {"payment-required", 402},
    {"recipient-unavailable", 404}, {"redirect", 302},           {"registration-required", 407},
    {"remote-server-not-found", 404}, {"remote-server-timeout", 504}, {"resource-constraint", 500},
    {"service-unavailable", 503},   {"subscription-required", 407}, {"undefined-condition", 500},
    {"unexpected-request", 400},
};

// Reads the leading digits only, so "404x" gives 404. Empty text, text without a leading number
// and a number too big for int give 0.
int DecimalOrZero(const std::string& text)
{
    int value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() ? value : 0;
}

int ShowFromText(const std::string& text)
{
    if (text == "away")
        return PresenceStatus::SHOW_AWAY;
    if (text == "xa")
        return PresenceStatus::SHOW_XA;
    if (text == "dnd")
        return PresenceStatus::SHOW_DND;
    if (text == "chat")
        return PresenceStatus::SHOW_CHAT;
    // Reached for an unknown value and also for "", which is what Text returns when the presence
    // has no `show` child.
    return PresenceStatus::SHOW_ONLINE;
}

}  // namespace

int StanzaErrorCode(xmpp_stanza_t* stanza)
{
    xmpp_stanza_t* error = Child(stanza, "error", NS_CLIENT);
    if (!error)
        return 0;
    // A `code` attribute decides alone: if it is present but unreadable the result is 0, and the
    // condition is not looked at.
    if (HasAttribute(error, "code"))
        return DecimalOrZero(Attribute(error, "code"));
    // The first child with a listed name in the stanza error namespace wins; others, such as a
    // descriptive text, are passed over. With no `code` attribute, a `conflict` child gives 409.
    for (xmpp_stanza_t* child = xmpp_stanza_get_children(error); child; child = xmpp_stanza_get_next(child)) {
        for (const ConditionCode& entry : kConditionCodes) {
            if (IsElement(child, entry.condition, NS_STANZAS))
                return entry.code;
        }
    }
    return 0;
}

void FillStatus(xmpp_stanza_t* stanza, const Jid& from, PresenceStatus* status)
{
    status->jid = from;
    if (Attribute(stanza, "type") == "unavailable") {
        // `show` is left as it was, so a fresh record keeps SHOW_NONE.
        status->available = false;
        return;
    }
    status->available = true;
    status->show = ShowFromText(Text(Child(stanza, "show", NS_CLIENT)));
}

void FillMucStatus(xmpp_stanza_t* stanza, const Jid& from, MucPresenceStatus* status)
{
    FillStatus(stanza, from, status);
    // Child and HasAttribute accept null, so a presence without `x` or `item` needs no check here
    // and leaves the room fields at their defaults.
    xmpp_stanza_t* item = Child(Child(stanza, "x", NS_MUC_USER), "item", NS_MUC_USER);
    if (HasAttribute(item, "jid"))
        status->realJid = Jid(Attribute(item, "jid"));
    if (!HasAttribute(item, "affiliation"))
        return;
    std::string affiliation = Attribute(item, "affiliation");
    if (affiliation == "owner")
        status->affiliation = 1;
    else if (affiliation == "admin")
        status->affiliation = 2;
    else if (affiliation == "member")
        status->affiliation = 3;
}

StanzaPtr MakeJoinPresence(const Jid& to, const std::string* password)
{
    StanzaPtr presence = NewElement("presence", nullptr);
    xmpp_stanza_set_to(presence.get(), to.Str().c_str());
    // AddChild gives ownership to the presence and returns a plain pointer, which is valid only as
    // long as the presence holds the element.
    xmpp_stanza_t* x = AddChild(presence.get(), NewElement("x", NS_MUC));
    if (password) {
        // The password belongs to the chat namespace of its `x`: a server
        // looks for it there only.
        xmpp_stanza_t* secret = AddChild(x, NewElement("password", NS_MUC));
        AddText(secret, *password);
    }
    return presence;
}

XmppReturnStatus PresenceOutTaskMuc::SendJoin(const Jid& to)
{
    return Queue(MakeJoinPresence(to, nullptr));
}

XmppReturnStatus PresenceOutTaskMuc::SendJoinWithPassword(const Jid& to, const std::string& password)
{
    return Queue(MakeJoinPresence(to, &password));
}

XmppReturnStatus PresenceOutTaskMuc::Queue(StanzaPtr stanza)
{
    // Joins are taken only before the first pass or while the task is in its sending state. After
    // a failed send ProcessStart has returned STATE_ERROR, and later joins get
    // XMPP_RETURN_BADSTATE.
    if (GetState() != STATE_INIT && GetState() != STATE_START)
        return XMPP_RETURN_BADSTATE;
    QueueStanza(stanza.get());
    return XMPP_RETURN_OK;
}

int PresenceOutTaskMuc::ProcessStart()
{
    StanzaPtr next = NextStanza();
    if (!next)
        return STATE_BLOCKED;
    // One stanza goes out per call; returning STATE_START keeps the task in this step for the next
    // one, until the empty queue blocks it.
    return SendStanza(next.get()) ? STATE_START : STATE_ERROR;
}

bool PresencePushTaskMuc::HandleStanza(xmpp_stanza_t* stanza)
{
    if (!IsElement(stanza, "presence", NS_CLIENT))
        return false;
    QueueStanza(stanza);
    return true;
}

int PresencePushTaskMuc::ProcessStart()
{
    StanzaPtr stanza = NextStanza();
    if (!stanza)
        return STATE_BLOCKED;
    Jid from(Attribute(stanza.get(), "from"));
    // The map is searched by bare JID, so "room@host/nick" finds the record of "room@host".
    // Without a map the iterator is a placeholder, and the test of m_rooms below comes first so
    // that it is never compared.
    auto room = m_rooms ? m_rooms->find(from.BareJid()) : MucRoomMap::const_iterator();
    if (m_rooms && from.IsValid() && room != m_rooms->end()) {
        // A copy: a slot may change or drop the room.
        MucRoomRecord record = room->second;
        HandleRoom(stanza.get(), from, record);
    }
    else
        HandlePlain(stanza.get(), from);
    return STATE_START;
}

void PresencePushTaskMuc::HandlePlain(xmpp_stanza_t* stanza, const Jid& from)
{
    if (Attribute(stanza, "type") == "error")
        return;
    PresenceStatus status;
    FillStatus(stanza, from, &status);
    SignalStatusUpdate(status);
}

void PresencePushTaskMuc::HandleRoom(xmpp_stanza_t* stanza, const Jid& from, const MucRoomRecord& room)
{
    // The full JID is compared, resource included, so only the user's own occupant entry matches
    // and not others in the same room.
    if (from == room.m_localJid) {
        // An own presence with a type means being out of the room. The code is 0 unless the type
        // is "error": a join refused with `conflict` reports 409, a plain "unavailable" reports 0.
        if (HasAttribute(stanza, "type")) {
            int code = Attribute(stanza, "type") == "error" ? StanzaErrorCode(stanza) : 0;
            SignalMucLeft(room.m_roomJid, code);
            return;
        }
        // An own entry counts as the join only while the record says MUC_JOINING, so a later
        // update of the own presence raises no second SignalMucJoined.
        if (Child(Child(stanza, "x", NS_MUC_USER), "item", NS_MUC_USER) && room.m_joinState == MUC_JOINING)
            SignalMucJoined(room.m_roomJid);
        return;
    }
    MucPresenceStatus status;
    FillMucStatus(stanza, from, &status);
    SignalMucStatusUpdate(room.m_roomJid, status);
}

}  // namespace buzz

