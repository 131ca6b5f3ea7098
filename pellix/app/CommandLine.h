#pragma once
// The two command-line grammars: the engine's argument switches (--set,
// --exitonerror), read from the argument vector, and the game's "+" options,
// parsed from one command-line text into a start request.

#include "pellix/base/CString.h"

#include <string>

struct PellixStartRequest {
    bool host = false;
    bool connect = false;
    CString address;
    CString port;
    CString playerName;
    CString password;
    bool newGame = false;
    bool loadGame = false;
    CString sessionName;
    bool location = false;
    CString locationText;
    bool expansion = false;
    int maxPlayers = 6;
};

// Consumes the text word by word into the request; words that are no option
// are left in the text (each preceded by one blank).
void ParseCommandLine(std::string& commandLine, PellixStartRequest& request);

// Scans the arguments after the program name: "--set SECTION KEY VALUE"
// writes a setting, "--exitonerror" (both in any case) returns true.
bool ReadEngineArguments(int argc, char** argv);
