#pragma once
// Override folders: loose resource files that take precedence over the key
// file, by priority (the highest priority that holds a file wins).

#include <string>

class CRes;

struct COverridePath {
    std::string m_path;  // may hold a root prefix; "" for the save set
    int m_nPriority;
};

void dimmClearOverrides();
void dimmAddOverride(const char* szPath, int nPriority);
// Sorts by priority ascending (stable).
void dimmSortOverrides();
int dimmOverrideCount();
COverridePath GetResourceDirectory(int nIndex);
const char* dimmGetOverridePath(int nIndex);
void dimmSetOverridePath(int nIndex, const char* szPath);
// Index of the entry that stands for the game being played.
int dimmGetSaveSetIndex();

// Binds every file name.ext (patterns, "*" for all) of every folder, and the
// content-archive members of install: folders, to its resource.
void dimmScanOverrides(const char* szName, const char* szExtension);
// After a file was written into `szFolder`: rescans that name and extension
// in the override folders that are that folder, and in no other (a folder
// that is no override folder binds nothing, so nothing is read).
void dimmRescanFolder(const char* szFolder, const char* szName, const char* szExtension);
// While held, a scan only notes that one is due; the release runs one full
// scan when any was asked for. Start-up holds its scans so that each folder
// is read once, after every folder and archive is known.
void dimmHoldOverrideScans();
void dimmReleaseOverrideScans();
// Finds or creates the resource and points it at folder / member.
CRes* dimmRegisterFile(const char* szName, const char* szExtension, int nFolderIndex, int nMemberIndex);

// The fixed folders (and the settings' "OVERRIDES" values); the language
// folders are added by the language choice.
void dimmBuildOverrideList();
// The movies folder name under the install and language roots.
const char* dimmMoviesFolder();
