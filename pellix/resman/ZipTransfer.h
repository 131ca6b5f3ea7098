#pragma once
// Zip transfer: packing a folder into a zip file and unpacking a zip file
// into a folder (saved games, exported characters, mods, cloud copies and
// files handed over by other applications).

#include "pellix/base/SafeNames.h"

typedef void* zipFile;

// Adds every match of the pattern ("*" when null) in the folder, recursing
// into sub-folders with their names as entry-name prefixes; empty files are
// left out. The top-level call (empty prefix, null zip) creates the zip at
// szZipPath when something matches and closes it at the end. Method 0 with
// level 0 stores, method 8 with level -1 deflates. Roots are resolved.
// Returns 1.
int ZipAddDirectory(const char* szFolder, const char* szZipPath, const char* szPrefix, const char* szPattern,
                    int nMethod, int nLevel, zipFile pZip);

// What to do with an entry whose name would leave the folder (a "." or ".."
// part, a leading '/' or backslash, a drive prefix; backslashes count as
// separators): skip that entry, or refuse the whole archive before anything
// is written.
enum class ZipUnsafeEntry { Skip, RefuseArchive };

enum class ZipUnpackResult {
    Complete,  // every entry written
    Refused,   // an unsafe name refused the archive; nothing written
    Failed,    // unreadable archive, a skipped or a damaged entry
};

// Unpacks every entry into the folder (created when missing), creating
// sub-folders as needed and logging "File: %s\n" per file. Paths are used as
// given (no roots). A damaged entry leaves no file behind.
ZipUnpackResult ZipUnpackToFolder(const char* szZipPath, const char* szFolder, ZipUnsafeEntry unsafe);

// ZipUnpackToFolder with roots resolved and unsafe entries skipped, then a
// rescan of the override folders. False when the zip cannot be opened or any
// entry was skipped or could not be unpacked.
bool UnzipArchive(const char* szZipPath, const char* szFolder);
