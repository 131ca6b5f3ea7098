#pragma once
// A recording stand-in for OpenAL behind the audio call table: sources with
// their queues, buffers with their data, and every call counted. Installed
// for the life of the object.

#include "pellix/audio/audioAL.h"

#include <deque>
#include <map>
#include <string>

class FakeAL {
public:
    struct Source {
        ALint state = AL_INITIAL;
        float gain = 1.0f;
        ALint relative = 0;
        ALint byteOffset = 0;
        std::deque<ALuint> queue;
        int processed = 0;
        ALint looping = 0;
        ALint buffer = 0;
        ALint referenceDistance = 0;
        float position[3] = {0, 0, 0};
        int plays = 0;
    };
    struct Buffer {
        ALenum format = 0;
        int rate = 0;
        std::string data;
    };

    FakeAL();
    ~FakeAL();
    FakeAL(const FakeAL&) = delete;
    FakeAL& operator=(const FakeAL&) = delete;

    // OpenAL has played the first n queued buffers (the source stops when
    // it runs out).
    void Play(ALuint source, int n);
    // Every buffer queued so far, bytes in queueing order.
    const std::string& QueuedBytes() const { return m_queuedBytes; }

    bool context = true;
    // Whether the default device opens, and what is open now.
    bool deviceAvailable = true;
    bool deviceOpen = false;
    float listenerPosition[3] = {0, 0, 0};
    float listenerGain = 1.0f;
    float listenerOrientation[6] = {0, 0, 0, 0, 0, 0};
    ALenum distanceModel = 0;
    std::map<ALuint, Source> sources;
    std::map<ALuint, Buffer> buffers;
    int calls = 0;
    int queueCalls = 0;

    static FakeAL* current;

private:
    std::string m_queuedBytes;
    ALuint m_nextId = 100;
    friend struct FakeALCalls;
};
