// Building an area from its area file. So far the header's settings and
// the ready state; the area's objects, tiles and search map are read by the
// area loading as it grows.

#include "tarvon/area/CGameArea.h"

#include "tarvon/area/CAreaFileReader.h"

#include <cstring>

bool CGameArea::LoadFromFile(const uint8_t* data, uint32_t size, int32_t progress)
{
    (void)progress;
    CAreaFileReader reader(data, size, m_resourceName.GetResRefStr().GetString());
    if (!reader.IsValid())
        return false;
    // The settings record is the header from its tile-set name on.
    static_assert(sizeof(CAreaFileHeader) >= 8 + kAreaRecordSize);
    std::memcpy(m_areaRecord, reinterpret_cast<const uint8_t*>(&reader.GetHeader()) + 8, kAreaRecordSize);
    m_loaded = 255;
    m_settleCountdown = 8;
    m_partyPresence = 255;
    return true;
}
