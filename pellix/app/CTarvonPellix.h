#pragma once
// The game's application object: the engine's CPellix with the game's
// resource types, options, string tables, fonts, song list and channel
// set-up, the screens and the game object, the session upkeep of a
// multiplayer game (heartbeats, silent players), the quit confirmation and
// the shut-down that saves the options first. One per run.

#include "pellix/app/CPellix.h"
#include "pellix/app/TarvonOptions.h"
#include "pellix/base/CResRef.h"
#include "pellix/res/CStringTable.h"
#include "pellix/steam/CSteam.h"
#include "pellix/text/CVidTextFont.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/script/CScriptCache.h"

#include <cstdint>

class CGameCursor;
class CStringList;
class CVasGame;
class CVaultKeeper;
class CTarvonProjector;
class CScreenAI;
class CScreenCharacter;
class CScreenCreateChar;
class CScreenCreateParty;
class CScreenInventory;
class CScreenJournal;
class CScreenLoad;
class CScreenMap;
class CScreenOptions;
class CScreenPriestSpell;
class CScreenSave;
class CScreenStart;
class CScreenWizSpell;
class CScreenWorld;
class CScreenStore;
class CScreenMultiPlayer;
class CScreenConnection;
class CScreenWorldMap;
class CScreenChapter;
class CScreenMovies;

// Session upkeep periods in milliseconds.
constexpr uint32_t kTarvonHeartbeatPeriod = 5000;
constexpr uint32_t kTarvonSilenceLimit = 15000;
// Per-frame menu event carrying the virtual screen size.
constexpr int kTarvonScreenSizeEvent = 32770;

class CTarvonPellix : public CPellix {
public:
    static constexpr int kEngineCount = 22;

    CTarvonPellix(int argc, char** argv);
    ~CTarvonPellix() override;

    // Builds the screens and the game object and loads the string tables
    // (after the display and the resources).
    void InitEngines();
    void LoadStringTables();
    void SaveOptions();
    // Code -1 saves the options; the settings file is saved in any case;
    // then the process ends.
    [[noreturn]] void ShutDown(int code, const char* sourcePath, const char* note);

    void Render() override;
    void UpdateResolution() override;
    int32_t GetEngineConstant(int slot) const override;
    CRes* CreateRes(uint16_t type) override;
    const char* GetIconResourceName() const override { return "IDI_TORMACH"; }
    const char* GetScreenShotPrefix() const override;
    int32_t GetPendingFlag() const override { return m_bPending; }
    void SetMessengerValue(int32_t value) override { m_nMessengerValue = value; }
    void OnSessionStart(CString& a, CString& b, CString& c) override;
    void OnPlayerJoined(int32_t slot, const char* name) override;
    void OnSessionLeft() override { m_messenger.m_bSessionLeft = 1; }
    void OnSessionClosed() override;
    void OnPlayerLeft(uint32_t playerId) override;
    void OnPlayerReset(uint32_t playerId) override;
    // Moves the session to the multiplayer screen from a running game
    // (unless a load, creation or connection screen is up, or it is there).
    void MoveToMultiplayerScreen();
    // The session was lost: leave the multiplayer screen for the connection
    // screen with the reason shown, save (host) and end the game.
    void OnSessionLost();
    int32_t IsMessageQueued(void* message) override;
    void Update() override;
    int32_t GetSoundChannelCount() const override { return 21; }
    int32_t GetMovieVolume() const override;
    void LoadOptions() override;
    void InitDefaultFont() override;
    void ApplySoundVolumes() override;
    uint16_t GetLobbyNetPort() const override;
    uint16_t GetMultiplayerPort() const override;
    int32_t QuitRequested() override;
    // The menus' music: while no song plays, the current campaign's "MUSIC"
    // song, else the song of the engine mode and campaign kind.
    void CheckGUISong();
    // A new list (the caller's) of the movies the settings section "MOVIES"
    // records as seen (a value above 0) that can still be played: a movie
    // resource, an MVESND override or an mp4 file of the movies folders.
    CStringList* GetSeenMovieList() const;
    void EndIfTerminationRequested() override;
    CString GetSessionGameName() const override { return CString("kq2morvek"); }
    CString BuildPieceText() const override;
    void GetEngineTexts(CString& a, CString& b, CString& c) const override;
    void LoadSongList() override;
    int32_t IsChannelPositional(int32_t index) const override;
    int32_t GetEnvironmentalAudio() const override;
    bool GetSpriteSettings(const char* name, int32_t* values) override;
    int32_t DucksDialogChannel() const override;
    // Steps of the slots above that wait for their subsystem; the wiring
    // check lists them as waiting while these say false. The session start
    // resets the session screens (screens); the sprite settings come from
    // the rule tables' lookup (rules).
    static constexpr bool kSessionStartResetsScreens = false;
    static constexpr bool kSpriteSettingsFromRules = false;

    // Forwarders to the client library's glue: cloud copies need it active;
    // the state of the save synchronisation (-1 without the library, 0 when
    // the cloud copy is ready).
    bool CanCloudSave() const { return m_steam.IsActive(); }
    int32_t GetCloudSaveState() const { return m_steam.GetCloudStatus(); }

    // The application's window is full screen (its platform flags have the
    // full-screen bit); false without a window.
    bool FullScreen() const;
    static bool IsTouchUI() { return true; }
    static bool IsIOS() { return true; }
    static bool IsAndroid() { return false; }

    uint32_t m_bReverseWheelZoom = 0;
    CGameCursor* m_pCursor = nullptr;
    CVasGame* m_pGame = nullptr;
    // The screens, in construction (and registration) order.
    CVaultKeeper* m_pVaultKeeper = nullptr;
    CTarvonProjector* m_pProjector = nullptr;
    CScreenAI* m_pScreenAI = nullptr;
    CScreenCharacter* m_pScreenCharacter = nullptr;
    CScreenCreateChar* m_pScreenCreateChar = nullptr;
    CScreenCreateParty* m_pScreenCreateParty = nullptr;
    CScreenInventory* m_pScreenInventory = nullptr;
    CScreenJournal* m_pScreenJournal = nullptr;
    CScreenLoad* m_pScreenLoad = nullptr;
    CScreenMap* m_pScreenMap = nullptr;
    CScreenOptions* m_pScreenOptions = nullptr;
    CScreenPriestSpell* m_pScreenPriestSpell = nullptr;
    CScreenSave* m_pScreenSave = nullptr;
    CScreenStart* m_pScreenStart = nullptr;
    CScreenWizSpell* m_pScreenWizSpell = nullptr;
    CScreenWorld* m_pScreenWorld = nullptr;
    CScreenStore* m_pScreenStore = nullptr;
    CScreenMultiPlayer* m_pScreenMultiPlayer = nullptr;
    CScreenConnection* m_pScreenConnection = nullptr;
    CScreenWorldMap* m_pScreenWorldMap = nullptr;
    CScreenChapter* m_pScreenChapter = nullptr;
    CScreenMovies* m_pScreenMovies = nullptr;
    // Set while the world screen is the active screen of a game in
    // progress: the world is the running screen.
    int32_t m_bWorldRunning = 0;

    CStringTable m_stringTable;
    // The value set through SetMessengerValue for the loading screen.
    int32_t m_nMessengerValue = 0;
    CNetwork m_network;
    // The client library's glue for the run; without the library it stays
    // inactive and every operation returns at once.
    CSteam m_steam;
    CGameMessenger m_messenger;
    // Every compiled script read once; the scripts' constructor uses it.
    CScriptCache m_scriptCache{512};
    CMessageRouter m_router;
    int32_t m_bPending = 0;
    // Set while the start the command line asked for is still to be carried
    // out; the start or the connection screen clears it.
    int32_t m_bCommandLineStart = 1;
    int32_t m_bDropCapitals = 1;
    int32_t m_nFirstRun = 1;
    int32_t m_nInstallType = 1;
    int32_t m_bNewGui = 0;
    // The options the application keeps itself (movies, SR curve, mirror).
    TarvonAppOptions m_appOptions;
    CVidTextFont m_defaultFont;
    CResRef m_background;
    // "10", "12" or "13" by the virtual width; read by the menus.
    const char* m_szUIResolutionLabel = "";
    int32_t m_bWiringLogged = 0;
    // Bit 0 (kStateSuspended) while the application is suspended: the world
    // clock stands still then.
    static constexpr uint8_t kStateSuspended = 0x01;
    uint8_t m_nStateFlags = 0;
    // Whether scaled images are smoothed (the negation of the option "Use
    // Nearest Neighbour Scaling").
    uint8_t m_bSmoothScaling = 1;

private:
    void UpdateSession();
    void CheckSilence(uint32_t now);
    void InstallServices();
    void RemoveServices();
};

extern CTarvonPellix* g_pTarvonPellix;

// Shows a formatted message in the world screen's message log.
void DisplayWorldMessage(const char* format, ...);
