// Readers of the compiled script text. They work on positions within the one
// text instead of copying the rest at every section. Compiled scripts come
// from mods and from other machines, so any text is accepted: a section
// without its closing marker is the last of its level, missing numbers read
// as 0, nothing is read past the text, and the first damage is logged once.

#include "pellix/base/PellixLog.h"
#include "tarvon/script/CAIScript.h"

#include <climits>
#include <cstring>

namespace {

// A half-open range into the script's text. It owns nothing, so the CString it was taken from must
// outlive it unchanged. The default pair of nulls counts as empty.
struct Span {
    const char* begin = nullptr;
    const char* end = nullptr;

    int Length() const { return int(end - begin); }
    bool Empty() const { return begin == end; }
};

const char* FindMarker(const Span& text, const char* marker)
{
    // Turns away the null range too, so memmem is handed real pointers. The 3 is the length of a
    // marker: two letters and a line feed.
    if (text.Length() < 3)
        return nullptr;
    const void* hit = memmem(text.begin, size_t(text.Length()), marker, 3);
    return static_cast<const char*>(hit);
}

// The methods nest as the text does, from Script down to Object. A Span passed by value leaves the
// caller's position alone; one passed by reference is moved past what was read.
class Reader {
public:
    explicit Reader(const CString& scriptName) : m_scriptName(scriptName) {}
    ~Reader()
    {
        // Each Read below uses a temporary Reader, so this runs when the whole text has been read.
        if (m_damage != nullptr)
            PellixLog("Compiled script \"%s\": %s; read as far as it goes", m_scriptName.GetString(), m_damage);
    }

    static Span Whole(const CString& text) { return {text.GetString(), text.GetString() + text.GetLength()}; }

    // The next section between two markers, consumed from text. A section
    // whose closing marker is missing takes the rest of the text.
    Span TakeSection(Span& text, const char* marker)
    {
        // Opening and closing markers are the same, so they pair up in order of appearance: from
        // "TR\n1TR\nTR\n2TR\n" the first call returns "1" and leaves "TR\n2TR\n". With no marker,
        // text stays where it was and the result is empty.
        const char* open = FindMarker(text, marker);
        if (open == nullptr)
            return {};
        Span rest{open + 3, text.end};
        const char* close = FindMarker(rest, marker);
        if (close == nullptr) {
            Damage("a section has no closing marker");
            text.begin = text.end;
            return rest;
        }
        text.begin = close + 3;
        return {rest.begin, close};
    }

    // The text before the first marker: the whole text when shorter than a
    // marker, empty when there is none.
    static Span Before(const Span& text, const char* marker)
    {
        if (text.Length() < 3)
            return text;
        const char* at = FindMarker(text, marker);
        return at == nullptr ? Span{} : Span{text.begin, at};
    }

    // A decimal number in the manner of strtol in base 10, from the start
    // of text; false (and nothing consumed) when there are no digits.
    static bool Number(Span& text, long& value)
    {
        // p runs ahead of text.begin until a digit is seen, so a lone "-" fails and stays unread.
        const char* p = text.begin;
        while (p < text.end && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
            ++p;
        bool negative = false;
        if (p < text.end && (*p == '+' || *p == '-'))
            negative = *p++ == '-';
        if (p >= text.end || *p < '0' || *p > '9')
            return false;
        unsigned long magnitude = 0;
        // A negative number may reach one more than LONG_MAX. The unsigned subtraction gets that
        // magnitude, which a long cannot hold.
        const unsigned long limit = negative ? 0UL - (unsigned long)LONG_MIN : (unsigned long)LONG_MAX;
        for (; p < text.end && *p >= '0' && *p <= '9'; ++p) {
            const unsigned long digit = unsigned(*p - '0');
            // Tested before multiplying, so the product cannot overflow. With a limit of 127, 12
            // followed by 7 passes (12 is not above 120 / 10) and gives 127; 12 followed by 8 is
            // above 119 / 10 and is held at 127. Further digits are consumed without changing it.
            magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
        }
        value = negative ? long(0UL - magnitude) : long(magnitude);
        text.begin = p;
        return true;
    }

    static long LeadingNumber(Span text)
    {
        long value = 0;
        return Number(text, value) ? value : 0;
    }

    // count numbers separated by white space; those missing read as 0.
    void Numbers(Span& text, long* values, int count, const char* record)
    {
        // "3 4" with a count of 5 gives 3, 4, 0, 0, 0. text stays where the reading stopped, so
        // quoted names behind that point can still be found.
        int i = 0;
        for (; i < count && Number(text, values[i]); ++i) {
        }
        if (i < count)
            Damage(record);
        for (; i < count; ++i)
            values[i] = 0;
    }

    // The next text between a pair of double quotes, consumed from text.
    static CString Quoted(Span& text)
    {
        // Whatever stands before the opening quote is skipped, and the empty test keeps a null
        // pointer from memchr. Without a closing quote the rest of the text is the result.
        const char* open = text.Empty() ? nullptr
                                        : static_cast<const char*>(std::memchr(text.begin, '"', size_t(text.Length())));
        if (open == nullptr) {
            text.begin = text.end;
            return CString();
        }
        const char* first = open + 1;
        const char* close = static_cast<const char*>(std::memchr(first, '"', size_t(text.end - first)));
        const char* last = close == nullptr ? text.end : close;
        text.begin = close == nullptr ? text.end : close + 1;
        return CString(first, int(last - first));
    }

    void Object(Span text, CAIObjectType& object)
    {
        long values[12];
        Numbers(text, values, 12, "an object record has fewer than twelve numbers");
        // The casts keep the low eight bits: 256 becomes 0 and -1 becomes 255.
        object.m_ea = uint8_t(values[0]);
        object.m_general = uint8_t(values[1]);
        object.m_race = uint8_t(values[2]);
        object.m_class = uint8_t(values[3]);
        object.m_specific = uint8_t(values[4]);
        object.m_gender = uint8_t(values[5]);
        object.m_alignment = uint8_t(values[6]);
        // Twelve numbers less the seven above leave five, so kSpecialCaseCount must not exceed 5.
        for (int i = 0; i < CAIObjectType::kSpecialCaseCount; ++i)
            object.m_specialCase[i] = uint8_t(values[7 + i]);
        CString name = Quoted(text);
        // An empty or missing name leaves the old one in place, unlike the numbers, which are
        // overwritten even by an empty record.
        if (!name.IsEmpty())
            object.m_name = name;
        object.m_instance = -1;
    }

    void Trigger(Span text, CAITrigger& trigger)
    {
        // Names are sought in the head alone, so a missing one is not filled from the quoted name
        // inside the object record.
        Span head = Before(text, "OB\n");
        long values[5];
        Numbers(head, values, 5, "a trigger record has fewer than five numbers");
        // The flags stand third: "7 1 0 2 3" gives id 7, m_int1 1, m_flags 0, m_int2 2 and m_int3
        // 3.
        trigger.m_triggerId = int16_t(values[0]);
        trigger.m_int1 = int32_t(values[1]);
        trigger.m_flags = int32_t(values[2]);
        trigger.m_int2 = int32_t(values[3]);
        trigger.m_int3 = int32_t(values[4]);
        trigger.m_name1 = Quoted(head);
        trigger.m_name2 = Quoted(head);
        Object(TakeSection(text, "OB\n"), trigger.m_cause);
    }

    void Condition(Span text, CAICondition& condition)
    {
        for (;;) {
            const Span section = TakeSection(text, "TR\n");
            if (section.Empty())
                break;
            CAITrigger* trigger = new CAITrigger(0, 0);
            Trigger(section, *trigger);
            // List order must be text order, since evaluation applies a kOr count to the triggers
            // that follow it.
            condition.m_triggers.AddTail(trigger);
        }
    }

    void Action(Span text, CAIAction& action)
    {
        action.m_actionId = int16_t(LeadingNumber(Before(text, "OB\n")));
        // Objects are told apart by position alone. Each call moves text past a closing marker, so
        // the numbers are read from behind the third object.
        Object(TakeSection(text, "OB\n"), action.m_actor);
        Object(TakeSection(text, "OB\n"), action.m_target);
        Object(TakeSection(text, "OB\n"), action.m_target2);
        long values[5];
        Numbers(text, values, 5, "an action record has fewer than five numbers");
        action.m_int1 = int32_t(values[0]);
        action.m_point = CPoint(int32_t(values[1]), int32_t(values[2]));
        action.m_int2 = int32_t(values[3]);
        action.m_int3 = int32_t(values[4]);
        action.m_name1 = Quoted(text);
        action.m_name2 = Quoted(text);
        action.m_source = m_scriptName;
    }

    void Response(Span text, CAIResponse& response)
    {
        response.m_weight = int16_t(LeadingNumber(Before(text, "AC\n")));
        for (;;) {
            const Span section = TakeSection(text, "AC\n");
            if (section.Empty())
                break;
            CAIAction* action = new CAIAction(CAIAction::NoAction);
            Action(section, *action);
            response.m_actions.AddTail(action);
        }
    }

    void ResponseSet(Span text, CAIResponseSet& responseSet)
    {
        for (;;) {
            const Span section = TakeSection(text, "RE\n");
            if (section.Empty())
                break;
            CAIResponse* response = new CAIResponse;
            Response(section, *response);
            responseSet.m_responses.AddTail(response);
            // Added to the total already there, as the responses are added to the list: weights 50
            // and 100 raise it by 150.
            responseSet.m_totalWeight += response->m_weight;
        }
    }

    void Block(Span text, CAIConditionResponse& block)
    {
        Condition(TakeSection(text, "CO\n"), block.m_condition);
        ResponseSet(TakeSection(text, "RS\n"), block.m_responseSet);
    }

    void Script(Span text, CAIScript& script)
    {
        // TakeSection does not report a missing opening marker, so without this test a text that
        // is no script would pass unlogged as one with no blocks.
        if (FindMarker(text, "SC\n") == nullptr) {
            Damage("the text has no script marker");
            return;
        }
        Span body = TakeSection(text, "SC\n");
        for (;;) {
            const Span section = TakeSection(body, "CR\n");
            if (section.Empty())
                break;
            CAIConditionResponse* block = new CAIConditionResponse;
            Block(section, *block);
            script.m_blocks.AddTail(block);
        }
    }

private:
    void Damage(const char* what)
    {
        // The pointer is kept, not the characters, so what must outlive the Reader, as a string
        // literal does.
        if (m_damage == nullptr)
            m_damage = what;
    }

    const CString& m_scriptName;
    const char* m_damage = nullptr;
};

const CString& NoName()
{
    // Static because a Reader keeps only a reference to its name and prints it in the destructor.
    static const CString s_none("(record)");
    return s_none;
}

} // namespace

void CAIObjectType::Read(const CString& text)
{
    // This and the other record readers expect the inside of a section, without the markers that
    // enclose it.
    Reader(NoName()).Object(Reader::Whole(text), *this);
}

void CAITrigger::Read(const CString& text)
{
    Reader(NoName()).Trigger(Reader::Whole(text), *this);
}

void CAICondition::Read(const CString& text)
{
    Reader(NoName()).Condition(Reader::Whole(text), *this);
}

void CAIAction::Read(const CString& text, const CString& scriptName)
{
    Reader(scriptName).Action(Reader::Whole(text), *this);
}

void CAIResponse::Read(const CString& text, const CString& scriptName)
{
    Reader(scriptName).Response(Reader::Whole(text), *this);
}

void CAIResponseSet::Read(const CString& text, const CString& scriptName)
{
    Reader(scriptName).ResponseSet(Reader::Whole(text), *this);
}

void CAIConditionResponse::Read(const CString& text, const CString& scriptName)
{
    Reader(scriptName).Block(Reader::Whole(text), *this);
}

void CAIScript::ReadText(const CString& text)
{
    // Script appends blocks, so the old ones must go first. A text without its script marker
    // therefore leaves the script empty.
    RemoveAllBlocks();
    const CString name = m_resRef.GetResRefStr();
    Reader(name).Script(Reader::Whole(text), *this);
}
