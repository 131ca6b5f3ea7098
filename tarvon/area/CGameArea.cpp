/*
 * Builds an area for its slot and reads and writes two flag words in the raw settings record byte
 * by byte, lowest byte first, so the file layout holds on any byte order.
 */
#include "tarvon/area/CGameArea.h"
#include "pellix/sound/CSound.h"
#include "tarvon/area/CSpawnFile.h"

CGameArea::CGameArea(uint8_t areaSlot)
    : m_areaSlot(areaSlot), m_ambientSound(std::make_unique<CSound>()), m_ambientSound2(std::make_unique<CSound>())
{
    // This pointer stays valid because an area can be neither copied nor moved.
    m_visibility.m_pArea = this;
}

uint32_t CGameArea::GetAreaFlags() const
{
    const uint8_t* field = m_areaRecord + kAreaFlagsOffset;
    // Widened first, since a top byte of 0x80 or more shifted as int would reach the sign bit.
    return uint32_t(field[0]) | uint32_t(field[1]) << 8 | uint32_t(field[2]) << 16 | uint32_t(field[3]) << 24;
}

uint16_t CGameArea::GetAreaTypeFlags() const
{
    return uint16_t(m_areaRecord[kAreaTypeOffset] | m_areaRecord[kAreaTypeOffset + 1] << 8);
}

void CGameArea::SetAreaTypeFlags(uint16_t flags)
{
    m_areaRecord[kAreaTypeOffset] = uint8_t(flags);
    m_areaRecord[kAreaTypeOffset + 1] = uint8_t(flags >> 8);
}

void CGameArea::SetAreaFlags(uint32_t flags)
{
    uint8_t* field = m_areaRecord + kAreaFlagsOffset;
    // For example, 0x00000110 is stored as 10 01 00 00.
    for (int i = 0; i < 4; ++i)
        field[i] = uint8_t(flags >> (8 * i));
}
