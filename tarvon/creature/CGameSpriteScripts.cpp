// The creature's script side: whether it gets its full update this tick,
// when its scripts run, one step of its current action, how it reacts to
// the triggers raised against it, its script slots, pause notices, the
// voice of a starting dialog and its dialog and store state.

#include "tarvon/creature/CGameSprite.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CreatureColors.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageDialogState.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageSound.h"
#include "tarvon/messages/CMessageTriggers.h"
#include "tarvon/script/CAIScript.h"
#include "tarvon/script/CAITrigger.h"
#include "tarvon/script/CGameDialog.h"
#include "tarvon/screens/CScreenWorld.h"

#include <strings.h>

namespace {

// Drives a creature's scripts and actions and applies what happens to it. ShouldAIUpdate picks the
// frames it works on, ProcessScripts lets its scripts choose actions, and ProcessActionStep
// carries out the current one. Both of the latter honour m_bInterruptRequested: they fetch the
// next action first and clear the request after. ProcessPendingTriggers turns raised triggers into
// morale, reputation, experience and broken charms. The dialog methods share m_nInDialog and
// m_nCurrentActionId, and end a dialog by replacing the creature's queued actions.
constexpr int32_t kScriptsCutSceneInput = 0x1016E;
constexpr int32_t kStatSummonDisabled = 188;
constexpr uint32_t kStateCharmed = 0x2000;
constexpr uint32_t kStateHasted = 0x8000;
constexpr int32_t kOpcodeCharm = 5;
constexpr int32_t kOpcodeIgnoreReputationBreak = 360;
constexpr int32_t kFlagHandledHere = 0x2;
constexpr int16_t kScriptsActionTravel = 110;
constexpr int16_t kActionWait = 83;
constexpr int16_t kActionEscapeArea = 108;
constexpr int16_t kActionLeaveDialog = 179;
constexpr int32_t kMoraleMax = 20;

// Outside a session this machine controls every object; within one, only those whose controller is
// the local player.
bool ScriptsControlledHere(const CGameObject& object)
{
    return !GameInSession() || uint32_t(object.m_controllerPlayer) == GameLocalPlayerId();
}

bool ScriptsHasOpcode(const CGameEffectList& list, int32_t opcode)
{
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        if (static_cast<const CGameEffect*>(list.GetNext(pos))->m_effectId == opcode)
            return true;
    return false;
}

bool ScriptsListContains(const CPtrList& list, int32_t id)
{
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        if (int32_t(reinterpret_cast<intptr_t>(list.GetNext(pos))) == id)
            return true;
    return false;
}

// Expects a single event bit. Zero, a combination such as 3, or an unlisted bit falls to the
// default text.
uint32_t AutoPauseText(uint32_t eventBit)
{
    switch (eventBit) {
    case 1: return 0xF0000C;
    case 2: return 0xF00001;
    case 4: return 0xF00006;
    case 8: return 0xF00002;
    case 16: return 0xF00003;
    case 32: return 0xF0000A;
    case 64: return 0xF00007;
    case 128: return 0xF00005;
    case 256: return 0xF00008;
    case 512: return 0xF00009;
    case 1024: return 0xF0000B;
    default: return 17324;
    }
}

// The dialog actions: a creature busy with one is in a dialog.
bool IsInDialogActionId(int32_t id)
{
    switch (id) {
    case 8: case 137: case 198: case 265: case 266: case 267: case 293: case 294: case 334:
        return true;
    default:
        return false;
    }
}

// Builds an action with no target point, (-1, -1), ready to be put at the front of the queue.
CAIAction FrontAction(int16_t id, int32_t flags)
{
    CAIAction action(id, CPoint(-1, -1), 0, -1);
    action.m_flags = flags;
    return action;
}

} // namespace

// Once past the mask test the answer is true on every path; what differs is m_nUpdateCounter, left
// at 0 or not. The method is const yet writes that counter and m_bRefreshVisibility, so calling it
// twice in one frame advances the counter twice.
bool CGameSprite::ShouldAIUpdate(int32_t active, uint32_t frame) const
{
    (void)active;
    m_bRefreshVisibility = 0;
    // The creature runs only when the masked bits of frame and id agree, which spreads creatures
    // over the frames. With mask 3, id 6 runs on frames 2, 6 and 10.
    if ((m_updateMask & (frame ^ uint32_t(m_id))) != 0)
        return false;
    m_nUpdateCounter = uint8_t((m_nUpdateCounter + 1) % 3);
    CVasGame* game = GameGetGame();
    const int16_t seen = m_subclassCounter;
    const CGameArea* current = game != nullptr ? game->GetVisibleArea() : nullptr;
    // Without an area this is false, which also keeps the visibility code below from reading a
    // null m_area. Enemies in the area on view count as well as those in the creature's own.
    const bool hostiles = m_area != nullptr &&
                          (m_area->m_nVisibleEnemies >= 1 || (current != nullptr && current->m_nVisibleEnemies >= 1));
    if (seen == 0 && hostiles && m_pendingTriggers.IsEmpty()) {
        // Unseen while the party fights: one frame in three, but its sight
        // still follows the party's.
        m_nUpdateCounter = 1;
        if (m_bActive && m_bActiveNow && m_bActiveAI) {
            const uint32_t time = game != nullptr ? game->m_worldTime.m_gameTime : 0;
            const int32_t half = m_id / 2;
            // Spreads sight refreshes by id. With mask 3 the halves are compared, so id 6 (half 3,
            // odd) is due at times 2, 3, 6 and 7; other masks compare the lowest bits. A changed
            // visibility serial forces the refresh whatever the time.
            const bool due = m_updateMask == 3 ? ((time >> 1) & 1) == (uint32_t(half) & 1)
                                               : (time & 1) == (uint32_t(m_id) & 1);
            m_bRefreshVisibility = due || m_nVisibilitySerial != m_area->m_visibility.m_nSerial ? 1 : 0;
        }
    } else if (m_nUpdateCounter == 0) {
        return true;
    }
    const uint8_t ea = GetAIType().m_ea;
    // The allegiance before the statistic (183, read as its field) and the
    // party: every creature asks this at every frame.
    if (m_area == nullptr || ea <= 15 || ea >= 200 ||
        (game != nullptr && game->m_nGameInputState == kScriptsCutSceneInput && m_bInCutScene) ||
        GetActiveStats().m_preventAISlowdown != 0 || (game != nullptr && game->GetPortraitSlot(m_id) != -1)) {
        m_nUpdateCounter = 0;
        return true;
    }
    if (seen != 0 && (GameInSession() || IsOnScreen()))
        m_nUpdateCounter = 0;
    return true;
}

// Runs queued actions through RunActions before the base class evaluates the scripts. Each early
// return leaves both undone, so a creature held by a cutscene, a dialog or its flags gets no new
// script decisions.
void CGameSprite::ProcessScripts(int32_t bInterruptible)
{
    CVasGame* game = GameGetGame();
    if (m_bInCutScene || (game != nullptr && game->m_bCutSceneMode) || !IsFreeToAct() ||
        GetActiveStats().GetStat(kStatSummonDisabled) != 0 || (m_creatureFlags & kFlagNoScripts))
        return;
    // A scripted pause in the first engine mode holds every script but the
    // one party member who narrates it.
    if (g_engineIdentity.engineMode == 1 && m_nForcedPauseTimer > 0 && !(m_nForcedPauseFlags & 1) &&
        !(GetObjectType() == kTypeCreature && game != nullptr && game->GetPortraitSlot(m_id) != -1 &&
          strcasecmp(m_scriptName, "Quirn") == 0))
        return;
    // A pending interrupt request is not lost here: it stays set until a call gets past this test
    // or the action step takes it up.
    if (m_bNoInterrupt || m_nInDialog)
        return;
    if (m_bInterruptRequested) {
        CAIAction next;
        SetCurrentAction(GetNextAction(next));
        m_bInterruptRequested = 0;
    }
    RunActions(0);
    CGameAIBase::ProcessScripts(bInterruptible != 0);
}

void CGameSprite::ProcessActionStep(int32_t bIdleSequence)
{
    const uint32_t state = GetActiveStats().m_stateFlags;
    const uint32_t frame = g_pTarvonPellix ? uint32_t(g_pTarvonPellix->m_nUpdateCount) : 0;
    // The casting and attack counters.
    if (m_nCastCounter >= 0) {
        if (!(state & kStateHasted) || m_nCastCounter == 0 || ((frame ^ uint32_t(m_id)) & 1) == 0)
            ++m_nCastCounter;
        if (m_nCastCounter >= 100 && !m_bCastingHeld)
            m_nCastCounter = -1;
    }
    // From -1 the counter runs through 0 to 99 and then parks at -2, where this test no longer
    // lets it move.
    if (m_nAttackStepCounter >= -1 && ++m_nAttackStepCounter > 99)
        m_nAttackStepCounter = -2;
    // Asleep or dead, only what the rules allow the helpless to do.
    if (state & (kStateSleeping | kStateDead)) {
        CVasGame* game = GameGetGame();
        const int16_t id = m_curAction.m_actionId;
        if (game == nullptr || game->m_ruleTables.m_idsACTSLEEP.Find(id) == nullptr ||
            (id == kScriptsActionTravel && GameInSession()))
            return;
    }
    // The object types name this creature; a busy creature the player orders
    // keeps the party from getting bored.
    for (CAIObjectType* type : {&m_aiObjectType, &m_liveType, &m_startType})
        type->m_instance = m_id;
    if ((m_curAction.m_actionId != 0 || m_nModalState == 1 || m_nModalState == 5) && IsControllable(0))
        if (CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr)
            world->m_nBoredCounter = 0;
    // The action's step: an ended step takes the next action; an interruptible
    // one gives way at once to a player's order.
    const int16_t result = ExecuteAction();
    // Recorded before TakeNextAction or SetCurrentAction can replace the current action. Action 3
    // is left out, so the id from before it survives.
    if (m_curAction.m_actionId != 3)
        m_nPreviousActionId = m_curAction.m_actionId;
    if (IsStepEnded(result)) {
        TakeNextAction();
        if (m_curAction.m_actionId == 0)
            m_lastTargetPoint = CPoint(-1, -1);
    } else if (m_bInterruptRequested && result == STEP_INTERRUPTIBLE &&
               (!(m_creatureFlags & kFlagNoScripts) || m_bNoInterrupt)) {
        // A player's order replaces a walk (or any other action that
        // allows it) at once.
        // The machine running this step controls the creature: the path
        // goes at once rather than through a message to itself.
        if (m_pPath != nullptr)
            DropPath();
        ++m_nActionStepCount;
        CAIAction next;
        SetCurrentAction(GetNextAction(next));
        m_bInterruptRequested = 0;
    } else {
        ++m_nActionStepCount;
    }
    // Idle for a while: a sequence that suits the moment.
    if (bIdleSequence && !m_bNoIdleSequence && m_nIdleSteps > 60) {
        switch (m_nSequence) {
        // These sequences are left to run; a creature showing one of them is never given an idle
        // sequence.
        case 1: case 4: case 5: case 6: case 9: case 16:
            break;
        default: {
            int16_t wanted = -1;
            const bool flying = GetListType() == DRAW_LIST_FLIGHT;
            // The order matters: a path asks for the walk, then visible enemies for the ready
            // stance, then the head turn. Flying creatures skip the last two, so without a path
            // they get the walk. If the wanted sequence for a path already plays, -1 means no
            // message is posted.
            if (m_pPath != nullptr)
                wanted = m_nSequence != kSeqWalk ? kSeqWalk : -1;
            else if (m_nSequence != kSeqReady && !flying && m_area != nullptr && m_area->m_nVisibleEnemies >= 1)
                wanted = kSeqReady;
            else if (m_nSequence != kSeqHeadTurn && !flying)
                wanted = kSeqHeadTurn;
            else if (m_nSequence != kSeqWalk)
                wanted = kSeqWalk;
            if (wanted != -1)
                GamePostMessage(new CMessageSetSequence(uint8_t(wanted), m_id, m_id));
            break;
        }
        }
    }
    // A hit or a fall asleep disturbs the step it came in, not the next.
    m_bSpellDisrupted = 0;
}

// The sum is clamped to 0 through 20 as a signed 32-bit value before it is narrowed. Morale 1 with
// a change of -2 gives 0; narrowed first, it would wrap to 255.
void CGameSprite::ChangeMorale(int32_t delta)
{
    int32_t morale = int32_t(m_baseStats.m_morale) + delta;
    if (morale < 0)
        morale = 0;
    if (morale > kMoraleMax)
        morale = kMoraleMax;
    m_baseStats.m_morale = uint8_t(morale);
}

void CGameSprite::ProcessPendingTriggers()
{
    CGameAIBase::ProcessPendingTriggers();
    CVasGame* game = GameGetGame();
    int32_t event = -1;
    for (POSITION pos = m_pendingTriggers.GetHeadPosition(); pos != nullptr;) {
        CAITrigger* trigger = m_pendingTriggers.GetNext(pos);
        // Triggers may stay in the list over several calls. The flag marks those already applied,
        // so one hit or kill does not change morale or experience twice.
        if (trigger->m_flags & kFlagHandledHere)
            continue;
        trigger->m_flags |= kFlagHandledHere;
        const CAIObjectType& cause = trigger->m_cause;
        switch (trigger->m_triggerId) {
        case 2:
        case 93: {
            m_nDialogWait = 0;
            m_dialogWaitTarget = -1;
            if (!(GetActiveStats().m_stateFlags & kStateCharmed) || game == nullptr)
                break;
            CGameObject* other = nullptr;
            if (game->m_objectRegistry.GetShared(uint32_t(cause.m_instance), &other) != CGameObjectRegistry::kSuccess ||
                other == nullptr)
                break;
            // Charm breaks only when both sides have an allegiance of 30 or less and this creature
            // holds no portrait slot, so party members are left as they are.
            if (GetAIType().m_ea <= 30 && other->GetAIType().m_ea <= 30 && game->GetPortraitSlot(m_id) == -1) {
                BreakCharm();
                m_timedEffectList.RemoveAllOfType(this, kOpcodeCharm, m_timedEffectList.m_posCurrent);
                m_equipedEffectList.RemoveAllOfType(this, kOpcodeCharm, m_equipedEffectList.m_posCurrent);
            }
            break;
        }
        case 32: {
            m_nDialogWait = 0;
            m_dialogWaitTarget = -1;
            // The maximum is raised to at least 1 because both percentages below divide by it.
            int32_t maximum = GetActiveStats().GetStat(1);
            if (maximum < 1)
                maximum = 1;
            const int32_t hp = m_baseStats.m_hitPoints;
            const int32_t h = hp * 100 / maximum;
            const int32_t p = m_nMoraleHp * 100 / maximum;
            bool tested = false;
            // Morale drops once for each threshold passed since the last mark, not for each hit.
            // With a maximum of 40 and the mark at 40, falling to 9 gives h = 22 and p = 100: both
            // tests pass, morale loses 4 and the mark becomes 9. A fall to 30 passes neither and
            // leaves the mark at 40.
            if (h < 50 && p >= 50) {
                ChangeMorale(-2);
                tested = true;
            }
            if (h <= 24 && p >= 25) {
                ChangeMorale(-2);
                tested = true;
            }
            if (tested)
                m_nMoraleHp = hp;
            break;
        }
        case 74: {
            // The copy drops instance and name, so the match below rests on the remaining type
            // fields rather than on one particular creature. The enemy test still gets the
            // untouched cause.
            CAIObjectType victim = cause;
            victim.m_instance = -1;
            victim.m_name = CString();
            const uint8_t ea = GetAIType().m_ea;
            if (GetAIType().Matches(victim) || (ea == 2 && cause.m_ea == 2))
                ChangeMorale(-1);
            else if (GetAIType().IsEnemyOf(cause))
                ChangeMorale(2);
            break;
        }
        case 75: {
            ChangeMorale(3);
            GamePostMessage(new CMessageSetLastObject(cause, 75, m_id, m_id));
            if (GetAIType().m_ea > 15 || game == nullptr)
                break;
            switch (cause.GetClass()) {
            case 155: event = 0; break;
            case 156: event = 3; break;
            case 211: event = 9; break;
            case 212: event = 10; break;
            case 213: event = 11; break;
            default: break;
            }
            const bool victimInParty = game->GetPortraitSlot(cause.m_instance) != -1;
            CGameObject* object = nullptr;
            const int32_t found = game->m_objectRegistry.GetShared(uint32_t(cause.m_instance), &object);
            // The victim may already be gone from the registry. Its experience then comes from the
            // trigger's own number, as there are no statistics left to read; a party victim gives
            // none in either case.
            if (found == CGameObjectRegistry::kStale) {
                if (!victimInParty)
                    game->AddPartyExperience(trigger->m_int1);
            } else if (found == CGameObjectRegistry::kSuccess && object != nullptr &&
                       object->GetObjectType() == kTypeCreature) {
                auto* victim = static_cast<CGameSprite*>(object);
                // The stored reputation byte is read as signed, so 254 means -2. Any nonzero value
                // takes precedence over the event chosen by class.
                const int8_t change = int8_t(victim->m_baseStats.m_reputation);
                if (change != 0)
                    game->ChangeReputation(change, 0);
                else if (event != -1)
                    game->ApplyReputationEvent(event);
                m_statistics.CountKill(*victim);
                if (!victimInParty)
                    game->AddPartyExperience(int32_t(victim->GetActiveStats().m_xpValue));
            } else if (event != -1) {
                game->ApplyReputationEvent(event);
            }
            break;
        }
        case 204:
            // Kept for IsConcentrationBroken, which uses it as the disturbance unless the rule
            // mode sets a fixed one.
            m_nReceivedValue = trigger->m_int1;
            break;
        default:
            break;
        }
    }
}

// Sets allegiance 255, strips the charm effects from both lists and takes the creature off the
// global and familiar lists. AutoPause accepts creatures on those two lists, so afterwards only a
// portrait slot lets this one pause the game.
void CGameSprite::BreakCharm()
{
    SetAllegianceAll(255);
    if (ScriptsControlledHere(*this))
        m_bSyncWanted = 1;
    m_timedEffectList.RemoveAllOfType(this, kOpcodeCharm, m_timedEffectList.m_posCurrent);
    m_equipedEffectList.RemoveAllOfType(this, kOpcodeCharm, m_equipedEffectList.m_posCurrent);
    if (CVasGame* game = GameGetGame()) {
        game->RemoveGlobalCreature(m_id);
        game->RemoveFamiliar(m_id);
    }
}

// Takes ownership of the script: it is deleted here or handed to the base class, and the caller
// must not use it afterwards. A null script is allowed and stores the name of a default CResRef.
void CGameSprite::SetScript(int32_t level, CAIScript* script)
{
    // Level 3 and levels above 7 have no slot: the script is not kept.
    if (level < 0 || level == 3 || level > 7) {
        delete script;
        return;
    }
    // Copied before the base class receives the pointer, as this method does not read the script
    // after that.
    const CResRef name = script != nullptr ? script->m_resRef : CResRef();
    CGameAIBase::SetScript(level, script);
    char* fileName = nullptr;
    switch (level) {
    case 0: fileName = m_baseStats.m_scripts[0]; break;
    case 2: m_specificsScript = name; return;
    case 4: fileName = m_baseStats.m_scripts[1]; break;
    case 5: fileName = m_baseStats.m_scripts[2]; break;
    case 6: fileName = m_baseStats.m_scripts[3]; break;
    case 7: fileName = m_baseStats.m_scripts[4]; break;
    default: return;
    }
    // Level 0 uses name slot 0 and levels 4 to 7 use slots 1 to 4. Exactly eight characters are
    // copied and no terminator is added, so readers of the field must limit the length themselves.
    for (int i = 0; i < 8; ++i)
        fileName[i] = name.GetResRef()[i];
}

void CGameSprite::AutoPause(uint32_t eventBit)
{
    CVasGame* game = GameGetGame();
    // Event 256 pauses whatever the player's options say; the others need their bit set there.
    if (game == nullptr || (eventBit != 256 && !(uint32_t(game->GetOptions()->m_nAutoPauseState) & eventBit)))
        return;
    if (game->GetPortraitSlot(m_id) == -1 && !ScriptsListContains(game->m_lstGlobalCreatures, m_id) &&
        !ScriptsListContains(game->m_lstFamiliars, m_id))
        return;
    CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    if (world == nullptr)
        return;
    // Outside a session the notice is dropped unless the world screen is active; in a session it
    // goes through from any screen.
    if (!GameInSession() && g_pTarvonPellix->GetActiveEngine() != static_cast<CWarp*>(world))
        return;
    m_nLastAutoPause = eventBit;
    ++m_nAutoPauses;
    world->RequestAutoPause(m_id, AutoPauseText(eventBit), GetNameStrRef());
    world->m_nAutoPauseColor = CreatureColors::GetColor(m_baseStats.m_colors[2]);
}

void CGameSprite::PlayDialogStartSound(CGameSprite* partner)
{
    if (partner == nullptr)
        return;
    // The partner speaks, not this creature: entry 1 at a first talk, entry 20 once its talk count
    // is above zero.
    const uint8_t entry = partner->m_nTalkCount != 0 ? 20 : 1;
    if (GameInSession()) {
        GamePostMessage(new CMessagePlaySound(entry, 0, 1, m_id, partner->m_id));
        return;
    }
    // Outside a session, happiness of -300 or lower silences the greeting, unless either effect
    // list holds the opcode that ignores it. The session path above posts its message without this
    // test.
    if (m_nHappiness > -300 || ScriptsHasOpcode(m_timedEffectList, kOpcodeIgnoreReputationBreak) ||
        ScriptsHasOpcode(m_equipedEffectList, kOpcodeIgnoreReputationBreak))
        partner->PlaySound(entry, 0, 1, 0);
}

bool CGameSprite::IsInDialogAction() const
{
    return (m_nInDialog && m_nInDialogMode == 1) || IsInDialogActionId(m_nCurrentActionId);
}

// Acts only if one of the dialog's low three flag bits is set; they are tried in the order 1, 2,
// 4, so 6 acts as 2. A nonzero argument suppresses these reactions, and a creature still busy with
// a dialog action just gets a wait.
void CGameSprite::CheckForForcedDialogEnd(int32_t flag)
{
    CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    const CGameDialog* dialog = world != nullptr ? world->m_pDialog : nullptr;
    if (dialog == nullptr)
        return;
    // The bits are copied now because the dialog is not read again once EndDialog has been called
    // below.
    const uint32_t flags = dialog->m_flags & 0x7;
    if (flags == 0)
        return;
    auto replaceActions = [this](int16_t id, int32_t actionFlags) {
        // The queue is emptied first, so the inserted action is not followed by leftovers of the
        // dialog.
        ClearActions(0);
        InsertAction(FrontAction(id, actionFlags));
    };
    if (dialog->m_ownerId == m_id) {
        if (!flag) {
            if (flags & 0x1)
                BreakCharm();
            else if (flags & 0x2)
                replaceActions(kActionEscapeArea, 0);
            else if (flags & 0x4)
                replaceActions(kActionLeaveDialog, 0);
        }
        world->EndDialog();
    } else if (m_nInDialog) {
        // A participant that does not own the dialog only leaves it by message, keeping its mode;
        // ending the dialog is left to the owner.
        GamePostMessage(new CMessageSetInDialog(0, int16_t(m_nInDialogMode), m_id, m_id));
    }
    // The owner reaches this point too. Only a creature whose current action is a dialog one and
    // whose last step was still busy has its actions replaced.
    if (!IsInDialogActionId(m_nCurrentActionId) || m_nLastActionResult != STEP_BUSY)
        return;
    if (flag) {
        replaceActions(kActionWait, 1);
    } else if (flags & 0x1) {
        BreakCharm();
        replaceActions(kActionWait, 1);
    } else if (flags & 0x2) {
        replaceActions(kActionEscapeArea, 0);
    } else if (flags & 0x4) {
        replaceActions(kActionLeaveDialog, 0);
    }
}
