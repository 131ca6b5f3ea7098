// Session messages of party reform and party export.

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixClock.h"
#include "pellix/base/PellixLog.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenWorld.h"

#include <algorithm>
#include <cstring>

namespace {

CScreenWorld* ReformWorld()
{
    return g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
}

} // namespace

bool CGameMessenger::SendPickPartyStart(uint8_t value)
{
    if (!m_pNetwork || !m_pNetwork->IsMultiplayer() || !m_pNetwork->IsHosting())
        return false;
    m_pNetwork->SendPacket(0, 'q', 's', &value, 1);
    return true;
}

bool CGameMessenger::OnPickPartyStart(int senderSlot, const uint8_t* frame, uint32_t length)
{
    (void)senderSlot;
    CMessageFrameReader reader(frame, length);
    uint8_t value = 0;
    if (!reader.U8(value)) {
        PellixLog("Party pick start of %u bytes: too short; dropped\n", unsigned(length));
        return false;
    }
    CScreenWorld* world = ReformWorld();
    if (!world || !value || world->m_bPickParty)
        return false;
    world->m_nPickCount = -1;
    world->BeginPickParty();
    return true;
}

bool CGameMessenger::OnPickPartyRequest(int senderSlot, const uint8_t* frame, uint32_t length)
{
    (void)frame;
    (void)length;
    CVasGame* game = GameGetGame();
    CScreenWorld* world = ReformWorld();
    if (!game || !world || !game->m_multiplayerSettings.GetPermission(senderSlot, PERMISSION_LEADER))
        return false;
    // A busy game (a dialog, the session's dialog hold, players awaited, the
    // hold no player lifts) keeps the reform for the world screen's upkeep,
    // which begins it once free.
    // A second request while the pick is open would begin it again over
    // its own pause, which the pick's end would then keep.
    if (world->m_bPickParty) {
        PellixLog("Party reform request from player slot %d dropped: the pick is already open", senderSlot);
        return false;
    }
    if (!world->IsFreeForSharedEvent()) {
        world->RequestPickParty();
    } else {
        world->m_nPickCount = -1;
        world->BeginPickParty();
    }
    return true;
}

// A client's request with no payload ('N','E', 'q','r'); false on the host,
// outside a session or with no host to ask.
bool CGameMessenger::SendEmptyRequestToHost(uint8_t major, uint8_t minor)
{
    if (!m_pNetwork || !m_pNetwork->IsMultiplayer() || m_pNetwork->IsHosting())
        return false;
    CString hostName;
    m_pNetwork->GetPlayerName(m_pNetwork->GetHostSlot(), hostName);
    if (hostName.IsEmpty())
        return false;
    return m_pNetwork->SendPacket(m_pNetwork->GetHostPlayerID(), major, minor, nullptr, 0);
}

bool CGameMessenger::RequestExport()
{
    return SendEmptyRequestToHost('N', 'E');
}

bool CGameMessenger::RequestPickParty()
{
    return SendEmptyRequestToHost('q', 'r');
}

bool CGameMessenger::OnExportRequest(int senderSlot, const uint8_t* frame, uint32_t length)
{
    (void)senderSlot;
    (void)frame;
    (void)length;
    CScreenWorld* world = ReformWorld();
    return world && world->ExportParty() == 1;
}
