// The derived-statistics pass of a creature and its completion: creatures
// from creature files, items from item files and the rule tables written
// by the data kit into the install root, all read through the real
// resource manager; the world clock and the rolls set by the tests and
// messages read from the router's local queue.

#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageAppearance.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageSound.h"
#include "tarvon/messages/CMessageStatics.h"
#include "tarvon/messages/CMessageTriggers.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/projectiles/CProjectile.h"
#include "tarvon/projectiles/CVEFVidCell.h"
#include "tarvon/projectiles/CVisualEffect.h"
#include "tarvon/projectiles/VvcFile.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CRuleTables.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tools/datakit/CevWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using datakit::CreatureFile;

namespace {

constexpr int kAllowance = 100;

// An effect that does what a test asks when it is applied: refresh its
// creature from inside the pass, or keep asking for another round.
class CProbeEffect : public CGameEffect {
public:
    CProbeEffect() { m_durationType = kTimingEquipped; }
    int32_t ApplyEffect(CGameSprite* target) override
    {
        ++m_applied;
        m_sawPrevious = m_sawPrevious || &target->GetActiveStats() == &target->m_previousStats;
        for (; m_refreshes > 0; --m_refreshes)
            m_results.push_back(target->RefreshDerivedStats(1));
        m_bRecompute = m_alwaysRecompute;
        return 1;
    }
    int m_applied = 0;
    int m_refreshes = 0;
    int32_t m_alwaysRecompute = 0;
    bool m_sawPrevious = false;
    std::vector<int32_t> m_results;
};

// An effect that puts protections, the no-glow and sight values and the dead
// state into the statistics being rebuilt.
class CStateProbe : public CGameEffect {
public:
    CStateProbe() { m_durationType = kTimingEquipped; }
    int32_t ApplyEffect(CGameSprite* target) override
    {
        CEffectiveStats& stats = target->m_derivedStats;
        stats.m_spellLevelImmunities[2] = m_immune;
        stats.m_spellLevelBounces[3] = m_bounce;
        stats.m_preventSpellProtection = m_noGlow;
        stats.m_explore = m_sight;
        if (m_dead)
            stats.m_stateFlags |= CGameSprite::kStateDead;
        stats.m_stateFlags |= m_state;
        stats.m_held = m_held;
        for (int32_t i = 0; i < m_weaponImmunities; ++i)
            stats.m_weaponImmunities.AddTail(new CWeaponIdentification());
        for (int32_t i = 0; i < m_colorRanges; ++i)
            stats.m_colorRanges.Add(uint8_t(i), 40);
        return 1;
    }
    int32_t m_immune = 0, m_bounce = 0, m_noGlow = 0, m_sight = 0, m_dead = 0, m_weaponImmunities = 0,
            m_colorRanges = 0;
    uint32_t m_state = 0;
    int32_t m_held = 0;
};

class CGameSpriteDerivedStatsTest : public CreatureAppTest {
protected:
    void SetUp() override
    {
        CreatureAppTest::SetUp();
        // Constitution 10 regenerates one hit point in 2 seconds, 12 never.
        datakit::TwoDAWriter con("0");
        con.Columns({"A", "B", "C", "REGEN", "FATIGUE"});
        for (int row = 1; row <= 25; ++row)
            con.Row(std::to_string(row), {"0", "0", "0", row == 10 ? "2" : "0", "0"});
        Table("HPCONBon", con);
        Table("STRMOD", datakit::TwoDAWriter("0")
                            .Columns({"TO_HIT", "DAMAGE", "BEND", "WEIGHT"})
                            .Row("10", {"1", "0", "0", std::to_string(kAllowance)}));
        Table("STRMODEX", datakit::TwoDAWriter("0").Columns({"TO_HIT", "DAMAGE", "BEND", "WEIGHT"}));
        Table("DEXMOD", datakit::TwoDAWriter("0").Columns({"REACTION", "MISSILE", "AC"}).Row("16", {"0", "2", "-2"}));
        Table("LoreBon", datakit::TwoDAWriter("0").Columns({"VALUE"}).Row("3", {"-20"}));
        Table("FATIGMOD", datakit::TwoDAWriter("0").Columns({"LUCK"}).Row("3", {"-1"}).Row("8", {"-3"}));
        Table("StatDesc", datakit::TwoDAWriter("****")
                              .Columns({"STRREF", "CEV_FILE"})
                              .Row("7", {"1", "****"})
                              .Row("8", {"2", "MYICON"}));
        datakit::ItemFileData heavy;
        heavy.itemType = 9;
        heavy.weight = kAllowance;
        Item("HEAVY", heavy);
        heavy.weight = 1;
        Item("FEATHER", heavy);
        heavy.weight = kAllowance / 5 + 1;
        Item("BRICK", heavy);
        datakit::ItemFileData sword;
        sword.itemType = 20;
        datakit::ItemAbilityRecord swing;
        swing.type = 1;
        swing.toHitBonus = 2;
        swing.flags = 0x1;
        sword.abilities.push_back(swing);
        Item("SWORD", sword);
    }
    CGameSprite& Creature(CreatureFile file = StandInFile())
    {
        CGameSprite* sprite = Build(file);
        EXPECT_NE(sprite, nullptr);
        m_sprites.push_back(sprite);
        if (sprite->m_pAnimation != nullptr) {
            sprite->m_pAnimation->m_moveScale = 8;
            sprite->m_pAnimation->ResetMoveScale();
        }
        return *sprite;
    }
    CGameSprite& Member(CreatureFile file = StandInFile())
    {
        CGameSprite& sprite = Creature(file);
        Game().m_characterPortraits[0] = sprite.m_id;
        return sprite;
    }
    // A pass that rebuilds: the statistics marked changed, the update out
    // of phase of the periodic part unless asked.
    static int32_t Rebuild(CGameSprite& sprite)
    {
        sprite.m_bStatsChanged = 1;
        return sprite.RefreshDerivedStats(1);
    }
    template <class T>
    std::vector<T*> Queued()
    {
        std::vector<T*> out;
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION at = queue.GetHeadPosition(); at;)
            if (auto* message = dynamic_cast<T*>(static_cast<CMessage*>(queue.GetNext(at))))
                out.push_back(message);
        return out;
    }
    // Files written once the game runs are found after a new scan.
    static void Rescan()
    {
        dimmBuildOverrideList();
        dimmScanOverrides("*", "*");
    }
    std::vector<CGameSprite*> m_sprites;
};

} // namespace

// A refresh asked from inside the pass is one more round of it, at most five
// more; the previous block is in force meanwhile and the current one after.
TEST_F(CGameSpriteDerivedStatsTest, RefreshesFromInsideThePassBecomeMoreRounds)
{
    const struct {
        int refreshes, applications;
    } cases[] = {{0, 1}, {1, 2}, {5, 6}, {6, 6}};
    for (const auto& k : cases) {
        CreatureFile file = StandInFile();
        // Intoxicated: every round rebuilds.
        file.skills[6] = 10;
        CGameSprite& sprite = Creature(file);
        auto* probe = new CProbeEffect();
        probe->m_refreshes = k.refreshes;
        sprite.m_equipedEffectList.AddEffect(probe);
        EXPECT_EQ(Rebuild(sprite), 1);
        EXPECT_EQ(probe->m_applied, k.applications) << k.refreshes;
        EXPECT_EQ(probe->m_results, std::vector<int32_t>(size_t(k.refreshes), 1));
        EXPECT_TRUE(probe->m_sawPrevious);
        EXPECT_EQ(sprite.m_bUseCurrentStats, 1);
        EXPECT_EQ(&sprite.GetActiveStats(), &sprite.m_derivedStats);
        EXPECT_EQ(sprite.m_nPendingStatPasses, 0);
    }
}

// Effects from data that keep asking for another round are stopped.
TEST_F(CGameSpriteDerivedStatsTest, RebuildRoundsStopAfterTheirBound)
{
    CGameSprite& sprite = Creature();
    auto* probe = new CProbeEffect();
    probe->m_alwaysRecompute = 1;
    sprite.m_equipedEffectList.AddEffect(probe);
    LogCapture log;
    probe->m_applied = 0;
    sprite.RecomputeDerivedStats();
    EXPECT_EQ(probe->m_applied, CGameSprite::kMaxRebuildRounds);
    EXPECT_TRUE(log.Contains("still asked for another statistics round"));
}

TEST_F(CGameSpriteDerivedStatsTest, RegenerationHealsOneHitPointPerRateSeconds)
{
    const struct {
        uint8_t con;
        uint32_t elapsed;
        int32_t heal; // 0: none
        bool timeMoves;
    } cases[] = {{12, 900, 0, true}, {10, 29, 0, false}, {10, 30, 1, true}, {10, 900, 30, true}};
    for (const auto& k : cases) {
        CreatureFile file = StandInFile();
        file.con = k.con;
        file.hitPoints = 1;
        file.maxHitPoints = 100;
        Game().m_worldTime.m_gameTime = 1000;
        CGameSprite& sprite = Creature(file);
        Game().m_worldTime.m_gameTime = 1000 + k.elapsed;
        Rebuild(sprite);
        // The heal is stepped within the same pass and leaves its list.
        EXPECT_EQ(sprite.m_baseStats.m_hitPoints, 1 + k.heal) << int(k.con) << " " << k.elapsed;
        EXPECT_FALSE(sprite.m_timedEffectList.HasEffect(17, -1));
        EXPECT_EQ(sprite.m_nLastRegenTime, k.timeMoves ? 1000 + k.elapsed : 1000u) << k.elapsed;
    }
}

TEST_F(CGameSpriteDerivedStatsTest, RollsOfTheRoundTakeTheirRanges)
{
    CGameSprite& sprite = Creature();
    Rand({0, 32767, 16384, 0, 0, 0, 32767, 0, 32767});
    Rebuild(sprite);
    EXPECT_EQ(sprite.m_randomRolls20[0], 1);
    EXPECT_EQ(sprite.m_randomRolls20[1], 20);
    EXPECT_EQ(sprite.m_randomRolls20[2], 11);
    EXPECT_EQ(sprite.m_randomRolls100[0], 0);
    EXPECT_EQ(sprite.m_randomRolls100[1], 99);
    EXPECT_EQ(sprite.m_randomRolls19[0], 0);
    EXPECT_EQ(sprite.m_randomRolls19[1], 19);
}

// A member carrying the allowance walks at its pace; more halves it, more
// than 120 percent stops it; not in a cut-scene and never for others.
TEST_F(CGameSpriteDerivedStatsTest, EncumbranceSlowsAndStopsPartyMembers)
{
    const struct {
        std::vector<const char*> items;
        bool member;
        int32_t input;
        uint8_t scale;
        int16_t level;
    } cases[] = {
        {{"HEAVY"}, true, CVasGame::kInputNormal, 8, 0},
        {{"HEAVY", "FEATHER"}, true, CVasGame::kInputNormal, 4, 1},
        {{"HEAVY", "BRICK"}, true, CVasGame::kInputNormal, 0, 2},
        {{"HEAVY", "BRICK"}, true, CVasGame::kInputCutScene, 8, 0},
        {{"HEAVY", "BRICK"}, false, CVasGame::kInputNormal, 8, 0},
    };
    for (const auto& k : cases) {
        CGameSprite& sprite = k.member ? Member() : Creature();
        if (!k.member)
            Game().m_characterPortraits[0] = -1;
        int slot = 18;
        for (const char* name : k.items)
            sprite.m_items[slot++] = new CItem(CResRef(name));
        Game().m_nGameInputState = k.input;
        Rebuild(sprite);
        EXPECT_EQ(sprite.m_pAnimation->GetMoveScale(), k.scale) << k.items.size() << " " << k.member;
        EXPECT_EQ(sprite.m_derivedStats.m_woundLevel, k.level) << k.items.size() << " " << k.member;
        Game().m_nGameInputState = CVasGame::kInputNormal;
    }
}

TEST_F(CGameSpriteDerivedStatsTest, AnotherCreaturesTimeStopHoldsItUntilItEnds)
{
    CGameSprite& sprite = Creature();
    CGameSprite& caster = Creature();
    Game().m_bTimeStop = 1;
    Game().m_nTimeStopCaster = caster.m_id;
    Rebuild(sprite);
    Rebuild(caster);
    EXPECT_EQ(sprite.m_pAnimation->GetMoveScale(), 0);
    EXPECT_EQ(sprite.m_bMobile, 0);
    EXPECT_EQ(caster.m_bMobile, 1);
    Game().m_bTimeStop = 0;
    sprite.m_bStatsChanged = 0;
    sprite.RefreshDerivedStats(1);
    EXPECT_EQ(sprite.m_bFrozenByTimeStop, 0);
    EXPECT_EQ(sprite.m_pAnimation->GetMoveScale(), 8);
    EXPECT_EQ(sprite.m_bMobile, 1);
}

TEST_F(CGameSpriteDerivedStatsTest, AISpeedIsAnnouncedOnlyWhenItChanges)
{
    const struct {
        uint32_t state;
        uint8_t speed;
    } cases[] = {{0x10000, 3}, {0x8000, 0}, {0x18000, 3}};
    for (const auto& k : cases) {
        CreatureFile file = StandInFile();
        file.state = k.state;
        Game();
        m_app->m_router.DiscardMessages();
        CGameSprite& sprite = Creature(file);
        Rebuild(sprite);
        Rebuild(sprite);
        std::vector<CMessageSetAISpeed*> messages;
        for (CMessageSetAISpeed* message : Queued<CMessageSetAISpeed>())
            if (message->m_targetId == sprite.m_id)
                messages.push_back(message);
        ASSERT_EQ(messages.size(), 1u) << std::hex << k.state;
        EXPECT_EQ(messages[0]->m_updateMask, k.speed);
    }
}

// Hit points follow the constitution's share: a larger one raises current
// and both maxima, a smaller one lowers them and can kill. The game runs, so
// the death offered waits in the list for the next pass.
TEST_F(CGameSpriteDerivedStatsTest, HitPointsFollowTheConstitutionShare)
{
    Game().m_worldTime.StartTime();
    const struct {
        int32_t lastShare; // relative to the computed share D
        int16_t hitPoints, maxHitPoints;
        uint32_t state;
        int16_t hitPointsAfter, maxAfter;
        bool dies;
    } cases[] = {
        {-5, 10, 20, 0, 15, 25, false},
        {-5, 10, 20, 0x80, 0, 25, false},
        {4, 10, 20, 0, 6, 16, false},
        {12, 10, 20, 0, -2, 8, true},
    };
    for (const auto& k : cases) {
        CreatureFile file = StandInFile();
        file.hitPoints = k.hitPoints;
        file.maxHitPoints = k.maxHitPoints;
        file.state = k.state;
        CGameSprite& sprite = Creature(file);
        const int32_t d = Game().m_ruleTables.GetConHitPointTotal(sprite.GetAIType(), sprite.m_derivedStats,
                                                                  sprite.m_derivedStats.m_constitution);
        sprite.m_baseStats.m_hitPoints = k.hitPoints;
        sprite.m_baseStats.m_maxHitPoints = k.maxHitPoints;
        sprite.m_nConstitutionBonus = d + k.lastShare;
        Rebuild(sprite);
        EXPECT_EQ(sprite.m_baseStats.m_hitPoints, k.hitPointsAfter) << k.lastShare;
        EXPECT_EQ(sprite.m_derivedStats.m_maxHitPoints, k.maxAfter) << k.lastShare;
        EXPECT_EQ(sprite.m_nConstitutionBonus, d);
        EXPECT_EQ((sprite.m_baseStats.m_generalState & CGameSprite::kStateDead) != 0, k.dies) << k.lastShare;
        EXPECT_EQ(sprite.m_timedEffectList.HasEffect(13, 4), k.dies) << k.lastShare;
    }
    // A living creature far below zero is lifted back, capped at its maximum.
    CGameSprite& sprite = Creature();
    sprite.m_nConstitutionBonus = Game().m_ruleTables.GetConHitPointTotal(sprite.GetAIType(), sprite.m_derivedStats,
                                                                          sprite.m_derivedStats.m_constitution);
    sprite.m_baseStats.m_hitPoints = -201;
    Rebuild(sprite);
    EXPECT_EQ(sprite.m_baseStats.m_hitPoints, sprite.m_derivedStats.m_maxHitPoints);
}

// Armour class from dexterity, lore never below 0, exceptional strength only
// at 18, blindness, and six luck for a member on the easiest difficulty.
TEST_F(CGameSpriteDerivedStatsTest, CompletionAppliesTheRuleTables)
{
    CreatureFile file = StandInFile();
    file.dex = 16;
    file.wis = 3;
    file.intel = 3;
    file.strExtra = 50;
    file.state = 0x40000;
    file.armorClass = {5, 0, 0, 0, 0};
    CGameSprite& sprite = Member(file);
    Game().GetOptions()->m_nDifficultyMultiplier = -26;
    Rebuild(sprite);
    EXPECT_EQ(sprite.m_derivedStats.m_armorClass, 3);
    EXPECT_EQ(sprite.m_derivedStats.m_lore, 0);
    EXPECT_EQ(sprite.m_derivedStats.m_strengthExtra, 0);
    EXPECT_EQ(sprite.m_derivedStats.m_visualRange, 2);
    EXPECT_EQ(sprite.m_derivedStats.m_luck, 6);
    Game().GetOptions()->m_nDifficultyMultiplier = -25;
    Rebuild(sprite);
    EXPECT_EQ(sprite.m_derivedStats.m_luck, 0);
    // Loading: nothing of it.
    sprite.m_bLoading = 1;
    Rebuild(sprite);
    EXPECT_EQ(sprite.m_derivedStats.m_armorClass, 5);
    sprite.m_bLoading = 0;
}

// The to-hit and damage breakdown of a melee weapon, then of the fist once
// the weapon is gone.
TEST_F(CGameSpriteDerivedStatsTest, BreakdownTextsOfAWeaponAndOfTheFist)
{
    CGameSprite& sprite = Member();
    delete sprite.m_items[CGameSprite::kSlotFist];
    sprite.m_items[CGameSprite::kSlotFist] = nullptr;
    sprite.m_items[35] = new CItem(CResRef("SWORD"));
    sprite.SetSelectedWeapon(35, 0);
    Rebuild(sprite);
    EXPECT_STREQ(sprite.m_toHitTextMain.GetString(),
                 "+Weapon Bonus 2+Proficiency 0+STR 1+STREX 0+Melee bonus 0+Racial 0+Effects 0");
    // A sword without a proficiency of its own is used as if known (rating
    // 1), so its damage row counts too.
    EXPECT_STREQ(sprite.m_damageTextMain.GetString(), "+Proficiency 0+Melee bonus 0+Effects 0");
    EXPECT_EQ(sprite.m_derivedStats.m_thac0BonusRight, 3);
    int32_t rating = -1;
    EXPECT_EQ(sprite.GetWeaponStyle(rating), 113);

    delete sprite.m_items[35];
    sprite.m_items[35] = nullptr;
    Rebuild(sprite);
    EXPECT_EQ(sprite.m_nSelectedWeaponSlot, CGameSprite::kSlotFist);
    EXPECT_STREQ(sprite.m_toHitTextMain.GetString(), "+Effects 0");
    EXPECT_STREQ(sprite.m_damageTextMain.GetString(), "+Effects 0");
    EXPECT_EQ(sprite.GetWeaponStyle(rating), -1);
}

TEST_F(CGameSpriteDerivedStatsTest, HasteAndASetNumberOfAttacks)
{
    const struct {
        uint32_t state;
        uint8_t attacks;
        int32_t setTo; // an equipped opcode-1 effect of mode 3; 0 none
        int16_t after;
    } cases[] = {{0x8000, 2, 0, 7}, {0x8000, 3, 0, 2}, {0x8000, 7, 0, 1}, {0, 2, 0, 2}, {0x8000, 2, 4, 4}};
    for (const auto& k : cases) {
        CreatureFile file = StandInFile();
        file.state = k.state;
        file.attacks = k.attacks;
        CGameSprite& sprite = Creature(file);
        if (k.setTo != 0) {
            auto* set = new CGameEffect(1, k.setTo, 3);
            set->m_durationType = CGameEffect::kTimingEquipped;
            sprite.m_equipedEffectList.AddEffect(set);
        }
        Rebuild(sprite);
        EXPECT_EQ(sprite.m_derivedStats.m_attacks, k.after) << int(k.attacks) << " " << k.setTo;
    }
}

TEST_F(CGameSpriteDerivedStatsTest, MoraleRecoversTowardTenAndBreaks)
{
    const struct {
        uint16_t recovery;
        uint32_t state;
        uint8_t morale, breakAt;
        uint32_t update;
        uint8_t moraleAfter;
        int32_t holds;
    } cases[] = {
        {0, 0, 3, 0, 7, 10, 1},    {2, 0x80, 3, 0, 7, 10, 1}, {2, 0, 3, 0, 60, 4, 1},
        {2, 0, 14, 0, 61, 14, 1},  {2, 0, 14, 0, 30, 13, 1},  {2, 0, 5, 5, 1, 5, 0},
        {2, 0, 5, 4, 1, 5, 1},
    };
    for (const auto& k : cases) {
        CreatureFile file = StandInFile();
        file.moraleRecovery = k.recovery;
        file.moraleBreak = k.breakAt;
        file.morale = k.morale;
        file.state = k.state;
        CGameSprite& sprite = Creature(file);
        sprite.m_nUpdateCount = k.update;
        EXPECT_EQ(sprite.CheckMorale(), k.holds) << int(k.morale) << " " << k.update;
        EXPECT_EQ(sprite.m_baseStats.m_morale, k.moraleAfter) << int(k.morale) << " " << k.update;
    }
    // Never broken while the game is ending.
    CreatureFile file = StandInFile();
    file.moraleBreak = 9;
    file.morale = 5;
    file.moraleRecovery = 2;
    CGameSprite& sprite = Creature(file);
    sprite.m_nUpdateCount = 1;
    Game().m_bGameOverStarted = 1;
    EXPECT_EQ(sprite.CheckMorale(), 1);
    Game().m_bGameOverStarted = 0;
    EXPECT_EQ(sprite.CheckMorale(), 0);
}

TEST_F(CGameSpriteDerivedStatsTest, FatigueGrowsWithTimeSinceRest)
{
    const uint32_t now = 18000 * 10;
    const struct {
        uint32_t restedAt;
        uint8_t base;
        size_t effects;
        bool icon;
        uint32_t restAfter;
        size_t voices;
    } cases[] = {
        {now - 18000 * 3, 0, 1, true, now - 18000 * 3, 0},
        {now - 18000 * 8, 0, 1, true, now - 18000 * 8, 1},
        {now - 18000 * 3, 3, 0, false, now - 18000 * 3, 0},
        {now - 18000 * 1, 3, 0, false, now - 18000 * 3, 0},
    };
    for (const auto& k : cases) {
        CreatureFile file = StandInFile();
        file.skills[5] = k.base;
        CGameSprite& sprite = Member(file);
        Game().m_worldTime.m_gameTime = now;
        sprite.m_nLastRestTime = k.restedAt;
        sprite.m_nUpdateCount = uint32_t(sprite.m_id) % 2051;
        // (The pass that built it shows the base fatigue's own icon.)
        sprite.m_portraitIcons.clear();
        sprite.m_nLastFeedback = -1;
        m_app->m_router.DiscardMessages();
        sprite.CheckFatigue();
        size_t effects = 0;
        for (CMessageAddEffect* message : Queued<CMessageAddEffect>())
            effects += message->m_pEffect->m_effectId == 93;
        EXPECT_EQ(effects, k.effects) << k.restedAt;
        EXPECT_EQ(sprite.HasPortraitIcon(CGameSprite::kPortraitIconFatigue), k.icon) << k.restedAt;
        EXPECT_EQ(sprite.m_nLastFeedback, k.icon ? 68 : -1) << k.restedAt;
        EXPECT_EQ(sprite.m_nLastRestTime, k.restAfter);
        EXPECT_EQ(Queued<CMessagePlaySound>().size(), k.voices) << k.restedAt;
        // Out of its cycle nothing happens.
        ++sprite.m_nUpdateCount;
        m_app->m_router.DiscardMessages();
        sprite.CheckFatigue();
        EXPECT_TRUE(Queued<CMessageAddEffect>().empty());
    }
}

TEST_F(CGameSpriteDerivedStatsTest, PortraitIconsTakeTheirCellFromTheStatusTable)
{
    CGameSprite& sprite = Creature();
    sprite.AddPortraitIcon(7);
    sprite.AddPortraitIcon(8);
    sprite.AddPortraitIcon(9);
    sprite.AddPortraitIcon(7);
    ASSERT_EQ(sprite.m_portraitIcons.size(), 3u);
    EXPECT_EQ(sprite.m_portraitIcons[0].m_cell, CResRef("STATES"));
    EXPECT_EQ(sprite.m_portraitIcons[0].m_sequence, 72);
    EXPECT_EQ(sprite.m_portraitIcons[1].m_cell, CResRef("MYICON"));
    EXPECT_EQ(sprite.m_portraitIcons[1].m_sequence, 0);
    EXPECT_EQ(sprite.m_portraitIcons[2].m_cell, CResRef("STATES"));
    EXPECT_EQ(sprite.m_portraitIcons[2].m_sequence, 74);
}

// Memorised spells beyond a level's slots lose their castable flag from the
// end, in either book and at any level; a sorcerer's level is used up
// whole; a level within its slots keeps every flag.
TEST_F(CGameSpriteDerivedStatsTest, MemorizedSpellsBeyondTheSlotsAreTrimmed)
{
    const struct {
        uint8_t klass;
        uint16_t type;  // 1 the mage book, 0 the priest book
        uint16_t level;
        uint16_t slots;
        std::vector<uint32_t> flagsAfter;
    } cases[] = {{1, 1, 0, 2, {1, 1, 0}}, {19, 1, 0, 2, {0, 0, 0}}, {3, 0, 0, 2, {1, 1, 0}},
                 {3, 0, 4, 1, {1, 0, 0}}, {1, 1, 6, 3, {1, 1, 1}}};
    for (const auto& k : cases) {
        CreatureFile file = StandInFile();
        file.klass = k.klass;
        file.memorizationLevels = {{k.level, k.slots, k.slots, k.type, 0, 3}};
        file.memorizedSpells = {{"SPWI101", 1}, {"SPWI102", 1}, {"SPWI103", 1}};
        CGameSprite& sprite = Creature(file);
        auto& list = k.type == 1 ? sprite.m_memorizedSpellsMage[k.level] : sprite.m_memorizedSpellsPriest[k.level];
        ASSERT_EQ(list.GetCount(), 3) << int(k.klass) << " " << k.type << " " << k.level;
        Rebuild(sprite);
        std::vector<uint32_t> flags;
        for (POSITION at = list.GetHeadPosition(); at;)
            flags.push_back(list.GetNext(at)->m_flags);
        EXPECT_EQ(flags, k.flagsAfter) << int(k.klass) << " " << k.type << " " << k.level;
        // The pass's own callers may skip it.
        for (POSITION at = list.GetHeadPosition(); at;)
            list.GetNext(at)->m_flags = 1;
        sprite.m_bSkipMemorizationCheck = 1;
        Rebuild(sprite);
        EXPECT_EQ(list.GetHead()->m_flags & list.GetTail()->m_flags, 1u);
    }
}

// An ability below 1 kills once: the passes after it add no more deaths.
TEST_F(CGameSpriteDerivedStatsTest, AnAbilityBelowOneAddsOneDeath)
{
    CreatureFile file = StandInFile();
    file.cha = 0;
    CGameSprite& sprite = Creature(file);
    m_app->m_router.DiscardMessages();
    Rebuild(sprite);
    Rebuild(sprite);
    Rebuild(sprite);
    // Each death offered to the creature counts it: one trigger 37 whose
    // cause is the creature as the dead.
    int deaths = 0;
    for (const CMessageSetTrigger* trigger : Queued<CMessageSetTrigger>())
        deaths += trigger->m_trigger.m_triggerId == 37 && trigger->m_targetId == sprite.m_id &&
                          trigger->m_trigger.m_cause.m_general == 3
                      ? 1
                      : 0;
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(sprite.m_baseStats.m_generalState & 0x800, 0x800u);
}

// A body changed in the base statistics comes with the next rebuild: a new
// animation of that id; without the change mark, or with
// the same id, the body stays.
TEST_F(CGameSpriteDerivedStatsTest, ANewBaseAnimationGivesANewBody)
{
    CreatureFile file;
    file.animation = 0x7000;
    CGameSprite& sprite = Creature(file);
    ASSERT_NE(sprite.m_pAnimation, nullptr);
    const CGameAnimationType* before = sprite.m_pAnimation;
    sprite.m_baseStats.m_animationType = 0x7100;
    Rebuild(sprite);
    EXPECT_EQ(sprite.m_pAnimation, before) << "not marked as changed";

    sprite.m_bAnimationChanged = 1;
    Rebuild(sprite);
    ASSERT_NE(sprite.m_pAnimation, nullptr);
    EXPECT_EQ(sprite.m_pAnimation->m_animationID, 0x7100);
    EXPECT_EQ(sprite.m_animationId, 0x7100);

    const CGameAnimationType* now = sprite.m_pAnimation;
    sprite.m_bAnimationChanged = 1;
    Rebuild(sprite);
    EXPECT_EQ(sprite.m_pAnimation, now) << "the same id keeps its body";
}


// A weapon's features on a hit, by target kind, in an area holding the
// attacker (a party member), a second member and two strangers, one sharing
// the attacker's SPECIFIC: who is sent the effect, whether it rides the
// projectile, and its spread and resistance flags. An on-hit list entry of
// a kind the weapon's own features drop rides the projectile instead.
TEST_F(CGameSpriteDerivedStatsTest, WeaponEffectsGoWhereTheirTargetKindSays)
{
    CGameArea& area = Area({"..........", "..........", "..........", ".........."});
    CreatureFile file = StandInFile();
    file.specific = 7;
    CGameSprite& attacker = Member(file);
    CGameSprite& member = Creature();
    Game().m_characterPortraits[1] = member.m_id;
    CGameSprite& kin = Creature(file);
    CGameSprite& stranger = Creature();
    Place(attacker, area, CPoint(20, 20));
    Place(member, area, CPoint(60, 20));
    Place(kin, area, CPoint(100, 20));
    Place(stranger, area, CPoint(140, 20));
    // Recipients by letter: attacker, member, kin, stranger.
    const auto idsOf = [&](const std::string& letters) {
        std::vector<int32_t> ids;
        for (const char letter : letters)
            ids.push_back(letter == 'a' ? attacker.m_id : letter == 'm' ? member.m_id : letter == 'k' ? kin.m_id
                                                                                                      : stranger.m_id);
        std::sort(ids.begin(), ids.end());
        return ids;
    };

    struct Case {
        uint8_t kind;
        bool fromKin;          // the stranger of the same SPECIFIC strikes
        bool hitList;          // the entry comes from the on-hit list
        const char* recipients;
        bool onProjectile;
        uint32_t flags;        // on what is delivered
    };
    const Case cases[] = {
        {1, false, false, "a", false, 0},
        {2, false, false, "", true, 0},
        {3, false, false, "am", false, 0x4},
        {4, false, false, "amks", false, 0x4},
        {5, false, false, "ks", false, 0x4},
        {6, false, false, "am", false, 0x4},
        {6, true, false, "ak", false, 0x4},
        {7, false, false, "", false, 0},
        {8, false, false, "mks", false, 0x4},
        {9, false, false, "", true, 0x2},
        {0, false, false, "", false, 0},
        {12, false, false, "", false, 0},
        {12, false, true, "", true, 0},
        {7, false, true, "", false, 0},
        {3, false, true, "am", false, 0x4},
    };
    uint32_t marker = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << (c.fromKin ? " from the stranger" : "")
                                        << (c.hitList ? " from the on-hit list" : ""));
        ++marker;
        datakit::EffectRecord feature;
        feature.opcode = 17;
        feature.targetType = c.kind;
        feature.param1 = marker;
        datakit::ItemFileData weapon;
        weapon.itemType = 20;
        datakit::ItemAbilityRecord blow;
        blow.type = 1;
        if (!c.hitList)
            blow.effects.push_back(feature);
        weapon.abilities.push_back(blow);
        const std::string name = "HIT" + std::to_string(marker);
        Item(name, weapon);
        Rescan();
        CGameSprite& striker = c.fromKin ? kin : attacker;
        if (c.hitList) {
            datakit::ItemFileData carrier;
            carrier.abilities.push_back(blow);
            carrier.abilities.back().effects.push_back(feature);
            Item(name + "C", carrier);
            Rescan();
            CItem source{CResRef((name + "C").c_str())};
            striker.GetActiveStats().m_meleeHitEffects.AddTail(source.GetAbilityEffect(0, 0, &striker));
        }
        CItem item{CResRef(name.c_str())};
        std::unique_ptr<CProjectile> projectile(CProjectile::CreateProjectile(1, &striker));
        ASSERT_NE(projectile, nullptr);
        striker.DeliverWeaponEffects(projectile.get(), &item, 0, stranger.m_id, 77);
        striker.GetActiveStats().m_meleeHitEffects.ClearAll();

        std::vector<int32_t> got;
        for (CMessageAddEffect* message : Queued<CMessageAddEffect>())
            if (message->m_pEffect != nullptr && uint32_t(message->m_pEffect->m_effectAmount) == marker) {
                got.push_back(message->m_targetId);
                EXPECT_EQ(message->m_pEffect->m_flags & 0x6, c.flags);
                EXPECT_EQ(message->m_pEffect->m_sourceId, striker.m_id);
            }
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, idsOf(c.recipients));
        ASSERT_EQ(projectile->m_effects.GetCount(), c.onProjectile ? 1 : 0);
        if (c.onProjectile) {
            const auto* carried = static_cast<CGameEffect*>(projectile->m_effects.GetHead());
            EXPECT_EQ(uint32_t(carried->m_effectAmount), marker);
            EXPECT_EQ(carried->m_flags & 0x6, c.flags);
            EXPECT_EQ(carried->m_target, stranger.m_position);
            EXPECT_EQ(carried->m_originatorId, 77);
        }
    }
}

// Bit 31 of a weapon feature's flags follows bit 0 of its item's header
// flags, whatever the feature's record said.
TEST_F(CGameSpriteDerivedStatsTest, WeaponFeaturesCarryTheItemsMarkFlag)
{
    CGameSprite& sprite = Member();
    for (const uint32_t headerFlags : {0x0u, 0x1u, 0x3u, 0x2u}) {
        SCOPED_TRACE(headerFlags);
        datakit::EffectRecord feature;
        feature.opcode = 17;
        feature.targetType = 2;
        datakit::ItemFileData weapon;
        weapon.itemType = 20;
        weapon.flags = headerFlags;
        weapon.abilities.emplace_back();
        weapon.abilities.back().effects.push_back(feature);
        const std::string name = "MARK" + std::to_string(headerFlags);
        Item(name, weapon);
        Rescan();
        CItem item{CResRef(name.c_str())};
        std::unique_ptr<CProjectile> projectile(CProjectile::CreateProjectile(1, &sprite));
        sprite.DeliverWeaponEffects(projectile.get(), &item, 0, -1, -1);
        ASSERT_EQ(projectile->m_effects.GetCount(), 1);
        EXPECT_EQ(static_cast<CGameEffect*>(projectile->m_effects.GetHead())->m_flags & 0x80000000u,
                  (headerFlags & 1) ? 0x80000000u : 0u);
        // A missing ability delivers nothing.
        sprite.DeliverWeaponEffects(projectile.get(), &item, 3, -1, -1);
        sprite.DeliverWeaponEffects(projectile.get(), nullptr, 0, -1, -1);
        EXPECT_EQ(projectile->m_effects.GetCount(), 1);
    }
}

// Protection glows attach only to a living creature whose no-glow value is
// 0: the first for spell protections, the second for spell turning. They
// hang on the creature's visual effect, and the rebuild after the
// protection ended lets them go.
TEST_F(CGameSpriteDerivedStatsTest, ProtectionGlowsFollowTheProtections)
{
    for (const char* name : {"SPTURNI2", "SPMAGGLO"}) {
        datakit::CevV1 cev;
        cev.palette.assign(256, 0);
        datakit::CevV1Frame frame;
        frame.width = frame.height = 2;
        frame.data.assign(4, char(1));
        cev.frames.push_back(frame);
        cev.cycles.push_back({0});
        Override(std::string(name) + ".cev", datakit::WriteCevV1(cev));
    }
    // The area rescans the override folder.
    CGameArea& area = Area({"..........", ".........."});
    const struct {
        int32_t immune, bounce, noGlow, dead;
        std::vector<std::string> glows;
    } cases[] = {
        {0, 0, 0, 0, {}},
        {1, 0, 0, 0, {"SPTURNI2"}},
        {0, 1, 0, 0, {"SPMAGGLO"}},
        {1, 1, 0, 0, {"SPTURNI2", "SPMAGGLO"}},
        {1, 1, 1, 0, {}},
        {1, 1, 0, 1, {}},
    };
    auto glows = [this](CGameSprite& sprite) {
        std::vector<std::string> names;
        CVisualEffect* visual = sprite.GetVisualEffect();
        if (visual == nullptr)
            return names;
        for (POSITION at = visual->GetCells().GetHeadPosition(); at;) {
            CGameObject* object = nullptr;
            Game().m_objectRegistry.GetShared(uint32_t(visual->GetCells().GetNext(at)), &object);
            auto* cell = dynamic_cast<CVEFVidCell*>(object);
            if (cell != nullptr && !(cell->m_sequenceFlags & VvcFile::kSequenceStale))
                names.push_back(CResRef(reinterpret_cast<const uint8_t*>(cell->m_animation)).GetResRefStr().GetString());
        }
        return names;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.immune << c.bounce << c.noGlow << c.dead);
        CGameSprite& sprite = Creature();
        Place(sprite, area, CPoint(40, 12));
        auto* probe = new CStateProbe();
        probe->m_immune = c.immune;
        probe->m_bounce = c.bounce;
        probe->m_noGlow = c.noGlow;
        probe->m_dead = c.dead;
        probe->m_sight = 1;
        sprite.m_equipedEffectList.AddEffect(probe);
        Rebuild(sprite);
        // A second rebuild attaches nothing twice.
        Rebuild(sprite);
        EXPECT_EQ(glows(sprite), c.glows);
        // Once the protections are gone the next rebuild leaves them stale.
        probe->m_immune = probe->m_bounce = 0;
        Rebuild(sprite);
        EXPECT_TRUE(glows(sprite).empty());
    }
}

// A creature that stops seeing leaves the viewers of the visibility map,
// unless it is a party member; one that sees again without a slot joins.
TEST_F(CGameSpriteDerivedStatsTest, SightChangesMoveTheViewerSlot)
{
    CGameArea& area = Area({"..........", ".........."});
    const struct {
        int32_t sight;
        bool viewer, member;
        std::vector<int> posted;
    } cases[] = {
        {0, true, false, {0}},
        {0, true, true, {}},
        {0, false, false, {}},
        {1, false, false, {1}},
        {1, true, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "sight " << c.sight << " viewer " << c.viewer << " member " << c.member);
        CGameSprite& sprite = c.member ? Member() : Creature();
        Place(sprite, area, CPoint(40, 12));
        if (c.viewer && !area.m_visibility.HasViewer(sprite.m_id))
            area.m_visibility.AddViewer(sprite.m_id);
        if (!c.viewer && area.m_visibility.HasViewer(sprite.m_id))
            area.m_visibility.RemoveViewer(sprite.m_position, sprite.m_id, 0, 1);
        ASSERT_EQ(area.m_visibility.HasViewer(sprite.m_id), c.viewer);
        auto* probe = new CStateProbe();
        probe->m_sight = c.sight;
        sprite.m_equipedEffectList.AddEffect(probe);
        const size_t before = Queued<CMessageVisibilityMapMove>().size();
        Rebuild(sprite);
        std::vector<int> posted;
        const auto queued = Queued<CMessageVisibilityMapMove>();
        for (size_t i = before; i < queued.size(); ++i)
            if (queued[i]->m_callerId == sprite.m_id)
                posted.push_back(queued[i]->m_add);
        EXPECT_EQ(posted, c.posted);
        Game().m_characterPortraits[0] = -1;
    }
}

// Panic and berserk with a target force their actions; without their cause
// those actions give way to the empty one.
TEST_F(CGameSpriteDerivedStatsTest, PanicAndBerserkForceTheirActions)
{
    constexpr uint32_t kBerserk = 0x2, kPanic = 0x4;
    const struct {
        uint32_t state;
        bool hasTarget;
        int16_t current;
        int16_t wantCurrent, wantQueued;
        int32_t wantInt1;
    } cases[] = {
        {kPanic, false, 0, 0, 24, 0},
        {kBerserk, true, 0, 0, 124, 0x7FFFFFFF},
        {kBerserk, false, 0, 0, -1, 0},
        {0, false, 24, 0, -1, 0},
        {0, false, 124, 0, -1, 0},
        {kBerserk, true, 124, 124, -1, 0},
        {kPanic, false, 24, 24, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " current " << c.current);
        CGameSprite& sprite = Creature();
        auto* probe = new CStateProbe();
        probe->m_state = c.state;
        sprite.m_equipedEffectList.AddEffect(probe);
        sprite.m_bBerserkHasTarget = c.hasTarget ? 1 : 0;
        sprite.m_curAction = CAIAction(c.current, CPoint(-1, -1), 0, 0);
        Rebuild(sprite);
        EXPECT_EQ(sprite.m_curAction.m_actionId, c.wantCurrent);
        if (c.wantQueued == -1) {
            EXPECT_TRUE(sprite.m_actionQueue.IsEmpty());
        } else {
            ASSERT_FALSE(sprite.m_actionQueue.IsEmpty());
            EXPECT_EQ(sprite.m_actionQueue.GetHead()->m_actionId, c.wantQueued);
            EXPECT_EQ(sprite.m_actionQueue.GetHead()->m_int1, c.wantInt1);
        }
    }
}

// The weapon-immunity message goes out once per change of the list's count,
// not at every pass. It is meant for the other machines, so the router
// counts it without keeping it here: each pass is measured against a pass
// that changes nothing.
TEST_F(CGameSpriteDerivedStatsTest, WeaponImmunityMessageOnlyOnACountChange)
{
    CGameArea& area = Area({"..........", ".........."});
    CGameSprite& sprite = Creature();
    Place(sprite, area, CPoint(40, 12));
    auto* probe = new CStateProbe();
    probe->m_sight = 1;
    sprite.m_equipedEffectList.AddEffect(probe);
    const auto postedBy = [&] {
        const uint32_t before = m_app->m_router.GetPostedCount();
        Rebuild(sprite);
        return m_app->m_router.GetPostedCount() - before;
    };
    postedBy();
    const uint32_t quiet = postedBy();
    const struct {
        int32_t entries;
        uint32_t extra;
    } steps[] = {{1, 1}, {1, 0}, {2, 1}, {2, 0}, {0, 1}, {0, 0}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.entries);
        probe->m_weaponImmunities = step.entries;
        EXPECT_EQ(postedBy(), quiet + step.extra);
        EXPECT_EQ(sprite.m_nWeaponImmunityCount, step.entries);
    }
    // The colour lists likewise: a message only when their count changes.
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << step.entries << " colours");
        probe->m_colorRanges = step.entries;
        EXPECT_EQ(postedBy(), quiet + step.extra);
    }
}

// An overlay still shown whose cause is gone is stopped everywhere; one
// whose cause lasts, or one not shown, is left alone.
TEST_F(CGameSpriteDerivedStatsTest, AnOverlayWhoseCauseIsGoneIsStopped)
{
    const struct {
        bool shown, blurred;
        size_t stops;
    } cases[] = {{true, false, 1}, {true, true, 0}, {false, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.shown ? "shown" : "not shown") << (c.blurred ? ", blurred" : ""));
        CGameSprite& sprite = Creature();
        auto* probe = new CStateProbe();
        probe->m_state = c.blurred ? 0x20000000u : 0; // blurred
        sprite.m_equipedEffectList.AddEffect(probe);
        sprite.m_bBlurred = c.shown ? 1 : 0;
        m_app->m_router.DiscardMessages();
        Rebuild(sprite);
        size_t stops = 0;
        for (CMessageVisualEffect* message : Queued<CMessageVisualEffect>()) {
            EXPECT_EQ(message->m_bOn, 0);
            stops += message->m_effectType == CMessageVisualEffect::kBlur;
        }
        EXPECT_EQ(stops, c.stops);
    }
}

// Enemy-allied creatures of the world are kept by the game as global ones,
// neutral ones too unless they belong to the party; enemies let go.
TEST_F(CGameSpriteDerivedStatsTest, AllegianceMakesACreatureGlobal)
{
    const struct {
        uint8_t ea;
        bool member, before, want;
    } cases[] = {
        {7, false, false, true}, {5, false, false, true}, {5, true, false, false},
        {30, false, true, false}, {255, false, true, false}, {2, false, false, false}, {2, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "ea " << int(c.ea) << " member " << c.member);
        CreatureFile file = StandInFile();
        file.ea = c.ea;
        CGameSprite& sprite = c.member ? Member(file) : Creature(file);
        CVasGame& game = Game();
        void* const element = reinterpret_cast<void*>(intptr_t(sprite.m_id));
        // Its first pass ran before it joined the party.
        if (c.before)
            game.AddGlobalCreature(sprite.m_id);
        else
            game.RemoveGlobalCreature(sprite.m_id);
        Rebuild(sprite);
        EXPECT_EQ(game.m_lstGlobalCreatures.Find(element) != nullptr, c.want);
        game.RemoveGlobalCreature(sprite.m_id);
        game.m_characterPortraits[0] = -1;
    }
}

// Held, paralysed, stone or frozen: the creature stands still and is not
// mobile; free of all of them it moves again.
TEST_F(CGameSpriteDerivedStatsTest, HoldsStopTheCreature)
{
    const struct {
        int32_t held;
        uint32_t state;
        bool stopped;
    } cases[] = {{1, 0, true}, {0, 0x40, true}, {0, 0x80, true}, {0, 0, false}, {0, 0x8000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "held " << c.held << " state " << c.state);
        CGameSprite& sprite = Creature();
        sprite.m_bMobile = c.stopped ? 1 : 0;
        auto* probe = new CStateProbe();
        probe->m_held = c.held;
        probe->m_state = c.state;
        sprite.m_equipedEffectList.AddEffect(probe);
        Rebuild(sprite);
        EXPECT_EQ(sprite.m_bMobile, c.stopped ? 0 : 1);
        EXPECT_EQ(sprite.m_pAnimation->GetMoveScale() == 0, c.stopped);
    }
}

// The fighting style of what is held: two-handed, weapon and shield, one
// weapon (also the created weapon with something in the off hand), two
// weapons, and none for a ranged ability.
TEST_F(CGameSpriteDerivedStatsTest, WeaponStylesFollowTheHands)
{
    datakit::ItemFileData shield;
    shield.itemType = 12;
    shield.abilities.emplace_back();
    Item("SHIELD", shield);
    datakit::ItemFileData great;
    great.itemType = 20;
    great.flags = 0x2;
    great.abilities.emplace_back();
    Item("GREAT", great);
    datakit::ItemFileData thrown;
    thrown.itemType = 20;
    thrown.abilities.emplace_back();
    thrown.abilities.back().type = 2;
    Item("THROWN", thrown);
    const struct {
        int32_t slot;
        const char* main;
        const char* off;
        int32_t style;
    } cases[] = {
        {35, "SWORD", nullptr, 113}, {35, "SWORD", "SHIELD", 112}, {35, "SWORD", "SWORD", 114},
        {35, "GREAT", nullptr, 111}, {34, "SWORD", "SWORD", 113},  {35, "THROWN", nullptr, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.main << " in " << c.slot << " with " << (c.off ? c.off : "nothing"));
        CGameSprite& sprite = Member();
        Rescan();
        sprite.m_items[c.slot] = new CItem(CResRef(c.main));
        if (c.off != nullptr) {
            delete sprite.m_items[CGameSprite::kSlotOffHand];
            sprite.m_items[CGameSprite::kSlotOffHand] = new CItem(CResRef(c.off));
        }
        sprite.m_nSelectedWeaponSlot = c.slot;
        sprite.m_nSelectedWeaponAbility = 0;
        int32_t rating = -1;
        EXPECT_EQ(sprite.GetWeaponStyle(rating), c.style);
        Game().m_characterPortraits[0] = -1;
    }
}

// A charmed party member of EA 30 or less comes to the party's side and
// loses the charm; any other charmed creature keeps its side and the charm.
TEST_F(CGameSpriteDerivedStatsTest, ACharmedMemberStaysWithTheParty)
{
    constexpr uint32_t kCharmed = 0x2000;
    const struct {
        bool member;
        uint8_t ea;
        uint8_t wantEa;
        bool stillCharmed;
    } cases[] = {{true, 30, 2, false}, {true, 5, 2, false}, {false, 30, 30, true}, {true, 31, 31, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "member " << c.member << " ea " << int(c.ea));
        CreatureFile file = StandInFile();
        file.ea = c.ea;
        CGameSprite& sprite = c.member ? Member(file) : Creature(file);
        auto* probe = new CStateProbe();
        probe->m_state = kCharmed;
        sprite.m_equipedEffectList.AddEffect(probe);
        Rebuild(sprite);
        EXPECT_EQ(sprite.GetAIType().m_ea, c.wantEa);
        EXPECT_EQ((sprite.m_derivedStats.m_stateFlags & kCharmed) != 0, c.stillCharmed);
        Game().m_characterPortraits[0] = -1;
    }
}

// The weapon in the other hand adds a half attack; a weapon the creature
// cannot use well takes a half attack away, in the scale where 6 to 10 are
// the halves.
TEST_F(CGameSpriteDerivedStatsTest, TheOffHandAndAPoorProficiencyMapTheAttacks)
{
    // Every class gets proficiency attacks: an unknown weapon (rank 0) of a
    // level-1 creature costs a half attack, a known one (rank 1) nothing.
    Table("CLSWPBON", datakit::TwoDAWriter("1").Columns({"GETS_PROF_APR"}));
    Table("WSPATCK", datakit::TwoDAWriter("0").Columns({"1"}).Row("0", {"-1"}).Row("1", {"0"}));
    datakit::ItemFileData dagger;
    dagger.itemType = 16;
    dagger.proficiency = 90; // a class of its own the creature has no rank in
    dagger.abilities.emplace_back();
    dagger.abilities.back().type = 1;
    Item("DAGGER", dagger);
    const struct {
        uint8_t attacks;
        const char* main;
        bool offHand;
        int16_t after;
    } cases[] = {{5, "SWORD", true, 5}, {6, "SWORD", true, 7}, {10, "SWORD", true, 5}, {1, "DAGGER", false, 7},
                 {1, "SWORD", false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.attacks) << " with " << c.main << (c.offHand ? " and a sword" : ""));
        CreatureFile file = StandInFile();
        file.klass = 2;
        file.attacks = c.attacks;
        CGameSprite& sprite = Creature(file);
        sprite.m_items[35] = new CItem(CResRef(c.main));
        sprite.SetSelectedWeapon(35, 0);
        if (c.offHand) {
            delete sprite.m_items[CGameSprite::kSlotOffHand];
            sprite.m_items[CGameSprite::kSlotOffHand] = new CItem(CResRef("SWORD"));
        }
        Rebuild(sprite);
        EXPECT_EQ(sprite.m_derivedStats.m_attacks, c.after);
    }
}

// Drink wears off by the constitution's hourly rate only in the last ten
// updates of each hour; while it lasts its table adds luck, with the
// icon, and morale kept within 0 to 20.
TEST_F(CGameSpriteDerivedStatsTest, IntoxicationWearsOffAtTheHoursEndAndShiftsLuckAndMorale)
{
    datakit::TwoDAWriter con("0");
    con.Columns({"A", "PER_HOUR", "C"});
    for (int row = 1; row <= 25; ++row)
        con.Row(std::to_string(row), {"0", row == 10 ? "3" : "1", "0"});
    Table("IntoxCON", con);
    Table("INTOXMOD", datakit::TwoDAWriter("0").Columns({"LUCK", "MORALE"}).Row("10", {"-2", "5"}));
    const struct {
        uint32_t update;
        uint8_t intoxication, morale;
        uint8_t intoxicationAfter, moraleAfter;
        int16_t luck;
    } cases[] = {
        {4489, 10, 10, 10, 15, -2}, {4490, 10, 10, 7, 15, -2}, {4499, 10, 18, 7, 20, -2},
        {9000 + 4495, 10, 10, 7, 15, -2}, {4500, 10, 10, 10, 15, -2}, {4495, 2, 10, 0, 10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "update " << c.update << ", drink " << int(c.intoxication));
        CGameSprite& sprite = Creature();
        sprite.SetIntoxication(c.intoxication);
        sprite.m_baseStats.m_morale = c.morale;
        sprite.m_nUpdateCount = c.update;
        Rebuild(sprite);
        EXPECT_EQ(sprite.GetIntoxication(), c.intoxicationAfter);
        EXPECT_EQ(sprite.m_baseStats.m_morale, c.moraleAfter);
        EXPECT_EQ(sprite.m_derivedStats.m_luck, c.luck);
        EXPECT_EQ(sprite.HasPortraitIcon(5), c.luck != 0);
    }
}

// Experience enough for a new level is announced once, not again on the
// next pass; a dead creature or one under a timed level drain hears
// nothing, and reaching the level lets the next gain be announced.
TEST_F(CGameSpriteDerivedStatsTest, ALevelGainIsAnnouncedOncePerGain)
{
    Table("XPLevel", datakit::TwoDAWriter("-1").Columns({"1", "2", "3"}).Row("FIGHTER", {"0", "2000", "4000"}));
    Table("xpcap", datakit::TwoDAWriter("0").Columns({"VALUE"}).Row("FIGHTER", {"1000000"}));
    const struct {
        const char* what;
        uint32_t state;
        bool drained;
        int32_t feedback;
    } cases[] = {{"alive", 0, false, 21}, {"dead", CGameSprite::kStateDead, false, -1}, {"drained", 0, true, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CreatureFile file = StandInFile();
        file.klass = 2;
        file.xp = 2500;
        file.state = c.state;
        CGameSprite& sprite = Member(file);
        if (c.drained) {
            auto* drain = new CGameEffect(216, 1, 0);
            drain->m_duration = 1000; // seconds, far beyond the test
            sprite.m_timedEffectList.AddEffect(drain);
        }
        sprite.m_nLastFeedback = -1;
        sprite.m_bLevelUpAnnounced = 0;
        Rebuild(sprite);
        EXPECT_EQ(sprite.m_nLastFeedback, c.feedback);
        sprite.m_nLastFeedback = -1;
        Rebuild(sprite);
        EXPECT_EQ(sprite.m_nLastFeedback, -1) << "said once";
    }
    // Once the level is taken, the next gain is announced again.
    CreatureFile file = StandInFile();
    file.klass = 2;
    file.xp = 2500;
    CGameSprite& sprite = Member(file);
    Rebuild(sprite);
    sprite.m_baseStats.m_level[0] = 2;
    Rebuild(sprite);
    sprite.m_baseStats.m_xp = 4500;
    sprite.m_nLastFeedback = -1;
    Rebuild(sprite);
    EXPECT_EQ(sprite.m_nLastFeedback, 21);
}

// In a session another machine's creature is left to that machine; the
// host runs only the creatures no player controls.
TEST_F(CGameSpriteDerivedStatsTest, ASessionRunsAPassOnlyWhereTheCreatureIsControlled)
{
    const struct {
        bool session, host;
        int32_t controller; // the local player's id is 0
        int32_t result;
    } cases[] = {{false, false, 7, 1}, {true, false, 0, 1}, {true, false, 7, 0},
                 {true, false, -1, 0}, {true, true, -1, 1}, {true, true, 7, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.session ? (c.host ? "host" : "client") : "alone") << ", controller "
                                        << c.controller);
        CGameSprite& sprite = Creature();
        auto* probe = new CProbeEffect();
        sprite.m_equipedEffectList.AddEffect(probe);
        sprite.m_controllerPlayer = c.controller;
        m_app->m_network.m_nSessionState = c.session ? 1 : 0;
        m_app->m_network.m_bHosting = c.host ? 1 : 0;
        ASSERT_EQ(m_app->m_network.GetLocalPlayerID(), 0u);
        EXPECT_EQ(Rebuild(sprite), c.result);
        EXPECT_EQ(probe->m_applied, c.result);
        m_app->m_network.m_nSessionState = 0;
        m_app->m_network.m_bHosting = 0;
    }
}
