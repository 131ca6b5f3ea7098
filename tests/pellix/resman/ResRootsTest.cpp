/*
 * Checks how dimmResolvePath swaps root prefixes for folders, restoring the shared roots at the
 * end.
 */
#include "pellix/resman/ResRoots.h"

#include <gtest/gtest.h>

#include <string>

TEST(DimmResolvePathTest, MapsBothPrefixesAndLeavesOtherPaths)
{
    const std::string install = dimmGetInstallRoot(), home = dimmGetHomeRoot();
    dimmSetRootPaths("/opt/game", "/home/u/.local/share/tarvon");
    EXPECT_STREQ(dimmResolvePath("install:/engine.lua"), "/opt/game/engine.lua");
    EXPECT_STREQ(dimmResolvePath("home:/save/x"), "/home/u/.local/share/tarvon/save/x");
    EXPECT_STREQ(dimmResolvePath("relative/file"), "relative/file");
    // Without the slash after the colon the prefix does not count, so the name comes back
    // unchanged.
    EXPECT_STREQ(dimmResolvePath("home:x"), "home:x");
    EXPECT_EQ(dimmResolvePath(nullptr), nullptr);
    dimmSetRootPaths(install.c_str(), home.c_str());
}
