#pragma once
// The journal of a running game: quest notes, information entries and the
// players' own notes, filed under 30 chapters. It keeps the journal menus'
// Lua tables current (updateJournalEntry and friends), relays every change
// to the other machines of a session through the host, and converts itself
// to and from the 12-byte records the game file holds.

#include "pellix/base/CString.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>

// One entry; owned by its chapter's list. The string reference is its
// identity (players' own notes use added references of the overrides).
struct CGameJournalEntry {
    uint32_t m_strref = 0;
    int32_t m_time = 0;
    // 0 plain note, 1 open quest, 2 done quest, 4 information; others kept.
    uint16_t m_type = 0;
    // Bit n: the entry belongs to the player controlling portrait slot n.
    uint8_t m_mask = 0xFF;
    uint8_t m_reserved = 255;
};

#pragma pack(push, 1)
// One entry as the game file holds it (little-endian, packed).
struct CGameJournalSavedEntry {
    uint32_t m_strref = 0;
    uint32_t m_time = 0;
    uint8_t m_chapter = 0;
    uint8_t m_reserved = 0;
    uint8_t m_type = 0; // the low 8 bits of the entry's type
    uint8_t m_mask = 0; // a stored 0 reads back as 1
};
#pragma pack(pop)
static_assert(sizeof(CGameJournalSavedEntry) == 12);

class CGameJournal {
public:
    static constexpr int32_t GAME_JOURNAL_CHAPTERS = 30;
    // The most entries the saved count (16 bits) can say; more are refused.
    static constexpr int32_t kMaxEntries = 65535;
    static constexpr uint32_t kTimeTextFormat = 0xF0044C;

    CGameJournal() = default;
    ~CGameJournal() { RemoveAll(); }
    CGameJournal(const CGameJournal&) = delete;
    CGameJournal& operator=(const CGameJournal&) = delete;

    // Deletes every entry; no Lua call, no relay.
    void RemoveAll();
    // AddEntryAt under the chapter of the global "CHAPTER" at the world
    // clock's time. Returns 1.
    int32_t AddEntry(uint32_t strref, uint16_t type);
    // Adds an entry, or only sets the type of an entry already filed under
    // any chapter; relayed in a session. Returns 1.
    int32_t AddEntryAt(uint32_t strref, int32_t chapter, int32_t time, uint16_t type);
    // An open quest (type 1) of chapters 0 to CHAPTER becomes done (2).
    void SetQuestDone(uint32_t strref);
    // Removes the first entry of that reference (and its menu row).
    void RemoveEntry(uint32_t strref);
    // A player-written note under CHAPTER for the players of this machine.
    int32_t AddUserEntry(const CString& text);
    // 0 for an empty text, else 1. strref -1: none given yet.
    int32_t AddUserEntry(const CString& text, int32_t position, int32_t chapter, int32_t time, uint8_t mask,
                         uint16_t type, int32_t strref);
    // Replaces (or, with an empty text, removes) a player's note of the
    // chapter the menu shows (Lua global `chapter`).
    void EditUserEntry(uint32_t strref, const CString& text);
    // The note at that position among the chapter's entries visible to the
    // mask; relayed in a session.
    void ChangeEntryText(int32_t position, const CString& text, int32_t chapter, uint8_t mask);
    uint16_t CountEntries() const;
    // Writes CountEntries records, chapter 0 first, each in list order.
    void Marshal(CGameJournalSavedEntry* out) const;
    // Appends the records' entries (RemoveAll first), announcing each to Lua.
    void Unmarshal(const CGameJournalSavedEntry* records, int32_t count);

    const std::list<CGameJournalEntry>& GetChapter(int32_t chapter) const { return m_chapters[size_t(Clamp(chapter))]; }
    // The first entry of that reference in any chapter (and its chapter).
    const CGameJournalEntry* Find(uint32_t strref, int32_t* chapter = nullptr) const;

    static int32_t Clamp(int32_t chapter)
    {
        return chapter < 0 ? 0 : chapter >= GAME_JOURNAL_CHAPTERS ? GAME_JOURNAL_CHAPTERS - 1 : chapter;
    }

private:
    void SortChapter(int32_t chapter);
    void UpdateLuaEntry(uint32_t strref, int32_t time, uint16_t type, int32_t chapter, const CString& timeText);
    void UpdateLuaEntry(uint32_t strref, int32_t time, uint16_t type, int32_t chapter);
    bool IsFull(uint32_t strref) const;

    std::array<std::list<CGameJournalEntry>, GAME_JOURNAL_CHAPTERS> m_chapters;
    int32_t m_nCount = 0;
};
