#include "pellix/base/CResRef.h"
#include "pellix/base/EngineUtils.h"

#include <gtest/gtest.h>

TEST(CResRefTest, StoresEightUpperCaseBytesAndComparesWithoutCase)
{
    CResRef a("sppr101x");
    EXPECT_EQ(0, memcmp(a.GetResRef(), "SPPR101X", 8));
    CResRef b("abcdefghij");
    EXPECT_EQ(0, memcmp(b.GetResRef(), "ABCDEFGH", 8));
    CResRef c("abc");
    EXPECT_TRUE(c == "abc");
    EXPECT_FALSE(c == "ABCD");
}

TEST(EngineUtilsTest, NextPowerOfTwo)
{
    EXPECT_EQ(NextPowerOfTwo(1000), 1024u);
    EXPECT_EQ(NextPowerOfTwo(1024), 1024u);
    EXPECT_EQ(NextPowerOfTwo(1), 1u);
    EXPECT_EQ(NextPowerOfTwo(0), 0u);
}
