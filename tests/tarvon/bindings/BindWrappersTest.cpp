// The generated wrappers: the argument checks and their messages, which
// change nothing; the conversions of each argument kind; the variables'
// getters and setters.

#include "tarvon/bindings/BindRegistry.h"
#include "tarvon/bindings/BindWrappers.h"

#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundAppWiring.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tests/tarvon/bindings/BindingFixture.h"
#include "tests/tarvon/game/GameStartFixture.h"
#include "tools/datakit/TwoDAWriter.h"

#include <gmock/gmock.h>

#include <cstring>
#include <string>
#include <vector>

// A class of this test only, for the argument kinds no row of the program
// takes yet (text handed on as a pointer, any value).
struct BindKindProbe {
    std::string TakeText(const char* text)
    {
        // Assigning a null pointer to a std::string is undefined, so this line relies on the
        // wrapper handing over an empty text when Lua passes nil.
        m_text = text;
        return m_text;
    }
    // The position is the Lua stack index of the value, not the value itself. In a call with a
    // colon the object is at index 1, so the first argument is at 2. The number is returned
    // unchanged so that a test can see which value the wrapper filled in.
    int32_t TakeValue(int position, int32_t number)
    {
        m_position = position;
        return number;
    }
    // Starts with a text that no test passes, so that an empty text shows the member was called.
    std::string m_text = "unset";
    int m_position = 0;
};

template <>
struct BindClassName<BindKindProbe> {
    static constexpr const char* kName = "BindKindProbe";
};

namespace {

using ::testing::HasSubstr;
using namespace bindkit;

// The lambda turns TakeText's string into its length, so Lua sees a number while the text itself
// is read from the probe. The Value argument must be given, but the integer after it may be left
// out and is then 7.
constexpr BindRow kProbeRows[] = {
    Method<BindKindProbe, "TakeText", [](BindKindProbe& probe, const char* text) { return probe.TakeText(text).size(); },
           Number, Text>(),
    Method<BindKindProbe, "TakeValue", &BindKindProbe::TakeValue, Number, Value, Optional<Int, 7>>(),
};
constexpr BindClassTable kProbeTable = {"BindKindProbe", "", kProbeRows};

// Starts a game on an install with one known campaign, opens the bindings in the program's Lua
// state, and offers a snapshot with which a test can show that a refused call had no effect.
class BindWrappersTest : public GameStartTest {
protected:
    void SetUp() override
    {
        GameStartTest::SetUp();
        // The file has to be in place before Start. Its one row, "5", is the campaign that the
        // SetCampaign calls below name, both as the text '5' and as the number 5.
        Override("CAMPAIGN.2DA", datakit::TwoDAWriter()
                                     .Columns({"DESCRIPTION", "ICON", "WORLDMAP", "WORLDSCRIPT", "STARTARE"})
                                     .Row("5", {"12", "3", "*", "*", "*"})
                                     .Build());
        Start();
        OpenTarvonLUABindings(PellixGetLua());
    }
    // A Lua failure comes back as text beginning "error: ", so it fails the comparison with an
    // expected value instead of ending the test.
    static std::string Value(const std::string& expression) { return LuaValueText(expression); }

    // What a failed check must leave as it was.
    struct State {
        uint32_t gold;
        uint8_t partyAI;
        int32_t campaignSet;
        std::string campaign;
        uint32_t time;
        // The whole options record as raw bytes, so a write to any option is noticed without a
        // list of the fields here.
        std::vector<unsigned char> options;
        // The two pointers are compared by identity: they catch a SelectEngine or an assignment to
        // g_pTarvonPellix that went through despite its bad argument.
        CWarp* active;
        CTarvonPellix* application;
        int32_t song;
        bool operator==(const State&) const = default;
    };
    State Snapshot() const
    {
        // The values are matched to State's members by position, so a member added or moved there
        // must be added or moved here too.
        State state{m_game->m_nPartyGold,
                    m_game->m_bPartyAI,
                    m_game->m_bCampaignSet,
                    m_game->m_sCampaign.GetString(),
                    m_game->m_worldTime.m_gameTime,
                    std::vector<unsigned char>(sizeof(CGameOptions)),
                    m_app->GetActiveEngine(),
                    g_pTarvonPellix,
                    SoundGetProgramMixer()->GetCurrentSong()};
        // The vector was given the record's size above; memcpy writes into existing elements and
        // doesn't grow it.
        std::memcpy(state.options.data(), &m_game->m_options, sizeof(CGameOptions));
        return state;
    }
};

std::string Lua(const std::string& code) { return LuaRunText(code); }

TEST_F(BindWrappersTest, AFailedCheckRaisesItsMessageAndChangesNothing)
{
    // A real screen is made active first, so that a SelectEngine(nil) wrongly let through would
    // show as a changed pointer. The gold and the clock get nonzero values for the same reason: a
    // reset to zero would be seen.
    m_app->SelectEngine(m_app->m_pScreenWorld);
    m_game->m_nPartyGold = 40;
    m_game->m_worldTime.m_gameTime = 5000;
    // Taken once for the whole table. If one case does change something, the later cases report a
    // difference too, so look at the first failure.
    const State before = Snapshot();
    // The separator decides what is tested. A colon passes the object before it as argument 1,
    // while a dot passes just what stands in the brackets, which lets a case supply nil or another
    // class's object as self.
    const struct {
        const char* code;
        const char* message;
    } cases[] = {
        // Missing, surplus and wrong arguments.
        {"timer:AdvanceCurrentTime()", "error in function 'AdvanceCurrentTime'."},
        {"timer:AdvanceCurrentTime(1, 2)", "error in function 'AdvanceCurrentTime'."},
        {"timer:AdvanceCurrentTime('x')", "error in function 'AdvanceCurrentTime'."},
        {"game:GetPaletteSize('x')", "error in function 'GetPaletteSize'."},
        {"game:GetPaletteSize()", "error in function 'GetPaletteSize'."},
        {"game:SetCampaign({})", "error in function 'SetCampaign'."},
        {"game:SetCampaign()", "error in function 'SetCampaign'."},
        {"mixer:StartSong(0, 1, 1)", "error in function 'StartSong'."},
        {"mixer:StartSong(0, 1, false, 5)", "error in function 'StartSong'."},
        {"projector:PlayMovie(true)", "error in function 'PlayMovie'."},
        {"buttonArray:GetButtonEnabled()", "error in function 'GetButtonEnabled'."},
        {"worldScreen:OnDialogReplyClick()", "error in function 'OnDialogReplyClick'."},
        {"worldScreen:OnDialogReplyClick(1, 2)", "error in function 'OnDialogReplyClick'."},
        {"CVasToolTip:FormatTooltipPrefix('x', 1)", "error in function 'FormatTooltipPrefix'."},
        // The object of the wrong class; the class where an object is
        // meant and an object where the class is.
        {"timer.GetCurrentHour(game)", "error in function 'GetCurrentHour'."},
        {"e:SelectEngine(game)", "error in function 'SelectEngine'."},
        {"CTarvonEngine.OnRestButtonClick(e)", "error in function 'OnRestButtonClick'."},
        {"CLUACheats:Aurum()", "error in function 'Aurum'."},
        {"e:GetVersionString()", "error in function 'GetVersionString'."},
        {"CTarvonPellix:GetVersionString(1)", "error in function 'GetVersionString'."},
        {"CVasToolTip.FormatTooltipPrefix(game, 'x', 1, 2)", "error in function 'FormatTooltipPrefix'."},
        {"CLUAConsole.new(5)", "error in function 'new'."},
        // A null object.
        {"timer.GetCurrentHour(nil)", "invalid 'self' in function 'GetCurrentHour'"},
        {"game.SetCampaign(nil, '5')", "invalid 'self' in function 'SetCampaign'"},
        {"worldScreen.StepDialog(nil)", "invalid 'self' in function 'StepDialog'"},
        {"CTarvonEngine.OnLeftPanelButtonClick(nil, 1)", "invalid 'self' in function 'OnLeftPanelButtonClick'"},
        // The second GetWorldTimer hands its failed check to the first.
        {"game:GetWorldTimer(1)", "error in function 'GetWorldTimer'."},
        {"game.GetWorldTimer(nil)", "invalid 'self' in function 'GetWorldTimer'"},
        // Nil is never a screen nor the application.
        {"e:SelectEngine(nil)", "error in function 'SelectEngine'."},
        {"e:SelectEngine()", "error in function 'SelectEngine'."},
        {"g_pTarvonPellix = nil", "invalid type in variable assignment."},
        {"g_pTarvonPellix = game", "invalid type in variable assignment."},
        // Variables of the wrong type.
        {"gameOptions.m_gore = 'x'", "invalid type in variable assignment."},
        {"gameOptions.m_gore = nil", "invalid type in variable assignment."},
        {"gameOptions.m_bConfirmDialog = 1", "invalid type in variable assignment."},
        {"gameOptions.m_bWeatherEnabled = true", "invalid type in variable assignment."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The expected text is a part of the message, since the raised error also tells the
        // position and the types.
        EXPECT_THAT(Lua(c.code), HasSubstr(c.message));
        EXPECT_TRUE(Snapshot() == before);
    }
    // The function errors name the offending position.
    EXPECT_THAT(Lua("game:GetPaletteSize('x')"), HasSubstr("argument #2 is 'string'; 'number' expected."));
}

TEST_F(BindWrappersTest, NumbersAreTruncatedTowardZeroAndSixteenBitsKeepTheirLowBits)
{
    // The prefix is empty while this option is off, as checked further down, so it must be on for
    // the key conversions to be visible.
    m_game->m_options.m_bHotkeysOnToolTips = 1;
    // Slot 3 is the one that 65539 reaches: 65539 - 65536 = 3. Its 'a' is shown as "A". In the
    // same way 70000 - 65536 = 4464, where no key is named.
    m_game->m_keyBindings[3] = 'a';
    const struct {
        const char* expression;
        const char* value;
    } cases[] = {
        // int: 3.9 is 3, -0.5 is 0 (no colour choices there).
        {"game:GetPaletteSize(3.9)", "52"},
        {"game:GetPaletteSize('3')", "52"},
        {"game:GetPaletteSize(-0.5)", "-1"},
        // 16-bit: 70000 keeps 4464, which names no key; 65539 keeps 3;
        // 65535 is no key at all.
        {"CVasToolTip:FormatTooltipPrefix('Open', 70000, 65535)", "Open : "},
        {"CVasToolTip:FormatTooltipPrefix('Open', 65539, 65535)", "A : "},
        {"CVasToolTip:FormatTooltipPrefix('Open', 65535, 3)", "A : "},
        // CString: a number is its text, nil an empty text.
        {"game:SetCampaign(5)", "true"},
        {"game:SetCampaign(nil)", "false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(Value(c.expression), c.value);
    }
    // Called once more because the last case passed nil. The table checked the returned value;
    // this checks the text the game has stored.
    EXPECT_EQ(Lua("game:SetCampaign(5)"), "");
    EXPECT_EQ(m_game->m_sCampaign, "5");
    m_game->m_options.m_bHotkeysOnToolTips = 0;
    // The same slot 3 as above, now with the option off, gives no prefix at all.
    EXPECT_EQ(Value("CVasToolTip:FormatTooltipPrefix('Open', 3, 3)"), "");

    // unsigned: a dawn given as 27000.9 is 27000.
    m_game->m_worldTime.m_gameTime = 30000;
    // The clock stands at 30000, already past 27000, so it goes on to 27000 in the next round of
    // 108000, which is 135000. Had the argument been rounded up, it would be 135001.
    EXPECT_EQ(Lua("timer:AdvanceCurrentTime(27000.9)"), "");
    EXPECT_EQ(m_game->m_worldTime.m_gameTime, 108000u + 27000u);
    // Numbers without low bits of meaning (not finite, beyond 64 bits) are 0.
    for (const char* number : {"0/0", "1/0", "-1/0", "2^70", "-2^70"}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(Lua(std::string("gameOptions.m_gore = ") + number), "");
        EXPECT_EQ(m_game->m_options.m_gore, 0);
        // The field may have been 0 before the first assignment. Storing 7 first in the same chunk
        // proves that the setter writes the 0 and doesn't just leave the field as it was.
        EXPECT_EQ(Lua(std::string("gameOptions.m_gore = 7 gameOptions.m_gore = ") + number), "");
        EXPECT_EQ(m_game->m_options.m_gore, 0);
    }
}

TEST_F(BindWrappersTest, OptionFieldsStoreAndReadByTheirKinds)
{
    // A reference to the live record, so the checks after the loop see what the Lua setters
    // stored.
    CGameOptions& o = m_game->m_options;
    // Each value shows its field's width and sign. -1.9 is cut to -1, which an unsigned 32-bit
    // field reads as 4294967295. 4294967295 in a signed field reads as -1, and -1 in a 16-bit
    // field as 65535. A boolean field takes nil as false, whereas the number field m_gore refuses
    // nil.
    const struct {
        const char* assignment;
        const char* read;
        const char* value;
    } cases[] = {
        {"gameOptions.m_gore = 1.9", "gameOptions.m_gore", "1"},
        {"gameOptions.m_gore = -1.9", "gameOptions.m_gore", "4294967295"},
        {"gameOptions.m_soundMusicVolume = 12.7", "gameOptions.m_soundMusicVolume", "12"},
        {"gameOptions.m_nAreaEffectsDensity = 70000", "gameOptions.m_nAreaEffectsDensity", "4464"},
        {"gameOptions.m_nAreaEffectsRefreshProb = -1", "gameOptions.m_nAreaEffectsRefreshProb", "65535"},
        {"gameOptions.m_nDifficultyMultiplier = -50", "gameOptions.m_nDifficultyMultiplier", "-50"},
        {"gameOptions.m_nMPDifficultyMultiplier = 4294967295", "gameOptions.m_nMPDifficultyMultiplier", "-1"},
        {"gameOptions.m_bWeatherEnabled = 1", "gameOptions.m_bWeatherEnabled", "1"},
        {"gameOptions.m_bWeatherEnabled = '0'", "gameOptions.m_bWeatherEnabled", "0"},
        {"gameOptions.m_bConfirmDialog = true", "gameOptions.m_bConfirmDialog", "true"},
        {"gameOptions.m_bRenderFrameTimes = nil", "gameOptions.m_bRenderFrameTimes", "false"},
    };
    // Each case goes in through the setter and comes out through the getter, so the two are tested
    // as a pair.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.assignment);
        EXPECT_EQ(Lua(c.assignment), "");
        EXPECT_EQ(Value(c.read), c.value);
    }
    // Read directly from the record, since a setter and a getter that were wrong in the same way
    // would still agree with each other.
    EXPECT_EQ(o.m_nAreaEffectsDensity, 4464);
    EXPECT_EQ(o.m_bConfirmDialog, 1);
    EXPECT_EQ(o.m_bRenderFrameTimes, 0);
    // A boolean word holding any other number reads true; a flag reads it.
    o.m_bConfirmDialog = 7;
    o.m_bDebugMode = 7;
    EXPECT_EQ(Value("gameOptions.m_bConfirmDialog"), "true");
    EXPECT_EQ(Value("gameOptions.m_bDebugMode"), "7");
}

// Every field's getter and setter refuse a null object with the field's
// own name, and so an object of another class handed to them directly
// (which would otherwise be read and written as an options record).
TEST_F(BindWrappersTest, ANullObjectOnAnyFieldIsRefusedWithThatFieldsName)
{
    // The clock behind `timer`, which is handed to every setter below as the wrong object. A known
    // value shows whether a setter wrote into it.
    m_game->m_worldTime.m_gameTime = 1234;
    // The loop tests whatever rows the table has, so a row lost from it would go unnoticed without
    // this count. Adding or removing an option means changing the number.
    ASSERT_EQ(kBindGameOptions.rows.size(), 50u);
    // Copies the bytes from the start of the record up to one past its end, for the memcmp after
    // the loop.
    const std::vector<unsigned char> before(reinterpret_cast<unsigned char*>(&m_game->m_options),
                                            reinterpret_cast<unsigned char*>(&m_game->m_options + 1));
    for (const BindRow& row : kBindGameOptions.rows) {
        SCOPED_TRACE(row.name);
        const std::string message = std::string("invalid 'self' in accessing variable '") + row.name + "'";
        const std::string name = std::string("'") + row.name + "'";
        // rawget takes the accessor function itself out of the class's '.get' or '.set' table.
        // Normal field syntax would supply the object, so this is how a nil or a foreign one can
        // be passed.
        EXPECT_THAT(Lua("rawget(CGameOptions['.get'], " + name + ")(nil)"), HasSubstr(message));
        // Setters are called with both 1 and true, because a field of one kind refuses the other's
        // value. The same message is expected for both, so the object must be checked before the
        // value.
        EXPECT_THAT(Lua("rawget(CGameOptions['.set'], " + name + ")(nil, 1)"), HasSubstr(message));
        EXPECT_THAT(Lua("rawget(CGameOptions['.set'], " + name + ")(nil, true)"), HasSubstr(message));
        EXPECT_THAT(Lua("rawget(CGameOptions['.get'], " + name + ")(game)"), HasSubstr(message));
        EXPECT_THAT(Lua("rawget(CGameOptions['.set'], " + name + ")(timer, 1)"), HasSubstr(message));
    }
    // The same direct route with the right object succeeds, so the refusals above come from the
    // object and not from the way of calling.
    EXPECT_EQ(Value("rawget(CGameOptions['.get'], 'm_gore')(gameOptions)"), "0");
    EXPECT_EQ(m_game->m_worldTime.m_gameTime, 1234u);
    EXPECT_TRUE(std::memcmp(before.data(), &m_game->m_options, before.size()) == 0);
}

TEST_F(BindWrappersTest, TextIsHandedOnAsItsCharactersAndAValueAsItsPosition)
{
    lua_State* L = PellixGetLua();
    // The type name has to be known to tolua before the table is registered and before an object
    // is pushed under it. A null module name opens the global table, and tolua_endmodule closes it
    // again.
    tolua_usertype(L, "BindKindProbe");
    tolua_beginmodule(L, nullptr);
    BindRegisterTable(L, kProbeTable);
    tolua_endmodule(L);
    BindKindProbe probe;
    // Lua gets a bare pointer to this local variable and doesn't own it, so the global must not
    // outlive the test body.
    tolua_pushusertype(L, &probe, "BindKindProbe");
    lua_setglobal(L, "probe");

    EXPECT_EQ(Value("probe:TakeText('twelve')"), "6");
    EXPECT_EQ(probe.m_text, "twelve");
    // A number is accepted as text: 1.5 becomes "1.5", three characters long.
    EXPECT_EQ(Value("probe:TakeText(1.5)"), "3");
    EXPECT_EQ(probe.m_text, "1.5");
    // Nil reaches the member as an empty text.
    EXPECT_EQ(Value("probe:TakeText(nil)"), "0");
    EXPECT_EQ(probe.m_text, "");
    EXPECT_THAT(Lua("probe:TakeText({})"), HasSubstr("error in function 'TakeText'."));
    EXPECT_THAT(Lua("probe:TakeText()"), HasSubstr("error in function 'TakeText'."));

    // Any value passes, nil too, but it must be there; the default after it.
    for (const char* value : {"{1, 2}", "nil", "game", "'x'", "false"}) {
        SCOPED_TRACE(value);
        // Cleared for each value, so that the 2 must come from this call and not from the one
        // before.
        probe.m_position = 0;
        // One argument is given, so the integer after it is missing and the default 7 comes back.
        EXPECT_EQ(Value(std::string("probe:TakeValue(") + value + ")"), "7");
        EXPECT_EQ(probe.m_position, 2);
    }
    EXPECT_EQ(Value("probe:TakeValue(0, 3.5)"), "3");
    EXPECT_THAT(Lua("probe:TakeValue()"), HasSubstr("error in function 'TakeValue'."));
    EXPECT_THAT(Lua("probe:TakeValue(1, 'x')"), HasSubstr("error in function 'TakeValue'."));
    // Removes the global before the probe goes out of scope, so the Lua state, which is reached
    // through PellixGetLua, keeps no name for a dead object.
    lua_pushnil(L);
    lua_setglobal(L, "probe");
}

} // namespace
