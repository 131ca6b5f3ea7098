#pragma once
// The movie screen: plays WebM movie resources full screen, letterboxed,
// with captions from the Lua table "movies", one after another from its
// queue, and returns to the screen that was active before when the last one
// ends or the player skips it. Also draws the captions of movies played in
// menu items.

#include "pellix/base/CRect.h"
#include "pellix/base/CResRef.h"
#include "pellix/text/CVidTextFont.h"
#include "pellix/warp/CKeyRepeatEntry.h"
#include "tarvon/screens/CTarvonEngine.h"

#include <deque>
#include <memory>

struct lua_State;
class CResWebm;
class CSound;

class CTarvonProjector : public CTarvonEngine {
public:
    static constexpr uint32_t kSubtitleColor = 0xFFCCCCCCu;
    static constexpr int kSubtitleInset = 32;
    static constexpr int kMovieType = 1023;
    static constexpr int kKeyCount = 2;

    CTarvonProjector();
    ~CTarvonProjector() override;

    // What a walk of the Lua table "movies" draws subtitles for.
    struct SubtitleContext {
        const char* movie = nullptr; // resource name, lower case
        int frame = 0;               // frames decoded so far
        CVidTextFont* font = nullptr;
        CRect area;
        uint64_t style = 0;          // the font's style byte (bits 32-39)
    };

    // One entry of "movies" ({name, first frame, last frame, string
    // reference, horizontal align, vertical align}, the value on top of the
    // Lua stack): when it names the movie and its frame range holds the
    // frame, its string is drawn in the area inset by 32. The walk's
    // callback, with a SubtitleContext as user data.
    static void DrawSubtitle(lua_State* L, void* context);

    // Starts a movie at once, dropping anything queued; nothing but a
    // presented frame with movies disabled or an empty name.
    void PlayMovie(const CResRef& movie);
    // Plays the movie after the current one (and the ones queued before).
    void QueueMovie(const CResRef& movie);
    // The movie asked for, played through its sound override when the
    // movie-sound table names one, recorded as seen, on this screen.
    void StartMovie(const CResRef& movie);

    // A client in a session answers the host ('S','1') once per movie it
    // was asked to play, when that play (with its queue) has ended.
    void AnswerHost();
    // A movie the host asked this machine to play (its shared movie, the
    // rest's movie): a client answers when it ends, or at once when nothing
    // plays ("Disable Movies", no such movie), as the host waits for it.
    void PlayMovieAnsweringHost(const CResRef& movie);

    void OnActivate() override;
    void OnDeactivate() override;
    bool PreFilterEvent(SDL_Event& event) override;
    bool HitTestLeftButton() override { return true; }
    void OnLeftButtonUp(CPoint point) override;
    void OnKeyUp(int32_t count) override { (void)count; }
    void OnUpdate() override;
    void OnRender() override;
    bool PlaysOwnMusic() const override { return true; }
    int32_t GetKeyRepeatCount() override { return kKeyCount; }
    CKeyRepeatEntry* GetKeyRepeatEntries() override { return m_keys; }
    uint32_t* GetKeyBuffer() override { return m_keyBuffer; }

    // The name asked for (before any override): the current movie.
    CResRef m_movie;
    std::deque<CResRef> m_queue;
    CResWebm* m_pMovie = nullptr;
    std::unique_ptr<CSound> m_pSound;
    CVidTextFont m_font;
    int32_t m_bEndRequested = 0;
    uint8_t m_bDone = 0;
    uint8_t m_bHostAnswerOwed = 0;
    // Decode steps one update may take before it gives the frame up: a
    // movie whose packets yield no picture cannot hold the update.
    static constexpr int kMaxDecodeSteps = 256;

private:
    // Notes the answer owed by a client in a session.
    void OweHostAnswer();
    // What leaving the screen undoes, without the answer to the host (a
    // restart on the next movie is not an end).
    void StopPlayback();
    // A movie that cannot be shown: out of the screen when it was never
    // in, else ended by the next update.
    void EndWithoutMovie();
    void DrawCaptions(int width, int height);

    CKeyRepeatEntry m_keys[kKeyCount];
    uint32_t m_keyBuffer[kKeyCount] = {};
};
