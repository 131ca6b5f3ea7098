#pragma once
// The owner of an area's scripts: the area script named by the area file
// and the game-wide achievement script. So far it keeps the two names; the
// scripts run with the object actions.

#include "pellix/base/CResRef.h"
#include "tarvon/objects/CGameAIBase.h"

class CGameAIArea : public CGameAIBase {
public:
    CGameAIArea(const CResRef& areaScript, const CResRef& secondScript)
        : m_areaScript(areaScript), m_secondScript(secondScript)
    {
        m_type = OBJECT_AREA_SCRIPT;
    }
    // It lives and ends with its area.
    void RemoveFromArea() override;
    bool CanSaveGame(uint32_t& strref) override
    {
        (void)strref;
        return true;
    }

    CResRef m_areaScript;
    CResRef m_secondScript;
};
