/*
 * Gives the compiler tests a fixed vocabulary, so that the ids and values a statement should
 * produce can be read off the lists here. SetUp lets ScriptResTest prepare first, then writes the
 * lists and creates the compiler last; TearDown goes the other way round. Derived classes call the
 * compiler directly through the protected member and compare its collected messages through
 * Errors(). An id changed here has to be changed in the expected results of the action and trigger
 * tests as well.
 */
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
        // Parameter names matter here too: CopyGlobal pairs Name with Area and Name2 with Area2,
        // so "a","G","b","L" become "Ga" and "Lb". An A parameter holds a whole nested action, and
        // two entries take one so that a test can nest different heads. NoAction has id 0, which
        // an unknown name also yields, so the id alone cannot tell them apart. Broken puts a
        // number before a text, an order the parser answers with "Unknown Action".
        WriteResource("ACTION", "ids",
                      IdsWriter()
                          .Entry(0, "NoAction()")
                          .Entry(1, "JumpTo(P:Point*)")
                          .Entry(2, "WalkTo(P:Point*,I:Speed*)")
                          .Entry(3, "Attack(O:Target*)")
                          .Entry(4, "Wait(I:Seconds*)")
                          .Entry(5, "MoveObject(O:Target*,P:Point*)")
                          .Entry(6, "Swap(O:First*,O:Second*)")
                          .Entry(7, "Hit(O:Target*,I:Side*EA)")
                          .Entry(8, "Give(O:From*,I:Amount*,O:To*)")
                          .Entry(9, "Face(O:Target*,I:A*,I:B*)")
                          .Entry(10, "Spread(O:Target*,I:A*,I:B*,I:C*)")
                          .Entry(11, "Pair(I:A*,I:B*)")
                          .Entry(12, "Triple(I:A*,I:B*,I:C*)")
                          .Entry(13, "ActionOverride(O:Actor*,A:Action*)")
                          .Entry(14, "Puppet(O:Actor*,A:Action*)")
                          .Entry(15, "Say(S:Text*)")
                          .Entry(16, "PlaySound(S:Sound*,I:Mode*)")
                          .Entry(17, "Sound2(S:Sound*,I:A*,I:B*)")
                          .Entry(18, "Sound3(S:Sound*,I:A*,I:B*,I:C*)")
                          .Entry(19, "CreateItem(S:Item*,O:Target*)")
                          .Entry(20, "CreateItems(S:Item*,O:Target*,I:A*)")
                          .Entry(21, "CreateItems2(S:Item*,O:Target*,I:A*,I:B*)")
                          .Entry(22, "CreateItems3(S:Item*,O:Target*,I:A*,I:B*,I:C*)")
                          .Entry(23, "Spawn(S:Creature*,O:Near*,P:Point*)")
                          .Entry(24, "SpawnAt(S:Creature*,P:Point*)")
                          .Entry(25, "SpawnFacing(S:Creature*,P:Point*,I:Face*)")
                          .Entry(26, "Travel(S:Area*,S:Entry*,P:Point*)")
                          .Entry(27, "TravelFacing(S:Area*,S:Entry*,P:Point*,I:Face*)")
                          .Entry(28, "Strings(S:First*,S:Second*)")
                          .Entry(297, "SetAreaPair(S:Name*,S:Area*)")
                          .Entry(30, "SetGlobal(S:Name*,S:Area*,I:Value*)")
                          .Entry(31, "SetScoped(S:Text*,S:Scope*,I:Value*)")
                          .Entry(32, "SetGlobalTimed(S:Name*,S:Area*,I:A*,I:B*)")
                          .Entry(33, "SetScopedTimed(S:Text*,S:Scope*,I:A*,I:B*)")
                          .Entry(34, "SetGlobalRange(S:Name*,S:Area*,I:A*,I:B*,I:C*)")
                          .Entry(35, "SetScopedRange(S:Text*,S:Scope*,I:A*,I:B*,I:C*)")
                          .Entry(36, "Continue()")
                          .Entry(37, "CopyGlobal(S:Name*,S:Area*,S:Name2*,S:Area2*,I:X*)")
                          .Entry(38, "Tell(O:Target*,S:Text*)")
                          .Entry(39, "QuoteObject(S:A*,S:B*,O:Target*)")
                          .Entry(40, "FixedObject(S:Name*,S:Area*,S:Value*,O:Target*)")
                          .Entry(41, "FixedValue(S:Name*,S:Area*,S:Value*)")
                          .Entry(42, "Broken(I:A*,S:B*)")
                          .Entry(43, "PathTo(P:Point*,I:A*,I:B*)")
                          .Entry(0x8001, "WideAction()", IdsWriter::kHex)
                          .Build());
        // A bare object name in a statement puts its id into the first special-case slot of the
        // object: Myself gives 1, Protagonist 4. 0x107 is 263 and needs more than one byte; its
        // low byte is 7.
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
        // Serves both the first field of a bracketed object, where [PC] reads as 2, and number
        // parameters marked EA. Symbols match without regard to case: the tests write "enemy" and
        // expect 255.
        WriteResource("EA", "ids", IdsWriter().Entry(2, "PC").Entry(30, "GOODCUTOFF").Entry(255, "ENEMY").Build());
        WriteResource("GENERAL", "ids", IdsWriter().Entry(1, "HUMANOID").Build());
        WriteResource("RACE", "ids", IdsWriter().Entry(1, "HUMAN").Entry(2, "ELF").Build());
        WriteResource("CLASS", "ids", IdsWriter().Entry(2, "FIGHTER").Build());
        WriteResource("SPECIFIC", "ids", IdsWriter().Entry(1, "MAGIC").Build());
        // Reached through the Gender mark in a prototype: the last parameter of
        // Triple(Myself,4,female) reads as 2.
        WriteResource("GENDER", "ids", IdsWriter().Entry(1, "MALE").Entry(2, "FEMALE").Build());
        WriteResource("ALIGN", "ids", IdsWriter().Entry(0x11, "LAWFUL_GOOD", IdsWriter::kHex).Build());
        // Comes after the lists, so they are in place whether the compiler reads them on
        // construction or on first use.
        m_compiler = std::make_unique<CScriptCompiler>();
    }
    void TearDown() override
    {
        // The compiler goes first, so that its destructor still runs with the resources of the
        // base class in place.
        m_compiler.reset();
        ScriptResTest::TearDown();
    }

    // Returns a copy of the text so far. Messages pile up over direct parser calls, so a test that
    // makes several has to empty m_errors between them.
    std::string Errors() const { return m_compiler->m_errors.GetString(); }

    // Null before SetUp and after TearDown; a derived SetUp has to call this one before it touches
    // the compiler.
    std::unique_ptr<CScriptCompiler> m_compiler;
};
