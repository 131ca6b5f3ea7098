// Records every player shares, changed across whole machines of a session
// (a host and two clients): journal entries, map notes and the world map's
// areas. A client asks, the host decides and announces, and each machine
// ends with the same records.

#include "tarvon/area/CAreaNoteList.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/CWorldMap.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/objects/CGameAIBase.h"
#include "tarvon/screens/CGameJournal.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SessionMachines.h"
#include "tools/datakit/JournalFrameWriter.h"
#include "tools/datakit/TlkWriter.h"
#include "tools/datakit/WorldMapWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace shared_records_session_test {

class SharedRecordsSessionTest : public SessionMachinesTest {
protected:
    void SetUp() override
    {
        SessionMachinesTest::SetUp();
        datakit::WorldMapFile file;
        datakit::WorldMapMap map;
        for (const char* name : {"AR0100", "AR0200"}) {
            datakit::WorldMapArea area;
            area.name = name;
            area.flags = 0x7;
            map.areas.push_back(area);
        }
        file.maps.push_back(map);
        Override("WMSHARED.WMP", datakit::WriteWorldMap(file));
        StartMachines(3, true);
        ListEveryone();
        // Texts 1..20 exist on every machine; 500 nowhere.
        std::vector<datakit::TlkEntry> texts;
        for (uint32_t i = 0; i <= 20; ++i)
            texts.push_back({uint16_t(i ? 1 : 0), "", 0, 0, i ? "Entry " + std::to_string(i) : ""});
        const std::string tlk = datakit::WriteTlk(texts);
        for (int machine = 0; machine < m_count; ++machine) {
            Use(machine);
            CTarvonPellix& app = *m_apps[machine];
            ASSERT_TRUE(app.m_stringTable.OpenData(0, std::vector<uint8_t>(tlk.begin(), tlk.end())));
            app.m_stringTable.LoadOverrides();
            app.m_pGame->m_journal.RemoveAll();
            app.m_pGame->m_worldMap.Load(CResRef("WMSHARED"));
        }
    }
    CGameJournal& Journal(int machine) { return m_apps[machine]->m_pGame->m_journal; }
    // How many entries of that reference the machine's journal holds.
    int Count(int machine, uint32_t strref)
    {
        int count = 0;
        for (int32_t chapter = 0; chapter < CGameJournal::GAME_JOURNAL_CHAPTERS; ++chapter)
            for (const CGameJournalEntry& entry : Journal(machine).GetChapter(chapter))
                count += entry.m_strref == strref ? 1 : 0;
        return count;
    }
    std::string Override(int machine, uint32_t strref)
    {
        CString text;
        m_apps[machine]->m_stringTable.m_overrides.Fetch(strref, text);
        return text.GetString();
    }
    using SessionMachinesTest::Override;
    // A few frames: requests reach the host, its announcements the clients.
    void Settle()
    {
        for (int i = 0; i < 4; ++i)
            Frame();
    }
    CAreaNoteList& Notes(int machine) { return m_areas[machine]->m_noteList; }
    // Every note of the machine's area as "x,y colourword text".
    std::vector<std::string> NoteLines(int machine)
    {
        std::vector<std::string> lines;
        CAreaNoteList& list = Notes(machine);
        for (POSITION at = list.m_notes.GetHeadPosition(); at;) {
            const CAreaUserNote* note = list.m_notes.GetNext(at);
            Use(machine);
            const CString text = GameFetchText(uint32_t(note->m_strRef));
            char line[64];
            std::snprintf(line, sizeof line, "%d,%d %05X ", int(note->m_x), int(note->m_y),
                          unsigned(note->GetFlagsWord()));
            lines.push_back(line + std::string(text.GetString()));
        }
        return lines;
    }
    uint32_t AreaFlags(int machine, const char* area)
    {
        CWorldMap& map = m_apps[machine]->m_pGame->m_worldMap;
        const int32_t index = map.FindAreaIndex(0, CResRef(area));
        return index < 0 ? 0xFFFFFFFF : map.GetArea(0, uint32_t(index))->m_flags;
    }
};

TEST_F(SharedRecordsSessionTest, JournalChangesGoThroughTheHostAndEndTheSameEverywhere)
{
    // A client's add is only a request until the host's announcement
    // arrives; its chapter 40 travels as 29.
    Use(1);
    Journal(1).AddEntryAt(6, 40, 100, 4);
    Journal(1).AddEntryAt(5, 0, 100, 1);
    EXPECT_EQ(Journal(1).CountEntries(), 0);
    Settle();
    for (int machine = 0; machine < 3; ++machine) {
        int32_t chapter = -1;
        ASSERT_NE(Journal(machine).Find(6, &chapter), nullptr) << machine;
        EXPECT_EQ(chapter, 29) << machine;
        EXPECT_EQ(Journal(machine).Find(5)->m_type, 1) << machine;
    }

    // A quest marked done on a client is done on the host and the other
    // client.
    Use(2);
    Journal(2).SetQuestDone(5);
    Settle();
    for (int machine = 0; machine < 3; ++machine)
        EXPECT_EQ(Journal(machine).Find(5)->m_type, 2) << machine;

    // Two clients adding the same reference leave one entry, whose type the
    // later request sets everywhere.
    Use(1);
    Journal(1).AddEntryAt(7, 0, 200, 1);
    Use(2);
    Journal(2).AddEntryAt(7, 0, 210, 4);
    Settle();
    for (int machine = 0; machine < 3; ++machine) {
        EXPECT_EQ(Count(machine, 7), 1) << machine;
        EXPECT_EQ(Journal(machine).Find(7)->m_type, 4) << machine;
    }

    // A player's own entry: the host's reference on the host, each client's
    // own added reference on that client, the same text everywhere.
    Use(1);
    const uint16_t before = Journal(1).CountEntries();
    Journal(1).AddUserEntry("Met a ferryman", -1, 0, 300, 0xFF, 0, -1);
    EXPECT_EQ(Journal(1).CountEntries(), before) << "asked, not added";
    Settle();
    for (int machine = 0; machine < 3; ++machine) {
        ASSERT_EQ(Journal(machine).CountEntries(), before + 1) << machine;
        const uint32_t strref = Journal(machine).GetChapter(0).back().m_strref;
        EXPECT_GE(strref, uint32_t(CStringOverrides::kFirstAdded)) << machine;
        EXPECT_EQ(Override(machine, strref), "Met a ferryman") << machine;
    }

    // An entry whose text a client lacks is added on the host alone.
    Use(0);
    Journal(0).AddEntryAt(500, 0, 400, 1);
    Settle();
    EXPECT_NE(Journal(0).Find(500), nullptr);
    EXPECT_EQ(Journal(1).Find(500), nullptr);
    EXPECT_EQ(Journal(2).Find(500), nullptr);

    // Removed on a client: gone everywhere.
    Use(2);
    Journal(2).RemoveEntry(7);
    Settle();
    for (int machine = 0; machine < 3; ++machine)
        EXPECT_EQ(Journal(machine).Find(7), nullptr) << machine;
    for (int machine = 0; machine < 3; ++machine)
        EXPECT_EQ(m_apps[machine]->m_messenger.m_bGuards[CGameMessenger::kGuardJournal], 0) << machine;
}

TEST_F(SharedRecordsSessionTest, MapNotesGoThroughTheHostAndEndTheSameEverywhere)
{
    // A client's note with colour index 3 shows on the host's map and every
    // client's with the host's reference and the same colour word.
    Use(1);
    Notes(1).SetNote(Notes(1).m_areaName, 50, 60, "Ford", 0x30001, -1);
    EXPECT_EQ(Notes(1).GetCount(), 0) << "asked, not changed";
    Settle();
    for (int machine = 0; machine < 3; ++machine)
        EXPECT_EQ(NoteLines(machine), (std::vector<std::string>{"50,60 30001 Ford"})) << machine;

    // The other client's empty text at that point removes it everywhere.
    Use(2);
    Notes(2).SetNote(Notes(2).m_areaName, 50, 60, "", 0, -1);
    Settle();
    for (int machine = 0; machine < 3; ++machine)
        EXPECT_EQ(Notes(machine).GetCount(), 0) << machine;

    // A client's added note (a text by reference) is appended there at
    // once and by the host for everyone else, with its colour word.
    Use(1);
    Notes(1).HideMarkers();
    Notes(1).AddNote(2, 3, CPoint(70, 80), false);
    Settle();
    for (int machine = 0; machine < 3; ++machine)
        EXPECT_EQ(NoteLines(machine), (std::vector<std::string>{"70,80 30001 Entry 2"})) << machine;

    // A note for an area the host has not loaded changes nothing anywhere.
    LogCapture log;
    Use(2);
    EXPECT_TRUE(m_apps[2]->m_messenger.SendMapNoteRequest(CResRef("AR0200"), 5, 5, "Elsewhere", 0x10000, -1));
    Settle();
    EXPECT_TRUE(log.Contains("Map note packet for area AR0200, which is not loaded; dropped"));
    for (int machine = 0; machine < 3; ++machine) {
        EXPECT_EQ(Notes(machine).GetCount(), 1) << machine;
        EXPECT_EQ(m_apps[machine]->m_messenger.m_bGuards[CGameMessenger::kGuardMapNotes], 0) << machine;
    }
}

TEST_F(SharedRecordsSessionTest, AWorldMapAreaHiddenOnOneMachineIsHiddenOnEvery)
{
    // The script action hiding an area, run on a client: both visibility
    // bits go on every machine, the area's other flags stay.
    Use(1);
    auto* actor = new CGameAIBase;
    uint32_t id = 0;
    m_apps[1]->m_pGame->m_objectRegistry.Add(&id, actor, 0);
    actor->m_id = int32_t(id);
    actor->AddToArea(m_areas[1], CPoint(100, 100), 0, 0);
    CAIAction action;
    action.m_actionId = 251;
    action.m_name1 = "AR0200";
    actor->m_curAction = action;
    actor->ExecuteAction();
    Settle();
    for (int machine = 0; machine < 3; ++machine) {
        EXPECT_EQ(AreaFlags(machine, "AR0200"), 0x4u) << machine;
        EXPECT_EQ(AreaFlags(machine, "AR0100"), 0x7u) << machine;
    }
    std::vector<std::string> told;
    for (const CSessionHarness::Frame& frame : m_harness->Sent())
        if (frame.from == 2 && frame.bytes.size() >= 3 && frame.bytes[1] == 'm' && frame.bytes[2] == 'R')
            told.push_back(frame.bytes);
    ASSERT_FALSE(told.empty());
    for (const std::string& frame : told)
        EXPECT_EQ(frame, datakit::WorldMapAreaVisibleFrame("AR0200", 0));

    // Every cut of the frame and a name of nine bytes change nothing, each
    // with one line naming the packet.
    Use(0);
    const std::string whole = datakit::WorldMapAreaVisibleFrame("AR0100", 0);
    std::vector<std::string> damaged = {datakit::WorldMapAreaVisibleFrame("AR0100XYZ", 0)};
    for (size_t cut = 3; cut < whole.size(); ++cut)
        damaged.push_back(whole.substr(0, cut));
    for (const std::string& frame : damaged) {
        LogCapture log;
        EXPECT_FALSE(m_apps[0]->m_messenger.DispatchFrame(1, reinterpret_cast<const uint8_t*>(frame.data()),
                                                         uint32_t(frame.size())));
        const size_t lines = log.Count("'m','R'") + log.Count("World map area packet");
        EXPECT_EQ(lines, 1u) << frame.size();
    }
    EXPECT_EQ(AreaFlags(0, "AR0100"), 0x7u);
}

} // namespace shared_records_session_test
