#pragma once
// How the lobby names its rooms and tells its own from the others on the
// conference service: a room's node is "<prefix>-<lobby>-<owner node>",
// the prefix naming the address family of the server connection ("ipv4"
// or "ipv6") and the lobby text holding three '-'-separated parts.

#include <string>

// "ipv6" for the IPv6 family, else "ipv4".
const char* LobbyAddressPrefix(int family);
// The node of a room this machine creates; '-' in its own node becomes '_'
// so that the node splits as the filter expects.
std::string LobbyRoomNode(const std::string& prefix, const std::string& lobby, const std::string& ownNode);
// The lobby filter: the parts of the node that are followed by a '-'; with
// three, the own prefix put in front; with four, a match when the first is
// the prefix, the second the lobby text before its first '-' and the
// fourth the lobby text after its last '-'.
bool LobbyRoomMatches(const std::string& node, const std::string& lobby, const std::string& prefix);
// The version a listed room shows: the node after its first '-', cut one
// character before the first 'v' of that rest (the whole rest without a
// 'v', nothing when the rest begins with one).
std::string LobbyRoomVersion(const std::string& node);
