#include "tarvon/effects/EffectFile.h"

#include "pellix/base/PellixLog.h"
#include "pellix/res/CResGameFiles.h"
#include "pellix/resman/CResHelper.h"
#include "tarvon/effects/CGameEffect.h"

#include <cstring>

namespace {

int32_t I32(const uint8_t* p, int at)
{
    int32_t v;
    std::memcpy(&v, p + at, 4);
    return v;
}

uint16_t U16(const uint8_t* p, int at)
{
    return uint16_t(p[at] | p[at + 1] << 8);
}

void Put32(uint8_t* p, int at, int32_t value)
{
    std::memcpy(p + at, &value, 4);
}

void Put16(uint8_t* p, int at, uint16_t value)
{
    std::memcpy(p + at, &value, 2);
}

} // namespace

void EffectToRecord(const CGameEffect& effect, uint8_t* r)
{
    std::memset(r, 0, kEffectRecordSize);
    std::memcpy(r, "EFF V2.0", 8);
    Put32(r, 0x08, effect.m_effectId);
    Put32(r, 0x0C, effect.m_targetType);
    Put32(r, 0x10, effect.m_spellLevel);
    Put32(r, 0x14, effect.m_effectAmount);
    Put32(r, 0x18, effect.m_dWFlags);
    Put32(r, 0x1C, effect.m_durationType);
    Put32(r, 0x20, int32_t(effect.m_duration));
    Put16(r, 0x24, effect.m_probabilityUpper);
    Put16(r, 0x26, effect.m_probabilityLower);
    effect.m_res.CopyTo(r + 0x28);
    Put32(r, 0x30, effect.m_numDice);
    Put32(r, 0x34, effect.m_diceSize);
    Put32(r, 0x38, int32_t(effect.m_savingThrowType));
    Put32(r, 0x3C, effect.m_saveMod);
    Put32(r, 0x40, int32_t(effect.m_special));
    Put32(r, 0x44, effect.m_school);
    Put32(r, 0x4C, effect.m_minLevel);
    Put32(r, 0x50, effect.m_maxLevel);
    Put32(r, 0x54, int32_t(effect.m_flags));
    Put32(r, 0x78, effect.m_source.x);
    Put32(r, 0x7C, effect.m_source.y);
    Put32(r, 0x80, effect.m_target.x);
    Put32(r, 0x84, effect.m_target.y);
    Put32(r, 0x88, effect.m_sourceType);
    effect.m_sourceRes.CopyTo(r + 0x8C);
    Put32(r, 0x94, int32_t(effect.m_sourceFlags));
    Put32(r, 0x9C, effect.m_slotNum);
    Put32(r, 0xC0, effect.m_casterLevel);
}

CGameEffect* EffectFromRecord(const uint8_t* r, uint32_t nSize)
{
    if (!r || nSize < kEffectRecordSize)
        return nullptr;
    auto* effect = new CGameEffect(I32(r, 0x08), I32(r, 0x14), I32(r, 0x18));
    effect->m_targetType = I32(r, 0x0C);
    effect->m_spellLevel = I32(r, 0x10);
    effect->m_durationType = I32(r, 0x1C);
    effect->m_duration = uint32_t(I32(r, 0x20));
    effect->m_probabilityUpper = U16(r, 0x24);
    effect->m_probabilityLower = U16(r, 0x26);
    effect->m_res = CResRef(r + 0x28);
    effect->m_numDice = I32(r, 0x30);
    effect->m_diceSize = I32(r, 0x34);
    effect->m_savingThrowType = uint32_t(I32(r, 0x38));
    effect->m_saveMod = I32(r, 0x3C);
    effect->m_special = uint32_t(I32(r, 0x40));
    effect->m_school = I32(r, 0x44);
    effect->m_minLevel = I32(r, 0x4C);
    effect->m_maxLevel = I32(r, 0x50);
    effect->m_flags = uint32_t(I32(r, 0x54));
    effect->m_source = CPoint(I32(r, 0x78), I32(r, 0x7C));
    effect->m_target = CPoint(I32(r, 0x80), I32(r, 0x84));
    effect->m_sourceType = I32(r, 0x88);
    effect->m_sourceRes = CResRef(r + 0x8C);
    effect->m_sourceFlags = uint32_t(I32(r, 0x94));
    effect->m_slotNum = I32(r, 0x9C);
    effect->m_casterLevel = I32(r, 0xC0);
    return effect;
}

CGameEffect* CreateEffectFromResource(const CResRef& name)
{
    CResHelper<CResEffect, 1016> file;
    file.SetResRef(name);
    const auto* data = static_cast<const uint8_t*>(file.Demand());
    const int size = file.GetRes() ? file.GetRes()->m_nSize : 0;
    if (!data || size < int(kEffectFileSize) || std::memcmp(data, "EFF V2.0", 8) != 0) {
        PellixLog("Effect file %.8s refused: %s", name.GetResRef(), data ? "not an EFF V2.0 of 272 bytes" : "missing");
        return nullptr;
    }
    return EffectFromRecord(data + 8, uint32_t(size - 8));
}
