#pragma once
// The end of the process after a broken invariant or a failed start.

#include <string>

// "An Assertion failed in <file> at line number <line>", with
// " \n Programmer says: <note>" when a note is given; the file is the part of
// the path after its last "/". Empty for code -1 (no source position).
std::string PellixAssertionText(int code, const char* sourcePath, const char* note);

// Logs the assertion text (when there is one) and ends the process with a
// failure status. The application's own tear-down runs before this.
[[noreturn]] void PellixFatalExit(int code, const char* sourcePath, const char* note);
