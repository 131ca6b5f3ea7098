/*
 * Compiles a folder of script sources against small identifier lists and checks the resulting
 * files, the count and the error texts. The fixture writes the lists into the override folder of a
 * temporary install root, and the compiled scripts are expected in that same folder. The main test
 * reads its result through CAIScript, so writer and reader have to agree on the format. The others
 * check that a bad trigger, a bad name or a missing folder fails with a message that says why.
 */
#include "tools/scriptc/CompileScripts.h"

#include "tarvon/script/CAIScript.h"
#include "tests/support/TempDir.h"
#include "tools/datakit/IdsWriter.h"
#include "tools/datakit/ScriptSourceWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using datakit::IdsWriter;
using datakit::ScriptSourceWriter;

// An install root whose override folder holds the identifier lists a
// script of one block needs, and a source folder beside it.
class CompileScriptFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The numbers given to the names here are the ones the tests expect in the compiled
        // script, so a change to a list needs the same change in the assertions.
        m_root.WriteFile("override/trigger.ids",
                         IdsWriter().Entry(0x401C, "See(O:Object*)", IdsWriter::kHex)
                             .Entry(0x400F, "Global(S:Name*,S:Area*,I:Value*)", IdsWriter::kHex)
                             .Build());
        m_root.WriteFile("override/action.ids",
                         IdsWriter().Entry(3, "Attack(O:Target*)").Entry(30, "SetGlobal(S:Name*,S:Area*,I:Value*)").Build());
        m_root.WriteFile("override/object.ids", IdsWriter().Entry(1, "Myself").Entry(12, "NearestEnemyOf").Build());
    }

    bool Compile(std::string* error)
    {
        // Starts at -1 so that a count the compiler never set stands out from a true 0. It is
        // copied to m_compiled on failure as well.
        int compiled = -1;
        const bool ok = scriptc::CompileScriptFolder(m_root.Path(), m_sources.Path(), &compiled, error);
        m_compiled = compiled;
        return ok;
    }

    TempDir m_root;
    TempDir m_sources;
    int m_compiled = 0;
};

TEST_F(CompileScriptFolderTest, EverySourceBecomesACompiledScriptTheGameReadsBack)
{
    m_sources.WriteFile("guard.qsa", ScriptSourceWriter()
                                         .Block({"See(NearestEnemyOf(Myself))", "Global(\"Alarm\",\"LOCALS\",0)"},
                                                {{100, {"SetGlobal(\"Alarm\",\"LOCALS\",1)",
                                                        "Attack(NearestEnemyOf(Myself))"}}})
                                         .Build());
    m_sources.WriteFile("idle.qsa", ScriptSourceWriter().Line("// nothing to do yet").Build());
    m_sources.WriteFile("notes.txt", "not a script");
    std::string error;
    ASSERT_TRUE(Compile(&error)) << error;
    // guard and idle count; notes.txt is passed over without an error because of its extension.
    EXPECT_EQ(m_compiled, 2);
    EXPECT_FALSE(std::filesystem::exists(m_root / "override/notes.qsc"));

    const std::string text = m_root.ReadFile("override/guard.qsc");
    CAIScript script;
    script.ReadText(CString(text.data(), int(text.size())));
    ASSERT_EQ(script.m_blocks.GetCount(), 1);
    const CAIConditionResponse* block = script.m_blocks.GetHead();
    ASSERT_EQ(block->m_condition.m_triggers.GetCount(), 2);
    const CAITrigger* see = block->m_condition.m_triggers.GetHead();
    EXPECT_EQ(see->m_triggerId, 0x401C);
    // Nested objects are stored from the inside out: NearestEnemyOf(Myself) puts Myself (1) in
    // slot 0 and NearestEnemyOf (12) in slot 1.
    EXPECT_EQ(see->m_cause.m_specialCase[0], 1);
    EXPECT_EQ(see->m_cause.m_specialCase[1], 12);
    const CAITrigger* alarm = block->m_condition.m_triggers.GetTail();
    EXPECT_EQ(alarm->m_triggerId, 0x400F);
    // The area goes in front of the name, so the arguments "Alarm" and "LOCALS" end up as one
    // text, "LOCALSAlarm".
    EXPECT_EQ(std::string(alarm->m_name1.GetString()), "LOCALSAlarm");
    ASSERT_EQ(block->m_responseSet.m_responses.GetCount(), 1);
    const CAIResponse* response = block->m_responseSet.m_responses.GetHead();
    EXPECT_EQ(response->m_weight, 100);
    ASSERT_EQ(response->m_actions.GetCount(), 2);
    // Actions keep their source order: SetGlobal (30) at the head, Attack (3) at the tail.
    EXPECT_EQ(response->m_actions.GetHead()->m_actionId, 30);
    EXPECT_EQ(response->m_actions.GetHead()->m_int1, 1);
    EXPECT_EQ(response->m_actions.GetTail()->m_actionId, 3);
    EXPECT_EQ(response->m_actions.GetTail()->m_target.m_specialCase[1], 12);
    // A source with only a comment still yields a file: the outer pair of marks with no block
    // between them.
    EXPECT_EQ(m_root.ReadFile("override/idle.qsc"), "SC\nSC\n");
}

TEST_F(CompileScriptFolderTest, AnErrorNamesTheFileAndItsLineAndWritesNothingOfIt)
{
    // "Seen" differs from the listed "See" by one letter, so a lookup that matched only the
    // beginning of a name would wrongly accept it.
    m_sources.WriteFile("broken.qsa", ScriptSourceWriter().Block({"Seen(Myself)"}, {{100, {"Attack(Myself)"}}}).Build());
    std::string error;
    EXPECT_FALSE(Compile(&error));
    EXPECT_NE(error.find("broken.qsa"), std::string::npos) << error;
    EXPECT_NE(error.find("Trigger:Seen Not found."), std::string::npos) << error;
    EXPECT_NE(error.find("Line Number:2"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(m_root / "override/broken.qsc"));
}

TEST_F(CompileScriptFolderTest, ANameTooLongForAResourceAndAMissingOverrideFolderAreRefused)
{
    // Nine characters, one more than allowed. The name has to be refused whatever the file holds.
    m_sources.WriteFile("ninechars.qsa", "");
    std::string error;
    EXPECT_FALSE(Compile(&error));
    EXPECT_NE(error.find("1 to 8 characters"), std::string::npos) << error;

    // The source folder still holds the name refused above, yet the error expected is the missing
    // folder.
    TempDir bare;
    int compiled = 0;
    EXPECT_FALSE(scriptc::CompileScriptFolder(bare.Path(), m_sources.Path(), &compiled, &error));
    EXPECT_NE(error.find("no override folder"), std::string::npos) << error;
}

} // namespace
