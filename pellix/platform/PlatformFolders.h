#pragma once
// The user's folders on a desktop: the home root (where settings, saves and
// the user's own files live) and the working folder.
//
// The home root is, in order: the folder set with PlatformSetLibraryDirectory
// (tests), $TARVON_HOME, $XDG_DATA_HOME/tarvon, ~/.local/share/tarvon.

#include <string>

// The home root, without a trailing "/".
const char* GetLibraryDirectory();
// Overrides the home root for the rest of the run; nullptr returns to the
// environment's choice.
void PlatformSetLibraryDirectory(const char* path);
// Creates the home root and its parents when missing (the first run).
bool PlatformEnsureLibraryDirectory();

// Makes the home root the working folder when it holds "pellix.key", so that
// an install copied there runs from it. Returns whether it changed folder.
bool ChdirToLibraryIfKeyFile();

// The working folder ("" when it cannot be read).
std::string GetCurrentDirectory();
std::string GetWorkingDirectory();

// mkdir with mode 0777; an existing folder also counts as success.
bool PlatformMakeDirectory(const char* path);
// Removes an empty folder.
bool PlatformRemoveDirectory(const char* path);
