#include "pellix/base/CRect.h"
#include "tarvon/script/CAIScript.h"
#include "tarvon/script/ScriptStrings.h"

#include "tests/support/LogCapture.h"
#include "tools/datakit/CompiledScriptWriter.h"

#include <gtest/gtest.h>

#include <string>

using datakit::CompiledAction;
using datakit::CompiledBlock;
using datakit::CompiledObject;
using datakit::CompiledResponse;
using datakit::CompiledScriptWriter;
using datakit::CompiledTrigger;

namespace {

CAIScript* ReadScript(const std::string& text, const char* name = "GUARD")
{
    CAIScript* script = new CAIScript;
    script->m_resRef = name;
    script->ReadText(CString(text.data(), int(text.size())));
    return script;
}

CAIConditionResponse* Block(const CAIScript& script, int index)
{
    POSITION pos = script.m_blocks.FindIndex(index);
    return pos == nullptr ? nullptr : script.m_blocks.GetAt(pos);
}

template <class T>
T* At(const CTypedPtrList<CPtrList, T*>& list, int index)
{
    POSITION pos = list.FindIndex(index);
    return pos == nullptr ? nullptr : list.GetAt(pos);
}

CompiledObject Named(const char* name, int ea = 0)
{
    CompiledObject object;
    object.numbers[0] = ea;
    object.name = name;
    return object;
}

} // namespace

TEST(TakeSectionTest, SplitsAtPairsOfMarkers)
{
    struct Case {
        const char* text;
        const char* section;
        const char* rest;
    } cases[] = {
        {"AB", "", "AB"},                              // shorter than the marker
        {"no marker here", "", "no marker here"},      // no marker
        {"xxOB\nafter", "after", "xxOB\nafter"},       // one marker: everything after, text unchanged
        {"OB\nmid\nOB\ntail", "mid\n", "tail"},        // two: the section and the text after the second
        {"OB\nOB\n", "", ""},                          // back to back: empty section, empty rest
        {"OB\na\nOB\nOB\nb\nOB\n", "a\n", "OB\nb\nOB\n"},  // only the first pair is taken
        {"OB\r\nx\nOB\r\n", "", "OB\r\nx\nOB\r\n"},    // a carriage return breaks the marker
    };
    for (const Case& c : cases) {
        CString text(c.text);
        EXPECT_EQ(TakeSection(text, "OB\n"), c.section) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
    }
    // A NUL byte is a byte like any other, as for the reader and TextBefore.
    const char bytes[] = "x\0OB\na\0b\nOB\ntail";
    CString text(bytes, int(sizeof bytes - 1));
    EXPECT_EQ(TakeSection(text, "OB\n"), CString("a\0b\n", 4));
    EXPECT_EQ(text, "tail");
    CString one(bytes, 8);   // one marker, after the NUL: everything after it
    EXPECT_EQ(TakeSection(one, "OB\n"), CString("a\0b", 3));
    EXPECT_EQ(one, CString(bytes, 8));
}

TEST(GetChebyshevDistanceTest, TheLargerAxisDifference)
{
    EXPECT_EQ(GetChebyshevDistance(CPoint(0, 0), CPoint(3, -7)), 7);
    EXPECT_EQ(GetChebyshevDistance(CPoint(-5, 2), CPoint(5, 1)), 10);
    EXPECT_EQ(GetChebyshevDistance(CPoint(4, 4), CPoint(4, 4)), 0);
}

TEST(CAIScriptReadTest, ReadsEveryFieldWrittenByTheWriter)
{
    CompiledTrigger see;
    see.id = 16521;  // written in decimal: the OR trigger
    see.int1 = 2;
    see.flags = 1;
    see.int2 = -3;
    see.int3 = 44;
    see.name1 = "Done";
    see.name2 = "GLOBAL";
    see.cause = Named("PLAYER1", 2);
    see.cause.numbers = {2, 4, 1, 202, 7, 1, 0x33, 10, 1, 0, 0, 0};

    CompiledAction attack;
    attack.id = 3;
    attack.actor = Named("", 0);
    attack.target = Named("WOLF");
    attack.target2.numbers[7] = 17;
    attack.int1 = 5;
    attack.x = 120;
    attack.y = 340;
    attack.int2 = 6;
    attack.int3 = 7;
    attack.name1 = "first";
    attack.name2 = "second";

    CompiledBlock block;
    block.triggers = {see, CompiledTrigger{}};
    block.responses = {CompiledResponse{30, {attack, CompiledAction{}}}, CompiledResponse{70, {}}};
    const std::string text = CompiledScriptWriter().Block(block).Block(CompiledBlock{}).Build();

    CAIScript* script = ReadScript(text);
    ASSERT_EQ(script->m_blocks.GetCount(), 2);
    const CAIConditionResponse* first = Block(*script, 0);
    ASSERT_EQ(first->m_condition.m_triggers.GetCount(), 2);
    const CAITrigger* trigger = At(first->m_condition.m_triggers, 0);
    EXPECT_EQ(trigger->m_triggerId, CAITrigger::kOr);
    EXPECT_EQ(trigger->m_int1, 2);
    EXPECT_EQ(trigger->m_flags, 1);
    EXPECT_EQ(trigger->m_int2, -3);
    EXPECT_EQ(trigger->m_int3, 44);
    EXPECT_EQ(trigger->m_name1, "Done");
    EXPECT_EQ(trigger->m_name2, "GLOBAL");
    const CAIObjectType& cause = trigger->m_cause;
    EXPECT_EQ(cause.m_ea, 2);
    EXPECT_EQ(cause.m_general, 4);
    EXPECT_EQ(cause.m_race, 1);
    EXPECT_EQ(cause.m_class, 202);
    EXPECT_EQ(cause.m_specific, 7);
    EXPECT_EQ(cause.m_gender, 1);
    EXPECT_EQ(cause.m_alignment, 0x33);
    EXPECT_EQ(cause.m_specialCase[0], 10);
    EXPECT_EQ(cause.m_specialCase[1], 1);
    EXPECT_EQ(cause.m_name, "PLAYER1");
    EXPECT_EQ(cause.m_instance, -1);

    const CAIResponseSet& set = first->m_responseSet;
    ASSERT_EQ(set.m_responses.GetCount(), 2);
    EXPECT_EQ(set.m_totalWeight, 100);  // the sum of its responses' weights
    const CAIResponse* response = At(set.m_responses, 0);
    EXPECT_EQ(response->m_weight, 30);
    ASSERT_EQ(response->m_actions.GetCount(), 2);
    const CAIAction* action = At(response->m_actions, 0);
    EXPECT_EQ(action->m_actionId, 3);
    EXPECT_EQ(action->m_actor.m_name, "");  // an empty quoted name stays empty
    EXPECT_EQ(action->m_actor.m_instance, -1);
    EXPECT_EQ(action->m_target.m_name, "WOLF");
    EXPECT_EQ(action->m_target2.m_specialCase[0], 17);
    EXPECT_EQ(action->m_int1, 5);
    EXPECT_EQ(action->m_point, CPoint(120, 340));  // second and third numbers
    EXPECT_EQ(action->m_int2, 6);                  // fourth
    EXPECT_EQ(action->m_int3, 7);
    EXPECT_EQ(action->m_name1, "first");
    EXPECT_EQ(action->m_name2, "second");
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(At(response->m_actions, i)->m_source, "GUARD");
    EXPECT_EQ(At(set.m_responses, 1)->m_actions.GetCount(), 0);

    const CAIConditionResponse* second = Block(*script, 1);
    EXPECT_EQ(second->m_condition.m_triggers.GetCount(), 0);  // an empty condition
    CAITriggerList pending;
    EXPECT_TRUE(const_cast<CAIConditionResponse*>(second)->m_condition.Hold(pending, nullptr));
    delete script;
}

TEST(CAIScriptReadTest, DamagedAndEdgeTexts)
{
    const std::string block = CompiledScriptWriter::BlockText(CompiledBlock{{}, {CompiledResponse{5, {}}}});
    struct Case {
        std::string text;
        int blocks;
        bool logged;
    } cases[] = {
        {"SC\nSC\n", 0, false},
        {"", 0, true},
        {"no script here", 0, true},
        {"SC\r\n" + block + "SC\r\n", 0, true},                // a carriage return hides the marker
        {"SC\n" + block + block + "SC\n", 2, false},
        {"SC\n" + block + "CR\nCR\n" + block + "SC\n", 1, false},  // an empty block ends the level
        {"SC\n" + block + block, 2, true},                     // no closing script marker
        {"SC\n" + block + "CR\nCO\nTR\n1 2", 2, true},          // cut in the middle of a trigger
        {"SC\nCR\nCO\nTR\n\n\n7\n\n8 OB\nOB\nTR\nCO\nCR\nSC\n", 1, true},  // line feeds between numbers; a short record
    };
    for (const Case& c : cases) {
        LogCapture log;
        CAIScript* script = ReadScript(c.text);
        EXPECT_EQ(script->m_blocks.GetCount(), c.blocks) << c.text;
        EXPECT_EQ(!log.Lines().empty(), c.logged) << c.text;
        EXPECT_LE(log.Lines().size(), 1u) << c.text;
        delete script;
    }

    CAIScript* cut = ReadScript("SC\nCR\nCO\nTR\n\n\n7\n\n8 OB\nOB\nTR\nCO\nCR\nSC\n");
    const CAITrigger* trigger = At(Block(*cut, 0)->m_condition.m_triggers, 0);
    EXPECT_EQ(trigger->m_triggerId, 7);  // numbers across line feeds
    EXPECT_EQ(trigger->m_int1, 8);
    EXPECT_EQ(trigger->m_flags, 0);  // missing numbers read as 0
    EXPECT_EQ(trigger->m_int3, 0);
    delete cut;
}

TEST(CAIResponseReadTest, WeightWithoutActions)
{
    struct Case {
        const char* text;
        int weight;
    } cases[] = {
        {"50", 50},   // shorter than a marker: the whole text is the weight
        {"100", 0},   // no marker and not shorter: weight 0
        {"7AC\n0OB\nOB\nOB\nOB\nOB\nOB\n0 0 0 0 0\"\" \"\"AC\n", 7},
        {"  -12AC\n1AC\n", -12},
    };
    for (const Case& c : cases) {
        CAIResponse response;
        response.Read(CString(c.text), CString("X"));
        EXPECT_EQ(response.m_weight, c.weight) << c.text;
    }
    CAIResponse none;
    none.Read(CString("100"), CString("X"));
    EXPECT_EQ(none.m_actions.GetCount(), 0);
}

TEST(CAIObjectTypeReadTest, RecordsShortOrLong)
{
    CAIObjectType object;
    object.m_name = "KEPT";
    object.m_instance = 9;
    object.Read(CString("1 2 3 \"\""));
    EXPECT_EQ(object.m_ea, 1);
    EXPECT_EQ(object.m_race, 3);
    EXPECT_EQ(object.m_class, 0);  // the rest read as 0
    EXPECT_EQ(object.m_name, "KEPT");  // an empty name does not replace the old one
    EXPECT_EQ(object.m_instance, -1);

    object.Read(CString("258 -1 0 0 0 0 0 0 0 0 0 300 \"NEW"));
    EXPECT_EQ(object.m_ea, 2);         // the low byte
    EXPECT_EQ(object.m_general, 255);
    EXPECT_EQ(object.m_specialCase[4], 44);
    EXPECT_EQ(object.m_name, "NEW");   // an open quote runs to the end of the text
}
