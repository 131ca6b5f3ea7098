#include "tarvon/projectiles/CAirEffectObjects.h"

CProjectileArea::CProjectileArea(const CAreaFileProjectileTrap& record, const uint8_t* pEffects,
                                 uint32_t nEffectSize)
    : CAirEffectObject(kType, 0), m_bArmedTrap(1), m_trapRecord(record)
{
    if (pEffects != nullptr)
        m_trapEffects.assign(pEffects, pEffects + nEffectSize);
    if (record.m_counter != 0)
        m_counter = uint16_t(record.m_counter - 1);
}

void CProjectileArea::GetTrapRecord(CAreaFileProjectileTrap& record, std::vector<uint8_t>& effects) const
{
    record = m_trapRecord;
    if (m_area != nullptr) {
        record.m_x = int16_t(m_position.x);
        record.m_y = int16_t(m_position.y);
        record.m_z = int16_t(m_height);
    }
    effects = m_trapEffects;
}
