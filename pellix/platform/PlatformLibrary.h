#pragma once
// Shared libraries opened at run time through the platform's loader, and
// program-defined events posted to the platform event queue.

#include <cstdint>

// The opened library, or nullptr (no message is logged).
void* PlatformLoadLibrary(const char* name);
void* PlatformLibrarySymbol(void* library, const char* name);
void PlatformUnloadLibrary(void* library);

// Posts an event of the given type whose code field holds `code`; false
// when the queue refused it (for instance before the event system runs).
bool PlatformPostEvent(uint32_t type, int32_t code);
