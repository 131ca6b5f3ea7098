// The animation INI: arbitrary text stored as the INI resource of one id
// of every family, each animation built from it (its [general], its kind's
// section and its [sounds]), its INI written and the object destroyed.
#include "fuzz/FuzzResources.h"
#include "pellix/app/TarvonOptions.h"
#include "pellix/base/PellixLog.h"
#include "pellix/resman/CRes.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResStartup.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/anim/CGameAnimationType.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kTypeIni = 2050;
// One id of every family (family 15 gives no animation), then the
// other kinds of family 1.
constexpr uint16_t kIds[] = {0x0010, 0x1200, 0x2000, 0x3000, 0x4001, 0x5400, 0x6000, 0x7002,
                             0x7001, 0x8000, 0x9000, 0xA000, 0xB000, 0xC000, 0xD000, 0xE000, 0xF000,
                             0x1000, 0x1300};

bool Setup()
{
    PellixLogSetEcho(false);
    const std::string root = FuzzScratchSubfolder("animation");
    dimmSetRootPaths(root.c_str(), root.c_str());
    dimmSetCreateResHook(TarvonCreateRes);
    dimmBuildOverrideList();
    // The resources exist before the reset is registered, so the reset
    // runs at exit while the resource table still stands.
    for (uint16_t id : kIds) {
        char name[5];
        CGameAnimationType::GetININame(id, name);
        dimmGetResByName(name, kTypeIni, DIMM_CREATE);
    }
    std::atexit(dimmResetAll);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_ready = Setup();
    (void)s_ready;
    std::string text(reinterpret_cast<const char*>(data), size);
    for (uint16_t id : kIds) {
        char name[5];
        CGameAnimationType::GetININame(id, name);
        CRes* res = dimmGetResByName(name, kTypeIni, DIMM_CREATE);
        if (res == nullptr)
            continue;
        res->SetData(text.data(), int(text.size()), false, true);
        std::unique_ptr<CGameAnimationType> animation(CGameAnimationType::CreateAnimationType(id, nullptr, id & 0xF));
        if (!animation)
            continue;
        // The names the INI gave are formed into file names as the body
        // turns, changes sequence and takes a weapon.
        const uint16_t words[6] = {1, 1, 1, 1, 1, 1};
        animation->EquipWeapon(CString("SW"), CEquipColors{}, 0x80, words);
        for (int16_t sequence = 0; sequence <= 17; ++sequence) {
            animation->SetDirection(sequence % 16);
            animation->SetSequence(sequence);
            animation->DecrementFrame();
        }
        CRect rect;
        CPoint centre;
        animation->GetBoundingRect(rect, centre);
        animation->GetWalkSound(2);
        char* written = nullptr;
        uint32_t length = 0;
        animation->WriteINI(written, length);
        delete[] written;
    }
    return 0;
}
