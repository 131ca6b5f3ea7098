// Chat between the players of a session. A chat frame has no frame mark:
// a label length (0-254), the label, a text length, the text. A line
// "name:text" naming an active player is whispered to that player only,
// under a label that names both; any other line goes to everybody, players
// not yet let in included. Every line sent or received enters the chat log.

#include "pellix/base/PellixLog.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/network/CNetwork.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kNobodyToTalkTo = "You talking to me?";
// A label of 255 bytes would read as the frame mark.
constexpr int kMostLabelBytes = 254;
constexpr int kMostTextBytes = 255;
constexpr uint32_t kChatToPlayer = NETWORK_SEND_RELIABLE;
constexpr uint32_t kChatToAll = NETWORK_SEND_ALL | NETWORK_SEND_RELIABLE | NETWORK_SEND_INACTIVE;

CString WhisperLabel(const CString& sender, const CString& target)
{
    return CString("^0xFFFFFFFF[") + sender + "->" + target + "]^-";
}

CString LocalPlayerName(const CNetwork& network)
{
    CString name;
    network.GetStoredPlayerName(network.m_nLocalSlot, name);
    return name;
}

} // namespace

bool CGameMessenger::SendChatMessage(const CString& line, int32_t noLabel)
{
    if (!m_pNetwork || !m_pNetwork->IsMultiplayer()) {
        m_chatLog.AddLine(CString(), CString(kNobodyToTalkTo));
        return true;
    }
    const CString sender = LocalPlayerName(*m_pNetwork);
    CString target, label, text = line;
    const int colon = line.Find(':');
    if (colon > 0) {
        const CString named = line.Left(colon);
        const int slot = m_pNetwork->FindPlayerSlotByName(named, false);
        if (slot >= 0 && m_pNetwork->IsPlayerSlotActive(slot)) {
            target = named;
            label = WhisperLabel(sender, target);
            text = line.Mid(colon + 1);
        }
    }
    if (target.IsEmpty() && !noLabel)
        label = sender;
    if (label.GetLength() > kMostLabelBytes)
        label = label.Left(kMostLabelBytes);
    if (text.GetLength() > kMostTextBytes)
        text = text.Left(kMostTextBytes);
    m_chatLog.AddLine(label, text);

    const uint32_t a = uint32_t(label.GetLength()), b = uint32_t(text.GetLength());
    std::vector<uint8_t> frame(2 + a + b);
    frame[0] = uint8_t(a);
    if (a)
        std::memcpy(frame.data() + 1, label.GetString(), a);
    frame[1 + a] = uint8_t(b);
    if (b)
        std::memcpy(frame.data() + 2 + a, text.GetString(), b);
    if (!target.IsEmpty())
        m_pNetwork->SendRawMessage(target, kChatToPlayer, frame.data(), uint32_t(frame.size()));
    else
        m_pNetwork->SendRawMessage(CString(), kChatToAll, frame.data(), uint32_t(frame.size()));
    return true;
}

bool CGameMessenger::OnChatMessage(int senderSlot, const uint8_t* frame, uint32_t length)
{
    if (!m_pNetwork || !m_pNetwork->IsMultiplayer() || !frame)
        return false;
    const uint32_t a = length >= 1 ? frame[0] : 0;
    if (length < 2 + a || length != 2 + a + frame[1 + a] || a > uint32_t(kMostLabelBytes)) {
        PellixLog("Refused chat frame of %u bytes from slot %d: its label and text lengths do not add up to it",
                  unsigned(length), senderSlot);
        return false;
    }
    const uint32_t b = frame[1 + a];
    CString label(reinterpret_cast<const char*>(frame + 1), int(a));
    const CString text(reinterpret_cast<const char*>(frame + 2 + a), int(b));
    // A speaker may name only itself: as the label, or first in a whisper
    // label. Anything else is shown under its own name (none for a sender
    // without a slot). The network object's own notices (a player left)
    // name whom they are about.
    CString sender;
    m_pNetwork->GetStoredPlayerName(senderSlot, sender);
    const CString whisperFromSender = CString("^0xFFFFFFFF[") + sender + "->";
    if (senderSlot != CNetwork::kSystemSlot && !label.IsEmpty() && label != sender &&
        (sender.IsEmpty() || label.Find(whisperFromSender.GetString()) != 0))
        label = sender;
    m_chatLog.AddLine(label, text);
    return true;
}
