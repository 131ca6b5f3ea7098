#include "pellix/sound/musPlaylist.h"

#include "pellix/base/PellixLog.h"
#include "pellix/base/SafeNames.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Lines end at CR, LF or CR LF; longer lines are cut at kMusLineLength
// characters (the rest of the line is dropped); leading blanks are dropped.
class MusLines {
public:
    MusLines(const char* text, size_t size) : m_text(text), m_size(size) {}

    bool Next(char (&line)[kMusLineLength + 1])
    {
        if (m_at >= m_size)
            return false;
        size_t n = 0;
        while (m_at < m_size && m_text[m_at] != '\r' && m_text[m_at] != '\n') {
            if (n < size_t(kMusLineLength))
                line[n++] = m_text[m_at];
            ++m_at;
        }
        if (m_at < m_size && m_text[m_at] == '\r')
            ++m_at;
        if (m_at < m_size && m_text[m_at] == '\n')
            ++m_at;
        line[n] = '\0';
        size_t lead = 0;
        while (line[lead] == ' ' || line[lead] == '\t')
            ++lead;
        memmove(line, line + lead, n - lead + 1);
        return true;
    }

    // The next line that is not a comment (empty lines included).
    bool NextContent(char (&line)[kMusLineLength + 1])
    {
        while (Next(line))
            if (line[0] != '#')
                return true;
        return false;
    }

    // The next line that is neither a comment nor empty.
    bool NextFilled(char (&line)[kMusLineLength + 1])
    {
        while (NextContent(line))
            if (line[0] != '\0')
                return true;
        return false;
    }

private:
    const char* m_text;
    size_t m_size;
    size_t m_at = 0;
};

// Splits a line into blank-separated words (in place).
int Words(char* line, char** words, int max)
{
    int n = 0;
    for (char* p = line; *p && n < max;) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (!*p)
            break;
        words[n++] = p;
        while (*p && *p != ' ' && *p != '\t')
            ++p;
        if (*p)
            *p++ = '\0';
    }
    return n;
}

void CopyName(char (&out)[kMusNameLength + 1], const char* in, bool lower)
{
    size_t i = 0;
    for (; i < size_t(kMusNameLength) && in[i]; ++i)
        out[i] = lower ? char(tolower(static_cast<unsigned char>(in[i]))) : in[i];
    out[i] = '\0';
}

// Names are compared on their first kMusNameLength characters, without
// regard to case.
bool NameEquals(const char* word, const char* name) { return strncasecmp(word, name, kMusNameLength) == 0; }

// Reads the folder and count lines; false without a folder line or with a
// folder that would leave the music folder (logged with szWhat).
bool ReadHeader(MusLines& lines, MusSong* song, int* count, const char* szWhat)
{
    char line[kMusLineLength + 1];
    if (!lines.NextFilled(line))
        return false;
    char* word[1];
    if (Words(line, word, 1) == 1) {
        CopyName(song->folder, word[0], true);
        // The folder word is joined to the music folder.
        if (!IsSafePlainName(song->folder)) {
            if (szWhat != nullptr)
                PellixLog("%s: folder \"%s\" leaves the music folder, refused\n", szWhat, song->folder);
            song->folder[0] = '\0';
            return false;
        }
    }
    *count = 0;
    if (lines.NextFilled(line))
        *count = atoi(line);
    if (*count < 0)
        *count = 0;
    if (*count > kMusMaxSections) {
        PellixLog("MUS %s: %d sections, only %d kept", song->folder, *count, kMusMaxSections);
        *count = kMusMaxSections;
    }
    return true;
}

} // namespace

bool musParseSections(const char* text, size_t size, MusSong* song, const char* szWhat)
{
    MusLines lines(text, size);
    int count = 0;
    if (!ReadHeader(lines, song, &count, szWhat))
        return false;
    song->sectionCount = count;
    if (count == 0)
        return true;
    song->names = static_cast<char(*)[kMusNameLength + 1]>(calloc(size_t(count), kMusNameLength + 1));
    song->tags = static_cast<char(*)[kMusNameLength + 1]>(calloc(size_t(count), kMusNameLength + 1));
    if (!song->names || !song->tags) {
        musFreeSong(song);
        return false;
    }
    char line[kMusLineLength + 1];
    for (int s = 0; s < count && lines.NextContent(line) && line[0]; ++s) {
        char* word[1];
        if (Words(line, word, 1) != 1)
            continue;
        CopyName(song->names[s], word[0], true);
        // Section names are joined to the song's folder: one that would
        // climb out of it is dropped, so that section plays silence.
        if (!IsSafePlainName(song->names[s])) {
            PellixLog("%s: section %d \"%s\" would leave the music folder; it is not opened\n",
                      szWhat != nullptr ? szWhat : song->folder, s, song->names[s]);
            song->names[s][0] = '\0';
        }
    }
    return true;
}

bool musParseTransitions(const char* text, size_t size, MusSong* songs, int songCount, int index)
{
    MusSong* song = &songs[index];
    const int count = song->sectionCount;
    if (count <= 0 || !song->names || songCount <= 0)
        return false;
    song->transitions = static_cast<uint8_t*>(malloc(size_t(count) * size_t(songCount)));
    if (!song->transitions)
        return false;
    memset(song->transitions, kMusNoSection, size_t(count) * size_t(songCount));
    for (int s = 0; s < count; ++s)
        song->transitions[s * songCount + index] = uint8_t(s + 1 < count ? s + 1 : 0);

    MusLines lines(text, size);
    int ignored = 0;
    if (!ReadHeader(lines, song, &ignored, nullptr))
        return true;
    char line[kMusLineLength + 1];
    for (int s = 0; s < count && lines.NextContent(line) && line[0]; ++s) {
        char* words[kMusLineLength / 2 + 1];
        const int n = Words(line, words, int(sizeof words / sizeof words[0]));
        for (int w = 1; w + 1 < n; w += 2) {
            char* first = words[w];
            for (char* p = first; *p; ++p)
                *p = char(tolower(static_cast<unsigned char>(*p)));
            const char* second = words[w + 1];
            if (strcmp(first, "@tag") == 0) {
                CopyName(song->tags[s], second, false);
                if (strcasecmp(song->tags[s], "end") == 0)
                    song->transitions[s * songCount + index] = kMusNoSection;
                // A tail is a file of the song's folder like a section; one
                // that would leave it is never opened, so it is skipped.
                else if (strcasecmp(song->tags[s], "none") != 0 && !IsSafePlainName(song->tags[s]))
                    PellixLog("%s: tail \"%s\" of section %d would leave the music folder; it is not opened\n",
                              song->musPath != nullptr ? song->musPath : song->folder, song->tags[s], s);
                continue;
            }
            int k = 0;
            while (k < songCount && !(songs[k].folder[0] && NameEquals(first, songs[k].folder)))
                ++k;
            if (k == songCount)
                continue;
            uint8_t to = kMusNoSection;
            if (strcasecmp(second, "none") != 0 && strcasecmp(second, "end") != 0 && songs[k].names)
                for (int t = 0; t < songs[k].sectionCount; ++t)
                    if (NameEquals(second, songs[k].names[t])) {
                        to = uint8_t(t);
                        break;
                    }
            song->transitions[s * songCount + k] = to;
        }
    }
    return true;
}

void musFreeSong(MusSong* song)
{
    free(song->musPath);
    free(song->transitions);
    free(song->tags);
    free(song->names);
    memset(song, 0, sizeof *song);
}

uint8_t musTransition(const MusSong* songs, int songCount, int song, int section, int toSong)
{
    if (song < 0 || song >= songCount || toSong < 0 || toSong >= songCount)
        return kMusNoSection;
    const MusSong& s = songs[song];
    if (!s.transitions || section < 0 || section >= s.sectionCount)
        return kMusNoSection;
    return s.transitions[section * songCount + toSong];
}
