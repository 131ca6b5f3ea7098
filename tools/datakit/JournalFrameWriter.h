#pragma once
// Journal packets of a session ('j' with a request or announcement letter)
// and the world map's area visibility ('m','R'), as a peer sends them: the
// frame marker, the two type letters and the fields in wire order, all
// integers little-endian.

#include <cstdint>
#include <string>

namespace datakit {

// 'E'/'A': reference, chapter, time, type.
std::string JournalAddFrame(char minor, int32_t strref, int32_t chapter, int32_t time, uint16_t type);
// 'd'/'D', 'r'/'R': the reference alone.
std::string JournalReferenceFrame(char minor, int32_t strref);
// 'u'/'U': text length and text, flags, chapter, time, position, type,
// reference. A text length other than -1 is written in place of the
// text's own (a damaged frame).
std::string JournalUserEntryFrame(char minor, const std::string& text, uint8_t flags, int32_t chapter, int32_t time,
                                  int32_t position, int16_t type, int32_t strref, int64_t textLengthOverride = -1);
// 'c'/'C': text length and text, flags, chapter, position.
std::string JournalChangeFrame(char minor, const std::string& text, uint8_t flags, int32_t chapter, int32_t position,
                               int64_t textLengthOverride = -1);
// 'm','R': the area name as a length byte and its characters (written as
// given), then the visibility value.
std::string WorldMapAreaVisibleFrame(const std::string& area, uint8_t value);

} // namespace datakit
