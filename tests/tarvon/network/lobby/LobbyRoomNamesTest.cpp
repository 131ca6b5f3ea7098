// The lobby filter and the names it reads, as tables.
#include "tarvon/network/LobbyRoomNames.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

namespace {

// Against "a-b-c" the middle part is not compared, so x passes for b, while a and c must match.
// The prefix may be missing altogether but not empty or different, and the last part may be empty.
TEST(LobbyRoomNamesTest, TheFilterMatchesRoomsOfTheLobbyAndPrefix)
{
    struct Case {
        const char* node;
        bool match;
    } cases[] = {
        {"ipv4-a-x-c-node", true},   {"a-x-c-node", true},        {"ipv4-a-x-d-node", false},
        {"ipv6-a-x-c-node", false},  {"ipv4-a-b-c-d-node", false}, {"node", false},
        {"ipv4-b-x-c-node", false},  {"ipv4-a-x-c-", true},       {"-a-x-c-node", false},
        {"ipv4-a-b-c-d-e-f-node", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LobbyRoomMatches(c.node, "a-b-c", "ipv4"), c.match) << c.node;
}

TEST(LobbyRoomNamesTest, ARoomThisProgramNamesPassesTheFilterWhateverItsOwnerNode)
{
    // Joined in unchanged, "3f2a-11ee-9c" would add two dashes, and the table above already
    // refuses a node with one part too many.
    for (const char* owner : {"anonymous", "3f2a-11ee-9c", "-", "a-b-c-d-e", ""}) {
        for (int family : {AF_INET, AF_INET6}) {
            const std::string prefix = LobbyAddressPrefix(family);
            const std::string node = LobbyRoomNode(prefix, "sample-v1-eu", owner);
            EXPECT_TRUE(LobbyRoomMatches(node, "sample-v1-eu", prefix)) << node;
            EXPECT_FALSE(LobbyRoomMatches(node, "sample-v1-us", prefix)) << node;
        }
    }
    EXPECT_STREQ(LobbyAddressPrefix(AF_INET6), "ipv6");
    EXPECT_STREQ(LobbyAddressPrefix(AF_INET), "ipv4");
}

// The rest starts after the first dash, and the cut also drops the character before the v,
// whatever it is: "1.2v-x" gives "1.", "sample-v1-eu-owner" gives "sample". Without a v the whole
// rest stays; without a dash the result is empty.
TEST(LobbyRoomNamesTest, TheVersionIsTheRestCutBeforeItsFirstV)
{
    struct Case {
        const char* node;
        const char* version;
    } cases[] = {
        {"ipv4-sample-v1-eu-owner", "sample"},
        {"ipv4-abc-def-owner", "abc-def-owner"},
        {"ipv4-v1-eu-owner", ""},
        {"ipv4-1.2v-x", "1."},
        {"novdash", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LobbyRoomVersion(c.node), c.version) << c.node;
}

}  // namespace
