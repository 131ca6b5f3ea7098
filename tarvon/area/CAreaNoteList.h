#pragma once
// The notes the player and the story put on an area's map, as the area file
// keeps them (52-byte records). So far they are kept and saved with the
// area; showing and editing them comes with the map notes.

#include "tarvon/area/AreaFileRecords.h"

#include <cstdint>
#include <vector>

class CAreaNoteList {
public:
    void AppendNote(const CAreaFileMapNote& note) { m_notes.push_back(note); }
    void RemoveAll() { m_notes.clear(); }
    int32_t GetCount() const { return int32_t(m_notes.size()); }
    const CAreaFileMapNote& GetNote(int32_t index) const { return m_notes[size_t(index)]; }

private:
    std::vector<CAreaFileMapNote> m_notes;
};
