#include "tools/datakit/CharacterFrameWriter.h"
#include "tools/datakit/ChatFrameWriter.h"
#include "tools/datakit/ConditionFrameWriter.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/ObjectControlWriter.h"
#include "tools/datakit/DialogMessageWriter.h"
#include "tools/datakit/MessageFrameWriter.h"
#include "tools/datakit/SessionPacketWriter.h"
#include "tools/datakit/JournalFrameWriter.h"
#include "tools/datakit/MapNoteWriter.h"
#include "tools/datakit/FireProjectileWriter.h"
#include "tools/datakit/SessionSettingsWriter.h"
#include "tools/datakit/SoundFrameWriter.h"
#include "tools/datakit/AreaObjectMessageWriter.h"
#include "tools/datakit/ItemMessageWriter.h"
#include "tools/datakit/SpriteSnapshotWriter.h"
#include "tools/datakit/VisualEffectMessageWriter.h"
#include "tools/datakit/WorldMessageWriter.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace fuzzseeds {

namespace {

// The number of message classes a 'C' frame's subtype byte names.
constexpr int kMessageSubtypes = 146;

// Little-endian ones: a count, a player number, an index and a flag of 1
// wherever the reader happens to look, then a resource name.
std::string Ones(size_t length)
{
    std::string bytes;
    while (bytes.size() < length)
        bytes += std::string("\x01\x00\x00\x00", 4);
    bytes.resize(length);
    return bytes + std::string("AR0100\0\0", 8);
}

// A packet with a handler: its two type letters, the least frame length
// its rule takes and who may send it.
struct PacketSeed {
    char major, minor;
    uint16_t least;
    bool toHost, fromHost;
};

const PacketSeed kPackets[] = {
    {'A', 'n', 20, true, false},  {'A', 'a', 20, false, true}, {'A', '1', 20, true, false},
    {'A', '2', 20, false, true},  {'B', 'S', 21, true, true},  {'D', 'R', 4, true, false},
    {'D', 'r', 4, false, true},   {'D', 'K', 3, false, true},  {'D', 'C', 4, true, false},
    {'I', 'R', 19, true, true},   {'I', 'r', 8, true, true},   {'K', 'R', 4, true, false},
    {'K', 'H', 3, false, true},   {'K', 'S', 7, false, true},  {'M', 'S', 245, false, true},
    {'M', 'D', 3, true, false},   {'M', 'p', 12, true, true},  {'M', 'y', 8, true, false},
    {'M', 'c', 13, true, true},   {'M', 'r', 8, true, true},   {'M', '6', 11, true, false},
    {'M', 'i', 4, true, true},    {'M', '9', 4, true, true},   {'M', 'j', 4, true, true},
    {'M', 's', 6, true, false},   {'M', 'L', 4, true, false},  {'M', 'l', 4, false, true},
    {'M', 'a', 4, false, true},   {'M', 'n', 3, true, false},  {'M', 'N', 4, false, true},
    {'O', 's', 11, false, true},  {'O', 'c', 19, true, false}, {'O', 'C', 3, false, true},
    {'R', 'D', 3, true, false},   {'R', 'R', 3, false, true},  {'S', 'R', 4, false, true},
    {'S', 'S', 5, true, true},    {'V', 's', 5, false, true},  {'W', 'w', 5, false, true},
    {'T', 't', 8, false, true},   {'T', 'c', 7, true, false},
    {'X', 'R', 23, true, false},  {'X', 'r', 4, false, true},  {'X', 'A', 23, false, true},
    {'X', 'P', 15, true, false},  {'b', 'c', 8, true, false},  {'b', 'C', 8, false, true},
    {'r', 'R', 13, true, false},  {'r', 'A', 14, false, true}, {'x', 'R', 20, true, false},
    {'x', 'r', 4, false, true},   {'x', 'A', 20, false, true},  {'Q', 'R', 5, true, false},
    {'Q', 'A', 12, false, true},  {'p', 'P', 4, false, true},
    {'j', 'E', 17, true, false},  {'j', 'A', 17, false, true}, {'j', 'd', 7, true, false},
    {'j', 'D', 7, false, true},   {'j', 'r', 7, true, false},  {'j', 'R', 7, false, true},
    {'j', 'u', 26, true, false},  {'j', 'U', 26, false, true}, {'j', 'c', 16, true, false},
    {'j', 'C', 16, false, true},
    {'q', 's', 4, false, true},   {'N', 'E', 3, true, false},  {'k', 's', 4, false, true},
    {'k', 'r', 5, true, false},   {'k', 'd', 5, false, true},
    {'O', 'A', 16, true, true},   {'O', 'D', 5, false, true},  {'O', 'd', 11, true, false},
    {'O', 'P', 3, false, true},   {'R', 'S', 11, true, true},  {'R', 'C', 3, true, false},
    {'p', 'R', 52, true, false},  {'p', 'A', 52, false, true}, {'P', 'D', 5, true, true},
    {'P', 'd', 6, true, true},
    {'m', 'c', 3, true, false},   {'m', 'r', 7, true, false},   {'m', 's', 12, false, true}, {'m', 'Q', 16, true, false},
    {'m', 'a', 16, false, true},
    {'q', 'r', 3, true, false},   {'m', 'R', 5, true, true},
    // Movies for everybody, chapter and text screens and the go-on word.
    {'N', 'R', 4, true, false},   {'N', 'A', 4, false, true},  {'J', 'r', 5, true, false},
    {'J', 'a', 5, false, true},   {'t', 'r', 4, true, false},  {'t', 'a', 4, false, true},
    {'t', 'c', 3, false, true},
    {'c', 's', 3, false, true},   {'c', 'r', 4, true, false},  {'c', 'd', 4, false, true},
    {'s', 'R', 3, true, false},   {'s', 'P', 3, false, true},
};

} // namespace

// Every message class and every packet with a reader, each in a frame of
// its least length and in a longer one, from a sender its rule accepts:
// the fuzzer starts inside each reader instead of finding its type first.
Seeds EveryReaderSeeds()
{
    const std::string client("\x09\x02", 2);     // listed, from the host, to a client
    const std::string toHost("\x0B\x01", 2);     // listed, from slot 2, to the host
    const datakit::ObjectReference member{2, 0x20};
    Seeds seeds;
    for (int subtype = 0; subtype < kMessageSubtypes; ++subtype) {
        seeds.push_back(client + datakit::MessageFrame(uint8_t(subtype), member, Ones(16)));
        seeds.push_back(toHost + datakit::MessageFrame(uint8_t(subtype), member, Ones(64)));
    }
    for (const PacketSeed& packet : kPackets) {
        const size_t payload = packet.least > 3 ? packet.least - 3u : 0u;
        const std::string head = std::string("\xFF", 1) + packet.major + packet.minor;
        for (const std::string& sender : {packet.toHost ? toHost : std::string(), packet.fromHost ? client : std::string()}) {
            if (sender.empty())
                continue;
            seeds.push_back(sender + head + Ones(payload));
            seeds.push_back(sender + head + Ones(payload + 24));
        }
    }
    return seeds;
}

// Session frames behind the sender and role bytes: records from the host,
// a request, 'C' frames with and without a reference, short and unknown
// frames.
Seeds SessionFrameSeeds()
{
    Seeds seeds = EveryReaderSeeds();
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
    datakit::SearchRequestFields walk;
    walk.area = "AR0100";
    walk.first = {member, {0, 0xFFFFFFFFu}, {3, 0x30}};
    walk.second = {member};
    walk.goals = {{400, 300}, {-1, -1}, {2000, 40}};
    for (int i = 0; i < 5; ++i)
        walk.values[i] = 1000 * (i + 1);
    datakit::AddEffectFields addEffect;
    addEffect.opcode = 12;
    addEffect.resource = "SPWI101";
    addEffect.dice1 = 3;
    addEffect.dice2 = 6;
    addEffect.source = {2, 7};
    datakit::AddEffectFields addEffectLong = addEffect;
    addEffectLong.resourceLengthOverride = 255;
    const datakit::ObjectReference controlled{1, 0x40};
    datakit::AddEffectFields hugeDice;
    hugeDice.opcode = 331;
    hugeDice.param1 = 0x7FFFFF00;
    hugeDice.special = 1;
    hugeDice.dice1 = 0x7FFFFFFF;
    hugeDice.dice2 = 0x7FFFFFFF;
    hugeDice.timing = 1;
    datakit::AddEffectFields repeating;
    repeating.opcode = 272;
    repeating.param1 = 100;
    repeating.param2 = 2;
    repeating.timing = 1;
    repeating.resource = "FUZZEFF";
    datakit::AddEffectFields visual;
    visual.opcode = 215;
    visual.timing = 1;
    visual.resource = "SELFVEF";
    const Seeds crafted = {
        head + datakit::MessageFrame(0, member, datakit::ActionRecordBytes(move)),
        head + datakit::MessageFrame(27, member, datakit::ActionRecordBytes(attack)),
        head + datakit::MessageFrame(28, member, datakit::ResponsePayloadRest(0, 1, numbers, {move, move})),
        head + datakit::MessageFrame(52, member, datakit::TriggerRecordBytes(trigger)),
        head + datakit::MessageFrame(60, member),
        head + datakit::MessageFrame(43, member, std::string("\x01", 1)),
        // A scripted object's records, script, cut-scene control and
        // reaction.
        head + datakit::MessageFrame(46, member, datakit::ObjectSpecifierBytes(trigger.cause)),
        head + datakit::MessageFrame(47, member, datakit::LastObjectPayloadRest(trigger.cause, 0x401C)),
        // Triggers cleared, AI speed, AI switch, machine state and both
        // forms of the walking target.
        head + datakit::MessageFrame(8, member),
        head + datakit::MessageFrame(38, member, std::string("\x03", 1)),
        // A fight's turn toward a point and a forced dialog end with its
        // flag, each also cut short.
        head + datakit::MessageFrame(41, member, datakit::Int32Bytes(400) + datakit::Int32Bytes(300)),
        head + datakit::MessageFrame(92, member, datakit::Int32Bytes(1)),
        head + datakit::MessageFrame(92, member, std::string("\x01\x00", 2)),
        head + datakit::MessageFrame(41, member, datakit::Int32Bytes(400)),
        head + datakit::MessageFrame(141, member, std::string("\x01", 1)),
        head + datakit::MessageFrame(95, member, std::string("\x02\x05\x00\x00", 4)),
        head + datakit::MessageFrame(51, member, datakit::TargetPointPayloadRest(1, 400, 300)),
        head + datakit::MessageFrame(51, member, datakit::TargetRequestPayloadRest(1, walk)),
        listedHead + datakit::MessageFrame(51, member, datakit::TargetRequestPayloadRest(0, walk)),
        head + datakit::MessageFrame(122, member, std::string("GUARD01\0\x07\x00", 10)),
        head + datakit::MessageFrame(45, member, std::string("\x01", 1)),
        head + datakit::MessageFrame(64, member, std::string("\x0B", 1)),
        head + datakit::SessionSettingsFrame(datakit::SessionSettingsRecord()),
        head + datakit::SessionSettingsFrame(listed),
        std::string("\x03\x01", 2) + std::string("\xFFMD", 3),
        std::string("\x03\x01", 2) + std::string("\xFF\x43\x04\x02\x00\x00\x00\x05\x00\x00\x00", 11),
        head + std::string("\xFF\x43\x1F\x1E\x00\x00\x00\x01\x00", 9),
        // The area unload vote with a real area name: asked, answered,
        // decided; and a name length past the longest area name.
        head + std::string("\xFFks\x06" "AR0100", 10),
        listedHostHead + std::string("\xFFkr\x06" "AR0100y", 11),
        head + std::string("\xFFkd\x06" "AR0100\x01", 11),
        head + std::string("\xFFkd\xF0" "AR0100\x01", 11),
        // Chapter and text screens asked of the host and announced by it,
        // a world-map area shown, the synchronisation round; and names
        // longer than their field or cut short.
        listedHostHead + std::string("\xFFJr\x03\x07" "CHPTXT3", 12),
        head + std::string("\xFFJa\x03\x07" "CHPTXT3", 12),
        head + std::string("\xFFJa\x03\x09" "CHPTXT3", 12),
        listedHostHead + std::string("\xFFtr\x07" "CHPTXT3", 11),
        head + std::string("\xFFta\x00", 4),
        head + std::string("\xFFta\x20" "CHPTXT3", 11),
        head + std::string("\xFFmR\x06" "AR0100\x01", 11),
        head + std::string("\xFFmR\x06" "AR0100", 10),
        listedHostHead + std::string("\xFFsR", 3),
        head + std::string("\xFFsP", 3),
        head + std::string("\xFF\x43\x91", 3),
        head + std::string("\xFFZ", 2),
        // The statistics lists: colour ranges and effects, weapon
        // immunities, creature kinds.
        head + datakit::MessageFrame(11, member,
                                     std::string("\x04\x00\x00\x00\x02\x5A\x05\x5B\x0C\x00\x00\x00", 12)
                                         + std::string("\x01\x04\x00\x00\x30\x20\x10\x00\x05\x01\x00\x00", 12)),
        head + datakit::MessageFrame(114, member,
                                     std::string("\x10\x00\x00\x00\x14\x00\x00\x00\x10\x00\x00\x00", 12)
                                         + std::string("\x10\x00\x00\x00\x02\x00\x00\x00", 8)),
        head + datakit::MessageFrame(128, member, std::string("\x01\x00\xFF\x00\x04\x00\x00\x00\x13", 9)),
        // What the creature's own actions send: its talk count, the dialog
        // interrupt byte, its dialog, the early expiry and a sound-set entry.
        head + datakit::MessageFrame(48, member, std::string("\x03\x00\x00\x00", 4)),
        head + datakit::MessageFrame(121, member, std::string("\x01", 1)),
        head + datakit::MessageFrame(68, member, datakit::DialogNamePayloadRest("MULTIG")),
        head + datakit::MessageFrame(113, member, std::string("\x2D\x00\x00\x00", 4)),
        head + datakit::MessageFrame(32, member, datakit::PlaySoundPayloadRest(0x25, 1, 0)),
        // The course of a dialog: enter a state, dialog mode in and out,
        // load, remove replies, the forced end, the start asked of another
        // machine and its answer, the clear; then the dialog values.
        head + datakit::MessageFrame(21, member, datakit::EnterDialogPayloadRest(1, 0, 7, -1)),
        head + datakit::MessageFrame(22, member),
        head + datakit::MessageFrame(24, {0, 0xFFFFFFFFu}, std::string("\x01", 1)),
        head + datakit::MessageFrame(30, member, datakit::LoadDialogPayloadRest("DLGA", 0, {1, 0x10})),
        head + datakit::MessageFrame(30, member, datakit::LoadDialogPayloadRest("DLGA", 0, {0, 0xFFFFFFFFu})),
        head + datakit::MessageFrame(35, member, datakit::RemoveRepliesPayloadRest("Rowan", 1, 0, 0xBED7D7)),
        head + datakit::MessageFrame(35, member, datakit::DialogString("Rowan", -3)),
        head + datakit::MessageFrame(92, member, std::string("\x01", 1)),
        head + datakit::MessageFrame(93, member, datakit::DialogStartPayloadRest("DLGA", {0, 0xFFFFFFFFu})),
        head + datakit::MessageFrame(94, member, std::string("\x01", 1)),
        head + datakit::MessageFrame(100, member),
        head + datakit::MessageFrame(40, member, datakit::DialogWaitPayloadRest(30, {0, 0xFFFFFFFFu})),
        head + datakit::MessageFrame(91, member, datakit::InDialogPayloadRest(1, -1)),
        head + datakit::MessageFrame(68, {0, 0xFFFFFFFFu}, datakit::DialogNamePayloadRest("DLGA", 9)),
        head + datakit::MessageFrame(103, member, std::string("\x01", 1)),
        head + datakit::MessageFrame(104, member, datakit::Int32Bytes(300)),
        head + datakit::MessageFrame(105, member, std::string("\x01", 1)),
        head + datakit::MessageFrame(106, member, datakit::Int32Bytes(60)),
        head + datakit::MessageFrame(107, member, std::string("\x01", 1)),
        // Travel and game-wide state: escapes, rest probabilities, the
        // current area (also with a name length above eight), a forced
        // encounter, a campaign, area flags, cut scenes, reputation, the
        // in-cut-scene state, a scroll, fades, the text screen, a time stop,
        // a shake and a save.
        head + datakit::MessageFrame(69, member),
        head + datakit::MessageFrame(82, {0, 0xFFFFFFFFu}),
        head + datakit::MessageFrame(109, member, datakit::RestProbabilityPayloadRest("AR0100", 1, 40)),
        head + datakit::MessageFrame(115, member, datakit::ShortNameBytes("AR0200")),
        head + datakit::MessageFrame(115, member, datakit::ShortNameBytes("AR0200", 40)),
        head + datakit::BareMessageFrame(132, datakit::ForcedEncounterPayload("AR0200", "Exit2")),
        head + datakit::BareMessageFrame(132, datakit::ForcedEncounterPayload("AR0200", "Exit2", 0x7FFF)),
        head + datakit::BareMessageFrame(139, datakit::NameBytes("SIDE")),
        head + datakit::MessageFrame(142, member, datakit::AreaFlagPayloadRest(0x30, 1)),
        head + datakit::MessageFrame(15, member, std::string("\x01", 1)),
        head + datakit::MessageFrame(36, member, datakit::ReputationPayloadRest(-20)),
        head + datakit::MessageFrame(45, member, datakit::Int32Bytes(1)),
        head + datakit::MessageFrame(59, member, datakit::StartScrollPayloadRest("AR0200", 400, 300, 640, 480, 4)),
        head + datakit::BareMessageFrame(73, datakit::FadeColorPayload(1, 12, 0, 0)),
        head + datakit::BareMessageFrame(73, datakit::FadeColorPayload(0, 5, 0, 0)),
        head + datakit::MessageFrame(74, {0, 0xFFFFFFFFu}, datakit::ShortNameBytes("CHAPTXT1")),
        head + datakit::MessageFrame(85, member, datakit::Int32Bytes(90)),
        head + datakit::BareMessageFrame(89, datakit::ScreenShakePayload(20, -4, 4, 1)),
        head + datakit::BareMessageFrame(90, std::string("\x09", 1)),
        head + datakit::MessageFrame(123, member, std::string("\x01", 1)),
        // A kept creature moved to an area and point, whole and cut short.
        head + datakit::MessageFrame(72, member, std::string("\x06" "AR0200" "\x28\x00\x00\x00\x2C\x01\x00\x00", 15)),
        head + datakit::MessageFrame(72, member, std::string("\x06" "AR0200" "\x28\x00", 9)),
        // The payload of a familiar taken out of the pool.
        head + std::string("\xFF\x43\x51", 3) + std::string("FAMILIAR", 8) + std::string("\x11\x02", 2),
        // Map notes from the host: a change with its text and an addition.
        listedHead + datakit::MapNoteFrame('a', "AR0100", 100, 120, "Camp", 0x20000, 3000001),
        listedHead + datakit::MapNoteFrame('2', "AR0100", 65535, 0, "", 0x10001, 12),
        listedHostHead + datakit::MapNoteFrame('n', "AR0100", 30, 40, "Ford", 0x30001, -1),
        listedHostHead + datakit::MapNoteFrame('1', "AR0100", 30, 40, "", 0x30001, 7),
        // A name of nine bytes, a text longer than its frame.
        listedHead + datakit::MapNoteFrame('a', "AR0100XYZ", 1, 2, "x", 0, -1),
        listedHostHead + datakit::MapNoteFrame('n', "AR0100", 1, 2, "x", 0, -1, 4000),
        // Journal changes asked of the host and announced by it, and texts
        // longer than their frames.
        listedHostHead + datakit::JournalAddFrame('E', 5, 40, 300, 1),
        listedHead + datakit::JournalAddFrame('A', 5, 2, 300, 1),
        listedHostHead + datakit::JournalReferenceFrame('d', 5),
        listedHead + datakit::JournalReferenceFrame('D', 5),
        listedHostHead + datakit::JournalReferenceFrame('r', 5),
        listedHead + datakit::JournalReferenceFrame('R', 5),
        listedHostHead + datakit::JournalUserEntryFrame('u', "Met a ferryman", 1, 2, 300, -1, 0, -1),
        listedHead + datakit::JournalUserEntryFrame('U', "Met a ferryman", 1, 2, 300, -1, 0, 3000002),
        listedHead + datakit::JournalUserEntryFrame('U', "Met", 1, 2, 300, -1, 0, 3000002, 1u << 31),
        listedHostHead + datakit::JournalChangeFrame('c', "Paid him", 1, 2, 0),
        listedHead + datakit::JournalChangeFrame('C', "Paid him", 1, 2, 0),
        listedHead + datakit::JournalChangeFrame('C', "Paid", 1, 2, 0, 9),
        // Party reform and export asked of the host and the reform
        // announced; a world-map area shown and one named past its field.
        listedHostHead + std::string("\xFFqr", 3),
        listedHead + std::string("\xFFqs\x01", 4),
        listedHostHead + std::string("\xFFNE", 3),
        listedHead + datakit::WorldMapAreaVisibleFrame("AR0100", 0),
        listedHead + datakit::WorldMapAreaVisibleFrame("AR0100XYZ", 1),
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
        // A projectile fired by a member at another, at a point, and cut
        // inside its target's reference.
        listedHead + datakit::MessageFrame(26, member, datakit::FireProjectileRest(8, {2, 0x21}, 400, 300, 35)),
        listedHead + datakit::MessageFrame(26, member, datakit::FireProjectileRest(0xFFFF, {}, -1, -1, 0)),
        listedHead + datakit::MessageFrame(26, member, datakit::FireProjectileRest(8, {2, 0x21}, 4, 3, 0).substr(0, 7)),
        // A nested visual effect started in an area (also with an area name
        // longer than any), a creature's visual losing a name by each kind
        // and gaining one, each also cut short.
        listedHead + datakit::MessageFrame(86, member, datakit::StartVefRest("SPFLARE", "AR0100", 40, 50, 90, 50, 20)),
        listedHead + datakit::MessageFrame(86, {}, datakit::StartVefRest("SPFLARE", "AR0100", 40, 50, 90, 50, 20)),
        listedHead + datakit::MessageFrame(86, member, datakit::StartVefRest("SPFLARE", std::string(40, 'A'), 1, 2, 3, 4, 0)),
        listedHead + datakit::MessageFrame(86, member, datakit::StartVefRest("SPFLARE", "AR0100", 1, 2, 3, 4, 0).substr(0, 12)),
        listedHead + datakit::MessageFrame(84, member, datakit::RemoveVvcRest("SPFIRESR", 1)),
        listedHead + datakit::MessageFrame(84, member, datakit::RemoveVvcRest("GLOWCEV", 2)),
        listedHead + datakit::MessageFrame(84, member, datakit::RemoveVvcRest("SPFIRESR", 1).substr(0, 5)),
        listedHead + datakit::MessageFrame(83, member, datakit::AddVvcRest("SPFIRESR")),
        listedHead + datakit::MessageFrame(83, member, datakit::AddVvcRest("SPFIRESR").substr(0, 3)),
        // A creature's condition: death, petrification, happiness,
        // reaction, morale, imprisonment.
        head + datakit::MessageFrame(54, member, datakit::Int32Bytes(4)),
        head + datakit::MessageFrame(56, member, std::string("\x01", 1)),
        head + datakit::MessageFrame(44, member, std::string("\x05\x00", 2)),
        head + datakit::MessageFrame(64, member, datakit::Int32Bytes(0x1FF)),
        head + datakit::MessageFrame(137, member, datakit::Int32Bytes(0x107) + datakit::Int32Bytes(9)),
        head + datakit::MessageFrame(137, {}, datakit::Int32Bytes(0) + datakit::Int32Bytes(-3)),
        head + datakit::MessageFrame(108, member, datakit::Int32Bytes(1)),
        // Colours, portraits, familiars and the summoner.
        head + datakit::MessageFrame(9, member, std::string("\x01\x02\x03\x04\x05\x06\x07\x00", 8)),
        head + datakit::MessageFrame(10, member),
        head + datakit::MessageFrame(11, member, datakit::ColorUpdatePayloadRest({{1, 20}, {48, 3}},
                                                                                 {datakit::ColorEffectFields{1, 4, {}, 0x102030, 30}})),
        head + datakit::MessageFrame(11, member, datakit::ColorUpdatePayloadRest({{1, 20}}, {}, 0x7FFFFFFF)),
        head + datakit::MessageFrame(117, member, datakit::ShortNamePayloadRest("PORTS")),
        head + datakit::MessageFrame(118, {}, datakit::ShortNamePayloadRest("PORTLRG", 200)),
        head + datakit::MessageFrame(80, member, std::string("\x01", 1)),
        head + datakit::MessageFrame(138, {}).substr(0, 3) + datakit::Int32Bytes(0) + datakit::Int32Bytes(7),
        // Effects and immunities.
        head + datakit::MessageFrame(1, member, datakit::AddEffectPayloadRest(addEffect)),
        head + datakit::MessageFrame(1, member, datakit::AddEffectPayloadRest(addEffectLong)),
        // Effects sent to the creature this machine controls (player 1's
        // object 0x40): a damage, a random summoning of nearly 2^31 dice, an
        // effect file applied again and again, a visual effect.
        head + datakit::MessageFrame(1, controlled, datakit::AddEffectPayloadRest(addEffect)),
        head + datakit::MessageFrame(1, controlled, datakit::AddEffectPayloadRest(hugeDice)),
        head + datakit::MessageFrame(1, controlled, datakit::AddEffectPayloadRest(repeating)),
        head + datakit::MessageFrame(1, controlled, datakit::AddEffectPayloadRest(visual)),
        head + datakit::MessageFrame(113, member, datakit::Int32Bytes(0)),
        head + datakit::MessageFrame(114, member, datakit::Int32Bytes(32) + std::string(32, '\x02')),
        head + datakit::MessageFrame(128, member, std::string("\x02\x00", 2) + std::string(14, '\x03')),
        // Overlays and spells.
        head + datakit::MessageFrame(67, member, std::string("\x04\x01", 2)),
        head + datakit::MessageFrame(102, member, datakit::FireSpellPayloadRest("SPWI112", {})),
        head + datakit::MessageFrame(102, member, datakit::FireSpellPayloadRest("SPWI112", {2, 0x21}, 0xFFFF)),
        // Sounds and music: at an object, at none, with an overlong name.
        head + datakit::MessageFrame(33, member, datakit::PlaySoundRefPayloadRest("DOORSND", 2, 1)),
        head + datakit::MessageFrame(33, {}, datakit::PlaySoundRefPayloadRest("EFF_M13", 14, 1)),
        head + datakit::MessageFrame(33, member, datakit::PlaySoundRefPayloadRest("DOORSND", 2, 1, 0xFF)),
        head + datakit::MessageFrame(97, member),
        head + datakit::MessageFrame(112, member, datakit::SetSoundPayloadRest(5, 0x1234)),
        head + datakit::MessageFrame(112, member, datakit::SetSoundPayloadRest(0xFF, 0x1234)),
        head + datakit::MessageFrame(133, {}).substr(0, 3) + datakit::SetMusicPayload("AR0100", 4, 3),
        head + datakit::MessageFrame(144, {}).substr(0, 3) + datakit::StartSongPayload(0, 3),
        // Items: blocks whole and with an overlong name, slots in and out of range.
        head + datakit::MessageFrame(2, member, datakit::ItemBlockBytes({"ARROW", {10, 0, 0}, 0, 0x1})),
        head + datakit::MessageFrame(2, member, datakit::ItemBlockBytes({"ARROW", {10, 0, 0}, 0, 0, 0xFF})),
        head + datakit::MessageFrame(34, member, datakit::Int16Bytes({35})),
        head + datakit::MessageFrame(34, member, datakit::Int16Bytes({40})),
        head + datakit::MessageFrame(88, member, datakit::Int16Bytes({18, 3, 0})),
        head + datakit::MessageFrame(99, member, datakit::ReplaceItemPayloadRest({"SW1H01", {1, 0, 0}}, "SW1H02")),
        head + datakit::MessageFrame(126, member),
        head + datakit::MessageFrame(130, member, datakit::TransformItemPayloadRest("SW1H01", "SW1H02")),
        head + datakit::MessageFrame(143, member, datakit::TakeItemsPayloadRest({2, 0x21}, 1)),
        head + datakit::MessageFrame(143, member, datakit::TakeItemsPayloadRest({}, 4)),
        // Doors and containers: item lists with records past the count.
        head + datakit::MessageFrame(12, member, datakit::ContainerAddItemPayloadRest(2, 1, {"ARROW", {5, 0, 0}})),
        head + datakit::MessageFrame(13, member,
                                     datakit::ContainerItemsPayloadRest(3, {{0, {"ARROW", {5, 0, 0}}}, {7, {"X"}}})),
        head + datakit::MessageFrame(13, member, datakit::ContainerItemsPayloadRest(3, {{0, {"ARROW"}}}, 0xFFFF)),
        head + datakit::MessageFrame(14, member, datakit::TrapStatePayloadRest(0x20, 1, 0)),
        head + datakit::MessageFrame(18, member, datakit::DoorOpenPayloadRest({2, 0x21}, 1)),
        head + datakit::MessageFrame(19, member, datakit::DoorStatusPayloadRest(1, 0x9, 0, 1)),
        head + datakit::MessageFrame(62, member, datakit::TrapStatePayloadRest(0x100, 1, 1)),
        head + datakit::MessageFrame(63, member, datakit::Int32Bytes(0x40)),
    };
    seeds.insert(seeds.end(), crafted.begin(), crafted.end());
    // A creature's whole snapshot, a path snapshot, its equipment with four
    // items, and the movement messages' payloads.
    datakit::SpriteSnapshotFields whole;
    whole.groups = 0xFFFF;
    whole.path = {101442, 101443, 101763};
    whole.pathIndex = 1;
    whole.destinationX = 60;
    whole.destinationY = 30;
    whole.moveScale = 9;
    whole.x = 40;
    whole.y = 30;
    whole.sequence = 10;
    whole.stateFlags = 0x10;
    whole.hitPoints = 13;
    whole.maxHitPoints = 20;
    whole.icons = {3, 9};
    whole.allegiance = {2, 2, 0, 1, 1};
    whole.misc = {0, 1, 0, 0, 0, 1};
    whole.area = "AR0100";
    whole.spellStates[4] = 1;
    whole.stat60 = 300;
    whole.stat175 = 7;
    datakit::SpriteSnapshotFields pathOnly;
    pathOnly.groups = 0x0703;
    pathOnly.path = {101442, 101443};
    pathOnly.x = 40;
    pathOnly.y = 30;
    pathOnly.sequence = 10;
    pathOnly.area = "AR0100";
    const std::vector<datakit::EquipmentEntry> items = {{0, "HELM01", -1, {1, 0, 0}, 0, 1},
                                                        {10, "FIST", -1, {0, 0, 0}, 0, 0},
                                                        {19, "POTN01", -1, {5, 0, 0}, 0, 0},
                                                        {35, "SWORD1", -1, {1, 2, 3}, 4, 0x8}};
    const Seeds snapshots = {
        listedHead + datakit::MessageFrame(57, member, datakit::SpriteSnapshotPayloadRest(whole)),
        listedHead + datakit::MessageFrame(57, member, datakit::SpriteSnapshotPayloadRest(pathOnly)),
        listedHead + datakit::MessageFrame(55, member, datakit::EquipmentPayloadRest(35, 1, items)),
        listedHead + datakit::MessageFrame(3, member, std::string("\x00\x60", 2)),
        listedHead + datakit::MessageFrame(4, member, std::string("\x09\x00", 2)),
        listedHead + std::string("\xFF\x43\x07\x05\x00", 5),
        listedHead + datakit::MessageFrame(29, member),
        listedHead + datakit::MessageFrame(37, member, datakit::Int32Bytes(0x10000)),
        listedHead + datakit::MessageFrame(41, member, datakit::Int32Bytes(200) + datakit::Int32Bytes(100)),
        listedHead + datakit::MessageFrame(72, member, std::string("\x06" "AR0100", 7) + datakit::Int32Bytes(40) + datakit::Int32Bytes(30)),
        listedHead + datakit::MessageFrame(127, member, datakit::Int32Bytes(203) + datakit::Int32Bytes(107)),
    };
    seeds.insert(seeds.end(), snapshots.begin(), snapshots.end());
    // Requests to the host as a client writes them: a permission, a
    // character's controller and ready flag, a kick by name, the dialog
    // token asked for and given back, travel and an item swap.
    using datakit::Int32Bytes;
    using datakit::PacketFrame;
    const Seeds requests = {
        listedHostHead + PacketFrame('M', 'p', Int32Bytes(2) + Int32Bytes(3) + std::string("\x01", 1)),
        listedHostHead + PacketFrame('M', 'c', Int32Bytes(1) + Int32Bytes(2) + std::string("\x01\x01", 2)),
        listedHostHead + PacketFrame('M', 'r', Int32Bytes(1) + std::string("\x01", 1)),
        listedHostHead + PacketFrame('K', 'R', std::string("\x03", 1) + "two"),
        listedHostHead + PacketFrame('D', 'R', std::string("\x01", 1)),
        listedHostHead + PacketFrame('D', 'C', std::string("\x00", 1)),
        // A party transition through an exit, a region travel and an item
        // swap without an item, as their handlers read them.
        listedHostHead + PacketFrame('X', 'P', Int32Bytes(400) + Int32Bytes(300) + std::string("\x04\x00\x06", 3) +
                                                   "EXIT01" + std::string("\x06", 1) + "AR0200"),
        listedHostHead + PacketFrame('x', 'R', Int32Bytes(2) + Int32Bytes(0x20) + Int32Bytes(1) + Int32Bytes(0x40) +
                                                   std::string("\x06", 1) + "AR0200"),
        listedHostHead + PacketFrame('I', 'R', std::string("\x01", 1) + Int32Bytes(2) + Int32Bytes(0x20) +
                                                   std::string("\x12\x00\x01\x00\x00\x00\x00", 7)),
    };
    seeds.insert(seeds.end(), requests.begin(), requests.end());
    const Seeds scriptTexts = ScriptTextFrameSeeds();
    seeds.insert(seeds.end(), scriptTexts.begin(), scriptTexts.end());
    const Seeds areaSight = AreaSightFrameSeeds();
    seeds.insert(seeds.end(), areaSight.begin(), areaSight.end());
    // Party characters with a creature image, a variable and a name text,
    // their requests, the party composition, the purge and the area notice.
    datakit::CreatureFile creature;
    creature.scriptName = "Anna";
    datakit::CharacterFrame character;
    character.image = datakit::WriteCreatureFile(creature);
    character.entry = std::string("*NNA", 4);
    character.variables = {{"SEEN_RIVER", 0, 7}};
    character.nameText = "Anna Vell";
    character.icons = {4, 9};
    character.script = "GUARD";
    datakit::CharacterFrame emptySlot;
    emptySlot.hasCharacter = false;
    std::string pairs = Int32Bytes(2) + Int32Bytes(0x20);
    for (int slot = 1; slot < 6; ++slot)
        pairs += Int32Bytes(0) + Int32Bytes(-1);
    const Seeds characters = {
        head + datakit::CharacterDataFrame(emptySlot),
        head + datakit::CharacterDataFrame(character),
        listedHostHead + datakit::CharacterDataFrame(character),
        listedHostHead + datakit::CharacterDataRequestFrame(0),
        head + datakit::CharacterUpdateFrame(character),
        listedHostHead + datakit::CharacterUpdateRequestFrame(1, 1),
        head + PacketFrame('p', 'A', pairs + std::string("\x01", 1) + Int32Bytes(2) + Int32Bytes(0x21)),
        listedHostHead + PacketFrame('p', 'R', pairs + std::string("\x00", 1)),
        head + PacketFrame('O', 'P'),
        head + PacketFrame('R', 'S', Int32Bytes(1010) + Int32Bytes(0x100) + "AR0100"),
        listedHostHead + PacketFrame('R', 'C', std::string("\x06", 1) + "AR0100" + Int32Bytes(1010) + Int32Bytes(0)),
        head + PacketFrame('O', 'D', datakit::ObjectRemovalWriter().Removal(2, 0x20).Build()),
        listedHostHead + PacketFrame('O', 'd', Int32Bytes(2) + Int32Bytes(0x20)),
        head + PacketFrame('O', 'A', Int32Bytes(2) + Int32Bytes(0x30) + std::string("\x31", 1) + Int32Bytes(22)
                                         + std::string("\x05GHOST\x06" "AR0100", 13) + Int32Bytes(100)
                                         + Int32Bytes(70) + std::string("\x03", 1)),
        head + PacketFrame('O', 'A', Int32Bytes(2) + Int32Bytes(0x31) + std::string("\x31", 1) + Int32Bytes(25)
                                         + std::string("\xFF", 1) + Int32Bytes(0x30) + Int32Bytes(2)
                                         + std::string("\x06" "AR0100", 7) + Int32Bytes(100) + Int32Bytes(70)
                                         + std::string("\x80", 1)),
        // The area release vote, the session close and the pause, as
        // the host and a client send them.
        head + PacketFrame('k', 's', std::string("\x06" "AR0100", 7)),
        listedHostHead + PacketFrame('k', 'r', std::string("\x06" "AR0100" "y", 8)),
        head + PacketFrame('k', 'd', std::string("\x06" "AR0100\x01", 8)),
        head + PacketFrame('k', 'd', std::string("\x00\x00", 2)),
        head + PacketFrame('c', 's'),
        listedHostHead + PacketFrame('c', 'r', "y"),
        head + PacketFrame('c', 'd', std::string("\x01", 1)),
        listedHostHead + PacketFrame('s', 'R'),
        head + PacketFrame('s', 'P'),
        listedHostHead + PacketFrame('Q', 'R', std::string("\x01\x01", 2)),
        head + PacketFrame('Q', 'A', std::string("\x00\x01", 2) + Int32Bytes(2) + std::string("\x01\x01\x00", 3)),
        // The host's clock, jumped and periodic, and a client's wish to move
        // it forward or back.
        listedHead + PacketFrame('T', 't', Int32Bytes(118000) + std::string("\x01", 1)),
        listedHead + PacketFrame('T', 't', Int32Bytes(-1) + std::string("\x00", 1)),
        listedHostHead + PacketFrame('T', 'c', Int32Bytes(1000)),
        listedHostHead + PacketFrame('T', 'c', Int32Bytes(-1000)),
        // Chat lines: empty, a whisper, the longest label.
        head + datakit::ChatFrame("", ""),
        head + datakit::ChatFrame("^0xFFFFFFFF[player1->player2]^-", "psst"),
        head + datakit::ChatFrame(std::string(254, 'L'), std::string(255, 't')),
        head + datakit::ContainerAddFrame({2, 0x32, "AR0100", std::string(192, '\0'),
                                           {{10, 10}, {40, 10}, {40, 30}, {10, 30}},
                                           {std::string("RING01", 6)}}),
    };
    seeds.insert(seeds.end(), characters.begin(), characters.end());

    // A lobby slot claimed and freed: the client's status requests (claim
    // 8, free 12; a slot past the six, a request cut short) and the host's
    // records that answer them (slot 3 being created for player 2, slot 1
    // freed), the request to open the party for changes, and the signals
    // of the game start.
    datakit::SessionSettingsRecord claimed = listed;
    claimed.controllers[3] = 2;
    claimed.status[3] = 2;
    datakit::SessionSettingsRecord freed = listed;
    freed.controllers[1] = 2;
    freed.status[1] = 0;
    const Seeds slots = {
        listedHostHead + std::string("\xFFMs\x03\x00\x08", 6),
        listedHostHead + std::string("\xFFMs\x01\x00\x0C", 6),
        listedHostHead + std::string("\xFFMs\x07\x00\x08", 6),
        listedHostHead + std::string("\xFFMs\xFF\xFF\x0C", 6),
        listedHostHead + std::string("\xFFMs\x03\x00", 5),
        listedHead + datakit::SessionSettingsFrame(claimed),
        listedHead + datakit::SessionSettingsFrame(freed),
        listedHostHead + std::string("\xFFML\x01", 4),
        // The game start's signals: the host saved ('C' 64), reloaded
        // ('C','C') and lets everybody in ('C','B'); a client loaded
        // ('S','A'), also cut before its value.
        head + std::string("\xFFSSC\x40", 6),
        head + std::string("\xFFSSCC", 6),
        head + std::string("\xFFSSCB", 6),
        listedHostHead + std::string("\xFFSSSA", 6),
        listedHostHead + std::string("\xFFSSS", 5),
    };
    seeds.insert(seeds.end(), slots.begin(), slots.end());

    // Whole data packets as they travel (bit 7 of the sender byte) on a
    // client in slot 1 and on the host, and senders the session does not
    // know: an envelope from the host, from an id nobody has, cut inside
    // the envelope, alone, to nobody here; on the host one for another
    // player (relayed), one naming a sender other than its connection's,
    // one to everyone; frames from a sender byte past the players.
    const std::string frame("\xFF" "MD", 3);
    const std::string wholeOnClient("\x81\x02", 2);
    const std::string wholeOnHost("\x82\x00", 2);
    const Seeds envelopes = {
        wholeOnClient + datakit::SessionEnvelope(1, 2, frame),
        wholeOnClient + datakit::SessionEnvelope(9, 2, frame),
        wholeOnClient + datakit::SessionEnvelope(1, 2, "").substr(0, 5),
        wholeOnClient + datakit::SessionEnvelope(1, 2, ""),
        wholeOnClient + datakit::SessionEnvelope(1, 7, frame),
        wholeOnHost + datakit::SessionEnvelope(2, 3, frame),
        wholeOnHost + datakit::SessionEnvelope(3, 1, frame),
        wholeOnHost + datakit::SessionEnvelope(2, 0, frame),
        wholeOnHost + datakit::SessionEnvelope(2, 1, datakit::SessionSettingsFrame(listed)),
        std::string("\x07\x02", 2) + frame,
        std::string("\x00\x00", 2) + frame,
    };
    seeds.insert(seeds.end(), envelopes.begin(), envelopes.end());
    return seeds;
}

} // namespace fuzzseeds
