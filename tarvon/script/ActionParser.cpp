// One action statement of a response into a CAIAction.
#include "tarvon/script/CScriptCompiler.h"
#include "tarvon/script/ScriptStatement.h"
#include "tarvon/script/ScriptStrings.h"

namespace {

// How the reading of one class ended.
enum class Outcome {
    kRead,       // final assembly
    kTooFew,     // "Too few Parameters": the id alone
    kMissing,    // the empty object of classes 28, 29 and 39: the id -1 action
};

// Takes one statement's parameters in order and turns them into the working values that
// ParseAction copies into the action. The signature class picks the sequence of Next() and Last()
// calls, and since these use up the text, the order of the calls is the order of the parameters.
// One reader serves one statement.
class ActionReader {
public:
    ActionReader(CScriptCompiler& compiler, CString arguments, const CString& prototype)
        : m_compiler(compiler), m_arguments(arguments), m_prototype(prototype)
    {
    }

    // Reads the classes made of points, objects and integers here and passes the others to
    // ReadStrings. After kTooFew or kMissing the fields may be partly filled, and ParseAction does
    // not use them.
    Outcome Read(int32_t cls)
    {
        switch (cls) {
        case 5:
            return Outcome::kRead;
        case 1:
            m_point = m_compiler.ParsePoint(m_arguments);
            return Outcome::kRead;
        case 2:
            return Point(Next(), true) ? Int(Last(), 2, m_int1) : Outcome::kTooFew;
        case 32:
            // The && chain fixes the reading order and stops at the first empty parameter, so the
            // statement gets one "Too few Parameters" message however many are absent.
            return Point(Next(), true) && IntChecked(Next(), 2, m_int1) && IntChecked(Last(), 3, m_int2)
                       ? Outcome::kRead
                       : Outcome::kTooFew;
        case 4:
            // Empty text is not rejected here; ParseObject gets whatever is there, unlike in class
            // 7, where Object() ends the reading.
            m_target = m_compiler.ParseObject(Last());
            return Outcome::kRead;
        case 6:
            return Int(Last(), 1, m_int1);
        case 7:
            return Object(Next(), m_target) && Point(Last(), true) ? Outcome::kRead : Outcome::kTooFew;
        case 8:
            return Object(Next(), m_target) && Object(Last(), m_target2) ? Outcome::kRead : Outcome::kTooFew;
        case 9:
            return Object(Next(), m_target) && IntChecked(Last(), 2, m_int1) ? Outcome::kRead : Outcome::kTooFew;
        case 3:
            return Object(Next(), m_target) && IntChecked(Next(), 2, m_int1) && Object(Next(), m_target2)
                       ? Outcome::kRead
                       : Outcome::kTooFew;
        case 19:
            return Object(Next(), m_target) && IntChecked(Next(), 2, m_int1) && IntChecked(Last(), 3, m_int2)
                       ? Outcome::kRead
                       : Outcome::kTooFew;
        case 31:
            return Object(Next(), m_target) && IntChecked(Next(), 2, m_int1) && IntChecked(Next(), 3, m_int2) &&
                           IntChecked(Last(), 4, m_int3)
                       ? Outcome::kRead
                       : Outcome::kTooFew;
        case 14:
            return IntChecked(Next(), 1, m_int1) && IntChecked(Last(), 2, m_int2) ? Outcome::kRead : Outcome::kTooFew;
        case 36:
            return IntChecked(Next(), 1, m_int1) && IntChecked(Next(), 2, m_int2) && IntChecked(Last(), 3, m_int3)
                       ? Outcome::kRead
                       : Outcome::kTooFew;
        default:
            return ReadStrings(cls);
        }
    }

    // The working values the final assembly takes.
    CAIObjectType m_target;
    CAIObjectType m_target2;
    // For most text classes the first holds a name or file name. In the quote form with
    // m_fixedWidth set, the second is the area that goes in front of the first.
    CString m_string1, m_string2, m_string3;
    int32_t m_int1 = 0, m_int2 = 0, m_int3 = 0;
    CPoint m_point{0, 0};
    // Set by classes 29 and 30, the ones that read three quoted strings; it selects the other
    // layout of m_name1 and m_name2 in the final assembly.
    bool m_fixedWidth = false;

private:
    Outcome ReadStrings(int32_t cls)
    {
        switch (cls) {
        case 11:
            QuoteForm(1);
            return Outcome::kRead;
        case 12:
            FileName();
            return Int(Last(), 2, m_int1);
        case 20:
            FileName();
            // The result of Int() can be dropped because it is kRead in every case: a statement
            // that ends after the file name still gives an action, with both integers 0.
            Int(Next(), 2, m_int1);
            return Int(Next(), 3, m_int2);
        case 21:
            FileName();
            Int(Next(), 2, m_int1);
            Int(Next(), 3, m_int2);
            return Int(Next(), 4, m_int3);
        case 15:
            FileName();
            return Object(Last(), m_target) ? Outcome::kRead : Outcome::kTooFew;
        case 22:
            FileName();
            if (!Object(Next(), m_target))
                return Outcome::kTooFew;
            return Int(Last(), 3, m_int1);
        case 23:
            FileName();
            if (!Object(Next(), m_target))
                return Outcome::kTooFew;
            Int(Next(), 3, m_int1);
            return Int(Last(), 4, m_int2);
        case 24:
            FileName();
            if (!Object(Next(), m_target))
                return Outcome::kTooFew;
            Int(Next(), 3, m_int1);
            Int(Next(), 4, m_int2);
            return Int(Last(), 5, m_int3);
        case 27:
            FileName();
            if (!Object(Next(), m_target))
                return Outcome::kTooFew;
            // The point may be left out: with checked false, empty text goes on to ParsePoint
            // instead of ending the reading.
            Point(Last(), false);
            return Outcome::kRead;
        case 16:
            return String(Next(), m_string1) && Point(Last(), true) ? Outcome::kRead : Outcome::kTooFew;
        case 17:
            if (!String(Next(), m_string1) || !Point(Next(), true))
                return Outcome::kTooFew;
            return Int(Last(), 3, m_int1);
        case 26:
            return String(Next(), m_string1) && String(Next(), m_string2) && Point(Last(), true) ? Outcome::kRead
                                                                                                   : Outcome::kTooFew;
        case 25:
            if (!String(Next(), m_string1) || !String(Next(), m_string2) || !Point(Next(), true))
                return Outcome::kTooFew;
            return Int(Last(), 4, m_int1);
        case 18:
        case 38:
            // The two texts are stored in one of two ways: joined in m_string1 for classes 38, 13,
            // 33 and 37, apart in m_string1 and m_string2 for 18, 34, 35 and 40.
            Names(cls == 38);
            return Outcome::kRead;
        case 13:
        case 34:
            Names(cls == 13);
            return Int(Last(), 3, m_int1);
        case 33:
        case 35: {
            Names(cls == 33);
            // An empty third parameter reads as 0, while an empty fourth one ends the reading with
            // kTooFew.
            Int(Next(), 3, m_int1);
            return IntChecked(Last(), 4, m_int2) ? Outcome::kRead : Outcome::kTooFew;
        }
        case 37:
        case 40: {
            Names(cls == 37);
            Int(Next(), 3, m_int1);
            if (!IntChecked(Next(), 4, m_int2))
                return Outcome::kTooFew;
            return IntChecked(Last(), 5, m_int3) ? Outcome::kRead : Outcome::kTooFew;
        }
        case 41: {
            // Each Named() call uses up a parameter, so the four are read into locals one
            // statement at a time; inside the additions below, C++ would not fix the order of the
            // calls.
            const CString name1 = Named(Next(), "Must specify first name");
            const CString area1 = Named(Next(), "Must specify first area");
            const CString name2 = Named(Next(), "Must specify second name");
            const CString area2 = Named(Next(), "Must specify second area");
            m_string1 = area1 + name1;
            m_string2 = area2 + name2;
            return Int(Last(), 5, m_int1);
        }
        case 39: {
            const CString object = Next();
            if (object.IsEmpty()) {
                m_compiler.AddError("Missing First Param");
                return Outcome::kMissing;
            }
            m_target = m_compiler.ParseObject(object);
            m_string1 = Named(Next(), "Must specify first name");
            return Outcome::kRead;
        }
        case 28:
        case 29: {
            // The strings stand before the object in this form, so the object is the text
            // QuoteForm returns after two strings (class 28) or three (class 29).
            const CString object = QuoteForm(cls == 28 ? 2 : 3);
            if (object.IsEmpty()) {
                m_compiler.AddError("Missing First Parameter");
                return Outcome::kMissing;
            }
            m_target = m_compiler.ParseObject(object);
            m_fixedWidth = cls == 29;
            return Outcome::kRead;
        }
        case 30:
            // No object is read after the three strings: the returned text is dropped and m_target
            // keeps its default.
            QuoteForm(3);
            m_fixedWidth = true;
            return Outcome::kRead;
        default:
            return Outcome::kRead;
        }
    }

    CString Next() { return NextParameter(m_arguments); }
    CString Last()
    {
        // The last parameter takes everything still unread, commas included, and leaves nothing
        // for a later call.
        CString all = m_arguments;
        m_arguments.Empty();
        return all;
    }

    void TooFew() { m_compiler.AddError("Too few Parameters"); }

    bool Object(const CString& text, CAIObjectType& out)
    {
        if (text.IsEmpty()) {
            TooFew();
            return false;
        }
        out = m_compiler.ParseObject(text);
        return true;
    }
    bool Point(const CString& text, bool checked)
    {
        // The check is optional because class 27 accepts a statement without its point.
        if (checked && text.IsEmpty()) {
            TooFew();
            return false;
        }
        m_point = m_compiler.ParsePoint(text);
        return true;
    }
    // An integer whose empty text reads as 0.
    Outcome Int(const CString& text, int position, int32_t& out)
    {
        // The position counts the statement's parameters from 1: in class 41 four texts come
        // first, so its integer is number 5. The fixed kRead result lets a case end with this
        // call.
        out = ReadIntegerParameter(m_compiler, text, m_prototype, position);
        return Outcome::kRead;
    }
    bool IntChecked(const CString& text, int position, int32_t& out)
    {
        if (text.IsEmpty()) {
            TooFew();
            return false;
        }
        Int(text, position, out);
        return true;
    }
    bool String(const CString& text, CString& out)
    {
        if (text.IsEmpty()) {
            TooFew();
            return false;
        }
        out = ReadStringParameter(text);
        return true;
    }
    CString Named(const CString& text, const char* message)
    {
        // A missing text is reported but does not stop the reading, unlike in String(), so the
        // action is still assembled with its other parameters.
        if (text.IsEmpty())
            m_compiler.AddError(message);
        return ReadStringParameter(text);
    }
    void FileName() { m_string1 = Named(Next(), "Must specify file name"); }
    // Name and area, joined (area first) for the name-and-area classes.
    void Names(bool joined)
    {
        const CString name = Named(Next(), "Must specify first name");
        const CString area = Named(Next(), "Must specify second name");
        if (joined) {
            m_string1 = area + name;
        } else {
            m_string1 = name;
            m_string2 = area;
        }
    }

    // Reads n strings in the quote form into the working strings; returns
    // the text after the comma that follows the last one.
    CString QuoteForm(int n)
    {
        // The scan goes by position and does not shorten m_arguments, so callers must take the
        // rest from the return value and not from Next() or Last().
        const CString& a = m_arguments;
        const int length = a.GetLength();
        CString* strings[] = {&m_string1, &m_string2, &m_string3};
        // Gives the position of the next quote, or the length when there is none, so an unclosed
        // string runs to the end of the text.
        auto quoteFrom = [&a, length](int from) {
            const int at = from < length ? a.Find('"', from) : -1;
            return at < 0 ? length : at;
        };
        // Index 0 is taken to be the opening quote and skipped. For "ab","cd",X the first string
        // starts at 1 and ends at the quote at 3; the comma at 4 and the quote at 5 put the second
        // at 6 to 7; the comma at 9 makes X the returned text.
        int start = length > 0 ? 1 : 0;
        *strings[0] = a.Mid(start, quoteFrom(start) - start);
        for (int i = 1; i < n; ++i) {
            const int comma = start < length ? a.Find(',', start) : -1;
            if (comma < 0) {
                // Without a further comma this string and all later ones become empty; no message
                // is given for them.
                start = length;
            } else {
                start = quoteFrom(comma + 1);
                // Steps over the opening quote, but not past the end when no quote was found,
                // which keeps the lengths given to Mid() from going negative.
                start = start < length ? start + 1 : length;
            }
            *strings[i] = a.Mid(start, quoteFrom(start) - start);
        }
        const int comma = start < length ? a.Find(',', start) : -1;
        return comma < 0 ? CString() : a.Mid(comma + 1);
    }

    CScriptCompiler& m_compiler;
    CString m_arguments;
    // Held by reference, so the prototype must outlive the reader, as the local in ParseAction
    // does.
    const CString& m_prototype;
};

// The action of classes 28, 29 and 39 whose object is missing.
CAIAction MissingObjectAction()
{
    // The id -1 and the point (-1, -1) tell this action from a default one, which has id 0 and the
    // point (0, 0).
    CAIAction action(-1, CPoint(-1, -1), 0, -1);
    return action;
}

CString FixedWidthArea(const CString& area)
{
    // Cuts or pads with blanks to exactly six characters, so that in the joined m_name1 the name
    // starts at index 6: "AB12" gains two blanks, and "AB12345" becomes "AB1234".
    CString six = area.Left(6);
    while (six.GetLength() < 6)
        six += ' ';
    return six;
}

} // namespace

// Overrides carry a whole statement; they are peeled off in a loop, never
// by recursion, keeping the outermost override's object as the actor and
// the messages in the order a nested reading gives them.
CAIAction CScriptCompiler::ParseAction(const CString& text)
{
    CString statement(text);
    bool overridden = false;
    CAIObjectType actor;
    // The loop sits in a lambda so that each of its returns, failures included, passes through the
    // override step after it.
    CAIAction result = [&]() -> CAIAction {
        for (;;) {
            // Made anew on each pass, so nothing of an enclosing override's action carries over
            // into the inner one.
            CAIAction action;
            CString name, arguments;
            SplitStatementHead(statement, name, arguments);
            if (name.IsEmpty()) {
                AddError("Invalid action: No Opening bracket '('");
                return action;
            }
            action.m_actionId = GetActionId(name);
            const CString prototype = Prototype(m_actionIds, name);
            // A fresh action is returned instead of the one just filled, so the negative id is not
            // passed on and the caller sees id 0.
            if (action.m_actionId < 0)
                return CAIAction();
            if (arguments.IsEmpty()) {
                AddError("Invalid action: Nothing after opening bracket '('");
                return action;
            }
            // Drops the closing bracket. In an override this is the outer bracket, so the inner
            // statement keeps its own: "A,g(1))" becomes "A,g(1)", and g(1) is read next.
            arguments = arguments.Left(arguments.GetLength() - 1);
            int32_t count = 0;
            int32_t cls = GetSignatureClass(prototype, &count);
            // Action 297 has the signature of class 18 but needs its two texts joined, area first,
            // which is what class 38 does.
            if (cls == 18 && action.m_actionId == 297)
                cls = 38;
            WarnParameterCount(*this, count, statement);

            if (cls == 10) {
                const CString object = StringBeforeChar(arguments, ',');
                if (object.IsEmpty()) {
                    AddError("Too few Parameters");
                    return action;
                }
                // Inner override objects are parsed too, although only the outermost one is kept,
                // so that ParseObject can still report on them.
                const CAIObjectType parsed = ParseObject(object);
                statement = StringAfterChar(arguments, ',');
                if (statement.IsEmpty()) {
                    AddError("Too few Parameters");
                    return action;
                }
                // The first pass sees the outermost override. With A around B around a plain
                // action, A becomes the actor and B is passed over here.
                if (!overridden) {
                    overridden = true;
                    actor = parsed;
                }
                continue;
            }

            ActionReader reader(*this, arguments, prototype);
            // An unknown class is reported but still assembled: the action keeps its id and takes
            // the reader's untouched defaults, zeros and empty texts.
            if (cls < 1 || cls > 41) {
                AddError(CString("Unknown Action:") + name);
            } else {
                switch (reader.Read(cls)) {
                case Outcome::kTooFew:
                    // Only the id is set at this point; parameters read before the missing one are
                    // dropped with the reader.
                    return action;
                case Outcome::kMissing:
                    return MissingObjectAction();
                case Outcome::kRead:
                    break;
                }
            }
            action.m_source = m_sourceName;
            action.m_target = reader.m_target;
            action.m_target2 = reader.m_target2;
            action.m_point = reader.m_point;
            action.m_int1 = reader.m_int1;
            action.m_int2 = reader.m_int2;
            action.m_int3 = reader.m_int3;
            if (reader.m_fixedWidth) {
                // The area goes first at its fixed width and the third string takes m_name2,
                // because area and name already share m_name1.
                action.m_name1 = FixedWidthArea(reader.m_string2) + reader.m_string1;
                action.m_name2 = reader.m_string3;
            } else {
                action.m_name1 = reader.m_string1;
                action.m_name2 = reader.m_string2;
            }
            return action;
        }
    }();
    // Applies to whatever the loop returned, so an action that failed inside an override also
    // carries the actor and the source name.
    if (overridden) {
        result.m_source = m_sourceName;
        result.m_actor = actor;
    }
    return result;
}
