// Arbitrary bytes as an effect file: set as the data of one effect-file
// resource, held and read as the game does; a resulting effect is written
// back as its record, copied and compared. The first 48 bytes (padded with
// zeros) then go to the effect factory under every opcode.
#include "fuzz/FuzzLua.h"
#include "fuzz/FuzzResources.h"
#include "pellix/app/TarvonOptions.h"
#include "pellix/base/PellixLog.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResStartup.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/EffectFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

volatile uint32_t g_sink;

bool Setup()
{
    PellixLogSetEcho(false);
    const std::string root = FuzzScratchSubfolder("effects");
    const char* folder = root.c_str();
    FuzzSharedLua();
    dimmSetRootPaths(folder, folder);
    dimmSetCreateResHook(TarvonCreateRes);
    dimmBuildOverrideList();
    dimmGetResByName("FUZZEFF", kEffectFileType, DIMM_CREATE);
    std::atexit(dimmResetAll);
    return true;
}

void Exercise(const CGameEffect& effect)
{
    uint8_t bytes[CGameEffectBase::kSize];
    const CGameEffectBase& record = effect;
    std::memcpy(bytes, &record, sizeof bytes);
    std::unique_ptr<CGameEffect> copy(effect.Copy());
    if (copy) {
        g_sink = uint32_t(copy->Compare(effect, true)) + uint32_t(copy->IsSameEffect(effect));
        copy->CopyState(effect);
    }
    const CItemEffectRecord short48 = effect.CreateItemEffectRecord();
    g_sink = bytes[CGameEffectBase::kSize - 1] + short48.m_diceSize;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_ready = Setup();
    (void)s_ready;
    FuzzSharedLua();
    auto bytes = FuzzBytes(data, size);
    dimmGetResByName("FUZZEFF", kEffectFileType, 0)->SetData(bytes.data(), int(bytes.size()), false, true);
    {
        const CEffectFileRef file(CResRef("FUZZEFF"));
        if (std::unique_ptr<CGameEffect> effect{CreateEffectFromResource(file)})
            Exercise(*effect);
    }
    uint8_t raw[CItemEffectRecord::kSize] = {};
    if (!bytes.empty())
        std::memcpy(raw, bytes.data(), std::min(bytes.size(), sizeof raw));
    for (uint32_t opcode = 0; opcode <= uint32_t(CGameEffect::kLastOpcode) + 1; ++opcode) {
        raw[0] = uint8_t(opcode);
        raw[1] = uint8_t(opcode >> 8);
        if (std::unique_ptr<CGameEffect> effect{
                CGameEffect::CreateFromItemEffect(raw, CPoint(-1, -1), -1, CPoint(-1, -1), -1)})
            Exercise(*effect);
    }
    return 0;
}
