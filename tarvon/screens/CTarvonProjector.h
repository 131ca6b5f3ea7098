#pragma once
// The movie screen: the resource name of the movie it plays, and the
// subtitles of movies played in menu items.

#include "pellix/base/CRect.h"
#include "pellix/base/CResRef.h"
#include "tarvon/screens/CTarvonEngine.h"

struct lua_State;
class CVidTextFont;

class CTarvonProjector : public CTarvonEngine {
public:
    static constexpr uint32_t kSubtitleColor = 0xFFCCCCCCu;
    static constexpr int kSubtitleInset = 32;

    // What a walk of the Lua table "movies" draws subtitles for.
    struct SubtitleContext {
        const char* movie = nullptr; // resource name, lower case
        int frame = 0;               // frames decoded so far
        CVidTextFont* font = nullptr;
        CRect area;
    };

    // One entry of "movies" ({name, first frame, last frame, string
    // reference, horizontal align, vertical align}, the value on top of the
    // Lua stack): when it names the movie and its frame range holds the
    // frame, its string is drawn in the area inset by 32. The walk's
    // callback, with a SubtitleContext as user data.
    static void DrawSubtitle(lua_State* L, void* context);

    CResRef m_movie;
    // Takes the movie to play. There is no movie player on this platform
    // yet: the name is kept and the screens stay as they are.
    void PlayMovie(const CResRef& movie) { m_movie = movie; }
};
