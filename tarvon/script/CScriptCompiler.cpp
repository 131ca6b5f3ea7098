/*
 * Turns script text into conditions, responses and whole blocks, one line at a time. The three
 * Compile methods reset the object, set the starting mode and feed the lines to ParseLine, whose
 * keywords move the mode from outside to triggers to responses and back. Finished responses gather
 * in the response set, and END adds the condition and set to m_script. Errors do not stop the run;
 * they are collected in m_errors and summed up at the end.
 */
#include "tarvon/script/CScriptCompiler.h"

#include "tarvon/script/ScriptStrings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The block keywords, compared with the whole cleaned line and with regard
// to case ("RESPONSE" with the part before the first "#").
const CString kIf("IF");
const CString kThen("THEN");
const CString kEnd("END");
const CString kResponse("RESPONSE");
const CString kComment("//");

} // namespace

CScriptCompiler::CScriptCompiler() : m_script(new CAIScript)
{
    m_actionIds.LoadList(CResRef("ACTION"), 0);
    m_triggerIds.LoadList(CResRef("TRIGGER"), 0);
    m_objectIds.LoadList(CResRef("OBJECT"), 0);
}

// Results not copied out by the caller go with the compiler.
CScriptCompiler::~CScriptCompiler()
{
    delete m_script;
    delete m_responseSet;
    delete m_condition;
    delete m_response;
}

// Drops the results of the previous compile, so copy them first. m_script is replaced by an empty
// script rather than null, since FinishBlock uses it untested; the id lists and m_sourceName stay.
void CScriptCompiler::Reset()
{
    m_errors.Empty();
    ClearErrorCounts();
    m_mode = kModeOutside;
    m_lineNumber = 0;
    delete m_script;
    m_script = new CAIScript;
    delete m_responseSet;
    m_responseSet = nullptr;
    delete m_condition;
    m_condition = nullptr;
    delete m_response;
    m_response = nullptr;
}

void CScriptCompiler::CompileCondition(const CString& source)
{
    Reset();
    StartCondition();
    m_mode = kModeTriggers;
    CompileLines(source);
    SummariseErrors();
}

void CScriptCompiler::CompileResponse(const CString& source)
{
    Reset();
    m_mode = kModeResponses;
    // No response set exists at this point, so the response stays in m_response for the caller
    // instead of joining a block.
    StartResponse(100);
    CompileLines(source);
    SummariseErrors();
}

void CScriptCompiler::CompileScript(const CString& source)
{
    Reset();
    CompileLines(source);
    SummariseErrors();
}

// The lines are cut out of the text by position: a text of many lines is
// never copied again for each line taken from it. Every byte is seen, NUL
// bytes too, as the line splitting of the script texts does elsewhere.
void CScriptCompiler::CompileLines(const CString& source)
{
    const char* text = source.GetString();
    const int length = source.GetLength();
    int at = 0;
    while (at < length) {
        const void* feed = std::memchr(text + at, '\n', size_t(length - at));
        const int end = feed != nullptr ? int(static_cast<const char*>(feed) - text) : length;
        const CString line(text + at, end - at);
        // Steps over the line feed. A feed at the very end opens no further line: "a\nb" and
        // "a\nb\n" both count two.
        at = feed != nullptr ? end + 1 : length;
        ++m_lineNumber;
        ParseLine(line);
    }
}

void CScriptCompiler::ClearErrorCounts()
{
    m_errorKinds.clear();
    m_errorLines = 0;
    m_errorsUnlisted = 0;
}

// The error text grows by at least its own length when it needs room, so
// that each append costs amortised constant time.
void CScriptCompiler::AppendErrorText(const char* bytes, int count)
{
    const int length = m_errors.GetLength();
    // With 200 bytes used and no room for 20 more, 400 are asked for rather than 220.
    if (length + count > m_errors.GetAllocLength())
        m_errors.GetBuffer(std::max(length + count, int(std::min<int64_t>(int64_t(2) * length, INT32_MAX / 2))));
    char* buffer = m_errors.GetBuffer(length + count);
    std::memcpy(buffer + length, bytes, size_t(count));
    m_errors.ReleaseBuffer(length + count);
}

void CScriptCompiler::AddError(const char* message)
{
    // A caller may empty the text between statements: the counts follow it.
    if (m_errors.IsEmpty())
        ClearErrorCounts();
    const int messageLength = int(std::strlen(message));
    auto kind = std::find_if(m_errorKinds.begin(), m_errorKinds.end(), [&](const ErrorKind& k) {
        return k.message.GetLength() == messageLength &&
               std::memcmp(k.message.GetString(), message, size_t(messageLength)) == 0;
    });
    if (kind == m_errorKinds.end()) {
        // A new message that meets a full text is counted but not stored, which keeps m_errorKinds
        // at 100 entries or fewer.
        if (m_errorLines >= kErrorLines) {
            ++m_errorsUnlisted;
            return;
        }
        m_errorKinds.push_back({CString(message, messageLength), 0, 0});
        kind = m_errorKinds.end() - 1;
    }
    // Of twelve equal errors ten are written and two counted, and the summary then adds "(and 2
    // more)".
    if (kind->written >= kErrorRepeatLines || m_errorLines >= kErrorLines) {
        ++kind->unwritten;
        return;
    }
    ++kind->written;
    ++m_errorLines;
    CString number;
    number.Format(" Line Number:%ld\n", long(m_lineNumber));
    AppendErrorText(message, messageLength);
    AppendErrorText(number.GetString(), number.GetLength());
}

void CScriptCompiler::SummariseErrors()
{
    CString line;
    for (ErrorKind& kind : m_errorKinds) {
        if (kind.unwritten == 0)
            continue;
        line.Format(" (and %ld more)\n", long(kind.unwritten));
        AppendErrorText(kind.message.GetString(), kind.message.GetLength());
        AppendErrorText(line.GetString(), line.GetLength());
        // Cleared so that a second summary does not repeat the line; the written count stays, and
        // with it the limit.
        kind.unwritten = 0;
    }
    if (m_errorsUnlisted > 0) {
        line.Format("(and %ld more errors)\n", long(m_errorsUnlisted));
        AppendErrorText(line.GetString(), line.GetLength());
        m_errorsUnlisted = 0;
    }
}

void CScriptCompiler::StartCondition()
{
    delete m_condition;
    m_condition = new CAICondition;
}

void CScriptCompiler::StartResponseSet()
{
    delete m_responseSet;
    m_responseSet = new CAIResponseSet;
}

// Closes the response before it: with a set open, that one is added to it, otherwise it is
// dropped.
void CScriptCompiler::StartResponse(int16_t weight)
{
    if (m_response != nullptr) {
        if (m_responseSet != nullptr)
            m_responseSet->AddResponse(*m_response);
        delete m_response;
    }
    m_response = new CAIResponse;
    m_response->m_weight = weight;
}

// Adds the last response, which no further RESPONSE line has closed. Without a set or condition,
// as after CompileResponse, nothing is added and m_response is kept.
void CScriptCompiler::FinishBlock()
{
    if (m_responseSet == nullptr || m_condition == nullptr)
        return;
    if (m_response != nullptr) {
        m_responseSet->AddResponse(*m_response);
        delete m_response;
        m_response = nullptr;
    }
    m_script->AddBlock(*m_condition, *m_responseSet);
}

int16_t CScriptCompiler::ParseLine(const CString& rawLine)
{
    CString line = CleanSourceLine(rawLine);
    if (line == kIf) {
        if (m_mode == kModeOutside) {
            StartCondition();
            m_mode = kModeTriggers;
        } else {
            AddError("Can not nest IF statements. Check for missing END.");
        }
    } else if (line == kThen) {
        if (m_mode == kModeTriggers) {
            StartResponseSet();
            m_mode = kModeResponses;
        } else {
            AddError("Misplaced THEN.");
            // No keyword leads out of this mode; later statements report "Unknown Mode" until
            // Reset.
            m_mode = kModeLost;
        }
    } else if (StringBeforeChar(line, '#') == kResponse) {
        // With an empty list name the text after "#" is read as a decimal number: "RESPONSE#80"
        // gives weight 80, and text that is no number gives 0.
        if (m_mode == kModeResponses)
            StartResponse(int16_t(GetIdValue(StringAfterChar(line, '#'), CString())));
        else
            AddError("Misplaced RESPONSE.");
    } else if (line == kEnd) {
        if (m_mode == kModeResponses) {
            FinishBlock();
            m_mode = kModeOutside;
        } else {
            AddError("Misplaced END.");
        }
    } else if (line == kComment || line.IsEmpty()) {
        // nothing to read
    } else {
        switch (m_mode) {
        case kModeTriggers:
            ParseTrigger(line);
            break;
        case kModeResponses: {
            // Read even without a response to join, so that its own
            // messages appear.
            CAIAction action = ParseAction(line);
            if (m_response != nullptr) {
                action.m_source = m_sourceName;
                m_response->AddAction(action);
            } else {
                AddError("Action before RESPONSE.");
            }
            break;
        }
        case kModeOutside:
            AddError("Statement out side of IF END.");
            break;
        default:
            AddError("Unknown Mode");
            break;
        }
    }
    return int16_t(m_mode);
}
