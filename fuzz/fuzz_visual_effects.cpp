// Arbitrary bytes as a VVC and a VEF (a FuzzSplit pair): the VVC is built
// into an effect cell that is placed, turned and ticked; the VEF is started
// by name in an area (its components may name the VVC, themselves or
// nothing) and updated for a few ticks; everything they made is then taken
// down again.
#include "fuzz/FuzzGame.h"
#include "fuzz/FuzzResources.h"
#include "pellix/app/TarvonOptions.h"
#include "pellix/base/PellixLog.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResStartup.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/projectiles/CVEFVidCell.h"
#include "tarvon/projectiles/CVisualEffect.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Results are folded in here because a volatile write must be carried out, so the compiler cannot
// drop the calls that produced them.
volatile uint32_t g_sink;

// Runs once per process. The creation hook is installed before the two DIMM_CREATE lookups, and
// later inputs only swap the bytes behind these two table entries.
bool Setup()
{
    PellixLogSetEcho(false);
    const std::string root = FuzzScratchSubfolder("visualeffects");
    const char* folder = root.c_str();
    dimmSetRootPaths(folder, folder);
    dimmSetCreateResHook(TarvonCreateRes);
    dimmBuildOverrideList();
    dimmGetResByName("FUZZVVC", VvcFile::kResourceType, DIMM_CREATE);
    dimmGetResByName("FUZZVEF", VefFile::kResourceType, DIMM_CREATE);
    std::atexit(dimmResetAll);
    return true;
}

// Turns an id back into an object, or null once the registry no longer knows it. Callers keep ids
// rather than pointers across calls that may delete objects.
CGameObject* Lookup(CVasGame& game, int32_t id)
{
    CGameObject* object = nullptr;
    return game.m_objectRegistry.GetShared(uint32_t(id), &object) == CGameObjectRegistry::kSuccess ? object : nullptr;
}

// Every object left in the area: effects first (they delete their cells),
// then any cell still standing.
void TakeDown(CVasGame& game, CGameArea* area)
{
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<int32_t> ids;
        // Ids are gathered first and the deleting is done afterwards, so the registry is not
        // changed while it is being walked.
        for (int32_t i = 0; i <= game.m_objectRegistry.GetHighestIndex(); ++i) {
            CGameObject* object = CGameObjectRegistry::GetEntryObject(i);
            if (object == CGameObjectRegistry::FreeMark() || object == nullptr || object->m_area != area)
                continue;
            // The two truth values must agree: pass 0 takes objects that are visual effects, pass
            // 1 takes those that are not.
            if ((pass == 0) == (dynamic_cast<CVisualEffect*>(object) != nullptr))
                ids.push_back(object->m_id);
        }
        for (int32_t id : ids) {
            // Looked up afresh, because deleting an earlier object in the list may have taken this
            // one with it; a null result then falls through to a harmless delete of null.
            CGameObject* object = Lookup(game, id);
            if (auto* effect = dynamic_cast<CVisualEffect*>(object))
                CVisualEffect::RemoveAndDelete(effect);
            else
                delete object;
        }
    }
}

void RunInGame()
{
    // Declared before the area, so it is destroyed after it: the game still exists while the area
    // goes away.
    FuzzGameScope scope;
    CVasGame* game = scope.Game();
    if (game == nullptr)
        return;
    auto area = std::make_unique<CGameArea>(0);
    area->m_resourceName = "FUZZAR";
    CVVCResHelper holder;
    holder.SetResRef(CResRef("FUZZVVC"));
    if (CVEFVidCell* cell = CreateVEFVidCell(holder)) {
        if (cell->AddToArea(area.get(), CPoint(100, 100), cell->m_vvcHeight, DRAW_LIST_FRONT, 0)) {
            // Eight ticks move the cell from x 100 to 107, with directions 0, 3, 6 and so on up to
            // 21.
            for (int32_t tick = 0; tick < 8; ++tick) {
                cell->UpdateFacing(CPoint(100 + tick, 100), CPoint(100, 100), CPoint(200, 50), tick);
                cell->SetPosition(CPoint(100 + tick, 100));
                cell->Advance(tick);
                cell->SetDirection(tick * 3);
            }
            CRect rect;
            CPoint anchor;
            g_sink = uint32_t(cell->GetDrawRect(rect, anchor)) + uint32_t(cell->m_bFinished);
            delete cell;
        }
    }
    const int32_t id = CVisualEffect::StartByResRef(CResRef("FUZZVEF"), area.get(), CPoint(50, 60), -1,
                                                    CPoint(300, 200), 0, 0, 7);
    // An id of -1 means nothing was started, and the loop is then skipped.
    for (int tick = 0; tick < 12 && id != -1; ++tick) {
        // Fetched again on each tick, since an update may end the effect and remove it from the
        // registry.
        CGameObject* effect = Lookup(*game, id);
        if (effect == nullptr)
            break;
        effect->AIUpdate();
    }
    // Must come before the area is released at the end of this function, as the objects are found
    // by their pointer to it.
    TakeDown(*game, area.get());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_ready = Setup();
    (void)s_ready;
    const FuzzPair parts = FuzzSplit(data, size);
    std::string vvc, vef;
    // A missing half leaves its string empty, so its resource gets a size of 0 instead of keeping
    // the previous input's bytes.
    if (parts.first)
        vvc.assign(reinterpret_cast<const char*>(parts.first), parts.firstSize);
    if (parts.second)
        vef.assign(reinterpret_cast<const char*>(parts.second), parts.secondSize);
    dimmGetResByName("FUZZVVC", VvcFile::kResourceType, 0)->SetData(vvc.data(), int(vvc.size()), false, true);
    dimmGetResByName("FUZZVEF", VefFile::kResourceType, 0)->SetData(vef.data(), int(vef.size()), false, true);
    RunInGame();
    return 0;
}
