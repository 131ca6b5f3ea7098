/*
 * Keeps the journal as one list of entries per chapter, with m_nCount as the running total over
 * all of them. Changes to single entries are mirrored to the Lua menus and, in a session, to the
 * other machines. SessionRule decides how: a host sends out its changes, a client asks the host.
 * For adding entries and changing their text a client leaves its own lists alone until the change
 * is applied with the guard flag set, while removing an entry or finishing a quest happens locally
 * first. Saving goes through CountEntries and Marshal, loading through Unmarshal.
 */
#include "tarvon/screens/CGameJournal.h"

#include "pellix/base/PellixLog.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/res/CStringTable.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <cstdio>

namespace {

// Where this machine stands for a relayed change: alone, or host/client
// with the messenger applying a peer's change (flag set) or not.
enum class Relay { kAlone, kHost, kHostApplying, kClient, kClientApplying };

// The guard flag keeps a change that came from a peer from being sent round again. Without a
// messenger no change can be arriving, so the machine counts as not applying.
Relay SessionRule()
{
    if (!GameInSession())
        return Relay::kAlone;
    const CGameMessenger* messenger = GameGetMessenger();
    const bool applying = messenger != nullptr && messenger->m_bGuards[CGameMessenger::kGuardJournal] != 0;
    if (GameIsHost())
        return applying ? Relay::kHostApplying : Relay::kHost;
    return applying ? Relay::kClientApplying : Relay::kClient;
}

// The integer value of the global "CHAPTER" (0 when it does not exist).
int32_t CurrentChapter()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return 0;
    // The value is passed on as it stands and may lie beyond the last chapter, so callers limit it
    // before using it as an index.
    const CVariable* chapter = game->m_variables.Find("CHAPTER");
    return chapter != nullptr ? chapter->m_intValue : 0;
}

int32_t CurrentTime()
{
    CVasGame* game = GameGetGame();
    return game != nullptr ? int32_t(game->m_worldTime.GetCurrentTime()) : 0;
}

uint8_t LocalMask()
{
    // Without a game the mask is 0, which matches no entry.
    CVasGame* game = GameGetGame();
    return game != nullptr ? game->GetLocalPortraitMask() : 0;
}

CStringOverrides* Overrides()
{
    CStringTable* strings = GameGetStringTable();
    return strings != nullptr ? &strings->m_overrides : nullptr;
}

void ShowNewEntry(int32_t kind, uint32_t strref)
{
    if (CVasGame* game = GameGetGame())
        game->DisplayFeedback(kind, int32_t(strref));
}

// checkEntryComplete(strref, type): its number, 0 when missing or failing.
int32_t CheckEntryComplete(uint32_t strref, uint16_t type)
{
    lua_State* L = PellixGetLua();
    if (L == nullptr)
        return 0;
    lua_getglobal(L, "checkEntryComplete");
    lua_pushnumber(L, lua_Number(strref));
    lua_pushnumber(L, lua_Number(type));
    // Success leaves one result on the Lua stack and failure leaves one error message, so one pop
    // balances either path. If the script function does not exist the call fails and gives 0.
    if (lua_pcall(L, 2, 1, 0) != LUA_OK) {
        lua_pop(L, 1);
        return 0;
    }
    const int32_t value = lua_isnumber(L, -1) ? int32_t(lua_tointeger(L, -1)) : 0;
    lua_pop(L, 1);
    return value;
}

void RemoveUserEntryLua(uint32_t strref)
{
    lua_State* L = PellixGetLua();
    if (L == nullptr)
        return;
    lua_getglobal(L, "removeUserEntry");
    lua_pushnumber(L, lua_Number(strref));
    // No results are asked for, so only a failed call leaves something to pop.
    if (lua_pcall(L, 1, 0, 0) != LUA_OK)
        lua_pop(L, 1);
}

void RemoveJournalEntryLua(uint32_t strref)
{
    lua_State* L = PellixGetLua();
    if (L == nullptr)
        return;
    // The menus know their entries by the signed reference.
    lua_getglobal(L, "removeJournalEntry");
    // A reference with the top bit set arrives as a negative number: 0xFF000001 is passed as
    // -16777215.
    lua_pushinteger(L, lua_Integer(int32_t(strref)));
    if (lua_pcall(L, 1, 0, 0) != LUA_OK)
        lua_pop(L, 1);
}

} // namespace

void CGameJournal::RemoveAll()
{
    // Empties the lists and resets the count together; neither the menus nor other machines are
    // told.
    for (auto& chapter : m_chapters)
        chapter.clear();
    m_nCount = 0;
}

int32_t CGameJournal::AddEntry(uint32_t strref, uint16_t type)
{
    return AddEntryAt(strref, Clamp(CurrentChapter()), CurrentTime(), type);
}

// strref serves only the log line. The limit applies to the whole journal, not to a chapter.
bool CGameJournal::IsFull(uint32_t strref) const
{
    if (m_nCount < kMaxEntries)
        return false;
    PellixLog("Journal entry %u refused: the journal already holds %d entries\n", strref, m_nCount);
    return true;
}

const CGameJournalEntry* CGameJournal::Find(uint32_t strref, int32_t* chapter) const
{
    for (int32_t i = 0; i < GAME_JOURNAL_CHAPTERS; ++i)
        for (const CGameJournalEntry& entry : m_chapters[size_t(i)])
            if (entry.m_strref == strref) {
                // The chapter is written only when the entry is found, so callers must not rely on
                // it after a null result.
                if (chapter)
                    *chapter = i;
                return &entry;
            }
    return nullptr;
}

// Files a new entry or changes the type of one already there. It returns 1 on every path, so the
// result does not tell whether anything was added.
int32_t CGameJournal::AddEntryAt(uint32_t strref, int32_t chapter, int32_t time, uint16_t type)
{
    // Limited before the switch, so that the messages sent carry a valid chapter too.
    chapter = Clamp(chapter);
    CGameMessenger* messenger = GameGetMessenger();
    // A host sends and then files the entry itself. A client only sends its request and returns; a
    // host applying a peer's change returns without doing either.
    switch (SessionRule()) {
    case Relay::kHost:
        if (messenger != nullptr)
            messenger->SendJournalAdd(strref, chapter, time, type);
        break;
    case Relay::kHostApplying:
        return 1;
    case Relay::kClient:
        if (messenger != nullptr)
            messenger->RequestJournalAdd(strref, chapter, time, type);
        return 1;
    case Relay::kAlone:
    case Relay::kClientApplying:
        break;
    }

    CGameJournalEntry* found = nullptr;
    // All chapters are searched, not just the given one, so a reference is filed once in the whole
    // journal.
    for (auto& list : m_chapters) {
        for (CGameJournalEntry& entry : list)
            if (entry.m_strref == strref) {
                found = &entry;
                break;
            }
        if (found)
            break;
    }
    // The answer only silences the notice further down. A completed entry is still filed and
    // passed to the menus.
    const int32_t suppress = CheckEntryComplete(strref, type);
    if (found != nullptr) {
        if (found->m_type != type) {
            found->m_type = type;
            SortChapter(chapter);
        }
    } else if (!IsFull(strref)) {
        // A mask of 0xFF makes the entry visible for every bit a local mask can have.
        m_chapters[size_t(chapter)].push_back(CGameJournalEntry{strref, time, type, 0xFF, 255});
        ++m_nCount;
        SortChapter(chapter);
        if (suppress == 0)
            ShowNewEntry(type != 0 ? 9 : 13, strref);
    } else {
        return 1;
    }
    UpdateLuaEntry(strref, time, type, chapter);
    return 1;
}

void CGameJournal::SetQuestDone(uint32_t strref)
{
    // Only chapters up to the current one are searched, with 29 as the highest index. A negative
    // chapter finds nothing.
    int32_t limit = CurrentChapter();
    if (limit > GAME_JOURNAL_CHAPTERS - 1)
        limit = GAME_JOURNAL_CHAPTERS - 1;
    CGameJournalEntry* found = nullptr;
    for (int32_t i = 0; i <= limit && found == nullptr; ++i)
        for (CGameJournalEntry& entry : m_chapters[size_t(i)])
            if (entry.m_strref == strref) {
                found = &entry;
                break;
            }
    // Only type 1 moves on to type 2. A repeated call therefore stops here and sends no second
    // message.
    if (found == nullptr || found->m_type != 1)
        return;
    found->m_type = 2;
    // The time goes over as -1, so the text must be made here from the entry's own time; the
    // shorter overload would format the -1. Without a game the text stays empty.
    UpdateLuaEntry(strref, -1, 2, limit, [&] {
        CString text;
        if (CVasGame* game = GameGetGame())
            game->m_worldTime.GetTimeText(uint32_t(found->m_time), kTimeTextFormat, &text);
        return text;
    }());
    CGameMessenger* messenger = GameGetMessenger();
    if (messenger == nullptr)
        return;
    // The entry is already changed at this point. A client that is applying the host's change
    // falls to the default and sends nothing back.
    switch (SessionRule()) {
    case Relay::kHost:
    case Relay::kHostApplying:
        messenger->SendQuestDone(strref);
        break;
    case Relay::kClient:
        messenger->RequestQuestDone(strref);
        break;
    default:
        break;
    }
}

void CGameJournal::RemoveEntry(uint32_t strref)
{
    for (auto& list : m_chapters)
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->m_strref != strref)
                continue;
            RemoveJournalEntryLua(strref);
            // Erasing makes the iterator invalid, so the function has to return instead of
            // continuing the loop. References are filed once, so there is nothing more to find.
            list.erase(it);
            --m_nCount;
            if (CGameMessenger* messenger = GameGetMessenger()) {
                switch (SessionRule()) {
                case Relay::kHost:
                case Relay::kHostApplying:
                    messenger->SendJournalRemove(strref);
                    break;
                case Relay::kClient:
                    messenger->RequestJournalRemove(strref);
                    break;
                default:
                    break;
                }
            }
            return;
        }
}

int32_t CGameJournal::AddUserEntry(const CString& text)
{
    // The strref of -1 asks for a new number to be made for the text.
    return AddUserEntry(text, -1, Clamp(CurrentChapter()), CurrentTime(), LocalMask(), 0, -1);
}

// Files a text written by a player. The text lives in the string overrides under strref, and the
// entry holds only that number. An empty text gives 0, all other paths 1. The position is only
// passed on in messages; the entry goes to the end of its chapter.
int32_t CGameJournal::AddUserEntry(const CString& text, int32_t position, int32_t chapter, int32_t time,
                                  uint8_t mask, uint16_t type, int32_t strref)
{
    if (text.IsEmpty())
        return 0;
    // The chapter may come from a peer: it must index one of the 30 lists.
    chapter = Clamp(chapter);
    CStringOverrides* overrides = Overrides();
    bool madeHere = false;
    const Relay rule = SessionRule();
    if (rule == Relay::kClient) {
        if (CGameMessenger* messenger = GameGetMessenger())
            messenger->RequestUserEntryAdd(text, mask, chapter, time, position, type, strref);
        return 1;
    }
    // Tested before the host sends anything, so an entry refused here is not announced to the
    // others.
    if (IsFull(uint32_t(strref)))
        return 1;
    if (rule == Relay::kHost) {
        // The number is made before sending, so that the message already carries it and the peers
        // file the text under the same one.
        if (strref == -1 && overrides != nullptr) {
            strref = overrides->Add(text.GetString());
            madeHere = true;
        }
        if (CGameMessenger* messenger = GameGetMessenger())
            messenger->SendUserEntryAdd(text, mask, chapter, time, position, type, strref);
    }

    if (strref == -1) {
        if (overrides == nullptr)
            return 1;
        strref = overrides->Add(text.GetString());
        // A number that came in from outside needs its text stored here; one made above already
        // has it.
        madeHere = true;
    } else if (!madeHere && overrides != nullptr) {
        overrides->Set(strref, text.GetString());
    }
    m_chapters[size_t(chapter)].push_back(CGameJournalEntry{uint32_t(strref), time, type, mask, 255});
    ++m_nCount;
    if (madeHere)
        UpdateLuaEntry(uint32_t(strref), time, 0, chapter);
    if (type != 0)
        SortChapter(chapter);
    // The notice appears only if the mask covers a portrait of this machine, and not on a client
    // that is applying a peer's change.
    if ((mask & LocalMask()) != 0 && rule != Relay::kClientApplying)
        ShowNewEntry(9, uint32_t(strref));
    return 1;
}

void CGameJournal::EditUserEntry(uint32_t strref, const CString& text)
{
    lua_State* L = PellixGetLua();
    int32_t chapter = 0;
    if (L != nullptr) {
        // The menu keeps its open chapter in a Lua global. A value that is not a number counts as
        // chapter 0, as does a missing Lua state.
        lua_getglobal(L, "chapter");
        chapter = lua_isnumber(L, -1) ? int32_t(lua_tointeger(L, -1)) : 0;
        lua_pop(L, 1);
    }
    // The menu's chapter indexes the 30 lists only when it is one of them.
    if (chapter < 0 || chapter >= GAME_JOURNAL_CHAPTERS)
        return;
    const uint8_t mask = LocalMask();
    int32_t position = 0;
    // Turns the reference into a position among the entries visible to the local mask, the form
    // ChangeEntryText and its messages expect. With masks 1, 2, 1 and a local mask of 1, the third
    // entry has position 1.
    for (const CGameJournalEntry& entry : m_chapters[size_t(chapter)]) {
        if (entry.m_strref == strref) {
            ChangeEntryText(position, text, chapter, mask);
            // ChangeEntryText may erase the very entry this loop stands on, so the loop must not
            // go on.
            return;
        }
        if (entry.m_mask & mask)
            ++position;
    }
}

// Replaces the text of the entry at a position counted among those that share a bit with mask. An
// empty text removes the entry.
void CGameJournal::ChangeEntryText(int32_t position, const CString& text, int32_t chapter, uint8_t mask)
{
    if (chapter < 0 || chapter >= GAME_JOURNAL_CHAPTERS)
        return;
    CGameMessenger* messenger = GameGetMessenger();
    switch (SessionRule()) {
    case Relay::kHost:
    case Relay::kHostApplying:
        // Sent before the list is touched. A client returns after its request and changes nothing
        // yet.
        if (messenger != nullptr)
            messenger->SendUserEntryChange(text, mask, chapter, position);
        break;
    case Relay::kClient:
        if (messenger != nullptr)
            messenger->RequestUserEntryChange(text, mask, chapter, position);
        return;
    default:
        break;
    }
    auto& list = m_chapters[size_t(chapter)];
    int32_t seen = 0;
    auto it = list.begin();
    // Must count exactly as EditUserEntry does, passing over entries that the mask does not cover,
    // or the wrong entry would be changed.
    for (; it != list.end(); ++it)
        if (it->m_mask & mask) {
            if (seen == position)
                break;
            ++seen;
        }
    if (it == list.end() || position < 0)
        return;
    // Copied now, because the entry may be gone by the time the type is tested at the end.
    const uint16_t type = it->m_type;
    CStringOverrides* overrides = Overrides();
    if (!text.IsEmpty()) {
        if (overrides != nullptr)
            overrides->Set(int32_t(it->m_strref), text.GetString());
    } else {
        const uint32_t strref = it->m_strref;
        CString old;
        // The override is removed only if there is one for this number. The number was copied
        // above since it is still needed after that.
        if (overrides != nullptr && overrides->Fetch(strref, old))
            overrides->Remove(int32_t(strref));
        RemoveUserEntryLua(strref);
        list.erase(it);
        --m_nCount;
    }
    if (type == 0)
        SortChapter(chapter);
}

uint16_t CGameJournal::CountEntries() const
{
    uint16_t count = 0;
    for (const auto& list : m_chapters)
        count = uint16_t(count + list.size());
    return count;
}

// Writes one record per entry with no check on the size of out, so the caller must provide room
// for CountEntries() records. The chapter, implied by the list in memory, is written into each
// record.
void CGameJournal::Marshal(CGameJournalSavedEntry* out) const
{
    for (int32_t chapter = 0; chapter < GAME_JOURNAL_CHAPTERS; ++chapter)
        for (const CGameJournalEntry& entry : m_chapters[size_t(chapter)]) {
            CGameJournalSavedEntry& record = *out++;
            record.m_strref = entry.m_strref;
            record.m_time = uint32_t(entry.m_time);
            record.m_chapter = uint8_t(chapter);
            record.m_reserved = entry.m_reserved;
            record.m_type = uint8_t(entry.m_type);
            record.m_mask = entry.m_mask;
        }
}

// Adds the records to whatever the lists already hold; it does not empty them first.
void CGameJournal::Unmarshal(const CGameJournalSavedEntry* records, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        const CGameJournalSavedEntry& record = records[i];
        if (record.m_chapter >= GAME_JOURNAL_CHAPTERS) {
            PellixLog("Journal record %d left out: chapter %u is not one of the %d chapters\n", i,
                      unsigned(record.m_chapter), GAME_JOURNAL_CHAPTERS);
            continue;
        }
        // A bad chapter costs only its own record, but a full journal ends the loop, since no
        // later record could fit either.
        if (IsFull(record.m_strref))
            break;
        // A saved mask of 0 would match no portrait, so it is read as 1.
        const CGameJournalEntry entry{record.m_strref, int32_t(record.m_time), record.m_type,
                                      uint8_t(record.m_mask ? record.m_mask : 1), record.m_reserved};
        m_chapters[record.m_chapter].push_back(entry);
        ++m_nCount;
        UpdateLuaEntry(entry.m_strref, entry.m_time, entry.m_type, record.m_chapter);
    }
    // Sorting once after all records are in avoids a sort for each one.
    for (int32_t chapter = 0; chapter < GAME_JOURNAL_CHAPTERS; ++chapter)
        SortChapter(chapter);
}

void CGameJournal::SortChapter(int32_t chapter)
{
    // Ascending by time; the list's sort is stable, so equal times keep the
    // order they were filed in through every re-sort.
    m_chapters[size_t(Clamp(chapter))].sort(
        [](const CGameJournalEntry& a, const CGameJournalEntry& b) { return a.m_time < b.m_time; });
}

void CGameJournal::UpdateLuaEntry(uint32_t strref, int32_t time, uint16_t type, int32_t chapter)
{
    CString text;
    if (CVasGame* game = GameGetGame())
        game->m_worldTime.GetTimeText(uint32_t(time), kTimeTextFormat, &text);
    UpdateLuaEntry(strref, time, type, chapter, text);
}

void CGameJournal::UpdateLuaEntry(uint32_t strref, int32_t time, uint16_t type, int32_t chapter,
                                  const CString& timeText)
{
    lua_State* L = PellixGetLua();
    if (L == nullptr)
        return;
    // The five arguments go over in the order the script function takes them: reference, time,
    // type, chapter and time text. On failure the error message is popped to keep the stack level,
    // and the journal entry itself stays as it is.
    lua_getglobal(L, "updateJournalEntry");
    lua_pushnumber(L, lua_Number(strref));
    lua_pushnumber(L, lua_Number(time));
    lua_pushnumber(L, lua_Number(type));
    lua_pushnumber(L, lua_Number(chapter));
    lua_pushstring(L, timeText.GetString());
    if (lua_pcall(L, 5, 0, 0) != LUA_OK) {
        PellixLog("error calling function `updateJournalEntry'\n");
        lua_pop(L, 1);
    }
}
