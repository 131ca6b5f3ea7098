#pragma once
// The world screen: the screen in which the game is played. Each frame it
// runs the game (the world clock, every loaded area, the requests left for
// the next update) and draws the visible area; it takes the pointer and
// keys on the area, pauses and resumes the game, and holds what the
// application and the menus read of it (the game-clock hold, the menu
// suppression, the message log).

#include "pellix/base/CPtrList.h"
#include "pellix/base/CRect.h"
#include "pellix/base/CResRef.h"
#include "pellix/warp/CKeyRepeatEntry.h"
#include "tarvon/screens/CTarvonEngine.h"
#include "tarvon/screens/CVoiceQueueEntry.h"
#include "tarvon/script/CGameDialog.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

class CAIObjectType;
class CGameArea;
class CGameSprite;
class CItem;
class CVasGame;

class CAITrigger;
class CScreenWorld : public CTarvonEngine {
public:
    // Feedback text (CScreenWorldText.cpp): the one way the game reports to
    // the player. The name and the text are wrapped in colour marks (colours
    // 0x00BBGGRR) and handed to the menus: marker -1 appends the line to the
    // message box (and in dialog mode to the speaker's text; the dialog flag
    // appends it there instead of replacing it); any other marker adds a
    // reply {marker, text} to "worldPlayerDialogChoices". Nothing at all
    // happens while "Disable Display Text" is on; only the reply records
    // and the scroll request without a game in progress. The handle names
    // the line (never null). DisplayText is the white form; returns 0.
    void* DisplayColoredText(const CString& name, const CString& text, uint32_t nameColor, uint32_t textColor,
                             int32_t marker = -1, int32_t dialogFlag = 0);
    int32_t DisplayText(const CString& name, const CString& text, int32_t marker = -1);
    // The text wrapped in the font's colour mark: "^0xAARRGGBB" (alpha 0xFF)
    // ... "^-".
    static CString ColorText(uint32_t color, const CString& text);
    // Appends a line to the Lua text global textName, counting its lines in
    // countName: at most the "String Buffer" number of lines and below
    // 29000 characters, the oldest whole lines dropped first. With
    // combatLog the raw line also goes to the table "combatLog".
    static void AppendTextLog(const char* textName, const char* countName, const CString& line, bool combatLog);
    // A chat line: into the message box (and the combat log) and the chat
    // window; the chat preview is told and the boxes scroll to it.
    static void AddChatLine(const CString& line);
    // Empties the chat window and its table.
    static void ClearChat();
    // The longest text a text global keeps.
    static constexpr int32_t kTextLogCharacters = 29000;
    // A blank line goes before the next dialog line appended to the
    // speaker's text (kept for the whole run, as the panel shows it).
    static inline int32_t s_bDialogBlankLinePending = 0;
    // The help overlay (CScreenWorldCore.cpp): opening it keeps the
    // selection aside and selects the first member alone (outside engine
    // mode 2); closing it gives the kept selection back, both without a
    // selection voice.
    void OnHelpButtonClick();
    std::unique_ptr<int32_t[]> m_pHelpSelection;
    int32_t m_nHelpSelectionCount = 0;
    // The portrait index the screen acts for: the selection leader's, else
    // the first member controlled here, else 0.
    int32_t GetSelectedCharacter() const override;
    // The highlight button's state, mirrored to the menus.
    void SetHighlightEnabled(int32_t on);
    // Advances the dialog: on the machine in control of it, the highlighted
    // reply is taken (unless one waits for its confirmation and "Confirm
    // Dialog" is off) and the next step is due 100 ms later.
    void StepDialog();
    int32_t m_bDialogStepRequested = 0;
    // The quick-loot bar over the ground items, shown and taken away.
    void StartGroundItems();
    void StopGroundItems();
    // The selection button: the visible area's drag-selection mode on or
    // off.
    void OnSelectionButtonClick();
    // Dialog mode starts on the screen: a container panel closes, a hidden
    // interface shows for the dialog (and is counted to hide again), the
    // action bar gives way to the dialog panel.
    void OpenDialogPanel();
    // The cheat console goes and the action bar comes back.
    void CloseCheatConsole();
    uint8_t m_nConsoleState = 0;
    int32_t m_bConsoleOpen = 0;
    // The party pick ends: alone or on the host (with no party change
    // open) the clients are told and the game runs again unless it was
    // paused before the pick; the picker gives way to the action bar.
    void EndPickParty();
    // Party reform (CScreenWorldPickParty.cpp). Start opens the picker over
    // a stopped game; Begin (on the host, or on a client told by it) tells
    // the players, remembers the pause and makes the world screen active
    // first. The pick list holds every member but the leader, then the
    // pool's characters; only the host (or a single player) chooses and
    // removes, and done is clickable once nobody more must leave.
    void StartPickParty();
    void BeginPickParty();
    void RequestPickParty() { m_bPickPartyRequest = 1; }
    void BuildPickPartyList();
    int32_t GetPickPartyCharacterId(int32_t index) const;
    CString GetPickPartyPortrait(int32_t index) const;
    void OnPickPartyPortraitButtonClick(int32_t index);
    bool IsPickPartyRemoveButtonClickable() const;
    void RemoveCharacterFromParty();
    bool IsPickPartyDoneButtonClickable() const;
    void OnPickPartyDoneButtonClick();
    void RemoveFromPickPartyList(int32_t id);
    static constexpr int32_t kPickListSize = 10;
    int32_t m_pickList[kPickListSize] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int32_t m_nPickCount = -1;
    int32_t m_nPickChosen = -1;
    // The id of the character the picker marked for removal.
    int32_t GetPickPartyRemoveCharacterId() const { return m_nPickChosen; }
    // Writes the flagged members as CHAR1, CHAR2 ... and asks every player
    // to end the game; a client asks the host instead (0).
    int32_t ExportParty();
    // The upkeep's end of an export (close pending): on the host of a
    // session every client is told to close and answers; the game ends
    // once every player sent its signal, on the start screen after the
    // session is left. A client the host told to close leaves and ends its
    // game here.
    void CarryOutSessionClose();
    // The upkeep's end of a restart request: the start screen in its first
    // state, the game torn down; the request is carried out once.
    void CarryOutRestart();
    // The upkeep's party reform: started, or on the host requested, once
    // the pool holds characters; then the host's request begun.
    void UpdatePartyReform();
    // A client's end of the host's party pick ('p','P').
    void OnPickPartyEnd(uint8_t pausedBeforePick);
    void CarryOutPickPartyRequest();
    // Swaps two members' portraits (only on the world screen with nothing
    // open over it); the selection follows the new order.
    void SwapPortraits(int32_t first, int32_t second);
    void OnPortraitSelect(int32_t index) override;
    int32_t m_bPausedBeforePick = 0;
    int32_t m_nPickPartyPlayer = -1;
    uint8_t m_bLeaveGameRequest = 0;
    uint8_t m_bPickPartyRequest = 0;
    int32_t m_nPickPartyDelay = 0;
    // Escape may act: no container panel, console, picker or death screen
    // is up and no text is being edited.
    bool CanEscapeAct() const;
    // The keypad keys 1 to 9 repeat with the keyboard settings (in a
    // dialog) or on every event; the arrows the same.
    void SetKeypadRepeatDefault();
    void SetKeypadRepeatFast();
    void SetArrowKeyRepeatDefault() override;
    void SetArrowKeyRepeatFast() override;
    // The same count as m_nInterfaceHideCount for the cut-scene input
    // states.
    uint8_t m_nCutSceneHideCount = 0;
    // The banter timings read from the rule table at each activation (a
    // value of 0 or less keeps the one before).
    int32_t m_nBanterFrequency = 600;
    int32_t m_nBanterProbability = 10;
    int32_t m_nBanterReplayDelay = 150;
    int32_t m_nBanterSpecialProbability = 25;
    int32_t m_nBanterSpeaker = -1;
    int32_t m_nBanterListener = -1;
    int32_t m_nLastBanterSpeaker = -1;
    // Lighting to apply to the visible area's view at the next activation
    // (after the night-to-day or the day-to-night movie).
    uint8_t m_bDayLightRequest = 0;
    uint8_t m_bNightLightRequest = 0;
    // The two counters of the screen's activation.
    uint64_t m_nActivationCounters = 0;
    // The highlighted dialog reply (-1 none) and whether it waits for its
    // confirmation.
    int16_t m_nDialogReply = -1;
    int32_t m_bReplyPending = 0;
    // The death text the death screen shows (-1 none).
    int32_t m_nDeathScreenText = -1;

    // Dialogs (CScreenWorldDialog.cpp). Every line shown with its marker,
    // the newest kDialogLinesKept, for the dialog's own bookkeeping.
    struct CDialogLine {
        CString m_name;
        CString m_text;
        uint32_t m_nameColor;
        uint32_t m_textColor;
        int32_t m_marker;
    };
    // The newest lines shown with a marker, oldest first (at most
    // kDialogLinesKept).
    static constexpr size_t kDialogLinesKept = 256;
    std::deque<CDialogLine> m_dialogLines;
    uint32_t m_nDialogLineSerial = 0;
    // The screen's own dialog object, shown for a dialog loaded by name and
    // again when a creature whose dialog was shown goes away; the dialog in
    // progress starts as this one.
    CGameDialog m_dialog;
    CGameDialog* m_pDialog = &m_dialog;
    CGameDialog* m_pOwnDialog = &m_dialog;
    // Ends dialog mode when this machine is in control of the dialog or
    // when forced (the dialog's own end, the exit message, a creature that
    // leaves): the clock, the input state, the host's dialog lock, the view
    // of the dialog's area and the action bar come back.
    void EndDialog(int32_t force = 1);
    int32_t m_nDialogEnds = 0;
    // Moves the visible view onto a point; speed 0 at once.
    void StartViewScroll(const CPoint& point, int16_t speed);
    CPoint m_lastViewScroll{-1, -1};
    int16_t m_nLastViewScrollSpeed = 0;
    // The objects that took part in the dialog besides its two parties;
    // releasing posts CMessageSetInDialog (0, role 1) to each but the one
    // kept and forgets them.
    void AddDialogParticipant(int32_t id);
    void ReleaseDialogParticipants(int32_t keepId);
    std::vector<int32_t> m_dialogParticipants;
    // Sets "worldNPCDialogPortrait".
    void SetDialogPortrait(const CString& name);
    // The reply line the dialog button stands for (-1 none, -2 the
    // no-valid-replies line) and whether the button needs a confirmation.
    int32_t m_nChosenLine = -1;
    int32_t m_bChosenLineFlag = 1;
    // Reply lines in the alternate colour.
    int32_t m_bAlternateReplyColors = 0;
    // Set while a dialog runs without pausing: every machine plays it by
    // itself, so its course is posted local-only.
    int32_t m_bNonPausingDialog = 0;
    // Ticks before a creature outside the party may cry out in battle again.
    int32_t m_nAttackSoundCountdown = 0;
    // One bit per party slot whose member walked into another block of
    // sight since the mask was last read.
    uint8_t m_nPartyMovedMask = 0;
    void DrawFrameTimes(const CRect& rect);
    // The one entry through which anything pauses or resumes the game
    // (CScreenWorldPause.cpp): byPlayer for a player's request, propagate
    // for a local request, the player on whose behalf, feedback to report
    // the change in the message log, hostOnly for a pause clients may not
    // lift. 1 when handled, 0 when refused.
    int32_t TogglePauseGame(int32_t byPlayer = 1, int32_t propagate = 1, int32_t playerId = 0, int32_t feedback = 1,
                            int32_t hostOnly = 0);
    // Plays a movie from the game (CScreenWorldSharedEvents.cpp): deferred
    // to the next update, asked of the host by a client, played for
    // everybody by the host, or played here when the host said so (the
    // day/night movies then ask for their lighting, the death movie for the
    // death screen). True when the movie was handed to the movie screen.
    bool StartMovie(const CResRef& name, int32_t fromHost, int32_t deferred);
    // Host: pauses, tells every player and plays the movie.
    void StartMovieForAll(const CResRef& name);
    // Opens the container panel on the game's open container and its
    // looter (CScreenWorldContainer.cpp); the panel itself is drawn by the
    // menus from the table "loot".
    void StartContainer();
    // A container's contents changed at an index (-1: throughout); the
    // panel showing that container rebuilds its rows from the notice.
    void OnContainerChanged(int32_t containerId, int32_t index);
    int32_t m_nChangedContainerId = -1;
    int32_t m_nChangedContainerIndex = -1;
    uint32_t m_nContainerChanges = 0;
    // Hide the menus and side bars when they show, or show them when hidden.
    void HideInterface();
    void ShowInterface();

    // Makes the world screen the active screen the way every switch goes
    // (through the active screen), e.g. when a new or loaded game is ready.
    void MakeActive();
    // Activation shows the visible area and the world menus; deactivation
    // stops the clock outside a session and takes them away
    // (CScreenWorldActivation.cpp).
    void OnActivate() override;
    void OnDeactivate() override;
    void ReadBanterTimings(const CVasGame& game);

    // One update of the running game (CScreenWorldUpkeep.cpp). The world
    // screen runs it with worldFlag 1; screens shown over the world run it
    // with 0, which leaves out the pointer and portrait work.
    void UpdateGameState(int32_t worldFlag);
    void OnUpdate() override { UpdateGameState(1); }
    // Lowers the game's effort while the frame rate stays low: resets the
    // adjustable options, then, every 30 ticks, turns on each whose
    // threshold lies above the frame rate achieved in percent.
    void UpdateSpeedAdjustment();
    // The rectangle of the game view: the visible area's view, else the
    // whole virtual screen.
    CRect GetViewportRect() const;
    // The world view's centre the area map remembers (world pixels); the
    // map outlines the viewport around it.
    CPoint m_rememberedViewCentre{0, 0};
    // A new window size: new zoom limits, the zoom kept at the same place
    // between them and the view's corner where it was.
    void OnWindowResized(int32_t width, int32_t height) override;
    // The game was torn down: the world menus' texts are emptied and the
    // menu background returns.
    void OnGameDestroy() override;
    // A game was set up: no pause, request or death state of an earlier
    // game is left.
    void OnGameInit() override;

    // Keys (CScreenWorldInput.cpp): the full key table; Space pauses, the
    // arrows scroll the view, Tab highlights objects.
    int32_t GetKeyRepeatCount() override { return kKeyTableSize; }
    CKeyRepeatEntry* GetKeyRepeatEntries() override { return m_keyTable; }
    uint32_t* GetKeyBuffer() override { return m_keyBuffer; }
    void OnKeyDown(int32_t count) override;
    void OnKeyUp(int32_t count) override;
    bool WantsCtrlKey() override { return true; }
    void OnCtrlKey(bool down) override { m_bCtrlDown = down ? 1 : 0; }
    bool WantsShiftKey() override { return true; }
    void OnShiftKey(bool down) override { m_bShiftDown = down ? 1 : 0; }
    bool HitTestMiddleButton() override { return true; }
    void OnMiddleButtonDown(CPoint point) override;
    void OnMiddleButtonUp(CPoint point) override;
    // Before the menus: a drag with the middle button held scrolls the
    // view; losing the window's focus stops the pointer scroll.
    bool PreFilterEvent(SDL_Event& event) override;
    bool WantsMouseWheel() override { return true; }
    void OnMouseWheel(int32_t direction, int32_t lines, int32_t step, int32_t flags) override;

    // The visible area is drawn behind the menus and takes the pointer
    // events no menu took (CScreenWorldArea.cpp).
    void OnRender() override;
    // Draws the area's view on its own, for a save's screenshot.
    void RenderAreaView(CGameArea* area);
    // The quick-save and quick-load keys (CScreenWorldQuickSave.cpp): the
    // rotating quick save, refused with the reason in the message log; the
    // newest quick save loaded back, outside a session.
    bool OnQuickSaveButtonClick(int32_t exportZip);
    bool QuickLoad();
    // The rest key: rests when the party may, else says why.
    void OnRestButtonClick() override;
    // Updates left after a dialog ended, during which saving still waits
    // (50 when a dialog ends).
    int32_t m_nDialogEndCountdown = 0;
    // Set while the world screen blocks for the session's save wait.
    uint8_t m_bBlockingWait = 0;
    bool WantsMouseMove() override { return true; }
    void OnMouseMove(CPoint point) override;
    bool HitTestLeftButton() override { return true; }
    void OnLeftButtonDown(CPoint point) override;
    void OnLeftButtonUp(CPoint point) override;
    void OnLeftDoubleClick(CPoint point) override;
    bool HitTestRightButton() override { return true; }
    void OnRightButtonDown(CPoint point) override;
    void OnRightButtonUp(CPoint point) override;
    void OnRightDoubleClick(CPoint point) override;
    // An automatic pause the game asks for (a trap found): the object, the
    // text shown and the name reference shown with it. The next update
    // shows the text and pauses the game.
    // Whether the view centres on the object follows the "Auto Pause
    // Center" option as it stands when the pause is asked for.
    void RequestAutoPause(int32_t objectId, uint32_t textRef, int32_t value);
    // Centre the view on the object of the auto-pause asked for.
    uint8_t m_bAutoPauseCenter = 0;
    // At the next update the game ends and the start screen comes back.
    int32_t m_bRestartRequested = 0;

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
    int32_t m_bPaused = 0;
    // Highlight of objects (outlines of doors, containers and regions):
    // active while the counter is above 0 and the world screen is the
    // active screen.
    bool IsHighlightActive() const { return m_nHighlightObjects > 0 && IsActive(); }
    int32_t m_nHighlightObjects = 0;
    // 3 once the visible area showed the creatures' tooltips under the
    // highlight.
    int32_t m_nHighlightState = 0;
    int32_t m_nAutoPauseObject = -1;
    uint32_t m_nAutoPauseStrref = 0xFFFFFFFFu;
    int32_t m_nAutoPauseNameStrref = 0;
    // The colour the pause notice names its creature in.
    uint32_t m_nAutoPauseColor = 0;
    // Set while a smooth zoom change moves between its start and its end.
    int32_t m_bZoomTransition = 0;
    // Set while the dawn or the dusk movie plays over a day-night switch.
    int32_t m_bDawnMovie = 0;
    // With the order flag, a drag selection keeps the current selection as
    // well. Both are cleared when text editing starts.
    int32_t m_bSecondModifier = 0;
    // Either switch keeps a click on a party member from clearing the
    // selection first; the command key does the same for a plain click.
    // The feedback switch lets orders from clicks report themselves.
    int32_t m_bKeepSelection = 0;
    int32_t m_bKeepSelectionToo = 0;
    int32_t m_bCommandDown = 0;
    int32_t m_bShowFeedback = 1;
    int32_t m_bDuskMovie = 0;
    // The movie asked for last, and the death state it may bring.
    // A view centre asked for at the next update.
    int32_t m_bCenterRequest = 0;
    CPoint m_centerPoint{0, 0};
    // Character creation: set when an accepted character enters the game
    // on this screen (no world-screen operation reads it yet).
    uint8_t m_bHoldAfterCreation = 0;
    CResRef m_pendingMovie;
    int32_t m_bDeathScreen = 0;
    // How many times the interface was shown only for a pause, a dialog or
    // a cut-scene and must be hidden again.
    uint8_t m_nInterfaceHideCount = 0;
    // Ticks of the world clock's last jump forward.
    uint32_t m_nLastTimeJump = 0;
    // Modifier keys as the event pump last saw them.
    int32_t m_bShiftDown = 0;
    int32_t m_bCtrlDown = 0;
    // Closes the container panel: its closing sound, the container
    // compacted, the action bar back.
    void StopContainer();
    int32_t m_bContainerOpen = 0;
    // Set by the wild-surge debug keys: every creature cast then takes the
    // surge test.
    uint8_t m_nDebugSurge = 0;
    // The player whose world-map choice the screen follows in a session.
    int32_t m_nWorldMapPlayerId = 0;
    // Told when the dialog in progress or the open store passed to another
    // player (the host took over from one who left).
    void OnDialogOwnerChanged() { ++m_nDialogOwnerChanges; }
    void OnStoreOwnerChanged() { ++m_nStoreOwnerChanges; }
    int32_t m_nDialogOwnerChanges = 0;
    int32_t m_nStoreOwnerChanges = 0;

    static constexpr int kKeyTableSize = 98;
    CKeyRepeatEntry m_keyTable[kKeyTableSize];
    uint32_t m_keyBuffer[kKeyTableSize] = {};

    // The game's upkeep state (CScreenWorldUpkeep.cpp).
    // In a session: the party leader is in the start area, and for how
    // many updates in a row.
    int32_t m_bInStartArea = 0;
    int32_t m_nFramesInStartArea = 0;
    // Reset whenever a controllable creature is busy; the idle remarks of
    // a bored party count from it.
    int32_t m_nBoredCounter = 0;
    // While set the world may not be paused or unpaused and nothing is
    // drawn.
    int32_t m_bFrozen = 0;
    // A session-wide hold no player can lift, the host's pause a client may
    // not lift, and whether the current pause came from a player.
    uint8_t m_bHardPaused = 0;
    uint8_t m_bHostPaused = 0;
    uint8_t m_bPausedByPlayer = 0;
    // The paused and hard-paused flags as the menus ask for them.
    bool CheckIfPaused() const { return m_bPaused != 0; }
    bool GetHardPaused() const { return m_bHardPaused != 0; }
    int32_t m_bCapsLock = 0;
    int32_t m_bMiddleDown = 0;
    int32_t m_bMiddleDragged = 0;
    // The object the view follows every update (-1 none).
    int32_t m_nFollowObjectId = -1;
    // The kind of ending a script chose when it ended the game.
    int32_t m_nGameOverKind = 0;
    // A refresh value handed to every loaded area at the next update.
    int32_t m_nAreaRefreshRequest = 0;
    // Triggers held back for a later update; a new game starts without any.
    CTypedPtrList<CPtrList, CAITrigger*> m_delayedTriggers;
    void ClearDelayedTriggers();
    int32_t m_bDeathRequest = 0;
    // Updates during which the host ignores players' pause requests.
    int32_t m_nPauseLockout = 0;
    int32_t m_nPauseStateResendCounter = 0;
    int32_t m_nUpdatesSinceActivation = 0;
    int32_t m_nCutSceneEndDelay = 0;
    int32_t m_nTriggerHighlight = 0;
    int32_t m_nRemarkTimer = 0;
    int32_t m_nBanterBlockTime = 0;
    int32_t m_nStateOverrideTime = 0;
    // Set while a cut-scene's state override holds; with its time run out
    // the protagonist's guarded damage is not taken.
    int32_t m_bStateOverride = 0;
    // The party's reactions to a death, by the dead creature's script name
    // (CScreenWorldChatter.cpp): members the Death table marks react
    // (verbal kind 29), else one member at random (kind 28); a short pause
    // goes first when nothing else waits.
    void QueueDeathReactions(const CString& deadName);
    int32_t m_bDialogMode = 0;
    int32_t m_bPickParty = 0;
    // Object highlighting (Tab, the highlight button).
    int32_t m_bHighlight = 0;
    // The debug keys are enabled: set by the "Debug Mode" setting.
    int32_t m_bCheatKeys = 0;
    // Tick times (ms) of the last pause in a session and the last dialog
    // end on the host.
    int32_t m_nLastPauseTime = -1;
    int32_t m_nLastDialogEndTime = -1;
    // The smooth view move (m_bZoomTransition runs it): zoom and centre
    // from and to, and the step 0 to 10.
    float m_fViewMoveZoomFrom = 1.0f;
    float m_fViewMoveZoomTo = 1.0f;
    CPoint m_viewMoveFrom{0, 0};
    CPoint m_viewMoveTo{0, 0};
    int32_t m_nViewMoveStep = 0;
    // A party transition the host starts at the next update after its due
    // tick (ms): asked for by a client's request or by the host itself, so
    // the other machines have time to follow. The destination point, the
    // facing, the area and its entrance.
    int32_t m_bDeferredTransition = 0;
    uint32_t m_nDeferredTransitionTime = uint32_t(-1);
    // Host: every living party member standing in another area sets out for
    // the point of the named area (or for the leader's area when the leader
    // stands elsewhere) through the move-to-area action
    // (CScreenWorldGather.cpp).
    void GatherPartyToArea(const CPoint& point, const CString& areaName);
    // Carries the pending transition out once its tick has come.
    void CarryOutPendingTransition();
    CPoint m_pendingTransitionPoint{0, 0};
    int16_t m_nPendingTransitionFacing = 0;
    // Shared events (CScreenWorldSharedEvents.cpp). The host's prologue
    // closes the session to joiners, pauses unless paused already and
    // waits for every player; FinishSharedEvent ends the wait once each has
    // sent 'S','1', restoring the pause and the joining it found. A rest
    // or a save is such an event; a rest at an inn done at once ends it.
    void BeginSharedEvent(uint32_t feedbackText, bool showFeedback);
    int32_t StartRest(int32_t hitPointsPerRound, int32_t inn, int32_t showMovie, int32_t roomPrice);
    void PauseForSave();
    bool FinishSharedEvent();
    // The end of a shared event once its answers are in (or were taken by
    // a wait of its own, as the store's dream does): nobody is awaited,
    // the pause and the joining found at its start come back.
    void EndSharedEvent();
    // Host: opens the world map on every machine, travel allowed for the
    // player who asked.
    void OpenWorldMapForAll(int32_t playerId, int16_t value);
    // Requests kept until the host's game is free (no dialog, no dialog
    // lock, nobody awaited); a chapter above 30 is dropped.
    void RequestChapterScreen(uint8_t chapter, const CString& name);
    void RequestTextScreen(const CString& name);
    void RequestMovie(const CResRef& name);
    void RequestWorldMap(int32_t playerId, int16_t value);
    void RequestRest(int32_t hitPointsPerRound, int32_t inn, int32_t showMovie, int32_t roomPrice);
    bool IsFreeForSharedEvent() const;
    void CarryOutChapterRequest();
    // The other requests in their order, at most one started per update.
    void CarryOutSharedRequests();
    uint8_t m_bWaitingForPlayers = 0;
    uint8_t m_bPausedBeforeEvent = 0;
    uint8_t m_nSavedAcceptJoins = 1;
    uint8_t m_bRestPending = 0;
    uint8_t m_bChapterRequest = 0;
    uint8_t m_nChapterRequest = 255;
    CString m_chapterRequestText;
    uint8_t m_bTextScreenRequest = 0;
    CString m_textScreenRequestText;
    uint8_t m_bMovieRequest = 0;
    CResRef m_movieRequest;
    uint8_t m_bWorldMapRequest = 0;
    int32_t m_nWorldMapRequestPlayer = 0;
    int16_t m_nWorldMapRequestValue = 0;
    // The movie being handed to the movie screen.
    CResRef m_currentMovie;
    // A chapter or text screen holds the session: the joining and the
    // pause it found.
    uint8_t m_bInTextScreen = 0;
    uint8_t m_bTextScreenPaused = 0;
    uint8_t m_nTextScreenJoins = 1;
    int32_t m_pendingRest[4] = {};
    CResRef m_pendingTransitionArea;
    CString m_sPendingTransitionEntrance;
    // The weather word kept with a saved game: taken by the master area
    // when it is next loaded (CAreaWeather's state word).
    uint16_t GetWeatherState() const;
    void SetWeatherState(uint16_t state)
    {
        m_nWeatherState = state;
        m_bWeatherStatePending = 1;
    }
    uint16_t m_nWeatherState = 0;
    int32_t m_bWeatherStatePending = 0;

    // Keys (CScreenWorldInput.cpp, CScreenWorldBindings.cpp): a bound key
    // carries out its binding (the action-bar ones only with the action bar
    // on the menu stack); the fixed keys; Escape; the keys of the dialog and
    // death states; a cut-scene's skip.
    bool PerformBinding(int32_t index, bool actionBar);
    bool OnFixedKey(uint32_t key, bool actionBar);
    void OnEscapeKey();
    void OnDialogKeys(int32_t count);
    void SkipCutSceneKey(const CVasGame& game, int32_t count);
    // Clicks the first enabled action-bar button of that type; false when
    // there is none.
    bool ClickActionBarType(int32_t type, bool right);
    // The visible view's zoom changed by the step within the zoom limits.
    void StepZoomBy(float step);
    // The party keys: one member (a pending pick takes it as its target),
    // or count members from first; pressed again, the view centres.
    void SelectMemberKey(int32_t slot);
    void SelectMembersKey(int32_t first, int32_t count);
    void ToggleQuickLoot();
    // The pointer's world point and the area's name in the message box.
    void ShowPointerPosition();
    void QuickSpellLookup(int32_t index);
    void RequestScreenshot();
    // The cheat console opened in place of the action bar, or closed
    // (never opened while the interface is hidden). Opening focuses its
    // edit line and points the console's Lua globals at no object; with
    // Shift the line starts empty.
    void ToggleCheatConsole();
    // The debug keys' counters: the sequence the leader plays (0 to 11)
    // and the index stepped by the speed, direction and visual-effect keys.
    int16_t m_nDebugSequence = 0;
    // Wide enough to index every visual-effect resource of an install.
    int32_t m_nDebugIndex = 0;
    // Makes the hovered creature a caster of every spell: the console's
    // power-up (Ctrl + 'z').
    void DebugPowerUp();
    // The console services: the selected creatures travel to the area,
    // their experience is set, the party's gold grows, and the chapter
    // screen (1) or the in-game lobby (0) opens.
    void MoveToArea(const CString& areaName);
    void SetCurrentXP(int32_t experience);
    void AddGoldCheat(int32_t amount);
    void CreateEngine(int32_t screen);
    // The pointer events come from a finger (the platform's touch mouse):
    // presses only show on the pointer, and taps act through gestures.
    int32_t m_bTouchPointer = 0;
    // Areas nobody needs stay loaded this many updates
    // (CScreenWorldUpkeep.cpp), then go through UnloadArea: saved into the
    // game's cache (alone or on the host), the view moved off it, destroyed.
    static constexpr int32_t kAreaKeepUpdates = 15;
    struct AreaKeep {
        CGameArea* m_pArea = nullptr;
        int32_t m_nUpdates = 0;
    };
    AreaKeep m_areaKeep[12];
    void UnloadArea(int32_t slot);
    // Unloads an area (CScreenWorldAreaUnload.cpp): saved into the cache
    // (alone or on the host, unless flagged no-save or loaded under its
    // guard less than 45 ticks ago), the view moved to a member's area or
    // the master area, the slot emptied and the area destroyed.
    void UnloadArea(CGameArea* area);
    // The display's fade watchdog: updates left while it stays faded out.
    int32_t m_nDisplayRecoverDelay = 0;
    // The two timers of a scripted screen fade; a new fade starts them
    // over. Least form: nothing counts them yet.
    int32_t m_nFadeTimers[2] = {};
    // The host's vote of a session on an unused area, run every update: a
    // candidate found, the players asked, the area unloaded once all agreed.
    void UpdateAreaRelease();
    // The host's synchronisation point check, run every update.
    void UpdateSyncPoint();
    // Party chatter (CScreenWorldChatter.cpp), run every update while the
    // game runs on the world screen: banters start and step, a bored member
    // remarks on the area, the remark queue speaks its head.
    void UpdateBanter();
    void UpdateAreaRemark();
    void UpdateRemarkQueue();
    // Frees the trigger a remark carries.
    static void FreeRemarkEntry(CVoiceQueueEntry* entry);
    // Queues a verbal constant of the kind for the speaker, lasting as long
    // as its sound.
    void QueueRemark(CGameSprite* speaker, int32_t kind);
    // The banter in progress: its INTERACT cell, its step (0 before the
    // first remark, -1 after a one-remark banter), the step of the reply.
    CString m_sBanterKind;
    int32_t m_nBanterStep = 0;
    int32_t m_nBanterWait = 0;
    int32_t m_bForceBanter = 0;
    int32_t m_bForceRemark = 0;
    int32_t m_nLastRemarker = -1;
    // Set by a script to keep banter (and idle remarks) from starting.
    int32_t m_bBanterBlocked = 0;
    // Idle remarks are counted (switched on at the first update).
    int32_t m_bBoredEnabled = 0;
    // The death screen: the game held in its death state with the clock
    // stopped until the player loads a game or quits to the start screen.
    void ShowDeathScreen();
    void OnDeathLoad();
    void OnDeathQuit();
    // Whether a party member is neither dead, petrified nor imprisoned.
    bool IsPartyStillActive() const;
    // A pan's translation moves the view (scaled from window to virtual
    // pixels by the zoom); with the selection button on it drags the
    // selection rectangle instead. False when a menu lies under the pointer.
    bool PanView(SDL_Event& event);
    // The last pan-end velocity (pixels per second); the view glides on it,
    // slowing each frame (CScreenWorldView.cpp).
    struct CPanEnd {
        float x = 0.0f;
        float y = 0.0f;
    } m_panEndEvent;
    // One frame of gliding: a pan by the velocity over the frame rate,
    // then the velocity slowed by a quarter (an axis stops below 0.0001).
    void Glide();
    // The zoom out to the whole area (the area map opens over the world
    // view), keeping the way back when asked; while a transition runs it
    // turns back instead. RestoreZoom runs the way back.
    void ZoomToAreaMap(int32_t keepWayBack);
    void RestoreZoom();
    CRect m_viewMoveBackRect;
    CPoint m_viewMoveBackCentre{0, 0};
    float m_fViewMoveBackZoom = 1.0f;
    int32_t m_bViewMoveBackKept = 0;
    // The game time as the menus show it.
    CString GetCurrentTimeString() const;
    // The height of a menu item as the menus report it (-1 unknown).
    static int32_t MenuItemHeight(const char* item);

    // Dialog mode (CScreenWorldDialog.cpp). StartDialog: the initiator
    // talks to the owner in the named dialog (empty: the owner's own, or
    // its interaction dialog with useInteraction); 1 when dialog mode
    // started. A talk order to a creature of EA 200 or more is refused.
    int32_t StartDialog(CGameSprite* initiator, CGameSprite* owner, int32_t talkOrder, int32_t useInteraction,
                        const CString& name, int32_t valueA, int32_t valueB);
    // The dialog's text tokens for the speaker: names, race, the gendered
    // words, the time of day and the rows of TOKENTXT.
    void SetDialogTokens(CGameSprite* speaker);
    // A reply clicked on the panel; only the machine in control hands it to
    // the dialog, due 100 ms later.
    void OnDialogReplyClick(int32_t reply);
    int32_t GetInControlOfDialog() const { return m_bInControlOfDialog; }
    // The interface rule of a modal panel: opening shows a hidden interface
    // and counts it; closing hides it again for each count.
    void OpenPanelInterface();
    void ClosePanelInterface();
    uint8_t m_bInControlOfDialog = 0;
    uint8_t m_nDialogExitValue = 0;
    CPoint m_savedViewOffset{0, 0};
    CResRef m_dialogArea;

    // The container and quick-loot panels (CScreenWorldContainer.cpp). The
    // container panel shows the looted container three items a row beside
    // the looting member's general slots (18 to 33) two a row.
    void ClosePanels();
    // Rebuilds "containerItems" and "groupItems" of the Lua table "loot".
    void BuildLootTable();
    void OnContainerButtonClick(int32_t button);
    void TakeAllFromContainer();
    void OnContainerScroll(int32_t rows);
    bool ContainerScrollEnabled(int32_t rows) const;
    int32_t GetTopContainerItem() const { return m_nContainerTopRow * 3; }
    void OnGroupScroll(int32_t rows);
    bool GroupScrollEnabled(int32_t rows) const;
    int32_t GetTopGroupItem() const { return m_nGroupTopRow * 2; }
    // The container's id comes whole from the menus: one beyond the object
    // ids is refused, not cut to another object's.
    void OnGroundButtonClick(int32_t slot, int64_t containerId, const CString& name);
    void OnGroundScroll(int32_t pages);
    bool GroundScrollEnabled(int32_t pages) const;
    int32_t GetTopGroundItem() const;
    // The general slot (18 to 33) a held item goes to, merged into a stack
    // before the first empty slot when it may be; -1 when the inventory is
    // full. merged tells that the hand item was used up into a stack.
    static int32_t FindSlotForItem(CGameSprite* creature, CItem* item, bool& merged);
    // Keeps the slot within the four general slots the panel shows.
    void ScrollGroupToSlot(int32_t slot);
    // A taken item that could not be placed goes back: to its container
    // slot, else the end of the container, else (a quest item kept) to the
    // character.
    static void PutItemBack(int32_t containerId, int32_t slot, int32_t portraitSlot, CItem*& item);
    // The container compacts on the machine that controls it.
    static void PostCompactionNotice(int32_t containerId);
    int32_t m_nContainerTopRow = 0;
    int32_t m_nGroupTopRow = 0;
    // Set while "loot" holds the open panel's items.
    uint8_t m_bLootTableFilled = 1;

    // Store mode (CScreenWorldStore.cpp): whether and where a store opens,
    // under the session's lock and sharing rules.
    void StartStore(const CAIObjectType& merchant, const CAIObjectType& customer, const CResRef& store,
                    int32_t announce, int32_t merchantStore, int32_t checkPermission);
    void StopStore();
    uint8_t m_bStoreControlledHere = 1;
    uint8_t m_bMerchantStore = 0;

    CScreenWorld();
    ~CScreenWorld() override;

private:
    void PlaySharedMovie(const CResRef& name, bool answerHost);
    void RestoreAcceptJoins();
    void LeaveDeathScreen();
    // The pointer moves to a press's point before the press, when the area
    // saw it last elsewhere.
    void FollowPointerToPress(CGameArea& area, CPoint point);
    void StepViewMove();
    void StepTimeStop();
    void UpdateArea(int32_t slot, int32_t worldFlag);
    void HoverPortraitMember(CGameArea& area);
    void HoverQuickLootContainer(CGameArea& area);
    bool CountAreaDown(int32_t slot);
    void CountIdleTime();
    void WatchDisplayFade();
    void ShowFirstGameHelp();
    void FollowObject();
    void CountDown();
    void CarryOutAutoPause();
    // The debug keys, taken with Ctrl held while they are enabled
    // (CScreenWorldDebugKeys.cpp): whether this key press is one, and the
    // key's work. 'm' writes the hovered object's report, or the visible
    // area's when nothing is hovered, into the message box.
    bool IsDebugKeyPress();
    void OnDebugKey(uint32_t key);
    void ScrollKeyDown(uint32_t key);
    void ScrollKeyUp(uint32_t key);

public:
    // Companion voice lines waiting their turn, stepped with the banter.
    CVoiceQueue m_voiceQueue;
};
