#pragma once
// What the application object and the frame loop call in the layers around
// them (sound mixer, music streams, area path searches, network, cursors,
// platform client library). Each entry is filled by the
// layer that owns the service; an empty entry means the service is absent
// and the call is skipped. Tests fill entries with recorders.

#include <cstdint>

struct PellixAppServices {
    // Tick.
    void (*servicePathSearches)(uint32_t startTicks) = nullptr;
    void (*updateFades)() = nullptr;
    void (*pumpNetwork)() = nullptr;
    // Update.
    void (*updateMusic)() = nullptr;
    void (*pumpClientCallbacks)() = nullptr;
    // Sound: open (voices, channels) and close the mixer, master volume 0-100.
    bool (*initSound)(int voices, int channels) = nullptr;
    void (*closeSound)() = nullptr;
    void (*setMasterVolume)(int volume) = nullptr;
    // Stop the music at once, reporting its song and position; start that
    // song again at that position.
    void (*stopMusicAndRemember)(int32_t* song, int64_t* position) = nullptr;
    void (*resumeMusic)(int32_t song, const int64_t* position) = nullptr;
    void (*setDefaultCursor)() = nullptr;
    // Network object: session state (1 in a session) and whether we host.
    int (*networkSessionState)() = nullptr;
    bool (*networkIsHosting)() = nullptr;
};

PellixAppServices& PellixGetAppServices();
