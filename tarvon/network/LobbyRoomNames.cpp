/*
 * Builds and splits room nodes as plain text without keeping any state, so the number of '-' that
 * LobbyRoomNode writes must stay in step with what LobbyRoomMatches accepts.
 */
#include "tarvon/network/LobbyRoomNames.h"

#include <sys/socket.h>

#include <vector>

const char* LobbyAddressPrefix(int family)
{
    return family == AF_INET6 ? "ipv6" : "ipv4";
}

std::string LobbyRoomNode(const std::string& prefix, const std::string& lobby, const std::string& ownNode)
{
    std::string owner = ownNode;
    for (char& c : owner)
        if (c == '-')
            c = '_';
    return prefix + "-" + lobby + "-" + owner;
}

bool LobbyRoomMatches(const std::string& node, const std::string& lobby, const std::string& prefix)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // The text after the last '-' is not stored: "ipv4-a-b-c-me" gives the parts ipv4, a, b and c.
    for (size_t dash = node.find('-'); dash != std::string::npos; dash = node.find('-', start)) {
        parts.push_back(node.substr(start, dash - start));
        start = dash + 1;
        if (parts.size() > 4)
            return false;
    }
    if (parts.size() == 3)
        parts.insert(parts.begin(), prefix);
    if (parts.size() != 4)
        return false;
    const size_t first = lobby.find('-');
    const size_t last = lobby.rfind('-');
    const std::string head = lobby.substr(0, first);
    const std::string tail = last == std::string::npos ? lobby : lobby.substr(last + 1);
    // The third part is not compared: lobby "a-b-c" also matches "ipv4-a-x-c-me".
    return parts[0] == prefix && parts[1] == head && parts[3] == tail;
}

std::string LobbyRoomVersion(const std::string& node)
{
    const size_t dash = node.find('-');
    const std::string rest = dash == std::string::npos ? std::string() : node.substr(dash + 1);
    const size_t v = rest.find('v');
    if (v == std::string::npos)
        return rest;
    // Without the test for 0, v - 1 would wrap and return the whole rest. "ipv4-chat-v2-me" gives
    // "chat".
    return v == 0 ? std::string() : rest.substr(0, v - 1);
}
