/*
 * Writes a zip archive with minizip. Ordinary members are stored or deflated by the library, while
 * members with a rawMethod of 0 or more go in as finished bytes. Method numbers minizip does not
 * write are entered as stored, and PatchMethod corrects them in the closed file.
 */
#include "tools/datakit/ZipWriter.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <minizip/zip.h>
#include <zlib.h>

namespace datakit {

namespace {

// Sets the method field of the local and central headers of a member.
bool PatchMethod(const std::string& path, const std::string& name, uint16_t method)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    int patched = 0;
    // Offsets count from the signature; local and central headers hold the same fields at
    // different places.
    struct Header {
        const char* signature;
        size_t methodAt, nameLengthAt, nameAt;
    } headers[] = {{"PK\x03\x04", 8, 26, 30}, {"PK\x01\x02", 10, 28, 46}};
    for (const Header& h : headers)
        for (size_t at = bytes.find(h.signature); at != std::string::npos; at = bytes.find(h.signature, at + 4)) {
            // This bound also covers the method and length bytes, which lie before the name.
            if (at + h.nameAt > bytes.size())
                continue;
            const size_t length = uint8_t(bytes[at + h.nameLengthAt]) | (uint8_t(bytes[at + h.nameLengthAt + 1]) << 8);
            // Signature bytes can also turn up inside member data, so only a header with exactly
            // this name is changed.
            if (bytes.compare(at + h.nameAt, length, name) != 0 || length != name.size())
                continue;
            bytes[at + h.methodAt] = char(method);
            bytes[at + h.methodAt + 1] = char(method >> 8);
            ++patched;
        }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // One local and one central header must match. Two members sharing a name would give four, so
    // patched names have to be unique.
    return patched == 2 && out.good();
}

} // namespace

bool WriteZip(const std::string& path, const std::vector<ZipMember>& members)
{
    std::error_code ec;
    // The error code is not looked at: if the directory is missing, zipOpen64 fails.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr)
        return false;
    bool ok = true;
    for (const ZipMember& m : members) {
        zip_fileinfo info = {};
        if (m.rawMethod >= 0) {
            // minizip writes only the methods it knows; others are patched in below.
            const int method = m.rawMethod == Z_DEFLATED ? Z_DEFLATED : 0;
            // Raw mode stores the bytes untouched, so the CRC comes from the member when the entry
            // is closed.
            ok = zipOpenNewFileInZip2_64(zip, m.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method, 0, 1, 0)
                    == ZIP_OK
                && zipWriteInFileInZip(zip, m.bytes.data(), unsigned(m.bytes.size())) == ZIP_OK
                && zipCloseFileInZipRaw64(zip, m.bytes.size(), m.rawCrc) == ZIP_OK;
            if (!ok)
                break;
            continue;
        }
        const int method = m.compress ? Z_DEFLATED : 0;
        ok = zipOpenNewFileInZip64(zip, m.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                   m.compress ? Z_DEFAULT_COMPRESSION : 0, 0) == ZIP_OK
            && zipWriteInFileInZip(zip, m.bytes.data(), unsigned(m.bytes.size())) == ZIP_OK
            && zipCloseFileInZip(zip) == ZIP_OK;
        if (!ok)
            break;
    }
    // The close stands before ok so that it runs after a failed member too. It writes the central
    // directory, which PatchMethod needs to find.
    ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    // Methods 0 and Z_DEFLATED were already written correctly.
    for (const ZipMember& m : members)
        if (ok && m.rawMethod > 0 && m.rawMethod != Z_DEFLATED)
            ok = PatchMethod(path, m.name, uint16_t(m.rawMethod));
    return ok;
}

} // namespace datakit
