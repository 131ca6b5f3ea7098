// Map-note packets. The host owns the notes: a client asks ('A','n' for a
// change, 'A','1' for an addition), the host applies the change and tells
// the others ('A','a', 'A','2'). All four share one body: the area name as
// a length byte and at most eight characters, x and y (16 bits each), the
// text as a 32-bit length and its bytes, the colour word and the text
// reference.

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

constexpr uint32_t kNoteAreaNameMost = 8;

struct MapNoteBody {
    CResRef area;
    int32_t x = 0;
    int32_t y = 0;
    uint32_t flags = 0;
    int32_t strRef = -1;
    CString text;
};

// The body of any of the four packets; false (and a line) when the area
// name or the point does not fit its field, so nothing is sent.
bool Pack(const CResRef& area, int32_t x, int32_t y, const CString& text, uint32_t flags, int32_t strRef,
          std::vector<uint8_t>& body)
{
    const CString name = area.GetResRefStr();
    const uint32_t n = uint32_t(name.GetLength());
    if (n > kNoteAreaNameMost || x < 0 || x > 0xFFFF || y < 0 || y > 0xFFFF) {
        PellixLog("Map note of area %s at %d,%d not sent: the name or the point does not fit its field\n",
                  name.GetString(), x, y);
        return false;
    }
    const uint32_t length = uint32_t(text.GetLength());
    const uint16_t x16 = uint16_t(x), y16 = uint16_t(y);
    body.assign(1 + n + 8 + length + 8, 0);
    uint8_t* at = body.data();
    *at++ = uint8_t(n);
    std::memcpy(at, name.GetString(), n);
    at += n;
    std::memcpy(at, &x16, 2);
    std::memcpy(at + 2, &y16, 2);
    std::memcpy(at + 4, &length, 4);
    at += 8;
    std::memcpy(at, text.GetString(), length);
    at += length;
    std::memcpy(at, &flags, 4);
    std::memcpy(at + 4, &strRef, 4);
    return true;
}

// The fields of a body whose name and text fit the frame; false (and a
// line naming the packet) for any other.
bool Read(const char* packet, const uint8_t* frame, uint32_t length, MapNoteBody& out)
{
    CMessageFrameReader reader(frame, length);
    uint8_t n = 0;
    char name[kNoteAreaNameMost + 1] = {};
    if (!reader.U8(n) || n > kNoteAreaNameMost || !reader.Bytes(name, n)) {
        PellixLog("Refused packet %s of %u bytes: its area name of %u bytes does not fit\n", packet, length,
                  unsigned(n));
        return false;
    }
    uint16_t x = 0, y = 0;
    uint32_t textLength = 0;
    if (!reader.U16(x) || !reader.U16(y) || !reader.U32(textLength)) {
        PellixLog("Refused packet %s of %u bytes: cut short\n", packet, length);
        return false;
    }
    if (textLength > reader.GetRemaining()) {
        PellixLog("Refused packet %s of %u bytes: its text of %u bytes does not fit\n", packet, length,
                  textLength);
        return false;
    }
    if (reader.GetRemaining() - textLength < 8) {
        PellixLog("Refused packet %s of %u bytes: cut short\n", packet, length);
        return false;
    }
    std::vector<char> text(size_t(textLength) + 1, '\0');
    reader.Bytes(text.data(), textLength);
    reader.U32(out.flags);
    reader.I32(out.strRef);
    out.x = x;
    out.y = y;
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
    std::vector<uint8_t> body;
    return hostId != 0 && Pack(area, x, y, text, flags, strRef, body)
           && network->SendPacket(hostId, 'A', subtype, body.data(), uint32_t(body.size()));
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
    std::vector<uint8_t> body;
    if (!Pack(area, x, y, text, flags, strRef, body))
        return false;
    return m_pNetwork->SendMessage(CString(), NETWORK_SEND_ALL | NETWORK_SEND_RELIABLE, 'A', 'a', body.data(),
                                   uint32_t(body.size()));
}

bool CGameMessenger::SendMapNoteAdd(const CResRef& area, int32_t x, int32_t y, const CString& text,
                                    uint32_t flags, int32_t strRef, uint32_t exceptPlayerId)
{
    if (m_pNetwork == nullptr || !m_pNetwork->IsMultiplayer() || !m_pNetwork->IsHosting())
        return false;
    std::vector<uint8_t> body;
    if (!Pack(area, x, y, text, flags, strRef, body))
        return false;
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
    if (!Read("'A','n'", frame, length, body))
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
    if (!Read("'A','a'", frame, length, body))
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
    if (!Read("'A','1'", frame, length, body))
        return false;
    if (!AppendNote(body))
        return false;
    SendMapNoteAdd(body.area, body.x, body.y, CString(), body.flags, body.strRef, m_pNetwork->GetPlayerID(senderSlot));
    return true;
}

bool CGameMessenger::OnMapNoteAdd(int, const uint8_t* frame, uint32_t length)
{
    MapNoteBody body;
    if (!Read("'A','2'", frame, length, body))
        return false;
    if (!AppendNote(body))
        return false;
    return true;
}
