#pragma once
// The payloads of the travel and game-wide messages, field by field in wire
// order (behind the target reference where the message has one), so tests
// and fuzz seeds state them as a peer sends them and can damage single
// fields.

#include "tools/datakit/AreaSightMessageWriter.h"
#include "tools/datakit/MessageFrameWriter.h"

#include <cstdint>
#include <string>

namespace datakit {

// The frame and name pieces (`BareMessageFrame`, `NameBytes`,
// `ShortNameBytes`) are the area-sight writer's.
// Rest probability: the area name, the day selector, the probability.
std::string RestProbabilityPayloadRest(const std::string& area, uint8_t day, uint8_t probability);
// Forced encounter (no reference): the area name, the entrance with its
// 16-bit length.
std::string ForcedEncounterPayload(const std::string& area, const std::string& entrance, int lengthOverride = -1);
// Area flag: the bits and the set byte.
std::string AreaFlagPayloadRest(uint32_t flags, uint8_t set);
// Reputation: the change in tenths.
std::string ReputationPayloadRest(int16_t change);
// Scroll: the area name with its length, the jump and scroll points, the speed.
std::string StartScrollPayloadRest(const std::string& area, int32_t jumpX, int32_t jumpY, int32_t scrollX,
                                   int32_t scrollY, uint8_t speed, int lengthOverride = -1);
// Fade (no reference): direction, length, the two action bytes.
std::string FadeColorPayload(uint8_t direction, uint8_t length, uint8_t extra1, uint8_t extra2);
// Shake (no reference): duration, x and y amplitude, force.
std::string ScreenShakePayload(int16_t duration, int8_t x, int8_t y, uint8_t force);
// A world-map journey ('m','Q' and 'm','a'): the destination with its
// length byte, the world-map position value, the entrance with its length
// byte, the entry value, the encounter flag and the travel value.
std::string WorldMapJourneyPayload(const std::string& area, int32_t position, const std::string& entrance,
                                   int16_t entry, uint8_t encounter, int32_t travel);

} // namespace datakit
