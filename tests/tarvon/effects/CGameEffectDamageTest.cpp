// The damage effect on creatures standing in an area: the roll, the
// percentages, resistances and difficulty, the modes, the deaths it makes
// by type, the early ends, images and stone skins, the drains, the sounds,
// visuals and triggers, and the feedback lines.

#include "pellix/base/PellixRandom.h"
#include "tarvon/creature/CGameSpriteOverlays.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageSound.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/script/CAITrigger.h"
#include "tests/tarvon/effects/DamageFixture.h"
#include "tools/datakit/ItemFileWriter.h"

namespace {

using CGameEffectDamageTest = DamageTest;

constexpr uint32_t kFire = CGameEffectDamage::kFire;
constexpr uint32_t kCrushing = CGameEffectDamage::kCrushing;
constexpr uint32_t kPiercing = CGameEffectDamage::kPiercing;
constexpr uint32_t kPoison = CGameEffectDamage::kPoison;

// Rand scripts the random draws in order, so each total can be worked out by hand: draws 0, 5 and
// 3 on six-sided dice give 1 + 6 + 4 = 11, the flat 2 makes 13, and 100 falls to 87. ApplyEffect
// writes the rolled total back to m_effectAmount, which is why the tests read the damage dealt
// from the effect itself.
TEST_F(CGameEffectDamageTest, DiceAreRolledWithLuckAndParam1KeepsTheResult)
{
    CGameSprite* victim = Monster(100, 100);
    ASSERT_NE(victim, nullptr);
    // Three dice of 6: rand() % 6 + luck bias, each plus 1.
    Rand({0, 5, 3});
    // The helper's arguments run amount, type, mode, source id, special flags, number of dice and
    // die size; a source id of -1 stands for no source creature.
    CGameEffectDamage* hit = Damage(2, kCrushing, 0, -1, 0, 3, 6);
    EXPECT_EQ(hit->ApplyEffect(victim), 1);
    EXPECT_EQ(hit->m_effectAmount, 2 + 1 + 6 + 4);
    EXPECT_EQ(HitPoints(*victim), 100 - 13);
    EXPECT_EQ(hit->m_done, 1);
    // Luck 2 biases each die up, held at the size.
    victim->m_previousStats.m_luck = 2;
    // With luck 2 taken from m_previousStats, draw 0 stays at 0 and counts 1, while draw 5 drops
    // to 3 and counts 4. The total is therefore 5, where the same draws without luck would give 7.
    Rand({0, 5});
    CGameEffectDamage* lucky = Damage(0, kCrushing, 0, -1, 0, 2, 6);
    lucky->ApplyEffect(victim);
    EXPECT_EQ(lucky->m_effectAmount, (0 + 1) + (5 - 2 + 1)) << "the bias is -luck, held at 0";
    // Dice of size 0 add 1 each; counts above 255 count as 255.
    CGameEffectDamage* flat = Damage(0, kCrushing, 0, -1, 0, 4, 0);
    flat->ApplyEffect(victim);
    EXPECT_EQ(flat->m_effectAmount, 4);
    CGameEffectDamage* many = Damage(0, kCrushing, 0, -1, 0, 1000, 0);
    // The count is written straight into the field, so 1000 is surely what ApplyEffect sees,
    // whatever the helper did with its argument. At one point per die the clamp shows directly as
    // a total of 255.
    many->m_numDice = 1000;
    many->ApplyEffect(victim);
    EXPECT_EQ(many->m_effectAmount, 255);
}

TEST_F(CGameEffectDamageTest, ModeZeroAdjustments)
{
    Game().m_worldTime.StartTime(); // the clock runs, as in play
    CGameSprite* source = Monster(50, 50);
    ASSERT_NE(source, nullptr);
    // The inputs come first and the last three fields are the expected results: the amount left in
    // m_effectAmount, the hit points afterwards and the spell disruption flag. Difficulty is a
    // signed percentage added to the damage, so 100 doubles it.
    struct Row {
        const char* name;
        bool member;
        int16_t hp, maximum;
        int32_t amount;
        int16_t bonusAll, bonusFire;
        int16_t resistFire;
        int32_t difficulty;
        int32_t suppress;
        uint32_t saveType;
        int32_t dealt;
        int32_t hpAfter;
        uint8_t disrupted;
    };
    // The percentages apply one after the other: 10 with +50% is 15, and +20% of that gives 18,
    // where a summed 70% would give 17. Above 100 resistance the damage turns negative, so 150
    // makes 10 into -5 and heals to 105 of 100. At 99 one point of 100 still lands, which is
    // enough to disrupt. The member with 12 hit points has the dealt amount itself cut from 20 to
    // 11, not just the hit points held. Easy turns 9 into 5, since the half point goes to the
    // damage.
    const Row rows[] = {
        {"bonus all then fire", false, 100, 100, 10, 50, 20, 0, 0, 0, 0, 18, 82, 1},
        {"resistance 100", false, 100, 100, 10, 0, 0, 100, 0, 0, 0, 0, 100, 0},
        {"resistance 150 heals past the maximum", false, 100, 100, 10, 0, 0, 150, 0, 0, 0, -5, 105, 0},
        {"resistance 99 still disrupts", false, 100, 100, 100, 0, 0, 99, 0, 0, 0, 1, 99, 1},
        {"small member held at 1", true, 12, 12, 20, 0, 0, 0, 0, 0, 0, 11, 1, 1},
        {"small member with suppression dies", true, 12, 12, 20, 0, 0, 0, 0, 1, 0, 20, 0, 1},
        {"difficulty 100 doubles a member's", true, 100, 100, 10, 0, 0, 0, 100, 0, 0, 20, 80, 1},
        {"not a monster's", false, 100, 100, 10, 0, 0, 0, 100, 0, 0, 10, 90, 1},
        {"bit 0x2000000 skips it", true, 100, 100, 10, 0, 0, 0, 100, 0, 0x2000000, 10, 90, 1},
        {"easy halves", true, 100, 100, 9, 0, 0, 0, -50, 0, 0, 5, 95, 1},
    };
    for (const Row& row : rows) {
        // Each row gets a new victim, so hit points and the disruption flag start clean. The
        // source is shared by all rows, which is why both of its bonuses are rewritten every time,
        // zeros included.
        CGameSprite* victim = row.member ? Member(row.hp, row.maximum) : Monster(row.hp, row.maximum);
        ASSERT_NE(victim, nullptr);
        // Index 0 of the bonus array applies to every damage type and index 1 to fire, and they
        // are read from the source, while the resistance below is read from the victim.
        source->m_derivedStats.m_damagePercentBonus[0] = row.bonusAll;
        source->m_derivedStats.m_damagePercentBonus[1] = row.bonusFire;
        victim->m_derivedStats.m_resistFire = row.resistFire;
        Game().GetOptions()->m_nDifficultyMultiplier = row.difficulty;
        Game().GetOptions()->m_bSuppressExtraDifficultyDamage = row.suppress;
        CGameEffectDamage* hit = Damage(row.amount, kFire, 0, source->m_id);
        hit->m_savingThrowType = row.saveType;
        EXPECT_EQ(hit->ApplyEffect(victim), 1) << row.name;
        EXPECT_EQ(hit->m_effectAmount, row.dealt) << row.name;
        EXPECT_EQ(HitPoints(*victim), row.hpAfter) << row.name;
        EXPECT_EQ(victim->m_bSpellDisrupted, row.disrupted) << row.name;
        // Entry 1 of both party arrays goes back to -1 after each row, so that no row starts with
        // the id of an earlier row's member still in place.
        Game().m_characterPortraits[1] = -1;
        Game().m_characters[1] = -1;
    }
}

TEST_F(CGameEffectDamageTest, ASessionUsesTheSessionDifficulty)
{
    CGameSprite* victim = Member(100, 100);
    ASSERT_NE(victim, nullptr);
    // The two multipliers differ on purpose: the ordinary one would leave the damage at 10, so a
    // result of 20 can come only from the session's setting.
    Game().GetOptions()->m_nDifficultyMultiplier = 0;
    Game().GetOptions()->m_nMPDifficultyMultiplier = 100;
    Session(true);
    CGameEffectDamage* hit = Damage(10, kFire);
    hit->ApplyEffect(victim);
    EXPECT_EQ(hit->m_effectAmount, 20);
    Session(false);
}

// The victim has 30 of 40 hit points, so the modes can be told apart. Mode 1 sets the hit points
// to the amount, capped at the maximum: 25 gives 25 and 90 gives 40. Mode 2 works on the current
// value, half of 30 being 15. Mode 3 takes a percentage of the maximum, 30 - 20 = 10. Mode 7
// changes no hit points, yet the effect still returns 1 and disrupts.
TEST_F(CGameEffectDamageTest, TheOtherModes)
{
    struct Row {
        uint32_t mode;
        int32_t amount;
        int16_t hpAfter;
    };
    // Maximum 40, current 30.
    const Row rows[] = {{1, 25, 25}, {1, 90, 40}, {2, 50, 15}, {3, 50, 10}, {7, 50, 30}};
    for (const Row& row : rows) {
        CGameSprite* victim = Monster(30, 40);
        ASSERT_NE(victim, nullptr);
        CGameEffectDamage* hit = Damage(row.amount, kCrushing, row.mode);
        EXPECT_EQ(hit->ApplyEffect(victim), 1);
        EXPECT_EQ(HitPoints(*victim), row.hpAfter) << row.mode << " " << row.amount;
        // Every mode but 0 disrupts a spell whatever the resistance.
        EXPECT_EQ(victim->m_bSpellDisrupted, 1);
    }
}

TEST_F(CGameEffectDamageTest, AHugeHitHoldsTheHitPointsAtTheFieldsEnd)
{
    Game().m_worldTime.StartTime(); // the clock runs, as in play
    CGameSprite* victim = Monster(10, 10);
    ASSERT_NE(victim, nullptr);
    // 10 - 70000 is -69990, which does not fit in 16 bits and would wrap to -4454 if it were
    // simply cut down. The result has to be clamped before it is stored.
    Damage(70000, kCrushing)->ApplyEffect(victim);
    EXPECT_EQ(HitPoints(*victim), -32768);
    // The creature's own hit point field must agree with the value the helper reads, so the clamp
    // has to reach both.
    EXPECT_EQ(victim->m_nHitPoints, -32768);
}

TEST_F(CGameEffectDamageTest, DeathsByType)
{
    Game().m_worldTime.StartTime(); // the clock runs, as in play
    // The kind is that of the death effect waiting in the victim's list. A kind of 0 is a real
    // death, distinct from -1, which means that no death was queued.
    struct Row {
        const char* name;
        bool member;
        int16_t hp;
        int32_t amount;
        uint32_t type;
        int16_t hpAfter;
        int32_t kind; // -1 none
    };
    // The rows sit on both sides of each threshold. Fire makes its own kind of death from -6 down
    // and an ordinary one, kind 4, at -5; crushing needs -9 and is still ordinary at -8. A member
    // taken to -8 is put back to 0 and dies the ordinary way, but at -20 the value stays and the
    // fire death is used. Acid at -6 and a type outside the known ones both queue kind 0.
    const Row rows[] = {
        {"member to -8 by fire", true, 2, 10, kFire, 0, 4},
        {"member to -20 by fire", true, 2, 22, kFire, -20, 1},
        {"monster to -6 by fire", false, 2, 8, kFire, -6, 1},
        {"monster to -5 by fire", false, 2, 7, kFire, -5, 4},
        {"crushing at -9", false, 1, 10, kCrushing, -9, 8},
        {"crushing at -8", false, 1, 9, kCrushing, -8, 4},
        {"cold at -6", false, 1, 7, CGameEffectDamage::kCold, -6, 32},
        {"electricity at -6", false, 1, 7, CGameEffectDamage::kElectricity, -6, 256},
        {"acid at -6", false, 1, 7, CGameEffectDamage::kAcid, -6, 0},
        {"magic always normal", false, 1, 9, CGameEffectDamage::kMagic, -8, 4},
        {"poison always normal", false, 1, 9, kPoison, -8, 4},
        {"magic fire at -6", false, 1, 7, CGameEffectDamage::kMagicFire, -6, 1},
        {"no type", false, 1, 3, 0x30000, -2, 0},
        {"alive", false, 10, 3, kFire, 7, -1},
    };
    for (const Row& row : rows) {
        CGameSprite* victim = row.member ? Member(row.hp, 20) : Monster(row.hp, 20);
        ASSERT_NE(victim, nullptr);
        // The death is queued by ApplyEffect and read straight from the list below, with no list
        // pass in between that would carry it out.
        Damage(row.amount, row.type)->ApplyEffect(victim);
        EXPECT_EQ(HitPoints(*victim), row.hpAfter) << row.name;
        EXPECT_EQ(QueuedDeathKind(*victim), row.kind) << row.name;
        Game().m_characterPortraits[1] = -1;
        Game().m_characters[1] = -1;
    }
}

TEST_F(CGameEffectDamageTest, ASecondBlowOnTheFallenInTheSamePassMakesNoSecondDeath)
{
    // Two blows land in one pass: the first fells the monster (its death
    // waits in the list), the second still takes hit points but makes no
    // second death, which would count the death and its experience twice.
    Game().m_worldTime.StartTime();
    // The monster goes 3, -2, -7, so the second blow is really subtracted. The member is put back
    // to 0 after the first blow and again after the second, so its hit points alone would not show
    // that a second blow landed.
    const struct {
        const char* name;
        bool member;
        int16_t hpAfter;
    } rows[] = {{"monster", false, -7}, {"member", true, 0}};
    for (const auto& row : rows) {
        CGameSprite* victim = row.member ? Member(3, 20) : Monster(3, 20);
        ASSERT_NE(victim, nullptr);
        Damage(5, kCrushing)->ApplyEffect(victim);
        Damage(5, kCrushing)->ApplyEffect(victim);
        EXPECT_EQ(HitPoints(*victim), row.hpAfter) << row.name;
        int deaths = 0;
        // GetNext returns the current effect and moves the position on, so the loop ends when the
        // position becomes null. Each comparison adds 0 or 1, which counts the death effects
        // instead of merely finding one.
        for (POSITION at = victim->m_timedEffectList.GetHeadPosition(); at;)
            deaths += victim->m_timedEffectList.GetNext(at)->m_effectId == CGameEffectDeath::kOpcode;
        EXPECT_EQ(deaths, 1) << row.name;
        Game().m_characterPortraits[1] = -1;
        Game().m_characters[1] = -1;
    }
}

// Stunning damage that would kill leaves 1 hit point and queues effect 39 in place of a death. Its
// duration depends on the victim: 15 for a member, 60 for a monster.
TEST_F(CGameEffectDamageTest, LethalStunningKnocksOutInstead)
{
    struct Row {
        bool member;
        uint32_t duration;
    };
    for (const Row& row : {Row{true, 15}, Row{false, 60}}) {
        CGameSprite* victim = row.member ? Member(2, 20) : Monster(2, 20);
        ASSERT_NE(victim, nullptr);
        Damage(5, CGameEffectDamage::kStunning)->ApplyEffect(victim);
        EXPECT_EQ(HitPoints(*victim), 1);
        EXPECT_EQ(QueuedDeathKind(*victim), -1);
        const CGameEffect* sleep = victim->m_timedEffectList.FindEffect(39, -1);
        ASSERT_NE(sleep, nullptr);
        EXPECT_EQ(sleep->m_durationInitial, row.duration);
        // The victim is recorded as the source of its own knockout, at its own position, even
        // though the blow here came from no creature.
        EXPECT_EQ(sleep->m_sourceId, victim->m_id);
        EXPECT_EQ(sleep->m_source, victim->m_position);
        Game().m_characterPortraits[1] = -1;
        Game().m_characters[1] = -1;
    }
}

TEST_F(CGameEffectDamageTest, AMinimumHitPointsHoldsAndMakesNoDeath)
{
    CGameSprite* victim = Monster(5, 20);
    ASSERT_NE(victim, nullptr);
    // The floor is read from m_previousStats. 5 - 30 would be -25, deep enough for a fire death,
    // but the hit points are held at 1 before the death is decided, so none is queued.
    victim->m_previousStats.m_minHitPoints = 1;
    Damage(30, kFire)->ApplyEffect(victim);
    EXPECT_EQ(HitPoints(*victim), 1);
    EXPECT_EQ(QueuedDeathKind(*victim), -1);
}

TEST_F(CGameEffectDamageTest, EarlyEnds)
{
    Game().m_worldTime.StartTime(); // the clock runs, as in play
    // In each of these cases the effect finishes without touching the hit points. A petrified or
    // frozen creature still gets its shattering death, while one already dead or destroyed must
    // not get another.
    struct Row {
        const char* name;
        uint32_t state;
        int16_t hp;
        int32_t kind;
    };
    const Row rows[] = {
        {"stone shatters", 0x80, 10, 64},
        {"ice shatters", 0x40, 10, 128},
        {"dead", 0x800, 0, -1},
        {"destroyed", 0, -10, -1},
    };
    for (const Row& row : rows) {
        CGameSprite* victim = Monster(row.hp, 20);
        ASSERT_NE(victim, nullptr);
        // The state goes into the base stats, apart from the last row, where the state is 0 and
        // the -10 hit points alone mark the creature as destroyed.
        victim->m_baseStats.m_generalState = row.state;
        CGameEffectDamage* hit = Damage(5, kFire);
        EXPECT_EQ(hit->ApplyEffect(victim), 1) << row.name;
        EXPECT_EQ(hit->m_done, 1) << row.name;
        EXPECT_EQ(HitPoints(*victim), row.hp) << row.name;
        EXPECT_EQ(QueuedDeathKind(*victim), row.kind) << row.name;
        EXPECT_EQ(hit->m_effectAmount, 5) << row.name << ": nothing was rolled";
    }

    // The guarded resource takes nothing while the game-over countdown runs
    // or a state override's time has run out.
    CGameSprite* victim = Monster(10, 20);
    ASSERT_NE(victim, nullptr);
    Game().m_nGameOverDelay = 10;
    CGameEffectDamage* guarded = Damage(5, kFire);
    guarded->m_sourceRes = CResRef("SPIN823");
    // The guarded effect returns 1 like an ordinary hit although nothing was taken, so the result
    // alone does not tell the two apart; the hit points do.
    EXPECT_EQ(guarded->ApplyEffect(victim), 1);
    EXPECT_EQ(HitPoints(*victim), 10);
    // The control case: the same damage under another resource name goes through during the
    // countdown, so the guard depends on the name and not on the countdown alone.
    CGameEffectDamage* other = Damage(5, kFire);
    other->m_sourceRes = CResRef("SPIN824");
    other->ApplyEffect(victim);
    EXPECT_EQ(HitPoints(*victim), 5);
    // The countdown is cleared first, so that what blocks the next effect can only be the state
    // override.
    Game().m_nGameOverDelay = 0;
    ASSERT_NE(m_app->m_pScreenWorld, nullptr);
    m_app->m_pScreenWorld->m_bStateOverride = 1;
    m_app->m_pScreenWorld->m_nStateOverrideTime = 0;
    CGameEffectDamage* overridden = Damage(1, kFire);
    overridden->m_sourceRes = CResRef("SPIN823");
    overridden->ApplyEffect(victim);
    EXPECT_EQ(HitPoints(*victim), 5);
    // With the override still on but time left, the same resource does its damage again, 5 to 4.
    // The override flag by itself therefore blocks nothing; its time must also have reached 0.
    m_app->m_pScreenWorld->m_nStateOverrideTime = 10;
    CGameEffectDamage* unguarded = Damage(1, kFire);
    unguarded->m_sourceRes = CResRef("SPIN823");
    unguarded->ApplyEffect(victim);
    EXPECT_EQ(HitPoints(*victim), 4);
    m_app->m_pScreenWorld->m_bStateOverride = 0;
}

TEST_F(CGameEffectDamageTest, AMissingSourceEndsTheEffectButStillStopsThePass)
{
    CGameSprite* victim = Monster(10, 20);
    ASSERT_NE(victim, nullptr);
    // Special values 1 to 4 each need the source creature. With id -1 it cannot be found, so the
    // effect marks itself done and returns 0 without dealing damage.
    for (uint32_t special : {1u, 2u, 3u, 4u}) {
        CGameEffectDamage* hit = Damage(5, kFire, 0, -1, special);
        EXPECT_EQ(hit->ApplyEffect(victim), 0) << special;
        EXPECT_EQ(hit->m_done, 1) << special;
        EXPECT_EQ(HitPoints(*victim), 10) << special;
    }
    // A source that does not fight with its fist: nothing, and the effect
    // stays.
    CGameSprite* source = Monster(10, 20);
    ASSERT_NE(source, nullptr);
    // Here the source exists but has another weapon slot selected. The result is again 0, but
    // m_done stays 0, unlike with the missing source, so the effect waits instead of ending.
    source->m_nSelectedWeaponSlot = 35;
    CGameEffectDamage* fist = Damage(5, kFire, 0, source->m_id, 4);
    EXPECT_EQ(fist->ApplyEffect(victim), 0);
    EXPECT_EQ(fist->m_done, 0);
    source->m_nSelectedWeaponSlot = 10;
    // The same effect object is applied a second time once the fist slot is selected, which shows
    // that the refusal left it unused.
    EXPECT_EQ(fist->ApplyEffect(victim), 1);
    EXPECT_EQ(HitPoints(*victim), 5);

    // Through the list as the game steps it: the ended effect leaves and
    // the pass goes on at the next one.
    victim->m_timedEffectList.AddEffect(Damage(5, kFire, 0, -1, 1)->Copy());
    // The 0 from ApplyEffect comes out as false here, while the done mark takes the effect off the
    // list in the same call. A caller that treats false as the end of all processing would leave
    // later effects waiting.
    EXPECT_FALSE(victim->m_timedEffectList.ProcessEffects(victim));
    EXPECT_EQ(victim->m_timedEffectList.FindEffect(12, -1), nullptr);
}

TEST_F(CGameEffectDamageTest, SpecialTwoSwapsTheRoles)
{
    CGameSprite* target = Monster(30, 30);
    CGameSprite* source = Monster(30, 30);
    ASSERT_NE(source, nullptr);
    // The bonus is given to the creature the effect is applied to. With the roles swapped it acts
    // as the attacker, so 5 becomes 10 and the source drops from 30 to 20.
    target->m_derivedStats.m_damagePercentBonus[0] = 100;
    Damage(5, kCrushing, 0, source->m_id, 2)->ApplyEffect(target);
    EXPECT_EQ(HitPoints(*target), 30);
    EXPECT_EQ(HitPoints(*source), 20) << "the source took it, with the target's bonus";
    // The drain goes to the source id: the creature that took the damage.
    const auto drains = Posted<CMessageAddEffect>();
    ASSERT_EQ(drains.size(), 1u);
    EXPECT_EQ(drains[0]->m_targetId, source->m_id);
    // The drain carries the final 10, not the 5 the effect was made with, so it is sent after the
    // bonus has been applied.
    EXPECT_EQ(drains[0]->m_pEffect->m_effectAmount, 10);
}

TEST_F(CGameEffectDamageTest, ImagesAndStoneSkinsTakeTheHit)
{
    CGameSprite* victim = Monster(30, 30);
    ASSERT_NE(victim, nullptr);
    // These are the rolls CheckSave receives from its caller. They are high, yet the checks with
    // no saving throw type still return 1, so a 0 in this test comes from an image or a skin and
    // not from a save.
    uint8_t saves[5] = {20, 20, 20, 20, 20};
    uint8_t resist = 99;
    // Three images: rand() % 4 not 0 hits an image.
    CGameEffect image(159, 3, 0);
    victim->m_timedEffectList.AddEffect(image.Copy());
    // The image count is kept both in effect 159 and on the creature, so the test has to set the
    // two to match by hand.
    victim->m_nMirrorImageCount = 3;
    // The first draw, 2 % 4, is not 0 and lands on an image. The second draw is 0, which reaches
    // the creature whatever number of images is left.
    Rand({2, 0});
    EXPECT_EQ(Damage(5, kPiercing)->CheckSave(victim, saves, &resist), 0);
    const auto visuals = Posted<CMessageVisualEffect>();
    ASSERT_EQ(visuals.size(), 1u);
    EXPECT_EQ(visuals[0]->m_effectType, 3);
    // The visual message carries the number of images left after the hit, 3 - 1 = 2, the same as
    // the effect's new amount.
    EXPECT_EQ(visuals[0]->m_bOn, 2);
    EXPECT_EQ(victim->m_timedEffectList.FindEffect(159, -1)->m_effectAmount, 2);
    EXPECT_EQ(Damage(5, kPiercing)->CheckSave(victim, saves, &resist), 1) << "roll 0 reaches the creature";
    Rand({2});
    // Draw 2 would hit an image for piercing damage, as it did above. Poison gets through, and so
    // does piercing below once bit 0x1000000 is set.
    EXPECT_EQ(Damage(5, kPoison)->CheckSave(victim, saves, &resist), 1);
    CGameEffectDamage* through = Damage(5, kPiercing);
    through->m_savingThrowType = 0x1000000;
    Rand({2});
    EXPECT_EQ(through->CheckSave(victim, saves, &resist), 1);
    // The images must be gone before the skin rows, otherwise an image could take the hit before a
    // skin is tried.
    victim->m_nMirrorImageCount = 0;

    struct Row {
        const char* name;
        int32_t skins, golem;
        uint32_t type;
        int32_t result;
        int32_t opcode;
        int32_t param1;
    };
    // The amount left comes from the derived count and not from the effect's own 5: with two skins
    // it becomes 1, where counting down from 5 would give 4. Fire is not stopped, so its row keeps
    // the 5.
    const Row rows[] = {
        {"stone skin", 2, 0, kPiercing, 0, 218, 1},
        {"golem skin", 0, 1, kCrushing, 0, 314, 0},
        {"stunning", 1, 0, CGameEffectDamage::kStunning, 0, 218, 0},
        {"fire passes", 2, 0, kFire, 1, 218, 5},
    };
    for (const Row& row : rows) {
        victim->m_timedEffectList.AddEffect(CGameEffect(218, 5, 0).Copy());
        victim->m_equipedEffectList.AddEffect(CGameEffect(314, 5, 0).Copy());
        victim->m_derivedStats.m_stoneSkins = row.skins;
        victim->m_derivedStats.m_stoneSkinsGolem = row.golem;
        EXPECT_EQ(Damage(5, row.type)->CheckSave(victim, saves, &resist), row.result) << row.name;
        // Effect 218 is looked for in the timed list and 314 in the equipped list, so the golem
        // row also shows that the equipped list is updated.
        const CGameEffectList& list = row.opcode == 218 ? victim->m_timedEffectList : victim->m_equipedEffectList;
        EXPECT_EQ(list.FindEffect(row.opcode, -1)->m_effectAmount, row.param1) << row.name;
        // Both effects are taken off after each row, since FindEffect could otherwise return a
        // used one from an earlier row.
        victim->m_timedEffectList.RemoveAllOfType(victim, 218, nullptr);
        victim->m_equipedEffectList.RemoveAllOfType(victim, 314, nullptr);
    }
}

TEST_F(CGameEffectDamageTest, SaveForHalfHalvesAndShowsTheHalvedOriginal)
{
    CGameSprite* source = Monster(30, 30);
    CGameSprite* victim = Monster(30, 30);
    ASSERT_NE(victim, nullptr);
    // A roll of 20 beats a needed 5, so the save succeeds. With special 0x100 success does not
    // stop the effect: CheckSave returns 1 and sets 0x200, which ApplyEffect then uses to halve
    // the damage. CheckSave therefore has to run first on the same object.
    victim->m_derivedStats.m_saveBreath = 5;
    uint8_t saves[5] = {20, 20, 20, 20, 20};
    uint8_t resist = 99;
    source->m_sName = "F0026B";
    victim->m_sName = "F0026C";
    CGameEffectDamage* hit = Damage(7, kFire, 0, source->m_id, 0x100);
    hit->m_savingThrowType = 0x2;
    EXPECT_EQ(hit->CheckSave(victim, saves, &resist), 1);
    EXPECT_TRUE(hit->m_special & 0x200);
    DropPosted();
    hit->ApplyEffect(victim);
    // Integer halving makes 7 into 3. It happens before the original amount is noted, which is why
    // the line below ends in o3 and not o7.
    EXPECT_EQ(hit->m_effectAmount, 3);
    EXPECT_EQ(HitPoints(*victim), 27);
    const auto lines = Posted<CMessageDisplayText>();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_STREQ(lines[0]->m_text.GetString(), "none F0026B F0026C 3 type0 r0 o3");

    // Without save-for-half a save stops it.
    CGameEffectDamage* whole = Damage(7, kFire);
    whole->m_savingThrowType = 0x2;
    saves[3] = 20;
    EXPECT_EQ(whole->CheckSave(victim, saves, &resist), 0);
}

TEST_F(CGameEffectDamageTest, Drains)
{
    struct Row {
        uint32_t special;
        int32_t mode;
        bool alreadyHeld;
        bool sent;
    };
    // Special 1 drains with mode 0, while 8 and 16 use mode 6. For 8, a source that already holds
    // effect 18 in mode 6 gets no second one, so that drain does not stack.
    const Row rows[] = {{1, 0, false, true}, {8, 6, false, true}, {8, 6, true, false}, {16, 6, false, true}};
    for (const Row& row : rows) {
        CGameSprite* source = Monster(30, 30);
        CGameSprite* victim = Monster(30, 30);
        ASSERT_NE(victim, nullptr);
        if (row.alreadyHeld)
            source->m_timedEffectList.AddEffect(CGameEffect(18, 1, 6).Copy());
        DropPosted();
        CGameEffectDamage* hit = Damage(12, kCrushing, 0, source->m_id, row.special);
        // For special 16 the effect is applied to the source itself, so the creature that is hurt
        // also receives the drain.
        hit->ApplyEffect(row.special == 16 ? source : victim);
        const auto sent = Posted<CMessageAddEffect>();
        ASSERT_EQ(sent.size(), row.sent ? 1u : 0u) << row.special;
        if (!row.sent)
            continue;
        const CGameEffect& drain = *sent[0]->m_pEffect;
        EXPECT_EQ(drain.m_effectId, 18);
        EXPECT_EQ(drain.m_effectAmount, 12);
        EXPECT_EQ(drain.m_dWFlags, row.mode);
        EXPECT_EQ(sent[0]->m_targetId, source->m_id);
    }
}

TEST_F(CGameEffectDamageTest, SoundsVisualsAndTriggersOfAHit)
{
    Game().m_worldTime.StartTime(); // the clock runs, as in play
    datakit::ItemFileData armour;
    armour.itemType = 2;
    armour.animation[0] = '3';
    armour.animation[1] = 'A';
    Item("PLATE", armour);
    // The override list is rebuilt after the item has been written and before the creature that
    // wears it is made; otherwise PLATE could not be found when the creature's items load.
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");
    datakit::CreatureFile file;
    file.items = {datakit::CreatureItem{"PLATE"}};
    // 0xFFFF marks a slot as empty. Slot 1 then points at entry 0 of the item list, the armour.
    file.slots.fill(0xFFFF);
    file.slots[1] = 0;
    CGameSprite* armoured = Standing(40, 40, 255, 3, CPoint(300, 200), file);
    ASSERT_NE(armoured, nullptr);
    ASSERT_NE(armoured->m_items[1], nullptr);

    CGameEffectDamage* pierce = Damage(8, kPiercing);
    EXPECT_EQ(pierce->ApplyEffect(armoured), 1);
    EXPECT_EQ(pierce->m_done, 1);
    EXPECT_EQ(HitPoints(*armoured), 32);
    EXPECT_EQ(CellName(*armoured), "BLOODM") << "more than 5 lost";
    // The hit sound goes to the other players only and plays here.
    EXPECT_STREQ(CGameEffectDamage::GetDamageSoundName(kPiercing, *armoured).GetString(), "HIT1C");
    auto hurt = Posted<CMessagePlaySound>();
    ASSERT_GE(hurt.size(), 1u);
    // Other sounds may be posted as well, so just a minimum count is asked for, but the hurt
    // sound, category 12, has to be the first.
    EXPECT_EQ(hurt[0]->m_category, 12);
    auto triggers = Posted<CMessageSetTrigger>();
    ASSERT_EQ(triggers.size(), 1u);
    EXPECT_EQ(triggers[0]->m_trigger.m_triggerId, 204);
    EXPECT_EQ(triggers[0]->m_trigger.m_int1, 8);
    EXPECT_EQ(armoured->m_nSequence, CGameSprite::kSeqDamage);
    EXPECT_EQ(armoured->m_nHitMarkerIntensity, 128);
    EXPECT_NE(armoured->m_timedEffectList.FindEffect(2, -1), nullptr) << "woken";
    DropPosted();

    // Resisted completely: no hurt sound, trigger or line, but the hit
    // sound, small blood and the flinch all the same.
    CGameSprite* stone = Monster(40, 40);
    ASSERT_NE(stone, nullptr);
    // Full resistance brings the damage to 0. The cues below belong to the blow itself and stay,
    // while those that depend on lost hit points are missing.
    stone->m_derivedStats.m_resistCrushing = 100;
    Damage(8, kCrushing)->ApplyEffect(stone);
    EXPECT_EQ(CellName(*stone), "BLOODS");
    EXPECT_STREQ(CGameEffectDamage::GetDamageSoundName(kCrushing, *stone).GetString(), "HIT3A");
    EXPECT_EQ(Posted<CMessageSetTrigger>().size(), 0u);
    EXPECT_EQ(stone->m_nSequence, CGameSprite::kSeqDamage);
    EXPECT_NE(stone->m_timedEffectList.FindEffect(2, -1), nullptr);
    DropPosted();

    // Spell state 36 or special 0x400: no waking; sequence 5 stays.
    CGameSprite* sleeper = Monster(40, 40);
    ASSERT_NE(sleeper, nullptr);
    sleeper->m_derivedStats.SetSpellState(36);
    sleeper->SetSequence(CGameSprite::kSeqDie);
    Damage(2, kFire)->ApplyEffect(sleeper);
    EXPECT_EQ(sleeper->m_timedEffectList.FindEffect(2, -1), nullptr);
    EXPECT_EQ(sleeper->m_nSequence, CGameSprite::kSeqDie);
    EXPECT_STREQ(CGameEffectDamage::GetDamageSoundName(kFire, *sleeper).GetString(), "HIT0") << "no letter for fire";

    // Poison: the hurt sound once per countdown.
    DropPosted();
    CGameSprite* poisoned = Monster(40, 40);
    // The first point sets m_nDamageCountdown to 100. No time passes before the second, which
    // finds it still running and stays silent.
    Damage(1, kPoison)->ApplyEffect(poisoned);
    Damage(1, kPoison)->ApplyEffect(poisoned);
    int hurts = 0;
    for (const CMessagePlaySound* sound : Posted<CMessagePlaySound>())
        hurts += sound->m_category == 12 ? 1 : 0;
    EXPECT_EQ(hurts, 1);
    EXPECT_EQ(poisoned->m_nDamageCountdown, 100);
}

TEST_F(CGameEffectDamageTest, TheCryOfOneBadlyHurt)
{
    // Falling from 31 to 20 of 100 brings the cry even with a draw of 30000. A creature that
    // starts at 25 depends on the draw: 3276 cries and 3277 does not, so the chance is about a
    // tenth of 32768. The drop from 31 to 0 is fatal and brings no cry, even with draw 0.
    struct Row {
        int16_t hp;
        int32_t amount;
        int roll;
        bool cry;
    };
    // Maximum 100.
    const Row rows[] = {{31, 11, 30000, true}, {25, 5, 3276, true}, {25, 5, 3277, false}, {31, 31, 0, false}};
    for (const Row& row : rows) {
        CGameSprite* victim = Monster(row.hp, 100);
        ASSERT_NE(victim, nullptr);
        Rand({row.roll});
        Damage(row.amount, CGameEffectDamage::kMagic)->ApplyEffect(victim);
        bool cried = false;
        for (const CMessagePlaySound* sound : Posted<CMessagePlaySound>())
            cried |= sound->m_category == 14;
        EXPECT_EQ(cried, row.cry) << row.hp << " " << row.roll;
        DropPosted();
    }
}

TEST_F(CGameEffectDamageTest, FeedbackLines)
{
    CGameSprite* source = Monster(30, 30);
    ASSERT_NE(source, nullptr);
    struct Row {
        const char* name;
        int32_t level;
        int32_t amount;
        int16_t resist; // fire
        int32_t bonus;
        bool named;     // from the source creature
        const char* speaker;
        const char* text; // null: no line
    };
    // In the detailed line the first number is the damage dealt, r the size of the change and o
    // the original: 50% resistance gives 5, r5, o10, and a 50% bonus gives 15, r5, o10. The source
    // speaks when there is one, otherwise the victim. The unhurt line appears even at level 0,
    // while ordinary damage needs bit 0x2.
    const Row rows[] = {
        {"part resisted", 0x2, 10, 50, 0, true, "F0026B", "part F0026B F0026C 5 type0 r5 o10"},
        {"none resisted", 0x2, 10, 0, 0, true, "F0026B", "none F0026B F0026C 10 type0 r0 o10"},
        {"raised", 0x2, 10, 0, 50, true, "F0026B", "raised F0026B F0026C 15 type0 r5 o10"},
        {"no source", 0x2, 10, 0, 0, false, "F0026C", "Damaged (10)"},
        {"no damage from a named creature", 0, 10, 100, 0, true, "F0026B", "F0026C unhurt"},
        {"detail off", 0x8, 10, 0, 0, true, "", nullptr},
    };
    for (const Row& row : rows) {
        CGameSprite* victim = Monster(30, 30);
        ASSERT_NE(victim, nullptr);
        victim->m_sName = "F0026C";
        source->m_sName = "F0026B";
        victim->m_derivedStats.m_resistFire = row.resist;
        source->m_derivedStats.m_damagePercentBonus[0] = int16_t(row.bonus);
        Game().GetOptions()->m_nEffectTextLevel = row.level;
        Damage(row.amount, kFire, 0, row.named ? source->m_id : -1)->ApplyEffect(victim);
        const auto lines = Posted<CMessageDisplayText>();
        // A row without text expects silence, so it has to leave the loop here, before the first
        // line is read.
        if (row.text == nullptr) {
            EXPECT_EQ(lines.size(), 0u) << row.name;
            DropPosted();
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << row.name;
        EXPECT_STREQ(lines[0]->m_name.GetString(), row.speaker) << row.name;
        EXPECT_STREQ(lines[0]->m_text.GetString(), row.text) << row.name;
        EXPECT_EQ(uint32_t(lines[0]->m_textColor), 0x2A9Cu) << row.name;
        DropPosted();
    }

    // The generic text only with effect texts on and the detailed line off.
    CGameSprite* victim = Monster(30, 30);
    // Bit 0x8 turns the generic text on and bit 0x2 holds it back, so 0x8 and 0x9 show it while
    // 0xA and 0x2 do not. Bit 0x1 makes no difference.
    for (int32_t level : {0x8, 0xA, 0x2, 0x9}) {
        Game().GetOptions()->m_nEffectTextLevel = level;
        Damage(1, kFire)->DisplayString(victim);
        const auto refs = Posted<CMessageDisplayTextRef>();
        EXPECT_EQ(refs.size(), (level & 0xA) == 8 ? 1u : 0u) << level;
        if (!refs.empty()) {
            EXPECT_EQ(refs[0]->m_textRef, kDamageText);
        }
        DropPosted();
    }
}

TEST_F(CGameEffectDamageTest, AddedToACreatureItTellsItsScripts)
{
    CGameSprite* source = Monster(30, 30);
    CGameSprite* victim = Monster(30, 30);
    ASSERT_NE(victim, nullptr);
    // Only OnAddSpecific is called, so the triggers come from adding the effect and do not wait
    // for the damage. There are two in a fixed order, 32 and then 2, with the source as caller and
    // the victim as target.
    Damage(1, kFire, 0, source->m_id)->OnAddSpecific(victim);
    const auto triggers = Posted<CMessageSetTrigger>();
    ASSERT_EQ(triggers.size(), 2u);
    EXPECT_EQ(triggers[0]->m_trigger.m_triggerId, 32);
    EXPECT_EQ(triggers[0]->m_trigger.m_int1, 8);
    EXPECT_EQ(triggers[0]->m_callerId, source->m_id);
    EXPECT_EQ(triggers[0]->m_targetId, victim->m_id);
    EXPECT_EQ(triggers[1]->m_trigger.m_triggerId, 2);
    DropPosted();
    // Without a source there is no creature to name as the caller, and neither trigger is sent.
    Damage(1, kFire)->OnAddSpecific(victim);
    EXPECT_EQ(Posted<CMessageSetTrigger>().size(), 0u);
}

} // namespace

namespace {

// A creature whose puppet is linked (mode 2) takes it out of the game with
// the hit: the puppet leaves by its next update.
TEST_F(CGameEffectDamageTest, ALinkedPuppetLeavesWithTheHit)
{
    CGameSprite* victim = Monster(100, 100);
    CGameSprite* puppet = Monster(100, 100);
    ASSERT_TRUE(victim != nullptr && puppet != nullptr);
    // The link is written to both sets of stats, so the hit finds it whichever of the two it
    // reads.
    for (CEffectiveStats* stats : {&victim->m_derivedStats, &victim->m_previousStats}) {
        stats->m_hasPuppet = 2;
        stats->m_puppetId = puppet->m_id;
    }
    Damage(5, kCrushing, 0, -1, 0, 0, 0)->ApplyEffect(victim);
    // The blow falls on the victim alone. The puppet is just marked for removal here, so its
    // object can still be read after ApplyEffect.
    EXPECT_EQ(puppet->m_bRemoveMe, 1);
}

} // namespace
