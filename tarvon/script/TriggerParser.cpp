// One trigger statement of a block's trigger part into a CAITrigger.
#include "tarvon/script/CScriptCompiler.h"
#include "tarvon/script/ScriptStatement.h"
#include "tarvon/script/ScriptStrings.h"

namespace {

// Indexed from 0, so the parameter at prototype position p has the message p - 1. The highest
// index in use is 3, for the last integer of class 31.
const char* const kMissing[] = {"Missing First Parameter", "Missing Second Parameter", "Missing Third Parameter",
                                "Missing Fourth Parameter"};

// Reads the parameters of one signature class; false after a "Missing"
// message, which leaves nothing to append.
class TriggerReader {
public:
    // The arguments are copied because reading consumes them. The compiler, the trigger and the
    // prototype are held by reference and have to outlive the reader.
    TriggerReader(CScriptCompiler& compiler, CAITrigger& trigger, const CString& arguments, const CString& prototype)
        : m_compiler(compiler), m_trigger(trigger), m_arguments(arguments), m_prototype(prototype)
    {
    }

    // Chooses the reads by signature class. They have to run in source order, since Next removes
    // what it returns; Last does not remove anything and therefore comes at the end of a case.
    bool Read(int32_t cls)
    {
        switch (cls) {
        case 5:
            return true;
        case 4:
            return Object(Last(), 0);
        case 6:
            return Integers(1, 1);
        case 14:
            return Integers(1, 2);
        case 36:
            return Integers(1, 3);
        case 9:
            // The && keeps the order and stops at the first missing parameter. The object is
            // prototype position 1, so the integers start at 2.
            return Object(Next(), 0) && Integers(2, 1);
        case 19:
            return Object(Next(), 0) && Integers(2, 2);
        case 31:
            return Object(Next(), 0) && Integers(2, 3);
        case 11:
            // The closing parenthesis needs no removal here, as the text is cut at the closing
            // quote: "abc") gives abc.
            m_trigger.m_name1 = ReadStringParameter(m_arguments);
            return true;
        case 12:
            m_trigger.m_name1 = FirstName();
            m_trigger.m_int1 = Integer(Last(), 2);
            return true;
        case 18:
            m_trigger.m_name1 = FirstName();
            m_trigger.m_name2 = SecondName();
            return true;
        case 13:
        case 34:
            Names(cls == 13);
            m_trigger.m_int1 = Integer(Last(), 3);
            return true;
        case 33:
        case 35: {
            Names(cls == 33);
            // Both texts are taken before either is converted, so a missing last parameter leaves
            // the integer fields untouched.
            const CString third = Next();
            const CString fourth = Last();
            if (fourth.IsEmpty())
                return Missing(2);
            m_trigger.m_int1 = Integer(third, 3);
            m_trigger.m_int2 = Integer(fourth, 4);
            return true;
        }
        case 15:
        case 22: {
            // The string is read from the whole argument text; the object
            // starts after its first comma.
            m_trigger.m_name1 = ReadStringParameter(m_arguments);
            m_arguments = StringAfterChar(m_arguments, ',');
            if (cls == 15)
                return Object(Last(), 0);
            if (!Object(Next(), 0))
                return false;
            m_trigger.m_int1 = Integer(Last(), 3);
            return true;
        }
        default:
            // The message does not reject the trigger: true lets ParseTrigger add it with its id
            // and flags, but without parameters.
            m_compiler.AddError("Parser Error: Unknown statement");
            return true;
        }
    }

private:
    CString Next() { return NextParameter(m_arguments); }
    CString Last() const { return LastParameter(m_arguments); }
    int32_t Integer(const CString& text, int position)
    {
        return ReadIntegerParameter(m_compiler, text, m_prototype, position);
    }
    bool Missing(int index)
    {
        m_compiler.AddError(kMissing[index]);
        return false;
    }
    bool Object(const CString& text, int index)
    {
        // Only an empty text counts as missing; what a non-empty text means is left to
        // ParseObject.
        if (text.IsEmpty())
            return Missing(index);
        m_trigger.m_cause = m_compiler.ParseObject(text);
        return true;
    }
    // n integers into m_int1.., the first at prototype position first; the
    // last one is the rest of the arguments.
    bool Integers(int first, int n)
    {
        // The table has three entries, so n must not exceed 3.
        int32_t* fields[] = {&m_trigger.m_int1, &m_trigger.m_int2, &m_trigger.m_int3};
        for (int i = 0; i < n; ++i) {
            // For Integers(1, 2) and the arguments "3,7)", Next gives "3" for m_int1 and Last
            // gives "7" for m_int2, without the parenthesis.
            const CString text = i + 1 < n ? Next() : Last();
            if (text.IsEmpty())
                return Missing(first - 1 + i);
            *fields[i] = Integer(text, first + i);
        }
        return true;
    }
    CString FirstName()
    {
        const CString text = Next();
        // Unlike Missing, this only reports: reading goes on with an empty name, and the trigger
        // can still be added.
        if (text.IsEmpty())
            m_compiler.AddError("Must specify first name");
        return ReadStringParameter(text);
    }
    CString SecondName()
    {
        const CString text = Next();
        if (text.IsEmpty())
            m_compiler.AddError("Must specify second name");
        return ReadStringParameter(text);
    }
    // Name and area: joined (area first) in the first string for the
    // name-and-area classes, kept apart otherwise.
    void Names(bool joined)
    {
        const CString name = FirstName();
        const CString area = SecondName();
        if (joined) {
            // The name "Door" and the area "AR0100" are stored as "AR0100Door". The source writer
            // takes the first six characters as the area when it splits them again.
            m_trigger.m_name1 = area + name;
        } else {
            m_trigger.m_name1 = name;
            m_trigger.m_name2 = area;
        }
    }

    CScriptCompiler& m_compiler;
    CAITrigger& m_trigger;
    CString m_arguments;
    const CString& m_prototype;
};

} // namespace

// Returns 1 when the trigger was added to the current condition and -1 otherwise. The caller's
// statement loses a leading "!".
int16_t CScriptCompiler::ParseTrigger(CString& statement)
{
    CAITrigger trigger;
    bool negated = false;
    if (!statement.IsEmpty() && statement[0] == '!') {
        // The "!" has to go before the head is split off, or it would be part of the name that is
        // looked up.
        statement = statement.Mid(1);
        negated = true;
    }
    CString name, arguments;
    SplitStatementHead(statement, name, arguments);
    if (name.IsEmpty()) {
        AddError("Invalid trigger: No Opening bracket '('");
        return -1;
    }
    const int16_t id = GetTriggerId(name);
    const CString prototype = Prototype(m_triggerIds, name);
    if (id < 0)
        return -1;
    // The arguments are empty when the statement has no "(" or ends right behind it. Even a
    // trigger without parameters needs the closing parenthesis, so "Name()" passes with ")" as its
    // argument text.
    if (arguments.IsEmpty()) {
        AddError("Invalid trigger: Nothing after opening bracket '('");
        return -1;
    }
    int32_t count = 0;
    const int32_t cls = GetSignatureClass(prototype, &count);
    // This only warns; whether a parameter is really missing is decided by the reader below.
    WarnParameterCount(*this, count, statement);
    trigger.m_triggerId = id;
    if (!TriggerReader(*this, trigger, arguments, prototype).Read(cls))
        return -1;
    trigger.m_flags = negated ? CAITrigger::kFlagNegated : 0;
    // Without a current condition the statement is still parsed and its errors are reported, but
    // there is nothing to add the trigger to.
    if (m_condition == nullptr)
        return -1;
    m_condition->AddTrigger(trigger);
    return 1;
}
