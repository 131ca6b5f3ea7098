#pragma once
// The common life of the area objects that so far only keep their area-file
// record (ambient sounds, spawn points, static animations): built from the
// record, registered, placed in the area, kept through the catch-up after a
// load, handed back whole when the area is saved, and ended when they leave
// their area. Their behaviour comes with each object's own work.

#include "tarvon/objects/CGameObject.h"

class CGameArea;

class CAreaRecordObject : public CGameObject {
public:
    // Kept while the area catches up on the time it was not loaded.
    int32_t CatchUpElapsedTime(uint32_t elapsedTicks) override
    {
        (void)elapsedTicks;
        return 1;
    }
    bool CanSaveGame(uint32_t& strref) override
    {
        (void)strref;
        return true;
    }
    // Leaves the area and ends: the area made it from its file.
    void RemoveFromArea() override;

protected:
    // Registers the object and places it; false (the object deleted) when
    // it cannot be registered.
    static bool Place(CAreaRecordObject* object, CGameArea* pArea, const CPoint& point, int32_t height,
                      uint8_t listType);
};
