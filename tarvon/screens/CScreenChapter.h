#pragma once
// The chapter screen: a text between chapters with its song.

#include "pellix/base/CString.h"
#include "tarvon/screens/CTarvonEngine.h"

class CScreenChapter : public CTarvonEngine {
public:
    CScreenChapter() : CTarvonEngine(kShortKeyTable) {}
    // Restarts the chapter's song after the song list changed (songs are
    // not chosen yet, so only the request is counted).
    void Refresh() { ++m_nRefreshes; }

    int32_t m_nRefreshes = 0;
    // The first dream after the current one up to the chapter that has its
    // text table ("DRMTXT<n>"); -1 when none has.
    static int32_t GetNextDream(int32_t current, int32_t chapter);
    // The dream text of a rest: the named table, or "DRMTXT<n>" of the
    // current "DREAM". Engine state 2 when the rest was taken in a store
    // (its done button leads back there), else 1. False when the table
    // does not exist. The paragraphs, pictures and narration come with the
    // chapter texts; so far the screen keeps the table's name.
    bool StartDreamScreen(int32_t inStore, const CString& name);
    int32_t m_nEngineState = 0;
    CString m_sTextTable;

    // The chapter text of a table: engine state 0 and the table kept;
    // false when the table does not exist. The paragraphs, pictures and
    // narration come with the chapter texts.
    bool LoadChapterText(const CString& name);
    // A text screen from a table: engine state 5, or 3 for the end credits
    // ("25ecred", any case) and 4 for their plain form ("25ecredNORM", which
    // shows the table "25ecred"). False when the table does not exist.
    bool StartTextScreen(const CString& name);
    // Called on this screen by the script actions and by the host's
    // announcements: the chapter number becomes CHAPTER (when it exists),
    // the host tells the other players, and with a text the screen opens
    // with it. The text screen likewise without the chapter.
    void StartChapterScreen(uint8_t chapter, const CString& name);
    void StartTextScreenInGame(const CString& name);
};
