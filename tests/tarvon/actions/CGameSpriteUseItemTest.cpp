// A creature's item use over several steps through its real dispatcher,
// with items written by the data kit and read by the resource manager: the
// preparation, the reach and its margin, the refusals, the use animation
// and the spent charge.

#include "tarvon/game/CVasGame.h"
#include "tarvon/rules/CItem.h"
#include "tests/tarvon/actions/CastingFixture.h"
#include "tools/datakit/TwoDAWriter.h"

namespace {

class CGameSpriteUseItemTest : public CastingTest {
protected:
    void SetUp() override
    {
        CastingTest::SetUp();
        Item("UIWAND", 9, Ability(2, 0, 0, 0));
        Item("UIRING", 35, Ability(2, 0, 0, 0));
        Item("UISELF", 9, Ability(1, 3, 0, 0));
        Item("UIDRAIN", 9, Ability(2, 0, 5, 3));
        Item("UIFREE", 9, Ability(2, 0, 0, 3));
        datakit::ItemAbilityRecord open = Ability(2, 0, 0, 0);
        open.flags = 0x04u << 24; // header byte 0x29: not at hidden creatures
        Item("UIOPEN", 9, open);
        Item("UILAST", 9, Ability(2, 0, 1, 1));
        m_tables.push_back({"ITEMANIM", datakit::TwoDAWriter().Columns({"SEQUENCE"}).Row("UIWAND", {"A"}).Build()});
        StartObjects();
        if (HasFatalFailure())
            return;
        m_game->m_ruleTables.m_tabITEMANIM.Load(CResRef("ITEMANIM"));
    }
    static datakit::ItemAbilityRecord Ability(uint16_t range, uint8_t targetKind, uint16_t charges, uint16_t drained)
    {
        datakit::ItemAbilityRecord ability;
        ability.type = 3;
        ability.location = 3;
        ability.range = range;
        ability.targetType = targetKind;
        ability.charges = charges;
        ability.depletion = drained;
        ability.projectile = 9;
        datakit::EffectRecord effect;
        effect.opcode = 17;
        effect.targetType = 2;
        effect.param1 = 4;
        ability.effects.push_back(effect);
        return ability;
    }
    void Item(const std::string& name, uint16_t type, datakit::ItemAbilityRecord ability)
    {
        datakit::ItemFileData item;
        item.itemType = type;
        item.abilities = {std::move(ability)};
        m_itemFiles.push_back({name, item});
    }
    // A user facing the point, holding the item in slot 15 with that many
    // uses, personal space 3 (half a cell of reach each side).
    CGameSprite* User(const CPoint& at, const CPoint& facing, const char* item, uint16_t uses = 2)
    {
        CGameSprite* user = Caster(at, 1, 1);
        user->m_nDirection = user->GetDirectionTo(facing);
        user->m_items[15] = new CItem(CResRef(item), uses, 0, 0, 0, 0);
        user->m_bPersonalSpaceOverride = 1;
        user->m_personalSpaceOverride = 3;
        return user;
    }
    CGameSprite* Target(const CPoint& at)
    {
        CGameSprite* target = Caster(at, 1);
        target->m_bPersonalSpaceOverride = 1;
        target->m_personalSpaceOverride = 3;
        return target;
    }
    static CAIAction UseOn(const CGameObject* target, const char* item = "")
    {
        CAIAction action = Act(34, 15, 0, 0, item);
        action.m_target = Specifier(target);
        return action;
    }
    static CAIAction UseAt(const CPoint& point)
    {
        CAIAction action = Act(97, 15);
        action.m_point = point;
        return action;
    }
    // Steps of the current action as the creature's update counts them,
    // until it ends or the limit; the step on which the projectile flew.
    struct Run {
        int16_t result = 0;
        int releasedAt = -1;
    };
    Run Steps(CGameSprite& user, const CAIAction& action, int limit)
    {
        Drop();
        Run run;
        run.result = Step(user, action);
        for (int step = 0;; ++step) {
            if (run.releasedAt < 0 && !Posted<CMessageFireProjectile>().empty())
                run.releasedAt = step;
            if (run.result < 0 || step + 1 >= limit)
                return run;
            if (user.m_nCastCounter >= 0)
                ++user.m_nCastCounter;
            run.result = Again(user);
        }
    }
};

// A wand (type 9) on an object is released on the first step by a user
// already facing it with a free counter; any other item and any use at a
// point waits the 20 steps of preparation.
TEST_F(CGameSpriteUseItemTest, PreparationByItemTypeAndTargetForm)
{
    struct Case {
        const char* item;
        bool atPoint;
        int releasedAt;
    } cases[] = {
        {"UIWAND", false, 0},
        {"UIRING", false, 20},
        {"UIWAND", true, 20},
    };
    for (const Case& k : cases) {
        CGameSprite* target = Target(CPoint(140, 60));
        CGameSprite* user = User(CPoint(100, 60), target->m_position, k.item);
        const Run run = Steps(*user, k.atPoint ? UseAt(target->m_position) : UseOn(target), 40);
        EXPECT_EQ(run.result, -1) << k.item << (k.atPoint ? " at a point" : " on an object");
        EXPECT_EQ(run.releasedAt, k.releasedAt) << k.item << (k.atPoint ? " at a point" : " on an object");
        const std::vector<CMessageFireProjectile*> fired = Posted<CMessageFireProjectile>();
        ASSERT_EQ(fired.size(), 1u);
        EXPECT_EQ(fired[0]->m_projectileTargetId, k.atPoint ? -1 : target->m_id);
        EXPECT_EQ(fired[0]->m_projectileId, 9);
    }
}

// A running casting counter holds the release back until it returned to
// -1 and the use re-armed it.
TEST_F(CGameSpriteUseItemTest, ARunningCastingCounterHoldsTheRelease)
{
    CGameSprite* target = Target(CPoint(140, 60));
    CGameSprite* user = User(CPoint(100, 60), target->m_position, "UIWAND");
    user->m_nCastCounter = 90;
    Drop();
    EXPECT_EQ(Step(*user, UseOn(target)), 1);
    for (int i = 0; i < 9; ++i) {
        ++user->m_nCastCounter;
        EXPECT_EQ(Again(*user), 1);
    }
    EXPECT_TRUE(Posted<CMessageFireProjectile>().empty());
    user->m_nCastCounter = -1; // back from 100, as the update does it
    EXPECT_EQ(Again(*user), -1);
    EXPECT_EQ(Posted<CMessageFireProjectile>().size(), 1u);
}

// Reach is the range plus one plus half of each personal space; once the
// use started the target may stand one cell further without a walk, while
// a use not yet started walks at that distance. An ability at the user
// itself never walks and flies projectile 1.
TEST_F(CGameSpriteUseItemTest, ReachWithItsMarginAndTheUnlimitedSelfAbility)
{
    struct Case {
        const char* item;
        int targetCell; // cells to the right of the user
        bool started;
        bool walks;
    } cases[] = {
        {"UIRING", 4, false, false}, {"UIRING", 5, false, true}, {"UIRING", 5, true, false},
        {"UIRING", 6, true, true},   {"UISELF", 15, false, false},
    };
    for (const Case& k : cases) {
        CGameSprite* user = User(CPoint(8, 66), CPoint(300, 66), k.item);
        CGameSprite* target = Target(CPoint(8 + 16 * k.targetCell, 66));
        user->m_curAction = UseOn(target);
        user->m_nActionStepCount = 1;
        user->m_bUseItemStarted = k.started ? 1 : 0;
        user->m_nCastCounter = 50; // holds any release
        Drop();
        user->ExecuteAction();
        EXPECT_EQ(Posted<CMessageDropPath>().empty(), k.walks)
            << k.item << " at " << k.targetCell << (k.started ? " started" : "");
    }
    CGameSprite* user = User(CPoint(8, 66), CPoint(300, 66), "UISELF");
    CGameSprite* far = Target(CPoint(280, 66));
    const Run run = Steps(*user, UseOn(far), 3);
    EXPECT_EQ(run.result, -1);
    ASSERT_EQ(Posted<CMessageFireProjectile>().size(), 1u);
    EXPECT_EQ(Posted<CMessageFireProjectile>()[0]->m_projectileId, 1);
}

// An exhausted ability of drained behaviour 3 refuses with feedback 65 and
// the used-up trigger; with no charges it is used. A restricted item type
// shows its text and refuses; an ability barred from hidden creatures
// refuses an invisible target with feedback 66 and trigger 0x0026. The
// item's quick button loses a count on the exhausted refusal and on a use
// of a charged ability only.
TEST_F(CGameSpriteUseItemTest, RefusalsOfExhaustedAndRestrictedItems)
{
    struct Case {
        const char* item;
        bool restricted;
        uint32_t targetState;
        int16_t result;
        int32_t feedback;
        int16_t trigger;
        bool restrictedText;
        uint16_t quickCount; // of the item's quick button, from 5
    } cases[] = {
        {"UIDRAIN", false, 0, -2, 65, 0x0009, false, 4}, {"UIFREE", false, 0, -1, -1, -1, false, 5},
        {"UIWAND", true, 0, -2, -1, -1, true, 5},        {"UIOPEN", false, 0x10, -2, 66, 0x0026, false, 5},
        {"UIWAND", false, 0x10, -1, -1, -1, false, 5},   {"UILAST", false, 0, -1, -1, 0x0009, false, 4},
    };
    for (const Case& k : cases) {
        CGameSprite* target = Target(CPoint(140, 60));
        target->m_derivedStats.m_stateFlags = k.targetState;
        CGameSprite* user = User(CPoint(100, 60), target->m_position, k.item, k.item[2] == 'L' ? 1 : 0);
        if (k.restricted) {
            auto* entry = new CImmunitiesItemTypeEquip();
            entry->m_itemType = 9;
            user->m_derivedStats.m_itemTypeEquipRestrictions2.AddTail(entry);
        }
        user->m_bGlobal = 1;
        user->m_quickItems[0].m_nKind = CButtonData::kKindItemAbility;
        user->m_quickItems[0].m_nSlot = 15;
        user->m_quickItems[0].m_nAbility = 0;
        user->m_quickItems[0].m_nCount = 5;
        const Run run = Steps(*user, UseOn(target), 3);
        EXPECT_EQ(run.result, k.result) << k.item;
        EXPECT_EQ(user->m_quickItems[0].m_nCount, k.quickCount) << k.item;
        EXPECT_EQ(user->m_nLastFeedback, k.feedback) << k.item;
        int16_t trigger = -1;
        for (CMessageSetTrigger* m : Posted<CMessageSetTrigger>())
            if (m->m_targetId == user->m_id)
                trigger = m->m_trigger.m_triggerId;
        EXPECT_EQ(trigger, k.trigger) << k.item;
        bool text = false;
        for (CMessageDisplayTextRef* m : Posted<CMessageDisplayTextRef>())
            text |= m->m_textRef == 9382;
        EXPECT_EQ(text, k.restrictedText) << k.item;
        EXPECT_EQ(Posted<CMessageFireProjectile>().size(), k.result == -1 ? 1u : 0u) << k.item;
    }
}

// The use animation comes from the item's table row ("A" is sequence 65,
// no row posts nothing), and the use spends one of the ability's uses.
TEST_F(CGameSpriteUseItemTest, UseAnimationAndTheSpentCharge)
{
    struct Case {
        const char* item;
        int sequence;
    } cases[] = {{"UIWAND", 65}, {"UIFREE", -1}};
    for (const Case& k : cases) {
        CGameSprite* target = Target(CPoint(140, 60));
        CGameSprite* user = User(CPoint(100, 60), target->m_position, k.item, 3);
        CItem* item = user->m_items[15];
        EXPECT_EQ(Steps(*user, UseOn(target, k.item), 2).result, -1) << k.item;
        int sequence = -1;
        for (CMessageSetSequence* m : Posted<CMessageSetSequence>())
            sequence = m->m_sequence;
        EXPECT_EQ(sequence, k.sequence) << k.item;
        ASSERT_EQ(user->m_items[15], item);
        EXPECT_EQ(item->GetUsageCount(0), 2) << k.item;
    }
    // The last charge of an item that vanishes with it takes the item.
    CGameSprite* target = Target(CPoint(140, 60));
    CGameSprite* user = User(CPoint(100, 60), target->m_position, "UILAST", 1);
    EXPECT_EQ(Steps(*user, UseOn(target), 2).result, -1);
    EXPECT_EQ(user->m_items[15], nullptr);
    EXPECT_EQ(user->m_pUseItemActionItem, nullptr);
}

// The extra picks after the primary one each receive the ability once: the
// primary target is not struck twice and the last pick is not left out.
TEST_F(CGameSpriteUseItemTest, ExtraTargetsAfterThePrimaryPick)
{
    CGameSprite* target = Target(CPoint(140, 60));
    CGameSprite* second = Target(CPoint(60, 100));
    CGameSprite* third = Target(CPoint(250, 120));
    CGameSprite* user = User(CPoint(100, 60), target->m_position, "UIWAND");
    user->m_targetIds = {target->m_id, second->m_id, third->m_id};
    EXPECT_EQ(Steps(*user, UseOn(target), 2).result, -1);
    std::vector<int32_t> struck;
    for (CMessageFireProjectile* m : Posted<CMessageFireProjectile>())
        struck.push_back(m->m_projectileTargetId);
    EXPECT_EQ(struck, (std::vector<int32_t>{target->m_id, second->m_id, third->m_id}));
    EXPECT_TRUE(user->m_targetIds.empty());

    CGameSprite* thrower = User(CPoint(100, 60), CPoint(140, 60), "UIWAND");
    thrower->m_targetPoints = {CPoint(140, 60), CPoint(60, 100), CPoint(250, 120)};
    EXPECT_EQ(Steps(*thrower, UseAt(CPoint(140, 60)), 25).result, -1);
    std::vector<CPoint> points;
    for (CMessageFireProjectile* m : Posted<CMessageFireProjectile>())
        points.push_back(m->m_targetPoint);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[1], CPoint(60, 100));
    EXPECT_EQ(points[2], CPoint(250, 120));
}

// A queued use runs through the creature's own action step: the counter
// counts the preparation, the ring's ability flies once, the action ends
// and the counter goes on by itself.
TEST_F(CGameSpriteUseItemTest, AQueuedUseRunsThroughTheActionStep)
{
    CGameSprite* target = Target(CPoint(140, 60));
    CGameSprite* user = User(CPoint(100, 60), target->m_position, "UIRING", 3);
    user->AddAction(UseOn(target, "UIRING"));
    Drop();
    int ticks = 0;
    for (; ticks < 40 && Posted<CMessageFireProjectile>().empty(); ++ticks) {
        user->ProcessActionStep(0);
        ++g_pTarvonPellix->m_nUpdateCount;
    }
    EXPECT_EQ(Posted<CMessageFireProjectile>().size(), 1u);
    EXPECT_GE(ticks, 21) << "twenty steps of preparation first";
    EXPECT_EQ(user->m_items[15]->GetUsageCount(0), 2);
    user->ProcessActionStep(0);
    EXPECT_EQ(user->m_curAction.m_actionId, 0);
    EXPECT_GT(user->m_nCastCounter, 0);
}

} // namespace
