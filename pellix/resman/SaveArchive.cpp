/*
 * Packs the resources of the save set into one archive file and installs them from it again.
 * Writing walks the resource table, appends one compressed entry per matching resource to a
 * temporary file, and renames that over the target at the end. Reading checks the signature, then
 * ArchiveReader consumes entry after entry until the file length is reached. Both directions share
 * one entry layout: name length, name, unpacked size, packed size, zlib data.
 */
#include "pellix/resman/SaveArchive.h"

#include "pellix/base/PellixLog.h"
#include "pellix/base/SafeNames.h"
#include "pellix/resman/CRes.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResTable.h"
#include "pellix/resman/ResTypes.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

const char kSignature[] = "SAV V1.0";
// The terminator of kSignature is not part of the file, so the first entry starts at offset 8.
constexpr size_t kSignatureLength = 8;
constexpr int kTypeGame = 1013;
// zlib never expands data by more than this factor, so a stated size above
// compressed size x factor cannot be honest.
constexpr uint64_t kMaxInflateRatio = 1032;
constexpr uint32_t kMaxNameLength = 256;

bool WriteU32(FILE* f, uint32_t v)
{
    // The bytes are laid out by hand, lowest first, so the archive does not depend on the byte
    // order of the machine: 0x0102 is written as 02 01 00 00.
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    return fwrite(b, 1, 4, f) == 4;
}

bool ReadU32(FILE* f, uint32_t& v)
{
    uint8_t b[4];
    if (fread(b, 1, 4, f) != 4)
        return false;
    v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

// Compresses one resource and appends it. The caller passes the same buffer for each entry; it
// grows to the largest bound needed and is then reused without another allocation.
bool WriteEntry(FILE* f, const CRes* pRes, std::vector<uint8_t>& buffer)
{
    const std::string name = std::string(pRes->m_pName) + "." + dimmTypeToExtension(pRes->m_nType);
    // A resource without data is still written, as an entry of unpacked size 0, so its name and
    // type stay in the archive.
    const uLong size = pRes->m_pData != nullptr && pRes->m_nSize > 0 ? uLong(pRes->m_nSize) : 0;
    const uLong bound = compressBound(size);
    if (buffer.size() < bound)
        buffer.resize(bound);
    // Goes in as the room in the buffer and comes back as the compressed length, which is what
    // gets written.
    uLongf packed = bound;
    const Bytef* source = size > 0 ? static_cast<const Bytef*>(pRes->m_pData) : reinterpret_cast<const Bytef*>("");
    const int rc = compress2(buffer.data(), &packed, source, size, 9);
    if (rc != Z_OK) {
        PellixLog("Compress in save game failed for %s.  Error code %d.\n", name.c_str(), rc);
        return false;
    }
    // The stored name length includes the terminator: "AR0100.are" is written as 11, so its data
    // begins 4 + 11 + 4 + 4 = 23 bytes after the entry start.
    return WriteU32(f, uint32_t(name.size() + 1)) && fwrite(name.c_str(), 1, name.size() + 1, f) == name.size() + 1
        && WriteU32(f, uint32_t(size)) && WriteU32(f, uint32_t(packed))
        && fwrite(buffer.data(), 1, packed, f) == packed;
}

// Splits "NAME.ext" at the last '.' into an upper-case name of at most
// eight characters and the type of the extension (0 when unknown).
void SplitEntryName(const char* szEntry, std::string& name, int& nType)
{
    // Cutting at the last dot turns "a.b.itm" into "A.B" with type 1005. A name without a dot is
    // kept with type 0, and ".itm" leaves an empty name, which ReadEntry rejects.
    const char* dot = strrchr(szEntry, '.');
    name.assign(szEntry, dot != nullptr ? size_t(dot - szEntry) : strlen(szEntry));
    if (name.size() > 8)
        name.resize(8);
    for (char& c : name)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    nType = dot != nullptr ? dimmExtensionToType(dot + 1) : 0;
}

// Reads the entries in one forward pass. It borrows the file and the path: the caller opens the
// file, leaves it positioned just behind the signature, and closes it afterwards.
class ArchiveReader {
public:
    ArchiveReader(FILE* f, const char* szPath, long nLength)
        : m_f(f), m_szPath(szPath), m_nLength(nLength)
    {
    }

    bool ReadEntries()
    {
        long pos = long(kSignatureLength);
        while (pos < m_nLength) {
            if (!ReadEntry(pos))
                return false;
            // A good entry and a refused one both leave the file at the start of the next entry,
            // so the current position is the next offset.
            pos = ftell(m_f);
        }
        return !m_bRefused;
    }

private:
    bool Damaged(long nAt, const char* szWhat)
    {
        PellixLog("Damaged entry in save archive %s at offset %ld: %s.\n", m_szPath, nAt, szWhat);
        return false;
    }

    bool ReadEntry(long nAt)
    {
        uint32_t n = 0, unpacked = 0, packed = 0;
        // Counted from the entry start, so it includes the three 32-bit numbers, the 12 in the
        // checks below. With 100 bytes left and a name length of 11, the packed data may take at
        // most 77.
        const uint64_t left = uint64_t(m_nLength - nAt);
        if (!ReadU32(m_f, n))
            return Damaged(nAt, "truncated name length");
        // The name, both sizes and the data must all lie inside the file.
        if (n < 2 || n > kMaxNameLength || uint64_t(n) + 12 > left)
            return Damaged(nAt, "bad name length");
        char entry[kMaxNameLength + 1];
        // The terminator must be the last byte and the only zero, so the checks that treat the
        // name as a C string see all of it.
        if (fread(entry, 1, n, m_f) != n || entry[n - 1] != '\0' || strlen(entry) != n - 1)
            return Damaged(nAt, "bad name");
        if (!ReadU32(m_f, unpacked) || !ReadU32(m_f, packed))
            return Damaged(nAt, "truncated sizes");
        // This subtraction cannot wrap, because the name length check has already established that
        // n + 12 fits in what is left.
        if (uint64_t(packed) > left - 12 - n)
            return Damaged(nAt, "compressed size past the end of the file");
        // Checked before the allocation, so the stated size alone cannot demand a huge block: 10
        // packed bytes allow at most 10320 unpacked ones. The second limit keeps the length within
        // the int passed to SetData.
        if (uint64_t(unpacked) > uint64_t(packed) * kMaxInflateRatio || unpacked > 0x7FFFFFFF)
            return Damaged(nAt, "uncompressed size out of range");
        // Only plain resource names: a later save writes entries back out
        // by name, so a separator, ".." or a drive prefix is never kept.
        if (!IsSafePlainName(entry) || strchr(entry, ':') != nullptr) {
            PellixLog("Save archive %s: entry name \"%s\" is not a resource name, refused.\n", m_szPath, entry);
            m_bRefused = true;
            // Steps over the packed data so that the following entry is read from its proper
            // start. Returning true keeps the loop going, while m_bRefused makes the final result
            // false.
            return fseek(m_f, long(packed), SEEK_CUR) == 0;
        }
        std::string name;
        int type = 0;
        SplitEntryName(entry, name, type);
        if (name.empty())
            return Damaged(nAt, "empty resource name");
        m_packed.resize(packed > 0 ? packed : 1);
        if (packed > 0 && fread(m_packed.data(), 1, packed, m_f) != packed)
            return Damaged(nAt, "truncated data");
        CRes* pRes = dimmGetResByName(name.c_str(), type, DIMM_CREATE);
        if (pRes == nullptr)
            return Damaged(nAt, "no resource");
        Bytef* block = static_cast<Bytef*>(malloc(unpacked > 0 ? unpacked : 1));
        // Holds the capacity going in and the number of bytes produced coming out. The latter may
        // be below the stated size, so it is the length handed to SetData.
        uLongf length = unpacked;
        const int rc = uncompress(block, &length, m_packed.data(), packed);
        if (rc != Z_OK) {
            free(block);
            // The resource was looked up or created before decompression, so on failure it is left
            // without data.
            pRes->DropData();
            PellixLog("Uncompress in load game failed.  Error code %d.\n", rc);
            PellixLog("Please report this error and look at tarvon.log file, too!");
            return false;
        }
        pRes->SetData(block, int(length), true, false);
        return true;
    }

    FILE* m_f;
    const char* m_szPath;
    long m_nLength;
    std::vector<uint8_t> m_packed;
    bool m_bRefused = false;
};

} // namespace

bool WriteSaveArchive(const char* szPath)
{
    const std::string path = dimmResolvePath(szPath);
    // The temporary file lies in the same folder as the target, which lets rename replace the old
    // archive in one step.
    const std::string temporary = path + ".tmp";
    FILE* f = fopen(temporary.c_str(), "wb");
    if (f == nullptr) {
        PellixLog("WriteSaveArchive: cannot create %s\n", temporary.c_str());
        return false;
    }
    bool ok = fwrite(kSignature, 1, kSignatureLength, f) == kSignatureLength;
    std::vector<uint8_t> buffer;
    // Without a save-set entry in the folder list nothing belongs to a game.
    const int saveSet = dimmGetSaveSetIndex();
    // The loop stops at the first entry that fails. Without a save set it does not run at all, and
    // the archive consists of the signature alone.
    for (int i = 0, count = saveSet >= 0 ? dimmResCount() : 0; ok && i < count; ++i) {
        const CRes* pRes = dimmResAt(i);
        if (pRes->m_nFolderIndex == saveSet && pRes->m_nType != kTypeGame)
            ok = WriteEntry(f, pRes, buffer);
    }
    // fflush hands the buffered bytes to the system and fsync forces them to disk. Both come
    // before the rename, so the final name does not get to refer to data that is still unwritten.
    ok = ok && fflush(f) == 0 && fsync(fileno(f)) == 0;
    // fclose stands first in the condition so that the file is closed even when an earlier step
    // failed.
    ok = fclose(f) == 0 && ok;
    if (ok && rename(temporary.c_str(), path.c_str()) != 0)
        ok = false;
    if (!ok) {
        PellixLog("WriteSaveArchive: writing %s failed; the previous save is kept\n", path.c_str());
        remove(temporary.c_str());
    }
    return ok;
}

bool ReadSaveArchive(const char* szPath)
{
    FILE* f = dimmOpenFileNoCase(szPath, "rb");
    if (f == nullptr) {
        PellixLog("ReadSaveArchive: cannot open %s\n", szPath);
        return false;
    }
    // Stays -1 when seeking fails, which the minimum length check below then rejects.
    long length = -1;
    if (fseek(f, 0, SEEK_END) == 0)
        length = ftell(f);
    char signature[kSignatureLength];
    // The signature is compared without case, so "sav v1.0" is accepted too. The buffer has no
    // terminator; the length limit keeps the comparison inside it.
    bool ok = length >= long(kSignatureLength) && fseek(f, 0, SEEK_SET) == 0
        && fread(signature, 1, kSignatureLength, f) == kSignatureLength
        && strncasecmp(signature, kSignature, kSignatureLength) == 0;
    if (!ok)
        PellixLog("ReadSaveArchive: %s is not a save archive\n", szPath);
    else
        ok = ArchiveReader(f, szPath, length).ReadEntries();
    fclose(f);
    return ok;
}
