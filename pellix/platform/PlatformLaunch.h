#pragma once
// Handing things to other programs: opening a URL, and handing a file over.
// On a desktop a URL goes to the system's opener; a file handed over is
// copied into the hand-over folder, where the user picks it up.

#include <string>

// Text starting with "http" is opened as a web address; anything else is a
// local path, opened as a file URL. A file that no program opens is handed
// over instead. The rectangle (where a phone anchors its share sheet) is
// unused here. Always returns true.
bool PlatformLaunchURL(const char* text, int left, int top, int right, int bottom);

// Copies the file into the hand-over folder (made when missing) under its own
// name. Returns whether the copy is complete.
bool PlatformHandOverFile(const char* path);

// The hand-over folder: home root + "/handover" unless set (tests).
std::string PlatformGetHandOverFolder();
void PlatformSetHandOverFolder(const char* folder);

// Replaces the system opener (tests); nullptr restores SDL_OpenURL. The
// opener returns 0 on success like SDL_OpenURL.
using PlatformUrlOpener = int (*)(const char* url);
void PlatformSetUrlOpener(PlatformUrlOpener opener);
