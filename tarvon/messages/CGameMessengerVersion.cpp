// The version check a host sends a joining player ('V','s'): both machines
// must run the same version at the same frame rate in the same arena mode,
// or the client leaves with the reason kept for the screens.
#include "pellix/app/CPellix.h"
#include "pellix/app/FrameRate.h"
#include "pellix/base/PellixLog.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/network/CNetwork.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kArenaOn = 0xF004C6;
constexpr uint32_t kArenaOff = 0xF003DC;

// Sixteen characters hold the longest 32-bit value, "-2147483648", which takes 11 and a
// terminator.
CString Number(int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return CString(text);
}

} // namespace

// Returns false without sending unless this machine hosts a running multiplayer session and the
// name belongs to someone other than the local player.
bool CGameMessenger::SendVersionCheck(const CString& name)
{
    const CVasGame* game = GameGetGame();
    if (!m_pNetwork || !m_pNetwork->IsMultiplayer() || !m_pNetwork->IsHosting() || !game || name.IsEmpty())
        return false;
    CString own;
    m_pNetwork->GetPlayerName(m_pNetwork->m_nLocalSlot, own);
    if (name == own)
        return false;
    const char* version = CPellix::GetShortVersionString();
    // The length travels in one byte, so a longer version text is cut to 255 characters, which is
    // also the room the payload array leaves for it.
    const size_t n = std::min<size_t>(strlen(version), 255);
    uint8_t payload[1 + 1 + 255 + 1 + 4 + 1];
    uint32_t at = 0;
    payload[at++] = 3;
    payload[at++] = uint8_t(n);
    memcpy(payload + at, version, n);
    at += uint32_t(n);
    payload[at++] = (game->m_bExpansionCampaign || game->m_bExpansionAreas) ? 1 : 0;
    // The rate goes out low byte first whatever the machine's own byte order; 30 becomes 1E 00 00
    // 00, and OnVersionCheck puts it together the same way.
    const int32_t rate = int32_t(PellixGetFrameRate());
    for (int i = 0; i < 4; ++i)
        payload[at++] = uint8_t(uint32_t(rate) >> (8 * i));
    payload[at++] = game->m_bDeathmatch ? 1 : 0;
    // The joining player is not activated yet; the check must still reach it.
    return m_pNetwork->SendMessage(name, NETWORK_SEND_RELIABLE | NETWORK_SEND_INACTIVE, 'V', 's', payload, at);
}

// The checks run in order and the first difference ends them, so one reason is recorded at most. A
// recorded mismatch still returns true because the message was handled; false means it could not
// be used.
bool CGameMessenger::OnVersionCheck(int, const uint8_t* frame, uint32_t length)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return false;
    const uint32_t n = frame[PAYLOAD_OFFSET + 1];
    if (length < PAYLOAD_OFFSET + 2 + n + 1 + 4 + 1) {
        PellixLog("Version check refused: %u bytes do not hold a version text of %u", length, n);
        return false;
    }
    const char* text = reinterpret_cast<const char*>(frame + PAYLOAD_OFFSET + 2);
    const uint8_t* after = frame + PAYLOAD_OFFSET + 2 + n;
    const uint8_t mode = after[0];
    const int32_t rate = int32_t(uint32_t(after[1]) | uint32_t(after[2]) << 8 | uint32_t(after[3]) << 16
                                 | uint32_t(after[4]) << 24);
    // Any nonzero byte becomes 1, so that the comparison with ownArena below sees only 0 or 1.
    const int hostArena = after[5] ? 1 : 0;

    const CString hostVersion(text, int(n));
    const CString ownVersion(CPellix::GetShortVersionString());
    if (hostVersion != ownVersion) {
        RecordVersionMismatch(1, hostVersion, ownVersion);
        return true;
    }
    // Reached only when the versions agree. A nonzero mode raises both expansion flags here; zero
    // leaves them as they are.
    if (mode != 0) {
        game->m_bExpansionCampaign = 1;
        game->m_bExpansionAreas = 1;
    }
    const int32_t ownRate = int32_t(PellixGetFrameRate());
    if (rate != ownRate) {
        RecordVersionMismatch(3, Number(rate), Number(ownRate));
        return true;
    }
    const int ownArena = game->m_bDeathmatch ? 1 : 0;
    if (hostArena != ownArena) {
        // Joining from the command line cannot have chosen a mode; it takes
        // the host's.
        if (g_pPellix && g_pPellix->m_startRequest.connect) {
            game->m_bDeathmatch = hostArena;
            return true;
        }
        // Each side's own flag picks its text: with the host at 1 and this machine at 0, the
        // host's text is kArenaOn and the local one kArenaOff.
        RecordVersionMismatch(4, GameFetchText(hostArena ? kArenaOn : kArenaOff),
                              GameFetchText(ownArena ? kArenaOn : kArenaOff));
    }
    return true;
}

// Flag, reason and both texts are stored before LeaveSession, so they are already in place for
// anything that runs as the session ends.
void CGameMessenger::RecordVersionMismatch(int32_t reason, const CString& host, const CString& own)
{
    m_bVersionMismatch = 1;
    m_nMismatchReason = reason;
    m_sMismatchHost = host;
    m_sMismatchOwn = own;
    PellixLog("Leaving the session: the host differs (reason %d: host %s, here %s)", reason, static_cast<const char*>(host),
              static_cast<const char*>(own));
    m_pNetwork->LeaveSession(1);
}
