// Compiled scripts back into source text that the compiler reads to the
// same script: names and arguments in the order and form the trigger and
// action parsers read them.
#include "pellix/base/CFile.h"
#include "pellix/base/PellixLog.h"
#include "tarvon/objects/CGameAIBase.h"
#include "tarvon/script/CScriptCompiler.h"
#include "tarvon/script/ScriptStrings.h"

namespace {

// The order matches the values array in WriteObject: the entry at index k names the list in which
// value k is looked up, so both have to change together.
constexpr const char* kObjectLists[7] = {"EA", "GENERAL", "RACE", "CLASS", "SPECIFIC", "GENDER", "ALIGN"};

// An empty text is no word. Blanks, commas, dots and parentheses are refused because they would
// split or end a parameter when the statement is read back.
bool IsWord(const CString& text)
{
    if (text.IsEmpty())
        return false;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    }
    return true;
}

// The result is empty when the parameter has no "*", and WriteIdValue then writes a plain number.
CString ListOf(const CString& prototype, int position)
{
    return StringAfterChar(GetParameter(position, prototype), '*');
}

CString Quoted(const CString& text)
{
    return CString("\"") + text + "\"";
}

// A name and area joined area first (six characters) are written name
// first, as the prototypes name them.
CString NameAreaPair(const CString& joined)
{
    // "AR0100Door" becomes "Door","AR0100". The start is held to the length, so a text of fewer
    // than six characters gives an empty name and stands whole as the area.
    return Quoted(joined.Mid(joined.GetLength() < 6 ? joined.GetLength() : 6)) + "," + Quoted(joined.Left(6));
}

// The fixed-width form: a six-character area filled with blanks, then the
// name.
CString FixedWidthPair(const CString& joined)
{
    CString area = joined.Left(6);
    // The blanks only fill the area up to six characters, so "AR01  Door" becomes "Door","AR01".
    area.TrimRight();
    return Quoted(joined.Mid(joined.GetLength() < 6 ? joined.GetLength() : 6)) + "," + Quoted(area);
}

// True when the actor has the identifiers of AnyObject, no name and no special case. ActionText
// then writes the action without an override around it.
bool IsEmptyActor(const CAIObjectType& actor)
{
    if (!actor.SameIdentifiers(CAIObjectType::AnyObject) || !actor.m_name.IsEmpty())
        return false;
    for (uint8_t special : actor.m_specialCase)
        if (special != 0)
            return false;
    return true;
}

} // namespace

// Appends the list's word for the value when that word can stand for it, and the decimal number in
// every other case: no list name, no entry, or a word that fails the test.
void CScriptCompiler::WriteIdValue(int32_t value, const CString& listName)
{
    if (!listName.IsEmpty()) {
        CAIIdList list(CResRef(listName.GetString()));
        if (const CAIId* entry = list.Find(value)) {
            // Only a word that reads back to the same value stands for it.
            CString key(entry->m_idName);
            // A word may belong to more than one entry of a list, so the name is looked up again
            // and has to lead back to the same number.
            const CAIId* back = list.FindByName(key, 0);
            if (IsWord(entry->m_idName) && back != nullptr && back->m_id == value) {
                m_text += entry->m_idName;
                return;
            }
        }
    }
    CString number;
    number.Format("%d", value);
    m_text += number;
}

void CScriptCompiler::WritePoint(const CPoint& point)
{
    CString text;
    // The coordinates are parted by a dot, as in [120.45], because a comma would end the parameter
    // in NextParameter.
    text.Format("[%d.%d]", point.x, point.y);
    m_text += text;
}

// Appends an object in one of three forms: a quoted name, seven identifier values in brackets, or
// a bare function word. The special cases are written as functions around it. A name takes
// precedence over identifier values, which are then not written.
void CScriptCompiler::WriteObject(const CAIObjectType& object)
{
    // Counts the special cases up to the first zero; slots behind that zero are not written.
    int depth = 0;
    while (depth < CAIObjectType::kSpecialCaseCount && object.m_specialCase[depth] != 0)
        ++depth;
    CString name(object.m_name);
    name.TrimLeft();
    name.TrimRight();
    const bool identifiers = !object.SameIdentifiers(CAIObjectType::AnyObject);
    // Without a name or identifier values the innermost function is a bare
    // word; otherwise every function wraps the name or identifier form.
    const int wrapped = name.IsEmpty() && !identifiers && depth > 0 ? 1 : 0;
    auto functionName = [this](uint8_t id) {
        const CAIId* entry = m_objectIds.Find(id);
        return entry != nullptr ? entry->m_head : CString();
    };
    // Slot 0 is the innermost function, so the slots are written from the highest down. The loop
    // after the object uses the same bounds, which keeps the parentheses balanced.
    for (int slot = depth - 1; slot >= wrapped; --slot)
        m_text += functionName(object.m_specialCase[slot]) + "(";
    if (wrapped) {
        m_text += functionName(object.m_specialCase[0]);
    } else if (!name.IsEmpty()) {
        m_text += Quoted(name);
    } else {
        const uint8_t values[7] = {object.m_ea,       object.m_general, object.m_race,     object.m_class,
                                   object.m_specific, object.m_gender,  object.m_alignment};
        m_text += "[";
        for (int k = 0; k < 7; ++k) {
            WriteIdValue(values[k], CString(kObjectLists[k]));
            // A dot follows each of the seven values, the last one included, so the form ends in
            // ".]".
            m_text += ".";
        }
        m_text += "]";
    }
    for (int slot = depth - 1; slot >= wrapped; --slot)
        m_text += ")";
}

// Appends one trigger line: a tab, "!" when negated, the head, the parameters in the order of the
// signature class, and a mark telling whether the trigger holds for the object. The cases mirror
// TriggerReader::Read, so a class changed in one has to change in the other.
void CScriptCompiler::WriteTrigger(const CAITrigger& trigger, CGameAIBase* object)
{
    const CAIId* entry = m_triggerIds.Find(trigger.m_triggerId);
    const CString prototype = entry != nullptr ? entry->m_idName : CString();
    int32_t count = 0;
    // An id without an entry is treated as class 5, which has no parameters; head and prototype
    // are empty then and only "()" is written.
    const int32_t cls = entry != nullptr ? GetSignatureClass(prototype, &count) : 5;
    m_text += "\t";
    if (trigger.m_flags & CAITrigger::kFlagNegated)
        m_text += "!";
    m_text += entry != nullptr ? entry->m_head : CString();
    m_text += "(";
    // The position counts the prototype's parameters from 1, objects and strings included, and
    // serves to find the list name. An integer behind one object is therefore at position 2.
    auto integer = [&](int32_t value, int position) { WriteIdValue(value, ListOf(prototype, position)); };
    switch (cls) {
    case 5:
        break;
    case 4:
        WriteObject(trigger.m_cause);
        break;
    case 6:
        integer(trigger.m_int1, 1);
        break;
    case 9:
        WriteObject(trigger.m_cause);
        m_text += ",";
        integer(trigger.m_int1, 2);
        break;
    case 14:
        integer(trigger.m_int1, 1);
        m_text += ",";
        integer(trigger.m_int2, 2);
        break;
    case 19:
    case 31:
        WriteObject(trigger.m_cause);
        m_text += ",";
        integer(trigger.m_int1, 2);
        m_text += ",";
        integer(trigger.m_int2, 3);
        if (cls == 31) {
            m_text += ",";
            integer(trigger.m_int3, 4);
        }
        break;
    case 36:
        integer(trigger.m_int1, 1);
        m_text += ",";
        integer(trigger.m_int2, 2);
        m_text += ",";
        integer(trigger.m_int3, 3);
        break;
    case 11:
        m_text += Quoted(trigger.m_name1);
        break;
    case 12:
        m_text += Quoted(trigger.m_name1) + ",";
        integer(trigger.m_int1, 2);
        break;
    case 18:
        m_text += Quoted(trigger.m_name1) + "," + Quoted(trigger.m_name2);
        break;
    case 13:
    case 33:
    case 34:
    case 35:
        // Classes 13 and 33 keep area and name joined in m_name1, while 34 and 35 keep them in two
        // fields. Either way two strings are written, which puts the first integer at position 3.
        m_text += (cls == 13 || cls == 33 ? NameAreaPair(trigger.m_name1)
                                          : Quoted(trigger.m_name1) + "," + Quoted(trigger.m_name2)) +
                  ",";
        integer(trigger.m_int1, 3);
        if (cls == 33 || cls == 35) {
            m_text += ",";
            integer(trigger.m_int2, 4);
        }
        break;
    case 15:
    case 22:
        m_text += Quoted(trigger.m_name1) + ",";
        WriteObject(trigger.m_cause);
        if (cls == 22) {
            m_text += ",";
            integer(trigger.m_int1, 3);
        }
        break;
    default:
        AddError("Parser Error: Unknown statement");
        break;
    }
    m_text += ")\t";
    CAITriggerList pending;
    // Without an object the mark is FALSE. The mark stands behind two slashes, where
    // CleanSourceLine ends a line, so it does not become part of the statement when the source is
    // read again.
    const bool holds = object != nullptr && object->EvaluateStatusTrigger(trigger, pending);
    m_text += holds ? "// <TRUE>\n" : "// <FALSE>\n";
}

// The action statement without indentation or line end.
CString CScriptCompiler::ActionText(const CAIAction& action)
{
    // The Write functions append to m_text, so it serves as scratch space here: its content is put
    // aside, the statement is built in the empty text, and the content is put back before anything
    // returns.
    const CString saved = m_text;
    m_text.Empty();
    const CAIId* entry = m_actionIds.Find(action.m_actionId);
    const CString prototype = entry != nullptr ? entry->m_idName : CString();
    int32_t count = 0;
    int32_t cls = entry != nullptr ? GetSignatureClass(prototype, &count) : 5;
    // Action 297 shares the signature of class 18 but has its two strings joined in m_name1, so it
    // gets a class of its own that splits them again.
    if (cls == 18 && action.m_actionId == 297)
        cls = 38;
    m_text += entry != nullptr ? entry->m_head : CString();
    m_text += "(";
    auto integer = [&](int32_t value, int position) { WriteIdValue(value, ListOf(prototype, position)); };
    auto comma = [this]() { m_text += ","; };
    switch (cls) {
    case 1:
        WritePoint(action.m_point);
        break;
    case 2:
    case 32:
        WritePoint(action.m_point);
        comma();
        integer(action.m_int1, 2);
        if (cls == 32) {
            comma();
            integer(action.m_int2, 3);
        }
        break;
    case 4:
        WriteObject(action.m_target);
        break;
    case 6:
        integer(action.m_int1, 1);
        break;
    case 7:
        WriteObject(action.m_target);
        comma();
        WritePoint(action.m_point);
        break;
    case 8:
        WriteObject(action.m_target);
        comma();
        WriteObject(action.m_target2);
        break;
    // These classes share a target and one integer. Class 9 ends there, 3 adds the second object,
    // 19 a second integer, and 31 a second and a third.
    case 9:
    case 3:
    case 19:
    case 31:
        WriteObject(action.m_target);
        comma();
        integer(action.m_int1, 2);
        if (cls == 3) {
            comma();
            WriteObject(action.m_target2);
        } else if (cls != 9) {
            comma();
            integer(action.m_int2, 3);
            if (cls == 31) {
                comma();
                integer(action.m_int3, 4);
            }
        }
        break;
    case 14:
    case 36:
        integer(action.m_int1, 1);
        comma();
        integer(action.m_int2, 2);
        if (cls == 36) {
            comma();
            integer(action.m_int3, 3);
        }
        break;
    case 11:
        m_text += Quoted(action.m_name1);
        break;
    // One string, followed by one integer for class 12, two for class 20 and three for class 21.
    case 12:
    case 20:
    case 21:
        m_text += Quoted(action.m_name1);
        comma();
        integer(action.m_int1, 2);
        if (cls != 12) {
            comma();
            integer(action.m_int2, 3);
        }
        if (cls == 21) {
            comma();
            integer(action.m_int3, 4);
        }
        break;
    // A string and an object, alone for class 15. Class 27 adds a point, and 22, 23 and 24 add
    // one, two and three integers, which start at position 3.
    case 15:
    case 22:
    case 23:
    case 24:
    case 27:
        m_text += Quoted(action.m_name1);
        comma();
        WriteObject(action.m_target);
        if (cls == 27) {
            comma();
            WritePoint(action.m_point);
        } else if (cls != 15) {
            comma();
            integer(action.m_int1, 3);
            if (cls != 22) {
                comma();
                integer(action.m_int2, 4);
            }
            if (cls == 24) {
                comma();
                integer(action.m_int3, 5);
            }
        }
        break;
    case 16:
    case 17:
        m_text += Quoted(action.m_name1);
        comma();
        WritePoint(action.m_point);
        if (cls == 17) {
            comma();
            integer(action.m_int1, 3);
        }
        break;
    case 25:
    case 26:
        m_text += Quoted(action.m_name1) + "," + Quoted(action.m_name2);
        comma();
        WritePoint(action.m_point);
        if (cls == 25) {
            comma();
            integer(action.m_int1, 4);
        }
        break;
    case 18:
        m_text += Quoted(action.m_name1) + "," + Quoted(action.m_name2);
        break;
    case 38:
        m_text += NameAreaPair(action.m_name1);
        break;
    // Two strings and then integers from position 3 on: one for classes 13 and 34, two for 33 and
    // 35, three for 37 and 40. The first class of each of these pairs holds its strings joined in
    // m_name1.
    case 13:
    case 33:
    case 37:
    case 34:
    case 35:
    case 40: {
        const bool pair = cls == 13 || cls == 33 || cls == 37;
        m_text += pair ? NameAreaPair(action.m_name1) : Quoted(action.m_name1) + "," + Quoted(action.m_name2);
        comma();
        integer(action.m_int1, 3);
        if (cls != 13 && cls != 34) {
            comma();
            integer(action.m_int2, 4);
        }
        if (cls == 37 || cls == 40) {
            comma();
            integer(action.m_int3, 5);
        }
        break;
    }
    case 41:
        // Each joined text is written as two strings, so the pairs take positions 1 to 4 and the
        // integer comes fifth.
        m_text += NameAreaPair(action.m_name1) + "," + NameAreaPair(action.m_name2);
        comma();
        integer(action.m_int1, 5);
        break;
    case 39:
        WriteObject(action.m_target);
        comma();
        m_text += Quoted(action.m_name1);
        break;
    case 28:
        m_text += Quoted(action.m_name1) + "," + Quoted(action.m_name2);
        comma();
        WriteObject(action.m_target);
        break;
    case 29:
    case 30:
        // The first field yields name and area and the second field a third string. Only class 29
        // has an object behind them.
        m_text += FixedWidthPair(action.m_name1) + "," + Quoted(action.m_name2);
        if (cls == 29) {
            comma();
            WriteObject(action.m_target);
        }
        break;
    // Class 5 ends here too: it has no parameters, so its statement is the head with "()".
    default:
        break;
    }
    m_text += ")";
    // The finished statement has to be copied out before the saved text replaces it.
    CString statement = m_text;
    m_text = saved;

    // An action handed to another object is written inside the first
    // override of the list.
    if (!IsEmptyActor(action.m_actor)) {
        for (POSITION pos = m_actionIds.GetEntries().GetHeadPosition(); pos != nullptr;) {
            const CAIId* candidate = m_actionIds.GetEntries().GetNext(pos);
            int32_t overrideCount = 0;
            // Class 10 marks the signature of an override, which takes an object and an action.
            // The search stops at the first such entry; when the list has none, the statement is
            // returned as it is.
            if (GetSignatureClass(candidate->m_idName, &overrideCount) != 10)
                continue;
            const CString kept = m_text;
            // WriteObject appends to m_text as well, so the text is put aside a second time to get
            // the actor alone.
            m_text.Empty();
            WriteObject(action.m_actor);
            const CString actor = m_text;
            m_text = kept;
            // For an override head H, an actor "X" and the statement A() the result is H("X",A()).
            statement = candidate->m_head + "(" + actor + "," + statement + ")";
            break;
        }
    }
    return statement;
}

void CScriptCompiler::WriteAction(const CAIAction& action)
{
    m_text += CString("\t\t") + ActionText(action) + "\n";
}

// Writes the weight as a head line, such as RESPONSE #100, and then the actions in list order,
// which is the order they have in the script.
void CScriptCompiler::WriteResponse(const CAIResponse& response)
{
    CString head;
    head.Format("\tRESPONSE #%d\n", int(response.m_weight));
    m_text += head;
    for (POSITION pos = response.m_actions.GetHeadPosition(); pos != nullptr;)
        WriteAction(*response.m_actions.GetNext(pos));
}

// Writes the triggers between IF and THEN and the responses between THEN and END. The object is
// needed only for the marks behind the triggers; a null object is allowed. A block without
// triggers has THEN directly after IF.
void CScriptCompiler::WriteBlock(const CAIConditionResponse& block, CGameAIBase* object)
{
    m_text += "IF\n";
    for (POSITION pos = block.m_condition.m_triggers.GetHeadPosition(); pos != nullptr;)
        WriteTrigger(*block.m_condition.m_triggers.GetNext(pos), object);
    m_text += "THEN\n";
    for (POSITION pos = block.m_responseSet.m_responses.GetHeadPosition(); pos != nullptr;)
        WriteResponse(*block.m_responseSet.m_responses.GetNext(pos));
    m_text += "END\n\n";
}

// Appends the blocks in list order to m_text without clearing it first, so a caller that wants
// only this script needs an empty text.
void CScriptCompiler::WriteScript(const CAIScript& script, CGameAIBase* object)
{
    for (POSITION pos = script.m_blocks.GetHeadPosition(); pos != nullptr;)
        WriteBlock(*script.m_blocks.GetNext(pos), object);
}

// Writes the script's source to a file in the folder, named after its resource with the ending
// ".qsa". False means that the resource has no name, that the file could not be created, or that
// not all bytes were written; the last two are logged.
bool CScriptCompiler::SaveSource(const CAIScript& script, const CString& folder, CGameAIBase* object)
{
    // The file name comes from data: only safe characters reach the path.
    const CString resName = script.m_resRef.GetResRefStr();
    CString name;
    for (int i = 0; i < resName.GetLength(); ++i) {
        const char c = resName[i];
        // Dots and slashes are replaced too, so "a.b/c" becomes "a_b_c" and the name cannot lead
        // out of the folder.
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                          c == '-';
        name += safe ? c : '_';
    }
    if (name.IsEmpty())
        return false;
    // A separate compiler collects the text, so m_text and the messages of this one stay as they
    // are.
    CScriptCompiler writer;
    writer.WriteScript(script, object);
    const CString path = folder + "/" + name + ".qsa";
    CFile file;
    if (!file.Open(path.GetString(), CFile::modeCreate | CFile::modeWrite)) {
        PellixLog("Script source: cannot create %s", path.GetString());
        return false;
    }
    const uint32_t length = uint32_t(writer.m_text.GetLength());
    // A short write counts as a failure. The file is closed in both cases before the result is
    // reported.
    const bool written = file.Write(writer.m_text.GetString(), length) == length;
    file.Close();
    if (!written)
        PellixLog("Script source: cannot write %s", path.GetString());
    return written;
}
