#include "pellix/base/PellixLog.h"

#include <cstdio>
#include <cstring>
#include <mutex>

namespace {
PellixLogSink g_sink = nullptr;
void* g_sinkContext = nullptr;
FILE* g_file = nullptr;
bool g_echo = true;
// Each thread formats into its own line (longer lines are cut, never
// overrun); whole lines go out one at a time, as the lobby's XMPP thread
// logs beside the main thread.
thread_local char g_line[8192];
// Recursive: a sink may log.
std::recursive_mutex g_output;
}

void PellixLogV(const char* format, va_list args)
{
    int n = std::vsnprintf(g_line, sizeof(g_line), format, args);
    if (n < 0)
        return;
    size_t len = std::strlen(g_line);
    while (len > 0 && g_line[len - 1] == '\n')
        g_line[--len] = '\0';
    std::lock_guard<std::recursive_mutex> lock(g_output);
    if (g_echo) {
        std::fputs(g_line, stderr);
        std::fputc('\n', stderr);
    }
    if (g_file) {
        std::fputs(g_line, g_file);
        std::fputc('\n', g_file);
        std::fflush(g_file);
    }
    if (g_sink)
        g_sink(g_line, g_sinkContext);
}

void PellixLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PellixLogV(format, args);
    va_end(args);
}

void PellixLogSetSink(PellixLogSink sink, void* context)
{
    std::lock_guard<std::recursive_mutex> lock(g_output);
    g_sink = sink;
    g_sinkContext = context;
}

bool PellixLogOpenFile(const char* path)
{
    std::lock_guard<std::recursive_mutex> lock(g_output);
    if (g_file) {
        std::fclose(g_file);
        g_file = nullptr;
    }
    if (!path)
        return true;
    g_file = std::fopen(path, "a");
    return g_file != nullptr;
}

void PellixLogSetEcho(bool echo)
{
    std::lock_guard<std::recursive_mutex> lock(g_output);
    g_echo = echo;
}
