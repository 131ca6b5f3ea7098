// Arbitrary bytes as an area's tile map: every door entry (and a name no
// entry has) bound by a tile-state record, switched both ways, rebound and
// switched again, so the state flags and polygon flags it writes stay
// inside the data.

#include "fuzz/FuzzResources.h"
#include "pellix/base/PellixLog.h"
#include "pellix/res/CResTables.h"
#include "tarvon/area/CTiledObject.h"

namespace {

struct Quiet {
    Quiet() { PellixLogSetEcho(false); }
};

struct FuzzTileMap : CResWED {
    ~FuzzTileMap() override { DropData(); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Quiet quiet;
    auto bytes = FuzzBytes(data, size);
    FuzzTileMap map;
    map.SetData(bytes.data(), int(bytes.size()), false, true);
    if (!map.Demand())
        return 0;
    const int doors = map.GetDoorCount();
    for (int n = 0; n <= doors && n < 64; ++n) {
        const uint8_t* entry = map.GetDoor(n);
        CTiledObject state;
        state.Init(&map, entry ? CResRef(entry) : CResRef("NOSUCH"), nullptr, CTiledObject::kStateClosed);
        state.Update(nullptr);
        state.RequestState(CTiledObject::kStateOpen);
        state.Update(nullptr);
        state.Rebind(&map);
        state.Update(nullptr);
        state.RequestState(7);
        state.Update(nullptr);
    }
    return 0;
}
