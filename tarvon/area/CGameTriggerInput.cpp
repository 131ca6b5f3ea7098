// The player's clicks on a region and the pointer over it: an info region
// shows its text, a travel region sends the group on, a found trap waits
// for a thief's disarm.
#include "tarvon/area/AreaObjectInput.h"
#include "tarvon/area/AreaObjectShapes.h"
#include "tarvon/area/CGameTrigger.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/res/CStringTable.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameText.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/script/CAIAction.h"
#include "tarvon/ui/CGameCursor.h"

using namespace areainput;

namespace {

void ForgetClickTarget(CVasGame& game)
{
    game.m_lastOrderPoint = CPoint(-1, -1);
}

// Without a string table the text of a freshly made entry is returned, so callers need no check of
// their own.
CString FetchText(uint32_t strref)
{
    CStringTableEntry entry;
    if (CStringTable* table = GameGetStringTable())
        table->Fetch(strref, entry);
    return entry.m_text;
}

// Null while there is no application object, so callers test the result before showing text.
CScreenWorld* WorldScreen()
{
    return g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
}

} // namespace

// A proximity region takes the pointer only as a found trap while the thieving button is picking a
// target; otherwise the pointer passes through to whatever else is there. The box test comes
// before the outline test, so the polygon is examined only for points near it.
bool CGameTrigger::IsOver(const CPoint& point) const
{
    CVasGame* game = GameGetGame();
    if (!game || IsInactive())
        return false;
    if (m_triggerType == kProximity
        && !(IsTrapFound() && game->m_nActionMode == kModePick && game->m_nCursorNumber == kButtonThieving))
        return false;
    return AreaObjectInBox(m_rBounding, point) && game->m_group.IsLeaderPartyMember()
           && AreaObjectInOutline(m_outline, point);
}

// Input lock, action mode and picked button are settled first, and only a plain click (kModeNone)
// reaches the switch on the region's own kind. Cases the region has no use for go to the base
// class.
void CGameTrigger::OnLeftClick(const CPoint& point)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return;
    if (!game->m_bInputAccepted) {
        ForgetClickTarget(*game);
        CGameObject::OnLeftClick(point);
        return;
    }
    // Sent before the mode is looked at, so it also goes out for clicks that the switch below then
    // ignores.
    SendClickedTrigger(*this);
    switch (game->m_nActionMode) {
    case kModeFormation:
        ForgetClickTarget(*game);
        CGameObject::OnLeftClick(point);
        return;
    case kModePick:
        ForgetClickTarget(*game);
        switch (game->m_nCursorNumber) {
        case kButtonBash:
        case kButtonSteal:
        case 24:
        case kButtonSpell:
        case kButtonPick:
            CGameObject::OnLeftClick(point);
            return;
        case kButtonThieving:
            // Pick mode ends only when the disarm order has been given; a click on anything but a
            // found trap leaves the player still picking.
            if (m_triggerType == kProximity && IsTrapFound()) {
                GiveGroupAction(kActionDisarm, *this, 1);
                game->EndPick();
            } else {
                CGameObject::OnLeftClick(point);
            }
            return;
        default:
            return;
        }
    case kModeNone:
        break;
    default:
        return;
    }
    ForgetClickTarget(*game);
    CSelectionGroup& group = game->m_group;
    // With nobody selected even an info region stays silent, as the text is shown further down.
    if (group.GetCount() == 0)
        return;
    switch (m_triggerType) {
    case kInfo:
        if (m_description != 0xFFFFFFFF)
            ShowInfoText();
        // The walk to the use point is separate from the text: a region can show its text, send
        // the group, or do both.
        if (m_flags & kUsePoint) {
            GiveGroupAction(kActionUseInfo, *this, 1);
            group.GroupAction(CAIAction(kActionMove, m_usePoint, 0, -1), 0, nullptr);
        }
        break;
    case kTravel:
        // The travel action names the region by id and the move carries its position; the group
        // then records the same id as its travel target.
        group.GroupAction(CAIAction(kActionUseTravel, m_id), 1, nullptr);
        group.GroupAction(CAIAction(kActionMove, m_position, 0, -1), 0, nullptr);
        group.SetTravelTarget(m_id);
        // Here a description of 0 also counts as no text, while the info case above rules out only
        // 0xFFFFFFFF.
        if (m_description != 0xFFFFFFFF && m_description != 0)
            if (CScreenWorld* world = WorldScreen())
                world->DisplayColoredText(CString(), FetchText(m_description), kTravelNameColor, kMessageTextColor);
        break;
    default:
        CGameObject::OnLeftClick(point);
        break;
    }
}

// Keeps at most one floating text per region: a repeated click refreshes the text still in the
// registry instead of stacking a second one. The game pointer is used untested, so the caller must
// have checked it, as OnLeftClick does.
void CGameTrigger::ShowInfoText()
{
    CVasGame* game = GameGetGame();
    const CString text = FetchText(m_description);
    if (game->GetOptions()->m_bDuplicateFloatingText)
        if (CScreenWorld* world = WorldScreen())
            world->DisplayColoredText(CString(), text, 0, kMessageTextColor);
    CGameObject* existing = nullptr;
    // The stored id can outlast its text, so the object is looked up again and its type checked
    // before the cast.
    if (m_floatingTextId != -1
        && game->m_objectRegistry.GetShared(uint32_t(m_floatingTextId), &existing) == CGameObjectRegistry::kSuccess
        && dynamic_cast<CGameText*>(existing) != nullptr) {
        static_cast<CGameText*>(existing)->SetText(m_position, m_height, kInfoTextTicks, kInfoTextFade, text, 0);
        return;
    }
    CGameText* created = CGameText::Create(m_area, m_position, m_height, kInfoTextTicks, kInfoTextFade, text, 0, -1);
    // A failed creation stores -1, which makes the next click try to create a text again.
    m_floatingTextId = created ? created->m_id : -1;
}

// Follows the same modes and buttons as OnLeftClick, so that the pointer promises what a click
// will do; a change to one switch usually needs the same change in the other.
void CGameTrigger::SetCursor(int32_t hoverTime)
{
    CVasGame* game = GameGetGame();
    CGameCursor* cursor = GameCursorGet();
    if (!game || !cursor)
        return;
    if (!game->m_bInputAccepted || IsInactive()) {
        CGameObject::SetCursor(hoverTime);
        return;
    }
    switch (game->m_nActionMode) {
    case kModeNone:
        if (game->m_group.GetCount() == 0)
            cursor->SetCursor(0, false, -1);
        else if (m_triggerType == kProximity)
            CGameObject::SetCursor(hoverTime);
        else
            cursor->SetCursor(m_cursorType, false, -1);
        return;
    case kModeAbility:
    case kModeFormation:
        CGameObject::SetCursor(hoverTime);
        return;
    case kModePick:
        switch (game->m_nCursorNumber) {
        case kButtonBash:
        case kButtonSteal:
        case 24:
        case kButtonSpell:
        case kButtonPick:
            CGameObject::SetCursor(hoverTime);
            return;
        case kButtonThieving:
            // The same test under which OnLeftClick gives the disarm order.
            if (m_triggerType == kProximity && IsTrapFound())
                cursor->SetCursor(38, false, -1);
            else
                CGameObject::SetCursor(hoverTime);
            return;
        // The pointer is left as it was for other buttons.
        default:
            return;
        }
    default:
        // Negative modes get the base class pointer; other modes not listed above leave the
        // pointer unchanged.
        if (game->m_nActionMode < 0)
            CGameObject::SetCursor(hoverTime);
        return;
    }
}
