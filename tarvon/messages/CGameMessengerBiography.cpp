// Biography packets: every edit goes through the host, which applies it
// and announces it to all ('b','c' request, 'b','C' announcement; body: a
// 32-bit length, the text, the party slot).

#include "pellix/base/PellixLog.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/network/CNetwork.h"

#include <cstring>
#include <vector>

namespace {

std::vector<uint8_t> BiographyBody(uint32_t slot, const CString& text)
{
    const uint32_t length = uint32_t(text.GetLength());
    std::vector<uint8_t> body(4 + length + 1);
    std::memcpy(body.data(), &length, 4);
    if (length)
        std::memcpy(body.data() + 4, text.GetString(), length);
    body[4 + length] = uint8_t(slot);
    return body;
}

// The slot and text of a body whose length fits the frame; false (and a
// log line) for any other.
bool ReadBiography(const uint8_t* frame, uint32_t length, uint8_t& slot, CString& text)
{
    CMessageFrameReader reader(frame, length);
    int32_t textLength = 0;
    if (!reader.I32(textLength) || textLength < 0 || uint32_t(textLength) >= reader.GetRemaining()) {
        PellixLog("Biography packet of %u bytes: its text does not fit; dropped\n", length);
        return false;
    }
    std::vector<char> bytes(size_t(textLength) + 1, '\0');
    reader.Bytes(bytes.data(), uint32_t(textLength));
    reader.U8(slot);
    text = CString(bytes.data(), textLength);
    return true;
}

} // namespace

bool CGameMessenger::RequestBiographyChange(uint32_t slot, const CString& text)
{
    if (m_pNetwork == nullptr || !m_pNetwork->IsMultiplayer() || m_pNetwork->IsHosting())
        return false;
    const uint32_t hostId = m_pNetwork->GetHostPlayerID();
    const std::vector<uint8_t> body = BiographyBody(slot, text);
    return hostId != 0 && m_pNetwork->SendPacket(hostId, 'b', 'c', body.data(), uint32_t(body.size()));
}

bool CGameMessenger::SendBiographyChange(uint32_t slot, const CString& text)
{
    if (m_pNetwork == nullptr || !m_pNetwork->IsMultiplayer() || !m_pNetwork->IsHosting())
        return false;
    const std::vector<uint8_t> body = BiographyBody(slot, text);
    return m_pNetwork->SendMessage(CString(), NETWORK_SEND_ALL | NETWORK_SEND_RELIABLE, 'b', 'C', body.data(),
                                   uint32_t(body.size()));
}

bool CGameMessenger::OnBiographyChangeRequest(int senderSlot, const uint8_t* frame, uint32_t length)
{
    CVasGame* game = GameGetGame();
    uint8_t slot = 0;
    CString text;
    if (game == nullptr || !ReadBiography(frame, length, slot, text))
        return false;
    // Only the player who controls the character may rewrite its text.
    if (slot > 5
        || game->m_multiplayerSettings.GetCharacterControllerId(slot) != int32_t(m_pNetwork->GetPlayerID(senderSlot))) {
        PellixLog("Biography request for character slot %u from a player who does not control it; dropped\n", slot);
        return false;
    }
    game->SetBiography(slot, text);
    return true;
}

bool CGameMessenger::OnBiographyChange(int, const uint8_t* frame, uint32_t length)
{
    CVasGame* game = GameGetGame();
    uint8_t slot = 0;
    CString text;
    if (game == nullptr || !ReadBiography(frame, length, slot, text))
        return false;
    m_bGuards[kGuardBiography] = 1;
    game->SetBiography(slot, text);
    m_bGuards[kGuardBiography] = 0;
    return true;
}
