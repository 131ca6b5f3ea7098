// The note list itself and its markers: building them (merging notes that
// share a marker), moving them with the view, and the Lua tables that
// describe them to the menus.

#include "tarvon/area/CAreaNoteList.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/res/CStringTable.h"
#include "pellix/video/CVidCell.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/screens/CScreenMap.h"
#include "tarvon/ui/MenuItems.h"

extern "C" {
#include <lua.h>
}

#include <cstring>

namespace {

// Where a marker whose point is out of view stands: beyond any screen.
constexpr int32_t kOffScreen = -32768;

// The table held by a global, made (and stored) when missing.
void PushGlobalTable(lua_State* L, const char* name)
{
    // Leaves the table on the stack for the caller to pop. A global holding something other than a
    // table is replaced; the extra copy is needed because lua_setglobal pops one.
    lua_getglobal(L, name);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setglobal(L, name);
    }
}

// Leaves the new table on top, where the caller's lua_setfield takes it off.
void PushPoint(lua_State* L, const CPoint& point)
{
    lua_newtable(L);
    lua_pushinteger(L, point.x);
    lua_setfield(L, -2, "x");
    lua_pushinteger(L, point.y);
    lua_setfield(L, -2, "y");
}

} // namespace

CAreaNoteList::CAreaNoteList() = default;

CAreaNoteList::~CAreaNoteList()
{
    RemoveAll();
}

// The file record and the note share one 52-byte layout, so the bytes are copied whole. The list
// owns the note until RemoveAll or a merge deletes it.
void CAreaNoteList::AppendNote(const CAreaFileMapNote& record)
{
    auto* note = new CAreaUserNote;
    std::memcpy(note, &record, sizeof *note);
    m_notes.AddTail(note);
}

void CAreaNoteList::AppendNote(const CAreaUserNote& note)
{
    m_notes.AddTail(new CAreaUserNote(note));
}

void CAreaNoteList::RemoveAll()
{
    while (!m_notes.IsEmpty())
        delete m_notes.RemoveHead();
}

CAreaFileMapNote CAreaNoteList::GetNote(int32_t index) const
{
    // An index with no note gives a record of zeros.
    CAreaFileMapNote record{};
    POSITION at = m_notes.FindIndex(index);
    if (at != nullptr)
        std::memcpy(&record, m_notes.GetAt(at), sizeof record);
    return record;
}

// The caller provides 52 bytes per note from `offset`, which ends just past the last one: three
// notes move it by 156.
void CAreaNoteList::Marshal(uint8_t* image, uint32_t& offset) const
{
    for (POSITION at = m_notes.GetHeadPosition(); at;) {
        std::memcpy(image + offset, m_notes.GetNext(at), sizeof(CAreaUserNote));
        offset += sizeof(CAreaUserNote);
    }
}

// Returned by reference, as BuildMapMarkers resets the counter and PlaceMarker advances it in
// place.
int32_t& CAreaNoteList::NoteCounter()
{
    if (g_pTarvonPellix != nullptr && g_pTarvonPellix->m_pScreenMap != nullptr)
        return g_pTarvonPellix->m_pScreenMap->m_nNoteCounter;
    return m_nOwnCounter;
}

CAreaUserNote* CAreaNoteList::FindNoteById(int32_t id, POSITION* where) const
{
    for (POSITION at = m_notes.GetHeadPosition(); at;) {
        // GetNext moves `at` on, so the note's own position is saved first. `where` stays
        // untouched when no note matches.
        const POSITION here = at;
        CAreaUserNote* note = m_notes.GetNext(at);
        if (note->m_id == id) {
            if (where != nullptr)
                *where = here;
            return note;
        }
    }
    return nullptr;
}

bool CAreaNoteList::IsGridCellUsed(const CPoint& marker) const
{
    lua_State* L = PellixGetLua();
    if (L == nullptr)
        return false;
    // The grid is nested, areaNoteGrid[x][y], and holds marker ids. Positions must match exactly.
    // Each level pops what it pushed, so the Lua stack ends as it began.
    lua_getglobal(L, "areaNoteGrid");
    bool used = false;
    if (lua_istable(L, -1)) {
        lua_rawgeti(L, -1, marker.x);
        if (lua_istable(L, -1)) {
            lua_rawgeti(L, -1, marker.y);
            used = !lua_isnil(L, -1);
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return used;
}

CAreaUserNote* CAreaNoteList::GetNoteAtGridPoint(const CPoint& marker) const
{
    lua_State* L = PellixGetLua();
    if (L == nullptr || m_notes.IsEmpty())
        return nullptr;
    int32_t id = -1;
    bool found = false;
    lua_getglobal(L, "areaNoteGrid");
    if (lua_istable(L, -1)) {
        lua_rawgeti(L, -1, marker.x);
        if (lua_istable(L, -1)) {
            lua_rawgeti(L, -1, marker.y);
            if (lua_isnumber(L, -1)) {
                id = int32_t(lua_tointeger(L, -1));
                found = true;
            }
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    // A cell can be in use and still give null here, when its id no longer belongs to a note in
    // the list.
    return found ? FindNoteById(id) : nullptr;
}

CAreaUserNote* CAreaNoteList::FindNoteForChange(int32_t x, int32_t y) const
{
    if (m_bShown) {
        const CPoint marker = GetMarkerPosition(x, y);
        return IsGridCellUsed(marker) ? GetNoteAtGridPoint(marker) : nullptr;
    }
    for (POSITION at = m_notes.GetHeadPosition(); at;) {
        CAreaUserNote* note = m_notes.GetNext(at);
        if (note->m_x == x && note->m_y == y)
            return note;
    }
    return nullptr;
}

int32_t CAreaNoteList::GetNoteText(int32_t id) const
{
    const CAreaUserNote* note = FindNoteById(id);
    return note != nullptr ? note->m_strRef : -1;
}

int32_t CAreaNoteList::GetNoteColour(int32_t id) const
{
    // An empty list gives -1, while an unknown id in a filled list gives 0.
    if (m_notes.IsEmpty())
        return -1;
    const CAreaUserNote* note = FindNoteById(id);
    return note != nullptr ? note->m_colour : 0;
}

CPoint CAreaNoteList::GetScreenPlace(const CPoint& marker) const
{
    CPoint view = marker;
    float zoom = 1.0f;
    CVasGame* game = GameGetGame();
    if (CGameArea* visible = game != nullptr ? game->GetVisibleArea() : nullptr) {
        view = visible->m_view.WorldToView(marker);
        // A zoom of zero or less counts as 1, which avoids dividing by zero.
        zoom = visible->m_view.m_fZoom > 0.0f ? visible->m_view.m_fZoom : 1.0f;
        // A point the view does not show has no place on the screen: its
        // marker waits beyond the screen's edge rather than in a corner.
        if (view == CPoint(-1, -1))
            return CPoint(kOffScreen, kOffScreen);
    }
    // View coordinate 300 at zoom 1.5 becomes 200, and a marker 32 wide then starts at 184.
    // Without a visible area the marker's own coordinates are used at zoom 1.
    return CPoint(int32_t(float(view.x) / zoom) - m_nMarkerWidth / 2,
                  int32_t(float(view.y) / zoom) - m_nMarkerHeight / 2);
}

// Writes the note under its id in mapnoteSettings and the id under the marker's position in
// areaNoteGrid. Publishing again with the same id replaces the entry, which is how RefreshMarkers
// updates screen places.
void CAreaNoteList::PublishNote(const CAreaUserNote& note, const CPoint& marker, const CPoint& screen) const
{
    lua_State* L = PellixGetLua();
    if (L == nullptr)
        return;
    PushGlobalTable(L, "mapnoteSettings");
    lua_newtable(L);
    lua_pushinteger(L, note.m_colour);
    lua_setfield(L, -2, "sequence");
    lua_pushinteger(L, note.m_strRef);
    lua_setfield(L, -2, "text");
    PushPoint(L, marker);
    lua_setfield(L, -2, "worldCoord");
    PushPoint(L, screen);
    lua_setfield(L, -2, "screenCoord");
    lua_rawseti(L, -2, note.m_id);
    lua_pop(L, 1);

    PushGlobalTable(L, "areaNoteGrid");
    lua_rawgeti(L, -1, marker.x);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        // The grid sits at -3, below the new row and its copy. The copy is consumed here and the
        // row stays for the id.
        lua_rawseti(L, -3, marker.x);
    }
    lua_pushinteger(L, note.m_id);
    lua_rawseti(L, -2, marker.y);
    lua_pop(L, 2);
}

// Works on m_currentNote, which the caller must have filled. The id is set before the menu item is
// made and published, since both carry it; the caller copies it back to the listed note.
void CAreaNoteList::PlaceMarker(const CPoint& marker)
{
    int32_t& counter = NoteCounter();
    ++counter;
    m_currentNote.m_id = counter;
    const CPoint screen = GetScreenPlace(marker);
    uiMakeItemInstance(kTemplate, screen.x, screen.y, m_currentNote.m_id, 0, 0);
    PublishNote(m_currentNote, marker, screen);
}

// Rebuilds the markers from the list: measure the flag, empty the grid, drop the old instances,
// then place each note or merge it into one already at its position. The grid fills as the loop
// runs, so the earlier note in the list is the one that survives a merge with text.
void CAreaNoteList::BuildMapMarkers()
{
    m_nCurrentColour = 0;
    CVidCell flag("FLAG1");
    VidPoint size(0, 0);
    // Without a frame size the markers have no extent and stand exactly on their points.
    if (!flag.GetFrameSize(0, 0, size))
        size = VidPoint(0, 0);
    m_nMarkerWidth = size.x;
    m_nMarkerHeight = size.y;
    m_nStepX = m_nStepY = m_nMarkerWidth / 4;
    m_currentNote = CAreaUserNote{};
    if (lua_State* L = PellixGetLua()) {
        // Entries from an earlier build would make free cells look used and cause false merges.
        lua_newtable(L);
        lua_setglobal(L, "areaNoteGrid");
    }
    m_bShown = 1;
    // Old instances go before the counter restarts, because the new markers use the same ids from
    // 11 on.
    uiDestroyAllInstances(kTemplate);
    NoteCounter() = kFirstCounter;
    RememberView();

    CStringTable* strings = GameGetStringTable();
    for (POSITION at = m_notes.GetHeadPosition(); at;) {
        const POSITION here = at;
        CAreaUserNote* note = m_notes.GetNext(at);
        m_currentNote = *note;
        const CPoint marker = GetMarkerPosition(note->m_x, note->m_y);
        CAreaUserNote* earlier = IsGridCellUsed(marker) ? GetNoteAtGridPoint(marker) : nullptr;
        if (earlier == nullptr) {
            m_nCurrentColour = uint8_t(note->m_colour);
            PlaceMarker(marker);
            // The listed note needs the id too: a later note at this position finds it through the
            // grid and then by this id.
            note->m_id = m_currentNote.m_id;
            continue;
        }
        // Two notes on one marker become one for good: the earlier keeps
        // its place and takes the later text.
        CString earlierText;
        // The earlier text must be in the overrides before it can be changed. If it is not there
        // yet, it is fetched by its reference and stored under that same number.
        if (strings != nullptr && !strings->m_overrides.Fetch(uint32_t(earlier->m_strRef), earlierText)) {
            earlierText = GameFetchText(uint32_t(earlier->m_strRef));
            strings->m_overrides.Set(earlier->m_strRef, earlierText.GetString());
        }
        const CString laterText = GameFetchText(uint32_t(note->m_strRef));
        // An empty later text acts as a removal: the earlier note is dropped here and the later
        // one below.
        if (laterText.IsEmpty()) {
            RemoveNoteById(earlier->m_id);
        } else {
            // With bit 0 set, "A" and "B" become "A", a line break and "B"; otherwise "B" replaces
            // "A".
            earlierText = (note->m_flags & 1) ? earlierText + "\n" + laterText : laterText;
            if (strings != nullptr)
                strings->m_overrides.Set(earlier->m_strRef, earlierText.GetString());
        }
        // `at` already points to the next note, so removing this one does not disturb the loop.
        m_notes.RemoveAt(here);
        delete note;
    }
}

void CAreaNoteList::RememberView()
{
    CVasGame* game = GameGetGame();
    // With no visible area the previously remembered view stays.
    if (const CGameArea* visible = game != nullptr ? game->GetVisibleArea() : nullptr) {
        m_placedViewPosition = visible->m_view.m_viewPosition;
        m_placedViewRect = visible->m_view.m_viewRect;
        m_fPlacedZoom = visible->m_view.m_fZoom;
    }
}

void CAreaNoteList::FollowView(const CAreaView& view)
{
    if (!m_bShown || m_notes.IsEmpty())
        return;
    if (view.m_viewPosition == m_placedViewPosition && view.m_viewRect == m_placedViewRect &&
        view.m_fZoom == m_fPlacedZoom)
        return;
    // RefreshMarkers remembers the visible area's view when done, so further draws of that
    // unchanged view stop at the test above.
    RefreshMarkers();
}

void CAreaNoteList::RefreshMarkers()
{
    // m_currentNote is borrowed as scratch in the loop, so its value is put back at the end.
    const CAreaUserNote kept = m_currentNote;
    for (POSITION at = m_notes.GetHeadPosition(); at;) {
        m_currentNote = *m_notes.GetNext(at);
        const CPoint marker = GetMarkerPosition(m_currentNote.m_x, m_currentNote.m_y);
        const CPoint screen = GetScreenPlace(marker);
        // Instances are moved under their existing ids rather than made again, so the counter and
        // the notes' ids stay as BuildMapMarkers left them.
        uiMoveItemInstance(kTemplate, screen.x, screen.y, m_currentNote.m_id);
        PublishNote(m_currentNote, marker, screen);
    }
    m_currentNote = kept;
    RememberView();
}
