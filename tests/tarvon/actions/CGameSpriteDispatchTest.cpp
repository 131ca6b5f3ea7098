// The creature's own action rows through its real dispatcher: creatures
// from data-kit creature files in a running application, their messages
// taken from the router's local queue before they run.

#include "pellix/base/PellixRandom.h"
#include "tarvon/actions/CreatureActionTable.h"
#include "tarvon/actions/ObjectActionTable.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageDialogState.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageItems.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/rules/CItem.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tools/datakit/ItemFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

using datakit::CreatureFile;

namespace {

// Runs script actions by number on creatures in a running game and checks the step result, the
// changed fields and the messages posted. Step makes an action current and runs it once; a plain
// ExecuteAction after it runs a further step of the same action, which is how the waiting actions
// are followed. Action builds one without a target, At one aimed at a given creature. Messages
// stay in the router's queue until a test discards or processes them, so a change that travels by
// message does not show on the creature before that.
class CGameSpriteDispatchTest : public CreatureAppTest {
protected:
    // The script name ALDO is what the table for dialogs after the party is looked up by, so a
    // test that loads that table needs a row of this name.
    CGameSprite& Creature(uint32_t gold = 0)
    {
        CreatureFile file = StandInFile();
        file.gold = gold;
        file.scriptName = "ALDO";
        CGameSprite* sprite = Build(file);
        EXPECT_NE(sprite, nullptr);
        return *sprite;
    }
    // One step of the action, as the AI step runs it.
    static int16_t Step(CGameSprite& c, const CAIAction& action)
    {
        c.SetCurrentAction(action);
        return c.ExecuteAction();
    }
    static CAIAction Action(int16_t id, int32_t int1 = 0, int32_t int2 = 0)
    {
        CAIAction action(id, CAIObjectType::NoObject, int1, int2, 0);
        return action;
    }
    static CAIAction At(int16_t id, const CGameObject& target, int32_t int1 = 0)
    {
        CAIAction action(id, CAIObjectType::AnyObject, int1, 0, 0);
        // The type alone would match any object; the instance id pins the target to this one
        // creature.
        action.m_target.m_instance = target.m_id;
        return action;
    }
    // The messages waiting in the router, of one kind.
    template <class T>
    std::vector<T*> Posted() const
    {
        // The queue is only read here. The pointers refer to messages still waiting in it, so they
        // are for use before the next Discard or ProcessMessages.
        std::vector<T*> found;
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION p = queue.GetHeadPosition(); p;)
            if (auto* message = dynamic_cast<T*>(static_cast<CMessage*>(queue.GetNext(p))))
                found.push_back(message);
        return found;
    }
    void Discard() { m_app->m_router.DiscardMessages(); }
    // Eight by three open cells of 16 by 12 units. The farthest position used, (100, 30), is
    // column 6 and row 2, still inside.
    CGameArea& Ground() { return Area({"........", "........", "........"}); }
};

} // namespace

TEST_F(CGameSpriteDispatchTest, OneTableOfTheCreaturesOwnIdsAndEveryOtherIdToTheSharedDispatcher)
{
    // The ids the creature knows, independent of the table's own listing.
    const std::set<int> own = {
        0,   1,   3,   5,   6,   8,   9,   10,  11,  12,  13,  14,  15,  17,  18,  19,  20,  21,  22,  23,  24,  25,
        27,  28,  29,  31,  33,  34,  36,  38,  39,  40,  47,  48,  69,  84,  85,  86,  87,  88,  89,  90,  91,  92,
        93,  94,  95,  96,  97,  98,  99,  100, 101, 102, 103, 104, 105, 107, 108, 110, 111, 112, 119, 124, 127, 128,
        129, 130, 134, 135, 137, 138, 139, 142, 145, 146, 147, 148, 149, 150, 152, 166, 168, 174, 175, 176, 179, 180,
        182, 184, 191, 192, 194, 198, 200, 206, 207, 208, 215, 219, 221, 222, 223, 224, 225, 229, 239, 242, 243, 257,
        258, 260, 265, 266, 267, 270, 274, 276, 277, 279, 280, 281, 282, 283, 284, 285, 288, 289, 290, 293, 294, 296,
        297, 322, 324, 334, 336, 339, 345, 350, 354, 355, 356, 358, 382, 383, 386, 389, 409, 410, 411, 470, 471};
    // A set silently drops duplicates, so the count catches an id typed twice or lost when the
    // list is edited.
    ASSERT_EQ(own.size(), 153u);
    // Checks both directions for every id from -5 to 479: a listed id must have a row and any
    // other must have none, negative ids included.
    for (int id = -5; id < 480; ++id)
        EXPECT_EQ(CreatureActionTable::Find(int16_t(id)) != nullptr, own.count(id) == 1) << id;
    // Targets: talking to a creature, walking to any scripted object.
    EXPECT_EQ(CreatureActionTable::Find(8)->m_target, CreatureActionTable::kCreature);
    EXPECT_EQ(CreatureActionTable::Find(22)->m_target, CreatureActionTable::kAnyScripted);
    EXPECT_EQ(CreatureActionTable::Find(23)->m_target, CreatureActionTable::kNone);

    // An id the creature hands on gets the shared result unchanged: a wait
    // keeps going, a variable is set, an unknown id fails logged.
    CGameSprite& c = Creature();
    LogCapture log;
    CAIAction wait = Action(63, 2);
    EXPECT_EQ(Step(c, wait), CGameAIBase::STEP_INTERRUPTIBLE);
    EXPECT_EQ(c.m_nLastActionResult, CGameAIBase::STEP_INTERRUPTIBLE);
    // The name starts with its scope: LOCALS selects the creature's own variables and the rest,
    // SEEN, is the key under which 7 is found below.
    CAIAction set(30, CAIObjectType::NoObject, CString("LOCALSSEEN"));
    set.m_int1 = 7;
    EXPECT_EQ(Step(c, set), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(c.m_pLocalVariables->Find(CString("SEEN"))->m_intValue, 7);
    EXPECT_EQ(Step(c, Action(476)), CGameAIBase::STEP_FAILED);
    EXPECT_EQ(log.Count("Error: Action number: 476 not implemented"), 1u);
    EXPECT_EQ(c.m_bExecutingAction, 0);
    // Ids both know run the creature's row: 86 switches the creature's
    // scripts off instead of setting the shared no-interrupt flag.
    c.m_bNoInterrupt = 0;
    // The argument works the opposite way to the flag: 0 sets the no-scripts flag and 1 clears it
    // again.
    EXPECT_EQ(Step(c, Action(86, 0)), CGameAIBase::STEP_FINISHED);
    EXPECT_NE(c.m_creatureFlags & CGameSprite::kFlagNoScripts, 0u);
    EXPECT_EQ(c.m_bNoInterrupt, 0);
    EXPECT_EQ(Step(c, Action(86, 1)), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(c.m_creatureFlags & CGameSprite::kFlagNoScripts, 0u);
    // 0 counts an idle step where the shared row idles.
    c.SetCurrentAction(Action(5));
    c.m_nIdleSteps = 0;
    // The action is written straight into m_curAction, without SetCurrentAction, so the one idle
    // step counted below can only come from ExecuteAction.
    c.m_curAction = Action(0);
    EXPECT_EQ(c.ExecuteAction(), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(c.m_nIdleSteps, 1);
    EXPECT_EQ(Step(c, Action(1)), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Step(c, Action(36)), CGameAIBase::STEP_FINISHED);
}

TEST_F(CGameSpriteDispatchTest, TakingTheNextActionWithAnEmptyQueueRunsAnIdleStep)
{
    CGameSprite& c = Creature();
    // With the queue empty, action 178 finds nothing to take, and the creature must end on action
    // 0 with the step finished rather than failed.
    c.ClearAllActions();
    c.m_nIdleSteps = 5;
    c.m_curAction = Action(178);
    EXPECT_EQ(c.ExecuteAction(), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(c.m_curAction.m_actionId, 0);
    // Idle time goes on counting: one idle step more.
    EXPECT_EQ(c.m_nIdleSteps, 6);
    EXPECT_EQ(c.m_nLastActionResult, CGameAIBase::STEP_FINISHED);
}

TEST_F(CGameSpriteDispatchTest, TargetsAreResolvedAndReportedAndSomeRowsNeedOne)
{
    CGameArea& area = Ground();
    CGameSprite& c = Creature();
    CGameSprite& other = Creature();
    Place(c, area, CPoint(24, 18));
    Place(other, area, CPoint(100, 30));
    LogCapture log;
    // Talking and jumping to nobody fail before their handler.
    for (int16_t id : {int16_t(8), int16_t(265), int16_t(358)}) {
        EXPECT_EQ(Step(c, Action(id)), CGameAIBase::STEP_FAILED) << id;
        // An unknown id fails as well, but logs this line. Its absence shows that the row was
        // found and that the missing target stopped it.
        EXPECT_EQ(log.Count("Error: Action number: " + std::to_string(id) + " not implemented"), 0u) << id;
    }
    EXPECT_EQ(c.m_position, CPoint(24, 18));
    // Found, the jump lands beside the object.
    EXPECT_EQ(Step(c, At(358, other)), CGameAIBase::STEP_FINISHED);
    // The creatures start 100 - 24 = 76 apart in x, so a distance of at most 48, three cells,
    // proves that the jump took place.
    EXPECT_LE(std::abs(c.m_position.x - other.m_position.x), 48);
    // 5 holds the creature on its target, which it reports.
    c.m_currentTargetId = -1;
    EXPECT_EQ(Step(c, At(5, other)), CGameAIBase::STEP_BUSY);
    EXPECT_EQ(c.m_currentTargetId, other.m_id);
    EXPECT_EQ(Step(c, At(20, other)), CGameAIBase::STEP_FINISHED);
}

TEST_F(CGameSpriteDispatchTest, InlineRowsSetTheCreaturesFields)
{
    CGameSprite& c = Creature(100);
    c.m_derivedStats.m_gold = 100;
    // The pointer to a member lets a single loop check a different field of the creature for each
    // row.
    struct Case {
        const char* what;
        int16_t id;
        int32_t int1, int2;
        int32_t CGameSprite::*field;
        int32_t expected;
    };
    // The rows run in order on one creature and build on each other: 9 is cut to 5, then -10
    // lowers that to the floor of 1, and +2 raises it to 3. Moving a morale row changes what the
    // next must expect. The timer counts 15 steps to the second, so 4 seconds give 60.
    const Case cases[] = {
        {"morale set above the range", 221, 9, 0, &CGameSprite::m_nMoraleLevel, 5},
        {"morale lowered below it", 222, -10, 0, &CGameSprite::m_nMoraleLevel, 1},
        {"morale raised", 222, 2, 0, &CGameSprite::m_nMoraleLevel, 3},
        {"override timer in seconds", 182, 4, 3, &CGameSprite::m_nOverrideTimer, 60},
        {"override flags", 182, 4, 3, &CGameSprite::m_nOverrideFlags, 3},
        {"removed next update", 111, 0, 0, &CGameSprite::m_bRemoveMe, 1},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(Step(c, Action(k.id, k.int1, k.int2)), CGameAIBase::STEP_FINISHED) << k.what;
        EXPECT_EQ(c.*k.field, k.expected) << k.what;
    }

    // Gold: spent, never below nothing; 0 takes all.
    const struct {
        int32_t amount;
        uint32_t expected;
    } gold[] = {{30, 70}, {500, 0}};
    for (const auto& g : gold) {
        // Both the base and the current stats are refilled for each amount, as the action has to
        // change both: 100 - 30 leaves 70, and asking for 500 leaves 0 instead of wrapping the
        // unsigned base value.
        c.m_baseStats.m_gold = 100;
        c.m_derivedStats.m_gold = 100;
        Step(c, Action(260, g.amount));
        EXPECT_EQ(c.m_baseStats.m_gold, g.expected) << g.amount;
        EXPECT_EQ(uint32_t(c.m_derivedStats.m_gold), g.expected) << g.amount;
    }
    // The two values differ on purpose: amount 0 must empty each of them, not subtract one from
    // the other.
    c.m_baseStats.m_gold = 100;
    c.m_derivedStats.m_gold = 40;
    Step(c, Action(260, 0));
    EXPECT_EQ(c.m_baseStats.m_gold, 0u);
    EXPECT_EQ(c.m_derivedStats.m_gold, 0);

    Step(c, Action(324));
    EXPECT_NE(c.m_creatureFlags & 0x8000u, 0u);
    Step(c, Action(288, 0x1234));
    EXPECT_EQ(c.m_baseStats.m_name, 0x1234u);
    EXPECT_EQ(c.m_baseStats.m_apparentName, 0x1234u);
    // A slot byte past the 39 slots selects nothing and still ends.
    c.m_nSelectedWeaponSlot = 10;
    // Only the low byte of the argument is the slot: 0x1FF gives 255, past the last slot 38, and
    // the earlier choice of 10 stays.
    EXPECT_EQ(Step(c, Action(92, 0x1FF, 0)), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(c.m_nSelectedWeaponSlot, 10);
    // Here the low bytes are valid: 0x123 selects slot 0x23, which is 35, and 0x101 selects
    // ability 1.
    Step(c, Action(92, 0x123, 0x101));
    EXPECT_EQ(c.m_nSelectedWeaponSlot, 0x23);
    EXPECT_EQ(c.m_nSelectedWeaponAbility, 1);
    // A creature becomes global once.
    Step(c, Action(336));
    EXPECT_EQ(c.m_bGlobal, 1);
    // Counted after 336 has made the creature global, so that 383 on the same creature must not
    // enter it a second time.
    const int64_t globals = Game().m_lstGlobalCreatures.GetCount();
    Step(c, Action(383));
    EXPECT_EQ(Game().m_lstGlobalCreatures.GetCount(), globals);
}

TEST_F(CGameSpriteDispatchTest, FollowWaitEndsOnceTheStartMessageHasRun)
{
    CGameSprite& c = Creature();
    EXPECT_EQ(Step(c, Action(99)), CGameAIBase::STEP_INTERRUPTIBLE);
    // Nothing has signalled yet, so a second step of the same action has to keep waiting as well.
    EXPECT_EQ(c.ExecuteAction(), CGameAIBase::STEP_INTERRUPTIBLE);
    // The message sets the follow signal only when it is processed. The next step then uses the
    // signal up, which leaves it clear for a later wait.
    GamePostMessage(new CMessageStartFollow(c.m_id, c.m_id));
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(c.ExecuteAction(), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(c.m_bFollowSignal, 0);
}

TEST_F(CGameSpriteDispatchTest, EffectRowsPostTheirEffects)
{
    CGameArea& area = Ground();
    CGameSprite& c = Creature();
    CGameSprite& other = Creature();
    Place(c, area, CPoint(24, 18));
    Place(other, area, CPoint(60, 18));
    Discard();
    struct Case {
        int16_t id;
        int32_t amount, param2;
    };
    // The same argument 3 goes to all three actions: 102 and 103 keep it and differ in the second
    // parameter, while 104 turns it into -3.
    for (const Case& k : {Case{102, 3, 1}, Case{103, 3, 0}, Case{104, -3, 0}}) {
        EXPECT_EQ(Step(c, At(k.id, other, 3)), CGameAIBase::STEP_FINISHED);
        const auto added = Posted<CMessageAddEffect>();
        ASSERT_EQ(added.size(), 1u) << k.id;
        EXPECT_EQ(added[0]->m_targetId, other.m_id);
        EXPECT_EQ(added[0]->m_callerId, c.m_id);
        const CGameEffect& effect = *added[0]->m_pEffect;
        EXPECT_EQ(effect.m_effectId, 23);
        EXPECT_EQ(effect.m_effectAmount, k.amount) << k.id;
        EXPECT_EQ(effect.m_dWFlags, k.param2) << k.id;
        EXPECT_EQ(effect.m_durationType, 1);
        // Clears the queue before the step without a target, so that an empty result belongs to
        // that step. Unlike talking or jumping, these rows finish when there is nobody to act on.
        Discard();
        // Nobody to cheer up: nothing is made.
        EXPECT_EQ(Step(c, Action(k.id, 3)), CGameAIBase::STEP_FINISHED);
        EXPECT_TRUE(Posted<CMessageAddEffect>().empty()) << k.id;
    }
    Step(c, Action(146, 0x6100));
    const auto changed = Posted<CMessageAddEffect>();
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0]->m_targetId, c.m_id);
    EXPECT_EQ(changed[0]->m_pEffect->m_effectId, 53);
    EXPECT_EQ(changed[0]->m_pEffect->m_effectAmount, 0x6100);
    Discard();
}

TEST_F(CGameSpriteDispatchTest, MessageRowsCarryTheirValues)
{
    CGameArea& area = Ground();
    CGameSprite& c = Creature();
    CGameSprite& other = Creature();
    Place(c, area, CPoint(24, 18));
    Place(other, area, CPoint(60, 18));
    Discard();
    Step(c, Action(166, 4));
    // Values wider than a byte are cut down to it: 0x100 becomes 0 and switches interrupts off,
    // and 0x107 in the next step becomes sequence 7.
    Step(c, Action(179, 0x100));
    Step(c, Action(345, 0x107));
    Step(c, At(322, other, 45));
    // The same action without a target posts nothing, which is why just one such message is
    // expected below.
    Step(c, Action(322, 45));
    ASSERT_EQ(Posted<CMessageSetNumTimesTalkedTo>().size(), 1u);
    EXPECT_EQ(Posted<CMessageSetNumTimesTalkedTo>()[0]->m_count, 4u);
    // The interrupt byte is set here; its message goes to the other
    // machines only.
    EXPECT_EQ(c.m_bAllowDialogInterrupt, 0);
    ASSERT_EQ(Posted<CMessageSetSequence>().size(), 1u);
    EXPECT_EQ(Posted<CMessageSetSequence>()[0]->m_sequence, 7);
    ASSERT_EQ(Posted<CMessageFakeExpireCheck>().size(), 1u);
    EXPECT_EQ(Posted<CMessageFakeExpireCheck>()[0]->m_targetId, other.m_id);
    EXPECT_EQ(Posted<CMessageFakeExpireCheck>()[0]->m_ticks, 45u);
    // Run where they are, they change the creature.
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(c.m_nTalkCount, 4u);
}

TEST_F(CGameSpriteDispatchTest, RemovingEquipmentSparesTheFistAndFiltersByItemFlags)
{
    struct Kind {
        const char* name;
        uint32_t flags;
    };
    // Bit 0x4 marks an item that may be dropped and bit 0x1 one that is kept. BOTH carries the
    // two, to show that being kept wins; 0x40 serves only as a flag to filter by.
    const Kind kinds[] = {{"KEPT", 0x1}, {"LOOSE", 0x4}, {"BOTH", 0x5}, {"PLAIN", 0x0}, {"MAGIC", 0x4 | 0x40}};
    for (const Kind& k : kinds) {
        datakit::ItemFileData item;
        item.flags = k.flags;
        Item(k.name, item);
    }
    // The slots follow the order of the kinds: KEPT 18, LOOSE 19, BOTH 20, PLAIN 21 and MAGIC 22.
    // The expected lists below rely on it.
    auto fill = [&](CGameSprite& c) {
        int slot = 18;
        for (const Kind& k : kinds)
            c.m_items[slot++] = new CItem(CResRef(k.name));
    };
    // The removal messages are read and thrown away, never run, so the items stay on the creature
    // and each following action starts from the same full set.
    auto removed = [&] {
        std::vector<int> slots;
        for (CMessageRemoveItem* m : Posted<CMessageRemoveItem>())
            slots.push_back(m->m_slot);
        Discard();
        return slots;
    };
    CGameSprite& c = Creature();
    fill(c);
    // Without a fist in its slot, the check that it is spared would prove nothing.
    ASSERT_NE(c.m_items[CGameSprite::kSlotFist], nullptr);
    Discard();
    // Everything but the fist.
    Step(c, Action(223));
    EXPECT_EQ(removed(), (std::vector<int>{18, 19, 20, 21, 22}));
    // Only what may be dropped and is not kept; with flags, only what
    // carries them all.
    Step(c, Action(280, 0));
    EXPECT_EQ(removed(), (std::vector<int>{19, 22}));
    Step(c, Action(280, 0x40));
    EXPECT_EQ(removed(), (std::vector<int>{22}));

    // The quick buttons of the removed slots go (a global creature keeps
    // its own).
    c.m_bGlobal = 1;
    c.m_quickItems[0].m_nKind = CButtonData::kKindItemAbility;
    c.m_quickItems[0].m_nSlot = 19;
    c.m_quickItems[0].m_nAbility = 1;
    c.m_quickItems[0].m_resRef = CResRef("LOOSE");
    c.m_quickItems[1].m_nKind = CButtonData::kKindItemAbility;
    c.m_quickItems[1].m_nSlot = 18;
    c.m_quickItems[1].m_nAbility = 0;
    c.m_quickItems[1].m_resRef = CResRef("KEPT");
    Step(c, Action(280, 0));
    Discard();
    // The removal messages were discarded, so the button was cleared by the action itself. Slot 18
    // holds a kept item, and its button stays.
    EXPECT_TRUE(c.m_quickItems[0].IsEmpty());
    EXPECT_FALSE(c.m_quickItems[1].IsEmpty());
}

TEST_F(CGameSpriteDispatchTest, ItemFlagsByNameSetOrClearAndFailWithoutTheItem)
{
    datakit::ItemFileData data;
    Item("RING", data);
    CGameSprite& c = Creature();
    c.m_items[20] = new CItem(CResRef("RING"), 1, 1, 1, 0, 0x2);
    // The starting flags are read back instead of assumed, so the checks below cover exactly the
    // bits that change. In those bits, 0x2 becomes 0xA once 0x8 is set, and then 0x8 once 0x2 is
    // cleared.
    const uint32_t before = c.m_items[20]->GetItemFlags();
    CAIAction set(389, CAIObjectType::NoObject, CString("RING"));
    set.m_int1 = 0x8;
    set.m_int2 = 1;
    EXPECT_EQ(Step(c, set), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(c.m_items[20]->GetItemFlags(), before | 0x8u);
    set.m_int1 = 0x2;
    set.m_int2 = 0;
    EXPECT_EQ(Step(c, set), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(c.m_items[20]->GetItemFlags(), (before | 0x8u) & ~0x2u);
    CAIAction missing(389, CAIObjectType::NoObject, CString("NOSUCH"));
    EXPECT_EQ(Step(c, missing), CGameAIBase::STEP_FAILED);
}

TEST_F(CGameSpriteDispatchTest, HostileCreaturesLeaveTheListsAndTheirCharms)
{
    CGameSprite& c = Creature();
    Game().AddGlobalCreature(c.m_id);
    // The list stores the creature's id itself, cast to a pointer and not an address, so the
    // searches below have to use the same cast.
    Game().m_lstFamiliars.AddTail(reinterpret_cast<void*>(intptr_t(c.m_id)));
    EXPECT_EQ(Step(c, Action(10)), CGameAIBase::STEP_FINISHED);
    // The allegiance has to change in all three types the creature holds, the current, the live
    // and the starting one.
    EXPECT_EQ(c.GetAIType().m_ea, 255);
    EXPECT_EQ(c.m_liveType.m_ea, 255);
    EXPECT_EQ(c.m_startType.m_ea, 255);
    EXPECT_EQ(Game().m_lstGlobalCreatures.Find(reinterpret_cast<void*>(intptr_t(c.m_id))), nullptr);
    EXPECT_EQ(Game().m_lstFamiliars.Find(reinterpret_cast<void*>(intptr_t(c.m_id))), nullptr);
}

namespace {

void LoadTable(C2DATable& table, const datakit::TwoDAWriter& writer)
{
    const std::string text = writer.Build();
    table.LoadText(text.data(), text.size());
}

} // namespace

TEST_F(CGameSpriteDispatchTest, KitsFallsAndRestoringAPaladin)
{
    CreatureFile file = StandInFile();
    // Class 6 is the CLASS value of the PALADIN row loaded below, which ties the creature to that
    // row's texts.
    file.klass = 6;
    file.name = 0;
    CGameSprite& c = *Build(file);
    LoadTable(Game().m_ruleTables.m_tabCLASTEXT,
              datakit::TwoDAWriter("-1")
                  .Columns({"CLASS", "KIT", "LOWER", "TITLE", "MIXED", "DESC", "FALLEN", "SHORT", "FALLTEXT"})
                  .Row("PALADIN", {"6", "16384", "30", "31", "32", "33", "0", "34", "35"}));

    // The kit is split into 16-bit halves: 0x40003 gives 4 for the high one and 3 for the low one,
    // while m_baseKit holds the whole value.
    Step(c, Action(274, 0x40003));
    EXPECT_EQ(c.m_baseStats.m_kitHigh, 4);
    EXPECT_EQ(c.m_baseStats.m_kitLow, 3);
    EXPECT_EQ(c.m_baseKit, 0x40003u);
    // 0x4000 is 16384, the KIT value of the table row, so the fall below finds the text 35 in
    // FALLTEXT.
    Step(c, Action(289, 0x4000));
    EXPECT_EQ(c.m_baseKit, 0x4000u);

    // A fall sets its bit and reports the class's fall text.
    Step(c, Action(281));
    EXPECT_NE(c.m_creatureFlags & CGameSprite::kFlagFallenPaladin, 0u);
    const auto shown = Posted<CMessageDisplayTextRef>();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->m_textRef, 35u);
    Discard();
    Step(c, Action(282));
    EXPECT_NE(c.m_creatureFlags & CGameSprite::kFlagFallenRanger, 0u);
    Discard();

    // At 9.9 the party's name comes first: 283 ends with its bit still set,
    // 284 waits a step and then clears its own.
    Game().m_nReputation = 99;
    // Reputation is kept in tenths, so 99 is 9.9 and a step raises it to 100. The action reports
    // that it finished although the fall has not been lifted.
    EXPECT_EQ(Step(c, Action(283)), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Game().m_nReputation, 100);
    EXPECT_NE(c.m_creatureFlags & CGameSprite::kFlagFallenPaladin, 0u);
    Game().m_nReputation = 99;
    EXPECT_EQ(Step(c, Action(284)), CGameAIBase::STEP_BUSY);
    EXPECT_EQ(Game().m_nReputation, 100);
    EXPECT_NE(c.m_creatureFlags & CGameSprite::kFlagFallenRanger, 0u);
    // A second step of 284 without setting it anew: reputation already stands at 100, so this time
    // the bit is cleared.
    EXPECT_EQ(c.ExecuteAction(), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(c.m_creatureFlags & CGameSprite::kFlagFallenRanger, 0u);
    // The same action that only raised reputation before now lifts the paladin's fall, since 100
    // has been reached.
    EXPECT_EQ(Step(c, Action(283)), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(c.m_creatureFlags & CGameSprite::kFlagFallenPaladin, 0u);
    Discard();
}

TEST_F(CGameSpriteDispatchTest, AfterThePartyADialogOfItsOwnOrThePlainOne)
{
    CGameSprite& c = Creature();
    LoadTable(Game().m_ruleTables.m_tabPDIALOG,
              datakit::TwoDAWriter("*").Columns({"POST_DIALOG_FILE"}).Row("ALDO", {"ALDOP"}));
    Step(c, Action(175));
    EXPECT_EQ(c.m_dialog, CResRef("ALDOP"));
    // The new script name has no row in the table, so the lookup falls back to the common dialog
    // MULTIG.
    std::strcpy(c.m_scriptName, "NOBODY");
    Step(c, Action(175));
    EXPECT_EQ(c.m_dialog, CResRef("MULTIG"));
    // Outside a session nobody else is told.
    EXPECT_TRUE(Posted<CMessageSetDialogResRef>().empty());
}

TEST_F(CGameSpriteDispatchTest, ACreatureWithNothingPlayingIsDoneWaitingForItsSound)
{
    // (A door given these ids gets the shared not-implemented step: the
    // shared dispatcher's tests.)
    CGameSprite& c = Creature();
    // No sound was started on this creature, so the wait ends on its first step.
    EXPECT_EQ(Step(c, Action(470)), CGameAIBase::STEP_FINISHED);
}

TEST_F(CGameSpriteDispatchTest, AScriptTakesTheCreatureOutOfTheGameAtItsNextUpdate)
{
    CGameArea& area = Ground();
    CGameSprite& c = Creature();
    Place(c, area, CPoint(24, 18));
    // The id is saved first, because the creature may no longer exist after the update and must
    // not be read through c then.
    const int32_t id = c.m_id;
    EXPECT_EQ(Step(c, Action(111)), CGameAIBase::STEP_FINISHED);
    // The action only marks the creature for removal; until the update it is still in its area.
    EXPECT_EQ(c.m_area, &area);
    Game().m_worldTime.m_active = 1;
    c.AIUpdate();
    CGameObject* object = nullptr;
    const bool registered = Game().m_objectRegistry.GetShared(uint32_t(id), &object) == CGameObjectRegistry::kSuccess;
    // Two outcomes count as gone: the id is no longer registered, or the object is still known but
    // has no area. The order matters, as object is read only when the lookup succeeded.
    EXPECT_TRUE(!registered || object->m_area == nullptr);
}
