// Map-note packets. The host owns the notes: a client asks ('A','n' for a
// change, 'A','1' for an addition), the host applies the change and tells
// the others ('A','a', 'A','2'). Body: the area name (8 bytes), x, y, the
// flags word, the text reference, then a 32-bit length and the text.

#include "pellix/base/PellixLog.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/network/CNetwork.h"

#include <cstring>
#include <vector>

namespace {

struct MapNoteBody {
    CResRef area;
    int32_t x = 0;
    int32_t y = 0;
    uint32_t flags = 0;
    int32_t strRef = -1;
    CString text;
};

std::vector<uint8_t> Pack(const CResRef& area, int32_t x, int32_t y, const CString& text, uint32_t flags,
                          int32_t strRef)
{
    const uint32_t length = uint32_t(text.GetLength());
    std::vector<uint8_t> body(24 + length);
    std::memcpy(body.data(), area.GetResRef(), 8);
    std::memcpy(body.data() + 8, &x, 4);
    std::memcpy(body.data() + 12, &y, 4);
    std::memcpy(body.data() + 16, &flags, 4);
    std::memcpy(body.data() + 20, &strRef, 4);
    std::memcpy(body.data() + 24 - 0, text.GetString(), length);
    return body;
}

// The fields of a body whose text fits the frame and whose point fits a
// note; false (and a log line) for any other.
bool Read(const uint8_t* frame, uint32_t length, MapNoteBody& out)
{
    CMessageFrameReader reader(frame, length);
    uint8_t name[8] = {};
    if (!reader.Bytes(name, 8) || !reader.I32(out.x) || !reader.I32(out.y) || !reader.U32(out.flags)
        || !reader.I32(out.strRef)) {
        PellixLog("Map note packet of %u bytes: too short; dropped\n", length);
        return false;
    }
    if (out.x < 0 || out.x > 0xFFFF || out.y < 0 || out.y > 0xFFFF) {
        PellixLog("Map note packet: point %d,%d lies outside any area; dropped\n", out.x, out.y);
        return false;
    }
    const uint32_t textLength = reader.GetRemaining();
    std::vector<char> text(size_t(textLength) + 1, '\0');
    reader.Bytes(text.data(), textLength);
    out.text = CString(text.data(), int(std::strlen(text.data())));
    out.area = CResRef(name);
    return true;
}

CGameArea* FindArea(const CResRef& name)
{
    CVasGame* game = GameGetGame();
    CGameArea* area = game != nullptr ? game->GetLoadedArea(name.GetResRefStr()) : nullptr;
    if (area == nullptr)
        PellixLog("Map note packet for area %s, which is not loaded; dropped\n", name.GetResRefStr().GetString());
    return area;
}

// A client's request of either kind goes to the host alone.
bool SendToHost(CNetwork* network, char subtype, const CResRef& area, int32_t x, int32_t y, const CString& text,
                uint32_t flags, int32_t strRef)
{
    if (network == nullptr || !network->IsMultiplayer() || network->IsHosting())
        return false;
    const uint32_t hostId = network->GetHostPlayerID();
    const std::vector<uint8_t> body = Pack(area, x, y, text, flags, strRef);
    return hostId != 0 && network->SendPacket(hostId, 'A', subtype, body.data(), uint32_t(body.size()));
}

// Appends the note the frame describes to its area's list; false when the
// area is not loaded here.
bool AppendNote(const MapNoteBody& body)
{
    CGameArea* area = FindArea(body.area);
    if (area == nullptr)
        return false;
    CAreaUserNote note{};
    note.m_x = uint16_t(body.x);
    note.m_y = uint16_t(body.y);
    note.m_strRef = body.strRef;
    note.SetFlagsWord(body.flags);
    area->m_noteList.AppendNote(note);
    return true;
}

} // namespace

bool CGameMessenger::SendMapNoteRequest(const CResRef& area, int32_t x, int32_t y, const CString& text,
                                        uint32_t flags, int32_t strRef)
{
    return SendToHost(m_pNetwork, 'n', area, x, y, text, flags, strRef);
}

bool CGameMessenger::SendMapNoteAddRequest(const CResRef& area, int32_t x, int32_t y, const CString& text,
                                           uint32_t flags, int32_t strRef)
{
    return SendToHost(m_pNetwork, '1', area, x, y, text, flags, strRef);
}

bool CGameMessenger::SendMapNoteUpdate(const CResRef& area, int32_t x, int32_t y, const CString& text,
                                       uint32_t flags, int32_t strRef)
{
    if (m_pNetwork == nullptr || !m_pNetwork->IsMultiplayer() || !m_pNetwork->IsHosting())
        return false;
    const std::vector<uint8_t> body = Pack(area, x, y, text, flags, strRef);
    return m_pNetwork->SendMessage(CString(), NETWORK_SEND_ALL | NETWORK_SEND_RELIABLE, 'A', 'a', body.data(),
                                   uint32_t(body.size()));
}

bool CGameMessenger::SendMapNoteAdd(const CResRef& area, int32_t x, int32_t y, const CString& text,
                                    uint32_t flags, int32_t strRef, uint32_t exceptPlayerId)
{
    if (m_pNetwork == nullptr || !m_pNetwork->IsMultiplayer() || !m_pNetwork->IsHosting())
        return false;
    const std::vector<uint8_t> body = Pack(area, x, y, text, flags, strRef);
    // The player who asked has appended the note already.
    bool sent = true;
    for (int slot = 0; slot < CNetwork::kMaxPlayers; ++slot) {
        const uint32_t id = m_pNetwork->GetPlayerID(slot);
        if (id != 0 && id != exceptPlayerId && id != m_pNetwork->GetLocalPlayerID())
            sent = m_pNetwork->SendPacket(id, 'A', '2', body.data(), uint32_t(body.size())) && sent;
    }
    return sent;
}

bool CGameMessenger::OnMapNoteRequest(int, const uint8_t* frame, uint32_t length)
{
    MapNoteBody body;
    if (!Read(frame, length, body))
        return false;
    CGameArea* area = FindArea(body.area);
    if (area == nullptr)
        return false;
    // A client names only the reference of the note it edits; any other
    // would let it rewrite an arbitrary game text on every machine.
    if (body.strRef != -1) {
        const CAreaUserNote* note = area->m_noteList.FindNoteForChange(body.x, body.y);
        if (note == nullptr || note->m_strRef != body.strRef) {
            PellixLog("Map note request names text %d, which is not the note's there; a new text is taken\n",
                      body.strRef);
            body.strRef = -1;
        }
    }
    area->m_noteList.SetNote(body.area, body.x, body.y, body.text, body.flags, body.strRef);
    return true;
}

bool CGameMessenger::OnMapNoteUpdate(int, const uint8_t* frame, uint32_t length)
{
    MapNoteBody body;
    if (!Read(frame, length, body))
        return false;
    CGameArea* area = FindArea(body.area);
    if (area == nullptr)
        return false;
    m_bGuards[kGuardMapNotes] = 1;
    area->m_noteList.SetNote(body.area, body.x, body.y, body.text, body.flags, body.strRef);
    m_bGuards[kGuardMapNotes] = 0;
    return true;
}

bool CGameMessenger::OnMapNoteAddRequest(int senderSlot, const uint8_t* frame, uint32_t length)
{
    MapNoteBody body;
    if (!Read(frame, length, body))
        return false;
    if (!AppendNote(body))
        return false;
    SendMapNoteAdd(body.area, body.x, body.y, CString(), body.flags, body.strRef, m_pNetwork->GetPlayerID(senderSlot));
    return true;
}

bool CGameMessenger::OnMapNoteAdd(int, const uint8_t* frame, uint32_t length)
{
    MapNoteBody body;
    if (!Read(frame, length, body))
        return false;
    if (!AppendNote(body))
        return false;
    return true;
}
