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

class CGameObject;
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

private:
    void InsertStartOrder(CGameDialogEntry* entry);
    static void ShowStartErrors(const CString& name, const CString& errors);
};
