// The journal: adding and updating entries, quests done and removed, the
// players' own notes, the saved records and the relay through the host of
// a session, each through the game's real journal, Lua and string table.

#include "pellix/lua/PellixLua.h"
#include "pellix/res/CStringTable.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/screens/CGameJournal.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/game/GameSessionFixture.h"
#include "tools/datakit/JournalFrameWriter.h"
#include "tools/datakit/TlkWriter.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <string>
#include <vector>

namespace {

// What the menus' Lua saw: every call of the journal functions as a line.
constexpr const char* kMenuLua = R"(
calls = {}
suppress = 0
function updateJournalEntry(strref, time, type, chapter, text)
    calls[#calls + 1] = string.format('update %d %d %d %d', strref, time, type, chapter)
end
function checkEntryComplete(strref, type)
    calls[#calls + 1] = string.format('check %d %d', strref, type)
    return suppress
end
function removeJournalEntry(strref) calls[#calls + 1] = 'remove ' .. strref end
function removeUserEntry(strref) calls[#calls + 1] = string.format('removeUser %d', strref) end
)";

class CGameJournalTest : public GameSessionFixture {
protected:
    void StartGame()
    {
        Start();
        Prepare();
    }
    void Prepare()
    {
        // Texts 1..20 exist, so that a client takes the host's entries.
        std::vector<datakit::TlkEntry> texts;
        for (uint32_t i = 0; i <= 20; ++i)
            texts.push_back({uint16_t(i ? 1 : 0), "", 0, 0, i ? "Entry " + std::to_string(i) : ""});
        const std::string tlk = datakit::WriteTlk(texts);
        ASSERT_TRUE(m_app->m_stringTable.OpenData(0, std::vector<uint8_t>(tlk.begin(), tlk.end())));
        m_app->m_stringTable.LoadOverrides();
        Journal().RemoveAll();
        Lua(kMenuLua);
        m_game->m_nLastFeedbackKind = -1;
    }
    CGameJournal& Journal() { return m_game->m_journal; }
    // A quest entry (reference 3) and a player's own note "Old" in chapter
    // 0, filed under the guard as an announcement files them: a client adds
    // them, a host reads them as saved. The note's reference on the host.
    uint32_t SeedQuestAndNote(bool host)
    {
        uint32_t note = 0;
        m_app->m_messenger.m_bGuards[CGameMessenger::kGuardJournal] = 1;
        if (!host) {
            Journal().AddEntryAt(3, 0, 10, 1);
            Journal().AddUserEntry("Old", -1, 0, 10, 0xFF, 0, -1);
        } else {
            CGameJournalSavedEntry seed[2] = {};
            seed[0].m_strref = 3;
            seed[0].m_type = 1;
            seed[0].m_mask = 0xFF;
            seed[1].m_strref = note = uint32_t(m_app->m_stringTable.m_overrides.Add("Old"));
            seed[1].m_mask = 0xFF;
            Journal().Unmarshal(seed, 2);
        }
        m_app->m_messenger.m_bGuards[CGameMessenger::kGuardJournal] = 0;
        return note;
    }
    // A party member in portrait slot 0, so that this machine has a mask.
    void AddMember()
    {
        const std::string image = datakit::WriteCreatureFile(datakit::CreatureFile());
        CGameSprite* creature =
            CGameSprite::Create(image.data(), uint32_t(image.size()), 0, -1, 0, 0, 0xFFFFFF, CPoint(-1, -1), 0);
        ASSERT_NE(creature, nullptr);
        ASSERT_EQ(m_game->AddCharacterToParty(creature->m_id, 0), 1);
    }
    void Lua(const std::string& chunk)
    {
        lua_State* L = PellixGetLua();
        ASSERT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << lua_tostring(L, -1);
    }
    std::vector<std::string> Calls()
    {
        lua_State* L = PellixGetLua();
        std::vector<std::string> lines;
        lua_getglobal(L, "calls");
        for (int i = 1; lua_istable(L, -1); ++i) {
            lua_rawgeti(L, -1, i);
            if (!lua_isstring(L, -1)) {
                lua_pop(L, 1);
                break;
            }
            lines.push_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        Lua("calls = {}");
        return lines;
    }
    void SetChapter(int32_t chapter)
    {
        if (CVariable* found = m_game->m_variables.Find("CHAPTER")) {
            found->m_intValue = chapter;
            return;
        }
        CVariable variable = {};
        variable.SetName("CHAPTER");
        variable.m_intValue = chapter;
        m_game->m_variables.Add(variable);
    }
    // Chapter c as "strref:type" items in list order.
    std::vector<std::string> Chapter(int32_t c)
    {
        std::vector<std::string> items;
        for (const CGameJournalEntry& entry : Journal().GetChapter(c))
            items.push_back(std::to_string(entry.m_strref) + ":" + std::to_string(entry.m_type));
        return items;
    }
    CString Override(uint32_t strref)
    {
        CString text;
        m_app->m_stringTable.m_overrides.Fetch(strref, text);
        return text;
    }
    size_t JournalFrames() const
    {
        size_t count = 0;
        for (const CSessionHarness::Frame& frame : m_harness->Sent())
            count += frame.bytes.size() >= 3 && frame.bytes[1] == 'j' ? 1 : 0;
        return count;
    }
    static std::string Le32(int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
    static std::string Le16(uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); }
};

TEST_F(CGameJournalTest, AddingFilesNewEntriesAndOnlyRetypesKnownOnes)
{
    StartGame();
    m_game->m_worldTime.m_gameTime = 100;
    const struct Row {
        const char* what;
        uint32_t strref;
        int32_t chapter;
        int32_t time;
        uint16_t type;
        int32_t suppress;
        int32_t feedback; // expected kind, -1 none
        int32_t filedUnder;
        std::vector<std::string> calls;
    } rows[] = {
        {"a quest shows feedback 9", 5, 2, 50, 1, 0, 9, 2, {"check 5 1", "update 5 50 1 2"}},
        {"a note shows feedback 13", 6, 2, 40, 0, 0, 13, 2, {"check 6 0", "update 6 40 0 2"}},
        {"chapter 40 files under 29", 7, 40, 10, 4, 0, 9, 29, {"check 7 4", "update 7 10 4 29"}},
        {"chapter -3 files under 0", 8, -3, 10, 4, 0, 9, 0, {"check 8 4", "update 8 10 4 0"}},
        {"a completed entry shows nothing", 9, 3, 10, 1, 1, -1, 3, {"check 9 1", "update 9 10 1 3"}},
        // Known in chapter 2: only its type changes, the menu still hears
        // the requested chapter, time and type.
        {"a known entry is retyped", 5, 7, 77, 2, 0, -1, 2, {"check 5 2", "update 5 77 2 7"}},
    };
    for (const Row& row : rows) {
        m_game->m_nLastFeedbackKind = -1;
        Lua("suppress = " + std::to_string(row.suppress));
        EXPECT_EQ(Journal().AddEntryAt(row.strref, row.chapter, row.time, row.type), 1) << row.what;
        EXPECT_EQ(m_game->m_nLastFeedbackKind, row.feedback) << row.what;
        if (row.feedback != -1) {
            EXPECT_EQ(m_game->m_nLastFeedbackAmount, int32_t(row.strref)) << row.what;
        }
        int32_t chapter = -1;
        const CGameJournalEntry* entry = Journal().Find(row.strref, &chapter);
        ASSERT_NE(entry, nullptr) << row.what;
        EXPECT_EQ(chapter, row.filedUnder) << row.what;
        EXPECT_EQ(entry->m_type, row.type) << row.what;
        EXPECT_EQ(Calls(), row.calls) << row.what;
    }
    EXPECT_EQ(Journal().CountEntries(), 5);
    // Chapter 2 in time order; the retyped entry kept its own time.
    EXPECT_EQ(Chapter(2), (std::vector<std::string>{"6:0", "5:2"}));
    EXPECT_EQ(Journal().Find(5)->m_time, 50);

    // AddEntry: the chapter of CHAPTER (clamped) at the world clock's time.
    SetChapter(31);
    Journal().AddEntry(10, 1);
    int32_t chapter = -1;
    ASSERT_NE(Journal().Find(10, &chapter), nullptr);
    EXPECT_EQ(chapter, 29);
    EXPECT_EQ(Journal().Find(10)->m_time, 100);
}

TEST_F(CGameJournalTest, EqualTimesKeepTheirOrderThroughReSorts)
{
    StartGame();
    for (uint32_t strref : {11u, 12u, 13u})
        Journal().AddEntryAt(strref, 4, 500, 1);
    Journal().AddEntryAt(14, 4, 100, 1);
    Journal().AddEntryAt(15, 4, 500, 1);
    EXPECT_EQ(Chapter(4), (std::vector<std::string>{"14:1", "11:1", "12:1", "13:1", "15:1"}));
    // A retype re-sorts again; nothing moves.
    Journal().AddEntryAt(12, 4, 900, 2);
    EXPECT_EQ(Chapter(4), (std::vector<std::string>{"14:1", "11:1", "12:2", "13:1", "15:1"}));
    // Filed out of order, with runs of equal times between later and
    // earlier ones: ascending by time, each run in its filing order.
    const std::pair<uint32_t, int32_t> filed[] = {{1, 300}, {2, 100}, {3, 300}, {4, 200}, {5, 100}, {6, 300}, {7, 0}};
    for (const auto& [strref, time] : filed)
        Journal().AddEntryAt(strref, 5, time, 1);
    EXPECT_EQ(Chapter(5), (std::vector<std::string>{"7:1", "2:1", "5:1", "4:1", "1:1", "3:1", "6:1"}));
}

TEST_F(CGameJournalTest, QuestsAreDoneOnlyFromOpenAndWithinTheChapterAndRemovalTellsTheMenu)
{
    StartGame();
    Journal().AddEntryAt(1, 0, 10, 1);
    Journal().AddEntryAt(2, 1, 10, 0);
    Journal().AddEntryAt(3, 1, 10, 2);
    Journal().AddEntryAt(4, 3, 10, 1);
    Calls();
    SetChapter(2);
    for (uint32_t strref : {1u, 2u, 3u, 4u})
        Journal().SetQuestDone(strref);
    EXPECT_EQ(Chapter(0), std::vector<std::string>{"1:2"});
    EXPECT_EQ(Chapter(1), (std::vector<std::string>{"2:0", "3:2"}));
    EXPECT_EQ(Chapter(3), std::vector<std::string>{"4:1"}); // above CHAPTER
    EXPECT_EQ(Calls(), std::vector<std::string>{"update 1 -1 2 2"});
    SetChapter(-1);
    Journal().AddEntryAt(5, 0, 10, 1);
    Calls();
    Journal().SetQuestDone(5);
    EXPECT_EQ(Chapter(0), (std::vector<std::string>{"1:2", "5:1"}));

    // The reference goes to Lua signed; an unknown one changes nothing.
    Journal().AddEntryAt(0xFFFFFFF0u, 6, 10, 4);
    Calls();
    Journal().RemoveEntry(0xFFFFFFF0u);
    Journal().RemoveEntry(99);
    EXPECT_EQ(Calls(), std::vector<std::string>{"remove -16"});
    EXPECT_EQ(Journal().Find(0xFFFFFFF0u), nullptr);
    EXPECT_EQ(Journal().CountEntries(), 5);
}

TEST_F(CGameJournalTest, PlayersNotesTakeAddedReferencesAndAnEmptyEditRemovesThem)
{
    StartGame();
    AddMember();
    SetChapter(3);
    m_game->m_worldTime.m_gameTime = 300;
    const uint8_t mask = m_game->GetLocalPortraitMask();
    ASSERT_NE(mask, 0);
    EXPECT_EQ(Journal().AddUserEntry(CString()), 0);
    EXPECT_EQ(Journal().CountEntries(), 0);
    // Another player's note comes first in the chapter.
    Journal().AddUserEntry("Theirs", -1, 3, 200, uint8_t(~mask), 0, -1);
    ASSERT_EQ(Journal().GetChapter(3).size(), 1u);
    const int32_t first = int32_t(Journal().GetChapter(3).front().m_strref);
    ASSERT_GE(first, CStringOverrides::kFirstAdded);
    EXPECT_EQ(Journal().AddUserEntry("Mine"), 1);
    const auto& list = Journal().GetChapter(3);
    ASSERT_EQ(list.size(), 2u);
    const CGameJournalEntry mine = list.back();
    EXPECT_EQ(mine.m_strref, uint32_t(first + 1));
    EXPECT_EQ(mine.m_mask, mask);
    EXPECT_EQ(mine.m_time, 300);
    EXPECT_EQ(mine.m_type, 0);
    EXPECT_STREQ(Override(mine.m_strref).GetString(), "Mine");
    EXPECT_EQ(m_game->m_nLastFeedbackKind, 9);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"update " + std::to_string(first) + " 200 0 3",
                                                 "update " + std::to_string(first + 1) + " 300 0 3"}));

    // The menu's chapter is 3; the position counts only this machine's
    // notes, so the other player's note before it is skipped.
    Lua("chapter = 3");
    Lua("Vastrium_OnEditUserEntry(" + std::to_string(mine.m_strref) + ", 'Rewritten')");
    EXPECT_STREQ(Override(mine.m_strref).GetString(), "Rewritten");
    EXPECT_STREQ(Override(uint32_t(first)).GetString(), "Theirs");
    EXPECT_TRUE(Calls().empty());

    // The removal finds the note in whichever chapter holds it, whatever
    // chapter the menu shows.
    Lua("chapter = 7");
    Lua("Vastrium_OnRemoveUserEntry(" + std::to_string(mine.m_strref) + ")");
    EXPECT_EQ(Calls(), std::vector<std::string>{"remove " + std::to_string(int32_t(mine.m_strref))});
    EXPECT_EQ(list.size(), 1u);
    Lua("chapter = 3");

    // A menu chapter outside the 30 changes nothing.
    Lua("chapter = 30");
    Journal().EditUserEntry(uint32_t(first), CString());
    EXPECT_EQ(list.size(), 1u);

    // Through the menu's own call.
    Lua("Vastrium_OnAddUserEntry('From the menu')");
    EXPECT_EQ(list.size(), 2u);
    EXPECT_STREQ(Override(list.back().m_strref).GetString(), "From the menu");
    // With CHAPTER past the last chapter, the menu's note goes to the last.
    SetChapter(40);
    Lua("Vastrium_OnAddUserEntry('Late')");
    ASSERT_EQ(Journal().GetChapter(29).size(), 1u);
    EXPECT_STREQ(Override(Journal().GetChapter(29).front().m_strref).GetString(), "Late");
}

TEST_F(CGameJournalTest, SavedRecordsComeBackInTheirChaptersAndOrder)
{
    StartGame();
    Journal().AddEntryAt(1, 0, 30, 1);
    Journal().AddEntryAt(2, 0, 10, 4);
    Journal().AddEntryAt(3, 5, 20, 300);
    Journal().AddUserEntry("Note", -1, 5, 5, 0, 0, -1);
    Journal().AddEntryAt(4, 29, 1, 2);
    const uint16_t count = Journal().CountEntries();
    ASSERT_EQ(count, 5);
    std::vector<CGameJournalSavedEntry> records(count);
    Journal().Marshal(records.data());
    const std::vector<std::string> chapter0 = Chapter(0), chapter5 = Chapter(5), chapter29 = Chapter(29);
    Calls();

    Journal().RemoveAll();
    EXPECT_EQ(Journal().CountEntries(), 0);
    EXPECT_TRUE(Calls().empty());
    Journal().Unmarshal(records.data(), count);
    EXPECT_EQ(Chapter(0), chapter0);
    EXPECT_EQ(Chapter(29), chapter29);
    // The type of 300 keeps its low 8 bits.
    ASSERT_EQ(Chapter(5).size(), 2u);
    EXPECT_EQ(Chapter(5)[1], "3:44");
    EXPECT_EQ(Calls().size(), 5u);
    // A stored mask of 0 reads back as 1.
    EXPECT_EQ(Journal().GetChapter(5).front().m_mask, 1);
    EXPECT_EQ(Journal().GetChapter(0).front().m_mask, 0xFF);
    EXPECT_EQ(Journal().GetChapter(0).front().m_reserved, 255);

    // A record of chapter 30 is left out with a line; a failing
    // updateJournalEntry is logged.
    CGameJournalSavedEntry bad[2] = {};
    bad[0].m_strref = 7;
    bad[0].m_chapter = 30;
    bad[1].m_strref = 8;
    bad[1].m_chapter = 1;
    Lua("function updateJournalEntry() error('broken') end");
    LogCapture log;
    Journal().RemoveAll();
    Journal().Unmarshal(bad, 2);
    EXPECT_EQ(Journal().Find(7), nullptr);
    EXPECT_NE(Journal().Find(8), nullptr);
    EXPECT_TRUE(log.Contains("chapter 30 is not one of the 30 chapters"));
    EXPECT_EQ(log.Count("error calling function `updateJournalEntry'"), 1u);
}

TEST_F(CGameJournalTest, TheJournalRefusesEntriesBeyondItsSavedCount)
{
    StartGame();
    Lua("function updateJournalEntry() end");
    std::vector<CGameJournalSavedEntry> records(CGameJournal::kMaxEntries + 1);
    for (size_t i = 0; i < records.size(); ++i) {
        records[i].m_strref = uint32_t(1000 + i);
        records[i].m_chapter = uint8_t(i % 30);
    }
    LogCapture log;
    Journal().Unmarshal(records.data(), int32_t(records.size()));
    EXPECT_EQ(Journal().CountEntries(), CGameJournal::kMaxEntries);
    Journal().AddEntryAt(5, 0, 0, 1);
    Journal().AddUserEntry("One too many", -1, 0, 0, 1, 0, -1);
    EXPECT_EQ(Journal().Find(5), nullptr);
    EXPECT_EQ(Journal().CountEntries(), CGameJournal::kMaxEntries);
    EXPECT_EQ(log.Count("the journal already holds 65535 entries"), 3u);
}

// The session rule: what each operation sends and whether it changes this
// machine's journal, as host or client, applying a peer's change or not.
TEST_F(CGameJournalTest, SessionsRelayEveryChangeThroughTheHost)
{
    enum Op { kAdd, kDone, kRemove, kUser, kChange };
    const struct Row {
        const char* what;
        Op op;
        bool host;
        bool applying;
        char minor;   // the packet sent, 0 none
        bool changed; // the local journal changed
    } rows[] = {
        {"host adds", kAdd, true, false, 'A', true},
        {"host applying an add", kAdd, true, true, 0, false},
        {"client adds", kAdd, false, false, 'E', false},
        {"client applying an add", kAdd, false, true, 0, true},
        {"host done", kDone, true, false, 'D', true},
        {"host applying done", kDone, true, true, 'D', true},
        {"client done", kDone, false, false, 'd', true},
        {"client applying done", kDone, false, true, 0, true},
        {"host removes", kRemove, true, false, 'R', true},
        {"client removes", kRemove, false, false, 'r', true},
        {"client applying a removal", kRemove, false, true, 0, true},
        {"host note", kUser, true, false, 'U', true},
        {"host applying a note", kUser, true, true, 0, true},
        {"client note", kUser, false, false, 'u', false},
        {"client applying a note", kUser, false, true, 0, true},
        {"host change", kChange, true, false, 'C', true},
        {"host applying a change", kChange, true, true, 'C', true},
        {"client change", kChange, false, false, 'c', false},
        {"client applying a change", kChange, false, true, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        m_harness.reset();
        if (!m_game)
            Start();
        Connect(row.host ? 0 : 1);
        Prepare();
        // Entries to work on, filed while no guard is set: locally.
        m_game->m_multiplayerSettings.m_playerIds[row.host ? 0 : 1] = int32_t(m_app->m_network.GetLocalPlayerID());
        SeedQuestAndNote(row.host);
        const size_t before = m_harness->Sent().size();
        std::vector<CGameJournalSavedEntry> saved(Journal().CountEntries());
        Journal().Marshal(saved.data());
        m_app->m_messenger.m_bGuards[CGameMessenger::kGuardJournal] = row.applying ? 1 : 0;
        switch (row.op) {
        case kAdd: Journal().AddEntryAt(4, 40, 20, 1); break;
        case kDone: Journal().SetQuestDone(3); break;
        case kRemove: Journal().RemoveEntry(3); break;
        case kUser: Journal().AddUserEntry("New", -1, 2, 20, 0xFF, 0, -1); break;
        case kChange: Journal().ChangeEntryText(1, "Changed", 0, 0xFF); break;
        }
        m_app->m_messenger.m_bGuards[CGameMessenger::kGuardJournal] = 0;
        m_app->m_network.PumpMessages();
        std::vector<std::string> sent;
        for (size_t i = before; i < m_harness->Sent().size(); ++i)
            if (m_harness->Sent()[i].bytes.size() >= 3 && m_harness->Sent()[i].bytes[1] == 'j')
                sent.push_back(m_harness->Sent()[i].bytes);
        if (row.minor == 0) {
            EXPECT_TRUE(sent.empty());
        } else {
            // A client asks the host; the host tells both clients.
            ASSERT_EQ(sent.size(), row.host ? 2u : 1u);
            EXPECT_EQ(sent[0][2], row.minor);
        }
        std::vector<CGameJournalSavedEntry> after(Journal().CountEntries());
        Journal().Marshal(after.data());
        const bool changed = after.size() != saved.size()
                             || std::memcmp(after.data(), saved.data(), saved.size() * sizeof saved[0]) != 0
                             || (row.op == kChange && std::string(Override(saved[1].m_strref).GetString()) == "Changed");
        EXPECT_EQ(changed, row.changed);
        if (row.op == kAdd && row.minor == 'E') {
            EXPECT_EQ(sent[0], std::string("\xFF" "jE", 3) + Le32(4) + Le32(29) + Le32(20) + Le16(1));
        }
        if (row.op == kUser && row.host && !row.applying) {
            // The host's new reference travels in the announcement.
            const std::string& frame = sent[0];
            int32_t strref = 0;
            std::memcpy(&strref, frame.data() + frame.size() - 4, 4);
            EXPECT_GE(strref, CStringOverrides::kFirstAdded);
            EXPECT_NE(Journal().Find(uint32_t(strref)), nullptr);
        }
    }
}

TEST_F(CGameJournalTest, AClientSeesItsEntryWhenTheHostsAnnouncementArrives)
{
    Join(1);
    Prepare();
    m_game->m_multiplayerSettings.m_playerIds[1] = int32_t(m_app->m_network.GetLocalPlayerID());
    Journal().AddEntryAt(5, 2, 30, 1);
    m_app->m_network.PumpMessages();
    EXPECT_EQ(Frames(2, 1, 'j', 'E').size(), 1u);
    EXPECT_EQ(Journal().CountEntries(), 0);
    const std::string add = std::string("\xFF" "jA", 3) + Le32(5) + Le32(2) + Le32(30) + Le16(1);
    m_peers[0]->SendRawMessage("player2", 0x200, reinterpret_cast<const uint8_t*>(add.data()), uint32_t(add.size()));
    // A text this machine does not have is skipped.
    const std::string unknown = std::string("\xFF" "jA", 3) + Le32(500) + Le32(2) + Le32(30) + Le16(1);
    m_peers[0]->SendRawMessage("player2", 0x200, reinterpret_cast<const uint8_t*>(unknown.data()),
                               uint32_t(unknown.size()));
    // A player's note from the host gets this machine's own reference.
    const std::string note = std::string("\xFF" "jU", 3) + Le32(4) + "Hers" + std::string(1, '\x01') + Le32(2)
                             + Le32(40) + Le32(-1) + Le16(0) + Le32(3000077);
    m_peers[0]->SendRawMessage("player2", 0x200, reinterpret_cast<const uint8_t*>(note.data()), uint32_t(note.size()));
    // Short frames are refused with a line naming the packet.
    const std::string shortAdd = std::string("\xFF" "jA", 3) + Le32(6);
    m_peers[0]->SendRawMessage("player2", 0x200, reinterpret_cast<const uint8_t*>(shortAdd.data()),
                               uint32_t(shortAdd.size()));
    const std::string longText = std::string("\xFF" "jU", 3) + Le32(1000) + "Hers" + std::string(20, '\0');
    m_peers[0]->SendRawMessage("player2", 0x200, reinterpret_cast<const uint8_t*>(longText.data()),
                               uint32_t(longText.size()));
    m_peers[0]->PumpMessages();
    const size_t sentBefore = JournalFrames();
    LogCapture log;
    Receive();
    m_app->m_network.PumpMessages();
    EXPECT_EQ(Chapter(2), (std::vector<std::string>{"5:1", std::to_string(Journal().GetChapter(2).back().m_strref) + ":0"}));
    EXPECT_EQ(Journal().CountEntries(), 2);
    const uint32_t noteRef = Journal().GetChapter(2).back().m_strref;
    EXPECT_NE(noteRef, 3000077u);
    EXPECT_STREQ(Override(noteRef).GetString(), "Hers");
    EXPECT_EQ(Journal().GetChapter(2).back().m_mask, 1);
    EXPECT_EQ(JournalFrames(), sentBefore);

    EXPECT_EQ(m_app->m_messenger.m_bGuards[CGameMessenger::kGuardJournal], 0);
    EXPECT_TRUE(log.Contains("'j','A'"));
    EXPECT_TRUE(log.Contains("Refused packet 'j','U'"));
}

// Every frame the journal sends, a client's requests and the host's
// announcements, is the frame writer's; every cut of each, and a text
// longer than its frame, is refused with one line naming the packet.
TEST_F(CGameJournalTest, SentFramesFollowTheFrameWriterAndDamagedOnesAreRefused)
{
    using namespace datakit;
    for (const bool host : {false, true}) {
        SCOPED_TRACE(host ? "host" : "client");
        m_harness.reset();
        if (!m_game)
            Start();
        Connect(host ? 0 : 1);
        Prepare();
        m_game->m_multiplayerSettings.m_playerIds[host ? 0 : 1] = int32_t(m_app->m_network.GetLocalPlayerID());
        // Entries to work on, filed as a host's announcement would file them.
        SeedQuestAndNote(host);
        const size_t before = m_harness->Sent().size();
        const int32_t next = CStringOverrides::kFirstAdded + m_app->m_stringTable.m_overrides.GetNextAdded();
        Journal().AddEntryAt(4, 2, 20, 1);
        Journal().SetQuestDone(3);
        Journal().AddUserEntry("New", 1, 2, 30, 0x81, 0, -1);
        Journal().ChangeEntryText(1, "Changed", 0, 0xFF);
        Journal().RemoveEntry(3);
        m_app->m_network.PumpMessages();
        std::vector<std::string> sent;
        for (size_t i = before; i < m_harness->Sent().size(); ++i) {
            const CSessionHarness::Frame& frame = m_harness->Sent()[i];
            if (frame.bytes.size() >= 3 && frame.bytes[1] == 'j' && frame.to == (host ? 2u : 1u))
                sent.push_back(frame.bytes);
        }
        const std::vector<std::string> expected = {
            JournalAddFrame(host ? 'A' : 'E', 4, 2, 20, 1),
            JournalReferenceFrame(host ? 'D' : 'd', 3),
            JournalUserEntryFrame(host ? 'U' : 'u', "New", 0x81, 2, 30, 1, 0, host ? next : -1),
            JournalChangeFrame(host ? 'C' : 'c', "Changed", 0xFF, 0, 1),
            JournalReferenceFrame(host ? 'R' : 'r', 3),
        };
        EXPECT_EQ(sent, expected);
    }

    // As the host, every cut of every request is refused with its line.
    const std::vector<std::pair<std::string, std::string>> requests = {
        {"'j','E'", JournalAddFrame('E', 4, 2, 20, 1)},
        {"'j','d'", JournalReferenceFrame('d', 3)},
        {"'j','r'", JournalReferenceFrame('r', 3)},
        {"'j','u'", JournalUserEntryFrame('u', "New", 1, 2, 30, 1, 0, -1)},
        {"'j','c'", JournalChangeFrame('c', "Changed", 1, 0, 1)},
    };
    const uint16_t entries = Journal().CountEntries();
    for (const auto& [name, frame] : requests)
        for (size_t cut = 3; cut < frame.size(); ++cut) {
            LogCapture log;
            EXPECT_FALSE(m_app->m_messenger.DispatchFrame(1, reinterpret_cast<const uint8_t*>(frame.data()),
                                                          uint32_t(cut)));
            EXPECT_EQ(log.Count(name), 1u) << name << " cut to " << cut;
        }
    for (const auto& [name, frame] : std::vector<std::pair<std::string, std::string>>{
             {"'j','u'", JournalUserEntryFrame('u', "New", 1, 2, 30, 1, 0, -1, 23)},
             {"'j','c'", JournalChangeFrame('c', "Changed", 1, 0, 1, 0xFFFFFFFFu)}}) {
        LogCapture log;
        EXPECT_FALSE(m_app->m_messenger.DispatchFrame(1, reinterpret_cast<const uint8_t*>(frame.data()),
                                                      uint32_t(frame.size())));
        EXPECT_TRUE(log.Contains("Refused packet " + name)) << name;
        EXPECT_TRUE(log.Contains("does not fit")) << name;
    }
    EXPECT_EQ(Journal().CountEntries(), entries);
}

// A client may rewrite its players' own entries through the host, never the
// text of a quest entry, which belongs to the game and would change on every
// machine.
TEST_F(CGameJournalTest, AClientsChangeReachesOnlyPlayersOwnEntries)
{
    using namespace datakit;
    Start();
    Connect(0);
    Prepare();
    m_game->m_multiplayerSettings.m_playerIds[0] = int32_t(m_app->m_network.GetLocalPlayerID());
    const uint32_t note = SeedQuestAndNote(true);
    const auto dispatch = [&](const std::string& frame) {
        return m_app->m_messenger.DispatchFrame(1, reinterpret_cast<const uint8_t*>(frame.data()),
                                                uint32_t(frame.size()));
    };
    {
        LogCapture log;
        EXPECT_FALSE(dispatch(JournalChangeFrame('c', "Forged", 0xFF, 0, 0)));
        EXPECT_EQ(log.Count("Refused packet 'j','c'"), 1u);
        CString text;
        EXPECT_FALSE(m_app->m_stringTable.m_overrides.Fetch(3, text));
        EXPECT_FALSE(dispatch(JournalChangeFrame('c', "", 0xFF, 0, 0)));
        EXPECT_EQ(Journal().CountEntries(), 2);
    }
    EXPECT_TRUE(dispatch(JournalChangeFrame('c', "Mine", 0xFF, 0, 1)));
    EXPECT_EQ(std::string(Override(note).GetString()), "Mine");
}

// On a client every cut of each of the host's five announcements is refused
// with one line naming the packet, and the journal stays as it was.
TEST_F(CGameJournalTest, EveryCutOfAnAnnouncementIsRefusedOnAClient)
{
    using namespace datakit;
    Start();
    Connect(1);
    Prepare();
    m_game->m_multiplayerSettings.m_playerIds[1] = int32_t(m_app->m_network.GetLocalPlayerID());
    SeedQuestAndNote(false);
    const uint16_t entries = Journal().CountEntries();
    const std::vector<std::pair<std::string, std::string>> announcements = {
        {"'j','A'", JournalAddFrame('A', 4, 2, 20, 1)},
        {"'j','D'", JournalReferenceFrame('D', 3)},
        {"'j','R'", JournalReferenceFrame('R', 3)},
        {"'j','U'", JournalUserEntryFrame('U', "New", 1, 2, 30, 1, 0, CStringOverrides::kFirstAdded + 7)},
        {"'j','C'", JournalChangeFrame('C', "Changed", 1, 0, 1)},
    };
    for (const auto& [name, frame] : announcements)
        for (size_t cut = 3; cut < frame.size(); ++cut) {
            LogCapture log;
            EXPECT_FALSE(m_app->m_messenger.DispatchFrame(0, reinterpret_cast<const uint8_t*>(frame.data()),
                                                          uint32_t(cut)));
            EXPECT_EQ(log.Count(name), 1u) << name << " cut to " << cut;
        }
    EXPECT_EQ(Journal().CountEntries(), entries);
}

} // namespace
