// The notice that makes every machine of a session load an area.

#include "tarvon/messages/CGameMessenger.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixLog.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenMultiPlayer.h"

#include <cstring>
#include <vector>

namespace {

// The one type OnLoadArea acts on; a notice carrying any other is dropped without a log line.
constexpr int32_t kAreaType = 1010;
// Longest area name, in bytes, that OnLoadArea accepts. It also sizes the name buffer there, which
// adds one byte for the terminator.
constexpr uint32_t kNameLimit = 8;

} // namespace

// The payload is the type, the flags, then the name without a terminator or a length field: the
// receiver takes the name's length from the size of the frame. A six-character name makes 8 + 6 =
// 14 bytes.
bool CGameMessenger::SendLoadArea(const CString& name, int32_t type, uint32_t flags)
{
    if (m_pNetwork == nullptr || !m_pNetwork->IsMultiplayer())
        return false;
    // The lobby's game start loads the first area on every machine itself.
    if (g_pTarvonPellix && g_pTarvonPellix->m_pScreenMultiPlayer && g_pTarvonPellix->m_pScreenMultiPlayer->m_bStartingGame)
        return false;
    const uint32_t nameLength = uint32_t(name.GetLength());
    std::vector<uint8_t> payload(8 + nameLength);
    std::memcpy(payload.data(), &type, 4);
    std::memcpy(payload.data() + 4, &flags, 4);
    if (nameLength != 0)
        std::memcpy(payload.data() + 8, name.GetString(), nameLength);
    return m_pNetwork->SendPacket(0, 'R', 'S', payload.data(), uint32_t(payload.size()));
}

bool CGameMessenger::OnLoadArea(int senderSlot, const uint8_t* frame, uint32_t frameLength)
{
    (void)senderSlot;
    // This check must come first: the unsigned subtractions below would wrap to huge values on a
    // shorter frame.
    if (frame == nullptr || frameLength < PAYLOAD_OFFSET + 8) {
        PellixLog("Load-area notice of %u bytes is shorter than its type and flags; dropped\n", frameLength);
        return false;
    }
    const uint8_t* payload = frame + PAYLOAD_OFFSET;
    const uint32_t length = frameLength - PAYLOAD_OFFSET;
    // What follows the eight fixed bytes is the name, so a 14-byte payload carries six characters.
    // The limit keeps the copy below inside its buffer.
    if (length - 8 > kNameLimit) {
        PellixLog("Load-area notice names an area of %u characters; dropped\n", length - 8);
        return false;
    }
    int32_t type = 0;
    uint32_t flags = 0;
    std::memcpy(&type, payload, 4);
    std::memcpy(&flags, payload + 4, 4);
    CVasGame* game = GameGetGame();
    if (type != kAreaType || game == nullptr || !GameInSession())
        return false;
    // Zero-filled and one byte over the limit, so even an eight-character name ends in a
    // terminator.
    char name[kNameLimit + 1] = {};
    std::memcpy(name, payload + 8, length - 8);
    // The low byte of the flags and bit 8 travel as separate arguments: 0x0103 gives 3 and 1. The
    // higher bits are ignored.
    return game->LoadArea(CString(name), uint8_t(flags & 0xFF), int32_t((flags >> 8) & 1), 0) != nullptr;
}
