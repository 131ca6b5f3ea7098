/*
 * Ties the engines (CWarp screens), the display, the sound and the resource table into one
 * application object. Construction installs the hooks and input defaults, StartGraphicsAndSound
 * opens the display and mixer, and InitializeEngines initialises the registered engines and
 * selects the start engine. From then on Update and Render drive the active engine, and
 * SelectEngine is where that engine changes. m_bEngineActive gates both, so nothing reaches an
 * engine while a switch is under way. Optional services are looked up in the shared table and
 * skipped when their entry is empty.
 */
#include "pellix/app/CPellix.h"
#include "pellix/video/VidResTextures.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/app/AppServices.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/app/FatalExit.h"
#include "pellix/app/FirstFrame.h"
#include "pellix/app/FrameRate.h"
#include "pellix/base/PellixClock.h"
#include "pellix/base/PellixRandom.h"
#include "pellix/movie/CResWebm.h"
#include "pellix/resman/ResStartup.h"
#include "pellix/resman/ResTable.h"
#include "pellix/settings/PellixSettings.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/warp/CKeyRepeatEntry.h"
#include "pellix/warp/CWarp.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

CPellix* g_pPellix = nullptr;

namespace {

// The resource table makes its objects through the application, which
// knows the classes of the engine's and the game's types.
CRes* CreateResThroughApplication(int type)
{
    return g_pPellix ? g_pPellix->CreateRes(uint16_t(type)) : new CRes();
}

// The display asks for the application's default font once it is set up.
void InitDefaultFontThroughApplication()
{
    if (g_pPellix)
        g_pPellix->InitDefaultFont();
}

} // namespace

// Turns half a second into a number of frames, working in tenths of a millisecond. At 30 frames
// per second a frame is 10000 / 30 = 333, 5000 / 333 = 15, and the result is 16. A rate of 0, or
// one above 10000, makes a step zero; the guards then skip the division and the result is 1.
uint32_t ComputeDoubleClickTime(unsigned frameRate)
{
    unsigned perFrame = frameRate ? 10000u / frameRate : 0;
    unsigned frames = perFrame ? 5000u / perFrame : 0;
    return frames + 1;
}

// Both results are counted in frames and the added constants keep them from being zero with the
// default options. At 30 frames per second the defaults give a delay of 2 * 1 + 2 = 4 and a rate
// of 30 / 32 + 1 = 1; at 60 the rate becomes 60 / 32 + 1 = 2.
CPellixKeyRepeatDefaults ComputeKeyRepeatDefaults()
{
    unsigned rate = PellixGetFrameRate();
    int delayOption = GetPrivateProfileInt("Keyboard", "Repeat Delay", 1);
    int rateOption = GetPrivateProfileInt("Keyboard", "Repeat Rate", 31);
    CPellixKeyRepeatDefaults defaults;
    defaults.delay = uint32_t(2 * delayOption + 2);
    // -1 would divide by zero.
    defaults.rate = rateOption == -1 ? 1u : uint32_t(int(rate) / (rateOption + 1) + 1);
    return defaults;
}

CString GetVersionString()
{
    char text[48];
    std::snprintf(text, sizeof(text), "v%d.%d.%d.%u", kPellixVersionMajor, kPellixVersionMinor, kPellixVersionPatch,
                  g_engineIdentity.buildNumber);
    return CString(text);
}

const char* CPellix::GetShortVersionString()
{
    static char text[32];
    std::snprintf(text, sizeof(text), "v%d.%d.%d", kPellixVersionMajor, kPellixVersionMinor, kPellixVersionPatch);
    return text;
}

CPellix::CPellix(int argc, char** argv)
{
    // Set before the hooks are installed, because both hooks reach the application through this
    // pointer.
    g_pPellix = this;
    dimmSetCreateResHook(CreateResThroughApplication);
    CVidDisplay::SetDefaultFontHook(InitDefaultFontThroughApplication);
    m_bExitOnError = ReadEngineArguments(argc, argv) ? 1 : 0;
    // An automated play runs on the frame clock from here on, so that the
    // application's time stamps and its seed are the same in every run; the
    // clock starts past any start-up's real time.
    constexpr uint32_t kAutomationClockStartMs = 60000;
    if (GetPrivateProfileInt("Program Options", "Cucumber", 0) != 0)
        PellixStartFrameClock(kAutomationClockStartMs);
    InitInputDefaults();
}

void CPellix::InitInputDefaults()
{
    m_pStartEngine = nullptr;
    for (CPellixButtonRecord& button : m_buttons)
        button.m_nState = 0;
    m_bFakeTouchUI = GetPrivateProfileInt("Program Options", "Fake Touch UI", 0);
    m_nDoubleClickTime = ComputeDoubleClickTime(PellixGetFrameRate());
    // The first press of the run is a single click wherever it lands.
    for (CPellixButtonRecord& button : m_buttons)
        button.m_nFramesSincePress = m_nDoubleClickTime;
    m_nDoubleClickWidth = GetPrivateProfileInt("Mouse", "Double Click Width", 16);
    m_nDoubleClickHeight = GetPrivateProfileInt("Mouse", "Double Click Height", 16);
    CPellixKeyRepeatDefaults defaults = ComputeKeyRepeatDefaults();
    m_nKeyRepeatDelay = defaults.delay;
    m_nKeyRepeatRate = defaults.rate;
    m_nWheelStep = 3;
    m_bPendingGuard = 0;
    m_bFrameRendered = 1;
    PellixSeedRandFromTime();
    PellixRand();
}

CPellix::~CPellix()
{
    // GetNext moves the position on before the element is deleted, so the walk never reads a
    // deleted element; the list's own nodes go afterwards in RemoveAll.
    POSITION position = m_pendingList.GetHeadPosition();
    while (position)
        delete m_pendingList.GetNext(position);
    m_pendingList.RemoveAll();
    PellixAppServices& services = PellixGetAppServices();
    if (m_bSoundRunning && services.closeSound)
        services.closeSound();
    m_bSoundRunning = 0;
    // The resources are shut down while the display still exists and the creation hook is still
    // installed; only then are the hooks cleared and the display deleted.
    dimmShutdown();
    dimmSetCreateResHook(nullptr);
    CVidDisplay::SetDefaultFontHook(nullptr);
    delete m_pDisplay;
    m_pDisplay = nullptr;
    // Cleared only when it still points here, so that destroying this object leaves another
    // application's pointer alone.
    if (g_pPellix == this)
        g_pPellix = nullptr;
    if (CWarp::s_pApplication == this)
        CWarp::s_pApplication = nullptr;
}

int32_t CPellix::GetEngineConstant(int) const
{
    return 0;
}

void CPellix::GetEngineTexts(CString& a, CString& b, CString& c) const
{
    a.Empty();
    b.Empty();
    c.Empty();
}

bool CPellix::StartGraphicsAndSound()
{
    if (!m_pDisplay)
        return false;
    // Textures upload in the application's byte order from the first one on.
    m_pDisplay->m_vid.m_bBlueFirst = m_bBGRA != 0;
    if (!m_pDisplay->Start())
        return false;
    // Image resources upload through the draw layer in the display's layout.
    VidInstallResTextureHooks(&m_pDisplay->m_vid);
    // Movie frames convert into the same layout as every other texture.
    CResWebm::SetBlueFirstTextures(m_pDisplay->m_vid.m_bBlueFirst != 0);
    PellixAppServices& services = PellixGetAppServices();
    if (services.initSound)
        services.initSound(8, GetSoundChannelCount());
    m_bSoundRunning = 1;
    if (m_bBGRA && !DrawHasBGRA())
        m_bBGRA = 0;
    return true;
}

void CPellix::Update()
{
    PellixAppServices& services = PellixGetAppServices();
    if (services.updateMusic)
        services.updateMusic();
    ++m_nUpdateCount;
    ++m_nUpdatesThisSecond;
    for (CPellixButtonRecord& button : m_buttons)
        ++button.m_nFramesSincePress;
    uint32_t now = PellixGetTicks();
    // The count is published by the first update more than 1000 ms after the stamp, and that
    // update is included. With updates every 33 ms from a stamp of 0, the 31st comes at 1023 ms
    // and the rate shown is 31.
    if (now - m_nUpdateRateStamp > 1000) {
        m_nUpdatesPerSecond = m_nUpdatesThisSecond;
        m_nUpdatesThisSecond = 0;
        m_nUpdateRateStamp = now;
    }
    if (m_bEngineActive && m_pActiveEngine) {
        m_pActiveEngine->UpdateTimers();
        m_pActiveEngine->OnUpdate();
        if (services.pumpClientCallbacks)
            services.pumpClientCallbacks();
    }
}

// Draws either the active engine or, in mode 1, the loading progress. The loading branch neither
// clears nor presents here and does not count towards the render rate.
void CPellix::Render()
{
    if (!m_bEngineActive || !m_pActiveEngine)
        return;
    if (m_loadingProgress.m_nMode != 1) {
        ++m_nRendersThisSecond;
        uint32_t now = PellixGetTicks();
        if (now - m_nRenderRateStamp > 1000) {
            m_nRendersPerSecond = m_nRendersThisSecond;
            m_nRendersThisSecond = 0;
            m_nRenderRateStamp = now;
        }
        // Suppressing the present also suppresses the clear, while the engine's three render steps
        // still run.
        if (!m_bSuppressPresent && m_pDisplay)
            m_pDisplay->ResetDrawState();
        m_pActiveEngine->PrepareRender();
        m_pActiveEngine->OnRender();
        m_pActiveEngine->AfterRender();
        if (!m_bSuppressPresent && m_pDisplay) {
            m_pDisplay->Present();
            PellixNoteFramePresented();
        }
        return;
    }
    const CLoadingProgress& progress = m_loadingProgress;
    const int32_t done = progress.m_nValues[CLoadingProgress::kDone];
    const int32_t total = progress.m_nValues[CLoadingProgress::kTotal];
    // Nothing is drawn until a load has set a total or counted something. Reaching the total, say
    // 40 of 40, counts as finished only in a multiplayer session whose m_bytesA[0] is still 0; a
    // single player always gets false.
    if (done != 0 || total != 0) {
        bool finished = done == total && IsMultiplayer() && progress.m_bytesA[0] == 0;
        RenderLoadingProgress(progress.m_nValues[CLoadingProgress::kText], progress.m_nValues[1], done, total, finished);
    }
}

// Switches screens in a fixed order: the old engine is deactivated, pending elements are deleted,
// input history is reset, and then the new engine is activated. The first selection has no
// previous engine and skips the clean-up.
void CPellix::SelectEngine(CWarp* engine)
{
    if (!engine)
        return;
    // Stays 0 until OnActivate has returned, so an Update or Render reached from the callbacks
    // below does not run a half-switched engine.
    m_bEngineActive = 0;
    CWarp* previous = m_pActiveEngine;
    if (previous) {
        previous->OnDeactivate();
        // The guard keeps a deletion that switches screens itself from
        // deleting the same elements again.
        if (!m_bPendingGuard) {
            m_bPendingGuard = 1;
            POSITION position = m_pendingList.GetHeadPosition();
            while (position)
                delete m_pendingList.GetNext(position);
            m_pendingList.RemoveAll();
            m_bPendingGuard = 0;
        }
        // Makes the last press look too old to pair up, so a click on the old screen and one on
        // the new do not form a double click.
        for (CPellixButtonRecord& button : m_buttons)
            button.m_nFramesSincePress = m_nDoubleClickTime;
        engine->ResetKeyRepeatCounts();
    }
    // Both pointers are set before OnActivate, so the new engine can already see where it was
    // entered from.
    engine->m_pPreviousEngine = previous;
    m_pActiveEngine = engine;
    engine->OnActivate();
    m_bEngineActive = 1;
}

// Tears everything down and ends the process. Code -1 is the quiet end with a success status;
// other codes go on to PellixFatalExit with the source path and note.
void CPellix::FatalExit(int code, const char* sourcePath, const char* note)
{
    // SDL runs timer callbacks on a thread of its own, so the timer is removed before the engines
    // go away.
    if (m_nPlatformTimerId) {
        SDL_RemoveTimer(SDL_TimerID(m_nPlatformTimerId));
        m_nPlatformTimerId = 0;
    }
    ShutdownEngines();
    // The process ends without destroying the application, so the sound's
    // device is closed here, not left to the audio library's exit check.
    PellixAppServices& services = PellixGetAppServices();
    if (m_bSoundRunning && services.closeSound)
        services.closeSound();
    m_bSoundRunning = 0;
    delete m_pDisplay;
    m_pDisplay = nullptr;
    if (DrawIsReady())
        DrawShutdown();
    if (code == -1) {
        std::fflush(nullptr);
        std::exit(EXIT_SUCCESS);
    }
    PellixFatalExit(code, sourcePath, note);
}

void CPellix::RegisterEngine(CWarp* engine)
{
    if (engine)
        m_engines.AddTail(engine);
}

void CPellix::InitializeEngines()
{
    POSITION position = m_engines.GetHeadPosition();
    while (position)
        static_cast<CWarp*>(m_engines.GetNext(position))->OnInit();
    // Checked after the loop, so an OnInit can still supply the start engine. Without one,
    // FatalExit(-1) ends the process and SelectEngine is not reached.
    if (!m_pStartEngine)
        FatalExit(-1, nullptr, nullptr);
    SelectEngine(m_pStartEngine);
}

// Empties the list from the head without deleting the engines. The position is looked up again
// after OnShutdown, so one taken before the call is not relied on if the callback changes the
// list.
void CPellix::ShutdownEngines()
{
    while (!m_engines.IsEmpty()) {
        POSITION head = m_engines.GetHeadPosition();
        auto* engine = static_cast<CWarp*>(m_engines.GetAt(head));
        engine->OnShutdown();
        m_engines.RemoveAt(m_engines.Find(engine));
    }
}

void CPellix::BroadcastEngineEvent9()
{
    PellixAppServices& services = PellixGetAppServices();
    POSITION position = m_engines.GetHeadPosition();
    while (position) {
        auto* engine = static_cast<CWarp*>(m_engines.GetNext(position));
        // Music is serviced before each engine's turn, not once for the whole list, so that a long
        // OnGameInit holds it up less.
        if (services.updateMusic)
            services.updateMusic();
        engine->OnGameInit();
    }
}

void CPellix::BroadcastEngineEvent10()
{
    POSITION position = m_engines.GetHeadPosition();
    while (position)
        static_cast<CWarp*>(m_engines.GetNext(position))->OnGameDestroy();
}

void CPellix::ResetInputState()
{
    for (CPellixButtonRecord& button : m_buttons)
        button.m_nFramesSincePress = m_nDoubleClickTime;
    if (m_pActiveEngine)
        m_pActiveEngine->ResetKeyRepeatCounts();
    // A modifier whose release never reached the program would otherwise still count as held.
    SDL_SetModState(KMOD_NONE);
}

int32_t CPellix::GetFrameTime(int kind) const
{
    switch (kind) {
    case 0:
        return m_nTickTime;
    case 1:
        return m_nUpdateTime;
    case 2:
        return m_nRenderTime;
    case 3:
        return m_nPathSearchTime;
    default:
        return 0;
    }
}

// An absent network service counts as single player.
bool CPellix::IsMultiplayer() const
{
    PellixAppServices& services = PellixGetAppServices();
    return services.networkSessionState && services.networkSessionState() == 1;
}

bool CPellix::IsHosting() const
{
    PellixAppServices& services = PellixGetAppServices();
    return services.networkIsHosting && services.networkIsHosting();
}

void CPellix::ShowOnScreenKeyboard()
{
    // Where SDL offers no on-screen keyboard, the text input state is left as it is.
    if (SDL_HasScreenKeyboardSupport())
        SDL_StartTextInput();
}

void CPellix::HideOnScreenKeyboard()
{
    if (SDL_HasScreenKeyboardSupport())
        SDL_StopTextInput();
}

// Pairs with RestoreMusic through m_bSoundRunning. A second call in a row returns false before
// touching the remembered song and position.
bool CPellix::SaveAndStopMusic()
{
    if (!m_bSoundRunning)
        return false;
    m_bSoundRunning = 0;
    PellixAppServices& services = PellixGetAppServices();
    // The song and position have to be taken before the mixer closes.
    if (services.stopMusicAndRemember)
        services.stopMusicAndRemember(&m_nSongNumber, m_songPosition);
    if (services.closeSound)
        services.closeSound();
    return true;
}

bool CPellix::RestoreMusic()
{
    if (m_bSoundRunning)
        return false;
    m_bSoundRunning = 1;
    PellixAppServices& services = PellixGetAppServices();
    if (services.initSound)
        services.initSound(8, GetSoundChannelCount());
    // The volumes are applied to the reopened mixer before the song resumes, so it does not start
    // at another level.
    ApplySoundVolumes();
    if (services.resumeMusic)
        services.resumeMusic(m_nSongNumber, m_songPosition);
    return true;
}
