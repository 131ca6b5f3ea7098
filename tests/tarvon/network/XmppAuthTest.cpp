// Authentication choices and the anonymous mechanism's element.
#include "tarvon/network/XmppAuth.h"
#include "tests/support/XmppTrees.h"

#include <gtest/gtest.h>

using namespace buzz;

TEST(XmppAuthTest, ChoosesAnonymousThenPlainWhateverTheEncryption)
{
    struct Case {
        std::vector<std::string> offered;
        const char* chosen;
    };
    const Case cases[] = {
        {{"PLAIN", "ANONYMOUS"}, "ANONYMOUS"}, {{"ANONYMOUS", "PLAIN"}, "ANONYMOUS"}, {{"PLAIN"}, "PLAIN"},
        {{"SCRAM-SHA-1"}, ""}, {{}, ""},
    };
    XmppAuth auth;
    for (const Case& c : cases) {
        EXPECT_EQ(auth.ChooseBestSaslMechanism(c.offered, false), c.chosen);
        EXPECT_EQ(auth.ChooseBestSaslMechanism(c.offered, true), c.chosen);
    }
}

TEST(XmppAuthTest, StartStoresTheCredentialsAndSignalsDone)
{
    XmppAuth auth;
    int done = 0;
    auth.SignalAuthDone.connect([&] { ++done; });
    EXPECT_FALSE(auth.IsAuthDone());
    auth.StartPreXmppAuth(Jid("player@lobby.test"), "127.0.0.1", "secret", "X-TOKEN", "token");
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(auth.IsAuthDone());
    EXPECT_EQ(auth.GetAuthMechanism(), "X-TOKEN");
    EXPECT_EQ(auth.GetAuthToken(), "token");

    std::unique_ptr<SaslMechanism> plain = auth.CreateSaslMechanism("PLAIN");
    ASSERT_TRUE(plain);
    // "\0player\0secret" in base64.
    EXPECT_EQ(Text(plain->StartSaslAuth().get()), "AHBsYXllcgBzZWNyZXQ=");
    EXPECT_EQ(auth.CreateSaslMechanism("SCRAM-SHA-1"), nullptr);
}

TEST(XmppAuthTest, TheAnonymousAuthCarriesNoText)
{
    std::unique_ptr<SaslMechanism> anonymous = XmppAuth().CreateSaslMechanism("ANONYMOUS");
    ASSERT_TRUE(anonymous);
    EXPECT_EQ(anonymous->GetMechanismName(), "ANONYMOUS");
    datakit::XmlElement auth{"auth"};
    auth.Attr("xmlns", "urn:ietf:params:xml:ns:xmpp-sasl").Attr("mechanism", "ANONYMOUS");
    EXPECT_EQ(SentTreeOf(anonymous->StartSaslAuth().get()), TreeOf(auth));
}

TEST(XmppAuthTest, OfferedMechanismsAreReadFromTheFeatures)
{
    datakit::XmlElement mechanisms{"mechanisms"};
    mechanisms.Attr("xmlns", "urn:ietf:params:xml:ns:xmpp-sasl");
    for (const char* name : {"SCRAM-SHA-1", "ANONYMOUS"}) {
        datakit::XmlElement mechanism{"mechanism"};
        mechanism.text = name;
        mechanisms.Add(mechanism);
    }
    datakit::XmlElement features{"stream:features"};
    features.Attr("xmlns:stream", "http://etherx.jabber.org/streams").Add(mechanisms);
    EXPECT_EQ(OfferedMechanisms(Parsed(features).get()), (std::vector<std::string>{"SCRAM-SHA-1", "ANONYMOUS"}));
}
