// The travel and world-map messages that carry a payload.

#include "tarvon/messages/CMessageTravel.h"

#include "pellix/base/CResRef.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"

#include <cstring>

namespace {

// Carries three changes between machines: a saved party-location list, the current world map and
// the flags of a world-map area. Marshal packs a message's fields into a payload, Unmarshal reads
// them back in the same order and returns 0 when the frame falls short, and Run applies the result
// to the game object, doing nothing when there is no game. Resource names cross as fixed
// eight-byte fields, filled by CopyName and turned back into references by NameOf.
constexpr int32_t kWorldMapResType = 1015;
// The name of a resource as it travels: eight bytes, zero-padded.
void CopyName(uint8_t (&out)[8], const char* name)
{
    // Clearing first supplies the padding and makes a null name all zeros. A name of eight or more
    // characters fills the field and leaves no terminator.
    std::memset(out, 0, sizeof out);
    if (name)
        std::memcpy(out, name, strnlen(name, sizeof out));
}

CResRef NameOf(const uint8_t (&name)[8])
{
    // The ninth byte stays zero, so a name that uses all eight bytes still ends.
    char text[9] = {};
    std::memcpy(text, name, 8);
    return CResRef(text);
}

} // namespace

// Empties m_entries while writing, so marshalling the same message again would send a count of
// zero.
void CMessageUpdateStoredPartyLocations::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    WriteObjectReference(writer, m_targetId, true);
    // A party has six members; the count is one byte.
    const auto count = uint8_t(m_entries.size() > 255 ? 255 : m_entries.size());
    writer.U8(count);
    writer.U8(m_selector);
    for (uint8_t i = 0; i < count; ++i) {
        writer.Bytes(m_entries[i].m_area, sizeof m_entries[i].m_area);
        // Coordinates cross as raw 16-bit patterns: -1 goes out as 65535 and Unmarshal's int16_t
        // cast makes it -1 again.
        writer.U16(uint16_t(m_entries[i].m_x));
        writer.U16(uint16_t(m_entries[i].m_y));
    }
    // Not run here: the list has gone out and is not needed any more.
    m_entries.clear();
    writer.Take(out, outSize);
}

int32_t CMessageUpdateStoredPartyLocations::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    uint8_t count = 0;
    // CEntry's 12 bytes equal its size in the frame (8 + 2 + 2), so six entries need 72 bytes
    // left. Checking this before the resize is why the reads in the loop go untested.
    if (!ReadObjectReference(reader, kReference, m_targetId) || !reader.U8(count) || !reader.U8(m_selector)
        || reader.GetRemaining() < uint32_t(count) * sizeof(CEntry))
        return 0;
    m_entries.resize(count);
    for (CEntry& entry : m_entries) {
        uint16_t x = 0, y = 0;
        reader.Bytes(entry.m_area, sizeof entry.m_area);
        reader.U16(x);
        reader.U16(y);
        entry.m_x = int16_t(x);
        entry.m_y = int16_t(y);
    }
    return 1;
}

void CMessageUpdateStoredPartyLocations::Run()
{
    CVasGame* game = GameGetGame();
    if (!game)
        return;
    CPtrList& list = m_selector ? game->m_lstSavedLocations2 : game->m_lstSavedLocations;
    // The list holds owning pointers, so each old record is deleted as it is unlinked. A message
    // without entries leaves the list empty.
    while (!list.IsEmpty())
        delete static_cast<CVasGame::CSavedLocation*>(list.RemoveHead());
    for (const CEntry& entry : m_entries) {
        auto* record = new CVasGame::CSavedLocation;
        record->m_area = NameOf(entry.m_area);
        record->m_position = CPoint(entry.m_x, entry.m_y);
        list.AddTail(record);
    }
    m_entries.clear();
}

CMessageSetWorldmap::CMessageSetWorldmap(const char* name, int32_t nCallerId, int32_t nTargetId)
    : CMessage(nCallerId, nTargetId)
{
    CopyName(m_name, name);
}

void CMessageSetWorldmap::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    writer.Bytes(m_name, sizeof m_name);
    writer.Take(out, outSize);
}

int32_t CMessageSetWorldmap::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return reader.Bytes(m_name, sizeof m_name) ? 1 : 0;
}

void CMessageSetWorldmap::Run()
{
    CVasGame* game = GameGetGame();
    if (!game)
        return;
    const CResRef name = NameOf(m_name);
    // A client takes the host's copy first; without an answer it loads
    // what it holds.
    if (CGameMessenger* messenger = GameGetMessenger(); messenger && GameInSession() && !GameIsHost())
        messenger->RequestResource(name.GetResRefStr(), kWorldMapResType, 1, 1, 0);
    game->m_worldMap.Load(name);
}

CMessageSetWorldmapAreaFlag::CMessageSetWorldmapAreaFlag(const char* area, uint32_t flags, int32_t set,
                                                         int32_t nCallerId, int32_t nTargetId)
    : CMessage(nCallerId, nTargetId), m_flags(flags), m_set(set)
{
    CopyName(m_area, area);
}

void CMessageSetWorldmapAreaFlag::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    writer.Bytes(m_area, sizeof m_area);
    writer.U32(m_flags);
    writer.I32(m_set);
    writer.Take(out, outSize);
}

int32_t CMessageSetWorldmapAreaFlag::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return reader.Bytes(m_area, sizeof m_area) && reader.U32(m_flags) && reader.I32(m_set) ? 1 : 0;
}

void CMessageSetWorldmapAreaFlag::Run()
{
    CVasGame* game = GameGetGame();
    if (!game)
        return;
    // A negative index means the area was not found; it must be tested before the unsigned cast.
    const int32_t index = game->m_worldMap.FindAreaIndex(0, NameOf(m_area));
    CWorldMapArea* area = index < 0 ? nullptr : game->m_worldMap.GetArea(0, uint32_t(index));
    if (area == nullptr)
        return;
    // Other bits keep their state: with area flags 5 and m_flags 4, clearing leaves 1 and setting
    // leaves 5.
    if (m_set)
        area->m_flags |= m_flags;
    else
        area->m_flags &= ~m_flags;
}
