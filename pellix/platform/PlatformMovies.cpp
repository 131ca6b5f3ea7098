/*
 * Keeps one borrowed pointer to a table of player functions and relays play, stop and status calls
 * through it, testing the table and the wanted entry for null before each call.
 */
#include "pellix/platform/PlatformMovies.h"

#include <unistd.h>

namespace {
const PlatformMoviePlayer* g_player = nullptr;
}

bool UseNativeMoviePlayer()
{
    return false;
}

void PlatformSetMoviePlayer(const PlatformMoviePlayer* player)
{
    // The table is not copied, so it must outlive its installation.
    g_player = player;
}

const PlatformMoviePlayer* PlatformGetMoviePlayer()
{
    return g_player;
}

void PlayNativeMovie(const char* path, SDL_Window* window)
{
    if (!g_player || !g_player->play || !path || ::access(path, R_OK) != 0)
        return;
    g_player->play(path, window);
}

void StopNativeMovie()
{
    if (g_player && g_player->stop)
        g_player->stop();
}

bool IsNativeMoviePlaying()
{
    return g_player && g_player->isPlaying && g_player->isPlaying();
}
