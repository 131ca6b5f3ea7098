/*
 * Checks how game options travel between the stored settings and the two option objects, in both
 * directions, together with small functions that derive values from numbers. Load resets the
 * objects and fills them from the settings for a given context; the tests then read the fields
 * directly. The save test goes the other way and reads the stored text back. A last table pins
 * which resource class is created for which type number.
 */
#include "pellix/app/TarvonOptions.h"
#include "pellix/movie/CResWebm.h"
#include "pellix/res/CResGameFiles.h"
#include "pellix/res/CResTables.h"
#include "pellix/settings/PellixSettings.h"
#include "tarvon/game/CGameOptions.h"
#include "tests/support/EngineStateFixture.h"

#include <lua.hpp>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

// The members are public because the readers in the range test are lambdas that take a
// TarvonOptionsTest reference. TEST_F bodies belong to a derived class, and C++ does not let those
// reach protected members through a base reference.
class TarvonOptionsTest : public EngineStateTest {
public:
    void Load(const TarvonOptionContext& context = {})
    {
        // Both objects start anew on each load, so a field the loader fails to set cannot pass
        // with a value from the load before.
        m_options = CGameOptions();
        m_app = TarvonAppOptions();
        LoadTarvonOptions(m_options, m_app, context);
    }
    CGameOptions m_options;
    TarvonAppOptions m_app;
};

TEST_F(TarvonOptionsTest, OutOfRangeOptionsAreReplaced)
{
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        std::function<int(const TarvonOptionsTest&)> read;
        int expected;
    };
    auto tooltips = [](const TarvonOptionsTest& t) { return t.m_options.m_toolTips; };
    auto music = [](const TarvonOptionsTest& t) { return t.m_options.m_soundMusicVolume; };
    auto brightness = [](const TarvonOptionsTest& t) { return t.m_options.m_nBrightnessCorrection; };
    auto buffer = [](const TarvonOptionsTest& t) { return t.m_options.m_nStringBuffer; };
    auto radius = [](const TarvonOptionsTest& t) { return t.m_app.m_nSRCurveRadius; };
    // Bad values are treated in two ways. Most options fall back to a fixed value: brightness 41
    // becomes 0, not 40, and string buffer 32768 becomes 256. The curve radius is clamped to the
    // nearer end instead, 5000 to 2048 and -3 to 0. Tooltips rejects 150 but keeps 2147483647, so
    // the largest int must be let through before the range check.
    const Case cases[] = {
        {"Program Options", "Tooltips", "150", tooltips, 60},
        {"Program Options", "Tooltips", "-5", tooltips, 60},
        {"Program Options", "Tooltips", "99", tooltips, 99},
        {"Program Options", "Tooltips", "2147483647", tooltips, 2147483647},
        {"Program Options", "Volume Music", "100", music, 100},
        {"Program Options", "Volume Music", "-1", music, 100},
        {"Program Options", "Volume Music", "55", music, 55},
        {"Program Options", "Brightness Correction", "41", brightness, 0},
        {"Program Options", "Brightness Correction", "40", brightness, 40},
        {"Program Options", "Brightness Correction", "-2", brightness, 0},
        {"Program Options", "String Buffer", "0", buffer, 256},
        {"Program Options", "String Buffer", "32768", buffer, 256},
        {"Program Options", "String Buffer", "32767", buffer, 32767},
        {"Program Options", "SR Curve Radius", "5000", radius, 2048},
        {"Program Options", "SR Curve Radius", "-3", radius, 0},
    };
    for (const Case& c : cases) {
        WritePrivateProfileString(c.section, c.key, c.value);
        Load();
        EXPECT_EQ(c.read(*this), c.expected) << c.key << " = " << c.value;
        // Writing null takes the key out again, so the next row is not loaded with this row's
        // value.
        WritePrivateProfileString(c.section, c.key, nullptr);
    }
}

TEST_F(TarvonOptionsTest, DefaultsFollowTheInterfaceAndEngineMode)
{
    Load({true, 0, true});
    EXPECT_EQ(m_options.m_toolTips, 15);
    EXPECT_EQ(m_options.m_nStringBuffer, 64);
    EXPECT_EQ(m_options.m_soundMovieVolume, 90);
    EXPECT_EQ(m_options.m_soundDialogVolume, 100);
    EXPECT_EQ(m_options.m_nActiveCampaign, 2);
    EXPECT_FLOAT_EQ(m_options.m_fSpriteBlurAmount, 5.0f);
    // Each of these two loads changes one context value against the first. Campaign 2 needs both
    // the first flag set and mode 0, since either change alone gives 0, while the string buffer
    // follows the flag: 64 with it, 256 without.
    Load({false, 0, true});
    EXPECT_EQ(m_options.m_nStringBuffer, 256);
    EXPECT_EQ(m_options.m_nActiveCampaign, 0);
    Load({true, 2, true});
    EXPECT_EQ(m_options.m_nActiveCampaign, 0);

    WritePrivateProfileString("Graphics", "Sprite Blur Amount", "2.5");
    WritePrivateProfileString("Program Options", "Cloud Saves Enabled", "1");
    Load();
    EXPECT_FLOAT_EQ(m_options.m_fSpriteBlurAmount, 2.5f);
    // The cloud setting is also checked as a Lua global, so loading needs a live Lua state.
    lua_getglobal(L, "cloudEnabled");
    EXPECT_EQ(lua_tointeger(L, -1), 1);
    lua_pop(L, 1);
}

TEST_F(TarvonOptionsTest, SaveWritesTheOptionKeys)
{
    // Loading first gives the untouched fields their defaults, which is where the expected
    // Tooltips 15 and Volume Movie 90 come from. The font name, drop capitals and frame rate come
    // from the third argument of the save call.
    Load();
    m_options.m_soundFXVolume = 33;
    m_app.m_bSpriteMirror = 1;
    SaveTarvonOptions(m_options, m_app, {CString("Serif"), false, 45});
    const std::pair<const char*, const char*> expected[] = {
        {"Font Name", "Serif"}, {"Drop Capitals", "0"}, {"3D Acceleration", "1"}, {"Maximum Frame Rate", "45"},
        {"Tooltips", "15"},     {"Sprite Mirror", "1"}, {"Volume SFX", "33"},     {"Volume Movie", "90"},
    };
    // EXPECT_STREQ compares the characters; EXPECT_EQ on two char pointers would compare
    // addresses.
    for (const auto& [key, value] : expected)
        EXPECT_STREQ(GetPrivateProfileValue("Program Options", key), value) << key;
    EXPECT_STREQ(GetPrivateProfileValue("Fonts", "Zoom"), "112");
    // Only the presence of this key is checked, so its default may change without breaking the
    // test.
    EXPECT_NE(GetPrivateProfileValue("Program Options", "Path Search Nodes"), nullptr);
}

TEST(TarvonDerivedValuesTest, MovieVolumeAndResolutionLabel)
{
    // The three results fit minus the square of the distance from 100: 90 gives -(10 x 10) = -100
    // and 0 gives -(100 x 100) = -10000.
    EXPECT_EQ(TarvonMovieVolume(100), 0);
    EXPECT_EQ(TarvonMovieVolume(90), -100);
    EXPECT_EQ(TarvonMovieVolume(0), -10000);
    // The pairs 1226/1227 and 1364/1365 sit on either side of a label change, so moving a limit by
    // one fails here. With false even 2048 gives "10".
    EXPECT_STREQ(TarvonUIResolutionLabel(1226, true), "10");
    EXPECT_STREQ(TarvonUIResolutionLabel(1227, true), "12");
    EXPECT_STREQ(TarvonUIResolutionLabel(1364, true), "12");
    EXPECT_STREQ(TarvonUIResolutionLabel(1365, true), "13");
    EXPECT_STREQ(TarvonUIResolutionLabel(2048, false), "10");
}

TEST(TarvonCreateResTest, GameTypesGetTheirClassesAndOthersFallThrough)
{
    // type_info objects cannot be copied, so the table holds their addresses.
    const std::pair<int, const std::type_info*> cases[] = {
        {1001, &typeid(CResWED)},  {1002, &typeid(CResUI)},      {1005, &typeid(CResItem)},
        {1006, &typeid(CResSpell)}, {1009, &typeid(CResCRE)},    {1010, &typeid(CResArea)},
        {1011, &typeid(CResDLG)},  {1013, &typeid(CResGame)},    {1014, &typeid(CResStore)},
        {1015, &typeid(CResWorldMap)}, {1016, &typeid(CResEffect)}, {1018, &typeid(CResCHR)},
        {1022, &typeid(CResBIO)},  {1023, &typeid(CResWebm)},
    };
    for (const auto& [type, info] : cases) {
        std::unique_ptr<CRes> res(TarvonCreateRes(type));
        // This must stop the test on null, because typeid on a dereferenced null pointer throws.
        // On a live object typeid gives the dynamic class, so a plain base object would not pass.
        ASSERT_NE(res, nullptr) << type;
        EXPECT_EQ(typeid(*res), *info) << type;
    }
    EXPECT_EQ(TarvonCreateRes(1), nullptr);
    EXPECT_EQ(TarvonCreateRes(9999), nullptr);
}
