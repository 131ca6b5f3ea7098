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

// A loopback device of 16-bit stereo at `rate` (nothing is mixed until it is
// rendered) with one context made current; false, with nothing left open,
// when the library lacks it.
bool audioOpenLoopback(int rate, void** device, void** context);

// While the frame clock runs (an automated play) the default table opens a
// loopback device instead of the default one: nothing is heard and the
// sources play only as far as audioRenderToClock renders them, once a frame,
// up to the clock's time. True while such a device is open.
bool audioRendersByClock();
// Renders the loopback device's mix from its last render up to the clock
// (at most 10 s of it); nothing without a loopback device.
void audioRenderToClock();
