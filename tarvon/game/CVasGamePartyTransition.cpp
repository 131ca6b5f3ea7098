// A script's move of the whole party to an entrance of an area: each member
// gets the travel action, so that every machine moves the members it
// controls the way a member's own travel does.

#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageActions.h"

namespace {

constexpr int16_t kTravelToAreaAction = 110;

} // namespace

void CVasGame::MovePartyToEntrance(const CString& area, const CString& entrance, const CPoint& point,
                                   int32_t callerId)
{
    CPoint target = point;
    uint16_t facing = 0;
    if (const CGameArea* loaded = GetLoadedArea(area))
        loaded->GetEntryPoint(entrance, target, facing);
    else
        CGameArea::GetEntryPointFromFile(CResRef(area), entrance, target, facing);
    CAIAction travel;
    travel.m_actionId = kTravelToAreaAction;
    travel.m_name1 = area;
    travel.m_point = target;
    travel.m_int1 = facing;
    for (int slot = 0; slot < m_nCharacters && slot < kPartySlots; ++slot)
        if (CGameSprite* member = ResolveCreature(m_characterPortraits[slot]))
            GamePostMessage(new CMessageAddAction(travel, callerId, member->m_id));
}
