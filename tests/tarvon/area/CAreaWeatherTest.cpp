// The weather: hourly rolls, the stages of rain over game time, the state
// word, re-timing, loop volumes, and the view's lightning timers, flashes,
// thunder and strikes, on an area of the running game with scripted rolls.

#include "pellix/base/PellixRandom.h"
#include "tarvon/area/CAreaWeather.h"
#include "tests/tarvon/area/AreaObjectFixture.h"

namespace {

void Rolls(std::initializer_list<int> values)
{
    static std::vector<int> kept;
    kept.assign(values);
    PellixScriptRand(kept.data(), kept.size());
}

void U16(CGameArea* area, int offset, uint16_t value)
{
    area->m_areaRecord[offset] = uint8_t(value);
    area->m_areaRecord[offset + 1] = uint8_t(value >> 8);
}

} // namespace

class CAreaWeatherTest : public AreaObjectTest {
protected:
    void SetUp() override
    {
        AreaObjectTest::SetUp();
        Start({});
        m_game->m_options.m_bWeatherEnabled = 1;
        m_game->m_options.m_bEnableFog = 1;
        m_game->GetWorldTimer()->m_active = 1;
        Chances(0x4, 0, 0, 0, 0);
    }
    void TearDown() override
    {
        PellixScriptRand(nullptr, 0);
        AreaObjectTest::TearDown();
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
