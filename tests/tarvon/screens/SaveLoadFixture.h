#pragma once
// A started game (the party of two in its start area) with the save, load
// and options screens reachable from Lua as the menus reach them: the
// bindings opened, the screens' menus loaded, and the menu functions the
// screens call (sortSaves, popupInfo, loadBindings) recording their calls.
// The save names (SAVENAME) have three rows; chapter 1's text table gives
// "#5" first; engine strings name themselves.

#include "pellix/lua/PellixLua.h"
#include "tarvon/bindings/TarvonLUA.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/screens/CScreenLoad.h"
#include "tarvon/screens/CScreenOptions.h"
#include "tarvon/screens/CScreenSave.h"
#include "tarvon/screens/CScreenStart.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/MenuLoader.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tests/support/SelfNamingStrings.h"
#include "tests/tarvon/game/GameStartFixture.h"
#include "tools/datakit/MenuTextWriter.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

class SaveLoadScreensTest : public GameStartTest {
protected:
    static constexpr uint32_t kSavedText = 0xF0049A;
    static constexpr uint32_t kTimeFormat = 0xF0007C;
    static constexpr uint32_t kArenaChapter = 0xF004C1;
    static constexpr uint32_t kForbiddenName = 0xF0033D;

    void SetUp() override
    {
        GameStartTest::SetUp();
        std::vector<uint32_t> refs = {kSavedText, kTimeFormat, kArenaChapter, kForbiddenName};
        for (uint32_t ref : MoreEngineRefs())
            refs.push_back(ref);
        WriteSelfNamingStrings(m_install, refs, 64,
                               {{1, "Auto"}, {2, "Quick"}, {3, "Multi"}});
        using datakit::TwoDAWriter;
        Override("SAVENAME.2DA", TwoDAWriter("0")
                                     .Columns({"STRREF", "FIRST", "COUNT"})
                                     .Row("0", {"1", "0", "0"})
                                     .Row("1", {"2", "1", "1"})
                                     .Row("2", {"3", "0", "0"})
                                     .Build());
        Override("CHPTXT1.2DA", TwoDAWriter()
                                    .Columns({"0", "1"})
                                    .Row("SWITCH", {"DEFAULT", "DEFAULT"})
                                    .Row("DEFAULT", {"5", "6"})
                                    .Build());
        BeforeStart();
        Start();
        OpenTarvonLUABindings(PellixGetLua());
        datakit::MenuTextWriter w;
        for (const char* name : {"SAVE", "LOAD", "ESC_MENU", "POPUP_INFO", "CloudSaveUpdateMenu", "OPTIONS_SOUND",
                                 "OPTIONS_GRAPHICS", "WORLD_ACTIONBAR"})
            // Escape is the screens' own key here, not a menu's.
            w.Open("menu").Line(std::string("name '") + name + "'").Line("ignoreEsc").Open("label").Line("area 0 0 10 10").Close().Close();
        uiLoadMenuText(w.Str().data(), int(w.Str().size()));
        Lua("sortCount = 0\n"
            "function sortSaves() sortCount = sortCount + 1 end\n"
            "function popupInfo(ref) popupRef = ref end\n"
            "bindingLoads = 0\n"
            "function loadBindings() bindingLoads = bindingLoads + 1 end\n");
        ASSERT_EQ(m_game->StartNewGame(), 1);
        SetGlobal("CHAPTER", 1);
        m_save = m_app->m_pScreenSave;
        m_load = m_app->m_pScreenLoad;
        m_options = m_app->m_pScreenOptions;
    }

    // Engine references a fixture built on this one needs named too.
    virtual std::vector<uint32_t> MoreEngineRefs() const { return {}; }
    // Files a fixture built on this one adds before the game starts.
    virtual void BeforeStart() {}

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
    void SetGlobal(const char* name, int32_t value)
    {
        CVariable variable{};
        variable.SetName(name);
        variable.m_intValue = value;
        m_game->m_variables.Add(variable);
    }
    // A saved game written by the data kit into a folder of home:/save;
    // expansion marks it as a save of the other campaign.
    void WriteSaveFolder(const std::string& name, bool expansion = false, const char* folder = "save")
    {
        const std::string dir = std::string(folder) + "/" + name + "/";
        m_home.WriteFile(dir + "TARVON.gam", datakit::WriteGameFile(StartGame()));
        if (expansion)
            m_home.WriteFile(dir + "ZEHTEMP.bmp", "BM");
    }
    bool SaveExists(const std::string& name) const
    {
        return std::filesystem::exists(std::filesystem::path(m_home.Path()) / "save" / name / "TARVON.gam");
    }
    // The save folders of home:/save, sorted.
    std::vector<std::string> SaveFolders() const
    {
        std::vector<std::string> names;
        const std::filesystem::path root = std::filesystem::path(m_home.Path()) / "save";
        if (std::filesystem::exists(root))
            for (const auto& entry : std::filesystem::directory_iterator(root))
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    bool Active(const void* screen) const { return m_app->GetActiveEngine() == screen; }

    CScreenSave* m_save = nullptr;
    CScreenLoad* m_load = nullptr;
    CScreenOptions* m_options = nullptr;
};
