#pragma once
// MUS playlists: a song's folder, its sections in playing order and, per
// section, where the music goes next (another song's section, a tail file,
// the end).

#include <cstddef>
#include <cstdint>

constexpr int kMusNameLength = 7;
// Transition entries are bytes holding a section index; 0xFF means none.
constexpr uint8_t kMusNoSection = 0xFF;
constexpr int kMusMaxSections = 254;
constexpr int kMusLineLength = 254;

struct MusSong {
    char folder[kMusNameLength + 1];
    char* musPath;           // malloc'd
    uint8_t* transitions;    // sectionCount x songCount; null without tables
    char (*tags)[kMusNameLength + 1];
    char (*names)[kMusNameLength + 1];
    int sectionCount;
};

// First pass: folder, section count and section names. False (song left
// empty) when the text holds no folder line, or a folder that is not a plain
// name inside the music folder (refused with a log line naming szWhat).
bool musParseSections(const char* text, size_t size, MusSong* song, const char* szWhat = "MUS playlist");
// Second pass, once every song's folder is known: the transition table and
// tags of songs[index] from the word pairs of its section lines.
bool musParseTransitions(const char* text, size_t size, MusSong* songs, int songCount, int index);
void musFreeSong(MusSong* song);
// The entry (section, toSong) of a song's table; kMusNoSection when none.
uint8_t musTransition(const MusSong* songs, int songCount, int song, int section, int toSong);
