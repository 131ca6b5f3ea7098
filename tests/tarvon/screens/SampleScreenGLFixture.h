#pragma once
// A screen's menus as the sample ships them (one of its menu files, its
// styles from the sample's includes.lua) on a real GL context over the
// world fixture's running game, with the binding module open and one party
// member in the first portrait slot; the world screen is active until a
// test opens the screen.

#include "pellix/lua/PellixLua.h"
#include "tarvon/bindings/TarvonLUA.h"
#include "tests/tarvon/screens/SampleMenusGL.h"
#include "tests/tarvon/screens/WorldScreenFixture.h"

#include <gtest/gtest.h>

class SampleScreenGLTest : public CScreenWorldTest {
protected:
    static constexpr int kGLWidth = 1024, kGLHeight = 768;

    // The sample's menu file the screen's menus are in ("menus/inventory.menu").
    virtual const char* MenuFile() const = 0;
    void SetUp() override
    {
        CScreenWorldTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(m_draw.Open(kGLWidth, kGLHeight));
        ASSERT_EQ(OpenTarvonLUABindings(PellixGetLua()), 1);
        ASSERT_NO_FATAL_FAILURE(m_draw.LoadSampleMenus(MenuFile()));
        m_member = MakeMember();
        ASSERT_NE(m_member, nullptr);
        m_game->m_characters[0] = m_member->m_id;
        m_game->m_characterPortraits[0] = m_member->m_id;
        m_game->m_nCharacters = 1;
        m_app->SelectEngine(m_world);
    }
    // The party's member: by default "Ash", in the game's registry and in
    // no area.
    virtual CGameSprite* MakeMember()
    {
        auto* member = new CGameSprite;
        uint32_t id = 0;
        m_game->m_objectRegistry.Add(&id, member, 0);
        member->m_id = int32_t(id);
        member->m_sName = "Ash";
        member->m_subclassCounter = 1;
        return member;
    }
    void TearDown() override
    {
        m_draw.CloseServices();
        CScreenWorldTest::TearDown();
        m_draw.Close();
    }
    // The screen's own drawing, then the menus, over a frame cleared to the
    // grey (0 to 255 in each channel), read back.
    void DrawScreen(CWarp* screen, int grey)
    {
        glClearColor(float(grey) / 255, float(grey) / 255, float(grey) / 255, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        screen->OnRender();
        uiRender();
        m_draw.ReadBack();
    }

    SampleMenusGL m_draw;
    CGameSprite* m_member = nullptr;
};
