#pragma once
// Short sounds written by the RIFF writer, each filled with its own byte,
// and how often the OpenAL stand-in started a buffer of that byte: a test
// tells which of several sounds played by the byte it gave each.

#include "tests/support/FakeAL.h"
#include "tools/datakit/RiffWriter.h"

#include <string>

inline std::string FilledWave(char fill)
{
    const std::string pcm(size_t(2205) * 2, fill);
    return datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)}, {"data", pcm}});
}

inline int PlaysOf(const FakeAL& al, char fill)
{
    int plays = 0;
    for (const auto& [id, source] : al.sources) {
        const auto buffer = al.buffers.find(ALuint(source.buffer));
        if (buffer != al.buffers.end() && !buffer->second.data.empty() && buffer->second.data[0] == fill)
            plays += source.plays;
    }
    return plays;
}
