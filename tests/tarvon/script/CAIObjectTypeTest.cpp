/*
 * Checks the parts of CAIObjectType that work without a running game: the standard values,
 * copying, Matches, the EA sides, the class tables, and Decode when there is nothing to resolve.
 * The small builders set one field and leave the others at 0 with instance -1, so a table row
 * tests that field alone. In a specifier 0 means that the field is not compared. Most tests are
 * tables of cases, with the values added to the failure message.
 */
#include "tarvon/script/CAIObjectType.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

CAIObjectType Ea(uint8_t ea)
{
    return CAIObjectType(ea, 0, 0, 0, 0, 0, 0, -1);
}

CAIObjectType Class(uint8_t cls)
{
    return CAIObjectType(0, 0, 0, cls, 0, 0, 0, -1);
}

CAIObjectType Align(uint8_t align)
{
    return CAIObjectType(0, 0, 0, 0, 0, 0, align, -1);
}

// The null record leaves the special-case bytes at zero, so the name is the only thing set.
CAIObjectType Named(const char* name)
{
    return CAIObjectType(0, 0, 0, 0, 0, 0, 0, -1, nullptr, CString(name));
}

// Shows the fields in constructor order, without the special-case bytes. A long name is cut to fit
// the buffer, as snprintf never writes past the given size and ends the text with a NUL.
std::string Describe(const CAIObjectType& t)
{
    char text[96];
    std::snprintf(text, sizeof text, "(%d %d %d %d %d %d %d #%d '%s')", t.m_ea, t.m_general, t.m_race, t.m_class,
                  t.m_specific, t.m_gender, t.m_alignment, t.m_instance, t.m_name.GetString());
    return text;
}

} // namespace

TEST(CAIObjectTypeTest, StandardValuesAndCopies)
{
    const CAIObjectType& any = CAIObjectType::AnyObject;
    EXPECT_TRUE(any.SameIdentity(CAIObjectType(0, 0, 0, 0, 0, 0, 0, -1)));
    EXPECT_TRUE(CAIObjectType().SameIdentity(any));
    EXPECT_TRUE(CAIObjectType::NoObject.SameIdentity(CAIObjectType(255, 255, 255, 255, 255, 255, 255, -1)));
    // The plain type differs from NoObject in its EA of 127 and its instance of INT32_MIN.
    EXPECT_TRUE(CAIObjectType::PlainObject.SameIdentity(CAIObjectType(127, 255, 255, 255, 255, 255, 255, INT32_MIN)));
    for (const CAIObjectType* t : {&any, &CAIObjectType::NoObject, &CAIObjectType::PlainObject}) {
        EXPECT_TRUE(t->m_name.IsEmpty());
        for (uint8_t b : t->m_specialCase)
            EXPECT_EQ(b, 0);
    }

    const uint8_t special[5] = {1, 2, 3, 4, 5};
    // Every field gets a different value, so a copy that mixed up two fields would be noticed.
    CAIObjectType full(2, 3, 4, 5, 6, 7, 8, 99, special, CString("Guard"));
    EXPECT_EQ(full.GetClass(), 5);
    EXPECT_EQ(std::memcmp(full.m_specialCase, special, 5), 0);
    CAIObjectType copy(full);
    CAIObjectType assigned;
    assigned = full;
    for (const CAIObjectType* t : {&copy, &assigned}) {
        EXPECT_TRUE(t->SameIdentity(full));
        EXPECT_EQ(t->m_specific, 6);
        EXPECT_EQ(t->m_gender, 7);
        EXPECT_EQ(t->m_alignment, 8);
        EXPECT_EQ(t->m_name, "Guard");
        EXPECT_EQ(std::memcmp(t->m_specialCase, special, 5), 0);
    }
    full.m_name = "Other";  // the copies own their names
    EXPECT_EQ(copy.m_name, "Guard");
    const uint8_t zeros[5] = {};
    // Setting a record replaces all five bytes; zeros remove the old functions.
    copy.SetSpecialCase(zeros);
    EXPECT_EQ(std::memcmp(copy.m_specialCase, zeros, 5), 0);
    CAIObjectType noRecord(1, 0, 0, 0, 0, 0, 0, -1, nullptr, CString("x"));
    EXPECT_EQ(std::memcmp(noRecord.m_specialCase, zeros, 5), 0);
}

TEST(CAIObjectTypeTest, MatchesFollowsItsStepsInOrder)
{
    const CAIObjectType& any = CAIObjectType::AnyObject;
    const CAIObjectType& none = CAIObjectType::NoObject;
    const CAIObjectType& plain = CAIObjectType::PlainObject;
    CAIObjectType noneNamed(none);
    noneNamed.m_name = "Someone";
    CAIObjectType plainNamed(plain);
    plainNamed.m_name = "x";
    CAIObjectType resolved = Ea(5);
    resolved.m_instance = 77;
    // Each field is nonzero and differs from the 9 or 2 used in the failing rows, so in each of
    // those rows exactly one field decides.
    CAIObjectType fullLive(5, 2, 3, 4, 6, 1, 0x22, 9);

    // Some EA values in a specifier stand for ranges: 30 takes 30 and below, 31 takes 31 and
    // above, 199 takes 199 and below, 200 takes 200 and above. 198 takes both ends, so live 30 and
    // 200 match but 31 and 199 do not. 128 and 5 take no neighbour: live 129 fails against 128.
    struct Case {
        CAIObjectType live;
        // CLASS values can stand for groups too: 1 also takes 19 but not 2, and 206 takes 5 but
        // not 4. In ALIGN a specifier of 1 compares the low nibble, so 0x21 matches and 0x12 does
        // not, while 0x20 compares the high one. 0x11 needs both, and 0x40 is no group, as live
        // 0x41 fails against it.
        CAIObjectType spec;
        // A live plain type does not match AnyObject unless includePlain is set, though EA 127 in
        // the specifier accepts it without the flag.
        int includePlain;
        // Overrules includePlain and a specifier that names EA 127. It concerns the complete plain
        // type only: a live type with nothing but EA 127 set still matches.
        int excludePlain;
        bool expected;
    } cases[] = {
        // EA groups.
        {Ea(255), Ea(0), 0, 0, true},    {Ea(255), Ea(126), 0, 0, true},  {Ea(0), Ea(30), 0, 0, true},
        {Ea(30), Ea(30), 0, 0, true},    {Ea(31), Ea(30), 0, 0, false},   {Ea(30), Ea(31), 0, 0, false},
        {Ea(31), Ea(31), 0, 0, true},    {Ea(255), Ea(31), 0, 0, true},   {Ea(199), Ea(200), 0, 0, false},
        {Ea(200), Ea(200), 0, 0, true},  {Ea(255), Ea(200), 0, 0, true},  {Ea(199), Ea(199), 0, 0, true},
        {Ea(0), Ea(199), 0, 0, true},    {Ea(200), Ea(199), 0, 0, false}, {Ea(30), Ea(198), 0, 0, true},
        {Ea(200), Ea(198), 0, 0, true},  {Ea(31), Ea(198), 0, 0, false},  {Ea(199), Ea(198), 0, 0, false},
        {Ea(128), Ea(128), 0, 0, true},  {Ea(129), Ea(128), 0, 0, false}, {Ea(2), Ea(5), 0, 0, false},
        // Plain identifier values must be equal when set.
        {fullLive, CAIObjectType(5, 2, 3, 4, 6, 1, 0x22, -1), 0, 0, true},
        {fullLive, CAIObjectType(0, 9, 0, 0, 0, 0, 0, -1), 0, 0, false},
        {fullLive, CAIObjectType(0, 0, 9, 0, 0, 0, 0, -1), 0, 0, false},
        {fullLive, CAIObjectType(0, 0, 0, 0, 9, 0, 0, -1), 0, 0, false},
        {fullLive, CAIObjectType(0, 0, 0, 0, 0, 2, 0, -1), 0, 0, false},
        // CLASS groups.
        {Class(5), Class(206), 0, 0, true},    {Class(206), Class(206), 0, 0, true},
        {Class(4), Class(206), 0, 0, false},   {Class(150), Class(150), 0, 0, true},
        {Class(151), Class(150), 0, 0, false}, {Class(19), Class(1), 0, 0, true},
        {Class(1), Class(1), 0, 0, true},      {Class(2), Class(1), 0, 0, false},
        {Class(17), Class(202), 0, 0, true},   {Class(2), Class(202), 0, 0, false},
        {Class(20), Class(203), 0, 0, true},   {Class(18), Class(204), 0, 0, true},
        {Class(13), Class(205), 0, 0, true},   {Class(6), Class(207), 0, 0, true},
        {Class(21), Class(208), 0, 0, true},   {Class(18), Class(209), 0, 0, true},
        {Class(21), Class(11), 0, 0, true},    {Class(12), Class(208), 0, 0, false},
        // ALIGN nibbles.
        {Align(0x21), Align(1), 0, 0, true},   {Align(0x12), Align(1), 0, 0, false},
        {Align(0x33), Align(3), 0, 0, true},   {Align(0x21), Align(0x20), 0, 0, true},
        {Align(0x12), Align(0x20), 0, 0, false}, {Align(0x11), Align(0x11), 0, 0, true},
        {Align(0x12), Align(0x11), 0, 0, false}, {Align(0x40), Align(0x40), 0, 0, true},
        {Align(0x41), Align(0x40), 0, 0, false},
        // Names: spaces removed, case ignored; an empty spec name matches any.
        {Named("bigbad"), Named("Big Bad"), 0, 0, true},   {Named("BIG  BAD "), Named("bigBad"), 0, 0, true},
        {Named("bigbade"), Named("Big Bad"), 0, 0, false}, {Named("big"), Named("Big Bad"), 0, 0, false},
        {Named(""), Named(""), 0, 0, true},                {Named("anyone"), Named(""), 0, 0, true},
        {Named(""), Named("x"), 0, 0, false},
        // The instance takes no part past the first steps.
        {resolved, Ea(5), 0, 0, true}, {Ea(5), resolved, 0, 0, true},
        // A live "no object" matches only itself, whatever the names.
        {none, none, 0, 0, true},  {noneNamed, none, 0, 0, true}, {none, noneNamed, 0, 0, true},
        {none, any, 0, 0, false},  {none, Ea(255), 0, 0, false},
        // Objects still carrying the plain type.
        {plain, any, 0, 0, false}, {plain, any, 1, 0, true},  {plain, Ea(127), 0, 0, true},
        {plainNamed, any, 0, 0, false}, {plain, any, 1, 1, false}, {plain, Ea(127), 0, 1, false},
        {Ea(127), any, 0, 1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.live.Matches(c.spec, c.includePlain, c.excludePlain), c.expected)
            << "live " << Describe(c.live) << " spec " << Describe(c.spec) << " flags " << c.includePlain
            << c.excludePlain;
}

TEST(CAIObjectTypeTest, AllegianceSides)
{
    // EA up to 30 is one side, 200 and above the other, and 31 to 199 belongs to neither. So 30
    // and 200 are enemies, 31 and 200 are not, and two objects with EA 128 are not allies even
    // though their values are equal.
    struct Case {
        uint8_t a, b;
        bool enemies, allies;
    } cases[] = {
        {2, 255, true, false},  {255, 30, true, false}, {30, 200, true, false}, {31, 200, false, false},
        {0, 30, false, true},   {200, 255, false, true}, {128, 128, false, false}, {30, 31, false, false},
        {199, 5, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Ea(c.a).IsEnemyOf(Ea(c.b)), c.enemies) << int(c.a) << " " << int(c.b);
        // Enmity has to hold in both directions, so each pair is also asked the other way round.
        EXPECT_EQ(Ea(c.b).IsEnemyOf(Ea(c.a)), c.enemies) << int(c.b) << " " << int(c.a);
        EXPECT_EQ(Ea(c.a).IsAllyOf(Ea(c.b)), c.allies) << int(c.a) << " " << int(c.b);
    }
    // From 200 upwards the opposing value is 30, and for everything else it is 200, even for the
    // neutral 31, 128 and 199. Both are range values in Matches, so the result covers the whole
    // opposite side.
    const struct {
        uint8_t ea, opposing;
    } opposing[] = {{128, 200}, {200, 30}, {255, 30}, {2, 200}, {30, 200}, {31, 200}, {199, 200}};
    for (const auto& o : opposing) {
        // Every field is filled to show that only the EA is carried over: the result has zeros
        // elsewhere, instance -1 and no name.
        CAIObjectType self(o.ea, 4, 1, 2, 3, 1, 0x11, 42, nullptr, CString("me"));
        const CAIObjectType result = self.GetOpposingEAType();
        CAIObjectType expected = Ea(o.opposing);
        EXPECT_TRUE(result.SameIdentity(expected)) << int(o.ea) << " gave " << Describe(result);
        EXPECT_TRUE(result.m_name.IsEmpty());
    }
}

TEST(CAIObjectTypeTest, DualClassPairsFromTheClassFlagWord)
{
    // Each flag bit names the former class: 0x8 is 2, 0x10 is 1, 0x20 is 3, 0x40 is 4, 0x80 is 11
    // and 0x100 is 12. The current class is the other one of the pair, so class 8 with 0x20 gives
    // 2 and 3. A bit for a class outside the pair is ignored, as with 7 and 0x20. The classes 10
    // and 17 have three members and return themselves even with all six bits set (0x1F8).
    struct Case {
        uint8_t cls;
        uint32_t flags;
        uint8_t current, former;
    } cases[] = {
        {7, 0x8 | 0x10, 1, 2}, {7, 0x10, 2, 1},    {7, 0, 7, 7},         {8, 0x8, 3, 2},     {8, 0x20, 2, 3},
        {9, 0x8, 4, 2},        {9, 0x40, 2, 4},    {13, 0x10, 4, 1},     {13, 0x40, 1, 4},   {14, 0x20, 1, 3},
        {14, 0x10, 3, 1},      {15, 0x20, 4, 3},   {15, 0x40, 3, 4},     {16, 0x8, 11, 2},   {16, 0x80, 2, 11},
        {18, 0x20, 12, 3},     {18, 0x100, 3, 12}, {10, 0x1F8, 10, 10},  {17, 0x1F8, 17, 17}, {2, 0x8, 2, 2},
        {7, 0x20 | 0x100, 7, 7},
    };
    for (const Case& c : cases) {
        // No case expects 0, so an output that is not written would show up.
        uint8_t current = 0, former = 0;
        CAIObjectType::DualClassesFromFlags(c.cls, c.flags, &current, &former);
        EXPECT_EQ(current, c.current) << int(c.cls) << " flags " << c.flags;
        EXPECT_EQ(former, c.former) << int(c.cls) << " flags " << c.flags;
    }
}

TEST(CAIObjectTypeTest, ClassMembershipWithoutDualClass)
{
    struct Case {
        uint8_t cls;
        // Unused places are 0 and are skipped below, so base 0 is expected to be no member of any
        // class, not even of class 0.
        uint8_t members[4];
    } cases[] = {
        {7, {1, 2}},  {8, {2, 3}},   {9, {2, 4}},     {10, {1, 2, 4}}, {13, {1, 4}},   {14, {1, 3}},
        {15, {3, 4}}, {16, {2, 11}}, {17, {1, 2, 3}}, {18, {3, 12}},   {1, {1}},       {5, {5}},
        {19, {19}},   {21, {21}},    {0, {}},         {22, {}},        {206, {}},      {255, {}},
    };
    // Every base from 0 to 255 is tried, so an unexpected extra member is caught as well as a
    // missing one. The counter is an int because a uint8_t would wrap at 255 and never end the
    // loop.
    for (const Case& c : cases)
        for (int base = 0; base <= 255; ++base) {
            bool expected = false;
            for (uint8_t m : c.members)
                expected = expected || (m != 0 && m == base);
            EXPECT_EQ(CAIObjectType::ClassIncludes(c.cls, uint8_t(base)), expected)
                << "class " << int(c.cls) << " base " << base;
        }
}

TEST(CAIObjectTypeTest, DecodeLeavesWhatNeedsNoGame)
{
    // Already has an id, so its name is not looked up.
    CAIObjectType byId(0, 0, 0, 0, 0, 0, 0, 1234, nullptr, CString("Named"));
    // Has neither a name nor special-case functions, so its fields stay as they are.
    CAIObjectType plainIds(200, 2, 0, 0, 0, 0, 0, -1);
    for (CAIObjectType* t : {&byId, &plainIds}) {
        const CAIObjectType before(*t);
        // A null caller is acceptable here because neither specifier needs anything resolved; the
        // other kinds of specifier need a real caller.
        t->Decode(nullptr);
        EXPECT_TRUE(t->SameIdentity(before));
        EXPECT_EQ(t->m_name, before.m_name);
    }
}
