// A creature entering and leaving areas, and what it takes from the area
// file's actor record.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/area/AreaFileRecords.h"
#include "tarvon/area/AreaFileRules.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <cstring>

namespace {
// Actor flag: the record's script name replaces the creature's.
constexpr uint32_t kActorOwnScriptName = 0x08;
} // namespace

void CGameSprite::RemoveFromArea()
{
    if (!m_area)
        return;
    CGameObject::RemoveFromArea();
    if (m_bGlobal || !m_bDeleteOnLeave)
        return;
    CVasGame* game = GameGetGame();
    if (game && game->m_objectRegistry.Delete(uint32_t(m_id)) == CGameObjectRegistry::kSuccess)
        delete this;
}

void CGameSprite::ReadActorRecord(const CAreaFileActor& record)
{
    const CResRef dialog = AreaFileResRef(record.m_dialog);
    if (dialog.IsValid())
        m_dialog = dialog;
    if (record.m_flags & kActorOwnScriptName) {
        const CString name = AreaFileName(record.m_scriptName);
        std::memset(m_scriptName, 0, sizeof(m_scriptName));
        std::strncpy(m_scriptName, name.GetString(), sizeof(m_scriptName) - 1);
    }
    m_nSchedule = AreaFileReadSchedule(record.m_schedule);
    m_nTalkCount = record.m_talkCount;
}

void CGameSprite::EnterArea(CGameArea* area, const CPoint& point, uint8_t facing)
{
    if (m_area)
        CGameObject::RemoveFromArea();
    m_nDirection = int16_t(facing & 15);
    AddToArea(area, point, 0, DRAW_LIST_FRONT);
}
