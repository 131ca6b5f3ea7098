#include "tarvon/script/CScriptCompiler.h"

#include "tarvon/script/ScriptStrings.h"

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

CScriptCompiler::~CScriptCompiler()
{
    delete m_script;
    delete m_responseSet;
    delete m_condition;
    delete m_response;
}

void CScriptCompiler::Reset()
{
    m_errors.Empty();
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
}

void CScriptCompiler::CompileResponse(const CString& source)
{
    Reset();
    m_mode = kModeResponses;
    StartResponse(100);
    CompileLines(source);
}

void CScriptCompiler::CompileScript(const CString& source)
{
    Reset();
    CompileLines(source);
}

void CScriptCompiler::CompileLines(CString source)
{
    while (!source.IsEmpty()) {
        CString line;
        if (FindText(source, "\n") >= 0) {
            line = TextBefore(source, "\n", true);
        } else {
            line = source;
            source.Empty();
        }
        ++m_lineNumber;
        ParseLine(line);
    }
}

void CScriptCompiler::AddError(const char* message)
{
    CString number;
    number.Format("%ld\n", long(m_lineNumber));
    m_errors += message;
    m_errors += " Line Number:";
    m_errors += number;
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
            m_mode = kModeLost;
        }
    } else if (StringBeforeChar(line, '#') == kResponse) {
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
