// The journal screen in the real application: the soft pause it takes and
// gives back, its keys and the rest button.

#include "pellix/lua/PellixLua.h"
#include "tarvon/screens/CScreenJournal.h"
#include "tests/tarvon/screens/WorldScreenFixture.h"

#include <lua.hpp>

namespace {

class CScreenJournalTest : public CScreenWorldTest {
protected:
    CScreenJournal* Journal() { return m_app->m_pScreenJournal; }
    std::string LuaText(const std::string& expression)
    {
        lua_State* L = PellixGetLua();
        if (luaL_dostring(L, ("return tostring(" + expression + ")").c_str()) != LUA_OK) {
            lua_pop(L, 1);
            return "(error)";
        }
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    }
};

TEST_F(CScreenJournalTest, OpeningPausesARunningWorldAndClosingGivesOnlyItsOwnPauseBack)
{
    for (const bool pausedBefore : {false, true}) {
        m_app->SelectEngine(m_world);
        if (bool(m_world->m_bPaused) != pausedBefore)
            m_world->TogglePauseGame(1, 1, 0, 0);
        ASSERT_EQ(bool(m_world->m_bPaused), pausedBefore);
        m_app->SelectEngine(Journal());
        EXPECT_TRUE(m_world->m_bPaused) << pausedBefore;
        m_app->SelectEngine(m_world);
        EXPECT_EQ(bool(m_world->m_bPaused), pausedBefore);
    }
}

TEST_F(CScreenJournalTest, InASessionTheJournalNeitherPausesNorResumes)
{
    for (const bool pausedBefore : {false, true}) {
        m_app->m_network.m_nSessionState = 0;
        m_app->SelectEngine(m_world);
        if (bool(m_world->m_bPaused) != pausedBefore)
            m_world->TogglePauseGame(1, 1, 0, 0);
        ASSERT_EQ(bool(m_world->m_bPaused), pausedBefore);
        m_app->m_network.m_nSessionState = 1;
        m_app->SelectEngine(Journal());
        EXPECT_EQ(bool(m_world->m_bPaused), pausedBefore);
        m_app->SelectEngine(m_world);
        EXPECT_EQ(bool(m_world->m_bPaused), pausedBefore);
    }
    m_app->m_network.m_nSessionState = 0;
}

TEST_F(CScreenJournalTest, ItsKeysFollowTheBindings)
{
    // Binding 8 (multiplayer) outside a session does nothing; binding 3
    // (the journal's own key) returns to the world.
    m_game->SetKey(SDLK_F8, 8);
    m_game->SetKey(SDLK_j, 3);
    m_app->SelectEngine(Journal());
    Press(SDLK_F8);
    EXPECT_EQ(m_app->GetActiveEngine(), Journal());
    Press(SDLK_j);
    EXPECT_EQ(m_app->GetActiveEngine(), m_world);
}

TEST_F(CScreenJournalTest, TheRestButtonTellsWhyAScatteredPartyCannotRest)
{
    uint32_t reason = 0;
    ASSERT_EQ(m_game->IsPartyGathered(reason, 0), 0);
    m_app->SelectEngine(Journal());
    luaL_dostring(PellixGetLua(), "TEXT_popup_info = nil");
    Journal()->OnRestButtonClick();
    EXPECT_EQ(LuaText("TEXT_popup_info"), std::to_string(reason));
}

} // namespace
