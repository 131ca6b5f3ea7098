/*
 * Plays movies as a screen of their own. StartMovie resolves a sound override, fetches the
 * resource and either selects this screen or restarts it in place; OnActivate then prepares the
 * font, sound, volume and pointer, and an OnUpdate decodes, scales, captions and presents at most
 * one picture. Ending takes two flags: input or the end of the stream sets m_bEndRequested,
 * OnRender turns that into m_bDone when nothing is queued, and the following OnUpdate gives
 * control back to the previous screen. The reply a session client owes its host is kept in
 * m_bHostAnswerOwed until the screen is left.
 */
#include "tarvon/screens/CTarvonProjector.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/app/FirstFrame.h"
#include "pellix/base/PellixClock.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/res/C2DATable.h"
#include "pellix/resman/CRes.h"
#include "pellix/resman/ResTable.h"
#include "pellix/movie/CResWebm.h"
#include "pellix/settings/PellixSettings.h"
#include "pellix/sound/CSound.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "pellix/text/CVidTextFont.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuDrawServices.h"

#include <SDL.h>
#include <lua.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t kTapEvent = 0x805;
constexpr int kCaptionPointsRaise = 15;
constexpr uint32_t kCaptionColor = 0xFFFFFF;

// Field i of the table on top of the stack as a number (0 when not one).
lua_Integer FieldNumber(lua_State* L, int i)
{
    lua_rawgeti(L, -1, i);
    // lua_isnumber also accepts a string that converts to a number, so "120" reads as 120.
    const lua_Integer value = lua_isnumber(L, -1) ? lua_tointeger(L, -1) : 0;
    lua_pop(L, 1);
    return value;
}

// The type is checked first because lua_tostring gives null for a table or nil, which strcmp
// cannot take. The comparison is case-sensitive, so an entry has to spell its movie in lower case
// to match the name DrawCaptions passes.
bool NameMatches(lua_State* L, const char* movie)
{
    lua_rawgeti(L, -1, 1);
    const bool match = lua_type(L, -1) == LUA_TSTRING && std::strcmp(lua_tostring(L, -1), movie) == 0;
    lua_pop(L, 1);
    return match;
}

CAppDisplay* ProjectorDisplay()
{
    return g_pPellix ? g_pPellix->GetDisplay() : nullptr;
}

void SetPointerDrawing(int32_t on)
{
    if (CAppDisplay* display = ProjectorDisplay())
        display->m_vid.m_nPointerShown = on;
}

void SetMoviePlaying(int32_t on)
{
    if (g_pPellix)
        g_pPellix->m_bSuppressPresent = on;
}

// The movie-sound table: the running game's, else read for this look-up
// (the start screen's movies play before a game exists).
const C2DATable& MovieSoundTable(C2DATable& scratch)
{
    if (const CVasGame* game = GameGetGame())
        return game->m_ruleTables.m_tabMVESND;
    // The result refers to the caller's scratch, which has to outlive the table and every cell
    // taken from it.
    scratch.Load(CResRef("MVESND"));
    return scratch;
}

void RecordSeen(const char* name)
{
    WritePrivateProfileString("MOVIES", name, "1");
}

} // namespace

CTarvonProjector::CTarvonProjector() : m_pSound(std::make_unique<CSound>())
{
    // GetKeyRepeatCount reports kKeyCount entries, so this list and that constant have to change
    // together.
    m_keys[0] = CKeyRepeatEntry(' ', 0, 0);
    m_keys[1] = CKeyRepeatEntry(SDLK_ESCAPE, 0, 0);
}

// Defined here because the header only forward-declares CSound, and unique_ptr needs the complete
// type to delete it.
CTarvonProjector::~CTarvonProjector() = default;

void CTarvonProjector::DrawSubtitle(lua_State* L, void* context)
{
    const auto* c = static_cast<const SubtitleContext*>(context);
    if (!L || !c || !c->movie || !c->font || !lua_istable(L, -1) || !NameMatches(L, c->movie))
        return;
    const lua_Integer first = FieldNumber(L, 2), last = FieldNumber(L, 3);
    // Both ends count: a range of 100 to 150 still shows its string on frame 150. A missing bound
    // reads as 0, so an entry without a last frame is never shown after frame 0.
    if (c->frame < first || c->frame > last)
        return;
    std::string text;
    if (!uiDrawServices().fetchString(int(FieldNumber(L, 4)), &text) || text.empty())
        return;
    const uint32_t horizontal = uint32_t(FieldNumber(L, 5));
    // Narrowed to 32 bits, the vertical value cannot reach the style in bits 32 to 39 when the two
    // are joined below.
    const uint32_t vertical = uint32_t(FieldNumber(L, 6));
    const CRect& a = c->area;
    // The clip is the whole area while the text box is inset on each side: in an 800 by 600 area
    // at 0, 0 the box starts at 32, 32 and measures 736 by 536.
    const GuiClip clip{a.left, a.top, a.right - a.left, a.bottom - a.top};
    c->font->SetColor(kSubtitleColor);
    c->font->DrawString(text.c_str(), a.left + kSubtitleInset, a.top + kSubtitleInset,
                        clip.width - 2 * kSubtitleInset, clip.height - 2 * kSubtitleInset, clip, horizontal,
                        uint64_t(vertical) | c->style);
}

void CTarvonProjector::PlayMovie(const CResRef& movie)
{
    // The last image stays on screen while the movie loads.
    if (CAppDisplay* display = ProjectorDisplay()) {
        display->ResetDrawState();
        display->Present();
    }
    // Tested before the queue is cleared, so a refused call leaves the current movie and the queue
    // as they are.
    if ((g_pTarvonPellix && g_pTarvonPellix->m_appOptions.m_bDisableMovies) || movie == CResRef())
        return;
    m_queue.clear();
    StartMovie(movie);
}

void CTarvonProjector::QueueMovie(const CResRef& movie)
{
    m_queue.push_back(movie);
}

void CTarvonProjector::StartMovie(const CResRef& movie)
{
    const CString requested = movie.GetResRefStr();
    CResRef play = movie;
    C2DATable scratch;
    const C2DATable& sounds = MovieSoundTable(scratch);
    const CString& cell = sounds.GetAt("OVERRIDE", requested.GetString());
    // A cell equal to the table's default means no override. Otherwise the cell names the resource
    // to fetch, while the requested name still serves for the sound look-up and for m_movie.
    const bool overridden = !(cell == sounds.GetDefault());
    if (overridden) {
        CString upper = cell;
        upper.MakeUpper();
        play = CResRef(upper.GetString());
    }

    // The old movie's data is let go while the pointer still leads to it. The object came from
    // dimmGetRes and is not deleted here.
    if (m_pMovie)
        m_pMovie->DropData();
    m_pMovie = static_cast<CResWebm*>(dimmGetRes(play, kMovieType, 0));
    // Every movie a client starts is answered once, at the end of its play.
    if (CGameMessenger* messenger = GameGetMessenger(); messenger && messenger->IsClientOfSession())
        m_bHostAnswerOwed = 1;
    if (m_pMovie && CRes::Demand(m_pMovie) == nullptr) {
        m_pMovie = nullptr;
        EndWithoutMovie();
        return;
    }
    if (m_pMovie) {
        m_pSound->Stop();
        if (overridden) {
            const CString& wave = sounds.GetAt("SOUND_OVERRIDE", requested.GetString());
            m_pSound->SetResRef(CResRef(wave.GetString()));
            m_pSound->SetChannel(0, nullptr);
            m_pSound->Play(1);
        } else {
            // Clears the sound of an earlier overridden movie, which OnActivate would otherwise
            // play again.
            m_pSound->SetResRef(CResRef());
        }
        const CString shown = play.GetResRefStr();
        // The name after the override decides the case, but an ordinary movie is recorded under
        // the name asked for. QELOGO marks VASTLOGO as well, and the two credits movies leave no
        // mark.
        if (shown == "QELOGO") {
            RecordSeen("QELOGO");
            RecordSeen("VASTLOGO");
        } else if (!(shown == "ENDCRDIT") && !(shown == "CREDITS")) {
            RecordSeen(requested.GetString());
        }
        if (IsActive()) {
            // A restart in place does not pass through OnDeactivate, which would answer the host
            // between two movies.
            StopPlayback();
            OnActivate();
        } else {
            SelectEngine(this);
        }
    }
    // Set only now because StopPlayback, on a restart, still reports the previous movie by this
    // name.
    m_movie = movie;
    if (!m_pMovie)
        EndWithoutMovie();
}

// Callers have already set m_pMovie to null, which OnUpdate takes as nothing left to show. On an
// inactive screen OnDeactivate is called directly, to run the clean-up and send any answer owed.
void CTarvonProjector::EndWithoutMovie()
{
    // Still the active screen (a queued movie that is missing): the next
    // update hands back, and the deactivation answers the host then.
    if (IsActive())
        StopPlayback();
    else
        OnDeactivate();
}

void CTarvonProjector::OweHostAnswer()
{
    if (CGameMessenger* messenger = GameGetMessenger(); messenger && messenger->IsClientOfSession())
        m_bHostAnswerOwed = 1;
}

void CTarvonProjector::AnswerHost()
{
    if (!m_bHostAnswerOwed)
        return;
    // Cleared before the session is checked, so an answer still owed after the session has ended
    // is dropped and cannot go out in a later one.
    m_bHostAnswerOwed = 0;
    if (CGameMessenger* messenger = GameGetMessenger(); messenger && messenger->IsClientOfSession())
        messenger->SendSignal('S', '1');
}

void CTarvonProjector::PlayMovieAnsweringHost(const CResRef& movie)
{
    // Noted before PlayMovie because a missing movie can end and answer inside that call;
    // AnswerHost below then finds the flag cleared and sends nothing more. With movies disabled
    // PlayMovie returns early, and the call below does the answering.
    OweHostAnswer();
    PlayMovie(movie);
    if (!IsActive())
        AnswerHost();
}

void CTarvonProjector::OnActivate()
{
    m_font.SetResRef("NORMAL");
    const int points = m_font.GetPointSize();
    // The zoom is a percentage that makes the font 15 points larger: a size of 30 gives 100 * 45 /
    // 30 = 150. A font reporting no size keeps its zoom, which also avoids dividing by zero.
    if (points > 0)
        m_font.SetZoom(100 * (points + kCaptionPointsRaise) / points);
    m_font.SetColor(kCaptionColor);
    CSoundMixer* mixer = SoundGetMixer();
    if (mixer)
        mixer->StartSong(-1, 5, 0);
    m_pSound->Stop();
    m_pSound->Play(1);
    SetMoviePlaying(1);
    if (mixer)
        mixer->StartSong(-1, 5, 0);
    // Without a movie control goes straight back, and the comparison with this keeps the screen
    // from selecting itself.
    if (!m_pMovie) {
        if (m_pPreviousEngine && m_pPreviousEngine != this)
            SelectEngine(m_pPreviousEngine);
        return;
    }
    // Needed although StartMovie has demanded the data already: on a restart StopPlayback drops it
    // in between.
    CRes::Demand(m_pMovie);
    // A movie plays once: a looping one would never end.
    m_pMovie->SetLooping(false);
    m_pMovie->SetBlendMode(0);
    const CVasGame* game = GameGetGame();
    const int volume = game ? game->m_options.m_soundMovieVolume
                            : GetPrivateProfileInt("Program Options", "Volume Movie", 90);
    // The setting is a percentage, so 90 becomes 0.9; an integer division would give 0 for
    // anything below 100.
    m_pMovie->SetVolume(float(volume) / 100.0f);
    SetPointerDrawing(0);
    if (CGameCursor* cursor = GameCursorGet())
        cursor->m_bShown = 0;
    SDL_ShowCursor(SDL_DISABLE);
}

// Also runs on a restart and for a movie that could not be loaded, so it copes with a null movie,
// display or cursor.
void CTarvonProjector::StopPlayback()
{
    PellixReportMoviePlayed(m_movie.GetResRefStr().GetString());
    m_pSound->Stop();
    if (m_pMovie)
        m_pMovie->DropData();
    SetPointerDrawing(1);
    SetMoviePlaying(0);
    if (CGameCursor* cursor = GameCursorGet())
        cursor->m_bShown = 1;
}

void CTarvonProjector::OnDeactivate()
{
    StopPlayback();
    AnswerHost();
}

bool CTarvonProjector::PreFilterEvent(SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        // With the queue empty, OnRender ends the screen instead of starting another movie.
        m_queue.clear();
        m_bEndRequested = 1;
        return false;
    case SDL_KEYDOWN: {
        const SDL_Keycode key = event.key.keysym.sym;
        if (key == SDLK_RETURN || key == SDLK_ESCAPE || key == SDLK_SPACE) {
            m_bEndRequested = 1;
            return true;
        }
        return CTarvonEngine::PreFilterEvent(event);
    }
    case SDL_MOUSEBUTTONDOWN:
        // The press itself ends nothing; the release decides.
        return true;
    case SDL_MOUSEBUTTONUP:
        // A finger's release is the tap below; a real mouse's ends the movie.
        if (event.button.which != SDL_TOUCH_MOUSEID)
            m_bEndRequested = 1;
        return true;
    default:
        break;
    }
    if (event.type == kTapEvent) {
        m_bEndRequested = 1;
        return true;
    }
    return CTarvonEngine::PreFilterEvent(event);
}

void CTarvonProjector::OnLeftButtonUp(CPoint point)
{
    (void)point;
    m_bEndRequested = 1;
}

void CTarvonProjector::DrawCaptions(int width, int height)
{
    // Zero-filled with one byte to spare, so eight copied characters are still terminated.
    char lower[9] = {};
    // This is the name asked for, so captions follow it even when an override plays another
    // resource.
    const CString name = m_movie.GetResRefStr();
    for (int i = 0; i < 8 && name.GetString()[i]; ++i)
        lower[i] = char(std::tolower(static_cast<unsigned char>(name.GetString()[i])));
    SubtitleContext context;
    context.movie = lower;
    context.frame = m_pMovie->GetFrameCount();
    context.font = &m_font;
    context.area = CRect(0, 0, width, height);
    // Mode 2 sets the style byte to 1. The value is widened before the shift, as shifting a 32-bit
    // value by 32 is undefined.
    context.style = uint64_t(g_engineIdentity.engineMode == 2 ? 1 : 0) << 32;
    m_font.SetSecondColor(kSubtitleColor);
    // Movies without captions leave the table out.
    lua_State* L = PellixGetLua();
    if (!L)
        return;
    lua_getglobal(L, "movies");
    const bool table = lua_istable(L, -1);
    lua_pop(L, 1);
    if (table)
        ParseLuaTable("movies", &CTarvonProjector::DrawSubtitle, &context);
}

void CTarvonProjector::OnUpdate()
{
    if (!m_pMovie && !m_bDone)
        m_bDone = 1; // a queued movie that was missing: nothing to show
    if (m_pMovie) {
        CAppDisplay* display = ProjectorDisplay();
        for (int step = 0; step < kMaxDecodeSteps && !m_pMovie->IsFinished() && m_pMovie->IsParsed(); ++step) {
            if (!m_pMovie->DecodeNextFrame())
                continue;
            if (display)
                display->ResetDrawState();
            int w = 0, h = 0;
            m_pMovie->GetDisplaySize(&w, &h);
            const int W = display ? display->m_nVirtualWidth : 0;
            const int H = display ? display->m_nVirtualHeight : 0;
            // Fits the width first, then the height if the result is too tall. On a 1920 by 1080
            // display a 640 by 480 movie gives h2 = 1440, so w2 becomes 1080 * 1920 / 1440 = 1440
            // and h2 becomes 1080, with 240 left free on either side. The size checks also keep w
            // from dividing by zero.
            if (w > 0 && h > 0 && W > 0 && H > 0) {
                int h2 = h * W / w, w2 = W;
                if (h2 > H) {
                    w2 = H * W / h2;
                    h2 = H;
                }
                const int left = (W - w2) / 2, top = (H - h2) / 2;
                m_pMovie->SetRect(left, top, left + w2, top + h2);
            }
            m_pMovie->Render();
            // Drawn after the picture so that the text lies over it, and before Present so that
            // both appear together.
            if (g_pPellix && g_pPellix->m_bDisplaySubtitles)
                DrawCaptions(W, H);
            if (display)
                display->Present();
            PellixNoteMovieFramePresented();
            break;
        }
        // The cap limits how long one frame's delay can hold up the update.
        const int wait = std::min(m_pMovie->GetFrameDelay(), CResWebm::kMaxFrameDelayMs);
        if (wait > 0)
            PellixSleep(uint32_t(wait));
        // A movie without a stream to decode ends like a finished one.
        if ((m_pMovie->IsFinished() || !m_pMovie->IsParsed()) && !m_bDone)
            m_bEndRequested = 1;
    }
    if (m_bDone) {
        // Cleared before the switch, so the next activation does not end at once.
        m_bDone = 0;
        if (m_pPreviousEngine && m_pPreviousEngine != this)
            SelectEngine(m_pPreviousEngine);
    }
}

void CTarvonProjector::OnRender()
{
    if (m_bDone || !m_bEndRequested)
        return;
    m_bEndRequested = 0;
    if (!m_queue.empty()) {
        const CResRef next = m_queue.front();
        PlayMovie(next);
    } else {
        // Only noted here; the next OnUpdate makes the switch.
        m_bDone = 1;
    }
}
