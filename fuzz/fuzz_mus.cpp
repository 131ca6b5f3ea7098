// MUS playlists: both passes over the input as the first of two songs, then
// every transition looked up.
#include "fuzz/FuzzResources.h"
#include "pellix/base/PellixLog.h"
#include "pellix/sound/musPlaylist.h"

#include <cstring>

// Parses the sections of both songs before either song's transitions, so each transition pass
// receives an array with both section lists already filled in.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PellixLogSetEcho(false);
    const char* text = reinterpret_cast<const char*>(data);
    static const char other[] = "other\n3\nx @tag end\ny fuzz a\nz other none\n";
    MusSong songs[2];
    memset(songs, 0, sizeof songs);
    musParseSections(text, size, &songs[0], "fuzz.mus");
    // The length leaves out the literal's closing zero byte.
    musParseSections(other, sizeof other - 1, &songs[1], "other.mus");
    musParseTransitions(text, size, songs, 2, 0);
    musParseTransitions(other, sizeof other - 1, songs, 2, 1);
    // Sections run from -1 through sectionCount, so a song with 3 sections is asked for -1 to 3,
    // one index past each end.
    for (int song = 0; song < 2; ++song)
        for (int section = -1; section <= songs[song].sectionCount; ++section)
            for (int to = 0; to < 2; ++to)
                musTransition(songs, 2, song, section, to);
    musFreeSong(&songs[0]);
    musFreeSong(&songs[1]);
    return 0;
}
