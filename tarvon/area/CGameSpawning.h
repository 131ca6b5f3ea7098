#pragma once
// A spawn point of the area: so far its record, placed in the back list and named for scripts; the spawning comes with the spawn points.

#include "tarvon/area/AreaFileRecords.h"
#include "tarvon/area/CAreaRecordObject.h"

class CGameSpawning : public CAreaRecordObject {
public:
    static CGameSpawning* Create(CGameArea* pArea, const CAreaFileSpawnPoint& record);
    // The record for the area file, as loaded.
    void Marshal(CAreaFileSpawnPoint& record) const { record = m_record; }

    CAreaFileSpawnPoint m_record;

private:
    explicit CGameSpawning(const CAreaFileSpawnPoint& record) : m_record(record) { m_type = OBJECT_SPAWN_POINT; }
};
