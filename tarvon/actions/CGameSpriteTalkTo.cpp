// A creature walking up to another to start its own dialog with it: within
// speaking distance and sight the dialog starts on the world screen, else
// the speaker walks on. In a session a pausing dialog with a creature that
// another machine controls is offered to that machine, and a dialog that
// does not pause needs the host's dialog lock.

#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageDialogFlow.h"
#include "tarvon/messages/CMessageDialogState.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/script/CAITrigger.h"
#include "tarvon/script/CGameDialog.h"

#include <cstdlib>

namespace {

constexpr int16_t kTalkAnyway = 265;
constexpr int16_t kTalkedTo = 0x0007;
constexpr uint32_t kMultiplayerDialogs = 0x800;
constexpr uint32_t kStateCharmed = 0x2000;
constexpr uint8_t kEaPlayer = 2;
constexpr int16_t kVoiceQuietEnough = -300;
constexpr int32_t kOpcodeNoDialogVoice = 360;
constexpr int32_t kSoundDialogStart = 6;

enum : int32_t { kOfferNone = 0, kOfferWaiting = 1, kOfferAccepted = 2, kOfferRefused = 3 };

int32_t CellDistance(const CPoint& a, const CPoint& b)
{
    const int32_t dx = std::abs(a.x / SEARCH_CELL_WIDTH - b.x / SEARCH_CELL_WIDTH);
    const int32_t dy = std::abs(a.y / SEARCH_CELL_HEIGHT - b.y / SEARCH_CELL_HEIGHT);
    return dx > dy ? dx : dy;
}

} // namespace

int16_t CGameSprite::StartTalk(CGameSprite* target, bool bVoice)
{
    CScreenWorld* world = g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    if (world == nullptr || !world->StartDialog(target, this, 0, 0, CString(), 0, 0))
        return STEP_FAILED;
    if (bVoice && m_nVoiceTimer <= kVoiceQuietEnough && !m_timedEffectList.HasEffect(kOpcodeNoDialogVoice, -1)
        && !m_equipedEffectList.HasEffect(kOpcodeNoDialogVoice, -1))
        PlaySound(kSoundDialogStart, 0, 1, 0);
    PostTalkBookkeeping(target);
    return STEP_FINISHED;
}

void CGameSprite::PostTalkBookkeeping(CGameSprite* target)
{
    GamePostMessage(new CMessageClearDialogActions(target->m_id, target->m_id));
    const bool charmed = (GetActiveStats().m_stateFlags & kStateCharmed) != 0;
    if (m_liveType.m_ea != kEaPlayer && !charmed)
        GamePostMessage(new CMessageSetNumTimesTalkedTo(m_nTalkCount + 1, m_id, m_id));
    if (target->m_liveType.m_ea != kEaPlayer && !charmed)
        GamePostMessage(new CMessageSetNumTimesTalkedTo(target->m_nTalkCount + 1, m_id, target->m_id));
    GamePostMessage(new CMessageSetTrigger(CAITrigger(kTalkedTo, target->m_liveType, 0), m_id, m_id));
    GamePostMessage(new CMessageSetTrigger(CAITrigger(kTalkedTo, m_liveType, 0), m_id, target->m_id));
}

int16_t CGameSprite::TalkTo(CGameSprite* target)
{
    CVasGame* game = GameGetGame();
    // Talking needs a present target and an area.
    if (game == nullptr || target == nullptr || !target->IsPresent() || m_area == nullptr)
        return STEP_FAILED;
    // A creature meant for every player speaks through the shared
    // dialogs when it has none of its own.
    const bool shared = !m_dialog.IsValid() && (m_creatureFlags & kMultiplayerDialogs) != 0
        && game->GetPortraitSlot(m_id) == -1;
    const CResRef dialog = shared ? CResRef("MULTIG") : m_dialog;
    const bool pausing = (CGameDialog::ReadDialogFlags(dialog) & 0x7) != 0 && !game->m_options.m_bForceDialogPause;
    // A pausing dialog waits until the target's machine is out of its own
    // dialog, unless the talk is forced.
    if (m_curAction.m_actionId != kTalkAnyway && pausing
        && !IsControllerOutOfDialog(game->m_machineStates, target->m_id))
        return STEP_BUSY;
    // The speaker must be able to speak (a dialog may interrupt it for this
    // test).
    int32_t reason = -1;
    const uint8_t allow = m_bAllowDialogInterrupt;
    m_bAllowDialogInterrupt = 1;
    const bool canSpeak = CanSpeak(false, reason);
    m_bAllowDialogInterrupt = allow;
    if (!canSpeak)
        return STEP_FAILED;
    if ((GetActiveStats().m_stateFlags & kStateCharmed) != 0 && GetActiveStats().m_charmed == 0)
        return STEP_FAILED;
    // A start offered to another machine: wait for its answer, fail on a
    // refusal, finish once it is accepted.
    switch (m_nDialogStartState) {
    case kOfferWaiting:
        return STEP_BUSY;
    case kOfferRefused:
        return STEP_FAILED;
    case kOfferAccepted:
        PostTalkBookkeeping(target);
        return STEP_FINISHED;
    default:
        break;
    }
    // The shared dialogs' talk goes on in "MULTIJ"; the first step greets
    // aloud.
    if (shared)
        m_dialog = CResRef("MULTIJ");
    if (m_nActionStepCount == 0 && g_engineIdentity.engineMode == 0)
        PlayDialogStartSound(this);
    // The talking reach from both footprints, and sight of the target.
    const int32_t reach =
        ((((GetFootprintSize() - 1) >> 1) + ((target->GetFootprintSize() - 1) >> 1) - 1) & 0xFF) + 2;
    const int32_t d = CellDistance(m_position, target->m_position);
    const bool inSight =
        m_area->HasLineOfSight(target->m_position, m_position, m_visibleTerrainTable, 0, m_nVisibleDistance) != 0;
    // Within reach and sight the talk starts, when the session's rules allow.
    if (d * d <= reach * reach && inSight) {
        m_lastTalker = target->m_liveType;
        target->m_lastTalker = m_liveType;
        int16_t held = STEP_INTERRUPTIBLE;
        if (!TalkSessionAllows(target, dialog, pausing, held))
            return held;
        return StartTalk(target, true);
    }
    // Otherwise walk toward the target; a walk that fails ends the talk out of
    // sight, and within sight starts it from here.
    int16_t walked = MoveToObject(target);
    if (walked == STEP_FINISHED)
        walked = STEP_INTERRUPTIBLE;
    if (walked != STEP_FAILED)
        return walked;
    if (!inSight)
        return STEP_FAILED;
    int16_t held = STEP_INTERRUPTIBLE;
    if (!TalkSessionAllows(target, dialog, pausing, held))
        return held;
    return StartTalk(target, false);
}

bool CGameSprite::TalkSessionAllows(CGameSprite* target, const CResRef& dialog, bool pausing, int16_t& held)
{
    if (!GameInSession())
        return true;
    if (pausing) {
        CNetwork* network = GameGetNetwork();
        const bool local = network == nullptr || uint32_t(target->m_controllerPlayer) == network->GetLocalPlayerID();
        if (local)
            return true;
        GamePostMessage(new CMessageNonControlledDialogStart(dialog.GetResRefStr(), m_id, m_id, target->m_id));
        m_nDialogStartState = kOfferWaiting;
        held = STEP_BUSY;
        return false;
    }
    CGameMessenger* messenger = GameGetMessenger();
    const int32_t lock = messenger != nullptr ? messenger->RequestDialog(0) : 0;
    if (lock == 2) {
        held = STEP_BUSY;
        return false;
    }
    if (lock == 0 || lock == 3) {
        held = STEP_FAILED;
        return false;
    }
    return true;
}
