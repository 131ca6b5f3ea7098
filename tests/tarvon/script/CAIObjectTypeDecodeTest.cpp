/*
 * Checks how an object specifier is turned into an actual object: by script name, by a chain of
 * special-case functions, or by searching with its id and fields. The fixture provides an area
 * with open ground and a caller, and the tests place further creatures and doors at known
 * distances from it. Chain fills the special-case record and decodes it for the caller, and
 * Resolved reduces the outcome to one number for the case tables. The last tests follow decoded
 * specifiers into conditions and actions.
 */
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/script/CAIAction.h"
#include "tarvon/script/CAICondition.h"
#include "tarvon/script/CAIObjectType.h"
#include "tests/tarvon/area/SearchMapFixture.h"
#include "tests/tarvon/script/ScriptObjects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

namespace {

// A caller of EA 2 (a party side) in an area, with creatures placed around
// it in the area's front list.
class CAIObjectTypeDecodeTest : public ScriptGameTest {
protected:
    void SetUp() override
    {
        ScriptGameTest::SetUp();
        m_game = m_app->m_pGame;
        m_area = new CGameArea(0);
        m_game->m_gameAreas[0] = m_area;
        // Open ground: the searches of the chain look for objects in sight.
        Override("ARDECOSR.bmp", SearchBitmap(std::vector<std::string>(64, std::string(64, '.'))));
        // These two calls pick up the bitmap written above, so they stand between writing it and
        // loading the search map from it.
        dimmBuildOverrideList();
        dimmScanOverrides("*", "*");
        ASSERT_TRUE(m_area->m_searchMap.Load(m_area, "ARDECOSR"));
        // Created last, because Creature places the new sprite in m_area.
        m_caller = Creature(2, 500, 500);
    }
    void TearDown() override
    {
        // The party slots only borrowed registered test objects.
        for (int slot = 0; slot < CVasGame::kPartySlots; ++slot)
            m_game->m_characters[slot] = m_game->m_characterPortraits[slot] = -1;
        m_game->m_nCharacters = 0;
        // Runs last, since the lines above still write through m_game.
        ScriptGameTest::TearDown();
    }

    // Builds a registered creature and places it in the area. EA and GENERAL can be chosen because
    // the searches select by them; the remaining fields are the same for all creatures until a
    // test changes them.
    CGameSprite* Creature(uint8_t ea, int x, int y, uint8_t general = 1)
    {
        auto* creature = Register(new CGameSprite);
        // Replaces the whole type after registration and leaves its instance at -1. Tests that
        // store such a type as a remembered object therefore fill in m_instance themselves.
        creature->m_aiObjectType = CAIObjectType(ea, general, 1, 1, 0, 1, 0, -1);
        Place(creature, x, y);
        return creature;
    }
    // Objects go to the front list unless a test asks for another one, as the test of the
    // back-list search does.
    void Place(CGameObject* object, int x, int y, uint8_t list = DRAW_LIST_FRONT)
    {
        object->AddToArea(m_area, CPoint(x, y), 0, list);
        m_area->SortDrawLists();
    }
    // Registers a script name for an object id in the area's or the game's table. An id of -1
    // makes a name that is known but has no object.
    void Name(CVariableHash& table, const char* name, int32_t id)
    {
        CVariable variable{};
        variable.SetName(name);
        variable.m_intValue = id;
        table.Add(variable);
    }
    // The record starts as zeros, and a zero ends the chain, so up to four functions leave an end
    // marker and five leave none. The functions run from left to right: in {1, 10} the first gives
    // the caller and the second the caller's attacker. The list must not be longer than
    // kSpecialCaseCount. The specifier is taken by value, so a case table's own copy stays
    // undecoded.
    CAIObjectType Chain(std::initializer_list<uint8_t> functions, CAIObjectType spec = CAIObjectType())
    {
        uint8_t record[CAIObjectType::kSpecialCaseCount] = {};
        int i = 0;
        for (uint8_t f : functions)
            record[i++] = f;
        spec.SetSpecialCase(record);
        spec.Decode(m_caller);
        return spec;
    }
    int32_t Resolved(std::initializer_list<uint8_t> functions, CAIObjectType spec = CAIObjectType())
    {
        const CAIObjectType result = Chain(functions, spec);
        // NoObject has an instance of -1, just like a specifier that was never resolved. Returning
        // -2 for NoObject keeps the two outcomes apart.
        return result.SameIdentity(CAIObjectType::NoObject) ? -2 : result.m_instance;
    }
    // Fills the party slots from slot 0 on, with -1 for an empty one. It leaves m_nCharacters and
    // the slots after the given ones alone, and the list must not exceed kPartySlots.
    void SetParty(std::initializer_list<int32_t> characters)
    {
        int slot = 0;
        for (int32_t id : characters)
            m_game->m_characters[slot++] = id;
    }

    CVasGame* m_game = nullptr;
    CGameArea* m_area = nullptr;
    CGameSprite* m_caller = nullptr;
};

// Must stay equal to the value Resolved returns for NoObject.
constexpr int32_t kNone = -2;

} // namespace

TEST_F(CAIObjectTypeDecodeTest, NamesResolveThroughTheAreaThenTheGame)
{
    CGameSprite* local = Creature(255, 600, 500);
    CGameSprite* global = Creature(255, 700, 500);
    // Differs from the race 1 that Creature gives, so the check on byName below proves that the
    // fields come from the object.
    local->m_aiObjectType.m_race = 7;
    // GUARD stands in both tables with different objects, which shows that the area's table is
    // asked first. KEEPER is only in the game's table and is still found.
    Name(m_area->m_scriptingNames, "GUARD", local->m_id);
    Name(m_game->m_namedCreatures, "GUARD", global->m_id);
    Name(m_game->m_namedCreatures, "KEEPER", global->m_id);
    Name(m_game->m_namedCreatures, "NOBODY", -1);

    CAIObjectType byName;
    // The name is looked up without regard to case and stays in the specifier in upper case.
    byName.m_name = "guard";
    byName.Decode(m_caller);
    EXPECT_EQ(byName.m_instance, local->m_id);
    EXPECT_EQ(byName.m_name, "GUARD");
    EXPECT_EQ(byName.m_race, 7);  // the object's live type

    CAIObjectType keeper;
    keeper.m_name = "Keeper";
    keeper.Decode(m_caller);
    EXPECT_EQ(keeper.m_instance, global->m_id);

    // A name in neither table resolves to NoObject, unlike NOBODY below, which is registered with
    // -1.
    CAIObjectType unknown;
    unknown.m_name = "STRANGER";
    unknown.Decode(m_caller);
    EXPECT_TRUE(unknown.SameIdentity(CAIObjectType::NoObject));

    // Registered without an object: resolved as if unnamed.
    CAIObjectType nobody;
    nobody.m_name = "NOBODY";
    nobody.m_ea = 255;
    nobody.Decode(m_caller);
    EXPECT_EQ(nobody.m_name, "NOBODY");
    EXPECT_EQ(nobody.m_instance, -1);
    EXPECT_EQ(nobody.m_ea, 255);

    // An id already held is never replaced.
    CAIObjectType held;
    held.m_name = "GUARD";
    // By name alone GUARD would give local, so holding the id of global shows which of the two was
    // used.
    held.m_instance = global->m_id;
    held.Decode(m_caller);
    EXPECT_EQ(held.m_instance, global->m_id);
    EXPECT_EQ(held.m_name, "GUARD");

    // A name whose object is gone finds nothing.
    Name(m_game->m_namedCreatures, "GONE", 0x7FFF0001);
    CAIObjectType gone;
    gone.m_name = "GONE";
    gone.Decode(m_caller);
    EXPECT_TRUE(gone.SameIdentity(CAIObjectType::NoObject));
}

TEST_F(CAIObjectTypeDecodeTest, RememberedObjectsAndSidesFollowTheChain)
{
    CGameSprite* attacker = Creature(255, 520, 500);
    // Function 10 reads this remembered object. The id is added on the next line because Creature
    // leaves -1 in the type.
    m_caller->LastObject(0) = attacker->GetAIType();
    m_caller->LastObject(0).m_instance = attacker->m_id;
    CGameSprite* seen = Creature(255, 540, 500);
    attacker->LastObject(0) = seen->GetAIType();
    attacker->LastObject(0).m_instance = seen->m_id;

    EXPECT_EQ(Resolved({10}), attacker->m_id);
    EXPECT_EQ(Resolved({1, 10}), attacker->m_id);
    EXPECT_EQ(Resolved({10, 10}), seen->m_id);  // the attacker's own attacker
    EXPECT_EQ(Resolved({1}), m_caller->m_id);

    // 12: the nearest object of the other side of cur's EA.
    EXPECT_EQ(Resolved({12}), attacker->m_id);
    m_caller->m_aiObjectType.m_ea = 128;
    // EA 128 belongs to neither side. Function 1 first makes the caller the current object, and 12
    // then has no opposite side to look for.
    EXPECT_EQ(Resolved({1, 12}), kNone);

    // Five functions without an end leave the specifier as it was.
    CAIObjectType five = Chain({1, 1, 1, 1, 1});
    EXPECT_EQ(five.m_instance, -1);
    // Index 4 is the last byte of the record; it still holds its function, so the chain has not
    // been used up.
    EXPECT_EQ(five.m_specialCase[4], 1);

    // A caller that is not registered resolves nothing.
    CGameSprite stray;
    stray.m_id = 0x7FFF0002;
    CAIObjectType spec;
    const uint8_t one[5] = {1};
    spec.SetSpecialCase(one);
    spec.Decode(&stray);
    EXPECT_TRUE(spec.SameIdentity(CAIObjectType::NoObject));
}

TEST_F(CAIObjectTypeDecodeTest, PartySlotsAndSelection)
{
    CGameSprite* first = Creature(2, 100, 100);
    CGameSprite* second = Creature(2, 120, 100);
    // The gaps separate two ways of counting. 70 and 71 count occupied slots and give first and
    // second, while 22 and 24 give the objects in slots 1 and 3, with empty slots counted.
    SetParty({-1, first->m_id, -1, second->m_id});
    // The portrait order is kept apart from the character order: 86 gives second here, although
    // first is the earlier character. As m_nCharacters is 1, 87 finds nothing.
    m_game->m_characterPortraits[0] = second->m_id;
    m_game->m_nCharacters = 1;

    struct Case {
        uint8_t function;
        int32_t expected;
    } cases[] = {
        {70, first->m_id}, {71, second->m_id}, {72, kNone},  // occupied slots counted in order
        {2, kNone},        {22, first->m_id},  {24, second->m_id}, {26, kNone},
        {86, second->m_id}, {87, kNone},                       // a party of one
        {92, kNone},       {93, kNone},                        // nothing selected
    };
    for (const Case& c : cases)
        EXPECT_EQ(Resolved({c.function}), c.expected) << int(c.function);

    // Selecting second gives 92 a result. The summoner slot 1 set next refers to the character
    // slots, where first stands, and that is what 93 returns.
    m_game->m_group.Add(second->m_id);
    m_game->m_nFamiliarSummonerSlot = 1;
    EXPECT_EQ(Resolved({92}), second->m_id);
    EXPECT_EQ(Resolved({93}), first->m_id);
}

TEST_F(CAIObjectTypeDecodeTest, AreaSearchesTakeTheNthMatchOrFallBackToTheNearest)
{
    // Enemies 20, 40 and 60 pixels away; a friend nearer than all.
    CGameSprite* friendly = Creature(2, 510, 500);
    CGameSprite* near = Creature(255, 520, 500);
    CGameSprite* middle = Creature(255, 460, 500);
    CGameSprite* far = Creature(255, 560, 500, 3);
    (void)friendly;

    // Only EA is set, so the functions that search by cur's own fields accept creatures of any
    // GENERAL.
    CAIObjectType enemy(255, 0, 0, 0, 0, 0, 0, -1);
    // 29, 30 and 33 ask for the second, third and sixth match. Having too few matches, as with 33,
    // falls back to the nearest, but a third match that exists and has GENERAL 3 gives no object
    // at all, as with 30. The arrays behind the chain lists live exactly as long as cases, so a
    // Case copied out of this function would hold a dangling list.
    struct Case {
        std::initializer_list<uint8_t> chain;
        CAIObjectType spec;
        int32_t expected;
    } cases[] = {
        {{29}, CAIObjectType(), middle->m_id},  // second nearest of the other side
        {{30}, CAIObjectType(), kNone},         // the third has GENERAL 3
        {{33}, CAIObjectType(), near->m_id},    // no sixth: the nearest
        {{50}, CAIObjectType(), near->m_id},    // the caller's other side, nearest
        {{38}, enemy, middle->m_id},            // cur's own fields
        {{39}, enemy, far->m_id},               // 38 to 46 keep GENERAL 3
        {{95}, CAIObjectType(), friendly->m_id},
        {{105}, CAIObjectType(), near->m_id},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Resolved(c.chain, c.spec), c.expected) << int(*c.chain.begin());

    // Nothing in sight range.
    m_caller->m_nVisualRangeFactor = 0;
    // With a sight range of 0 the fallback to the nearest finds nothing either.
    EXPECT_EQ(Resolved({29}), kNone);
}

TEST_F(CAIObjectTypeDecodeTest, DoorSearchesSkipOpenLockedAndHiddenDoors)
{
    auto door = [&](int x, uint32_t flags) {
        auto* d = Register(new CGameDoor);
        d->m_flags = flags;
        Place(d, x, 500);
        return d;
    };
    // The doors stand 5, 30, 40 and 80 pixels from the caller. The flags 0x1 and 0x80 rule a door
    // out and 0x4 does not, so near and far are the first and second match although open and
    // hidden are closer.
    CGameDoor* open = door(505, 0x1);
    CGameDoor* near = door(530, 0);
    CGameDoor* hidden = door(540, 0x80);
    CGameDoor* far = door(580, 0x4);
    (void)open, (void)hidden;
    EXPECT_EQ(Resolved({76}), near->m_id);
    EXPECT_EQ(Resolved({77}), far->m_id);
    EXPECT_EQ(Resolved({78}), near->m_id);  // no third: the nearest in range
    m_caller->m_nVisualRangeFactor = 0;
    EXPECT_EQ(Resolved({78}), -1);  // a door id of -1 is still a result
}

TEST_F(CAIObjectTypeDecodeTest, FindObjectChecksTypeAndGeneral)
{
    auto* door = Register(new CGameDoor);
    Place(door, 600, 500);
    auto* statue = Register(new CGameObject);
    statue->m_type = 0x30;
    Place(statue, 610, 500);
    CGameSprite* creature = Creature(255, 620, 500);

    // Builds a specifier that holds just an id and, if given, a GENERAL; a GENERAL of 0 accepts
    // any.
    auto byId = [](int32_t id, uint8_t general = 0) {
        CAIObjectType spec;
        spec.m_instance = id;
        spec.m_general = general;
        return spec;
    };
    EXPECT_EQ(byId(door->m_id).FindObjectOfType(m_caller, 1, 0), door);
    EXPECT_EQ(byId(creature->m_id).FindObjectOfType(m_caller, 1, 0), creature);
    // Type 1 takes the door and the creature but not the statue, whose type 0x30 is even. Type 0
    // takes every one of them, and another value has to equal the object's type.
    EXPECT_EQ(byId(statue->m_id).FindObjectOfType(m_caller, 1, 0), nullptr);
    EXPECT_EQ(byId(statue->m_id).FindObjectOfType(m_caller, 0, 0), statue);
    EXPECT_EQ(byId(door->m_id).FindObjectOfType(m_caller, 0x31, 0), nullptr);
    EXPECT_EQ(byId(creature->m_id, 1).FindObject(m_caller, 0), creature);
    // The id alone is not enough: the creature has GENERAL 1, so asking for GENERAL 2 rejects the
    // very object the id names.
    EXPECT_EQ(byId(creature->m_id, 2).FindObject(m_caller, 0), nullptr);
    EXPECT_EQ(CAIObjectType::NoObject.FindObject(m_caller, 1), nullptr);
}

TEST_F(CAIObjectTypeDecodeTest, AnyMatchFallsBackToTheBackListInSightRange)
{
    // GENERAL 5 keeps the caller, which has GENERAL 1, from matching, so only the two objects in
    // the back list come into question.
    auto* inRange = Register(new AnsweringObject);
    inRange->m_aiObjectType = CAIObjectType(200, 5, 0, 0, 0, 0, 0, -1);
    Place(inRange, 800, 500, DRAW_LIST_BACK);
    auto* outOfRange = Register(new AnsweringObject);
    outOfRange->m_aiObjectType = CAIObjectType(201, 5, 0, 0, 0, 0, 0, -1);
    Place(outOfRange, 1500, 500, DRAW_LIST_BACK);

    const CAIObjectType near(200, 5, 0, 0, 0, 0, 0, -1);
    // With a last argument of 0 the back list is not searched. With 1 it is, but only within
    // sight: inRange is 300 pixels from the caller and is found, outOfRange is 1000 pixels away
    // and is not.
    EXPECT_EQ(near.FindObject(m_caller, 0), nullptr);
    EXPECT_EQ(near.FindObject(m_caller, 1), inRange);
    const CAIObjectType far(201, 5, 0, 0, 0, 0, 0, -1);
    EXPECT_EQ(far.FindObject(m_caller, 1), nullptr);
}

TEST_F(CAIObjectTypeDecodeTest, ConditionsResolveCausesAndRedirects)
{
    CGameSprite* guard = Creature(255, 520, 500);
    // The name is needed in two places: in the live type, from which byGuard is built, and in the
    // game's table, through which the specifier "Guard" is decoded.
    guard->m_aiObjectType.m_name = "GUARD";
    CGameSprite* other = Creature(255, 530, 500);
    Name(m_game->m_namedCreatures, "GUARD", guard->m_id);

    // The event trigger names its cause by script name; decoding keeps the
    // resolved specifier in the script's trigger.
    constexpr int16_t kAttacked = 2;
    CAIObjectType cause;
    cause.m_name = "Guard";
    CAITrigger attacked(kAttacked, cause, 0);
    CAITriggerList pending;
    CAITrigger byOther(kAttacked, other->GetAIType(), 0);
    CAITrigger byGuard(kAttacked, guard->GetAIType(), 0);
    pending.AddTail(&byOther);
    // The only pending attack is by other, so the trigger fails, yet evaluating it has already
    // resolved the cause, as the next line shows.
    EXPECT_FALSE(CAICondition::TriggerHolds(attacked, pending, m_caller));
    EXPECT_EQ(attacked.m_cause.m_instance, guard->m_id);
    pending.AddTail(&byGuard);
    EXPECT_TRUE(CAICondition::TriggerHolds(attacked, pending, m_caller));
    // Emptied so that the condition below is judged without any pending event.
    pending.RemoveAll();

    // A redirect through a special case evaluates the next trigger on the
    // caller's last attacker.
    auto* watcher = Register(new AnsweringObject);
    Place(watcher, 400, 500);
    auto* target = Register(new AnsweringObject);
    // Only target has an answer for trigger 0x4001. If the redirect were ignored, watcher would be
    // asked instead, and m_asked would show it.
    target->m_answers = {{0x4001, true}};
    watcher->m_lastAttacker = target->GetAIType();
    watcher->m_lastAttacker.m_instance = target->m_id;
    CAIObjectType lastAttacker;
    const uint8_t ten[5] = {10};
    lastAttacker.SetSpecialCase(ten);
    CAICondition condition;
    // The redirect has to come first, since it applies to the trigger that follows it.
    condition.AddTrigger(CAITrigger(CAITrigger::kRedirect, lastAttacker, 0));
    condition.AddTrigger(CAITrigger(0x4001, 0));
    EXPECT_TRUE(condition.Hold(pending, watcher));
    EXPECT_TRUE(watcher->m_asked.empty());
    EXPECT_EQ(target->m_asked.size(), 1u);
}

TEST_F(CAIObjectTypeDecodeTest, ActionsDecodeAllThreeObjects)
{
    CGameSprite* guard = Creature(255, 520, 500);
    Name(m_game->m_namedCreatures, "GUARD", guard->m_id);
    CAIAction action;
    // Each object takes a different way: the actor by registered name, the target by function 1,
    // and target2 by a name that is in no table and so becomes NoObject.
    action.m_actor.m_name = "GUARD";
    const uint8_t myself[5] = {1};
    action.m_target.SetSpecialCase(myself);
    action.m_target2.m_name = "NOONE";
    action.Decode(m_caller);
    EXPECT_EQ(action.m_actor.m_instance, guard->m_id);
    EXPECT_EQ(action.m_target.m_instance, m_caller->m_id);
    EXPECT_TRUE(action.m_target2.SameIdentity(CAIObjectType::NoObject));
}
