// Doors built from area records: their fields and write-back, locks and
// keys, sounds, state switches on the search map, triggers, regions and the
// pointer hit test, in a running application.

#include "tarvon/messages/CMessageVisualEffects.h"
#include "pellix/sound/CSound.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundAppWiring.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/area/CGameTrigger.h"
#include "tarvon/area/CTiledObject.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tools/datakit/TwoDAWriter.h"
#include "tarvon/ui/CGameCursor.h"
#include "tests/tarvon/area/AreaObjectFixture.h"
#include "tools/datakit/RiffWriter.h"
#include "tools/datakit/StoreFileWriter.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tarvon/area/AreaObjectEffects.h"
#include "tarvon/area/AreaSearchCells.h"
#include "pellix/base/PellixRandom.h"
#include "tarvon/game/CVasGame.h"
#include "tools/datakit/EffectFileWriter.h"
#include "tests/support/MessageBoxText.h"
#include "tests/support/LogCapture.h"
#include "tarvon/effects/CGameEffect.h"
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/screens/CScreenWorld.h"

#include <cstring>

namespace {

using areaobjects::DoorRecord;

// A closed door over the fixture's outlines and cells, its approach points
// at (10, 100) and (200, 100), keyed by "KEY01".
datakit::AreaRecord ClosedDoor(uint32_t flags, const std::string& key = "KEY01")
{
    // Offsets come in pairs of a first index and a count: open outline at 0x2C and 0x30, closed
    // outline at 0x34 and 0x32, open cells at 0x48 and 0x4C, closed cells at 0x50 and 0x4E. All
    // index the shared vertex table, so vertices 0 to 3 outline the open door, 4 to 7 the closed
    // one, 8 and 9 are the open cells and 10 and 11 the closed ones.
    datakit::AreaRecord r = DoorRecord("Door A", "DOOR01", flags);
    r.U32(0x2C, 0).U16(0x30, 4).U16(0x32, 4).U32(0x34, 4);
    // The open box is left 40, top 20, right 48, bottom 80; the next line gives the closed box,
    // 40, 70, 100, 80. The last column and row belong to the door, so the built rectangles end one
    // further, at 49 and 81 and at 101 and 81.
    r.I16(0x38, 40).I16(0x3A, 20).I16(0x3C, 48).I16(0x3E, 80);
    r.I16(0x40, 40).I16(0x42, 70).I16(0x44, 100).I16(0x46, 80);
    r.U32(0x48, 8).U16(0x4C, 2).U16(0x4E, 2).U32(0x50, 10);
    r.Text(0x78, key, 8);
    r.I16(0x90, 10).I16(0x92, 100).I16(0x94, 200).I16(0x96, 100);
    // The region is found by this name. The region test registers it in capitals, so the lookup
    // has to ignore case.
    r.Text(0x9C, "Door Region", 32);
    return r;
}

// Runs each test on a door built from a record in a started application. Files that a test needs
// are added to m_files or m_itemFiles before StartWith, which starts the application; the door is
// then driven directly and its effects are read from the message queue, the search map and its own
// fields.
class CGameDoorTest : public AreaObjectTest {
protected:
    // Also called from inside tests: the tables that need an untouched application per case call
    // TearDown and then SetUp, which puts KEY01 back among the item files each time.
    void SetUp() override
    {
        AreaObjectTest::SetUp();
        m_itemFiles.push_back({"KEY01", {}});
    }
    // For tests with a single door. A test with several records calls Start itself and then Build
    // for each index.
    void StartWith(const datakit::AreaRecord& record)
    {
        Start({record});
        m_door = Build(0);
    }
    CGameDoor* Build(uint32_t index)
    {
        // Create gets the whole vertex table with its length, because the record holds only
        // indexes into it and has to be checked against its end.
        CGameDoor* door = CGameDoor::Create(m_area, m_reader->m_doors[index], m_vertices.data(),
                                            uint32_t(m_vertices.size()));
        EXPECT_NE(door, nullptr);
        return door;
    }
    // Empties the queue of what building the door and the creatures posted, so that later counts
    // hold only what the tested call sends.
    void Discard() { m_app->m_router.DiscardMessages(); }

    // Not deleted by this class. RemoveFromArea deletes the door, so the pointer must not be used
    // after that call.
    CGameDoor* m_door = nullptr;
};

TEST_F(CGameDoorTest, BuildsFromItsRecordAndWritesTheSameRecordBack)
{
    // The record gets a value in nearly every field, so that one lost or swapped between reading
    // and writing shows up in the byte comparison below. 0x54 is 7 rather than 0 because 0 is read
    // as 20, as the second door shows.
    datakit::AreaRecord full = ClosedDoor(0x2 | 0x10 | 0x400);
    full.U16(0x54, 7).U16(0x56, 9).Text(0x58, "DOPEN", 8).Text(0x60, "DSHUT", 8).U32(0x68, 30);
    full.U16(0x6C, 40).U16(0x6E, 50).U16(0x70, 1).U16(0x72, 1).I16(0x74, 44).I16(0x76, 55);
    full.Text(0x80, "TRAPSCR", 8).U32(0x88, 33).U32(0x8C, 100).U32(0x98, 0xF00999);
    // The second door starts open (0x1) and tests the odd cases of the outlines: collinear points
    // and a list that does not fit in the table.
    datakit::AreaRecord thin = DoorRecord("Thin", "NONE", 0x1);
    thin.U32(0x2C, 12).U16(0x30, 4).U32(0x34, 17).U16(0x32, 5);  // closed outline runs past the table
    thin.U32(0x48, 16).U16(0x4C, 2);
    Start({full, thin});
    m_door = Build(0);
    CGameDoor* open = Build(1);

    EXPECT_EQ(m_door->GetObjectType(), 0x21);
    EXPECT_EQ(m_door->m_closedBox, CRect(40, 70, 101, 81));
    EXPECT_EQ(m_door->m_openBox, CRect(40, 20, 49, 81));
    // The position is the middle of the closed box's width on its bottom row: (40 + 100) / 2 = 70
    // and 80. The open reference on the next line comes from the open box in the same way: (40 +
    // 48) / 2 = 44 and 80.
    EXPECT_EQ(m_door->m_position, CPoint(70, 80));
    EXPECT_EQ(m_door->m_openReference, CPoint(44, 80));
    EXPECT_EQ(m_door->m_area, m_area);
    EXPECT_EQ(m_door->m_closedOutline.size(), 4u);
    // The record says "Door A"; the search in capitals shows that names are matched without regard
    // to case.
    EXPECT_EQ(m_area->FindScriptingName("DOOR A"), m_door);
    // Each of the two doors adds one tile state to the area.
    EXPECT_EQ(m_area->m_tileStateList.GetCount(), 2);
    // Closed: its closed cells are blocked, the open ones free.
    EXPECT_EQ(Marks(5, 2), 0x80);
    EXPECT_EQ(Marks(2, 2), 0x00);
    // Three collinear points keep two; a list past the vertex table is empty.
    EXPECT_EQ(open->m_openOutline, (std::vector<CPoint>{{10, 10}, {30, 10}, {30, 30}}));
    EXPECT_TRUE(open->m_closedOutline.empty());
    EXPECT_EQ(open->m_position, CPoint(0, 0));
    EXPECT_EQ(open->m_kept54, 20);  // 0 reads as 20
    EXPECT_EQ(Marks(9, 2), 0x80);

    CAreaFileDoor written;
    CGameDoor::CArrays arrays;
    // Marshal fills the fixed record and hands the outlines and cells back as separate arrays, so
    // that the caller can place them in the file's shared table.
    m_door->Marshal(written, arrays);
    CAreaFileDoor original = m_reader->m_doors[0];
    // Where the lists will start is not known to the door, and it writes 0 for the four first
    // indexes. They are cleared in the copy of the source record too, or the comparison would fail
    // on them alone.
    original.m_openFirst = original.m_closedFirst = original.m_openCellsFirst = original.m_closedCellsFirst = 0;
    EXPECT_EQ(std::memcmp(&written, &original, sizeof written), 0);
    ASSERT_EQ(arrays.closedCells.size(), 2u);
    // The closed cells are (5, 2) and (6, 2), in the order of the table.
    EXPECT_EQ(arrays.closedCells[1].x, 6);
    EXPECT_EQ(arrays.openOutline.size(), 4u);
    EXPECT_EQ(arrays.openOutline[2].y, 80);
}

// One row per way to open or be refused. A key carried by the party serves any opener, a creature
// outside the party may use its own, and force opens the door without unlocking it.
TEST_F(CGameDoorTest, LocksKeysAndForceDecideWhetherTheDoorOpens)
{
    enum Opener { kPartyMember, kStranger, kStrangerWithKey, kNoCreature };
    const struct {
        const char* name;
        uint32_t flags;
        const char* key;
        // Nonzero skips the lock and the key. The "forced" row therefore ends open but still
        // locked, while a door opened with a key ends unlocked.
        int32_t force;
        // Puts KEY01 in slot 20 of member 0. The member who opens is member 1, so the key is found
        // on somebody other than the opener.
        bool partyKey;
        Opener opener;
        bool opens;
        bool lockedAfter;
    } cases[] = {
        {"no key name", 0x2, "", 0, true, kPartyMember, false, true},
        {"party carries the key", 0x2, "KEY01", 0, true, kStranger, true, false},
        {"opener no creature", 0x2, "KEY01", 0, false, kNoCreature, false, true},
        {"stranger holds the key", 0x2, "KEY01", 0, false, kStrangerWithKey, true, false},
        {"stranger without it", 0x2, "KEY01", 0, false, kStranger, false, true},
        {"forced", 0x2, "", 1, false, kNoCreature, true, true},
        {"unlocked", 0x0, "", 0, false, kStranger, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp before the test body, so each round first closes the
        // application of the one before. The last one is closed by the framework.
        TearDown();
        SetUp();
        StartWith(ClosedDoor(c.flags, c.key));
        Member(0, c.partyKey ? std::vector<std::pair<int, std::string>>{{20, "KEY01"}}
                             : std::vector<std::pair<int, std::string>>{});
        CGameObject* opener = nullptr;
        if (c.opener == kPartyMember)
            opener = Member(1);
        else if (c.opener == kStranger)
            opener = Creature();
        else if (c.opener == kStrangerWithKey)
            opener = Creature({{25, "KEY01"}});
        Discard();
        m_door->SetDoorOpen(Specifier(opener), c.force);

        EXPECT_EQ(m_door->IsOpen(), c.opens);
        EXPECT_EQ(m_door->IsLocked(), c.lockedAfter);
        const auto texts = Queued<CMessageDisplayTextRefSend>();
        if (c.opens) {
            EXPECT_TRUE(texts.empty());
            // A switch that happens posts exactly one status; a refused one posts none, as checked
            // at the end of the loop.
            EXPECT_EQ(Queued<CMessageDoorStatus>().size(), 1u);
            continue;
        }
        // The line goes to the machine that controls the opener: with no
        // opener it goes nowhere.
        ASSERT_EQ(texts.size(), opener ? 1u : 0u);
        if (opener) {
            EXPECT_EQ(texts[0]->m_textRef, 0xF00511u);
            EXPECT_EQ(uint32_t(texts[0]->m_textColor), 0xBED7D7u);
            EXPECT_EQ(texts[0]->m_nameRef, -1);
            // The refusal is addressed to the opener and comes from the door, so it is shown where
            // the opener is controlled.
            EXPECT_EQ(texts[0]->m_targetId, opener->m_id);
            EXPECT_EQ(texts[0]->m_callerId, m_door->m_id);
        }
        EXPECT_FALSE(m_door->GetSound()->GetResRef().IsValid()) << "a refused door plays nothing";
        EXPECT_TRUE(Queued<CMessageDoorStatus>().empty());
        // A refused door also keeps its closed cells blocked.
        EXPECT_EQ(Marks(5, 2), 0x80);
    }
}

TEST_F(CGameDoorTest, AUsedUpKeyGoesFromTheFirstMemberInPartyOrderEvenWhenUnlocked)
{
    StartWith(ClosedDoor(0x400));
    // Member 3 is created before member 1 on purpose: the key must come from the lower place in
    // the party, not from whoever was added first. The different slots, 30 and 22, tell the two
    // keys apart.
    Member(3, {{30, "KEY01"}});
    CGameSprite* first = Member(1, {{22, "KEY01"}});
    Discard();
    // The door has 0x400 but not 0x2: it was not locked, and the key is spent all the same.
    m_door->SetDoorOpen(Specifier(first), 0);
    auto uses = Queued<CMessageUseItemCharges>();
    ASSERT_EQ(uses.size(), 1u);
    EXPECT_EQ(uses[0]->m_targetId, first->m_id);
    EXPECT_EQ(uses[0]->m_callerId, m_door->m_id);
    EXPECT_EQ(uses[0]->m_slot, 22);
    EXPECT_EQ(uses[0]->m_count, 1);
    EXPECT_EQ(uses[0]->m_flag, 0);
    // The key is used up where the message runs.
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(first->m_items[22], nullptr);

    // Closing uses up another, now the other member's.
    m_door->SetDoorOpen(Specifier(first), 0);
    uses = Queued<CMessageUseItemCharges>();
    ASSERT_EQ(uses.size(), 1u);
    EXPECT_EQ(uses[0]->m_slot, 30);
}

// A key kept in a bag opens the door, and a door that uses up its key
// takes it from the bag when no member holds one in a slot.
TEST_F(CGameDoorTest, AKeyInAPartyBagOpensTheDoorAndIsUsedUpFromThere)
{
    datakit::ItemFileData sack;
    sack.itemType = 36;
    // The item and its store file share the name SACK, and that name leads from the carried bag to
    // its contents.
    m_itemFiles.push_back({"SACK", sack});
    datakit::StoreFileData bag;
    bag.type = 5;
    datakit::StoreEntry key;
    key.item = "KEY01";
    // Two in stock, so that the count of 1 at the end shows that exactly one was taken and not the
    // whole entry.
    key.inStock = 2;
    bag.items = {key};
    m_files.push_back({"SACK.sto", datakit::StoreFile(bag)});
    StartWith(ClosedDoor(0x2 | 0x400));
    // Member 0 carries nothing and the opener is a stranger, so the only key is the one in member
    // 1's bag.
    Member(0);
    Member(1, {{22, "SACK"}});
    Discard();
    m_door->SetDoorOpen(Specifier(Creature()), 0);
    EXPECT_TRUE(m_door->IsOpen());
    EXPECT_FALSE(m_door->IsLocked());
    // The message for used charges names a slot of a creature, and this key lies in none. The
    // store's own count is lowered instead.
    EXPECT_TRUE(Queued<CMessageUseItemCharges>().empty());
    EXPECT_EQ(m_game->CountItemsInStore(CResRef("SACK"), "KEY01", 0), 1);
}

TEST_F(CGameDoorTest, SoundsFallBackToTheDefaultsAndFadeWithDistanceFromTheListener)
{
    // Each file holds 3200 bytes of silence, 0.2 seconds at 8000 samples of 16 bits on one
    // channel. Only the names matter to the test.
    for (const char* name : {"AMB_D03A", "AMB_D03B", "AMB_D04A", "AMB_D04B", "CREAK", "SLAM"})
        m_files.push_back({std::string(name) + ".wav",
                           datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 8000, 16)},
                                                   {"data", std::string(3200, '\0')}})});
    StartWith(ClosedDoor(0));
    // The program's mixer, as the application's sound start-up installs it.
    CSoundMixer* mixer = SoundGetProgramMixer();
    ASSERT_NE(mixer, nullptr);
    // Flag 0x80 chooses the other pair of default sounds; a name set on the door wins over both
    // pairs.
    const struct {
        uint32_t flags;
        const char* openName;
        const char* closeName;
        const char* expectOpen;
        const char* expectClose;
    } names[] = {
        {0x0, "", "", "AMB_D03A", "AMB_D03B"},
        {0x80, "", "", "AMB_D04A", "AMB_D04B"},
        {0x80, "CREAK", "SLAM", "CREAK", "SLAM"},
    };
    for (const auto& n : names) {
        // Replaces all flags, the open bit among them. That is harmless because every round
        // switches the door twice and so leaves it closed.
        m_door->m_flags = n.flags;
        m_door->m_openSound = n.openName;
        m_door->m_closeSound = n.closeName;
        m_door->SetDoorOpen(Specifier(nullptr), 1);
        EXPECT_EQ(m_door->GetSound()->GetResRef(), n.expectOpen);
        EXPECT_EQ(m_door->GetSound()->GetChannel(), 2);
        m_door->SetDoorOpen(Specifier(nullptr), 1);
        EXPECT_EQ(m_door->GetSound()->GetResRef(), n.expectClose);
    }
    // Closed at (70, 80): loudest at the listener, 75 at 640 pixels aside or
    // 480 below, silent at 1280.
    const struct {
        // The fall is not even: half the range costs about a quarter (99 to 75), the other half
        // the rest. Heights count a third larger, so 480 below is as far as 640 aside: 480 * 4 / 3
        // = 640.
        int dx, dy, priority;
    } distances[] = {{0, 0, 99}, {640, 0, 75}, {0, 480, 75}, {1280, 0, 0}, {-1280, 0, 0}};
    for (const auto& d : distances) {
        mixer->SetListenPosition(70 + d.dx, 80 + d.dy, 0);
        m_door->SetDoorOpen(Specifier(nullptr), 1);  // opens, plays at the closed position
        // The distance part is in the last two digits of the priority, so the remainder by 100
        // takes away whatever is added above them.
        EXPECT_EQ(m_door->GetSound()->GetPriority() % 100, d.priority) << d.dx << "," << d.dy;
        // Closing plays at the place of the open door, (44, 80), so the listener moves along to
        // keep the same distance.
        mixer->SetListenPosition(44 + d.dx, 80 + d.dy, 0);
        m_door->SetDoorOpen(Specifier(nullptr), 1);
        EXPECT_EQ(m_door->GetSound()->GetPriority() % 100, d.priority);
    }
}

// The marks leave the cells of the old state and go to those of the new one, so a path search sees
// the door where it stands.
TEST_F(CGameDoorTest, StateSwitchMovesTheCellMarksUnlessCreaturesBlockTheDoorway)
{
    const struct {
        uint32_t flags;
        // The value written to each cell depends on the flags: 0x80 without any, 0x01 with 0x200,
        // and 0x81 with 0x1000, whether or not 0x200 is set as well.
        uint8_t mark;
    } marks[] = {{0x0, 0x80}, {0x200, 0x01}, {0x1000, 0x81}, {0x1200, 0x81}};
    for (const auto& m : marks) {
        SCOPED_TRACE(m.flags);
        TearDown();
        SetUp();
        StartWith(ClosedDoor(m.flags));
        // (6, 2) is the second closed cell and (2, 3) below the second open one, so the whole of
        // each list is marked and not only its first entry.
        EXPECT_EQ(Marks(6, 2), m.mark);
        m_door->SetDoorOpen(Specifier(nullptr), 1);
        EXPECT_EQ(Marks(6, 2), 0);
        EXPECT_EQ(Marks(2, 3), m.mark);
        // The door's position changes with its state: it is now the reference point of the open
        // box.
        EXPECT_EQ(m_door->m_position, CPoint(44, 80));
        EXPECT_EQ(m_door->m_tiledObject.m_nRequestedState, CTiledObject::kStateOpen);
    }

    // A creature in the doorway keeps it open: nothing happens at all.
    TearDown();
    SetUp();
    StartWith(ClosedDoor(0x1));
    // (5, 2) is one of the cells the closed door would fill. The door starts open, as only closing
    // it runs into the creature.
    m_area->m_searchMap.AddCreature(CPoint(5, 2), 1, 1);
    Discard();
    // Force gets past locks but not past a creature in the way.
    m_door->SetDoorOpen(Specifier(nullptr), 1);
    EXPECT_TRUE(m_door->IsOpen());
    EXPECT_EQ(m_app->m_router.GetQueuedCount(), 0);
    EXPECT_FALSE(m_door->GetSound()->GetResRef().IsValid());
    // With this flag the same call closes the door although the creature is still on the cell.
    m_door->m_flags |= CGameDoor::kClosesOnCreatures;
    m_door->SetDoorOpen(Specifier(nullptr), 1);
    EXPECT_FALSE(m_door->IsOpen());
}

// Opening a trapped door raises trigger 82 and closing it 83. Without flag 0x4 the first one also
// uses up the trap.
TEST_F(CGameDoorTest, TrappedDoorsRaiseTheirTriggerAndDisarmUnlessTheTrapResets)
{
    for (uint32_t resets : {0u, 0x4u}) {
        SCOPED_TRACE(resets);
        TearDown();
        SetUp();
        StartWith(ClosedDoor(resets).U16(0x70, 1));
        CGameSprite* opener = Member(0);
        Discard();
        m_door->SetDoorOpen(Specifier(opener), 0);
        auto triggers = Queued<CMessageSetTrigger>();
        ASSERT_EQ(triggers.size(), 1u);
        EXPECT_EQ(triggers[0]->m_trigger.m_triggerId, 82);
        // The trigger carries whoever set off the trap as its cause, which lets the door's script
        // act on that creature.
        EXPECT_EQ(triggers[0]->m_trigger.m_cause.m_instance, opener->m_id);
        EXPECT_EQ(triggers[0]->m_targetId, m_door->m_id);
        // The trap is off as soon as SetDoorOpen returns, before any message has run.
        EXPECT_EQ(m_door->m_trapped, resets ? 1 : 0);
        // The first status says trapped, the second (when disarmed) not.
        EXPECT_EQ(Queued<CMessageDoorStatus>().size(), resets ? 1u : 2u);
        // The queued statuses now act on the same door. They must run in the order they were
        // posted: the first still says trapped, and only the second leaves the door disarmed.
        m_app->m_router.ProcessMessages();
        EXPECT_EQ(m_door->m_trapped, resets ? 1 : 0);
        // Its creation's trigger, then the trap's.
        ASSERT_EQ(m_door->m_pendingTriggers.GetCount(), 2);
        EXPECT_EQ(m_door->m_pendingTriggers.GetTail()->m_triggerId, 82);
        // The door is closed again. With the trap used up nothing is raised; with 0x4 it goes off
        // once more, this time as 83.
        m_door->SetDoorOpen(Specifier(opener), 0);
        triggers = Queued<CMessageSetTrigger>();
        EXPECT_EQ(triggers.size(), resets ? 1u : 0u);
        if (resets) {
            EXPECT_EQ(triggers[0]->m_trigger.m_triggerId, 83);
        }
    }
}

TEST_F(CGameDoorTest, ReceivedStatusSwitchesSilentlyAndTheRegionFollowsTheDoor)
{
    StartWith(ClosedDoor(0x2));
    // The area has no region from a file here, so one is made and registered by hand: Add gives it
    // an id, the object is told that id, and the scripting name is then tied to it.
    auto* region = new CGameTrigger;
    uint32_t id = 0;
    ASSERT_EQ(m_game->m_objectRegistry.Add(&id, region, 0), CGameObjectRegistry::kSuccess);
    region->m_id = int32_t(id);
    m_area->AddScriptingName("DOOR REGION", region->m_id);
    Discard();

    // The arguments are open, flags, trapped and detected. The lock bit is missing from the new
    // flags, so the status replaces the door's flags and does not add to them.
    m_door->SetStatus(1, 0x1 | 0x8, 0, 1);
    EXPECT_TRUE(m_door->IsOpen());
    EXPECT_EQ(m_door->m_flags, 0x9u);
    EXPECT_EQ(m_door->m_trapDetected, 1);
    EXPECT_EQ(Marks(2, 2), 0x80);
    EXPECT_EQ(Marks(5, 2), 0x00);
    // A received status must not post anything itself; it only makes this machine's door match the
    // sender's.
    EXPECT_EQ(m_app->m_router.GetQueuedCount(), 0);
    EXPECT_FALSE(m_door->GetSound()->GetResRef().IsValid());
    // The region is active while the door is open and inactive while it is closed, as the next
    // switch shows.
    EXPECT_EQ(region->m_flags & CGameTrigger::kInactive, 0u);

    // The same switch reaches other machines as a status message.
    m_door->SetDoorOpen(Specifier(nullptr), 1);
    EXPECT_NE(region->m_flags & CGameTrigger::kInactive, 0u);
    const auto status = Queued<CMessageDoorStatus>();
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0]->m_bOpen, 0);
    // Opens the door directly while the status from the closing is still in the queue. Running the
    // queue then closes it: a status applies whatever it carries, without regard to what has
    // happened since.
    m_door->SetStatus(1, 0x1, 0, 0);
    m_app->m_router.ProcessMessages();  // the older status closes it again
    EXPECT_FALSE(m_door->IsOpen());
    EXPECT_EQ(Marks(5, 2), 0x80);

    // Unknown and empty trigger names change nothing.
    region->m_flags = 0;
    for (const char* name : {"", "NO SUCH REGION"}) {
        m_door->m_triggerName = name;
        // With no region found the call does nothing. The untouched flags of the registered region
        // show that it does not fall back on another.
        m_door->SetTriggerClosedFlag(1);
        EXPECT_EQ(region->m_flags, 0u);
    }
}

TEST_F(CGameDoorTest, HighlightIsSentAndExpiresOnlyWithTheOption)
{
    StartWith(ClosedDoor(0));
    Discard();
    m_door->SetDrawPoly(400);
    ASSERT_EQ(m_door->m_highlightTime, 400);
    // With the option off the highlight stays for good; with it on each update takes one away, so
    // 400 updates use up 400.
    for (int32_t expire : {0, 1}) {
        m_game->GetOptions()->m_bExpireTrapHighlights = expire;
        m_door->m_highlightTime = 400;
        for (int i = 0; i < 400; ++i)
            m_door->AIUpdate();
        EXPECT_EQ(m_door->m_highlightTime, expire ? 0 : 400);
        m_door->m_highlightTime = 400;
        // Time that passed without updates is taken off in one step: 400 - 150 = 250.
        EXPECT_EQ(m_door->CatchUpElapsedTime(150), 1);
        EXPECT_EQ(m_door->m_highlightTime, expire ? 250 : 400);
        // More time than is left ends at 0, not below it.
        m_door->CatchUpElapsedTime(100000);
        EXPECT_EQ(m_door->m_highlightTime, expire ? 0 : 400);
    }
}

TEST_F(CGameDoorTest, NearestUsePointCountsYOneThirdLarger)
{
    StartWith(ClosedDoor(0));
    m_door->m_approachPoints[0] = CPoint(0, 0);
    m_door->m_approachPoints[1] = CPoint(100, 0);
    // 40 to the first point against 60 to the second.
    EXPECT_EQ(m_door->GetNearestUsePoint(CPoint(40, 0)), CPoint(0, 0));
    EXPECT_EQ(m_door->GetNearestUsePoint(CPoint(50, 0)), CPoint(100, 0));  // a tie goes to the second
    m_door->m_approachPoints[1] = CPoint(0, 90);
    // 60 across against 30 rows that count as 40: the row point is nearer.
    EXPECT_EQ(m_door->GetNearestUsePoint(CPoint(0, 60)), CPoint(0, 90));
    // 44 rows to the first point against 46 to the second. Both lie straight above or below, so
    // the added third changes both alike and the first stays nearer.
    EXPECT_EQ(m_door->GetNearestUsePoint(CPoint(0, 44)), CPoint(0, 0));
}

// What the pointer hits depends on the waiting button as well as on the place. In mode 0 the door
// needs a selected group; in mode 2 each button decides which doors it can be used on, so that it
// passes over the others.
TEST_F(CGameDoorTest, HitTestByModeAndPendingButton)
{
    StartWith(ClosedDoor(0));
    CGameSprite* leader = Member(0);
    // Lies in the closed box but outside the open one, which ends at x 48.
    const CPoint inside(60, 75);
    const struct {
        // Flag 0x2 is needed by buttons 12 and 20, and by 36 when no detected trap is there. 0x80
        // hides the door from the pointer unless 0x100 is set too, hence the pair 0x80 and 0x180.
        uint32_t flags;
        bool grouped;
        int16_t mode;
        uint8_t button;
        bool hit;
    } cases[] = {
        {0x0, true, 0, 255, true},    {0x0, false, 0, 255, false}, {0x2, true, 2, 12, true},
        {0x0, true, 2, 12, false},    {0x2, true, 2, 20, true},    {0x0, true, 2, 20, false},
        {0x2, true, 2, 18, false},    {0x2, true, 2, 40, false},   {0x2, true, 2, 255, false},
        {0x2, true, 2, 36, true},     {0x0, true, 2, 36, false},   {0x0, true, 2, 7, true},
        {0x0, true, 1, 255, false},   {0x80, true, 0, 255, false}, {0x180, true, 0, 255, true},
        {0x1, true, 2, 7, false},
    };
    for (const auto& c : cases) {
        m_door->m_flags = c.flags;
        m_game->m_group.RemoveAll();
        if (c.grouped)
            m_game->m_group.Add(leader->m_id);
        m_game->m_nActionMode = c.mode;
        m_game->m_nCursorNumber = c.button;
        // An open door is tested at a point in its own box, so that a miss comes from the mode and
        // not from the place.
        const CPoint at = c.flags & CGameDoor::kOpen ? CPoint(44, 50) : inside;
        EXPECT_EQ(m_door->IsOver(at), c.hit) << std::hex << c.flags << " mode " << c.mode << " button " << int(c.button);
    }
    // Trapped and detected answers button 36 as a lock does.
    m_door->m_flags = 0;
    m_game->m_group.Add(leader->m_id);
    m_game->m_nActionMode = 2;
    m_game->m_nCursorNumber = 36;
    // Both are needed together here: the door has no lock, so only the known trap makes it a
    // target.
    m_door->m_trapped = m_door->m_trapDetected = 1;
    EXPECT_TRUE(m_door->IsOver(inside));
    // Outside the outline, and the box edges.
    m_game->m_nActionMode = 0;
    // x 100 is the last column of the closed box and 101 the first outside it. The corner (40, 70)
    // on the next line still belongs to the door.
    EXPECT_FALSE(m_door->IsOver(CPoint(101, 75)));
    EXPECT_TRUE(m_door->IsOver(CPoint(40, 70)));
    // The open state only answers in mode 0, in its own box.
    m_door->m_flags = CGameDoor::kOpen;
    EXPECT_TRUE(m_door->IsOver(CPoint(44, 50)));
    EXPECT_FALSE(m_door->IsOver(inside));
}

TEST_F(CGameDoorTest, LeavingTheAreaTakesTheTileStateAlongAndDeletesTheDoor)
{
    StartWith(ClosedDoor(0));
    // The id is kept because the door no longer exists after RemoveFromArea and can only be asked
    // for through the registry.
    const int32_t id = m_door->m_id;
    m_area->SortDrawLists();
    m_door->RemoveFromArea();
    EXPECT_EQ(m_area->m_tileStateList.GetCount(), 0);
    CGameObject* object = nullptr;
    EXPECT_NE(m_game->m_objectRegistry.GetShared(uint32_t(id), &object), CGameObjectRegistry::kSuccess);
}

} // namespace

namespace {

class CGameDoorEffectTest : public CGameDoorTest {
protected:
    // A source of -1 stands for no caster. The tests hand the result to AddEffect and do not
    // delete it; only the effect passed to SummonCreature by reference is deleted by the test
    // itself.
    CGameEffect* Effect(int32_t opcode, int32_t sourceId = -1)
    {
        auto* effect = new CGameEffect(opcode, 0, 0);
        effect->m_sourceId = sourceId;
        return effect;
    }
};

// Knock is opcode 125. A difficulty of 100 marks a lock that it cannot open.
TEST_F(CGameDoorEffectTest, KnockOpensAnOrdinaryLockAndOnlySpeaksToAnUnpickableOne)
{
    const struct {
        uint32_t difficulty;
        // The door's own line for a lock that holds. Both 0 and 0xFFFFFFFF mean that it has none,
        // and the general line is shown.
        uint32_t text;
        uint32_t shown;
    } locks[] = {{100, 0, 0xF0008F}, {100, 0xFFFFFFFF, 0xF0008F}, {100, 0xF00700, 0xF00700}};
    for (const auto& l : locks) {
        SCOPED_TRACE(l.text);
        TearDown();
        SetUp();
        StartWith(ClosedDoor(0x2).U32(0x8C, l.difficulty).U32(0x98, l.text));
        Discard();
        m_door->AddEffect(Effect(125));
        const auto texts = Queued<CMessageDisplayTextRef>();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->m_textRef, l.shown);
        EXPECT_EQ(uint32_t(texts[0]->m_textColor), 0xD7C8A0u);
        EXPECT_EQ(texts[0]->m_targetId, m_door->m_id);
        // The message is sent even though the lock holds, but its flags still have 0x2 set.
        // Running it therefore leaves the door locked.
        const auto unlocks = Queued<CMessageUnlock>();
        ASSERT_EQ(unlocks.size(), 1u);
        EXPECT_EQ(unlocks[0]->m_flags, 0x2u);
        m_app->m_router.ProcessMessages();
        EXPECT_TRUE(m_door->IsLocked());
        EXPECT_FALSE(m_door->IsOpen());
    }
    TearDown();
    SetUp();
    StartWith(ClosedDoor(0x2).U32(0x8C, 60));
    Discard();
    m_door->AddEffect(Effect(125));
    // The lock is gone at once, while the opening waits in the queue until the messages run.
    EXPECT_FALSE(m_door->IsLocked());
    ASSERT_EQ(Queued<CMessageDoorOpen>().size(), 1u);
    m_app->m_router.ProcessMessages();
    EXPECT_TRUE(m_door->IsOpen());
}

// Detection needs a trapped door with flag 0x8 and a difficulty below 100: 99 is found, 100 is
// not. Text and pause are separate options, so a trap can be found without either.
TEST_F(CGameDoorEffectTest, DetectTrapsFindsOnlyDetectableTrapsWithTheChosenFeedback)
{
    const struct {
        const char* name;
        uint32_t flags;
        uint16_t difficulty;
        int32_t textLevel;
        int32_t autoPause;
        bool found;
    } cases[] = {
        {"not detectable", 0x0, 20, 0x10, 0x400, false},
        {"too hard", 0x8, 100, 0x10, 0x400, false},
        {"quiet", 0x8, 99, 0, 0, true},
        {"text only", 0x8, 20, 0x10, 0, true},
        {"pause only", 0x8, 20, 0, 0x400, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Flag 0x8 comes from the row; 0x70 sets the trap and 0x6C its detection difficulty, which
        // the effect is measured against.
        StartWith(ClosedDoor(c.flags).U16(0x70, 1).U16(0x6C, c.difficulty));
        m_app->SelectEngine(m_app->m_pScreenWorld);
        m_game->GetOptions()->m_nEffectTextLevel = c.textLevel;
        m_game->GetOptions()->m_nAutoPauseState = c.autoPause;
        CGameSprite* thief = Member(0);
        Discard();
        // The thief is the effect's source, and this is what makes him the caller of the trigger
        // checked below.
        m_door->AddEffect(Effect(150, thief->m_id));
        EXPECT_EQ(m_door->m_trapDetected, c.found ? 1 : 0);
        EXPECT_EQ(m_door->m_highlightTime, c.found ? 400 : 0);
        EXPECT_EQ(Queued<CMessageDoorStatus>().size(), c.found ? 1u : 0u);
        const auto triggers = Queued<CMessageSetTrigger>();
        ASSERT_EQ(triggers.size(), c.found ? 1u : 0u);
        if (c.found) {
            EXPECT_EQ(triggers[0]->m_trigger.m_triggerId, 84);
            EXPECT_EQ(triggers[0]->m_callerId, thief->m_id);
        }
        const auto texts = Queued<CMessageDisplayTextRef>();
        EXPECT_EQ(texts.size(), c.found && c.textLevel ? 1u : 0u);
        if (!texts.empty()) {
            EXPECT_EQ(texts[0]->m_textRef, 0xF000BEu);
        }
        // -1 means that no pause was asked for. Otherwise the screen is given the door as the
        // object that caused it.
        EXPECT_EQ(m_app->m_pScreenWorld->m_nAutoPauseObject, c.found && c.autoPause ? m_door->m_id : -1);
        if (c.found && c.autoPause) {
            EXPECT_EQ(m_app->m_pScreenWorld->m_nAutoPauseStrref, 0xF0000Bu);
        }
    }
    // Found already: another detection only lights it up again.
    m_door->m_highlightTime = 0;
    // Uses the door of the last row, "pause only", where the trap was found. The empty queue shows
    // that no second status goes out.
    Discard();
    m_door->AddEffect(Effect(150));
    EXPECT_EQ(m_door->m_highlightTime, 400);
    EXPECT_TRUE(Queued<CMessageDoorStatus>().empty());
}

// Opcode 177 reads an effect file and applies what it holds, and this may again be a 177. The
// depth is limited so that a file naming itself comes to an end.
TEST_F(CGameDoorEffectTest, EffectFilesApplyThroughTheSameOperationToABoundedDepth)
{
    datakit::EffectFileData knock;
    knock.opcode = 125;
    datakit::EffectFileData outer;
    outer.opcode = 177;
    outer.resource = "KNOCKIT";
    datakit::EffectFileData loop;
    loop.opcode = 177;
    loop.resource = "LOOPER";
    // Assigns the list and does not add to it, so these four are all of the test's loose files.
    // SHORT is a knock file cut off after 200 bytes.
    m_files = {{"KNOCKIT.eff", datakit::EffectFile(knock)},
               {"OUTER.eff", datakit::EffectFile(outer)},
               {"LOOPER.eff", datakit::EffectFile(loop)},
               {"SHORT.eff", datakit::EffectFile(knock).substr(0, 200)}};
    StartWith(ClosedDoor(0x2).U32(0x8C, 50));
    LogCapture log;
    // A cut file and an absent one both apply nothing, so the lock holds.
    for (const char* name : {"SHORT", "NOSUCH"}) {
        auto* apply = Effect(177);
        apply->m_res = name;
        m_door->AddEffect(apply);
    }
    EXPECT_TRUE(m_door->IsLocked());
    // A file naming itself is dropped once it nests too deep.
    auto* looping = Effect(177);
    looping->m_res = "LOOPER";
    m_door->AddEffect(looping);
    // One line for the whole chain: the nesting stops at the limit and does not report again on
    // the way back out.
    EXPECT_EQ(log.Count("nested deeper than 8"), 1u);
    EXPECT_TRUE(m_door->IsLocked());
    // A file that names a knock file knocks.
    auto* apply = Effect(177);
    // Two levels, OUTER to KNOCKIT to the knock itself, are well inside the limit.
    apply->m_res = "OUTER";
    m_door->AddEffect(apply);
    EXPECT_FALSE(m_door->IsLocked());
    // Parameter 1 other than 0 applies nothing.
    m_door->m_flags |= CGameDoor::kLocked;
    auto* skipped = Effect(177);
    skipped->m_res = "KNOCKIT";
    // m_effectAmount is the effect's parameter 1. KNOCKIT would open this lock with 0 here.
    skipped->m_effectAmount = 1;
    m_door->AddEffect(skipped);
    EXPECT_TRUE(m_door->IsLocked());
}

// A summoning at a door brings the creature to the open cell nearest the
// target, on the side parameter 2 gives, leaving again when the effect
// ends unless it is permanent.
TEST_F(CGameDoorEffectTest, SummoningBringsTheCreatureOnTheChosenSide)
{
    m_files.push_back({"IMP.cre", datakit::WriteCreatureFile(datakit::CreatureFile())});
    StartWith(ClosedDoor(0));
    const struct {
        int32_t param2;
        int32_t timing;
        // The allegiance expected on the creature; -1 leaves it unchecked. Parameter 5 gives 4,
        // while 0, 1 and 3 give 255.
        int ea;
        bool unsummoned;
    } cases[] = {
        {0, 0, 255, true}, {1, 0, 255, true}, {3, 1, 255, false}, {5, 0, 4, true}, {2, 0, -1, true},
    };
    m_game->m_worldTime.m_gameTime = 3000;
    std::vector<CPoint> taken;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.param2);
        // The summoning's roll is scripted so that the facing is known: 9 << 11 shifted back by 11
        // is the direction 9 expected below.
        const int rolls[] = {9 << 11};
        PellixScriptRand(rolls, 1);
        CGameEffect* effect = Effect(67);
        effect->m_res = "IMP";
        effect->m_dWFlags = c.param2;
        effect->m_durationType = c.timing;
        // An absolute time in ticks, 15 to the second: 3000 + 900 = 3900, one minute from now.
        effect->m_duration = 3000 + 15 * 60;
        effect->m_target = CPoint(130, 90);
        CGameSprite* imp = areaeffects::SummonCreature(*effect, m_area);
        delete effect;
        ASSERT_NE(imp, nullptr);
        EXPECT_EQ(imp->m_area, m_area);
        // The first takes the target's cell, each later one the nearest
        // cell left open.
        if (taken.empty()) {
            EXPECT_EQ(imp->m_position, SearchCellCentre(SearchCellOfPoint(CPoint(130, 90))));
        }
        // Creatures of earlier rows stay in the area, so each new one has to find a cell not yet
        // taken.
        for (const CPoint& other : taken)
            EXPECT_NE(imp->m_position, other);
        taken.push_back(imp->m_position);
        if (c.ea != -1) {
            EXPECT_EQ(imp->m_aiObjectType.m_ea, c.ea);
            EXPECT_EQ(imp->m_typeBytes[0], c.ea);
        }
        EXPECT_EQ(imp->m_nDirection, 9);
        // The timer is the unsummon effect itself, waiting the summoning's
        // remaining minute and then sending the creature away (param1 1:
        // with its feedback line).
        int unsummons = 0;
        for (POSITION at = imp->m_timedEffectList.GetHeadPosition(); at;) {
            const auto* timed = static_cast<const CGameEffect*>(imp->m_timedEffectList.GetNext(at));
            if (timed->m_effectId == 68) {
                ++unsummons;
                // Counted in seconds, unlike the tick in the summoning effect: (3900 - 3000) / 15
                // = 60.
                EXPECT_EQ(timed->m_duration, 60u);
                EXPECT_EQ(timed->m_durationType, CGameEffect::kTimingDelayedPermanent);
                EXPECT_EQ(timed->m_effectAmount, 1);
                EXPECT_EQ(timed->m_sourceId, -1);
            }
        }
        EXPECT_EQ(unsummons, c.unsummoned ? 1 : 0);
        // The first refresh, at 3000, starts the waiting time. The clock is then moved to 3900,
        // and only the second refresh finds it over. Moving the clock first would start the minute
        // there.
        imp->RefreshDerivedStats(0);
        m_game->m_worldTime.m_gameTime = 3000 + 15 * 60;
        imp->RefreshDerivedStats(0);
        EXPECT_EQ(imp->m_bRemoveMe != 0, c.unsummoned) << "the minute is up";
        // Sets the clock back, since every row counts its minute from 3000.
        m_game->m_worldTime.m_gameTime = 3000;
    }
    // Ends the scripted rolls, so that what follows draws ordinary ones.
    PellixScriptRand(nullptr, 0);
    // Through the door: a creature that cannot be read summons nothing.
    LogCapture log;
    CGameEffect* missing = Effect(67);
    missing->m_res = "NOSUCH";
    m_door->AddEffect(missing);
    EXPECT_TRUE(log.Contains("creature NOSUCH cannot be read"));
}

// A trap's random summoning at a door sets a batch from the table loose
// near the target while the budget lasts; each creature is hidden behind
// its summoning visual for the visual's time and hears it was summoned.
TEST_F(CGameDoorEffectTest, RandomSummoningSpendsTheBudgetOnCreaturesOfTheTable)
{
    // A creature's own experience is what a batch spends on it.
    datakit::CreatureFile goblin;
    goblin.xp = 2;
    m_files.push_back({"GOB.cre", datakit::WriteCreatureFile(goblin)});
    m_files.push_back({"NOXP.cre", datakit::WriteCreatureFile(datakit::CreatureFile())});
    datakit::TwoDAWriter table("*");
    table.Columns({"CREATURE", "VISUAL", "SECOND"});
    table.Row("0", {"GOB", "SPMONSUM", "SPOTHER"});
    datakit::TwoDAWriter worthless("*");
    worthless.Columns({"CREATURE", "VISUAL"});
    worthless.Row("0", {"NOXP", "SPPLAIN"});
    m_files.push_back({"TRAPSUM.2da", table.Build()});
    // This table is used when the effect names none, as the last row does. Its one creature has no
    // experience.
    m_files.push_back({"MONSUM01.2da", worthless.Build()});
    StartWith(ClosedDoor(0));
    m_game->m_worldTime.m_gameTime = 3000;
    m_game->m_worldTime.StartTime(); // the clock runs, as in play
    const struct {
        const char* name;
        const char* table;
        // 0 spends each creature's experience from the budget, 1 counts creatures instead: a
        // budget of 2 then makes two goblins although each is worth 2.
        uint32_t special;
        int32_t param2;
        // Checked after each creature, so the last may cost more than is left, and a budget of 0
        // still makes one.
        int32_t budget;
        size_t made;
        int ea;
    } cases[] = {
        // Budget 5 at 2 a goblin: 5, 3, 1, then spent.
        {"by worth", "TRAPSUM", 0, 0, 5, 3, 255},
        {"by count", "TRAPSUM", 1, 0, 2, 2, 255},
        {"opposed", "TRAPSUM", 0, 5, 1, 1, 4},
        {"at least one", "TRAPSUM", 0, 0, 0, 1, 255},
        // A creature worth nothing still spends one.
        {"worthless", "", 0, 0, 3, 3, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Discard();
        // Emptied for each row, because the list is counted below: only creatures with allegiance
        // 4 are entered there.
        m_game->m_lstGlobalCreatures.RemoveAll();
        CGameEffect* effect = Effect(127);
        effect->m_res = c.table;
        effect->m_special = c.special;
        effect->m_dWFlags = c.param2;
        effect->m_effectAmount = c.budget;
        // Seconds, as the trap's record gives them.
        effect->m_duration = 60;
        effect->m_target = CPoint(130, 90);
        m_door->AddEffect(effect);
        const auto summoned = Queued<CMessageSetTrigger>();
        // Each creature gets one trigger 151 with the door as its cause, so the number of triggers
        // is the number of creatures made.
        ASSERT_EQ(summoned.size(), c.made);
        for (CMessageSetTrigger* m : summoned) {
            EXPECT_EQ(m->m_trigger.m_triggerId, 151);
            EXPECT_EQ(m->m_trigger.m_cause.m_instance, m_door->m_id);
            CGameObject* object = nullptr;
            ASSERT_EQ(m_game->m_objectRegistry.GetShared(uint32_t(m->m_targetId), &object),
                      CGameObjectRegistry::kSuccess);
            auto* creature = static_cast<CGameSprite*>(object);
            EXPECT_EQ(creature->m_area, m_area);
            EXPECT_EQ(creature->m_aiObjectType.m_ea, c.ea);
            // Gathers id and duration in list order, so the comparison also checks the order in
            // which the effects were added. 271 and 215 hold ticks on the game clock (3000 + 28
            // and 3000 + 23), 68 the seconds still to wait.
            std::vector<std::pair<int32_t, uint32_t>> timed;
            for (POSITION at = creature->m_timedEffectList.GetHeadPosition(); at;) {
                const auto* e = static_cast<const CGameEffect*>(creature->m_timedEffectList.GetNext(at));
                timed.push_back({e->m_effectId, e->m_duration});
            }
            // Hidden 28 ticks with a flash after 23 for the monster visual;
            // a visual without its own times hides for none and no flash.
            const std::vector<std::pair<int32_t, uint32_t>> expected =
                *c.table ? std::vector<std::pair<int32_t, uint32_t>>{{271, 3028}, {215, 3023}, {68, 60}}
                         : std::vector<std::pair<int32_t, uint32_t>>{{271, 3000}, {68, 60}};
            EXPECT_EQ(timed, expected);
        }
        EXPECT_EQ(m_game->m_lstGlobalCreatures.GetCount(), c.ea == 4 ? int(c.made) : 0);
        const auto sounds = Queued<CMessagePlaySoundRef>();
        // One sound for the whole batch, played by the door, however many creatures came.
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0]->m_sound, CResRef("EFF_M13"));
        EXPECT_EQ(sounds[0]->m_targetId, m_door->m_id);
    }
}

// Spells cast at a door: at once by the caster (146) or the door itself
// (148) when parameter 2 asks for it, else as the caster's next action.
TEST_F(CGameDoorEffectTest, CastSpellsGoToTheCasterOrTheDoor)
{
    datakit::SpellFileData spell;
    spell.abilities.push_back({});
    spell.abilities[0].range = 0xFFFF;
    spell.abilities[0].projectile = 1;
    m_files.push_back({"SPWI101.spl", datakit::SpellFile(spell)});
    StartWith(ClosedDoor(0));
    CGameSprite* caster = Member(0);
    const struct {
        int32_t opcode;
        int32_t at;
        // The action expected in the caster's queue, or 0 when the spell is cast at once.
        int16_t action;
        bool doorCasts;
    } cases[] = {
        {146, 1, 0, false},
        {146, 0, 113, false},
        {148, 1, 0, true},
        {148, 0, 114, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opcode * 10 + c.at);
        // The caster is shared by all rows, so an action left from the row before would spoil the
        // count of 1.
        caster->ClearActions(0);
        Discard();
        CGameEffect* effect = Effect(c.opcode, caster->m_id);
        effect->m_res = "SPWI101";
        effect->m_dWFlags = c.at;
        effect->m_effectAmount = 7;
        effect->m_target = CPoint(120, 130);
        m_door->AddEffect(effect);
        // The caster's own cast arrives as a message; run it alone so that
        // what it posts stays in the queue.
        if (!c.action && !c.doorCasts) {
            const auto asked = Queued<CMessageFireSpell>();
            ASSERT_EQ(asked.size(), 1u);
            // Running the whole queue would also run the projectile message that this cast posts,
            // and there would be nothing left to check.
            asked[0]->Run();
        }
        const auto fired = Queued<CMessageFireProjectile>();
        if (c.action) {
            // Nothing is fired yet: the order reaches the caster's queue through a message and is
            // carried out later.
            EXPECT_TRUE(fired.empty());
            m_app->m_router.ProcessMessages();
            ASSERT_EQ(caster->m_actionQueue.GetCount(), 1);
            const CAIAction* action = caster->m_actionQueue.GetHead();
            EXPECT_EQ(action->m_actionId, c.action);
            EXPECT_EQ(action->m_name1, "SPWI101");
            EXPECT_EQ(action->m_int1, 7);
            // 113 aims at the door as an object, 114 at the effect's target point.
            if (c.action == 114)
                EXPECT_EQ(action->m_point, CPoint(120, 130));
            else
                EXPECT_EQ(action->m_target.m_instance, m_door->m_id);
        } else if (c.doorCasts) {
            ASSERT_EQ(fired.size(), 1u);
            EXPECT_EQ(fired[0]->m_callerId, m_door->m_id);
            // Cast by the door itself, the spell goes to a point and not to an object, hence -1.
            // The caster is not involved and gets no action.
            EXPECT_EQ(fired[0]->m_projectileTargetId, -1);
            EXPECT_EQ(fired[0]->m_targetPoint, CPoint(120, 130));
            EXPECT_EQ(caster->m_actionQueue.GetCount(), 0);
        } else {
            ASSERT_EQ(fired.size(), 1u);
            EXPECT_EQ(fired[0]->m_callerId, caster->m_id);
            EXPECT_EQ(fired[0]->m_projectileTargetId, m_door->m_id);
        }
    }
}

} // namespace

namespace {

// The second argument of DebugDump turns the output on; with 0 not even the given text is written.
TEST_F(CGameDoorTest, DebugDumpWritesTheDoorsStateToTheMessageBox)
{
    StartWith(ClosedDoor(0x2 | 0x4).U16(0x70, 1).U32(0x8C, 35).Text(0x80, "TRAPSCR", 8));
    m_app->m_pGame->m_bGameInProgress = 1;
    ClearMessageBox();
    m_door->DebugDump(CString("hello"), 0);
    EXPECT_TRUE(MessageBoxLines().empty());
    m_door->DebugDump(CString("hello"), 1);
    const std::vector<std::string> lines = MessageBoxLines();
    // Compared as a whole, so the order, the spelling and the line ends kept in two of the lines
    // all count. TRUE for the lock and for the reset come from flags 0x2 and 0x4.
    const std::vector<std::string> expected = {
        "DEBUG DUMP: CGameDoor: Name: Door A Trigger: Door Region",
        "hello",
        "Current Area: TESTAR",
        "Current Position: x=70 y=80",
        "Locked: TRUE\n",
        "Lock Difficulty: 35%\n",
        "Key Type: KEY01",
        "Trapped: TRUE",
        "Trap Detected: FALSE",
        "Reset Trap: TRUE",
        "Trap Detection Difficulty: 0%",
        "Trap Removal Difficulty: 0%",
        "Trap Script: TRAPSCR",
        "Trap Launching Point: x=0 y=0",
    };
    EXPECT_EQ(lines, expected);
}

} // namespace

namespace {

// Every machine in a session has the door, and only the one controlling it may announce a switch,
// or the others would receive it several times.
TEST_F(CGameDoorTest, InASessionOnlyTheControllingMachineSendsTheSwitch)
{
    StartWith(ClosedDoor(0));
    m_app->m_network.m_nSessionState = 1;
    const int32_t local = int32_t(m_app->m_network.GetLocalPlayerID());
    // The other machine comes first, then this one. The same call is made in both rounds and only
    // the controller differs.
    for (int32_t controller : {local + 1, local}) {
        m_door->m_controllerPlayer = controller;
        Discard();
        m_door->SetDoorOpen(Specifier(nullptr), 1);
        EXPECT_EQ(Queued<CMessageDoorStatus>().size(), controller == local ? 1u : 0u) << controller;
    }
    // The session is ended by hand so that the application closes as it was started, outside one.
    m_app->m_network.m_nSessionState = 0;
}

} // namespace


TEST_F(CGameDoorTest, ClickOrdersTheGroupToTheDoorWalkingThereWhenNobodyIsNear)
{
    StartWith(ClosedDoor(0));
    CGameSprite* leader = Member(0);
    CGameSprite* second = Member(1);
    // Both members stand far from either approach point, at 100 pixels or more from (200, 100), so
    // the group has to walk.
    leader->m_position = CPoint(300, 100);
    second->m_position = CPoint(320, 160);
    m_game->m_group.Add(leader);
    m_game->m_group.Add(second);
    // Any point other than (-1, -1), so that the reset by the click can be seen.
    m_game->m_lastOrderPoint = CPoint(5, 5);

    m_door->OnLeftClick(CPoint(60, 75));
    const auto triggers = Queued<CMessageSetTrigger>();
    ASSERT_EQ(triggers.size(), 1u);
    EXPECT_EQ(triggers[0]->m_targetId, m_door->m_id);
    EXPECT_EQ(triggers[0]->m_trigger.m_triggerId, 112);
    EXPECT_EQ(triggers[0]->m_trigger.m_cause.m_instance, leader->m_id);
    // The toggle for everybody, then the walk to the approach point nearer
    // the last member measured, (200, 100).
    const CPoint approach(200, 100);
    // The toggles are posted before the walks, yet each queue ends with the walk in front, as
    // checked below: the walk is put at the head of the queue and not after the toggle.
    EXPECT_EQ(GivenActions(), (std::vector<GivenAction>{{leader->m_id, 142, m_door->m_id, CPoint(-1, -1), -1},
                                                     {second->m_id, 142, m_door->m_id, CPoint(-1, -1), -1},
                                                     {leader->m_id, 23, 0, approach, -1},
                                                     {second->m_id, 23, 0, approach, -1}}));
    EXPECT_EQ(m_game->m_lastOrderPoint, CPoint(-1, -1));
    EXPECT_EQ(leader->m_nLastSoundCategory, 22);
    // Run by the router, each queue walks first and then toggles the door.
    m_app->m_router.ProcessMessages();
    ASSERT_EQ(leader->m_actionQueue.GetCount(), 2);
    EXPECT_EQ(leader->m_actionQueue.GetHead()->m_actionId, 23);
    EXPECT_EQ(leader->m_actionQueue.GetTail()->m_actionId, 142);

    // One member within 64 pixels of its approach point (y counted a third
    // larger): nobody walks.
    second->m_position = CPoint(250, 130);  // 2500 + 900 * 16 / 9 = 4100: too far
    leader->m_position = CPoint(200, 148);  // 48 * 48 * 16 / 9 = 4096: near
    m_door->OnLeftClick(CPoint(60, 75));
    EXPECT_EQ(GivenActions().size(), 2u);
    Discard();
    // One row further: 49 * 49 * 16 / 9 is about 4268, past the limit of 64 * 64 = 4096. Both
    // members walk again, giving two toggles and two walks.
    leader->m_position = CPoint(200, 149);
    m_door->OnLeftClick(CPoint(60, 75));
    EXPECT_EQ(GivenActions().size(), 4u);
    Discard();

    // Without a group nothing is sent; without input the click is one on
    // the ground.
    m_game->m_group.RemoveAll();
    m_door->OnLeftClick(CPoint(60, 75));
    EXPECT_EQ(m_app->m_router.GetQueuedCount(), 0);
    m_game->m_group.Add(leader);
    m_game->m_bInputAccepted = 0;
    // Clears the orders recorded so far, so that the count of 2 covers this click alone.
    m_game->m_group.m_orders.clear();
    m_door->OnLeftClick(CPoint(60, 75));
    EXPECT_TRUE(Queued<CMessageSetTrigger>().empty());
    ASSERT_EQ(m_game->m_group.m_orders.size(), 2u);  // a stop, then the move to the point
    EXPECT_EQ(m_game->m_group.m_orders[1].m_point, CPoint(60, 75));
    m_game->m_bInputAccepted = 1;
}

// A button that can act on the door gives one action aimed at it and ends the pick. One that
// cannot gives none and stays waiting, so the player can click elsewhere.
TEST_F(CGameDoorTest, ClickWithAWaitingButtonAimsItsActionAtTheDoor)
{
    StartWith(ClosedDoor(0));
    CGameSprite* leader = Member(0);
    // Button 12 needs a lock on a closed door, so 0x3, locked but open, gets nothing. Button 36
    // gives 28 for a known trap and 145 for a lock.
    const struct {
        int16_t mode;
        uint8_t button;
        uint32_t flags;
        uint16_t trap;  // trapped and detected
        int16_t action; // 0: none given
        bool ended;
    } cases[] = {
        {2, 12, 0x2, 0, 148, true}, {2, 12, 0x3, 0, 0, false}, {2, 12, 0x0, 0, 0, false},
        {2, 36, 0x0, 1, 28, true},  {2, 36, 0x2, 0, 145, true}, {2, 36, 0x0, 0, 0, false},
        {2, 18, 0x2, 0, 0, false},  {2, 40, 0x2, 0, 0, false},  {2, 255, 0x2, 0, 0, false},
        {2, 7, 0x2, 1, 0, false},   {1, 12, 0x2, 0, 0, false},
    };
    for (const auto& c : cases) {
        m_game->m_group.RemoveAll();
        m_game->m_group.Add(leader);
        m_door->m_flags = c.flags;
        m_door->m_trapped = m_door->m_trapDetected = c.trap;
        m_game->m_nActionMode = c.mode;
        m_game->m_nCursorNumber = c.button;
        // A value that is neither the old state nor 100, which the button bar holds once the pick
        // has ended.
        m_game->m_cButtonArray.m_nActiveFunction = 5;
        m_door->OnLeftClick(CPoint(60, 75));
        const auto given = GivenActions();
        if (c.action == 0) {
            EXPECT_TRUE(given.empty()) << int(c.button);
        } else {
            ASSERT_EQ(given.size(), 1u) << int(c.button);
            EXPECT_EQ(given[0].id, c.action);
            EXPECT_EQ(given[0].aimedAt, m_door->m_id);
        }
        EXPECT_EQ(m_game->m_nActionMode == 0, c.ended) << int(c.button) << " flags " << c.flags;
        EXPECT_EQ(m_game->m_cButtonArray.m_nActiveFunction == 100, c.ended) << int(c.button);
        // The door is told about the click whatever becomes of the button.
        EXPECT_EQ(Queued<CMessageSetTrigger>().size(), 1u);
        Discard();
    }
    // A multi-target button takes the door as one of its targets.
    m_game->m_nActionMode = 2;
    m_game->m_nCursorNumber = 20;
    // Two targets are wanted, so one click does not complete the pick and mode 2 stays on.
    m_game->m_nActionTargetCount = 2;
    m_door->OnLeftClick(CPoint(60, 75));
    ASSERT_EQ(m_game->m_lstActionObjects.GetCount(), 1);
    // The list holds ids stored as pointers, so the entry is turned back into a number and must
    // not be followed.
    EXPECT_EQ(int32_t(reinterpret_cast<intptr_t>(m_game->m_lstActionObjects.GetHead())), m_door->m_id);
    EXPECT_EQ(m_game->m_nActionMode, 2);
    // Ends the unfinished pick, which would otherwise last beyond the test.
    m_game->EndPick();
}

// In mode 0 a selected group sees the door's own cursor, 30 here. With a button waiting, the door
// shows that button's cursor, and 36 changes to 38 over a known trap and to 26 over a lock.
TEST_F(CGameDoorTest, PointerShowsTheDoorsCursorOrTheWaitingButtonsTarget)
{
    StartWith(ClosedDoor(0));
    m_door->m_cursor = 30;
    CGameSprite* leader = Member(0);
    CGameCursor* cursor = GameCursorGet();
    ASSERT_NE(cursor, nullptr);
    m_game->m_nCursorArgument = 3;
    const struct {
        bool grouped;
        int16_t mode;
        uint8_t button;
        uint32_t flags;
        uint16_t trap;
        int32_t cursor;
    } cases[] = {
        {true, 0, 255, 0x0, 0, 30},   {false, 0, 255, 0x0, 0, 0},  {true, 0, 255, 0x80, 0, 4},
        {true, 2, 12, 0x2, 0, 12},    {true, 2, 20, 0x0, 0, 20},   {true, 2, 36, 0x0, 1, 38},
        {true, 2, 36, 0x2, 0, 26},    {true, 2, 36, 0x0, 0, 36},   {true, 2, 18, 0x2, 0, 18},
        {true, 2, 7, 0x2, 0, 2},      {true, 3, 255, 0x0, 0, 16},  {true, 5, 255, 0x0, 0, 2},
    };
    for (const auto& c : cases) {
        m_game->m_group.RemoveAll();
        if (c.grouped)
            m_game->m_group.Add(leader);
        m_game->m_nActionMode = c.mode;
        m_game->m_nCursorNumber = c.button;
        m_door->m_flags = c.flags;
        m_door->m_trapped = m_door->m_trapDetected = c.trap;
        // Puts the shared cursor back to 2 before each row, so that no result is left over from
        // the one before.
        cursor->SetCursor(2, true, -1);
        m_door->SetCursor(0);
        EXPECT_EQ(cursor->m_nCurrentCursor, c.cursor) << c.mode << " " << int(c.button) << " " << c.flags;
    }
    // Without input the door is ground.
    m_game->m_nActionMode = 0;
    m_door->m_flags = 0;
    m_game->m_bInputAccepted = 0;
    m_door->SetCursor(0);
    EXPECT_EQ(cursor->m_nCurrentCursor, 4);
    m_game->m_bInputAccepted = 1;
    // The cursor belongs to the program and not to this door, so its greying is taken back.
    cursor->SetGreyed(false);
}

TEST_F(CGameDoorTest, AClickedDoorOpensWhenTheOrderedMemberStandsAtIt)
{
    StartWith(ClosedDoor(0));
    CGameSprite* opener = Member(0);
    CGameSprite* other = Member(1);
    // (200, 100) is the door's second approach point, so the opener is at distance 0. The other
    // member is out of reach: 80 * 80 + 60 * 60 * 16 / 9 = 12800 against 4096. One member near is
    // enough for nobody to walk.
    opener->AddToArea(m_area, CPoint(200, 100), 0, DRAW_LIST_FRONT);
    other->AddToArea(m_area, CPoint(280, 40), 0, DRAW_LIST_FRONT);
    opener->Select();
    other->Select();

    // The opener stands at an approach point: no walk, only the toggle,
    // which the creature's dispatcher runs once it is current.
    m_door->OnLeftClick(CPoint(60, 75));
    m_app->m_router.ProcessMessages();
    ASSERT_EQ(opener->m_actionQueue.GetCount(), 1);
    // A copy, because ClearActions on the next line empties the queue it comes from. It is used
    // again for every later attempt.
    const CAIAction toggle = *opener->m_actionQueue.GetHead();
    opener->ClearActions(0);
    opener->SetCurrentAction(toggle);
    EXPECT_EQ(opener->ExecuteAction(), CGameAIBase::STEP_FINISHED);
    EXPECT_TRUE(m_door->IsOpen());
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(m_door->m_bForceActionPick, 1);
    // The rest of the selection drops what it was told.
    EXPECT_TRUE(other->m_actionQueue.IsEmpty());
    EXPECT_EQ(other->m_curAction.m_actionId, 0);

    // Out of reach, not selected, or not a door: the door is left alone.
    opener->JumpToPoint(CPoint(280, 100), 0);
    opener->SetCurrentAction(toggle);
    EXPECT_EQ(opener->ExecuteAction(), CGameAIBase::STEP_FINISHED);
    EXPECT_TRUE(m_door->IsOpen());
    opener->JumpToPoint(CPoint(200, 100), 0);
    opener->Unselect();
    opener->SetCurrentAction(toggle);
    EXPECT_EQ(opener->ExecuteAction(), CGameAIBase::STEP_FINISHED);
    EXPECT_TRUE(m_door->IsOpen());
    opener->Select();
    // The same action aimed at a creature. This is the one case that fails, as the target is of
    // the wrong kind and not merely out of reach.
    opener->SetCurrentAction(CAIAction(142, CPoint(-1, -1), other->m_id, -1));
    EXPECT_EQ(opener->ExecuteAction(), CGameAIBase::STEP_FAILED);
    // With the opener near and selected the same toggle works again and closes the door, so the
    // attempts before were held back by their conditions and not by a worn-out action.
    opener->SetCurrentAction(toggle);
    EXPECT_EQ(opener->ExecuteAction(), CGameAIBase::STEP_FINISHED);
    EXPECT_FALSE(m_door->IsOpen());
}
