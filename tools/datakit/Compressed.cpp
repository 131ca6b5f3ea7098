/*
 * Compresses whole files with zlib and puts them behind a 12-byte header.
 */
#include "tools/datakit/Compressed.h"

#include "tools/datakit/ByteWriter.h"

#include <zlib.h>

namespace datakit {

std::string Deflate(const std::string& plain)
{
    // The buffer starts at zlib's worst-case size; compress2 then sets length to the bytes used.
    uLongf length = compressBound(uLong(plain.size()));
    std::string out(length, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &length,
              reinterpret_cast<const Bytef*>(plain.data()), uLong(plain.size()), 9);
    out.resize(length);
    return out;
}

std::string WrapCompressed(const std::string& plain)
{
    ByteWriter w;
    // "CEV V1  " becomes "CEVCV1  ", while the compressed data keeps the original signature.
    std::string signature = plain.substr(0, 3) + "C";
    w.Fixed(signature, 4);
    w.Fixed(plain.size() >= 8 ? plain.substr(4, 4) : "", 4);
    w.U32(uint32_t(plain.size()));
    w.Bytes(Deflate(plain));
    return w.Str();
}

} // namespace datakit
