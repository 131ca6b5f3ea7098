#pragma once
// The spell books' tests over a running game: Lua run and read back as the
// menus run it, party members made from creature files, a quick-spell
// button of a spell.

#include "pellix/lua/PellixLua.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/ui/CButtonData.h"
#include "tests/tarvon/screens/WorldScreenFixture.h"
#include "tools/datakit/CreatureFileWriter.h"

#include <lua.hpp>

#include <algorithm>
#include <string>
#include <vector>

class SpellBookTest : public CScreenWorldTest {
protected:
    void TearDown() override
    {
        m_app->m_network.m_nSessionState = 0;
        CScreenWorldTest::TearDown();
    }
    void Lua(const std::string& chunk)
    {
        lua_State* L = PellixGetLua();
        ASSERT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << lua_tostring(L, -1);
    }
    std::string LuaText(const std::string& expression)
    {
        lua_State* L = PellixGetLua();
        EXPECT_EQ(luaL_dostring(L, ("return tostring(" + expression + ")").c_str()), LUA_OK) << lua_tostring(L, -1);
        std::string text = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return text;
    }
    // A member named MEMBER in the party slot, standing in the area.
    CGameSprite* Member(int slot, const datakit::CreatureFile& file)
    {
        m_images.push_back(datakit::WriteCreatureFile(file));
        const std::string& image = m_images.back();
        CGameSprite* member = CGameSprite::Create(image.data(), uint32_t(image.size()), 0, -1, 0, 0, 0xFFFFFF,
                                                  CPoint(0, 0), 0, "MEMBER");
        EXPECT_NE(member, nullptr);
        member->m_sName = "MEMBER";
        member->AddToArea(m_area, CPoint(100 + 20 * slot, 100), 0, DRAW_LIST_FRONT);
        m_game->m_characters[slot] = member->m_id;
        m_game->m_characterPortraits[slot] = member->m_id;
        m_game->m_nCharacters = int16_t(std::max<int>(m_game->m_nCharacters, slot + 1));
        return member;
    }
    // A quick-spell button counting the ready copies of a spell.
    static void GiveQuickSpell(CGameSprite& member, const char* spell, int32_t count)
    {
        member.m_bGlobal = 1;
        CButtonData quick;
        quick.m_nKind = CButtonData::kKindSpell;
        quick.m_resRef = CResRef(spell);
        quick.m_icon = CResRef(spell);
        quick.m_nCount = count;
        member.m_quickSpells[0] = quick;
    }

    std::vector<std::string> m_images;
};
