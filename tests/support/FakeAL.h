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
