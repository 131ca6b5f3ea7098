/*
 * Checks how a condition combines its triggers into one answer. Status triggers are put to the
 * scripted object, and AnsweringObject replies from a table and records the ids it was asked, so
 * the tests can verify both the result and which questions were put, in what order. Event triggers
 * are instead matched against a list of pending triggers. OR groups and redirects are triggers in
 * the same list that change how the ones after them are judged, so the order given to Build
 * matters.
 */
#include "tarvon/script/CAICondition.h"

#include "tests/tarvon/script/ScriptObjects.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

// These ids count as status triggers and so reach the object's answers; the event tests use id 2,
// which does not.
constexpr int16_t kT1 = 0x4001, kT2 = 0x4002, kT3 = 0x4003;

// The parameter is the size of the group: Or(2) joins the two triggers that follow it.
CAITrigger Or(int32_t count)
{
    return CAITrigger(CAITrigger::kOr, count);
}

// Works on its own copy, so the caller's trigger can still be used unnegated, as the event test
// does.
CAITrigger Negated(CAITrigger trigger)
{
    trigger.m_flags |= CAITrigger::kFlagNegated;
    return trigger;
}

CAITrigger RedirectTo(int32_t id)
{
    return CAITrigger(CAITrigger::kRedirect, CAIObjectType(0, 0, 0, 0, 0, 0, 0, id), 0);
}

CAICondition* Build(CAICondition& condition, std::initializer_list<CAITrigger> triggers)
{
    for (const CAITrigger& t : triggers)
        condition.AddTrigger(t);
    return &condition;
}

// Owns the triggers on its list: Add puts a heap copy there and the destructor deletes what is
// left, so a test may pass temporaries.
struct PendingList {
    ~PendingList()
    {
        while (!list.IsEmpty())
            delete list.RemoveHead();
    }
    void Add(const CAITrigger& t) { list.AddTail(new CAITrigger(t)); }
    CAITriggerList list;
};

} // namespace

TEST(CAIConditionTest, StatusTriggersAreAndedAndOrGroupsJudgedAfterTheirLastTrigger)
{
    // The eight passes cover every combination of the three answers. With bits = 5, t1 and t3 are
    // true and t2 is false: the OR group and the group after a plain trigger hold, while the plain
    // list and the negated one fail.
    for (int bits = 0; bits < 8; ++bits) {
        const bool t1 = bits & 1, t2 = bits & 2, t3 = bits & 4;
        // A new object for each pass starts with an empty record, so the first id asked below
        // comes from the OR group.
        AnsweringObject object;
        object.m_answers = {{kT1, t1}, {kT2, t2}, {kT3, t3}};
        PendingList pending;

        CAICondition orGroup;
        Build(orGroup, {Or(2), CAITrigger(kT1, 0), CAITrigger(kT2, 0), CAITrigger(kT3, 0)});
        EXPECT_EQ(orGroup.Hold(pending.list, &object), (t1 || t2) && t3) << bits;
        // The OR trigger is itself asked and answers false.
        EXPECT_EQ(object.m_asked.front(), CAITrigger::kOr);

        CAICondition plain;
        Build(plain, {CAITrigger(kT1, 0), CAITrigger(kT2, 0), CAITrigger(kT3, 0)});
        EXPECT_EQ(plain.Hold(pending.list, &object), t1 && t2 && t3) << bits;

        // The list ends before the group has its two triggers; the group is then judged on the one
        // it got.
        CAICondition shortGroup;
        Build(shortGroup, {Or(2), CAITrigger(kT1, 0)});
        EXPECT_EQ(shortGroup.Hold(pending.list, &object), t1) << bits;

        CAICondition groupAfterPlain;
        Build(groupAfterPlain, {CAITrigger(kT1, 0), Or(2), CAITrigger(kT2, 0), CAITrigger(kT3, 0)});
        EXPECT_EQ(groupAfterPlain.Hold(pending.list, &object), t1 && (t2 || t3)) << bits;

        CAICondition negated;
        Build(negated, {Negated(CAITrigger(kT1, 0)), CAITrigger(kT3, 0)});
        EXPECT_EQ(negated.Hold(pending.list, &object), !t1 && t3) << bits;
    }

    AnsweringObject object;
    object.m_answers = {{kT1, false}, {kT2, true}};
    PendingList pending;
    CAICondition empty;
    // With no trigger to fail, a condition holds.
    EXPECT_TRUE(empty.Hold(pending.list, &object));
    CAICondition failsEarly;
    Build(failsEarly, {CAITrigger(kT2, 0), CAITrigger(kT1, 0), CAITrigger(kT2, 0)});
    EXPECT_FALSE(failsEarly.Hold(pending.list, &object));
    EXPECT_EQ(object.m_asked, (std::vector<int16_t>{kT2, kT1}));  // nothing asked after the failure
}

TEST(CAIConditionTest, UnknownStatusTriggersAnswerFalse)
{
    // The scripted object itself knows no status trigger yet; the OR and
    // redirect ids stay false even when the evaluator comes.
    CGameAIBase object;
    PendingList pending;
    for (int16_t id : {CAITrigger::kOr, CAITrigger::kRedirect, int16_t(0x4000)}) {
        CAITrigger trigger(id, 0);
        EXPECT_FALSE(object.EvaluateStatusTrigger(trigger, pending.list)) << id;
        EXPECT_FALSE(CAICondition::TriggerHolds(trigger, pending.list, &object)) << id;
        // The lambda sets the negated flag only now, after the plain checks above, and hands back
        // the same trigger. Negation turns the false answer into true.
        EXPECT_TRUE(CAICondition::TriggerHolds(*[&] {
            trigger.m_flags = CAITrigger::kFlagNegated;
            return &trigger;
        }(), pending.list, &object)) << id;
    }
}

TEST(CAIConditionTest, EventTriggersMatchPendingTriggers)
{
    AnsweringObject object;
    const CAIObjectType enemy(255, 0, 0, 0, 0, 0, 0, 5);
    const CAIObjectType friendly(2, 0, 0, 0, 0, 0, 0, 6);
    const CAITrigger attackedByEnemy(2, CAIObjectType(200, 0, 0, 0, 0, 0, 0, -1), 0);

    PendingList none;
    PendingList fromEnemy;
    fromEnemy.Add(CAITrigger(2, enemy, 0));
    PendingList mixed;
    mixed.Add(CAITrigger(2, enemy, 0));
    mixed.Add(CAITrigger(2, friendly, 0));
    PendingList fromFriend;
    fromFriend.Add(CAITrigger(2, friendly, 0));

    // For events, negated is not the opposite of plain: it asks whether some pending trigger fails
    // to match. With an enemy's and a friend's attack both pending, both forms hold; with nothing
    // pending, neither does.
    struct Case {
        CAITriggerList* pending;
        bool plain, negated;
    } cases[] = {
        {&none.list, false, false},        // no pending triggers: every event trigger fails
        {&fromEnemy.list, true, false},
        {&mixed.list, true, true},         // one matches, one does not
        {&fromFriend.list, false, true},
    };
    for (const Case& c : cases) {
        CAITrigger plain(attackedByEnemy);
        CAITrigger negated = Negated(attackedByEnemy);
        EXPECT_EQ(CAICondition::TriggerHolds(plain, *c.pending, &object), c.plain);
        EXPECT_EQ(CAICondition::TriggerHolds(negated, *c.pending, &object), c.negated);
    }
    EXPECT_TRUE(object.m_asked.empty());  // event triggers never reach the status evaluation
}

// Redirects find their object by id, so these tests need a fixture that can register objects.
class CAIConditionRedirectTest : public ScriptGameTest {};

TEST_F(CAIConditionRedirectTest, RedirectEvaluatesTheNextTriggerOnTheNamedObject)
{
    auto* caller = Register(new AnsweringObject);
    auto* other = Register(new AnsweringObject);
    // The two objects give opposite answers, so a trigger put to the wrong one would change the
    // result: kT1 is true only on other, kT2 only on caller.
    caller->m_answers = {{kT1, false}, {kT2, true}};
    other->m_answers = {{kT1, true}, {kT2, false}};
    PendingList pending;

    CAICondition redirected;
    Build(redirected, {RedirectTo(other->m_id), CAITrigger(kT1, 0), CAITrigger(kT2, 0)});
    EXPECT_TRUE(redirected.Hold(pending.list, caller));
    EXPECT_EQ(other->m_asked, (std::vector<int16_t>{kT1}));
    EXPECT_EQ(caller->m_asked, (std::vector<int16_t>{kT2}));  // the redirect covers one trigger

    // The redirect trigger is never evaluated itself, and an object that
    // is not found makes the next trigger count as false unasked.
    caller->m_asked.clear();
    // The records grow with each Hold, so both are emptied before the next condition is judged.
    other->m_asked.clear();
    CAICondition lost;
    // The caller would answer kT2 with true, so the failure comes from the id that finds nothing,
    // not from an answer.
    Build(lost, {Or(2), RedirectTo(0x7FFF0001), CAITrigger(kT2, 0), CAITrigger(kT2, 0)});
    EXPECT_FALSE(lost.Hold(pending.list, caller));
    EXPECT_EQ(caller->m_asked, (std::vector<int16_t>{CAITrigger::kOr}));  // both skipped: the flag stays set
    EXPECT_TRUE(other->m_asked.empty());

    // Outside a group a redirect to nothing fails the condition at once.
    CAICondition alone;
    Build(alone, {RedirectTo(-1), CAITrigger(kT2, 0)});
    EXPECT_FALSE(alone.Hold(pending.list, caller));

    // Only scripted objects are found.
    auto* plainObject = Register(new CGameObject);
    plainObject->m_type = 0x30;
    CAICondition toPlain;
    // This id does belong to a registered object, so here it is the kind of object that makes the
    // redirect fail, not a missing entry.
    Build(toPlain, {RedirectTo(plainObject->m_id), CAITrigger(kT2, 0)});
    EXPECT_FALSE(toPlain.Hold(pending.list, caller));
}

TEST(CAIConditionTest, CopiesAreOwned)
{
    CAICondition condition;
    CAITrigger trigger(kT1, 3);
    trigger.m_name1 = "first";
    condition.AddTrigger(trigger);
    // Changing the original after adding it shows that the condition kept its own copy, text
    // included.
    trigger.m_int1 = 99;
    trigger.m_name1 = "changed";
    EXPECT_EQ(condition.m_triggers.GetHead()->m_int1, 3);
    EXPECT_EQ(condition.m_triggers.GetHead()->m_name1, "first");

    CAICondition other;
    other.AddTrigger(CAITrigger(kT2, 0));
    // The counts run 1, then 2 after the first copy, then 4 after copying onto itself. The
    // self-copy must stop at the triggers present when it began; following the growing tail would
    // never end.
    other.Copy(condition);  // appends
    other.Copy(other);      // appends its own triggers once
    ASSERT_EQ(other.m_triggers.GetCount(), 4);
    EXPECT_EQ(other.m_triggers.GetTail()->m_triggerId, kT1);
    // The copied trigger is a separate object, so neither condition depends on the other's list.
    EXPECT_NE(other.m_triggers.GetTail(), condition.m_triggers.GetHead());
}
