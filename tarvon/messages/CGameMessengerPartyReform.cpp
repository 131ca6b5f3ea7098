// Session messages of party reform, party export and the host's vote on
// unloading an unused area.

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

// The area name of a vote packet: a length byte and the name (at most 8
// characters, an area's resource name).
bool ReadAreaName(CMessageFrameReader& reader, CString& name)
{
    uint8_t size = 0;
    char text[9] = {};
    if (!reader.U8(size) || size > 8 || !reader.Bytes(text, size))
        return false;
    name = CString(text);
    return true;
}

// The player id of an active slot, 0 for an empty or inactive one.
uint32_t ActivePlayer(const CNetwork* network, int slot)
{
    const uint32_t id = network->GetPlayerID(slot);
    return id != 0 && network->FindPlayerSlot(id, false) == slot ? id : 0;
}

uint32_t WriteAreaName(uint8_t* out, const CString& name)
{
    const uint32_t size = std::min<uint32_t>(uint32_t(name.GetLength()), 8);
    out[0] = uint8_t(size);
    std::memcpy(out + 1, name.GetString(), size);
    return size + 1;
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
    // A dialog, the session's dialog hold or a rest under way keeps the
    // reform for the world screen's upkeep, which begins it once free.
    constexpr int32_t kDialogMaskLead = 0x502;
    constexpr int32_t kDialogMaskFollow = 0x182;
    if (game->m_nGameInputState == kDialogMaskLead || game->m_nGameInputState == kDialogMaskFollow
        || game->m_multiplayerSettings.m_dialogActive == 1 || world->m_bWaitingForPlayers)
        world->RequestPickParty();
    else
        world->BeginPickParty();
    return true;
}

bool CGameMessenger::RequestExport()
{
    if (!m_pNetwork || !m_pNetwork->IsMultiplayer() || m_pNetwork->IsHosting())
        return false;
    m_pNetwork->SendPacket(m_pNetwork->GetHostPlayerID(), 'N', 'E', nullptr, 0);
    return true;
}

bool CGameMessenger::OnExportRequest(int senderSlot, const uint8_t* frame, uint32_t length)
{
    (void)senderSlot;
    (void)frame;
    (void)length;
    CScreenWorld* world = ReformWorld();
    return world && world->ExportParty() == 1;
}

void CGameMessenger::StartAreaUnloadVote(const CString& area, int32_t resend)
{
    if (!m_pNetwork || !m_pNetwork->IsMultiplayer() || !m_pNetwork->IsHosting())
        return;
    uint8_t payload[9];
    const uint32_t size = WriteAreaName(payload, area);
    if (!resend) {
        m_sAreaVoteName = area;
        m_bAreaVoteRunning = 1;
    }
    for (int slot = 0; slot < CNetwork::kMaxPlayers; ++slot) {
        const uint32_t player = ActivePlayer(m_pNetwork, slot);
        const bool asked = slot != m_pNetwork->m_nLocalSlot && player != 0;
        if (!resend) {
            m_areaVotePlayers[slot] = player;
            m_areaVoteReplies[slot] = asked ? 'p' : 'e';
        }
        if (asked && m_areaVoteReplies[slot] == 'p')
            m_pNetwork->SendPacket(m_pNetwork->GetPlayerID(slot), 'k', 's', payload, size);
    }
    m_nAreaVoteResendTime = PellixGetTicks() + kAreaVoteResendMs;
}

void CGameMessenger::ResendAreaUnloadVote()
{
    if (m_bAreaVoteRunning && int32_t(PellixGetTicks() - m_nAreaVoteResendTime) >= 0)
        StartAreaUnloadVote(m_sAreaVoteName, 1);
}

void CGameMessenger::ResetAreaUnloadVote()
{
    m_bAreaVoteRunning = 0;
    m_sAreaVoteName = CString();
    for (int slot = 0; slot < CNetwork::kMaxPlayers; ++slot) {
        m_areaVotePlayers[slot] = 0;
        m_areaVoteReplies[slot] = 'e';
    }
}

void CGameMessenger::FinishAreaUnloadVote(const CString& area, uint8_t decision)
{
    if (m_pNetwork && m_pNetwork->IsMultiplayer() && m_pNetwork->IsHosting()) {
        uint8_t payload[10];
        const uint32_t size = WriteAreaName(payload, area);
        payload[size] = decision;
        m_pNetwork->SendPacket(0, 'k', 'd', payload, size + 1);
    }
    ResetAreaUnloadVote();
}

bool CGameMessenger::AreaUnloadVoteDone() const
{
    if (!m_pNetwork)
        return true;
    for (int slot = 0; slot < CNetwork::kMaxPlayers; ++slot) {
        const uint32_t now = ActivePlayer(m_pNetwork, slot);
        if (now != m_areaVotePlayers[slot])
            return true;
    }
    for (uint8_t reply : m_areaVoteReplies)
        if (reply == 'p')
            return false;
    return true;
}

bool CGameMessenger::AreaUnloadVoteAgreed() const
{
    if (!m_pNetwork)
        return false;
    for (int slot = 0; slot < CNetwork::kMaxPlayers; ++slot) {
        const uint32_t now = ActivePlayer(m_pNetwork, slot);
        if (now != m_areaVotePlayers[slot])
            return false;
        if (m_areaVoteReplies[slot] != 'y' && m_areaVoteReplies[slot] != 'e')
            return false;
    }
    return true;
}

// A client agrees unless one of the party stands in the area or its player
// is looking at it.
bool CGameMessenger::OnAreaUnloadVoteQuery(int senderSlot, const uint8_t* frame, uint32_t length)
{
    (void)senderSlot;
    CMessageFrameReader reader(frame, length);
    CString name;
    if (!ReadAreaName(reader, name)) {
        PellixLog("Area unload query of %u bytes: short or its name too long; dropped\n", unsigned(length));
        return false;
    }
    uint8_t reply = 'y';
    if (CVasGame* game = GameGetGame())
        if (CGameArea* area = game->GetLoadedArea(name)) {
            if (area == game->GetVisibleArea())
                reply = 'n';
            for (int32_t id : game->m_characters)
                if (CGameSprite* member = game->ResolveCreature(id); member && member->m_area == area)
                    reply = 'n';
        }
    uint8_t payload[10];
    const uint32_t size = WriteAreaName(payload, name);
    payload[size] = reply;
    m_pNetwork->SendPacket(m_pNetwork->GetHostPlayerID(), 'k', 'r', payload, size + 1);
    return true;
}

bool CGameMessenger::OnAreaUnloadVoteReply(int senderSlot, const uint8_t* frame, uint32_t length)
{
    CMessageFrameReader reader(frame, length);
    CString name;
    uint8_t reply = 0;
    if (!ReadAreaName(reader, name) || !reader.U8(reply)) {
        PellixLog("Area unload reply of %u bytes: short or its name too long; dropped\n", unsigned(length));
        return false;
    }
    // A late reply to an earlier vote changes nothing.
    if (!m_bAreaVoteRunning || name.CompareNoCase(m_sAreaVoteName) != 0 || m_areaVoteReplies[senderSlot] != 'p')
        return false;
    m_areaVoteReplies[senderSlot] = reply == 'y' ? 'y' : 'n';
    return true;
}

bool CGameMessenger::OnAreaUnloadVoteResult(int senderSlot, const uint8_t* frame, uint32_t length)
{
    (void)senderSlot;
    CMessageFrameReader reader(frame, length);
    CString name;
    uint8_t decision = 0;
    if (!ReadAreaName(reader, name) || !reader.U8(decision)) {
        PellixLog("Area unload result of %u bytes: short or its name too long; dropped\n", unsigned(length));
        return false;
    }
    CVasGame* game = GameGetGame();
    CGameArea* area = game ? game->GetLoadedArea(name) : nullptr;
    if (!area)
        return true;
    if (!decision) {
        area->m_nUnloadVoteMark = 1;
        return true;
    }
    if (CScreenWorld* world = ReformWorld())
        world->UnloadArea(area);
    return true;
}
