/*
 * Serialises records and payloads bottom up: references and texts form object specifiers, which
 * form action and trigger records, which callers can place in a payload and frame. Functions
 * ending in Rest leave out the target reference, which MessagePayload puts in front and
 * MessageFrame wraps with the marker and type bytes. Length and count overrides alter only the
 * stated number, while the real data is still written in full. This gives frames whose stated and
 * actual sizes disagree on purpose.
 */
#include "tools/datakit/MessageFrameWriter.h"

#include "tools/datakit/ByteWriter.h"

namespace datakit {

namespace {

// A negative length selects the text's own size. Other values are cut to 16 bits, so 70000 is
// written as 4464.
void Text(ByteWriter& out, const std::string& text, int length = -1)
{
    out.U16(uint16_t(length < 0 ? int(text.size()) : length));
    out.Bytes(text);
}

void Reference(ByteWriter& out, const ObjectReference& reference)
{
    out.U32(reference.player);
    out.U32(reference.remote);
}

} // namespace

// Takes 22 bytes plus the name: 2 for the length, 7 identifiers, 8 for the reference and 5
// special-case bytes.
std::string ObjectSpecifierBytes(const ObjectSpecifierRecord& record)
{
    ByteWriter out;
    Text(out, record.name, record.nameLength);
    for (uint8_t id : record.ids)
        out.U8(id);
    Reference(out, record.instance);
    for (uint8_t special : record.specialCase)
        out.U8(special);
    return out.Str();
}

std::string ActionRecordBytes(const ActionRecordFields& action)
{
    ByteWriter out;
    out.U16(uint16_t(action.actionId));
    // The three specifiers vary in size with their names, so the fields after them have no fixed
    // offset. With all texts empty the record takes 92 bytes.
    out.Bytes(ObjectSpecifierBytes(action.actor));
    out.Bytes(ObjectSpecifierBytes(action.target));
    out.Bytes(ObjectSpecifierBytes(action.target2));
    out.I32(action.int1);
    out.I32(action.int2);
    out.I32(action.int3);
    Text(out, action.name1);
    Text(out, action.name2);
    out.I32(action.x);
    out.I32(action.y);
    return out.Str();
}

std::string TriggerRecordBytes(const TriggerRecordFields& trigger)
{
    ByteWriter out;
    out.U16(uint16_t(trigger.triggerId));
    out.I32(trigger.int1);
    out.Bytes(ObjectSpecifierBytes(trigger.cause));
    // The flags sit between the first and second integer, so the three integers are not contiguous
    // as they are in an action record.
    out.I32(trigger.flags);
    out.I32(trigger.int2);
    out.I32(trigger.int3);
    Text(out, trigger.name1);
    Text(out, trigger.name2);
    return out.Str();
}

std::string MessagePayload(const ObjectReference& target, const std::string& rest)
{
    ByteWriter out;
    Reference(out, target);
    out.Bytes(rest);
    return out.Str();
}

std::string MessageFrame(uint8_t subtype, const ObjectReference& target, const std::string& rest)
{
    ByteWriter out;
    out.U8(0xFF);
    out.U8('C');
    out.U8(subtype);
    // The rest starts at byte 11, after three header bytes and the eight of the target reference.
    out.Bytes(MessagePayload(target, rest));
    return out.Str();
}

// The numbers parameter is really a pointer, so the caller must supply at least four readable
// values. The count lands at offset 16 and the actions start at 18.
std::string ResponsePayloadRest(int32_t skipIfCurrent, int32_t clearFirst, const int16_t numbers[4],
                                const std::vector<ActionRecordFields>& actions, int countOverride)
{
    ByteWriter out;
    out.I32(skipIfCurrent);
    out.I32(clearFirst);
    for (int i = 0; i < 4; ++i)
        out.U16(uint16_t(numbers[i]));
    out.U16(uint16_t(countOverride >= 0 ? countOverride : int(actions.size())));
    for (const ActionRecordFields& action : actions)
        out.Bytes(ActionRecordBytes(action));
    return out.Str();
}

std::string PathPayloadRest(const std::string& area, int32_t startCell, const std::vector<int32_t>& nodes,
                            int16_t nodeIndex, int32_t destinationX, int32_t destinationY, int nodeCountOverride,
                            int areaLengthOverride)
{
    ByteWriter out;
    out.U8(uint8_t(areaLengthOverride >= 0 ? areaLengthOverride : int(area.size())));
    out.Bytes(area);
    out.I32(startCell);
    // The count is written ahead of the index and destination, while the nodes themselves come
    // last.
    out.U16(uint16_t(nodeCountOverride >= 0 ? nodeCountOverride : int(nodes.size())));
    out.U16(uint16_t(nodeIndex));
    out.I32(destinationX);
    out.I32(destinationY);
    for (int32_t node : nodes)
        out.I32(node);
    return out.Str();
}

// Repeats the layout of ObjectSpecifierBytes instead of calling it, because the trigger id has to
// go in the middle of the record. A change to the specifier layout must be made in both places.
std::string LastObjectPayloadRest(const ObjectSpecifierRecord& object, int16_t triggerId)
{
    ByteWriter out;
    Text(out, object.name, object.nameLength);
    for (uint8_t id : object.ids)
        out.U8(id);
    out.U16(uint16_t(triggerId));
    Reference(out, object.instance);
    for (uint8_t special : object.specialCase)
        out.U8(special);
    return out.Str();
}

std::string PacketFrame(char major, char minor, const std::string& payload)
{
    ByteWriter out;
    out.U8(0xFF);
    out.U8(uint8_t(major));
    out.U8(uint8_t(minor));
    out.Bytes(payload);
    return out.Str();
}

std::string Int32Bytes(int32_t value)
{
    ByteWriter out;
    out.I32(value);
    return out.Str();
}

std::string TargetPointPayloadRest(uint8_t pathFlag, int32_t x, int32_t y)
{
    ByteWriter out;
    out.U8(pathFlag);
    // This second byte tells the two forms apart: 0 here for a plain point, 1 in
    // TargetRequestPayloadRest.
    out.U8(0);
    out.I32(x);
    out.I32(y);
    return out.Str();
}

std::string TargetRequestPayloadRest(uint8_t pathFlag, const SearchRequestFields& r)
{
    // Same order as countOverride and as the lists written further down, so index 2 covers the
    // goals in all three.
    const size_t sizes[3] = {r.first.size(), r.second.size(), r.goals.size()};
    ByteWriter out;
    out.U8(pathFlag);
    out.U8(1);
    out.U8(r.kind);
    // The three counts stand together near the front, far from their lists, and hold one byte
    // each, so a list of more than 255 entries does not fit its count.
    for (int i = 0; i < 3; ++i)
        out.U8(uint8_t(r.countOverride[i] >= 0 ? r.countOverride[i] : int(sizes[i])));
    out.I32(r.groundFlag);
    out.U8(r.requestByte);
    out.U8(uint8_t(r.areaLengthOverride >= 0 ? r.areaLengthOverride : int(r.area.size())));
    out.Bytes(r.area);
    for (uint8_t cost : r.terrain)
        out.U8(cost);
    out.I32(r.personalSpace);
    out.I32(r.mode);
    out.U8(r.startDelay);
    out.I32(r.requestInt);
    Reference(out, r.searcher);
    out.I32(r.pair[0]);
    out.I32(r.pair[1]);
    for (const ObjectReference& reference : r.first)
        Reference(out, reference);
    for (const ObjectReference& reference : r.second)
        Reference(out, reference);
    for (const auto& goal : r.goals) {
        out.I32(goal.first);
        out.I32(goal.second);
    }
    // The five values follow the variable lists. Without entries the result takes 77 bytes plus
    // the area name, and each reference or goal adds 8: a six-letter area and two goals give 99.
    for (int32_t value : r.values)
        out.I32(value);
    return out.Str();
}

} // namespace datakit
