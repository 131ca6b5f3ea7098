// The tunnel offer as the lobby reads it from a stanza: what it takes back
// from what it writes, and the offers it refuses.
#include "tarvon/network/TunnelOffer.h"

#include "tools/datakit/XmppStanzaWriter.h"

#include <gtest/gtest.h>

namespace {

// Writes the iq out as text and parses it again, so the reader is tested on a stanza that came
// through the parser. The caller checks the result for null before reading it.
buzz::StanzaPtr OfferIq(const datakit::XmlElement& tunnel)
{
    datakit::XmlElement iq("iq");
    iq.Attr("xmlns", "jabber:client").Attr("type", "set").Attr("id", "t1");
    iq.Add(tunnel);
    return buzz::ParseStanza(datakit::XmlText(iq));
}

const std::string kLine = "a=candidate:1 1 UDP 2013266431 127.0.0.1 40001 typ host";

TEST(TunnelOfferTest, WhatIsWrittenIsReadBack)
{
    // The second candidate differs from the first only by its last character, so a swapped or
    // repeated line fails the vector comparison below.
    TunnelOffer offer{kTunnelDescription, "uf", "secretpassword", {kLine, kLine + "2"}};
    buzz::StanzaPtr iq = buzz::NewElement("iq", buzz::NS_CLIENT);
    buzz::AddChild(iq.get(), MakeTunnelElement(offer));
    TunnelOffer read;
    std::string problem;
    ASSERT_TRUE(ReadTunnelOffer(iq.get(), &read, &problem)) << problem;
    EXPECT_EQ(read.ufrag, "uf");
    EXPECT_EQ(read.password, "secretpassword");
    EXPECT_EQ(read.candidates, offer.candidates);
}

TEST(TunnelOfferTest, OffersOutsideTheSchemaOrItsBoundsAreRefused)
{
    const std::vector<std::string> one{kLine};
    // Each row expects the exact problem text, which ties a refusal to its own rule. The overlong
    // candidate follows a valid one, so checking just the first would miss it; the tunnel in
    // another namespace also lacks a ufrag, yet must be reported as no tunnel element.
    struct Case {
        const char* name;
        datakit::XmlElement tunnel;
        const char* problem;
    } cases[] = {
        {"another description", datakit::TunnelOfferElement("files", "uf", "pw", one), "the description \"files\""},
        {"no user fragment", datakit::TunnelOfferElement("dpwrapper", "", "pw", one), "no ufrag"},
        {"a 300-byte password", datakit::TunnelOfferElement("dpwrapper", "uf", std::string(300, 'p'), one),
         "a pwd of 300 bytes"},
        {"a 257-byte user fragment", datakit::TunnelOfferElement("dpwrapper", std::string(257, 'u'), "pw", one),
         "a ufrag of 257 bytes"},
        {"33 candidates", datakit::TunnelOfferElement("dpwrapper", "uf", "pw", std::vector<std::string>(33, kLine)),
         "more than 32 candidates"},
        {"a 257-byte candidate",
         datakit::TunnelOfferElement("dpwrapper", "uf", "pw", {kLine, std::string(257, 'c')}),
         "a candidate of 257 bytes"},
        {"an empty candidate", datakit::TunnelOfferElement("dpwrapper", "uf", "pw", {""}), "a candidate of 0 bytes"},
        {"another namespace", datakit::XmlElement("tunnel").Attr("xmlns", "urn:other").Attr("description", "dpwrapper"),
         "no tunnel element"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buzz::StanzaPtr iq = OfferIq(c.tunnel);
        // A stanza that does not parse ends the test here, so it cannot pass for a refused offer.
        ASSERT_TRUE(iq);
        // Fresh for each row, so a problem text left by the row before cannot satisfy the
        // comparison.
        TunnelOffer offer;
        std::string problem;
        EXPECT_FALSE(ReadTunnelOffer(iq.get(), &offer, &problem));
        EXPECT_EQ(problem, c.problem);
    }
    // The bounds themselves are taken.
    buzz::StanzaPtr iq = OfferIq(datakit::TunnelOfferElement(
        "dpwrapper", std::string(256, 'u'), std::string(256, 'p'), std::vector<std::string>(32, std::string(256, 'c'))));
    TunnelOffer offer;
    std::string problem;
    // All limits are met at once, 256 bytes a string and 32 candidates; the table refuses a
    // 257-byte candidate and a 33rd one, so the limits are inclusive.
    EXPECT_TRUE(ReadTunnelOffer(iq.get(), &offer, &problem)) << problem;
    EXPECT_EQ(offer.candidates.size(), 32u);
}

}  // namespace
