// Walking up to a creature and talking to it in its dialog, and opening a
// store for a party member. Within speaking distance and sight the dialog
// starts on the world screen, else the talker walks on.
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageDialogState.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/script/CAITrigger.h"
#include "tarvon/script/CGameDialog.h"

#include <cstdlib>

namespace {

constexpr int16_t kTalkedToTrigger = 0x0007;
constexpr int32_t kNoDialogText = 0xF00041;
constexpr int32_t kDialogBusyText = 0xF00468;
constexpr uint32_t kStoreNotForParty = 0xF003E0;
constexpr uint32_t kCharmedState = 0x2000;
constexpr int32_t kFeedbackWillNotTalk = 67;
constexpr uint32_t kStateBerserkBit = 0x2;
// States in which a creature does not talk.
constexpr uint32_t kStatesNoTalk = 0x4 | 0x8 | 0x80000000u | 0x100000;

int32_t TalkCellDistance(const CPoint& a, const CPoint& b)
{
    const int32_t dx = std::abs(a.x / SEARCH_CELL_WIDTH - b.x / SEARCH_CELL_WIDTH);
    const int32_t dy = std::abs(a.y / SEARCH_CELL_HEIGHT - b.y / SEARCH_CELL_HEIGHT);
    return dx > dy ? dx : dy;
}

} // namespace

int16_t CGameSprite::TalkToTarget(CGameSprite* target)
{
    CVasGame* game = GameGetGame();
    CScreenWorld* world = g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    // Talking needs a present target and an area.
    if (game == nullptr || world == nullptr || target == nullptr || !target->IsPresent() || m_area == nullptr)
        return STEP_FAILED;
    // A target that would not wait for a dialog is told so.
    if (!target->ShouldWaitForDialog()) {
        DisplayFeedback(kFeedbackWillNotTalk, 0, 0, 0, target->GetNameStrRef());
        return STEP_FAILED;
    }
    // Both must be able to speak.
    int32_t reason = -1;
    const uint8_t allow = m_bAllowDialogInterrupt;
    m_bAllowDialogInterrupt = 1;
    const bool canSpeak = CanSpeak(false, reason);
    m_bAllowDialogInterrupt = allow;
    int32_t targetReason = -1;
    if (!canSpeak || !target->CanSpeak(false, targetReason)) {
        if (targetReason != -1)
            DisplayTextRef(int32_t(GetNameStrRef()), targetReason, 255, 255);
        return STEP_FAILED;
    }
    // Nor may a target whose state keeps it from talking; a berserk one
    // only with a talker that is not berserk itself.
    const uint32_t targetState = target->GetActiveStats().m_stateFlags;
    if (target->m_bMoraleFailure || (targetState & kStatesNoTalk) != 0
        || ((targetState & kStateBerserkBit) != 0 && (GetActiveStats().m_stateFlags & kStateBerserkBit) != 0))
        return STEP_FAILED;
    // Within reach and sight, else walk on.
    const int32_t reach =
        ((((GetFootprintSize() - 1) >> 1) + ((target->GetFootprintSize() - 1) >> 1) - 1) & 0xFF) + 2;
    const bool inReach = TalkCellDistance(m_position, target->m_position) <= reach;
    const bool inSight =
        m_area->HasLineOfSight(m_position, target->m_position, m_visibleTerrainTable, 0, m_nVisibleDistance);
    if (!inReach || !inSight) {
        const int16_t result = MoveToObject(target);
        if (result == STEP_FINISHED)
            return STEP_INTERRUPTIBLE;
        if (result != STEP_FAILED || !inSight)
            return result;
    }
    // The talker stops walking, comes out of invisibility and sanctuary, and
    // both remember the talk.
    GamePostMessage(new CMessageDropPath(m_id, m_id));
    BreakInvisibility();
    BreakSanctuary();
    m_lastTalker = target->m_liveType;
    target->m_lastTalker = m_liveType;
    // In a session a pausing dialog needs the host's dialog lock; a
    // real-time one plays on this machine alone.
    const bool pausing =
        (CGameDialog::ReadDialogFlags(target->m_dialog) & 0x7) == 0 || game->m_options.m_bForceDialogPause;
    if (GameInSession() && pausing) {
        CGameMessenger* messenger = GameGetMessenger();
        const int32_t lock = messenger != nullptr ? messenger->RequestDialog(0) : 0;
        if (lock == 2)
            return STEP_BUSY;
        if (lock == 3)
            DisplayTextRef(int32_t(GetNameStrRef()), kDialogBusyText, 255, 255);
        if (lock != 1)
            return STEP_FAILED;
    }
    if (!world->StartDialog(this, target, 1, 0, CString(), 0, 0)) {
        int32_t start = 0;
        if (inReach && inSight
            && (target->GetVoiceSoundIndex(34, start) || target->GetVoiceSoundIndex(21, start)
                || (target->m_liveType.m_ea == 255 && target->GetVoiceSoundIndex(33, start))))
            return STEP_FINISHED;
        DisplayTextRef(int32_t(target->GetNameStrRef()), kNoDialogText, 255, 255);
        return STEP_FAILED;
    }
    // The dialog bookkeeping.
    GamePostMessage(new CMessageClearDialogActions(target->m_id, target->m_id));
    const bool charmed = (GetActiveStats().m_stateFlags & kCharmedState) != 0;
    if (m_liveType.m_ea != 2 && !charmed)
        GamePostMessage(new CMessageSetNumTimesTalkedTo(m_nTalkCount + 1, m_id, m_id));
    if (target->m_liveType.m_ea != 2 && !charmed)
        GamePostMessage(new CMessageSetNumTimesTalkedTo(target->m_nTalkCount + 1, m_id, target->m_id));
    GamePostMessage(new CMessageSetTrigger(CAITrigger(kTalkedToTrigger, target->m_liveType, 0), m_id, m_id));
    GamePostMessage(new CMessageSetTrigger(CAITrigger(kTalkedToTrigger, m_liveType, 0), m_id, target->m_id));
    return STEP_FINISHED;
}

int16_t CGameSprite::StartStoreAction(CGameObject* target, const CString& store)
{
    CVasGame* game = GameGetGame();
    CScreenWorld* world = g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    if (game == nullptr || world == nullptr || target == nullptr)
        return STEP_FAILED;
    if (game->GetPortraitSlot(target->m_id) != -1) {
        CAIObjectType merchant = m_liveType;
        merchant.m_instance = m_id;
        CAIObjectType customer = target->GetAIType();
        customer.m_instance = target->m_id;
        world->StartStore(merchant, customer, CResRef(store.GetString()), 1, 1, 1);
    } else {
        GamePostMessage(
            new CMessageDisplayTextRef(-1, kStoreNotForParty, 0xFF, 0xFF, -1, 0, 0, 0, 1, -1, -1));
    }
    return STEP_FINISHED;
}
