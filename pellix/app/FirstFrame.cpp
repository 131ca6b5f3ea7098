#include "pellix/app/FirstFrame.h"

#include "pellix/base/PellixLog.h"

#include <chrono>
#include <ctime>

namespace {

// Set while the program's static objects are made, before main runs.
const std::chrono::steady_clock::time_point g_programStart = std::chrono::steady_clock::now();
bool g_firstFrameNoted = false;
bool g_firstPictureNoted = false;

// The movie frames presented since the last report, and the process's
// processor time at the first of them.
int g_movieFrames = 0;
std::clock_t g_movieStartClock = 0;

unsigned ProcessorMilliseconds()
{
    return unsigned(std::clock() / (CLOCKS_PER_SEC / 1000));
}

} // namespace

unsigned PellixMillisecondsSinceStart()
{
    using namespace std::chrono;
    return unsigned(duration_cast<milliseconds>(steady_clock::now() - g_programStart).count());
}

void PellixNotePicturePresented()
{
    if (g_firstPictureNoted)
        return;
    g_firstPictureNoted = true;
    PellixLog("First picture presented after %u ms (%u ms of processor time)\n", PellixMillisecondsSinceStart(),
              ProcessorMilliseconds());
}

void PellixNoteFramePresented()
{
    PellixNotePicturePresented();
    if (g_firstFrameNoted)
        return;
    g_firstFrameNoted = true;
    // The processor time beside the wall time: on a loaded machine the wall
    // time says little about what start-up itself costs.
    PellixLog("First frame presented after %u ms (%u ms of processor time)\n", PellixMillisecondsSinceStart(),
              ProcessorMilliseconds());
}

void PellixNoteMovieFramePresented()
{
    PellixNotePicturePresented();
    // The clock starts at the first frame: what came before is the load.
    if (g_movieFrames++ == 0)
        g_movieStartClock = std::clock();
}

void PellixReportMoviePlayed(const char* name)
{
    if (g_movieFrames > 1) {
        // The first frame's presenting starts the clock: the time is that of
        // the frames after it.
        const double micros = double(std::clock() - g_movieStartClock) * 1e6 / CLOCKS_PER_SEC;
        PellixLog("Movie %s: %d frames shown, %.0f us of processor time a frame\n", name ? name : "?", g_movieFrames,
                  micros / (g_movieFrames - 1));
    }
    g_movieFrames = 0;
}
