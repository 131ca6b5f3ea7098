// The course of a loaded dialog: which state opens it, which replies are
// offered, carrying out the chosen reply and handing over to the next state
// or dialog. Every step other machines must see goes through the router.
#include "tarvon/script/CGameDialog.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixClock.h"
#include "pellix/base/PellixRandom.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/res/CStringTable.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/creature/CreatureColors.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageDialogFlow.h"
#include "tarvon/messages/CMessageDialogState.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageSound.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/script/CScriptCompiler.h"

#include <lua.hpp>

namespace {

constexpr int16_t kActionInterrupt = 86;
constexpr int16_t kCommandPause = 75;
constexpr int32_t kDialogSoundCategory = 34;
constexpr int32_t kWatchdogSteps = 6;
constexpr int32_t kSessionFramesPerStep = 11;
constexpr uint32_t kChatScrollDelay = 100;

CScreenWorld* WorldScreen()
{
    return g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorld : nullptr;
}

// Gives null both when there is no game and when the registry does not hand out the id, so callers
// need a single test. AsCreature accepts that null as it stands.
CGameObject* Lookup(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (game == nullptr || game->m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess)
        return nullptr;
    return object;
}

// The object's own type value guards the static_cast; anything that is not a creature, null
// included, comes back as null.
CGameSprite* AsCreature(CGameObject* object)
{
    return object != nullptr && object->GetObjectType() == CGameObject::kTypeCreature
               ? static_cast<CGameSprite*>(object)
               : nullptr;
}

// The journal type of a reply's flags.
uint8_t JournalType(uint32_t flags)
{
    // The tests run in the order 1, 4, 2 and the first hit wins, so flags carrying both type 4 and
    // type 2 give 4. Flags with none of the three also give 4.
    if (flags & CGameDialogReply::kJournalType1)
        return 1;
    if (flags & CGameDialogReply::kJournalType4)
        return 4;
    if (flags & CGameDialogReply::kJournalType2)
        return 2;
    return 4;
}

void AddJournalEntry(int32_t strref, uint32_t flags)
{
    if (CVasGame* game = GameGetGame())
        game->m_journal.AddEntry(uint32_t(strref), JournalType(flags));
}

// The text and sound of a string reference.
CStringTableEntry FetchEntry(uint32_t strref)
{
    CStringTableEntry entry;
    if (CStringTable* table = GameGetStringTable())
        table->Fetch(strref, entry);
    return entry;
}

// The next entry of the Lua table "debugResponseTable" at
// "debugResponseIndex": true with its number (0 when it is not a number)
// and the index moved on; false without a table, or when the table is
// exhausted (it is removed then).
bool NextScriptedReply(int32_t& reply)
{
    lua_State* L = PellixGetLua();
    if (L == nullptr)
        return false;
    // Leaves one value on the Lua stack while the entry is read. Both the nil exit and the common
    // path must pop it, or the stack would grow with every call.
    lua_getglobal(L, "debugResponseTable");
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    const double index = GameLuaGetNumber("debugResponseIndex", 0);
    bool found = false;
    if (lua_istable(L, -1)) {
        // lua_gettable replaces the pushed key with the value found, so one pop afterwards brings
        // the table back to the top.
        lua_pushnumber(L, lua_Number(index));
        lua_gettable(L, -2);
        found = !lua_isnil(L, -1);
        reply = lua_isnumber(L, -1) ? int32_t(lua_tointeger(L, -1)) : 0;
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    // A global that is not a table also arrives here, with found still false. Setting it to nil
    // makes the next call leave at the nil test.
    if (!found) {
        lua_pushnil(L);
        lua_setglobal(L, "debugResponseTable");
        return false;
    }
    GameLuaSetNumber("debugResponseIndex", index + 1);
    return true;
}

} // namespace

// Takes the message over in every case: the router gets it, or it is deleted here when there is no
// router. The world screen's m_bNonPausingDialog goes along as the second argument, where
// PostDialogMessage passes 0.
void PostDialogCourse(CMessage* message)
{
    CMessageRouter* router = GameGetRouter();
    if (router == nullptr) {
        delete message;
        return;
    }
    const CScreenWorld* world = WorldScreen();
    router->PostMessage(message, world != nullptr ? world->m_bNonPausingDialog : 0);
}

void PostDialogMessage(CMessage* message)
{
    if (CMessageRouter* router = GameGetRouter())
        router->PostMessage(message, 0);
    else
        delete message;
}

// Callers hand over the compiler's error text unconditionally; an empty text, or a game outside
// debug mode, shows nothing.
void ShowDialogErrors(const CString& title, const CString& errors)
{
    CVasGame* game = GameGetGame();
    CScreenWorld* world = WorldScreen();
    if (errors.IsEmpty() || game == nullptr || !game->m_options.m_bDebugMode || world == nullptr)
        return;
    world->DisplayColoredText(title, errors, CGameDialog::kEchoColor, CGameDialog::kEchoColor, -1);
}

uint32_t CGameDialog::NameColor(uint8_t index)
{
    return index == 255 ? 0x626261u : CreatureColors::GetColor(index);
}

bool CGameDialogEntry::StartConditionHolds(CGameAIBase* object)
{
    CAITriggerList pending;
    return object != nullptr && m_condition.Hold(pending, object);
}

bool CGameDialogReply::ConditionHolds(CGameAIBase* object)
{
    // A reply without a condition passes before the object is looked at, so it holds even for a
    // null object.
    if (!(m_flags & kHasCondition))
        return true;
    // The text is compiled at the first test and the flag is cleared even after errors, so later
    // tests reuse m_condition and the messages appear once.
    if (m_conditionPending) {
        CScriptCompiler compiler;
        compiler.CompileCondition(m_conditionText);
        ShowDialogErrors("Reply Condition Errors:", compiler.m_errors);
        // The compiler deletes its own condition at the end of this block, so the content has to
        // be copied out here.
        if (compiler.m_condition != nullptr)
            m_condition.Copy(*compiler.m_condition);
        m_conditionPending = 0;
    }
    CAITriggerList pending;
    return object != nullptr && m_condition.Hold(pending, object);
}

// Returns whether the dialog goes on; nextDialog and nextState are written only in that case.
// Actions come first, then the journal, then the end test, so a reply that ends the dialog still
// acts and still writes its entry.
bool CGameDialogReply::Execute(CGameAIBase* owner, CResRef& nextDialog, int32_t& nextState)
{
    if (m_flags & kHasActions) {
        if (m_actionPending) {
            CScriptCompiler compiler;
            compiler.CompileResponse(m_actionText);
            ShowDialogErrors("Action Errors:", compiler.m_errors);
            if (compiler.m_response != nullptr)
                m_response = *compiler.m_response;
            m_actionPending = 0;
        }
        const int32_t ownerId = owner != nullptr ? owner->m_id : -1;
        if (!m_response.m_actions.IsEmpty()) {
            // m_response outlives the call, so without this flag a reply carried out twice would
            // gain a second pair. Actions A, B become interrupt 0, A, B, interrupt 1.
            if (!m_interruptAdded) {
                // The owner is not to be interrupted while it carries the
                // reply out.
                m_response.m_actions.AddHead(new CAIAction(kActionInterrupt, 0));
                m_response.m_actions.AddTail(new CAIAction(kActionInterrupt, 1));
                m_interruptAdded = 1;
            }
            // Posted ahead of the response below; the other way round, the clear would come behind
            // the very actions that are meant to survive it.
            if (m_flags & kClearActions)
                PostDialogMessage(new CMessageClearActions(ownerId, ownerId));
            if (m_flags & kInstantLead)
                RunLeadingInstantActions(owner);
            else
                PostDialogMessage(new CMessageInsertResponse(m_response, 0, 0, ownerId, ownerId));
            PostDialogMessage(new CMessageSetCommandPause(kCommandPause, ownerId, ownerId));
        }
        // Posted even when the action list is empty, but not for a reply without kHasActions.
        PostDialogMessage(new CMessageSetDialogWait(0, -1, ownerId, ownerId));
    }
    if (m_flags & kHasJournal)
        AddJournalEntry(m_journalRef, m_flags);
    if (m_flags & kEndsDialog)
        return false;
    nextDialog = m_nextDialog;
    nextState = m_nextState;
    return true;
}

// Splits the actions at the first one that is not instant. With instant, instant, slow, instant,
// the first two go straight to the owner and the last two are posted together as one response, so
// the later instant action keeps its place behind the slow one.
void CGameDialogReply::RunLeadingInstantActions(CGameAIBase* owner)
{
    if (owner == nullptr)
        return;
    CAIResponse rest;
    bool inserted = false;
    bool leading = true;
    for (POSITION pos = m_response.m_actions.GetHeadPosition(); pos != nullptr;) {
        const CAIAction* action = m_response.m_actions.GetNext(pos);
        leading = leading && CGameAIBase::IsInstantAction(action->m_actionId);
        if (leading) {
            owner->InsertAction(*action);
            inserted = true;
        } else {
            rest.AddAction(*action);
        }
    }
    if (!rest.m_actions.IsEmpty())
        PostDialogMessage(new CMessageInsertResponse(rest, 0, 0, owner->m_id, owner->m_id));
    if (inserted)
        owner->RunInstantActions();
}

// True means that a state was found and its opening message posted; the state is not entered here.
// False also covers a creature that answers with a voice sound instead, a case that shows only in
// m_hasSpeech.
bool CGameDialog::Start(CGameAIBase* owner)
{
    m_hasSpeech = 0;
    if (owner == nullptr)
        return false;
    // The first state in m_startOrder whose condition holds wins, so the order of that list
    // decides between several that would fit.
    for (int i = 0; i < m_startOrder.GetSize(); ++i) {
        CGameDialogEntry* entry = m_startOrder.GetAt(i);
        if (!entry->StartConditionHolds(owner))
            continue;
        const CStringTableEntry text = FetchEntry(entry->m_textRef);
        if (!text.m_text.IsEmpty() && !text.m_soundResRef.IsEmpty())
            m_hasSpeech = 1;
        PostDialogCourse(new CMessageEnterDialog(entry->m_stateNo, 1, m_dialogValue, m_replyValue, owner->m_id,
                                                 owner->m_id));
        return true;
    }
    int32_t index = 0;
    CGameSprite* creature = AsCreature(owner);
    if (creature != nullptr && creature->GetVoiceSoundIndex(kDialogSoundCategory, index)) {
        PostDialogCourse(new CMessagePlaySound(uint8_t(kDialogSoundCategory), 1, 1, owner->m_id, owner->m_id));
        m_hasSpeech = 1;
    }
    return false;
}

// Call it before m_replierName or m_replierColor is used. When the replier is gone or is no
// creature, both keep their old values and the result is false.
bool CGameDialog::RefreshReplier()
{
    CGameSprite* replier = AsCreature(Lookup(m_replierId));
    if (replier == nullptr)
        return false;
    m_replierColor = NameColor(replier->m_nColorIndex);
    m_replierName = replier->GetName();
    return true;
}

void CGameDialog::Update()
{
    CVasGame* game = GameGetGame();
    CScreenWorld* world = WorldScreen();
    if (!m_awaitingReply) {
        if (game != nullptr && game->m_nGameInputState == kDialogInputState) {
            bool counted = true;
            // In a session only every 11th update counts towards the watchdog; outside one, each
            // update does.
            if (GameInSession()) {
                counted = ++m_watchdogTicks >= kSessionFramesPerStep;
                if (counted)
                    m_watchdogTicks = 0;
            }
            // The value is tested before it is lowered: starting from 6, six counted steps pass
            // and the seventh ends the dialog. In a session that makes 7 * 11 = 77 updates.
            if (counted && m_watchdog-- <= 0) {
                m_watchdog = kWatchdogSteps;
                if (world != nullptr)
                    world->EndDialog();
            }
        }
    } else {
        StepReply();
    }
    // Zero means that no scroll is due. The time is cleared before the request goes to Lua, so one
    // schedule gives one scroll.
    if (m_scrollTime != 0 && PellixGetTicks() >= m_scrollTime) {
        m_scrollTime = 0;
        GameLuaSetNumber("chatboxScrollToBottom", 1);
    }
}

// Called on each update while a reply is awaited; it returns early until m_chosenReply holds a
// choice. -1 stands for no choice yet, -2 for the no-valid-replies line, and 0 upwards is an index
// into the state's replies.
void CGameDialog::StepReply()
{
    CVasGame* game = GameGetGame();
    CScreenWorld* world = WorldScreen();
    auto endDialogMode = [world] {
        if (world != nullptr)
            world->EndDialog();
    };
    // Refilled while a reply is awaited, so time spent choosing does not use up the countdown in
    // Update.
    m_watchdog = kWatchdogSteps;
    // A reload or a clear leaves the flag set without the shown state.
    if (m_currentState < 0 || m_currentState >= m_entries.GetSize()) {
        endDialogMode();
        return;
    }
    CGameDialogEntry* entry = m_entries.GetAt(m_currentState);
    CGameObject* ownerObject = nullptr;
    if (game == nullptr
        || game->m_objectRegistry.GetExclusive(uint32_t(m_ownerId), &ownerObject) != CGameObjectRegistry::kSuccess) {
        endDialogMode();
        return;
    }
    // May be null when the object is of another class; Execute and ContinueWith both accept that.
    auto* owner = dynamic_cast<CGameAIBase*>(ownerObject);

    // Scripted numbers count from 1: with three replies, 3 picks index 2. A 4 or a 0 leaves
    // m_chosenReply as it was, though the script has already moved on to its next entry.
    if (game->m_options.m_bDeveloperMode) {
        int32_t scripted = 0;
        // Only a reply of this state is taken from the script.
        if (NextScriptedReply(scripted) && scripted >= 1 && scripted <= entry->GetSize())
            m_chosenReply = scripted - 1;
    }

    // Anything but one of the state's replies or the no-valid-replies line
    // is no choice.
    if (m_chosenReply != -2 && (m_chosenReply < 0 || m_chosenReply >= entry->GetSize()))
        m_chosenReply = -1;
    if (m_chosenReply == -1) {
        entry->m_replyTaken = 0;
        return;
    }
    // Set before the reply is carried out and tested again after it: if the flag has been cleared
    // in between, the step stops before replies are removed or a next state is entered.
    entry->m_replyTaken = 1;
    bool continues = false;
    CResRef nextDialog;
    int32_t nextState = 0;
    if (m_chosenReply != -2) {
        continues = entry->GetAt(m_chosenReply)->Execute(owner, nextDialog, nextState);
        if (!entry->m_replyTaken)
            return;
    }
    if (!RefreshReplier())
        return;
    // Must come before ContinueWith, which may change m_ownerId: the removal goes to the owner who
    // offered the replies, the entry below to the new one.
    PostDialogCourse(new CMessageRemoveReplies(m_currentState, m_chosenReply, int32_t(m_replierColor), m_replierName,
                                               m_ownerId, m_ownerId));
    // ContinueWith posts the loading of the next dialog, so the message that enters nextState is
    // posted behind it. After -2, continues is still false and the dialog ends.
    if (continues && ContinueWith(nextDialog, owner))
        PostDialogCourse(new CMessageEnterDialog(nextState, 0, m_dialogValue, m_replyValue, m_ownerId, m_ownerId));
    else
        endDialogMode();
}

// Finds who speaks the next dialog, hands the role over and posts the load. The present owner is
// preferred when it is the same dialog or one of the creature's own two; otherwise the area is
// searched from the owner's position. False leaves m_ownerId untouched.
bool CGameDialog::ContinueWith(const CResRef& next, CGameAIBase* owner)
{
    // A reply that neither ends the dialog nor names one has nowhere to go.
    if (owner == nullptr || !next.IsValid())
        return false;
    int32_t newOwnerId = -1;
    CGameSprite* creature = AsCreature(owner);
    if (next == m_resRef)
        newOwnerId = owner->m_id;
    else if (creature != nullptr && (creature->m_dialog == next || creature->m_interactionDialog == next))
        newOwnerId = owner->m_id;
    else if (owner->m_area != nullptr)
        newOwnerId = owner->m_area->FindCreatureWithDialog(next, owner->m_position);
    if (newOwnerId == -1)
        return false;

    if (newOwnerId != m_ownerId) {
        if (CGameObject* moved = Lookup(newOwnerId))
            PostDialogMessage(new CMessageForcePosition(moved->m_position, newOwnerId, newOwnerId));
        PostDialogMessage(new CMessageSetInDialog(1, 1, newOwnerId, newOwnerId));
        // m_ownerId is still the old owner here, who is thereby kept as a participant; after the
        // assignment below that id would be lost.
        if (CScreenWorld* world = WorldScreen())
            world->AddDialogParticipant(m_ownerId);
    }
    // Changed before returning, because StepReply addresses its enter message with m_ownerId.
    m_ownerId = newOwnerId;
    PostDialogCourse(new CMessageLoadDialog(next.GetResRefStr(), newOwnerId, m_replierId, m_replierId, 0));
    return true;
}

// The owner is released with 1 and the replier with 2 as second argument; the 1 matches what
// ContinueWith sends to a new owner.
void CGameDialog::Leave()
{
    PostDialogMessage(new CMessageSetInDialog(0, 1, m_ownerId, m_ownerId));
    PostDialogMessage(new CMessageSetInDialog(0, 2, m_replierId, m_replierId));
    if (CScreenWorld* world = WorldScreen())
        world->ReleaseDialogParticipants(m_ownerId);
}

// A further call before the time is reached pushes the scroll back, since there is one
// m_scrollTime and Update acts on the latest value.
void CGameDialog::ScheduleChatScroll()
{
    m_scrollTime = PellixGetTicks() + kChatScrollDelay;
}

bool CGameDialog::CollectTrueStates(const CResRef& name, CGameSprite* creature, int32_t& index, CString& text)
{
    if (creature == nullptr)
        return false;
    // Replaces whatever dialog this object held, so m_startOrder below belongs to the named one.
    LoadDialog(name, creature->m_id, creature->m_id, 0);
    CTypedPtrArray<CPtrArray, CGameDialogEntry*> holding;
    for (int i = 0; i < m_startOrder.GetSize(); ++i)
        if (m_startOrder.GetAt(i)->StartConditionHolds(creature))
            holding.Add(m_startOrder.GetAt(i));
    const int32_t count = holding.GetSize();
    if (count == 0)
        return false;
    // A negative index asks for a random pick: 15 random bits scale to 0 up to count - 1, so with
    // three states 16384 gives 49152 >> 15 = 1. An index past the end wraps, 5 becoming 2.
    if (index < 0)
        index = int32_t((int64_t(count) * (PellixRand() & 0x7FFF)) >> 15);
    else if (index >= count)
        index %= count;
    const CGameDialogEntry* entry = holding.GetAt(index);
    text = FetchEntry(entry->m_textRef).m_text;
    // The journal entry is taken from the state's first reply, without testing that reply's
    // condition or carrying it out.
    if (entry->GetSize() > 0 && (entry->GetAt(0)->m_flags & CGameDialogReply::kHasJournal))
        AddJournalEntry(entry->GetAt(0)->m_journalRef, entry->GetAt(0)->m_flags);
    // Hands the caller the following index, so repeated calls go through the holding states in
    // turn and wrap at the end.
    ++index;
    return true;
}
