#pragma once
// Content archives: zip files (and Workshop ".mod" files) whose members are
// resources, read straight from the archive file by offset and size.

#include "pellix/resman/CRes.h"

#include <cstdint>
#include <string>

class CMappedFile;

struct CArchiveMember {
    int m_nArchive;           // index in the mounted-archive table
    const char* m_pFolder;    // interned, "" at the top level
    const char* m_pName;      // interned, without extension
    const char* m_pExtension; // interned
    uint64_t m_nOffset;       // data offset inside the archive file
    uint64_t m_nSize;         // stored size
    uint32_t m_nCrc;          // the zip directory's checksum of the data
    // Set once the data was read and its checksum matched (members added
    // without a zip directory start checked).
    mutable bool m_bCrcChecked;
};

// Splits "folder/name.ext" at the last '/' and the last '.'; false (three
// empty parts) when there is no '.'.
bool SplitResPath(const char* szPath, std::string& folder, std::string& name, std::string& extension);

// Records one archive entry (see the mounting rules); false when refused.
bool dimmAddArchiveMember(int nArchive, const char* szEntryName, uint64_t nOffset, uint64_t nSize);
// Mounts one archive: records its members, opens it, appends its mod.key.
void dimmMountArchive(const char* szArchivePath, const char* szFileName, bool bRememberBaseName);
// Mounts every content archive in order, sorts the members, rescans.
void dimmMountContentArchives();
void dimmSortArchiveMembers();

const CArchiveMember* dimmFindArchiveMember(const char* szPath);
int dimmArchiveMemberCount();
const CArchiveMember* dimmArchiveMemberAt(int nIndex);
// The index range [first, last) of members with this folder whose name and
// extension match ("*" matches anything).
void dimmFindArchiveMemberRange(const char* szFolder, const char* szName, const char* szExtension, int& nFirst, int& nLast);
int dimmMountedArchiveCount();
const char* dimmMountedArchiveName(int nIndex);

// Opens a member as a window of its archive's open file.
bool dimmOpenArchiveMember(const CArchiveMember& member, CMappedFile& file);
// Maps the bytes of member nIndex into a view; an empty view on failure,
// including a first read whose checksum does not match (logged).
bool dimmMapArchiveMember(int nIndex, CResView& view);

// Reads a member whole through the zip reader (it may be compressed).
bool dimmReadZipMember(const char* szArchivePath, const char* szMemberName, std::string& out);

// Forgets members and mounted archives (tests only).
void dimmResetContentArchives();

// Workshop glue: asks the client to refresh subscribed items and reports
// when all details have arrived. Without a client nothing waits.
struct DimmWorkshopHooks {
    void (*pSync)() = nullptr;
    void (*pRunCallbacks)() = nullptr;
    bool (*pIsSyncDone)() = nullptr;
};
void dimmSetWorkshopHooks(const DimmWorkshopHooks& hooks);
const DimmWorkshopHooks& dimmGetWorkshopHooks();
