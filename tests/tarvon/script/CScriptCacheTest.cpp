/*
 * Tests the script cache alone and then as the CAIScript constructor uses it. The cache tests fill
 * a local CScriptCache with scripts built in memory. The load tests share a cache through the
 * fixture, write compiled texts as resources and count the blocks that come back. The block count
 * is the mark that tells which text or which cached script a result came from.
 */
#include "tarvon/script/CAIScript.h"
#include "tarvon/script/CScriptCache.h"

#include "tests/tarvon/script/ScriptResFixture.h"
#include "tools/datakit/CompiledScriptWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using datakit::CompiledBlock;
using datakit::CompiledResponse;
using datakit::CompiledScriptWriter;

namespace {

// Returns a raw pointer that the tests hand straight to CScriptCache::Add. When Add stores it,
// Find gives back this very object, so the caller must not delete it.
CAIScript* Named(const char* name, int blocks = 0)
{
    CAIScript* script = new CAIScript;
    script->m_resRef = name;
    for (int i = 0; i < blocks; ++i)
        script->AddBlock(CAICondition(), CAIResponseSet());
    return script;
}

// A script of n blocks, each with one response of weight 10.
std::string ScriptText(int blocks)
{
    CompiledScriptWriter writer;
    for (int i = 0; i < blocks; ++i)
        writer.Block(CompiledBlock{{}, {CompiledResponse{10, {}}}});
    return writer.Build();
}

} // namespace

TEST(CScriptCacheTest, Hash)
{
    CScriptCache cache(512);
    EXPECT_EQ(cache.Hash(CString()), 1);
    EXPECT_EQ(cache.Hash(CString("A")), 72);
    EXPECT_EQ(cache.Hash(CString("\xC9")), 136);  // the byte sign-extended
    // Characters after the eighth play no part in the hash, while a change in the eighth itself
    // still shows.
    EXPECT_EQ(cache.Hash(CString("ABCDEFGH")), cache.Hash(CString("ABCDEFGHXYZ")));
    EXPECT_NE(cache.Hash(CString("ABCDEFGH")), cache.Hash(CString("ABCDEFGI")));
    // The result depends on the slot count: the empty name gives 1 with 512 slots and 0 with a
    // single slot.
    CScriptCache one(1);
    EXPECT_EQ(one.Hash(CString()), 0);
}

TEST(CScriptCacheTest, AddFindReplace)
{
    CScriptCache cache(512);
    EXPECT_EQ(cache.Find(CString("NONE")), nullptr);  // an empty table
    CAIScript* first = Named("guard", 1);
    EXPECT_TRUE(cache.Add(first));
    EXPECT_EQ(first->m_resRef, "GUARD");  // the name is stored upper-cased
    EXPECT_EQ(cache.Find(CString("guard")), first);
    CAIScript* second = Named("GUARD", 2);
    EXPECT_TRUE(cache.Add(second));  // the first is deleted (the sanitizer sees a leak otherwise)
    EXPECT_EQ(cache.Find(CString("Guard")), second);
    EXPECT_FALSE(cache.Add(Named("")));  // not stored
    EXPECT_EQ(cache.Find(CString("")), nullptr);
}

TEST(CScriptCacheTest, GrowsWhenFull)
{
    CScriptCache cache(512);
    std::vector<std::string> names;
    // One name more than the table has slots, so the last one forces it to grow.
    for (int i = 0; i < 513; ++i)
        names.push_back("S" + std::to_string(i));
    for (int i = 0; i < 512; ++i)
        EXPECT_TRUE(cache.Add(Named(names[i].c_str())));
    EXPECT_EQ(cache.GetSlotCount(), 512);
    // False does not mean refused here: the table doubles from 512 to 1024 and the loop below
    // finds this script too. For the empty name above, false did mean not stored.
    EXPECT_FALSE(cache.Add(Named(names[512].c_str())));
    EXPECT_EQ(cache.GetSlotCount(), 1024);
    for (const std::string& name : names) {
        const CAIScript* found = cache.Find(CString(name.c_str()));
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(found->m_resRef, name.c_str());
    }
}

class CAIScriptLoadTest : public ScriptResTest {
protected:
    void SetUp() override
    {
        ScriptResTest::SetUp();
        // Runs after the base set-up, and is undone before the base tear-down, so the shared
        // pointer is gone before m_cache is destroyed with the fixture.
        CScriptCache::SetShared(&m_cache);
    }
    void TearDown() override
    {
        CScriptCache::SetShared(nullptr);
        ScriptResTest::TearDown();
    }
    CScriptCache m_cache{512};
};

TEST_F(CAIScriptLoadTest, TypeOrderAndMissingTexts)
{
    // With both types present the block count shows the choice: a player script takes qx with 2
    // blocks, any other takes qsc with 1. Only the player script falls back to the other type.
    WriteResource("BOTH", "qsc", ScriptText(1));
    WriteResource("BOTH", "qx", ScriptText(2));
    WriteResource("ONLYQSC", "qsc", ScriptText(3));
    WriteResource("ONLYQX", "qx", ScriptText(4));
    WriteResource("NOSC", "qsc", "CR\nCO\nCO\nRS\nRS\nCR\n");
    struct Case {
        const char* name;
        bool player;
        int blocks;
    } cases[] = {
        {"BOTH", true, 2},  {"BOTH", false, 1},   {"ONLYQSC", true, 3}, {"ONLYQX", false, 0},
        {"ONLYQX", true, 4}, {"MISSING", true, 0}, {"NOSC", false, 0},
    };
    for (const Case& c : cases) {
        // A new script for each case, so blocks of an earlier case cannot add to the count.
        CAIScript script;
        script.Read(CResRef(c.name), c.player);
        EXPECT_EQ(script.m_blocks.GetCount(), c.blocks) << c.name << " " << c.player;
    }
}

TEST_F(CAIScriptLoadTest, ConstructorGoesThroughTheCache)
{
    WriteResource("GUARD", "qsc", ScriptText(2));
    CAIScript first(CResRef("guard"), false);
    EXPECT_EQ(first.m_blocks.GetCount(), 2);
    const CAIScript* cached = m_cache.Find(CString("GUARD"));
    ASSERT_NE(cached, nullptr);
    EXPECT_NE(cached, &first);  // a copy is cached
    EXPECT_EQ(cached->m_blocks.GetCount(), 2);

    // A second script of the name copies the cached blocks: the resource is
    // no longer consulted.
    WriteResource("GUARD", "qsc", ScriptText(5));
    CAIScript second(CResRef("GUARD"), false);
    // Reading the rewritten resource would have given 5.
    EXPECT_EQ(second.m_blocks.GetCount(), 2);
    // Different head pointers show that the blocks themselves are copied, not shared with the
    // cache.
    EXPECT_NE(second.m_blocks.GetHead(), cached->m_blocks.GetHead());

    CAIScript none(CResRef(""), true);
    EXPECT_EQ(none.m_blocks.GetCount(), 0);
    EXPECT_EQ(m_cache.Find(CString("")), nullptr);
}
