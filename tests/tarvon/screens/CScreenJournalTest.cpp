// The journal screen in the real application: the soft pause it takes and
// gives back, its keys and the rest button.

#include "pellix/lua/PellixLua.h"
#include "pellix/res/CStringTable.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/screens/CScreenJournal.h"
#include "tests/tarvon/screens/WorldScreenFixture.h"
#include "tests/support/SessionByHand.h"
#include "tools/datakit/CreatureFileWriter.h"

#include <lua.hpp>

namespace {

class CScreenJournalTest : public CScreenWorldTest {
protected:
    CScreenJournal* Journal() { return m_app->m_pScreenJournal; }
    // Two members in the area, joined B then A and shown A then B: the
    // leader (first to join) is B, in the second portrait.
    void MakeParty()
    {
        const char* names[] = {"Ada", "Bram"};
        for (int slot = 0; slot < 2; ++slot) {
            datakit::CreatureFile file;
            file.ea = 2;
            const std::string image = datakit::WriteCreatureFile(file);
            CGameSprite* member = CGameSprite::Create(image.data(), uint32_t(image.size()), 0, -1, 0, 0, 0xFFFFFF,
                                                      CPoint(0, 0), 0, "MEMBER");
            ASSERT_NE(member, nullptr);
            member->m_sName = names[slot];
            member->AddToArea(m_area, CPoint(100 + 20 * slot, 100), 0, DRAW_LIST_FRONT);
            m_game->m_characterPortraits[slot] = member->m_id;
            m_game->m_characters[1 - slot] = member->m_id;
        }
        m_game->m_nCharacters = 2;
    }
    std::string Token(const char* name) const
    {
        CString value;
        return GameGetStringTable()->m_tokens.Lookup(name, value) ? value.GetString() : "<unset>";
    }
    void Session(int role) // 0 alone, 1 host, 2 client
    {
        CNetwork& network = m_app->m_network;
        network.m_nSessionState = role ? 1 : 0;
        network.m_bHosting = role == 1 ? 1 : 0;
        SetSessionSlot(network, 0, 1, "Host");
        SetSessionSlot(network, 1, 2, "Guest");
        SetLocalSlot(network, role == 2 ? 1 : 0);
    }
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

// Alone, as the host and as a client: the journal's tokens name the
// party's leader (the first to join, not the first portrait), and with
// "Over Confirm Everything" a gathered party's rest button asks first.
TEST_F(CScreenJournalTest, TokensNameTheLeaderAndTheRestButtonAsksFirstInEveryRole)
{
    MakeParty();
    // An area the party may rest in (type flag 0x01 at the area's type word).
    const uint16_t type = m_area->GetAreaTypeFlags();
    m_area->m_areaRecord[CGameArea::kAreaTypeOffset] = uint8_t(type | 0x01);
    uint32_t reason = 0;
    ASSERT_EQ(m_game->IsPartyGathered(reason, 0), 1) << reason;
    m_game->m_options.m_bOverConfirmEverything = 1;
    luaL_dostring(PellixGetLua(), "function popup2Button(text, button, action)"
                                  " asked = string.format('%d %s %s', text, button, tostring(action ~= nil)) end");
    for (const int role : {0, 1, 2}) {
        SCOPED_TRACE(role);
        Session(role);
        m_app->SelectEngine(m_world);
        GameGetStringTable()->m_tokens.RemoveKey("GABBER");
        m_app->SelectEngine(Journal());
        EXPECT_EQ(Token("GABBER"), "Bram");
        EXPECT_EQ(Token("PLAYER1"), "Bram");
        EXPECT_EQ(Token("PLAYER2"), "Ada");
        luaL_dostring(PellixGetLua(), "asked = nil");
        m_app->m_network.ClearSentPackets();
        Journal()->OnRestButtonClick();
        EXPECT_EQ(LuaText("asked"), std::to_string(0xF0039F) + " REST_BUTTON true");
        EXPECT_TRUE(m_app->m_network.GetSentPackets().IsEmpty()) << "nothing rests before the answer";
    }
    Session(0);
    m_app->SelectEngine(m_world);
}

} // namespace
