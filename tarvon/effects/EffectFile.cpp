/*
 * Turns an effect file, given as a holder or by name, into a new effect object. Both entry points
 * refuse an empty holder, then meet in one helper that copies the record out, has the matching
 * class built and tidies the result. The by-name holder is a local that lasts until the helper
 * returns, so the data stays held during the copy.
 */
#include "tarvon/effects/EffectFile.h"

#include "pellix/base/PellixLog.h"
#include "tarvon/effects/CGameEffect.h"

#include <cstring>

namespace {

CGameEffect* FromHeldFile(const CEffectFileRef& file)
{
    // The resource refuses data that is not a whole signed file (one log
    // line), so the record after the 8-byte header lies inside the data.
    const auto* data = static_cast<const uint8_t*>(file.Demand());
    if (data == nullptr)
        return nullptr;
    CGameEffectBase record;
    // The record must stay 264 bytes: with the header that makes 272, and a larger one would read
    // past the data.
    std::memcpy(&record, data + 8, sizeof record);
    CGameEffect* effect = CGameEffect::CreateFromEffectRecord(record);
    if (effect == nullptr) {
        PellixLog("Effect file %.8s refused: opcode %u has no effect", file.GetResRef().GetResRef(),
                  unsigned(record.m_effectId));
        return nullptr;
    }
    effect->m_res = CResRef(reinterpret_cast<const uint8_t*>(effect->m_res.GetResRef()));
    effect->m_res2 = CResRef(reinterpret_cast<const uint8_t*>(effect->m_res2.GetResRef()));
    effect->m_res3 = CResRef(reinterpret_cast<const uint8_t*>(effect->m_res3.GetResRef()));
    // Overrides whatever the record stored, so effects that prepare themselves on their first pass
    // do so.
    effect->m_firstCall = 1;
    return effect;
}

} // namespace

CGameEffect* CreateEffectFromResource(const CEffectFileRef& file)
{
    if (file.GetRes() == nullptr) {
        PellixLog("Effect file refused: none is held");
        return nullptr;
    }
    return FromHeldFile(file);
}

CGameEffect* CreateEffectFromResource(const CResRef& name)
{
    if (!name.IsValid()) {
        PellixLog("Effect file refused: the name is empty");
        return nullptr;
    }
    const CEffectFileRef file(name);
    if (file.GetRes() == nullptr) {
        PellixLog("Effect file %.8s refused: there is no such effect file", name.GetResRef());
        return nullptr;
    }
    return FromHeldFile(file);
}
