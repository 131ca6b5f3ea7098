#pragma once
// Start of the resource manager: roots, key file, override folders, content
// archives, languages, then the interface scripts and menus.

class CRes;

// The interface layer's entry points that start-up runs at its end; the
// application installs them (missing ones are skipped).
struct DimmInterfaceHooks {
    void (*pRegisterLuaFunctions)() = nullptr;
    void (*pRunLuaResource)(const char* szName) = nullptr;
    void (*pLoadMenuFile)(CRes* pMenu) = nullptr;
};
void dimmSetInterfaceHooks(const DimmInterfaceHooks& hooks);
const DimmInterfaceHooks& dimmGetInterfaceHooks();

// Runs every step; returns 1. bSetRoots false keeps roots set beforehand.
int dimmStartup(bool bSetRoots = true);
// Does nothing: tables, mappings and resources stay until the process ends.
void dimmShutdown();

// Forgets everything start-up built (tests only).
void dimmResetAll();
