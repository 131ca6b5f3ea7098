#pragma once
// An XMPP address: node@domain/resource. Parsed once; a JID without a
// domain, or with a part longer than the standard's 1023 bytes, is invalid.

#include <string>

namespace buzz {

class Jid {
public:
    Jid() = default;
    explicit Jid(const std::string& text);

    const std::string& node() const { return m_node; }
    const std::string& domain() const { return m_domain; }
    const std::string& resource() const { return m_resource; }
    bool IsValid() const { return !m_domain.empty(); }
    Jid BareJid() const;
    std::string Str() const;

    bool operator==(const Jid& other) const = default;
    auto operator<=>(const Jid& other) const = default;

private:
    std::string m_node;
    std::string m_domain;
    std::string m_resource;
};

}  // namespace buzz
