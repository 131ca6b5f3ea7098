/*
 * Builds journal frames and one world map frame as byte strings. Each starts with the three-byte
 * head from JournalHead: 0xFF, a major and a minor character. The fields follow without padding,
 * so their order and widths alone fix the layout.
 */
#include "tools/datakit/JournalFrameWriter.h"

namespace datakit {

namespace {

// Writes the low bytes first: 0x0102 in two bytes becomes 02 01. Negative numbers arrive cast to
// unsigned and keep their bit pattern, so -1 in four bytes is four times 0xFF.
void PutJournalValue(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

std::string JournalHead(char major, char minor)
{
    return std::string("\xFF", 1) + major + minor;
}

// A negative override writes the real size. Any other value replaces the length field while the
// text still goes out whole, so the two can disagree.
void PutJournalText(std::string& out, const std::string& text, int64_t lengthOverride)
{
    PutJournalValue(out, lengthOverride >= 0 ? uint32_t(lengthOverride) : uint32_t(text.size()), 4);
    out += text;
}

} // namespace

std::string JournalAddFrame(char minor, int32_t strref, int32_t chapter, int32_t time, uint16_t type)
{
    std::string frame = JournalHead('j', minor);
    PutJournalValue(frame, uint32_t(strref), 4);
    PutJournalValue(frame, uint32_t(chapter), 4);
    PutJournalValue(frame, uint32_t(time), 4);
    PutJournalValue(frame, type, 2);
    return frame;
}

std::string JournalReferenceFrame(char minor, int32_t strref)
{
    std::string frame = JournalHead('j', minor);
    PutJournalValue(frame, uint32_t(strref), 4);
    return frame;
}

// With a text of n bytes the frame takes 26 + n bytes: 3 for the head, 4 for the length and 19 for
// the fields behind the text.
std::string JournalUserEntryFrame(char minor, const std::string& text, uint8_t flags, int32_t chapter, int32_t time,
                                  int32_t position, int16_t type, int32_t strref, int64_t textLengthOverride)
{
    std::string frame = JournalHead('j', minor);
    PutJournalText(frame, text, textLengthOverride);
    PutJournalValue(frame, flags, 1);
    PutJournalValue(frame, uint32_t(chapter), 4);
    PutJournalValue(frame, uint32_t(time), 4);
    PutJournalValue(frame, uint32_t(position), 4);
    PutJournalValue(frame, uint16_t(type), 2);
    PutJournalValue(frame, uint32_t(strref), 4);
    return frame;
}

std::string JournalChangeFrame(char minor, const std::string& text, uint8_t flags, int32_t chapter, int32_t position,
                               int64_t textLengthOverride)
{
    std::string frame = JournalHead('j', minor);
    PutJournalText(frame, text, textLengthOverride);
    PutJournalValue(frame, flags, 1);
    PutJournalValue(frame, uint32_t(chapter), 4);
    PutJournalValue(frame, uint32_t(position), 4);
    return frame;
}

std::string WorldMapAreaVisibleFrame(const std::string& area, uint8_t value)
{
    std::string frame = JournalHead('m', 'R');
    // This length is a single byte, unlike the four-byte one of the journal texts, so an area name
    // of 256 characters would be announced as 0.
    frame += char(uint8_t(area.size()));
    frame += area;
    frame += char(value);
    return frame;
}

} // namespace datakit
