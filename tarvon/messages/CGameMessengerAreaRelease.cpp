// The host's vote on releasing an area nobody needs: it asks every player
// ('k','s'), each client answers from what it holds ('k','r') and the host
// announces the decision ('k','d'). Only one vote runs at a time.

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixClock.h"
#include "pellix/base/PellixLog.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/messages/VoteRecord.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenWorld.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kReleaseNameMax = 8;

// A vote packet's area name: a length byte and at most eight characters.
bool ReadReleaseName(CMessageFrameReader& reader, CString& name)
{
    uint8_t size = 0;
    char text[kReleaseNameMax + 1] = {};
    if (!reader.U8(size) || size > kReleaseNameMax || !reader.Bytes(text, size))
        return false;
    name = CString(text);
    return true;
}

uint32_t WriteReleaseName(uint8_t* out, const CString& name)
{
    const uint32_t size = std::min<uint32_t>(uint32_t(name.GetLength()), kReleaseNameMax);
    out[0] = uint8_t(size);
    std::memcpy(out + 1, name.GetString(), size);
    return size + 1;
}

// A party member stands in the area, or its count says so (255: never
// counted, which alone says nothing).
bool PartyUsesArea(CVasGame* game, const CGameArea* area)
{
    for (int32_t id : game->m_characters)
        if (CGameSprite* member = game->ResolveCreature(id); member && member->m_area == area)
            return true;
    return area->m_nPartyCount != 255 && area->m_nPartyCount > 0;
}

bool HostOfSession(const CNetwork* network)
{
    return network && network->IsMultiplayer() && network->IsHosting();
}

} // namespace

void CGameMessenger::StartAreaReleaseVote(const CString& area, int32_t keepReplies)
{
    if (!HostOfSession(m_pNetwork))
        return;
    if (!keepReplies)
        vote_record::Ask(*m_pNetwork, m_areaVotePlayers, m_areaVoteReplies);
    m_sAreaVoteName = area;
    m_bAreaVoteOpen = 1;
    m_nAreaVoteReaskTime = int32_t(PellixGetTicks() + kVoteReaskMs);
    uint8_t payload[1 + kReleaseNameMax];
    const uint32_t size = WriteReleaseName(payload, area);
    m_pNetwork->SendPacket(0, 'k', 's', payload, size);
}

// A client lets an area go only when it holds it and has no use for it:
// no party member in it, not the area shown, not where a saved party
// location would bring the party back.
bool CGameMessenger::OnAreaReleaseVote(int senderSlot, const uint8_t* frame, uint32_t length)
{
    (void)senderSlot;
    CMessageFrameReader reader(frame, length);
    CString name;
    if (!ReadReleaseName(reader, name)) {
        PellixLog("Area release vote of %u bytes: short or its name longer than 8; dropped\n", unsigned(length));
        return false;
    }
    bool agrees = false;
    if (CVasGame* game = GameGetGame())
        if (CGameArea* area = game->GetLoadedArea(name)) {
            agrees = !PartyUsesArea(game, area) && area != game->GetVisibleArea() && area != game->m_pMasterArea
                     && !game->IsAreaInSavedLocations(area->m_resourceName.GetResRefStr());
            if (agrees)
                area->m_bReleaseRefused = 0;
        }
    return SendAreaReleaseVote(name, agrees);
}

bool CGameMessenger::SendAreaReleaseVote(const CString& area, bool agrees)
{
    if (!m_pNetwork || !m_pNetwork->IsMultiplayer() || m_pNetwork->IsHosting())
        return false;
    uint8_t payload[2 + kReleaseNameMax];
    const uint32_t size = WriteReleaseName(payload, area);
    payload[size] = agrees ? 'y' : 'n';
    return m_pNetwork->SendPacket(m_pNetwork->GetHostPlayerID(), 'k', 'r', payload, size + 1);
}

bool CGameMessenger::OnAreaReleaseVoteAnswer(int senderSlot, const uint8_t* frame, uint32_t length)
{
    CMessageFrameReader reader(frame, length);
    CString name;
    uint8_t answer = 0;
    if (!ReadReleaseName(reader, name) || !reader.U8(answer)) {
        PellixLog("Area release answer of %u bytes: short or its name longer than 8; dropped\n", unsigned(length));
        return false;
    }
    if (answer != 'y' && answer != 'n') {
        PellixLog("Area release answer 0x%02X from slot %d: neither 'y' nor 'n'; dropped\n", answer, senderSlot);
        return false;
    }
    // An answer to a vote that ended, or about another area, is late.
    if (!m_bAreaVoteOpen || name != m_sAreaVoteName)
        return false;
    return vote_record::Store(m_pNetwork->GetPlayerID(senderSlot), answer, m_areaVotePlayers, m_areaVoteReplies);
}

bool CGameMessenger::IsAreaReleaseVoteDone() const
{
    if (!HostOfSession(m_pNetwork))
        return false;
    return vote_record::PlayersChanged(*m_pNetwork, m_areaVotePlayers)
           || !vote_record::AnyPending(*m_pNetwork, m_areaVotePlayers, m_areaVoteReplies);
}

bool CGameMessenger::IsAreaReleaseAgreed() const
{
    if (!HostOfSession(m_pNetwork) || vote_record::PlayersChanged(*m_pNetwork, m_areaVotePlayers))
        return false;
    return vote_record::AllAgreed(*m_pNetwork, m_areaVotePlayers, m_areaVoteReplies);
}

void CGameMessenger::SendAreaReleaseDecision(const CString& area, uint8_t decision)
{
    ResetAreaReleaseVote();
    if (!HostOfSession(m_pNetwork))
        return;
    uint8_t payload[2 + kReleaseNameMax];
    const uint32_t size = WriteReleaseName(payload, area);
    payload[size] = decision;
    m_pNetwork->SendPacket(0, 'k', 'd', payload, size + 1);
}

void CGameMessenger::ResetAreaReleaseVote()
{
    m_sAreaVoteName = CString();
    m_bAreaVoteOpen = 0;
    m_nAreaVoteReaskTime = 0;
    vote_record::Reset(m_areaVotePlayers, m_areaVoteReplies);
}

bool CGameMessenger::OnAreaReleaseDecision(int senderSlot, const uint8_t* frame, uint32_t length)
{
    (void)senderSlot;
    CMessageFrameReader reader(frame, length);
    CString name;
    uint8_t decision = 0;
    if (!ReadReleaseName(reader, name) || !reader.U8(decision)) {
        PellixLog("Area release decision of %u bytes: short or its name longer than 8; dropped\n", unsigned(length));
        return false;
    }
    CVasGame* game = GameGetGame();
    CGameArea* area = game ? game->GetLoadedArea(name) : nullptr;
    if (!area)
        return true;
    if (decision != 1) {
        area->m_bReleaseRefused = 1;
        return true;
    }
    // What stood here may have changed since this machine agreed: an area
    // a member stands in, or the one shown or the master, is never freed
    // under its objects.
    if (PartyUsesArea(game, area) || area == game->GetVisibleArea() || area == game->m_pMasterArea) {
        PellixLog("Area release of %s refused here: the party still uses it\n", name.GetString());
        area->m_bReleaseRefused = 1;
        return false;
    }
    if (CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr)
        world->UnloadArea(area);
    return true;
}
