#pragma once
// The two roots of every resource path: "install:/" (the installed data, the
// working folder at start) and "home:/" (the user's Library folder).

#include <cstdio>

class CMappedFile;

// Install root = the working folder; home root = the user's Library folder.
void dimmSetRoots();
// Sets both roots directly (start-up with known folders, tests).
void dimmSetRootPaths(const char* szInstallRoot, const char* szHomeRoot);
const char* dimmGetInstallRoot();
const char* dimmGetHomeRoot();

// The path with its root prefix replaced (a rotating scratch text: copy it to
// keep it); other paths come back as written.
const char* dimmResolvePath(const char* szPath);

// Whether the path (roots resolved, wildcards allowed in the last part)
// matches a file / a folder.
bool dimmFileExists(const char* szPath);
bool dimmDirectoryExists(const char* szPath);
// Creates every folder along the path ('/' or backslash); false at the first
// failure. Existing folders are accepted.
bool dimmCreateDirectories(const char* szPath);
// Removes a file; true also when it did not exist.
bool dimmDeleteFile(const char* szPath);
// Removes the files (not sub-folders) of a folder, then the folder.
bool dimmDeleteDirectory(const char* szPath);

// Opens a file (roots resolved); a name not found as written is looked up
// again in its folder without regard to case.
FILE* dimmOpenFileNoCase(const char* szPath, const char* szMode);

// Opens an "install:/" path through the language folders and content
// archives, first match wins; any other path as a plain file.
bool dimmOpenInstallFile(const char* szPath, CMappedFile& file);
