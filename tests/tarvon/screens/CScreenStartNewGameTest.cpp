// The start menu's "New game" through Lua, as the menu's button runs it:
// the binding, the start screen and the game's own start, with the party
// from the install's start game file.

#include "pellix/lua/PellixLua.h"
#include "tarvon/bindings/TarvonLUA.h"
#include "tarvon/screens/CScreenStart.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tests/tarvon/game/GameStartFixture.h"

#include <lua.hpp>

namespace {

class CScreenStartNewGameTest : public GameStartTest {
protected:
    std::string Run(const char* code)
    {
        lua_State* L = PellixGetLua();
        std::string message;
        if (luaL_loadstring(L, code) != LUA_OK || lua_pcall(L, 0, 0, 0) != LUA_OK) {
            const char* text = lua_tostring(L, -1);
            message = text ? text : "(no message)";
            lua_pop(L, 1);
        }
        return message;
    }
};

TEST_F(CScreenStartNewGameTest, TheButtonsMethodPutsThePartyInTheStartAreaOnTheWorldScreen)
{
    Override("UI.menu", "menu { name 'START' button { name 'newGameButton' area 10 10 100 40 "
                        "action \"startEngine:OnNewGameButtonClick()\" } }\n");
    CVasGame* game = Start();
    m_app->SetWindowSize(1024, 768);
    OpenTarvonLUABindings(PellixGetLua());
    m_app->SelectEngine(m_app->m_pScreenStart);
    ASSERT_TRUE(uiIsMenuOnStack(CScreenStart::kStartMenu));

    ASSERT_EQ(Run("startEngine:OnNewGameButtonClick()"), "");
    EXPECT_EQ(m_app->m_pActiveEngine, m_app->m_pScreenWorld);
    EXPECT_FALSE(uiIsMenuOnStack(CScreenStart::kStartMenu));
    EXPECT_EQ(game->m_nCharacters, 2);
    const CGameArea* area = game->GetVisibleArea();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->m_resourceName, CString("AR0100"));
    // The start table's places for the first two party slots.
    for (const auto& [slot, point] : {std::pair{0, CPoint(40, 44)}, std::pair{1, CPoint(60, 64)}}) {
        CGameSprite* member = Character(slot);
        ASSERT_NE(member, nullptr) << slot;
        EXPECT_EQ(member->m_area, area) << slot;
        EXPECT_EQ(member->m_position, point) << slot;
    }

    // Anything but the start screen is refused with the binding's message.
    EXPECT_NE(Run("startEngine.OnNewGameButtonClick(mixer)").find("OnNewGameButtonClick"), std::string::npos);
}

} // namespace
