#pragma once
// The debug reports of areas and objects write one white line at a time,
// without a speaker, to the world screen's message box; with no world
// screen (start-up, tools) the line is dropped.

void DebugDumpLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
