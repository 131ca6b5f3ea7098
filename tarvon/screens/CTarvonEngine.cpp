/*
 * Runs what the game's screens share: switching between them, repairing party selections, handling
 * the left panel and sharing upkeep. A panel click picks a target screen, hands it the selected
 * member and calls SelectEngine on the active screen, which cancels the old screen, swaps through
 * CWarp and passes on the chat text. Selection getters check their index against the current party
 * size whenever they are read. Journal state lives in two places, the menu stack and a Lua number,
 * and the code here changes them together.
 */
#include "tarvon/screens/CTarvonEngine.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/sound/CSound.h"
#include "pellix/warp/CKeyRepeatEntry.h"
#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/screens/CScreenMap.h"
#include "tarvon/screens/CScreenMultiPlayer.h"
#include "tarvon/screens/CScreenOptions.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/charscreens/CScreenCharacter.h"
#include "tarvon/screens/CScreenPriestSpell.h"
#include "tarvon/charscreens/CScreenWizSpell.h"
#include "tarvon/screens/CScreenJournal.h"
#include "tarvon/charscreens/CScreenStore.h"
#include "tarvon/screens/CScreenSave.h"
#include "tarvon/screens/CScreenWorldMap.h"
#include "tarvon/ui/MenuDraw.h"
#include "tarvon/ui/MenuEngineWiring.h"
#include "tarvon/ui/MenuRegistry.h"

#include <climits>
#include <initializer_list>

namespace {

constexpr const char* kJournalMenu = "JOURNAL";
constexpr const char* kHelpMenu = "HELP";
// The pointer number that stands for "no pointer pending".
constexpr int32_t kEngineNoPendingPointer = 4;
constexpr int kInterfaceSoundChannel = 5;

// Without a game the party counts as empty, so the getters below then give 0 for the selected
// member and no picked member.
int32_t PartySize()
{
    const CVasGame* game = GameGetGame();
    return game ? game->m_nCharacters : 0;
}

// Call this beside each push or pop of the journal menu; otherwise the Lua number and the menu
// stack disagree about whether it is open.
void SetShowJournal(int value)
{
    GameLuaSetNumber("showJournal", value);
}

} // namespace

// Turns sizes into edges: {10, 20, 100, 50} becomes left 10, top 20, right 110, bottom 70.
CRect RectFromXYWH(const CRectXYWH& box)
{
    return CRect(box.x, box.y, box.x + box.width, box.y + box.height);
}

// One count sizes both the table and its key buffer, 98 or 5 entries, because the fill functions
// take a single count for the two. With kNoKeyTable the count stays 0 and both pointers stay null.
CTarvonEngine::CTarvonEngine(EKeyTable keys)
{
    if (keys == kNoKeyTable)
        return;
    m_nKeyCount = keys == kFullKeyTable ? kFullKeyTableSize : kShortKeyTableSize;
    m_pKeyTable = std::make_unique<CKeyRepeatEntry[]>(size_t(m_nKeyCount));
    m_pKeyBuffer = std::make_unique<uint32_t[]>(size_t(m_nKeyCount));
    if (keys == kFullKeyTable)
        InitScreenKeyTable(m_pKeyTable.get(), m_pKeyBuffer.get(), m_nKeyCount);
    else
        InitShortScreenKeyTable(m_pKeyTable.get(), m_pKeyBuffer.get(), m_nKeyCount);
}

CTarvonEngine::~CTarvonEngine() = default;

// Asks for a pause only while the world clock runs, so a repeated call with the clock already
// stopped changes nothing.
void CTarvonEngine::PauseGame()
{
    CTarvonPellix* app = g_pTarvonPellix;
    CVasGame* game = GameGetGame();
    if (!app || !app->m_pScreenWorld || !game || !game->m_bGameInProgress || !game->m_worldTime.m_active)
        return;
    // A cut scene keeps running; it is not paused from here.
    if (game->m_nGameInputState == CVasGame::kInputCutScene)
        return;
    app->m_pScreenWorld->TogglePauseGame(1, 1, 0, 1, 0);
}

// The order matters: the chat text is read before the old screen is cancelled and handed over only
// after CWarp has made the switch. The screen left is the application's active one, which need not
// be the object this is called on.
void CTarvonEngine::SelectEngine(CWarp* engine)
{
    if (CGameCursor* cursor = GameCursorGet())
        cursor->SetCursor(0, false, -1);
    CString chat;
    int32_t chatFlag = 0;
    // If no game screen is active the text stays empty and the flag 0, and the next screen is
    // still given both.
    auto* active = g_pPellix ? dynamic_cast<CTarvonEngine*>(g_pPellix->GetActiveEngine()) : nullptr;
    if (active) {
        chat = active->GetChatText(chatFlag);
        active->CancelEngine();
    }
    // The new screen never shows a popup of the old one.
    for (const char* popup : {"POPUP_INFO", "POPUP_TWOBUTTON", "POPUP_THREEBUTTON", "POPUP_FOURBUTTON"})
        if (uiIsMenuOnStack(popup))
            uiPopMenu(popup);
    CWarp::SelectEngine(engine);
    if (auto* next = dynamic_cast<CTarvonEngine*>(engine))
        next->SetChatText(chat, chatFlag);
    // Outside the mode that keeps it everywhere, the journal stays open only
    // over the screens it may be opened from.
    const CVasGame* game = GameGetGame();
    // Having no game counts as not openable, so the journal is closed then too, except in engine
    // mode 2.
    if (uiIsMenuOnStack(kJournalMenu) && g_engineIdentity.engineMode != 2 && !(game && game->GetJournalOpenable())) {
        uiPopMenu(kJournalMenu);
        SetShowJournal(0);
    }
}

bool CTarvonEngine::PreFilterEvent(SDL_Event& event)
{
    return uiScreenPreFilter(&event);
}

void CTarvonEngine::OnUpdate()
{
    // The screens shown over a running game keep it running, without the
    // world screen's pointer and portrait work.
    CTarvonPellix* app = g_pTarvonPellix;
    CVasGame* game = GameGetGame();
    if (!app || !app->m_pScreenWorld || !game || !game->m_bGameInProgress)
        return;
    const CTarvonEngine* overWorld[] = {app->m_pScreenJournal,    app->m_pScreenInventory, app->m_pScreenCharacter,
                                        app->m_pScreenWizSpell,   app->m_pScreenPriestSpell, app->m_pScreenMap,
                                        app->m_pScreenWorldMap,   app->m_pScreenStore,     app->m_pScreenOptions,
                                        app->m_pScreenSave,       app->m_pScreenMultiPlayer};
    // Screens are matched by address and the loop returns at the first match, so one update
    // advances the game at most once. The world screen is not in the list and gets nothing from
    // this base method.
    for (const CTarvonEngine* screen : overWorld)
        if (screen == this) {
            app->m_pScreenWorld->UpdateGameState(0);
            return;
        }
}

void CTarvonEngine::UpdateTimers()
{
    CTarvonPellix* app = g_pTarvonPellix;
    CVasGame* game = GameGetGame();
    // Only even update counts add a unit: 30 updates in a row add 15. While the application is
    // suspended none is added, yet the CWarp timers below still run.
    if (app && game && app->m_nUpdateCount % 2 == 0 && !(app->m_nStateFlags & CTarvonPellix::kStateSuspended))
        ++game->m_nRealTime;
    CWarp::UpdateTimers();
}

void CTarvonEngine::AfterRender()
{
    uiRender();
}

// The repair is stored, not just returned: with a party of 4, a stored 5 becomes 0 and stays 0
// even if the party grows again. An empty party also gives 0, so the result alone doesn't prove
// that a member exists.
int32_t CTarvonEngine::GetSelectedCharacter() const
{
    if (m_nSelectedCharacter < 0 || m_nSelectedCharacter >= PartySize())
        m_nSelectedCharacter = 0;
    return m_nSelectedCharacter;
}

// Only the upper bound is tested, so a negative index passes through unchanged as no pick.
int32_t CTarvonEngine::GetPickedCharacter() const
{
    if (m_nPickedCharacter >= PartySize())
        m_nPickedCharacter = -1;
    return m_nPickedCharacter;
}

void CTarvonEngine::UpdateCursorShape(int32_t pointer)
{
    const CVasGame* game = GameGetGame();
    if (game && game->m_nDefaultPointer != kEngineNoPendingPointer)
        pointer = game->m_nDefaultPointer;
    if (CGameCursor* cursor = GameCursorGet())
        cursor->SetCursor(pointer, false, -1);
}

// Goes through all six indices whatever the party size, so that places without a member are
// updated as well: a party of 4 sends present 1 for 0 to 3 and 0 for 4 and 5.
void CTarvonEngine::UpdatePortraits()
{
    const int32_t party = PartySize();
    for (int32_t index = 0; index < 6; ++index)
        UpdatePortrait(1, index, index < party ? 1 : 0);
}

int32_t CTarvonEngine::OnCharacterUpdate(int32_t creatureId)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return -1;
    const int32_t slot = game->GetPortraitSlot(creatureId);
    // The bounds limit the refresh only; the caller gets the slot as it was looked up.
    if (slot >= 0 && slot < game->m_nCharacters)
        game->UpdatePortrait(slot, 1);
    return slot;
}

bool CTarvonEngine::IsActive() const
{
    return g_pPellix && g_pPellix->GetActiveEngine() == this;
}

void CTarvonEngine::OnLeftPanelButtonClick(int32_t button)
{
    CTarvonPellix* app = g_pTarvonPellix;
    CWarp* active = app ? app->GetActiveEngine() : nullptr;
    if (!active)
        return;
    CScreenWorld* world = app->m_pScreenWorld;
    const bool everywhereJournal = g_engineIdentity.engineMode == 2;
    // Switches go through the active screen's own SelectEngine, so an override there takes part. A
    // null screen leaves everything as it is.
    auto switchTo = [active](CWarp* screen) {
        if (screen)
            active->SelectEngine(screen);
    };
    // Tells whether pressing the button of the screen already shown leads back to the world.
    bool returnToWorld = true;

    if (everywhereJournal && uiIsMenuOnStack(kJournalMenu)) {
        uiPopMenu(kJournalMenu);
        SetShowJournal(0);
        if (button == kButtonJournal) {
            switchTo(world);
            return;
        }
        // In engine mode 2 an open journal covers the screen below. Pressing Inventory with the
        // journal over the inventory therefore just uncovers it; a second press, with no journal
        // left, goes to the world.
        returnToWorld = active == world;
    }

    CTarvonEngine* target = nullptr;
    switch (button) {
    case kButtonWorld:
        if (active != world)
            switchTo(world);
        else if (uiIsMenuOnStack(kHelpMenu))
            world->OnHelpButtonClick();
        else if (world->m_bContainerOpen)
            // The world button leaves an open container for the world, as
            // it leaves the other screens.
            world->StopContainer();
        return;
    case kButtonAreaMap:
        target = app->m_pScreenMap;
        break;
    case kButtonJournal:
        if (!everywhereJournal) {
            // The journal is a panel over the current screen here.
            CVasGame* game = GameGetGame();
            if (!game || !game->GetJournalOpenable())
                return;
            if (uiIsMenuOnStack(kJournalMenu)) {
                uiPopMenu(kJournalMenu);
                SetShowJournal(0);
            } else {
                uiPushMenu(kJournalMenu);
                SetShowJournal(1);
            }
            return;
        }
        target = app->m_pScreenJournal;
        break;
    case kButtonInventory:
        target = app->m_pScreenInventory;
        break;
    case kButtonCharacter:
        target = app->m_pScreenCharacter;
        break;
    case kButtonMageBook:
        target = app->m_pScreenWizSpell;
        break;
    case kButtonPriestBook:
        target = app->m_pScreenPriestSpell;
        break;
    case kButtonOptions:
        target = app->m_pScreenOptions;
        break;
    case kButtonMultiplayer: {
        CScreenMultiPlayer* multiplayer = app->m_pScreenMultiPlayer;
        if (active == multiplayer) {
            if (returnToWorld)
                switchTo(world);
            return;
        }
        // The state is set and announced before the switch, so the screen is already in it when it
        // becomes active.
        multiplayer->m_nScreenState = 2;
        multiplayer->NotifySessionState(2);
        switchTo(multiplayer);
        return;
    }
    default:
        return;
    }
    if (!target)
        return;
    if (active == target) {
        if (returnToWorld || button == kButtonJournal)
            switchTo(world);
        return;
    }
    // The selected member carries over from screen to screen, already repaired by the getter; an
    // active engine that is no game screen gives 0. The map takes the bare index, while the others
    // go through OnPortraitSelect so that they can refresh their contents.
    auto* screen = dynamic_cast<CTarvonEngine*>(active);
    const int32_t selected = screen ? screen->GetSelectedCharacter() : 0;
    if (target == app->m_pScreenMap)
        target->SetSelectedCharacterIndex(selected);
    else
        target->OnPortraitSelect(selected);
    if (target == app->m_pScreenOptions)
        app->m_pScreenOptions->m_nEngineState = 0;
    switchTo(target);
    // Comes after the switch, since SelectEngine closes the popups it finds open and would take
    // away one shown earlier.
    if (target == app->m_pScreenInventory)
        app->m_pScreenInventory->MaybeShowInventoryError();
}

CString CTarvonEngine::FetchString(uint32_t strref)
{
    return GameFetchText(strref);
}

// The CSound object is local and gone on return, so fire and forget is set before Play to let the
// sound go on without it.
void CTarvonEngine::PlayGUISound(const CResRef& name)
{
    CSound sound(name, 0, 0, 0, INT_MAX);
    sound.SetFireForget(1);
    sound.SetChannel(kInterfaceSoundChannel, nullptr);
    sound.Play(0);
}
