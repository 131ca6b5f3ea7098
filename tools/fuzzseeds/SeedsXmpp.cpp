// Stanzas of the lobby's XMPP tasks, as the tests write them: presence of
// joining and joined rooms' occupants and of plain peers, refusals with
// and without the legacy code, room lists and request answers.
#include "tools/datakit/XmppStanzaWriter.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace fuzzseeds {

Seeds XmppStanzaSeeds()
{
    using datakit::XmlText;
    const std::string joining = "joining@conference.lobby.test";
    const std::string joined = "joined@conference.lobby.test";
    datakit::XmlElement show("show");
    show.text = "away";
    Seeds seeds = {
        XmlText(datakit::PresenceElement("peer@lobby.test/r", "unavailable")),
        XmlText(datakit::PresenceElement("peer@lobby.test/r").Add(show)),
        XmlText(datakit::PresenceElement(joining + "/me").Add(datakit::MucUserItem("owner"))),
        XmlText(datakit::PresenceElement(joined + "/me", "unavailable")),
        XmlText(datakit::PresenceElement(joining + "/me", "error").Add(datakit::StanzaError("407", ""))),
        XmlText(datakit::PresenceElement(joining + "/me", "error").Add(datakit::StanzaError("", "conflict"))),
        XmlText(datakit::PresenceElement(joined + "/peer").Add(datakit::MucUserItem("member"))),
        XmlText(datakit::IqAnswer("conference.lobby.test", "lobby1", "result")
                    .Add(datakit::RoomItems({{"a@conference.lobby.test", "My game (3)"}, {"@", "Bad (1)"}}))),
        XmlText(datakit::IqAnswer("conference.lobby.test", "lobby1", "error").Add(datakit::StanzaError("", "forbidden"))),
    };
    return seeds;
}

}  // namespace fuzzseeds
