#pragma once
// One player slot's message window: the messages waiting to be sent to the
// slot's player and those received from it, and the last frame handed to
// the session layer, which a reset offers to the host. The seventh window,
// the system window (slot number 255), holds the notices the network
// object makes up itself. Entries come from, and go back to, the network
// object's pool of recycled entries; a message of up to
// kInlineBytes bytes lives inside its entry.

#include <cstdint>

class CNetwork;

struct cnetworkwindow_queueentry_st {
    static constexpr uint32_t kInlineBytes = 48;
    // -2 for a notice the network object made up.
    int32_t m_nSender = 0;
    int32_t m_nReceiver = 0;
    // The entry's own bytes: m_inline, or an array of their own.
    uint8_t* m_pBytes = nullptr;
    uint32_t m_nLength = 0;
    // Send flags; outgoing entries only.
    uint32_t m_nFlags = 0;
    cnetworkwindow_queueentry_st* m_pNext = nullptr;
    uint8_t m_inline[kInlineBytes];
};

// A first-in first-out chain of entries linked through the entries.
class CNetworkWindowQueue {
public:
    bool IsEmpty() const { return m_pHead == nullptr; }
    int GetCount() const { return m_nCount; }
    cnetworkwindow_queueentry_st* GetHead() const { return m_pHead; }
    void AddTail(cnetworkwindow_queueentry_st* entry);
    cnetworkwindow_queueentry_st* RemoveHead();
    // Takes out the entry that follows prev (the head for none).
    void RemoveAfter(cnetworkwindow_queueentry_st* prev, cnetworkwindow_queueentry_st* entry);

private:
    cnetworkwindow_queueentry_st* m_pHead = nullptr;
    cnetworkwindow_queueentry_st* m_pTail = nullptr;
    int m_nCount = 0;
};

class CNetworkWindow {
public:
    static constexpr uint8_t kSystemSlot = 255;

    CNetworkWindow() = default;
    CNetworkWindow(const CNetworkWindow&) = delete;
    CNetworkWindow& operator=(const CNetworkWindow&) = delete;

    // Cleared first when open; both counters 0; open for the slot.
    void Init(CNetwork& network, uint8_t slot);
    // Releases the last sent frame and every entry; no longer open.
    void Clear(CNetwork& network);
    // A player left or the session closes: the last sent frame (when the
    // layer has not acknowledged it) and every unsent entry are offered to
    // the application, which keeps for the host what the host must still
    // get; the rest is released. The window is initialised again.
    void Reset(CNetwork& network);
    // Hands every outgoing entry to the session layer, addressed to the
    // slot's player even while it is not let in, or to the own incoming
    // queue when the slot is the local player's.
    void Flush(CNetwork& network);
    // The message from the slot's player joins the incoming queue; the
    // entry is the window's now.
    void Deliver(CNetwork& network, cnetworkwindow_queueentry_st* entry);

    uint8_t m_bOpen = 0;
    uint8_t m_nSlot = 0;
    uint16_t m_nAcknowledged = 0;
    uint16_t m_nSent = 0;
    // The last frame handed to the session layer (null when none).
    cnetworkwindow_queueentry_st* m_pLastSent = nullptr;
    CNetworkWindowQueue m_incoming;
    CNetworkWindowQueue m_outgoing;
};
