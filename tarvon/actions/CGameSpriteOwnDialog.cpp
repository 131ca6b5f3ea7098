// A creature starting its own dialog or its interaction dialog with a
// target, and changing which dialog it speaks: the start may wait on a
// busy controller, another machine's answer or the host's dialog lock.

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageDialogState.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/script/CGameDialog.h"

namespace {

// Which of the own-dialog actions name the dialog, take a start value, set
// the start flag, wait for a busy controller and keep string 1 as the
// creature's dialog.
struct COwnDialogKind {
    int16_t m_id;
    bool m_named;
    bool m_startValue;
    bool m_startFlag;
    bool m_waitsForController;
    bool m_keepsName;
};

constexpr COwnDialogKind kOwnDialogKinds[] = {
    {137, true, false, false, true, true},   {198, false, false, false, true, false},
    {266, true, false, false, false, true},  {267, false, false, false, false, false},
    {293, true, true, false, true, false},   {294, true, true, false, false, false},
    {334, true, false, true, true, true},
};

constexpr uint32_t kStateCharmedBit = 0x2000;
enum : int32_t { kWaitNone = 0, kWaitOffered = 1, kWaitStarted = 2, kWaitRefused = 3 };

// A dialog that plays in real time: it takes no lock and is offered to the
// machine that controls the target.
bool RealTimeDialog(const CResRef& dialog, const CVasGame& game)
{
    return (CGameDialog::ReadDialogFlags(dialog) & 0x7) != 0 && !game.m_options.m_bForceDialogPause;
}

} // namespace

bool CGameSprite::MaySpeakForDialog()
{
    int32_t reason = -1;
    const uint8_t allow = m_bAllowDialogInterrupt;
    m_bAllowDialogInterrupt = 1;
    const bool canSpeak = CanSpeak(false, reason);
    m_bAllowDialogInterrupt = allow;
    return canSpeak;
}

int16_t CGameSprite::AnswerOfDialogWait(CGameSprite* target, bool& decided)
{
    decided = true;
    switch (m_nDialogStartState) {
    case kWaitOffered:
        return STEP_BUSY;
    case kWaitRefused:
        return STEP_FAILED;
    case kWaitStarted:
        PostTalkBookkeeping(target);
        return STEP_FINISHED;
    default:
        decided = false;
        return STEP_BUSY;
    }
}

int16_t CGameSprite::StartOwnDialog(CGameSprite* target)
{
    CVasGame* game = GameGetGame();
    CScreenWorld* world = g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    const COwnDialogKind* kind = nullptr;
    for (const COwnDialogKind& k : kOwnDialogKinds)
        if (k.m_id == m_curAction.m_actionId)
            kind = &k;
    // The dialog needs a present target and a speaker that may speak.
    if (game == nullptr || world == nullptr || kind == nullptr || target == nullptr || !target->IsPresent()
        || !MaySpeakForDialog())
        return STEP_FAILED;
    // The dialog: the one the action names, or the creature's own; the start
    // value and flag where the kind carries them.
    const CString named = m_curAction.m_name1;
    const CResRef dialog = kind->m_named ? CResRef(named.GetString()) : m_dialog;
    const int32_t startValue = kind->m_startValue ? m_curAction.m_int3 : 0;
    const int32_t startFlag = kind->m_startFlag ? 1 : 0;
    // A real-time dialog waits until the target's machine is out of its own
    // dialog.
    if (kind->m_waitsForController && RealTimeDialog(dialog, *game)
        && !IsControllerOutOfDialog(game->m_machineStates, target->m_id))
        return STEP_BUSY;
    // A creature charmed with no charmer to speak for it does not talk.
    const CEffectiveStats& stats = GetActiveStats();
    if ((stats.m_stateFlags & kStateCharmedBit) != 0 && stats.m_charmed == 0)
        return STEP_FAILED;
    // The answer of the machine a start was offered to decides, once it came.
    bool decided = false;
    const int16_t answered = AnswerOfDialogWait(target, decided);
    if (decided)
        return answered;
    // The kind that names the dialog keeps the name; both remember who talked
    // to them.
    if (kind->m_keepsName)
        m_dialog = CResRef(named.GetString());
    const CString text = kind->m_startValue ? named : CString();
    m_lastTalker = target->m_liveType;
    target->m_lastTalker = m_liveType;
    // The session's rules (the dialog lock, a busy controller) may hold the
    // start back.
    int16_t held = STEP_BUSY;
    if (!TalkSessionAllows(target, m_dialog, RealTimeDialog(m_dialog, *game), held))
        return held;
    // The world screen starts the dialog.
    if (!world->StartDialog(target, this, 0, 0, text, startFlag, startValue))
        return STEP_FAILED;
    PostTalkBookkeeping(target);
    return STEP_FINISHED;
}

int16_t CGameSprite::SetDialog()
{
    m_dialog = CResRef(m_curAction.m_name1.GetString());
    if (GameInSession())
        GamePostMessage(new CMessageSetDialogResRef(m_dialog, m_id, m_id));
    return STEP_FINISHED;
}

int16_t CGameSprite::StartInteraction(CGameSprite* target)
{
    CVasGame* game = GameGetGame();
    CScreenWorld* world = g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    // The interaction needs a present target.
    if (game == nullptr || world == nullptr || target == nullptr || !target->IsPresent())
        return STEP_FAILED;
    // Without its own interaction dialog the creature takes the one the rules
    // table names for its script name.
    if (!m_interactionDialog.IsValid())
        m_interactionDialog = CResRef(game->m_ruleTables.GetInteractionDialogFile(CString(m_scriptName)).GetString());
    // The target's machine must be out of its own dialog.
    if (!IsControllerOutOfDialog(game->m_machineStates, target->m_id))
        return STEP_BUSY;
    // Both remember the interaction.
    m_storedSpecifier = target->m_liveType;
    m_lastTalker = target->m_liveType;
    target->m_lastTalker = m_liveType;
    // The answer of the machine a start was offered to decides, once it came.
    bool decided = false;
    const int16_t answered = AnswerOfDialogWait(target, decided);
    if (decided)
        return answered;
    // The session's rules may hold the start back.
    int16_t held = STEP_BUSY;
    if (!TalkSessionAllows(target, m_dialog, RealTimeDialog(m_dialog, *game), held))
        return held;
    // The world screen starts the interaction dialog.
    if (!world->StartDialog(target, this, 0, 1, CString(), 0, 0))
        return STEP_FAILED;
    PostTalkBookkeeping(target);
    return STEP_FINISHED;
}
