#include "pellix/base/CMapStringToString.h"

#include <gtest/gtest.h>

TEST(CMapStringToStringTest, LookupInsertAndRemove)
{
    CMapStringToString map;
    EXPECT_EQ(map.GetHashTableSize(), 17u);
    EXPECT_FALSE(map.HasHashTable());
    map["Key"] = "value";
    CString out("untouched");
    EXPECT_EQ(map.Lookup("key", out), 0);
    EXPECT_STREQ(out, "untouched");
    EXPECT_EQ(map.Lookup("Key", out), 1);
    EXPECT_STREQ(out, "value");
    EXPECT_EQ(map.RemoveKey("Key"), 1);
    EXPECT_FALSE(map.HasHashTable());
    EXPECT_EQ(map.RemoveKey("Key"), 0);
}

TEST(CMapStringToStringTest, SameBucketIteratesMostRecentFirst)
{
    CMapStringToString map;
    map["a"] = "1";
    map["r"] = "2";
    POSITION p = map.GetStartPosition();
    CString key, value;
    map.GetNextAssoc(p, key, value);
    EXPECT_STREQ(key, "r");
    map.GetNextAssoc(p, key, value);
    EXPECT_STREQ(key, "a");
    EXPECT_EQ(p, nullptr);
}
