#include "tarvon/effects/CGameEffect.h"

#include "tarvon/effects/CGameEffectUsability.h"
#include "tarvon/effects/CItemEffectRecord.h"

#include <cstring>

namespace {

constexpr uint16_t kLastOpcode = 367;

bool OpcodeHasEffect(uint16_t opcode)
{
    return opcode <= kLastOpcode && !(opcode >= 347 && opcode <= 359) && opcode != 364;
}

// The classes that keep the record's dice pair as dice.
bool UsesDice(uint16_t opcode, uint32_t param2)
{
    switch (opcode) {
    case 12:
    case 17:
    case 18:
    case 331:
    case 333: return true;
    case 218: return param2 != 0;
    default: return false;
    }
}

} // namespace

CGameEffect::CGameEffect(const CItemEffectRecord& record, const CPoint& source, int32_t sourceId,
                         const CPoint& target, bool bUsesDice, int32_t originatorId)
    : m_effectId(record.GetOpcode()), m_effectAmount(int32_t(record.GetParam1())),
      m_dWFlags(int32_t(record.GetParam2()))
{
    m_targetType = record.GetTargetType();
    m_spellLevel = record.GetPower();
    const uint16_t timing = record.GetTimingWord();
    if (timing & 0x100)
        m_flags |= 0x1;
    if (timing & 0x200)
        m_flags |= 0x2;
    m_durationType = timing & 0xFCFF;
    m_duration = record.GetDuration();
    m_durationInitial = m_duration;
    m_probabilityUpper = record.GetProbabilityHigh();
    m_probabilityLower = record.GetProbabilityLow();
    m_res = CResRef(record.GetResource());
    if (bUsesDice) {
        m_numDice = int32_t(record.GetDiceCount());
        m_diceSize = int32_t(record.GetDiceSize());
    } else {
        m_maxLevel = int32_t(record.GetDiceCount());
        m_minLevel = int32_t(record.GetDiceSize());
    }
    m_savingThrowType = record.GetSaveType();
    m_saveMod = record.GetSaveBonus();
    m_special = record.GetSpecial();
    m_source = source;
    m_target = target;
    m_sourceId = sourceId;
    m_originatorId = originatorId;
}

CGameEffect* CGameEffect::CreateFromItemEffect(uint8_t* record, const CPoint& source, int32_t sourceId,
                                               const CPoint& target, int32_t originatorId)
{
    if (record == nullptr)
        return nullptr;
    static const uint8_t kAllSet[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    if (std::memcmp(record + 0x20, kAllSet, 4) == 0)
        std::memset(record + 0x20, 0, 4);
    const CItemEffectRecord view(record);
    const uint16_t opcode = view.GetOpcode();
    if (!OpcodeHasEffect(opcode))
        return nullptr;
    const bool dice = UsesDice(opcode, view.GetParam2());
    CGameEffect* effect = opcode == CGameEffectUsability::kOpcode
        ? new CGameEffectUsability(view, source, sourceId, target, dice, -1)
        : new CGameEffect(view, source, sourceId, target, dice, -1);
    if (opcode == 331)
        effect->m_special |= 1;
    effect->m_originatorId = originatorId;
    return effect;
}

bool CGameEffect::Compare(const CGameEffect& other, bool bStrict) const
{
    if (m_effectId != other.m_effectId || m_effectAmount != other.m_effectAmount || m_dWFlags != other.m_dWFlags
        || m_durationType != other.m_durationType || m_spellLevel != other.m_spellLevel
        || m_probabilityUpper != other.m_probabilityUpper || m_probabilityLower != other.m_probabilityLower
        || m_targetType != other.m_targetType)
        return false;
    const bool durationIgnored = m_durationType == 1 || m_durationType == 2 || m_durationType == 7
        || m_durationType == 8 || m_durationType == 9;
    if (!durationIgnored && m_duration != other.m_duration)
        return false;
    if (bStrict
        && (m_source != other.m_source || m_sourceId != other.m_sourceId || m_sourceType != other.m_sourceType
            || m_sourceRes != other.m_sourceRes))
        return false;
    return true;
}
