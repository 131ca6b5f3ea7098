#pragma once
// A static animation of the area: so far its record, standing at y + height in the front list (the back list with flag 0x100 or 0x4000); the drawing comes with the static animations.

#include "tarvon/area/AreaFileRecords.h"
#include "tarvon/area/CAreaRecordObject.h"

class CGameStatic : public CAreaRecordObject {
public:
    static CGameStatic* Create(CGameArea* pArea, const CAreaFileStatic& record);
    // The record for the area file, as loaded.
    void Marshal(CAreaFileStatic& record) const { record = m_record; }

    CAreaFileStatic m_record;

private:
    explicit CGameStatic(const CAreaFileStatic& record) : m_record(record) { m_type = OBJECT_STATIC; }
};
