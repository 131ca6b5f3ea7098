// The movies list: the seen movies (settings section "MOVIES") that can
// still be played and have a described MoviDesc row, in the row order; play,
// the credits and the way back to the options.

#include "pellix/app/EngineIdentity.h"
#include "tarvon/screens/CScreenChapter.h"
#include "tarvon/screens/CScreenMovies.h"
#include "tarvon/screens/CScreenOptions.h"
#include "tests/tarvon/screens/StartScreensFixture.h"
#include "tools/datakit/WebmWriter.h"

#include <SDL.h>

namespace {

// Builds a movie table in which each row but the good ones fails one condition, then checks which
// movies the screen lists. The files go in before the application starts and the seen marks after
// it, but both before the screen is selected, because the list is made when the screen opens and
// dropped when it is left. Play, credits and Done are called through Lua as the menu would call
// them, and the results show in the projector's movie or the active screen.
class CScreenMoviesTest : public StartScreensTest {
protected:
    void AddFiles() override
    {
        using datakit::TwoDAWriter;
        // Texts: 40 "#40", 41 empty, 43 "#43", 44 "#44", 45 "#45".
        Override("MOVIDESC.2DA", TwoDAWriter()
                                     .Columns({"DESCRIPTION"})
                                     .Row("ENDING", {"43"})
                                     .Row("STALE", {"40"})
                                     .Row("LOGO", {"40"})
                                     .Row("EMPTY", {"41"})
                                     .Row("GONE", {"40"})
                                     .Row("SPOKEN", {"44"})
                                     .Row("CLIP", {"45"})
                                     .Build());
        // SPOKEN has no movie file under its own name; this override row is what makes it
        // playable.
        Override("MVESND.2DA", TwoDAWriter().Columns({"OVERRIDE"}).Row("SPOKEN", {"spoken"}).Build());
        // An empty EBML element is the whole file. It is enough for a movie to count as present,
        // and no picture is decoded from it.
        const std::string movie = datakit::EbmlElement(0x1A45DFA3, "");
        for (const char* name : {"ENDING", "STALE", "LOGO", "EMPTY", "NODESC"})
            Override(std::string(name) + ".WBM", movie);
        m_install.WriteFile("movies/clip.mp4", "mp4");
        Override("25ECRED.2DA", TwoDAWriter().Columns({"0"}).Row("DEFAULT", {"1"}).Build());
    }
    void SetUp() override
    {
        StartScreensTest::SetUp();
        // These marks are in a different order from the table's rows, so the listed order can only
        // come from the table. The lower-case "clip" still matches row CLIP, which gives the
        // listed spelling.
        for (const char* name : {"LOGO", "ENDING", "EMPTY", "GONE", "SPOKEN", "NODESC", "clip"})
            WritePrivateProfileString("MOVIES", name, "1");
        WritePrivateProfileString("MOVIES", "STALE", "0");
        m_movies = m_app->m_pScreenMovies;
    }
    void Press(SDL_Keycode key)
    {
        // The press and the release are pumped one at a time, so the screen handles the first
        // before the second is queued.
        for (uint32_t type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event event;
            SDL_zero(event);
            event.type = type;
            event.key.keysym.sym = key;
            ASSERT_EQ(SDL_PushEvent(&event), 1);
            m_app->PumpEvents();
        }
    }
    std::string Listed() const
    {
        // LuaText takes an expression, so the loop is wrapped in a function that is called at
        // once. It yields "code=description " for each entry.
        return LuaText("(function() local s = '' for i, e in ipairs(list_GUIMOVIE_0_0) do "
                       "s = s .. e.movieCode .. '=' .. e.description .. ' ' end return s end)()");
    }

    CScreenMovies* m_movies = nullptr;
};

TEST_F(CScreenMoviesTest, SeenPlayableDescribedMoviesAreListedInRowOrder)
{
    m_app->SelectEngine(m_movies);
    EXPECT_TRUE(uiIsMenuOnStack(CScreenMovies::kMenu));
    // Not STALE (value 0), EMPTY (no text), GONE (cannot be played) or
    // NODESC (no row); SPOKEN through its override, CLIP as an mp4 file.
    EXPECT_EQ(Listed(), "ENDING=#43 LOGO=#40 SPOKEN=#44 CLIP=#45 ");

    // Unlike the seen marks, a selection has to match the case of the listed code; otherwise
    // nothing is selected and play stays disabled.
    Lua("moviesScreen:OnMovieItemSelect('logo')");
    EXPECT_EQ(LuaText("moviesScreen:IsPlayButtonClickable()"), "false") << "an exact match only";
    Lua("moviesScreen:OnMovieItemSelect('LOGO')");
    EXPECT_EQ(LuaText("moviesScreen:IsPlayButtonClickable()"), "true");
    Lua("moviesScreen:OnPlayButtonClick()");
    EXPECT_EQ(m_app->m_pProjector->m_movie, CResRef("LOGO"));

    m_app->SelectEngine(m_app->m_pScreenOptions);
    EXPECT_FALSE(uiIsMenuOnStack(CScreenMovies::kMenu));
    EXPECT_EQ(m_movies->m_pSeenList, nullptr);
}

TEST_F(CScreenMoviesTest, CreditsPlayTheMovieOrTheTextScreenOfTheExpansion)
{
    m_app->SelectEngine(m_movies);
    Lua("moviesScreen:OnCreditsButtonClick()");
    EXPECT_EQ(m_app->m_pProjector->m_movie, CResRef("ENDCRDIT"));
    EXPECT_TRUE(Active(m_movies));

    // The same button now leaves the movies screen: with this flag set, the chapter screen shows
    // the credits as text.
    m_game->m_bMissionPack25 = 1;
    Lua("moviesScreen:OnCreditsButtonClick()");
    EXPECT_TRUE(Active(m_app->m_pScreenChapter));
    EXPECT_EQ(m_app->m_pScreenChapter->m_nEngineState, 4) << "the plain end credits";
}

TEST_F(CScreenMoviesTest, DoneReturnAndEscapeGoBackToTheStartScreensOptions)
{
    // SDLK_UNKNOWN is no key press here but stands for the Done button, so that all three ways out
    // share the checks.
    for (const SDL_Keycode key : {SDLK_RETURN, SDLK_ESCAPE, SDLK_UNKNOWN}) {
        SCOPED_TRACE(int(key));
        // Cleared first, so that the 1 found afterwards must have been set on the way out of the
        // movies screen.
        m_app->m_pScreenOptions->m_bOpenedFromStart = 0;
        m_app->SelectEngine(m_movies);
        if (key == SDLK_UNKNOWN)
            Lua("moviesScreen:OnDoneButtonClick()");
        else
            Press(key);
        EXPECT_TRUE(Active(m_app->m_pScreenOptions));
        EXPECT_EQ(m_app->m_pScreenOptions->m_bOpenedFromStart, 1);
    }
}

} // namespace
