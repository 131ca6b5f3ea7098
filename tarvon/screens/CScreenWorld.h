#pragma once
// The world screen: what the application and the menus read of it so far
// (the game-clock hold, the menu suppression, the message log).

#include "pellix/base/CPtrList.h"
#include "pellix/base/CRect.h"
#include "pellix/base/CResRef.h"
#include "tarvon/screens/CTarvonEngine.h"

class CScreenWorld : public CTarvonEngine {
public:
    // Adds a line to the message log; colour -1 is the default (white).
    void DisplayText(const CString& name, const CString& text, int32_t nColor);
    // Adds a spoken line with its name and text colours (0x00BBGGRR); the
    // log keeps the colours of its newest line.
    void DisplayColoredText(const CString& name, const CString& text, uint32_t nameColor, uint32_t textColor)
    {
        DisplayText(name, text, -1);
        m_lastNameColor = nameColor;
        m_lastTextColor = textColor;
    }
    uint32_t m_lastNameColor = 0;
    uint32_t m_lastTextColor = 0;
    // Ticks before a creature outside the party may cry out in battle again.
    int32_t m_nAttackSoundCountdown = 0;
    void DrawFrameTimes(const CRect& rect);
    // Pauses a running game or lets it run again.
    void TogglePauseGame() { m_bPaused = m_bPaused ? 0 : 1; }
    // Plays a movie from the game; the death movie also switches the screen
    // to its death state. False when no such movie exists.
    bool StartMovie(const CResRef& name, int32_t flag1, int32_t flag2);
    // Hide the menus and side bars when they show, or show them when hidden.
    void HideInterface();
    void ShowInterface();

    // The visible area is drawn behind the menus and takes the pointer
    // events no menu took (CScreenWorldArea.cpp).
    void OnRender() override;
    bool WantsMouseMove() override { return true; }
    void OnMouseMove(CPoint point) override;
    bool HitTestLeftButton() override { return true; }
    void OnLeftButtonDown(CPoint point) override;
    void OnLeftButtonUp(CPoint point) override;
    void OnLeftDoubleClick(CPoint point) override;
    bool HitTestRightButton() override { return true; }
    void OnRightButtonDown(CPoint point) override;
    void OnRightButtonUp(CPoint point) override;
    // An automatic pause the game asks for (a trap found): the object, the
    // text shown and a value. So far the request is kept; the pause itself
    // comes with the world screen's pausing.
    void RequestAutoPause(int32_t objectId, uint32_t textRef, int32_t value)
    {
        m_nAutoPauseObject = objectId;
        m_nAutoPauseText = textRef;
        m_nAutoPauseValue = value;
    }

    // While set, an area that becomes visible leaves the world clock
    // running (otherwise activation stops it).
    int32_t m_bKeepClockOnAreaActivation = 0;
    // The order flag handed with move orders from clicks: 0 stops the
    // selected creatures before they are sent off.
    int32_t m_nOrderFlag = 0;
    // Set while a store or a bag has stopped the game clock.
    uint8_t m_bClockHeld = 0;
    int32_t m_bDebugMode = 0;
    // While non-zero the menu render pass draws nothing.
    int m_nSuppressMenus = 0;
    // While set the pointer is hidden (a new game is being put together).
    int32_t m_bHidePointer = 0;
    // "name: text" lines, oldest first.
    CStringList m_messageLog{10};
    int32_t m_bPaused = 0;
    // Highlight of objects (outlines of doors, containers and regions):
    // active while the counter is above 0 and the world screen is the
    // active screen.
    bool IsHighlightActive() const { return m_nHighlightObjects > 0 && IsActive(); }
    int32_t m_nHighlightObjects = 0;
    int32_t m_nAutoPauseObject = -1;
    uint32_t m_nAutoPauseText = 0;
    int32_t m_nAutoPauseValue = 0;
    // Set while a smooth zoom change moves between its start and its end.
    int32_t m_bZoomTransition = 0;
    // Set while the dawn or the dusk movie plays over a day-night switch.
    int32_t m_bDawnMovie = 0;
    // With the order flag, a drag selection keeps the current selection as
    // well. Both are cleared when text editing starts.
    int32_t m_bSecondModifier = 0;
    int32_t m_bDuskMovie = 0;
    // The movie asked for last, and the death state it may bring.
    // A view centre asked for at the next update.
    int32_t m_bPendingCenter = 0;
    CPoint m_pendingCenter{0, 0};
    CResRef m_pendingMovie;
    int32_t m_bDeathState = 0;
    int32_t m_bDeathScreen = 0;
    // How many times the interface was shown only for a pause, a dialog or
    // a cut-scene and must be hidden again.
    uint8_t m_nInterfaceHideCount = 0;
    // Ticks of the world clock's last jump forward.
    uint32_t m_nLastTimeJump = 0;
    // Modifier keys as the event pump last saw them.
    int32_t m_bShiftDown = 0;
    int32_t m_bCtrlDown = 0;
    // Closes the container panel. The panel's menus and the container's
    // closing sound come with the container panel; so far the flag.
    void StopContainer() { m_bContainerOpen = 0; }
    int32_t m_bContainerOpen = 0;
    // The player whose world-map choice the screen follows in a session.
    int32_t m_nWorldMapPlayerId = 0;
    // Told when the dialog in progress or the open store passed to another
    // player (the host took over from one who left).
    void OnDialogOwnerChanged() { ++m_nDialogOwnerChanges; }
    void OnStoreOwnerChanged() { ++m_nStoreOwnerChanges; }
    int32_t m_nDialogOwnerChanges = 0;
    int32_t m_nStoreOwnerChanges = 0;
};
