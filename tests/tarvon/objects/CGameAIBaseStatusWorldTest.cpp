// Status triggers on variables, timers, the clock, the object's counters
// and rolls, the party, game-wide values and the area.

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/objects/CGameAIGame.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/screens/CScreenWorldMap.h"
#include "tarvon/rules/CStore.h"
#include "tests/tarvon/objects/StatusTriggerFixture.h"
#include "tools/datakit/StoreFileWriter.h"

namespace {

// Evaluates status triggers one at a time and compares each result with 1 for holds or 0 for
// fails. A test builds its objects with the fixture's helpers, writes the game, area or object
// fields that a trigger reads, then passes Ask the object, the trigger id and its arguments. The
// tables vary ids and arguments over a fixed state, while the single checks around them change
// that state step by step. Those later checks depend on what earlier lines left behind, so their
// order matters.
class CGameAIBaseStatusWorldTest : public StatusTriggerTest {};

} // namespace

// Scoped reads: a missing global counts as 0, "LOCALS" fails on a door,
// "MYAREA" reads the own area's table, another area's name reads its table
// only while it is loaded; the global forms take the whole name.
TEST_F(CGameAIBaseStatusWorldTest, VariablesAsATable)
{
    CGameDoor& door = Thing<CGameDoor>(CPoint(100, 60));
    CGameSprite& creature = Creature(CPoint(140, 60));
    ASSERT_NE(creature.m_pLocalVariables, nullptr);
    SetVariable(*creature.m_pLocalVariables, "MINE", 4);
    SetVariable(*creature.m_pLocalVariables, "LESS", 1);
    SetVariable(World().m_variables, "SEEN", 3);
    CGameArea& other = Area({"...."});
    other.m_resourceName = "AR2000";
    // Area makes the area it creates the visible one, so the first area is made visible again
    // here.
    Game().SetVisibleAreaIndex(0);
    SetVariable(other.m_variables, "THERE", 5);
    SetVariable(Game().m_variables, "COUNT", 2);
    SetVariable(Game().m_variables, "LONGNAME", 6);
    // The dead-by-name trigger puts SPRITE_IS_DEAD before the name it is given, so BOB finds this
    // entry and ANN finds none.
    SetVariable(Game().m_variables, "SPRITE_IS_DEADBOB", 1);
    struct Row {
        const char* what;
        CGameAIBase* object;
        int id;
        const char* s1;
        const char* s2;
        int32_t i1;
        int32_t expected;
    };
    // In the scoped forms the first six characters are the scope and the rest is the name, so
    // LONGNAME splits into LONGNA and ME and fails even against 0. The door fails its LOCALS rows,
    // also with 0, because it has no table, which differs from a missing variable in a table that
    // exists. For the bit test MINE is 4: 4 and 6 share bit 4, 4 and 3 share none.
    const Row rows[] = {
        {"missing global = 0", &door, 0x400F, "GLOBALNONE", "", 0, 1},
        {"missing global = 1", &door, 0x400F, "GLOBALNONE", "", 1, 0},
        {"global =", &door, 0x400F, "globalcount", "", 2, 1},
        {"locals on a door", &door, 0x400F, "LOCALSNONE", "", 0, 0},
        {"locals on a creature", &creature, 0x400F, "LOCALSMINE", "", 4, 1},
        {"own area", &door, 0x400F, "MYAREASEEN", "", 3, 1},
        {"area by name", &door, 0x400F, "AR2000THERE", "", 5, 1},
        {"area not loaded", &door, 0x400F, "AR9000SEEN", "", 0, 0},
        {"missing > -1", &door, 0x4034, "GLOBALNONE", "", -1, 1},
        {"missing < 0", &door, 0x4035, "GLOBALNONE", "", 0, 0},
        {"whole name", &door, 0x40C6, "longname", "", 6, 1},
        {"scope cut from the name", &door, 0x400F, "LONGNAME", "", 0, 0},
        {"whole name >", &door, 0x40C7, "LONGNAME", "", 5, 1},
        {"whole name <", &door, 0x40C8, "LONGNAME", "", 6, 0},
        {"two globals =", &door, 0x4098, "COUNT", "NONE", 0, 0},
        {"two globals >", &door, 0x4099, "COUNT", "NONE", 0, 1},
        {"two locals >", &creature, 0x409C, "MINE", "LESS", 0, 1},
        {"two locals on a door", &door, 0x409B, "NONE", "NONE", 0, 0},
        {"bits in common", &creature, 0x40F7, "MINE", "LOCALS", 6, 1},
        {"no bits in common", &creature, 0x40F7, "MINE", "LOCALS", 3, 0},
        {"dead by name", &door, 0x4051, "BOB", "", 0, 1},
        {"not dead by name", &door, 0x4051, "ANN", "", 0, 0},
        {"dead count =", &door, 0x4071, "ANN", "", 0, 1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Ask(*row.object, row.id, CAIObjectType::AnyObject, {.i1 = row.i1, .s1 = row.s1, .s2 = row.s2}),
                  row.expected)
            << row.what;

    // The area's table is read only while the area is loaded.
    Game().m_gameAreas[1] = nullptr;
    // The same question held in the table above; emptying the area's slot is the only change.
    EXPECT_EQ(Ask(door, 0x400F, CAIObjectType::AnyObject, {.i1 = 5, .s1 = "AR2000THERE"}), 0);

    // The forced response takes the variable's value, or 0; the row holds.
    door.m_nForcedResponse = -1;
    EXPECT_EQ(Ask(door, 0x40E5, CAIObjectType::AnyObject, {.s1 = "COUNT", .s2 = "GLOBAL"}), 1);
    EXPECT_EQ(door.m_nForcedResponse, 2);
    // The 2 from the previous call is overwritten with 0, so a missing variable still counts as a
    // write and does not leave the old response standing.
    EXPECT_EQ(Ask(door, 0x40E5, CAIObjectType::AnyObject, {.s1 = "NONE", .s2 = "GLOBAL"}), 1);
    EXPECT_EQ(door.m_nForcedResponse, 0);
}

// Timers against the game clock and the real-time counter, the hour of
// day rounded to the nearest, the parts of the day and the day number.
TEST_F(CGameAIBaseStatusWorldTest, TimersAndTheClockAsATable)
{
    CGameDoor& door = Thing<CGameDoor>(CPoint(100, 60));
    CVasGame& game = Game();
    SetVariable(game.m_variables, "AHEAD", 1100);
    SetVariable(game.m_variables, "NEVER", -1);
    // Both clocks get the same value, so one helper serves the game-time ids and the real-time
    // ids.
    auto timer = [&](int id, const char* name, uint32_t now) {
        game.m_worldTime.m_gameTime = now;
        game.m_nRealTime = now;
        return Ask(door, id, CAIObjectType::AnyObject, {.s1 = name, .s2 = "GLOBAL"});
    };
    EXPECT_EQ(timer(0x4040, "AHEAD", 1000), 0);
    EXPECT_EQ(timer(0x4041, "AHEAD", 1000), 1);
    EXPECT_EQ(timer(0x403F, "AHEAD", 1100), 1);
    EXPECT_EQ(timer(0x4040, "AHEAD", 1101), 1);
    // The value -1 has the bits 0xFFFFFFFF, one tick after the time given here, so the timer has
    // still not run out.
    EXPECT_EQ(timer(0x4040, "NEVER", 0xFFFFFFFEu), 0);
    // A timer that was never set does not count as expired, although a missing variable read as 0
    // would lie behind 5000.
    EXPECT_EQ(timer(0x4040, "NONE", 5000), 0);
    EXPECT_EQ(timer(0x40B6, "AHEAD", 1101), 1);
    EXPECT_EQ(timer(0x40B7, "AHEAD", 1101), 0);
    EXPECT_EQ(timer(0x40B5, "AHEAD", 1100), 1);

    struct Row {
        int id;
        uint32_t now;
        int32_t i1;
        int32_t expected;
    };
    // A day has 108000 ticks and an hour 4500, so the hour changes at the half, 2250. Tick 2249 is
    // still hour 0 and 2250 is hour 1; 105750 is half past 23, rounds to 24 and wraps to 0. For
    // the parts of the day, 27000 is 6:00 and gives 3, 31500 is 7:00 and gives 0, 94500 is 21:00
    // and gives 1, and 99000 is 22:00 and gives 2. Days count from 1, so tick 108000 opens day 2.
    const Row rows[] = {
        {0x401E, 105750, 0, 1}, {0x401E, 2249, 0, 1},   {0x401E, 2250, 1, 1},   {0x4068, 2250, 0, 1},
        {0x4069, 2249, 1, 1},   {0x401F, 0, 2, 1},      {0x401F, 99000, 2, 1},  {0x401F, 27000, 2, 0},
        {0x401F, 27000, 3, 1},  {0x401F, 31500, 0, 1},  {0x401F, 94500, 1, 1},  {0x401F, 94500, 4, 0},
        {0x40A2, 0, 1, 1},      {0x40A2, 107999, 1, 1}, {0x40A2, 108000, 2, 1}, {0x40A3, 108000, 1, 1},
        {0x40A4, 108000, 2, 0},
    };
    for (const Row& row : rows) {
        game.m_worldTime.m_gameTime = row.now;
        EXPECT_EQ(Ask(door, row.id, CAIObjectType::AnyObject, {.i1 = row.i1}), row.expected)
            << std::hex << row.id << std::dec << " at " << row.now << " with " << row.i1;
    }
}

// The object's counters and roll: any count mod 1 is 0, a divisor of 0
// keeps the value, -1 gives 0; the roll as a die.
TEST_F(CGameAIBaseStatusWorldTest, CountersAndRollsWithTheScriptDivisor)
{
    CGameDoor& door = Thing<CGameDoor>(CPoint(100, 60));
    door.m_nScriptPasses = 7;
    door.m_nTicksSinceScripts = 0;
    door.m_nRandomValue = 9;
    struct Row {
        int id;
        int32_t i1;
        int32_t i2;
        int32_t expected;
    };
    // For 0x4027 the count 7 must come out as 0: divisor 1 gives 0 and holds, while 0 keeps 7 and
    // 8 leaves 7, so both fail. The roll adds 1 to the remainder: 9 mod 6 is 3, which makes 4, so
    // it equals 4, exceeds 3 and is below 5. Divisor 0 keeps 9 and rolls 10; divisor -1 gives 0
    // and rolls 1.
    const Row rows[] = {
        {0x4027, 1, 0, 1},  {0x4027, 0, 0, 0},  {0x4027, -1, 0, 1}, {0x4027, 8, 0, 0}, {0x4047, 0, 10, 1},
        {0x4047, 6, 4, 1},  {0x4047, 6, 10, 0}, {0x4048, 6, 3, 1},  {0x4048, 6, 4, 0}, {0x4049, 6, 5, 1},
        {0x4049, 6, 4, 0},  {0x4047, -1, 1, 1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Ask(door, row.id, CAIObjectType::AnyObject, {.i1 = row.i1, .i2 = row.i2}), row.expected)
            << std::hex << row.id << std::dec << " " << row.i1 << " " << row.i2;
}

// The party as a whole: members, living members, the average of the
// highest levels, an item carried and its own identified bit.
TEST_F(CGameAIBaseStatusWorldTest, PartyAsATable)
{
    datakit::ItemFileData gem;
    gem.abilities.push_back({});
    Item("RING", gem);
    // Lore needed: the gem stays unidentified.
    gem.lore = 200;
    // RING was written before the lore value was raised, so only GEM has the higher requirement.
    Item("GEM", gem);
    auto member = [&](uint8_t level, const char* item, uint32_t itemFlags) {
        datakit::CreatureFile file = StandInFile();
        file.klass = 2;
        file.levels = {level, 0, 0};
        if (item != nullptr) {
            file.items = {{item, 0, {1, 0, 0}, itemFlags}};
            // A slot holds an index into the file's item list, here the first and only entry.
            file.slots[21] = 0;
        }
        return &Creature(CPoint(100 + 20 * level, 60), file);
    };
    CGameSprite* a = member(5, "GEM", 0);
    CGameSprite* b = member(6, "RING", 1);
    CGameSprite* c = member(6, nullptr, 0);
    // This state flag takes the third member out of the living count but leaves it in the party:
    // three members, two living.
    c->m_derivedStats.m_stateFlags |= 0x800;
    Party({a, b, c});
    CGameDoor& door = Thing<CGameDoor>(CPoint(40, 60));
    struct Row {
        int id;
        int32_t i1;
        const char* s1;
        int32_t expected;
    };
    // The levels 5, 6 and 6 add up to 17, and a third of that is cut to 5, not rounded to 6; the
    // two living members alone would give 5 as well. GEM is carried but lacks the identified bit,
    // so 0x4042 would find it while 0x40A9 does not.
    const Row rows[] = {
        {0x406A, 3, "", 1},     {0x406B, 2, "", 1},    {0x406C, 3, "", 0},     {0x40B8, 2, "", 1},
        {0x40B9, 2, "", 0},     {0x40D7, 5, "", 1},    {0x40D8, 4, "", 1},     {0x40D9, 5, "", 0},
        {0x4042, 0, "RING", 1}, {0x4042, 0, "AXE", 0}, {0x40A9, 0, "GEM", 0},  {0x40A9, 0, "RING", 1},
        {0x407A, 1, "GEM", 1},  {0x407B, 0, "GEM", 1}, {0x407C, 1, "RING", 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Ask(door, row.id, CAIObjectType::AnyObject, {.i1 = row.i1, .s1 = row.s1}), row.expected)
            << std::hex << row.id << std::dec << " " << row.i1 << " " << row.s1;

    // A member the registry cannot give ends the carrying loop with 0.
    Game().m_characterPortraits[0] = 0x7FFF0000;
    EXPECT_EQ(Ask(door, 0x4042, CAIObjectType::AnyObject, {.s1 = "RING"}), 0);
    // RING sits with the second member. This trigger passes over the unresolved first member and
    // still finds it, unlike the carrying check above.
    EXPECT_EQ(Ask(door, 0x40A9, CAIObjectType::AnyObject, {.s1 = "RING"}), 1);
}

// Game values: gold compared unsigned, the modes, the travel area of the
// world-map screen.
TEST_F(CGameAIBaseStatusWorldTest, GameValuesAsATable)
{
    CGameDoor& door = Thing<CGameDoor>(CPoint(100, 60));
    CVasGame& game = Game();
    game.m_nPartyGold = 1000;
    EXPECT_EQ(Ask(door, 0x404E, CAIObjectType::AnyObject, {.i1 = 1000}), 1);
    // As an unsigned number -1 is 4294967295, so 1000 is not above it but below it.
    EXPECT_EQ(Ask(door, 0x404F, CAIObjectType::AnyObject, {.i1 = -1}), 0);
    EXPECT_EQ(Ask(door, 0x4050, CAIObjectType::AnyObject, {.i1 = -1}), 1);
    EXPECT_EQ(Ask(door, 0x40E9), 0);
    game.m_options.m_bNightmareMode = 1;
    EXPECT_EQ(Ask(door, 0x40E9), 1);
    EXPECT_EQ(Ask(door, 0x40FA), 0);
    // The expected value comes from the game's own function after nightmare mode was switched on,
    // so the check does not depend on the number itself.
    EXPECT_EQ(Ask(door, 0x40D0, CAIObjectType::AnyObject, {.i1 = game.m_options.GetEffectiveDifficulty(0)}), 1);
    CScreenWorldMap* map = g_pTarvonPellix->m_pScreenWorldMap;
    ASSERT_NE(map, nullptr);
    map->m_destinationArea = CResRef();
    // An empty destination matches only an empty name; once it is set, the match ignores case.
    EXPECT_EQ(Ask(door, 0x40FB, CAIObjectType::AnyObject, {.s1 = ""}), 1);
    EXPECT_EQ(Ask(door, 0x40FB, CAIObjectType::AnyObject, {.s1 = "AR1"}), 0);
    map->m_destinationArea = CResRef("AR1");
    EXPECT_EQ(Ask(door, 0x40FB, CAIObjectType::AnyObject, {.s1 = "ar1"}), 1);
    EXPECT_EQ(Ask(door, 0x40FB, CAIObjectType::AnyObject, {.s1 = ""}), 0);
}

// The area: the game owner reads the visible area, other objects their
// own; a quiet area needs both world-screen countdowns run out.
TEST_F(CGameAIBaseStatusWorldTest, TheAreaForTheGameOwnerAndForOthers)
{
    CGameDoor& door = Thing<CGameDoor>(CPoint(100, 60));
    // Registered, the game's registry owns it as it owns the game's own.
    CGameAIGame& owner = *new CGameAIGame;
    // The registry can only own the object if it was given an id; -1 would mean that it was not
    // registered.
    ASSERT_NE(owner.m_id, -1);
    Area({"...."}).m_resourceName = "AR3002";
    EXPECT_EQ(Ask(owner, 0x407E, CAIObjectType::AnyObject, {.s1 = "ar3002"}), 1);
    EXPECT_EQ(Ask(owner, 0x40DB), 1);
    // The door stays in the first area although the new one is now visible, so its answers do not
    // follow the visible index.
    EXPECT_EQ(Ask(door, 0x407E, CAIObjectType::AnyObject, {.s1 = "AR1"}), 1);
    EXPECT_EQ(Ask(door, 0x40DB), 0);
    // No area sits in slot 9, so the owner reads an empty name and 0x40DB fails.
    Game().SetVisibleAreaIndex(9);
    EXPECT_EQ(Ask(owner, 0x407E, CAIObjectType::AnyObject, {.s1 = ""}), 1);
    EXPECT_EQ(Ask(owner, 0x40DB), 0);

    CGameArea& area = World();
    CScreenWorld* world = g_pTarvonPellix->m_pScreenWorld;
    ASSERT_NE(world, nullptr);
    area.m_combatCounter = -45;
    area.m_combatCounter2 = 0;
    // Each countdown is raised while the other is 0, which shows that either one alone is enough
    // to keep the area from counting as quiet.
    world->m_nPauseLockout = 1;
    world->m_nDialogEndCountdown = 0;
    EXPECT_EQ(Ask(door, 0x4083), 0);
    world->m_nPauseLockout = 0;
    world->m_nDialogEndCountdown = 1;
    EXPECT_EQ(Ask(door, 0x4083), 0);
    world->m_nDialogEndCountdown = 0;
    EXPECT_EQ(Ask(door, 0x4083), 1);
    EXPECT_EQ(Ask(door, 0x40D5), 0);
    area.m_combatCounter = 150;
    // The countdowns are still 0 and so is the second combat counter; the first counter at 150 is
    // enough to end the quiet.
    EXPECT_EQ(Ask(door, 0x4083), 0);
    EXPECT_EQ(Ask(door, 0x40D5), 1);
    area.m_combatCounter2 = 150;
    EXPECT_EQ(Ask(door, 0x4083, CAIObjectType::AnyObject, {.i1 = 150}), 1);
    EXPECT_EQ(Ask(door, 0x4085, CAIObjectType::AnyObject, {.i1 = 149}), 1);
    EXPECT_EQ(Ask(door, 0x4084, CAIObjectType::AnyObject, {.i1 = 150}), 0);
}

// The party's count takes in the items inside bags only while a dialog
// holds the game (input states 0x182 and 0x502).
TEST_F(CGameAIBaseStatusWorldTest, PartyCountTakesInBagsOnlyInADialog)
{
    datakit::ItemFileData bag;
    bag.itemType = 36;
    bag.abilities.push_back({});
    Item("BAGA", bag);
    datakit::ItemFileData gem;
    gem.itemType = 34;
    gem.abilities.push_back({});
    Item("GEM", gem);
    datakit::StoreFileData store;
    // The store file shares its name with the bag item, which links the two, and the bag accepts
    // type 34, the gem's own type.
    store.type = CStore::kTypeBag;
    store.boughtTypes = {34};
    store.items = {{"GEM", 0, {1, 0, 0}, 0, 2}};
    Override("BAGA.sto", datakit::StoreFile(store));
    datakit::CreatureFile file = StandInFile();
    file.items = {{"BAGA", 0, {1, 0, 0}, 0}, {"GEM", 0, {1, 0, 0}, 0}};
    // The slots point at list entries: the bag is entry 0 and the loose gem entry 1, so one GEM is
    // carried outside the bag.
    file.slots[21] = 0;
    file.slots[22] = 1;
    CGameSprite& member = Creature(CPoint(100, 60), file);
    Party({&member});
    CGameDoor& door = Thing<CGameDoor>(CPoint(40, 60));
    const int32_t inBag = Game().CountItemsInStore(CResRef("BAGA"), "GEM", 0);
    // With nothing found in the bag, all four states would expect 1 and the loop could not tell
    // them apart.
    ASSERT_GT(inBag, 0);
    struct Row {
        int32_t state;
        int32_t count;
    };
    // The loose gem counts in each of these states; the two dialog states add the bag's content on
    // top.
    for (const Row& row : {Row{CVasGame::kInputNormal, 1}, Row{0x182, 1 + inBag}, Row{0x502, 1 + inBag},
                           Row{CVasGame::kInputCutScene, 1}}) {
        Game().m_nGameInputState = row.state;
        EXPECT_EQ(Ask(door, 0x407A, CAIObjectType::AnyObject, {.i1 = row.count, .s1 = "GEM"}), 1) << row.state;
    }
    // The loop ends in the cut-scene state, so the normal state is put back before the fixture is
    // torn down.
    Game().m_nGameInputState = CVasGame::kInputNormal;
}
