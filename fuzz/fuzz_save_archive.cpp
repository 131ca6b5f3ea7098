// The save archive read into the resource table, every entry it installs
// demanded.
#include "fuzz/FuzzResources.h"
#include "pellix/base/PellixLog.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResStartup.h"
#include "pellix/resman/ResTable.h"
#include "pellix/resman/SaveArchive.h"

// The archive reader takes a path, so each input is first written to a scratch file; if that write
// fails, the input is skipped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        PellixLogSetEcho(false);
        dimmSetRootPaths(FuzzScratchFolder().c_str(), FuzzScratchFolder().c_str());
        return true;
    }();
    (void)ready;
    const std::string path = FuzzScratchFolder() + "/fuzz.sav";
    if (!FuzzWriteFile(path, data, size))
        return 0;
    dimmBuildOverrideList();
    ReadSaveArchive(path.c_str());
    // The count is read again on each pass, so entries added while others are demanded are visited
    // too.
    for (int i = 0; i < dimmResCount(); ++i)
        dimmResAt(i)->Demand();
    // Empties the table so that no entry of this input reaches the next, which is why the override
    // list is built anew each time.
    dimmResetAll();
    return 0;
}
