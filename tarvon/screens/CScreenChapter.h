#pragma once
// The chapter screen: a text between chapters with its song.

#include "tarvon/screens/CTarvonEngine.h"

class CScreenChapter : public CTarvonEngine {
public:
    // Restarts the chapter's song after the song list changed (songs are
    // not chosen yet, so only the request is counted).
    void Refresh() { ++m_nRefreshes; }

    int32_t m_nRefreshes = 0;
    // The first dream after the current one up to the chapter that has its
    // text table ("DRMTXT<n>"); -1 when none has.
    static int32_t GetNextDream(int32_t current, int32_t chapter);
};
