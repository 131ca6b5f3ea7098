/*
 * Assembles the bodies of sound and music messages, each function filling its own ByteWriter in
 * wire order and returning the bytes.
 */
#include "tools/datakit/SoundFrameWriter.h"

#include "tools/datakit/ByteWriter.h"

namespace datakit {

std::string PlaySoundPayloadRest(uint8_t category, uint8_t firstFlag, uint8_t secondFlag)
{
    ByteWriter w;
    w.U8(category);
    w.U8(firstFlag);
    w.U8(secondFlag);
    return w.Str();
}

std::string PlaySoundRefPayloadRest(const std::string& name, uint8_t channel, uint8_t extra, int lengthOverride)
{
    ByteWriter w;
    // Only the length byte follows the override; the name is written whole either way. A name of 5
    // characters with an override of 200 states 200 and is followed by 5 bytes. Zero is a valid
    // override, so only negative values select the real size.
    w.U8(uint8_t(lengthOverride >= 0 ? lengthOverride : int(name.size())));
    w.Bytes(name);
    w.U8(channel);
    w.U8(extra);
    return w.Str();
}

std::string SetSoundPayloadRest(uint8_t index, uint32_t strref)
{
    ByteWriter w;
    w.U8(index);
    w.U32(strref);
    return w.Str();
}

std::string SetMusicPayload(const std::string& area, int32_t song, uint8_t slot)
{
    ByteWriter w;
    w.Fixed(area, 8);
    w.I32(song);
    w.U8(slot);
    return w.Str();
}

std::string StartSongPayload(int32_t startMode, uint8_t songType)
{
    ByteWriter w;
    w.I32(startMode);
    w.U8(songType);
    w.Fixed("", 8);
    return w.Str();
}

} // namespace datakit
