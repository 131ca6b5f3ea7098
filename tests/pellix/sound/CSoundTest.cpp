// Sounds: channels and priorities, distance volume, starts, WFX companions,
// fire-and-forget and destruction.

#include "pellix/base/PellixRandom.h"
#include "pellix/settings/PellixSettings.h"
#include "pellix/sound/CVoice.h"
#include "pellix/sound/SoundPlayTime.h"
#include "tests/pellix/sound/SoundFixture.h"

#include <gtest/gtest.h>

// Plays single sounds through the mixer and checks what reaches the fake OpenAL: source, gain,
// position and buffer. The return value of a start and the source id are checked apart, because 1
// can also mean that the request was handled but nothing sounds, as when out of range or at volume
// 0. Tests that need ducking or 3D sources install a table of application functions before
// Start(). A sound's area, channel and range are set before it plays, and its voice is then
// followed through Stop, UpdateVoices or destruction.
TEST_F(SoundTest, ChannelGivesPriorityBandAndPriorityAddsAtMost99)
{
    Start();
    struct Case {
        int channel;
        int extra;  // SetPriority argument, or INT32_MIN for none
        int wantChannel;
        // The band is 100 * (20 - channel) and the extra is added to it: channel 3 gives 1700, and
        // 7 more gives 1707. Both -5 and 500 end as 99, so an extra can never lift a sound into
        // the band above. Channel numbers outside 0 to 20 fall back to channel 20, with priority
        // 0.
        int wantPriority;
    } cases[] = {
        {25, INT32_MIN, 20, 0}, {0, INT32_MIN, 0, 2000}, {-3, INT32_MIN, 20, 0}, {3, -5, 3, 1799},
        {3, 7, 3, 1707},        {3, 500, 3, 1799},
    };
    for (const Case& c : cases) {
        CSound sound;
        EXPECT_EQ(sound.SetChannel(c.channel, nullptr), 1);
        // Without a SetPriority call the sound keeps the bare band, which the first three rows
        // check.
        if (c.extra != INT32_MIN)
            sound.SetPriority(c.extra);
        EXPECT_EQ(sound.GetChannel(), c.wantChannel) << c.channel;
        EXPECT_EQ(sound.GetPriority(), c.wantPriority) << c.channel << " " << c.extra;
    }
}

TEST_F(SoundTest, FireForgetExcludesLoopingAndQueuedChannels)
{
    Start();
    m_mixer->SetChannelType(4, kChannelQueued);
    CSound looping;
    looping.SetLooping(1);
    // The two settings exclude each other whichever is set first: a looping sound refuses
    // fire-and-forget here, and a fire-and-forget sound refuses looping below. A sound nobody
    // holds could not be stopped if it looped.
    EXPECT_EQ(looping.SetFireForget(1), 0);
    EXPECT_EQ(looping.GetFireForget(), 0);

    CSound fire;
    EXPECT_EQ(fire.SetFireForget(1), 1);
    EXPECT_EQ(fire.SetLooping(1), 0);
    EXPECT_EQ(fire.GetLooping(), 0);
    EXPECT_EQ(fire.SetLooping(2), 0);
    // A result of 0 does not mean that nothing changed here: the sound has left its old channel,
    // and its priority has dropped to that of channel 20.
    EXPECT_EQ(fire.SetChannel(4, nullptr), 0);  // queued: moved to the last channel
    EXPECT_EQ(fire.GetChannel(), 20);
    EXPECT_EQ(fire.GetPriority(), 0);
    EXPECT_EQ(fire.SetFireForget(0), 1);

    CSound queued;
    queued.SetChannel(4, nullptr);
    // In this order the channel stays and the flag is refused, the reverse of the case above.
    EXPECT_EQ(queued.SetFireForget(1), 0);
}

TEST_F(SoundTest, DistanceVolumeIsFullWithinHalfTheRangeAndOutOfRangeDoesNotStart)
{
    AddWave("STEP");
    Start();
    m_mixer->SetActiveArea(m_areaA);
    m_mixer->SetListenPosition(1000, 1000, 0);
    // The wanted numbers fit a fall in squared distance between half the range and the range. With
    // range 100, 75 units give (10000 - 5625) * 100 / 7500 = 58 and 90 units give 1900 * 100 /
    // 7500 = 25. Offsets 30 and 40 make exactly 50, still full. At 100 units the sound is already
    // out of range.
    struct Case {
        int dx, dy;
        int want;  // distance volume, -1 = out of range
    } cases[] = {
        {0, 0, 100}, {50, 0, 100}, {30, 40, 100}, {75, 0, 58}, {0, -90, 25}, {100, 0, -1}, {80, 80, -1},
    };
    for (const Case& c : cases) {
        CSound sound("STEP", 100, 3, 0, 0);
        sound.SetChannel(3, m_areaA);
        // Out of range still returns 1; just the missing source and the zero distance volume show
        // that nothing started.
        EXPECT_EQ(sound.PlayAtPosition(1000 + c.dx, 1000 + c.dy, 0, 0), 1);
        if (c.want < 0) {
            EXPECT_EQ(sound.GetDistanceVolume(), 0) << c.dx << "," << c.dy;
            EXPECT_EQ(sound.GetSourceId(), 0u) << c.dx << "," << c.dy;
        } else {
            EXPECT_EQ(sound.GetDistanceVolume(), c.want) << c.dx << "," << c.dy;
            ASSERT_NE(sound.GetSourceId(), 0u);
            EXPECT_FLOAT_EQ(SourceOf(sound).gain, c.want / 100.0f);
            // The source is placed relative to the listener, so the distance is heard through the
            // gain alone.
            EXPECT_EQ(SourceOf(sound).relative, 1);
        }
    }
}

// The gain a listener move or volume change gives equals the gain the
// sound started with: distance x volume x channel volume, each a percentage.
TEST_F(SoundTest, UpdatedGainIsDistanceTimesVolumeTimesChannelVolume)
{
    AddWave("STEP");
    Start();
    m_mixer->SetActiveArea(m_areaA);
    struct Case {
        int volume, channelVolume, dx;
        // In the second row 75 units give 58 percent, so the gain is 0.58 * 0.6 * 0.8 = 0.2784.
        float gain;
    } cases[] = {
        {100, 100, 0, 1.0f},
        {60, 80, 75, 0.58f * 0.6f * 0.8f},
    };
    for (const Case& c : cases) {
        m_mixer->SetListenPosition(1000, 1000, 0);
        m_mixer->SetChannelVolume(3, c.channelVolume);
        CSound sound("STEP", 100, 3, 1, 0);
        sound.SetChannel(3, m_areaA);
        sound.SetVolume(c.volume);
        ASSERT_EQ(sound.PlayAtPosition(1000 + c.dx, 1000, 0, 0), 1);
        ASSERT_NE(sound.GetSourceId(), 0u);
        // Setting the same position again makes the mixer work out the gain afresh while the
        // distance stays the same. The value checked next therefore comes from the update, not
        // from the start.
        m_mixer->SetListenPosition(1000, 1000, 0);
        EXPECT_NEAR(SourceOf(sound).gain, c.gain, 0.0001f) << c.volume << " " << c.channelVolume;
        sound.Stop();
    }
}

TEST_F(SoundTest, AreaRulesForPlayAndPlayAtPosition)
{
    AddWave("DOOR");
    Start();
    m_mixer->SetActiveArea(m_areaA);
    CSound free("DOOR", 0, 14, 0, 0);
    // A position has a meaning just within an area, so a sound without one refuses PlayAtPosition
    // while plain Play works.
    EXPECT_EQ(free.PlayAtPosition(0, 0, 0, 0), 0);  // no area
    EXPECT_EQ(free.Play(0), 1);
    EXPECT_NE(free.GetSourceId(), 0u);

    CSound elsewhere;
    elsewhere.SetResRef("DOOR");
    // Area B is not the active one, so both ways of starting fail with 0.
    elsewhere.SetChannel(14, m_areaB);
    EXPECT_EQ(elsewhere.Play(0), 0);
    EXPECT_EQ(elsewhere.PlayAtPosition(0, 0, 0, 0), 0);

    // A listener x of -1 stands for a listener that has not been placed. The start is then
    // accepted with 1 but makes no sound, unlike the refusals above.
    m_mixer->SetListenPosition(-1, 0, 0);  // listener not placed
    CSound here;
    here.SetResRef("DOOR");
    here.SetChannel(14, m_areaA);
    EXPECT_EQ(here.PlayAtPosition(0, 0, 0, 0), 1);
    EXPECT_EQ(here.GetSourceId(), 0u);
}

TEST_F(SoundTest, StartRefusalsAndFailures)
{
    AddWave("GOOD");
    // The resource exists but its bytes are no valid wave, so the sound gets a resource and fails
    // later, in Play. A name with no file has no resource from the beginning.
    AddFile("BROKEN.wav", "RIFF-but-not-really");
    Start();
    CSound empty;
    EXPECT_EQ(empty.Play(0), 0);
    CSound missing("NOSUCH", 0, 0, 0, 0);
    EXPECT_EQ(missing.GetRes(), nullptr);
    EXPECT_EQ(missing.Play(0), 0);
    // A wave whose data cannot be loaded reports failure and makes no voice.
    CSound broken("BROKEN", 0, 0, 0, 0);
    ASSERT_NE(broken.GetRes(), nullptr);
    EXPECT_EQ(broken.Play(0), 0);
    EXPECT_EQ(m_mixer->GetVoiceCount(), 0);

    CSound good("GOOD", 0, 0, 0, 0);
    // Silence is no failure: at volume 0 Play returns 1 and takes up no voice. A channel at volume
    // 0 has the same effect.
    good.SetVolume(0);
    EXPECT_EQ(good.Play(0), 1);  // silent: nothing starts
    EXPECT_EQ(good.GetSourceId(), 0u);
    good.SetVolume(100);
    m_mixer->SetChannelVolume(0, 0);
    EXPECT_EQ(good.Play(0), 1);
    EXPECT_EQ(good.GetSourceId(), 0u);
}

TEST_F(SoundTest, DisabledMixerRefusesEverything)
{
    AddWave("GOOD");
    // The setting has to be written before Start(), since it decides at start-up whether the
    // device is opened at all.
    WritePrivateProfileString("Program Options", "Disable Sound", "1");
    Start();
    EXPECT_EQ(m_mixer->IsEnabled(), 0);
    EXPECT_FALSE(m_al.deviceOpen);
    CSound sound("GOOD", 0, 0, 0, 0);
    EXPECT_EQ(sound.Play(0), 0);
    // With the mixer disabled even a plain setter reports 0, so callers cannot count on the new
    // volume being accepted.
    EXPECT_EQ(sound.SetVolume(50), 0);
    EXPECT_TRUE(m_al.sources.empty());
}

TEST_F(SoundTest, BufferFormatAndPlayTime)
{
    AddWave("TONE", 44100, 22050);  // mono 16-bit: 44100 bytes per second
    Start();
    CSound sound("TONE", 0, 5, 0, 0);
    // The play time is known before the sound has started: 44100 bytes at 44100 bytes per second
    // are 1000 ms.
    EXPECT_EQ(sound.GetPlayTime(), 1000u);
    ASSERT_EQ(sound.Play(0), 1);
    const FakeAL::Buffer& buffer = m_al.buffers.at(sound.GetBufferId());
    EXPECT_EQ(buffer.format, AL_FORMAT_MONO16);
    EXPECT_EQ(buffer.rate, 22050);
    EXPECT_EQ(buffer.data.size(), 44100u);
    EXPECT_EQ(SourceOf(sound).state, AL_PLAYING);
    EXPECT_EQ(SourceOf(sound).buffer, ALint(sound.GetBufferId()));

    struct Case {
        // rate is in bytes per second, and 0 gives 0 instead of a division by zero. Results are
        // cut, not rounded: 1000000 bytes at 44100 give 22675. The count 4294966 times 1000 still
        // fits in 32 bits and keeps its milliseconds. For 4294967295 bytes the product would not
        // fit, and the result is whole seconds: 97391 * 1000.
        uint32_t bytes, rate, want;
    } cases[] = {
        {1000000, 44100, 22675}, {0, 44100, 0}, {1000, 0, 0}, {4294967295u, 44100, 97391000}, {4294966, 1000, 4294966},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SoundPlayTimeMs(c.bytes, c.rate), c.want) << c.bytes;
}

TEST_F(SoundTest, VolumeVarianceIsDrawnAroundTheSetVolumeAtEachStart)
{
    AddWave("HIT");
    Start();
    CSound sound("HIT", 0, 5, 0, 0);
    sound.SetVolumeVariance(10);
    // The scripted 0 is the bottom of the random range, so a variance of 10 around volume 100
    // gives 90.
    const int low[] = {0};
    PellixScriptRand(low, 1);
    ASSERT_EQ(sound.Play(1), 1);
    EXPECT_EQ(sound.GetPlayVolume(), 90);
    ASSERT_EQ(sound.Play(1), 1);
    EXPECT_EQ(sound.GetPlayVolume(), 90);  // not 80: starts do not accumulate
    EXPECT_EQ(sound.GetVolume(), 100);
    // 32767 is the top of the random range and would give 110, which is cut to 100.
    const int high[] = {32767};
    PellixScriptRand(high, 1);
    ASSERT_EQ(sound.Play(1), 1);
    EXPECT_EQ(sound.GetPlayVolume(), 100);  // never above 100
    EXPECT_FLOAT_EQ(SourceOf(sound).gain, 1.0f);
}

TEST_F(SoundTest, WfxCompanionSetsRangeVarianceDuckAndKeepsSourceRelative)
{
    AddWave("ROAR");
    // The WFX file beside the wave carries the settings checked below, without any setter being
    // called on the sound. The last argument is the volume variance.
    AddWfx("ROAR", 0, kWfxDucking | kWfxRange | kWfxVolumeVariance | kWfxNever3D, 0, 4);
    // The table is static because SoundSetAppServices gets a pointer to it, which has to stay
    // valid after this block. The last function gives the screen height; at 600 it loses to the
    // minimum range of 768.
    static const SoundAppServices positional = {
        [] { return 21; }, [] { return false; }, [](int) { return true; }, [] { return true; }, [] { return 600; },
    };
    SoundSetAppServices(&positional);
    Start();
    m_mixer->SetActiveArea(m_areaA);
    CSound roar;
    EXPECT_EQ(roar.GetRange(), 768);  // the larger of 768 and the screen height
    roar.SetResRef("ROAR");
    roar.SetChannel(14, m_areaA);
    EXPECT_EQ(roar.PlayAtPosition(0, 0, 0, 0), 1);
    EXPECT_EQ(roar.GetRange(), 1);  // a range below 2 counts as 1
    EXPECT_EQ(roar.GetVolumeVariance(), 4);
    EXPECT_EQ(roar.GetDucking(), 1);
    EXPECT_EQ(m_mixer->GetDuckCount(), 1);
    // The channel is positional and the 3D switch is on, so the flag in the WFX file is what keeps
    // this source flat.
    EXPECT_EQ(roar.Is3DSource(), 0);  // flag 0x10
    EXPECT_EQ(SourceOf(roar).relative, 1);
    // Stop has to end the voice and give back its duck together, or the other channels would stay
    // quiet.
    roar.Stop();
    EXPECT_EQ(m_mixer->GetVoiceCount(), 0);
    EXPECT_EQ(m_mixer->GetDuckCount(), 0);  // released with the voice's end
}

TEST_F(SoundTest, PositionalChannelsGetA3DSourceWhenTheSwitchIsOn)
{
    AddWave("STEP");
    // The third function picks the positional channels, here channel 3 alone, and the fourth is
    // the overall 3D switch. Both must agree before a sound gets a 3D source.
    static const SoundAppServices positional = {
        [] { return 21; }, [] { return false; }, [](int c) { return c == 3; }, [] { return true; }, [] { return 768; },
    };
    SoundSetAppServices(&positional);
    Start();
    m_mixer->SetActiveArea(m_areaA);
    m_mixer->SetListenPosition(100, 200, 7);
    CSound step("STEP", 1000, 3, 0, 0);
    step.SetChannel(3, m_areaA);
    ASSERT_EQ(step.PlayAtPosition(300, 200, 5, 0), 1);
    EXPECT_EQ(step.Is3DSource(), 1);
    const FakeAL::Source& src = SourceOf(step);
    // A 3D source stands at its place in the area, not relative to the listener, so its
    // coordinates are passed on as given.
    EXPECT_EQ(src.relative, 0);
    EXPECT_EQ(src.referenceDistance, 128);
    EXPECT_FLOAT_EQ(src.position[0], 300.0f);
    EXPECT_FLOAT_EQ(src.position[2], 5.0f);
    EXPECT_FLOAT_EQ(src.gain, 1.0f);  // OpenAL does the distance itself
    // Moving a sound that plays has to move its source as well, with no new start.
    EXPECT_EQ(step.SetPosition(310, 210, 5), 1);
    EXPECT_FLOAT_EQ(SourceOf(step).position[0], 310.0f);

    CSound flat("STEP", 1000, 5, 0, 0);  // channel 5 is not positional
    flat.SetChannel(5, m_areaA);
    ASSERT_EQ(flat.PlayAtPosition(300, 200, 5, 0), 1);
    EXPECT_EQ(flat.Is3DSource(), 0);
    EXPECT_EQ(SourceOf(flat).relative, 1);
}

TEST_F(SoundTest, DestroyingAFireAndForgetSoundLeavesItPlaying)
{
    AddWave("BANG");
    Start();
    // The ids are copied out because both CSound objects are gone when the block ends, while one
    // of the sources must live on.
    ALuint fireSource = 0, fireBuffer = 0, plainSource = 0;
    {
        CSound fire("BANG", 0, 14, 0, 0);
        fire.SetChannel(14, nullptr);
        ASSERT_EQ(fire.SetFireForget(1), 1);
        ASSERT_EQ(fire.Play(0), 1);
        fireSource = fire.GetSourceId();
        fireBuffer = fire.GetBufferId();
        CSound plain("BANG", 0, 14, 0, 0);
        ASSERT_EQ(plain.Play(0), 1);
        plainSource = plain.GetSourceId();
    }
    EXPECT_EQ(m_al.sources.count(plainSource), 0u);  // silenced at once
    ASSERT_EQ(m_al.sources.count(fireSource), 1u);
    EXPECT_EQ(m_al.sources.at(fireSource).state, AL_PLAYING);
    ASSERT_EQ(m_mixer->GetVoiceCount(), 1);
    // The voice outlives its sound, so its pointer back to the sound has to be null. Code that
    // walks the voices must expect that.
    EXPECT_EQ(m_mixer->GetVoice(0)->GetSound(), nullptr);
    m_mixer->UpdateVoices();
    EXPECT_EQ(m_mixer->GetVoiceCount(), 1);  // still playing
    // The state is set directly on the fake source, since no CSound is left to reach it through.
    m_al.sources.at(fireSource).state = AL_STOPPED;
    m_mixer->UpdateVoices();
    EXPECT_EQ(m_mixer->GetVoiceCount(), 0);
    // With the sound gone, the voice is the last owner, so its end has to delete both the source
    // and the buffer.
    EXPECT_EQ(m_al.sources.count(fireSource), 0u);
    EXPECT_EQ(m_al.buffers.count(fireBuffer), 0u);
}

TEST_F(SoundTest, DialogChannelDucksTheOthersWhileItPlays)
{
    AddWave("LINE");
    AddWave("WIND");
    // The second function switches ducking on; the other tables here leave it off.
    static const SoundAppServices ducking = {
        [] { return 21; }, [] { return true; }, [](int) { return false; }, [] { return false; }, [] { return 768; },
    };
    SoundSetAppServices(&ducking);
    Start();
    CSound wind("WIND", 0, 1, 0, 0);
    ASSERT_EQ(wind.Play(0), 1);
    CSound line("LINE", 0, 6, 0, 0);
    // Nothing marks this sound as a ducker; being on channel 6 with ducking switched on is enough.
    ASSERT_EQ(line.Play(0), 1);
    EXPECT_EQ(line.GetDucking(), 1);
    // The wind was already playing, so the duck has to reach its source at once: 1.0 becomes 0.75.
    // The line itself is left at full volume.
    EXPECT_FLOAT_EQ(SourceOf(wind).gain, 0.75f);
    EXPECT_FLOAT_EQ(SourceOf(line).gain, 1.0f);
    Finish(line);
    // The duck is given back when the finished voice is collected, not at the moment the source
    // stops.
    m_mixer->UpdateVoices();
    EXPECT_EQ(m_mixer->GetDuckCount(), 0);
    EXPECT_EQ(line.GetDucking(), 0);
}
