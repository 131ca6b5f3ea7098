#include "pellix/app/FirstFrame.h"

#include "pellix/base/PellixLog.h"

#include <chrono>
#include <ctime>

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
    // The processor time beside the wall time: on a loaded machine the wall
    // time says little about what start-up itself costs.
    const unsigned cpu = unsigned(std::clock() / (CLOCKS_PER_SEC / 1000));
    PellixLog("First frame presented after %u ms (%u ms of processor time)\n", PellixMillisecondsSinceStart(), cpu);
}
