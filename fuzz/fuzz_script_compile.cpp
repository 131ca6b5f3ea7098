// The script compiler over arbitrary source text, read as a condition and
// as a response, with a small set of identifier lists in the resource table.
#include "fuzz/FuzzResources.h"
#include "fuzz/FuzzScriptLists.h"
#include "pellix/lua/LuaState.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/res/EngineResClasses.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResStartup.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/script/CScriptCompiler.h"

#include <cstdlib>
#include <string>

namespace {

bool Setup()
{
    const std::string root = FuzzScratchSubfolder("script");
    const char* folder = root.c_str();
    // One Lua state for the process (the seed test runs every target in one).
    if (PellixGetLua() == nullptr)
        InitLuaState();
    dimmSetRootPaths(folder, folder);
    dimmSetCreateResHook(PellixCreateSharedClassRes);
    dimmBuildOverrideList();
    FuzzInstallScriptLists();
    std::atexit(dimmResetAll);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_ready = Setup();
    (void)s_ready;
    CScriptCompiler compiler;
    const CString source(reinterpret_cast<const char*>(data), int(size));
    compiler.CompileCondition(source);
    compiler.CompileResponse(source);
    return 0;
}
