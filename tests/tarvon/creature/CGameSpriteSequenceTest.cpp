// Changing a creature's sequence: statues, attack swings from the weapon
// in hand, the damage marker, facings, and the sounds that go with it,
// played through the real mixer on the recording OpenAL.

#include "pellix/sound/CSoundMixer.h"
#include "tarvon/anim/CGameAnimationTypeMonster.h"
#include "tarvon/anim/CGameAnimationTypeStandIn.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/creature/CGameSpriteSounds.h"
#include "tarvon/rules/CItem.h"
#include "tests/support/FakeAL.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tools/datakit/RiffWriter.h"

#include <gtest/gtest.h>

using datakit::CreatureFile;

namespace {

// Each test gets its own CSoundMixer, published through SoundSetMixer, so sequence changes reach
// real CSound objects whose playing state can be read back. The helpers write override resources
// (waves, items) and build creatures.
class CGameSpriteSequenceTest : public CreatureAppTest {
protected:
    void SetUp() override
    {
        CreatureAppTest::SetUp();
        m_mixer = new CSoundMixer;
        SoundSetMixer(m_mixer);
        m_mixer->Initialize(8, 21);
    }
    void TearDown() override
    {
        // The creatures' sounds go with the application, before the mixer.
        CreatureAppTest::TearDown();
        // The global pointer is cleared before the delete, so nothing that asks for the mixer
        // afterwards can get a freed object.
        SoundSetMixer(nullptr);
        delete m_mixer;
    }
    void Wave(const std::string& name)
    {
        // 400 bytes of 16-bit mono make 200 samples, about 9 ms at 22050 Hz; the tests look at
        // whether a sound plays, not at what it contains.
        const std::string pcm(400, '\x11');
        Override(name + ".wav", datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)}, {"data", pcm}}));
    }
    // The item gets exactly one ability, index 0, holding the six swing weights. The last part of
    // the attack test depends on higher indices not existing.
    void Weapon(const std::string& name, std::array<uint16_t, 6> weights)
    {
        datakit::ItemFileData item;
        datakit::ItemAbilityRecord ability;
        for (int i = 0; i < 6; ++i)
            ability.animation[i] = weights[size_t(i)];
        item.abilities = {ability};
        Item(name, item);
    }
    // The default body is the one CGameAnimationTypeStandIn::Of can open up, which lets tests read
    // its sequence or give it sounds.
    CGameSprite& Creature(uint32_t animation = kStandInBody)
    {
        CreatureFile file;
        file.animation = animation;
        CGameSprite* sprite = Build(file);
        EXPECT_NE(sprite, nullptr);
        return *sprite;
    }

    FakeAL m_al;
    CSoundMixer* m_mixer = nullptr;
};

// The roll that gives p = (r * 100) >> 15.
int RollFor(int p)
{
    // Adding 99 rounds the division up, because rounding down would lose a step on the way back.
    // For p = 29 the result is 9503, and 9503 * 100 >> 15 is 29, while 9502 would give 28.
    return (p * 32768 + 99) / 100;
}

} // namespace

TEST_F(CGameSpriteSequenceTest, StatuesAndRepeatedSequences)
{
    CGameSprite& sprite = Creature();
    sprite.SetDirection(5);
    sprite.SetSequence(CGameSprite::kSeqHeadTurn); // already 6: nothing, the facing stays odd
    EXPECT_EQ(sprite.m_nDirection, 5);
    // Unlike the call above, this is a real change, and it rounds the odd facing 5 down to the
    // even 4.
    sprite.SetSequence(CGameSprite::kSeqReady);
    EXPECT_EQ(sprite.m_nSequence, 7);
    EXPECT_EQ(sprite.m_nDirection, 4);
    sprite.SetDirection(5);
    sprite.SetSequence(CGameSprite::kSeqReady); // 7 again runs the whole change
    EXPECT_EQ(sprite.m_nDirection, 4);
    // The new sequence must also reach the animation object, which keeps its own copy.
    EXPECT_EQ(CGameAnimationTypeStandIn::Of(sprite.m_pAnimation)->m_nSequence, 7);

    // A statue never changes; only "none" becomes lying.
    sprite.m_derivedStats.m_stateFlags = CGameSprite::kStatePetrified;
    sprite.SetSequence(CGameSprite::kSeqWalk);
    EXPECT_EQ(sprite.m_nSequence, 7);
    sprite.m_nSequence = -1;
    sprite.SetSequence(CGameSprite::kSeqWalk);
    EXPECT_EQ(sprite.m_nSequence, CGameSprite::kSeqDie);
}

TEST_F(CGameSpriteSequenceTest, FacingFollowsTheTargetUnlessTurning)
{
    // With direction and target equal, both are rounded down to even (5 to 4, 9 to 8). When they
    // differ, only the target is, so 5 heading for 7 stays 5 and now heads for 6. Sequence 10
    // leaves both odd values alone.
    const struct {
        int16_t direction, target, sequence;
        int16_t directionAfter, targetAfter;
    } cases[] = {
        {5, 5, 7, 4, 4}, {5, 7, 7, 5, 6}, {5, 7, 10, 5, 7}, {5, 5, 10, 5, 5}, {9, 9, 4, 8, 8},
    };
    for (const auto& k : cases) {
        CGameSprite& sprite = Creature();
        // The fields are written directly so that the direction and its target can start out
        // different.
        sprite.m_nDirection = k.direction;
        sprite.m_nTargetDirection = k.target;
        sprite.SetSequence(k.sequence);
        EXPECT_EQ(sprite.m_nDirection, k.directionAfter) << k.direction << "/" << k.target << " seq " << k.sequence;
        EXPECT_EQ(sprite.m_nTargetDirection, k.targetAfter);
    }
}

TEST_F(CGameSpriteSequenceTest, AttackSwingsFollowTheWeightsOfTheWeaponInHand)
{
    // The weights add up to the bounds 30, 60 and 100, so p = 29 still falls in the first swing
    // (11), 30 starts the second (12) and 60 the third (13).
    Weapon("SWORD1", {30, 30, 40, 0, 0, 0});
    // A total weight of 1 leaves nearly the whole range uncovered: p = 0 hits the fourth swing,
    // sequence 0, but p = 1 lies past every weight and ends in 7.
    Weapon("CLAW1", {0, 0, 0, 1, 0, 0});
    Game();
    const struct {
        const char* weapon;
        int p;
        int16_t expected;
    } cases[] = {
        {"SWORD1", 0, 11},  {"SWORD1", 29, 11}, {"SWORD1", 30, 12}, {"SWORD1", 59, 12},
        {"SWORD1", 60, 13}, {"SWORD1", 99, 13}, {"CLAW1", 0, 0},    {"CLAW1", 1, 7},
        {nullptr, 0, 7},
    };
    for (const auto& k : cases) {
        CGameSprite& sprite = Creature();
        sprite.SetSequence(CGameSprite::kSeqReady);
        if (k.weapon != nullptr)
            sprite.m_items[36] = new CItem(CResRef(k.weapon));
        sprite.SetSelectedWeapon(36, 0);
        // The roll is scripted right before the attack, so nothing in the setup above can use it
        // up.
        Rand({RollFor(k.p)});
        sprite.SetSequence(CGameSprite::kSeqAttack);
        EXPECT_EQ(sprite.m_nSequence, k.expected) << (k.weapon ? k.weapon : "none") << " p " << k.p;
        // The requested sequence holds the swing that was picked, such as 11, and not the general
        // attack value passed in.
        EXPECT_EQ(sprite.m_nRequestedSequence, k.expected);
        // Without a weapon the default one is taken up.
        EXPECT_EQ(sprite.m_nSelectedWeaponSlot, k.weapon != nullptr ? 36 : 10);
    }
    // An ability the item does not have counts as the default one.
    CGameSprite& sprite = Creature();
    sprite.m_items[35] = new CItem(CResRef("SWORD1"));
    sprite.SetSelectedWeapon(35, 3);
    // A roll of 0 would give 11 from SWORD1's own weights, so the 7 below shows that they were not
    // used for ability 3.
    Rand({0});
    sprite.SetSequence(CGameSprite::kSeqAttack);
    EXPECT_EQ(sprite.m_nSequence, 7);
}

TEST_F(CGameSpriteSequenceTest, TheVariantAttackerPicksAmongItsOwnSwings)
{
    // Its body records every swing as an attack and plays the swing's
    // cycle group of its second file; shots come from group 3 or 4.
    const struct {
        // The rolls sit on the edges: 24 and 25 part groups 0 and 1, 74 and 75 part swings from
        // shots, 87 and 88 part the two shots. Only group 4 moves the shoot group and its suffix
        // to 4; everything else has them at 3.
        int p;
        int16_t sequence;
        int16_t group;
        int32_t variant;
        char character;
    } cases[] = {
        {0, 0, 0, 3, '3'},  {24, 0, 0, 3, '3'},  {25, 0, 1, 3, '3'},  {50, 0, 2, 3, '3'}, {74, 0, 2, 3, '3'},
        {75, 8, 3, 3, '3'}, {87, 8, 3, 3, '3'}, {88, 8, 4, 4, '4'}, {99, 8, 4, 4, '4'},
    };
    for (const auto& k : cases) {
        // A fresh creature for each roll keeps the shoot group of one case from showing up in the
        // next.
        CGameSprite& sprite = Creature(0x7F3D);
        Rand({RollFor(k.p)});
        sprite.SetSequence(CGameSprite::kSeqAttack);
        EXPECT_EQ(sprite.m_nSequence, k.sequence) << k.p;
        auto* monster = dynamic_cast<CGameAnimationTypeMonster*>(sprite.m_pAnimation);
        ASSERT_NE(monster, nullptr);
        // Comparing addresses proves which cell is in use, whatever the cells contain.
        EXPECT_EQ(monster->m_groupCell, &monster->m_cellG2) << k.p;
        EXPECT_EQ(monster->m_cycleGroup, k.group) << k.p;
        EXPECT_EQ(monster->m_shootGroup, k.variant);
        EXPECT_EQ(monster->m_shootSuffix, k.character);
    }
}

TEST_F(CGameSpriteSequenceTest, DamageSetsTheHitMarkerAndDeadClearsTheTwitch)
{
    CGameSprite& sprite = Creature();
    sprite.SetSequence(CGameSprite::kSeqDamage);
    EXPECT_EQ(sprite.m_nSequence, 4);
    EXPECT_EQ(sprite.m_bHitMarker, 1);
    EXPECT_EQ(sprite.m_nHitMarkerIntensity, 128);
    EXPECT_EQ(sprite.m_nHitMarkerCountdown, 128);
    // A nonzero value is planted first, so the zero below can only come from the sequence change.
    sprite.m_nTwitch = 4;
    sprite.SetSequence(CGameSprite::kSeqTwitch);
    EXPECT_EQ(sprite.m_nTwitch, 0);
}

TEST_F(CGameSpriteSequenceTest, PriorityFallsWithDistanceFromTheListener)
{
    m_mixer->SetListenPosition(1000, 1000, 0);
    const struct {
        // Vertical distance counts 4/3 as much as horizontal: 480 down costs the same as 640
        // across. The fall is not linear, since 640 still keeps 75 while 1280 gives 0, and farther
        // away it stays at 0 instead of going negative.
        int x, y, priority;
    } cases[] = {{1000, 1000, 99}, {1640, 1000, 75}, {360, 1000, 75}, {1000, 1480, 75}, {2280, 1000, 0}, {9000, 9000, 0}};
    for (const auto& k : cases) {
        CGameSprite& sprite = Creature();
        sprite.m_position = CPoint(k.x, k.y);
        EXPECT_EQ(sprite.GetSoundPriority(), k.priority) << k.x << "," << k.y;
    }
}

TEST_F(CGameSpriteSequenceTest, ArmourSoundsFollowTheGate)
{
    Wave("ARMOR1");
    CGameArea& area = Area({"....", "...."});
    CVasGame& game = Game();
    m_mixer->SetActiveArea(&area);
    m_mixer->SetListenPosition(24, 18, 0);
    // The two footstep options silence only party members: rows three and four fail on one option
    // each, while row five plays with both off. The combat option silences a creature outside the
    // party once the counter is 5, and state 0x1000 silences it regardless of options that would
    // let it play.
    const struct {
        bool party, footsteps, automated, combatOption;
        int32_t combat;
        uint32_t state;
        bool plays;
    } cases[] = {
        {false, true, true, false, -45, 0, true},     {true, true, true, false, -45, 0, true},
        {true, false, true, false, -45, 0, false},    {true, true, false, false, -45, 0, false},
        {false, false, false, false, -45, 0, true},   {false, true, true, true, 5, 0, false},
        {false, true, true, false, 5, 0, true},       {false, true, true, false, -45, 0x1000, false},
    };
    for (const auto& k : cases) {
        CGameSprite& sprite = Creature();
        Place(sprite, area, CPoint(24, 18));
        CGameAnimationTypeStandIn::Of(sprite.m_pAnimation)->m_armorSound = "ARMOR1";
        // Party membership is decided by the creature's id standing in a portrait slot; -1 leaves
        // the slot empty.
        game.m_characterPortraits[0] = k.party ? sprite.m_id : -1;
        sprite.SetSoundChannels();
        game.m_options.m_soundFootStepsOn = k.footsteps;
        game.m_options.m_bAutomatedFootSteps = k.automated;
        game.m_options.m_bDisableFootStepsDuringCombat = k.combatOption;
        area.m_combatCounter = k.combat;
        sprite.m_derivedStats.m_stateFlags = k.state;
        sprite.SetSequence(CGameSprite::kSeqReady);
        CSound& armor = sprite.Sounds().m_armorSound[0];
        EXPECT_EQ(armor.IsSoundPlaying(0) != 0, k.plays)
            << "party " << k.party << " steps " << k.footsteps << " auto " << k.automated << " combat " << k.combat
            << " state " << k.state;
        // Sound and creature are both taken away before the next case, so each one starts with a
        // quiet, empty area.
        armor.Stop();
        sprite.RemoveFromArea();
    }
    game.m_characterPortraits[0] = -1;
}

TEST_F(CGameSpriteSequenceTest, DeathAndSequenceSoundsPlayOnceAndStopForWalking)
{
    Wave("FALL1");
    Wave("LOOP1");
    CGameArea& area = Area({"....", "...."});
    Game().m_options.m_soundFootStepsOn = 1;
    m_mixer->SetActiveArea(&area);
    m_mixer->SetListenPosition(24, 18, 0);
    CGameSprite& sprite = Creature();
    Place(sprite, area, CPoint(24, 18));
    sprite.m_pAnimation->m_deathSound = "FALL1";
    CGameAnimationTypeStandIn::Of(sprite.m_pAnimation)->m_walkSoundAlt = "LOOP1";

    sprite.SetSequence(CGameSprite::kSeqReady);
    CSound& looping = sprite.Sounds().m_sequenceSound;
    // The check after walking would pass for nothing if the loop had never started, so the test
    // stops here in that case.
    ASSERT_TRUE(looping.IsSoundPlaying(0));
    EXPECT_EQ(looping.GetLooping(), 1);
    EXPECT_TRUE(looping.GetResRef() == "LOOP1");
    // Walking ends the loop on the same CSound object, which is why the reference taken earlier
    // can still be asked.
    sprite.SetSequence(CGameSprite::kSeqWalk);
    EXPECT_FALSE(looping.IsSoundPlaying(0));

    sprite.SetSequence(CGameSprite::kSeqSleep);
    CSound& death = sprite.Sounds().m_deathSound;
    EXPECT_TRUE(death.IsSoundPlaying(0));
    EXPECT_TRUE(death.GetResRef() == "FALL1");
    // Silenced creatures fall without a sound.
    death.Stop();
    // The sound started by sleeping has been stopped by now, so any playing seen below would have
    // to come from the silenced fall itself.
    sprite.m_derivedStats.m_stateFlags = 0x1000;
    sprite.SetSequence(CGameSprite::kSeqDie);
    EXPECT_FALSE(death.IsSoundPlaying(0));
}
