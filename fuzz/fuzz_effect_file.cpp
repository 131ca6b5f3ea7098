// Arbitrary bytes as an effect file (the signed resource) and as a bare
// 264-byte effect record.

#include "fuzz/FuzzResources.h"
#include "pellix/base/PellixLog.h"
#include "pellix/res/CResGameFiles.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/EffectFile.h"

#include <cstring>

namespace {

struct Quiet {
    Quiet() { PellixLogSetEcho(false); }
};

struct FuzzEffectRes : CResEffect {
    ~FuzzEffectRes() override { DropData(); }
};

volatile int32_t g_sink;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Quiet quiet;
    auto bytes = FuzzBytes(data, size);
    if (CGameEffect* effect = EffectFromRecord(bytes.data(), uint32_t(bytes.size()))) {
        g_sink = int32_t(uint32_t(effect->m_effectId) + uint8_t(effect->m_res.GetResRef()[7]));
        delete effect;
    }
    FuzzEffectRes res;
    res.SetData(bytes.data(), int(bytes.size()), false, true);
    if (res.Demand() && bytes.size() >= kEffectFileSize && std::memcmp(bytes.data(), "EFF V2.0", 8) == 0) {
        CGameEffect* effect = EffectFromRecord(bytes.data() + 8, uint32_t(bytes.size() - 8));
        g_sink = effect ? effect->m_durationType : 0;
        delete effect;
    }
    return 0;
}
