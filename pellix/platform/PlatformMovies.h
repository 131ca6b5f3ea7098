#pragma once
// Movies: the engine plays them through its own WebM path, so the platform's
// player is never asked for (UseNativeMoviePlayer is false). The three player
// calls relay to a player the movie code may install; without one they do
// nothing.

struct SDL_Window;

bool UseNativeMoviePlayer();

struct PlatformMoviePlayer {
    void (*play)(const char* path, SDL_Window* window);
    void (*stop)();
    bool (*isPlaying)();
};
// nullptr removes the player.
void PlatformSetMoviePlayer(const PlatformMoviePlayer* player);
// The installed player, or null.
const PlatformMoviePlayer* PlatformGetMoviePlayer();

// Does nothing when the file does not exist or no player is installed.
void PlayNativeMovie(const char* path, SDL_Window* window);
void StopNativeMovie();
bool IsNativeMoviePlaying();
