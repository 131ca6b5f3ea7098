#pragma once
// The OpenAL calls the streaming layer, the movie player and the sound mixer
// make, behind one table so their logic can run against a recording fake.
// The default table calls OpenAL itself.

#include <AL/al.h>

struct AudioALTable {
    bool (*hasCurrentContext)();
    void (*genSources)(ALsizei n, ALuint* ids);
    void (*deleteSources)(ALsizei n, const ALuint* ids);
    void (*genBuffers)(ALsizei n, ALuint* ids);
    void (*deleteBuffers)(ALsizei n, const ALuint* ids);
    void (*sourcei)(ALuint source, ALenum param, ALint value);
    void (*sourcef)(ALuint source, ALenum param, ALfloat value);
    void (*source3f)(ALuint source, ALenum param, ALfloat x, ALfloat y, ALfloat z);
    void (*getSourcei)(ALuint source, ALenum param, ALint* value);
    void (*getSourcef)(ALuint source, ALenum param, ALfloat* value);
    void (*sourcePlay)(ALuint source);
    void (*sourceStop)(ALuint source);
    void (*sourcePause)(ALuint source);
    void (*sourceQueueBuffers)(ALuint source, ALsizei n, const ALuint* ids);
    void (*sourceUnqueueBuffers)(ALuint source, ALsizei n, ALuint* ids);
    void (*bufferData)(ALuint buffer, ALenum format, const ALvoid* data, ALsizei size,
                       ALsizei frequency);
    ALboolean (*isBuffer)(ALuint buffer);
    void (*listenerf)(ALenum param, ALfloat value);
    void (*listener3f)(ALenum param, ALfloat x, ALfloat y, ALfloat z);
    void (*listenerfv)(ALenum param, const ALfloat* values);
    void (*distanceModel)(ALenum model);
    // The default device with one context made current; false (nothing left
    // open) when either cannot be made.
    bool (*openDevice)(void** device, void** context);
    // No context current, the context destroyed and the device closed.
    void (*closeDevice)(void* device, void* context);
};

// The table in use (never null).
const AudioALTable& audioAL();
// Installs a table (tests); null restores the OpenAL one.
void audioSetAL(const AudioALTable* table);
