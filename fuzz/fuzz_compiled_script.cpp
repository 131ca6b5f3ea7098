// The compiled-script reader over arbitrary text, the way the game takes a
// script: as a script resource read through the shared script cache (the
// first read parses and caches it, the next ones copy the cached script),
// as a player script read with no cache, and then the sections of each
// level read on their own.
#include "fuzz/FuzzLua.h"
#include "fuzz/FuzzResources.h"
#include "pellix/app/TarvonOptions.h"
#include "pellix/base/PellixLog.h"
#include "pellix/resman/CRes.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResStartup.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/script/CAIScript.h"
#include "tarvon/script/CScriptCache.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr char kName[] = "FUZZBS";
constexpr int kScriptType = 1007;
constexpr int kPlayerScriptType = 1017;

bool Setup()
{
    PellixLogSetEcho(false);
    const std::string root = FuzzScratchSubfolder("compiled_script");
    FuzzSharedLua();
    dimmSetRootPaths(root.c_str(), root.c_str());
    dimmSetCreateResHook(TarvonCreateRes);
    dimmBuildOverrideList();
    dimmGetResByName(kName, kScriptType, DIMM_CREATE);
    dimmGetResByName(kName, kPlayerScriptType, DIMM_CREATE);
    std::atexit(dimmResetAll);
    return true;
}

// The cache stands only during the call: the application of another target
// in the same process may have installed its own.
struct SharedCache {
    CScriptCache cache{4};
    CScriptCache* outer = CScriptCache::GetShared();
    SharedCache() { CScriptCache::SetShared(&cache); }
    ~SharedCache() { CScriptCache::SetShared(outer); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_ready = Setup();
    (void)s_ready;
    FuzzSharedLua();
    std::string bytes(reinterpret_cast<const char*>(data), size);
    for (int type : {kScriptType, kPlayerScriptType})
        if (CRes* res = dimmGetResByName(kName, type, 0))
            res->SetData(bytes.data(), int(bytes.size()), false, true);
    {
        SharedCache shared;
        CAIScript first(CResRef(kName), false);
        CAIScript cached(CResRef(kName), false);
        CAIScript player(CResRef(kName), true);
        // Without a cache every read parses: the player script's own
        // resource type is tried first.
        CScriptCache::SetShared(nullptr);
        CAIScript uncached(CResRef(kName), true);
    }

    const CString text(reinterpret_cast<const char*>(data), int(size));
    const CString name("FUZZ");
    CAIScript script;
    script.m_resRef = "FUZZ";
    script.ReadText(text);
    CAIConditionResponse block;
    block.Read(text, name);
    CAIResponseSet set;
    set.Read(text, name);
    CAIAction action;
    action.Read(text, name);
    CAITrigger trigger;
    trigger.Read(text);
    return 0;
}
