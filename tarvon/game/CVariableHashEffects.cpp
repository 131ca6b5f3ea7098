// A creature's local variables written as its effects of opcode 187, the
// form creature files keep them in.

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/CItemEffectRecord.h"
#include "tarvon/game/CVariableHash.h"

#include <cmath>
#include <cstring>

namespace {

constexpr uint16_t kOpcodeLocalVariable = 187;
constexpr int32_t kTimingPermanent = 9;
constexpr int kResRefLength = 8;

// The real value as the effect's integer parameter; a stored value beyond
// 32 bits (or not a number) is held at the nearest bound, 0 for not a number.
int32_t RealAsInteger(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return int32_t(value);
}

} // namespace

void CVariableHash::WriteAsEffects(CGameSprite* creature) const
{
    if (creature == nullptr)
        return;
    creature->m_timedEffectList.RemoveAllOfType(creature, kOpcodeLocalVariable,
                                                creature->m_timedEffectList.m_posCurrent);
    for (int32_t i = 0; i < m_nCount; ++i) {
        const CVariable& variable = m_pEntries[i];
        if (variable.IsFree())
            continue;
        uint8_t record[CItemEffectRecord::kSize];
        CItemEffectRecord::InitForOpcode(record, kOpcodeLocalVariable);
        CGameEffect* effect = CGameEffect::CreateFromItemEffect(record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
        if (effect == nullptr)
            continue;
        // The name's two 16-character halves fill the 32-byte field.
        std::memcpy(effect->m_variableName, variable.m_name, 16);
        std::memcpy(effect->m_variableName + 16, variable.m_name + 16, 16);
        effect->m_flags = (effect->m_flags & 0xFFFF0000u) | variable.m_type;
        effect->m_param3 = variable.m_resRefType;
        effect->m_dWFlags = int32_t(variable.m_dwValue);
        effect->m_effectAmount = variable.m_intValue;
        effect->m_param4 = RealAsInteger(variable.m_floatValue);
        effect->m_durationType = kTimingPermanent;
        const size_t length = strnlen(variable.m_stringValue, CVariable::kNameLength);
        effect->m_res = variable.m_stringValue;
        if (length > kResRefLength)
            effect->m_res2 = variable.m_stringValue + kResRefLength;
        if (length > 2 * kResRefLength)
            effect->m_res3 = variable.m_stringValue + 2 * kResRefLength;
        creature->AddEffect(effect, 1, 1, 0);
    }
}
