// Seeds of the dialog builder: a header alone, a small sound dialog with
// conditions, actions and a continuation, and damaged ones.

#include "tools/datakit/DialogFileWriter.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace fuzzseeds {

using datakit::DialogFileWriter;

Seeds DialogSeeds()
{
    DialogFileWriter w;
    w.Flags(1);
    const uint32_t start = w.AddStartCondition("  True()");
    const uint32_t cond = w.AddReplyCondition("True()");
    const uint32_t action = w.AddAction("NoAction()");
    w.AddState({10, 0, 2, start});
    w.AddState({11, 2, 1, DialogFileWriter::kNone});
    w.AddReply({0x1 | 0x2 | 0x4, 20, 0, cond, action, "", 0});
    w.AddReply({0x1 | 0x8 | 0x10 | 0x40, 21, 30, DialogFileWriter::kNone, DialogFileWriter::kNone, "", 0});
    w.AddReply({0x2 | 0x4, 0, 0, DialogFileWriter::kNone, DialogFileWriter::kNone, "TALK02", 3});
    const std::string sound = w.Image();
    std::string pastReplies = sound;
    datakit::Patch32(pastReplies, w.StateTableOffset() + 8, 9);
    std::string hugeCount = sound;
    datakit::Patch32(hugeCount, DialogFileWriter::kStateCount, 0x10000000);
    std::string header = DialogFileWriter().Image();

    // Conditions and actions in the names of the sample identifier lists:
    // object specifiers, strings, numbers, points, negation and OR.
    DialogFileWriter named;
    const uint32_t namedStart = named.AddStartCondition("Global(\"met\",\"GLOBAL\",0)\nSee([ENEMY])");
    const uint32_t namedCond = named.AddReplyCondition(
        "OR(2)\n!HasItem(\"KEY01\",Myself)\nRange(NearestEnemyOf(Protagonist),10,1)\nAtPoint([120.340])");
    const uint32_t namedAction = named.AddAction(
        "SetGlobal(\"met\",\"GLOBAL\",1)\nMoveToPoint([400.300])\nAttack(LastAttackerOf(Myself))\nWait(2)");
    const uint32_t badAction = named.AddAction("Attack(\nNoSuchAction(1,2\nSetGlobal(\"a\")");
    named.AddState({12, 0, 2, namedStart});
    named.AddReply({0x1 | 0x2 | 0x4, 22, 0, namedCond, namedAction, "", 0});
    named.AddReply({0x2 | 0x4 | 0x200 | 0x400, 23, 0, namedCond, badAction, "", 0});
    return {sound, header, pastReplies, hugeCount, sound.substr(0, 60), named.Image()};
}

} // namespace fuzzseeds
