#pragma once
// The screens before a game over a started application: the start tables
// of both campaigns, a default party table (positions 0 and 2 name creature
// files, position 1 one that is missing), the menus those screens push, a
// talk table whose texts name their references (the two default members'
// names are 1 and 2), and the bindings opened as the menus reach them.

#include "pellix/lua/PellixLua.h"
#include "pellix/settings/PellixSettings.h"
#include "tarvon/bindings/TarvonLUA.h"
#include "tarvon/charscreens/CScreenCreateChar.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/screens/CScreenCreateParty.h"
#include "tarvon/screens/CScreenStart.h"
#include "tarvon/screens/CTarvonProjector.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuLoader.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tests/support/SelfNamingStrings.h"
#include "tests/tarvon/game/GameStartFixture.h"
#include "tools/datakit/MenuTextWriter.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

class StartScreensTest : public GameStartTest {
protected:
    static constexpr uint32_t kBiography = 30;
    static constexpr const char* kMenus[] = {"START", "START_CAMPAIGN_SELECT", "POPUP_INFO", "QuitMenu", "LOAD",
                                             "CHARGEN_DIFFICULTY", "IMPORTPARTY", "CHARACTER", "MOVIES"};

    // A creature of the default party: name and biography by reference,
    // gold, and made by character creation.
    static std::string DefaultMember(uint32_t name, uint32_t gold)
    {
        datakit::CreatureFile creature;
        creature.name = name;
        creature.gold = gold;
        creature.ea = 128;
        creature.flags = 0x800;
        creature.portraitSmall = name == 1 ? "ROWANS" : "TAMSINS";
        creature.speech[74] = kBiography + name;
        return datakit::WriteCreatureFile(creature);
    }
    // A start game file without a party.
    static std::string EmptyStartGame()
    {
        datakit::GameFileContent game = StartGame();
        game.party.clear();
        return datakit::WriteGameFile(game);
    }

    // Files a test adds before the application starts.
    virtual void AddFiles() {}

    void SetUp() override
    {
        GameStartTest::SetUp();
        WriteSelfNamingStrings(m_install, {CScreenStart::kOneTimePopupText}, 14000,
                               {{1, "Rowan"}, {2, "Tamsin"}, {CScreenCreateParty::kCreateText, "Create"},
                                {CScreenCreateParty::kDeleteText, "Delete"}, {41, ""}});
        using datakit::TwoDAWriter;
        Override("STARTXJ.2DA", TwoDAWriter()
                                    .Columns({"VALUE"})
                                    .Row("START_AREA", {"AR0200"})
                                    .Row("START_XPOS", {"100"})
                                    .Row("START_YPOS", {"120"})
                                    .Build());
        Override("QESPARTY.2DA", TwoDAWriter().Columns({"CHAR"}).Row("0", {"ROWAN"}).Row("1", {"NOBODY"}).Row("2", {"TAMSIN"}).Build());
        Override("ROWAN.CRE", DefaultMember(1, 40));
        Override("TAMSIN.CRE", DefaultMember(2, 25));
        AddFiles();
        Start();
        m_app->SetWindowSize(1024, 768);
        OpenTarvonLUABindings(PellixGetLua());
        datakit::MenuTextWriter w;
        for (const char* name : kMenus)
            w.Open("menu").Line(std::string("name '") + name + "'").Line("ignoreEsc").Open("label").Line("area 0 0 10 10").Close().Close();
        uiLoadMenuText(w.Str().data(), int(w.Str().size()));
        m_start = m_app->m_pScreenStart;
        m_party = m_app->m_pScreenCreateParty;
        m_creation = m_app->m_pScreenCreateChar;
    }

    void Lua(const std::string& chunk) const
    {
        lua_State* L = PellixGetLua();
        ASSERT_EQ(luaL_dostring(L, chunk.c_str()), 0) << lua_tostring(L, -1);
    }
    // The value of a Lua expression as text ("nil" for nil).
    std::string LuaText(const std::string& expression) const
    {
        lua_State* L = PellixGetLua();
        const std::string chunk = "return tostring(" + expression + ")";
        if (luaL_dostring(L, chunk.c_str()) != 0) {
            std::string error = lua_tostring(L, -1);
            lua_pop(L, 1);
            return "error: " + error;
        }
        std::string value = lua_tostring(L, -1);
        lua_pop(L, 1);
        return value;
    }
    std::string Setting(const char* section, const char* key) const
    {
        const char* value = GetPrivateProfileValue(section, key);
        return value ? value : "(none)";
    }
    // Takes every menu of these screens off the stack.
    static void PopMenus()
    {
        for (const char* name : kMenus)
            for (int i = 0; i < 4 && uiIsMenuOnStack(name); ++i)
                uiPopMenu(name);
    }
    bool Active(const void* screen) const { return m_app->GetActiveEngine() == screen; }
    // The party member at a portrait position, or null.
    CGameSprite* AtPosition(int position) const
    {
        if (position >= m_game->m_nCharacters)
            return nullptr;
        return m_game->ResolveCreature(m_game->m_characterPortraits[position]);
    }

    CScreenStart* m_start = nullptr;
    CScreenCreateParty* m_party = nullptr;
    CScreenCreateChar* m_creation = nullptr;
};
