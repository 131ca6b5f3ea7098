/*
 * Shows an area's small map with fog, party markers and the outline of the current view, and lets
 * the player move the view, edit notes or place a pending clairvoyance. SetArea gathers what
 * DrawMap needs: the picture, its tint, the markers and the view rectangle. OnUpdate then keeps
 * the markers and the rectangle current, while the area itself is found again by name through
 * ShownArea. Arrow keys only change a stored direction, which OnUpdate turns into scrolling. Note
 * edits pass through the area's note list and the Lua global mapNoteEdit, and a pending
 * clairvoyance blocks them.
 */
#include "tarvon/screens/CScreenMap.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/platform/PlatformGestures.h"
#include "pellix/res/CStringTable.h"
#include "pellix/resman/ResTable.h"
#include "pellix/video/DrawLayer.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CGameOptions.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/screens/CScreenJournal.h"
#include "tarvon/screens/CScreenSave.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuRegistry.h"

extern "C" {
#include <lua.h>
}

#include <SDL_events.h>
#include <SDL_keycode.h>

#include <algorithm>

namespace {

constexpr int kMapPictureType = 1004;
constexpr uint32_t kViewOutline = 0x00FF00;
constexpr int32_t kScrollStep = 20;
// About 20 divided by the square root of 2 (14.14), so a diagonal step covers nearly the same
// distance as a straight one.
constexpr int32_t kScrollDiagonal = 14;
constexpr int32_t kClairvoyancePointer = 20;

// Bindings 0-8 press these left-panel buttons (8 only in a session); the
// map's own key (4) and the world key (2) return to the world.
constexpr int32_t kMapBindingButtons[] = {
    CTarvonEngine::kButtonInventory,  CTarvonEngine::kButtonCharacter,  CTarvonEngine::kButtonWorld,
    CTarvonEngine::kButtonJournal,    CTarvonEngine::kButtonWorld,      CTarvonEngine::kButtonMageBook,
    CTarvonEngine::kButtonPriestBook, CTarvonEngine::kButtonOptions,    CTarvonEngine::kButtonMultiplayer,
};

CScreenWorld* MapWorld()
{
    return g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorld : nullptr;
}

bool MapPausing()
{
    CVasGame* game = GameGetGame();
    return game != nullptr && game->GetOptions()->m_bPausingMap != 0;
}

// The text is set as a value, not pasted into a chunk of Lua, so quotes and line breaks in a
// player's note need no escaping.
void SetLuaString(const char* name, const CString& text)
{
    if (lua_State* L = PellixGetLua()) {
        lua_pushlstring(L, text.GetString(), size_t(text.GetLength()));
        lua_setglobal(L, name);
    }
}

CString GetLuaString(const char* name)
{
    lua_State* L = PellixGetLua();
    if (L == nullptr)
        return CString();
    lua_getglobal(L, name);
    size_t length = 0;
    // lua_isstring also accepts numbers, which lua_tolstring converts; a missing global gives an
    // empty string. The text is copied before the pop, because Lua may free the string once it is
    // off the stack.
    const char* text = lua_isstring(L, -1) ? lua_tolstring(L, -1, &length) : nullptr;
    CString result = text != nullptr ? CString(text, int(length)) : CString();
    lua_pop(L, 1);
    return result;
}

// A note's text: its added string, else the string table's text.
CString NoteText(int32_t strref)
{
    CString text;
    CStringTable* strings = GameGetStringTable();
    if (strings != nullptr && strings->m_overrides.Fetch(uint32_t(strref), text))
        return text;
    return GameFetchText(uint32_t(strref));
}

// The explored bit of the area point's cell; false off the grid.
bool CellExplored(const CGameArea& area, const CPoint& point)
{
    const CAreaVisibilityMap& map = area.m_visibility;
    // Tested before dividing, because integer division rounds toward zero and a point just left of
    // the area would land in cell 0.
    if (point.x < 0 || point.y < 0)
        return false;
    const int32_t cx = point.x / CAreaVisibilityMap::CELL_PIXELS, cy = point.y / CAreaVisibilityMap::CELL_PIXELS;
    if (cx >= map.GetWidth() || cy >= map.GetHeight())
        return false;
    return (map.GetCell(cx, cy) & CAreaVisibilityMap::EXPLORED) != 0;
}

} // namespace

// The area is looked up by name on each call and no pointer is kept, so one that is no longer
// loaded is not reached through a stale pointer. Callers must expect null.
CGameArea* CScreenMap::ShownArea() const
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || m_areaName.GetResRefStr().IsEmpty())
        return nullptr;
    return game->GetLoadedArea(m_areaName.GetResRefStr());
}

// Emptying the area name makes ShownArea return null until SetArea runs for the new game.
void CScreenMap::OnGameInit()
{
    CVasGame* game = GameGetGame();
    m_nSelectedCharacter = 0;
    m_areaName = CResRef();
    m_bDisplayExploredMap = game && game->GetOptions()->m_bRenderExploredMap ? 1 : 0;
    m_nPendingClairvoyanceId = -1;
}

// With null the picture is dropped and m_bMapAvailable cleared, which makes DrawMap return 0. An
// area without a picture of its own gets the same result but still has its markers, view rectangle
// and notes set up.
void CScreenMap::SetArea(CGameArea* area)
{
    if (area == nullptr) {
        m_picture.SetResRef("");
        m_mapName = CResRef();
        m_bMapAvailable = 0;
        return;
    }
    // Must come before m_areaName changes, since ShownArea finds the previous area through it.
    if (CGameArea* previous = ShownArea(); previous != nullptr && previous != area)
        previous->m_noteList.HideMarkers();
    m_areaName = area->m_resourceName;

    // A night area without its own small map shows its day map.
    CString name = area->m_resourceName.GetResRefStr();
    CString upper = name;
    upper.MakeUpper();
    // The upper-case copy serves only this test; the name keeps its own case. For example
    // "XX0100N" becomes "XX0100", but only when no picture exists under the full name.
    if ((area->GetAreaTypeFlags() & CAreaView::AREA_EXTENDED_NIGHT) && upper.GetLength() > 0
        && upper[upper.GetLength() - 1] == 'N' && !dimmResExists(name.GetString(), kMapPictureType))
        name = name.Left(name.GetLength() - 1);
    if (dimmResExists(name.GetString(), kMapPictureType)) {
        m_mapName = CResRef(name);
        m_picture.SetResRef(name.GetString());
        const CAreaView& view = area->m_view;
        // The night tint needs both the extended-night area type and the night state; otherwise
        // the day tint is asked for.
        m_nTint = view.ComputeTintColor((view.m_nAreaType & CAreaView::AREA_EXTENDED_NIGHT)
                                        && (view.m_nNightState & 3) == CAreaView::STATE_NIGHT);
        m_bMapAvailable = 1;
    } else {
        m_picture.SetResRef("");
        m_mapName = CResRef();
        m_bMapAvailable = 0;
    }

    // One marker per party slot, as the update refreshes them: a member
    // standing elsewhere leaves its slot empty rather than letting the next
    // member take it, so no member can hold two.
    m_nMarkers = 0;
    for (Marker& marker : m_markers)
        marker = Marker{};
    if (CVasGame* game = GameGetGame())
        for (int32_t slot = 0; slot < game->m_nCharacters && slot < CVasGame::kPartySlots; ++slot) {
            CGameSprite* member = game->GetPartyMember(slot);
            if (member != nullptr && member->m_area == area) {
                m_markers[slot].position = member->m_position;
                m_markers[slot].id = member->m_id;
                // This is the highest used slot plus one, not a number of members: members in
                // slots 0 and 3 give 4. DrawMap walks up to it and skips slots whose id resolves
                // to no creature.
                m_nMarkers = int16_t(slot + 1);
            }
        }

    // The view's rectangle in area pixels, kept inside the area.
    const CAreaView& view = area->m_view;
    // A zoom of zero or less counts as 1, which also avoids dividing by zero. A view 1000 pixels
    // wide at zoom 2 covers 500 area pixels.
    const float zoom = view.m_fZoom > 0.0f ? view.m_fZoom : 1.0f;
    const int32_t width = int32_t(float(view.m_viewRect.Width()) / zoom);
    const int32_t height = int32_t(float(view.m_viewRect.Height()) / zoom);
    m_viewRect = CRect(view.m_viewPosition.x, view.m_viewPosition.y, view.m_viewPosition.x + width,
                       view.m_viewPosition.y + height);
    // The right edge must stay below the area width: in an area 1000 wide, a rectangle from 200 to
    // 1000 becomes 199 to 999. The bottom edge follows the same rule.
    if (m_viewRect.right >= view.m_nAreaWidth) {
        m_viewRect.left -= 1;
        m_viewRect.right -= 1;
    }
    if (m_viewRect.bottom >= view.m_nAreaHeight) {
        m_viewRect.top -= 1;
        m_viewRect.bottom -= 1;
    }

    // Markers already shown are not built again when SetArea runs a second time for the same area.
    if (!area->m_noteList.m_bShown)
        area->m_noteList.BuildMapMarkers();
    area->m_noteList.m_areaName = area->m_resourceName;
}

void CScreenMap::ShowSelectedArea()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    GameLuaSetNumber("showNotes", game->m_bShowNotes ? 1 : 0);
    CGameSprite* member = game->GetPartyMember(m_nSelectedCharacter);
    // The selected member's area comes first; without a member, or for one in no area, the map
    // shows the area the game has in view.
    SetArea(member != nullptr && member->m_area != nullptr ? member->m_area : game->GetVisibleArea());
}

CPoint CScreenMap::AreaToMapPoint(const CPoint& point) const
{
    const CGameArea* area = ShownArea();
    if (area == nullptr || area->m_view.m_nAreaWidth <= 0 || area->m_view.m_nAreaHeight <= 0)
        return CPoint(0, 0);
    const VidPoint size = m_picture.GetSize();
    // The product is widened to 64 bits before the division, so large coordinates cannot overflow.
    // On a 400-pixel map of an area 5120 wide, x 2560 gives 200.
    return CPoint(int32_t(int64_t(point.x) * size.x / area->m_view.m_nAreaWidth),
                  int32_t(int64_t(point.y) * size.y / area->m_view.m_nAreaHeight));
}

// Draws in layers that depend on their order: picture, fog, party markers, then the view outline
// on top. Returns 0 when there is nothing to draw from.
int32_t CScreenMap::DrawMap(const CRect& rect)
{
    if (!m_bMapAvailable || m_mapName.GetResRefStr().IsEmpty())
        return 0;
    CGameArea* area = ShownArea();
    const VidPoint size = m_picture.GetSize();
    if (area == nullptr || size.x <= 0 || size.y <= 0)
        return 0;
    // Centres the picture in rect. A picture 200 wide in a rect of 300 starts 50 in; one 400 wide
    // starts 50 before the rect, and drawn is then the whole rect, so the overhang is clipped on
    // both sides.
    const int32_t left = rect.left + ((rect.Width() - size.x) >> 1);
    const int32_t top = rect.top + ((rect.Height() - size.y) >> 1);
    const CRect drawn(std::max(left, rect.left), std::max(top, rect.top),
                      std::max(left, rect.left) + std::min(size.x, rect.Width()),
                      std::max(top, rect.top) + std::min(size.y, rect.Height()));
    if (drawn.left == 0 && drawn.top == 0 && drawn.right == 0 && drawn.bottom == 0)
        return 1;
    const VidRect clip{drawn.left, drawn.top, drawn.right, drawn.bottom};
    DrawColor(0xFF000000u | m_nTint);
    m_picture.Render(left, top, 0, clip, VIDFLAG_KEEP_COLOR);

    CAppDisplay* display = g_pPellix ? g_pPellix->GetDisplay() : nullptr;
    CVidDisplay* vid = display ? &display->m_vid : nullptr;
    const CAreaVisibilityMap& fog = area->m_visibility;
    const int32_t across = fog.GetWidth(), down = fog.GetHeight();
    const int32_t w = drawn.Width(), h = drawn.Height();
    if (across > 0 && down > 0) {
        // The fog switches texturing off and blending on; the push and pop keep this from reaching
        // later drawing.
        DrawPushState();
        DrawEnable(GL_BLEND);
        DrawDisable(GL_TEXTURE_2D);
        DrawBlendFunc(DRAW_SRC_ALPHA, DRAW_ONE_MINUS_SRC_ALPHA);
        for (int32_t i = 0; i < down; ++i) {
            // Both edges come from the cell number, not from a rounded cell size, so neighbours
            // share an edge and leave no gap: 100 pixels over 3 cells give 0-33, 33-66 and 66-100.
            const int32_t y0 = drawn.top + i * h / down, y1 = drawn.top + (i + 1) * h / down;
            for (int32_t j = 0; j < across; ++j) {
                const uint8_t code = fog.GetCellEdges(j + i * across);
                const uint8_t codes[4] = {code, code, code, code};
                const int32_t x0 = drawn.left + j * w / across, x1 = drawn.left + (j + 1) * w / across;
                CAreaVisibilityMap::DrawFogCell(vid, x0, y0, drawn, codes, x1 - x0, y1 - y0, 0);
            }
        }
        DrawDisable(GL_BLEND);
        DrawPopState();
    }

    if (vid != nullptr) {
        vid->BeginParticles(clip);
        CVasGame* game = GameGetGame();
        for (int32_t n = 0; game != nullptr && n < m_nMarkers; ++n)
            if (CGameSprite* member = game->ResolveCreature(m_markers[n].id))
                member->RenderAreaMapMarker(drawn, m_markers[n].position);
        vid->EndParticles();
        // At least 1, so the divisions below cannot be by zero.
        const int32_t areaWidth = std::max(1, area->m_view.m_nAreaWidth);
        const int32_t areaHeight = std::max(1, area->m_view.m_nAreaHeight);
        // Scales the view from area pixels to the drawn map: with 400 pixels for an area 4000
        // wide, a view from 1000 to 2000 is outlined from 100 to 200.
        const VidRect outline{drawn.left + m_viewRect.left * w / areaWidth, drawn.top + m_viewRect.top * h / areaHeight,
                              drawn.left + m_viewRect.right * w / areaWidth,
                              drawn.top + m_viewRect.bottom * h / areaHeight};
        vid->DrawRectOutline(outline, clip, vid->ApplyBrightnessContrast(kViewOutline));
    }
    return 1;
}

void CScreenMap::CenterView(const CPoint& point)
{
    CGameArea* area = ShownArea();
    if (area == nullptr)
        return;
    CAreaView& view = area->m_view;
    const CPoint world = view.ScreenToWorld(point);
    // ScreenToWorld's result of (-1, -1) is taken as no point, and the view stays where it is.
    if (world.x == -1 && world.y == -1)
        return;
    view.SetViewPosition(world.x - view.m_viewRect.Width() / 2, world.y - view.m_viewRect.Height() / 2, true);
    if (CScreenWorld* screen = MapWorld())
        screen->m_rememberedViewCentre = world;
}

void CScreenMap::OnActivate()
{
    m_titleFont.SetResRef("TOLVEN");
    m_toolFont.SetResRef("TOOLFONT");
    m_smallFont.SetResRef("STONESML");
    // Runs before ZoomToAreaMap below, so the view rectangle it stores is taken at the zoom from
    // before the map opened.
    ShowSelectedArea();
    int32_t pointer = 0;
    if (m_nPendingClairvoyanceId != -1) {
        uiResetInputState();
        pointer = kClairvoyancePointer;
    }
    UpdateCursorShape(pointer);
    if (CGameCursor* cursor = GameCursorGet())
        cursor->SetCursor(pointer, false, -1);
    CScreenWorld* world = MapWorld();
    CVasGame* game = GameGetGame();
    // World time goes on behind the map only when the option to pause on the map is off and the
    // world was not paused already.
    if (!MapPausing() && world != nullptr && !world->m_bPaused && game != nullptr)
        game->m_worldTime.StartTime();
    uiPushMenu(kMenu);
    if (world != nullptr)
        world->ZoomToAreaMap(1);
}

void CScreenMap::OnDeactivate()
{
    uiResetInputState();
    uiPopMenu(kMenu);
    // Undoes the ZoomToAreaMap of OnActivate and OnUpdate.
    if (CScreenWorld* world = MapWorld())
        world->RestoreZoom();
}

void CScreenMap::OnUpdate()
{
    CGameArea* area = ShownArea();
    if (area != nullptr)
        area->m_noteList.RefreshMarkers();
    if (CScreenWorld* world = MapWorld(); world != nullptr && !world->m_bViewMoveBackKept)
        world->ZoomToAreaMap(1);

    if (m_nScrollDirection != kNoDirection && area != nullptr) {
        // Directions run clockwise from 0 for up, so 2 is right, 4 down and 6 left, with the
        // diagonals between them. PressArrow and ReleaseArrow use the same numbers.
        static constexpr int32_t kDx[8] = {0, kScrollDiagonal, kScrollStep, kScrollDiagonal, 0, -kScrollDiagonal,
                                           -kScrollStep, -kScrollDiagonal};
        static constexpr int32_t kDy[8] = {-kScrollStep, -kScrollDiagonal, 0, kScrollDiagonal, kScrollStep,
                                           kScrollDiagonal, 0, -kScrollDiagonal};
        const int32_t d = m_nScrollDirection;
        area->m_view.SetViewPosition(m_viewRect.left + kDx[d], m_viewRect.top + kDy[d], true);
        // The position is read back because SetViewPosition may settle on another one than asked
        // for; the rectangle follows it and keeps its size.
        const CPoint at = area->m_view.GetViewPosition();
        m_viewRect = CRect(at.x, at.y, at.x + m_viewRect.Width(), at.y + m_viewRect.Height());
    }

    CTarvonEngine::OnUpdate();
    const int32_t pointer = m_nPendingClairvoyanceId != -1 ? kClairvoyancePointer : 0;
    UpdateCursorShape(pointer);
    if (CGameCursor* cursor = GameCursorGet())
        cursor->Update();

    CVasGame* game = GameGetGame();
    if (game == nullptr || (MapPausing() && !GameInSession()))
        return;
    // One party slot is looked at per update, so a changed marker may wait up to kPartySlots
    // updates. Bit n of m_nPartyMarkersChanged belongs to slot n: for slot 2 the mask is 4.
    m_nMarkerTurn = (m_nMarkerTurn + 1) % CVasGame::kPartySlots;
    const int32_t n = m_nMarkerTurn;
    if (m_nPartyMarkersChanged & (1u << n)) {
        CGameSprite* member = game->GetPartyMember(n);
        if (member != nullptr && area != nullptr && member->m_area == area) {
            m_markers[n].position = member->m_position;
            m_markers[n].id = member->m_id;
            m_nMarkers = int16_t(std::max<int32_t>(m_nMarkers, n + 1));
        } else {
            // Gone to another area: its slot draws nothing here.
            m_markers[n].id = -1;
        }
        // Cleared for both outcomes, so the slot is left alone until its bit is set again.
        m_nPartyMarkersChanged &= ~(1u << n);
    }
}

void CScreenMap::OnRender()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    game->CapturePendingSaveImages();
    // The visible area is drawn here, which need not be the one ShownArea gives; the small map is
    // DrawMap's work.
    CGameArea* area = game->GetVisibleArea();
    if (area != nullptr && area->m_loaded)
        area->RenderWithOverlays();
}

bool CScreenMap::PreFilterEvent(SDL_Event& event)
{
    if (event.type == kGesturePinch) {
        // Only a positive pinch returns to the world, but each pinch is consumed and does not
        // reach the base class.
        if (GetGesturePinch(event).value > 0.0f)
            OnLeftPanelButtonClick(kButtonWorld);
        return true;
    }
    return CTarvonEngine::PreFilterEvent(event);
}

void CScreenMap::OnLeftDoubleClick(CPoint)
{
    OnLeftPanelButtonClick(kButtonWorld);
}

void CScreenMap::OnLeftButtonDown(CPoint)
{
    ScreensSetPointerPressed(true);
}

void CScreenMap::OnLeftButtonUp(CPoint point)
{
    if (uiIsPointOverMenu(point.x, point.y))
        return;
    ScreensSetPointerPressed(false);
    CenterView(point);
    CGameArea* area = ShownArea();
    if (area == nullptr || m_nPendingClairvoyanceId == -1)
        return;
    const CPoint world = area->m_view.ScreenToWorld(point);
    // A point in unexplored ground leaves the clairvoyance pending, so the player can pick again,
    // unless it may be placed anywhere.
    if (!m_bPendingClairvoyanceAnywhere && !CellExplored(*area, world))
        return;
    CVasGame* game = GameGetGame();
    if (CGameSprite* caster = game != nullptr ? game->ResolveCreature(m_nPendingClairvoyanceId) : nullptr)
        area->AddClairvoyance(caster, world, m_nPendingClairvoyanceDuration);
    // Clears the pending id, so it must follow the lookup of the caster. The screen closes even
    // when the caster no longer resolves.
    CancelEngine();
    if (CScreenWorld* screen = MapWorld())
        SelectEngine(screen);
}

void CScreenMap::OnRightButtonDown(CPoint point)
{
    ScreensSetPointerPressed(true);
    OnMapAddNote(point);
}

void CScreenMap::OnRightButtonUp(CPoint)
{
    ScreensSetPointerPressed(false);
}

void CScreenMap::OnMouseWheel(int32_t direction, int32_t, int32_t, int32_t)
{
    if (direction != 0)
        OnLeftPanelButtonClick(kButtonWorld);
}

void CScreenMap::OnMapAddNote(const CPoint& point)
{
    CVasGame* game = GameGetGame();
    if (m_nPendingClairvoyanceId != -1 || game == nullptr || !game->m_bShowNotes)
        return;
    CGameArea* area = game->GetVisibleArea();
    if (area == nullptr)
        return;
    const CPoint world = area->m_view.ScreenToWorld(point);
    if (!CellExplored(*area, world))
        return;
    CAreaNoteList& notes = area->m_noteList;
    // Notes are found by grid cell, not by exact point: a press in a cell that holds a note opens
    // that note, and any other press starts a new one with edit state 1 and id -1.
    const CPoint marker = notes.GetMarkerPosition(world.x, world.y);
    CAreaUserNote* note = notes.IsGridCellUsed(marker) ? notes.GetNoteAtGridPoint(marker) : nullptr;
    if (note != nullptr) {
        SetLuaString("mapNoteEdit", NoteText(note->m_strRef));
        notes.m_nEditedId = note->m_id;
        notes.m_nEditState = 0;
    } else {
        SetLuaString("mapNoteEdit", CString());
        notes.m_nEditState = 1;
        notes.m_nEditedId = -1;
    }
    // The narrowing to 16 bits cannot meet a negative value, because CellExplored has already
    // refused such points.
    notes.m_currentNote.m_x = uint16_t(world.x);
    notes.m_currentNote.m_y = uint16_t(world.y);
    m_nPickedCharacter = -1;
    uiPushMenu(kNoteMenu);
    uiFocusTextEdit("mapNoteEditArea");
}

void CScreenMap::OnUserNoteClick(int32_t id, int32_t x, int32_t y)
{
    CGameArea* area = ShownArea();
    if (m_nPendingClairvoyanceId != -1 || area == nullptr)
        return;
    CAreaNoteList& notes = area->m_noteList;
    notes.m_nEditState = 0;
    notes.m_currentNote.m_x = uint16_t(x);
    notes.m_currentNote.m_y = uint16_t(y);
    notes.m_currentNote.m_id = id;
    SetLuaString("mapNoteEdit", NoteText(notes.GetNoteText(id)));
    const int32_t colour = notes.GetNoteColour(id);
    m_nColorChoice = colour >= 0 && colour <= 7 ? colour : 0;
    // The Lua chunk asks the screen for its colour choice, so m_nColorChoice must be set first.
    // Choice 3 looks up BUTTON_mapNoteColor_3.
    GameLuaRun("colorChoice = Vastrium_FindUIItemByName('BUTTON_mapNoteColor_' .. mapScreen:GetColorChoice())");
    notes.m_nEditedId = id;
    uiFocusTextEdit("mapNoteEditArea");
}

void CScreenMap::OnUserNoteDoneButtonClick()
{
    CGameArea* area = ShownArea();
    if (area == nullptr)
        return;
    CAreaNoteList& notes = area->m_noteList;
    const CString text = GetLuaString("mapNoteEdit");
    if (notes.m_nEditedId != -1) {
        const CString old = NoteText(notes.GetNoteText(notes.m_nEditedId));
        // With text and colour both unchanged the edit is dropped and the note stays. Otherwise
        // the old note is removed and a new one committed from the text, the colour and the
        // position stored when editing began.
        if (old == text && notes.GetNoteColour(notes.m_nEditedId) == m_nColorChoice) {
            notes.m_nEditedId = -1;
            return;
        }
        notes.RemoveNoteById(notes.m_nEditedId);
    }
    notes.m_editedText = text;
    notes.m_nCurrentColour = uint8_t(m_nColorChoice);
    notes.CommitEditedNote();
    notes.m_nEditedId = -1;
}

void CScreenMap::OnUserNoteDeleteButtonClick()
{
    CGameArea* area = ShownArea();
    if (area == nullptr)
        return;
    area->m_noteList.RemoveNoteById(area->m_noteList.m_nEditedId);
    // Back to -1, the value that stands for no note being edited.
    area->m_noteList.m_nEditedId = -1;
}

void CScreenMap::OnColorChoice(int32_t choice)
{
    // Only the low byte counts, and it is then limited to 0-7: 9 gives 7, 256 gives 0, and -1
    // becomes 255 and then 7.
    m_nColorChoice = std::clamp(choice & 0xFF, 0, 7);
}

bool CScreenMap::IsNoteVisible(int32_t x, int32_t y) const
{
    const CGameArea* area = ShownArea();
    return area != nullptr && CellExplored(*area, CPoint(x, y));
}

void CScreenMap::OnPortraitSelect(int32_t index)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || index < 0 || index >= game->m_nCharacters)
        return;
    CGameSprite* before = game->GetPartyMember(m_nSelectedCharacter);
    const bool elsewhere = before == nullptr || before->m_area != ShownArea();
    m_nSelectedCharacter = index;
    game->SelectPortrait(index);
    if (elsewhere)
        ShowSelectedArea();
}

void CScreenMap::CenterOnCharacter(int32_t index)
{
    CVasGame* game = GameGetGame();
    CGameSprite* member = game != nullptr ? game->GetPartyMember(index) : nullptr;
    CGameArea* area = ShownArea();
    // A member in another area has no place on this map, so the view stays put.
    if (member == nullptr || area == nullptr || member->m_area != area)
        return;
    CAreaView& view = area->m_view;
    view.SetViewPosition(member->m_position.x - view.m_viewRect.Width() / 2,
                         member->m_position.y - view.m_viewRect.Height() / 2, true);
}

void CScreenMap::OnRestButtonClick()
{
    ScreensRestButtonClick();
}

void CScreenMap::CancelEngine()
{
    // An id of -1 means that nothing is pending. The duration can keep its old value, since it is
    // used only together with an id.
    m_nPendingClairvoyanceId = -1;
    m_bPendingClairvoyanceAnywhere = 0;
}

// Adds an arrow key to direction d, where 8 is none: right from 8 gives 2, and up after that gives
// 1, up-right. A key opposite to the current direction, or a third key during a diagonal, changes
// nothing.
int32_t CScreenMap::PressArrow(int32_t d, uint32_t key)
{
    switch (key) {
    case SDLK_RIGHT: return d == 8 ? 2 : d == 0 ? 1 : d == 4 ? 3 : d;
    case SDLK_LEFT: return d == 8 ? 6 : d == 0 ? 7 : d == 4 ? 5 : d;
    case SDLK_DOWN: return d == 8 ? 4 : d == 2 ? 3 : d == 6 ? 5 : d;
    case SDLK_UP: return d == 8 ? 0 : d == 2 ? 1 : d == 6 ? 7 : d;
    default: return d;
    }
}

// Takes one key out again: from 1, releasing right leaves 0 (up) and releasing up leaves 2
// (right). Releasing the last key gives 8, and a key that is no part of d leaves it as it is.
int32_t CScreenMap::ReleaseArrow(int32_t d, uint32_t key)
{
    switch (key) {
    case SDLK_RIGHT: return d == 1 ? 0 : d == 3 ? 4 : d == 2 ? 8 : d;
    case SDLK_LEFT: return d == 7 ? 0 : d == 5 ? 4 : d == 6 ? 8 : d;
    case SDLK_DOWN: return d == 3 ? 2 : d == 5 ? 6 : d == 4 ? 8 : d;
    case SDLK_UP: return d == 1 ? 2 : d == 7 ? 6 : d == 0 ? 8 : d;
    default: return d;
    }
}

void CScreenMap::OnKeyDown(int32_t count)
{
    const uint32_t* keys = GetKeyBuffer();
    CTarvonPellix* app = g_pTarvonPellix;
    for (int32_t i = 0; keys != nullptr && app != nullptr && i < count; ++i) {
        const uint32_t key = keys[i];
        if (key == uint32_t(SDLK_ESCAPE)) {
            SelectEngine(app->m_pScreenWorld);
            continue;
        }
        if (key == uint32_t(SDLK_SPACE)) {
            if (CScreenWorld* world = MapWorld())
                world->TogglePauseGame(1, 1, 0, 1);
            continue;
        }
        if (key == uint32_t(SDLK_PRINTSCREEN)) {
            ScreensRequestScreenshot();
            continue;
        }
        // Arrows are taken before the bindings, so a binding on an arrow key has no effect on this
        // screen. The same holds for Escape, Space and Print Screen above.
        if (key == uint32_t(SDLK_RIGHT) || key == uint32_t(SDLK_LEFT) || key == uint32_t(SDLK_UP)
            || key == uint32_t(SDLK_DOWN)) {
            m_nScrollDirection = PressArrow(m_nScrollDirection, key);
            continue;
        }
        ScreensRunPanelBinding(*this, key, m_bCtrlKey != 0, kMapBindingButtons);
    }
}

void CScreenMap::OnKeyUp(int32_t count)
{
    const uint32_t* keys = GetKeyBuffer();
    // Keys other than arrows pass through ReleaseArrow unchanged, so no filter is needed here.
    for (int32_t i = 0; keys != nullptr && i < count; ++i)
        m_nScrollDirection = ReleaseArrow(m_nScrollDirection, keys[i]);
}
