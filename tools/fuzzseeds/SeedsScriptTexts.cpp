// Frames of the script, variable and text messages as a peer sends them,
// one of each class, for the session frame target.
#include "tools/datakit/MessageFrameTexts.h"
#include "tools/datakit/MessageFrameWriter.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace fuzzseeds {

// SessionFrameSeeds appends this list to its own seeds unchanged, so each string must already be a
// complete input: the two prefix bytes first, then one message frame.
Seeds ScriptTextFrameSeeds()
{
    // Bit 3 of the sender byte is clear here (0x01, where a listed sender has 0x09), so all these
    // frames come from an unlisted sender.
    const std::string head("\x01\x02", 2); // slot 0, client, local slot 1
    const datakit::ObjectReference member{2, 0x20};
    // Heads the frames of subtypes 129 and 70; the other nine carry member.
    const datakit::ObjectReference none{};
    // Goes only into the subtype 101 frame, with both its number and its text filled.
    datakit::VariableRecordFields record;
    record.name = "RECORD";
    record.type = 1;
    record.value = 5;
    record.text = "words";
    // Subtype 53 appears twice, to cover a positive and a negative value. The decimal 12507095
    // equals 0xBED7D7, the value the subtype 70 frame writes in hex.
    return {
        head + datakit::MessageFrame(53, member, datakit::SetVariableRest("SECRET", "GLOBAL", 5, 1)),
        head + datakit::MessageFrame(53, member, datakit::SetVariableRest("HERE", "MYAREA", -1, 0)),
        head + datakit::MessageFrame(101, member, datakit::SetVariableAllRest("LOCALS", record)),
        head + datakit::MessageFrame(122, member, datakit::UpdateScriptRest("GUARD01", 3)),
        head + datakit::MessageFrame(129, none, datakit::SetAreaScriptRest("AREA02", 4)),
        head + datakit::MessageFrame(87, member, datakit::ShortScriptNameRest("DREAM01")),
        head + datakit::MessageFrame(16, member,
                                     datakit::DisplayTextRest("Rowan", "Look out", 12507095, 14141600, -1, 0, 1, 1)),
        head + datakit::MessageFrame(17, member,
                                     datakit::DisplayTextRefRest(-4, 0xF0008D, 12507095, 14141600, -1, 0, 1, 1, 0)),
        head + datakit::MessageFrame(65, member, datakit::VerbalConstantRest(4, 1)),
        head + datakit::MessageFrame(70, none, datakit::DisplayTextRefSendRest(-1, 0xF00511, 0, 0xBED7D7, -1, 0, 1)),
        head + datakit::MessageFrame(135, member, datakit::DisplayTextRefPointRest(2, 0, 400, 300)),
    };
}

} // namespace fuzzseeds
