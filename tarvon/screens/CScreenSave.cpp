/*
 * Lists the campaign's saved games for the save menu, writes or deletes one, and then moves on
 * according to the mode the screen was opened in. RefreshGameSlots builds m_slots, with an empty
 * slot at the end for a new save, and finds the highest folder number in use, from which
 * GetNextSaveNumber derives the next. SetMode fills that list, so it has to run before a slot
 * index means anything; a finished SaveGame and a cancel both empty it again. The free functions
 * at the top are helpers shared with other screens, such as the spell book.
 */
#include "tarvon/screens/CScreenSave.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixLog.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "pellix/video/DrawQuads.h"
#include "pellix/video/VidScreen.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/game/GameNames.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenLoad.h"
#include "tarvon/screens/CScreenOptions.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuRegistry.h"

#include <SDL_keycode.h>

#include <algorithm>

namespace {

constexpr uint32_t kForbiddenNameText = 0xF0033D;
constexpr uint32_t kSavedText = 0xF0049A;
constexpr uint32_t kSavedColor = 0x0CFF3F;
constexpr uint32_t kTimeFormat = 0xF0007C;
constexpr uint32_t kArenaChapterText = 0xF004C1;
constexpr uint32_t kCoverColor = 0xB0000000;
// What a player may not put in a save's name: it becomes a folder name.
constexpr const char* kForbiddenNameCharacters = ".?:<>|*/\\\"";
// The SAVENAME row count before the rule tables are read.
constexpr int kDefaultSaveNameRows = 6;

// A variable that was never set counts as 0.
int32_t GlobalNumber(const CVasGame& game, const CString& name)
{
    CVariable* variable = game.m_variables.Find(name);
    return variable ? variable->m_intValue : 0;
}

// The menus' picture of the running game: its time and chapter.
void SetCurrentGameInfo(CGameSavesTable& table, const CVasGame& game)
{
    // The order of the texts must match the names passed below: chapter first, then time.
    CString texts[2];
    game.m_worldTime.GetTimeText(game.m_worldTime.GetCurrentTime(), kTimeFormat, &texts[1]);
    const int32_t chapter = GlobalNumber(game, GameNames::CHAPTER);
    if (game.m_bMissionPackQES)
        texts[0].Format("%s %d", GameFetchText(kArenaChapterText).GetString(), chapter);
    else
        texts[0] = game.ChapterText(chapter);
    const char* const names[2] = {"chapter", "time"};
    table.SetTexts("currentGameInfo", names, texts, 2);
}

} // namespace

void ScreensStopMusic(int atOnce)
{
    if (CSoundMixer* mixer = SoundGetMixer())
        mixer->StopMusic(atOnce);
}

void ScreensRequestScreenshot()
{
    CAppDisplay* display = g_pTarvonPellix ? g_pTarvonPellix->GetDisplay() : nullptr;
    if (display)
        display->m_vid.m_bScreenshotRequested = true;
}

void ScreensSetPointerPressed(bool pressed)
{
    if (CGameCursor* cursor = GameCursorGet())
        cursor->m_bPressed = pressed ? 1 : 0;
}

void ScreensRenderCoveredWorld()
{
    CVasGame* game = GameGetGame();
    if (!game)
        return;
    // Stands before the area test, so pending images are handled even when no loaded area is there
    // to be drawn.
    game->CapturePendingSaveImages();
    CGameArea* area = game->GetVisibleArea();
    if (area && area->m_loaded) {
        // The area and its overlays keep to the view: the scissor box is
        // the view's, set before the test is switched on.
        CAppDisplay* display = g_pTarvonPellix ? g_pTarvonPellix->GetDisplay() : nullptr;
        if (display) {
            ScissorToScreenRect(display->m_vid, area->m_view.m_viewRect);
            display->m_vid.EnableScissor();
        }
        area->RenderWithOverlays();
        if (display)
            display->m_vid.DisableScissor();
    }
    // The scissor is off again by now, so the cover reaches the whole screen and not just the
    // area's view.
    const CRect screen(0, 0, VidVirtualWidth(), VidVirtualHeight());
    DrawFillRect(screen, screen, kCoverColor);
}

void CScreenSave::SetMode(int32_t mode)
{
    m_nMode = mode;
    RefreshGameSlots();
    // Scrolls to the end of the list, where the new save's slot is: 10 slots give first row 6, so
    // rows 6 to 9 show; 4 or fewer give 0. It needs the count that the refresh has just produced.
    m_nFirstVisibleRow = std::max(0, m_slots.GetCount() - 4);
}

// New numbers stay clear of the SAVENAME rows as well as of existing saves. With 6 rows, no
// numbered save gives 6, a highest number of 3 gives 7, and 12 gives 13.
int32_t CScreenSave::GetNextSaveNumber() const
{
    const CVasGame* game = GameGetGame();
    const int rows = game && game->m_ruleTables.m_tabSAVENAME.GetRowCount() > 0
                         ? game->m_ruleTables.m_tabSAVENAME.GetRowCount()
                         : kDefaultSaveNameRows;
    if (m_nHighestNumber < 0)
        return rows;
    return std::max(m_nHighestNumber, int32_t(rows)) + 1;
}

void CScreenSave::RefreshGameSlots()
{
    CVasGame* game = GameGetGame();
    // The old slots go first, so without a game the list is left empty, lacking even the new
    // save's slot.
    m_slots.Free();
    m_nHighestNumber = -1;
    if (!game)
        return;
    // This campaign's saves (expansion saves for the expansion, the others
    // elsewhere, when the player filters them), and the other campaign's,
    // whose numbers a new save must also pass.
    const int expansion = game->m_bMissionPack25 ? 1 : 0;
    // The two calls swap the campaign flags: in the expansion the first passes 0 and 1, the second
    // 1 and 0.
    CStringList* shown = game->ListSaveGames(false, false, 0, 1 - expansion, expansion, false);
    CStringList* others = game->ListSaveGames(false, false, 0, expansion, 1 - expansion, false);
    const int count = shown->GetCount() + 1;
    // Keeps the scroll position within the list after it shrinks: 5 listed saves make a count of
    // 6, so a first row of 3 drops back to 2.
    m_nFirstVisibleRow = std::max(0, std::min(m_nFirstVisibleRow, count - 4));
    // These saves get no row; they are read for their numbers alone.
    for (POSITION at = others->GetHeadPosition(); at != nullptr;) {
        const CString& name = others->GetNext(at);
        if (name != "default")
            m_nHighestNumber = std::max(m_nHighestNumber, SaveFolderNumber(name));
    }

    CGameSavesTable table(m_slots);
    const CString folder = game->GetSaveFolder(0);
    for (POSITION at = shown->GetHeadPosition(); at != nullptr;) {
        const CString& name = shown->GetNext(at);
        if (name == "default")
            continue;
        CSaveGameSlot* slot = game->ReadSaveGameInfo(name, folder + "/" + name, false);
        if (!slot)
            continue;
        // The count is taken before the slot is added, so it equals the index the slot is about to
        // get. The menu's row and the index given to SaveGame or DeleteGame agree only while this
        // line precedes the Add.
        table.Add(*slot, m_slots.GetCount());
        m_nHighestNumber = std::max(m_nHighestNumber, SaveFolderNumber(name));
        m_slots.Add(slot);
    }
    // Both lists belong to this function, and the names read above are references into them, so
    // nothing may use those names after this point.
    delete shown;
    delete others;
    SetCurrentGameInfo(table, *game);
    table.Finish();
    // The new save's slot.
    m_slots.Add(new CSaveGameSlot);
}

// A forbidden character, an unknown slot or a refused folder name returns false before anything is
// written, and the slot list stays, so the player can try again.
bool CScreenSave::SaveGame(int32_t slotIndex, const CString& typedName)
{
    CVasGame* game = GameGetGame();
    CTarvonPellix* app = g_pTarvonPellix;
    if (!game || !app)
        return false;
    if (typedName.FindOneOf(kForbiddenNameCharacters) >= 0) {
        const int text = int(kForbiddenNameText);
        GameLuaCall("popupInfo", &text, 1);
        return false;
    }
    CSaveGameSlot* slot = m_slots.Get(slotIndex);
    if (!slot) {
        PellixLog("Save screen: refused a save into slot %d of %d", int(slotIndex), m_slots.GetCount());
        return false;
    }

    // An existing slot keeps its number when its folder has one; the old
    // folder goes only once the new save is written (a failed save must not
    // lose it), and not at all when the new save took its place.
    const CString oldName = slot->m_fileName;
    int32_t number = GetNextSaveNumber();
    if (!oldName.IsEmpty()) {
        // A folder "000000012-Inn" has 9 digits followed by a dash and keeps 12. A name without
        // leading digits, or one that ends right after them, takes the next free number; the
        // length test also keeps oldName[digits] inside the string.
        int digits = 0;
        const int32_t kept = SaveFolderNumber(oldName, &digits);
        if (digits > 0 && digits < oldName.GetLength() && oldName[digits] == '-')
            number = kept;
    }
    // Spaces at the ends are dropped before the name is joined to the number: 12 and " Inn "
    // become "000000012-Inn".
    CString name = typedName;
    name.TrimLeft();
    name.TrimRight();
    CString folderName;
    folderName.Format("%09d-%s", int(number), name.GetString());
    if (!IsSafeSaveFolderName(folderName, "Save screen"))
        return false;
    // The call to save takes no folder argument, so the name has to be in place here first.
    game->m_sLastSaveName = folderName;
    const bool saved = game->SaveGame(1, false, true, false);
    // Renaming "000000012-Inn" to "000000012-Road" deletes the first folder; saving under an
    // unchanged name deletes nothing.
    if (saved && !oldName.IsEmpty() && oldName != folderName)
        game->DeleteSaveGame(oldName);

    switch (m_nMode) {
    case kModeReturnToWorld:
        SelectEngine(app->m_pScreenWorld);
        if (saved && app->m_pScreenWorld)
            app->m_pScreenWorld->DisplayColoredText(CString(), GameFetchText(kSavedText), kSavedColor, kSavedColor);
        break;
    case kModeQuit:
        // Just raises the flag, which OnActivate clears the next time the screen opens; the
        // quitting is not done here.
        m_bSaveAndQuit = 1;
        break;
    case kModeLoadNext:
        if (app->m_pScreenLoad) {
            // The session is asked about and the load screen filled before DestroyGame ends the
            // running game.
            app->m_pScreenLoad->RefreshForMode(GameInSession() ? CScreenLoad::kModeSessionGame
                                                               : CScreenLoad::kModeSingleGame);
            SelectEngine(app->m_pScreenLoad);
        }
        game->DestroyGame(1, 0);
        break;
    default:
        break;
    }
    // The slot pointer is dead after this, and another save needs the list rebuilt first.
    FreeSlotsAndInput();
    return saved;
}

// The last slot, for a new save, has an empty file name and so counts as nothing to delete. The
// list is rebuilt afterwards, so slot indexes held from before no longer apply.
void CScreenSave::DeleteGame(int32_t slotIndex)
{
    CVasGame* game = GameGetGame();
    CSaveGameSlot* slot = m_slots.Get(slotIndex);
    if (!game || !slot || slot->m_fileName.IsEmpty()) {
        PellixLog("Save screen: no saved game in slot %d to delete", int(slotIndex));
        return;
    }
    if (IsSafeSaveFolderName(slot->m_fileName, "Save screen delete"))
        game->DeleteSaveGame(slot->m_fileName);
    RefreshGameSlots();
}

// In the three known modes this returns to the options screen; in another mode the current screen
// stays selected. The slots are freed either way.
void CScreenSave::OnMainCancelButtonClick()
{
    CTarvonPellix* app = g_pTarvonPellix;
    if (app && (m_nMode == kModeReturnToWorld || m_nMode == kModeQuit || m_nMode == kModeLoadNext))
        SelectEngine(app->m_pScreenOptions);
    FreeSlotsAndInput();
}

void CScreenSave::FreeSlotsAndInput()
{
    m_slots.Free();
    uiResetInputState();
}

// Prepares the pause and the menu but not the list, which comes from SetMode.
void CScreenSave::OnActivate()
{
    UpdateCursorShape(0);
    m_bSaveAndQuit = 0;
    CTarvonPellix* app = g_pTarvonPellix;
    CScreenWorld* world = app ? app->m_pScreenWorld : nullptr;
    // A joined machine leaves the pause to the host.
    if (world && !(GameInSession() && !GameIsHost())) {
        m_bPauseHeld = world->m_bPaused;
        if (!m_bPauseHeld)
            world->TogglePauseGame(0, 1, 0, 0, GameIsHost() ? 1 : 0);
    }
    uiPushMenu(kSaveMenu);
}

void CScreenSave::OnDeactivate()
{
    CTarvonPellix* app = g_pTarvonPellix;
    CScreenWorld* world = app ? app->m_pScreenWorld : nullptr;
    CVasGame* game = GameGetGame();
    // Without a game or a visible area there is nothing to resume, so the pause is then left as it
    // is.
    const bool areaVisible = game && game->GetVisibleArea();
    // The resume is no host's hold: a client that took the pause as one
    // could not follow it.
    if (world && areaVisible && (!GameInSession() || GameIsHost()) && !m_bPauseHeld && world->m_bPaused)
        world->TogglePauseGame(0, 1, 0, 0, 0);
    uiResetInputState();
    uiPopMenu(kSaveMenu);
}

void CScreenSave::OnUpdate()
{
    CTarvonEngine::OnUpdate();
    UpdateCursorShape(0);
    if (CGameCursor* cursor = GameCursorGet())
        cursor->Update();
}

void CScreenSave::OnRender()
{
    ScreensRenderCoveredWorld();
}

void CScreenSave::OnKeyDown(int32_t count)
{
    const uint32_t* keys = GetKeyBuffer();
    // A null key buffer ends the loop at once.
    for (int32_t i = 0; keys && i < count; ++i)
        if (keys[i] == uint32_t(SDLK_PRINTSCREEN))
            ScreensRequestScreenshot();
}

// Both buttons set the same flag, which changes the cursor's pressed state and nothing else.
void CScreenSave::OnLeftButtonDown(CPoint) { ScreensSetPointerPressed(true); }
void CScreenSave::OnLeftButtonUp(CPoint) { ScreensSetPointerPressed(false); }
void CScreenSave::OnRightButtonDown(CPoint) { ScreensSetPointerPressed(true); }
void CScreenSave::OnRightButtonUp(CPoint) { ScreensSetPointerPressed(false); }
