// The network object's life and its players: the six slots filled from
// the session layer's players, found by id and name, activated, removed
// and kicked, with the player-left notices of the system window.
#include "tarvon/network/CNetwork.h"

#include "pellix/app/CPellix.h"
#include "pellix/base/PellixClock.h"
#include "pellix/base/PellixLog.h"

#include <cstring>

namespace {

// Keeps a table of six player slots in step with the players the session layer lists, and owns the
// queue entries in which messages wait. An id of 0 marks a slot as empty, and slot number n shares
// its index with window n, so filling or emptying a slot also sets up or resets that window.
// Players come in through EnumeratePlayers, whose callback hands each one to AddPlayerToSlot, and
// go out through RemovePlayer, which ends the whole session if the host is the one leaving.
// Entries pass from NewEntry into a queue and end in ReleaseEntry or TakeBytes, which recycle them
// through a spare list.
constexpr int kMaxNoticeText = 255;

// Null becomes the empty name, and a name of 40 characters is cut to its first 31. The lookups
// compare against this cut form, so a search with the full 40 characters finds nothing.
CString StoredName(const char* name)
{
    CString stored(name ? name : "");
    if (stored.GetLength() > CNetwork::kMaxNameLength - 1)
        stored = stored.Left(CNetwork::kMaxNameLength - 1);
    return stored;
}

} // namespace

CNetwork::CNetwork()
{
    for (int slot = 0; slot < kMaxPlayers; ++slot)
        m_windows[slot].Init(*this, uint8_t(slot));
    m_systemWindow.Init(*this, CNetworkWindow::kSystemSlot);
}

CNetwork::~CNetwork()
{
    // The session is closed while windows and slots still exist. The spare entries go after the
    // windows, because ReleaseEntry puts entries back into that list and it has to be drained
    // last.
    if (IsMultiplayer() || m_bSessionOpened)
        CloseSession();
    for (CNetworkWindow& window : m_windows)
        window.Clear(*this);
    m_systemWindow.Clear(*this);
    ClearSentPackets();
    while (m_nSpareEntries > 0)
        delete m_spareEntries[--m_nSpareEntries];
    delete[] m_pReceiveBuffer;
}

// Takes a spare entry before allocating one, so each field is set anew. The bytes are copied,
// which lets callers pass a stack array or the receive buffer. Short messages live in the entry
// itself, longer ones in a heap array the entry owns; with length 0 the source is not read and may
// be null.
CNetwork::CEntry* CNetwork::NewEntry(int32_t sender, int32_t receiver, const uint8_t* bytes, uint32_t length,
                                     uint32_t flags)
{
    CEntry* entry = m_nSpareEntries == 0 ? new CEntry : m_spareEntries[--m_nSpareEntries];
    entry->m_nSender = sender;
    entry->m_nReceiver = receiver;
    entry->m_nLength = length;
    entry->m_nFlags = flags;
    entry->m_pNext = nullptr;
    entry->m_pBytes = length <= CEntry::kInlineBytes ? entry->m_inline : new uint8_t[length];
    if (length > 0)
        memcpy(entry->m_pBytes, bytes, length);
    return entry;
}

// The entry must already be out of its queue, since it may be handed out again by the next
// NewEntry. A pointer to m_inline means there is no heap array to free.
void CNetwork::ReleaseEntry(CEntry* entry)
{
    if (entry == nullptr)
        return;
    if (entry->m_pBytes != entry->m_inline)
        delete[] entry->m_pBytes;
    entry->m_pBytes = nullptr;
    if (m_nSpareEntries < kSpareEntries)
        m_spareEntries[m_nSpareEntries++] = entry;
    else
        delete entry;
}

void CNetwork::ReleaseQueue(CNetworkWindowQueue& queue)
{
    while (!queue.IsEmpty())
        ReleaseEntry(queue.RemoveHead());
}

// A heap array is handed over without copying. Inline bytes have to be copied, because the entry
// they sit in goes back for reuse; an empty message gives a one-byte array.
uint8_t* CNetwork::TakeBytes(CEntry* entry)
{
    uint8_t* bytes = entry->m_pBytes;
    if (bytes == entry->m_inline) {
        bytes = new uint8_t[entry->m_nLength ? entry->m_nLength : 1];
        memcpy(bytes, entry->m_inline, entry->m_nLength);
    }
    // Pointing the entry at its own storage keeps ReleaseEntry from deleting the heap array the
    // caller now owns.
    entry->m_pBytes = entry->m_inline;
    ReleaseEntry(entry);
    return bytes;
}

// Takes over the entry. With 16384 waiting, the head is released and the new one appended, so the
// count stays at 16384; PumpMessages logs the number dropped and sets it back to 0.
void CNetwork::PushEntry(CNetworkWindowQueue& queue, CEntry* entry)
{
    if (queue.GetCount() >= kMaxQueuedFrames) {
        ReleaseEntry(queue.RemoveHead());
        ++m_nDroppedFrames;
    }
    queue.AddTail(entry);
}

uint32_t CNetwork::GetPlayerID(int slot) const
{
    return IsPlayerSlotActive(slot) ? m_slots[slot].m_nId : 0;
}

uint32_t CNetwork::GetSlotPlayerID(int slot) const
{
    return slot >= 0 && slot < kMaxPlayers ? m_slots[slot].m_nId : 0;
}

// ClearPlayerSlots leaves m_nHostSlot as it is, so the number counts only while its slot holds an
// id.
int CNetwork::GetHostSlot() const
{
    return m_nHostSlot >= 0 && m_nHostSlot < kMaxPlayers && m_slots[m_nHostSlot].m_nId != 0 ? m_nHostSlot : -1;
}

int CNetwork::FindPlayerSlot(uint32_t id, bool includeInactive) const
{
    // Empty slots hold id 0, so without this test a search that includes inactive slots would
    // return the first empty one.
    if (id == 0)
        return -1;
    for (int slot = 0; slot < kMaxPlayers; ++slot)
        if (m_slots[slot].m_nId == id && (includeInactive || m_slots[slot].m_bActive))
            return slot;
    return -1;
}

uint32_t CNetwork::FindPlayerIdByName(const CString& name, bool includeInactive) const
{
    if (name.IsEmpty())
        return 0;
    // The search ends at the first slot with the name, even an inactive one. If slot 1 is an
    // inactive "Ann" and slot 3 an active "Ann", this gives 0 for active players only, while
    // FindPlayerSlotByName goes on and gives 3.
    for (const CSlot& slot : m_slots)
        if (slot.m_nId != 0 && slot.m_sName == name)
            return slot.m_bActive || includeInactive ? slot.m_nId : 0;
    return 0;
}

int CNetwork::FindPlayerSlotByName(const CString& name, bool includeInactive) const
{
    if (name.IsEmpty())
        return -1;
    for (int slot = 0; slot < kMaxPlayers; ++slot)
        if (m_slots[slot].m_nId != 0 && m_slots[slot].m_sName == name && (includeInactive || m_slots[slot].m_bActive))
            return slot;
    return -1;
}

int CNetwork::FindStoredNameSlot(const CString& name) const
{
    for (int slot = 0; slot < kMaxPlayers; ++slot)
        if (m_slots[slot].m_sName == name)
            return slot;
    return -1;
}

void CNetwork::GetPlayerName(int slot, CString& name) const
{
    if (IsPlayerSlotActive(slot))
        name = m_slots[slot].m_sName;
    else
        name.Empty();
}

void CNetwork::GetStoredPlayerName(int slot, CString& name) const
{
    if (slot >= 0 && slot < kMaxPlayers)
        name = m_slots[slot].m_sName;
    else
        name.Empty();
}

bool CNetwork::ActivatePlayer(uint32_t id)
{
    if (id == 0)
        return false;
    bool activated = false;
    for (CSlot& slot : m_slots)
        if (slot.m_nId == id && !slot.m_bActive) {
            // Set before the application is called, so that a lookup of active players from
            // OnPlayerReset already finds this one.
            slot.m_bActive = 1;
            activated = true;
            if (m_pApplication)
                m_pApplication->OnPlayerReset(id);
        }
    return activated;
}

bool CNetwork::ActivatePendingPlayers()
{
    bool activated = false;
    for (const CSlot& slot : m_slots)
        if (slot.m_nId != 0 && !slot.m_bActive && ActivatePlayer(slot.m_nId))
            activated = true;
    return activated;
}

// A known id returns false but still has its effect: the slot is marked seen and the host's slot
// updated. The refresh in EnumeratePlayers depends on that mark to tell who is still there.
bool CNetwork::AddPlayerToSlot(uint32_t id, const char* name, bool isHost, bool active)
{
    int empty = -1;
    bool known = false;
    for (int slot = 0; slot < kMaxPlayers && !known; ++slot) {
        CSlot& held = m_slots[slot];
        if (held.m_nId == 0) {
            // Only the first gap is remembered; the walk goes on, because the id may sit in a
            // later slot.
            if (empty < 0)
                empty = slot;
            continue;
        }
        if (held.m_nId == id) {
            held.m_bSeen = 1;
            if (isHost)
                m_nHostSlot = slot;
            known = true;
        }
        if (held.m_nId == uint32_t(m_nLocalPlayerId))
            m_nLocalSlot = slot;
    }
    if (known || empty < 0 || id == 0)
        return false;
    CSlot& slot = m_slots[empty];
    slot.m_nId = id;
    slot.m_sName = StoredName(name);
    slot.m_bActive = active ? 1 : 0;
    // A player added during a refresh must count as seen, or the same refresh would remove it
    // again.
    slot.m_bSeen = 1;
    if (isHost)
        m_nHostSlot = empty;
    if (id == uint32_t(m_nLocalPlayerId))
        m_nLocalSlot = empty;
    ++m_nPlayerCount;
    // The window is set up before the application hears of the player.
    m_windows[empty].Init(*this, uint8_t(empty));
    if (m_pApplication)
        m_pApplication->OnPlayerJoined(empty, slot.m_sName.GetString());
    return true;
}

// Clears the slot alone: the window, the player count and the host's and local slot numbers are
// left to the caller.
void CNetwork::EmptySlot(int slot)
{
    m_slots[slot].m_nId = 0;
    m_slots[slot].m_sName.Empty();
    m_slots[slot].m_bActive = 0;
    m_slots[slot].m_bSeen = 0;
}

bool CNetwork::RemovePlayer(uint32_t id, int32_t reason)
{
    const int slot = FindPlayerSlot(id, true);
    if (slot < 0)
        return false;
    // Losing the host ends the session, so LeaveSession takes over and the single-slot steps below
    // are skipped.
    if (slot == m_nHostSlot) {
        LeaveSession(reason);
        return true;
    }
    // The application reads the slot before it is emptied.
    if (m_pApplication)
        m_pApplication->OnPlayerLeft(id);
    m_windows[slot].Reset(*this);
    EmptySlot(slot);
    --m_nPlayerCount;
    return true;
}

bool CNetwork::KickPlayer(uint32_t id, int32_t reason)
{
    const int slot = FindPlayerSlot(id, true);
    CString name;
    // The name is read before RemovePlayer empties the slot. For an unknown id the slot is -1, the
    // name comes back empty and RemovePlayer then fails.
    GetStoredPlayerName(slot, name);
    if (!RemovePlayer(id, reason))
        return false;
    PostPlayerLeftNotice(name);
    m_cDPWrapper.DestroyPlayer(int32_t(id));
    return true;
}

void CNetwork::PostPlayerLeftNotice(const CString& name)
{
    // [name length][name][text length][text]; the text's length travels in
    // one byte, so a longer text is cut.
    CString text = m_sessionTexts[1];
    if (text.GetLength() > kMaxNoticeText)
        text = text.Left(kMaxNoticeText);
    CString notice;
    // The two blanks hold places for the length bytes. Name "Ann" and text "left" give " Ann
    // left", 9 bytes, in which index 0 becomes 3 and index 4 becomes 4.
    notice.Format(" %s %s", name.GetString(), text.GetString());
    notice.SetAt(0, char(uint8_t(name.GetLength())));
    notice.SetAt(1 + name.GetLength(), char(uint8_t(text.GetLength())));
    const auto* bytes = reinterpret_cast<const uint8_t*>(notice.GetString());
    PushEntry(m_systemWindow.m_incoming,
              NewEntry(kNoticeSender, m_nLocalPlayerId, bytes, uint32_t(notice.GetLength()), 0));
}

// The user pointer is the network object given to EnumPlayers. Bit 1 of the flags marks the host,
// and a kind other than 0 makes the player active.
void CNetwork::OnPlayerEnumerated(int32_t id, int32_t kind, const char* name, int32_t flags, void* user)
{
    auto* network = static_cast<CNetwork*>(user);
    network->AddPlayerToSlot(uint32_t(id), name, (flags & 1) != 0, kind != 0);
}

void CNetwork::EnumeratePlayers(int32_t refresh)
{
    if (!IsMultiplayer())
        return;
    // A table built anew keeps what the players who stay sent and nobody
    // has read yet: the lobby rebuilds it after its long fetch of the
    // characters, while the host's chat and messages wait in the windows.
    struct Unread {
        uint32_t id = 0;
        CNetworkWindowQueue entries;
    } unread[kMaxPlayers];
    if (refresh == 0) {
        // The frames are moved out before ClearPlayerSlots resets the windows they wait in, and
        // stored with the id because the slot may change.
        for (int slot = 0; slot < kMaxPlayers; ++slot) {
            unread[slot].id = m_slots[slot].m_nId;
            CNetworkWindowQueue& incoming = m_windows[slot].m_incoming;
            while (unread[slot].id != 0 && !incoming.IsEmpty())
                unread[slot].entries.AddTail(incoming.RemoveHead());
        }
        ClearPlayerSlots();
    }
    for (CSlot& slot : m_slots)
        slot.m_bSeen = 0;
    m_nEnumerating = refresh;
    m_cDPWrapper.EnumPlayers(&CNetwork::OnPlayerEnumerated, this);
    m_nEnumerating = 0;
    if (refresh == 0) {
        for (Unread& kept : unread) {
            // Looked up by id: a player who held slot 3 may now be in slot 2, and the frames
            // follow to window 2 in their old order. Those of a player no longer listed are
            // released.
            const int slot = kept.id != 0 ? FindPlayerSlot(kept.id, true) : -1;
            while (!kept.entries.IsEmpty()) {
                CEntry* entry = kept.entries.RemoveHead();
                if (slot >= 0 && m_windows[slot].m_bOpen)
                    PushEntry(m_windows[slot].m_incoming, entry);
                else
                    ReleaseEntry(entry);
            }
        }
        return;
    }
    for (int slot = 0; slot < kMaxPlayers; ++slot) {
        // An occupied slot the enumeration did not mark belongs to a player the layer no longer
        // lists.
        if (m_slots[slot].m_nId == 0 || m_slots[slot].m_bSeen)
            continue;
        // A copy, since RemovePlayer empties the stored name that the notice needs.
        const CString name = m_slots[slot].m_sName;
        RemovePlayer(m_slots[slot].m_nId, 0);
        PostPlayerLeftNotice(name);
    }
}

// Flush comes first, while the slot still has the id that WindowPlayerId reports for its window.
// The application is not told of these players here.
void CNetwork::ClearPlayerSlots()
{
    for (int slot = kMaxPlayers - 1; slot >= 0; --slot) {
        m_windows[slot].Flush(*this);
        m_windows[slot].Reset(*this);
        EmptySlot(slot);
    }
    m_nPlayerCount = 0;
}

// The time must come from the clock HasMessage stamps with, PellixGetRealTicks; a slot outside 0
// to 5 is ignored.
void CNetwork::RestartSilenceTimer(int slot, uint32_t now)
{
    if (slot >= 0 && slot < kMaxPlayers)
        m_lastHeard[slot] = now;
}
