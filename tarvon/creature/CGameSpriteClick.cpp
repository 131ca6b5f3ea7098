/*
 * Turns mouse clicks on a creature into selection, group orders or picked targets, and supplies
 * the hit tests and names that go with them. A left click is sorted by the button array's state,
 * then by a pick in progress, and last by who controls the creature: one's own is selected,
 * another player's is joined or shown, and a stranger is attacked or spoken to. Orders go through
 * the game's group. The last order's point and object are shared through the game object, where
 * they let a repeated attack click be ignored, so other orders reset them.
 */
#include "tarvon/creature/CGameSprite.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/res/CStringTable.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageDialogState.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/rules/CSpell.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/script/CAIAction.h"
#include "tarvon/ui/CGameCursor.h"

namespace {

constexpr int32_t kVoiceSelection = 20;
constexpr int16_t kPickNone = 0;
constexpr int16_t kPickAbility = 1;
constexpr int16_t kPickItem = 2;
constexpr int16_t kPickFormation = 3;
constexpr uint32_t kNoName = 0xFFFFFFFF;
constexpr int16_t kActionAttack = 3;
constexpr int16_t kActionProtect = 25;
constexpr int16_t kActionFollowTarget = 87;
constexpr int16_t kActionTalk = 139;
constexpr int kTalkButton = 5;
constexpr int16_t kActionJoinOther = 180;
constexpr int32_t kDialogWaitTicks = 150;
constexpr int32_t kFeedbackTargetAdded = 70;
constexpr int32_t kFeedbackAttack = 71;

// These lists store the ids themselves in their pointer slots, so an entry must never be
// dereferenced.
bool Listed(const CPtrList& list, int32_t id)
{
    return list.Find(reinterpret_cast<void*>(intptr_t(id))) != nullptr;
}

CScreenWorld* World()
{
    return g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
}

bool FeedbackOn(const CVasGame& game)
{
    const CScreenWorld* world = World();
    return game.m_options.m_bExtraFeedback && world && world->m_bShowFeedback;
}

// Null when the group is empty, the leader's id is not found or the object is not a creature.
// Callers have to test for it.
CGameSprite* Leader(CVasGame& game)
{
    CGameObject* object = nullptr;
    if (game.m_group.GetCount() == 0 ||
        game.m_objectRegistry.GetShared(uint32_t(game.m_group.GetGroupLeader()), &object) !=
            CGameObjectRegistry::kSuccess ||
        object->GetObjectType() != CGameObject::kTypeCreature)
        return nullptr;
    return static_cast<CGameSprite*>(object);
}

void ResetLastOrder(CVasGame& game)
{
    game.m_lastOrderPoint = CPoint(-1, -1);
    game.m_nLastOrderObject = -1;
}

} // namespace

// Refreshes m_sName from the string table and returns a reference to it, so a later call can
// change the text a caller still holds. With no name reference, or when the fetch fails, the text
// already stored is returned.
const CString& CGameSprite::GetName(bool bTokens)
{
    CStringTableEntry entry;
    if (m_baseStats.m_name != kNoName && g_pTarvonPellix &&
        g_pTarvonPellix->m_stringTable.Fetch(m_baseStats.m_name, entry, !bTokens))
        m_sName = entry.m_text;
    return m_sName;
}

bool CGameSprite::IsInRect(const CRect& rect) const
{
    // The selection ellipse's box around the position meets the rectangle;
    // a creature without its animation yet is its position alone.
    CRect box(m_position.x, m_position.y, m_position.x + 1, m_position.y + 1);
    if (m_pAnimation) {
        const CRect& e = m_pAnimation->GetEllipseRect();
        box = CRect(m_position.x + e.left, m_position.y + e.top, m_position.x + e.right, m_position.y + e.bottom);
    }
    // A rectangle dragged up or to the left has its edges swapped, and the comparisons below need
    // them in order.
    CRect r = rect;
    r.NormalizeRect();
    // The rectangle's right and bottom edges count as inside, so one of no size still hits. A box
    // from 40 to 60 meets a rectangle from 50 to 50, as 40 <= 50 and 50 < 60.
    return box.left <= r.right && r.left < box.right && box.top <= r.bottom && r.top < box.bottom;
}

bool CGameSprite::IsOver(const CPoint& point) const
{
    if (m_subclassCounter < 1 || !IsPresent() || !IsAlive() || !m_pAnimation)
        return false;
    if (IsHiddenByInvisibility() || GetActiveStats().GetStat(CGameSprite::kStatNoCircle) != 0)
        return false;
    const CRect& ellipse = m_pAnimation->GetEllipseRect();
    const int64_t dx = point.x - m_position.x, dy = point.y - m_position.y;
    // The ellipse's rectangle is relative to the creature's position, so the offsets are compared
    // with it directly.
    if (dx < ellipse.left || dx >= ellipse.right || dy < ellipse.top || dy >= ellipse.bottom)
        return false;
    // The ellipse is three quarters as high as it is wide.
    const int64_t sy = dy * 4 / 3;
    // Stretching the height by 4/3 turns the ellipse into a circle with radius right. With right
    // at 16, an offset of (8, 9) gives 64 + 144 = 208, within 256, while (12, 9) gives 288 and
    // misses.
    return dx * dx + sy * sy <= int64_t(ellipse.right) * ellipse.right;
}

// A creature without a name reference gets a negative code for its character slot: slot 3 gives
// -5. No game or no slot gives -2, the same as slot 0.
int32_t CGameSprite::GetNameStrRef() const
{
    if (m_baseStats.m_name != kNoName)
        return int32_t(m_baseStats.m_name);
    CVasGame* game = GameGetGame();
    const int32_t slot = game ? game->FindCharacterSlot(m_id) : -1;
    return -2 - (slot < 0 ? 0 : slot);
}

bool CGameSprite::IsOwnPartySide() const
{
    CVasGame* game = GameGetGame();
    if (!game)
        return false;
    const bool side = game->GetPortraitSlot(m_id) != -1 || Listed(game->m_lstFamiliars, m_id) ||
                      Listed(game->m_lstGlobalCreatures, m_id);
    return side && CVasGame::IsControlledHere(this);
}

void CGameSprite::OnRightClick(const CPoint& point)
{
    if (m_subclassCounter < 1) {
        CGameObject::OnRightClick(point);
        return;
    }
    PlaySound(kVoiceSelection, 1, 0, 1);
}

void CGameSprite::ToggleSelectionByClick(bool bCommandHeld)
{
    CVasGame* game = GameGetGame();
    ResetLastOrder(*game);
    if (m_bMoraleFailure)
        return;
    const CScreenWorld* world = World();
    const bool keep = world && (world->m_bKeepSelection || world->m_bKeepSelectionToo);
    // Read before UnselectAll, so that the toggle works from the state at the time of the click. A
    // plain click on a selected creature therefore leaves it unselected.
    const bool wasSelected = m_bSelected != 0;
    if (!keep && !bCommandHeld)
        game->UnselectAll();
    game->SelectCharacter(m_id, wasSelected ? 0 : 1);
    game->UpdateButtonArrayForSelection();
}

void CGameSprite::GiveSelectionAction(int16_t actionId)
{
    CVasGame* game = GameGetGame();
    CAIObjectType target = GetAIType();
    // The instance id narrows the target from a type of creature to this one.
    target.m_instance = m_id;
    game->m_group.GroupAction(CAIAction(actionId, target, 0, 0, 0), 1, nullptr);
}

void CGameSprite::OfferTalk()
{
    CVasGame* game = GameGetGame();
    CGameSprite* leader = Leader(*game);
    if (!leader || !game->m_group.IsLeaderPartyMember())
        return;
    // The leader is told to wait for the dialog before the talk action is handed to the selection.
    GamePostMessage(new CMessageSetDialogWait(kDialogWaitTicks, leader->m_id, leader->m_id, leader->m_id));
    GiveSelectionAction(kActionTalk);
}

void CGameSprite::AttackByClick()
{
    CVasGame* game = GameGetGame();
    game->m_group.GroupAttack(m_id);
    game->m_nGroupAttackTargetId = m_id;
    game->m_nGroupAttackTargetKind = kActionAttack;
    if (FeedbackOn(*game))
        if (CGameSprite* leader = Leader(*game))
            leader->DisplayFeedback(kFeedbackAttack, 0, 0, 0, GetNameStrRef());
}

// A return without EndPick leaves the pick open for another click. Only kPickItem gets as far as
// the cursor number; formation picks finish in the first switch, and ability picks ignore the
// creature.
void CGameSprite::OnPickClick()
{
    CVasGame* game = GameGetGame();
    switch (game->m_nActionMode) {
    case kPickFormation:
        // Tested before anything changes, because the drag state to be cleared belongs to the
        // area.
        if (!m_area)
            return;
        ResetLastOrder(*game);
        GiveSelectionAction(kActionFollowTarget);
        m_area->m_formationDrag = 0;
        game->EndPick();
        return;
    case kPickAbility:
        return;
    case kPickItem:
        break;
    default:
        return;
    }
    ResetLastOrder(*game);
    switch (game->m_nCursorNumber) {
    case 12:
        // A creature selected alone cannot be its own target. In a larger selection it can still
        // be clicked.
        if (m_bSelected && game->m_group.GetCount() == 1)
            return;
        AttackByClick();
        game->EndPick();
        return;
    case 18:
        // Repeats the conditions of OfferTalk, which returns silently when they fail, so that the
        // pick ends only if the talk was offered.
        if (!Leader(*game) || !game->m_group.IsLeaderPartyMember())
            return;
        OfferTalk();
        game->EndPick();
        return;
    case 20:
    case 255: {
        const uint8_t number = game->m_nCursorNumber;
        CGameSprite* leader = Leader(*game);
        // The leader's pending spell names the order before the target is
        // taken: the last target hands the order over and clears it.
        const int32_t spellName = leader ? CSpell(leader->m_pendingButton.m_res).GetNameStrref() : -1;
        // An order that takes several targets stays incomplete until the last. Until then the pick
        // remains open, and feedback is given for each target.
        const bool complete = game->AddPendingActionTarget(m_id) != 0;
        if (complete && number == 20)
            if (CGameCursor* cursor = GameCursorGet())
                cursor->SetCursor(0, false, -1);
        if (leader && FeedbackOn(*game))
            leader->DisplayFeedback(kFeedbackTargetAdded, 0, 0, 0, spellName, 0, GetName(false));
        if (complete)
            game->EndPick();
        return;
    }
    case 36:
    case 40:
        // Unlike the attack pick, this refuses a selected creature however many others are
        // selected with it.
        if (m_bSelected)
            return;
        GiveSelectionAction(kActionProtect);
        if (CGameCursor* cursor = GameCursorGet())
            cursor->SetCursor(0, false, -1);
        game->EndPick();
        return;
    default:
        game->EndPick();
        return;
    }
}

void CGameSprite::OnLeftClick(const CPoint& point)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return;
    // While targets are being counted, the click stays here even for a creature the base class
    // would otherwise handle.
    if (m_subclassCounter < 1 && game->m_nActionTargetCount == 0) {
        CGameObject::OnLeftClick(point);
        return;
    }
    // In this state a click can only select, and only one's own side with no pick running. The
    // command key is not consulted.
    if (game->m_cButtonArray.m_nState == 0) {
        if (game->m_nActionMode == kPickNone && IsOwnPartySide())
            ToggleSelectionByClick(false);
        return;
    }
    if (game->m_nActionMode != kPickNone) {
        OnPickClick();
        return;
    }

    const uint8_t ea = GetAIType().m_ea;
    const bool listed = game->GetPortraitSlot(m_id) != -1 || Listed(game->m_lstFamiliars, m_id) ||
                        Listed(game->m_lstGlobalCreatures, m_id);
    // Side value 28 is kept out of the friendly range unless the creature is listed, and is
    // attacked further down along with 200 and above.
    const bool friendly =
        listed || (GetActiveStats().GetStat(CGameSprite::kStatController) != -1 && ea <= 30 && ea != 28);
    if (friendly && CVasGame::IsControlledHere(this)) {
        const CScreenWorld* world = World();
        ToggleSelectionByClick(world && world->m_bCommandDown);
        return;
    }
    // With shared control on, another player's creature skips this block and is treated like a
    // stranger.
    if (friendly && !game->m_bSharedControl) {
        // Another player's creature: the selection joins it when it stands
        // in view; otherwise the view follows it to its area.
        if (game->m_group.GetCount() != 0 && m_area && m_area == game->GetVisibleArea()) {
            GiveSelectionAction(kActionJoinOther);
            return;
        }
        game->UnselectAll();
        if (CGameArea* visible = game->GetVisibleArea()) {
            // The hover state belongs to the area being left, so it is cleared before another area
            // becomes the visible one.
            visible->m_hoverObjectId = visible->m_hoverTargetId = -1;
            visible->m_hoverFound = visible->m_hoverTime = 0;
        }
        if (m_area) {
            // The old area is deactivated before the index moves and the new one activated after,
            // since both calls work on whichever area is visible at that moment.
            game->DeactivateVisibleArea();
            for (uint8_t slot = 0; slot < CVasGame::kAreaSlots; ++slot)
                if (game->m_gameAreas[slot] == m_area)
                    game->SetVisibleAreaIndex(slot);
            game->ActivateVisibleArea();
        }
        return;
    }

    // A stranger.
    if (game->m_group.GetCount() == 0) {
        ResetLastOrder(*game);
        PlaySound(kVoiceSelection, 1, 0, 1);
        return;
    }
    // A second click on the enemy the selection already goes for.
    if (!game->m_group.m_bOrderPending && game->m_nLastOrderObject == m_id && ea >= 200)
        return;
    if (ea >= 200 || ea == 28) {
        game->m_group.m_bOrderPending = 0;
        game->m_lastOrderPoint = CPoint(-1, -1);
        // Remembering the target lets the test above ignore the next click on it. That test asks
        // for 200 or more, so a creature with value 28 is attacked anew on each click.
        game->m_nLastOrderObject = m_id;
        AttackByClick();
        return;
    }
    // A leader whose talk button an effect took away does not start one.
    CGameSprite* leader = Leader(*game);
    if (leader && leader->MayUseActionButton(kTalkButton)) {
        // The talk replaces the selection's walk: a later click on the
        // ground it was walking to is a new order, not a repeat of one in
        // force.
        ResetLastOrder(*game);
        OfferTalk();
    }
}
