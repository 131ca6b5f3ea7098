#pragma once
// The splash screen: a slide-show of full-screen bitmaps, each shown for a
// number of updates, listed in a rows-and-columns table (column 0 the
// bitmap, column 1 the count). The start screen opens it when a script
// asked for it. When the first table ("SPLASHSC") ends the screen loads the
// second ("SPLASHSC2") and returns to the start screen; a table whose
// default value is "*END" ends the program after its last row.

#include "pellix/res/C2DATable.h"
#include "pellix/video/CVidBitmapImage.h"
#include "tarvon/screens/CTarvonEngine.h"

class CScreenAI : public CTarvonEngine {
public:
    CScreenAI();
    static constexpr const char* kEndMark = "*END";
    static constexpr int32_t kRedraws = 2;
    // The first image cannot be cut short while this many updates remain.
    static constexpr int32_t kFirstImageHold = 500;

    void OnActivate() override;
    void OnUpdate() override;
    void OnRender() override;
    void OnKeyDown(int32_t count) override;
    bool WantsMouseMove() override { return true; }
    bool HitTestLeftButton() override { return true; }
    bool HitTestRightButton() override { return true; }
    void OnLeftButtonDown(CPoint point) override;
    void OnLeftButtonUp(CPoint point) override;
    void OnRightButtonDown(CPoint point) override;
    void OnRightButtonUp(CPoint point) override;
    bool WantsCtrlKey() override { return true; }
    void OnCtrlKey(bool down) override { m_bCtrlKey = down ? 1 : 0; }

    CVidBitmapImage m_image;
    C2DATable m_table;
    int16_t m_nCurrentRow = -1;
    int32_t m_nRemaining = 0;
    uint8_t m_nRedraws = 0;
    uint8_t m_bDone = 0;
    uint8_t m_bCtrlKey = 0;

private:
    // Takes a row's bitmap (shown when it exists) and count.
    void TakeRow(int row);
    // Return, Escape and the two presses end the current image's time.
    void Skip();
};
