/*
 * Tests the script compiler from single text helpers up to whole compiles. Lines are cleaned, cut
 * at line feeds and fed to a mode machine that collects triggers, responses and blocks in
 * m_script, while errors gather with their line numbers. The tests read the finished blocks, the
 * parts still held by the compiler and the error text. CompileCondition and CompileResponse differ
 * in the mode they start in, which decides what the first line may be. The last test measures heap
 * use as the text grows.
 */
#include "tarvon/script/CScriptCompiler.h"

#include "tarvon/script/ScriptStrings.h"
#include "tests/support/AllocationMeter.h"
#include "tests/tarvon/script/CompilerFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Flattens the triggers of a condition into their ids in list order, so one comparison checks
// number, order and identity together.
std::vector<int> TriggerIds(const CAICondition& condition)
{
    std::vector<int> ids;
    for (POSITION pos = condition.m_triggers.GetHeadPosition(); pos != nullptr;)
        ids.push_back(condition.m_triggers.GetNext(pos)->m_triggerId);
    return ids;
}

} // namespace

TEST(CleanSourceLineTest, KeepsTheScriptCharactersAndStopsAtAComment)
{
    // Blanks are dropped even between quotes, so "x y" becomes "xy". Colon, semicolon, tab and
    // carriage return go as well, while a lone slash stays.
    struct Case {
        const char* line;
        const char* cleaned;
    } cases[] = {
        {"  See( [PC.0.HUMAN] ) \r", "See([PC.0.HUMAN])"},
        {"Global(\"x y\",\"GLOBAL\",1) // set below", "Global(\"xy\",\"GLOBAL\",1)"},
        {"RESPONSE #70", "RESPONSE#70"},
        {"// only a comment", ""},
        {"a/b_c-d*e!f#g:h;i\ttab", "a/b_c-d*e!f#ghitab"},
        {"x/ /y//z", "x//y"},  // the blank goes, but the slashes were not adjacent in the line
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CleanSourceLine(CString(c.line)), c.cleaned) << c.line;
}

TEST(TextBeforeTest, CutsAtTheMarker)
{
    // With true the call also removes the piece and its marker from the text, so "one\ntwo\n"
    // shrinks to "two\n". With false the text is left as it was.
    CString text("one\ntwo\n");
    EXPECT_EQ(TextBefore(text, "\n", true), "one");
    EXPECT_EQ(text, "two\n");
    EXPECT_EQ(TextBefore(text, "\n", false), "two");
    EXPECT_EQ(text, "two\n");
    CString none("abc");
    EXPECT_EQ(TextBefore(none, "\n", true), "");  // marker absent: empty
    EXPECT_EQ(none, "abc");
    CString shorter("a");
    EXPECT_EQ(TextBefore(shorter, "abc", true), "a");  // shorter than the marker: the whole text
}

class CScriptCompilerTest : public CompilerTest {};

TEST_F(CScriptCompilerTest, ModesFollowTheStateTable)
{
    // What follows an error depends on the keyword. A second IF or an early RESPONSE keeps the
    // trigger mode, so the lines after it still parse. A second THEN loses the mode, and
    // statements then report Unknown Mode. Keywords are case-sensitive: "if" outside a block
    // counts as a statement.
    struct Case {
        std::vector<const char*> lines;
        const char* errors;
    } cases[] = {
        {{"IF", "IF", "True()", "THEN", "RESPONSE #100", "END"},
         "Can not nest IF statements. Check for missing END. Line Number:2\n"},
        {{"IF", "True()", "END"}, "Misplaced END. Line Number:3\n"},
        {{"IF", "True()", "RESPONSE #5", "THEN", "END"}, "Misplaced RESPONSE. Line Number:3\n"},
        {{"RESPONSE #5", "END", "True()", "if"},
         "Misplaced RESPONSE. Line Number:1\nMisplaced END. Line Number:2\n"
         "Statement out side of IF END. Line Number:3\nStatement out side of IF END. Line Number:4\n"},
        {{"IF", "THEN", "THEN", "True()", "IF", "THEN", "RESPONSE #1", "END", "True()"},
         "Misplaced THEN. Line Number:3\nUnknown Mode Line Number:4\n"
         "Can not nest IF statements. Check for missing END. Line Number:5\nMisplaced THEN. Line Number:6\n"
         "Misplaced RESPONSE. Line Number:7\nMisplaced END. Line Number:8\nUnknown Mode Line Number:9\n"},
        {{"", "", "THEN"}, "Misplaced THEN. Line Number:3\n"},
        {{"// a comment", "   ", "IF", "True() // holds", "THEN", "END"}, ""},
    };
    for (const Case& c : cases) {
        // Clears errors, line number and script, so each case is judged alone and the block count
        // after the loop belongs to the last case.
        m_compiler->Reset();
        std::vector<int> modes;
        for (const char* line : c.lines) {
            ++m_compiler->m_lineNumber;
            modes.push_back(m_compiler->ParseLine(CString(line)));
        }
        EXPECT_EQ(Errors(), c.errors) << c.lines.front();
        EXPECT_EQ(modes.back(), m_compiler->m_mode);
    }
    // The block of the comment case was read whole.
    ASSERT_EQ(m_compiler->m_script->m_blocks.GetCount(), 1);
    EXPECT_EQ(TriggerIds(m_compiler->m_script->m_blocks.GetHead()->m_condition), std::vector<int>{0x4000});
}

TEST_F(CScriptCompilerTest, CompileConditionStartsInsideTheTriggerPart)
{
    // The compile begins as if an IF had been read, so the leading IF is reported as nested. The
    // mode survives, and the first block is still read whole.
    m_compiler->CompileCondition(CString("IF\nTrue()\nTHEN\nRESPONSE #100\nEND\nIF\nSee(Myself) // seen\nTHEN\n"
                                         "RESPONSE #70\nRESPONSE #abc\nEND\n"));
    EXPECT_EQ(Errors(), "Can not nest IF statements. Check for missing END. Line Number:1\n");
    ASSERT_EQ(m_compiler->m_script->m_blocks.GetCount(), 2);
    const CAIConditionResponse* first = m_compiler->m_script->m_blocks.GetHead();
    EXPECT_EQ(TriggerIds(first->m_condition), std::vector<int>{0x4000});
    EXPECT_EQ(first->m_responseSet.m_responses.GetCount(), 1);
    EXPECT_EQ(first->m_responseSet.m_responses.GetHead()->m_weight, 100);
    const CAIConditionResponse* second = m_compiler->m_script->m_blocks.GetTail();
    EXPECT_EQ(TriggerIds(second->m_condition), std::vector<int>{2});
    ASSERT_EQ(second->m_responseSet.m_responses.GetCount(), 2);
    EXPECT_EQ(second->m_responseSet.m_responses.GetHead()->m_weight, 70);
    EXPECT_EQ(second->m_responseSet.m_responses.GetTail()->m_weight, 0);  // letters read as 0
    // 70 from the first response plus 0 from the unreadable weight.
    EXPECT_EQ(second->m_responseSet.m_totalWeight, 70);
    // The condition of the last block stays until the next IF.
    ASSERT_NE(m_compiler->m_condition, nullptr);
    EXPECT_EQ(TriggerIds(*m_compiler->m_condition), std::vector<int>{2});

    // A reused compiler counts its lines from 1 again.
    m_compiler->CompileCondition(CString("True()\nTHEN\nTHEN"));
    EXPECT_EQ(Errors(), "Misplaced THEN. Line Number:3\n");
    // The blocks of the earlier compile are gone, and without an END no new one is finished.
    EXPECT_EQ(m_compiler->m_script->m_blocks.GetCount(), 0);
}

TEST_F(CScriptCompilerTest, LinesAreCutOverEveryByte)
{
    // A NUL byte before a line feed ends neither the line nor the text.
    const std::string source("True()\nSee(My\0\0self)\nTHEN\nRESPONSE #3\nEND\n", 42);
    // The length is passed because a C string would end at the first NUL, after 13 of the 42
    // bytes.
    m_compiler->CompileCondition(CString(source.data(), int(source.size())));
    EXPECT_EQ(Errors(), "");
    // Five line feeds give five lines; the one that ends the text does not open a sixth.
    EXPECT_EQ(m_compiler->m_lineNumber, 5);
    ASSERT_EQ(m_compiler->m_script->m_blocks.GetCount(), 1);
    EXPECT_EQ(TriggerIds(m_compiler->m_script->m_blocks.GetHead()->m_condition), (std::vector<int>{0x4000, 2}));
}

TEST_F(CScriptCompilerTest, CompileResponseStartsInsideAResponse)
{
    // No THEN is needed before RESPONSE here, since the compile already starts past it. The 40
    // takes the place of the starting weight of 100.
    m_compiler->CompileResponse(CString("RESPONSE #40\nEND\n"));
    EXPECT_EQ(Errors(), "");
    // Without a response set the END finishes nothing.
    EXPECT_EQ(m_compiler->m_script->m_blocks.GetCount(), 0);
    ASSERT_NE(m_compiler->m_response, nullptr);
    EXPECT_EQ(m_compiler->m_response->m_weight, 40);
    EXPECT_EQ(m_compiler->m_mode, CScriptCompiler::kModeOutside);

    // An empty text shows the bare starting state: a response of weight 100, with no condition and
    // no response set left from a compile before.
    m_compiler->CompileResponse(CString(""));
    ASSERT_NE(m_compiler->m_response, nullptr);
    EXPECT_EQ(m_compiler->m_response->m_weight, 100);
    EXPECT_EQ(m_compiler->m_condition, nullptr);
    EXPECT_EQ(m_compiler->m_responseSet, nullptr);
}

TEST_F(CScriptCompilerTest, ErrorTextWritesAMessageTenTimesAndCountsTheRest)
{
    // The second THEN loses the mode; every later line repeats one message.
    std::string source = "THEN\nTHEN\n";
    for (int i = 0; i < 30; ++i)
        source += "True()\n";
    m_compiler->CompileCondition(CString(source.c_str()));
    std::string expected = "Misplaced THEN. Line Number:2\n";
    for (int line = 3; line <= 12; ++line)
        expected += "Unknown Mode Line Number:" + std::to_string(line) + "\n";
    expected += "Unknown Mode (and 20 more)\n";
    EXPECT_EQ(Errors(), expected);

    // The counts start again with the next compile.
    m_compiler->CompileCondition(CString("THEN\nTHEN\nTrue()"));
    EXPECT_EQ(Errors(), "Misplaced THEN. Line Number:2\nUnknown Mode Line Number:3\n");
}

TEST_F(CScriptCompilerTest, ErrorTextHoldsAHundredLinesAndCountsTheRest)
{
    std::string source;
    // Each name differs, so each message is new and the limit of ten for a repeated message does
    // not apply. That leaves the limit of 100 lines: 130 unknown triggers and one misplaced THEN
    // make 131 errors, of which 31 are only counted.
    for (int i = 0; i < 130; ++i)
        source += "Missing" + std::to_string(i) + "()\n";
    source += "THEN\nTHEN\n";
    m_compiler->CompileCondition(CString(source.c_str()));
    std::string expected;
    for (int i = 0; i < 100; ++i)
        expected += "Trigger:Missing" + std::to_string(i) + " Not found.  Check for proper brackets. Line Number:" +
                    std::to_string(i + 1) + "\n";
    expected += "(and 31 more errors)\n";
    EXPECT_EQ(Errors(), expected);
}

// The heap bytes a compile takes for a text built for n and for 2n: the work
// of a compile grows with its text, so doubling the text may at most a
// little more than double them.
TEST_F(CScriptCompilerTest, CompileWorkGrowsLinearlyWithTheText)
{
    // The test command builds under the sanitizers; a build without them
    // cannot count and fails here rather than passing unmeasured.
    ASSERT_TRUE(AllocationMeter::Available()) << "the allocation meter needs the sanitizer build";
    using Compile = void (CScriptCompiler::*)(const CString&);
    struct Case {
        const char* what;
        Compile compile;
        std::function<std::string(int)> source;
        int n;
    } cases[] = {
        {"nested object functions", &CScriptCompiler::CompileCondition,
         [](int n) {
             std::string text = "See(";
             for (int i = 0; i < n; ++i)
                 text += "Player1(";
             // One closing bracket for each Player1( and one more for See(.
             return text + "Myself" + std::string(size_t(n) + 1, ')');
         },
         2000},
        {"action lines", &CScriptCompiler::CompileResponse,
         [](int n) {
             std::string text;
             for (int i = 0; i < n; ++i)
                 text += "Wait(" + std::to_string(i) + ")\n";
             return text;
         },
         2000},
        {"misplaced keywords", &CScriptCompiler::CompileCondition,
         [](int n) {
             std::string text;
             for (int i = 0; i < n; ++i)
                 text += i % 2 ? "THEN\nRESPONSE #1\n" : "IF\nEND\n";
             return text;
         },
         2000},
        {"unknown triggers", &CScriptCompiler::CompileCondition,
         [](int n) {
             // Distinct names keep each error a new message, so the bookkeeping of errors grows
             // with the text.
             std::string text;
             for (int i = 0; i < n; ++i)
                 text += "Missing" + std::to_string(i) + "()\n";
             return text;
         },
         2000},
    };
    for (const Case& c : cases) {
        uint64_t bytes[2] = {};
        for (int k = 0; k < 2; ++k) {
            // Built before the meter starts, so the test's own string is not measured. The shift
            // gives n on the first pass and 2n on the second, 2000 and then 4000.
            const CString source(c.source(c.n << k).c_str());
            AllocationMeter meter;
            (m_compiler.get()->*c.compile)(source);
            // Read before Reset, which would otherwise add its own work to the figure.
            bytes[k] = meter.Bytes();
            m_compiler->Reset();
        }
        // Also keeps the division below from dividing by zero.
        ASSERT_GT(bytes[0], 0u) << c.what;
        const double ratio = double(bytes[1]) / double(bytes[0]);
        std::printf("%s: %d -> %d lines or levels, %llu -> %llu bytes, ratio %.2f\n", c.what, c.n, 2 * c.n,
                    (unsigned long long)bytes[0], (unsigned long long)bytes[1], ratio);
        // Linear work gives a ratio near 2 and quadratic work one near 4, so 2.3 leaves room for
        // fixed costs and buffer growth while still catching the latter.
        EXPECT_LE(ratio, 2.3) << c.what;
    }
}
