// The protective-state effects on creatures of the real application:
// mirror images, stone skins, sanctuary, the globes, entanglement, grease
// and the web with their overlays, and the sight and detection effects.

#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/anim/CGameAnimationTypeStandIn.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/projectiles/CVEFVidCell.h"
#include "tarvon/projectiles/CVisualEffect.h"
#include "tests/tarvon/effects/ConditionFixture.h"

#include <memory>

namespace {

using ProtectionEffectsTest = ConditionTest;

TEST_F(ProtectionEffectsTest, MirrorImagesByCasterLevel)
{
    struct Row {
        int32_t casterLevel;
        int16_t bonus;
        int32_t images;
    };
    const Row rows[] = {{1, 0, 2}, {18, 0, 8}, {30, 0, 8}, {3, 2, 5}, {1, -9, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.casterLevel);
        CGameSprite* creature = Monster();
        creature->m_baseStats.m_hitPoints = 20;
        CGameEffect* maker = Make({119, 0, 0, 0, 45});
        maker->m_casterLevel = row.casterLevel;
        maker->m_school = 3;
        creature->m_derivedStats.m_castingLevelBonusArcane = row.bonus;
        DropPosted();
        maker->ApplyEffect(creature);
        EXPECT_EQ(maker->m_done, 1);
        const auto handed = HandedOver();
        ASSERT_EQ(handed.size(), 1u);
        EXPECT_EQ(handed[0]->m_effectId, 159);
        EXPECT_EQ(handed[0]->m_effectAmount, row.images);
        EXPECT_EQ(handed[0]->m_duration, 45u);
        EXPECT_EQ(handed[0]->m_casterLevel, row.casterLevel);
        EXPECT_EQ(handed[0]->m_school, 3);
        EXPECT_EQ(handed[0]->m_sourceId, creature->m_id);
        delete maker;
    }
}

TEST_F(ProtectionEffectsTest, TheImagesShowTheirNumberAndEndAtNone)
{
    CGameSprite* creature = Monster();
    CGameEffect* run = Give(*creature, {159, 3});
    Pass(*creature);
    EXPECT_NE(creature->m_derivedStats.m_stateFlags & 0x40000000, 0u);
    EXPECT_EQ(Overlay(3), std::vector<int>{3});
    RunPosted();
    EXPECT_EQ(creature->m_nMirrorImageCount, 3);
    // Shown already: nothing more until the statistics have settled once.
    Pass(*creature);
    EXPECT_TRUE(Overlay(3).empty());
    // The upkeep's pass settles them; every pass after it repeats the
    // number.
    Upkeep(*creature);
    EXPECT_TRUE(Overlay(3).empty());
    EXPECT_EQ(creature->m_bStatsReady, 1);
    Pass(*creature);
    EXPECT_EQ(Overlay(3), std::vector<int>{3});
    DropPosted();
    // A hit takes one: the next pass shows the new number.
    run->m_effectAmount = 2;
    creature->m_bStatsReady = 0;
    Pass(*creature);
    EXPECT_EQ(Overlay(3), std::vector<int>{2});

    // None from the start: the bit for one pass, and done.
    CGameSprite* empty = Monster();
    Give(*empty, {159, 0});
    Pass(*empty);
    EXPECT_NE(empty->m_derivedStats.m_stateFlags & 0x40000000, 0u);
    EXPECT_EQ(Count(*empty, 159), 0);
    Pass(*empty);
    EXPECT_EQ(empty->m_derivedStats.m_stateFlags & 0x40000000, 0u);
}

TEST_F(ProtectionEffectsTest, StoneSkinsRollOnceAndTurnTheCreatureToStone)
{
    CGameSprite* creature = Monster();
    // Low 15 bits 0x7FFF: the die shows 4.
    Rand({0x7FFF});
    CGameEffect* skins = Give(*creature, {218, 2, 1, 0, 60, 0, 1, 4});
    EXPECT_EQ(skins->m_numDice, 1);
    EXPECT_EQ(skins->m_diceSize, 4);
    Pass(*creature);
    EXPECT_EQ(skins->m_effectAmount, 6);
    EXPECT_EQ(creature->m_derivedStats.GetStat(88), 6);
    EXPECT_TRUE(creature->HasPortraitIcon(80));
    EXPECT_EQ(creature->m_bColorRangesChanged, 1);
    int stone = 0;
    for (POSITION at = creature->m_derivedStats.m_colorRanges.GetHeadPosition(); at;) {
        const CColorRange* range = creature->m_derivedStats.m_colorRanges.GetNext(at);
        EXPECT_EQ(range->m_color, 72);
        EXPECT_EQ(range->m_location, stone);
        ++stone;
    }
    EXPECT_EQ(stone, 7);

    // The saved record is not rolled again.
    Rand({0});
    std::unique_ptr<CGameEffect> saved(CGameEffect::CreateFromEffectRecord(*skins));
    CGameSprite* reloaded = Monster();
    reloaded->AddEffect(saved.release(), 1, 1, 0);
    Pass(*reloaded);
    EXPECT_EQ(reloaded->m_derivedStats.GetStat(88), 6);

    // The lowest roll gives 3.
    CGameSprite* other = Monster();
    Rand({0});
    Give(*other, {218, 2, 1, 0, 60, 0, 1, 4});
    Pass(*other);
    EXPECT_EQ(other->m_derivedStats.GetStat(88), 3);

    // Taken away: the sound and the plain colours at the next pass.
    DropPosted();
    creature->m_bColorRangesChanged = 0;
    creature->m_timedEffectList.RemoveAllOfType(creature, 218, nullptr);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"EFF_E02"});
    EXPECT_EQ(creature->m_bColorRangesChanged, 1);
}

TEST_F(ProtectionEffectsTest, StoneSkinEdges)
{
    // param2 0: the dice fields are level bounds, nothing is rolled; no
    // skins end the effect at once, without an icon.
    CGameSprite* creature = Monster();
    Give(*creature, {218, 0, 0, 0, 60, 0, 1, 4});
    Pass(*creature);
    EXPECT_EQ(creature->m_derivedStats.GetStat(88), 0);
    EXPECT_EQ(Count(*creature, 218), 0);
    EXPECT_FALSE(creature->HasPortraitIcon(80));

    // The golem's skins: their own statistic, the icon, never rolled.
    CGameSprite* golem = Monster();
    Give(*golem, {314, 5, 1, 0, 60, 7, 3, 6});
    Pass(*golem);
    EXPECT_EQ(golem->m_derivedStats.GetStat(199), 5);
    EXPECT_EQ(golem->m_derivedStats.GetStat(88), 0);
    EXPECT_TRUE(golem->HasPortraitIcon(80));
    EXPECT_FALSE(golem->HasPortraitIcon(7));

    // More than 255 dice count as 255.
    CGameSprite* many = Monster();
    Rand({0});
    Give(*many, {218, 0, 1, 0, 60, 0, 300, 4});
    Pass(*many);
    EXPECT_EQ(many->m_derivedStats.GetStat(88), 255);

    // The body is told the stone colour on its seven ranges.
    datakit::CreatureFile body = StandInFile();
    body.ea = 255;
    CGameSprite* statue = Standing(body);
    auto* standIn = dynamic_cast<CGameAnimationTypeStandIn*>(statue->m_pAnimation);
    ASSERT_NE(standIn, nullptr);
    Give(*statue, {218, 1, 0});
    Pass(*statue);
    for (uint8_t gradient : standIn->m_colorRanges)
        EXPECT_EQ(gradient, 72);

    // A body without colour ranges keeps its colours.
    datakit::CreatureFile plain;
    plain.ea = 255;
    plain.animation = 0x3000;
    CGameSprite* tunnek = Standing(plain);
    ASSERT_NE(tunnek->m_pAnimation, nullptr);
    ASSERT_EQ(tunnek->m_pAnimation->IsFalseColor(), 0);
    Give(*tunnek, {218, 2, 0});
    Pass(*tunnek);
    EXPECT_EQ(tunnek->m_derivedStats.GetStat(88), 2);
    EXPECT_EQ(tunnek->m_derivedStats.m_colorRanges.GetCount(), 0);
}

TEST_F(ProtectionEffectsTest, SanctuaryGlowsAndShowsItsOverlay)
{
    CGameSprite* creature = Monster();
    Give(*creature, {153});
    Pass(*creature);
    EXPECT_EQ(creature->m_derivedStats.GetStat(63), 1);
    EXPECT_EQ(creature->m_bColorsChanged, 1);
    std::vector<int> locations;
    for (POSITION at = creature->m_derivedStats.m_colorEffects.GetHeadPosition(); at;) {
        const CColorEffect* glow = creature->m_derivedStats.m_colorEffects.GetNext(at);
        EXPECT_EQ(glow->m_color, 0xA57200u);
        EXPECT_EQ(glow->m_kind, 1);
        EXPECT_EQ(glow->m_parameter, 1u);
        locations.push_back(glow->m_location);
    }
    std::vector<int> expected;
    for (int layer : {0, 16, 32, 48})
        for (int range = 0; range < 7; ++range)
            expected.push_back(layer + range);
    EXPECT_EQ(locations, expected);
    EXPECT_EQ(Overlay(4), std::vector<int>{1});
    RunPosted();
    EXPECT_EQ(creature->m_bSanctuary, 1);

    // Dispelled: the statistic goes and the creature switches the overlay
    // off.
    DropPosted();
    Apply(*creature, {160});
    EXPECT_EQ(Count(*creature, 153), 0);
    EXPECT_EQ(creature->m_derivedStats.GetStat(63), 0);
    EXPECT_EQ(Overlay(4), std::vector<int>{0});
}

// The cell animations hanging on the creature's visual effect.
std::vector<std::string> AttachedCellNames(CGameSprite& creature)
{
    std::vector<std::string> names;
    CVisualEffect* visual = creature.GetVisualEffect();
    if (visual == nullptr)
        return names;
    for (POSITION at = visual->GetCells().GetHeadPosition(); at;) {
        CGameObject* object = nullptr;
        GameGetGame()->m_objectRegistry.GetShared(uint32_t(visual->GetCells().GetNext(at)), &object);
        if (auto* cell = dynamic_cast<CVEFVidCell*>(object))
            names.push_back(CResRef(reinterpret_cast<const uint8_t*>(cell->m_animation)).GetResRefStr().GetString());
    }
    return names;
}

TEST_F(ProtectionEffectsTest, WithParam2TheVisualIsAttachedInstead)
{
    for (int32_t opcode : {153, 154, 155, 156, 157, 158}) {
        SCOPED_TRACE(opcode);
        CGameSprite* creature = Monster();
        CGameEffect* effect = Make({opcode, 0, 1});
        effect->m_res = CResRef("SPGLOBE");
        creature->AddEffect(effect, 1, 1, 0);
        Pass(*creature);
        Upkeep(*creature);
        EXPECT_EQ(AttachedCellNames(*creature), std::vector<std::string>{"SPGLOBE"});
        for (uint8_t kind : {4, 5, 6, 7})
            EXPECT_FALSE(std::count(Overlay(kind).begin(), Overlay(kind).end(), 1)) << int(kind);
        EXPECT_EQ(creature->m_derivedStats.m_colorEffects.GetCount(), 0);
    }
    // An invalid name attaches nothing; the statistic is set all the same.
    CGameSprite* creature = Monster();
    Give(*creature, {155, 0, 1});
    Pass(*creature);
    EXPECT_TRUE(AttachedCellNames(*creature).empty());
    EXPECT_EQ(creature->m_derivedStats.GetStat(64), 1);
}

TEST_F(ProtectionEffectsTest, GlobesAndTheWebSetTheirStatistics)
{
    struct Row {
        int32_t opcode;
        int32_t stat;
        uint8_t overlay;
    };
    const Row rows[] = {{155, 64, 5}, {156, 65, 6}, {157, 67, 7}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.opcode);
        CGameSprite* creature = Monster();
        Give(*creature, {row.opcode});
        Pass(*creature);
        EXPECT_EQ(creature->m_derivedStats.GetStat(row.stat), 1);
        EXPECT_EQ(Overlay(row.overlay), std::vector<int>{1});
        EXPECT_EQ(Count(*creature, row.opcode), 1);
    }
    CGameSprite* webbed = Monster();
    Give(*webbed, {157});
    Pass(*webbed);
    EXPECT_EQ(webbed->m_derivedStats.GetStat(58), 1);
    EXPECT_NE(webbed->m_derivedStats.m_stateFlags & 0x20, 0u);
    // The shield globe leaves the dead.
    CGameSprite* dead = Monster();
    dead->m_baseStats.m_generalState |= 0x800;
    Give(*dead, {156});
    Pass(*dead);
    EXPECT_EQ(dead->m_derivedStats.GetStat(65), 0);
    EXPECT_EQ(Count(*dead, 156), 0);
}

TEST_F(ProtectionEffectsTest, EntanglementAndGreaseExcludeEachOther)
{
    CGameSprite* creature = Monster();
    Give(*creature, {154});
    Give(*creature, {158});
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        DropPosted();
        Upkeep(*creature);
        // Grease is stepped later and is in force.
        EXPECT_EQ(creature->m_derivedStats.GetStat(66), 1);
        EXPECT_EQ(creature->m_derivedStats.GetStat(62), 0);
        const std::vector<int> entangle = Overlay(1);
        ASSERT_FALSE(entangle.empty());
        EXPECT_EQ(entangle.back(), 0);
        const std::vector<int> grease = Overlay(8);
        ASSERT_FALSE(grease.empty());
        EXPECT_EQ(grease.back(), 1);
        RunPosted();
        EXPECT_EQ(creature->m_bGreasePool, 1);
        EXPECT_EQ(creature->m_bEntangle, 0);
    }
}

TEST_F(ProtectionEffectsTest, SightAndDetection)
{
    // Infravision off leaves a timed invisibility alone.
    CGameSprite* creature = Monster();
    Give(*creature, {63, 0, 0, 1});
    Give(*creature, {20});
    Pass(*creature);
    ASSERT_NE(creature->m_baseStats.m_generalState & 0x20000, 0u);
    Apply(*creature, {64});
    EXPECT_EQ(creature->m_baseStats.m_generalState & 0x20000, 0u);
    EXPECT_EQ(creature->m_derivedStats.m_stateFlags & 0x20000, 0u);
    EXPECT_NE(creature->m_derivedStats.m_stateFlags & 0x10, 0u);
    EXPECT_EQ(Count(*creature, 20), 1);

    // Non-detection for a while, ended.
    Give(*creature, {69});
    Pass(*creature);
    EXPECT_NE(creature->m_derivedStats.m_stateFlags & 0x200000, 0u);
    Apply(*creature, {70});
    EXPECT_EQ(Count(*creature, 69), 0);
    Pass(*creature);
    EXPECT_EQ(creature->m_derivedStats.m_stateFlags & 0x200000, 0u);

    // See-invisible sets the sight, it does not add.
    CGameSprite* seer = Monster();
    Give(*seer, {193, 0, 5});
    Give(*seer, {193, 0, 0});
    Pass(*seer);
    EXPECT_EQ(seer->m_derivedStats.GetStat(81), 0);

    // Blur: the bit and its overlay, nothing on the dead.
    CGameSprite* blurred = Monster();
    Give(*blurred, {65});
    Pass(*blurred);
    EXPECT_NE(blurred->m_derivedStats.m_stateFlags & 0x20000000, 0u);
    EXPECT_EQ(Overlay(0), std::vector<int>{1});
    CGameSprite* dead = Monster();
    dead->m_baseStats.m_generalState |= 0x800;
    DropPosted();
    Give(*dead, {65});
    Pass(*dead);
    EXPECT_EQ(dead->m_derivedStats.m_stateFlags & 0x20000000, 0u);
    EXPECT_TRUE(Overlay(0).empty());
}

TEST_F(ProtectionEffectsTest, InvisibilityShowsItsOverlayAndImprovedBringsAPlainOne)
{
    Game().m_worldTime.StartTime(); // the clock runs, as in play
    CGameSprite* creature = Monster();
    CGameEffect* improved = Give(*creature, {20, 0, 1});
    EXPECT_EQ(Count(*creature, 20, 0), 1);
    EXPECT_EQ(Count(*creature, 20, 1), 1);
    Pass(*creature);
    EXPECT_EQ(creature->m_derivedStats.m_stateFlags & 0x400010, 0x400010u);
    EXPECT_EQ(Overlay(9), std::vector<int>{1});
    EXPECT_EQ(Overlay(2), std::vector<int>{1});
    RunPosted();
    EXPECT_EQ(creature->m_bInvisibleShown, 1);
    DropPosted();
    Pass(*creature);
    EXPECT_TRUE(Overlay(2).empty());
    // Permanent, it stays on its list.
    improved->m_durationType = CGameEffect::kTimingPermanent;
    Pass(*creature);
    EXPECT_TRUE(Listed(*creature, improved));
    EXPECT_NE(creature->m_baseStats.m_generalState & 0x400000, 0u);
}

} // namespace
