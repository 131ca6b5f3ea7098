#pragma once
// An ambient sound of the area: so far its record, placed in the back list and named for scripts; the playing comes with the ambient sounds.

#include "tarvon/area/AreaFileRecords.h"
#include "tarvon/area/CAreaRecordObject.h"

class CGameSound : public CAreaRecordObject {
public:
    static CGameSound* Create(CGameArea* pArea, const CAreaFileSound& record);
    // The record for the area file, as loaded.
    void Marshal(CAreaFileSound& record) const { record = m_record; }

    CAreaFileSound m_record;

private:
    explicit CGameSound(const CAreaFileSound& record) : m_record(record) { m_type = OBJECT_SOUND; }
};
