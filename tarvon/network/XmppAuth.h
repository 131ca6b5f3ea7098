#pragma once
// Authentication of the lobby's XMPP client: the credentials stored before
// the stream's authentication, the mechanism chosen from the server's
// offer (ANONYMOUS before PLAIN), and the mechanisms' first elements.

#include "tarvon/network/XmppJid.h"
#include "tarvon/network/XmppSignal.h"
#include "tarvon/network/XmppStanza.h"

#include <memory>
#include <string>
#include <vector>

namespace buzz {

class SaslMechanism {
public:
    virtual ~SaslMechanism() = default;
    virtual std::string GetMechanismName() const = 0;
    // The `auth` element that opens the exchange.
    virtual StanzaPtr StartSaslAuth() const = 0;
};

class SaslAnonymousMechanism : public SaslMechanism {
public:
    std::string GetMechanismName() const override { return "ANONYMOUS"; }
    StanzaPtr StartSaslAuth() const override;
};

class SaslPlainMechanism : public SaslMechanism {
public:
    SaslPlainMechanism(const Jid& user, const std::string& password) : m_user(user), m_password(password) {}
    std::string GetMechanismName() const override { return "PLAIN"; }
    StanzaPtr StartSaslAuth() const override;

private:
    Jid m_user;
    std::string m_password;
};

class XmppAuth {
public:
    void StartPreXmppAuth(const Jid& jid, const std::string& server, const std::string& password,
                          const std::string& mechanism, const std::string& token);
    bool IsAuthDone() const { return m_done; }
    bool IsAuthorized() const { return true; }
    bool HadError() const { return false; }
    int GetError() const { return 0; }
    const std::string& GetAuthMechanism() const { return m_mechanism; }
    const std::string& GetAuthToken() const { return m_token; }

    std::string ChooseBestSaslMechanism(const std::vector<std::string>& offered, bool encrypted) const;
    std::unique_ptr<SaslMechanism> CreateSaslMechanism(const std::string& mechanism) const;

    Signal<> SignalAuthDone;

private:
    Jid m_jid;
    std::string m_password;
    std::string m_mechanism;
    std::string m_token;
    bool m_done = false;
};

// The mechanisms a server offers in its stream features (empty when the
// features carry none).
std::vector<std::string> OfferedMechanisms(xmpp_stanza_t* features);

}  // namespace buzz
