#pragma once
// The connection screen: between the start screen's multiplayer button and
// the lobby. The player waits for a network service provider, picks a
// session or an address, names the player and the session, and hosts a new
// or saved game or joins one; the screen also carries out the command
// line's "+host" and "+connect" and shows why a session ended. Everything
// is drawn by the menus ("CONNECTION" and its popups); the screen's render
// drives the network steps so that a waiting menu is on screen before a
// blocking step runs on the next update.

#include "pellix/base/CString.h"
#include "tarvon/screens/CTarvonEngine.h"

class CScreenConnection : public CTarvonEngine {
public:
    CScreenConnection() : CTarvonEngine(kFullKeyTable) {}
    static constexpr const char* kInfoPopup = "POPUP_INFO";
    static constexpr const char* kMenu = "CONNECTION";
    static constexpr const char* kWaitingForProvider = "CONNECTION_WAITING_FOR_PROVIDER";
    static constexpr const char* kWaitingForServer = "CONNECTION_WAITING_FOR_SERVER";
    static constexpr const char* kCreateMenu = "CONNECTION_CREATE";
    static constexpr const char* kAddressMenu = "CONNECTION_IP";
    static constexpr const char* kPasswordMenu = "CONNECTION_PASSWORD";
    static constexpr const char* kPlayerNameMenu = "CONNECTION_PLAYERNAME";
    static constexpr const char* kErrorMenu = "CONNECTION_ERROR";
    // Frames a ready provider is waited for before it is taken, and frames
    // a provider gets to become ready.
    static constexpr int kProviderSettleFrames = 30;
    static constexpr int kProviderGiveUpFrames = 5000;
    // Pending actions: what runs on the update after the next render.
    enum EPendingMode { kHostSaved = 0, kHostNew = 1, kJoinInSession = 2, kWaitForSession = 3 };
    static constexpr uint8_t kJoinWithoutPassword = 8;
    static constexpr uint8_t kJoinWithPassword = 9;

    // The start screen's multiplayer button, before it switches here.
    void EnterFromStartScreen();
    // Shows the reason a session ended that the messenger recorded, or
    // with bShowGeneral the general text when none was; the pointer shows.
    void ShowDisconnectReason(int32_t bShowGeneral);

    // The operations the menus call (connectionScreen).
    void SelectServiceProvider(int32_t protocol);
    void JoinGame();
    void JoinGameIPAddress(const CString& address);
    void OnJoinGameButtonClick();
    void OnNewGameButtonClick();
    void OnLoadGameButtonClick();
    void OnMainCancelButtonClick();
    void SetPlayerName(const CString& name);
    void ClearSessions();
    void CancelJoinGame();
    bool HasServiceProvider() const;
    void StopConnectingToProvider();
    static bool IsValidAddress(const CString& text);
    // The session chosen in the menus (Vastrium_JoinMultiplayerGame).
    void SetSelectedSession(int32_t index) { m_nSelectedSession = index; }
    // The state word the screens that return here set (1: back from a
    // character creation given up in a session).
    int32_t GetEngineState() const override { return m_nEngineState; }

    void OnActivate() override;
    void OnDeactivate() override;
    void OnUpdate() override;
    void OnRender() override;
    void OnKeyDown(int32_t count) override;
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

    // Writes the session identity into the network object (also for the
    // lobby, which reads the version string back).
    void WriteSessionIdentity();
    // The version string the lobby matches games by, for an engine mode
    // (false for a mode that has none).
    static bool BuildVersionString(int32_t engineMode, CString& out);
    // The string reference of the hosted session's description, -1 none.
    static int32_t GetDescriptionRef(int32_t engineMode);

    int32_t m_bInputEnabled = 1;
    int32_t m_nEngineState = 0;
    int32_t m_nRememberedProtocol = 2;
    int32_t m_nSelectedSession = -1;
    int32_t m_nProviderCountdown = 2;
    int32_t m_bPointerHiddenOnce = 0;
    struct CPendingAction {
        uint8_t m_bArmed;
        uint8_t m_nMode;
        uint8_t m_nStep;
        uint8_t m_bRendered;
    };
    CPendingAction m_pending = {};
    uint8_t m_bJoinInProgress = 0;
    uint8_t m_bJoinResultReady = 0;
    uint8_t m_nJoinKind = kJoinWithoutPassword;
    int32_t m_nJoinFailure = 0;
    int32_t m_bJoined = 0;
    int32_t m_nProviderToConnect = -1;
    int32_t m_nConnectAttempts = 0;
    uint8_t m_bReleaseRequest = 0;
    uint8_t m_bShiftKey = 0;
    uint8_t m_bCtrlKey = 0;
    uint32_t m_nCapsLock = 0;

private:
    void Refresh();
    void ResetState();
    void Arm(int mode, int step);
    // A waiting step armed again for the next update (no render first).
    void KeepWaiting(int mode);
    void RunPendingAction(int mode, int step);
    void HostStep(int mode);
    void HostLocalPlayer(int mode);
    void FinishJoin(uint8_t kind);
    void RestoreLastProtocol();
    bool SelectDirectProvider();
    void CommandLineHost();
    void CommandLineConnect();
    void ConnectToProvider();
    // Reads the edits, keeps the password and writes the names (hosting).
    void TakeHostTexts(CString& session, CString& password, CString& player);
    void GiveHostTexts(const CString& session, const CString& password, const CString& player);
};
