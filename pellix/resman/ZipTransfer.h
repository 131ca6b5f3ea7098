#pragma once
// Zip transfer: packing a folder into a zip file and unpacking a zip file
// into a folder (saved games, exported characters, mods, cloud copies and
// files handed over by other applications).

typedef void* zipFile;

// Adds every match of the pattern ("*" when null) in the folder, recursing
// into sub-folders with their names as entry-name prefixes; empty files are
// left out. The top-level call (empty prefix, null zip) creates the zip at
// szZipPath when something matches and closes it at the end. Method 0 with
// level 0 stores, method 8 with level -1 deflates. Roots are resolved.
// Returns 1.
int ZipAddDirectory(const char* szFolder, const char* szZipPath, const char* szPrefix, const char* szPattern,
                    int nMethod, int nLevel, zipFile pZip);

// Unpacks every entry into the folder (created when missing), then rescans
// the override folders. Entry names that would leave the folder (a ".."
// part, a leading '/' or backslash, a drive prefix) are refused. False when
// the zip cannot be opened or any entry could not be unpacked.
bool UnzipArchive(const char* szZipPath, const char* szFolder);

// Whether a relative name stays inside the folder it is joined to: not
// empty, no leading separator or drive prefix, no "." or ".." part.
bool IsSafeRelativeName(const char* szName);
// A safe relative name that is also a single part (no separator at all):
// one file or folder name inside the folder it is joined to.
bool IsSafePlainName(const char* szName);
