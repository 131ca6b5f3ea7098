#pragma once
// The music sequencer: reads the playlists of the song list and feeds one
// continuous stream, section after section, switching songs at section
// boundaries or after a fade. Plain functions over the layer's state; the
// mixer is their only caller.

#include "pellix/audio/audioHandle.h"

struct MusSong;
struct yfStream;
class yfSectionSizeManager;

enum MusResult {
    kMusOk = 0,
    kMusNotInitialised = 1,
    kMusNoStream = 3,
    kMusBadSong = 5,
};

int musInit(audioCompressedPredicate predicate);
// Music folder ("/" appended when missing) and file extension.
void musSetFolder(const char* folder, const char* extension);
int musLoad(const char* const* names, int count);
void musShutdown();

int musSongExists(int song, int section);
int forceSong(int song, int section, int offset);
int musFadeToSong(int song, int section, int offset, int ms);
int musQueueSong(int song, int section, int offset);
int musStopAtEnd();
int musStopNow();

int musGetVolume();
void musSetVolume(int volume);
int musGetCurrentSong();
int musGetCurrentSection();
// Section and offset (in decoded bytes) of what OpenAL plays now; -1 each
// without a stream or record.
int musGetHeardSection();
int musGetHeardOffset();
int musGetChannels();
int musGetRate();

// Inspection (the mixer's saved positions, tests).
int musGetNextSong();
int musGetSongCount();
const MusSong* musGetSong(int song);
yfStream* musGetStream();
const yfSectionSizeManager* musGetSectionMap();
