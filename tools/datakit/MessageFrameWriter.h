#pragma once
// Writes the 'C' frames that carry game state between the machines of a
// session: object specifier, action and trigger records, the payloads of
// the message families around them and the frames, field by field, so
// tests and fuzz seeds can state a frame as a peer would send it and damage
// single fields.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace datakit {

// A (controlling player, that player's object id) pair; (0, -1) is none.
struct ObjectReference {
    uint32_t player = 0;
    uint32_t remote = 0xFFFFFFFFu;
};

struct ObjectSpecifierRecord {
    std::string name;
    // A name length other than -1 is written as given (a damaged record).
    int nameLength = -1;
    uint8_t ids[7] = {}; // EA, GENERAL, RACE, CLASS, SPECIFIC, GENDER, ALIGN
    ObjectReference instance;
    uint8_t specialCase[5] = {};
};

struct ActionRecordFields {
    int16_t actionId = 0;
    ObjectSpecifierRecord actor;
    ObjectSpecifierRecord target;
    ObjectSpecifierRecord target2;
    int32_t int1 = 0;
    int32_t int2 = 0;
    int32_t int3 = 0;
    std::string name1;
    std::string name2;
    int32_t x = 0;
    int32_t y = 0;
};

struct TriggerRecordFields {
    int16_t triggerId = 0;
    int32_t int1 = 0;
    ObjectSpecifierRecord cause;
    int32_t flags = 0;
    int32_t int2 = 0;
    int32_t int3 = 0;
    std::string name1;
    std::string name2;
};

std::string ObjectSpecifierBytes(const ObjectSpecifierRecord& record);
std::string ActionRecordBytes(const ActionRecordFields& action);
std::string TriggerRecordBytes(const TriggerRecordFields& trigger);

// [0xFF, 'C', subtype] + the target reference + the rest of the payload.
std::string MessageFrame(uint8_t subtype, const ObjectReference& target, const std::string& rest = std::string());
// The payload alone (what a sender's Marshal gives).
std::string MessagePayload(const ObjectReference& target, const std::string& rest = std::string());

// The rest of an insert-response payload: the two flags, the four numbers
// and the actions with their count (countOverride >= 0 states another one).
std::string ResponsePayloadRest(int32_t skipIfCurrent, int32_t clearFirst, const int16_t numbers[4],
                                const std::vector<ActionRecordFields>& actions, int countOverride = -1);

// The rest of a path payload: the area name with its length byte, the start
// cell code, the node count (nodeCountOverride >= 0 states another one),
// the node index, the destination and the nodes.
std::string PathPayloadRest(const std::string& area, int32_t startCell, const std::vector<int32_t>& nodes,
                            int16_t nodeIndex, int32_t destinationX, int32_t destinationY,
                            int nodeCountOverride = -1, int areaLengthOverride = -1);

// The rest of a last-object payload: a specifier record with the trigger
// id placed after its seven identifier bytes.
std::string LastObjectPayloadRest(const ObjectSpecifierRecord& object, int16_t triggerId);

// A two-letter packet: [0xFF, major, minor] + the payload.
std::string PacketFrame(char major, char minor, const std::string& payload = std::string());
// Little-endian integers for the payloads of tests and seeds.
std::string Int32Bytes(int32_t value);

// A walking target's path-search request as it travels, in wire order.
struct SearchRequestFields {
    uint8_t kind = 2;
    // A count other than -1 is written as given (a damaged request).
    int countOverride[3] = {-1, -1, -1};
    int32_t groundFlag = 1;
    uint8_t requestByte = 0;
    std::string area;
    int areaLengthOverride = -1;
    uint8_t terrain[16] = {};
    int32_t personalSpace = 1;
    int32_t mode = 0;
    uint8_t startDelay = 0;
    int32_t requestInt = 0;
    ObjectReference searcher;
    int32_t pair[2] = {-1, -1};
    std::vector<ObjectReference> first;
    std::vector<ObjectReference> second;
    std::vector<std::pair<int32_t, int32_t>> goals;
    int32_t values[5] = {};
};
// The rest of a walking-target payload: the path flag, then the point (no
// request) or the request.
std::string TargetPointPayloadRest(uint8_t pathFlag, int32_t x, int32_t y);
std::string TargetRequestPayloadRest(uint8_t pathFlag, const SearchRequestFields& request);

} // namespace datakit
