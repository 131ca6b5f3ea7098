/*
 * Checks a string-to-string map that chains its entries in hash buckets and allocates its table
 * and entry blocks on the first insert. Removing the last key releases both again, while the
 * chosen table size stays. Several tests pick keys by their bucket number, because the walk order
 * depends on it: bucket by bucket, newest entry first within one.
 */
#include "pellix/base/CMapStringToString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(CMapStringToStringTest, LookupInsertAndRemove)
{
    CMapStringToString map;
    EXPECT_EQ(map.GetHashTableSize(), 17u);
    EXPECT_FALSE(map.HasHashTable());
    // The subscript inserts a missing key and returns its value for assignment. Lookup never
    // inserts and leaves its output alone on a miss.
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
    // 'a' is 97 and 'r' is 114; both leave 12 when divided by 17, so the two keys share a bucket.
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

TEST(CMapStringToStringTest, HashIsTimes33PlusSignedByte)
{
    EXPECT_EQ(CMapStringToString::HashKey(""), 0u);
    EXPECT_EQ(CMapStringToString::HashKey("ab"), 97u * 33 + 98);
    // As a signed byte 0xE9 is 233 - 256 = -23, which wraps in the unsigned hash. The result must
    // not depend on whether plain char is signed.
    EXPECT_EQ(CMapStringToString::HashKey("\xE9"), uint32_t(-23));
    EXPECT_EQ(CMapStringToString::HashKey("a\xE9"), 97u * 33 - 23);
    uint32_t bucket = 0;
    CMapStringToString map;
    // The bucket number is reported even though the key is absent and no table has been allocated.
    EXPECT_EQ(map.GetAssocAt("a", bucket), nullptr);
    EXPECT_EQ(bucket, 12u);
    map.GetAssocAt("r", bucket);
    EXPECT_EQ(bucket, 12u);
}

TEST(CMapStringToStringTest, WalkGoesBucketByBucketAndSurvivesRemovingTheCurrentKey)
{
    CMapStringToString map;
    // Buckets (table size 17): "b" 13, "a" 12, "r" 12, "c" 14, "d" 15.
    for (const char* key : {"b", "a", "r", "c", "d"})
        map[key] = CString(key) + "!";
    std::vector<std::string> order;
    POSITION p = map.GetStartPosition();
    // GetNextAssoc moves p to the following entry before the current key is removed, so p never
    // refers to a removed entry. The last removal releases the table, but p is already null by
    // then.
    while (p != nullptr) {
        CString key, value;
        map.GetNextAssoc(p, key, value);
        EXPECT_EQ(value, key + "!");
        order.push_back(key.GetString());
        map.RemoveKey(key);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"r", "a", "b", "c", "d"}));
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_EQ(map.GetStartPosition(), nullptr);
}

TEST(CMapStringToStringTest, EmptyingFreesBucketsAndBlocks)
{
    CMapStringToString map;
    // The keys are 'k' repeated 1 to 11 times, so all differ, and eleven entries need a second
    // block.
    for (int i = 0; i < 11; ++i)
        map[CString('k', i + 1)] = "v";
    EXPECT_EQ(CMemBlock::CountChain(map.GetBlocks()), 2);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(map.RemoveKey(CString('k', i + 1)), 1);
    EXPECT_FALSE(map.HasHashTable());
    EXPECT_EQ(map.GetBlocks(), nullptr);
    // A bare subscript is enough to insert the key, with an empty value, and to allocate the table
    // again.
    map["again"];
    EXPECT_TRUE(map.HasHashTable());
    EXPECT_EQ(map.GetCount(), 1);
    map.RemoveAll();
    EXPECT_EQ(map.GetHashTableSize(), 17u);

    // Passing false only records the size; the table of 101 buckets is allocated by the insert
    // below.
    map.InitHashTable(101, false);
    EXPECT_FALSE(map.HasHashTable());
    map["x"] = "1";
    EXPECT_EQ(map.GetHashTableSize(), 101u);
    CString value;
    EXPECT_EQ(map.Lookup("x", value), 1);
}
