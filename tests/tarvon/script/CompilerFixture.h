#pragma once
// Identifier lists for the compiler tests, written with the data kit into
// the override folder: "TRIGGER" and "ACTION" with a prototype for each
// signature class, "OBJECT" with "Myself" and a few object functions, and
// the lists of the object fields.

#include "tarvon/script/CScriptCompiler.h"
#include "tests/tarvon/script/ScriptResFixture.h"
#include "tools/datakit/IdsWriter.h"

#include <memory>
#include <string>

class CompilerTest : public ScriptResTest {
protected:
    void SetUp() override
    {
        ScriptResTest::SetUp();
        using datakit::IdsWriter;
        WriteResource("TRIGGER", "ids",
                      IdsWriter()
                          .Entry(0x4000, "True()", IdsWriter::kHex)
                          .Entry(0x0002, "See(O:Object*)", IdsWriter::kHex)
                          .Entry(0x4002, "Reputation(I:Value*)", IdsWriter::kHex)
                          .Entry(0x4003, "Allegiance(O:Object*,I:Allegiance*EA)", IdsWriter::kHex)
                          .Entry(0x4004, "Pair(I:First*,I:Second*)", IdsWriter::kHex)
                          .Entry(0x4005, "Triple(O:Object*,I:First*,I:Second*Gender)", IdsWriter::kHex)
                          .Entry(0x4006, "Quad(O:Object*,I:A*,I:B*,I:C*EA)", IdsWriter::kHex)
                          .Entry(0x4007, "Ints(I:A*,I:B*,I:C*)", IdsWriter::kHex)
                          .Entry(0x4008, "Said(S:Text*)", IdsWriter::kHex)
                          .Entry(0x4009, "Named(S:Text*,I:Value*)", IdsWriter::kHex)
                          .Entry(0x400A, "Strings(S:First*,S:Second*)", IdsWriter::kHex)
                          .Entry(0x400B, "Global(S:Name*,S:Area*,I:Value*)", IdsWriter::kHex)
                          .Entry(0x400C, "Scoped(S:Text*,S:Scope*,I:Value*)", IdsWriter::kHex)
                          .Entry(0x400D, "GlobalPair(S:name*,S:AREA*,I:A*,I:B*)", IdsWriter::kHex)
                          .Entry(0x400E, "ScopedPair(S:Text*,S:Scope*,I:A*,I:B*)", IdsWriter::kHex)
                          .Entry(0x400F, "HasItem(S:Item*,O:Object*)", IdsWriter::kHex)
                          .Entry(0x4010, "HasItemCount(S:Item*,O:Object*,I:Count*)", IdsWriter::kHex)
                          .Entry(0x4011, "AtPoint(P:Point*)", IdsWriter::kHex)
                          .Entry(0x8001, "Wide()", IdsWriter::kHex)
                          .Build());
        WriteResource("ACTION", "ids",
                      IdsWriter().Entry(0, "NoAction()").Entry(3, "Attack(O:Target*)").Build());
        WriteResource("OBJECT", "ids",
                      IdsWriter()
                          .Entry(1, "Myself")
                          .Entry(2, "LastAttackerOf")
                          .Entry(3, "NearestEnemyOf")
                          .Entry(4, "Protagonist")
                          .Entry(5, "Player1")
                          .Entry(6, "LastSeenBy")
                          .Entry(0x107, "Wrapped")
                          .Build());
        WriteResource("EA", "ids", IdsWriter().Entry(2, "PC").Entry(30, "GOODCUTOFF").Entry(255, "ENEMY").Build());
        WriteResource("GENERAL", "ids", IdsWriter().Entry(1, "HUMANOID").Build());
        WriteResource("RACE", "ids", IdsWriter().Entry(1, "HUMAN").Entry(2, "ELF").Build());
        WriteResource("CLASS", "ids", IdsWriter().Entry(2, "FIGHTER").Build());
        WriteResource("SPECIFIC", "ids", IdsWriter().Entry(1, "MAGIC").Build());
        WriteResource("GENDER", "ids", IdsWriter().Entry(1, "MALE").Entry(2, "FEMALE").Build());
        WriteResource("ALIGN", "ids", IdsWriter().Entry(0x11, "LAWFUL_GOOD", IdsWriter::kHex).Build());
        m_compiler = std::make_unique<CScriptCompiler>();
    }
    void TearDown() override
    {
        m_compiler.reset();
        ScriptResTest::TearDown();
    }

    std::string Errors() const { return m_compiler->m_errors.GetString(); }

    std::unique_ptr<CScriptCompiler> m_compiler;
};
