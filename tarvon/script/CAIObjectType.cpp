/*
 * Compares a live object's identifier bytes with a specifier pattern, and answers the questions of
 * side and class that follow from the same bytes. Matches is called on the live type with the
 * pattern as its argument and returns at the first field that disagrees; EA, class, alignment and
 * name go through helpers because they accept groups or loose spelling. In a pattern a 0 byte or
 * an empty name leaves that field open. Names and special cases play no part in recognising the
 * three shared constants.
 */
#include "tarvon/script/CAIObjectType.h"

#include <cstring>

const CAIObjectType CAIObjectType::AnyObject;
// Shares instance -1 with AnyObject, so only the 255 identifier bytes tell the two apart.
const CAIObjectType CAIObjectType::NoObject(255, 255, 255, 255, 255, 255, 255, -1);
const CAIObjectType CAIObjectType::PlainObject(127, 255, 255, 255, 255, 255, 255, INT32_MIN);

namespace {

// EA groups of a specifier.
constexpr uint8_t kEaAny = 0;
constexpr uint8_t kEaAnything = 126;
constexpr uint8_t kEaGoodCutoff = 30;
constexpr uint8_t kEaNotGood = 31;
constexpr uint8_t kEaNotEvil = 199;
constexpr uint8_t kEaGoodOrEvil = 198;
constexpr uint8_t kEaEvilCutoff = 200;

// s is the specifier's value and e the live one. The cutoffs belong to their groups: 30 is still
// good and 200 already evil, so a live 127 fits "not good" and "not evil" but not "good or evil".
// A value outside the groups must be equal.
bool EaMatches(uint8_t s, uint8_t e)
{
    switch (s) {
    case kEaAny:
    case kEaAnything:
        return true;
    case kEaGoodCutoff:
        return e <= kEaGoodCutoff;
    case kEaEvilCutoff:
        return e >= kEaEvilCutoff;
    case kEaNotEvil:
        return e < kEaEvilCutoff;
    case kEaGoodOrEvil:
        return e <= kEaGoodCutoff || e >= kEaEvilCutoff;
    case kEaNotGood:
        return e > kEaGoodCutoff;
    default:
        return s == e;
    }
}

// The live classes a class-group value of a specifier stands for.
bool ClassGroupMatches(uint8_t c, uint8_t k)
{
    // Matches tries plain equality first, so these lists add to it: a specifier with class 1
    // accepts live classes 1 and 19, while 202 accepts 7 because 7 has class 1 as a component.
    switch (c) {
    case 1: return k == 19;
    case 2: return k == 20;
    case 11: return k == 21;
    case 202: return k == 1 || k == 7 || k == 10 || k == 13 || k == 14 || k == 17 || k == 19;
    case 203: return k == 2 || k == 7 || k == 8 || k == 9 || k == 10 || k == 16 || k == 17 || k == 20;
    case 204: return k == 3 || k == 8 || k == 14 || k == 15 || k == 17 || k == 18;
    case 205: return k == 4 || k == 9 || k == 10 || k == 13 || k == 15;
    case 206: return k == 5;
    case 207: return k == 6;
    case 208: return k == 11 || k == 16 || k == 21;
    case 209: return k == 12 || k == 18;
    default: return false;
    }
}

bool AlignMatches(uint8_t a, uint8_t l)
{
    if (a == 0 || a == l)
        return true;
    // The low and high four bits are two separate axes, and a specifier may fix just one. A live
    // 0x12 matches 0x02 by its low half and 0x10 by its high half, but not 0x11.
    if (a >= 1 && a <= 3)
        return (l & 0x0F) == a;
    if (a == 0x10 || a == 0x20 || a == 0x30)
        return (l & 0xF0) == a;
    return false;
}

char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// Names are equal with every space removed and without regard to case.
bool NamesMatch(const CString& a, const CString& b)
{
    const char* p = a.GetString();
    const char* q = b.GetString();
    for (;;) {
        while (*p == ' ')
            ++p;
        while (*q == ' ')
            ++q;
        // Spaces are skipped before the end is tested, so trailing spaces do not count either:
        // "Iron Door" equals "IRONDOOR ". The names are equal only if both end here together.
        if (*p == '\0' || *q == '\0')
            return *p == *q;
        if (Upper(*p) != Upper(*q))
            return false;
        ++p;
        ++q;
    }
}

// One row per class that has a dual form. firstBit is tested before secondBit, and each bit
// selects its own pair of current and former class.
struct DualClassRow {
    uint8_t cls;
    uint32_t firstBit;
    uint8_t firstCurrent, firstFormer;
    uint32_t secondBit;
    uint8_t secondCurrent, secondFormer;
};

// The bit names the former class: 0x8 class 2, 0x10 class 1, 0x20 class 3,
// 0x40 class 4, 0x80 class 11, 0x100 class 12.
constexpr DualClassRow kDualClassRows[] = {
    {7, 0x8, 1, 2, 0x10, 2, 1},     {8, 0x8, 3, 2, 0x20, 2, 3},     {9, 0x8, 4, 2, 0x40, 2, 4},
    {13, 0x10, 4, 1, 0x40, 1, 4},   {14, 0x20, 1, 3, 0x10, 3, 1},   {15, 0x20, 4, 3, 0x40, 3, 4},
    {16, 0x8, 11, 2, 0x80, 2, 11},  {18, 0x20, 12, 3, 0x100, 3, 12},
};

} // namespace

CAIObjectType::CAIObjectType(uint8_t ea, uint8_t general, uint8_t race, uint8_t cls, uint8_t specific,
                             uint8_t gender, uint8_t alignment, int32_t instance)
    : m_ea(ea), m_general(general), m_race(race), m_class(cls), m_instance(instance), m_specific(specific),
      m_gender(gender), m_alignment(alignment)
{
}

CAIObjectType::CAIObjectType(uint8_t ea, uint8_t general, uint8_t race, uint8_t cls, uint8_t specific,
                             uint8_t gender, uint8_t alignment, int32_t instance, const uint8_t* specialCase,
                             const CString& name)
    : m_name(name), m_ea(ea), m_general(general), m_race(race), m_class(cls), m_instance(instance),
      m_specific(specific), m_gender(gender), m_alignment(alignment)
{
    // With a null pointer the member initialiser's five zeros stay, which Decode reads as an empty
    // chain.
    if (specialCase != nullptr)
        SetSpecialCase(specialCase);
}

void CAIObjectType::SetSpecialCase(const uint8_t* specialCase)
{
    // Reads exactly five bytes, so the source must be non-null and at least that long; a shorter
    // chain is padded with zeros.
    std::memcpy(m_specialCase, specialCase, kSpecialCaseCount);
}

bool CAIObjectType::SameIdentifiers(const CAIObjectType& other) const
{
    return m_ea == other.m_ea && m_general == other.m_general && m_race == other.m_race &&
           m_class == other.m_class && m_specific == other.m_specific && m_gender == other.m_gender &&
           m_alignment == other.m_alignment;
}

bool CAIObjectType::SameIdentity(const CAIObjectType& other) const
{
    return SameIdentifiers(other) && m_instance == other.m_instance;
}

bool CAIObjectType::Matches(const CAIObjectType& spec, int includePlain, int excludePlain) const
{
    // An object whose live type is NoObject can be found only by NoObject itself; without this
    // exit the empty specifier would match it too.
    if (SameIdentity(NoObject))
        return spec.SameIdentity(*this);
    // The instance is left out of this test, so an object keeps counting as plain whatever id its
    // live type holds.
    const bool plain = SameIdentifiers(PlainObject);
    // Only identity is compared here, so a specifier that gives nothing but a name also passes
    // over plain objects unless includePlain is set.
    if (plain && !includePlain && spec.SameIdentity(AnyObject))
        return false;
    if (plain && excludePlain)
        return false;
    if (!EaMatches(spec.m_ea, m_ea))
        return false;
    if (spec.m_general != 0 && spec.m_general != m_general)
        return false;
    if (spec.m_race != 0 && spec.m_race != m_race)
        return false;
    if (spec.m_class != 0 && spec.m_class != m_class && !ClassGroupMatches(spec.m_class, m_class))
        return false;
    if (spec.m_specific != 0 && spec.m_specific != m_specific)
        return false;
    if (spec.m_gender != 0 && spec.m_gender != m_gender)
        return false;
    if (!AlignMatches(spec.m_alignment, m_alignment))
        return false;
    if (!spec.m_name.IsEmpty() && !NamesMatch(spec.m_name, m_name))
        return false;
    return true;
}

bool CAIObjectType::IsEnemyOf(const CAIObjectType& other) const
{
    // The range 31 to 199 is on neither side: 2 and 255 are enemies, but 128 is neither enemy nor
    // ally of anything, even of another 128. An EA of 0 counts as good.
    return (m_ea <= kEaGoodCutoff && other.m_ea >= kEaEvilCutoff) ||
           (m_ea >= kEaEvilCutoff && other.m_ea <= kEaGoodCutoff);
}

bool CAIObjectType::IsAllyOf(const CAIObjectType& other) const
{
    return (m_ea <= kEaGoodCutoff && other.m_ea <= kEaGoodCutoff) ||
           (m_ea >= kEaEvilCutoff && other.m_ea >= kEaEvilCutoff);
}

CAIObjectType CAIObjectType::GetOpposingEAType() const
{
    CAIObjectType opposing(AnyObject);
    // A neutral EA such as 128 also gets 200; only 200 and above turn into 30.
    opposing.m_ea = m_ea >= kEaEvilCutoff ? kEaGoodCutoff : kEaEvilCutoff;
    return opposing;
}

void CAIObjectType::DualClassesFromFlags(uint8_t cls, uint32_t classFlags, uint8_t* currentClass,
                                         uint8_t* formerClass)
{
    *currentClass = cls;
    *formerClass = cls;
    // Example: class 7 with flag 0x8 gives current 1 and former 2, with 0x10 the reverse. If
    // neither bit is set, or the class has no row (10 and 17, for instance), both outputs stay
    // cls. No row yields its own cls as current class, and HasClass relies on that to tell a
    // dual-classed creature from others.
    for (const DualClassRow& row : kDualClassRows) {
        if (row.cls != cls)
            continue;
        if (classFlags & row.firstBit) {
            *currentClass = row.firstCurrent;
            *formerClass = row.firstFormer;
        } else if (classFlags & row.secondBit) {
            *currentClass = row.secondCurrent;
            *formerClass = row.secondFormer;
        }
        return;
    }
}

bool CAIObjectType::ClassIncludes(uint8_t cls, uint8_t c)
{
    switch (cls) {
    case 7: return c == 1 || c == 2;
    case 8: return c == 2 || c == 3;
    case 9: return c == 2 || c == 4;
    case 10: return c == 1 || c == 2 || c == 4;
    case 13: return c == 1 || c == 4;
    case 14: return c == 1 || c == 3;
    case 15: return c == 3 || c == 4;
    case 16: return c == 2 || c == 11;
    case 17: return c == 1 || c == 2 || c == 3;
    case 18: return c == 3 || c == 12;
    // Single classes count only as themselves, so 19 does not include 1 here although a specifier
    // with class 1 matches it. Values outside 1 to 21 include nothing, not even themselves.
    default: return cls >= 1 && cls <= 21 && c == cls;
    }
}
