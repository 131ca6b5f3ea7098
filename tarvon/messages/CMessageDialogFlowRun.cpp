// The course of a dialog on every machine of a session: the payloads of the
// dialog flow messages and what each does where it runs. The machine that
// leads the dialog runs the dialog itself; the others load the same dialog,
// enter dialog mode, show each state and remove the answered replies as the
// leader tells them, and leave when it leaves.
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameCreatures.h"
#include "tarvon/messages/CMessageDialogFlow.h"
#include "tarvon/messages/CMessageRecords.h"
#include "tarvon/objects/CGameAIBase.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/script/CGameDialog.h"
#include "tarvon/ui/CGameCursor.h"

namespace {

// These two input states tell that a dialog runs on this machine, one for the leader and one for a
// follower. CMessageEnterDialogMode::Run tests for both before it sets one of them.
constexpr int32_t kInputDialogLeads = 0x502;
constexpr int32_t kInputDialogFollows = 0x182;

// Null until the application object exists, so the runs that use the world screen test the result
// first.
CScreenWorld* FlowWorld()
{
    return g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorld : nullptr;
}

// Null stands for every failure: no game, the id -1, or an id the registry does not give out. The
// -1 is sorted out before the cast, which would turn it into 4294967295 and ask the registry for
// that.
CGameObject* FlowObject(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (game == nullptr || id == -1
        || game->m_objectRegistry.GetExclusive(uint32_t(id), &object) != CGameObjectRegistry::kSuccess)
        return nullptr;
    return object;
}

// A party of the running dialog is asked to end its part at once.
void PostForcedEndCheck(int32_t partyId, int32_t callerId)
{
    // The party is passed last, as the target, because the run of this message resolves its
    // creature from the target id. The caller may be another object, as in
    // CMessageClearDialogOnMachine::Run.
    GamePostMessage(new CMessageCheckForForcedDialogEnd(1, callerId, partyId));
}

} // namespace

// --- Wire forms ---------------------------------------------------------

void CMessageEnterDialog::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    // Without a target that can be referenced no field is written at all, so a reader never meets
    // values that belong to no object. Take is called in either case, so the out parameters are
    // handled on both paths.
    if (WriteObjectReference(writer, m_targetId, false)) {
        writer.I32(m_state);
        writer.U8(m_flag);
        // The dialog value goes before the reply value here and in Unmarshal, while EnterState
        // takes the two the other way round.
        writer.I32(m_dialogValue);
        writer.I32(m_replyValue);
    }
    writer.Take(out, outSize);
}

// The reads are chained, so the first that fails ends the work and gives 0. Fields read before it
// have then already been overwritten, so a message that returned 0 must not be run. The order has
// to stay that of Marshal.
int32_t CMessageEnterDialog::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) && reader.I32(m_state) && reader.U8(m_flag)
                   && reader.I32(m_dialogValue) && reader.I32(m_replyValue)
               ? 1
               : 0;
}

void CMessageEnterDialogMode::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    // The reference is the whole payload, so its result needs no test: there is nothing after it
    // to hold back.
    WriteObjectReference(writer, m_targetId, false);
    writer.Take(out, outSize);
}

int32_t CMessageEnterDialogMode::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) ? 1 : 0;
}

void CMessageExitDialogMode::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    // The result is not tested and the exit value follows in any case. Leaving dialog mode does
    // not depend on the target, which Run does not look at.
    WriteObjectReference(writer, m_targetId, true);
    writer.U8(m_exitValue);
    writer.Take(out, outSize);
}

int32_t CMessageExitDialogMode::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    // The exit value is read only after the reference was accepted; both must succeed for a result
    // of 1.
    return ReadObjectReference(reader, kReference, m_targetId) && reader.U8(m_exitValue) ? 1 : 0;
}

void CMessageLoadDialog::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    // The target is the replier and m_ownerId the owner of the dialog. Everything after the target
    // hangs on it, the owner's reference included.
    if (WriteObjectReference(writer, m_targetId, false)) {
        WriteRecordString(writer, m_dialog);
        writer.I32(m_value);
        // The owner may go out as a null reference. The reader accepts that through kNullOrKnown,
        // and Run then drops the message because it needs both parties.
        WriteObjectReference(writer, m_ownerId, true);
    }
    writer.Take(out, outSize);
}

int32_t CMessageLoadDialog::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    // The owner comes last, so an owner that is not known here refuses the message although the
    // name and the value were read.
    return ReadObjectReference(reader, kReference, m_targetId) && ReadRecordString(reader, m_dialog)
                   && reader.I32(m_value)
                   && ReadObjectReference(reader, CObjectReferenceMode::kNullOrKnown, m_ownerId)
               ? 1
               : 0;
}

void CMessageRemoveReplies::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false)) {
        WriteRecordString(writer, m_replierName);
        writer.I32(m_state);
        writer.I32(m_reply);
        // The color travels as a signed number and is cast back to unsigned in Run; the bits stay
        // the same both ways.
        writer.I32(m_replierColor);
    }
    writer.Take(out, outSize);
}

int32_t CMessageRemoveReplies::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    // The target is read and judged first like in the other messages, although the removal itself
    // works only on the current dialog.
    return ReadObjectReference(reader, kReference, m_targetId) && ReadRecordString(reader, m_replierName)
                   && reader.I32(m_state) && reader.I32(m_reply) && reader.I32(m_replierColor)
               ? 1
               : 0;
}

void CMessageCheckForForcedDialogEnd::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    // The flag follows only a written target, since the run does nothing but hand it to that
    // creature.
    if (WriteObjectReference(writer, m_targetId, false))
        writer.U8(m_flag);
    writer.Take(out, outSize);
}

int32_t CMessageCheckForForcedDialogEnd::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) && reader.U8(m_flag) ? 1 : 0;
}

void CMessageNonControlledDialogStart::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false)) {
        WriteRecordString(writer, m_dialog);
        // The requester is a second reference, needed where the message runs to start the dialog
        // and to address the answer.
        WriteObjectReference(writer, m_requesterId, true);
    }
    writer.Take(out, outSize);
}

int32_t CMessageNonControlledDialogStart::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    // A null requester passes here and is dropped in Run, where it resolves to no creature.
    return ReadObjectReference(reader, kReference, m_targetId) && ReadRecordString(reader, m_dialog)
                   && ReadObjectReference(reader, CObjectReferenceMode::kNullOrKnown, m_requesterId)
               ? 1
               : 0;
}

void CMessageNonControlledDialogReturn::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    // The target of the answer is the creature that asked for the dialog, not the one that was
    // asked.
    WriteObjectReference(writer, m_targetId, true);
    writer.U8(m_started);
    writer.Take(out, outSize);
}

int32_t CMessageNonControlledDialogReturn::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) && reader.U8(m_started) ? 1 : 0;
}

void CMessageClearDialogOnMachine::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    // Only the target goes out; the dialog to be cleared is whichever one the receiving machine
    // holds.
    WriteObjectReference(writer, m_targetId, false);
    writer.Take(out, outSize);
}

int32_t CMessageClearDialogOnMachine::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) ? 1 : 0;
}

// --- Runs ---------------------------------------------------------------

void CMessageLoadDialog::Run()
{
    CScreenWorld* world = FlowWorld();
    // Both ids must be set, since each side is told about the other and the dialog stores both.
    if (world == nullptr || m_targetId == -1 || m_ownerId == -1)
        return;
    CGameObject* replier = FlowObject(m_targetId);
    CGameObject* owner = FlowObject(m_ownerId);
    if (replier == nullptr || owner == nullptr)
        return;
    // Each remembers the other as the one it last talked with.
    if (replier->GetObjectType() & CGameObject::kTypeScripted)
        static_cast<CGameAIBase*>(replier)->LastObject(9) = owner->GetAIType();
    // The scripted type is tested as a bit, because several object types may contain it. The cast
    // to CGameAIBase is valid only after that test.
    if (owner->GetObjectType() & CGameObject::kTypeScripted)
        static_cast<CGameAIBase*>(owner)->LastObject(9) = replier->GetAIType();
    const CResRef name(m_dialog.GetString());
    // A dialog the owner itself holds is taken before a fresh load. It stays null when the owner
    // is no creature, the name is neither of its two dialogs, or the getter returns none.
    CGameDialog* cached = nullptr;
    if (owner->GetObjectType() == CGameObject::kTypeCreature) {
        auto* creature = static_cast<CGameSprite*>(owner);
        // The validity test keeps an unset name from matching a creature whose own name is unset
        // too. A name equal to both dialogs takes this branch, as it is asked first.
        if (name.IsValid() && name == creature->m_dialog)
            cached = creature->GetDialogState(name);
        else if (name.IsValid() && name == creature->m_interactionDialog)
            cached = creature->GetInteractionDialogState(name);
    }
    if (cached != nullptr) {
        // The creature's own dialog object becomes the current one, and both ids are set anew
        // because it may still hold those of an earlier talk. CMessageEnterDialogMode::Run and
        // CMessageClearDialogOnMachine::Run read the parties from there.
        world->m_pDialog = cached;
        cached->m_replierId = m_targetId;
        cached->m_ownerId = m_ownerId;
        return;
    }
    // The fallback loads into the dialog object of the world screen, with the ids passed along.
    // EnterState and RemoveReplies work through m_pDialog, so it must point to the loaded object
    // before their messages run.
    world->m_pOwnDialog->LoadDialog(name, m_targetId, m_ownerId, 0);
    world->m_pDialog = world->m_pOwnDialog;
}

void CMessageEnterDialog::Run()
{
    CScreenWorld* world = FlowWorld();
    CGameSprite* speaker = GameResolveCreature(m_targetId, true);
    // A state can be shown only after a dialog was made current and while its speaker resolves
    // here; otherwise the message has no effect.
    if (world == nullptr || world->m_pDialog == nullptr || speaker == nullptr)
        return;
    world->m_pDialog->EnterState(m_state, speaker, m_flag, m_replyValue, m_dialogValue);
}

void CMessageRemoveReplies::Run()
{
    CScreenWorld* world = FlowWorld();
    CGameDialog* dialog = world != nullptr ? world->m_pDialog : nullptr;
    // The state comes from the wire and is used as an index, so it is checked at both ends: with 5
    // entries 0 to 4 pass, while -1 and 5 are dropped.
    if (dialog == nullptr || m_state < 0 || m_state >= dialog->m_entries.GetSize())
        return;
    dialog->m_entries[m_state]->RemoveReplies(m_reply, uint32_t(m_replierColor), m_replierName);
}

void CMessageEnterDialogMode::Run()
{
    CScreenWorld* world = FlowWorld();
    CVasGame* game = GameGetGame();
    if (world == nullptr || game == nullptr)
        return;
    // Both parties of a dialog still running here end their part first.
    const bool inDialog =
        game->m_nGameInputState == kInputDialogLeads || game->m_nGameInputState == kInputDialogFollows;
    // Only a machine already in one of the two dialog states asks parties to end. A dialog pointer
    // alone is not enough, as it can be set without dialog mode.
    if (inDialog && world->m_pDialog != nullptr) {
        // Both ids are taken before the first message is posted, so both checks concern the same
        // dialog. Each party is caller and target of its own check.
        const int32_t ownerId = world->m_pDialog->m_ownerId;
        const int32_t replierId = world->m_pDialog->m_replierId;
        PostForcedEndCheck(ownerId, ownerId);
        PostForcedEndCheck(replierId, replierId);
    }
    // This machine leads only a dialog of a speaker it controls.
    world->m_bInControlOfDialog = 0;
    // Stays 0, and control stays off, when the speaker is not found. The same number later decides
    // on the panel and is what the host records.
    int32_t player = 0;
    CGameObject* speaker = nullptr;
    if (m_targetId != -1
        && game->m_objectRegistry.GetShared(uint32_t(m_targetId), &speaker) == CGameObjectRegistry::kSuccess
        && speaker != nullptr) {
        // Only a creature can supply the tokens; a speaker of another type still takes part in the
        // choice of the leader below.
        if (speaker->GetObjectType() == CGameObject::kTypeCreature)
            world->SetDialogTokens(static_cast<CGameSprite*>(speaker));
        player = speaker->m_controllerPlayer;
        // Without a session there is no other machine, so this one leads. In a session with local
        // player 3, a speaker controlled by 3 makes this machine the leader and one controlled by
        // 2 makes it a follower.
        if (!GameInSession() || player == int32_t(GameLocalPlayerId()))
            world->m_bInControlOfDialog = 1;
    }
    // The host records whose machine holds the dialog.
    if (GameInSession() && GameIsHost()) {
        // Only the host writes these settings; the counter starts again from 0 with each dialog
        // entered.
        CSessionSettings& settings = game->m_multiplayerSettings;
        settings.m_dialogCounter = 0;
        settings.m_dialogActive = 1;
        settings.m_dialogPlayerId = player;
    }
    // Every machine enters dialog mode: the leader's input or the follower's,
    // the clock stopped, the game paused.
    game->SetGameInputState(world->m_bInControlOfDialog ? kInputDialogLeads : kInputDialogFollows);
    // The clock and the pause flag are set on followers as well, after the input state is chosen
    // from the control flag, which must be final by then.
    game->m_worldTime.StopTime();
    world->m_bPaused = 1;
    world->m_bDialogMode = 1;
    // The dialog panel opens where the world screen is not showing, or on the
    // machine of the player who leads.
    const bool active = g_pTarvonPellix != nullptr && g_pTarvonPellix->GetActiveEngine() == world;
    // With the world screen active and the speaker controlled by player 2, the machine of player 1
    // opens no panel here. If another screen is active there, it does. An open container is
    // stopped before the panel opens.
    if (!active || player == int32_t(GameLocalPlayerId())) {
        world->StopContainer();
        world->OpenDialogPanel();
    }
    // The view is remembered the way the leader's start keeps it, so
    // that the end of the dialog finds it again.
    if (CGameArea* visible = game->GetVisibleArea()) {
        // The offset is kept relative to the view rectangle: a position of (700, 500) with left 20
        // and top 10 is stored as (680, 490).
        const CPoint view = visible->m_view.GetViewPosition();
        const CRect& rect = visible->m_view.m_viewRect;
        world->m_savedViewOffset = CPoint(view.x - rect.left, view.y - rect.top);
        // The area's name is stored with the offset, which has a meaning only within that area.
        // Without a visible area both keep their former values.
        world->m_dialogArea = visible->m_resourceName;
        // A scroll in progress would move the view away from the position just stored.
        visible->m_nScrollDirection = 0;
    }
    if (CGameCursor* cursor = GameCursorGet())
        cursor->SetCursor(0, false, -1);
    game->m_nDefaultPointer = 4;
    world->DisplayColoredText(CString(), CString(), 0, 0, -1);
    world->StopGroundItems();
}

void CMessageExitDialogMode::Run()
{
    CScreenWorld* world = FlowWorld();
    if (world == nullptr)
        return;
    // A step still requested is cancelled before the dialog ends, so that none is left over for a
    // dialog that is gone.
    world->m_bDialogStepRequested = 0;
    world->EndDialog(1);
}

void CMessageCheckForForcedDialogEnd::Run()
{
    // Does nothing on a machine where the target resolves to no creature; the flag is handed on as
    // received.
    if (CGameSprite* creature = GameResolveCreature(m_targetId, true))
        creature->CheckForForcedDialogEnd(m_flag);
}

void CMessageClearDialogOnMachine::Run()
{
    CScreenWorld* world = FlowWorld();
    // The check goes to the owner of the dialog current on this machine, with this message's
    // target as the caller.
    if (world != nullptr && world->m_pDialog != nullptr)
        PostForcedEndCheck(world->m_pDialog->m_ownerId, m_targetId);
}

void CMessageNonControlledDialogStart::Run()
{
    CScreenWorld* world = FlowWorld();
    CVasGame* game = GameGetGame();
    if (world == nullptr || game == nullptr)
        return;
    CGameSprite* requester = GameResolveCreature(m_requesterId, true);
    CGameObject* object = nullptr;
    // Everything StartDialog needs is verified first: a requester creature, and a target that is
    // registered and is itself a creature. The type test also makes the cast below valid.
    if (requester == nullptr || m_targetId == -1
        || game->m_objectRegistry.GetShared(uint32_t(m_targetId), &object) != CGameObjectRegistry::kSuccess
        || object == nullptr || object->GetObjectType() != CGameObject::kTypeCreature)
        return;
    auto* target = static_cast<CGameSprite*>(object);
    // The target is passed first, as the one whose dialog starts, and the requester second.
    const int32_t started = world->StartDialog(target, requester, 0, 0, CString(), 0, 0);
    // Caller and target change places, so the answer goes to the requester. It is posted for
    // success and failure alike, with the result brought down to 1 or 0.
    GamePostMessage(new CMessageNonControlledDialogReturn(started ? 1 : 0, m_targetId, m_requesterId));
}

void CMessageNonControlledDialogReturn::Run()
{
    // Only an exact 1 gives the state 2 for a started dialog; any other value gives 3.
    if (CGameSprite* requester = GameResolveCreature(m_targetId, true))
        requester->m_nDialogStartState = m_started == 1 ? 2 : 3;
}
