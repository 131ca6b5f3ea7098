// Map notes over a real area, menus, string table and Lua state: markers
// and their Lua tables, merging at a build, edits shown and hidden, the
// session roles over the session harness, and the notes' save.

#include "pellix/lua/PellixLua.h"
#include "tarvon/area/CAreaFileRef.h"
#include "tarvon/area/CAreaNoteList.h"
#include "tarvon/screens/CScreenMap.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuLoader.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/game/GameSessionFixture.h"
#include "tools/datakit/CevWriter.h"
#include "tools/datakit/MapNoteWriter.h"
#include "tools/datakit/TlkWriter.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <cstring>
#include <map>

namespace {

// References from here up belong to texts added at run time; the tests predict the next one as
// this base plus GetNextAdded().
constexpr int32_t kAdded = CStringOverrides::kFirstAdded;

// One note record as Area() writes it: x at offset 0, y at 2, strRef at 4, flags at 8, colour at
// 10. In the 32-bit flags word of packets and SetNote, flags is the low half and colour the high
// half, so 0x30001 is colour 3 with flag 1.
struct NoteSpec {
    int16_t x, y;
    uint32_t strRef;
    uint16_t flags, colour;
};

// Each test calls Begin() first, then Area(), since the notes need the strings, the menu and the
// Lua table. An area from Area() starts with its markers hidden; a test shows them through SetArea
// on the map screen or builds them directly. Peers speak to the local machine through SendFrom(),
// and what the local machine sent is read back with Frames(sender, receiver, ...), which counts
// players from 1 where machines count from 0.
class CAreaNoteListTest : public GameSessionFixture {
protected:
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        datakit::CevV1 flag;
        flag.palette.assign(256, 0);
        datakit::CevV1Frame frame;
        frame.width = 20;
        frame.height = 30;
        // 600 is 20 * 30, one byte per pixel. The size equals the marker template's, so half a
        // marker is (10, 15) in the expected places.
        frame.data.assign(600, char(1));
        flag.frames.push_back(frame);
        flag.cycles.push_back({0});
        Override("FLAG1.cev", datakit::WriteCevV1(flag));
    }
    // Texts 1 "North gate", 2 "Old well", 3 empty, 4 "gate".
    void Begin(int local = -1)
    {
        // A negative number starts without joining a session; 0 joins as the host and 1 as a
        // client.
        if (local < 0)
            Start();
        else
            Join(local);
        // A text's reference is its index in this list, so the empty entry 0 must stay to keep
        // "North gate" at 1.
        const std::string tlk = datakit::WriteTlk(
            {{0, "", 0, 0, ""}, {1, "", 0, 0, "North gate"}, {1, "", 0, 0, "Old well"}, {0, "", 0, 0, ""},
             {1, "", 0, 0, "gate"}});
        ASSERT_TRUE(m_app->m_stringTable.OpenData(0, std::vector<uint8_t>(tlk.begin(), tlk.end())));
        m_app->m_stringTable.LoadOverrides();
        const std::string menu = "menu { name 'MAP' template { label { area 0 0 20 30 } name 'TEMPLATE_mapnote' "
                                 "area 0 0 0 0 } }\n";
        uiLoadMenuText(menu.data(), int(menu.size()));
        // The table is emptied for each test, so entries read from it later were written by that
        // test's own builds and edits.
        Lua("mapnoteSettings = {}");
    }
    // Builds an area image in memory, loads it into the slot and makes it the visible area. The
    // slot's previous area is deleted, so a pointer from an earlier call with the same slot is no
    // longer valid.
    CGameArea* Area(const std::vector<NoteSpec>& notes, uint8_t slot = 0, const char* name = "AR0100")
    {
        datakit::AreaFileWriter writer;
        writer.Header().Text(0x08, "ARBASE", 8).Text(0x94, "ARBASE", 8);
        std::vector<datakit::AreaRecord> records;
        for (const NoteSpec& n : notes) {
            datakit::AreaRecord note = datakit::AreaSectionRecord(datakit::AreaSection::MapNotes);
            // The id 77 is a placeholder: a marker build renumbers the notes from 11, while notes
            // that never saw a build keep 77 through a save.
            note.I16(0, n.x).I16(2, n.y).U32(4, n.strRef).U16(8, n.flags).U16(10, n.colour).U32(12, 77);
            records.push_back(note);
        }
        if (!records.empty())
            writer.Section(datakit::AreaSection::MapNotes, records);
        const std::string image = writer.Image();
        delete m_game->m_gameAreas[slot];
        auto* area = new CGameArea(slot);
        area->m_resourceName = name;
        m_game->m_gameAreas[slot] = area;
        // EXPECT, because the ASSERT macros can only be used in functions that return void.
        EXPECT_TRUE(area->LoadFromFile(image.data(), uint32_t(image.size()), 0));
        m_game->m_visibleArea = slot;
        area->m_view.m_viewRect = CRect(0, 0, 800, 600);
        area->m_view.m_viewPosition = CPoint(0, 0);
        area->m_noteList.m_areaName = area->m_resourceName;
        return area;
    }
    void Lua(const std::string& chunk)
    {
        lua_State* L = PellixGetLua();
        ASSERT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << lua_tostring(L, -1);
    }
    // Evaluates an expression and gives its tostring. A missing entry reads "nil", while indexing
    // something that is nil raises an error and reads "(error)", so the two cases can be told
    // apart.
    std::string LuaText(const std::string& expression)
    {
        lua_State* L = PellixGetLua();
        if (luaL_dostring(L, ("return tostring(" + expression + ")").c_str()) != LUA_OK) {
            lua_pop(L, 1);
            return "(error)";
        }
        // The text is copied before the pop, since Lua may free the string once it has left the
        // stack.
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    }
    // The instances of the marker template: id -> screen place.
    std::map<int, CPoint> Markers() const
    {
        // Keyed by instance id, so two markers with one id would count as one. Items without a
        // template name are skipped before strcmp sees them.
        std::map<int, CPoint> found;
        for (MenuItem* item = uiFindMenu("MAP", 0, 0)->items; item; item = item->next)
            if (item->templateName && std::strcmp(item->templateName, "TEMPLATE_mapnote") == 0)
                found[item->instanceId] = CPoint(item->x, item->y);
        return found;
    }
    std::string Text(int32_t strRef) { return GameFetchText(uint32_t(strRef)).GetString(); }
    // Looks in the overrides alone: reference 1 has a text from the string table and still gives
    // false until a note's edit stores one.
    bool HasOverride(int32_t strRef)
    {
        CString text;
        return m_app->m_stringTable.m_overrides.Fetch(uint32_t(strRef), text);
    }
    const CAreaUserNote& Note(CGameArea* area, int index)
    {
        // The index must be below GetCount(), because the result is dereferenced unchecked; tests
        // assert the count first where it could be off.
        return *area->m_noteList.m_notes.GetAt(area->m_noteList.m_notes.FindIndex(index));
    }
    // Drops the 0xFF byte and the two packet letters; Frames() has already selected by the
    // letters, so the payload is what remains to compare.
    std::string Body(const std::vector<std::string>& frames, size_t i) { return frames.at(i).substr(3); }
    // A frame of a map-note packet as a peer sends it.
    static std::string Packet(char minor, uint16_t x, uint16_t y, const std::string& text, uint32_t flags,
                              int32_t strRef)
    {
        return datakit::MapNoteFrame(minor, "AR0100", x, y, text, flags, strRef);
    }
    // Delivers a raw frame from a peer and lets the local machine handle it. The last pump sends
    // out whatever the handling queued, so Frames() can be read straight after; edits made locally
    // need their own PumpMessages() first.
    void SendFrom(int machine, const char* to, const std::string& frame)
    {
        m_peers[machine]->SendRawMessage(to, 0x200, reinterpret_cast<const uint8_t*>(frame.data()),
                                         uint32_t(frame.size()));
        m_peers[machine]->PumpMessages();
        Receive();
        m_app->m_network.PumpMessages();
    }
};

TEST_F(CAreaNoteListTest, ABuildPlacesOneMarkerPerNoteAndDescribesItToTheMenus)
{
    Begin();
    CGameArea* area = Area({{100, 100, 1, 0, 2}, {300, 200, 2, 0, 5}});
    area->m_view.m_viewPosition = CPoint(50, 40);
    area->m_view.m_fZoom = 2.0f;
    // A leftover instance with id 99, which the build has to clear: the count of two below would
    // otherwise be three.
    uiMakeItemInstance("TEMPLATE_mapnote", 1, 1, 99, 0, 0);

    m_app->m_pScreenMap->SetArea(area);
    CAreaNoteList& list = area->m_noteList;
    EXPECT_EQ(list.m_bShown, 1);
    EXPECT_EQ(list.m_nStepX, 5);
    EXPECT_EQ(list.m_nStepY, 5);
    EXPECT_EQ(Note(area, 0).m_id, 11);
    EXPECT_EQ(Note(area, 1).m_id, 12);
    EXPECT_EQ(m_app->m_pScreenMap->m_nNoteCounter, 12);
    // Marker (90, 85) is (40, 45) in the view, (20, 22) zoomed, less half
    // the marker; the old instance is gone.
    const std::map<int, CPoint> markers = Markers();
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers.at(11), CPoint(10, 7));
    // (300, 200) less half a marker is (290, 185), in the view (240, 145), zoomed (120, 72), less
    // half a marker (110, 57).
    EXPECT_EQ(markers.at(12), CPoint(110, 57));
    // The note's colour is what selects the sequence: 2 comes from the record's colour field.
    EXPECT_EQ(LuaText("mapnoteSettings[11].sequence"), "2");
    EXPECT_EQ(LuaText("mapnoteSettings[11].text"), "1");
    EXPECT_EQ(LuaText("mapnoteSettings[11].worldCoord.x .. ',' .. mapnoteSettings[11].worldCoord.y"), "90,85");
    EXPECT_EQ(LuaText("mapnoteSettings[11].screenCoord.x .. ',' .. mapnoteSettings[11].screenCoord.y"), "10,7");
    // The grid is keyed by the marker's corner in the world, not by the note's own point (100,
    // 100).
    EXPECT_EQ(LuaText("areaNoteGrid[90][85]"), "11");
    EXPECT_EQ(LuaText("areaNoteGrid[290][185]"), "12");
    EXPECT_TRUE(list.IsGridCellUsed(CPoint(90, 85)));
    EXPECT_EQ(list.GetNoteAtGridPoint(CPoint(90, 85)), &Note(area, 0));
    EXPECT_FALSE(list.IsGridCellUsed(CPoint(91, 85)));

    // The view moves: the markers follow.
    area->m_view.m_fZoom = 1.0f;
    list.RefreshMarkers();
    // At zoom 1 the offset (40, 45) is no longer halved, which gives (30, 30).
    EXPECT_EQ(Markers().at(11), CPoint(40 - 10, 45 - 15));
    EXPECT_EQ(LuaText("mapnoteSettings[11].screenCoord.x"), "30");

    // Another area on the map hides this one's; coming back builds again.
    CGameArea* other = Area({}, 1, "AR0200");
    // Area() made slot 1 visible; with 0 put back, the hiding below comes from SetArea and not
    // from the change of visible area.
    m_game->m_visibleArea = 0;
    m_app->m_pScreenMap->SetArea(other);
    EXPECT_EQ(list.m_bShown, 0);
    m_app->m_pScreenMap->SetArea(area);
    // Ids are not kept across builds: numbering starts at 11 again.
    EXPECT_EQ(Note(area, 0).m_id, 11);
}

TEST_F(CAreaNoteListTest, NotesOnOneMarkerMergeIntoTheEarlierAtTheBuild)
{
    Begin();
    struct Case {
        const char* what;
        NoteSpec later;
        int count;
        std::string text;
    } cases[] = {
        {"appending", {100, 100, 2, 1, 0}, 1, "North gate\nOld well"},
        {"replacing", {100, 100, 2, 0, 0}, 1, "Old well"},
        {"an empty later text", {100, 100, 3, 1, 0}, 0, ""},
    };
    for (const Case& c : cases) {
        CGameArea* area = Area({{100, 100, 1, 0, 0}, c.later});
        area->m_noteList.BuildMapMarkers();
        ASSERT_EQ(area->m_noteList.GetCount(), c.count) << c.what;
        if (c.count == 0) {
            EXPECT_FALSE(HasOverride(1)) << c.what;
            EXPECT_TRUE(Markers().empty()) << c.what;
            continue;
        }
        // The earlier text was stored as the override of its reference.
        EXPECT_EQ(Note(area, 0).m_strRef, 1) << c.what;
        EXPECT_TRUE(HasOverride(1)) << c.what;
        EXPECT_EQ(Text(1), c.text) << c.what;
        // The string table outlives the area, so without this the next case would start from the
        // text merged here, and the empty case would still find an override.
        m_app->m_stringTable.m_overrides.Remove(1);
    }
}

TEST_F(CAreaNoteListTest, EditsFollowWhetherTheMapIsShown)
{
    Begin();
    CGameArea* area = Area({{100, 100, 1, 0, 2}});
    CAreaNoteList& list = area->m_noteList;
    m_app->m_pScreenMap->SetArea(area);
    // Read before the edit, since SetNote takes this number for the new text.
    const int32_t next = kAdded + m_app->m_stringTable.m_overrides.GetNextAdded();

    // Shown. A new text at an empty place: an added reference, a marker.
    list.SetNote(list.m_areaName, 400, 300, "Camp", 3u << 16, -1);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(Note(area, 1).m_strRef, next);
    EXPECT_EQ(Text(next), "Camp");
    EXPECT_EQ(Note(area, 1).m_colour, 3);
    EXPECT_EQ(Markers().count(12), 1u);
    EXPECT_EQ(LuaText("areaNoteGrid[390][285]"), "12");
    // A text at an existing marker keeps the note, ORs its flag half.
    list.SetNote(list.m_areaName, 400, 300, "Camp by the river", 1u << 16, -1);
    ASSERT_EQ(list.GetCount(), 2);
    // The colour half is replaced, not ORed: 3 becomes 1, where an OR would leave 3.
    EXPECT_EQ(Note(area, 1).GetFlagsWord(), 1u << 16);
    EXPECT_EQ(LuaText("mapnoteSettings[12].sequence"), "1");
    EXPECT_EQ(Text(next), "Camp by the river");
    // An empty text removes note, marker, override and grid entry.
    list.SetNote(list.m_areaName, 400, 300, "", 0, -1);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(Markers().count(12), 0u);
    EXPECT_FALSE(HasOverride(next));
    // "nil" and not "(error)" means the column table areaNoteGrid[390] is still there and only its
    // entry was cleared.
    EXPECT_EQ(LuaText("areaNoteGrid[390][285]"), "nil");

    // A script's note onto the existing one: old + "\n" + new.
    m_app->m_stringTable.m_overrides.Set(1, "North gate");
    // The arguments run reference, then colour: text 2 joins the note with colour 2.
    list.AddNote(2, 2, CPoint(100, 100), true);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(Text(1), "North gate\nOld well");

    // Removing texts, as a table over one note.
    struct Removal {
        int32_t strRef;
        int count;
        std::string left;
    } removals[] = {{3 + 1, 1, "North \nOld well"}, {999, 1, "North \nOld well"}};
    // Reference 4 is "gate", which is cut out of "North gate\nOld well" and leaves the space
    // before it. 999 matches nothing in the text, so the note stays as it was.
    for (const Removal& r : removals) {
        list.RemoveNote(r.strRef, CPoint(100, 100));
        ASSERT_EQ(list.GetCount(), r.count) << r.strRef;
        EXPECT_EQ(Text(Note(area, 0).m_strRef), r.left) << r.strRef;
    }
    // The colour survives a cut (masking with 0x11110000 would make it 0).
    EXPECT_EQ(Note(area, 0).m_colour, 2);
    EXPECT_EQ(Note(area, 0).m_flags & 1, 1);
    m_app->m_stringTable.m_overrides.Set(4, "North \nOld well");
    // Reference 4 now reads the same as the note's whole text, so the cut leaves nothing and the
    // note itself goes.
    list.RemoveNote(4, CPoint(100, 100));
    EXPECT_EQ(list.GetCount(), 0);
    list.SetNote(list.m_areaName, 100, 100, "Again", 0, -1);
    // -1 removes the note at the point whatever its text.
    list.RemoveNote(-1, CPoint(100, 100));
    EXPECT_EQ(list.GetCount(), 0);

    // Lookups.
    EXPECT_EQ(list.GetNoteColour(11), -1);
    list.SetNote(list.m_areaName, 100, 100, "Again", 6u << 16, -1);
    EXPECT_EQ(list.GetNoteText(999), -1);
    EXPECT_EQ(list.GetNoteColour(999), 0);
    EXPECT_EQ(list.GetNoteColour(Note(area, 0).m_id), 6);

    // Hidden: only the exact point matches.
    list.HideMarkers();
    const int32_t again = Note(area, 0).m_strRef;
    list.SetNote(list.m_areaName, 101, 100, "Beside", 0, -1);
    EXPECT_EQ(list.GetCount(), 2);
    list.SetNote(list.m_areaName, 100, 100, "Rewritten", 7u << 16, -1);
    EXPECT_EQ(Note(area, 0).m_strRef, again);
    EXPECT_EQ(Note(area, 0).m_colour, 7);
    EXPECT_EQ(Text(again), "Rewritten");
    list.SetNote(list.m_areaName, 100, 100, "", 0, -1);
    EXPECT_EQ(list.GetCount(), 1);
    // Removal by script needs the map shown; an unknown id removes nothing.
    list.RemoveNote(-1, CPoint(101, 100));
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.RemoveNoteById(999), 0);
}

TEST_F(CAreaNoteListTest, TheHostAppliesAndAnnouncesWithTheReferenceItChose)
{
    Begin(0);
    CGameArea* area = Area({});
    CAreaNoteList& list = area->m_noteList;
    const int32_t next = kAdded + m_app->m_stringTable.m_overrides.GetNextAdded();
    // The area was never given to the map screen, so this edit and those below take the hidden
    // path.
    list.SetNote(list.m_areaName, 50, 60, "Ambush", 2u << 16, -1);
    m_app->m_network.PumpMessages();
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(Note(area, 0).m_strRef, next);
    const std::vector<std::string> sent = Frames(1, 2, 'A', 'a');
    ASSERT_EQ(sent.size(), 1u);
    // The caller passed -1, but the announcement carries the number the host picked, so the other
    // machines can store the text under the same reference.
    EXPECT_EQ(Body(sent, 0), Packet('a', 50, 60, "Ambush", 2u << 16, next).substr(3));

    // A client's request is applied and announced to everyone; a reference
    // that is not the note's own is not taken as the text's.
    LogCapture log;
    // No note stands at (80, 90), so reference 2 is not this note's own; taking it would overwrite
    // "Old well" for whatever else uses that text.
    SendFrom(1, "player1", Packet('n', 80, 90, "Rewrite", 0, 2));
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_NE(Note(area, 1).m_strRef, 2);
    EXPECT_EQ(Text(Note(area, 1).m_strRef), "Rewrite");
    EXPECT_EQ(Text(2), "Old well");
    EXPECT_TRUE(log.Contains("Map note request"));
    // One frame for the host's own note and one for this request.
    EXPECT_EQ(Frames(1, 3, 'A', 'a').size(), 2u);
    // Its own note's reference is kept.
    SendFrom(1, "player1", Packet('n', 50, 60, "Ambush!", 0, next));
    EXPECT_EQ(Note(area, 0).m_strRef, next);
    EXPECT_EQ(Text(next), "Ambush!");

    // An addition while hidden: appended here, announced to the others.
    list.AddNote(2, 1, CPoint(10, 10), true);
    m_app->m_network.PumpMessages();
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(Frames(1, 2, 'A', '2').size(), 1u);
    // A client's addition goes to the players other than the one who asked.
    SendFrom(1, "player1", Packet('1', 20, 20, "", 0x10001, 1));
    EXPECT_EQ(list.GetCount(), 4);
    // Still one: a client with its markers hidden has already appended its note when it asks, so
    // an echo would give it a second copy.
    EXPECT_EQ(Frames(1, 2, 'A', '2').size(), 1u);
    EXPECT_EQ(Frames(1, 3, 'A', '2').size(), 2u);
    // A point that does not fit its 16-bit field is not sent at all.
    EXPECT_FALSE(m_app->m_messenger.SendMapNoteUpdate(list.m_areaName, 70000, 20, "Far", 0, -1));
    EXPECT_TRUE(log.Contains("not sent: the name or the point does not fit its field"));
}

// One layout serves the four packets; every cut of a frame, a text longer
// than its frame, a name of nine bytes and the earlier layout (a fixed
// eight-byte name first) are refused with one line naming the packet.
TEST_F(CAreaNoteListTest, NotePacketsHaveOneLayoutAndDamagedOnesAreRefused)
{
    // The literal is split after \xFF because the A that follows is a hex digit and would join the
    // escape. Lengths are given explicitly since the fields hold zero bytes. Numbers are
    // little-endian: 32 00 is 50, 3C 00 is 60, and 01 00 03 00 is 0x30001.
    const std::string pinned = std::string("\xFF" "An" "\x06" "AR0100", 10) + std::string("\x32\x00\x3C\x00", 4)
                               + std::string("\x04\x00\x00\x00", 4) + "Ford"
                               + std::string("\x01\x00\x03\x00", 4) + std::string("\xFF\xFF\xFF\xFF", 4);
    EXPECT_EQ(Packet('n', 50, 60, "Ford", 0x30001, -1), pinned);

    Begin(0);
    CGameArea* area = Area({});
    CAreaNoteList& list = area->m_noteList;
    const std::string whole = Packet('n', 50, 60, "Ford", 0x30001, -1);
    // Cuts start at 3 because the first three bytes name the packet, and the expected log line
    // needs that name. A new LogCapture per cut keeps the count to that frame.
    for (size_t cut = 3; cut < whole.size(); ++cut) {
        LogCapture log;
        SendFrom(1, "player1", whole.substr(0, cut));
        EXPECT_EQ(log.Count("'A','n'"), 1u) << cut;
    }
    const std::string addition = Packet('1', 50, 60, "Ford", 0x30001, -1);
    for (size_t cut = 3; cut < addition.size(); ++cut) {
        LogCapture log;
        SendFrom(1, "player1", addition.substr(0, cut));
        EXPECT_EQ(log.Count("'A','1'"), 1u) << cut;
    }
    // Three leading bytes and the eight-byte name make 11; four 32-bit values and "Ford" bring the
    // frame to 31. Where the present layout has the name's length stands the letter A, 65, hence
    // the 65 bytes in the expected line.
    std::string oldLayout = std::string("\xFF" "An" "AR0100\0\0", 11);
    for (int32_t value : {50, 60, 0x30001, -1})
        oldLayout += std::string(reinterpret_cast<const char*>(&value), 4);
    oldLayout += "Ford";
    const struct {
        const char* what;
        std::string frame;
        const char* line;
    } damaged[] = {
        {"text past the frame", datakit::MapNoteFrame('n', "AR0100", 5, 5, "Ford", 0, -1, 4000),
         "Refused packet 'A','n' of 30 bytes: its text of 4000 bytes does not fit"},
        {"nine-byte name", datakit::MapNoteFrame('n', "AR0100XYZ", 5, 5, "Ford", 0, -1),
         "Refused packet 'A','n' of 33 bytes: its area name of 9 bytes does not fit"},
        {"earlier layout", oldLayout, "Refused packet 'A','n' of 31 bytes: its area name of 65 bytes does not fit"},
        {"addition cut short", Packet('1', 5, 5, "", 0x10001, 2).substr(0, 20),
         "Refused packet 'A','1' of 20 bytes: cut short"},
    };
    for (const auto& row : damaged) {
        LogCapture log;
        SendFrom(1, "player1", row.frame);
        EXPECT_TRUE(log.Contains(row.line)) << row.what;
        EXPECT_EQ(log.Count("Refused packet 'A'"), 1u) << row.what;
    }
    EXPECT_EQ(list.GetCount(), 0);
    // Anything wrongly queued would leave with this pump, so the empty frame lists below mean that
    // nothing was announced.
    m_app->m_network.PumpMessages();
    EXPECT_TRUE(Frames(1, 2, 'A', 'a').empty());
    EXPECT_TRUE(Frames(1, 2, 'A', '2').empty());
}

TEST_F(CAreaNoteListTest, AClientAsksUnlessItAppliesTheHostsChange)
{
    Begin(1);
    // The host's settings list this machine, as after joining.
    m_game->m_multiplayerSettings.m_playerIds[1] = int32_t(m_app->m_network.GetLocalPlayerID());
    CGameArea* area = Area({{100, 100, 1, 0, 0}});
    CAreaNoteList& list = area->m_noteList;
    m_app->m_pScreenMap->SetArea(area);

    list.SetNote(list.m_areaName, 300, 300, "Mine", 0, -1);
    // Returns 1 although the note is still listed: on a client the removal is a request, sent as
    // an empty text at the note's point, and the note goes when the host answers.
    EXPECT_EQ(list.RemoveNoteById(11), 1);
    m_app->m_network.PumpMessages();
    EXPECT_EQ(list.GetCount(), 1);
    const std::vector<std::string> asked = Frames(2, 1, 'A', 'n');
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(Body(asked, 0), Packet('n', 300, 300, "Mine", 0, -1).substr(3));
    EXPECT_EQ(Body(asked, 1), Packet('n', 100, 100, "", 0, -1).substr(3));

    // The host's answer is applied here, without a further request.
    SendFrom(0, "player2", Packet('a', 300, 300, "Mine", 0, kAdded + 40));
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(Note(area, 1).m_strRef, kAdded + 40);
    EXPECT_EQ(Text(kAdded + 40), "Mine");
    SendFrom(0, "player2", Packet('a', 100, 100, "", 0, -1));
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(Frames(2, 1, 'A', 'n').size(), 2u);
    // The guard has to be down again once the host's change is applied, so that it does not cover
    // this machine's own later edits.
    EXPECT_EQ(m_app->m_messenger.m_bGuards[CGameMessenger::kGuardMapNotes], 0);

    // Hidden, a script's note is appended at once and the host is asked.
    list.HideMarkers();
    list.AddNote(2, 3, CPoint(5, 6), false);
    m_app->m_network.PumpMessages();
    EXPECT_EQ(list.GetCount(), 2);
    const std::vector<std::string> added = Frames(2, 1, 'A', '1');
    ASSERT_EQ(added.size(), 1u);
    // An addition sends the reference and no text; 0x30001 holds colour 3 and the append bit.
    EXPECT_EQ(Body(added, 0), Packet('1', 5, 6, "", 0x30001, 2).substr(3));
    SendFrom(0, "player2", Packet('2', 7, 8, "", 0x10001, 4));
    EXPECT_EQ(list.GetCount(), 3);

    // Every cut of the host's two announcements is refused with its line
    // and changes nothing here.
    for (const auto& [name, whole] : std::vector<std::pair<std::string, std::string>>{
             {"'A','a'", Packet('a', 60, 70, "Cut", 0, kAdded + 41)}, {"'A','2'", Packet('2', 9, 9, "", 0x10001, 4)}})
        for (size_t cut = 3; cut < whole.size(); ++cut) {
            LogCapture log;
            SendFrom(0, "player2", whole.substr(0, cut));
            EXPECT_EQ(log.Count(name), 1u) << name << " cut to " << cut;
        }
    EXPECT_EQ(list.GetCount(), 3);
}

TEST_F(CAreaNoteListTest, NotesSurviveASaveInListOrder)
{
    Begin();
    // No markers are built in this test, so the ids from the file stay as they are.
    CGameArea* area = Area({{100, 100, 1, 0, 2}, {10, 20, 2, 1, 0}});
    area->m_noteList.SetNote(area->m_resourceName, 500, 400, "Typed", 5u << 16, -1);
    // A record takes 52 bytes, and Marshal gets no buffer size, so the buffer must hold all three;
    // it moves the offset on to 156.
    std::vector<uint8_t> image(52 * 3);
    uint32_t offset = 0;
    area->m_noteList.Marshal(image.data(), offset);
    EXPECT_EQ(offset, 156u);

    ASSERT_TRUE(area->SaveToResourceCache());
    // Empties the area, so the notes checked below can only come from the saved file.
    area->Unload();
    CAreaFileRef file;
    file.SetResRef("AR0100");
    const void* saved = file.Demand();
    ASSERT_NE(saved, nullptr);
    ASSERT_TRUE(area->LoadFromFile(saved, file.GetDataSize(), 0));
    ASSERT_EQ(area->m_noteList.GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const CAreaFileMapNote record = area->m_noteList.GetNote(i);
        // Compares whole records byte by byte, so a field that changes anywhere between save and
        // load shows up, as does a changed order.
        EXPECT_EQ(std::memcmp(&record, image.data() + 52 * i, 52), 0) << i;
    }
    EXPECT_EQ(Note(area, 1).m_id, 77);
    EXPECT_EQ(Note(area, 2).m_x, 500);
}

} // namespace
