#pragma once
// The engine's application object: owns the screen engines and knows the
// active one, holds the display, keeps the input state of the event pump
// (double clicks, key repeat, last pointer position), counts frames and
// offers the engine-wide operations the game specialises (creating resource
// objects by type, starting graphics and sound, update, render, selecting a
// screen, shutting down). One instance per run, reachable through g_pPellix
// from the moment its constructor starts.

#include "pellix/app/CLoadingProgress.h"
#include "pellix/app/CommandLine.h"
#include "pellix/app/GestureRecognizer.h"
#include "pellix/base/CPtrList.h"
#include "pellix/base/CRect.h"
#include "pellix/base/CString.h"

#include <cstdint>

union SDL_Event;
class CAppDisplay;
class CRes;
class CWarp;

struct CPellixButtonRecord {
    int32_t m_nState = 0;
    // Position of the last press that counted as a single click.
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    uint32_t m_nFramesSincePress = 0;
};

struct CPellixKeyRepeatDefaults {
    uint32_t delay;
    uint32_t rate;
};

// Key repeat defaults from "Keyboard" at the current frame rate.
CPellixKeyRepeatDefaults ComputeKeyRepeatDefaults();
// (5000 / (10000 / R)) + 1, a zero divisor giving 0.
uint32_t ComputeDoubleClickTime(unsigned frameRate);

// "v2.5.17.0": major, minor, patch and the build number.
CString GetVersionString();

enum { kPellixButtonLeft = 0, kPellixButtonRight = 1, kPellixButtonMiddle = 2 };

class CPellix {
public:
    CPellix(int argc, char** argv);
    virtual ~CPellix();
    CPellix(const CPellix&) = delete;
    CPellix& operator=(const CPellix&) = delete;

    // Virtual operations, in slot order.
    virtual void Render();
    virtual void UpdateResolution() {}
    // The nine constant queries (their meaning lies with their callers);
    // slot is 2 to 10.
    virtual int32_t GetEngineConstant(int slot) const;
    virtual CRes* CreateRes(uint16_t type);
    virtual const char* GetIconResourceName() const { return ""; }
    virtual const char* GetScreenShotPrefix() const { return "Scrn"; }
    virtual int32_t GetPendingFlag() const { return 0; }
    virtual bool StartGraphicsAndSound();
    virtual void RenderLoadingProgress(int32_t, int32_t, int32_t, int32_t, bool) {}
    virtual void SetMessengerValue(int32_t) {}
    virtual void SendLoadingProgress() {}
    virtual void OnSessionStart(CString&, CString&, CString&) {}
    virtual void OnSessionLeft() {}
    virtual void OnSessionClosed() {}
    virtual void OnPlayerJoined(int32_t, const char*) {}
    virtual void OnPlayerReset(uint32_t) {}
    virtual void OnPlayerLeft(uint32_t) {}
    virtual int32_t IsMessageQueued(void*) { return 0; }
    // A 32-bit switch of the application that the record screen's Ctrl key
    // 0x38 inverts, reported here.
    virtual int32_t Query28() { return m_bApplicationToggle; }
    int32_t m_bApplicationToggle = 0;
    virtual void Update();
    virtual void SelectEngine(CWarp* engine);
    // Tears the engine down and ends the process: status 0 for code -1 (a
    // normal end), otherwise the failure path with the assertion text.
    [[noreturn]] virtual void FatalExit(int code, const char* sourcePath, const char* note);
    virtual const char* GetKeyFileName() const { return "Pellix.key"; }
    virtual int32_t GetSoundChannelCount() const { return 16; }
    virtual int32_t GetMovieVolume() const { return 0; }
    virtual void LoadOptions() {}
    virtual void InitDefaultFont() {}
    virtual void ApplySoundVolumes() {}
    virtual uint16_t GetLobbyNetPort() const { return 0; }
    virtual uint16_t GetMultiplayerPort() const { return 0; }
    // Non-zero: quit at once.
    virtual int32_t QuitRequested() { return 1; }
    // Once a frame, also while the window is minimised: ends the run when a
    // stop was asked from outside the program.
    virtual void EndIfTerminationRequested() {}
    virtual CString GetSessionGameName() const { return CString(); }
    virtual CString BuildPieceText() const { return CString(); }
    virtual void GetEngineTexts(CString& a, CString& b, CString& c) const;
    virtual void LoadSongList() {}
    virtual int32_t IsChannelPositional(int32_t) const { return 0; }
    virtual int32_t GetEnvironmentalAudio() const { return 0; }
    virtual bool GetSpriteSettings(const char* name, int32_t* values) = 0;
    virtual int32_t DucksDialogChannel() const { return 0; }

    // Screens.
    void RegisterEngine(CWarp* engine);
    void InitializeEngines();
    void ShutdownEngines();
    void BroadcastEngineEvent9();
    void BroadcastEngineEvent10();

    // Start-up steps.
    void CreateDisplay();
    void InitResources();
    void LoadFontNames();
    void ParseCommandLine();
    void Initialize();
    void Run();
    // Everything Run does before it enters the frame loop (tests start the
    // program with it).
    void PrepareRun();
    void SetWindowSize(int width, int height);

    // Per frame: events, then the tick.
    bool PumpEvents();
    void Tick();

    void ResetInputState();
    int32_t GetFrameTime(int kind) const;
    bool SaveAndStopMusic();
    bool RestoreMusic();
    static const char* GetShortVersionString();
    bool IsMultiplayer() const;
    bool IsHosting() const;
    bool HasDirectX() const { return false; }
    void ShowOnScreenKeyboard();
    void HideOnScreenKeyboard();
    void ImportDroppedFile(const char* path);

    CPellixKeyRepeatDefaults GetKeyRepeatDefaults() const { return {m_nKeyRepeatDelay, m_nKeyRepeatRate}; }
    CWarp* GetActiveEngine() const { return m_pActiveEngine; }
    CAppDisplay* GetDisplay() const { return m_pDisplay; }

    CPellixButtonRecord m_buttons[3];
    uint32_t m_nDoubleClickTime = 0;
    int32_t m_nDoubleClickWidth = 16;
    int32_t m_nDoubleClickHeight = 16;
    int32_t m_bEngineActive = 0;
    int32_t m_bInitialized = 0;
    CObList m_engines{10};
    CWarp* m_pStartEngine = nullptr;
    uint32_t m_nPlatformTimerId = 0;
    CString m_commandLine;
    int32_t m_nWindowX = 0;
    int32_t m_nWindowY = 0;
    PellixStartRequest m_startRequest;
    int32_t m_nSongNumber = -1;
    int64_t m_songPosition[2] = {0, 0};
    int32_t m_bSoundRunning = 0;
    int32_t m_bPendingGuard = 0;
    // Deleted (as CObject) whenever the active screen changes.
    CObList m_pendingList{10};
    int32_t m_nWheelStep = 3;
    int32_t m_bMouseInWindow = 1;
    int32_t m_bFirstFrameOutline = 0;
    int32_t m_bUseMirrorFX = 0;
    uint8_t m_bAlternateSRCurve = 0;
    int32_t m_nSRCurveRadius = 0;
    uint32_t m_nUpdateRateStamp = 0;
    uint32_t m_nUpdatesPerSecond = 0;
    uint32_t m_nUpdatesThisSecond = 0;
    uint32_t m_nRenderRateStamp = 0;
    uint32_t m_nRendersPerSecond = 0;
    uint32_t m_nRendersThisSecond = 0;
    int32_t m_bFakeTouchUI = 0;
    int32_t m_bBGRA = 0;
    CString m_fontName;
    int32_t m_nTickTime = 0;
    int32_t m_nUpdateTime = 0;
    int32_t m_nRenderTime = 0;
    int32_t m_nPathSearchTime = 0;
    // The last frame's update and render in microseconds of this thread's
    // processor time (the millisecond times above are wall time).
    int64_t m_nUpdateCpuMicros = 0;
    int64_t m_nRenderCpuMicros = 0;
    CWarp* m_pActiveEngine = nullptr;
    CAppDisplay* m_pDisplay = nullptr;
    CPoint m_lastMousePoint;
    // Set once the display drew the pointer this frame; cleared when the
    // pointer image changes and before each present.
    int32_t m_bPointerDrawn = 0;
    int32_t m_nUpdateCount = 0;
    int32_t m_bFrameRendered = 1;
    int32_t m_bRenderPending = 0;
    int32_t m_bRendering = 0;
    uint32_t m_nKeyRepeatDelay = 4;
    uint32_t m_nKeyRepeatRate = 1;
    CLoadingProgress m_loadingProgress;
    int32_t m_bSuppressPresent = 0;
    int32_t m_bExitOnError = 0;
    int32_t m_bAutomation = 0;
    CString m_fontNormal;
    CString m_fontTolven;
    CString m_fontStoneBig;
    CString m_fontStoneSmall;
    CString m_fontTool;
    CString m_fontFloatText;
    int32_t m_bDisplaySubtitles = 1;
    // Finger events into gesture events (the pump feeds it).
    CGestureRecognizer m_gestures;

private:
    void InitInputDefaults();
    void HandleEvent(SDL_Event& event);
    void HandleWindowEvent(const SDL_Event& event);
    void HandleKeyDown(SDL_Event& event);
    void HandleKeyUp(SDL_Event& event);
    void HandleButtonDown(const SDL_Event& event);
    void HandleButtonUp(const SDL_Event& event);
    void HandleGesturePress(const SDL_Event& event, bool longPress);
    void CallScreenshotFunction();
    // Window pixels to the virtual screen (unchanged without a display).
    CPoint WindowToScreen(int x, int y) const;
    void LogLuaStackLeftovers();
};

extern CPellix* g_pPellix;

// The version numbers of the engine.
enum { kPellixVersionMajor = 2, kPellixVersionMinor = 5, kPellixVersionPatch = 17 };
