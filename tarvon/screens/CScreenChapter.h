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

    // A story text shown in play (a text screen) or a chapter's text. The
    // paragraphs, pictures and narration come with the chapter texts; so
    // far the screen keeps the table's name and what it was started as.
    void StartTextScreen(const CString& name)
    {
        m_sTextTable = name;
        m_nTextKind = kTextScreen;
        m_bCloseRequested = 0;
    }
    void LoadChapterText(const CString& name)
    {
        m_sTextTable = name;
        m_nTextKind = kChapterText;
        m_bCloseRequested = 0;
    }
    static constexpr int32_t kTextScreen = 1;
    static constexpr int32_t kChapterText = 2;
    int32_t m_nTextKind = 0;
    // The host closed its text: this machine's screen closes at its next
    // update.
    int32_t m_bCloseRequested = 0;
};
