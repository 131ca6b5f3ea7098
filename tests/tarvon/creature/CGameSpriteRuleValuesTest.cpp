// The small rule values of a creature through the real application: the
// turning level, the backstab multiplier's block, the concentration test
// with scripted rolls, the kit test, favourite spells, portrait icons and
// effects removed by their source.

#include "tarvon/creature/CCreatureStatistics.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/rules/CSpell.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tools/datakit/ItemFileWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using datakit::CreatureFile;

namespace {

class CGameSpriteRuleValuesTest : public CreatureAppTest {
protected:
    CGameSprite& Creature(uint8_t klass, uint8_t level, uint32_t kit = 0)
    {
        CreatureFile file;
        file.klass = klass;
        file.levels = {level, 0, 0};
        file.kit = kit;
        CGameSprite* sprite = Build(file);
        EXPECT_NE(sprite, nullptr);
        return *sprite;
    }
    // The roll of ((r & 0x7FFF) x 5) >> 13 that gives a number 0 to 19.
    static int RollOf(int value) { return (value * 8192 + 4) / 5; }
};

} // namespace

TEST_F(CGameSpriteRuleValuesTest, TurningLevelAndTheBackstabBlock)
{
    datakit::TwoDAWriter backstab("0");
    backstab.Columns({"1", "2", "3", "4", "5", "6", "7", "8", "9"});
    backstab.Row("THIEF", {"2", "2", "2", "2", "3", "3", "3", "3", "4"});
    Table("BACKSTAB", backstab);
    Game();
    const struct {
        uint8_t klass, level;
        int16_t turning;
    } turning[] = {{6, 1, 0}, {6, 2, 0}, {6, 3, 1}, {6, 9, 7}, {3, 5, 5}, {2, 9, 0}};
    for (const auto& k : turning)
        EXPECT_EQ(Creature(k.klass, k.level).GetTurnUndeadLevel(), k.turning) << int(k.klass) << "/" << int(k.level);

    // The pass stores it; the backstab multiplier reads the block being
    // built even while the other block is in force.
    CGameSprite& paladin = Creature(6, 9);
    paladin.m_bStatsChanged = 1;
    paladin.RefreshDerivedStats(1);
    EXPECT_EQ(paladin.m_derivedStats.m_turnUndeadLevel, 7);
    CGameSprite& thief = Creature(4, 9);
    EXPECT_EQ(thief.GetBackstabMultiplier(), 4);
    thief.m_previousStats = thief.m_derivedStats;
    thief.m_previousStats.m_level1 = 1;
    thief.m_bUseCurrentStats = 0;
    EXPECT_EQ(thief.GetBackstabMultiplier(), 4);
    thief.m_derivedStats.m_level1 = 5;
    EXPECT_EQ(thief.GetBackstabMultiplier(), 3);
    thief.m_bUseCurrentStats = 1;
}

TEST_F(CGameSpriteRuleValuesTest, ConcentrationByModeRollAndSpellLevel)
{
    datakit::SpellFileData third;
    third.level = 3;
    Override("SPWI301.spl", datakit::SpellFile(third));
    Game();
    CGameSprite& caster = Creature(1, 5);
    caster.m_derivedStats.m_constitution = 10;
    caster.m_derivedStats.m_luck = 5;
    caster.m_nReceivedValue = 10;
    CSpell spell(CResRef("SPWI301"));
    const struct {
        int32_t mode;
        bool casting;
        int roll;
        bool broken;
    } cases[] = {
        // Constitution 10 (term 0) against the fixed 15 plus the level.
        {2, false, 15, false}, {2, false, 16, true}, {2, true, 18, false}, {2, true, 19, true},
        // Luck 5 against the damage received (10).
        {1, false, 5, false},  {1, false, 6, true},  {3, true, 13, false}, {3, true, 14, true},
        // Constitution against the damage received.
        {0, false, 0, true},
    };
    for (const auto& k : cases) {
        Game().m_ruleTables.m_nConcentration = k.mode;
        // The spell in hand is the creature's own; the test lends it one.
        caster.m_pSpellInHand = k.casting ? &spell : nullptr;
        Rand({RollOf(k.roll), 0});
        EXPECT_EQ(caster.IsConcentrationBroken(), k.broken) << k.mode << "/" << k.casting << "/" << k.roll;
    }
    caster.m_pSpellInHand = nullptr;
}

TEST_F(CGameSpriteRuleValuesTest, KitBitsFavouritesIconsAndEffectsBySource)
{
    Game();
    const struct {
        uint32_t kit;
        bool bits;
    } kits[] = {{0x40, true}, {0x80000000u, true}, {0x2000, true}, {0x20, false}, {0, false}, {0x4000, false}};
    for (const auto& k : kits)
        EXPECT_EQ(Creature(1, 1, k.kit).HasKitBits(), k.bits) << std::hex << k.kit;

    // Favourite spells: the held name counts on; a new one takes the
    // earliest of the least used; counts stop at 32767.
    CCreatureStatistics statistics;
    statistics.CountSpellUse(CResRef("A"));
    EXPECT_TRUE(statistics.m_favouriteSpells[0].m_name == "A");
    EXPECT_EQ(statistics.m_favouriteSpells[0].m_nUses, 1);
    statistics.CountSpellUse(CResRef("A"));
    EXPECT_EQ(statistics.m_favouriteSpells[0].m_nUses, 2);
    for (const char* name : {"B", "C", "D"})
        statistics.CountSpellUse(CResRef(name));
    statistics.CountSpellUse(CResRef("C"));
    statistics.CountSpellUse(CResRef("E"));
    EXPECT_TRUE(statistics.m_favouriteSpells[1].m_name == "E");
    EXPECT_EQ(statistics.m_favouriteSpells[1].m_nUses, 1);
    for (auto& favourite : statistics.m_favouriteSpells)
        favourite.m_nUses = 32767;
    statistics.CountSpellUse(CResRef("F"));
    statistics.CountSpellUse(CResRef("A"));
    for (const auto& favourite : statistics.m_favouriteSpells) {
        EXPECT_FALSE(favourite.m_name == "F");
        EXPECT_EQ(favourite.m_nUses, 32767);
    }

    // Every portrait icon of the id goes; an unknown id changes nothing.
    CGameSprite& sprite = Creature(1, 1);
    for (int32_t id : {41, 8, 41, 38}) {
        CGameSprite::CPortraitIcon icon;
        icon.m_id = id;
        sprite.m_portraitIcons.push_back(icon);
    }
    sprite.RemovePortraitIcons(99);
    EXPECT_EQ(sprite.m_portraitIcons.size(), 4u);
    sprite.RemovePortraitIcons(41);
    ASSERT_EQ(sprite.m_portraitIcons.size(), 2u);
    EXPECT_EQ(sprite.m_portraitIcons[0].m_id, 8);
    EXPECT_EQ(sprite.m_portraitIcons[1].m_id, 38);

    // Effects of the source go from both lists, but the one each list is
    // handling stays.
    auto effect = [](const char* source) {
        auto* made = new CGameEffect(0, 0, 0);
        made->m_sourceRes = CResRef(source);
        return made;
    };
    for (CGameEffectList* list : {&sprite.m_timedEffectList, &sprite.m_equipedEffectList}) {
        list->AddEffect(effect("SPCL322"));
        list->AddEffect(effect("OTHER"));
        list->AddEffect(effect("SPCL322"));
    }
    sprite.m_timedEffectList.m_posCurrent = sprite.m_timedEffectList.GetTailPosition();
    sprite.RemoveEffectsBySource(CResRef("SPCL322"));
    sprite.m_timedEffectList.m_posCurrent = nullptr;
    auto sources = [](CGameEffectList& list) {
        std::vector<std::string> names;
        for (POSITION at = list.GetHeadPosition(); at;)
            names.push_back(list.GetNext(at)->m_sourceRes.GetResRefStr().GetString());
        return names;
    };
    EXPECT_EQ(sources(sprite.m_timedEffectList), (std::vector<std::string>{"OTHER", "SPCL322"}));
    EXPECT_EQ(sources(sprite.m_equipedEffectList), (std::vector<std::string>{"OTHER"}));
}
