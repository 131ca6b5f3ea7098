#pragma once
// The notes the player and the story pin to an area's map, kept as the area
// file stores them (52-byte records). While the map screen shows the area
// each note is a flag marker (an instance of the menu template
// "TEMPLATE_mapnote") described to the menus through the Lua globals
// mapnoteSettings and areaNoteGrid. Texts typed by the player or merged
// from several notes live in the string overrides. In a session the host
// owns the notes: a client asks and the host applies and tells everyone.

#include "pellix/base/CPtrList.h"
#include "pellix/base/CRect.h"
#include "pellix/base/CResRef.h"
#include "pellix/base/CString.h"
#include "tarvon/area/AreaFileRecords.h"

#include <cstdint>

struct CAreaUserNote {
    uint16_t m_x;
    uint16_t m_y;
    int32_t m_strRef;
    // Bit 0: a note from a script or an effect; when a later note merges
    // into an earlier one at the same marker, it appends its text.
    uint16_t m_flags;
    uint16_t m_colour; // the marker's animation sequence
    int32_t m_id;      // marker id while shown
    uint8_t m_kept[36];

    // Flags and colour as one word, colour in the high half.
    uint32_t GetFlagsWord() const { return uint32_t(m_flags) | (uint32_t(m_colour) << 16); }
    void SetFlagsWord(uint32_t word)
    {
        m_flags = uint16_t(word & 0xFFFF);
        m_colour = uint16_t(word >> 16);
    }
};
static_assert(sizeof(CAreaUserNote) == 52);

class CAreaView;

class CAreaNoteList {
public:
    static constexpr const char* kTemplate = "TEMPLATE_mapnote";
    // The map screen's counter starts here at each build, so the first
    // marker gets 11.
    static constexpr int32_t kFirstCounter = 10;

    CAreaNoteList();
    ~CAreaNoteList();
    CAreaNoteList(const CAreaNoteList&) = delete;
    CAreaNoteList& operator=(const CAreaNoteList&) = delete;

    void AppendNote(const CAreaFileMapNote& record);
    void AppendNote(const CAreaUserNote& note);
    void RemoveAll();
    int32_t GetCount() const { return int32_t(m_notes.GetCount()); }
    // The record at that place of the list, as the area file stores it.
    CAreaFileMapNote GetNote(int32_t index) const;
    // Writes every note from the head, 52 bytes each, at `offset`.
    void Marshal(uint8_t* image, uint32_t& offset) const;

    void BuildMapMarkers();
    void HideMarkers() { m_bShown = 0; }
    void RefreshMarkers();
    // Called as the area draws: while the markers are shown and the view
    // has moved, zoomed or changed its rectangle since they were placed,
    // they move to their points' new screen places.
    void FollowView(const CAreaView& view);

    // A note's marker position: its point minus half the marker size.
    CPoint GetMarkerPosition(int32_t x, int32_t y) const
    {
        return CPoint(x - m_nMarkerWidth / 2, y - m_nMarkerHeight / 2);
    }
    bool IsGridCellUsed(const CPoint& marker) const;
    CAreaUserNote* GetNoteAtGridPoint(const CPoint& marker) const;
    int32_t GetNoteText(int32_t id) const;
    int32_t GetNoteColour(int32_t id) const;

    void SetNote(const CResRef& area, int32_t x, int32_t y, const CString& text, uint32_t flags, int32_t strRef);
    void CommitEditedNote();
    void AddNote(int32_t strRef, uint8_t colour, const CPoint& point, bool append);
    void RemoveNote(int32_t strRef, const CPoint& point);
    int32_t RemoveNoteById(int32_t id);

    // The note a change at (x, y) would edit: at the marker position while
    // shown, at exactly that point otherwise; null when none.
    CAreaUserNote* FindNoteForChange(int32_t x, int32_t y) const;

    int32_t m_bShown = 0;
    int32_t m_nStepX = 0;
    int32_t m_nStepY = 0;
    int32_t m_nMarkerWidth = 0;
    int32_t m_nMarkerHeight = 0;
    CTypedPtrList<CPtrList, CAreaUserNote*> m_notes{10};
    CAreaUserNote m_currentNote{};
    int32_t m_nEditState = 0;
    int32_t m_nEditedId = -1;
    CResRef m_areaName;
    CString m_editedText;
    uint8_t m_nCurrentColour = 0;

private:
    CAreaUserNote* FindNoteById(int32_t id, POSITION* where = nullptr) const;
    // Gives the current note the next marker id and shows it at `marker`.
    void PlaceMarker(const CPoint& marker);
    CPoint GetScreenPlace(const CPoint& marker) const;
    void PublishNote(const CAreaUserNote& note, const CPoint& marker, const CPoint& screen) const;
    // The reference for a new text: an added one for -1, else `strRef`
    // holding the text.
    static int32_t TakeReference(const CString& text, int32_t strRef);
    int32_t& NoteCounter();

    // Used only while no map screen exists (tools and bare areas).
    int32_t m_nOwnCounter = kFirstCounter;
    // The view the markers were last placed for.
    void RememberView();
    CPoint m_placedViewPosition{0, 0};
    CRect m_placedViewRect;
    float m_fPlacedZoom = 0.0f;
};
