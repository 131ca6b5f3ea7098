#pragma once
// The one resource table of the process: every known (name, type) pair as a
// CRes, sorted by type, then by name without regard to case.

#include "pellix/resman/CRes.h"

#include <cstdint>

class CResRef;
class CStringList;

enum : int { DIMM_CREATE = 1 };

// Finds a resource; when absent and nFlags has DIMM_CREATE, creates it.
CRes* dimmGetRes(const CResRef& name, int nType, int nFlags);
// The same with a plain text name (at most eight characters are used).
CRes* dimmGetResByName(const char* szName, int nType, int nFlags);
bool dimmResExists(const char* szName, int nType);
// The key locator of a known resource; 0xFFFFFFFF when unknown.
uint32_t dimmGetResLocator(const char* szName, int nType);
// Names of the known resources of a type in table order; a filter keeps only
// those it returns non-zero for. The caller owns the list.
using DimmResFilter = int (*)(CRes* pRes);
CStringList* dimmListRes(int nType, DimmResFilter pFilter);
// References are not counted: resources stay until their data is dropped.
void dimmReleaseRes(CRes* pRes);

// Makes the object for a type; the application installs its own (the
// classes of the engine and the game), the default makes a plain CRes.
using DimmCreateResHook = CRes* (*)(int nType);
void dimmSetCreateResHook(DimmCreateResHook pHook);
DimmCreateResHook dimmGetCreateResHook();
CRes* dimmCreateResObject(int nType);

// Drop groups of resources (see each caller).
void dimmDropSaveResources();
void dimmDropGraphics();
void dimmDropSounds();

// Write a resource file folder/name.ext (roots resolved, folders created),
// then rebind the override folders for that name. False when the file cannot
// be created or written.
bool dimmWriteResFile(const char* szFolder, const char* szName, int nType, const void* pData, int nSize);
// As dimmWriteResFile, first dropping the data of the resources of that type
// and name (every resource of the type when the name is empty).
bool dimmReplaceResFile(const char* szFolder, const char* szName, int nType, const void* pData, int nSize);
bool dimmDeleteResFile(const char* szFolder, const char* szName, int nType);

// Table access in index order (walks for rescans, listings and tests).
int dimmResCount();
CRes* dimmResAt(int nIndex);
// Room for nMore further resources (bulk registration knows its count).
void dimmReserveRes(int nMore);
// Adds many objects at once and sorts once (key loading).
void dimmAppendResUnsorted(CRes* pRes);
void dimmSortResTable();

// Frees every resource object and forgets them (tests only: the running
// program never destroys resources).
void dimmResetResTable();
