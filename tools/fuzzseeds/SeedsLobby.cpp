// The online lobby's inputs as its tests write them: tunnel streams cut
// into slices (two packets in one slice, a packet split inside its header,
// a header over the cap), tunnel offers (good, another description, too
// many candidates, an over-long credential) and room nodes for the filter.
#include "tools/datakit/SessionPacketWriter.h"
#include "tools/datakit/XmppStanzaWriter.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace fuzzseeds {

namespace {

// Mode 0: each slice behind its length byte.
std::string Slices(const std::vector<std::string>& slices)
{
    std::string input(1, '\0');
    for (const std::string& slice : slices)
        input += std::string(1, char(slice.size())) + slice;
    return input;
}

std::string Offer(const datakit::XmlElement& tunnel)
{
    datakit::XmlElement iq("iq");
    iq.Attr("xmlns", "jabber:client").Attr("type", "set").Attr("id", "t1");
    iq.Add(tunnel);
    return "\x01" + datakit::XmlText(iq);
}

}  // namespace

Seeds LobbySeeds()
{
    const std::string join = datakit::JoinRequestPacket(0, "Sample", "moon");
    const std::string frame = datakit::TunnelFrame(1, join);
    const std::string line = "a=candidate:1 1 UDP 2013266431 127.0.0.1 40001 typ host";
    return {
        Slices({datakit::TunnelFrame(0, datakit::SessionEnvelope(1, 2, "hi")) + datakit::TunnelFrame(1, "x")}),
        Slices({frame.substr(0, 3), frame.substr(3, 100), frame.substr(103)}),
        Slices({datakit::TunnelHeader(0xFFFFFFFFu, 0) + "tail"}),
        Offer(datakit::TunnelOfferElement("dpwrapper", "uf", "pw", {line, line})),
        Offer(datakit::TunnelOfferElement("files", "uf", "pw", {line})),
        Offer(datakit::TunnelOfferElement("dpwrapper", "uf", "pw", std::vector<std::string>(33, line))),
        Offer(datakit::TunnelOfferElement("dpwrapper", "uf", std::string(300, 'p'), {line})),
        std::string("\x02ipv4-a-x-c-node", 16),
        std::string("\x02" "a-x-c-node\0a-b-c", 17),
        std::string("\x02ipv4-a-b-c-d-node", 18),
    };
}

}  // namespace fuzzseeds
