// The world screen inside the real application: a game with an area loaded
// from files made by the data kit, the world screen made active, and frames
// run through the application's own tick and event pump.

#include "tests/tarvon/screens/WorldScreenFixture.h"
#include "tarvon/screens/CScreenOptions.h"
#include "tarvon/screens/CTarvonProjector.h"


TEST_F(CScreenWorldTest, TheApplicationsFramesRunTheGameOnceTheWorldScreenIsActive)
{
    Counter* counter = Register(new Counter);
    // Updated at every update the clock runs, not every other one.
    counter->m_updateMask = 0;
    counter->AddToArea(m_area, CPoint(100, 100), 0, DRAW_LIST_FRONT);
    ASSERT_EQ(counter->GetListPosition(), nullptr);

    // Nothing runs the game while another screen is up.
    Frames(5);
    EXPECT_EQ(m_game->m_worldTime.m_gameTime, 1000u);
    EXPECT_EQ(counter->m_nUpdates, 0);

    m_world->MakeActive();
    ASSERT_EQ(m_app->GetActiveEngine(), m_world);
    // Showing the area stops the clock (one tick back) until its first
    // drawing.
    EXPECT_EQ(m_game->m_worldTime.m_active, 0);
    EXPECT_EQ(m_area->m_settleCountdown, 8);

    // First frame: the update finds the clock standing; the drawing starts
    // it. Every later frame is one tick and one update of the area's
    // objects.
    Frames(10);
    EXPECT_EQ(m_game->m_worldTime.m_active, 1);
    EXPECT_EQ(m_game->m_worldTime.m_gameTime, 999u + 9);
    EXPECT_EQ(counter->m_nUpdates, 9);
    EXPECT_EQ(m_area->m_settleCountdown, 0);
    // The queued object entered the front list at the first update.
    EXPECT_NE(counter->GetListPosition(), nullptr);

    // Leaving the world screen stops the game without calling it a pause.
    m_world->SelectEngine(m_app->m_pScreenStart);
    EXPECT_EQ(m_game->m_worldTime.m_active, 0);
    EXPECT_EQ(m_world->m_bPaused, 0);
    Frames(3);
    EXPECT_EQ(counter->m_nUpdates, 9);
}

TEST_F(CScreenWorldTest, SpaceThroughTheEventPumpPausesAndResumesTheGame)
{
    m_world->MakeActive();
    Frames(2);
    ASSERT_EQ(m_game->m_worldTime.m_active, 1);
    const uint32_t before = m_game->m_worldTime.m_gameTime;

    Press(SDLK_SPACE);
    EXPECT_EQ(m_world->m_bPaused, 1);
    EXPECT_EQ(m_world->m_bPausedByPlayer, 1);
    EXPECT_EQ(m_game->m_bPausedByToggle, 1);
    EXPECT_EQ(m_game->m_worldTime.m_active, 0);
    Frames(5);
    // Stopping steps the clock back one tick; paused, it stays.
    EXPECT_EQ(m_game->m_worldTime.m_gameTime, before - 1);

    Press(SDLK_SPACE);
    EXPECT_EQ(m_world->m_bPaused, 0);
    Frames(5);
    EXPECT_EQ(m_game->m_worldTime.m_gameTime, before - 1 + 5);

    // A frozen screen, the party picker or a game over refuse the toggle.
    struct Case {
        int32_t CScreenWorld::*flag;
        int32_t result;
    } cases[] = {{&CScreenWorld::m_bFrozen, 0}, {&CScreenWorld::m_bPickParty, 0}};
    for (const Case& c : cases) {
        m_world->*c.flag = 1;
        EXPECT_EQ(m_world->TogglePauseGame(1, 1, 0, 1, 0), c.result);
        EXPECT_EQ(m_world->m_bPaused, 0);
        m_world->*c.flag = 0;
    }
    m_game->m_bGameOverStarted = 1;
    EXPECT_EQ(m_world->TogglePauseGame(1, 1, 0, 1, 0), 0);
    // A pause of the system (not propagated) still goes through.
    EXPECT_EQ(m_world->TogglePauseGame(0, 0, 0, 0, 0), 1);
    EXPECT_EQ(m_world->m_bPaused, 1);
    EXPECT_EQ(m_world->m_bPausedByPlayer, 0);

    // While a dialog holds the game, unpausing leaves it paused.
    m_world->m_bDialogMode = 1;
    EXPECT_EQ(m_world->TogglePauseGame(0, 0, 0, 0, 0), 1);
    EXPECT_EQ(m_world->m_bPaused, 1);
    EXPECT_EQ(m_game->m_worldTime.m_active, 0);
}

TEST_F(CScreenWorldTest, ArrowKeysTurnTheScrollDirectionAndReleasesTurnItBack)
{
    m_world->MakeActive();
    struct Step {
        uint32_t type;
        SDL_Keycode key;
        int32_t direction;
    } steps[] = {
        {SDL_KEYDOWN, SDLK_RIGHT, 3}, {SDL_KEYDOWN, SDLK_UP, 2},     {SDL_KEYUP, SDLK_RIGHT, 1},
        {SDL_KEYUP, SDLK_LEFT, 1},    {SDL_KEYUP, SDLK_UP, 0},       {SDL_KEYDOWN, SDLK_DOWN, 5},
        {SDL_KEYDOWN, SDLK_LEFT, 6},  {SDL_KEYUP, SDLK_DOWN, 7},     {SDL_KEYUP, SDLK_LEFT, 0},
        {SDL_KEYDOWN, SDLK_KP_9, 2},  {SDL_KEYUP, SDLK_KP_1, 2},     {SDL_KEYUP, SDLK_KP_9, 0},
    };
    for (const Step& s : steps) {
        Key(s.type, s.key);
        EXPECT_EQ(m_area->m_keyScrollDirection, s.direction) << (s.type == SDL_KEYDOWN ? "down " : "up ") << s.key;
    }

    // A player's binding scrolls too (binding 34: right); in a cut-scene no
    // key scrolls.
    m_game->m_keyBindings[34] = 'l';
    Key(SDL_KEYDOWN, 'l');
    EXPECT_EQ(m_area->m_keyScrollDirection, 3);
    Key(SDL_KEYUP, 'l');
    EXPECT_EQ(m_area->m_keyScrollDirection, 0);
    m_game->m_nGameInputState = CVasGame::kInputCutScene;
    Key(SDL_KEYDOWN, SDLK_RIGHT);
    EXPECT_EQ(m_area->m_keyScrollDirection, 0);
}

TEST_F(CScreenWorldTest, KeysAfterAnUnboundUnhandledKeyAreNotLookedAt)
{
    m_world->MakeActive();
    m_world->m_keyBuffer[0] = 'x';
    m_world->m_keyBuffer[1] = SDLK_SPACE;
    m_world->OnKeyDown(2);
    EXPECT_EQ(m_world->m_bPaused, 0);
    m_world->m_keyBuffer[0] = SDLK_TAB;
    m_world->OnKeyDown(2);
    EXPECT_EQ(m_world->m_bHighlight, 1);
    EXPECT_EQ(m_world->m_bPaused, 1);
}

TEST_F(CScreenWorldTest, AGroundClickSendsTheSelectedCreatureWalkingThroughTheFrames)
{
    // A creature built from its file as an area builds its actors.
    datakit::CreatureFile file;
    file.ea = 2;
    const std::string image = datakit::WriteCreatureFile(file);
    CGameSprite* walker = CGameSprite::Create(image.data(), uint32_t(image.size()), 0, -1, 0, 0, 0xFFFFFF,
                                              CPoint(0, 0), 0, "WALKER");
    ASSERT_NE(walker, nullptr);
    walker->m_pAnimation->m_moveScaleCurrent = 10;
    const CPoint start = SearchCellCentre(CPoint(2, 3));
    // Entering marks its footprint.
    walker->AddToArea(m_area, start, 0, DRAW_LIST_FRONT);
    m_game->m_group.Add(walker);
    m_world->MakeActive();
    Frames(2);

    const CPoint target = SearchCellCentre(CPoint(12, 15));
    const CPoint screen = m_area->m_view.WorldToScreen(target);
    ASSERT_EQ(m_area->m_view.ScreenToWorld(screen), target);
    Click(screen);
    // The frames after the click carry the order out.
    EXPECT_EQ(walker->m_curAction.m_actionId, 23);
    EXPECT_EQ(walker->m_curAction.m_point, target);
    for (int frame = 0; frame < 300 && walker->m_curAction.m_actionId == 23; ++frame)
        Frames(1);
    const CPoint end = SearchCellOfPoint(walker->m_position), aim = SearchCellOfPoint(target);
    EXPECT_LE(std::max(std::abs(end.x - aim.x), std::abs(end.y - aim.y)), 1);

    // An order given while paused waits for the game to run again.
    const CPoint before = walker->m_position;
    m_world->TogglePauseGame(1, 1, 0, 0, 0);
    Click(m_area->m_view.WorldToScreen(start));
    EXPECT_EQ(walker->m_position, before);
    m_world->TogglePauseGame(1, 1, 0, 0, 0);
    Frames(30);
    EXPECT_NE(walker->m_position, before);
}

// The world's menus stand on the stack while the game runs: a dot of a
// label in the top-left corner and a strip along the bottom. A click on the
// ground with no pointer motion before it (as a synthetic click arrives)
// still gives the order; the pointer is not taken to be over the dot where
// it was when the game began.
TEST_F(CScreenWorldTest, AGroundClickPassesTheWorldMenusThatDoNotCoverIt)
{
    datakit::MenuTextWriter w;
    w.Open("menu").Line("name 'textflash'").Open("label").Line("area 0 0 1 1").Close().Close();
    w.Open("menu").Line("name 'WORLD_ACTIONBAR'").Line("align center bottom").Line("size 1024 8");
    w.Open("label").Line("area 0 0 1024 8").Close().Close();
    uiLoadMenuText(w.Str().data(), int(w.Str().size()));
    datakit::CreatureFile file;
    file.ea = 2;
    const std::string image = datakit::WriteCreatureFile(file);
    CGameSprite* walker = CGameSprite::Create(image.data(), uint32_t(image.size()), 0, -1, 0, 0, 0xFFFFFF,
                                              CPoint(0, 0), 0, "WALKER");
    ASSERT_NE(walker, nullptr);
    walker->AddToArea(m_area, SearchCellCentre(CPoint(2, 3)), 0, DRAW_LIST_FRONT);
    m_game->m_group.Add(walker);
    m_app->m_lastMousePoint = CPoint(0, 0);
    m_world->MakeActive();
    ASSERT_TRUE(uiIsMenuOnStack("textflash"));
    ASSERT_TRUE(uiIsMenuOnStack("WORLD_ACTIONBAR"));
    Frames(2);

    const CPoint target = SearchCellCentre(CPoint(12, 15));
    Click(m_area->m_view.WorldToScreen(target));
    EXPECT_EQ(walker->m_curAction.m_actionId, 23);
    EXPECT_EQ(walker->m_curAction.m_point, target);
}

TEST_F(CScreenWorldTest, SpeedAdjustmentLowersWhatTheAchievedFrameRateCannotCarry)
{
    CGameOptions& options = *m_game->GetOptions();
    options.m_bAutomatedSpeedAdjustment = 1;
    const int32_t thresholds[] = {50, 30, 60, 40, 40, 40, 30, 60, 80, 70, 50, 80, 60, 70};
    std::copy(std::begin(thresholds), std::end(thresholds), options.m_automatedThresholds);
    PellixSetFrameRate(30);
    struct Case {
        uint32_t updatesPerSecond;
        uint32_t gameTime;
        // Very low and low performance, casting glows, VEF cells, foot
        // steps, attack sounds, 3D animations, VVC sounds.
        std::vector<int32_t> states;
    } cases[] = {
        {45, 60, {0, 0, 0, 0, 1, 1, 1, 0}},  // 150 percent: nothing lowered
        {15, 60, {0, 1, 0, 0, 0, 1, 0, 1}},  // 50 percent: attack sounds at 50 stay
        {6, 60, {1, 1, 1, 1, 0, 0, 0, 1}},   // 20 percent
        {6, 61, {1, 1, 1, 1, 0, 0, 0, 1}},   // not a checking tick: held
        {45, 62, {1, 1, 1, 1, 0, 0, 0, 1}},  // held until the next check
        {45, 90, {0, 0, 0, 0, 1, 1, 1, 0}},  // the next check restores
    };
    const int adjusted[] = {1, 2, 5, 6, 9, 10, 11, 12};
    for (const Case& c : cases) {
        m_app->m_nUpdatesPerSecond = c.updatesPerSecond;
        m_game->m_worldTime.m_gameTime = c.gameTime;
        m_world->UpdateSpeedAdjustment();
        std::vector<int32_t> states;
        for (int index : adjusted)
            states.push_back(options.m_automatedState[index]);
        EXPECT_EQ(states, c.states) << c.updatesPerSecond << " at " << c.gameTime;
        // The features that are only reset keep their defaults.
        EXPECT_EQ(options.m_automatedState[0], 1);
        EXPECT_EQ(options.m_automatedState[13], 0);
    }
}

TEST_F(CScreenWorldTest, RequestsLeftForTheNextUpdateAreCarriedOut)
{
    m_world->MakeActive();
    Frames(1);

    // A centre request moves the view at once; a smooth view move takes ten
    // updates.
    m_area->m_view.SetViewPosition(0, 0, false);
    m_world->m_bCenterRequest = 1;
    m_world->m_centerPoint = CPoint(130, 120);
    m_world->UpdateGameState(1);
    EXPECT_EQ(m_world->m_bCenterRequest, 0);
    const CRect& view = m_area->m_view.m_viewRect;
    CPoint expected(130 - view.Width() / 2, 120 - view.Height() / 2);
    m_area->m_view.ClampViewPosition(expected.x, expected.y, view);
    EXPECT_EQ(m_area->m_view.m_viewPosition, expected);

    // The view follows an object of the visible area: it scrolls toward
    // the object's point less half the view.
    Counter* followed = Register(new Counter);
    followed->AddToArea(m_area, CPoint(200, 180), 0, DRAW_LIST_FRONT);
    m_world->m_nFollowObjectId = followed->m_id;
    m_world->UpdateGameState(1);
    CPoint scrollTo(200 - view.Width() / 2, 180 - view.Height() / 2);
    EXPECT_EQ(m_area->m_view.m_scrollTarget, scrollTo);
    m_world->m_nFollowObjectId = -1;

    // The group's action bar goes once the group is empty.
    m_game->m_cButtonArray.m_nState = 109;
    m_world->UpdateGameState(0);
    EXPECT_EQ(m_game->m_cButtonArray.m_nState, 109);
    m_world->UpdateGameState(1);
    EXPECT_EQ(m_game->m_cButtonArray.m_nState, 0);

    // The party's death: the countdown's last update brings the death
    // movie and screen.
    m_game->m_nGameOverTimer = 2;
    m_world->UpdateGameState(1);
    EXPECT_EQ(m_world->m_bDeathRequest, 0);
    m_world->UpdateGameState(1);
    // No death movie in this install: the death screen follows at once.
    EXPECT_EQ(m_app->m_pProjector->m_movie, CResRef("DEATHAND"));
    EXPECT_EQ(m_world->m_bDeathRequest, 0);
    EXPECT_EQ(m_world->m_bDeathScreen, 1);
    EXPECT_EQ(m_game->m_nGameInputState, 0x1000);
    EXPECT_EQ(m_game->m_nGameOverTimer, 0);

    // The end after an export ends the game and returns to the start
    // screen, which shows the end credits next.
    m_world->m_bLeaveGameRequest = 1;
    m_world->UpdateGameState(1);
    EXPECT_EQ(m_app->GetActiveEngine(), m_app->m_pScreenStart);
    EXPECT_EQ(m_app->m_pScreenStart->m_bEndCreditsRequested, 1);
    EXPECT_EQ(m_game->m_bGameInProgress, 0);
    EXPECT_EQ(m_world->m_bLeaveGameRequest, 0);
}

TEST_F(CScreenWorldTest, ActivationShowsTheWorldMenusAndDeactivationTakesThemAway)
{
    datakit::MenuTextWriter w;
    for (const char* name : {"WORLD_ACTIONBAR", "textflash", "POPUP_TWOBUTTON"})
        w.Open("menu").Line(std::string("name '") + name + "'").Open("label").Line("area 0 0 10 10").Close().Close();
    uiLoadMenuText(w.Str().data(), int(w.Str().size()));
    m_world->MakeActive();
    EXPECT_TRUE(uiIsMenuOnStack("WORLD_ACTIONBAR"));
    EXPECT_TRUE(uiIsMenuOnStack("textflash"));
    // Made active again (a game loaded from the world screen): one copy.
    m_world->MakeActive();
    // A popup open at the switch does not follow to the next screen.
    uiPushMenu("POPUP_TWOBUTTON");
    m_world->SelectEngine(m_app->m_pScreenStart);
    EXPECT_FALSE(uiIsMenuOnStack("WORLD_ACTIONBAR"));
    EXPECT_FALSE(uiIsMenuOnStack("textflash"));
    EXPECT_FALSE(uiIsMenuOnStack("POPUP_TWOBUTTON"));
}

// The sample game's own world menus: Escape on the world screen leaves the
// action bar with its hint and the floating texts' layer standing, and
// reaches the world screen, whose keys still act afterwards.
TEST_F(CScreenWorldTest, EscapeEndsAPickThenRestoresTheBarThenOpensTheOptions)
{
    std::ifstream file(SourceTreeRoot() + "/data/sample/menus/world.menu", std::ios::binary);
    ASSERT_TRUE(file) << "the sample's world menus";
    std::stringstream text;
    text << file.rdbuf();
    const std::string menus = text.str();
    uiLoadMenuText(menus.data(), int(menus.size()));
    m_world->MakeActive();
    Frames(2);
    ASSERT_TRUE(uiIsMenuOnStack("WORLD_ACTIONBAR"));
    const int depth = uiGetStackTop();
    CVasButtonArray& bar = m_game->m_cButtonArray;

    // A pending target pick ends; the menus stand.
    m_game->m_nActionMode = 2;
    Press(SDLK_ESCAPE);
    EXPECT_EQ(m_game->m_nActionMode, 0);
    EXPECT_EQ(uiGetStackTop(), depth);
    EXPECT_TRUE(m_world->IsActive());

    // A list state goes back to the bar's return state, and the selection
    // leader loses one of the effects such a state gives, from each list.
    datakit::CreatureFile leaderFile;
    leaderFile.ea = 2;
    const std::string image = datakit::WriteCreatureFile(leaderFile);
    CGameSprite* leader = CGameSprite::Create(image.data(), uint32_t(image.size()), 0, -1, 0, 0, 0xFFFFFF,
                                              CPoint(0, 0), 0, "LEADER");
    ASSERT_NE(leader, nullptr);
    leader->AddToArea(m_area, SearchCellCentre(CPoint(2, 3)), 0, DRAW_LIST_FRONT);
    m_game->m_group.Add(leader);
    for (CGameEffectList* list : {&leader->m_timedEffectList, &leader->m_equipedEffectList})
        for (int i = 0; i < 2; ++i)
            list->AddEffect(new CGameEffect(280, 0, 0));
    leader->m_bStatsChanged = 0;
    bar.SetState(CVasButtonArray::kStateGroup);
    const int32_t home = bar.m_nState;
    bar.SetState(CVasButtonArray::kStateChooseFormation);
    Press(SDLK_ESCAPE);
    EXPECT_EQ(bar.m_nState, home);
    EXPECT_TRUE(m_world->IsActive());
    EXPECT_EQ(leader->m_timedEffectList.GetCount(), 1);
    EXPECT_EQ(leader->m_equipedEffectList.GetCount(), 1);
    EXPECT_EQ(leader->m_bStatsChanged, 1);

    // With the bar at home, Escape opens the options screen.
    Press(SDLK_ESCAPE);
    EXPECT_EQ(m_app->GetActiveEngine(), m_app->m_pScreenOptions);
}

// A map note's marker on the world's menus stands over its point: when the
// view moves after the markers were placed, the next frame moves them too.
TEST_F(CScreenWorldTest, AMapNoteMarkerFollowsTheViewToItsPoint)
{
    datakit::MenuTextWriter w;
    w.Open("menu").Line("name 'textflash'").Open("template").Open("label").Line("area 0 0 20 30").Close();
    w.Line("name 'TEMPLATE_mapnote'").Line("area 0 0 0 0").Close().Close();
    uiLoadMenuText(w.Str().data(), int(w.Str().size()));
    CAreaUserNote note{};
    note.m_x = 200;
    note.m_y = 150;
    m_area->m_noteList.AppendNote(note);
    m_world->MakeActive();
    Frames(2);
    ASSERT_EQ(m_area->m_noteList.m_bShown, 1);
    auto marker = [&]() {
        for (MenuItem* item = uiFindMenu("textflash", 0, 0)->items; item; item = item->next)
            if (item->templateName && std::strcmp(item->templateName, "TEMPLATE_mapnote") == 0)
                return CPoint(item->x, item->y);
        return CPoint(-1, -1);
    };
    const CPoint point(200 - m_area->m_noteList.m_nMarkerWidth / 2, 150 - m_area->m_noteList.m_nMarkerHeight / 2);
    auto expected = [&]() {
        const CPoint view = m_area->m_view.WorldToView(point);
        const float zoom = m_area->m_view.m_fZoom;
        return CPoint(int32_t(float(view.x) / zoom) - m_area->m_noteList.m_nMarkerWidth / 2,
                      int32_t(float(view.y) / zoom) - m_area->m_noteList.m_nMarkerHeight / 2);
    };
    EXPECT_EQ(marker(), expected());
    // The player zooms out: the view takes in more of the world and moves.
    const CPoint before = m_area->m_view.GetViewPosition();
    const CPoint placed = marker();
    m_area->m_view.SetZoom(1.25f);
    ASSERT_NE(m_area->m_view.GetViewPosition(), before);
    ASSERT_NE(expected(), placed);
    Frames(1);
    EXPECT_EQ(marker(), expected());
}

TEST_F(CScreenWorldTest, TheMiddleButtonDragsTheViewOrResetsTheZoom)
{
    m_world->MakeActive();
    Frames(1);
    CAreaView& view = m_area->m_view;
    auto button = [&](uint32_t type) {
        SDL_Event event;
        SDL_zero(event);
        event.type = type;
        event.button.button = SDL_BUTTON_MIDDLE;
        event.button.x = 300;
        event.button.y = 300;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        m_app->PumpEvents();
    };
    auto motion = [&](int dx, int dy) {
        SDL_Event event;
        SDL_zero(event);
        event.type = SDL_MOUSEMOTION;
        event.motion.x = 300;
        event.motion.y = 300;
        event.motion.xrel = dx;
        event.motion.yrel = dy;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        m_app->PumpEvents();
    };

    // A plain middle click brings the zoom back to 1.
    view.m_fZoom = 1.2f;
    view.m_bZoomSet = 1;
    button(SDL_MOUSEBUTTONDOWN);
    button(SDL_MOUSEBUTTONUP);
    EXPECT_FLOAT_EQ(view.m_fZoom, 1.0f);

    // A drag moves the view against the pointer and keeps the zoom.
    view.m_viewPosition = CPoint(0, 0);
    m_world->m_bMiddleDown = 0;
    Frames(30);
    button(SDL_MOUSEBUTTONDOWN);
    ASSERT_EQ(m_world->m_bMiddleDown, 1);
    CPoint expected(20, 10);
    view.ClampViewPosition(expected.x, expected.y, view.m_viewRect);
    ASSERT_NE(expected, view.GetViewPosition());
    motion(-20, -10);
    EXPECT_EQ(view.GetViewPosition(), expected);
    EXPECT_EQ(m_world->m_bMiddleDragged, 1);
    view.m_fZoom = 1.2f;
    button(SDL_MOUSEBUTTONUP);
    EXPECT_FLOAT_EQ(view.m_fZoom, 1.2f);
    EXPECT_EQ(m_world->m_bMiddleDown, 0);
}

TEST_F(CScreenWorldTest, AResizedWindowKeepsTheZoomInPlaceBetweenTheNewLimits)
{
    m_world->MakeActive();
    const int width = VidVirtualWidth(), height = VidVirtualHeight();
    CAreaView::ComputeZoomLimits(1024, 768);
    // Zoom 1 lies nearer the old maximum (3) than the minimum (0.5) in
    // ratio: a third of the way to the maximum stays a third of the new one.
    m_area->m_view.SetZoom(1.0f);
    VidSetVirtualScreenSize(2048, 768);
    m_world->OnWindowResized(2048, 768);
    EXPECT_FLOAT_EQ(CAreaView::GetMinZoom(), 0.25f);
    EXPECT_FLOAT_EQ(CAreaView::GetMaxZoom(), 1.5f);
    EXPECT_FLOAT_EQ(m_area->m_view.m_fZoom, 0.5f);
    VidSetVirtualScreenSize(width, height);
    CAreaView::ComputeZoomLimits(1024, 768);
}

TEST_F(CScreenWorldTest, AnAutoPauseShowsItsTextAndPausesARunningGameOnly)
{
    m_world->MakeActive();
    Frames(2);
    const CPtrList& queue = m_app->m_router.GetQueue();
    auto lastText = [&]() -> uint32_t {
        return queue.IsEmpty() ? 0 : static_cast<CMessageDisplayTextRef*>(queue.GetTail())->m_textRef;
    };
    struct Case {
        int32_t pausedBefore;
        int32_t cutScene;
        int messages;
        int32_t pausedAfter;
    } cases[] = {
        {0, 0, 1, 1},  // running: text and pause
        {1, 0, 1, 1},  // paused already: only the text
        {0, 1, 0, 0},  // a cut-scene drops the request
    };
    for (const Case& c : cases) {
        const int before = int(queue.GetCount());
        if (m_world->m_bPaused != c.pausedBefore)
            m_world->TogglePauseGame(0, 0, 0, 0, 0);
        m_game->m_bCutSceneMode = c.cutScene;
        m_world->RequestAutoPause(77, 0xF0001A, -1);
        m_world->UpdateGameState(1);
        EXPECT_EQ(int(queue.GetCount()) - before, c.messages) << c.pausedBefore << c.cutScene;
        if (c.messages) {
            EXPECT_EQ(lastText(), 0xF0001Au);
        }
        EXPECT_EQ(m_world->m_bPaused, c.pausedAfter);
        EXPECT_EQ(m_world->m_nAutoPauseObject, -1);
    }

    // While the display's fade watchdog counts, the request waits.
    m_game->m_bCutSceneMode = 0;
    if (m_world->m_bPaused)
        m_world->TogglePauseGame(0, 0, 0, 0, 0);
    m_world->RequestAutoPause(77, 0xF0001A, -1);
    m_world->m_nDisplayRecoverDelay = 5;
    const int before = int(queue.GetCount());
    m_world->UpdateGameState(1);
    EXPECT_EQ(int(queue.GetCount()), before);
    EXPECT_EQ(m_world->m_nAutoPauseObject, 77);
    EXPECT_EQ(m_world->m_bPaused, 0);
    m_world->m_nDisplayRecoverDelay = 0;
    m_world->UpdateGameState(1);
    EXPECT_EQ(m_world->m_nAutoPauseObject, -1);
    EXPECT_EQ(m_world->m_bPaused, 1);

    // Whether the view centres goes with the request, as the option stood
    // when it was made.
    for (const int32_t option : {1, 0}) {
        m_game->m_options.m_bAutoPauseCenter = option;
        m_world->RequestAutoPause(77, 0xF0001A, -1);
        m_game->m_options.m_bAutoPauseCenter = !option;
        EXPECT_EQ(m_world->m_bAutoPauseCenter, option);
        m_world->UpdateGameState(1);
        EXPECT_EQ(m_world->m_bAutoPauseCenter, 0);
    }
}

TEST_F(CScreenWorldTest, ARestartRequestEndsTheGameForTheStartScreen)
{
    m_world->MakeActive();
    Frames(2);
    m_app->m_pScreenStart->m_nEngineState = 5;
    m_world->m_bRestartRequested = 1;
    m_world->UpdateGameState(1);
    EXPECT_EQ(m_app->GetActiveEngine(), m_app->m_pScreenStart);
    EXPECT_EQ(m_app->m_pScreenStart->m_nEngineState, 0);
    EXPECT_EQ(m_game->m_bGameInProgress, 0);
    EXPECT_EQ(m_world->m_bRestartRequested, 0);
}

TEST_F(CScreenWorldTest, ANewGameStartsWithoutThePauseAndRequestsOfTheLastOne)
{
    m_world->MakeActive();
    Frames(2);
    // The teardown pauses the game; the next game set up runs again.
    m_game->DestroyGame(0, 0);
    ASSERT_EQ(m_world->m_bPaused, 1);
    m_world->m_bDeathScreen = 1;
    m_world->m_nAutoPauseObject = 12;
    m_world->m_nFollowObjectId = 5;
    m_world->m_nBoredCounter = 40;
    m_world->m_bRestartRequested = 1;
    // What the game's set-up tells every screen.
    m_app->BroadcastEngineEvent9();
    EXPECT_EQ(m_world->m_bPaused, 0);
    EXPECT_EQ(m_game->m_bPausedByToggle, 0);
    EXPECT_EQ(m_world->m_bDeathScreen, 0);
    EXPECT_EQ(m_world->m_nAutoPauseObject, -1);
    EXPECT_EQ(m_world->m_nFollowObjectId, -1);
    EXPECT_EQ(m_world->m_nBoredCounter, 0);
    EXPECT_EQ(m_world->m_bRestartRequested, 0);
}
