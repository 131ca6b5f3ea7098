#pragma once
// What the end-to-end run checks of the session at its end: the saved game
// hosted through the connection screen and the lobby, and the world the
// session's start brought back.

#include <string>

class GameProcess;

// The connection screen waited for the TCP/IP provider under its waiting
// menu; the session saves' load list held the hosted "Sample" alone; the
// lobby listed the host in the first player row and the six members in
// their slots, each controlled by the host, before any was ready (the
// start button greyed); every slot made ready, the start saved "default"
// in the session saves and the world came back with the party where the
// save found it and the host's welcome line.
void ExpectHostedSession(const GameProcess& game, const std::string& home);
