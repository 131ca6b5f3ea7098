#pragma once
// The payloads of the sound and music messages, field by field in wire
// order (behind the object reference where they have one), so tests and
// fuzz seeds can state them as a peer sends them and damage single fields.

#include <cstdint>
#include <string>

namespace datakit {

// Voice-set sound: category, then the two flag bytes.
std::string PlaySoundPayloadRest(uint8_t category, uint8_t firstFlag, uint8_t secondFlag);
// Sound at an object: name with its length byte (lengthOverride >= 0 states
// another length), channel, extra byte.
std::string PlaySoundRefPayloadRest(const std::string& name, uint8_t channel, uint8_t extra, int lengthOverride = -1);
// Voice entry: index, string reference.
std::string SetSoundPayloadRest(uint8_t index, uint32_t strref);
// Whole payloads without a reference: area music slot; song start.
std::string SetMusicPayload(const std::string& area, int32_t song, uint8_t slot);
std::string StartSongPayload(int32_t startMode, uint8_t songType);

} // namespace datakit
