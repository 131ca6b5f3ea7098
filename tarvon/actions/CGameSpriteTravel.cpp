// The travel actions of a creature: to a named area and point (110), or to
// the entrance point the "Entries" table gives (350). Both prepare the move
// and leave it to TravelToArea.

#include "tarvon/creature/CGameSprite.h"

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/screens/CScreenWorld.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr const char* kStartArea = "AR4000";
constexpr int32_t kSessionFormation = 6;

bool InAreaNamed(const CGameSprite& creature, const CString& name)
{
    return creature.m_area && name.CompareNoCase(creature.m_area->m_resourceName.GetResRefStr()) == 0;
}

// "x.y": each part read as a number; a part without one gives 0.
// A decimal number at the start of the text (0 when there is none), held to
// the 32-bit range: a table cell is outside data.
int32_t LeadingNumber(const char* text)
{
    const long long value = std::strtoll(text, nullptr, 10);
    return int32_t(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

CPoint ParseEntryPoint(const CString& cell)
{
    const char* text = cell.GetString();
    const char* dot = std::strchr(text, '.');
    return CPoint(LeadingNumber(text), dot ? LeadingNumber(dot + 1) : 0);
}

} // namespace

void CGameSprite::EndStartAreaGathering(const CString& destination)
{
    // The destination is compared exactly: only the meeting area's own name
    // keeps the gathering going.
    CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    if (world && IsPartyMember() && InAreaNamed(*this, kStartArea) && destination != kStartArea)
        world->m_bInStartArea = 0;
}

void CGameSprite::ScrollViewToCentre(const CPoint& point)
{
    // Speed -1 scrolls by a share of the way left: the view glides in. The
    // scroll's run takes half the view off the point it is given, so the
    // point itself is handed on: taken off here as well, it would end at
    // the view's lower right instead of its middle.
    StartViewScrollTo(point, -1);
}

int16_t CGameSprite::TravelToNamedArea()
{
    const CAIAction& action = m_curAction;
    EndStartAreaGathering(action.m_name1);
    if (IsPartyMember()) {
        if (CVasGame* game = GameGetGame()) {
            const CString join = game->m_ruleTables.GetJoinDialogFile(m_scriptName);
            m_dialog = join == game->m_ruleTables.m_tabPDIALOG.GetDefault() ? CString("MULTIG") : join;
        }
    }
    if (InAreaNamed(*this, action.m_name1))
        ScrollViewToCentre(action.m_point);
    const CAIAction travel = action;
    return int16_t(TravelToArea(travel.m_name1, travel.m_point, int16_t(travel.m_int1), travel.m_name2.Left(8),
                                travel.m_int2));
}

int16_t CGameSprite::TravelToTableEntrance()
{
    const CAIAction travel = m_curAction;
    EndStartAreaGathering(travel.m_name1);
    CVasGame* game = GameGetGame();
    if (!game)
        return STEP_FAILED;
    const bool sameArea = InAreaNamed(*this, travel.m_name1);
    const CPoint entry = ParseEntryPoint(
        game->m_ruleTables.m_tabEntries.GetAt(travel.m_name2.GetString(), travel.m_name1.GetString()));
    if (sameArea)
        ScrollViewToCentre(entry);
    // Each member takes its own place of the formation around the point.
    const int32_t formation = GameInSession() ? kSessionFormation : game->m_nCurrentFormation;
    const auto heading = int16_t((int16_t(travel.m_int1) * 360 + 2880) / 16 % 360);
    std::unique_ptr<CPoint[]> offsets(game->m_group.GetFormationOffsets(formation, heading, 1));
    const int32_t slot = game->GetPortraitSlot(m_id);
    const CPoint offset = offsets ? offsets[size_t(slot >= 0 ? slot : 0)] : CPoint(0, 0);
    const CPoint point(entry.x + offset.x / 1000 * 16, entry.y + offset.y / 1000 * 12);
    return int16_t(TravelToArea(travel.m_name1, point, int16_t(travel.m_int1), CString(), travel.m_int2));
}
