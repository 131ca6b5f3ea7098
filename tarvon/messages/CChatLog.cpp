#include "tarvon/messages/CChatLog.h"

#include "tarvon/game/GameContext.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenWorld.h"

#include <algorithm>

namespace {

// Each player slot's colour, then the colour of a label that names nobody.
constexpr const char* kSlotColours[CNetwork::kMaxPlayers + 1] = {
    "^0xFF7a7aFF", "^0xFFFFAF7A", "^0xFF7aFFa3", "^0xFF57F9FF", "^0xFFF2F188", "^0xFFFE97FF", "^0xFFFFFFFF",
};

const char* LabelColour(const CString& label)
{
    const CNetwork* network = GameGetNetwork();
    if (network)
        for (int slot = 0; slot < CNetwork::kMaxPlayers; ++slot) {
            CString name;
            network->GetStoredPlayerName(slot, name);
            if (!name.IsEmpty() && name == label)
                return kSlotColours[slot];
        }
    return kSlotColours[CNetwork::kMaxPlayers];
}

} // namespace

void CChatLog::AddLine(const CString& label, const CString& text)
{
    m_labels.AddTail(label);
    m_texts.AddTail(text);
    if (m_texts.GetCount() > kMaxLines) {
        m_labels.RemoveHead();
        m_texts.RemoveHead();
    }
    ++m_nLinesAdded;
}

void CChatLog::Clear()
{
    m_labels.RemoveAll();
    m_texts.RemoveAll();
    // Both counters: lines added after a clear are new to the screens too.
    m_nLinesAdded = 0;
    m_nLinesShown = 0;
}

CString CChatLog::FormatLine(const CString& label, const CString& text)
{
    CString line = label.IsEmpty() ? text : CString(LabelColour(label)) + label + ":^- " + text;
    line.TrimLeft();
    return line;
}

void CChatLog::Flush()
{
    const int32_t waiting = std::min<int32_t>(int32_t(m_texts.GetCount()), m_nLinesAdded - m_nLinesShown);
    if (waiting < 1)
        return;
    POSITION label = m_labels.FindIndex(int(m_labels.GetCount()) - waiting);
    POSITION text = m_texts.FindIndex(int(m_texts.GetCount()) - waiting);
    for (int32_t i = 0; i < waiting; ++i) {
        const CString labelText = label ? m_labels.GetNext(label) : CString();
        const CString lineText = text ? m_texts.GetNext(text) : CString();
        CScreenWorld::AddChatLine(FormatLine(labelText, lineText));
        ++m_nLinesShown;
    }
    // Lines that were dropped from the log before they could be shown are
    // lost: counted as shown, so that the kept ones are not shown again.
    m_nLinesShown = m_nLinesAdded;
}
