#pragma once
// The script compiler: script source text into the script model, line by
// line. Lines are cleaned, recognised as block keywords or handed to the
// trigger or action parser; every error is appended to m_errors with its
// line number and the compile goes on.

#include "pellix/base/CRect.h"
#include "pellix/base/CString.h"
#include "tarvon/script/CAIIdList.h"
#include "tarvon/script/CAIObjectType.h"
#include "tarvon/script/CAIScript.h"

#include <cstdint>
#include <vector>

class CGameAIBase;

class CScriptCompiler {
public:
    // Parser states of m_mode.
    enum : int32_t { kModeOutside = 0, kModeTriggers = 1, kModeResponses = 2, kModeLost = -1 };

    CScriptCompiler();
    ~CScriptCompiler();
    CScriptCompiler(const CScriptCompiler&) = delete;
    CScriptCompiler& operator=(const CScriptCompiler&) = delete;

    void Reset();
    // Starts inside the trigger part of a block; the caller takes
    // m_condition (and any whole blocks from m_script).
    void CompileCondition(const CString& source);
    // Starts inside a response of weight 100 outside any set; the caller
    // takes m_response.
    void CompileResponse(const CString& source);
    // A whole script: every line from outside any block; the caller takes
    // m_script.
    void CompileScript(const CString& source);
    // One source line; the mode after it.
    int16_t ParseLine(const CString& line);
    // Appends the message, " Line Number:" and the line number. The text
    // stays bounded whatever the source: each message is written at most
    // kErrorRepeatLines times and the text holds at most kErrorLines such
    // lines; errors past that are counted, and the end of a compile adds one
    // line per message with the count of its unwritten repeats.
    void AddError(const char* message);
    static constexpr int32_t kErrorRepeatLines = 10;
    static constexpr int32_t kErrorLines = 100;

    void StartCondition();
    void StartResponseSet();
    void StartResponse(int16_t weight);
    void FinishBlock();

    // One trigger statement into m_condition: 1 when a trigger was
    // appended, -1 when nothing was. A leading "!" is removed from the
    // caller's string.
    int16_t ParseTrigger(CString& statement);
    // One action statement; always an action (a default one, one with only
    // its id, or the id -1 one when the statement cannot be read).
    CAIAction ParseAction(const CString& statement);

    // Shared reading of statement pieces.
    // The id of the text in the named list, else its decimal value (0 for
    // anything else); an empty list name loads nothing.
    int32_t GetIdValue(const CString& text, const CString& listName);
    int16_t GetTriggerId(const CString& name);
    int16_t GetActionId(const CString& name);
    uint8_t GetSpecialCaseId(const CString& name);
    int32_t GetSignatureClass(const CString& prototype, int32_t* count);
    CAIObjectType ParseObject(const CString& text);
    CAIObjectType ParseObjectFunction(const CString& text);
    CAIObjectType ParseSpecialCase(const CString& word);
    CPoint ParsePoint(const CString& text);

    // The writer: the script back into source text in m_text.
    void WriteScript(const CAIScript& script, CGameAIBase* object);
    void WriteBlock(const CAIConditionResponse& block, CGameAIBase* object);
    // The comment says whether the object's status evaluation holds.
    void WriteTrigger(const CAITrigger& trigger, CGameAIBase* object);
    void WriteResponse(const CAIResponse& response);
    void WriteAction(const CAIAction& action);
    void WritePoint(const CPoint& point);
    void WriteIdValue(int32_t value, const CString& listName);
    void WriteObject(const CAIObjectType& object);
    // Writes the script to folder/NAME.qsa (NAME the script's resource
    // name with unsafe characters replaced); false when nothing was saved.
    static bool SaveSource(const CAIScript& script, const CString& folder, CGameAIBase* object);

    int32_t m_mode = kModeOutside;
    int32_t m_lineNumber = 0;
    CAIScript* m_script = nullptr;
    CAIResponseSet* m_responseSet = nullptr;
    CAICondition* m_condition = nullptr;
    CAIResponse* m_response = nullptr;
    CString m_errors;
    CString m_sourceName;
    CString m_text;
    CAIIdList m_actionIds;
    CAIIdList m_triggerIds;
    CAIIdList m_objectIds;

private:
    struct ErrorKind {
        CString message;
        int32_t written;
        int32_t unwritten;
    };
    void CompileLines(const CString& source);
    // The count lines of errors left unwritten since the last summary.
    void SummariseErrors();
    void ClearErrorCounts();
    void AppendErrorText(const char* bytes, int count);
    // The prototype (entry text) of a name in a list, empty when absent.
    static CString Prototype(const CAIIdList& list, const CString& name);
    CString ActionText(const CAIAction& action);

    // The messages written to m_errors (at most kErrorLines of them) with
    // their counts, and the errors of messages met after the text was full.
    std::vector<ErrorKind> m_errorKinds;
    int32_t m_errorLines = 0;
    int32_t m_errorsUnlisted = 0;
};

// The n-th parameter (from 1) of a statement or prototype, trimmed; empty
// when there are fewer. Every comma splits.
CString GetParameter(int n, const CString& text);
// False exactly when the first two parameter names of the prototype are
// "name*" and "area*" (in any case).
bool IsNotNameAreaPair(const CString& prototype);
