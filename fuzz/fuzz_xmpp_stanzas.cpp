// What the lobby's XMPP tasks take from the server: the input is XML text,
// parsed into a stanza as the library parses its stream, then handed to
// the presence task (with a joining and a joined room), to the room list's
// answer reading and to the two room requests' answer reading.
#include "pellix/base/PellixLog.h"
#include "tarvon/network/MucRoomTasks.h"
#include "tarvon/network/MucRoomsLookupTask.h"
#include "tarvon/network/XmppClient.h"
#include "tarvon/network/XmppPresence.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PellixLogSetEcho(false);
    buzz::StanzaPtr stanza = buzz::ParseStanza(std::string(reinterpret_cast<const char*>(data), size));
    if (!stanza)
        return 0;
    const buzz::Jid joining("joining@conference.lobby.test");
    const buzz::Jid joined("joined@conference.lobby.test");
    buzz::MucRoomMap rooms;
    rooms[joining] = {buzz::MUC_JOINING, joining, buzz::Jid("joining@conference.lobby.test/me")};
    rooms[joined] = {buzz::MUC_JOINED, joined, buzz::Jid("joined@conference.lobby.test/me")};

    buzz::XmppClient client;
    auto* push = new buzz::PresencePushTaskMuc(&client, &rooms);
    size_t raised = 0;
    push->SignalStatusUpdate.connect([&](const buzz::PresenceStatus&) { ++raised; });
    push->SignalMucJoined.connect([&](const buzz::Jid&) { ++raised; });
    push->SignalMucLeft.connect([&](const buzz::Jid&, int) { ++raised; });
    push->SignalMucStatusUpdate.connect([&](const buzz::Jid&, const buzz::MucPresenceStatus&) { ++raised; });
    push->Start();
    client.Dispatch(stanza.get());
    client.RunTasks(0);

    auto* lookup = new buzz::MucRoomsLookupTask(&client, buzz::Jid("conference.lobby.test"));
    lookup->SignalResult.connect([&](buzz::MucRoomsLookupTask*, const buzz::MucRoomsInfo&) { ++raised; });
    lookup->HandleResult(stanza.get());
    auto* config = new buzz::MucRoomConfigTask(&client, joined, "name", "description", "pw", 6, true);
    config->HandleResult(stanza.get());
    auto* grant = new buzz::MucGrantMembershipTask(&client, joined, buzz::Jid("peer@lobby.test/r"));
    grant->HandleResult(stanza.get());
    (void)buzz::StanzaErrorCode(stanza.get());
    return raised > 1000000 ? 1 : 0;
}
