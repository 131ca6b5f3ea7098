/*
 * Builds message payloads, each function writing its arguments in wire order and returning the
 * bytes. Functions ending in PayloadRest leave out the target reference that goes in front. Values
 * are not checked, so callers can build odd or damaged messages.
 */
#include "tools/datakit/WorldMessageWriter.h"

#include "tools/datakit/ByteWriter.h"

namespace datakit {

std::string RestProbabilityPayloadRest(const std::string& area, uint8_t day, uint8_t probability)
{
    ByteWriter out;
    out.Fixed(area, 8);
    out.U8(day);
    out.U8(probability);
    return out.Str();
}

std::string ForcedEncounterPayload(const std::string& area, const std::string& entrance, int lengthOverride)
{
    ByteWriter out;
    out.Fixed(area, 8);
    // Any override but -1 replaces only the stated length; the entrance is still written whole.
    // Override 9 with a three-letter entrance announces 9 bytes and sends 3.
    out.U16(uint16_t(lengthOverride != -1 ? lengthOverride : int(entrance.size())));
    out.Bytes(entrance);
    return out.Str();
}

std::string AreaFlagPayloadRest(uint32_t flags, uint8_t set)
{
    ByteWriter out;
    out.U32(flags);
    out.U8(set);
    return out.Str();
}

std::string ReputationPayloadRest(int16_t change)
{
    ByteWriter out;
    // The cast keeps the two's complement bits: -5 is written as 0xFFFB.
    out.U16(uint16_t(change));
    return out.Str();
}

std::string StartScrollPayloadRest(const std::string& area, int32_t jumpX, int32_t jumpY, int32_t scrollX,
                                   int32_t scrollY, uint8_t speed, int lengthOverride)
{
    ByteWriter out;
    // Here the override goes to ShortNameBytes, which writes the name; the points and speed follow
    // unaffected.
    out.Bytes(ShortNameBytes(area, lengthOverride));
    out.I32(jumpX);
    out.I32(jumpY);
    out.I32(scrollX);
    out.I32(scrollY);
    out.U8(speed);
    return out.Str();
}

std::string FadeColorPayload(uint8_t direction, uint8_t length, uint8_t extra1, uint8_t extra2)
{
    ByteWriter out;
    out.U8(direction);
    out.U8(length);
    out.U8(extra1);
    out.U8(extra2);
    return out.Str();
}

std::string ScreenShakePayload(int16_t duration, int8_t x, int8_t y, uint8_t force)
{
    ByteWriter out;
    out.U16(uint16_t(duration));
    out.U8(uint8_t(x));
    out.U8(uint8_t(y));
    out.U8(force);
    return out.Str();
}

std::string WorldMapJourneyPayload(const std::string& area, int32_t position, const std::string& entrance,
                                   int16_t entry, uint8_t encounter, int32_t travel)
{
    ByteWriter out;
    // One byte holds the length, so both names must stay below 256 characters: 256 would be
    // written as 0.
    out.U8(uint8_t(area.size()));
    out.Bytes(area);
    out.U32(uint32_t(position));
    out.U8(uint8_t(entrance.size()));
    out.Bytes(entrance);
    out.U16(uint16_t(entry));
    out.U8(encounter);
    out.U32(uint32_t(travel));
    return out.Str();
}

} // namespace datakit
