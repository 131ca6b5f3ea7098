// The chapter screen's life: its music, the narration and the epilogue
// pictures over the updates, the session's wait for every player, and the
// done button, which leads by the kind of text to the world, the store,
// the start screen or the movies list.
#include "tarvon/screens/CScreenChapter.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/base/PellixClock.h"
#include "pellix/res/CStringTable.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/charscreens/CScreenStore.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenMovies.h"
#include "tarvon/screens/CScreenSave.h"
#include "tarvon/screens/CScreenStart.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuInputInternal.h"
#include "tarvon/ui/MenuRegistry.h"

#include <SDL.h>

namespace {

constexpr const char* kWaitingMenu = "CHAPTER_WAITING_FOR_PROVIDER";
// Values of the game's m_nGameInputState that OnDeactivate compares: with the first two it hides
// the cursor, with the last two it ends the world screen's dialog.
constexpr int32_t kChapterCutScene = 0x1016E;
constexpr int32_t kChapterCutSceneAll = 0x3016E;
constexpr int32_t kChapterDialogLead = 0x502;
constexpr int32_t kChapterDialogFollow = 0x182;

CSoundMixer* ChapterMixer()
{
    return SoundGetMixer();
}

CScreenWorld* ChapterWorld()
{
    return g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
}

int32_t ChapterLocalPlayer()
{
    CNetwork* network = GameGetNetwork();
    return network ? int32_t(network->GetLocalPlayerID()) : 0;
}

} // namespace

CScreenChapter::CScreenChapter() : CTarvonEngine(kShortKeyTable) {}

CScreenChapter::~CScreenChapter() = default;

// Without paragraphs no text is loaded and there is nothing to start over. This calls the replay
// directly, so it also works in a session, where the button itself is not clickable.
void CScreenChapter::Refresh()
{
    if (m_pParagraphs)
        OnReplayButtonClick();
}

void CScreenChapter::OnGameInit()
{
    m_nSelectedCharacter = 0;
}

void CScreenChapter::OnActivate()
{
    m_font.SetResRef("TOLVEN");
    UpdateCursorShape(0);
    if (CGameCursor* cursor = GameCursorGet()) {
        cursor->m_bShown = 1;
        cursor->SetCursor(0, true, -1);
        cursor->Update();
    }
    CVasGame* game = GameGetGame();
    if (CGameArea* area = game ? game->GetVisibleArea() : nullptr; area && area->m_musicDelay > 0) {
        area->m_musicDelay = 0;
        area->m_songType = 256;
    }
    // Counted down by OnUpdate, so the music starts afresh after each activation and not only the
    // first time.
    m_nMusicCountdown = kMusicDelay;
    if (CSoundMixer* mixer = ChapterMixer())
        mixer->StartSong(-1, 5, 0);
    m_bWaiting = 0;
    // A continue meant for an earlier screen does not end this one's wait.
    m_bContinueReceived = 0;
    m_pNextScreen = nullptr;
}

void CScreenChapter::OnDeactivate()
{
    CVasGame* game = GameGetGame();
    const int32_t state = game ? game->m_nGameInputState : 0;
    if (CGameCursor* cursor = GameCursorGet()) {
        if (state == kChapterCutScene || state == kChapterCutSceneAll)
            cursor->m_bShown = 0;
        cursor->Update();
    }
    uiResetInputState();
    if (state == kChapterDialogLead || state == kChapterDialogFollow)
        if (CScreenWorld* world = ChapterWorld())
            world->EndDialog(0);
    if (CSoundMixer* mixer = ChapterMixer())
        mixer->StartSong(-1, 5, 0);
    // The done button and OnRender pop these menus themselves, but the screen can also be left
    // without them; the stack test lets both ways work together.
    for (const char* menu : {"CHAPTER", "EPILOGUE", kWaitingMenu})
        if (uiIsMenuOnStack(menu))
            uiPopMenu(menu);
}

void CScreenChapter::OnKeyDown(int32_t count)
{
    const uint32_t* keys = GetKeyBuffer();
    for (int32_t i = 0; keys && i < count; ++i) {
        if (keys[i] == uint32_t(SDLK_RETURN) || keys[i] == uint32_t(SDLK_ESCAPE))
            OnDoneButtonClick();
        else if (keys[i] == uint32_t(SDLK_PRINTSCREEN))
            ScreensRequestScreenshot();
    }
}

void CScreenChapter::OnLeftButtonDown(CPoint point)
{
    (void)point;
    m_bPointerDown = 1;
}

void CScreenChapter::OnLeftButtonUp(CPoint point)
{
    (void)point;
    m_bPointerDown = 0;
}

void CScreenChapter::OnRightButtonDown(CPoint point)
{
    (void)point;
    m_bPointerDown = 1;
}

void CScreenChapter::OnRightButtonUp(CPoint point)
{
    (void)point;
    m_bPointerDown = 0;
}

// Starts the songs that belong to the engine state and the engine mode, then the text's own song.
// kStateText has no case here, so such a screen starts only its own song, if it has one.
void CScreenChapter::StartMusic()
{
    CSoundMixer* mixer = ChapterMixer();
    if (!mixer)
        return;
    mixer->SetMusicDimmed(1);
    const int32_t mode = g_engineIdentity.engineMode;
    auto dreamSongs = [&] {
        if (mode == 0) {
            mixer->StartSong(5, 5, 0);
            mixer->StartSong(51, 3, 0);
        } else {
            mixer->StartSong(-1, 3, 0);
        }
    };
    switch (m_nEngineState) {
    case kStateDream:
    case kStateStoreDream:
        dreamSongs();
        break;
    case kStateCredits:
    case kStatePlainCredits: {
        const CVasGame* game = GameGetGame();
        if (game && !game->m_sCampaign.IsEmpty()) {
            mixer->StartSong(74, 1, 0);
        } else {
            mixer->StartSong(82, 1, 0);
            // Takes back the dimming set at the top; every other path through this method leaves
            // the music dimmed.
            if (mode == 1)
                mixer->SetMusicDimmed(0);
        }
        break;
    }
    case kStateChapter:
        // In mode 2 the chapters alternate between two songs: chapter 4 gives 41 + 0 = 41, chapter
        // 5 gives 41 + 1 = 42.
        if (mode == 2)
            mixer->StartSong(41 + m_nChapter % 2, 5, 0);
        else if (m_nChapter > 0)
            dreamSongs();
        else if (mode == 0) {
            mixer->StartSong(1, 5, 0);
            mixer->StartSong(51, 3, 0);
        } else {
            mixer->StartSong(-1, 3, 0);
        }
        break;
    default:
        break;
    }
    // A negative m_nSong means that the text has no song of its own, and the songs started above
    // stand alone.
    if (m_nSong >= 0)
        mixer->StartSong(m_nSong, 3, 0);
}

void CScreenChapter::OnUpdate()
{
    // The tenth update after activation starts the music; the countdown
    // then stays below 0.
    if (m_nMusicCountdown > 0 && --m_nMusicCountdown == 0) {
        m_nMusicCountdown = -1;
        StartMusic();
    }

    // Each paragraph is read once the one before has ended.
    if (m_bRendered && m_pParagraphs && m_nNarrationIndex > 0 && !m_narration.IsSoundPlaying(0)) {
        // A replay sets the index to 1. With three paragraphs, indexes 1 and 2 are played in turn;
        // at 3 the index becomes -1, and the test above then keeps the narration silent until the
        // next replay.
        if (m_nNarrationIndex < int32_t(m_pParagraphs->GetCount())) {
            POSITION position = m_pParagraphs->FindIndex(m_nNarrationIndex);
            CStringTableEntry entry;
            if (position && g_pTarvonPellix)
                g_pTarvonPellix->m_stringTable.Fetch(m_pParagraphs->GetAt(position), entry);
            m_narration.Stop();
            m_narration.SetResRef(CResRef(entry.m_soundResRef.GetString()));
            m_narration.SetChannel(0, nullptr);
            m_narration.Play(1);
            // Advances even when the string could not be fetched, so one missing entry does not
            // hold up the paragraphs after it.
            ++m_nNarrationIndex;
        } else {
            m_nNarrationIndex = -1;
        }
    }

    // One step every 422 updates. With three pictures the steps show 0, 1 and 2; the fourth finds
    // index 3, changes nothing and goes back to 0, so the last picture stays for two periods.
    if (!m_images.empty() && ++m_nImageTimer >= kImageUpdates) {
        m_nImageTimer = 0;
        if (m_nImageIndex < int32_t(m_images.size()))
            uiSetGlobalText("epilogueImage", m_images[size_t(m_nImageIndex)].GetResRefStr().GetString());
        m_nImageIndex = m_nImageIndex >= int32_t(m_images.size()) ? 0 : m_nImageIndex + 1;
    }

    UpdateCursorShape(0);
    if (CGameCursor* cursor = GameCursorGet())
        cursor->Update();
}

// Besides marking the first frame, which the narration waits for, this is where a wait begun by
// the done button ends. The host waits for a signal and a client for the host's word; both then
// open the m_pNextScreen chosen earlier.
void CScreenChapter::OnRender()
{
    if (CVasGame* game = GameGetGame())
        game->CapturePendingSaveImages();
    m_bRendered = 1;
    if (!m_bWaiting)
        return;
    CGameMessenger* messenger = GameGetMessenger();
    // If the session ends during the wait, nobody is left to wait for, so the screen goes on at
    // once instead of hanging.
    if (!messenger || !GameInSession()) {
        m_bWaiting = 0;
        if (uiIsMenuOnStack(kWaitingMenu))
            uiPopMenu(kWaitingMenu);
        if (m_pNextScreen)
            SelectEngine(m_pNextScreen);
        return;
    }
    if (GameIsHost()) {
        // A result of 0 means the signal is not complete yet; m_bWaiting stays set and a later
        // frame asks again.
        if (messenger->WaitForSignal('S', '1') == 0)
            return;
        m_bWaiting = 0;
        if (uiIsMenuOnStack(kWaitingMenu))
            uiPopMenu(kWaitingMenu);
        if (CScreenWorld* world = ChapterWorld(); world && m_bSessionHold) {
            world->m_bInTextScreen = 0;
            // The call toggles, so it is made only while the world is paused; otherwise it would
            // start a pause instead of ending one. With m_bTextScreenPaused set, the pause is left
            // in place.
            if (!world->m_bTextScreenPaused && world->m_bPaused)
                world->TogglePauseGame(0, 1, ChapterLocalPlayer(), 1, 0);
            // Gives the session back the joining setting kept in the world screen while the text
            // was shown.
            if (CVasGame* game = GameGetGame())
                game->m_multiplayerSettings.SetAcceptJoins(world->m_nTextScreenJoins, 1);
        }
        m_bSessionHold = 0;
        // Sent only after the host has ended its own hold; this is the word that clients wait for.
        messenger->SendTextScreenContinue();
        if (m_pNextScreen)
            SelectEngine(m_pNextScreen);
        return;
    }
    if (m_bContinueReceived) {
        m_bWaiting = 0;
        // The word is used up here, so that it cannot also end the wait of a later text.
        m_bContinueReceived = 0;
        m_bSessionHold = 0;
        if (uiIsMenuOnStack(kWaitingMenu))
            uiPopMenu(kWaitingMenu);
        if (m_pNextScreen)
            SelectEngine(m_pNextScreen);
        return;
    }
    // Only a client still waiting gets here. It asks for another frame, because the wait is tested
    // in OnRender and not in OnUpdate.
    if (g_pTarvonPellix)
        g_pTarvonPellix->m_bRenderPending = 1;
}

// Clears the text, picks the next screen by engine state, and then either opens it or, when the
// others must be waited for, keeps it in m_pNextScreen for OnRender. Return and Escape come here
// as well.
void CScreenChapter::OnDoneButtonClick()
{
    m_bWaiting = 0;
    m_pNextScreen = nullptr;
    CTarvonPellix* app = g_pTarvonPellix;
    switch (m_nEngineState) {
    case kStateChapter:
        ClearText(true);
        m_pNextScreen = app ? app->m_pScreenWorld : nullptr;
        break;
    case kStateDream:
        FinishDream();
        m_pNextScreen = app ? app->m_pScreenWorld : nullptr;
        break;
    case kStateStoreDream:
        FinishDream();
        m_pNextScreen = app ? app->m_pScreenStore : nullptr;
        break;
    case kStateCredits:
        ClearText(true);
        if (app && app->m_pScreenStart)
            app->m_pScreenStart->m_nEngineState = 0;
        m_pNextScreen = app ? app->m_pScreenStart : nullptr;
        break;
    case kStatePlainCredits:
        ClearText(true);
        m_pNextScreen = app ? app->m_pScreenMovies : nullptr;
        break;
    default:
        ClearText(true);
        // A text screen waits in any session; unlike the chapter card below, it does not look at
        // m_bSessionHold.
        if (GameInSession())
            m_bWaiting = 1;
        m_pNextScreen = app ? app->m_pScreenWorld : nullptr;
        break;
    }
    // A chapter card in a session waits for the others too when it held
    // the session (a card loaded by itself, from the console, did not).
    if (m_nEngineState == kStateChapter && GameInSession() && m_bSessionHold)
        m_bWaiting = 1;
    // Popped before the waiting menu is pushed, so that the text's menu does not stay on the stack
    // beneath it.
    for (const char* menu : {"CHAPTER", "EPILOGUE"})
        if (uiIsMenuOnStack(menu))
            uiPopMenu(menu);
    if (m_bWaiting)
        uiPushMenu(kWaitingMenu);
    else if (m_pNextScreen)
        SelectEngine(m_pNextScreen);
}

bool CScreenChapter::IsReplayButtonClickable() const
{
    return !GameInSession();
}

// Restarts the scrolling from the present tick and the pictures from the first. Stopping the
// narration and setting its index to 1 lets OnUpdate begin the reading again. m_nImageTimer is not
// reset, so the first picture comes when the running period ends.
void CScreenChapter::OnReplayButtonClick()
{
    m_narration.Stop();
    uiSetGlobalInt("text_CHAPTERSCROLL_timeStart", int(PellixGetTicks()));
    uiSetGlobalInt("text_CHAPTERSCROLL_auto", 1);
    m_bAutoScroll = 1;
    m_nImageIndex = 0;
    m_nNarrationIndex = 1;
}
