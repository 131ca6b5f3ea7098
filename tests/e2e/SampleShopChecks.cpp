#include "tests/e2e/SampleShopChecks.h"

#include "tests/e2e/SampleStoreFiles.h"

#include "tests/support/GameProcess.h"
#include "tools/mkinstall/SampleStoreShops.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace shop_checks {

using sample_store_files::Bytes;
using sample_store_files::U32;

std::string Store(const std::string& installRoot, const char* name)
{
    std::string file = name;
    for (char& c : file)
        c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return Bytes(installRoot + "/override/" + file + ".sto");
}

// The one line that starts with the head, or "" (the test fails on it).
std::string OneLine(const GameProcess& game, const std::string& head)
{
    const auto lines = game.LinesWith("SCENARIO: " + head);
    EXPECT_EQ(lines.size(), 1u) << head << "\n" << game.Log();
    return lines.size() == 1 ? lines[0].substr(lines[0].find(head) + head.size()) : std::string();
}

} // namespace shop_checks

void ExpectShopVisits(const GameProcess& game, const std::string& installRoot)
{
    EXPECT_TRUE(game.LinesWith("SCENARIO: shops fault:").empty()) << game.Log();
    EXPECT_EQ(game.LinesWith("SCENARIO: shops: the keeper left the bank").size(), 1u) << game.Log();
    for (const char* name : {"shrine", "inn", "taproom"})
        EXPECT_FALSE(game.LinesWith(std::string("SCENARIO: shops: the ") + name + " opened").empty()) << name;

    // The shrine: the cure at its price, Rowan healed; the gift.
    const std::string shrine = shop_checks::Store(installRoot, mkinstall::kSampleShrineStore);
    ASSERT_GE(sample_store_files::U32(shrine, 0x74), 1u) << "the shrine sells a cure";
    const int curePrice = int(sample_store_files::U32(shrine, sample_store_files::U32(shrine, 0x70) + 8));
    int price = -1, hpBefore = -1, hpAfter = -1, before = -1, after = -1;
    EXPECT_EQ(std::sscanf(shop_checks::OneLine(game, "shops healed Rowan for ").c_str(),
                          "%d: hit points %d -> %d, gold %d -> %d", &price, &hpBefore, &hpAfter, &before, &after),
              5);
    EXPECT_EQ(price, curePrice);
    EXPECT_EQ(after, before - curePrice);
    EXPECT_GT(hpAfter, hpBefore);

    int reputationBefore = -1, reputationAfter = -1;
    EXPECT_EQ(std::sscanf(shop_checks::OneLine(game, "shops donated 50: ").c_str(),
                          "gold %d -> %d, reputation %d -> %d", &before, &after, &reputationBefore, &reputationAfter),
              4);
    EXPECT_EQ(after, before - 50);
    // 50 is the table's threshold: the gift raises the reputation by the
    // table's donation event.
    static_assert(mkinstall::kSampleDonationThreshold == 50);
    EXPECT_EQ(reputationAfter, reputationBefore + mkinstall::kSampleDonationReputation);

    // The inn: each round of eight hours costs the first room's price.
    const std::string inn = shop_checks::Store(installRoot, mkinstall::kSampleInnStore);
    const int roomPrice = int(sample_store_files::U32(inn, 0x60));
    int hours = -1;
    EXPECT_EQ(std::sscanf(shop_checks::OneLine(game, "shops rented room 1 for ").c_str(),
                          "%d: gold %d -> %d, hours %d, Rowan %d -> %d", &price, &before, &after, &hours, &hpBefore,
                          &hpAfter),
              6);
    EXPECT_EQ(price, roomPrice);
    EXPECT_GE(hours, 8);
    EXPECT_EQ(after, before - roomPrice * (hours / 8)) << hours << " hours";
    EXPECT_GT(hpAfter, hpBefore);

    // The taproom: two drinks at the first drink's price (the play checks
    // that the second told a rumour the first did not).
    const std::string taproom = shop_checks::Store(installRoot, mkinstall::kSampleTaproomStore);
    ASSERT_GE(sample_store_files::U32(taproom, 0x50), 1u) << "the taproom serves a drink";
    const int drinkPrice = int(sample_store_files::U32(taproom, sample_store_files::U32(taproom, 0x4C) + 12));
    for (const char* n : {"1", "2"}) {
        int logged = -1;
        const std::string line = shop_checks::OneLine(game, std::string("shops drink ") + n + " of ");
        EXPECT_EQ(std::sscanf(line.c_str(), "%d: gold %d -> %d", &logged, &before, &after), 3);
        EXPECT_EQ(logged, drinkPrice);
        EXPECT_EQ(after, before - drinkPrice) << "drink " << n;
    }

    // The thief: the taproom's draught in his pack, for nothing; at the inn
    // nothing at all.
    int carries = -1, had = -1;
    EXPECT_EQ(std::sscanf(shop_checks::OneLine(game, "shops stole at the taproom: Corin carries ").c_str(),
                          "%d draughts (had %d)", &carries, &had),
              2);
    EXPECT_EQ(carries, had + 1);
    EXPECT_EQ(std::sscanf(shop_checks::OneLine(game, "shops caught at the inn: Corin carries ").c_str(),
                          "%d draughts (had %d)", &carries, &had),
              2);
    EXPECT_EQ(carries, had);
}
