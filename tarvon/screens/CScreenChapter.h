#pragma once
// The chapter screen: a scrolling text over a background between parts of
// the game (a chapter's title card, a dream during a rest, a text a script
// shows, the end credits, the epilogue slides), with its song, the
// paragraphs read aloud one after another and, for epilogues, pictures in
// turn. In a session every player sees it and they wait for each other
// before the game goes on.

#include "pellix/base/CPtrList.h"
#include "pellix/base/CResRef.h"
#include "pellix/base/CString.h"
#include "pellix/sound/CSound.h"
#include "pellix/text/CVidTextFont.h"
#include "tarvon/screens/CTarvonEngine.h"

#include <memory>
#include <vector>

class CScreenChapter : public CTarvonEngine {
public:
    // The engine states: what the text is and where done leads.
    enum EState {
        kStateChapter = 0,
        kStateDream = 1,
        kStateStoreDream = 2,
        kStateCredits = 3,
        kStatePlainCredits = 4,
        kStateText = 5,
    };
    static constexpr int kImageUpdates = 422;
    static constexpr int kMusicDelay = 10;

    CScreenChapter();
    ~CScreenChapter() override;

    // The application changed the song list: a shown text starts over.
    void Refresh();

    // The first dream after the current one up to the chapter that has its
    // text table ("DRMTXT<n>"); -1 when none has.
    static int32_t GetNextDream(int32_t current, int32_t chapter);
    // The dream text of a rest: the named table, or "DRMTXT<n>" of the
    // current "DREAM". Engine state 2 when the rest was taken in a store
    // (its done button leads back there), else 1. False when the table
    // has no text.
    bool StartDreamScreen(int32_t inStore, const CString& name);
    // The chapter card: CHAPTER (0-31) and, with a name, its text over the
    // chapter's background; pushes "CHAPTER".
    bool LoadChapterText(const CString& name);
    // A text screen: engine state 5, or 3 for the end credits ("25ecred",
    // any case) and 4 for their plain form ("25ecredNORM", which shows the
    // table "25ecred"). A text starting with '*' shows its pictures as the
    // epilogue. False when the table has no text.
    bool StartTextScreen(const CString& name);
    // Called by the script actions and by the host's announcements: the
    // chapter number becomes CHAPTER (when it exists); in a session the
    // game pauses and closes to joiners and the host tells the others; with
    // a text the screen opens with it. The text screen likewise without the
    // chapter.
    void StartChapterScreen(uint8_t chapter, const CString& name);
    void StartTextScreenInGame(const CString& name);

    // Bound to the menus.
    bool IsDoneButtonClickable() const { return true; }
    void OnDoneButtonClick();
    bool IsReplayButtonClickable() const;
    void OnReplayButtonClick();

    void OnActivate() override;
    void OnDeactivate() override;
    void OnGameInit() override;
    void OnKeyDown(int32_t count) override;
    bool HitTestLeftButton() override { return true; }
    bool HitTestRightButton() override { return true; }
    void OnLeftButtonDown(CPoint point) override;
    void OnLeftButtonUp(CPoint point) override;
    void OnRightButtonDown(CPoint point) override;
    void OnRightButtonUp(CPoint point) override;
    void OnUpdate() override;
    void OnRender() override;
    void CancelEngine() override { ClearText(true); }
    bool PlaysOwnMusic() const override { return true; }
    int32_t GetEngineState() const override { return m_nEngineState; }

    // Empties the paragraphs (a client that is told so tells the host it
    // has seen them) and the pictures; the narration stops.
    void ClearText(bool tell);
    // The paragraphs, song, spell and pictures of a table for the
    // protagonist; false when it has no paragraph.
    bool LoadText(const CString& name);
    // Lets the menus pick the background, then starts the text scrolling.
    void SetBackground(int32_t number);

    int32_t m_nEngineState = kStateChapter;
    CString m_sTextTable;
    std::unique_ptr<CList<uint32_t, uint32_t>> m_pParagraphs;
    CResRef m_spell;
    int32_t m_nSong = -1;
    std::vector<CResRef> m_images;
    int32_t m_nImageIndex = 0;
    int32_t m_nImageTimer = 0;
    int32_t m_nNarrationIndex = -1;
    int32_t m_bAutoScroll = 0;
    int32_t m_nChapter = 0;
    int32_t m_nBackground = 0;
    int32_t m_nMusicCountdown = kMusicDelay;
    uint8_t m_bRendered = 0;
    uint8_t m_bWaiting = 0;
    // A client got the host's word to go on.
    int32_t m_bContinueReceived = 0;
    // The session was held for this screen (joining closed, paused): only
    // then does its end wait for the others and give the hold back.
    uint8_t m_bSessionHold = 0;
    CWarp* m_pNextScreen = nullptr;
    CSound m_narration;
    CVidTextFont m_font;
    uint8_t m_bPointerDown = 0;

private:
    void FinishDream();
    void StartMusic();
    // Steps of a start shared by the chapter card and the text screen in a
    // session.
    void HoldSessionForText(uint32_t feedbackText);
    void ShowTableText(const CString& text, bool imageMode, int32_t number);
};
