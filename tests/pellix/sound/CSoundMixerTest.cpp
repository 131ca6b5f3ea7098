// The mixer: start-up, channels, ducking, voices by priority, areas and
// queued channels.

#include "pellix/app/AppServices.h"
#include "pellix/sound/CVoice.h"
#include "pellix/sound/SoundAppWiring.h"
#include "tests/pellix/sound/SoundFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Drives a real mixer against a fake OpenAL whose sources, listener and device state the tests
// read back through m_al. All but the last test bring the mixer up with Start(), after adding the
// waves they need, then play CSound objects on numbered channels. A sound that holds a voice has a
// non-zero source id, so a zero id after Play is how the tests see a sound that waits, was skipped
// or lost its voice. Voices whose source has finished are collected later, when UpdateVoices runs
// or a new start needs the room.
TEST_F(SoundTest, InitializeOpensTheDeviceAndPlacesTheListener)
{
    Start();
    EXPECT_EQ(m_mixer->IsEnabled(), 1);
    EXPECT_EQ(m_mixer->IsMusicEnabled(), 1);
    EXPECT_TRUE(m_al.deviceOpen);
    EXPECT_EQ(m_mixer->GetChannelCount(), 21);
    EXPECT_EQ(m_al.distanceModel, AL_INVERSE_DISTANCE_CLAMPED);
    const float orientation[6] = {0, 0, -1, 0, 1, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(m_al.listenerOrientation[i], orientation[i]);
    m_mixer->SetListenPosition(40, 50, 9);
    EXPECT_FLOAT_EQ(m_al.listenerPosition[0], 40.0f);
    EXPECT_FLOAT_EQ(m_al.listenerPosition[1], 50.0f);
    // OpenAL gets a fixed height of -200 whatever z the caller passes. The 9 is still kept and
    // comes back from GetListenPosition, so the two values must not be mixed up.
    EXPECT_FLOAT_EQ(m_al.listenerPosition[2], -200.0f);
    int x, y, z;
    m_mixer->GetListenPosition(&x, &y, &z);
    EXPECT_EQ(z, 9);
    m_mixer->SetMasterVolume(0);
    EXPECT_FLOAT_EQ(m_al.listenerGain, 0.0f);

    m_mixer->CleanUp();
    EXPECT_FALSE(m_al.deviceOpen);
    EXPECT_EQ(m_mixer->IsEnabled(), 0);
    // After CleanUp the channel count reads -1, which tells a closed mixer from one with no
    // channels.
    EXPECT_EQ(m_mixer->GetChannelCount(), -1);
}

TEST_F(SoundTest, NoDeviceLeavesTheMixerDisabled)
{
    m_al.deviceAvailable = false;
    Start();
    EXPECT_EQ(m_mixer->IsEnabled(), 0);
    EXPECT_EQ(m_mixer->IsMusicEnabled(), 0);
    // Channel getters must still answer when start-up found no device, so callers need not test
    // IsEnabled first.
    EXPECT_EQ(m_mixer->GetChannelType(3), 0);
}

TEST_F(SoundTest, ChannelSettersClampAndIgnoreWhatTheyMust)
{
    Start();
    m_mixer->SetChannelVolume(3, 150);
    EXPECT_EQ(m_mixer->GetChannelVolume(3, 0), 100);
    // The base volume scales the channel volume as a percentage: 150 is first clamped to 100 and
    // gives 100 * 50 / 100 = 50, and 60 gives 60 * 50 / 100 = 30.
    m_mixer->SetChannelBaseVolume(3, 50);
    m_mixer->SetChannelVolume(3, 150);
    EXPECT_EQ(m_mixer->GetChannelVolume(3, 0), 50);
    m_mixer->SetChannelVolume(3, 60);
    EXPECT_EQ(m_mixer->GetChannelVolume(3, 0), 30);
    m_mixer->SetChannelVolume(3, -4);
    EXPECT_EQ(m_mixer->GetChannelVolume(3, 0), 0);
    m_mixer->SetChannelBaseVolume(3, 101);  // ignored
    EXPECT_EQ(m_mixer->GetChannelBaseVolume(3), 50);

    // Channel 0 keeps the plain type whatever is asked for, while channel 6 accepts the same
    // request. An unknown type such as 9 also leaves a channel plain.
    m_mixer->SetChannelType(0, kChannelExclusive);
    EXPECT_EQ(m_mixer->GetChannelType(0), kChannelPlain);
    m_mixer->SetChannelType(6, kChannelExclusive);
    EXPECT_EQ(m_mixer->GetChannelType(6), kChannelExclusive);
    m_mixer->SetChannelType(7, 9);
    EXPECT_EQ(m_mixer->GetChannelType(7), kChannelPlain);
    // With 21 channels the valid numbers are 0 to 20. Reading channel 21 gives 0, not the default
    // of 100 that channel 20 still has.
    m_mixer->SetChannelVolume(21, 10);  // out of range: ignored
    EXPECT_EQ(m_mixer->GetChannelVolume(21, 0), 0);
    EXPECT_EQ(m_mixer->GetChannelVolume(20, 0), 100);
}

TEST_F(SoundTest, ChannelVolumeChangeReachesPlayingSounds)
{
    AddWave("WIND");
    Start();
    CSound wind("WIND", 0, 1, 0, 0);
    ASSERT_EQ(wind.Play(0), 1);
    // The new volume has to reach the source that is already playing, without another Play: 40
    // percent becomes a gain of 0.4.
    m_mixer->SetChannelVolume(1, 40);
    EXPECT_FLOAT_EQ(SourceOf(wind).gain, 0.4f);
    m_mixer->SetChannelVolume(1, 0);  // stops it
    EXPECT_EQ(m_mixer->GetVoiceCount(), 0);
    EXPECT_EQ(wind.GetSourceId(), 0u);
}

TEST_F(SoundTest, DucksCountAndTheAmountDecaysOnePerUpdate)
{
    Start();
    // Ducks are counted, so two requests and one release leave one in force and the other channels
    // stay at 75. The second argument of GetChannelVolume says whether the asker is itself the
    // ducker, which is heard at full volume.
    m_mixer->Duck(1);
    m_mixer->Duck(1);
    m_mixer->Duck(0);
    EXPECT_EQ(m_mixer->GetChannelVolume(3, 0), 75);
    EXPECT_EQ(m_mixer->GetChannelVolume(3, 1), 100);  // the ducker itself
    EXPECT_EQ(m_mixer->GetChannelVolume(4, 0), 75);
    m_mixer->Duck(0);
    EXPECT_EQ(m_mixer->GetDuckCount(), 0);
    EXPECT_EQ(m_mixer->GetChannelVolume(4, 0), 75);  // the amount stays until it decays
    m_mixer->DecayDucking();
    EXPECT_EQ(m_mixer->GetChannelVolume(4, 0), 76);
    // From 76 it takes 24 steps to reach 100; the other six show that the recovery stops there.
    for (int i = 0; i < 30; ++i)
        m_mixer->DecayDucking();
    EXPECT_EQ(m_mixer->GetChannelVolume(4, 0), 100);
    // A release with no matching request must not push the count below zero, or the next real duck
    // would be cancelled out.
    m_mixer->Duck(0);  // at count 0: nothing
    EXPECT_EQ(m_mixer->GetDuckCount(), 0);
}

TEST_F(SoundTest, NinthSoundEvictsTheLowestLowerPriorityVoiceOrDoesNotStart)
{
    AddWave("FX");
    Start();
    std::vector<std::unique_ptr<CSound>> sounds;
    // Eight sounds fill all the voices. The band is 2000 less 100 per channel, so channel 2 gives
    // 1800 and channel 9 gives 1100.
    for (int i = 0; i < 8; ++i) {  // channels 2..9: priorities 1800 down to 1100
        sounds.push_back(std::make_unique<CSound>("FX", 0, 0, 0, 0));
        sounds.back()->SetChannel(2 + i, nullptr);
        ASSERT_EQ(sounds.back()->Play(0), 1);
    }
    EXPECT_EQ(m_mixer->GetVoiceCount(), 8);

    CSound low("FX", 0, 0, 0, 0);
    low.SetChannel(9, nullptr);  // 1100: no voice is lower
    EXPECT_EQ(low.Play(0), 0);
    EXPECT_EQ(low.GetSourceId(), 0u);

    CSound high("FX", 0, 0, 0, 0);
    // Channel 0 has priority 2000, above every playing voice. The lowest of them, 1100, gives way,
    // so the voice count stays at 8.
    high.SetChannel(0, nullptr);
    EXPECT_EQ(high.Play(0), 1);
    EXPECT_EQ(m_mixer->GetVoiceCount(), 8);
    EXPECT_EQ(sounds[7]->GetSourceId(), 0u);  // channel 9, the lowest
    EXPECT_NE(sounds[6]->GetSourceId(), 0u);

    // A finished voice frees room without evicting anyone.
    Finish(*sounds[0]);
    CSound next("FX", 0, 0, 0, 0);
    // Channel 20 has priority 0 and could not evict anything, so this start succeeds just because
    // the finished voice counts as free. The test makes no UpdateVoices call first.
    next.SetChannel(20, nullptr);
    EXPECT_EQ(next.Play(0), 1);
    EXPECT_NE(sounds[6]->GetSourceId(), 0u);
}

TEST_F(SoundTest, AreaSwitchEvictsLoopingSoundsAndRestartsThemLater)
{
    AddWave("AMB");
    AddWave("ONCE");
    Start();
    m_mixer->SetActiveArea(m_areaA);
    CSound loop("AMB", 0, 1, 1, 0);
    // The area given with the channel ties the sound to that area; a sound with a null area
    // belongs to none.
    loop.SetChannel(1, m_areaA);
    ASSERT_EQ(loop.Play(0), 1);
    EXPECT_EQ(SourceOf(loop).looping, 1);
    CSound once("ONCE", 0, 5, 0, 0);
    once.SetChannel(5, m_areaA);
    ASSERT_EQ(once.Play(0), 1);

    // Both sounds lose their voices, but just the looping one is remembered as evicted. A one-shot
    // would make no sense if it started again minutes later.
    m_mixer->SetActiveArea(m_areaB);
    EXPECT_EQ(m_mixer->GetVoiceCount(), 0);
    EXPECT_EQ(loop.GetSourceId(), 0u);
    EXPECT_EQ(once.GetSourceId(), 0u);
    EXPECT_EQ(m_mixer->IsEvicted(&loop), 1);
    EXPECT_EQ(m_mixer->IsEvicted(&once), 0);
    m_mixer->UpdateVoices();
    EXPECT_EQ(loop.GetSourceId(), 0u);  // waits while its area is away

    // The return to the area restarts the loop within SetActiveArea itself; no UpdateVoices call
    // is needed.
    m_mixer->SetActiveArea(m_areaA);
    EXPECT_NE(loop.GetSourceId(), 0u);
    EXPECT_EQ(SourceOf(loop).state, AL_PLAYING);
    EXPECT_EQ(m_mixer->IsEvicted(&loop), 0);
    EXPECT_EQ(once.GetSourceId(), 0u);

    // Stop also takes the sound off the list of loops to restart. Otherwise the round trip through
    // area B below would bring it back.
    loop.Stop();
    EXPECT_EQ(m_mixer->IsLooping(&loop), 0);
    m_mixer->SetActiveArea(m_areaB);
    m_mixer->SetActiveArea(m_areaA);
    EXPECT_EQ(loop.GetSourceId(), 0u);  // stopped sounds stay stopped
}

TEST_F(SoundTest, ChannelTypesQueueSkipAndExclude)
{
    AddWave("V1");
    AddWave("V2");
    Start();
    m_mixer->SetChannelType(7, kChannelQueued);
    m_mixer->SetChannelType(8, kChannelSkipWhenBusy);
    m_mixer->SetChannelType(9, kChannelExclusive);

    CSound first("V1", 0, 7, 0, 0), second("V2", 0, 7, 0, 0);
    ASSERT_EQ(first.Play(0), 1);
    // Play returns 1 for a sound that was accepted but has to wait, so the result does not say
    // that it can be heard. The source id does.
    ASSERT_EQ(second.Play(0), 1);
    EXPECT_NE(first.GetSourceId(), 0u);
    EXPECT_EQ(second.GetSourceId(), 0u);  // waits its turn
    Finish(first);
    m_mixer->UpdateVoices();
    EXPECT_NE(second.GetSourceId(), 0u);
    EXPECT_EQ(SourceOf(second).state, AL_PLAYING);

    CSound busy("V1", 0, 8, 0, 0), skipped("V2", 0, 8, 0, 0);
    ASSERT_EQ(busy.Play(0), 1);
    // Channel 8 is busy, so this sound gets no voice, yet the result is 1 as for a normal start.
    EXPECT_EQ(skipped.Play(0), 1);
    EXPECT_EQ(skipped.GetSourceId(), 0u);

    CSound old("V1", 0, 9, 0, 0), fresh("V2", 0, 9, 0, 0);
    ASSERT_EQ(old.Play(0), 1);
    // On an exclusive channel the newcomer wins: the old sound loses its voice at once.
    ASSERT_EQ(fresh.Play(0), 1);
    EXPECT_EQ(old.GetSourceId(), 0u);
    EXPECT_NE(fresh.GetSourceId(), 0u);

    m_mixer->StopAll();
    EXPECT_EQ(m_mixer->GetVoiceCount(), 0);
}

TEST_F(SoundTest, AmbientChannelsShareOneVoicePerName)
{
    AddWave("BIRDS");
    Start();
    // Channels 16 and 17 differ, but the shared name counts across both. Neither sound is louder,
    // so the first keeps the voice.
    CSound a("BIRDS", 0, 16, 0, 0), b("BIRDS", 0, 17, 0, 0);
    ASSERT_EQ(a.Play(0), 1);
    EXPECT_EQ(b.Play(0), 1);
    EXPECT_EQ(b.GetSourceId(), 0u);
    EXPECT_EQ(m_mixer->GetVoiceCount(), 1);
}

// The voice of a name goes to whichever sound of that name is heard
// loudest; a farther newcomer leaves it where it is.
TEST_F(SoundTest, SharedAmbientVoicePassesToTheLouderSoundOfTheName)
{
    AddWave("BIRDS");
    Start();
    m_mixer->SetActiveArea(m_areaA);
    m_mixer->SetListenPosition(1000, 1000, 0);
    CSound far("BIRDS", 100, 16, 1, 0), near("BIRDS", 100, 17, 1, 0), farther("BIRDS", 100, 16, 1, 0);
    far.SetChannel(16, m_areaA);
    near.SetChannel(17, m_areaA);
    farther.SetChannel(16, m_areaA);

    ASSERT_EQ(far.PlayAtPosition(1075, 1000, 0, 0), 1);
    ASSERT_EQ(far.GetDistanceVolume(), 58);
    // The id is kept to show that the same source changes hands, instead of one stopping and
    // another starting.
    const ALuint source = far.GetSourceId();
    ASSERT_NE(source, 0u);
    EXPECT_FLOAT_EQ(m_al.sources.at(source).gain, 0.58f);

    // Ten units away is within half the range of 100, so this sound is at 100 against 58 and takes
    // over the voice, with its gain raised to match.
    ASSERT_EQ(near.PlayAtPosition(1010, 1000, 0, 0), 1);
    EXPECT_EQ(m_mixer->GetVoiceCount(), 1);
    EXPECT_EQ(near.GetSourceId(), source);
    EXPECT_EQ(far.GetSourceId(), 0u);
    EXPECT_EQ(m_mixer->FindVoiceOfSound(&near)->GetSound(), &near);
    EXPECT_FLOAT_EQ(m_al.sources.at(source).gain, 1.0f);

    // At 80 units the newcomer is quieter than the current holder at full volume, so nothing
    // moves. Play still returns 1.
    ASSERT_EQ(farther.PlayAtPosition(1080, 1000, 0, 0), 1);
    EXPECT_EQ(farther.GetSourceId(), 0u);
    EXPECT_EQ(near.GetSourceId(), source);
    EXPECT_FLOAT_EQ(m_al.sources.at(source).gain, 1.0f);
    EXPECT_EQ(m_mixer->GetVoiceCount(), 1);
}

TEST_F(SoundTest, ApplicationServicesDriveTheProgramMixer)
{
    SoundInstallAppServices();
    PellixAppServices& services = PellixGetAppServices();
    ASSERT_NE(services.initSound, nullptr);
    EXPECT_TRUE(services.initSound(8, 21));
    // initSound has to bring up the very mixer the fixture holds, which is why this test does not
    // call Start().
    EXPECT_EQ(SoundGetProgramMixer(), m_mixer);
    EXPECT_EQ(m_mixer->GetChannelCount(), 21);
    services.setMasterVolume(0);
    EXPECT_FLOAT_EQ(m_al.listenerGain, 0.0f);
    services.updateMusic();
    services.updateFades();
    services.closeSound();
    EXPECT_EQ(m_mixer->IsEnabled(), 0);
    EXPECT_FALSE(m_al.deviceOpen);
    // services is a reference to the program-wide table, so this clears the table itself. Without
    // it later tests would inherit the installed functions.
    services = PellixAppServices{};
}
