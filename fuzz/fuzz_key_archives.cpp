// A key file (the input's first part) and the data archive it names as
// "data/fuzz.zar" (the second part) in a scratch install root; every
// resource the key lists is demanded through the engine's resource classes,
// so the archive's bytes reach the readers too.
#include "fuzz/FuzzResources.h"
#include "pellix/base/PellixLog.h"
#include "pellix/res/EngineResClasses.h"
#include "pellix/resman/CRes.h"
#include "pellix/resman/KeyFile.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResStartup.h"
#include "pellix/resman/ResTable.h"

#include <filesystem>

namespace {

// Texture pages and fonts go to the display on parse; there is none here.
CRes* CreateWithoutDisplay(int nType)
{
    if (nType == 1028 || nType == 1034)
        return new CRes();
    if (CRes* pRes = PellixCreateSharedClassRes(nType))
        return pRes;
    return PellixCreateEngineRes(nType);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        PellixLogSetEcho(false);
        dimmSetRootPaths(FuzzScratchFolder().c_str(), FuzzScratchFolder().c_str());
        dimmSetCreateResHook(CreateWithoutDisplay);
        std::error_code ec;
        std::filesystem::create_directories(FuzzScratchFolder() + "/data", ec);
        return true;
    }();
    (void)ready;
    const FuzzPair pair = FuzzSplit(data, size);
    if (!FuzzWriteFile(FuzzScratchFolder() + "/pellix.key", pair.first, pair.firstSize)
        || !FuzzWriteFile(FuzzScratchFolder() + "/data/fuzz.zar", pair.second, pair.secondSize))
        return 0;
    dimmLoadKeyFile();
    for (int i = 0; i < dimmResCount() && i < 512; ++i)
        dimmResAt(i)->Demand();
    dimmResetAll();
    return 0;
}
