// Movies on the movie screen inside the running application: what a movie
// name plays (with its sound override), what is recorded as seen, how the
// frame is letterboxed, which input ends it, the queue, and the way back to
// the screen that was active before.
#include "tests/tarvon/screens/WorldScreenFixture.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/base/PellixClock.h"
#include "pellix/lua/LuaState.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/bindings/TarvonLUA.h"
#include "pellix/movie/CResWebm.h"
#include "pellix/resman/ResTable.h"
#include "pellix/settings/PellixSettings.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/screens/CTarvonProjector.h"
#include "tests/support/AppTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/SessionByHand.h"
#include "tools/datakit/RiffWriter.h"
#include "tools/datakit/SoundFiles.h"
#include "tools/datakit/TwoDAWriter.h"
#include "tools/datakit/WebmWriter.h"

namespace {

// Runs the movie screen inside the application fixture on clips generated on the spot, so no
// shipped movie is needed. A test starts a movie with PlayMovie, then drives OnUpdate and OnRender
// by hand in place of the main loop; updates bring the frames forward, and a requested end is
// acted on in OnRender. The outcome is read mostly from which engine is active: the projector
// while a movie runs, m_world once it has handed back. Tests that play several movies usually
// drain each one with RunToEnd, so that the next starts from m_world.
std::string Clip(int width, int height, int frames)
{
    TempDir dir;
    datakit::WebmClipSpec spec;
    spec.width = width;
    spec.height = height;
    spec.frames = frames;
    return datakit::WebmMakeClip(spec, dir.Path());
}

// Holds the clips, a replacement display and the pointer to the application's own projector. The
// projector is not created here, so its state carries over from one movie to the next within a
// test.
class CTarvonProjectorPlayTest : public CScreenWorldTest {
protected:
    void AddFiles() override
    {
        // The sizes matter to the letterbox test: 64x48 is 4:3 and 128x72 is 16:9. Four frames are
        // enough to catch a movie in the middle and still end it quickly.
        const std::string four = Clip(64, 48, 4), wide = Clip(128, 72, 4);
        ASSERT_FALSE(four.empty());
        ASSERT_FALSE(wide.empty());
        // The same bytes go under four names, so any difference in what is recorded as seen comes
        // from the name alone.
        for (const char* name : {"FOUR", "QELOGO", "ENDCRDIT", "CREDITS"})
            Override(std::string(name) + ".WBM", four);
        Override("WIDE.WBM", wide);
        // Two frames a second apart with half a minute of sound spread over
        // them: hundreds of sound packets lie between the two pictures.
        TempDir dir;
        datakit::WebmClipSpec talk;
        talk.frames = 2;
        talk.fps = 1;
        talk.channels = 1;
        // 22050 * 30 samples at 22050 per second make the 30 seconds, although two frames at 1 fps
        // cover only about two.
        talk.pcm = datakit::Sine(22050 * 30, 1, 22050, 330.0, 8000);
        const std::string talking = datakit::WebmMakeClip(talk, dir.Path());
        ASSERT_FALSE(talking.empty());
        Override("TALK.WBM", talking);
        Override("ALIASSND.WAV", datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)},
                                                         {"data", std::string(4410, '\0')}}));
        // The row maps the name ALIAS to another movie and to a wave. The override is in lower
        // case while the tests expect WIDE as the playing name, so the lookup must not depend on
        // case.
        Override("MVESND.2DA", datakit::TwoDAWriter()
                                   .Columns({"OVERRIDE", "SOUND_OVERRIDE"})
                                   .Row("ALIAS", {"wide", "ALIASSND"})
                                   .Build());
    }
    void SetUp() override
    {
        // The base set-up has to come first: m_app and m_world are used right after it.
        CScreenWorldTest::SetUp();
        m_projector = m_app->m_pProjector;
        auto* display = new FakeDisplay;
        // The old display is deleted before its pointer is replaced, and the application then
        // holds the fake one, whose virtual size Screen() changes.
        delete m_app->m_pDisplay;
        m_app->m_pDisplay = display;
        // This is the engine a finished movie must return to, so it has to be active before the
        // first PlayMovie.
        m_app->m_pActiveEngine = m_world;
    }
    // Only the presence of the key under MOVIES counts; its value is not looked at.
    bool Seen(const char* name) { return GetPrivateProfileValue("MOVIES", name) != nullptr; }
    // Updates and renders until the movie screen has handed back.
    int RunToEnd()
    {
        // The limit of 100 turns a movie that never ends into a failed check instead of a hang. A
        // result of 0 means the projector was not active to begin with, and 100 means the limit
        // was reached.
        int frames = 0;
        while (m_app->GetActiveEngine() == m_projector && frames < 100) {
            m_projector->OnUpdate();
            m_projector->OnRender();
            ++frames;
        }
        return frames;
    }
    void Screen(int width, int height)
    {
        m_app->m_pDisplay->m_nVirtualWidth = width;
        m_app->m_pDisplay->m_nVirtualHeight = height;
    }
    CTarvonProjector* m_projector = nullptr;
};

TEST_F(CTarvonProjectorPlayTest, WhatANamePlaysAndWhatIsRecordedAsSeen)
{
    struct Case {
        const char* name;
        bool disabled;
        // The name of the resource that really plays, which differs from the requested one when an
        // override applies: ALIAS plays WIDE.
        const char* plays;      // nullptr: the movie screen is not selected
        // A movie is recorded under the name asked for, so ALIAS is seen and WIDE is not. QELOGO
        // marks VASTLOGO as well, while the two credits movies play without leaving a record.
        // Disabled or absent movies leave none either.
        std::vector<const char*> seen, unseen;
    };
    const Case cases[] = {
        {"", false, nullptr, {}, {}},
        {"FOUR", true, nullptr, {}, {"FOUR"}},
        {"FOUR", false, "FOUR", {"FOUR"}, {}},
        {"ALIAS", false, "WIDE", {"ALIAS"}, {"WIDE"}},
        {"QELOGO", false, "QELOGO", {"QELOGO", "VASTLOGO"}, {}},
        {"ENDCRDIT", false, "ENDCRDIT", {}, {"ENDCRDIT"}},
        {"CREDITS", false, "CREDITS", {}, {"CREDITS"}},
        {"NOSUCH", false, nullptr, {}, {"NOSUCH"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every key used by the table is cleared first, otherwise FOUR seen in one case would
        // spoil the unseen check of another.
        for (const char* key : {"FOUR", "WIDE", "ALIAS", "QELOGO", "VASTLOGO", "ENDCRDIT", "CREDITS", "NOSUCH"})
            WritePrivateProfileString("MOVIES", key, nullptr);
        m_app->m_pActiveEngine = m_world;
        m_app->m_appOptions.m_bDisableMovies = c.disabled ? 1 : 0;
        m_projector->PlayMovie(CResRef(c.name));
        if (!c.plays) {
            EXPECT_EQ(m_app->GetActiveEngine(), m_world) << "the caller's screen stays";
            EXPECT_EQ(m_app->m_bSuppressPresent, 0);
        } else {
            EXPECT_EQ(m_app->GetActiveEngine(), m_projector);
            ASSERT_NE(m_projector->m_pMovie, nullptr);
            EXPECT_STREQ(m_projector->m_pMovie->m_pName, c.plays);
            EXPECT_EQ(m_projector->m_movie, CResRef(c.name)) << "the name asked for is the current one";
            EXPECT_EQ(m_app->m_bSuppressPresent, 1) << "the movie screen presents its own frames";
        }
        for (const char* key : c.seen)
            EXPECT_TRUE(Seen(key)) << key;
        for (const char* key : c.unseen)
            EXPECT_FALSE(Seen(key)) << key;
        if (c.plays) {
            EXPECT_GT(RunToEnd(), 0);
        }
        // Holds for both kinds of case: a movie that played has handed back, and one that was
        // refused never took over. Present suppression must be off again in either case, or the
        // caller's screen would stay without its own frames.
        EXPECT_EQ(m_app->GetActiveEngine(), m_world);
        EXPECT_EQ(m_app->m_bSuppressPresent, 0);
    }
    m_app->m_appOptions.m_bDisableMovies = 0;
    // The override's wave plays beside the movie on channel 0.
    m_projector->PlayMovie(CResRef("ALIAS"));
    EXPECT_EQ(m_projector->m_pSound->GetResRef(), CResRef("ALIASSND"));
    EXPECT_EQ(m_projector->m_pSound->GetChannel(), 0);
    // Starts while ALIAS is still current, so this also shows that the earlier override's wave
    // does not linger.
    m_projector->PlayMovie(CResRef("FOUR"));
    EXPECT_EQ(m_projector->m_pSound->GetResRef(), CResRef()) << "a movie without override has no sound of its own";
}

TEST_F(CTarvonProjectorPlayTest, TheFrameIsLetterboxedIntoTheScreen)
{
    struct Case {
        const char* movie;
        int width, height;
        // The expected rectangle keeps the movie's shape. FOUR on 1280x720 is 720 * 4 / 3 = 960
        // wide, leaving (1280 - 960) / 2 = 160 on each side, hence 160 to 1120. WIDE on 1024x768
        // is 1024 * 9 / 16 = 576 high, leaving 96 above and below, hence 96 to 672.
        int left, top, right, bottom;
    };
    // 4:3 on a wide screen: bars left and right; wide on a 4:3 screen: bars
    // above and below.
    const Case cases[] = {
        {"FOUR", 1280, 720, 160, 0, 1120, 720},
        {"WIDE", 1024, 768, 0, 96, 1024, 672},
        {"FOUR", 1024, 768, 0, 0, 1024, 768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.movie) + " " + std::to_string(c.width));
        // The size is set before the movie starts, so that its first frame is already laid out for
        // this screen.
        Screen(c.width, c.height);
        m_projector->PlayMovie(CResRef(c.movie));
        m_projector->OnUpdate();
        ASSERT_GT(m_projector->m_pMovie->GetFrameCount(), 0);
        int left = -1, top = -1, right = -1, bottom = -1;
        m_projector->m_pMovie->GetRect(&left, &top, &right, &bottom);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(top, c.top);
        EXPECT_EQ(right, c.right);
        EXPECT_EQ(bottom, c.bottom);
        RunToEnd();
    }
}

TEST_F(CTarvonProjectorPlayTest, ReturnEscapeSpaceAndAClickEndAMovieOtherKeysDoNot)
{
    struct Case {
        uint32_t type;
        SDL_Keycode key;
        // Tells a real mouse from the mouse events SDL makes out of touches, which carry
        // SDL_TOUCH_MOUSEID and must not end the movie.
        uint32_t which;
        bool ends;
    };
    const Case cases[] = {
        {SDL_KEYDOWN, SDLK_RETURN, 0, true},
        {SDL_KEYDOWN, SDLK_ESCAPE, 0, true},
        {SDL_KEYDOWN, SDLK_SPACE, 0, true},
        {SDL_KEYDOWN, SDLK_a, 0, false},
        {SDL_MOUSEBUTTONUP, 0, 0, true},
        {SDL_MOUSEBUTTONUP, 0, SDL_TOUCH_MOUSEID, false},
        {SDL_MOUSEBUTTONDOWN, 0, 0, false},
        {0x805, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.key));
        m_projector->PlayMovie(CResRef("FOUR"));
        SDL_Event event;
        SDL_zero(event);
        event.type = c.type;
        // SDL_Event is a union, so only the member that belongs to the type is filled; writing
        // both would let one overwrite the other.
        if (c.type == SDL_KEYDOWN)
            event.key.keysym.sym = c.key;
        else
            event.button.which = c.which;
        m_projector->PreFilterEvent(event);
        // The render acts on an end requested by the event. Without one, a single render and
        // update leave the four-frame clip still playing, so the active engine tells the two
        // apart.
        m_projector->OnRender();
        m_projector->OnUpdate();
        EXPECT_EQ(m_app->GetActiveEngine() == m_world, c.ends);
        RunToEnd();
    }
}

TEST_F(CTarvonProjectorPlayTest, AQueuedMovieFollowsAndANewMovieDropsTheQueue)
{
    m_projector->PlayMovie(CResRef("FOUR"));
    m_projector->QueueMovie(CResRef("WIDE"));
    // Requests the end directly, without playing FOUR through. The next render must then take WIDE
    // from the queue instead of returning to m_world.
    m_projector->m_bEndRequested = 1;
    m_projector->OnRender();
    EXPECT_EQ(m_app->GetActiveEngine(), m_projector);
    EXPECT_STREQ(m_projector->m_pMovie->m_pName, "WIDE");
    EXPECT_TRUE(m_projector->m_queue.empty());
    RunToEnd();
    EXPECT_EQ(m_app->GetActiveEngine(), m_world);

    // A second movie while one plays restarts the screen on it.
    m_projector->PlayMovie(CResRef("FOUR"));
    m_projector->QueueMovie(CResRef("WIDE"));
    // Moves FOUR on first, so that the frame count of 0 below belongs to a fresh start.
    m_projector->OnUpdate();
    m_projector->PlayMovie(CResRef("QELOGO"));
    EXPECT_TRUE(m_projector->m_queue.empty());
    EXPECT_STREQ(m_projector->m_pMovie->m_pName, "QELOGO");
    EXPECT_EQ(m_projector->m_pMovie->GetFrameCount(), 0) << "from its start";
    // The projector was itself active at the second PlayMovie. Had it stored that as the previous
    // engine, the movie would end by returning to itself and never reach m_world.
    EXPECT_EQ(m_projector->m_pPreviousEngine, m_world);
    RunToEnd();
    EXPECT_EQ(m_app->GetActiveEngine(), m_world);

    // A movie left looping by another user of the resource still ends.
    auto* four = static_cast<CResWebm*>(dimmGetRes(CResRef("FOUR"), CTarvonProjector::kMovieType, 0));
    ASSERT_NE(four, nullptr);
    // The flag is set on the resource from outside the projector. If playback kept to it, RunToEnd
    // would stop at its limit of 100.
    four->SetLooping(true);
    m_projector->PlayMovie(CResRef("FOUR"));
    EXPECT_LT(RunToEnd(), 100);
    EXPECT_EQ(m_app->GetActiveEngine(), m_world);
}

// The answer goes once, when the movie has ended and the screen handed
// back: not as it starts, not while it plays.
TEST_F(CTarvonProjectorPlayTest, AClientTellsTheHostWhenItsMovieEnds)
{
    CNetwork& network = m_app->m_network;
    network.m_nSessionState = 1;
    SetSessionSlot(network, 0, 1, "Host");
    SetSessionSlot(network, 1, 2, "Guest");
    // Slot 0 is the host and slot 1 the local player, which makes this machine the client that
    // owes the answer.
    SetLocalSlot(network, 1);
    // Drops whatever was sent during set-up, because the count below runs over the entire list of
    // sent packets.
    network.ClearSentPackets();
    auto answers = [&] {
        int signals = 0;
        const CPtrList& packets = network.GetSentPackets();
        for (POSITION position = packets.GetHeadPosition(); position;) {
            auto* packet = static_cast<const CNetwork::CPacket*>(packets.GetNext(position));
            const std::string bytes(reinterpret_cast<const char*>(packet->m_pData), packet->m_nLength);
            // The size is tested first because size() - 2 is unsigned and would wrap around on a
            // shorter packet.
            if (packet->m_major == 'S' && packet->m_minor == 'S' && bytes.size() >= 2
                && bytes.compare(bytes.size() - 2, 2, "S1") == 0)
                ++signals;
        }
        return signals;
    };
    m_projector->PlayMovie(CResRef("FOUR"));
    ASSERT_EQ(m_app->GetActiveEngine(), m_projector);
    EXPECT_EQ(answers(), 0) << "not as it starts";
    for (int frame = 0; frame < 2; ++frame) {
        m_projector->OnUpdate();
        m_projector->OnRender();
    }
    ASSERT_EQ(m_app->GetActiveEngine(), m_projector) << "four frames: still playing";
    EXPECT_EQ(answers(), 0) << "not while it plays";
    RunToEnd();
    EXPECT_EQ(m_app->GetActiveEngine(), m_world);
    EXPECT_EQ(answers(), 1) << "once, at the end";
    network.m_nSessionState = 0;
}

TEST_F(CTarvonProjectorPlayTest, TheMenusPlayAMovieThroughTheProjectorGlobal)
{
    // The bindings have to be opened before the chunk runs, since it reaches the movie screen
    // through the Lua global projector.
    OpenTarvonLUABindings(PellixGetLua());
    ASSERT_TRUE(LuaRunChunk(PellixGetLua(), "projector:PlayMovie('WIDE')", "test"));
    EXPECT_EQ(m_app->GetActiveEngine(), m_projector);
    EXPECT_STREQ(m_projector->m_pMovie->m_pName, "WIDE");
    RunToEnd();
    EXPECT_EQ(m_app->GetActiveEngine(), m_world);
}

// One update reads at most its cap of packets: a picture with more sound
// packets before it than that waits for a later update instead of holding
// this one, and the movie still plays to its end.
TEST_F(CTarvonProjectorPlayTest, AnUpdateReadsNoMoreThanItsCapOfPackets)
{
    m_projector->PlayMovie(CResRef("TALK"));
    ASSERT_EQ(m_app->GetActiveEngine(), m_projector);
    CResWebm* movie = m_projector->m_pMovie;
    m_projector->OnUpdate();
    ASSERT_EQ(movie->GetFrameCount(), 1);
    m_projector->OnUpdate();
    EXPECT_EQ(movie->GetFrameCount(), 1) << "the second picture lies beyond the cap";
    // Running into the cap must not be mistaken for the end of the stream, which would cut the
    // movie off before its second picture.
    EXPECT_FALSE(movie->IsFinished());
    EXPECT_EQ(m_projector->m_bEndRequested, 0);
    int updates = 0;
    // Each further update reads on from where the last one stopped. The limit of 10 keeps a
    // stalled reader from looping forever.
    while (movie->GetFrameCount() < 2 && updates < 10) {
        m_projector->OnUpdate();
        ++updates;
    }
    EXPECT_EQ(movie->GetFrameCount(), 2);
    EXPECT_LT(RunToEnd(), 100);
    EXPECT_EQ(m_app->GetActiveEngine(), m_world);
}

} // namespace
