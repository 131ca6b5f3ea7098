// Reading the pieces of one statement: ids by name, parameters, signature
// classes, objects and points.
#include "tarvon/script/CScriptCompiler.h"
#include "tarvon/script/ScriptStrings.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

CString Trimmed(CString text)
{
    text.TrimLeft();
    text.TrimRight();
    return text;
}

// A decimal number as the C library's string-to-long conversion reads it
// (0 without one), kept to its low 32 bits.
int32_t DecimalValue(const CString& text)
{
    // The casts wrap instead of clamping: where long has 64 bits, 4294967295 becomes -1. Base 10
    // stops at a letter, so "0x10" reads as 0.
    return int32_t(uint32_t(std::strtol(text.GetString(), nullptr, 10)));
}

bool EndsWith(const CString& text, char c)
{
    return !text.IsEmpty() && text[text.GetLength() - 1] == c;
}

CString DropLast(const CString& text)
{
    return text.IsEmpty() ? text : text.Left(text.GetLength() - 1);
}

// The parameter types of the signature classes. A letter is that type, '*'
// any type, '!' any type but O. Every prefix of a sequence is a class too.
enum NameRule { kAnyNames, kNameArea, kOtherNames };
// count is what the caller is told and need not be the length of types: "OA" carries -1 and "SSS!"
// 5. Two entries may share the same types only if names tells them apart.
struct Signature {
    const char* types;
    int32_t cls;
    int32_t count;
    NameRule names;
};
// GetSignatureClass grows its path one character at a time, so a new sequence is reached only if
// its shorter forms are listed: "SSSO" needs "SSS", "SS" and "S".
constexpr Signature kSignatures[] = {
    {"P", 1, 1, kAnyNames},     {"PI", 2, 2, kAnyNames},    {"PII", 32, 3, kAnyNames},  {"O", 4, 1, kAnyNames},
    {"OP", 7, 2, kAnyNames},    {"OO", 8, 2, kAnyNames},    {"OI", 9, 2, kAnyNames},    {"OA", 10, -1, kAnyNames},
    {"OS", 39, 2, kAnyNames},   {"OIO", 3, 3, kAnyNames},   {"OII", 19, 3, kAnyNames},  {"OIII", 31, 4, kAnyNames},
    {"I", 6, 1, kAnyNames},     {"II", 14, 2, kAnyNames},   {"III", 36, 3, kAnyNames},  {"S", 11, 1, kAnyNames},
    {"SI", 12, 2, kAnyNames},   {"SII", 20, 3, kAnyNames},  {"SIII", 21, 4, kAnyNames}, {"SO", 15, 2, kAnyNames},
    {"SOI", 22, 3, kAnyNames},  {"SOII", 23, 4, kAnyNames}, {"SOIII", 24, 5, kAnyNames}, {"SOP", 27, 3, kAnyNames},
    {"SP", 16, 2, kAnyNames},   {"SPI", 17, 3, kAnyNames},  {"SS", 18, 2, kAnyNames},   {"SSI", 13, 3, kNameArea},
    {"SSI", 34, 3, kOtherNames}, {"SSI*", 33, 4, kNameArea}, {"SSI*", 35, 4, kOtherNames}, {"SSI**", 37, 5, kNameArea},
    {"SSI**", 40, 5, kOtherNames}, {"SSP", 26, 3, kAnyNames}, {"SSPI", 25, 4, kAnyNames}, {"SSO", 28, 3, kAnyNames},
    {"SSS", 30, 3, kAnyNames},  {"SSSO", 29, 4, kAnyNames}, {"SSS!", 41, 5, kAnyNames},
};

// An empty type, which is how the end of the parameters shows, fits no pattern, so the walk stops
// there.
bool TypeFits(char pattern, const CString& type)
{
    if (pattern == '*')
        return !type.IsEmpty();
    if (pattern == '!')
        return !type.IsEmpty() && type != "O";
    return type.GetLength() == 1 && type[0] == pattern;
}

// The sequence entry of the walked pattern (depth characters of path
// matched), given the name rule; null when none.
const Signature* FindSignature(const char* path, int depth, bool nameArea)
{
    for (const Signature& s : kSignatures)
        if (int(std::strlen(s.types)) == depth && std::strncmp(s.types, path, size_t(depth)) == 0 &&
            (s.names == kAnyNames || (s.names == kNameArea) == nameArea))
            return &s;
    return nullptr;
}

constexpr const char* kObjectLists[7] = {"EA", "GENERAL", "RACE", "CLASS", "SPECIFIC", "GENDER", "ALIGN"};

} // namespace

CString GetParameter(int n, const CString& text)
{
    CString rest = Trimmed(StringAfterChar(text, '('));
    if (rest.IsEmpty())
        return rest;
    // The last character is dropped as the closing parenthesis without a look at what it is.
    rest = DropLast(rest);
    CString parameter;
    bool exhausted = false;
    // For n = 2, "Foo(a, b)" is cut to "a, b"; the first turn takes "a" and the second, finding no
    // comma, takes " b", which is trimmed. For n = 3 exhausted is already set, so the result is
    // empty and not "b" again.
    for (int i = 1; i <= n; ++i) {
        if (exhausted)
            return CString();
        const int comma = rest.Find(',');
        if (comma < 0) {
            parameter = rest;
            exhausted = true;
        } else {
            parameter = rest.Left(comma);
            rest = rest.Mid(comma + 1);
        }
    }
    return Trimmed(parameter);
}

bool IsNotNameAreaPair(const CString& prototype)
{
    // The names behind the colons are compared, star included and in either case, so
    // "S:Name*,S:Area*" is such a pair.
    const CString first = StringAfterChar(GetParameter(1, prototype), ':');
    const CString second = StringAfterChar(GetParameter(2, prototype), ':');
    return !(first.CompareNoCase("name*") == 0 && second.CompareNoCase("area*") == 0);
}

int32_t CScriptCompiler::GetIdValue(const CString& text, const CString& listName)
{
    // A name in the list wins over its reading as a number. A word that is neither gives 0 without
    // an error, and an empty listName skips the lookup.
    if (!listName.IsEmpty()) {
        CAIIdList list(CResRef(listName.GetString()));
        CString name(text);
        if (const CAIId* entry = list.FindByName(name, 0))
            return entry->m_id;
    }
    return DecimalValue(text);
}

CString CScriptCompiler::Prototype(const CAIIdList& list, const CString& name)
{
    CString key(name);
    const CAIId* entry = list.FindByName(key, 0);
    return entry != nullptr ? entry->m_idName : CString();
}

int16_t CScriptCompiler::GetTriggerId(const CString& name)
{
    CString key(name);
    if (const CAIId* entry = m_triggerIds.FindByName(key, 0))
        return int16_t(entry->m_id);
    // The error is recorded and -1 returned, so parsing can go on after it.
    AddError(CString("Trigger:") + name + " Not found.  Check for proper brackets.");
    return -1;
}

int16_t CScriptCompiler::GetActionId(const CString& name)
{
    CString key(name);
    if (const CAIId* entry = m_actionIds.FindByName(key, 0))
        return int16_t(entry->m_id);
    AddError(CString("Action:") + name + " Not found.  Check for proper brackets.");
    return -1;
}

uint8_t CScriptCompiler::GetSpecialCaseId(const CString& name)
{
    CString key(name);
    if (const CAIId* entry = m_objectIds.FindByName(key, 0))
        return uint8_t(entry->m_id & 0xFF);
    AddError(CString("Special Case:") + name + " Not found.  Check for proper brackets.");
    // 255 is not zero, so in ParseObjectFunction an unknown name still takes up its slot.
    return 255;
}

// Walks kSignatures as a tree, one parameter type a turn. "SetValue(S:Name*,S:Area*,I:Value*)"
// goes S, SS, SSI and, as its names are the name and area pair, gives class 13 with count 3; with
// other names it gives 34. An unfit prototype gives -1 with count 0, one without parameters 5 with
// count 0.
int32_t CScriptCompiler::GetSignatureClass(const CString& prototype, int32_t* count)
{
    *count = 0;
    auto typeAt = [&prototype](int k) { return Trimmed(StringBeforeChar(GetParameter(k, prototype), ':')); };
    const CString first = typeAt(1);
    if (GetParameter(1, prototype).IsEmpty())
        return 5;
    const bool nameArea = !IsNotNameAreaPair(prototype);
    char path[8] = {};
    path[0] = first == "P" ? 'P' : first == "O" ? 'O' : first == "I" ? 'I' : 'S';
    int depth = 1;
    for (;;) {
        const CString next = typeAt(depth + 1);
        // The longer sequences this one continues with.
        char step = 0;
        bool hasLonger = false;
        for (const Signature& s : kSignatures) {
            if (int(std::strlen(s.types)) != depth + 1 || std::strncmp(s.types, path, size_t(depth)) != 0)
                continue;
            hasLonger = true;
            // The first fit in table order wins. "SSSO" and "SSS!" never compete, since '!'
            // refuses O.
            if (step == 0 && TypeFits(s.types[depth], next))
                step = s.types[depth];
        }
        if (step != 0 && depth + 1 < int(sizeof path)) {
            // The pattern character is stored, not the type itself, so that a path "SSI*" still
            // matches the start of "SSI**" on the next turn.
            path[depth++] = step;
            continue;
        }
        // A parameter is left that none of the longer sequences takes. Where no longer sequence
        // exists, as after "PII", further parameters are not looked at.
        if (hasLonger && !next.IsEmpty())
            return -1;
        const Signature* found = FindSignature(path, depth, nameArea);
        if (found == nullptr)
            return -1;
        *count = found->count;
        return found->cls;
    }
}

CAIObjectType CScriptCompiler::ParseSpecialCase(const CString& word)
{
    CAIObjectType result;
    result.m_specialCase[0] = GetSpecialCaseId(word);
    return result;
}

CAIObjectType CScriptCompiler::ParseObject(const CString& text)
{
    if (text.IsEmpty())
        return ParseSpecialCase(CString("Myself"));
    // Quote and bracket are tested before the closing parenthesis, so a quoted name that contains
    // parentheses is not taken for a function.
    if (text[0] == '"') {
        CAIObjectType result;
        result.m_name = StringBeforeChar(text.Mid(1), '"');
        return result;
    }
    if (text[0] == '[') {
        uint8_t values[7] = {};
        CString rest = text.Mid(1);
        // Fields are looked up by position: in "[2.0.3]" the 2 belongs to EA, the 0 to GENERAL and
        // the 3 to RACE, and the other four stay 0. The field that ends in ']' is the last.
        for (int k = 0; k < 7 && !rest.IsEmpty(); ++k) {
            CString part = StringBeforeChar(rest, '.');
            rest = StringAfterChar(rest, '.');
            const bool last = EndsWith(part, ']');
            if (last)
                part = DropLast(part);
            values[k] = uint8_t(GetIdValue(part, CString(kObjectLists[k])) & 0xFF);
            if (last)
                break;
        }
        return CAIObjectType(values[0], values[1], values[2], values[3], values[4], values[5], values[6], -1);
    }
    if (EndsWith(text, ')'))
        return ParseObjectFunction(text);
    return ParseSpecialCase(text);
}

// Functions nest as deep as the text says, so they are taken apart in a
// loop over positions, never by recursion or copies of the inner text: the
// names from the outside in, then the innermost object, then each
// function's id from the inside out, which gives the results of a nested
// reading.
CAIObjectType CScriptCompiler::ParseObjectFunction(const CString& text)
{
    struct Span {
        int begin, end;
    };
    // Positions into text, outermost name first. "Outer(Inner(Myself))" gives Outer and Inner and
    // leaves "Myself" as the innermost object.
    std::vector<Span> names;
    const char* chars = text.GetString();
    int begin = 0;
    int end = text.GetLength();
    bool function = true;  // the whole text is a function whatever its form
    while (function) {
        const char* paren = static_cast<const char*>(std::memchr(chars + begin, '(', size_t(end - begin)));
        if (paren == nullptr) {
            names.push_back({begin, end});
            begin = end;
        } else {
            const int at = int(paren - chars);
            names.push_back({begin, at});
            begin = at + 1;
            // end never falls below begin, which keeps the lengths passed to memchr and CString
            // from going negative. "Name()" leaves an empty range, which ParseObject reads as
            // Myself.
            end = end > begin ? end - 1 : begin;  // the closing parenthesis
        }
        function = end > begin && chars[begin] != '"' && chars[begin] != '[' && chars[end - 1] == ')';
    }
    // The loop ends only on a text that is empty, starts with a quote or bracket, or does not end
    // in ')', so ParseObject cannot come back here.
    CAIObjectType result = ParseObject(CString(chars + begin, end - begin));
    // The functions that find a free slot are read; the nesting past the
    // last slot is refused with one error, its names unread.
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        int slot = 0;
        // A zero marks a free slot. In the example above Myself holds slot 0, Inner goes to slot 1
        // and Outer to slot 2.
        while (slot < CAIObjectType::kSpecialCaseCount && result.m_specialCase[slot] != 0)
            ++slot;
        if (slot == CAIObjectType::kSpecialCaseCount) {
            AddError("Too many nested functions.");
            break;
        }
        result.m_specialCase[slot] = GetSpecialCaseId(CString(chars + it->begin, it->end - it->begin));
    }
    return result;
}

CPoint CScriptCompiler::ParsePoint(const CString& text)
{
    // The first and last characters are dropped as the brackets: "[120.-5]" splits into "120" and
    // "-5".
    const CString body = text.IsEmpty() ? CString() : text.Mid(1);
    const CString xText = StringBeforeChar(body, '.');
    const CString rest = StringAfterChar(body, '.');
    const CString yText = DropLast(rest);
    if (body.IsEmpty() || xText.IsEmpty() || rest.IsEmpty() || yText.IsEmpty() || body.Find('.') < 0) {
        AddError("Illegal Point.  Proper format: [X.Y]");
        return CPoint(0, 0);
    }
    // Each coordinate keeps its low 16 bits as a signed number: 65535 becomes -1 and 70000 becomes
    // 4464.
    return CPoint(int16_t(uint16_t(DecimalValue(xText))), int16_t(uint16_t(DecimalValue(yText))));
}
