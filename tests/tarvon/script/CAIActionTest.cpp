/*
 * Checks the value types that scripts are built from: which fields each action constructor fills,
 * when a pending trigger equals a script's trigger, and how a text is cut at a character. The
 * action cases go through one helper that compares a whole action with a list of expected values,
 * so a constructor that touches a field it should leave alone fails as surely as one that forgets
 * its own. The trigger and text cases are tables run through a loop.
 */
#include "tarvon/script/CAIAction.h"
#include "tarvon/script/CAITrigger.h"
#include "tarvon/script/ScriptStrings.h"

#include <gtest/gtest.h>

namespace {

// Every field of an action compared with the defaults except those a
// constructor names.
struct Expected {
    int16_t id = 0;
    CAIObjectType target;
    int32_t int1 = 0, int2 = 0, int3 = 0;
    const char* name1 = "";
    const char* name2 = "";
    // The default action's point is (0, 0); a constructor that leaves another value there has to
    // name it, as the one-integer case does with (-1, -1).
    CPoint point{0, 0};
};

void ExpectAction(const CAIAction& a, const Expected& e, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_EQ(a.m_actionId, e.id);
    EXPECT_TRUE(a.m_actor.SameIdentity(CAIObjectType::AnyObject));
    EXPECT_TRUE(a.m_target.SameIdentity(e.target));
    // The name is compared apart from the identity, so a constructor that dropped "Ogre" would be
    // caught here.
    EXPECT_EQ(a.m_target.m_name, e.target.m_name);
    EXPECT_TRUE(a.m_target2.SameIdentity(CAIObjectType::AnyObject));
    EXPECT_EQ(a.m_int1, e.int1);
    EXPECT_EQ(a.m_int2, e.int2);
    EXPECT_EQ(a.m_int3, e.int3);
    EXPECT_EQ(a.m_name1, e.name1);
    EXPECT_EQ(a.m_name2, e.name2);
    EXPECT_EQ(a.m_point, e.point);
    EXPECT_EQ(a.m_flags, 0);
    EXPECT_TRUE(a.m_source.IsEmpty());
}

} // namespace

TEST(CAIActionTest, ConstructorsSetOnlyTheirFields)
{
    const CAIObjectType target(200, 2, 0, 0, 0, 0, 0, 31, nullptr, CString("Ogre"));
    ExpectAction(CAIAction(), Expected{}, "default");
    ExpectAction(CAIAction::NoAction, Expected{}, "no action");
    ExpectAction(CAIAction(23, CPoint(10, 20), 3, 4), Expected{.id = 23, .target = {}, .int1 = 3, .int2 = 4, .point = {10, 20}},
                 "point and two integers");
    ExpectAction(CAIAction(83, 45), Expected{.id = 83, .target = {}, .int1 = 45, .point = {-1, -1}}, "one integer");
    ExpectAction(CAIAction(3, target, 1, 2, 3), Expected{.id = 3, .target = target, .int1 = 1, .int2 = 2, .int3 = 3},
                 "target and three integers");
    ExpectAction(CAIAction(31, target, CString("SPWI101")), Expected{.id = 31, .target = target, .name1 = "SPWI101"},
                 "target and string");
    ExpectAction(CAIAction(114, CString("SPPR101"), CPoint(5, 6), 7),
                 Expected{.id = 114, .target = {}, .int1 = 7, .name1 = "SPPR101", .point = {5, 6}}, "string, point and integer");
    ExpectAction(CAIAction(110, CPoint(300, 400), 12, CString("AR0100"), CString("")),
                 Expected{.id = 110, .target = {}, .int1 = 12, .name1 = "AR0100", .point = {300, 400}}, "move to area");

    // These fields are moved off their defaults after construction, so a copy that left one out
    // would show the default instead.
    CAIAction original(3, target, 1, 2, 3);
    original.m_source = "SCRIPT";
    original.m_flags = 1;
    original.m_name2 = "two";
    CAIAction copy(original);
    EXPECT_EQ(copy.m_source, "SCRIPT");
    EXPECT_EQ(copy.m_flags, 1);
    EXPECT_EQ(copy.m_name2, "two");
    EXPECT_TRUE(copy.m_target.SameIdentity(target));
}

TEST(CAITriggerTest, PendingTriggerEqualsScriptTrigger)
{
    // The cause has EA 255, which the script's EA 200 accepts as a group and 30 does not. The
    // zeros and the -1 in the script's object types accept whatever the cause holds in those
    // places.
    const CAIObjectType enemy(255, 2, 1, 2, 0, 1, 0, 12);
    const CAITrigger pending(2, enemy, 7);
    struct Case {
        CAITrigger script;
        bool expected;
        const char* what;
    } cases[] = {
        {CAITrigger(2, 0), true, "any parameter, any cause"},
        {CAITrigger(2, 7), true, "same parameter"},
        {CAITrigger(2, 8), false, "other parameter"},
        {CAITrigger(3, 0), false, "other id"},
        {CAITrigger(2, CAIObjectType(200, 0, 0, 0, 0, 0, 0, -1), 0), true, "cause in the EA group"},
        {CAITrigger(2, CAIObjectType(30, 0, 0, 0, 0, 0, 0, -1), 0), false, "cause outside the EA group"},
        {CAITrigger(2, CAIObjectType::NoObject, 0), false, "no object"},
    };
    // The pending trigger has to stand on the left, since only the right-hand side's parameter 0
    // matches everything.
    for (const Case& c : cases)
        EXPECT_EQ(pending == c.script, c.expected) << c.what;
    // The comparison is one-sided: the script's parameter 0 is a wildcard,
    // the pending one's is not.
    EXPECT_FALSE(CAITrigger(2, 0) == CAITrigger(2, 7));

    const CAITrigger plain(0x4001, 5);
    EXPECT_TRUE(plain.IsStatusTrigger());
    EXPECT_FALSE(pending.IsStatusTrigger());
    EXPECT_TRUE(plain.m_cause.SameIdentity(CAIObjectType::AnyObject));
    // Or-ing the three fields gives 0 only if each of them is 0.
    EXPECT_EQ(plain.m_flags | plain.m_int2 | plain.m_int3, 0);
    EXPECT_TRUE(plain.m_name1.IsEmpty() && plain.m_name2.IsEmpty());
}

TEST(StringBeforeCharTest, SplitsAtTheFirstOccurrence)
{
    // The separator belongs to neither half, and later occurrences stay in the second: "a:b:c"
    // gives "a" and "b:c". Without a separator the whole text comes before and nothing after, so
    // "end(" and "end" would split alike.
    struct Case {
        const char* text;
        char ch;
        const char* before;
        const char* after;
    } cases[] = {
        {"Name(O:Object*)", '(', "Name", "O:Object*)"},
        {"a:b:c", ':', "a", "b:c"},
        {"plain", '(', "plain", ""},
        {"(lead", '(', "", "lead"},
        {"end(", '(', "end", ""},
        {"", '(', "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringBeforeChar(CString(c.text), c.ch), c.before) << c.text;
        EXPECT_EQ(StringAfterChar(CString(c.text), c.ch), c.after) << c.text;
    }
}
