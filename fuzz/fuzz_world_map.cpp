// Arbitrary bytes as a world map: loaded through the resource, saved back,
// loaded again from what was saved, then every link list and route between
// the first areas of every map searched.

#include "fuzz/FuzzResources.h"
#include "pellix/app/TarvonOptions.h"
#include "pellix/base/PellixLog.h"
#include "pellix/resman/ResStartup.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/game/CWorldMap.h"

#include <cstdlib>

namespace {

struct Setup {
    Setup()
    {
        PellixLogSetEcho(false);
        dimmSetCreateResHook(TarvonCreateRes);
        dimmGetResByName("FUZZWMAP", 1015, DIMM_CREATE);
        // The resource object lives in the table for the run; free it before
        // the table itself goes at exit, so the leak check sees no orphan.
        std::atexit(dimmResetAll);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup setup;
    auto bytes = FuzzBytes(data, size);
    CRes* res = dimmGetResByName("FUZZWMAP", 1015, 0);
    res->SetData(bytes.data(), int(bytes.size()), false, true);
    CWorldMap map;
    map.Load(CResRef("FUZZWMAP"));
    map.Save();
    map.Load(CResRef("FUZZWMAP"));
    for (uint32_t m = 0; m < map.GetMapCount(); ++m) {
        const uint32_t areas = map.GetAreaCount(m) < 12 ? map.GetAreaCount(m) : 12;
        for (uint32_t a = 0; a < areas; ++a) {
            delete map.GetAreaLinks(m, a);
            map.FindAreaOfLink(m, a);
            for (uint32_t b = 0; b < areas; ++b)
                delete map.FindRoute(m, a, b);
            for (int group : {0x50, 0x58, 0x60, 0x68})
                map.RevealGroup(m, CResRef(map.GetArea(m, a)->m_name), group);
        }
    }
    map.SetEncounterProbability(CResRef("AR1000"), CResRef("AR1001"), 50);
    res->DropData();
    return 0;
}
