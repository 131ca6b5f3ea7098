/*
 * Gives script tests a working resource manager over temporary folders: SetUp opens Lua, sets the
 * roots and the class hook and builds the override list, and TearDown takes this down again.
 */
#include "tests/tarvon/script/ScriptResFixture.h"

#include "pellix/app/TarvonOptions.h"
#include "pellix/lua/LuaState.h"
#include "pellix/res/EngineResClasses.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResStartup.h"
#include "pellix/resman/ResTable.h"

namespace {
CRes* CreateGameRes(int nType)
{
    // The first factory that returns an object for the type wins.
    if (CRes* res = TarvonCreateRes(nType))
        return res;
    if (CRes* res = PellixCreateSharedClassRes(nType))
        return res;
    return PellixCreateEngineRes(nType);
}
} // namespace

void ScriptResTest::SetUp()
{
    m_L = InitLuaState();
    dimmSetRootPaths(m_install.Path().c_str(), m_home.Path().c_str());
    dimmSetCreateResHook(CreateGameRes);
    dimmBuildOverrideList();
}

void ScriptResTest::TearDown()
{
    dimmResetAll();
    dimmSetCreateResHook(nullptr);
    CloseLuaState();
}

void ScriptResTest::WriteResource(const std::string& name, const std::string& extension, const std::string& bytes)
{
    m_install.WriteFile("override/" + name + "." + extension, bytes);
    // The override list was built before this file existed, hence the rescan.
    dimmScanOverrides("*", "*");
}
