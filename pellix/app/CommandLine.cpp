/*
 * Turns command-line input into start-up state. ParseCommandLine peels words off the front of the
 * caller's string, looks each up in kOptions, reads a value where the entry asks for one, and
 * passes both to Apply, which fills the request. The helpers share that string by reference and
 * erase what they read, so every step begins where the one before it stopped. ReadEngineArguments
 * stands apart: it walks argv and writes settings directly.
 */
#include "pellix/app/CommandLine.h"

#include "pellix/settings/PellixSettings.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <strings.h>

namespace {

bool IsBlank(char c)
{
    // The cast matters: isspace is undefined for a negative value, which a plain char above 127
    // can be.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

void StripLeadingBlanks(std::string& text)
{
    size_t start = 0;
    while (start < text.size() && IsBlank(text[start]))
        ++start;
    text.erase(0, start);
}

std::string TakeWord(std::string& text)
{
    size_t end = 0;
    while (end < text.size() && !IsBlank(text[end]))
        ++end;
    std::string word = text.substr(0, end);
    text.erase(0, end);
    return word;
}

// An option's value: a quoted text or the next word. False when the closing
// quote is missing (the rest of the text is then used up).
bool TakeValue(std::string& text, std::string& value)
{
    StripLeadingBlanks(text);
    if (!text.empty() && text[0] == '"') {
        // There is no escape for a quote inside the value. For "Al Bo" the closing quote is at
        // index 6, so five characters are taken and seven erased.
        size_t close = text.find('"', 1);
        if (close == std::string::npos) {
            text.clear();
            return false;
        }
        value = text.substr(1, close - 1);
        text.erase(0, close + 1);
        return true;
    }
    // At the end of the text the value is an empty string, and that still counts as success.
    value = TakeWord(text);
    return true;
}

int ToInt(const std::string& text)
{
    // Text without leading digits gives 0. The clamp comes before the cast because long may be
    // wider than int.
    long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

enum class Option { None, Host, Connect, Name, Password, NewGame, LoadGame, HostName, Location, MaxPlayers, Expansion };

struct OptionWord {
    const char* word;
    Option option;
    bool hasValue;
};

const OptionWord kOptions[] = {
    {"+host", Option::Host, true},         {"+connect", Option::Connect, true},
    {"+name", Option::Name, true},         {"+password", Option::Password, true},
    {"+newgame", Option::NewGame, false},  {"+loadgame", Option::LoadGame, false},
    {"+hostname", Option::HostName, true}, {"+location", Option::Location, true},
    {"+maxplayers", Option::MaxPlayers, true}, {"+zeh", Option::Expansion, false},
};

void Apply(Option option, const std::string& value, PellixStartRequest& request)
{
    switch (option) {
    case Option::Host:
        // Hosting and connecting exclude each other, and whichever option comes first wins.
        if (!request.connect) {
            request.host = true;
            request.port = value.c_str();
        }
        break;
    case Option::Connect:
        if (!request.host) {
            // "box:5121" splits into address "box" and port "5121". Without a colon the whole
            // value is the address and the port is empty.
            size_t colon = value.find(':');
            request.connect = true;
            request.address = value.substr(0, colon).c_str();
            request.port = colon == std::string::npos ? "" : value.substr(colon + 1).c_str();
        }
        break;
    case Option::Name:
        request.playerName = value.c_str();
        break;
    case Option::Password:
        request.password = value.c_str();
        break;
    case Option::NewGame:
        if (!request.loadGame)
            request.newGame = true;
        break;
    case Option::LoadGame:
        if (!request.newGame)
            request.loadGame = true;
        break;
    case Option::HostName:
        // The name counts only if +host was accepted earlier in the text.
        if (request.host)
            request.sessionName = value.c_str();
        break;
    case Option::Location:
        request.location = true;
        request.locationText = value.c_str();
        break;
    case Option::MaxPlayers:
        request.maxPlayers = ToInt(value);
        break;
    case Option::Expansion:
        request.expansion = true;
        break;
    case Option::None:
        break;
    }
}

} // namespace

void ParseCommandLine(std::string& commandLine, PellixStartRequest& request)
{
    std::string leftover;
    for (;;) {
        StripLeadingBlanks(commandLine);
        if (commandLine.empty())
            break;
        std::string word = TakeWord(commandLine);
        const OptionWord* found = nullptr;
        for (const OptionWord& option : kOptions)
            if (word == option.word)
                found = &option;
        if (!found) {
            leftover += ' ';
            leftover += word;
            continue;
        }
        std::string value;
        // A missing closing quote drops the option; the text is then empty, so the loop ends.
        if (found->hasValue && !TakeValue(commandLine, value))
            continue;
        Apply(found->option, value, request);
    }
    commandLine = leftover;
}

bool ReadEngineArguments(int argc, char** argv)
{
    bool exitOnError = false;
    for (int i = 1; i < argc; ++i) {
        if (!argv[i])
            continue;
        if (strcasecmp(argv[i], "--set") == 0 && i + 3 < argc) {
            WritePrivateProfileString(argv[i + 1], argv[i + 2], argv[i + 3]);
            // Together with the loop's own step this passes the three operands, so none of them is
            // read as a switch.
            i += 3;
        } else if (strcasecmp(argv[i], "--exitonerror") == 0) {
            exitOnError = true;
        }
    }
    return exitOnError;
}
