#include "tarvon/creature/CCreatureStatistics.h"
#include "tarvon/creature/CGameSprite.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(CCreatureStatisticsTest, StartsEmptyAndLaysOutAsSaved)
{
    const CCreatureStatistics s;
    EXPECT_EQ(s.GetMostPowerfulKill(), 0xFFFFFFFFu);
    EXPECT_EQ(s.GetTimeInParty(500), 0u);
    EXPECT_FALSE(s.GetFavouriteSpell().IsValid());
    EXPECT_FALSE(s.GetFavouriteWeapon().IsValid());
    // The party save stores the record as it lies in memory.
    EXPECT_EQ(offsetof(CCreatureStatistics, m_nGameKillsCount), 32u);
    EXPECT_EQ(offsetof(CCreatureStatistics, m_favouriteSpells), 40u);
    EXPECT_EQ(offsetof(CCreatureStatistics, m_favouriteWeapons), 136u);
    EXPECT_EQ(offsetof(CCreatureStatistics::CFavourite, m_nUses), 16u);
}

TEST(CCreatureStatisticsTest, KillsSumBothCountsAndKeepTheFirstOfEqualBest)
{
    CCreatureStatistics s;
    CGameSprite first;
    first.m_baseStats.m_name = 100;
    first.GetActiveStats().m_xpValue = 300;
    CGameSprite same;
    same.m_baseStats.m_name = 200;
    same.GetActiveStats().m_xpValue = 300;
    CGameSprite weaker;
    weaker.m_baseStats.m_name = 300;
    weaker.GetActiveStats().m_xpValue = 20;
    s.CountKill(first);
    s.CountKill(same);
    s.CountKill(weaker);
    EXPECT_EQ(s.GetMostPowerfulKill(), 100u);
    EXPECT_EQ(s.m_nMostPowerfulKillXPValue, 300u);
    EXPECT_EQ(s.m_nGameKillsCount, 3u);
    EXPECT_EQ(s.m_nGameKillsXPValue, 620u);
    EXPECT_EQ(s.m_nChapterKillsCount, 3u);
    s.ResetChapterKills();
    EXPECT_EQ(s.m_nChapterKillsCount, 0u);
    EXPECT_EQ(s.m_nChapterKillsXPValue, 0u);
    EXPECT_EQ(s.m_nGameKillsCount, 3u);
    // A strictly stronger kill takes over; a kill worth nothing never does.
    s.CountKill(400, 301);
    EXPECT_EQ(s.GetMostPowerfulKill(), 400u);
    CCreatureStatistics none;
    none.CountKill(500, 0);
    EXPECT_EQ(none.GetMostPowerfulKill(), 0xFFFFFFFFu);
    EXPECT_EQ(none.m_nGameKillsCount, 1u);
}

TEST(CCreatureStatisticsTest, TimeInPartyCountsEachStay)
{
    CCreatureStatistics s;
    s.StampLeaveTime(50); // not in the party: nothing
    EXPECT_EQ(s.GetTimeInParty(60), 0u);
    s.StampJoinTime(100);
    s.StampJoinTime(400); // joining twice keeps the first start
    EXPECT_EQ(s.m_nJoinPartyTime, 100u);
    EXPECT_EQ(s.GetTimeInParty(250), 150u);
    s.StampLeaveTime(300);
    EXPECT_EQ(s.GetTimeInParty(1000), 200u);
    s.StampJoinTime(2000);
    EXPECT_EQ(s.GetTimeInParty(2050), 250u);
    s.StampLeaveTime(2100);
    EXPECT_EQ(s.m_bWithParty, 0u);
    EXPECT_EQ(s.GetTimeInParty(9999), 300u);
    // Without a game the world clock reads 0.
    CCreatureStatistics clockless;
    clockless.StampJoinTime();
    EXPECT_EQ(clockless.m_bWithParty, 1u);
    EXPECT_EQ(clockless.GetTimeInParty(), 0u);
}

TEST(CCreatureStatisticsTest, FavouritesReplaceTheLeastUsedAndNewcomersStartAtOne)
{
    for (int weapons = 0; weapons < 2; ++weapons) {
        CCreatureStatistics s;
        auto use = [&](const char* name, int times) {
            for (int i = 0; i < times; ++i)
                weapons ? s.CountWeaponUse(name) : s.CountSpellUse(name);
        };
        auto favourite = [&] { return weapons ? s.GetFavouriteWeapon() : s.GetFavouriteSpell(); };
        const CCreatureStatistics::CFavourite* entries = weapons ? s.m_favouriteWeapons : s.m_favouriteSpells;
        use("AAA", 3);
        use("BBB", 2);
        use("CCC", 2);
        use("ddd", 4);
        EXPECT_TRUE(favourite() == "DDD");
        // A fifth name replaces the least used (the first of equal least)
        // and starts at 1 although that entry had 2.
        use("EEE", 1);
        EXPECT_TRUE(entries[1].m_name == "EEE");
        EXPECT_EQ(entries[1].m_nUses, 1);
        EXPECT_TRUE(entries[2].m_name == "CCC");
        EXPECT_EQ(entries[2].m_nUses, 2);
        // Equal most: the first wins.
        use("AAA", 1);
        EXPECT_TRUE(favourite() == "AAA");
        // The held name counts up in place.
        use("eee", 1);
        EXPECT_EQ(entries[1].m_nUses, 2);
    }
}
