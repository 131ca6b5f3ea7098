// The look-up of a member through an object of the module (the module's
// own index event) finds what tolua's finds, in its order, and a class
// check that remembers the metatable it last passed still refuses objects
// of other classes.

#include "tests/tarvon/bindings/BindingFixture.h"

#include "tarvon/game/CVasGame.h"

#include <gmock/gmock.h>

#include <string>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class BindIndexEventTest : public BindingTest {};

TEST_F(BindIndexEventTest, AnObjectFindsItsFieldsThenItsClassesThenTheirVariables)
{
    CTarvonPellix& app = Open();
    app.m_pGame->m_nPartyGold = 25;
    app.m_pGame->m_options.m_gore = 2;
    // Fields stored on an object, functions added to a class table from
    // Lua, getters that Lua put in a class's variable table: a light
    // function and one with upvalues.
    ASSERT_EQ(Run("game.note = 'kept'\n"
                  "function CVasGame:GoldAndOne() return self:GetPartyGold() + 1 end\n"
                  "CGameOptions['.get'].kind = type\n"
                  "CGameOptions['.get'].first = string.gmatch('xy', '%a')\n"),
              "");
    const struct {
        const char* expression;
        const char* value;
    } cases[] = {
        {"game.note", "kept"},
        {"timer.note", "nil"},
        {"game:GoldAndOne()", "26"},
        {"game:GetPartyGold()", "25"},
        {"worldScreen.OnLeftPanelButtonClick == CTarvonEngine.OnLeftPanelButtonClick", "true"},
        {"journalScreen.OnRestButtonClick ~= nil", "true"},
        {"gameOptions.m_gore", "2"},
        {"timer.TIME_DAWN", "27000"},
        {"gameOptions.kind", "userdata"},
        {"gameOptions.first", "x"},
        {"game.NoSuchMember", "nil"},
        {"game.m_gore", "nil"},
        {"game[1]", "nil"},
        {"game['1']", "nil"},
        {"game[' GetPartyGold']", "nil"},
        {"game[true]", "nil"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(Value(c.expression), c.value);
    }
    // A field stored on the object comes before its class's function.
    ASSERT_EQ(Run("game.GetPartyGold = function() return 99 end"), "");
    EXPECT_EQ(Value("game:GetPartyGold()"), "99");
    EXPECT_EQ(Value("CVasGame.GetPartyGold(game)"), "25");
}

TEST_F(BindIndexEventTest, AClassCheckThatPassedOnceStillRefusesOtherObjects)
{
    Open();
    const struct {
        const char* passes;
        const char* refused;
        const char* message;
    } cases[] = {
        {"game:GetPartyGold()", "CVasGame.GetPartyGold(timer)", "error in function 'GetPartyGold'."},
        {"game:GetPartyGold()", "CVasGame.GetPartyGold(nil)", "invalid 'self' in function 'GetPartyGold'"},
        {"game:GetPartyGold()", "CVasGame.GetPartyGold(setmetatable({}, getmetatable(game)))",
         "error in function 'GetPartyGold'."},
        {"e:IsHosting()", "CPellix.IsHosting(game)", "error in function 'IsHosting'."},
        {"gameOptions.m_gore", "CGameOptions['.get'].m_gore(game)", "invalid 'self' in accessing variable 'm_gore'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refused);
        EXPECT_THAT(Value(c.passes), Not(HasSubstr("error")));
        EXPECT_THAT(Value(c.refused), HasSubstr(c.message));
    }
}

} // namespace
