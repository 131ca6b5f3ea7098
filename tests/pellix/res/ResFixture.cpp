/*
 * Builds the global resource manager state around a test and takes it apart again. Tear-down drops
 * the PVR and mosaic pages before it resets the table, and closes the Lua state last, since it was
 * opened first.
 */
#include "tests/pellix/res/ResFixture.h"

#include "pellix/lua/LuaState.h"
#include "pellix/res/CResMosaic.h"
#include "pellix/res/CResPVR.h"
#include "pellix/res/EngineResClasses.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResStartup.h"
#include "pellix/resman/ResTable.h"

namespace {
CRes* CreateRes(int nType)
{
    // Null means the shared classes do not know the type, so the engine's own get it.
    if (CRes* res = PellixCreateSharedClassRes(nType))
        return res;
    return PellixCreateEngineRes(nType);
}
} // namespace

void ResTest::SetUp()
{
    m_L = InitLuaState();
    dimmSetRootPaths(m_install.Path().c_str(), m_home.Path().c_str());
    dimmSetCreateResHook(CreateRes);
}

void ResTest::TearDown()
{
    CResPVR::ReleaseAll();
    CResMosaic::ResetMosaicPages();
    dimmResetAll();
    dimmSetCreateResHook(nullptr);
    CloseLuaState();
}

CRes* ResTest::Put(const char* name, int type, const std::string& bytes)
{
    CRes* res = dimmGetResByName(name, type, DIMM_CREATE);
    res->SetData(const_cast<char*>(bytes.data()), int(bytes.size()), false, true);
    return res;
}
