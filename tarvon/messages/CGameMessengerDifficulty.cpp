// The difficulty flags of a session: the host keeps every player's story,
// nightmare and nightmare-bonus options equal to its own ('M','N'), and a
// client asks for them ('M','n') instead of reading its own settings.
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameVariables.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/network/CNetwork.h"

namespace {

enum : uint8_t {
    kFlagNightmare = 0x1,
    kFlagStory = 0x2,
    kFlagBonusGold = 0x4,
    kFlagBonusXP = 0x8,
};

CString HostName(CNetwork* network)
{
    CString host;
    network->GetPlayerName(network->GetHostSlot(), host);
    return host;
}

} // namespace

bool CGameMessenger::SendDifficultyFlags(const CString& name)
{
    CVasGame* game = GameGetGame();
    if (!m_pNetwork || !m_pNetwork->IsMultiplayer() || !m_pNetwork->IsHosting() || !game)
        return false;
    const CGameOptions& o = game->m_options;
    const uint8_t flags = uint8_t((o.m_bNightmareMode ? kFlagNightmare : 0) | (o.m_bStoryMode ? kFlagStory : 0) |
                                  (o.m_bNightmareBonusGold ? kFlagBonusGold : 0) |
                                  (o.m_bNightmareBonusXP ? kFlagBonusXP : 0));
    // To all: players still joining must start with the host's options.
    return name.IsEmpty() ? m_pNetwork->SendMessage(name, NETWORK_SEND_ALL | NETWORK_SEND_RELIABLE | NETWORK_SEND_INACTIVE,
                                                    'M', 'N', &flags, 1)
                          : m_pNetwork->SendMessage(name, NETWORK_SEND_RELIABLE, 'M', 'N', &flags, 1);
}

bool CGameMessenger::OnDifficultyFlagsRequest(int senderSlot, const uint8_t*, uint32_t)
{
    CString name;
    m_pNetwork->GetPlayerName(senderSlot, name);
    return !name.IsEmpty() && SendDifficultyFlags(name);
}

bool CGameMessenger::OnDifficultyFlags(int, const uint8_t* frame, uint32_t)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return false;
    CGameOptions& o = game->m_options;
    const uint8_t flags = frame[PAYLOAD_OFFSET];
    o.m_bNightmareMode = (flags & kFlagNightmare) ? 1 : 0;
    o.SetStoryMode((flags & kFlagStory) ? 1 : 0);
    o.m_bNightmareBonusGold = (flags & kFlagBonusGold) ? 1 : 0;
    o.m_bNightmareBonusXP = (flags & kFlagBonusXP) ? 1 : 0;
    GameSetGlobal("QV_STORY_MODE", o.m_bStoryMode);
    GameSetGlobal("QV_NIGHTMARE_MODE", o.m_bNightmareMode);
    return true;
}

bool CGameMessenger::RequestDifficultyFlags(int32_t bWait)
{
    if (!m_pNetwork || !m_pNetwork->IsMultiplayer() || m_pNetwork->IsHosting())
        return false;
    const CString host = HostName(m_pNetwork);
    if (host.IsEmpty() || !m_pNetwork->SendMessage(host, NETWORK_SEND_RELIABLE, 'M', 'n', nullptr, 0))
        return false;
    // Without waiting the answer arrives through the dispatcher; a wait
    // gives up when the session or the host goes first.
    return !bWait || WaitForReply(host, 'M', 'N', 0);
}
