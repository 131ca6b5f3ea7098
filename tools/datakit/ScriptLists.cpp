/*
 * Supplies a fixed set of identifier lists, each built with IdsWriter and paired with the name it
 * is looked up by.
 */
#include "tools/datakit/ScriptLists.h"

#include "tools/datakit/IdsWriter.h"

namespace datakit {

// Builds the lists anew on each call and returns them by value, so a caller may change or extend
// its own set without affecting another's.
std::vector<std::pair<std::string, std::string>> SampleScriptLists()
{
    // An id has meaning only within its list: 3 is Attack in ACTION but NearestEnemyOf in OBJECT.
    // The signatures cover calls without parameters as well as object, integer, string and point
    // parameters, marked O, I, S and P. Allegiance carries EA after its star, which is also the
    // name of a list below. Entries need not be in id order, as AtPoint (0x4011) follows Redirect
    // (0x40E0).
    return {
        {"TRIGGER", IdsWriter()
                        .Entry(0x4000, "True()", IdsWriter::kHex)
                        .Entry(0x0002, "Attacked(O:Object*,I:Style*)", IdsWriter::kHex)
                        .Entry(0x4002, "See(O:Object*)", IdsWriter::kHex)
                        .Entry(0x4003, "Global(S:Name*,S:Area*,I:Value*)", IdsWriter::kHex)
                        .Entry(0x4004, "HasItem(S:Item*,O:Object*)", IdsWriter::kHex)
                        .Entry(0x4005, "Allegiance(O:Object*,I:Allegiance*EA)", IdsWriter::kHex)
                        .Entry(0x4006, "Range(O:Object*,I:Range*,I:Op*)", IdsWriter::kHex)
                        .Entry(0x4089, "OR(I:OrCount*)", IdsWriter::kHex)
                        .Entry(0x40E0, "Redirect(O:Object*)", IdsWriter::kHex)
                        .Entry(0x4011, "AtPoint(P:Point*)", IdsWriter::kHex)
                        .Build()},
        {"ACTION", IdsWriter()
                       .Entry(0, "NoAction()")
                       .Entry(3, "Attack(O:Target*)")
                       .Entry(23, "MoveToPoint(P:Point*)")
                       .Entry(30, "SetGlobal(S:Name*,S:Area*,I:Value*)")
                       .Entry(36, "Continue()")
                       .Entry(83, "Wait(I:Seconds*)")
                       .Build()},
        {"OBJECT", IdsWriter()
                       .Entry(1, "Myself")
                       .Entry(2, "LastAttackerOf")
                       .Entry(3, "NearestEnemyOf")
                       .Entry(4, "Protagonist")
                       .Build()},
        {"EA", IdsWriter().Entry(2, "PC").Entry(30, "GOODCUTOFF").Entry(255, "ENEMY").Build()},
        {"GENERAL", IdsWriter().Entry(1, "HUMANOID").Build()},
        {"RACE", IdsWriter().Entry(1, "HUMAN").Build()},
        {"CLASS", IdsWriter().Entry(2, "FIGHTER").Build()},
        {"SPECIFIC", IdsWriter().Entry(1, "MAGIC").Build()},
        {"GENDER", IdsWriter().Entry(1, "MALE").Build()},
        {"ALIGN", IdsWriter().Entry(0x11, "LAWFUL_GOOD", IdsWriter::kHex).Build()},
    };
}

} // namespace datakit
