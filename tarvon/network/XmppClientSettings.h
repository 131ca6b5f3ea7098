#pragma once
// What a login needs: the account (an empty user logs in anonymously),
// the server to connect to and the resource to bind.

#include <cstdint>
#include <string>

namespace buzz {

struct XmppClientSettings {
    std::string user;
    std::string host;  // the XMPP domain
    std::string password;
    std::string auth_mechanism;
    std::string auth_token;
    std::string resource;
    bool use_tls = false;
    bool allow_plain = true;
    std::string server_host;  // where to connect
    uint16_t server_port = 5222;
};

// The client's states.
enum XmppEngineState { STATE_NONE = 0, STATE_START = 1, STATE_OPENING = 2, STATE_OPEN = 3, STATE_CLOSED = 4 };

}  // namespace buzz
