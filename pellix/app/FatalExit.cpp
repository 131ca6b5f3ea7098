/*
 * Turns a failed check's position and note into one log line and then ends the process; code -1
 * skips the log line but not the exit.
 */
#include "pellix/app/FatalExit.h"

#include "pellix/base/PellixLog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

std::string PellixAssertionText(int code, const char* sourcePath, const char* note)
{
    if (code == -1)
        return std::string();
    const char* path = sourcePath ? sourcePath : "";
    const char* slash = std::strrchr(path, '/');
    const char* file = slash ? slash + 1 : path;
    // Longer text is cut to 2047 characters and still terminated.
    char text[2048];
    if (note)
        std::snprintf(text, sizeof(text), "An Assertion failed in %s at line number %d \n Programmer says: %s",
                      file, code, note);
    else
        std::snprintf(text, sizeof(text), "An Assertion failed in %s at line number %d", file, code);
    return text;
}

void PellixFatalExit(int code, const char* sourcePath, const char* note)
{
    std::string text = PellixAssertionText(code, sourcePath, note);
    // The text goes in as an argument, so a percent sign in a note is not read as a format.
    if (!text.empty())
        PellixLog("%s", text.c_str());
    std::fflush(nullptr);
    std::exit(EXIT_FAILURE);
}
