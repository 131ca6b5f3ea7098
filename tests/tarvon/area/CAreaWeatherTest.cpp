// The weather: hourly rolls, the stages of rain over game time, the state
// word, re-timing, loop volumes, and the view's lightning timers, flashes,
// thunder and strikes, on an area of the running game with scripted rolls.

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixRandom.h"
#include "pellix/sound/CSound.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/area/CAreaWeather.h"
#include "tests/support/DrawLayerGL.h"
#include "tests/support/FakeAL.h"
#include "tests/support/GLContext.h"
#include "tests/tarvon/area/AreaObjectFixture.h"
#include "tools/datakit/RiffWriter.h"

namespace {

using areaobjects::Rolls;
using areaobjects::U16;

} // namespace

class CAreaWeatherTest : public AreaObjectTest {
protected:
    void SetUp() override
    {
        AreaObjectTest::SetUp();
        // The loops and thunders, each wave filled with its own byte so a
        // played buffer names its sound.
        for (const auto& [name, fill] : std::vector<std::pair<const char*, char>>{
                 {"AMB_E02B", 'r'}, {"AMB_E11", 's'}, {"AMB_E13A", 'a'}, {"AMB_E13B", 'b'}, {"AMB_E13F", 'f'}})
            m_files.push_back({std::string(name) + ".wav",
                               datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)},
                                                       {"data", std::string(400, fill)}})});
        Start({});
        m_game->m_options.m_bWeatherEnabled = 1;
        m_game->m_options.m_bEnableFog = 1;
        m_game->GetWorldTimer()->m_active = 1;
        Chances(0x4, 0, 0, 0, 0);
    }
    void TearDown() override
    {
        PellixScriptRand(nullptr, 0);
        m_weather = CAreaWeather();
        if (m_mixer) {
            SoundSetMixer(nullptr);
            delete m_mixer;
        }
        m_al.reset();
        AreaObjectTest::TearDown();
    }
    // A mixer over the recording OpenAL stand-in, hearing this area.
    void StartMixer()
    {
        m_al = std::make_unique<FakeAL>();
        m_mixer = new CSoundMixer;
        SoundSetMixer(m_mixer);
        m_mixer->Initialize(8, 21);
        m_mixer->SetActiveArea(m_area);
    }
    // The gain of the playing source whose buffer holds the fill byte, or
    // -1 when none plays.
    float Playing(char fill) const
    {
        for (const auto& [id, source] : m_al->sources) {
            const auto buffer = m_al->buffers.find(ALuint(source.buffer));
            if (source.state == AL_PLAYING && buffer != m_al->buffers.end() && !buffer->second.data.empty() &&
                buffer->second.data[0] == fill)
                return source.gain;
        }
        return -1;
    }
    void Chances(uint16_t type, uint16_t rain, uint16_t snow, uint16_t fog, uint16_t lightning)
    {
        U16(m_area, CGameArea::kAreaTypeOffset, type);
        U16(m_area, CGameArea::kFogProbabilityOffset - 4, rain);
        U16(m_area, CGameArea::kFogProbabilityOffset - 2, snow);
        U16(m_area, CGameArea::kFogProbabilityOffset, fog);
        U16(m_area, CGameArea::kFogProbabilityOffset + 2, lightning);
    }
    // Runs the weather one tick at a time up to the time.
    void RunTo(uint32_t until)
    {
        for (uint32_t t = m_weather.m_nLastTime + 1; t <= until; ++t)
            m_weather.AIUpdate(m_area, t);
    }
    CAreaWeather m_weather;
    std::unique_ptr<FakeAL> m_al;
    CSoundMixer* m_mixer = nullptr;
};

TEST_F(CAreaWeatherTest, RollsComeOnTheHourRainFirstEachWithItsOwnDraw)
{
    Chances(0x4, 100, 0, 0, 0);
    Rolls({0});
    m_weather.AIUpdate(m_area, 4499);
    EXPECT_EQ(m_weather.m_nKind, CAreaWeather::kNone);
    m_weather.AIUpdate(m_area, 4500);
    EXPECT_EQ(m_weather.m_nKind, CAreaWeather::kRain);

    struct Case {
        const char* what;
        uint16_t type, rain, snow, fog;
        int32_t enableFog;
        std::initializer_list<int> rolls;
        uint16_t kind;
    } cases[] = {
        {"rain misses, snow hits", 0x4, 50, 50, 50, 1, {60, 10}, CAreaWeather::kSnow},
        {"both miss, fog hits", 0x4, 50, 50, 50, 1, {60, 70, 0}, CAreaWeather::kFog},
        {"fog needs its option", 0x4, 0, 0, 100, 0, {0}, CAreaWeather::kNone},
        {"not a weather area", 0x0, 100, 0, 0, 1, {0}, CAreaWeather::kNone},
    };
    for (const Case& c : cases) {
        m_weather = CAreaWeather();
        Chances(c.type, c.rain, c.snow, c.fog, 0);
        m_game->m_options.m_bEnableFog = c.enableFog;
        Rolls(c.rolls);
        m_weather.AIUpdate(m_area, 9000);
        EXPECT_EQ(m_weather.m_nKind, c.kind) << c.what;
    }
    // With the option off, running weather ends.
    m_game->m_options.m_bWeatherEnabled = 0;
    m_weather.m_nKind = CAreaWeather::kRain;
    m_weather.AIUpdate(m_area, 9001);
    EXPECT_EQ(m_weather.m_nKind, CAreaWeather::kNone);

    for (auto [chance, strength] : {std::pair{0, 0}, std::pair{1, 64}, std::pair{33, 128}, std::pair{66, 192}})
        EXPECT_EQ(CAreaWeather::StrengthFor(uint16_t(chance)), strength) << chance;
}

TEST_F(CAreaWeatherTest, RainDarkensRisesPeaksAndFallsOverGameTime)
{
    // No rain chance: the peak is never prolonged.
    Chances(0x4, 0, 0, 0, 66);
    Rolls({0});
    const uint32_t t0 = 4500 * 3;
    m_weather.SetWeather(m_area, t0, CAreaWeather::kRain);
    const uint32_t d = m_weather.m_nDuration;
    EXPECT_EQ(d, 5400u) << "a roll of 0 adds nothing";
    EXPECT_EQ(m_weather.m_nStrength, 192);
    struct Case {
        uint32_t at;
        uint16_t stage;
        bool rising;
        uint32_t colour;
        int32_t density;
    } cases[] = {
        {t0 + 75, 0, true, 0x010101u * uint32_t(255 - 74 * 75 / 150), 0},
        {t0 + 150, 4, true, 0xB4B4B4, 0},
        {t0 + 226, 4, true, 0xB4B4B4, 75 * 50 / 150},
        {t0 + 300, 8, true, 0xB4B4B4, 148 * 50 / 150},
        {t0 + 376, 8, true, 0xB4B4B4, 50 + 75 * 100 / 150},
        {t0 + 450, 12, true, 0xB4B4B4, 250},
        {t0 + 450 + d, 8, false, 0xB4B4B4, 150},
        {t0 + 600 + d, 4, false, 0xB4B4B4, 50},
        {t0 + 750 + d, 0, false, 0xB4B4B4, 50 - 148 * 50 / 150},
    };
    for (const Case& c : cases) {
        RunTo(c.at);
        EXPECT_EQ(m_weather.m_nStage, c.stage) << c.at - t0;
        EXPECT_EQ(m_weather.m_bRising != 0, c.rising) << c.at - t0;
        EXPECT_EQ(m_weather.m_nColour, c.colour) << c.at - t0;
        EXPECT_EQ(m_weather.m_nDensity, c.density) << c.at - t0;
    }
    EXPECT_EQ(m_area->m_view.m_nWeatherRain, 0);
    RunTo(t0 + 900 + d);
    EXPECT_EQ(m_weather.m_nKind, CAreaWeather::kNone);
}

TEST_F(CAreaWeatherTest, APeakHourRollUnderTheRainChanceProlongsThePeak)
{
    Chances(0x4, 50, 0, 0, 0);
    Rolls({0});
    const uint32_t t0 = 4500 * 3 - 500;
    m_weather.SetWeather(m_area, t0, CAreaWeather::kRain);
    RunTo(4500 * 3 - 1);
    ASSERT_EQ(m_weather.m_nStage, 12);
    Rolls({30, 0}); // under 50: prolonged, with a new duration of 5400
    RunTo(4500 * 3);
    EXPECT_EQ(m_weather.m_nNextStageTime, 4500u * 3 + 5400);
    EXPECT_EQ(m_weather.m_nEndTime, 4500u * 3 + 5400 + 450);
    Rolls({50});
    RunTo(4500 * 4);
    EXPECT_EQ(m_weather.m_nEndTime, 4500u * 3 + 5400 + 450) << "50 is not under 50";
}

TEST_F(CAreaWeatherTest, TheStateWordCarriesKindStageStrengthAndRising)
{
    EXPECT_EQ(CAreaWeather::EncodeState(CAreaWeather::kRain, 4, 192, true), 0x1C5);
    m_weather.SetState(0x1C5);
    EXPECT_EQ(m_weather.GetState(), 0x1C5);
    Chances(0x4, 0, 0, 0, 0);
    m_weather.Apply(m_area, 1);
    EXPECT_EQ(m_weather.m_nKind, CAreaWeather::kRain);
    EXPECT_EQ(m_weather.m_nStage, 4);
    EXPECT_EQ(m_weather.m_nStrength, 192);
    EXPECT_TRUE(m_weather.m_bRising);
    EXPECT_EQ(m_weather.GetLiveState(), 0x1C5);
    // Outside a weather area the applied weather ends.
    CAreaWeather other;
    other.SetState(0x1C5);
    Chances(0x0, 0, 0, 0, 0);
    other.Apply(m_area, 1);
    EXPECT_EQ(other.m_nKind, CAreaWeather::kNone);
}

TEST_F(CAreaWeatherTest, ReTimingFindsTheStageFromTheTimeSinceTheStart)
{
    const uint32_t d = 5400, t = 100000;
    struct Case {
        uint32_t e;
        bool running;
        uint16_t stage;
        bool rising;
    } cases[] = {
        {149, true, 0, true},      {299, true, 4, true},       {449, true, 8, true},
        {449 + d, true, 12, false}, {d + 599, true, 8, false},  {d + 749, true, 4, false},
        {d + 899, true, 0, false},  {d + 900, false, 0, false},
    };
    for (const Case& c : cases) {
        m_weather.m_nDuration = d;
        m_weather.m_nEndTime = t + d + 900 - c.e;
        EXPECT_EQ(m_weather.UpdateStage(t), c.running) << c.e;
        if (c.running) {
            EXPECT_EQ(m_weather.m_nStage, c.stage) << c.e;
            EXPECT_EQ(m_weather.m_bRising != 0, c.rising) << c.e;
        }
    }
}

TEST_F(CAreaWeatherTest, LoopVolumesFollowStageAndProgress)
{
    struct Case {
        int32_t stage, progress, rain, weatherVolume;
    } rain[] = {{48, 150, 100, 0}, {48, 75, 50, 0}, {32, 150, 50, 0}, {16, 30, 0, 0}, {16, 15, 0, 50},
                {16, 90, 10, 0}};
    for (const Case& c : rain) {
        m_weather.SetRainSound(m_area, c.stage, c.progress, 0);
        EXPECT_EQ(m_weather.m_nRainVolume, c.rain) << c.stage << "/" << c.progress;
        EXPECT_EQ(m_weather.GetWeatherVolume(), c.stage == 16 && c.progress <= 30 ? 100 - c.progress * 500 / 150 : 0)
            << c.stage << "/" << c.progress;
    }
    m_weather.SetRainSound(m_area, 0, 0, 1);
    EXPECT_EQ(m_weather.GetWeatherVolume(), 100) << "loop off";
    for (auto [stage, volume] : {std::pair{12, 100}, std::pair{8, 50}, std::pair{4, 20}}) {
        m_weather.SetWindSound(m_area, stage, 150);
        EXPECT_EQ(m_weather.m_nStormVolume, volume) << stage;
    }
    m_weather.SetWindSound(m_area, 0, 0);
    EXPECT_FALSE(m_weather.m_bStormLoopOn);
}

TEST_F(CAreaWeatherTest, LightningWaitsByStrengthFlashesAndMayStrike)
{
    CAreaView& view = m_area->m_view;
    struct Case {
        uint16_t strength;
        int roll;
        int32_t wait;
    } cases[] = {{128, 0, 100}, {128, 0x7FFF, 799}, {192, 0, 45}, {192, 0x7FFF, 244},
                 {64, 0, 150},  {64, 0x7FFF, 1149}, {0, 0, -1}};
    for (const Case& c : cases) {
        view.m_nLightningStrength = c.strength;
        view.m_nNextLightning = -1;
        Rolls({c.roll});
        view.UpdateLightning();
        EXPECT_EQ(view.m_nNextLightning, c.wait) << c.strength << " " << c.roll;
    }
    // A flash at the peak: grey, thunder at 90 and up, and a strike for a
    // chance draw of 0 or 1. Rolls: grey, thunder, volume, chance, then the
    // strike's pick of an object (when it strikes) and the flash length;
    // the length shows whether the strike took a roll.
    CGameSprite* target = Creature();
    target->AddToArea(m_area, CPoint(50, 50), 0, DRAW_LIST_FRONT);
    m_area->SortDrawLists();
    view.m_nWeatherRain = 12;
    Rolls({0x4000, 2, 5, 0x200, 0, 0x7FFF});
    view.StartLightningFlash();
    EXPECT_EQ(view.m_flashColor, 0x4D4D4Du);
    EXPECT_EQ(view.m_szLastThunder, std::string("Amb_E13f"));
    EXPECT_EQ(view.m_nLastThunderVolume, 95);
    EXPECT_EQ(view.m_nFlashCountdown, 15) << "struck (the pick took the 0)";
    Rolls({0, 0, 0, 0x2A0, 0x7FFF, 0});
    view.StartLightningFlash();
    EXPECT_EQ(view.m_nFlashCountdown, 15) << "a chance draw of 2 does not strike";
    view.m_nWeatherRain = 8;
    Rolls({0, 0, 5, 0x7FFF, 0});
    view.StartLightningFlash();
    EXPECT_EQ(view.m_nLastThunderVolume, 85);
    EXPECT_EQ(view.m_nFlashCountdown, 15) << "below 86 never strikes (and draws no chance)";
    view.EndLightningFlash();
    EXPECT_EQ(view.m_flashColor, 0u);
}

TEST_F(CAreaWeatherTest, TheVisibleAreasUpdateRollsItsWeatherOnTheHour)
{
    Chances(0x4, 100, 0, 0, 0);
    m_area->m_loaded = 1; // the fixture builds the area without its file
    m_game->GetWorldTimer()->m_gameTime = 4499;
    m_area->AIUpdate();
    EXPECT_EQ(m_area->m_weather.m_nKind, CAreaWeather::kNone);
    m_game->GetWorldTimer()->m_gameTime = 4500;
    m_area->AIUpdate();
    EXPECT_EQ(m_area->m_weather.m_nKind, CAreaWeather::kRain);
    EXPECT_EQ(m_area->m_view.m_weatherColor, 0xFFFFFFu);
}

TEST_F(CAreaWeatherTest, AClientRunsTheStagesFromTheHostsWord)
{
    Chances(0x4, 0, 0, 0, 0);
    const uint32_t now = 50000;
    m_game->GetWorldTimer()->m_gameTime = now;
    m_weather.ApplyHostState(m_area, 0x1C5);
    EXPECT_EQ(m_weather.m_nKind, CAreaWeather::kRain);
    EXPECT_EQ(m_weather.m_nStage, 4);
    EXPECT_EQ(m_weather.m_nStrength, 192);
    EXPECT_EQ(m_area->m_view.m_nLightningStrength, 192);
    RunTo(now + 150);
    EXPECT_EQ(m_weather.m_nStage, 8);
    EXPECT_TRUE(m_weather.m_bRising);
    // A word of no weather ends it.
    m_weather.ApplyHostState(m_area, 0);
    EXPECT_EQ(m_weather.m_nKind, CAreaWeather::kNone);
}

TEST_F(CAreaWeatherTest, TheLoopsPlayOnTheMixerAtTheirStageVolumesAndStop)
{
    StartMixer();
    m_area->SetAmbientVolume(100);
    struct Case {
        const char* what;
        int32_t stage, progress;
        int32_t volume; // of the loop; 0: silent
        int32_t ambient;
    } rain[] = {
        {"stage 48", 48, 75, 50, 100},
        {"stage 32", 32, 150, 50, 100},
        {"stage 16, early: silent, the area's sounds fade", 16, 30, 0, 0},
        {"stage 16, early", 16, 15, 0, 50},
        {"stage 16, later", 16, 90, 10, 50},
    };
    for (const Case& c : rain) {
        SCOPED_TRACE(c.what);
        m_weather.SetRainSound(m_area, c.stage, c.progress, 0);
        ASSERT_NE(m_weather.m_pRainLoop, nullptr);
        EXPECT_EQ(m_weather.m_pRainLoop->GetVolume(), c.volume);
        EXPECT_EQ(m_weather.m_pRainLoop->GetChannel(), 1);
        EXPECT_TRUE(m_weather.m_pRainLoop->GetLooping());
        EXPECT_EQ(Playing('r') >= 0, c.volume > 0);
        EXPECT_EQ(m_area->m_ambientVolume, c.ambient);
    }
    for (const auto& [stage, volume] : std::vector<std::pair<int, int>>{{12, 100}, {8, 50}, {4, 20}}) {
        m_weather.SetWindSound(m_area, stage, 150);
        EXPECT_EQ(m_weather.m_pStormLoop->GetVolume(), volume) << stage;
        EXPECT_GE(Playing('s'), 0) << stage;
    }
    // Leaving the area stops both; coming back at the peak restarts them.
    m_weather.m_nKind = CAreaWeather::kRain;
    m_weather.m_nStage = 12;
    m_weather.SetRainSound(m_area, 48, 150, 0);
    m_weather.UpdateRainSound(m_area, 1);
    EXPECT_LT(Playing('r'), 0);
    EXPECT_LT(Playing('s'), 0);
    m_weather.UpdateRainSound(m_area, 0);
    EXPECT_GE(Playing('r'), 0);
    EXPECT_GE(Playing('s'), 0);
    EXPECT_EQ(m_weather.m_pRainLoop->GetVolume(), 100) << "with the kept progress";
    // Stopping with the notice gives the area its full ambient volume back.
    m_area->SetAmbientVolume(40);
    m_weather.SetRainSound(m_area, 0, 0, 1);
    EXPECT_EQ(m_area->m_ambientVolume, 100);
    // Outside a weather area nothing starts.
    m_weather.SetWindSound(m_area, 0, 0);
    Chances(0x0, 0, 0, 0, 0);
    m_weather.SetWindSound(m_area, 12, 150);
    EXPECT_LT(Playing('s'), 0);
}

TEST_F(CAreaWeatherTest, RainStartsItsLoopAfterTheDarkeningAndAThunderIsHeard)
{
    StartMixer();
    Chances(0x4, 100, 0, 0, 0);
    const uint32_t t0 = 4500 * 3;
    m_weather.SetWeather(m_area, t0, CAreaWeather::kRain);
    RunTo(t0 + 149);
    EXPECT_LT(Playing('r'), 0) << "the first stage only darkens";
    RunTo(t0 + 200);
    EXPECT_GE(Playing('r'), 0);
    EXPECT_GE(Playing('s'), 0);
    // A flash plays the thunder it chose: rolls grey, which (1: "b"),
    // volume, flash length.
    m_area->m_view.m_nWeatherRain = 4;
    Rolls({0, 1, 0, 0});
    m_area->m_view.StartLightningFlash();
    EXPECT_STREQ(m_area->m_view.m_szLastThunder, "Amb_E13b");
    EXPECT_GE(Playing('b'), 0);
    // The end stops both loops.
    m_weather.EndWeather(m_area, t0 + 300);
    EXPECT_LT(Playing('r'), 0);
    EXPECT_LT(Playing('s'), 0);
}

TEST_F(CAreaWeatherTest, OnlyTheHostStartsWeatherInASessionAndSendsItsWord)
{
    Chances(0x4, 100, 0, 0, 66);
    m_app->m_network.m_nSessionState = 1;
    m_app->m_network.m_bHosting = 0;
    Rolls({0});
    m_weather.AIUpdate(m_area, 4500);
    EXPECT_EQ(m_weather.m_nKind, CAreaWeather::kNone) << "a client waits for the host's word";
    m_weather.SetWeather(m_area, 4600, CAreaWeather::kRain);
    EXPECT_EQ(m_weather.m_nKind, CAreaWeather::kNone);

    m_app->m_network.m_bHosting = 1;
    m_app->m_network.ClearSentPackets();
    m_weather = CAreaWeather();
    Rolls({0});
    m_weather.AIUpdate(m_area, 9000);
    ASSERT_EQ(m_weather.m_nKind, CAreaWeather::kRain);
    EXPECT_EQ(m_weather.m_nDuration, CAreaWeather::kPeak) << "exactly 5400 in a session";
    const CPtrList& sent = m_app->m_network.GetSentPackets();
    ASSERT_GT(sent.GetCount(), 0);
    const auto* packet = static_cast<const CNetwork::CPacket*>(sent.GetTail());
    EXPECT_EQ(packet->m_major, 'W');
    EXPECT_EQ(packet->m_minor, 'w');
    ASSERT_GE(packet->m_nLength, 2u);
    const uint16_t word = uint16_t(packet->m_pData[packet->m_nLength - 2] | packet->m_pData[packet->m_nLength - 1] << 8);
    EXPECT_EQ(word, CAreaWeather::EncodeState(CAreaWeather::kRain, 0, 192, true));

    // The client's side of the packet applies the word to its visible area.
    m_app->m_network.m_bHosting = 0;
    const uint8_t frame[] = {'W', 'w', 0, 0xC5, 0x01};
    ASSERT_TRUE(m_app->m_messenger.OnWeather(0, frame, sizeof frame));
    EXPECT_EQ(m_area->m_weather.m_nKind, CAreaWeather::kRain);
    EXPECT_EQ(m_area->m_weather.m_nStage, 4);
    EXPECT_FALSE(m_app->m_messenger.OnWeather(0, frame, 4)) << "a short frame is refused";
    // With "Weather" off the client only ends its own.
    m_game->m_options.m_bWeatherEnabled = 0;
    const uint8_t snow[] = {'W', 'w', 0, 0xC6, 0x01};
    ASSERT_TRUE(m_app->m_messenger.OnWeather(0, snow, sizeof snow));
    EXPECT_EQ(m_area->m_weather.m_nKind, CAreaWeather::kNone);
    m_app->m_network.m_nSessionState = 0;
}

TEST_F(CAreaWeatherTest, DropsAndFlakesStartInTheViewAndFollowIt)
{
    CAreaView& view = m_area->m_view;
    view.m_viewRect = CRect(0, 0, 200, 150);
    view.m_viewPosition = CPoint(300, 600);
    m_weather.CreateDrops(m_area);
    m_weather.CreateFlakes(m_area);
    ASSERT_EQ(m_weather.m_drops.size(), 750u);
    ASSERT_EQ(m_weather.m_flakes.size(), 250u);
    auto insideView = [&](const CParticle& p) {
        // y is held at 4/3 and lifted by the height it starts at.
        const int32_t x = p.m_pos.x >> 10, z = p.m_pos.z >> 10;
        const int32_t y = (p.m_pos.y >> 10) - z;
        return x >= 300 && x < 500 && y >= 800 && y < 800 + 200 && z >= 0 && z < 100;
    };
    for (const CParticle& drop : m_weather.m_drops)
        ASSERT_TRUE(insideView(drop));
    for (const CWeatherFlake& flake : m_weather.m_flakes) {
        ASSERT_TRUE(insideView(flake));
        ASSERT_EQ(std::abs(flake.m_vel.x), 1024);
        ASSERT_EQ(flake.m_nLifetime, 500);
        ASSERT_TRUE(flake.m_nSwayPeriod >= 5 && flake.m_nSwayPeriod <= 9);
    }

    // One move: only the first 250 step.
    const std::vector<CParticle> before = m_weather.m_drops;
    m_weather.MoveRain(m_area);
    EXPECT_NE(m_weather.m_drops[0].m_pos.z, before[0].m_pos.z);
    EXPECT_EQ(m_weather.m_drops[250].m_pos.z, before[250].m_pos.z);
    EXPECT_EQ(m_weather.m_drops[749].m_pos.z, before[749].m_pos.z);

    // The view moves 1000 pixels right: a drop left behind comes in from
    // the far side (x' = new right + old left - x).
    CParticle& drop = m_weather.m_drops[1];
    drop.m_pos.x = 310 << 10;
    drop.m_pos.z = 50 << 10;
    view.m_viewPosition = CPoint(1300, 600);
    m_weather.MoveRain(m_area);
    EXPECT_EQ(drop.m_pos.x, (1500 << 10) + (300 << 10) - (310 << 10));

    // A drop that reaches the ground starts again 100 pixels high, at rest.
    CParticle& landing = m_weather.m_drops[2];
    landing.m_pos.z = 0;
    landing.m_vel = CParticlePosition();
    m_weather.MoveRain(m_area);
    EXPECT_EQ(landing.m_pos.z, 100 << 10);
    EXPECT_EQ(landing.m_vel.z, 0);
    EXPECT_GE(landing.m_pos.x >> 10, 1300);
    EXPECT_GE((landing.m_pos.y >> 10) - 100, 800);

    // A flake stops its sideways drift after its sway period, then resumes
    // it reversed; on the ground it lies 30 updates before it falls again.
    CWeatherFlake& flake = m_weather.m_flakes[0];
    flake.m_pos.z = 1 << 30;
    flake.m_nMotion = CParticle::kConstantFall;
    flake.m_nGravity = 1;
    flake.m_vel.x = 1024;
    flake.m_nSwayPeriod = 5;
    flake.m_nSwayCount = 0;
    for (int i = 0; i < 4; ++i)
        m_weather.MoveSnow(m_area);
    EXPECT_EQ(flake.m_vel.x, 1024);
    m_weather.MoveSnow(m_area);
    EXPECT_EQ(flake.m_vel.x, 0);
    for (int i = 0; i < 5; ++i)
        m_weather.MoveSnow(m_area);
    EXPECT_EQ(flake.m_vel.x, -1024);
    flake.m_pos.z = 0;
    flake.m_nSettle = 30;
    for (int i = 0; i < 29; ++i)
        m_weather.MoveSnow(m_area);
    EXPECT_EQ(flake.m_pos.z, 0) << "still settled";
    m_weather.MoveSnow(m_area);
    EXPECT_EQ(flake.m_pos.z, 100 << 10);
    EXPECT_EQ(flake.m_nSettle, 30);

    // Ending the weather lets the particles go.
    m_weather.m_nKind = CAreaWeather::kRain;
    m_weather.EndWeather(m_area, 1000);
    EXPECT_TRUE(m_weather.m_drops.empty());
    EXPECT_TRUE(m_weather.m_flakes.empty());
}

namespace {

// A particle at screen point (x, y1) on the ground (height 0) that came
// from (x, y0) in its last step, so a line runs between them; y values are multiples of 3 so the 4/3 scale is exact.
void Place(CParticle& p, int32_t x, int32_t y0, int32_t y1)
{
    p.m_pos = {x << 10, y1 * 4096 / 3, 0};
    p.m_vel = {0, y1 * 4096 / 3 - y0 * 4096 / 3, 0};
}

// The brightest pixel around (x, y): lines and dots may land a pixel off
// their point on the rasteriser.
uint32_t Around(const GLContext& gl, int x, int y)
{
    uint32_t best = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const uint32_t pixel = gl.PixelAt(x + dx, y + dy) & 0xFFFFFF;
            if ((pixel & 0xFF) > (best & 0xFF))
                best = pixel;
        }
    return best;
}

bool Near(uint32_t pixel, uint32_t colour, int tolerance)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int(pixel >> shift & 0xFF) - int(colour >> shift & 0xFF)) > tolerance)
            return false;
    return true;
}

} // namespace

// The weather drawn on the real GL context after the fog of war: drops as
// lines in the rain light at alpha 0x55, flakes as dots in the tint at
// 230/256, only as many as the density and only over the area's visible
// part; the bolt computed but not drawn; the fade cover over the view.
TEST_F(CAreaWeatherTest, TheWeatherDrawsItsParticlesBoltAndFadeCover)
{
    auto gl = std::make_unique<GLContext>(256, 256);
    ASSERT_TRUE(gl->Ok());
    ASSERT_TRUE(StartDrawLayer(256, 256, 256, 256));
    CVidDisplay& display = g_pPellix->GetDisplay()->m_vid;
    CAreaView& view = m_area->m_view;
    view.m_viewRect = CRect(0, 0, 256, 256);
    view.m_viewPosition = CPoint(0, 0);
    view.m_lastRenderPosition = CPoint(0, 0);
    view.m_nAreaWidth = 192; // x 192 and beyond lie outside the area
    view.m_nAreaHeight = 256;
    view.m_pDisplay = &display;
    display.m_nFadeLevel = CVidDisplay::s_nFadeLength;
    view.m_rainLightColor = 0xFFFFFF;
    view.m_tintColor = 0xFFFFFF;
    CAreaWeather& weather = m_area->m_weather;
    weather.CreateDrops(m_area);
    weather.CreateFlakes(m_area);
    Place(weather.m_drops[0], 20, 30, 90);
    Place(weather.m_drops[1], 60, 30, 90);
    Place(weather.m_drops[2], 220, 30, 90); // outside the area
    Place(weather.m_flakes[0], 120, 150, 150);
    Place(weather.m_flakes[1], 140, 150, 150);
    const auto draw = [&](int32_t rain, int32_t snow, int32_t density) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawResetState();
        view.m_nRainInUse = rain;
        view.m_nSnowStage = snow;
        weather.m_nDensity = density;
        view.DrawWeather(&display);
        DrawFlush();
    };
    draw(4, 0, 1);
    EXPECT_TRUE(Near(Around(*gl, 20, 60), 0x555555, 10)) << std::hex << Around(*gl, 20, 60);
    EXPECT_TRUE(Near(Around(*gl, 60, 60), 0, 4)) << "beyond the density";
    draw(4, 0, 3);
    EXPECT_TRUE(Near(Around(*gl, 60, 60), 0x555555, 10));
    EXPECT_TRUE(Near(Around(*gl, 220, 60), 0, 4)) << "outside the area's visible part";
    EXPECT_TRUE(Near(Around(*gl, 120, 150), 0, 4)) << "no snow stage";
    draw(0, 4, 1);
    EXPECT_TRUE(Near(Around(*gl, 20, 60), 0, 4)) << "no rain in use";
    EXPECT_TRUE(Near(Around(*gl, 120, 150), 0xE5E5E5, 6)) << std::hex << Around(*gl, 120, 150);
    EXPECT_TRUE(Near(Around(*gl, 140, 150), 0, 4));

    // A script's bolt to (100, 200): five points from the view's top, four
    // jagged lines of (length / 10) + 2 vertices ending at their ends, and
    // nothing drawn for them.
    view.StartLightningStrike(100, 200);
    draw(0, 0, 0);
    EXPECT_EQ(view.m_boltPoints[0], CPoint(100, 0));
    EXPECT_EQ(view.m_boltPoints[4], CPoint(100, 200));
    for (int i = 0; i < 4; ++i) {
        const std::vector<CPoint>& line = view.m_boltLines[i];
        const CPoint a = view.m_boltPoints[i], b = view.m_boltPoints[i + 1];
        const int32_t length = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
        ASSERT_EQ(line.size(), size_t(length / 10 + 2)) << i;
        EXPECT_EQ(line.front(), a);
        EXPECT_EQ(line.back(), b);
    }
    for (int y = 0; y < 200; y += 10)
        EXPECT_TRUE(Near(Around(*gl, 100, y), 0, 4)) << y;

    // Half faded: the view is covered with black at half alpha.
    display.m_nFadeLevel = uint8_t(CVidDisplay::s_nFadeLength / 2);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawResetState();
    view.m_nBoltCountdown = -1;
    view.DrawWeather(&display);
    DrawFlush();
    EXPECT_TRUE(Near(gl->PixelAt(128, 128), 0x808080, 8)) << std::hex << gl->PixelAt(128, 128);
    display.m_nFadeLevel = CVidDisplay::s_nFadeLength;
    view.m_pDisplay = nullptr;
    DrawShutdown();
    gl.reset();
}

TEST(CAreaViewBoltTest, AJaggedLineHasAVertexEveryTenPixelsAndEndsAtItsEnd)
{
    std::vector<int> rolls(64, 9);
    PellixScriptRand(rolls.data(), rolls.size());
    std::vector<CPoint> line;
    CAreaView::BuildJaggedLine(CPoint(0, 0), CPoint(45, 10), line);
    ASSERT_EQ(line.size(), 6u); // 45 / 10 + 2
    EXPECT_EQ(line.front(), CPoint(0, 0));
    EXPECT_EQ(line[1], CPoint(10, 2 + 9)) << "along x, pushed 0 to 9 across";
    EXPECT_EQ(line.back(), CPoint(45, 10));
    CAreaView::BuildJaggedLine(CPoint(5, 100), CPoint(5, 95), line);
    EXPECT_EQ(line.size(), 2u) << "shorter than ten pixels: its two ends";
    PellixScriptRand(nullptr, 0);
}
