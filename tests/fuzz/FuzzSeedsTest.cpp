// Every fuzz target over its seed corpus, once, under this build's
// sanitizers: a seed that crashes, overruns or leaks fails here long before
// anybody runs the fuzzers.

#include "pellix/base/PellixLog.h"
#include "tarvon/messages/CMessageFactory.h"
#include "tests/fuzz/FuzzEntries.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

const fuzzseeds::SeedSet* SeedsOf(const char* target)
{
    for (const fuzzseeds::SeedSet& set : fuzzseeds::SeedSets())
        if (strcmp(set.target, target) == 0)
            return &set;
    return nullptr;
}

} // namespace

TEST(FuzzSeedsTest, EveryTargetHasASeedCorpusAndEveryCorpusATarget)
{
    std::set<std::string> targets;
    for (const FuzzEntry& e : FuzzEntries()) {
        targets.insert(e.name);
        const fuzzseeds::SeedSet* set = SeedsOf(e.name);
        ASSERT_NE(set, nullptr) << e.name << " has no seeds";
        EXPECT_FALSE(set->make().empty()) << e.name;
    }
    for (const fuzzseeds::SeedSet& set : fuzzseeds::SeedSets())
        EXPECT_EQ(targets.count(set.target), 1u) << set.target << " seeds no fuzz target";
}

TEST(FuzzSeedsTest, EveryTargetRunsItsSeeds)
{
    PellixLogSetEcho(false);
    for (const FuzzEntry& e : FuzzEntries()) {
        const fuzzseeds::SeedSet* set = SeedsOf(e.name);
        if (set == nullptr)
            continue;
        for (const std::string& seed : set->make()) {
            // Each seed, and its first half: a cut file is the commonest damage.
            EXPECT_EQ(e.entry(reinterpret_cast<const uint8_t*>(seed.data()), seed.size()), 0) << e.name;
            EXPECT_EQ(e.entry(reinterpret_cast<const uint8_t*>(seed.data()), seed.size() / 2), 0) << e.name;
        }
    }
    PellixLogSetEcho(true);
}

// The session-frame target starts inside every message class's reader: a
// class added to the factory without a seed fails here.
TEST(FuzzSeedsTest, SessionFrameSeedsHoldEveryMessageClass)
{
    const fuzzseeds::SeedSet* set = SeedsOf("fuzz_session_frames");
    ASSERT_NE(set, nullptr);
    std::set<int> subtypes;
    for (const std::string& seed : set->make())
        // Two bytes of sender and role, then the frame: 0xFF, 'C', subtype.
        if (seed.size() >= 5 && uint8_t(seed[2]) == 0xFF && seed[3] == 'C')
            subtypes.insert(uint8_t(seed[4]));
    for (int subtype = 0; subtype < kMessageSubtypeCount; ++subtype)
        EXPECT_EQ(subtypes.count(subtype), 1u) << "no seed of message class " << subtype;
}
