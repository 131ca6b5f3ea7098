// The item messages and the door, region and container messages: their
// payloads against the data-kit frame writers, what they do where they run
// on creatures built from data-kit creature files with items from data-kit
// item files, a container, a door and a region, and the one line each
// refused frame leaves.
#include "tarvon/messages/CMessageItems.h"

#include "tarvon/area/CGameContainer.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/area/CGameTrigger.h"
#include "tarvon/messages/CMessageDoors.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageFactory.h"
#include "tarvon/messages/CMessageSound.h"
#include "tarvon/rules/CItem.h"
#include "tests/support/FrameRefusals.h"

#include <cstring>
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tests/support/SessionByHand.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tools/datakit/ItemMessageWriter.h"
#include "tools/datakit/AreaObjectMessageWriter.h"
#include "tools/datakit/MessageFrameWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace message_items_test {

// The same number goes into the remote-object map, the references in the frames and the second
// session slot. A reference with another player number finds none of the fixture's objects.
constexpr uint32_t kPlayer = 2;

// Gives the payload without the three header bytes, so compare it with MessagePayload and not with
// MessageFrame. Marshal hands over an array that must be freed with delete[]; an empty string
// means the message had nothing to send.
std::string PayloadOf(CMessage& message)
{
    uint8_t* data = nullptr;
    uint32_t size = 0;
    message.Marshal(&data, &size);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    delete[] data;
    return bytes;
}

// Builds the class from the frame's third byte, the subtype, and lets it read the whole frame,
// header included. The result is 1 when accepted and 0 when refused. The subtype must be one the
// factory knows, since the message is used without a null check.
std::unique_ptr<CMessage> Receive(const std::string& frame, int32_t* result)
{
    std::unique_ptr<CMessage> message(CreateMessageOfSubtype(uint8_t(frame[2])));
    *result = message->Unmarshal(reinterpret_cast<const uint8_t*>(frame.data()), uint32_t(frame.size()));
    return message;
}

// Runs the message directly instead of through the router, so what Run posts stays in the queue
// for the test to look at. The ASSERT leaves only this helper: after a refused frame the calling
// test goes on.
void ReceiveAndRun(const std::string& frame)
{
    int32_t result = 0;
    std::unique_ptr<CMessage> message = Receive(frame, &result);
    ASSERT_EQ(result, 1) << "subtype " << int(uint8_t(frame[2]));
    message->Run();
}

// An empty slot gives an empty string, so a comparison fails with a readable message instead of
// following a null pointer.
std::string Name(const CItem* item)
{
    return item ? item->GetResRef().GetResRefStr().GetString() : "";
}

// Arrows (stacks of up to 20, droppable), a droppable item, a critical
// droppable one, a critical one that is not droppable, a bag; a party
// member (player 2's 0x30), a creature outside the party (0x31) and a
// container (0x32) in one area.
class CMessageItemsTest : public CreatureAppTest {
protected:
    void SetUp() override
    {
        CreatureAppTest::SetUp();
        // The item files must exist before the first item of that name is made. Flag 0x1 marks an
        // item critical and 0x4 droppable, so 0x1 | 0x4 is a critical item that may still be
        // dropped.
        datakit::ItemFileData arrow;
        arrow.maxStack = 20;
        arrow.flags = 0x4;
        Item("ARROW", arrow);
        Item("BOLT", arrow);
        datakit::ItemFileData drop;
        drop.flags = 0x4;
        // Comes back later as the feedback amount, which proves that the feedback names the
        // displaced item.
        drop.identifiedName = 777;
        Item("DROP", drop);
        datakit::ItemFileData critical;
        critical.flags = 0x1 | 0x4;
        Item("CRITDROP", critical);
        critical.flags = 0x1;
        Item("CRIT", critical);
        datakit::ItemFileData bag;
        bag.itemType = 36;
        bag.flags = 0x4;
        Item("BAG", bag);
        datakit::CreatureFile file = StandInFile();
        file.ea = 2;
        m_member = Build(file);
        m_other = Build(StandInFile());
        ASSERT_NE(m_member, nullptr);
        ASSERT_NE(m_other, nullptr);
        m_area = &Area(std::vector<std::string>(20, std::string(40, '.')));
        Place(*m_member, *m_area, CPoint(100, 100));
        Place(*m_other, *m_area, CPoint(300, 100));
        CAreaFileContainer record{};
        record.m_x = 200, record.m_y = 200, record.m_type = 1;
        record.m_boxLeft = 192, record.m_boxTop = 194, record.m_boxRight = 208, record.m_boxBottom = 206;
        m_chest = CGameContainer::Create(m_area, record, nullptr, 0, nullptr, 0);
        ASSERT_NE(m_chest, nullptr);
        // These two entries make m_member a party member and the leader. m_other gets none, which
        // is all that sets it outside the party.
        Game().m_characterPortraits[0] = m_member->m_id;
        Game().m_characters[0] = m_member->m_id;
        Remote(*m_member, 0x30);
        Remote(*m_other, 0x31);
        Remote(*m_chest, 0x32);
        // The door and the region are made by plain construction, so they are registered by hand
        // and given the id that the registry returned. Without that id, Remote would map their
        // references to the wrong object.
        m_door = new CGameDoor;
        m_region = new CGameTrigger;
        for (CGameObject* object : {static_cast<CGameObject*>(m_door), static_cast<CGameObject*>(m_region)}) {
            uint32_t id = 0;
            Game().m_objectRegistry.Add(&id, object, 0);
            object->m_id = int32_t(id);
        }
        Remote(*m_door, 0x33);
        Remote(*m_region, 0x34);
        // Drops whatever building and placing the objects has posted, so the tests find only their
        // own messages in the queue.
        m_app->m_router.DiscardMessages();
    }
    // The party entries still hold the member's id and are cleared before the base class takes the
    // game apart. The check on m_app covers a set-up that stopped early.
    void TearDown() override
    {
        if (m_app && m_app->m_pGame) {
            Game().m_characterPortraits[0] = -1;
            Game().m_characters[0] = -1;
        }
        CreatureAppTest::TearDown();
    }
    // Makes a reference work both ways: the two controller fields are what a sender writes, and
    // the map entry is what a receiver looks up. With only one of them set, either the payload
    // tests or the receive tests would miss the object.
    void Remote(CGameObject& object, uint32_t remote)
    {
        object.m_controllerPlayer = int32_t(kPlayer);
        object.m_controllerObjectId = int32_t(remote);
        Game().m_remoteObjects.Add(kPlayer, remote, uint32_t(object.m_id), 0);
    }
    // Needed only where frames pass through the messenger. The other tests run outside a session,
    // where an equipment message is counted as posted but does not stay in the local queue.
    void StartSession()
    {
        m_app->m_network.m_nSessionState = 1;
        SetSessionSlot(m_app->m_network, 0, 1, "player1");
        SetSessionSlot(m_app->m_network, 1, 2, "player2");
    }
    // Picks out the queued messages of one class, in queue order, without removing them. The queue
    // still owns them, so the pointers are good only until the next ProcessMessages or
    // DiscardMessages.
    template <class T>
    std::vector<T*> Queued()
    {
        std::vector<T*> out;
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION at = queue.GetHeadPosition(); at;)
            if (auto* message = dynamic_cast<T*>(static_cast<CMessage*>(queue.GetNext(at))))
                out.push_back(message);
        return out;
    }
    // The caller has to place the new item in a slot or container or keep it in a smart pointer.
    // The count becomes usage count 0, which is the stack size for arrows.
    static CItem* Named(const char* name, int count = 1, uint32_t flags = 0)
    {
        return new CItem(CResRef(name), count, 0, 0, 0, flags);
    }
    // Slots 18 to 33 are the pack, 16 in all. Only empty ones are filled, so items a test has
    // placed beforehand keep their slots.
    void Fill(CGameSprite& creature, const char* name)
    {
        for (int slot = 18; slot <= 33; ++slot)
            if (!creature.m_items[slot])
                creature.m_items[slot] = Named(name);
    }
    // The items of the area's containers other than the chest: the piles.
    std::vector<std::string> GroundItems()
    {
        std::vector<std::string> names;
        // A pile made a moment ago may still wait in the pending list, so both lists are searched.
        for (CPtrList* list : {&m_area->m_backList, &m_area->m_pendingAdd[DRAW_LIST_BACK]})
            for (POSITION at = list->GetHeadPosition(); at;) {
                CGameObject* object = nullptr;
                // The list holds object ids stored as pointers, not pointers to objects, so each
                // one has to be looked up in the registry.
                const auto id = uint32_t(reinterpret_cast<intptr_t>(list->GetNext(at)));
                if (Game().m_objectRegistry.GetShared(id, &object) != CGameObjectRegistry::kSuccess || object == m_chest
                    || object->GetObjectType() != CGameContainer::kTypeContainer)
                    continue;
                auto* pile = static_cast<CGameContainer*>(object);
                // A container can have empty slots between its items, hence the null check on each
                // index.
                for (int i = 0; i < pile->m_items.GetCount(); ++i)
                    if (pile->GetItem(i))
                        names.push_back(Name(pile->GetItem(i)));
            }
        // A pile takes an item when its message runs: those still queued
        // count as on the ground.
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION at = queue.GetHeadPosition(); at;) {
            auto* add = dynamic_cast<CMessageContainerAddItem*>(static_cast<CMessage*>(queue.GetNext(at)));
            // An item id of eight letters, such as CRITDROP, fills its field with no room for a
            // terminator, so the length is capped at 8.
            if (add != nullptr && add->m_targetId != m_chest->m_id)
                names.emplace_back(add->m_item.m_itemId, strnlen(add->m_item.m_itemId, 8));
        }
        return names;
    }
    int PackFullSounds()
    {
        // Only the three fields together identify the pack-full voice; other queued sounds are not
        // counted.
        int count = 0;
        for (CMessagePlaySound* sound : Queued<CMessagePlaySound>())
            count += sound->m_category == 40 && sound->m_showText == 1 && sound->m_flag == 0 ? 1 : 0;
        return count;
    }
    // Sets only the name and the first count. The other fields keep the block's defaults, so the
    // item arrives with no flags of its own.
    std::string AddFrame(const datakit::ObjectReference& target, const std::string& name, uint16_t count)
    {
        datakit::ItemBlockFields block;
        block.name = name;
        block.usage[0] = count;
        return datakit::MessageFrame(CMessageAddItem::kSubtype, target, datakit::ItemBlockBytes(block));
    }

    CGameSprite* m_member = nullptr;
    CGameSprite* m_other = nullptr;
    CGameContainer* m_chest = nullptr;
    CGameDoor* m_door = nullptr;
    CGameTrigger* m_region = nullptr;
    CGameArea* m_area = nullptr;
    // The numbers must agree with those passed to Remote in SetUp, or the frames name objects that
    // the map does not hold.
    const datakit::ObjectReference kMember{kPlayer, 0x30};
    const datakit::ObjectReference kOther{kPlayer, 0x31};
    const datakit::ObjectReference kChest{kPlayer, 0x32};
    const datakit::ObjectReference kDoor{kPlayer, 0x33};
    const datakit::ObjectReference kRegion{kPlayer, 0x34};
};

TEST_F(CMessageItemsTest, PayloadsMatchTheFrameWriter)
{
    // The counts 12, 3 and 4 all differ, so two of them swapped in the payload would show.
    CItem arrows(CResRef("ARROW"), 12, 3, 4, 300, 0x41);
    CMessageAddItem add(arrows, m_member->m_id, m_member->m_id);
    CMessageReplaceItem replace(arrows, CResRef("DROP"), m_member->m_id, m_member->m_id);
    CItem newKind(CResRef("CRIT"), 0, 0, 0, 0, 0);
    CMessageTransformItem transform(newKind, CResRef("DROP"), m_member->m_id, m_member->m_id);
    CMessageRemoveItem remove(35, m_member->m_id, m_member->m_id);
    CMessageUseItemCharges charges(18, 3, 1, m_member->m_id, m_member->m_id);
    CMessageMakeGlobal global(m_member->m_id, m_member->m_id);
    CMessageTakeCreatureItems take(1, m_chest->m_id, m_member->m_id);
    // 12345 is not a registered id. A missing taker is still sent, as an empty reference, whereas
    // a missing target stops the whole payload.
    CMessageTakeCreatureItems takeByNobody(1, 12345, m_member->m_id);
    datakit::ItemBlockFields block;
    block.name = "ARROW";
    block.usage[0] = 12, block.usage[1] = 3, block.usage[2] = 4;
    block.expiry = 300;
    block.flags = 0x41;
    // The sizes are worked out by hand: 8 bytes for the target, then the rest. A removal adds one
    // 16-bit slot, 8 + 2 = 10; charges add three such numbers, 8 + 6 = 14; a take adds a second
    // reference and a 32-bit kind, 8 + 8 + 4 = 20. The separate + 5 is the length of the name
    // ARROW, which is sent without padding.
    const struct {
        const char* name;
        CMessage& message;
        std::string rest;
        size_t size;
    } cases[] = {
        {"add", add, datakit::ItemBlockBytes(block), 21 + 5},
        {"replace", replace, datakit::ReplaceItemPayloadRest(block, "DROP"), 29 + 5},
        {"transform", transform, datakit::TransformItemPayloadRest("DROP", "CRIT"), 24},
        {"remove", remove, datakit::Int16Bytes({35}), 10},
        {"charges", charges, datakit::Int16Bytes({18, 3, 1}), 14},
        {"global", global, "", 8},
        {"take", take, datakit::TakeItemsPayloadRest(kChest, 1), 20},
        {"take by no registered object", takeByNobody, datakit::TakeItemsPayloadRest({}, 1), 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string payload = PayloadOf(c.message);
        EXPECT_EQ(payload, datakit::MessagePayload(kMember, c.rest));
        EXPECT_EQ(payload.size(), c.size);
    }
    // A target not in the registry gives no payload.
    CMessageRemoveItem lost(35, 12345, 12345);
    EXPECT_EQ(PayloadOf(lost).size(), 0u);

    // Received: the item and the taker come back as local objects.
    int32_t result = 0;
    auto received = Receive(datakit::MessageFrame(2, kMember, datakit::ItemBlockBytes(block)), &result);
    ASSERT_EQ(result, 1);
    // Refers into the received message, so the item has to be checked before received is assigned
    // again below.
    const CItemFileRecord& item = static_cast<CMessageAddItem*>(received.get())->m_item;
    EXPECT_EQ(std::string(item.m_itemId, 5), "ARROW");
    EXPECT_EQ(item.m_usageCount[0], 12);
    EXPECT_EQ(item.m_usageCount[2], 4);
    EXPECT_EQ(item.m_wear, 300);
    EXPECT_EQ(item.m_flags, 0x41u);
    received = Receive(datakit::MessageFrame(143, kMember, datakit::TakeItemsPayloadRest(kChest, 3)), &result);
    ASSERT_EQ(result, 1);
    // The taker travels as the chest's remote number 0x32 and comes back as its local id, in the
    // caller field.
    EXPECT_EQ(received->m_callerId, m_chest->m_id);
    EXPECT_EQ(static_cast<CMessageTakeCreatureItems*>(received.get())->m_kind, 3);
}

TEST_F(CMessageItemsTest, AddingFillsThePackMergesStacksOrDisplacesAnItem)
{
    // Arrows stack up to 20, but a merge needs a sum below that: 10 + 9 = 19 merges, while 10 + 10
    // = 20 leaves the old stack alone and puts the new one in slot 19.
    const struct {
        const char* name;
        uint16_t held, added;
        int heldAfter;
        int nextSlotAfter; // count at slot 19, 0 when empty
    } stacks[] = {
        {"the sum must stay below the maximum", 10, 10, 10, 10},
        {"merged", 10, 5, 15, 0},
        {"one below the maximum", 10, 9, 19, 0},
    };
    for (const auto& s : stacks) {
        SCOPED_TRACE(s.name);
        for (int slot = 18; slot <= 19; ++slot) {
            delete m_member->m_items[slot];
            m_member->m_items[slot] = nullptr;
        }
        m_member->m_items[18] = Named("ARROW", s.held);
        // Counts are compared as differences, since the router's total keeps growing through the
        // test.
        const uint32_t posted = m_app->m_router.GetPostedCount();
        ReceiveAndRun(AddFrame(kMember, "ARROW", s.added));
        EXPECT_EQ(m_member->m_items[18]->GetUsageCount(0), s.heldAfter);
        ASSERT_EQ(m_member->m_items[19] != nullptr, s.nextSlotAfter != 0);
        if (m_member->m_items[19]) {
            EXPECT_EQ(m_member->m_items[19]->GetUsageCount(0), s.nextSlotAfter);
        }
        // The equipment goes out (to nobody outside a session).
        EXPECT_EQ(m_app->m_router.GetPostedCount() - posted, 1u);
    }

    // A full pack: a critical item displaces the first droppable item that
    // is not critical; the displaced item lands on the ground.
    for (int slot = 18; slot <= 33; ++slot) {
        delete m_member->m_items[slot];
        m_member->m_items[slot] = nullptr;
    }
    m_member->m_items[18] = Named("CRIT");
    // The search has to pass slot 18, which is not droppable, and slot 19, which is droppable but
    // critical, before it settles on slot 20. Fill then closes the remaining gaps, so no free slot
    // is left to take the new item.
    m_member->m_items[19] = Named("CRITDROP");
    m_member->m_items[20] = Named("DROP");
    Fill(*m_member, "CRIT");
    m_app->m_router.DiscardMessages();
    const uint32_t posted = m_app->m_router.GetPostedCount();
    ReceiveAndRun(AddFrame(kMember, "CRITDROP", 1));
    EXPECT_EQ(Name(m_member->m_items[20]), "CRITDROP");
    EXPECT_EQ(Name(m_member->m_items[19]), "CRITDROP");
    EXPECT_EQ(GroundItems(), std::vector<std::string>{"DROP"});
    EXPECT_EQ(m_member->m_nLastFeedback, 48);
    EXPECT_EQ(Game().m_nLastFeedbackKind, 8);
    EXPECT_EQ(Game().m_nLastFeedbackAmount, 777);
    // The feedback sounds the pack-full voice; a party member's machine
    // sounds it once more. No equipment message on this path: all that was
    // posted stays in the local queue (the equipment would not).
    EXPECT_EQ(PackFullSounds(), 2);
    EXPECT_EQ(m_app->m_router.GetPostedCount() - posted, uint32_t(m_app->m_router.GetQueuedCount()));
    m_app->m_router.DiscardMessages();

    // Outside the party, with nothing droppable: slot 18 goes, silently.
    Fill(*m_other, "CRIT");
    // The party member's case left 8 here; -1 makes any new feedback visible.
    Game().m_nLastFeedbackKind = -1;
    ReceiveAndRun(AddFrame(kOther, "DROP", 1));
    EXPECT_EQ(Name(m_other->m_items[18]), "DROP");
    // One voice and not two: the repeat is for party members only.
    EXPECT_EQ(PackFullSounds(), 1);
    EXPECT_EQ(Game().m_nLastFeedbackKind, -1);
}

TEST_F(CMessageItemsTest, AFamiliarsItemAlsoReachesTheLeader)
{
    // The list holds ids stored as pointers. The entry makes m_other a familiar, and the test
    // takes it out again itself.
    Game().m_lstFamiliars.AddTail(reinterpret_cast<void*>(intptr_t(m_other->m_id)));
    ReceiveAndRun(AddFrame(kOther, "DROP", 1));
    Game().m_lstFamiliars.RemoveAll();
    EXPECT_EQ(Name(m_other->m_items[18]), "DROP");
    auto copies = Queued<CMessageAddItem>();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0]->m_targetId, m_member->m_id);
    // The copy names the familiar as its caller and the leader as its target. It is only posted at
    // this point; the leader's pack changes when the router runs it.
    EXPECT_EQ(copies[0]->m_callerId, m_other->m_id);
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(Name(m_member->m_items[18]), "DROP");
}

TEST_F(CMessageItemsTest, RemovingAndSpendingPostTheEquipment)
{
    m_member->m_items[35] = Named("DROP");
    // Slot 35 is both the selected weapon and the source of quick button 0, so removing its item
    // has to correct the selection and the button as well as the slot. The button's flags start at
    // 0 to make their reset to 256 visible.
    m_member->m_nSelectedWeaponSlot = 35;
    m_member->m_quickWeapons[0].m_nSlot = 35;
    m_member->m_quickWeapons[0].m_resRef = "DROP";
    m_member->m_quickWeapons[0].m_nFlags = 0;
    uint32_t posted = m_app->m_router.GetPostedCount();
    ReceiveAndRun(datakit::MessageFrame(34, kMember, datakit::Int16Bytes({35})));
    EXPECT_EQ(m_member->m_items[35], nullptr);
    // The best weapon left: none, so the fist.
    EXPECT_EQ(m_member->m_nSelectedWeaponSlot, 10);
    const CButtonData& button = m_member->m_quickWeapons[0];
    EXPECT_TRUE(button.IsEmpty());
    EXPECT_EQ(button.m_nName, -1);
    EXPECT_EQ(button.m_nFlags, 256);
    EXPECT_EQ(m_app->m_router.GetPostedCount() - posted, 1u);
    // An empty slot still posts the equipment.
    posted = m_app->m_router.GetPostedCount();
    ReceiveAndRun(datakit::MessageFrame(34, kMember, datakit::Int16Bytes({20})));
    EXPECT_EQ(m_app->m_router.GetPostedCount() - posted, 1u);

    // Charges: never below 0.
    m_member->m_items[18] = Named("ARROW", 2);
    ReceiveAndRun(datakit::MessageFrame(88, kMember, datakit::Int16Bytes({18, 3, 0})));
    // Taking 3 from a stack of 2 would give -1. The slot may end up empty or hold a count of 0;
    // both are accepted.
    EXPECT_TRUE(m_member->m_items[18] == nullptr || m_member->m_items[18]->GetUsageCount(0) == 0);
}

TEST_F(CMessageItemsTest, ReplaceAndTransform)
{
    // Carried nowhere: the new item goes into the pack.
    ReceiveAndRun(datakit::MessageFrame(99, kMember, datakit::ReplaceItemPayloadRest({"DROP", {1, 0, 0}}, "NOWHERE")));
    EXPECT_EQ(Name(m_member->m_items[18]), "DROP");
    // In a slot: replaced there, the weapon's button reset.
    m_member->m_items[36] = Named("CRIT");
    // Button 1 shows slot 36. Were it not reset, it would still describe the item that has just
    // been replaced.
    m_member->m_quickWeapons[1].m_nSlot = 36;
    ReceiveAndRun(datakit::MessageFrame(99, kMember, datakit::ReplaceItemPayloadRest({"ARROW", {4, 0, 0}}, "CRIT")));
    EXPECT_EQ(Name(m_member->m_items[36]), "ARROW");
    EXPECT_TRUE(m_member->m_quickWeapons[1].IsEmpty());

    // A transform keeps the old counts and flags, with no expiry.
    m_member->m_items[20] = new CItem(CResRef("ARROW"), 7, 8, 9, 300, 0x5);
    // Slot 36 also holds an arrow by now, so the checks look at slot 20, whose count of 7 and
    // flags of 0x5 tell its item apart. The expiry of 300 must become 0.
    ReceiveAndRun(datakit::MessageFrame(130, kMember, datakit::TransformItemPayloadRest("ARROW", "BOLT")));
    const CItemFileRecord moved = m_member->m_items[20]->GetFileRecord();
    EXPECT_EQ(std::string(moved.m_itemId, 4), "BOLT");
    EXPECT_EQ(moved.m_usageCount[0], 7);
    EXPECT_EQ(moved.m_wear, 0);
    EXPECT_EQ(moved.m_flags, 0x5u);
    // In a container it stays at its index.
    m_chest->AddItem(Named("DROP"), 0, CGameContainer::kAppendIndex, 0);
    // The arrow lies at index 1 behind another item, so a transform that removed it and appended
    // the new one at index 2 would be caught.
    m_chest->AddItem(new CItem(CResRef("ARROW"), 3, 0, 0, 0, 0x1), 0, CGameContainer::kAppendIndex, 0);
    ReceiveAndRun(datakit::MessageFrame(130, kChest, datakit::TransformItemPayloadRest("ARROW", "BOLT")));
    EXPECT_EQ(Name(m_chest->GetItem(0)), "DROP");
    EXPECT_EQ(Name(m_chest->GetItem(1)), "BOLT");
    EXPECT_EQ(m_chest->GetItem(1)->GetUsageCount(0), 3);
    EXPECT_EQ(m_chest->GetItem(1)->GetItemFlags(), 0x1u);
}

TEST_F(CMessageItemsTest, TakesMoveTheKindsSlotsButNeverTheFistOrKeptItems)
{
    // Each row lists the filled slots that a kind takes: kind 1 only the one in the pack, kind 2
    // everything that kind 1 leaves, kinds 3 and 4 parts of kind 2. Slot 10, the fist, is filled
    // in each round and stands in no row.
    const struct {
        int32_t kind;
        std::vector<int> taken;
    } kinds[] = {
        {0, {1, 9, 15, 18, 35}}, {1, {18}}, {2, {1, 9, 15, 35}}, {3, {9, 35}}, {4, {15}},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        for (int slot : {1, 9, 10, 15, 18, 35}) {
            delete m_other->m_items[slot];
            m_other->m_items[slot] = Named("DROP");
        }
        m_other->m_items[19] = Named("CRIT");             // not droppable
        m_other->m_items[20] = Named("DROP", 1, 0x8);     // kept by its own flag
        m_app->m_router.DiscardMessages();
        ReceiveAndRun(datakit::MessageFrame(143, kOther, datakit::TakeItemsPayloadRest(kMember, k.kind)));
        std::vector<int> removed;
        // Running the take moves nothing yet. It posts one removal and one addition for each item,
        // and the removals come in rising slot order, as the comparison with the row demands.
        for (CMessageRemoveItem* m : Queued<CMessageRemoveItem>()) {
            EXPECT_EQ(m->m_targetId, m_other->m_id);
            removed.push_back(m->m_slot);
        }
        EXPECT_EQ(removed, k.taken);
        for (CMessageAddItem* m : Queued<CMessageAddItem>())
            EXPECT_EQ(m->m_targetId, m_member->m_id);
        EXPECT_EQ(Queued<CMessageAddItem>().size(), k.taken.size());
        // Only now do the posted messages run and the slots really empty.
        m_app->m_router.ProcessMessages();
        for (int slot : k.taken)
            EXPECT_EQ(m_other->m_items[slot], nullptr) << slot;
        EXPECT_NE(m_other->m_items[10], nullptr);
        // Slots 10, 19 and 20 still hold the items that were not taken; they and the taker's pack
        // are cleared so that each kind starts from the same state.
        for (int slot = 0; slot < CGameSprite::kSlotCount; ++slot) {
            delete m_other->m_items[slot];
            m_other->m_items[slot] = nullptr;
        }
        for (int slot = 18; slot <= 33; ++slot) {
            delete m_member->m_items[slot];
            m_member->m_items[slot] = nullptr;
        }
    }
    // A container taker takes into its list.
    m_other->m_items[18] = Named("DROP");
    ReceiveAndRun(datakit::MessageFrame(143, kOther, datakit::TakeItemsPayloadRest(kChest, 1)));
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(m_other->m_items[18], nullptr);
    ASSERT_EQ(m_chest->CountItems(), 1);
    EXPECT_EQ(Name(m_chest->GetItem(0)), "DROP");
    // A taker this machine does not know is refused.
    int32_t result = 0;
    // 0x99 was never given to Remote. The frame is refused on arrival and never runs, although a
    // sender may write an empty reference for its taker.
    Receive(datakit::MessageFrame(143, kOther, datakit::TakeItemsPayloadRest({kPlayer, 0x99}, 1)), &result);
    EXPECT_EQ(result, 0);
}

TEST_F(CMessageItemsTest, EveryCutAndBadFieldIsRefusedWithOneLine)
{
    // These frames go through the messenger as if the peer in slot 1 had sent them, so a session
    // has to be running first.
    StartSession();
    CGameMessenger& messenger = m_app->m_messenger;
    datakit::ItemBlockFields block{"DROP", {1, 0, 0}};
    // Each frame is complete; the helper cuts it short at the various lengths. The name beside it
    // is the class name expected in the refusal line.
    const struct {
        const char* name;
        std::string frame;
    } frames[] = {
        {"CMessageAddItem", datakit::MessageFrame(2, kChest, datakit::ItemBlockBytes(block))},
        {"CMessageRemoveItem", datakit::MessageFrame(34, kChest, datakit::Int16Bytes({3}))},
        {"CMessageUseItemCharges", datakit::MessageFrame(88, kChest, datakit::Int16Bytes({3, 1, 0}))},
        {"CMessageReplaceItem", datakit::MessageFrame(99, kChest, datakit::ReplaceItemPayloadRest(block, "OLD"))},
        {"CMessageMakeGlobal", datakit::MessageFrame(126, kChest)},
        {"CMessageTransformItem", datakit::MessageFrame(130, kChest, datakit::TransformItemPayloadRest("A", "B"))},
        {"CMessageTakeCreatureItems", datakit::MessageFrame(143, kChest, datakit::TakeItemsPayloadRest(kChest, 0))},
        {"CMessageContainerAddItem", datakit::MessageFrame(12, kChest, datakit::ContainerAddItemPayloadRest(1, 0, block))},
        {"CMessageContainerItems",
         datakit::MessageFrame(13, kChest, datakit::ContainerItemsPayloadRest(5, {{0, block}, {3, block}}))},
        {"CMessageContainerStatus", datakit::MessageFrame(14, kChest, datakit::TrapStatePayloadRest(1, 2, 3))},
        {"CMessageDoorOpen", datakit::MessageFrame(18, kDoor, datakit::DoorOpenPayloadRest(kMember, 0))},
        {"CMessageDoorStatus", datakit::MessageFrame(19, kDoor, datakit::DoorStatusPayloadRest(0, 0, 1, 2))},
        {"CMessageTriggerStatus", datakit::MessageFrame(62, kRegion, datakit::TrapStatePayloadRest(1, 2, 3))},
        {"CMessageUnlock", datakit::MessageFrame(63, kRegion, datakit::Int32Bytes(4))},
    };
    for (const auto& f : frames)
        EXPECT_TRUE(EveryCutRefusedWithOneLine(messenger, 1, f.frame, f.name));

    // Nine letters, one more than an item name can hold.
    datakit::ItemBlockFields longName{"ABCDEFGHI", {1, 0, 0}};
    // Here the length is right and one field is wrong. Slots 39, 40 and -1 are out of range. The
    // last frame announces 2 records but carries 1, so the count has to be checked against the
    // bytes that are really there.
    const struct {
        std::string frame;
        std::string reason;
    } refused[] = {
        {datakit::MessageFrame(2, kMember, datakit::ItemBlockBytes(longName)), "item name length"},
        {datakit::MessageFrame(99, kMember, datakit::ReplaceItemPayloadRest(longName, "X")), "item name length"},
        {datakit::MessageFrame(34, kMember, datakit::Int16Bytes({39})), "item slot of"},
        {datakit::MessageFrame(34, kMember, datakit::Int16Bytes({-1})), "item slot of"},
        {datakit::MessageFrame(88, kMember, datakit::Int16Bytes({40, 1, 0})), "item slot of"},
        {datakit::MessageFrame(12, kChest, datakit::ContainerAddItemPayloadRest(0, 0, longName)), "item name length"},
        {datakit::MessageFrame(13, kChest, datakit::ContainerItemsPayloadRest(5, {{0, block}}, 2)),
         "container record count of 2"},
    };
    for (const auto& r : refused) {
        // A new capture for each frame, so that one line means one line from this frame.
        LogCapture log;
        EXPECT_FALSE(RunFrame(messenger, 1, r.frame));
        EXPECT_TRUE(LoggedOneLine(log, {"Refused 'C' frame", r.reason})) << r.reason;
    }
}

TEST_F(CMessageItemsTest, DoorAndContainerPayloadsMatchTheFrameWriter)
{
    m_chest->AddItem(Named("DROP", 1, 0x1), 0, CGameContainer::kAppendIndex, 0);
    // Leaves a hole: DROP at index 0, nothing at 1, and the arrows appended at 2. The payload must
    // therefore give 3 slots but only two records, numbered 0 and 2.
    m_chest->SetItem(1, nullptr);
    m_chest->AddItem(new CItem(CResRef("ARROW"), 12, 3, 4, 0, 0x1), 0, CGameContainer::kAppendIndex, 0);
    // The door's status message reads these fields when it is constructed, so they are set first.
    // 0x1 | 0x8 travels as 0x9, and the open bit is also sent as a value of its own.
    m_door->m_flags = 0x1 | 0x8;
    m_door->m_trapped = 1;
    m_door->m_trapDetected = 2;
    CItem arrow(CResRef("ARROW"), 12, 3, 4, 0, 0x1);
    CMessageContainerAddItem add(arrow, 4, 1, m_chest->m_id, m_chest->m_id);
    CMessageContainerItems items(m_chest->m_id, m_chest->m_id);
    CMessageContainerItems none(12345, 12345);
    // The constructor takes the last two numbers in the opposite order to the payload: 2, 1 here
    // is written as 1, 2. The region's status below does the same.
    CMessageContainerStatus status(0x20, 2, 1, m_chest->m_id, m_chest->m_id);
    CMessageDoorOpen open(1, m_member->m_id, m_door->m_id);
    CMessageDoorOpen openByNobody(1, 12345, m_door->m_id);
    CMessageDoorStatus doorStatus(*m_door);
    CMessageTriggerStatus regionStatus(0x100, 2, 1, m_region->m_id, m_region->m_id);
    CMessageUnlock unlock(0x40, m_door->m_id, m_door->m_id);
    const datakit::ItemBlockFields drop{"DROP", {1, 0, 0}, 0, 0x1};
    const datakit::ItemBlockFields arrows{"ARROW", {12, 3, 4}, 0, 0x1};
    // The container's list is 12 bytes, 8 for the reference and 4 for its counts, and then its
    // records. A record is 15 bytes plus the name, so DROP takes 19 and ARROW 20, 51 bytes in all.
    const struct {
        const char* name;
        CMessage& message;
        datakit::ObjectReference target;
        std::string rest;
        size_t size;
    } cases[] = {
        {"add", add, kChest, datakit::ContainerAddItemPayloadRest(4, 1, arrows), 24 + 5},
        {"items", items, kChest, datakit::ContainerItemsPayloadRest(3, {{0, drop}, {2, arrows}}), 12 + 19 + 20},
        {"status", status, kChest, datakit::TrapStatePayloadRest(0x20, 1, 2), 16},
        {"open", open, kDoor, datakit::DoorOpenPayloadRest(kMember, 1), 17},
        {"open by nobody", openByNobody, kDoor, datakit::DoorOpenPayloadRest({}, 1), 17},
        {"door status", doorStatus, kDoor, datakit::DoorStatusPayloadRest(1, 0x9, 1, 2), 17},
        {"region status", regionStatus, kRegion, datakit::TrapStatePayloadRest(0x100, 1, 2), 16},
        {"unlock", unlock, kDoor, datakit::Int32Bytes(0x40), 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string payload = PayloadOf(c.message);
        EXPECT_EQ(payload, datakit::MessagePayload(c.target, c.rest));
        EXPECT_EQ(payload.size(), c.size);
    }
    EXPECT_EQ(PayloadOf(none).size(), 0u);
    // A door that is not registered still gives its 17 bytes.
    CMessageDoorOpen lost(1, m_member->m_id, 12345);
    EXPECT_EQ(PayloadOf(lost), datakit::MessagePayload({}, datakit::DoorOpenPayloadRest(kMember, 1)));
}

TEST_F(CMessageItemsTest, DoorsAndContainersKeptAlike)
{
    // Opening an open door does nothing; an opener unknown here changes
    // nothing either.
    m_door->m_flags = CGameDoor::kOpen;
    ReceiveAndRun(datakit::MessageFrame(18, kDoor, datakit::DoorOpenPayloadRest(kMember, 1)));
    EXPECT_EQ(m_door->m_flags, CGameDoor::kOpen);
    m_door->m_flags = 0;
    // Unlike an unknown taker, an unknown opener does not refuse the frame: the message is
    // accepted, runs and leaves the door shut.
    ReceiveAndRun(datakit::MessageFrame(18, kDoor, datakit::DoorOpenPayloadRest({kPlayer, 0x99}, 1)));
    EXPECT_EQ(m_door->m_flags, 0u);
    EXPECT_TRUE(m_app->m_router.GetQueue().IsEmpty());

    // Unlocks: a container and a door tell their state, a region nothing.
    ReceiveAndRun(datakit::MessageFrame(63, kChest, datakit::Int32Bytes(0x40)));
    // The flags sent to be unlocked appear again in the status that the container posts about
    // itself.
    auto chestStatus = Queued<CMessageContainerStatus>();
    ASSERT_EQ(chestStatus.size(), 1u);
    EXPECT_EQ(chestStatus[0]->m_flags, 0x40u);
    EXPECT_EQ(chestStatus[0]->m_targetId, m_chest->m_id);
    ReceiveAndRun(datakit::MessageFrame(63, kDoor, datakit::Int32Bytes(0x8)));
    // The container's status is still queued, but the search by class passes over it.
    auto doorStatus = Queued<CMessageDoorStatus>();
    ASSERT_EQ(doorStatus.size(), 1u);
    EXPECT_EQ(doorStatus[0]->m_flags, 0x8u);
    m_app->m_router.DiscardMessages();
    // The value is kept to show that an unlock leaves a region's flags as they were, besides
    // posting nothing.
    const uint32_t regionFlags = m_region->m_flags;
    ReceiveAndRun(datakit::MessageFrame(63, kRegion, datakit::Int32Bytes(0x8)));
    EXPECT_TRUE(m_app->m_router.GetQueue().IsEmpty());
    EXPECT_EQ(m_region->m_flags, regionFlags);

    // 3 slots over 5 items: slots 3 and 4 emptied and their items queued.
    for (const char* name : {"DROP", "ARROW", "CRIT", "BAG", "CRITDROP"})
        m_chest->AddItem(Named(name), 0, CGameContainer::kAppendIndex, 0);
    // Taken before the update, because afterwards the slot no longer leads to the item. The
    // replaced item goes on a list for later deletion, so the pointer can still be searched for
    // there.
    CItem* kept = m_chest->GetItem(1);
    const datakit::ItemBlockFields arrows{"ARROW", {5, 0, 0}};
    // The frame sets the size to 3 and fills slot 0. Slot 1 is within the size but has no record,
    // so it is emptied; the record for slot 7 lies outside the size and is ignored.
    ReceiveAndRun(datakit::MessageFrame(13, kChest, datakit::ContainerItemsPayloadRest(3, {{0, arrows}, {7, arrows}})));
    EXPECT_EQ(Name(m_chest->GetItem(0)), "ARROW");
    EXPECT_EQ(m_chest->GetItem(0)->GetUsageCount(0), 5);
    EXPECT_EQ(m_chest->GetItem(1), nullptr);
    EXPECT_EQ(m_chest->GetItem(3), nullptr);
    EXPECT_EQ(m_chest->GetItem(4), nullptr);
    EXPECT_NE(Game().m_lstItemsToDelete.Find(kept), nullptr);
    // No non-empty slot: 12 bytes, and the container is emptied.
    const std::string empty = datakit::MessageFrame(13, kChest, datakit::ContainerItemsPayloadRest(0, {}));
    // 3 header bytes, 8 for the reference and 4 for the two counts.
    EXPECT_EQ(empty.size(), 3u + 12u);
    ReceiveAndRun(empty);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(m_chest->GetItem(i), nullptr) << i;

    // An empty name clears the slot (the item there has gone elsewhere).
    std::unique_ptr<CItem> moved(Named("DROP"));
    // The smart pointer keeps ownership while the container only refers to the item. Clearing the
    // slot must therefore not delete it, or it would be freed twice at the end of the test.
    m_chest->SetItem(0, moved.get());
    ReceiveAndRun(datakit::MessageFrame(12, kChest, datakit::ContainerAddItemPayloadRest(0, 0, {})));
    EXPECT_EQ(m_chest->GetItem(0), nullptr);
}

} // namespace message_items_test
