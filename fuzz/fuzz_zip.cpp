// Zip archives as content archives (mounted, every member read through its
// checksum) and as handed-over files (unpacked into a scratch folder, both
// ways of treating unsafe names).
#include "fuzz/FuzzResources.h"
#include "pellix/base/PellixLog.h"
#include "pellix/resman/CMappedFile.h"
#include "pellix/resman/CRes.h"
#include "pellix/resman/ContentArchives.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResStartup.h"
#include "pellix/resman/ZipTransfer.h"

#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        PellixLogSetEcho(false);
        dimmSetRootPaths(FuzzScratchFolder().c_str(), FuzzScratchFolder().c_str());
        return true;
    }();
    (void)ready;
    const std::string path = FuzzScratchFolder() + "/fuzz.zip";
    if (!FuzzWriteFile(path, data, size))
        return 0;
    dimmMountArchive("install:/fuzz.zip", "fuzzdlc.zip", true);
    dimmSortArchiveMembers();
    for (int i = 0; i < dimmArchiveMemberCount() && i < 256; ++i) {
        CResView view;
        if (dimmMapArchiveMember(i, view))
            CMappedFile::Unmap(view);
    }
    dimmResetAll();

    const std::string folder = FuzzScratchFolder() + "/unpacked";
    std::error_code ec;
    for (ZipUnsafeEntry mode : {ZipUnsafeEntry::RefuseArchive, ZipUnsafeEntry::Skip}) {
        ZipUnpackToFolder(path.c_str(), folder.c_str(), mode);
        std::filesystem::remove_all(folder, ec);
    }
    return 0;
}
