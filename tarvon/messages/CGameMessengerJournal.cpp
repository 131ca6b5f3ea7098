// Journal packets: in a session every journal change goes through the host,
// which applies it and announces it to all; a client applies the host's
// announcement with the journal guard set so that it is not sent again.
// Bodies: 'j','E'/'A' strref, chapter, time (int32 each), type (int16);
// 'j','d'/'D' and 'j','r'/'R' strref; 'j','u'/'U' text length (int32),
// text, mask (byte), chapter, time, position (int32), type (int16), strref
// (int32); 'j','c'/'C' text length, text, mask, chapter, position.

#include "pellix/base/PellixLog.h"
#include "pellix/res/CStringOverrides.h"
#include "pellix/res/CStringTable.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CGameJournal.h"

#include <cstring>
#include <vector>

namespace {

// Collects a packet body by appending fields without padding. Integers go in as they lie in
// memory, so the order and width of the calls are the packet's layout and must match the readers
// below.
struct Body {
    std::vector<uint8_t> bytes;
    void Put(const void* data, size_t size)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }
    void I32(int32_t value) { Put(&value, 4); }
    void U16(uint16_t value) { Put(&value, 2); }
    void U8(uint8_t value) { Put(&value, 1); }
    void Text(const CString& text)
    {
        // The length counts bytes without a closing zero; the reader adds its own.
        I32(int32_t(text.GetLength()));
        Put(text.GetString(), size_t(text.GetLength()));
    }
};

// Holds either of the two note packets. A change carries no time, type or strref, so these keep
// their defaults after ReadChange.
struct UserEntry {
    CString text;
    uint8_t mask = 0;
    int32_t chapter = 0;
    int32_t time = 0;
    int32_t position = 0;
    int16_t type = 0;
    int32_t strref = -1;
};

// The text at the payload's start; `tail` bytes must follow it.
bool ReadText(CMessageFrameReader& reader, uint32_t tail, const char* packet, CString& text)
{
    uint32_t length = 0;
    // Read as unsigned, a negative length becomes a huge one and is refused here, before any
    // memory is asked for.
    if (!reader.U32(length) || length > reader.GetRemaining()) {
        PellixLog("Refused packet %s of %u bytes: its text of %u bytes does not fit\n", packet, reader.GetLength(),
                  length);
        return false;
    }
    // The check above keeps this subtraction from wrapping. With 24 bytes left, a text of 5 leaves
    // 19, just enough for the tail of an added note; a text of 6 is refused.
    if (reader.GetRemaining() - length < tail) {
        PellixLog("Refused packet %s of %u bytes: cut short after its text\n", packet, reader.GetLength());
        return false;
    }
    // One byte more than the text, so the buffer is never empty and ends in zero.
    std::vector<char> bytes(size_t(length) + 1, '\0');
    reader.Bytes(bytes.data(), length);
    text = CString(bytes.data(), int(length));
    return true;
}

// The 19 bytes after the text are mask 1, chapter 4, time 4, position 4, type 2 and strref 4. A
// new field has to be added to this sum and to UserEntryBody.
bool ReadUserEntry(const uint8_t* frame, uint32_t length, const char* packet, UserEntry& entry)
{
    CMessageFrameReader reader(frame, length);
    return ReadText(reader, 19, packet, entry.text) && reader.U8(entry.mask) && reader.I32(entry.chapter)
           && reader.I32(entry.time) && reader.I32(entry.position) && reader.I16(entry.type)
           && reader.I32(entry.strref);
}

// Here the tail is mask 1, chapter 4 and position 4, in the order ChangeBody writes them.
bool ReadChange(const uint8_t* frame, uint32_t length, const char* packet, UserEntry& entry)
{
    CMessageFrameReader reader(frame, length);
    return ReadText(reader, 9, packet, entry.text) && reader.U8(entry.mask) && reader.I32(entry.chapter)
           && reader.I32(entry.position);
}

// Always 14 bytes, the payload length that the dispatch table demands for 'j','E' and 'j','A'.
Body AddBody(uint32_t strref, int32_t chapter, int32_t time, uint16_t type)
{
    Body body;
    body.I32(int32_t(strref));
    body.I32(chapter);
    body.I32(time);
    body.U16(type);
    return body;
}

// With an empty text this gives 23 bytes, the table's minimum for 'j','u' and 'j','U'.
Body UserEntryBody(const CString& text, uint8_t mask, int32_t chapter, int32_t time, int32_t position, uint16_t type,
                   int32_t strref)
{
    Body body;
    body.Text(text);
    body.U8(mask);
    body.I32(chapter);
    body.I32(time);
    body.I32(position);
    body.U16(type);
    body.I32(strref);
    return body;
}

Body ChangeBody(const CString& text, uint8_t mask, int32_t chapter, int32_t position)
{
    Body body;
    body.Text(text);
    body.U8(mask);
    body.I32(chapter);
    body.I32(position);
    return body;
}

// Null while no game exists; callers have to test for it.
CGameJournal* Journal()
{
    CVasGame* game = GameGetGame();
    return game != nullptr ? &game->m_journal : nullptr;
}

// The table guarantees the four bytes for the packets read here; a shorter frame would give 0.
uint32_t ReadStrref(const uint8_t* frame, uint32_t length)
{
    CMessageFrameReader reader(frame, length);
    uint32_t strref = 0;
    reader.U32(strref);
    return strref;
}

} // namespace

namespace {

// Returns false on the host and outside a session, so a caller can tell that nothing was sent. The
// lower-case and upper-case letters are not interchangeable: the table sorts them by direction.
bool ToHost(CNetwork* network, uint8_t minor, const Body& body)
{
    if (network == nullptr || !network->IsMultiplayer() || network->IsHosting())
        return false;
    // An ID of 0 means that no host is known, and nothing is sent.
    const uint32_t hostId = network->GetHostPlayerID();
    return hostId != 0 && network->SendPacket(hostId, 'j', minor, body.bytes.data(), uint32_t(body.bytes.size()));
}

// The counterpart of ToHost: it sends only on the host, so at most one of the two does anything on
// a given machine.
bool ToAll(CNetwork* network, uint8_t minor, const Body& body)
{
    if (network == nullptr || !network->IsMultiplayer() || !network->IsHosting())
        return false;
    return network->SendMessage(CString(), NETWORK_SEND_ALL | NETWORK_SEND_RELIABLE, 'j', minor, body.bytes.data(),
                                uint32_t(body.bytes.size()));
}

Body StrrefBody(uint32_t strref)
{
    Body body;
    body.I32(int32_t(strref));
    return body;
}

} // namespace

// The Request and Send methods come in pairs that share one body and differ in the minor letter
// and the direction. Both may be called on any machine, since the wrong side sends nothing and
// gets false.
bool CGameMessenger::RequestJournalAdd(uint32_t strref, int32_t chapter, int32_t time, uint16_t type)
{
    return ToHost(m_pNetwork, 'E', AddBody(strref, chapter, time, type));
}

bool CGameMessenger::SendJournalAdd(uint32_t strref, int32_t chapter, int32_t time, uint16_t type)
{
    return ToAll(m_pNetwork, 'A', AddBody(strref, chapter, time, type));
}

bool CGameMessenger::RequestQuestDone(uint32_t strref)
{
    return ToHost(m_pNetwork, 'd', StrrefBody(strref));
}

bool CGameMessenger::SendQuestDone(uint32_t strref)
{
    return ToAll(m_pNetwork, 'D', StrrefBody(strref));
}

bool CGameMessenger::RequestJournalRemove(uint32_t strref)
{
    return ToHost(m_pNetwork, 'r', StrrefBody(strref));
}

bool CGameMessenger::SendJournalRemove(uint32_t strref)
{
    return ToAll(m_pNetwork, 'R', StrrefBody(strref));
}

bool CGameMessenger::RequestUserEntryAdd(const CString& text, uint8_t mask, int32_t chapter, int32_t time,
                                         int32_t position, uint16_t type, int32_t strref)
{
    return ToHost(m_pNetwork, 'u', UserEntryBody(text, mask, chapter, time, position, type, strref));
}

bool CGameMessenger::SendUserEntryAdd(const CString& text, uint8_t mask, int32_t chapter, int32_t time,
                                      int32_t position, uint16_t type, int32_t strref)
{
    return ToAll(m_pNetwork, 'U', UserEntryBody(text, mask, chapter, time, position, type, strref));
}

bool CGameMessenger::RequestUserEntryChange(const CString& text, uint8_t mask, int32_t chapter, int32_t position)
{
    return ToHost(m_pNetwork, 'c', ChangeBody(text, mask, chapter, position));
}

bool CGameMessenger::SendUserEntryChange(const CString& text, uint8_t mask, int32_t chapter, int32_t position)
{
    return ToAll(m_pNetwork, 'C', ChangeBody(text, mask, chapter, position));
}

namespace {

// The fields of 'j','E' and 'j','A' in the order they are sent.
struct AddFields {
    int32_t strref = 0, chapter = 0, time = 0;
    uint16_t type = 0;
};

// The dispatcher has checked the frame's least length.
AddFields ReadAdd(const uint8_t* frame, uint32_t length)
{
    CMessageFrameReader reader(frame, length);
    AddFields add;
    reader.I32(add.strref);
    reader.I32(add.chapter);
    reader.I32(add.time);
    reader.U16(add.type);
    return add;
}

// Runs a change on the game's journal; with a guard (a host's announcement
// applied here) the guard is set around it, so that nothing is sent again.
template <class Change>
bool ChangeJournal(uint8_t* guard, Change change)
{
    // Looked up before the guard is set, so a missing journal leaves the guard alone.
    CGameJournal* journal = Journal();
    if (journal == nullptr)
        return false;
    if (guard != nullptr)
        *guard = 1;
    // Runs between setting and clearing the guard. The change must not leave by an exception, or
    // the guard would stay set and later local changes would not be sent.
    change(*journal);
    if (guard != nullptr)
        *guard = 0;
    return true;
}

} // namespace

// Runs on the host without a guard, so the change is announced to all players, the one who asked
// included. The asking client gets its entry through that announcement.
bool CGameMessenger::OnJournalAddRequest(int, const uint8_t* frame, uint32_t length)
{
    const AddFields add = ReadAdd(frame, length);
    return ChangeJournal(nullptr, [&](CGameJournal& journal) {
        journal.AddEntryAt(uint32_t(add.strref), add.chapter, add.time, add.type);
    });
}

bool CGameMessenger::OnJournalAdd(int, const uint8_t* frame, uint32_t length)
{
    const AddFields add = ReadAdd(frame, length);
    // An entry whose text this machine does not have is skipped.
    CStringTable* strings = GameGetStringTable();
    CStringTableEntry text;
    // The skip still returns true while a game exists: the packet was handled, there was just
    // nothing to show.
    if (strings == nullptr || !strings->Fetch(uint32_t(add.strref), text) || text.m_text.IsEmpty())
        return Journal() != nullptr;
    // The guard belongs to the messenger, and the journal change runs within this call, so the
    // flag is set for just this one entry.
    return ChangeJournal(&m_bGuards[kGuardJournal], [&](CGameJournal& journal) {
        journal.AddEntryAt(uint32_t(add.strref), add.chapter, add.time, add.type);
    });
}

bool CGameMessenger::OnQuestDoneRequest(int, const uint8_t* frame, uint32_t length)
{
    return ChangeJournal(nullptr, [&](CGameJournal& journal) { journal.SetQuestDone(ReadStrref(frame, length)); });
}

// The same change as for the request, but guarded, since a client applying the host's word must
// not ask the host for it again.
bool CGameMessenger::OnQuestDone(int, const uint8_t* frame, uint32_t length)
{
    return ChangeJournal(&m_bGuards[kGuardJournal],
                         [&](CGameJournal& journal) { journal.SetQuestDone(ReadStrref(frame, length)); });
}

bool CGameMessenger::OnJournalRemoveRequest(int, const uint8_t* frame, uint32_t length)
{
    return ChangeJournal(nullptr, [&](CGameJournal& journal) { journal.RemoveEntry(ReadStrref(frame, length)); });
}

bool CGameMessenger::OnJournalRemove(int, const uint8_t* frame, uint32_t length)
{
    return ChangeJournal(&m_bGuards[kGuardJournal],
                         [&](CGameJournal& journal) { journal.RemoveEntry(ReadStrref(frame, length)); });
}

// ReadUserEntry still reads the client's strref, as the frame carries it, but the value goes no
// further.
bool CGameMessenger::OnUserEntryAddRequest(int, const uint8_t* frame, uint32_t length)
{
    UserEntry entry;
    if (!ReadUserEntry(frame, length, "'j','u'", entry))
        return false;
    // The host gives every player's note its own new reference: a client's
    // reference would let it rewrite any text of the game.
    return ChangeJournal(nullptr, [&](CGameJournal& journal) {
        // Position comes before chapter in this call, while the packet has chapter, time,
        // position. Both are int32_t, so the compiler would not notice a swap.
        journal.AddUserEntry(entry.text, entry.position, entry.chapter, entry.time, entry.mask, uint16_t(entry.type),
                             -1);
    });
}

bool CGameMessenger::OnUserEntryAdd(int, const uint8_t* frame, uint32_t length)
{
    UserEntry entry;
    if (!ReadUserEntry(frame, length, "'j','U'", entry))
        return false;
    // The host's reference belongs to its own added range: the text gets a
    // reference of this machine's range.
    return ChangeJournal(&m_bGuards[kGuardJournal], [&](CGameJournal& journal) {
        journal.AddUserEntry(entry.text, entry.position, entry.chapter, entry.time, entry.mask, uint16_t(entry.type),
                             -1);
    });
}

// The text of the entry at that place of the chapter is a player's own (an
// added string); a quest entry's is the game's, which no player rewrites.
static bool IsPlayersOwnEntry(const CGameJournal& journal, const UserEntry& entry)
{
    if (entry.chapter < 0 || entry.chapter >= CGameJournal::GAME_JOURNAL_CHAPTERS || entry.position < 0)
        return true; // names no entry: the change does nothing
    // Counts only the entries that share a bit with the mask, as the position is a place in that
    // filtered list. With entry masks 1, 2, 1 and a request for mask 1, position 1 is the third
    // entry.
    int32_t seen = 0;
    for (const CGameJournalEntry& it : journal.GetChapter(entry.chapter)) {
        if (!(it.m_mask & entry.mask))
            continue;
        // Added strings start at kFirstAdded; a lower reference belongs to the game's own texts,
        // and so the answer is false.
        if (seen++ == entry.position)
            return int32_t(it.m_strref) >= CStringOverrides::kFirstAdded;
    }
    // Fewer matching entries than the position asks for: there is no such entry, so no game text
    // is touched.
    return true;
}

// The host decides here whether the text may be changed. The announcement handler below has no
// such test, as it takes the host's word.
bool CGameMessenger::OnUserEntryChangeRequest(int senderSlot, const uint8_t* frame, uint32_t length)
{
    UserEntry entry;
    if (!ReadChange(frame, length, "'j','c'", entry))
        return false;
    // A missing journal is passed on to ChangeJournal, which returns false for it.
    if (const CGameJournal* journal = Journal(); journal != nullptr && !IsPlayersOwnEntry(*journal, entry)) {
        PellixLog("Refused packet 'j','c' from slot %d: entry %d of chapter %d is not a player's own", senderSlot,
                  entry.position, entry.chapter);
        return false;
    }
    return ChangeJournal(nullptr, [&](CGameJournal& journal) {
        // Takes the same position, chapter and mask that were tested above, so the entry changed
        // is the one that was checked.
        journal.ChangeEntryText(entry.position, entry.text, entry.chapter, entry.mask);
    });
}

// Position and mask name the entry, not a reference, because each machine gives a note a reference
// of its own. This works as long as the journals hold their entries in the same order.
bool CGameMessenger::OnUserEntryChange(int, const uint8_t* frame, uint32_t length)
{
    UserEntry entry;
    if (!ReadChange(frame, length, "'j','C'", entry))
        return false;
    return ChangeJournal(&m_bGuards[kGuardJournal], [&](CGameJournal& journal) {
        journal.ChangeEntryText(entry.position, entry.text, entry.chapter, entry.mask);
    });
}
