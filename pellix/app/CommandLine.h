#pragma once
// The two command-line grammars: the engine's argument switches (--set,
// --exitonerror), read from the argument vector, and the game's "+" options,
// parsed from one command-line text into a start request.

#include <string>

struct PellixStartRequest {
    bool host = false;
    bool connect = false;
    std::string address;
    std::string port;
    std::string playerName;
    std::string password;
    bool newGame = false;
    bool loadGame = false;
    std::string sessionName;
    bool location = false;
    std::string locationText;
    bool expansion = false;
    int maxPlayers = 6;
};

// Consumes the text word by word into the request; words that are no option
// are left in the text (each preceded by one blank).
void ParseCommandLine(std::string& commandLine, PellixStartRequest& request);

// Scans the arguments after the program name: "--set SECTION KEY VALUE"
// writes a setting, "--exitonerror" (both in any case) returns true.
bool ReadEngineArguments(int argc, char** argv);
