// Changes to the notes: the one path every edit takes (SetNote), the
// script and effect additions and removals, and removal by marker id. In a
// session the host applies a change and announces it; a client only asks,
// unless it is applying the host's announcement.

#include "tarvon/area/CAreaNoteList.h"

#include "pellix/lua/PellixLua.h"
#include "pellix/res/CStringTable.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/ui/MenuItems.h"

extern "C" {
#include <lua.h>
}

namespace {

CStringOverrides* Overrides()
{
    CStringTable* strings = GameGetStringTable();
    return strings != nullptr ? &strings->m_overrides : nullptr;
}

// Without a messenger this is false, so a client in SetNote or RemoveNoteById then returns without
// changing or sending anything.
bool IsApplying()
{
    const CGameMessenger* messenger = GameGetMessenger();
    return messenger != nullptr && messenger->m_bGuards[CGameMessenger::kGuardMapNotes] != 0;
}

// Each lookup pushes one value even when it is nil, so the pops stand outside the type tests and
// the Lua stack ends at its starting depth; lua_setfield takes the integer off itself.
void SetSequence(int32_t id, int32_t colour)
{
    lua_State* L = PellixGetLua();
    if (L == nullptr)
        return;
    lua_getglobal(L, "mapnoteSettings");
    if (lua_istable(L, -1)) {
        lua_rawgeti(L, -1, id);
        if (lua_istable(L, -1)) {
            lua_pushinteger(L, colour);
            lua_setfield(L, -2, "sequence");
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

// The table is keyed by marker coordinates, so a caller must first convert a note's area position
// with GetMarkerPosition. Storing nil removes the entry.
void ClearGridEntry(const CPoint& marker)
{
    lua_State* L = PellixGetLua();
    if (L == nullptr)
        return;
    lua_getglobal(L, "areaNoteGrid");
    if (lua_istable(L, -1)) {
        lua_rawgeti(L, -1, marker.x);
        if (lua_istable(L, -1)) {
            lua_pushnil(L);
            lua_rawseti(L, -2, marker.y);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

} // namespace

// Returns the reference that now holds the text: -1 asks for a new one, while any other reference
// is overwritten in place. Without a string table the number comes back unchanged and can still be
// -1.
int32_t CAreaNoteList::TakeReference(const CString& text, int32_t strRef)
{
    CStringOverrides* overrides = Overrides();
    if (overrides == nullptr)
        return strRef;
    if (strRef == -1)
        return overrides->Add(text.GetString());
    overrides->Set(strRef, text.GetString());
    return strRef;
}

// An empty text means removal, and does nothing when no note is there. While the list is shown, a
// note is matched by the grid cell of its marker; otherwise the exact area coordinates must agree.
void CAreaNoteList::SetNote(const CResRef& area, int32_t x, int32_t y, const CString& text, uint32_t flags,
                            int32_t strRef)
{
    if (GameInSession()) {
        CGameMessenger* messenger = GameGetMessenger();
        if (GameIsHost()) {
            // Every machine must name the text by the same reference.
            if (strRef == -1 && !text.IsEmpty())
                if (CStringOverrides* overrides = Overrides())
                    strRef = overrides->Add(text.GetString());
            if (messenger != nullptr)
                messenger->SendMapNoteUpdate(area, x, y, text, flags, strRef);
        } else if (!IsApplying()) {
            if (messenger != nullptr)
                messenger->SendMapNoteRequest(area, x, y, text, flags, strRef);
            // Nothing changes locally: a client gets past this point only while IsApplying holds.
            return;
        }
    }

    CStringOverrides* overrides = Overrides();
    if (m_bShown) {
        const CPoint marker = GetMarkerPosition(x, y);
        CAreaUserNote* note = IsGridCellUsed(marker) ? GetNoteAtGridPoint(marker) : nullptr;
        if (note != nullptr) {
            if (text.IsEmpty()) {
                // RemoveNoteById repeats the session test, so on a client the guard must still be
                // up here or the removal would turn into a request.
                RemoveNoteById(note->m_id);
                return;
            }
            // The old low half is merged in, so a caller can set low bits but not clear them.
            // Flags 0x00030000 over an old word 0x00050001 pass on 0x00030001: the new upper half
            // with the old low bit.
            note->SetFlagsWord(flags | (note->GetFlagsWord() & 0xFFFF));
            SetSequence(note->m_id, note->m_colour);
            if (overrides != nullptr)
                overrides->Set(GetNoteText(note->m_id), text.GetString());
            return;
        }
        if (text.IsEmpty())
            return;
        m_currentNote.SetFlagsWord(flags);
        m_currentNote.m_strRef = TakeReference(text, strRef);
        m_currentNote.m_x = uint16_t(x);
        m_currentNote.m_y = uint16_t(y);
        m_nCurrentColour = uint8_t(flags >> 16);
        PlaceMarker(marker);
        AppendNote(m_currentNote);
        return;
    }

    for (POSITION at = m_notes.GetHeadPosition(); at;) {
        const POSITION here = at;
        CAreaUserNote* note = m_notes.GetNext(at);
        if (note->m_x != x || note->m_y != y)
            continue;
        if (text.IsEmpty()) {
            m_notes.RemoveAt(here);
            delete note;
            return;
        }
        note->SetFlagsWord(flags);
        CString present;
        // Only a reference that already has an override is rewritten. A note appended by AddNote
        // may carry a plain string reference; with strRef -1 it gets a new one here, leaving the
        // shared text alone.
        if (overrides != nullptr && overrides->Fetch(uint32_t(note->m_strRef), present))
            overrides->Set(note->m_strRef, text.GetString());
        else
            note->m_strRef = TakeReference(text, strRef);
        return;
    }
    if (text.IsEmpty())
        return;
    m_currentNote.SetFlagsWord(flags);
    m_currentNote.m_x = uint16_t(x);
    m_currentNote.m_y = uint16_t(y);
    m_currentNote.m_strRef = TakeReference(text, strRef);
    AppendNote(m_currentNote);
}

// Colour 5 goes out as 0x00050000; the zero low half is harmless to a shown note, whose own low
// bits SetNote keeps. An edited text left empty removes the note.
void CAreaNoteList::CommitEditedNote()
{
    SetNote(m_areaName, m_currentNote.m_x, m_currentNote.m_y, m_editedText, uint32_t(m_nCurrentColour) << 16, -1);
}

// A shown list merges the text into the note already in that grid cell and goes through SetNote.
// Otherwise an entry is appended without looking for a note at the point, and it stores strRef
// itself.
void CAreaNoteList::AddNote(int32_t strRef, uint8_t colour, const CPoint& point, bool append)
{
    const uint32_t flags = (uint32_t(colour) << 16) + 1;
    if (m_bShown) {
        const CString added = GameFetchText(uint32_t(strRef));
        CString text = added;
        const CPoint marker = GetMarkerPosition(point.x, point.y);
        if (CAreaUserNote* note = IsGridCellUsed(marker) ? GetNoteAtGridPoint(marker) : nullptr) {
            CString old;
            if (CStringOverrides* overrides = Overrides())
                overrides->Fetch(uint32_t(note->m_strRef), old);
            text = append ? old + "\n" + added : added + "\n" + old;
        }
        SetNote(m_areaName, point.x, point.y, text, flags, -1);
        return;
    }
    m_currentNote.m_strRef = strRef;
    m_currentNote.SetFlagsWord(flags);
    m_currentNote.m_x = uint16_t(point.x);
    m_currentNote.m_y = uint16_t(point.y);
    AppendNote(m_currentNote);
    if (GameInSession())
        if (CGameMessenger* messenger = GameGetMessenger()) {
            if (GameIsHost())
                messenger->SendMapNoteAdd(m_areaName, point.x, point.y, CString(), flags, strRef);
            else if (!IsApplying())
                messenger->SendMapNoteAddRequest(m_areaName, point.x, point.y, CString(), flags, strRef);
        }
}

// Works only on a shown list. With strRef -1 the whole note goes; otherwise the first occurrence
// of that string's text is cut out, and a note that does not contain it stays as it is.
void CAreaNoteList::RemoveNote(int32_t strRef, const CPoint& point)
{
    if (!m_bShown)
        return;
    const CPoint marker = GetMarkerPosition(point.x, point.y);
    CAreaUserNote* note = IsGridCellUsed(marker) ? GetNoteAtGridPoint(marker) : nullptr;
    if (note == nullptr)
        return;
    if (strRef == -1) {
        RemoveNoteById(note->m_id);
        return;
    }
    const CString text = GameFetchText(uint32_t(note->m_strRef));
    const CString cut = GameFetchText(uint32_t(strRef));
    const int found = text.Find(cut.GetString());
    if (found < 0)
        return;
    // Cutting bc from abcde finds 1, so Left(1) gives a and Mid(3) gives de, leaving ade.
    const CString rest = text.Left(found) + text.Mid(found + cut.GetLength());
    if (rest.IsEmpty()) {
        RemoveNoteById(note->m_id);
        return;
    }
    // The colour stays: only the flag half is replaced.
    SetNote(m_areaName, point.x, point.y, rest, (note->GetFlagsWord() & 0xFFFF0000u) | 1, -1);
}

// Returns 0 when no note has the id and 1 otherwise, even on a client that has only asked for the
// removal.
int32_t CAreaNoteList::RemoveNoteById(int32_t id)
{
    POSITION where = nullptr;
    CAreaUserNote* note = FindNoteById(id, &where);
    if (note == nullptr)
        return 0;
    if (GameInSession()) {
        CGameMessenger* messenger = GameGetMessenger();
        if (GameIsHost()) {
            if (messenger != nullptr)
                messenger->SendMapNoteUpdate(m_areaName, note->m_x, note->m_y, CString(), 0, -1);
        } else if (!IsApplying()) {
            if (messenger != nullptr)
                messenger->SendMapNoteRequest(m_areaName, note->m_x, note->m_y, CString(), 0, -1);
            return 1;
        }
    }
    // The override and the grid entry are found through the note's fields, so both are cleared
    // before the note is deleted.
    uiDestroyItemInstance(kTemplate, id);
    if (CStringOverrides* overrides = Overrides())
        overrides->Remove(note->m_strRef);
    ClearGridEntry(GetMarkerPosition(note->m_x, note->m_y));
    m_notes.RemoveAt(where);
    delete note;
    return 1;
}
