// The chapter screen inside the running application: the chapter number a
// card shows, the kinds of text screen and their backgrounds, the epilogue
// pictures over the updates, where done leads, and the session's wait for
// every player.
#include "tests/tarvon/screens/WorldScreenFixture.h"

#include "pellix/lua/LuaState.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/bindings/TarvonLUA.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameVariables.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/screens/CScreenChapter.h"
#include "tarvon/screens/CScreenMovies.h"
#include "tarvon/charscreens/CScreenStore.h"
#include "tests/support/LogCapture.h"
#include "tarvon/ui/MenuInputInternal.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "pellix/sound/musSequencer.h"
#include "pellix/app/EngineIdentity.h"
#include "tests/support/FakeAL.h"
#include "tests/support/LoopbackAudio.h"
#include "tools/datakit/AcmWriter.h"
#include "tools/datakit/SoundFiles.h"
#include "tools/datakit/RiffWriter.h"
#include "tools/datakit/TlkWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <lua.hpp>

namespace {

// A chapter table: paragraphs 1..3 by string reference, a song and two
// pictures; its default value names the text's background.
std::string ChapterTable(const std::string& defaultValue, bool pictures, bool song = true)
{
    // The writer's default value doubles as data here, because the screen takes the background
    // from it. "4" or "9" gives a numbered background, a plain name gives a mosaic, and a leading
    // '*' gives an epilogue picture.
    datakit::TwoDAWriter table(defaultValue);
    table.Columns({"0", "1", "2"})
        .Row("SWITCH", {"DEFAULT", "DEFAULT", "DEFAULT"})
        .Row("DEFAULT", {"1", "2", "3"});
    // Without this row the table brings no song of its own. The music tests rely on that to hear
    // just the songs chosen by state and engine mode.
    if (song)
        table.Row("SONG", {"7", "****", "****"});
    // The third cell repeats the table's default value and adds no picture: the epilogue test
    // counts two images from this row.
    if (pictures)
        table.Row("BMP", {"PICONE", "PICTWO", defaultValue});
    return table.Build();
}

// Adds chapter tables, stub menus and a small string table to the world screen's fixture.
// Backgrounds and texts are checked through Lua globals and the menu stack, so no pixels need to
// be read.
class CScreenChapterTest : public CScreenWorldTest {
protected:
    void AddFiles() override
    {
        // Each default value leads to a different background. EMPTY has neither a SWITCH nor a
        // DEFAULT row, so it yields no paragraphs and its screen is refused.
        Override("CHPTXT1.2DA", ChapterTable("4", false));
        Override("25ECRED.2DA", ChapterTable("9", false));
        Override("OTHER.2DA", ChapterTable("2", false));
        Override("MOSAIC.2DA", ChapterTable("DREAMBG", false));
        // The content is just 64 zero bytes. The tests check the background's name and number as
        // they reach the menus, not a decoded picture.
        Override("DREAMBG.MOS", std::string(64, '\0'));
        Override("EPILOG.2DA", ChapterTable("*EPIMAIN", true));
        Override("BARESTAR.2DA", ChapterTable("*", false));
        Override("DRMTXT1.2DA", ChapterTable("5", false));
        Override("EMPTY.2DA", datakit::TwoDAWriter("3").Columns({"A"}).Row("X", {"1"}).Build());
    }
    // The base fixture goes first because the application must exist before its chapter screen,
    // Lua state and string table can be used. The bindings, menus and strings follow, before a
    // test loads any text.
    void SetUp() override
    {
        CScreenWorldTest::SetUp();
        m_chapter = m_app->m_pScreenChapter;
        OpenTarvonLUABindings(PellixGetLua());
        datakit::MenuTextWriter w;
        // Each menu has a single label, enough to be pushed and found on the stack. A menu the
        // chapter code opens in these tests has to be defined here under the same name.
        for (const char* name : {"CHAPTER", "EPILOGUE", "CHAPTER_WAITING_FOR_PROVIDER", "WORLD_DEATH"})
            w.Open("menu").Line(std::string("name '") + name + "'").Open("label").Line("area 0 0 10 10").Close().Close();
        uiLoadMenuText(w.Str().data(), int(w.Str().size()));
        // Replaces the menus' own background function with one that records its argument, so a
        // test can read the number the screen chose from the global chosenBackground.
        ASSERT_TRUE(LuaRunChunk(PellixGetLua(), "function setChapterBackground(n) chosenBackground = n end", "test"));
        // Entries are numbered from 0, so references 1, 2 and 3 of ChapterTable's DEFAULT row are
        // "Title", "First part" and "Second part". Entry 0 is blank. Reordering the list changes
        // the text each paragraph shows.
        const std::string tlk = datakit::WriteTlk({{1, "", 0, 0, ""},
                                                   {1, "", 0, 0, "Title"},
                                                   {1, "", 0, 0, "First part"},
                                                   {1, "", 0, 0, "Second part"}});
        ASSERT_TRUE(m_app->m_stringTable.OpenData(0, std::vector<uint8_t>(tlk.begin(), tlk.end())));
        // Sets the world as the active engine by plain assignment, without going through
        // SelectEngine. Tests then start from the screen that a text normally returns to.
        m_app->m_pActiveEngine = m_world;
    }
    // Several tests open a session and leave it open, so the state goes back to 0 while the
    // application still exists, before the base fixture tears it down.
    void TearDown() override
    {
        m_app->m_network.m_nSessionState = 0;
        CScreenWorldTest::TearDown();
    }
    CScreenChapter* m_chapter = nullptr;
};

TEST_F(CScreenChapterTest, AChapterCardShowsItsClampedChapterAndItsParagraphs)
{
    // The stored value of CHAPTER and the chapter expected from it: 40 comes down to 31, -2 comes
    // up to 0, and 5 lies within the range and stays as it is.
    const std::pair<int, int> cases[] = {{40, 31}, {-2, 0}, {5, 5}};
    for (auto [stored, shown] : cases) {
        SCOPED_TRACE(stored);
        GameSetGlobal("CHAPTER", stored);
        // Clears the number recorded by the case before, so the check below passes only if this
        // load calls setChapterBackground itself.
        uiSetGlobalNil("chosenBackground");
        EXPECT_TRUE(m_chapter->LoadChapterText("CHPTXT1"));
        EXPECT_EQ(m_chapter->m_nChapter, shown);
        EXPECT_EQ(m_chapter->GetEngineState(), CScreenChapter::kStateChapter);
        EXPECT_EQ(uiGlobalInt("chosenBackground"), shown);
        EXPECT_TRUE(uiIsMenuOnStack("CHAPTER"));
        // Takes the menu off again; otherwise the next case would find this one on the stack and
        // pass without opening its own.
        uiPopMenu("CHAPTER");
    }
    // The first entry names the text; the others scroll.
    EXPECT_EQ(uiGlobalText("text_CHAPTERSCROLL"), "First part\n\nSecond part");
    // The song is the first cell of the table's SONG row. Narration starts at index 1 because
    // paragraph 0 is the title, which is not part of the scrolling text.
    EXPECT_EQ(m_chapter->m_nSong, 7);
    EXPECT_EQ(m_chapter->m_nNarrationIndex, 1);
}

// Engine mode 2 gives the card a title from the string table, the
// chapter's number filled in (the prologue's own for chapter 0). Strings
// come from mods: quotes and brackets in one reach the menus as they are
// and never run as Lua.
TEST_F(CScreenChapterTest, TheTitleOfEngineMode2IsSetAsAValue)
{
    // The highest index used is 16202, so the table needs 16203 entries. The others stay blank,
    // which leaves the card's first and third paragraphs without text in this test.
    std::vector<datakit::TlkEntry> entries(16203, datakit::TlkEntry{1, "", 0, 0, ""});
    entries[2] = {1, "", 0, 0, "First part"};
    // If pasted into a single-quoted Lua string, the quote after "here" would end the literal and
    // the assignment to injected would run. The token in angle brackets must still become the
    // chapter's number.
    entries[15873] = {5, "", 0, 0, "Chapter <CurrentChapter>: it's \"here\"'; injected = 1; x = '"};
    // Covers the other ways of quoting: "]]" would close a long-bracket string, "--[[" would
    // comment out what follows, and the final backslash would escape a closing quote.
    entries[16202] = {1, "", 0, 0, "Prologue ]] injected = 2 --[[ \\"};
    const std::string tlk = datakit::WriteTlk(entries);
    ASSERT_TRUE(m_app->m_stringTable.OpenData(0, std::vector<uint8_t>(tlk.begin(), tlk.end())));
    struct Case {
        int mode;
        int chapter;
        const char* title;
    };
    // Mode 2 with chapter 3 takes entry 15873 and fills in the 3; chapter 0 takes entry 16202.
    // Mode 0 sets no title, so the marker text written before the load has to survive.
    const Case cases[] = {
        {2, 3, "Chapter 3: it's \"here\"'; injected = 1; x = '"},
        {2, 0, "Prologue ]] injected = 2 --[[ \\"},
        {0, 3, "UNTOUCHED"},
    };
    lua_State* L = PellixGetLua();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.chapter));
        g_engineIdentity.engineMode = c.mode;
        GameSetGlobal("CHAPTER", c.chapter);
        // A known text before each load tells "no title set" apart from a title left over from the
        // case before.
        uiSetGlobalText("text_CHAPTERSCROLL_title", "UNTOUCHED");
        m_chapter->LoadChapterText("CHPTXT1");
        EXPECT_EQ(uiGlobalText("text_CHAPTERSCROLL_title"), c.title);
        // Both titles assign to the same global, 1 in one and 2 in the other, so a single nil
        // check covers them. The pop keeps the Lua stack level from case to case.
        lua_getglobal(L, "injected");
        EXPECT_TRUE(lua_isnil(L, -1)) << "a title ran as Lua";
        lua_pop(L, 1);
        uiPopMenu("CHAPTER");
    }
}

// Runs each kind of table through the text or dream entry point and checks the state, the table
// name kept, the background number and the menu opened.
TEST_F(CScreenChapterTest, TextScreensByNameTheirStateAndBackground)
{
    struct Case {
        const char* name;
        bool dream;
        bool shown;
        int32_t state;
        const char* table;
        // A numeric default n gives 50 + n: "9" gives 59, "2" gives 52 and "5" gives 55. A
        // mosaic's name gives 62 and an epilogue picture 63. A refused table calls no background
        // function, so the -1 set beforehand remains.
        int background;
        const char* menu;
    };
    // A dream follows the text screen's backgrounds, but a bare '*' names
    // no picture for it: it takes its numbered background.
    const Case cases[] = {
        {"25ECRED", false, true, CScreenChapter::kStateCredits, "25ECRED", 59, "CHAPTER"},
        {"25ecredNORM", false, true, CScreenChapter::kStatePlainCredits, "25ecred", 59, "CHAPTER"},
        {"OTHER", false, true, CScreenChapter::kStateText, "OTHER", 52, "CHAPTER"},
        {"MOSAIC", false, true, CScreenChapter::kStateText, "MOSAIC", 62, "CHAPTER"},
        {"EPILOG", false, true, CScreenChapter::kStateText, "EPILOG", 63, "EPILOGUE"},
        {"BARESTAR", false, true, CScreenChapter::kStateText, "BARESTAR", 63, "EPILOGUE"},
        {"EMPTY", false, false, CScreenChapter::kStateText, "EMPTY", -1, nullptr},
        {"DRMTXT1", true, true, CScreenChapter::kStateDream, "DRMTXT1", 55, "CHAPTER"},
        {"MOSAIC", true, true, CScreenChapter::kStateDream, "MOSAIC", 62, "CHAPTER"},
        {"EPILOG", true, true, CScreenChapter::kStateDream, "EPILOG", 63, "EPILOGUE"},
        {"BARESTAR", true, true, CScreenChapter::kStateDream, "BARESTAR", 50, "CHAPTER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.dream ? " dream" : ""));
        uiSetGlobalInt("chosenBackground", -1);
        // The 0 passed to StartDreamScreen means the dream does not come from a store. Both calls
        // return whether there was any text to show, which is false just for EMPTY.
        EXPECT_EQ(c.dream ? m_chapter->StartDreamScreen(0, c.name) : m_chapter->StartTextScreen(c.name), c.shown);
        EXPECT_EQ(m_chapter->GetEngineState(), c.state);
        // The NORM ending is a request for the plain credits and not part of the table's name:
        // "25ecredNORM" loads "25ecred". The lower-case spelling also shows that the credits are
        // recognised whatever the case of the letters.
        EXPECT_STREQ(m_chapter->m_sTextTable.GetString(), c.table);
        EXPECT_EQ(uiGlobalInt("chosenBackground"), c.background);
        // The refused table has no menu to look for. For the others the pop matters, as several
        // cases in a row open the same menu.
        if (c.menu) {
            EXPECT_TRUE(uiIsMenuOnStack(c.menu));
            uiPopMenu(c.menu);
        }
    }
    // The number alone does not say which picture is used, so the name is passed in a global of
    // its own. For "*EPIMAIN" the star is dropped and "EPIMAIN" arrives.
    m_chapter->StartTextScreen("MOSAIC");
    EXPECT_EQ(uiGlobalText("chapterBackground"), "DREAMBG");
    m_chapter->StartTextScreen("EPILOG");
    EXPECT_EQ(uiGlobalText("epilogueImage"), "EPIMAIN");
}

// The picture changes when an update count is reached, so the test drives OnUpdate by hand and
// looks at the updates where a change is due.
TEST_F(CScreenChapterTest, EpiloguePicturesTurnEvery422UpdatesWithARestAfterTheLast)
{
    ASSERT_TRUE(m_chapter->StartTextScreen("EPILOG"));
    ASSERT_EQ(m_chapter->m_images.size(), 2u);
    // One round is three spans of 422 updates: PICONE at 422, PICTWO at 844, nothing new at 1266,
    // then PICONE again at 1688. The name beside 1266 is the picture still standing and is not
    // compared.
    const std::pair<int, const char*> expected[] = {{422, "PICONE"}, {844, "PICTWO"}, {1266, "PICTWO"}, {1688, "PICONE"}};
    int update = 0;
    for (auto [at, image] : expected) {
        // Stops one update short, at 421 for the first picture, and then writes the marker. A
        // picture that turned too early would be overwritten by it, and the comparison after the
        // next update would fail.
        while (update < at - 1) {
            m_chapter->OnUpdate();
            ++update;
        }
        uiSetGlobalText("epilogueImage", "UNCHANGED");
        m_chapter->OnUpdate();
        ++update;
        SCOPED_TRACE(at);
        if (at == 1266)
            EXPECT_EQ(uiGlobalText("epilogueImage"), "UNCHANGED");
        else
            EXPECT_EQ(uiGlobalText("epilogueImage"), image);
    }
}

// Done goes back to the world after a plain text or dream, to the start screen after the credits,
// to the movies after the plain credits, and to the store after a dream begun there.
TEST_F(CScreenChapterTest, DoneLeadsByStateAndReplayOnlyOutsideASession)
{
    struct Case {
        const char* name;
        bool dream;
        int inStore;
        CWarp* next;
    };
    const Case cases[] = {
        {"OTHER", false, 0, m_world},
        {"25ECRED", false, 0, m_app->m_pScreenStart},
        {"25ecredNORM", false, 0, m_app->m_pScreenMovies},
        {"DRMTXT1", true, 0, m_world},
        {"DRMTXT1", true, 1, m_app->m_pScreenStore},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before ended on whatever screen done led to, so the world is put back first.
        // Loading the text does not switch screens in these calls, hence the SelectEngine that
        // follows.
        m_app->m_pActiveEngine = m_world;
        ASSERT_TRUE(c.dream ? m_chapter->StartDreamScreen(c.inStore, c.name) : m_chapter->StartTextScreen(c.name));
        m_app->SelectEngine(m_chapter);
        m_chapter->OnDoneButtonClick();
        EXPECT_EQ(m_app->GetActiveEngine(), c.next);
        EXPECT_FALSE(uiIsMenuOnStack("CHAPTER"));
        // Leaving the screen also releases its paragraphs; a reader of m_pParagraphs must expect
        // null once done has been handled outside a session.
        EXPECT_EQ(m_chapter->m_pParagraphs, nullptr);
    }
    EXPECT_TRUE(m_chapter->IsReplayButtonClickable());
    Session(true);
    EXPECT_FALSE(m_chapter->IsReplayButtonClickable());
}

// The host's chapter card and text screen: each is announced, closes
// joining, pauses with its own feedback text (none when the game was paused
// already) and goes on only when every player has answered, then tells
// everybody to go on and gives back the joining and the pause it found.
TEST_F(CScreenChapterTest, TheHostsChapterCardWaitsForEveryPlayerThenGoesOn)
{
    struct Case {
        const char* what;
        bool card;
        char major;
        // Just the end of the packet is compared, so whatever precedes the payload may vary in
        // length.
        std::string announced; // the announcement's tail
        bool pausedBefore;
        uint32_t feedback;
    };
    // The card's payload is the chapter (3), the name's length (7) and the seven letters, nine
    // bytes in all; the text screen sends the length and name alone, six bytes. The card's literal
    // is split after \x07 because the C of CHPTXT1 is a hex digit and would be read into the
    // escape.
    const Case cases[] = {
        {"card", true, 'J', std::string("\x03\x07" "CHPTXT1", 9), false, 0xF0050C},
        {"text", false, 't', std::string("\x05" "OTHER", 6), false, 0xF00510},
        {"text while paused", false, 't', std::string("\x05" "OTHER", 6), true, 0},
    };
    // Walks the router's queue without removing anything and collects the references of the
    // feedback lines still waiting there, so it can be called at any point before the messages are
    // processed.
    auto feedback = [&] {
        std::vector<uint32_t> texts;
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION p = queue.GetHeadPosition(); p;)
            if (auto* line = dynamic_cast<CMessageDisplayTextRef*>(static_cast<CMessage*>(queue.GetNext(p))))
                texts.push_back(line->m_textRef);
        return texts;
    };
    Session(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_app->m_pActiveEngine = m_world;
        m_game->m_multiplayerSettings.m_acceptJoins = 1;
        // Toggling is relative, so it is done only when the pause differs from what the case
        // wants. The assertion after it guards the cases against inheriting a wrong state.
        if (m_world->m_bPaused != (c.pausedBefore ? 1 : 0))
            m_world->TogglePauseGame(0, 1, 1, 1, 0);
        ASSERT_EQ(m_world->m_bPaused, c.pausedBefore ? 1 : 0);
        // Comes after the pause is arranged, so feedback or packets from that step, or from the
        // case before, are not counted as the chapter screen's own.
        m_app->m_router.DiscardMessages();
        m_app->m_network.ClearSentPackets();
        // An answer left from an earlier event does not count for this one.
        ASSERT_TRUE(Deliver(1, 'S', 'S', "S1"));
        if (c.card)
            m_chapter->StartChapterScreen(3, "CHPTXT1");
        else
            m_chapter->StartTextScreenInGame("OTHER");
        const std::vector<std::string> announced = Sent(uint8_t(c.major), 'a');
        ASSERT_EQ(announced.size(), 1u);
        // The sizes are unsigned: for a packet shorter than the expected tail the subtraction
        // below would wrap, and substr would throw instead of reporting a failed check.
        ASSERT_GE(announced[0].size(), c.announced.size());
        EXPECT_EQ(announced[0].substr(announced[0].size() - c.announced.size()), c.announced);
        EXPECT_EQ(Sent(c.card ? 't' : 'J', 'a').size(), 0u) << "only its own announcement";
        EXPECT_EQ(m_app->GetActiveEngine(), m_chapter);
        EXPECT_TRUE(uiIsMenuOnStack("CHAPTER"));
        EXPECT_EQ(m_chapter->GetEngineState(), c.card ? CScreenChapter::kStateChapter : CScreenChapter::kStateText);
        // While the screen is up, joining is closed and the world is paused and marked as showing
        // a text. All three have to be undone on leaving, which the checks after the guest's
        // answer confirm.
        EXPECT_EQ(m_game->m_multiplayerSettings.m_acceptJoins, 0);
        EXPECT_EQ(m_world->m_bPaused, 1);
        EXPECT_EQ(m_world->m_bInTextScreen, 1);
        if (c.feedback) {
            EXPECT_EQ(feedback(), std::vector<uint32_t>{c.feedback});
        } else {
            EXPECT_TRUE(feedback().empty()) << "a paused game is not paused again";
        }

        m_chapter->OnDoneButtonClick();
        EXPECT_TRUE(uiIsMenuOnStack("CHAPTER_WAITING_FOR_PROVIDER"));
        // The wait is looked at in OnRender, not in the button's handler. Two renders without an
        // answer show that drawing alone does not end it.
        m_chapter->OnRender();
        m_chapter->OnRender();
        EXPECT_EQ(m_app->GetActiveEngine(), m_chapter) << "the guest has not signalled";
        EXPECT_TRUE(Sent('t', 'c').empty());
        EXPECT_EQ(m_world->m_bPaused, 1);

        // Player 1 now answers for this screen. The next render finds everybody ready, sends one
        // 't' 'c' packet and returns to the world.
        ASSERT_TRUE(Deliver(1, 'S', 'S', "S1"));
        m_chapter->OnRender();
        EXPECT_EQ(m_app->GetActiveEngine(), m_world);
        EXPECT_EQ(Sent('t', 'c').size(), 1u);
        EXPECT_EQ(m_game->m_multiplayerSettings.m_acceptJoins, 1);
        EXPECT_EQ(m_world->m_bPaused, c.pausedBefore ? 1 : 0) << "the pause it found comes back";
        EXPECT_EQ(m_world->m_bInTextScreen, 0);
        EXPECT_FALSE(uiIsMenuOnStack("CHAPTER_WAITING_FOR_PROVIDER"));
        m_chapter->OnRender();
        EXPECT_EQ(Sent('t', 'c').size(), 1u) << "told once";
    }

    // A card loaded by itself (the console's way) held nothing: it neither
    // waits nor gives back a hold from an earlier screen.
    m_world->m_nTextScreenJoins = 0;
    // With both records at 0 while joining is open and the game paused, giving back a hold that
    // was never taken would show in the last two checks. Both values have to stay at 1.
    m_world->m_bTextScreenPaused = 0;
    m_world->m_bPaused = 1;
    ASSERT_TRUE(m_chapter->LoadChapterText("CHPTXT1"));
    m_app->SelectEngine(m_chapter);
    m_chapter->OnDoneButtonClick();
    EXPECT_EQ(m_chapter->m_bWaiting, 0);
    EXPECT_EQ(m_app->GetActiveEngine(), m_world);
    EXPECT_EQ(m_game->m_multiplayerSettings.m_acceptJoins, 1);
    EXPECT_EQ(m_world->m_bPaused, 1);
}

// A host's dream during a rest in a store: the rest's shared event (paused,
// joining closed, players awaited) ends with the dream's own wait, giving
// back the pause and the joining the rest found; a client without a
// protagonist still answers its dream.
TEST_F(CScreenChapterTest, TheStoresDreamEndsTheRestsSharedEvent)
{
    Session(true);
    m_game->m_multiplayerSettings.m_acceptJoins = 1;
    ASSERT_EQ(m_world->m_bPaused, 0);
    // Stands for the rest itself: it pauses the game and starts waiting for the players before any
    // dream is shown, so the dream joins an event already under way.
    m_world->BeginSharedEvent(0xF0050E, false);
    ASSERT_EQ(m_world->m_bWaitingForPlayers, 1);
    ASSERT_EQ(m_world->m_bPaused, 1);
    m_world->m_nTextScreenJoins = 0; // an earlier text screen's, not the rest's
    GameSetGlobal("DREAM", 1);
    ASSERT_TRUE(m_chapter->StartDreamScreen(1, CString()));
    m_app->SelectEngine(m_chapter);
    // The answer arrives before done is pressed, so nothing is left to wait for and the button
    // leads straight to the store without a render in between.
    ASSERT_TRUE(Deliver(1, 'S', 'S', "S1"));
    m_chapter->OnDoneButtonClick();
    EXPECT_EQ(m_app->GetActiveEngine(), m_app->m_pScreenStore);
    EXPECT_EQ(m_world->m_bWaitingForPlayers, 0);
    EXPECT_EQ(m_world->m_bPaused, 0);
    EXPECT_EQ(m_game->m_multiplayerSettings.m_acceptJoins, 1);
    EXPECT_TRUE(m_world->IsFreeForSharedEvent());

    Session(false);
    const int32_t protagonist = m_game->m_characters[0];
    // With -1 in the first slot the client has no protagonist. The saved id is put back before the
    // assertions, since a failed ASSERT leaves the test at once and would skip the restoring.
    m_game->m_characters[0] = -1;
    m_app->m_pActiveEngine = m_world;
    ASSERT_TRUE(m_chapter->StartDreamScreen(1, CString()));
    m_app->SelectEngine(m_chapter);
    m_chapter->OnDoneButtonClick();
    m_game->m_characters[0] = protagonist;
    const std::vector<std::string> answers = Sent('S', 'S');
    ASSERT_EQ(answers.size(), 1u);
    // The answer has the same "S1" ending that the host tests deliver on the guest's behalf, which
    // ties the two sides of the exchange together.
    EXPECT_EQ(answers[0].substr(answers[0].size() - 2), "S1");
}

// The client's side of the wait: the host's announcement opens the text, done reports it as read,
// and only the host's continue packet, noticed in OnRender, closes the screen.
TEST_F(CScreenChapterTest, AClientsTextScreenGoesOnWhenTheHostSaysSo)
{
    Session(false);
    // A late continue of an earlier screen does not end this one's wait.
    ASSERT_TRUE(Deliver(0, 't', 'c', ""));
    ASSERT_TRUE(Deliver(0, 't', 'a', std::string("\x05") + "OTHER"));
    EXPECT_EQ(m_app->GetActiveEngine(), m_chapter);
    m_chapter->OnDoneButtonClick();
    EXPECT_EQ(Sent('S', 'S').size(), 1u) << "the client tells the host it has read the text";
    m_chapter->OnRender();
    EXPECT_EQ(m_app->GetActiveEngine(), m_chapter);
    ASSERT_TRUE(Deliver(0, 't', 'c', ""));
    m_chapter->OnRender();
    EXPECT_EQ(m_app->GetActiveEngine(), m_world);

    LogCapture log;
    // The length byte promises nine letters but only the five of "OTHER" follow. Such a packet
    // must be refused with one log line and not read past its end.
    EXPECT_FALSE(Deliver(0, 't', 'a', std::string("\x09") + "OTHER"));
    EXPECT_EQ(log.Count("Text screen packet"), 1u);
}

// Each paragraph's sound is read once the one before has ended: the
// paragraphs' string references carry the sounds "N1" and "N2".
TEST_F(CScreenChapterTest, NarrationReadsEachParagraphAfterTheOneBefore)
{
    // Declared before the mixer, so it is destroyed after it. Sources of this fake change state
    // when the test writes to them, which lets it decide when a sound has ended.
    FakeAL al;
    CSoundMixer mixer;
    SoundSetMixer(&mixer);
    mixer.Initialize(8, 21);
    const std::string wave =
        datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)}, {"data", std::string(4410, '\x11')}});
    Override("N1.wav", wave);
    Override("N2.wav", wave);
    // The sound files are written after the application has started, so the override folder is
    // scanned again to make them known by name.
    dimmScanOverrides("*", "wav");
    // The sounds sit on entries 2 and 3, the paragraphs after the title. That fits the narration's
    // start at index 1: the title has no sound and is not read.
    const std::string tlk = datakit::WriteTlk({{1, "", 0, 0, ""},
                                               {1, "", 0, 0, "Title"},
                                               {3, "N1", 0, 0, "First part"},
                                               {3, "N2", 0, 0, "Second part"}});
    ASSERT_TRUE(m_app->m_stringTable.OpenData(0, std::vector<uint8_t>(tlk.begin(), tlk.end())));
    ASSERT_TRUE(m_chapter->StartTextScreen("OTHER"));
    m_chapter->OnUpdate();
    EXPECT_EQ(m_chapter->m_narration.GetResRef(), CResRef()) << "nothing is read before the text is drawn";
    m_chapter->OnRender();
    m_chapter->OnUpdate();
    EXPECT_EQ(m_chapter->m_narration.GetResRef(), CResRef("N1"));
    const ALuint source = m_chapter->m_narration.GetSourceId();
    ASSERT_NE(source, 0u);
    m_chapter->OnUpdate();
    EXPECT_EQ(m_chapter->m_narration.GetResRef(), CResRef("N1")) << "still reading";
    // Marks the first sound as finished. The next update notices the stopped source and moves on
    // to N2; the source id is asked for again later because the second sound may use another one.
    al.sources[source].state = AL_STOPPED;
    m_chapter->OnUpdate();
    EXPECT_EQ(m_chapter->m_narration.GetResRef(), CResRef("N2"));
    al.sources[m_chapter->m_narration.GetSourceId()].state = AL_STOPPED;
    m_chapter->OnUpdate();
    EXPECT_EQ(m_chapter->m_nNarrationIndex, -1) << "every paragraph read";
    // The mixer is a local object. The narration is dropped while it still exists, and the global
    // pointer is cleared before the mixer goes out of scope.
    m_chapter->ClearText(false);
    SoundSetMixer(nullptr);
}

// The screen's music over a mixer on the loopback device: songs 1, 5, 7,
// 33, 41, 42, 51, 74, 82 and 83 of a list of 84 exist, one short section
// each.
class CScreenChapterMusicTest : public CScreenChapterTest {
protected:
    void AddFiles() override
    {
        CScreenChapterTest::AddFiles();
        // Replaces the base fixture's credits table, which has a song, with one that has none; it
        // must therefore be written after the base call. OTHER keeps its song 7, for the case
        // where the table's own song is heard.
        Override("25ECRED.2DA", ChapterTable("9", false, false));
        Override("DRMQUIET.2DA", ChapterTable("5", false, false));
        Override("CHPQUIET.2DA", ChapterTable("4", false, false));
        Override("EPIDREAM.2DA", ChapterTable("*EPIMAIN", true, false));
    }
    void SetUp() override
    {
        CScreenChapterTest::SetUp();
        m_savedEngineMode = g_engineIdentity.engineMode;
        std::vector<std::string> names;
        // Song numbers are positions in this list, so it runs from 0 to 83 even though only some
        // of the names get files. Dropping a name would shift the number of each song after it.
        for (int n = 0; n <= 83; ++n)
            names.push_back("s" + std::to_string(n) + ".mus");
        for (int n : {1, 5, 7, 33, 41, 42, 51, 74, 82, 83}) {
            const std::string name = "s" + std::to_string(n);
            // The song file names its folder, gives a section count of 1 and lists section "a";
            // the sound is then looked for as, for song 5, music/s5/s5a.acm.
            m_install.WriteFile("music/" + name + ".mus", name + "\n1\na\n");
            m_install.WriteFile("music/" + name + "/" + name + "a.acm",
                                datakit::AcmEncodePcm(datakit::Sine(2205, 2, 22050, 440.0, 8000), 2, 22050, 256));
        }
        // The pointers refer to the strings in names, so they are collected only after that list
        // is complete; adding to it later could move the strings.
        std::vector<const char*> list;
        for (const std::string& name : names)
            list.push_back(name.c_str());
        SoundSetMixer(&m_mixer);
        m_mixer.Initialize(8, 21);
        // With music disabled the song checks would say nothing about the chapter screen, so the
        // set-up stops here in that case.
        ASSERT_EQ(m_mixer.IsMusicEnabled(), 1);
        m_mixer.SetSongList(int(list.size()), list.data());
    }
    void TearDown() override
    {
        m_chapter->ClearText(false);
        // The application goes before the mixer it plays through.
        CScreenChapterTest::TearDown();
        SoundSetMixer(nullptr);
        g_engineIdentity.engineMode = m_savedEngineMode;
    }

    int32_t m_savedEngineMode = 0;
    // Members are destroyed in reverse order, so the loopback device, declared first, outlives the
    // mixer that plays through it.
    LoopbackAudioTable m_loopback{22050};
    CSoundMixer m_mixer;
};

// Nothing for nine updates after activation (a song started meanwhile, 33,
// keeps playing); the tenth starts the songs of the screen's state and the
// engine mode, the table's own song last; later updates change nothing.
// With the music stopped first, the first song plays at once and the one
// started after it (51 after 5 or 1) is the one faded to next.
TEST_F(CScreenChapterMusicTest, TheMusicStartsOnTheTenthUpdateWithTheStatesSongs)
{
    enum Kind { kDream, kCredits, kCard, kText };
    struct Case {
        Kind kind;
        const char* name;
        int chapter;
        int mode;
        const char* campaign;
        // For dream and card cases the two differ when a second song is started on top of the
        // first: 5 plays and 51 is queued. A -1 in both means the state starts no music in that
        // engine mode.
        int song; // playing after the tenth update
        int then; // faded to next: the mixer's current song
    };
    // The pairs vary one thing at a time: the campaign turns the credits' 82 into 74, chapter 4
    // instead of 3 gives 41 instead of 42 in mode 2, and chapter 0 gives 1 instead of 5 in mode 0.
    // In mode 1 the table's song 7 still plays.
    const Case cases[] = {
        {kDream, "DRMQUIET", 0, 0, "", 5, 51},      {kDream, "DRMQUIET", 0, 1, "", -1, -1},
        {kCredits, "25ECRED", 0, 0, "", 82, 82},    {kCredits, "25ECRED", 0, 0, "HARBOUR", 74, 74},
        {kCard, "CHPQUIET", 3, 2, "", 42, 42},      {kCard, "CHPQUIET", 4, 2, "", 41, 41},
        {kCard, "CHPQUIET", 3, 0, "", 5, 51},       {kCard, "CHPQUIET", 0, 0, "", 1, 51},
        {kCard, "CHPQUIET", 0, 1, "", -1, -1},      {kText, "OTHER", 0, 1, "", 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " chapter " + std::to_string(c.chapter) + " mode " + std::to_string(c.mode)
                     + " " + c.campaign);
        m_app->m_pActiveEngine = m_world;
        g_engineIdentity.engineMode = c.mode;
        m_game->m_sCampaign = c.campaign;
        GameSetGlobal("CHAPTER", 0);
        GameSetGlobal("DREAM", 0);
        switch (c.kind) {
        case kDream:
            ASSERT_TRUE(m_chapter->StartDreamScreen(0, c.name));
            break;
        case kCredits:
        case kText:
            ASSERT_TRUE(m_chapter->StartTextScreen(c.name));
            break;
        case kCard:
            m_chapter->StartChapterScreen(uint8_t(c.chapter), c.name);
            break;
        }
        // StartChapterScreen switches to the chapter screen itself, while the text and dream calls
        // only load it. The check avoids activating the card a second time.
        if (m_app->GetActiveEngine() != m_chapter)
            m_app->SelectEngine(m_chapter);
        ASSERT_EQ(m_mixer.GetCurrentSong(), -1) << "activation stops the music";
        m_mixer.StartSong(33, 1, 1);
        // Counts from 1 to one below kMusicDelay, nine updates, so the call after the loop is the
        // tenth.
        for (int update = 1; update < CScreenChapter::kMusicDelay; ++update)
            m_chapter->OnUpdate();
        EXPECT_EQ(m_mixer.GetCurrentSong(), 33);
        m_mixer.StartSong(-1, 1, 0);
        m_chapter->OnUpdate();
        EXPECT_EQ(m_mixer.GetCurrentSong(), c.then);
        if (c.song >= 0) {
            EXPECT_EQ(musGetCurrentSong(), c.song);
            EXPECT_EQ(musGetNextSong(), c.then);
        }
        // Song 33 serves as a marker again: if a later update started the state's songs a second
        // time, the mixer's current song would no longer be 33.
        m_mixer.StartSong(33, 1, 1);
        m_chapter->OnUpdate();
        EXPECT_EQ(m_mixer.GetCurrentSong(), 33) << "the music starts once";
        m_mixer.StartSong(-1, 1, 0);
        m_chapter->ClearText(false);
    }
}

// A text or dream whose table names a picture ('*') starts the epilogue's
// song as it is shown; other texts leave the music to the countdown.
TEST_F(CScreenChapterMusicTest, AnEpilogueStartsItsSongAsItIsShown)
{
    struct Case {
        const char* name;
        bool dream;
        int song;
    };
    const Case cases[] = {{"EPILOG", false, 83}, {"EPIDREAM", true, 83}, {"OTHER", false, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_app->m_pActiveEngine = m_world;
        // Silences what the case before started, so a song found afterwards was started by this
        // one. No engine is selected and no update runs here, which shows that showing the text is
        // enough.
        m_mixer.StartSong(-1, 1, 0);
        ASSERT_TRUE(c.dream ? m_chapter->StartDreamScreen(0, c.name) : m_chapter->StartTextScreen(c.name));
        EXPECT_EQ(uiIsMenuOnStack("EPILOGUE"), c.song == 83);
        EXPECT_EQ(m_mixer.GetCurrentSong(), c.song);
        if (c.song >= 0) {
            EXPECT_EQ(musGetCurrentSong(), c.song) << "nothing played before it: it plays at once";
        }
        // Which of the two menus is open depends on the case, so both names are popped before the
        // next one looks at the stack.
        uiPopMenu("EPILOGUE");
        uiPopMenu("CHAPTER");
        m_chapter->ClearText(false);
    }
}

} // namespace
