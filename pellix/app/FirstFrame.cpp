#include "pellix/app/FirstFrame.h"

#include "pellix/base/PellixLog.h"

#include <chrono>

namespace {

// Set while the program's static objects are made, before main runs.
const std::chrono::steady_clock::time_point g_programStart = std::chrono::steady_clock::now();
bool g_firstFrameNoted = false;

} // namespace

unsigned PellixMillisecondsSinceStart()
{
    using namespace std::chrono;
    return unsigned(duration_cast<milliseconds>(steady_clock::now() - g_programStart).count());
}

void PellixNoteFramePresented()
{
    if (g_firstFrameNoted)
        return;
    g_firstFrameNoted = true;
    PellixLog("First frame presented after %u ms\n", PellixMillisecondsSinceStart());
}
