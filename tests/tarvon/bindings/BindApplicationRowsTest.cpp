// The rows of the application, the game object, its clock and action bar,
// the movie player and the tooltip class, called from Lua on the running
// application with a started game.

#include "pellix/app/AppDisplay.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/movie/CResWebm.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/screens/CScreenOptions.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/screens/CTarvonProjector.h"
#include "tests/support/AppTestSupport.h"
#include "tests/support/SessionHarness.h"
#include "tests/support/TempDir.h"
#include "tests/tarvon/bindings/BindingGameFixture.h"
#include "tools/datakit/WebmWriter.h"

#include <gmock/gmock.h>

#include <cstring>
#include <string>

namespace {

using ::testing::HasSubstr;

// Calls Lua-bound methods on a live game and checks them against the C++ objects behind them. A
// test usually sets a field through m_game or m_app, reads it back in Lua with Value, which gives
// the result as text, or executes a statement with Run, which gives an empty string on success and
// the error text otherwise. The Lua globals and the C++ pointers reach the same objects, so a
// change made on one side shows on the other. Tests that need a certain screen select it first,
// because several answers depend on the active engine.
class BindApplicationRowsTest : public BindingGameTest {
protected:
    // Supplies the clip that the movie test plays by the name LOGO. The temporary directory lives
    // only as long as this method, so the clip is built and handed to Override before it returns.
    // A failed build stops at the assertion instead of registering an empty movie.
    void BeforeStart() override
    {
        TempDir dir;
        datakit::WebmClipSpec spec;
        spec.width = 64;
        spec.height = 48;
        spec.frames = 4;
        const std::string clip = datakit::WebmMakeClip(spec, dir.Path());
        ASSERT_FALSE(clip.empty());
        Override("LOGO.WBM", clip);
    }
};

TEST_F(BindApplicationRowsTest, TheClockReadsItsTimeAndHourAndTheConstantsNeedNoObject)
{
    EXPECT_EQ(Value("game:GetWorldTimer() == timer"), "true");
    // An hour is 4500 ticks and a day 108000, so 112500 is one day and 4500 ticks over, which
    // reads as hour 1 and not 25.
    m_game->m_worldTime.m_gameTime = 112500;
    EXPECT_EQ(Value("timer:GetCurrentHour()"), "1");
    EXPECT_EQ(Value("timer:GetCurrentTime()"), "112500");
    // The time reads as a signed number; the hour from the unsigned time.
    m_game->m_worldTime.m_gameTime = 0x80000000u + 4500;
    EXPECT_EQ(Value("timer:GetCurrentTime()"), "-2147479148");
    // The unsigned value is 2147488148; its remainder by 108000 is 16148, which lies in hour 3.
    // Taking the remainder of the signed reading would give a negative number instead.
    EXPECT_EQ(Value("timer:GetCurrentHour()"), std::to_string((0x80000000u + 4500) % 108000 / 4500));
    EXPECT_EQ(Value("timer.TIME_DAWN"), "27000");
    // Read through the class table, without a timer instance. The four values are whole hours of
    // 4500 ticks: 6, 7, 21 and 22.
    EXPECT_EQ(Value("CTimerWorld.TIME_DAWN + CTimerWorld.TIME_DAY + CTimerWorld.TIME_DUSK + CTimerWorld.TIME_NIGHT"),
              std::to_string(27000 + 31500 + 94500 + 99000));
    EXPECT_EQ(Value("timer.TIMESCALE_HOUR_PER_DAY"), "24");
}

TEST_F(BindApplicationRowsTest, TheGameReadsItsValuesAndFlags)
{
    // All bits set comes back as -1, because Lua gets the gold as a signed number.
    m_game->m_nPartyGold = 0xFFFFFFFFu;
    m_game->m_nCharacterOverflowCount = -3;
    m_game->m_bMissionPack = 1;
    m_game->m_bMissionPack25 = 0;
    // The flag is stored as 2 to show that any nonzero value, not just 1, arrives in Lua as true.
    m_game->m_bMissionPackQES = 2;
    EXPECT_EQ(Value("game:GetPartyGold()"), "-1");
    EXPECT_EQ(Value("game:GetCharacterOverflowCount()"), "-3");
    EXPECT_EQ(Value("game:GetMissionPackInfo()"), "true");
    EXPECT_EQ(Value("game:GetMissionPackInfo25()"), "false");
    EXPECT_EQ(Value("game:GetMissionPackInfoQES()"), "true");
    EXPECT_EQ(Value("game:GetOptions() == gameOptions and game:GetButtonArray() == buttonArray"), "true");

    // The party-AI switch flips and says its new state.
    ASSERT_EQ(m_game->m_bPartyAI, 1);
    EXPECT_EQ(Value("game:ToggleAI()"), "false");
    EXPECT_EQ(Value("game:GetPartyAI()"), "false");
    // The switch also keeps the Lua global aiButtonToggle in step, as the number 0 rather than
    // false.
    EXPECT_EQ(Value("aiButtonToggle"), "0");
    EXPECT_EQ(Value("game:ToggleAI()"), "true");
    EXPECT_EQ(m_game->m_bPartyAI, 1);

    // The journal opens over the world screen only.
    m_app->SelectEngine(m_app->m_pScreenWorld);
    EXPECT_EQ(Value("game:GetJournalOpenable()"), "true");
    m_app->SelectEngine(m_app->m_pScreenOptions);
    EXPECT_EQ(Value("game:GetJournalOpenable()"), "false");
}

TEST_F(BindApplicationRowsTest, SelectAllSelectsThePartyWithItsVoice)
{
    // Both members are deselected first, since SelectAll returns true only when it has someone to
    // add, as the second call below shows.
    for (int slot : {0, 1})
        Character(slot)->Unselect();
    EXPECT_EQ(Value("game:SelectAll()"), "true");
    EXPECT_EQ(Character(0)->m_bSelected, 1);
    EXPECT_EQ(Character(1)->m_bSelected, 1);
    EXPECT_EQ(m_game->m_group.GetCount(), 2);
    // The sound flag is 1: the first member here says it is selected.
    EXPECT_EQ(Character(0)->m_nLastSoundCategory, 20);
    // Nothing more to select.
    EXPECT_EQ(Value("game:SelectAll()"), "false");
}

// The rest is seen in the clock and the party: a night without healing
// passes, and the hurt member gains the one hit point of its round.
TEST_F(BindApplicationRowsTest, RestPartyRestsThePartyOneNight)
{
    m_app->SelectEngine(m_app->m_pScreenWorld);
    m_game->m_options.m_bRestHealParty = 0;
    CGameSprite* hurt = Character(0);
    // The maximum is raised in both the base and the active stats, so that neither caps the climb
    // from 5 to 6 hit points.
    hurt->m_baseStats.m_maxHitPoints = 40;
    hurt->GetActiveStats().m_maxHitPoints = 40;
    hurt->m_baseStats.m_hitPoints = 5;
    const uint32_t before = m_game->m_worldTime.GetCurrentTime();
    EXPECT_EQ(Run("game:RestParty()"), "");
    // The night is 36000 ticks, eight hours of 4500.
    EXPECT_EQ(m_game->m_worldTime.GetCurrentTime(), before + 36000);
    m_game->m_worldTime.StopTime();
    // The hit points are compared only after the router has worked through its messages; the clock
    // is stopped before that.
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(hurt->m_baseStats.m_hitPoints, 6);
}

TEST_F(BindApplicationRowsTest, IsClientOnlyOnAClientOfASession)
{
    EXPECT_EQ(Value("game:IsClient()"), "false");
    EXPECT_EQ(Value("e:IsMultiplayer() or e:IsHosting()"), "false");
    {
        CNetwork client;
        // The order of the list decides the roles: the first network hosts and the second joins.
        // Here the application's own network hosts; the next block swaps the places. Each extra
        // network is declared before its harness, so it is destroyed after it.
        CSessionHarness session({&m_app->m_network, &client});
        EXPECT_EQ(Value("e:IsMultiplayer() and e:IsHosting()"), "true");
        EXPECT_EQ(Value("game:IsClient()"), "false");
    }
    {
        CNetwork host;
        CSessionHarness session({&host, &m_app->m_network});
        EXPECT_EQ(Value("e:IsMultiplayer()"), "true");
        EXPECT_EQ(Value("e:IsHosting()"), "false");
        EXPECT_EQ(Value("game:IsClient()"), "true");
    }
    // The application's network outlives both harnesses, so its session fields are cleared by
    // hand.
    m_app->m_network.m_nSessionState = 0;
    m_app->m_network.m_bHosting = 0;
}

TEST_F(BindApplicationRowsTest, TheApplicationAnswersItsKindItsWindowAndItsVersion)
{
    EXPECT_EQ(Value("e:IsTouchUI()"), "true");
    EXPECT_EQ(Value("e:IsIOS()"), "true");
    EXPECT_EQ(Value("e:IsAndroid()"), "false");
    EXPECT_EQ(Value("e:HasDirectX()"), "false");
    EXPECT_EQ(Value("CTarvonPellix:GetVersionString()"), GetVersionString().GetString());
    // The literal pins the version itself; the line before only shows that Lua and C++ agree.
    EXPECT_EQ(Value("CTarvonPellix:GetVersionString()"), "v2.5.17.0");

    // The window's full-screen flag (bit 1 of the platform's flags).
    delete m_app->m_pDisplay;
    // The pointer is cleared after the delete because FullScreen is called next with no display at
    // all, which must answer false.
    m_app->m_pDisplay = nullptr;
    EXPECT_EQ(Value("e:FullScreen()"), "false");
    auto* display = new FakeDisplay;
    m_app->m_pDisplay = display;
    // 0x14 sets other bits but not 0x1, so it must not count as full screen; 0x1001 below has that
    // bit beside another one.
    display->m_flags = 0x10 | 0x4;
    EXPECT_EQ(Value("e:FullScreen()"), "false");
    display->m_flags = 0x1 | 0x1000;
    EXPECT_EQ(Value("e:FullScreen()"), "true");

    // The brightest-colour switch takes its number and changes nothing.
    std::vector<unsigned char> options(sizeof(CGameOptions));
    // A raw byte copy carries padding along, so the memcmp below compares like with like.
    std::memcpy(options.data(), &m_game->m_options, options.size());
    const TarvonAppOptions appOptions = m_app->m_appOptions;
    const uint8_t brightness = display->m_vid.m_nBrightness;
    EXPECT_EQ(Run("e:SetDisableBrightest(1)"), "");
    // Leaving out the number is an error, even though the value has no effect.
    EXPECT_THAT(Run("e:SetDisableBrightest()"), HasSubstr("error in function 'SetDisableBrightest'."));
    EXPECT_EQ(std::memcmp(options.data(), &m_game->m_options, options.size()), 0);
    EXPECT_EQ(std::memcmp(&appOptions, &m_app->m_appOptions, sizeof appOptions), 0);
    EXPECT_EQ(display->m_vid.m_nBrightness, brightness);
}

TEST_F(BindApplicationRowsTest, TheActiveEngineIsAGameScreenOrNil)
{
    m_app->SelectEngine(m_app->m_pScreenWorld);
    EXPECT_EQ(LuaObjectOf("e:GetActiveEngine()"), m_app->m_pScreenWorld);
    EXPECT_EQ(Value("e:GetActiveEngine() == worldScreen"), "true");
    // A screen that is not one of the game's is no CTarvonEngine.
    RecordingWarp other;
    // The pointer is set directly, without going through SelectEngine. The screen is a local
    // object, so the pointer must be moved off it before the test ends.
    m_app->m_pActiveEngine = &other;
    EXPECT_EQ(Value("e:GetActiveEngine()"), "nil");
    m_app->m_pActiveEngine = nullptr;
    EXPECT_EQ(Value("e:GetActiveEngine()"), "nil");

    // SelectEngine switches to any screen but never to nil.
    m_app->SelectEngine(m_app->m_pScreenWorld);
    EXPECT_THAT(Run("e:SelectEngine(nil)"), HasSubstr("error in function 'SelectEngine'."));
    // The refused call leaves the world screen active.
    EXPECT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(m_app->m_pScreenWorld));
    EXPECT_EQ(Run("e:SelectEngine(optionsScreen)"), "");
    EXPECT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(m_app->m_pScreenOptions));
    EXPECT_THAT(Run("g_pTarvonPellix = nil"), HasSubstr("invalid type in variable assignment."));
    EXPECT_EQ(g_pTarvonPellix, m_app.get());
}

// The bar as the game lays it out for one selected member (its first
// state): talking first, the first quick weapon next, the special
// abilities last.
TEST_F(BindApplicationRowsTest, TheBarsButtonsAreReadInsideTheBarOnly)
{
    m_app->SelectEngine(m_app->m_pScreenWorld);
    CVasButtonArray& bar = m_game->m_cButtonArray;
    bar.SetState(1);
    // The slots are read after this update, which follows the change of state.
    bar.UpdateButtons();
    EXPECT_EQ(Value("buttonArray:GetButtonType(0)"), "5");
    EXPECT_EQ(Value("buttonArray:GetButtonType(1) .. ' ' .. buttonArray:GetButtonType(11)"), "27 10");
    int filled = 0;
    for (int32_t i = 0; i < CVasButtonArray::kButtonCount; ++i) {
        SCOPED_TRACE(i);
        const std::string index = std::to_string(i);
        EXPECT_EQ(Value("buttonArray:GetButtonEnabled(" + index + ")"), bar.GetButtonEnabled(i) ? "true" : "false");
        EXPECT_EQ(Value("buttonArray:GetButtonSequence(" + index + ")"), std::to_string(bar.GetButtonSequence(i)));
        EXPECT_EQ(Value("buttonArray:GetButtonCev(" + index + ")"), bar.GetButtonCev(i).GetString());
        filled += bar.GetButtonEnabled(i) ? 1 : 0;
    }
    // Comparing Lua with C++ would also succeed on a bar with every button disabled, so at least
    // one must be enabled.
    EXPECT_GT(filled, 0);
    // These cover the first index past the end, a negative one, a far one and the lowest 32-bit
    // integer; Lua applies the power before the minus, giving -2147483648. Each must answer false
    // and 0 without raising an error.
    for (const char* index : {"12", "-1", "1000", "-2^31"}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(Value(std::string("buttonArray:GetButtonEnabled(") + index + ")"), "false");
        EXPECT_EQ(Value(std::string("buttonArray:GetButtonType(") + index + ")"), "0");
    }
    // A press outside the bar does nothing.
    const int32_t state = bar.m_nState;
    // Both calls form one Lua chunk, which needs no separator, so the empty result covers the left
    // and the right press together.
    EXPECT_EQ(Run("buttonArray:OnLButtonPressed(12) buttonArray:OnRButtonPressed(-1)"), "");
    EXPECT_EQ(bar.m_nState, state);
}

TEST_F(BindApplicationRowsTest, PlayMovieStartsTheMovieScreen)
{
    auto* display = new FakeDisplay;
    // The old display is freed before the pointer is overwritten, or nothing would refer to it any
    // more.
    delete m_app->m_pDisplay;
    m_app->m_pDisplay = display;
    m_app->SelectEngine(m_app->m_pScreenWorld);
    EXPECT_EQ(Run("projector:PlayMovie('LOGO')"), "");
    EXPECT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(m_app->m_pProjector));
    // Stops the test here on a null movie, since the next line reads through the pointer.
    ASSERT_NE(m_app->m_pProjector->m_pMovie, nullptr);
    EXPECT_STREQ(m_app->m_pProjector->m_pMovie->m_pName, "LOGO");
}

} // namespace
