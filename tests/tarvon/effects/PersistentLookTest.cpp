// Burning deaths, colour pulses and fades stepped by a creature of the real
// application through its own persistent list: the brightness each call
// tints with, the sequences posted, the colours and translucency written.

#include "pellix/base/PellixRandom.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/effects/CPersistantEffectLook.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tests/support/FakeAL.h"
#include "tests/tarvon/effects/DamageFixture.h"
#include "tools/datakit/RiffWriter.h"

namespace {

// Each test puts an element straight on the creature's m_persistantEffects and steps it with
// ProcessPersistentEffects, so one call with 1 is one step and its result can be checked on its
// own.
class PersistentLookTest : public DamageTest {
protected:
    // The sequences posted since the last look, dropped afterwards.
    std::vector<int> Sequences()
    {
        std::vector<int> found;
        for (CMessageSetSequence* message : Posted<CMessageSetSequence>())
            found.push_back(message->m_sequence);
        // Dropped after the numbers are copied out, so the next call finds just what was posted
        // since.
        DropPosted();
        return found;
    }
};

TEST_F(PersistentLookTest, BurningDeathFlashesDarkerAndEndsCharred)
{
    CGameSprite* creature = Monster(0);
    ASSERT_NE(creature, nullptr);
    const int rolls[] = {0}; // four flashes
    // Scripted before the object is made, so the roll that sets the number of flashes is already
    // fixed.
    PellixScriptRand(rolls, 1);
    auto* death = new CPersistantEffectFireDeath();
    creature->m_persistantEffects.AddTail(death);
    // Each call is 22 darker than the one before: 255, 233, down to 255 - 7 * 22 = 101. Four
    // flashes take two calls each, hence eight entries.
    const int tints[] = {255, 233, 211, 189, 167, 145, 123, 101};
    const bool posts[] = {true, true, false, true, false, true, false, true};
    for (int call = 0; call < 8; ++call) {
        // Read before the step, since this is the brightness the coming call tints with.
        EXPECT_EQ(death->m_brightness, tints[call]) << "call " << call + 1;
        creature->ProcessPersistentEffects(1);
        // The element must still be listed, because the next round reads it through the raw
        // pointer.
        ASSERT_EQ(creature->m_persistantEffects.GetCount(), 1);
        const std::vector<int> sent = Sequences();
        EXPECT_EQ(sent, posts[call] ? std::vector<int>{4} : std::vector<int>{}) << "call " << call + 1;
    }
    EXPECT_EQ(death->m_counter, 0);
    // The ninth call posts the closing sequence and takes the element off the list, so death is
    // not read after this.
    creature->ProcessPersistentEffects(1);
    EXPECT_EQ(Sequences(), std::vector<int>{5});
    EXPECT_TRUE(creature->m_persistantEffects.IsEmpty()) << "finished and removed";
}

TEST_F(PersistentLookTest, FadesKeepTheLastValueWritten)
{
    struct Row {
        uint16_t direction;
        int16_t from;
        std::vector<int> written;
    };
    // The starting value is written first and the step is added afterwards. Going up, 200 + 100
    // would pass 255, and going down, 55 - 100 would fall below 0; the fade then ends in the same
    // call and 200 or 55 stays, not the limit.
    const Row rows[] = {{2, 0, {0, 100, 200}}, {0, 255, {255, 155, 55}}};
    for (const Row& row : rows) {
        CGameSprite* creature = Monster(10);
        auto* fade = new CPersistantEffectFadeEffect();
        fade->m_direction = row.direction;
        fade->m_value = row.from;
        fade->m_stepPerTick = 100;
        creature->m_persistantEffects.AddTail(fade);
        for (int value : row.written) {
            ASSERT_FALSE(creature->m_persistantEffects.IsEmpty());
            creature->ProcessPersistentEffects(1);
            EXPECT_EQ(creature->m_derivedStats.GetStat(60), value);
            EXPECT_EQ(creature->m_baseStats.m_translucency, value);
        }
        EXPECT_TRUE(creature->m_persistantEffects.IsEmpty());
    }
}

TEST_F(PersistentLookTest, PulseRisesThenFallsThenClears)
{
    CGameSprite* creature = Monster(10);
    auto* pulse = new CPersistantEffectColorEffect();
    pulse->m_colorKind = 1;
    // Over two calls the colour climbs in halves of its target: 50 then 100 for red, 20 then 40
    // for blue. Two more calls bring it back to 0.
    pulse->m_period = 2;
    pulse->m_target[0] = 100;
    pulse->m_target[2] = 40;
    pulse->m_bClearWhenFinished = 1;
    creature->m_persistantEffects.AddTail(pulse);
    const int red[] = {50, 100, 50, 0};
    const int blue[] = {20, 40, 20, 0};
    for (int call = 0; call < 4; ++call) {
        creature->ProcessPersistentEffects(1);
        EXPECT_EQ(pulse->m_current[0], red[call]) << call;
        EXPECT_EQ(pulse->m_current[2], blue[call]) << call;
    }
    // Reset so that the 1 checked below must come from the fifth call, the one that removes the
    // finished pulse.
    creature->m_bStatsChanged = 0;
    creature->ProcessPersistentEffects(1);
    EXPECT_TRUE(creature->m_persistantEffects.IsEmpty());
    EXPECT_EQ(creature->m_bStatsChanged, 1);
}

// A cancelled element is removed before its step and never stepped.
TEST_F(PersistentLookTest, CancelledElementsGoWithoutTheirStep)
{
    CGameSprite* creature = Monster(10);
    auto* fade = new CPersistantEffectFadeEffect();
    // A fade writes its current value on its first step, so a single step would replace the 3 set
    // below with 77.
    fade->m_value = 77;
    fade->m_stepPerTick = 1;
    creature->m_baseStats.m_translucency = 3;
    creature->m_persistantEffects.AddTail(fade);
    // Fades belong to the colour kind, so this marks the fade; the element leaves the list at the
    // next processing.
    creature->m_persistantEffects.CancelKind(CPersistantEffect::kKindColor);
    creature->ProcessPersistentEffects(1);
    EXPECT_TRUE(creature->m_persistantEffects.IsEmpty());
    EXPECT_EQ(creature->m_baseStats.m_translucency, 3);
}

// Each burning death plays its own sound once, on the effects' channel, at
// the creature: the two waves differ in length, so the buffer tells which.
TEST_F(PersistentLookTest, BurningDeathsPlayTheirSoundOnTheEffectChannel)
{
    // Declared before the mixer, so it is destroyed after it and outlives any call the mixer
    // makes.
    FakeAL al;
    CSoundMixer mixer;
    SoundSetMixer(&mixer);
    mixer.Initialize(8, 21);
    const std::map<std::string, size_t> waves = {{"FIRE", 400}, {"ELEC2", 800}};
    for (const auto& [name, size] : waves)
        Override(name + ".wav", datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)},
                                                        {"data", std::string(size, '\x11')}}));
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");
    mixer.SetActiveArea(m_area);
    mixer.SetListenPosition(200, 200, 0);
    struct Row {
        CPersistantEffectBurningDeath* death;
        size_t bytes;
    } rows[] = {{new CPersistantEffectFireDeath(), 400}, {new CPersistantEffectElectricDeath(), 800}};
    for (const Row& row : rows) {
        CGameSprite* creature = Monster(0);
        ASSERT_NE(creature, nullptr);
        // Clears the counts left by the previous row, so that one play below means this creature's
        // own sound.
        for (auto& [id, source] : al.sources)
            source.plays = 0;
        creature->m_persistantEffects.AddTail(row.death);
        creature->ProcessPersistentEffects(1);
        EXPECT_EQ(mixer.IsChannelBusy(14), 1) << row.bytes;
        int played = 0;
        for (const auto& [id, source] : al.sources) {
            if (source.plays == 0)
                continue;
            ++played;
            // Stops the test here if the buffer is unknown, where the lookup with at would throw.
            ASSERT_TRUE(al.buffers.count(ALuint(source.buffer)));
            EXPECT_EQ(al.buffers.at(ALuint(source.buffer)).data.size(), row.bytes);
            // The position is compared just for sources placed in the world, not for those
            // relative to the listener.
            if (source.relative == 0) {
                EXPECT_EQ(source.position[0], float(creature->m_position.x));
            }
        }
        EXPECT_EQ(played, 1) << row.bytes;
        // Later calls flash without a sound.
        creature->ProcessPersistentEffects(1);
        int after = 0;
        for (const auto& [id, source] : al.sources)
            after += source.plays;
        EXPECT_EQ(after, 1);
        // Frees the channel, so the busy check of the next row cannot be met by this sound.
        mixer.StopChannel(14);
        DropPosted();
    }
    // The mixer is a local object; the shared pointer to it must be cleared before it goes out of
    // scope.
    SoundSetMixer(nullptr);
}

} // namespace
