#pragma once
// A dialog loaded into memory: states (what the speaker says) as entries,
// each owning its replies. Starting conditions are compiled when the dialog
// is built; reply conditions and actions stay as text until first needed.

#include "pellix/base/CPtrArray.h"
#include "pellix/base/CResRef.h"
#include "pellix/base/CString.h"
#include "tarvon/script/CAICondition.h"
#include "tarvon/script/CAIResponse.h"

#include <cstdint>

class CGameAIBase;
class CGameObject;
class CGameSprite;
class CScriptCompiler;

class CGameDialogReply {
public:
    // Reply flags.
    enum : uint32_t {
        kHasText = 0x1, kHasCondition = 0x2, kHasActions = 0x4, kEndsDialog = 0x8, kHasJournal = 0x10,
        kFirstPass = 0x20, kJournalType1 = 0x40, kJournalType4 = 0x80, kJournalType2 = 0x100,
        kInstantLead = 0x200, kClearActions = 0x400,
    };

    uint32_t m_flags = 0;
    int32_t m_textRef = -1;
    int32_t m_journalRef = -1;
    CAICondition m_condition;
    CAIResponse m_response;
    CResRef m_nextDialog;
    int32_t m_nextState = 0;
    void* m_lineHandle = nullptr;
    int32_t m_isLink = 0;
    int32_t m_number = 255;
    CString m_conditionText;
    int32_t m_conditionPending = 1;
    CString m_actionText;
    int32_t m_actionPending = 1;
    int32_t m_interruptAdded = 0;

    // Whether the reply is offered to the object. A reply without a
    // condition is; a pending condition is compiled on the first question
    // and never again (CGameDialogFlow.cpp).
    bool ConditionHolds(CGameAIBase* object);
    // Carries the reply out for the owner: its actions (compiled on first
    // use, bracketed once by the two interrupt actions), its journal entry.
    // False when the reply ends the dialog; otherwise the dialog goes on in
    // nextDialog at nextState.
    bool Execute(CGameAIBase* owner, CResRef& nextDialog, int32_t& nextState);

private:
    // The leading actions the game lists as instant go to the owner at
    // once; the rest are posted as one response.
    void RunLeadingInstantActions(CGameAIBase* owner);
};

// A state; the array holds its replies (owned) in file order.
class CGameDialogEntry : public CTypedPtrArray<CPtrArray, CGameDialogReply*> {
public:
    CGameDialogEntry() = default;
    ~CGameDialogEntry();
    CGameDialogEntry(const CGameDialogEntry&) = delete;
    CGameDialogEntry& operator=(const CGameDialogEntry&) = delete;

    uint32_t m_textRef = 0;
    CAICondition m_condition;
    int32_t m_replyTaken = 0;
    int32_t m_startIndex = -1;
    int32_t m_stateNo = 0;
    uint8_t m_hasLink = 0;

    // The starting condition against the object, without pending triggers.
    bool StartConditionHolds(CGameAIBase* object);
    // Shows the text and the replies offered to the speaker in the world
    // screen's message box and dialog panel (CGameDialogDisplay.cpp). The
    // name is left out with hideName; a valid item name names the speaker
    // after that item.
    void Show(CGameSprite* speaker, uint32_t replierColor, int32_t hideName, const CResRef& itemName);
    // The offered replies lose their lines; the chosen one (an index of
    // this state's replies, not a first-pass reply nor a link) is echoed in
    // the replier's name.
    void RemoveReplies(int32_t reply, uint32_t replierColor, const CString& replierName);
};

class CGameDialog {
public:
    static constexpr uint32_t kHeaderSize = 52;
    static constexpr uint32_t kStateSize = 16;
    static constexpr uint32_t kReplySize = 32;
    static constexpr uint32_t kTextSize = 8;

    CGameDialog();
    ~CGameDialog();
    CGameDialog(const CGameDialog&) = delete;
    CGameDialog& operator=(const CGameDialog&) = delete;

    void Clear();
    // An empty name clears; the loaded name again only takes the ids and
    // the value; otherwise the resource is built through the game's
    // registry and compiler, and a missing or damaged one clears the
    // dialog with m_flags 0.
    void LoadDialog(const CResRef& name, int32_t replierId, int32_t ownerId, int32_t dialogValue);
    // The header's flags word; 0 when missing or shorter than the header.
    static uint32_t ReadDialogFlags(const CResRef& name);
    // Builds from a resource image. The records are checked against the
    // size first: a damaged image clears the dialog (m_flags 0), logs one
    // line naming the resource and returns false. The replier is the
    // object looked up for replierId; null (not found) gives no states.
    bool Build(const uint8_t* data, uint32_t size, int32_t replierId, int32_t ownerId,
               const CGameObject* replier, CScriptCompiler& compiler);

    CResRef m_resRef;
    CTypedPtrArray<CPtrArray, CGameDialogEntry*> m_entries;
    CTypedPtrArray<CPtrArray, CGameDialogEntry*> m_startOrder;
    int32_t m_replierId = -1;
    int32_t m_ownerId = -1;
    int32_t m_currentState = 0;
    int32_t m_awaitingReply = 0;
    int32_t m_chosenReply = -1;
    uint32_t m_replierColor = 0;
    CString m_replierName;
    int32_t m_watchdog = 6;
    int32_t m_watchdogTicks = 0;
    uint32_t m_flags = 0;
    int32_t m_dialogValue = 0;
    int32_t m_replyValue = 0;
    uint32_t m_scrollTime = 0;
    // Set when a dialog that could not open spoke its voice sound instead.
    int32_t m_hasSpeech = 0;

    // The course (CGameDialogFlow.cpp). Start posts the first state whose
    // starting condition holds for the owner; false when none does (the
    // owner's dialog fallback sound is posted instead when it has one).
    bool Start(CGameAIBase* owner);
    void SetChosenReply(int32_t index) { m_chosenReply = index; }
    // Every frame: the watchdog of dialog mode without a shown state, the
    // scripted replies of "debugResponseTable", carrying out the chosen
    // reply and what follows it, the chat box scroll.
    void Update();
    // Finds the owner of the next dialog (this owner, else the nearest
    // creature of its area with that dialog) and posts the load; false
    // when there is none.
    bool ContinueWith(const CResRef& next, CGameAIBase* owner);
    // Tells both parties and the other participants that the dialog is over.
    void Leave();
    // Back before its first state: nothing shown, nothing awaited.
    void Reset()
    {
        m_currentState = -1;
        m_awaitingReply = 0;
        m_chosenReply = -1;
    }
    void ResetChoice()
    {
        m_awaitingReply = 0;
        m_chosenReply = -1;
    }
    // The chat box scrolls to its end 100 ms from now.
    void ScheduleChatScroll();
    // Loads the dialog for the creature and gives the text of the index-th
    // state whose starting condition holds for it (a negative index draws
    // one); the index moves on by one. False when no state holds.
    bool CollectTrueStates(const CResRef& name, CGameSprite* creature, int32_t& index, CString& text);
    // Shows a state (CGameDialogDisplay.cpp); false for a state outside the
    // dialog or a replier that is gone.
    bool EnterState(int32_t state, CGameSprite* speaker, int32_t flag, int32_t replyValue, int32_t dialogValue);

    // The colour of a name by the creature's colour index: the creature
    // colours, but the last index is the dialog's own grey.
    static uint32_t NameColor(uint8_t index);
    // Colours of the dialog's lines.
    static constexpr uint32_t kTextColor = 0xBED7D7;
    static constexpr uint32_t kAlternateReplyColor = 0x212EFF;
    static constexpr uint32_t kEchoColor = 0xD7C8A0;
    // Dialog mode as the input state shows it while this machine leads.
    static constexpr int32_t kDialogInputState = 0x502;

private:
    void InsertStartOrder(CGameDialogEntry* entry);
    static void ShowStartErrors(const CString& name, const CString& errors);
    // Looks the replier up again and takes its colour and name; false when
    // it is gone.
    bool RefreshReplier();
    // One frame's work on an awaited reply.
    void StepReply();
};

// Compiler errors of a dialog's texts in the world screen's message box,
// only with "Debug Mode" on.
void ShowDialogErrors(const CString& title, const CString& errors);
class CMessage;
// Posts a message that carries the dialog's course: local-only while the
// dialog runs without pausing, since then every machine plays it by itself.
void PostDialogCourse(CMessage* message);
// Posts any other message of the dialog (sent as its class routes it).
void PostDialogMessage(CMessage* message);
