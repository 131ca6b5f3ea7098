#pragma once
// The multiplayer lobby: the players of the session with their
// permissions, the six character slots with their controlling player,
// ready state and portrait, the session's data and a chat. It serves
// before the game (engine state 1) and, over the dimmed running world,
// during it (state 2). Everything shown reaches the menu "MULTIPLAYER"
// through the Lua table `multiplayer` and the menus' slot functions.

#include "pellix/base/CString.h"
#include "pellix/text/CVidTextFont.h"
#include "tarvon/screens/CTarvonEngine.h"

class CGameSprite;
class CPartyImport;

class CScreenMultiPlayer : public CTarvonEngine {
public:
    CScreenMultiPlayer() : CTarvonEngine(kFullKeyTable) {}
    static constexpr const char* kMenu = "MULTIPLAYER";
    static constexpr const char* kChatOverlay = "MP_CHAT_OVERLAY";
    static constexpr int kSlots = 6;
    // The character fetch of a joining client: tries per slot and the time
    // each waits for the host.
    static constexpr int kFetchTries = 3;
    static constexpr uint32_t kFetchWaitMs = 5000;
    // The host's game file is asked for again this long after an answer
    // that held no game, or after a request left unanswered this long.
    static constexpr uint32_t kGameFileRetryMs = 5000;
    static constexpr uint32_t kGameFileTimeoutMs = 15000;

    // Posts the lobby's state texts to the chat for the engine state.
    void NotifySessionState(int32_t nState);
    // Publishes the player and character slots and the session data.
    void UpdateSlotsLua();
    // Refreshes the slot texts, lists the own player once the party is
    // complete, and rebuilds `multiplayer`.
    void RefreshSlots();
    // The chat edit's text becomes empty.
    void ClearChatEdit();
    // The RGB text of a colour number ("%06x").
    static void GetColorText(uint8_t colour, char out[7]);

    void OnActivate() override;
    void OnDeactivate() override;
    void OnUpdate() override;
    void OnRender() override;
    void OnKeyDown(int32_t count) override;
    int32_t GetEngineState() const override { return m_nScreenState; }
    void SetChatText(const CString& text, int32_t flag) override;
    bool WantsShiftKey() override { return true; }
    void OnShiftKey(bool down) override { m_bShiftKey = down ? 1 : 0; }
    bool WantsCtrlKey() override { return true; }
    void OnCtrlKey(bool down) override { m_bCtrlKey = down ? 1 : 0; }
    bool WantsCapsLock() override { return true; }
    void OnCapsLock(uint32_t state) override { m_nCapsLock = state; }
    bool HitTestLeftButton() override { return true; }
    bool HitTestRightButton() override { return true; }
    void OnLeftButtonDown(CPoint point) override;
    void OnLeftButtonUp(CPoint point) override;
    void OnRightButtonDown(CPoint point) override;
    void OnRightButtonUp(CPoint point) override;

    int32_t m_nPendingState = 0;
    // Set while the screen starts the session's game (its saves and area
    // loads then wait for no one).
    int32_t m_bStartingGame = 0;
    int32_t m_nNotifiedState = -1;
    // The engine state: 0 not open, 1 the lobby before the game, 2 the
    // lobby over a running game.
    int32_t m_nScreenState = 0;
    int32_t CheckScreenState() const { return m_nScreenState == 1 ? 1 : 0; }

    int32_t m_nModifiedCharacterSlot = -1;
    int32_t m_nCharacterSlot = 0;
    int32_t m_nKickSlot = 0;
    int32_t m_bLoadedSeen = 0;
    // A request for the host's game file is out, sent at this tick.
    int32_t m_bGameFileRequested = 0;
    uint32_t m_nGameFileRequestTime = 0;
    // Per character slot: the character text and the small portrait name.
    // The lobby's three fonts, loaded at each activation.
    CVidTextFont m_titleFont;
    CVidTextFont m_smallFont;
    CVidTextFont m_toolFont;
    CString m_slotNames[kSlots];
    CString m_slotPortraits[kSlots];
    uint8_t m_bShiftKey = 0;
    uint8_t m_bCtrlKey = 0;
    uint32_t m_nCapsLock = 0;

    // --- The lobby's actions: the buttons of the lobby's menus and its
    // confirmations ---
    // What a confirmation popup is about (Lua `mpErrorState`).
    static constexpr int32_t kErrorCannotSave = 0;
    static constexpr int32_t kErrorFetching = 1;
    static constexpr int32_t kErrorModify = 2;
    static constexpr int32_t kErrorKick = 3;
    static constexpr int32_t kErrorLogout = 4;
    static constexpr const char* kErrorOneMenu = "MP_ERRORONE";
    static constexpr const char* kErrorTwoMenu = "MP_ERRORTWO";
    static constexpr const char* kCharacterMenu = "CHARACTER";

    void SetModifiedCharacterSlot(int32_t slot);
    void SetCharacterSlot(int32_t slot);
    // Toggles a permission of an active player slot.
    void OnPermissionButtonClick(int32_t playerSlot, int32_t permission);
    // The permissions panel's done and cancel: store or restore the
    // default permissions.
    void OnDoneButtonClick();
    void OnCancelButtonClick();
    void ToggleListenToJoin();
    void ToggleAllowReformParty();
    // Choice 0, 1, 2 stores the import bit set 7, 3, 1; others nothing.
    void SetImportSetting(int32_t choice);
    // Assigns the modified character slot to a player slot.
    void OnPlayerSelection(int32_t playerSlot);
    void OnReadyButtonClick(int32_t slot);
    void OnPortraitButtonClick(int32_t slot);
    // Claims the modified (free) slot for a new character and waits for the
    // host's word before creation starts.
    void UpdateModifyCharacterPanel();
    // Frees the modified slot and, once the host agreed, removes its
    // character.
    void OnModifyCharacterDelete();
    void OnModifyButtonClick();
    // Opens the party for changes: the host itself, a client through it.
    void ModifyCharacters();
    void OnKickPlayerButtonClick(int32_t playerSlot);
    void KickPlayer();
    void OnLogoutButtonClick();
    // Leaves the session: the host sends every other player away first.
    void Logout();
    // The party of another saved game joins the lobby's party.
    void ImportParty(CPartyImport& import);
    // --- end of the lobby's actions ---

private:
    // The lobby's actions' own steps.
    bool ReadyButtonUsable(int slot) const;
    // `modifybuttonclickable`: the party may be opened for changes.
    bool ModifyButtonUsable() const;
    // Waits while the modified slot stays the own one with the status; false
    // when the session ended meanwhile.
    bool WaitForSlotStatusChange(int slot, uint8_t status);
    // Asks whether the party may be opened for changes; false (after
    // showing why) when a save is refused.
    bool CheckModifyAllowed();
    void ShowConfirmation(int32_t state, uint32_t text, const char* menu);

    void RefreshSlotTexts(int slot);
    void BuildLuaTable();
    void PublishSessionData();
    void RequestGameFile();
    // The joining client fetches the party's characters from the host;
    // false when the session ended on the way.
    bool FetchCharacters();
    void EndLostSession();

    // --- The session's game start (CScreenMultiPlayerStart.cpp) ---
public:
    // What the start announces in player states: three million for each
    // load and five million for each save or fetch; the host counts its
    // own save and reload on top.
    static constexpr int32_t kStartTotal = 3000000 + 2 * 5000000;
    static constexpr int32_t kHostStartTotal = kStartTotal + 3000000 + 5000000;
    // The host's serving of the saved files gives up after this many
    // passes; a pass without a request waits this long for one.
    static constexpr int kServePasses = 100;
    static constexpr uint32_t kServePassWaitMs = 50;
    // Whether the lobby may start (or, over a running game, leave): also
    // what `donebuttonclickable` shows.
    bool CanStartGame() const;
    // The done button: over a running game back to the world; before the
    // game every machine starts from the host's saved state. A difficulty
    // above 0 is set first.
    void OnMainDoneButtonClick(int32_t difficulty);
    // A client that saw the start condition hold follows the host on its
    // next update.
    int32_t m_bFollowHost = 0;

private:
    // The host's and the client's halves; false when the session ended.
    void StartAsHost(uint8_t newGame);
    bool StartAsClient();
    // Serves the clients' requests for the saved files: up to the passes
    // above, until two per client were answered.
    void ServeStartRequests();
    // Host: until every client signalled its load; a client silent for a
    // further time-out after the countdown ran out is dropped.
    void WaitForClientsLoaded();
    // Client: until the host's signal or the session's end.
    bool WaitForHostSignal(uint8_t kind, uint8_t value, bool takeStates);
    void ArriveInGame(uint8_t newGame);
    // --- end of the game start ---
};
