#pragma once
// What the tests' local servers (prosody, coturn) share: a TCP port check
// on 127.0.0.1 and a child process stopped politely, then firmly.

#include <cstdint>
#include <string>
#include <sys/types.h>

// Whether something accepts TCP connections on 127.0.0.1 at the port.
bool LocalPortAnswers(uint16_t port);
// Waits up to `seconds` while something answers on the port (the lobby's
// fixed ports are one computer's: another checkout's lobby tests may hold
// them a while); whether it is free. The first call also waits for, and
// keeps till the process ends, a lock that other test programs on this
// computer take before they use the fixed ports.
bool AwaitLocalPortFree(uint16_t port, int seconds);
// How long a fixture waits for a fixed port another run holds.
constexpr int kPortWaitSeconds = 120;
// Starts `argv` with its output into `outputPath`; -1 when fork fails.
pid_t StartLocalServer(const char* const* argv, const std::string& outputPath, bool dropToNobody);
// Waits up to 20 seconds for the port to answer while the child runs:
// empty when it does, else why not.
std::string AwaitLocalServer(pid_t& pid, uint16_t port, const std::string& name, const std::string& outputPath);
// SIGTERM, up to 5 seconds, then SIGKILL.
void StopLocalServer(pid_t& pid);
