/*
 * Loads the held area file on demand to report its size.
 */
#include "tarvon/area/CAreaFileRef.h"

uint32_t CAreaFileRef::GetDataSize() const
{
    if (Demand() == nullptr)
        return 0;
    return uint32_t(m_pRes->m_nSize);
}
