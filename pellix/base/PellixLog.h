#pragma once
// The engine's one log: printf-style, plain lines, no levels.
// Lines go to standard error (and a log file when one is opened); tests
// install a sink to capture them and assert on the system's own messages.

#include <cstdarg>

void PellixLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PellixLogV(const char* format, va_list args);

// A sink sees every finished line (without a trailing newline).
using PellixLogSink = void (*)(const char* line, void* context);
void PellixLogSetSink(PellixLogSink sink, void* context);

// Also append every line to this file; nullptr closes it.
bool PellixLogOpenFile(const char* path);

// Whether lines also go to standard error (on by default).
void PellixLogSetEcho(bool echo);
