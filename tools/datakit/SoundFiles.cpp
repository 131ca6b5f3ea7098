/*
 * Makes sound data in memory and, through an external encoder, on disk. Samples pass from Sine or
 * a caller into PcmBytes, whose bytes can serve as SfadWrap's block or as the raw input of
 * OggEncode. OggEncode leaves the work to RunTool, which blocks until the child process ends. The
 * file functions report failure by returning false and throw no error of their own.
 */
#include "tools/datakit/SoundFiles.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>

extern char** environ;

namespace datakit {

std::string SfadWrap(const std::string& pcmBlock, const std::string& acmStream)
{
    std::string out = "SFAD";
    const uint32_t n = uint32_t(pcmBlock.size());
    // Highest byte first: a block of 0x1234 bytes is announced as 00 00 12 34.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(char(n >> shift));
    return out + pcmBlock + acmStream;
}

std::string PcmBytes(const std::vector<int16_t>& samples)
{
    std::string out;
    out.reserve(samples.size() * 2);
    for (int16_t s : samples) {
        out.push_back(char(uint16_t(s) & 0xFF));
        // The cast to unsigned comes before the shift so that a negative sample keeps its bit
        // pattern: -2 is 0xFFFE and gives FE, then FF.
        out.push_back(char(uint16_t(s) >> 8));
    }
    return out;
}

std::vector<int16_t> Sine(int frames, int channels, int rate, double hz, int amplitude)
{
    std::vector<int16_t> out;
    out.reserve(size_t(frames) * size_t(channels));
    for (int i = 0; i < frames; ++i) {
        const double v = std::sin(2.0 * M_PI * hz * i / rate);
        // All channels share the phase and differ only in level: amplitude 1000 peaks at 1000,
        // then 500. The amplitude must stay within the int16_t range.
        for (int c = 0; c < channels; ++c)
            out.push_back(int16_t(std::lround(v * amplitude / (c + 1))));
    }
    return out;
}

bool RunTool(const std::vector<std::string>& argv)
{
    // The pointers refer to the strings in argv, which must stay unchanged until the spawn.
    // posix_spawnp needs the closing null, and argv needs at least the program name, since args[0]
    // is what gets looked up on the PATH.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 0, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 0, 0);
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return false;
    // An exit status exists only after a normal exit, so a child ended by a signal counts as
    // failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool OggEncode(const std::vector<int16_t>& pcm, int channels, int rate, const std::string& outPath)
{
    // The raw samples lie beside the output for the encoder to read and are removed whether or not
    // it succeeds.
    const std::string rawPath = outPath + ".pcm";
    FILE* f = fopen(rawPath.c_str(), "wb");
    if (!f)
        return false;
    const std::string bytes = PcmBytes(pcm);
    const bool written = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing comes before the tool runs, because samples still in the stdio buffer would be
    // unseen by the other process. After a short write, the && below skips the encoder.
    fclose(f);
    const bool ok = written && RunTool({"oggenc", "-Q", "-r", "-B", "16", "-C", std::to_string(channels),
                                        "-R", std::to_string(rate), "--raw-endianness", "0", "-q", "4",
                                        "-o", outPath, rawPath});
    remove(rawPath.c_str());
    return ok;
}

} // namespace datakit
