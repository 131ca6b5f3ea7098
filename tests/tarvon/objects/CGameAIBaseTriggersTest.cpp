// What scripted objects make of triggers, timers and script changes: the
// records of the objects that caused triggers, outlines switched off, the
// hourly reaction, timers running out, scripts set by level, the creature
// behind a trigger, and how each kind of scripted object saves, catches up
// and leaves its area. Doors, containers and regions come from a data-kit
// area file read through the real resource manager; "SVTRIOBJ" is game
// data written by the data-kit writer.

#include "tarvon/area/CGameContainer.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/area/CGameTrigger.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageCondition.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageScripts.h"
#include "tarvon/objects/CGameAIArea.h"
#include "tarvon/objects/CGameAIGame.h"
#include "tarvon/script/CAIScript.h"
#include "tarvon/script/CAITrigger.h"
#include "tests/tarvon/area/AreaObjectFixture.h"
#include "tools/datakit/CompiledScriptWriter.h"
#include "tools/datakit/IdsWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Passed where an action takes a point that the test has no use for, as with the timer action 61
// below.
const CPoint kNoPoint(-1, -1);

// Notes the reasons it was asked to pause the game for.
class PausingObject : public CGameAIBase {
public:
    // Replaces the base behaviour outright, so an AutoPause call on this object only leaves its
    // reason here, in call order.
    void AutoPause(uint32_t reason) override { m_pauses.push_back(reason); }
    std::vector<uint32_t> m_pauses;
};

// Sets up one area with a door, a region and a pile before each test. Helpers register further
// objects, build trigger causes and pick messages out of the router's queue.
class CGameAIBaseTriggersTest : public AreaObjectTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first. The script list and the region section are then added
        // before Start, because the door and region below are made from the records m_reader holds
        // after it.
        AreaObjectTest::SetUp();
        // Trigger 0x44 records its cause as the trigger object.
        m_files.push_back({"SVTRIOBJ.IDS", datakit::IdsWriter().Entry(0x44, "Listed").Build()});
        datakit::AreaRecord region = datakit::AreaSectionRecord(datakit::AreaSection::Regions);
        // Offsets are in hexadecimal: the name fills 32 bytes from 0x00, so the next field begins
        // at 0x20.
        region.Text(0x00, "Pit", 32).U16(0x20, 0).I16(0x22, 100).I16(0x24, 100).I16(0x26, 140).I16(0x28, 130);
        m_sections.push_back({datakit::AreaSection::Regions, {region}});
        Start({areaobjects::DoorRecord("Gate", "DOOR01", 0)});
        m_door = CGameDoor::Create(m_area, m_reader->m_doors[0], m_vertices.data(), uint32_t(m_vertices.size()));
        m_region = CGameTrigger::Create(m_area, m_reader->m_regions[0], m_vertices.data(),
                                        uint32_t(m_vertices.size()));
        // Unlike the door and the region, the pile is built straight from a rectangle and needs no
        // record in the area file.
        m_pile = CGameContainer::CreatePile(m_area, CRect(64, 24, 80, 36));
        // A fatal failure in SetUp makes googletest skip the test body, so the tests use these
        // three pointers without checking them again.
        ASSERT_NE(m_door, nullptr);
        ASSERT_NE(m_region, nullptr);
        ASSERT_NE(m_pile, nullptr);
        m_area->SortDrawLists();
        // Drops whatever the set-up has queued, so that tests looking at the queue start from an
        // empty one.
        m_app->m_router.DiscardMessages();
    }
    // Registers a new object and stores the id it was given, which causes and message targets
    // refer to. It does not place the object in the area. A failed registration is reported, but
    // the object is still returned.
    template <class T>
    T* Scripted(T* object)
    {
        uint32_t id = 0;
        EXPECT_EQ(m_game->m_objectRegistry.Add(&id, object, 0), CGameObjectRegistry::kSuccess);
        object->m_id = int32_t(id);
        return object;
    }
    // The seven leading values are fixed, so causes built here differ only in the object id passed
    // last.
    static CAIObjectType Cause(const CGameObject* object)
    {
        CAIObjectType cause(30, 2, 1, 3, 0, 1, 0, object->m_id);
        return cause;
    }
    // Looks the id up instead of touching the object, so it can also be asked after the object has
    // left and its pointer may be dead.
    bool Registered(int32_t id)
    {
        CGameObject* object = nullptr;
        return m_game->m_objectRegistry.GetShared(uint32_t(id), &object) == CGameObjectRegistry::kSuccess;
    }
    // Returns the waiting messages of one kind in queue order. They stay in the router's queue, so
    // use the result before that queue is processed or discarded.
    template <class T>
    std::vector<T*> Queued()
    {
        std::vector<T*> out;
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION at = queue.GetHeadPosition(); at;) {
            auto* message = static_cast<CMessage*>(queue.GetNext(at));
            // The list holds untyped pointers, so the subtype decides whether the cast to T may be
            // made.
            if (message->GetSubtype() == T::kSubtype)
                out.push_back(static_cast<T*>(message));
        }
        return out;
    }
    CGameDoor* m_door = nullptr;
    CGameTrigger* m_region = nullptr;
    CGameContainer* m_pile = nullptr;
};

} // namespace

// AddTrigger does the recording itself, without a script pass. A dead attacker blocks both the
// record and the attack parameter, while a fellow party member blocks only the record. The pause
// request goes out in all three attack rows.
TEST_F(CGameAIBaseTriggersTest, TriggersRecordTheirCauseAndParameter)
{
    enum CauseKind { kStranger, kDead, kPartyMember };
    // The record column is the index given to LastObject, and pauses lists the reasons expected
    // from AutoPause: 2 for trigger 0x0002, 4 for 0x0020, none for the others.
    const struct {
        const char* name;
        int16_t trigger;
        int32_t parameter;
        CauseKind cause;
        int record; // -1: none written
        int32_t attackParameter;
        std::vector<uint32_t> pauses;
    } cases[] = {
        {"attacked", 0x0002, 5, kStranger, 0, 5, {2}},
        {"attacked by the dead", 0x0002, 6, kDead, -1, 0, {2}},
        {"party members sparring", 0x0002, 7, kPartyMember, -1, 7, {2}},
        {"help called", 0x0003, 1, kStranger, 6, 0, {}},
        {"action 16", 0x0006, 1, kStranger, 1, 0, {}},
        {"talked to", 0x0007, 1, kStranger, 9, 0, {}},
        {"hit", 0x0020, 9, kStranger, 5, 9, {4}},
        {"shout heard", 0x002F, 1, kStranger, 10, 0, {}},
        {"0x97", 0x0097, 1, kStranger, 11, 0, {}},
        {"listed in SVTRIOBJ", 0x0044, 1, kStranger, 7, 0, {}},
        {"a timer", 0x0022, 1, kStranger, -1, 0, {}},
    };
    // Each row gets a new object and a new cause, so no record or pause carries over from the row
    // before.
    for (const auto& k : cases) {
        auto* object = Scripted(new PausingObject);
        CGameSprite* cause = Creature();
        if (k.cause == kDead)
            cause->m_derivedState |= CGameSprite::kStateDead;
        // Both sides must hold a portrait slot for the attack to count as one between party
        // members.
        if (k.cause == kPartyMember) {
            m_game->m_characterPortraits[0] = object->m_id;
            m_game->m_characterPortraits[1] = cause->m_id;
        }
        object->AddTrigger(CAITrigger(k.trigger, Cause(cause), k.parameter));
        for (int i = 0; i < CGameAIBase::kLastObjectRecords; ++i) {
            // A record of -1 equals no index, so every slot is then expected to hold NoObject.
            // Checking all slots also shows that a trigger writes to no second one.
            const bool written = i == k.record;
            EXPECT_EQ(object->LastObject(i).SameIdentity(written ? Cause(cause) : CAIObjectType::NoObject), true)
                << k.name << " record " << i;
        }
        EXPECT_EQ(object->m_nLastAttackParameter, k.attackParameter) << k.name;
        EXPECT_EQ(object->m_pauses, k.pauses) << k.name;
        // A new object already holds its creation trigger, so the added one is looked for at the
        // tail.
        EXPECT_EQ(object->m_pendingTriggers.GetTail()->m_flags & CAITrigger::kFlagProcessed, CAITrigger::kFlagProcessed)
            << k.name;
        // The portraits belong to the game, not to the row. Left set, they would still name this
        // row's objects in the next one.
        m_game->m_characterPortraits[0] = m_game->m_characterPortraits[1] = -1;
        object->RemoveFromArea();
    }

    // A trigger put into the list as it stands is recorded by the next
    // pass's upkeep, without switching outlines off.
    auto* late = Scripted(new PausingObject);
    // Adding to the list directly bypasses AddTrigger, so the hitter is still NoObject until
    // ProcessScripts runs.
    late->m_pendingTriggers.AddTail(new CAITrigger(0x0020, Cause(m_door), 3));
    EXPECT_TRUE(late->m_lastHitter.SameIdentity(CAIObjectType::NoObject));
    late->ProcessScripts(false);
    EXPECT_TRUE(late->m_lastHitter.SameIdentity(Cause(m_door)));
    EXPECT_EQ(late->m_nLastAttackParameter, 3);
    EXPECT_EQ(late->m_pauses, std::vector<uint32_t>{4});
    m_door->m_highlightTime = 30;
    // With bit 0x4 of the door's flags clear, AddTrigger would set the highlight time to 0 for
    // this trigger. Put into the list directly and then cleared, it leaves the 30 alone.
    m_door->m_pendingTriggers.AddTail(new CAITrigger(0x0052, 0));
    m_door->ClearTriggers();
    EXPECT_EQ(m_door->m_highlightTime, 30);
}

// The bit that keeps the outline differs by kind: 0x4 for a door, 0x8 for a container, 0x2 for a
// region. The last two rows set no bit at all, and the outline stays because that trigger does not
// concern that kind.
TEST_F(CGameAIBaseTriggersTest, OpeningAndFailedDisarmingSwitchOutlinesOffUnlessFlagged)
{
    // The rows point at the highlight and flags fields because the three kinds are reached here
    // only as CGameAIBase.
    const struct {
        const char* name;
        CGameAIBase* object;
        int16_t* highlight;
        uint32_t* flags;
        uint32_t keepBit;
        int16_t trigger;
        bool switchedOff;
    } cases[] = {
        {"door opened", m_door, &m_door->m_highlightTime, &m_door->m_flags, 0x4, 0x0052, true},
        {"door keeps it", m_door, &m_door->m_highlightTime, &m_door->m_flags, 0x4, 0x0052, false},
        {"container opened", m_pile, &m_pile->m_highlightTime, &m_pile->m_flags, 0x8, 0x0052, true},
        {"container keeps it", m_pile, &m_pile->m_highlightTime, &m_pile->m_flags, 0x8, 0x0052, false},
        {"region disarming failed", m_region, &m_region->m_highlightTime, &m_region->m_flags, 0x2, 0x004C, true},
        {"region keeps it", m_region, &m_region->m_highlightTime, &m_region->m_flags, 0x2, 0x004C, false},
        {"a door is not disarmed", m_door, &m_door->m_highlightTime, &m_door->m_flags, 0, 0x004C, false},
        {"a region is not opened", m_region, &m_region->m_highlightTime, &m_region->m_flags, 0, 0x0052, false},
    };
    // Rows share the same three objects, so each one sets highlight and flags again and does not
    // depend on the row before.
    for (const auto& k : cases) {
        *k.highlight = 30;
        *k.flags = k.switchedOff ? 0 : k.keepBit;
        k.object->AddTrigger(CAITrigger(k.trigger, 0));
        EXPECT_EQ(*k.highlight, k.switchedOff ? 0 : 30) << k.name;
    }
}

// ProcessPendingTriggers only posts the update; the reaction itself changes when the router
// delivers the message.
TEST_F(CGameAIBaseTriggersTest, TheReactionFallsBackAtTheStartOfEveryHour)
{
    CGameSprite* creature = Creature();
    creature->m_nReaction = 3;
    for (const uint32_t time : {3599u, 3600u, 3601u, 3603u, 3604u, 7200u}) {
        m_game->m_worldTime.m_gameTime = time;
        // Clearing at the start of each round leaves the message of the last time, 7200, in the
        // queue for the delivery after the loop.
        m_app->m_router.DiscardMessages();
        creature->ProcessPendingTriggers();
        const auto posted = Queued<CMessageUpdateReaction>();
        // Integer division makes the hour's start four units long: 3600 to 3603 all give 900, and
        // 900 % 900 is 0. 3599 gives 899 and 3604 gives 901, so neither posts.
        const bool hourly = time / 4 % 900 == 0;
        ASSERT_EQ(posted.size(), hourly ? 1u : 0u) << time;
        if (hourly) {
            EXPECT_EQ(posted[0]->m_value, 11);
            EXPECT_EQ(posted[0]->m_targetId, creature->m_id);
        }
    }
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(creature->m_nReaction, 11);
}

TEST_F(CGameAIBaseTriggersTest, TimersOfNoTimeExpireAtTheNextCount)
{
    auto* object = Scripted(new PausingObject);
    // Removes the creation trigger, so that the list read below holds nothing but timer expiries.
    object->ClearTriggers();
    for (const auto& [number, seconds] : {std::pair{4, 0}, std::pair{5, -3}, std::pair{6, 2}}) {
        object->SetCurrentAction(CAIAction(61, kNoPoint, number, seconds));
        // ExecuteAction works on the current action, so each timer is made current first and
        // started without going through the queue.
        object->ExecuteAction();
    }
    ASSERT_EQ(object->m_timers.GetCount(), 3);
    // One count ends timers 4 and 5, which began at 0 and -3, while timer 6 began at 2 and still
    // has time left. Each expiry raises trigger 0x22 with the timer's number as its first integer,
    // in the order the timers were started.
    object->UpdateTimers(1);
    ASSERT_EQ(object->m_timers.GetCount(), 1);
    EXPECT_EQ(object->m_timers.GetHead()->m_nId, 6);
    std::vector<int32_t> expired;
    for (POSITION at = object->m_pendingTriggers.GetHeadPosition(); at;) {
        const CAITrigger* trigger = object->m_pendingTriggers.GetNext(at);
        EXPECT_EQ(trigger->m_triggerId, 0x22);
        expired.push_back(trigger->m_int1);
    }
    EXPECT_EQ(expired, (std::vector<int32_t>{4, 5}));
}

TEST_F(CGameAIBaseTriggersTest, ScriptsAreSetByLevelAndTheOtherMachinesAreTold)
{
    // Levels 3 and 8 have no slot, and levels 4 to 7 land one slot lower, in 3 to 6. No level
    // reaches slot 7.
    const int slotOfLevel[] = {0, 1, 2, -1, 3, 4, 5, 6, -1};
    for (const bool elsewhere : {false, true}) {
        for (int level = 0; level <= 8; ++level) {
            auto* object = Scripted(new PausingObject);
            // A session together with a foreign controlling player makes the object another
            // machine's. Its script is still set here, but no message is posted.
            if (elsewhere) {
                m_app->m_network.m_nSessionState = 1;
                object->m_controllerPlayer = 77;
            }
            auto* script = new CAIScript;
            script->m_resRef = "LEVEL";
            const uint32_t posted = m_app->m_router.GetPostedCount();
            m_app->m_router.DiscardMessages();
            object->SetScript(level, script);
            for (int slot = 0; slot < CGameAIBase::kScriptSlots; ++slot)
                EXPECT_EQ(object->m_scripts[slot], slot == slotOfLevel[level] ? script : nullptr)
                    << "level " << level << " slot " << slot;
            // Levels 3 and 8 post their message too, although they fill no slot on this machine.
            EXPECT_EQ(m_app->m_router.GetPostedCount() - posted, elsewhere ? 0u : 1u) << level;
            // It runs only on the other machines: nothing waits here.
            EXPECT_EQ(m_app->m_router.GetQueuedCount(), 0) << level;
            // The session state belongs to the application, so it is reset before the next object
            // is made.
            m_app->m_network.m_nSessionState = 0;
            object->RemoveFromArea();
        }
    }
}

// The return value is 0 whether or not a creature is found, so the answer lies in the pointer
// passed in.
TEST_F(CGameAIBaseTriggersTest, TheCreatureBehindATriggerIsNoneWhileItIsStillPlain)
{
    auto* object = Scripted(new PausingObject);
    CGameSprite* creature = Creature();
    creature->m_aiObjectType = CAIObjectType::PlainObject;
    CAITrigger trigger(0x0002, 0);
    trigger.m_cause.m_instance = creature->m_id;
    // Starts out set, so that the null afterwards shows the call wrote it.
    CGameSprite* found = creature;
    EXPECT_EQ(object->GetTriggerSprite(trigger, found), 0);
    EXPECT_EQ(found, nullptr);
    creature->m_aiObjectType = CAIObjectType(30, 2, 1, 3, 0, 1, 0, creature->m_id);
    // A default cause with only the instance filled in is enough to find the creature once its own
    // type is no longer the plain one.
    trigger.m_cause = CAIObjectType();
    trigger.m_cause.m_instance = creature->m_id;
    EXPECT_EQ(object->GetTriggerSprite(trigger, found), 0);
    EXPECT_EQ(found, creature);
    // A cause that is no creature gives none.
    trigger.m_cause.m_instance = m_door->m_id;
    object->GetTriggerSprite(trigger, found);
    EXPECT_EQ(found, nullptr);
}

TEST_F(CGameAIBaseTriggersTest, EachKindSavesCatchesUpAndLeavesItsAreaAsItsKindSays)
{
    auto* plain = Scripted(new PausingObject);
    plain->AddToArea(m_area, CPoint(30, 30), 0, DRAW_LIST_FRONT);
    auto* owner = new CGameAIArea;
    owner->AddToArea(m_area, CPoint(0, 0), 0, DRAW_LIST_BACK);
    auto* game = new CGameAIGame;
    game->AddToArea(m_area, CPoint(0, 0), 0, DRAW_LIST_BACK);
    // The two owners were not registered by Scripted; they get their ids from AddToArea.
    ASSERT_NE(owner->m_id, -1);
    ASSERT_NE(game->m_id, -1);
    EXPECT_EQ(owner->GetObjectType(), 0x61);
    EXPECT_EQ(game->GetObjectType(), 0x71);
    m_area->SortDrawLists();
    const struct {
        const char* name;
        CGameAIBase* object;
        bool saves;
        uint32_t reason;
        bool catchesUp;
        bool stays;
    } cases[] = {
        {"plain object", plain, false, 0xF00378, true, false},
        {"door", m_door, true, 12345, false, false},
        {"area owner", owner, true, 0xFFFFFFFF, false, false},
        {"game owner", game, true, 0xFFFFFFFF, false, true},
    };
    for (const auto& k : cases) {
        // The preset shows who writes the reason: the door leaves 12345 alone, while both owners
        // overwrite it although they allow the save.
        uint32_t reason = 12345;
        EXPECT_EQ(k.object->CanSaveGame(reason), k.saves) << k.name;
        EXPECT_EQ(reason, k.reason) << k.name;
        // The door takes no part in the catch-up check, so its catchesUp entry is not read.
        if (k.object != m_door) {
            // 450 ticks are 30 seconds of a timer.
            k.object->m_timers.AddTail(new CGameAIBase::CTimer{40, 1});
            k.object->m_floatingTextId = 77;
            // For the plain object 40 - 30 leaves 10 seconds and the floating text is dropped. The
            // owners return 1 as well but keep their 40 seconds and the text id 77.
            EXPECT_EQ(k.object->CatchUpElapsedTime(450), 1) << k.name;
            EXPECT_EQ(k.object->m_timers.GetHead()->m_nSeconds, k.catchesUp ? 10 : 40) << k.name;
            EXPECT_EQ(k.object->m_floatingTextId, k.catchesUp ? -1 : 77) << k.name;
        }
        // The id is read first, because the object may be gone once it has left the area.
        const int32_t id = k.object->m_id;
        k.object->RemoveFromArea();
        EXPECT_EQ(Registered(id), k.stays) << k.name;
    }
    // The game owner is still registered after leaving, so it can be read here; only its link to
    // the area is cleared.
    EXPECT_EQ(game->m_area, nullptr);
}

namespace {

// One block: on the trigger (any when 0), one action with its first integer.
std::string AnswerScript(int trigger, int action, int int1)
{
    datakit::CompiledBlock block;
    // With 0 the block's trigger list stays empty, and a block without triggers answers at every
    // pass.
    if (trigger != 0) {
        datakit::CompiledTrigger condition;
        condition.id = trigger;
        block.triggers.push_back(condition);
    }
    datakit::CompiledResponse response;
    datakit::CompiledAction step;
    step.id = action;
    step.int1 = int1;
    step.int2 = -1;
    response.actions.push_back(step);
    block.responses.push_back(response);
    return datakit::CompiledScriptWriter().Block(block).Build();
}

// Kept apart from the fixture above, whose SetUp already starts the area: this test must add its
// script files and door record before it calls Start itself.
class CGameAIBaseAreaRunTest : public AreaObjectTest {};

} // namespace

TEST_F(CGameAIBaseAreaRunTest, AnOpenedDoorAndTheAreaOwnerRunTheirScriptsInTheAreaUpdate)
{
    // The door's trap script answers its opening with a wait of three
    // steps; the area script answers the owner's creation with a wait of
    // two, and "ACHIEVEM" always answers with action 1.
    m_files.push_back({"DOORTRAP.qsc", AnswerScript(0x52, 83, 3)});
    m_files.push_back({"AREASCR.qsc", AnswerScript(0x36, 83, 2)});
    m_files.push_back({"ACHIEVEM.qsc", AnswerScript(0, 1, 0)});
    datakit::AreaRecord record = areaobjects::DoorRecord("Gate", "DOOR01", 0);
    // Names the door's script inside its record. The check on slot 0 below shows that creating the
    // door loaded it.
    record.Text(0x80, "DOORTRAP", 8);
    Start({record});
    CGameDoor* door = CGameDoor::Create(m_area, m_reader->m_doors[0], m_vertices.data(), uint32_t(m_vertices.size()));
    ASSERT_NE(door, nullptr);
    ASSERT_NE(door->m_scripts[0], nullptr);
    auto* owner = new CGameAIArea;
    owner->m_scripts[6] = new CAIScript(CResRef("AREASCR"), false);
    owner->m_scripts[7] = new CAIScript(CResRef("ACHIEVEM"), false);
    owner->AddToArea(m_area, CPoint(0, 0), 0, DRAW_LIST_BACK);
    m_area->m_areaScriptId = owner->m_id;
    m_area->m_loaded = 1; // the fixture builds the area without its file
    m_area->SortDrawLists();
    // Caller and target are both the door. Delivering the message before the clock starts leaves
    // the trigger pending for the first update.
    m_app->m_router.PostMessage(new CMessageSetTrigger(CAITrigger(0x52, 0), door->m_id, door->m_id), 0);
    m_app->m_router.ProcessMessages();
    m_game->m_worldTime.m_active = 1;

    std::vector<int16_t> doorActions, ownerActions;
    std::vector<int16_t> ownerSlots;
    int waitsUninterrupted = 0;
    // Idle objects reach a script checkpoint every 16 ticks, so 48 frames cover three of them
    // whatever phase an id gives.
    for (int frame = 0; frame < 48; ++frame) {
        // The application's own loop is not running, so the test advances the count and delivers
        // each frame's messages itself.
        ++m_app->m_nUpdateCount;
        m_area->AIUpdate();
        m_app->m_router.ProcessMessages();
            // Only changes are noted. A single 83 in the list therefore means one unbroken stretch
            // of waiting, however many frames it took.
            if (doorActions.empty() || doorActions.back() != door->m_curAction.m_actionId)
            doorActions.push_back(door->m_curAction.m_actionId);
        if (door->m_curAction.m_actionId == 83 && door->m_bNoInterrupt)
            ++waitsUninterrupted;
        if (ownerActions.empty() || ownerActions.back() != owner->m_curAction.m_actionId)
            ownerActions.push_back(owner->m_curAction.m_actionId);
        if (ownerSlots.empty() || ownerSlots.back() != owner->m_nResponseScriptSlot)
            ownerSlots.push_back(owner->m_nResponseScriptSlot);
    }
    // The door's response ran once, between the two 86 actions (the first
    // runs in the tick it is queued, the wait then runs with no interrupt
    // on, and the closing 86 switches it off).
    EXPECT_EQ(std::count(doorActions.begin(), doorActions.end(), int16_t(83)), 1);
    EXPECT_GT(waitsUninterrupted, 0);
    EXPECT_EQ(door->m_curAction.m_actionId, 0);
    EXPECT_EQ(door->m_bNoInterrupt, 0);
    EXPECT_TRUE(door->m_pendingTriggers.IsEmpty());
    // The owner chose the area script's response (slot 6) once, and then
    // kept carrying out the achievement script's at its checkpoints.
    EXPECT_EQ(std::count(ownerSlots.begin(), ownerSlots.end(), int16_t(6)), 1);
    // Must hold before the next check, which starts its search at this position.
    ASSERT_NE(std::find(ownerActions.begin(), ownerActions.end(), int16_t(83)), ownerActions.end());
    // Searching from the first 83 onward means that an action 1 carried out before the wait does
    // not count.
    EXPECT_NE(std::find(std::find(ownerActions.begin(), ownerActions.end(), int16_t(83)), ownerActions.end(),
                        int16_t(1)),
              ownerActions.end());
    EXPECT_GE(owner->m_nScriptPasses, 2u);
}
