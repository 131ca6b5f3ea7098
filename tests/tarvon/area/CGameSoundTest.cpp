// Ambient sounds read from area records through the real resource manager:
// the record settled at load and written back, the hours they play in, the
// interval sounds in turn and the loops with their switch and silence
// rules, heard on the recording OpenAL stand-in.

#include "pellix/base/PellixRandom.h"
#include "pellix/sound/CSound.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/area/CGameSound.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tests/support/FakeAL.h"
#include "tests/support/LoopbackAudio.h"
#include "tests/tarvon/area/AreaObjectFixture.h"
#include "tools/datakit/RiffWriter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

datakit::AreaRecord SoundRecord(const std::string& name, std::vector<std::string> sounds, uint32_t flags,
                                uint32_t interval = 10, uint32_t variation = 0)
{
    datakit::AreaRecord r = datakit::AreaSectionRecord(datakit::AreaSection::Sounds);
    r.Text(0x00, name, 32).U16(0x20, 100).U16(0x22, 120).U16(0x24, 300).U16(0x2E, 80);
    for (size_t i = 0; i < sounds.size() && i < 10; ++i)
        r.Text(0x30 + 8 * i, sounds[i], 8);
    r.U16(0x80, uint16_t(sounds.size())).U32(0x84, interval).U32(0x88, variation);
    r.U32(0x8C, 0xFFFFFF).U32(0x90, flags);
    return r;
}

class CGameSoundTest : public AreaObjectTest {
protected:
    void SetUp() override
    {
        AreaObjectTest::SetUp();
        // Each wave is filled with its own byte, so a played buffer names
        // its sound.
        const std::pair<const char*, char> waves[] = {{"WINDA", 'a'}, {"WINDB", 'b'}, {"WINDC", 'c'}, {"LOOP", 'l'}};
        for (const auto& [name, fill] : waves)
            m_files.push_back({std::string(name) + ".wav",
                               datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)},
                                                       {"data", std::string(400, fill)}})});
    }
    void TearDown() override
    {
        PellixScriptRand(nullptr, 0);
        AreaObjectTest::TearDown();
        if (m_mixer) {
            SoundSetMixer(nullptr);
            delete m_mixer;
        }
    }
    void StartSounds(const std::vector<datakit::AreaRecord>& sounds)
    {
        m_sections = {{datakit::AreaSection::Sounds, sounds}};
        Start({});
        m_mixer = new CSoundMixer;
        SoundSetMixer(m_mixer);
        m_mixer->Initialize(8, 21);
        m_mixer->SetActiveArea(m_area);
        m_mixer->SetListenPosition(100, 120, 0);
        m_game->m_worldTime.m_gameTime = 0;
    }
    CGameSound* Build(size_t index)
    {
        CGameSound* sound = CGameSound::Create(m_area, m_reader->m_sounds[uint32_t(index)]);
        EXPECT_NE(sound, nullptr);
        return sound;
    }
    // One update of the sound's gate (which never lets the update run); the
    // byte of the wave it started, or 0.
    char Update(const CGameSound& sound)
    {
        std::map<ALuint, int> before;
        for (const auto& [id, source] : m_al.sources)
            before[id] = source.plays;
        EXPECT_FALSE(sound.ShouldAIUpdate(1, uint32_t(sound.m_id)));
        for (const auto& [id, source] : m_al.sources) {
            if (source.plays > before[id]) {
                const auto buffer = m_al.buffers.find(ALuint(source.buffer));
                return buffer != m_al.buffers.end() && !buffer->second.data.empty() ? buffer->second.data[0] : '?';
            }
        }
        return 0;
    }

    // Whether the sound's loop is started after one update.
    bool Looping(const CGameSound& sound)
    {
        EXPECT_FALSE(sound.ShouldAIUpdate(1, uint32_t(sound.m_id)));
        return sound.IsLoopPlaying();
    }

    FakeAL m_al;
    CSoundMixer* m_mixer = nullptr;
};

} // namespace

TEST_F(CGameSoundTest, EffectiveHourMasksTurnToTheHalfHourAndReplaceTwoPatterns)
{
    const struct {
        uint32_t stored, effective;
    } masks[] = {
        {0x7FFE001F, 0xFFC0007F}, {0x0001FFE0, 0x003FFF80}, {0x000001, 0x000002}, {0x800000, 0x1000001}, {0, 0},
    };
    for (const auto& m : masks)
        EXPECT_EQ(CGameSound::EffectiveHourMask(m.stored), m.effective) << std::hex << m.stored;
    // Hour h runs from half an hour before the full hour h: with only bit 1
    // set, 2250 and 6749 play, 2249 and 6750 do not; a day later again.
    const uint32_t mask = CGameSound::EffectiveHourMask(0x1);
    for (const auto& [time, allowed] : std::vector<std::pair<uint32_t, bool>>{
             {2249, false}, {2250, true}, {6749, true}, {6750, false}, {108000 + 2250, true}})
        EXPECT_EQ(CGameSound::HourAllowed(mask, time), allowed) << time;
}

TEST_F(CGameSoundTest, RecordsAreSettledAtLoadAndWrittenBackSo)
{
    datakit::AreaRecord loud = SoundRecord("Loud", {"LOOP"}, 0x3);
    loud.U16(0x2E, 150).U32(0xA0, 0x12345678);
    StartSounds({loud, SoundRecord("Pair", {"WINDA", "WINDB"}, 0x3, 10, 8)});
    CGameSound* single = Build(0);
    CGameSound* pair = Build(1);
    ASSERT_TRUE(single && pair);
    EXPECT_EQ(m_area->FindScriptingName("LOUD"), single);
    EXPECT_EQ(single->GetAIType().m_name, CString("Loud"));
    EXPECT_EQ(single->m_position, CPoint(100, 120));

    CAreaFileSound record;
    single->Marshal(record);
    CAreaFileSound stored = m_reader->m_sounds[0];
    stored.m_volume = 100;
    EXPECT_EQ(std::memcmp(&record, &stored, sizeof record), 0) << "only the volume changes";
    ASSERT_NE(single->m_pLoop, nullptr);
    EXPECT_EQ(single->m_pLoop->GetVolume(), 100);

    // Two sounds cannot loop; the variation is held to half the interval.
    pair->Marshal(record);
    EXPECT_EQ(record.m_flags, 0x1u);
    EXPECT_EQ(record.m_intervalVariation, 5u);
    EXPECT_EQ(pair->m_pLoop, nullptr);
}

TEST_F(CGameSoundTest, IntervalSoundsPlayInTurnAfterTheirRolledWait)
{
    StartSounds({SoundRecord("Row", {"WINDA", "WINDB", "WINDC"}, 0x1, 10, 8),
                 SoundRecord("Dice", {"WINDA", "WINDB", "WINDC"}, 0x9, 10, 0),
                 SoundRecord("None", {}, 0x1, 1, 0), SoundRecord("Off", {"WINDA"}, 0x0, 1, 0)});
    // Interval 10 with variation 5: the lowest roll waits 75 update calls,
    // the highest 225.
    const int lowest[] = {0};
    PellixScriptRand(lowest, 1);
    CGameSound* row = Build(0);
    for (int call = 0; call < 75; ++call)
        ASSERT_EQ(Update(*row), 0) << call;
    // In sequence the second sound comes first; each play rolls the wait
    // before the next.
    EXPECT_EQ(Update(*row), 'b');
    const int highest[] = {0x7FFF};
    PellixScriptRand(highest, 1);
    for (int call = 0; call < 75; ++call)
        ASSERT_EQ(Update(*row), 0) << call;
    EXPECT_EQ(Update(*row), 'c');
    for (int call = 0; call < 225; ++call)
        ASSERT_EQ(Update(*row), 0) << call;
    EXPECT_EQ(Update(*row), 'a');
    // Random order: the roll picks (roll x 3) >> 15.
    const int rolls[] = {0, 0x6000};
    PellixScriptRand(rolls, 2);
    CGameSound* dice = Build(1);
    for (int call = 0; call < 150; ++call)
        ASSERT_EQ(Update(*dice), 0);
    EXPECT_EQ(Update(*dice), 'c');
    // A record naming no sound plays nothing; an inactive one waits.
    CGameSound* none = Build(2);
    CGameSound* off = Build(3);
    for (int call = 0; call < 40; ++call) {
        EXPECT_EQ(Update(*none), 0);
        EXPECT_EQ(Update(*off), 0);
    }
    off->SetActive(true);
    char heard = 0;
    for (int call = 0; call < 40 && !heard; ++call)
        heard = Update(*off);
    EXPECT_EQ(heard, 'a');
}

TEST_F(CGameSoundTest, LoopsFollowTheirHoursTheSwitchAndTheSilenceRules)
{
    datakit::AreaRecord daytime = SoundRecord("Day", {"LOOP"}, 0x3);
    daytime.U32(0x8C, 0x1);  // hour 1 only (2250 to 6749)
    StartSounds({daytime, SoundRecord("Everywhere", {"LOOP"}, 0x7), SoundRecord("Light", {"LOOP"}, 0x13)});
    CGameSound* day = Build(0);
    CGameSound* everywhere = Build(1);
    ASSERT_TRUE(day && everywhere && day->m_pLoop && everywhere->m_pLoop);
    // Positioned loops play on channel 16 with their range, unpositioned
    // ones on channel 1 with none.
    m_game->m_worldTime.m_gameTime = 3000;
    EXPECT_TRUE(Looping(*day));
    EXPECT_EQ(day->m_pLoop->GetChannel(), CGameSound::kLoopChannel);
    EXPECT_EQ(day->m_pLoop->GetRange(), 300);
    EXPECT_TRUE(Looping(*everywhere));
    EXPECT_EQ(everywhere->m_pLoop->GetChannel(), CGameSound::kUnpositionedChannel);
    EXPECT_EQ(everywhere->m_pLoop->GetRange(), CSound().GetRange()) << "the default range";
    // Out of its hours it stops, and starts when they come back.
    m_game->m_worldTime.m_gameTime = 7000;
    EXPECT_FALSE(Looping(*day));
    m_game->m_worldTime.m_gameTime = 108000 + 3000;
    EXPECT_TRUE(Looping(*day));
    // Switched off it stops at once; on again it starts at the next update.
    day->SetActive(false);
    EXPECT_FALSE(day->IsLoopPlaying());
    EXPECT_FALSE(Looping(*day));
    // The message switches it as scripts do, on every machine.
    m_app->m_router.PostMessage(new CMessageSetActive(true, day->m_id, day->m_id), 0);
    m_app->m_router.ProcessMessages();
    EXPECT_TRUE(Looping(*day));
    day->RemoveFromArea();

    const struct {
        const char* name;
        size_t record;
        bool lowMem1, lowMem2, combatOption;
        int32_t combat;
        bool plays;
    } rules[] = {
        {"low memory 2", 1, false, true, false, -45, false},
        {"low memory 1, ordinary sound", 1, true, false, false, -45, true},
        {"low memory 1, light sound", 2, true, false, false, -45, false},
        {"combat with the option", 1, false, false, true, 5, false},
        {"combat without it", 1, false, false, false, 5, true},
        {"the option in peace", 1, false, false, true, -45, true},
    };
    CGameOptions& options = *m_game->GetOptions();
    for (const auto& r : rules) {
        SCOPED_TRACE(r.name);
        options.m_bLowMemSounds1 = r.lowMem1;
        options.m_bLowMemSounds2 = r.lowMem2;
        options.m_bDisablePlacedSoundsDuringCombat = r.combatOption;
        m_area->m_combatCounter = r.combat;
        CGameSound* sound = Build(r.record);
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(Looping(*sound), r.plays);
        sound->RemoveFromArea();
    }
}

namespace {

// The same loop heard on OpenAL Soft's loopback device: the mix holds the
// wave's samples while the loop plays and none once it is switched off.
class CGameSoundLoopbackTest : public AreaObjectTest {
protected:
    static constexpr int kRate = 22050;
    void TearDown() override
    {
        AreaObjectTest::TearDown();
        if (m_mixer) {
            m_mixer->CleanUp();
            SoundSetMixer(nullptr);
            delete m_mixer;
        }
    }
    CSoundMixer* m_mixer = nullptr;
};

} // namespace

TEST_F(CGameSoundLoopbackTest, TheLoopIsHeardUntilItIsSwitchedOff)
{
    LoopbackAudioTable loopback(kRate);
    // A wave of one constant sample value.
    std::string samples;
    for (int i = 0; i < 4410; ++i)
        samples += std::string("\x40\x1F", 2);  // 8000
    m_files.push_back({"HUM.wav", datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, kRate, 16)},
                                                          {"data", samples}})});
    m_sections = {{datakit::AreaSection::Sounds, {SoundRecord("Hum", {"HUM"}, 0x3).U16(0x2E, 100)}}};
    Start({});
    m_mixer = new CSoundMixer;
    SoundSetMixer(m_mixer);
    m_mixer->Initialize(8, 21);
    ASSERT_NE(loopback.Device(), nullptr);
    for (int channel = 0; channel < 21; ++channel)
        m_mixer->SetChannelVolume(channel, 100);
    m_mixer->SetActiveArea(m_area);
    m_mixer->SetListenPosition(100, 120, 0);
    m_game->m_worldTime.m_gameTime = 0;
    CGameSound* hum = CGameSound::Create(m_area, m_reader->m_sounds[0]);
    ASSERT_NE(hum, nullptr);
    const auto loudest = [&](int frames) {
        std::vector<int16_t> mix;
        loopback.Render(frames, &mix);
        int peak = 0;
        for (int16_t s : mix)
            peak = std::max(peak, std::abs(int(s)));
        return peak;
    };
    EXPECT_FALSE(hum->ShouldAIUpdate(1, uint32_t(hum->m_id)));
    ASSERT_TRUE(hum->IsLoopPlaying());
    EXPECT_GT(loudest(kRate / 5), 1000) << "the loop is in the mix";
    hum->SetActive(false);
    loudest(kRate / 50);  // what was queued before the stop drains
    // Silence, give or take the mixer's last bit of rounding.
    EXPECT_LE(loudest(kRate / 5), 2) << "nothing after it is switched off";
}
