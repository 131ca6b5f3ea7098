#include "tools/datakit/ActionMessageWriter.h"
#include "tools/datakit/MapNoteWriter.h"
#include "tools/datakit/SessionSettingsWriter.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace fuzzseeds {

// Session frames behind the sender and role bytes: records from the host,
// a request, 'C' frames with and without a reference, short and unknown
// frames.
Seeds SessionFrameSeeds()
{
    datakit::SessionSettingsRecord listed;
    listed.players[0] = {1, {1, 1, 1, 1, 1, 1, 1, 1}, 1, 0};
    listed.players[1] = {2, {0, 1, 0, 1, 0, 1, 0, 1}, 2, 3};
    listed.resetCharacters = 1;
    listed.status[1] = 1;
    listed.partyArea = "AR0100";
    listed.partyAreaLength = 255;
    const std::string head("\x01\x02", 2); // slot 0, client, local slot 1
    const std::string listedHead("\x09\x02", 2);
    const std::string listedHostHead("\x0B\x01", 2); // slot 2 to the host

    // Action, response and trigger frames: records with names, strings and
    // empty references, the way a peer sends them.
    datakit::ActionRecordFields move;
    move.actionId = 23;
    move.actor.name = "WATCHMAN";
    move.target.ids[0] = 255;
    move.name1 = "AREA01";
    move.x = 400;
    move.y = 300;
    datakit::ActionRecordFields attack;
    attack.actionId = 3;
    attack.target.instance = {2, 0x20};
    const int16_t numbers[4] = {1, 2, 3, 4};
    datakit::TriggerRecordFields trigger;
    trigger.triggerId = 0x22;
    trigger.cause.name = "LEVER";
    trigger.name2 = "x";
    const datakit::ObjectReference member{2, 0x20};
    return {
        head + datakit::MessageFrame(0, member, datakit::ActionRecordBytes(move)),
        head + datakit::MessageFrame(27, member, datakit::ActionRecordBytes(attack)),
        head + datakit::MessageFrame(28, member, datakit::ResponsePayloadRest(0, 1, numbers, {move, move})),
        head + datakit::MessageFrame(52, member, datakit::TriggerRecordBytes(trigger)),
        head + datakit::MessageFrame(60, member),
        head + datakit::MessageFrame(43, member, std::string("\x01", 1)),
        head + datakit::SessionSettingsFrame(datakit::SessionSettingsRecord()),
        head + datakit::SessionSettingsFrame(listed),
        std::string("\x03\x01", 2) + std::string("\xFFMD", 3),
        std::string("\x03\x01", 2) + std::string("\xFF\x43\x04\x02\x00\x00\x00\x05\x00\x00\x00", 11),
        head + std::string("\xFF\x43\x1F\x1E\x00\x00\x00\x01\x00", 9),
        head + std::string("\xFF\x43\x91", 3),
        head + std::string("\xFFZ", 2),
        // Payloads of two message classes: a reputation change and a
        // familiar taken out of the pool.
        head + std::string("\xFF\x43\x24\x46\x00\x00\x00\x01", 8),
        head + std::string("\xFF\x43\x51", 3) + std::string("FAMILIAR", 8) + std::string("\x11\x02", 2),
        // Map notes from the host: a change with its text and an addition.
        listedHead + datakit::MapNoteFrame('a', "AR0100", 100, 120, "Camp", 0x20000, 3000001),
        listedHead + datakit::MapNoteFrame('2', "AR0100", 70000, -1, "", 0x10001, 12),
        // Listed (sender byte bit 3): the drain passes game frames on; a
        // dialog reply counted down (bits 4, 5) and a departed player (6).
        listedHead + datakit::MessageFrame(0, member, datakit::ActionRecordBytes(move)),
        std::string("\x79\x02", 2) + std::string("\xFF\x43\x1F\x1E\x00\x00\x00\x01\x00", 9),
        head + datakit::VersionCheckFrame({"v1.0.0", -1, 1, 30, 1}),
        listedHead + std::string("\xFF" "Dr\x01", 4),
        listedHead + std::string("\xFF" "DK", 3),
        listedHead + std::string("\xFF" "Os\x01\x00\x00\x00\x05\x00\x00\x00", 11),
        listedHostHead + std::string("\xFF" "DR\x01", 4),
        listedHostHead + std::string("\xFF" "DC\x01", 4),
        listedHostHead + std::string("\xFF" "Oc\x01\x00\x00\x00\x05\x00\x00\x00\x03\x00\x00\x00\x07\x00\x00\x00", 19),
        // A player's progress with the host's countdown, the host's answers
        // to a client's travel requests, and a creature's place in an area.
        listedHead + std::string("\xFF" "BS", 3) + std::string("\x05\0\0\0\x0A\0\0\0\x01\x4D\0\0\0\x1F\0\0\0\x01", 18),
        listedHead + std::string("\xFF" "Xr\x03", 4),
        listedHead + std::string("\xFF" "xr\x01", 4),
        listedHead + datakit::MessageFrame(57, member, std::string("\x02\x06\x28\0\0\0\x1E\0\0\0\x06\0\x06" "AR0200" "\0\0\0", 22)),
        listedHead + datakit::MessageFrame(57, member, std::string("\xFF\xFF\xFF\x7F", 4)),
    };
}

} // namespace fuzzseeds
