/*
 * Inflates zlib data and sorts resource files into plain or compressed and version 1 or 2.
 * ResUnpackVersioned is the outermost step: it unpacks a container if there is one, then tests
 * signature and version on the resulting bytes. After that the data pointer may point into the
 * caller's vector, which must stay alive and unchanged while the data is in use.
 */
#include "pellix/res/ResInflate.h"

#include "pellix/base/PellixLog.h"
#include "pellix/res/ResBytes.h"

#include <zlib.h>

bool ResInflate(const uint8_t* source, size_t sourceLength, uint32_t statedLength,
                std::vector<uint8_t>& out, size_t& produced)
{
    produced = 0;
    // zlib never expands more than about 1032 to 1: a stated size beyond that
    // cannot be honest and is not allocated.
    if (statedLength == 0 || statedLength > kResMaxInflated || sourceLength > 0xFFFFFFFFu
        || uint64_t(statedLength) > uint64_t(sourceLength) * 1032 + 64)
        return false;
    // The extra byte is left out of the length given to zlib, so output that fills the stated size
    // cannot overwrite the NUL.
    out.assign(size_t(statedLength) + 1, 0);
    uLongf length = statedLength;
    int result = uncompress(out.data(), &length, source, uLong(sourceLength));
    if (result != Z_OK) {
        out.clear();
        return false;
    }
    // Fewer bytes than stated are accepted: 100 stated and 80 produced leave 81 bytes, the last
    // one the NUL.
    out.resize(length + 1);
    produced = length;
    return true;
}

bool ResIsCompressedContainer(const uint8_t* data, size_t size)
{
    return size >= 4 && data[3] == 'C';
}

bool ResInflateContainer(const uint8_t* data, size_t size, std::vector<uint8_t>& out,
                         size_t& produced)
{
    // Also keeps size - 12 below from wrapping on short data.
    if (!ResFits(size, 0, 12))
        return false;
    return ResInflate(data + 12, size - 12, ResU32(data + 8), out, produced);
}

bool ResUnpackContainer(const char* tag, const char* what, const uint8_t*& data, size_t& size,
                        std::vector<uint8_t>& inflated)
{
    // Plain data passes through with all arguments untouched, so true does not mean that anything
    // was inflated.
    if (!ResIsCompressedContainer(data, size))
        return true;
    size_t produced = 0;
    if (!ResHasTag(data, size, 0, tag) || !ResInflateContainer(data, size, inflated, produced)) {
        PellixLog("%s: %s refused: bad compressed container (%zu bytes)", tag, what, size);
        return false;
    }
    // The caller's pointer and size change only on success; after a refusal they still describe
    // the original bytes.
    data = inflated.data();
    size = produced;
    return true;
}

std::string ResTagText(const uint8_t* data, size_t size, size_t offset)
{
    std::string text;
    for (size_t i = offset; i < offset + 4 && i < size; ++i)
        text += data[i] >= 0x20 && data[i] < 0x7F ? char(data[i]) : '?';
    return text;
}

int ResUnpackVersioned(const char* signature, const char* what, const uint8_t*& data, size_t& size,
                       std::vector<uint8_t>& inflated)
{
    // Three characters are common to both forms: "CEV " gives the tag "CEV", which also matches a
    // compressed "CEVC".
    const char tag[4] = {signature[0], signature[1], signature[2], '\0'};
    if (!ResUnpackContainer(tag, what, data, size, inflated))
        return 0;
    if (!ResHasTag(data, size, 0, signature)) {
        PellixLog("%s: %s refused: no \"%s\" signature (\"%s\", %zu bytes)", tag, what, signature,
                  ResTagText(data, size, 0).c_str(), size);
        return 0;
    }
    if (ResHasTag(data, size, 4, "V1  "))
        return 1;
    if (ResHasTag(data, size, 4, "V2  "))
        return 2;
    PellixLog("%s: %s refused: unknown version \"%s\"", tag, what, ResTagText(data, size, 4).c_str());
    return 0;
}
