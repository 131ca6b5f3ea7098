#pragma once
// Unpacks a zip archive into a folder, creating folders as needed. Entry
// names are checked before anything is written: an archive with a name that
// would land outside the folder (absolute, "..", backslashes) is refused as
// a whole.

enum class ZipUnpackResult {
    Complete,  // every entry written
    Refused,   // an entry name escapes the folder; nothing written
    Failed,    // unreadable archive or a failed entry (possibly partial)
};

ZipUnpackResult UnpackZipArchive(const char* archivePath, const char* folder);

// Whether an entry name stays inside the folder it is unpacked into.
bool IsSafeEntryName(const char* name);
