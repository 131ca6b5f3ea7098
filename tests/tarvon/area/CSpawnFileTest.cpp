// Spawn files: the value forms and keys as the lists and entries read them,
// and the runs that make creatures (periodic, entering and leaving) in an
// area of the running game, with creature files from the data kit.

#include "pellix/base/PellixRandom.h"
#include "tarvon/area/CGameSpawning.h"
#include "tarvon/area/CSpawnFile.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/script/CAIScript.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/area/AreaObjectFixture.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CreatureFileWriter.h"

#include <algorithm>
#include <cstring>

namespace {

// Tests that build a CSpawnFile hand the result over to it. Those that build a CSpawnList pass a
// raw pointer instead and hold the ini in a local beside the list.
std::unique_ptr<CMemINI> Ini(const std::string& text)
{
    auto ini = std::make_unique<CMemINI>();
    ini->ReadText(text.data(), text.size());
    return ini;
}

// One entry section "e" of a list "l" with the given keys.
std::unique_ptr<CSpawn> Entry(const std::string& keys)
{
    // The entry is built from a section inside the ini, so the ini has to outlive this function.
    // Being static, it lasts until the next call replaces it; the tests therefore finish with one
    // entry before they ask for another.
    static std::unique_ptr<CMemINI> ini;
    ini = Ini("[e]\n" + keys);
    return std::make_unique<CSpawn>("e", ini->FindSection("e"));
}

// Ends with a newline so that further keys can be appended directly.
const std::string kBasic = "spec=[0]\ncre_file=WOLF\nspawn_point=[10,20]\n";

} // namespace

// Covers the reading of names, intervals and control variables; nothing is run, so no area is
// needed.
TEST(CSpawnFileTest, ListNamesIntervalsAndControlVariablesAreReadByTheirRules)
{
    // This text opens its own section, so it has to come last: keys written after it would land in
    // [x] and not in the list.
    const std::string entry = "[x]\n" + kBasic;
    CSpawnFile file(Ini("[spawn_main]\nevents=a, b\nenter= a \n"
                        "[a]\ncritters=x, x\ninterval=10\n"
                        "[b]\ncritters=x\n" +
                        entry));
    // Names in events keep their spaces: "a, b" splits into "a" and " b", and only the first
    // matches a section. The enter key is more lenient, as " a " still finds [a].
    ASSERT_EQ(file.m_lists.size(), 1u) << "\" b\" names no section";
    // A name given twice counts twice, so "x, x" makes two entries from the one section.
    EXPECT_EQ(file.m_lists[0]->GetCount(), 2) << "critters names are trimmed";
    // Short intervals are raised to 15, so 10 becomes 15 here and 0 does so in the table below.
    // The value is unsigned: -1 reads as 0xFFFFFFFF, far above that floor, and stays. A list
    // without the key gets 0x7FFFFFFF.
    EXPECT_EQ(file.m_lists[0]->m_interval, 15u);
    ASSERT_NE(file.m_enter, nullptr);
    EXPECT_EQ(file.m_exit, nullptr);

    struct Case {
        const char* keys;
        uint32_t interval;
        bool control;
    } cases[] = {
        {"", 0x7FFFFFFF, false},           {"interval=0\n", 15, false},
        {"interval=-1\n", 0xFFFFFFFF, false}, {"interval=100\n", 100, false},
        {"control_var=G::X\n", 0x7FFFFFFF, false}, {"control_var=::XY\n", 0x7FFFFFFF, false},
        {"control_var=G::XY\n", 0x7FFFFFFF, true},
    };
    for (const Case& c : cases) {
        // The case's keys go between the list header and the entry section, so they belong to [l].
        // For the control variable, neither a one-letter name (G::X) nor a missing scope (::XY) is
        // accepted.
        auto ini = Ini(std::string("[l]\ncritters=x\n") + c.keys + entry);
        CSpawnList list("l", ini.get(), ini->FindSection("l"));
        EXPECT_EQ(list.m_interval, c.interval) << c.keys;
        EXPECT_EQ(list.m_controlVar.IsSet(), c.control) << c.keys;
    }
    // A file without spawn_main, or with an empty one, has no lists.
    EXPECT_TRUE(CSpawnFile(Ini("[spawn_main]\n[a]\ncritters=x\n" + entry)).m_lists.empty());
    EXPECT_TRUE(CSpawnFile(Ini(entry)).m_lists.empty());
}

// An entry is valid only if it has a closed spec, at least one creature file and a way to find a
// point. What counts as the last depends on the mode: e needs a variable and no spawn_point at
// all, while i needs an index variable besides its points.
TEST(CSpawnFileTest, EntryKeysMakeValidOrInvalidEntries)
{
    struct Case {
        const char* what;
        std::string keys;
        bool valid;
    } cases[] = {
        {"basic", kBasic, true},
        {"no spec", "cre_file=WOLF\nspawn_point=[10,20]\n", false},
        {"unclosed spec", "spec=[1.2\ncre_file=WOLF\nspawn_point=[10,20]\n", false},
        {"no creature file", "spec=[0]\ncre_file= , \nspawn_point=[10,20]\n", false},
        {"no valid point", "spec=[0]\ncre_file=WOLF\nspawn_point=[,5]\n", false},
        {"mode e without a point variable", "spec=[0]\ncre_file=WOLF\npoint_select=e\n", false},
        {"mode e", "spec=[0]\ncre_file=WOLF\npoint_select=Exact\nspawn_point_global=P\n", true},
        {"mode i without an index variable", kBasic + "point_select=i\n", false},
        {"mode i", kBasic + "point_select=i\npoint_select_var=GLOBAL::I\n", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Entry(c.keys)->m_bValid, c.valid) << c.what;

    // Text between the brackets, here the x, is skipped. The second point has a dot where the
    // comma should be and still counts, with x read as 5; having no ":facing" part, it faces 0.
    auto e = Entry("spec=[2.3]\ncre_file=WOLF\nspawn_point=[100,200:3] x [5.6]\ndo_not_spawn=0\n");
    EXPECT_EQ(e->m_spec.m_ea, 2);
    EXPECT_EQ(e->m_spec.m_general, 3);
    // Spec fields past the last one given stay -1, whereas a field written as 0 is stored as 0.
    EXPECT_EQ(e->m_spec.m_instance, -1);
    ASSERT_EQ(e->m_points.size(), 2u);
    EXPECT_EQ(e->m_points[0].m_x, 100);
    EXPECT_EQ(e->m_points[0].m_y, 200);
    EXPECT_EQ(e->m_points[0].m_facing, 3);
    EXPECT_EQ(e->m_points[1].m_x, 5);
    EXPECT_EQ(e->m_points[1].m_facing, 0);
    EXPECT_TRUE(e->m_flags & CSpawn::kFlagDoNotSpawn) << "presence alone counts";
    // No create_qty is given, so the entry is set to make however many creatures are lacking.
    EXPECT_TRUE(e->m_flags & CSpawn::kFlagCreateShortfall);
    // A spec without brackets is taken as a name, with the blanks around it removed.
    EXPECT_EQ(Entry("spec= Guard \ncre_file=WOLF\nspawn_point=[1,2]\n")->m_spec.m_name, CString("Guard"));

    // Two or three numbers give a range to count in, four set the flag under which no creature is
    // counted, and a single number sets neither flag.
    for (auto [area, flags] : {std::pair{"100,200", CSpawn::kFlagAreaRange}, std::pair{"100,200,300", CSpawn::kFlagAreaRange},
                               std::pair{"1,2,3,4", CSpawn::kFlagAreaNone}, std::pair{"7", 0u}}) {
        auto s = Entry(kBasic + "spec_area=" + area + "\n");
        // The mask leaves out the other flags, such as the shortfall flag that an entry without
        // create_qty also carries.
        EXPECT_EQ(s->m_flags & (CSpawn::kFlagAreaRange | CSpawn::kFlagAreaNone), flags) << area;
    }
    // Character i sets bit i once the outer blanks are gone. Ones at positions 0, 1 and 24 give 1
    // + 2 + 0x1000000 = 0x1000003; the 25th character is kept although a day has 24 hours.
    EXPECT_EQ(spawnfile::HourMask(" 1100000000000000000000001 "), 0x1000003u);
    EXPECT_EQ(spawnfile::HourMask(""), 0u);
}

// Runs spawn files in m_area with one creature file, WOLF, whose side is 255. Tests set the clock,
// the global variables and the session state by hand, run a file, list or entry, then read the
// results back through Made and GlobalValue.
class CSpawnFileRunTest : public AreaObjectTest {
protected:
    void SetUp() override
    {
        AreaObjectTest::SetUp();
        datakit::CreatureFile wolf;
        wolf.ea = 255;
        m_files = {{"WOLF.cre", datakit::WriteCreatureFile(wolf)}, {"S0.bcs", ""}, {"S4.bcs", ""}, {"S1.bcs", ""}, {"S2.bcs", ""}};
        Start({});
        // An hour is 4500 ticks, so every test starts at hour 10 of day 0, tick 45000.
        m_game->GetWorldTimer()->m_gameTime = 4500 * 10;
    }
    void TearDown() override
    {
        PellixScriptRand(nullptr, 0);
        AreaObjectTest::TearDown();
    }
    // Names are given without their scope: a key that says GLOBAL::ON reads the variable added
    // here as ON. Adding a name again gives it the new value, which is how tests switch a variable
    // on and off.
    void Global(const char* name, int32_t value)
    {
        CVariable v{};
        v.SetName(name);
        v.m_intValue = value;
        m_game->m_variables.Add(v);
    }
    // The variable must already exist, because the result of Find is used unchecked. Tests add a
    // variable with a starting value before a run that is to write it.
    int32_t GlobalValue(const char* name) { return m_game->m_variables.Find(name)->m_intValue; }
    // Returns every creature in the area's front list, not just those of the latest run. Tests
    // that run several entries remove the earlier creatures first or skip them by pointer.
    std::vector<CGameSprite*> Made()
    {
        // Sorting comes first so that creatures made since the last sort are in the list being
        // walked.
        m_area->SortDrawLists();
        std::vector<CGameSprite*> out;
        for (POSITION at = m_area->m_frontList.GetHeadPosition(); at;) {
            CGameObject* object = nullptr;
            // The list holds object ids stored as pointers, so each value is cast back to a number
            // and looked up in the registry. If the lookup leaves object null, the dynamic_cast
            // below gives null too and the id is skipped.
            m_game->m_objectRegistry.GetShared(uint32_t(reinterpret_cast<intptr_t>(m_area->m_frontList.GetNext(at))),
                                               &object);
            if (auto* creature = dynamic_cast<CGameSprite*>(object))
                out.push_back(creature);
        }
        // In the order they were made.
        std::sort(out.begin(), out.end(), [](CGameSprite* a, CGameSprite* b) { return a->m_id < b->m_id; });
        return out;
    }
};

TEST_F(CSpawnFileRunTest, PeriodicListsWaitForTheirIntervalAndForcedRunsForConditionsOnly)
{
    // With spec_qty=1000 the creatures already made never use up the shortfall, and create_qty=1
    // limits a run to one. A result of 0 therefore means that the list did not run.
    CSpawnFile file(Ini("[spawn_main]\nevents=p\nenter=p\n[p]\ncritters=x\ninterval=100\ncontrol_var=GLOBAL::ON\n"
                        "[x]\nspec=[0.0.0.0.0.0.0]\nspec_qty=1000\ncreate_qty=1\ncre_file=WOLF\nspawn_point=[50,50]\n"));
    EXPECT_EQ(file.RunEnter(m_area), 0) << "control variable missing";
    Global("ON", 1);
    // The time recorded is 45000. At 45099 only 99 ticks have passed and nothing happens; at 45100
    // the full 100 have, and the list runs, so an elapsed time equal to the interval is enough.
    EXPECT_EQ(file.Run(m_area), 0) << "the first offer records the time";
    m_game->GetWorldTimer()->m_gameTime += 99;
    EXPECT_EQ(file.Run(m_area), 0);
    m_game->GetWorldTimer()->m_gameTime += 1;
    EXPECT_EQ(file.Run(m_area), 1);
    EXPECT_EQ(file.RunEnter(m_area), 1) << "forced: no interval";
    Global("ON", 0);
    // Forcing skips the interval but not the control variable.
    EXPECT_EQ(file.RunEnter(m_area), 0);

    // The list's hours: hour 10 allowed, hour 11 not.
    Global("ON", 1);
    // Positions count from 0, so the single 1 stands at position 10.
    auto ini = Ini("[l]\ncritters=x\nspawn_time_of_day=000000000010\n"
                   "[x]\nspec=[0]\nspec_qty=1000\ncreate_qty=1\ncre_file=WOLF\nspawn_point=[50,50]\n");
    CSpawnList list("l", ini.get(), ini->FindSection("l"));
    // A day is 24 * 4500 = 108000 ticks. Three whole days are added to show that the hour is taken
    // within the day: tick 369000 is still hour 10.
    m_game->GetWorldTimer()->m_gameTime = 108000 * 3 + 4500 * 10;
    EXPECT_EQ(list.Run(m_area, true), 1);
    m_game->GetWorldTimer()->m_gameTime = 108000 * 3 + 4500 * 11;
    EXPECT_EQ(list.Run(m_area, true), 0);
}

// The file keeps the times in which no list can come due and skips its
// lists then. Through a long scripted run of clock jumps both ways, hours
// coming and going and a control variable switched, every list must run on
// exactly the frames it runs on when each list is offered every frame.
TEST_F(CSpawnFileRunTest, TheQuietTimesRunEveryListWhereOfferingItEveryFrameDoes)
{
    // The lists mix the conditions: plain intervals (10 is raised to 15), one with a variable, one
    // allowed in odd hours only, one of -1 and one with no interval.
    const std::string text = "[spawn_main]\nevents=a,b,c,d,e,f\n"
                             "[a]\ncritters=x\ninterval=10\n"
                             "[b]\ncritters=x\ninterval=37\ncontrol_var=GLOBAL::ON\n"
                             "[c]\ncritters=x\ninterval=120\nspawn_time_of_day=010101010101010101010101\n"
                             "[d]\ncritters=x\ninterval=-1\n"
                             "[e]\ncritters=x\n"
                             "[f]\ncritters=x\ninterval=55\n"
                             "[x]\nspec=[0]\ncre_file=WOLF\nspawn_point=[50,50]\ndo_not_spawn=0\n";
    // Both files come from the same text. One is run as a whole and may skip its lists; the other
    // has each list offered directly on every frame and serves as the reference.
    CSpawnFile kept(Ini(text));
    CSpawnFile offered(Ini(text));
    ASSERT_EQ(kept.m_lists.size(), 6u);
    // A new game's clock: "b" and "c" miss their first offer (variable off,
    // hour 0 not allowed) while their intervals have not passed since 0.
    Global("ON", 0);
    CTimerWorld& clock = *m_game->GetWorldTimer();
    uint32_t now = 3;
    uint32_t seed = 777;
    // A fixed seed and a generator of its own make the script of jumps the same in every run, so a
    // failing frame can be reached again.
    auto roll = [&](uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % below;
    };
    std::vector<int> runs(kept.m_lists.size());
    for (int frame = 0; frame < 20000; ++frame) {
        if (frame == 5)
            Global("ON", 1);
        // The first 200 frames have no jumps, so the clock goes evenly from 4 to 203 and the lists
        // meet their first offers undisturbed. After that about six frames in a hundred change the
        // clock or the variable.
        switch (frame < 200 ? -1 : int(roll(100))) {
        case 0: now -= 1 + roll(300); break;
        case 1: now += 1 + roll(3000); break;
        case 2: now += 4500; break; // the next hour
        case 3: case 4: Global("ON", int32_t(roll(2))); break;
        // Lands at most 199 ticks before the largest value, so the steps of the following frames
        // carry the clock through 0.
        case 5: now = UINT32_MAX - roll(200); break; // the clock's wrap
        default: break;
        }
        clock.m_gameTime = ++now;
        std::vector<int32_t> before;
        // The last run time means something only once a list has started, so -1 stands in for it
        // until then.
        for (auto& list : kept.m_lists)
            before.push_back(list->m_bStarted ? list->m_lastRun : -1);
        kept.Run(m_area);
        for (auto& list : offered.m_lists)
            list->Run(m_area, false);
        for (size_t i = 0; i < kept.m_lists.size(); ++i) {
            const CSpawnList& a = *kept.m_lists[i];
            const CSpawnList& b = *offered.m_lists[i];
            // Comparing after every frame stops the test at the first difference, before later
            // runs can hide where the two parted.
            ASSERT_EQ(a.m_bStarted, b.m_bStarted) << "list " << i << ", frame " << frame;
            ASSERT_EQ(a.m_lastRun, b.m_lastRun) << "list " << i << ", frame " << frame << " at " << now;
            // A changed time counts as a run. The first offer records a time as well, so it is
            // counted once.
            runs[i] += a.m_bStarted && a.m_lastRun != before[i];
        }
    }
    // Each list with an interval came due many times; "-1" never did
    // after its first offer.
    for (size_t i : {0, 1, 2, 5})
        EXPECT_GT(runs[i], 20) << "list " << i;
}

// In a session the host alone runs spawn files: a client's periodic, enter
// and exit runs make nothing, so creatures are not made twice.
TEST_F(CSpawnFileRunTest, InASessionOnlyTheHostRunsTheFile)
{
    CSpawnFile file(Ini("[spawn_main]\nevents=p\nenter=p\nexit=p\n[p]\ncritters=x\n"
                        "[x]\nspec=[0.0.0.0.0.0.0]\nspec_qty=1000\ncreate_qty=1\ncre_file=WOLF\nspawn_point=[50,50]\n"));
    // A session is on and this machine is not its host. Even the forced enter and exit runs must
    // then make nothing.
    m_app->m_network.m_nSessionState = 1;
    m_app->m_network.m_bHosting = 0;
    EXPECT_EQ(file.RunEnter(m_area), 0);
    EXPECT_EQ(file.RunExit(m_area), 0);
    EXPECT_EQ(file.Run(m_area), 0);
    m_game->GetWorldTimer()->m_gameTime += 100000;
    EXPECT_EQ(file.Run(m_area), 0);
    EXPECT_TRUE(Made().empty());

    m_app->m_network.m_bHosting = 1;
    EXPECT_EQ(file.RunEnter(m_area), 1);
    m_app->m_router.DiscardMessages();
    m_app->m_network.m_bHosting = 0;
    // The session is switched off again before the fixture is torn down.
    m_app->m_network.m_nSessionState = 0;
    EXPECT_EQ(Made().size(), 1u);
}

TEST_F(CSpawnFileRunTest, TheShortfallOfMatchingCreaturesDecidesWhatIsMade)
{
    // The spec matches the side that SetUp gave the wolf file, so creatures made by this entry
    // count against its own spec_qty.
    auto e = Entry("spec=[255]\nspec_qty=2\ncre_file=WOLF\nspawn_point=[100,60]\n");
    ASSERT_EQ(e->Run(m_area), 2) << "none present: the whole shortfall";
    // The two wolves (EA 255) stand at (100, 60) and (250, 60).
    std::vector<CGameSprite*> wolves = Made();
    wolves[0]->JumpToPoint(CPoint(100, 60), 0);
    wolves[1]->JumpToPoint(CPoint(250, 60), 0);
    struct Case {
        const char* keys;
        int32_t made;
    } cases[] = {
        {"spec_area=100,60\n", 1},       // range 0: only the one at the point
        {"spec_area=100,60,300\n", 0},   // both within 300
        {"spec_area=100,60,300,9\n", 2}, // four numbers: none counted
        {"create_qty=50\n", 0},          // the whole area: no shortfall
    };
    for (const Case& c : cases) {
        // Each case asks for two creatures of side 255 and makes two less the number counted: 2 -
        // 1 = 1 at range 0, 2 - 2 = 0 within 300, 2 - 0 = 2 when none are counted. In the last
        // case create_qty=50 cannot lift a shortfall of 0.
        auto s = Entry(std::string("spec=[255]\nspec_qty=2\ncre_file=WOLF\nspawn_point=[100,60]\n") + c.keys);
        m_area->SortDrawLists();
        EXPECT_EQ(s->Run(m_area), c.made) << c.keys;
        // What this case made is removed, so that the next one again finds only the two placed
        // wolves.
        for (CGameSprite* creature : Made())
            if (creature != wolves[0] && creature != wolves[1])
                creature->RemoveFromArea();
    }
}

TEST_F(CSpawnFileRunTest, PointsAreChosenInTheirModeAndSaved)
{
    // Sequential: three creatures on a fresh entry use points 0, 0, 1.
    auto seq = Entry("spec=[7]\nspec_qty=3\ncre_file=WOLF\npoint_select=s\n"
                     "spawn_point=[40,40][200,40][40,100]\nSave_selected_point=GLOBAL::SAVED\n");
    Global("SAVED", 0);
    ASSERT_EQ(seq->Run(m_area), 3);
    std::vector<CGameSprite*> made = Made();
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0]->m_placementPoint, CPoint(40, 40));
    EXPECT_EQ(made[1]->m_placementPoint, CPoint(40, 40));
    EXPECT_EQ(made[2]->m_placementPoint, CPoint(200, 40));
    // Packed as x * 65536 + y, 40 * 65536 + 40 = 2621480. The variable holds the run's early
    // choice, not (200, 40), which the third creature used.
    EXPECT_EQ(GlobalValue("SAVED"), (40 << 16) | 40);
    // Cleared so that the Made call after the next run returns that run's creatures alone.
    for (CGameSprite* creature : made)
        creature->RemoveFromArea();
    m_area->SortDrawLists();
    // Holding the point: every creature of the run starts at the first.
    auto held = Entry("spec=[7]\nspec_qty=3\ncre_file=WOLF\npoint_select=s\nhold_selected_point_key=0\n"
                      "spawn_point=[40,40][200,40][40,100]\n");
    // Starting at index 1 tells a held point from the default start at index 0. The key is written
    // as 0 and the point is held all the same.
    held->m_nSequence = 1;
    ASSERT_EQ(held->Run(m_area), 3);
    for (CGameSprite* creature : Made())
        EXPECT_EQ(creature->m_placementPoint, CPoint(200, 40));

    // Indexed: -1 with three points is point 2, and the index goes up.
    auto indexed = Entry("spec=[0]\ncre_file=WOLF\npoint_select=i\npoint_select_var=GLOBAL::IDX\n"
                         "inc_spawn_point_index=1\nspawn_point=[1,1][2,2][3,3]\n");
    Global("IDX", -1);
    ASSERT_TRUE(indexed->SelectPoint(m_area));
    // Index -1 counts back from the end: 3 - 1 = 2, the point (3, 3).
    EXPECT_EQ(indexed->m_chosen.m_x, 3);
    // The variable itself goes up by one, -1 to 0; the wrapped index 2 is not what gets written
    // back.
    EXPECT_EQ(GlobalValue("IDX"), 0);

    // Seen and on screen: skipped (after the last comes index 1) unless
    // the entry ignores sight.
    m_area->m_visibility.Init(320, 120);
    m_area->m_view.m_viewPosition = CPoint(0, 0);
    // Only x and y up to 100 are on screen, so (50, 50) is inside while (200, 10) and (250, 10)
    // are not.
    m_area->m_view.m_screenRect = CRect(0, 0, 100, 100);
    // Point 0 only seen, point 1 neither, point 2 both: from point 2 the
    // search goes on at point 1.
    m_area->m_visibility.SetCellAt(CPoint(50, 50), 0x8001);
    m_area->m_visibility.SetCellAt(CPoint(200, 10), 0x8001);
    auto sight = Entry("spec=[0]\ncre_file=WOLF\npoint_select=s\nspawn_point=[200,10:1][250,10:2][50,50:3]\n");
    sight->m_nSequence = 2;
    ASSERT_TRUE(sight->SelectPoint(m_area));
    // The facings 1, 2 and 3 label points 0, 1 and 2, so facing 2 shows that point 1 was chosen.
    EXPECT_EQ(sight->m_chosen.m_facing, 2);
    // All seen and on screen: no point, unless sight is ignored.
    m_area->m_visibility.SetCellAt(CPoint(10, 10), 0x8001);
    sight->m_points[0] = CSpawnPoint(10, 10, 1);
    // No cell is set for (50, 60) itself; it relies on sharing a visibility cell with (50, 50),
    // which was set above.
    sight->m_points[1] = CSpawnPoint(50, 60, 2);
    sight->m_nSequence = 2;
    EXPECT_FALSE(sight->SelectPoint(m_area));
    sight->m_flags |= CSpawn::kFlagIgnoreCanSee;
    // The start is put back to 2 after the failed search. With sight ignored, point 2 is taken at
    // once, hence facing 3.
    sight->m_nSequence = 2;
    ASSERT_TRUE(sight->SelectPoint(m_area));
    EXPECT_EQ(sight->m_chosen.m_facing, 3);

    // From a variable: (x << 16) | y and the facing's low four bits.
    auto exact = Entry("spec=[0]\ncre_file=WOLF\npoint_select=e\nspawn_point_global=GLOBAL::AT\n"
                       "spawn_facing_global=GLOBAL::FACE\n");
    Global("AT", (300 << 16) | 77);
    Global("FACE", 0x35);
    ASSERT_TRUE(exact->SelectPoint(m_area));
    // (300 << 16) | 77 is 19660877; the upper half gives x = 300 and the lower half y = 77.
    EXPECT_EQ(CPoint(exact->m_chosen.m_x, exact->m_chosen.m_y), CPoint(300, 77));
    EXPECT_EQ(exact->m_chosen.m_facing, 5);
}

TEST_F(CSpawnFileRunTest, CreaturesTakeTheEntrysSideNameScriptsAndDialog)
{
    Global("GO", 1);
    auto e = Entry("spec=[9]\nspec_var=GO\ncre_file=WOLF\nspawn_point=[60,60]\nai_ea=128\nai_race=0\n"
                   "ai_alignment=17\nscript_name=AVeryLongScriptNameOfMoreThan31Chars\n"
                   "script_override=S0\nscript_class=S4\nscript_area=S1\nscript_specifics=S2\ndialog=TALK\n"
                   "hold_selected_point_key=1\ntime_of_day=111\n");
    ASSERT_TRUE(e->m_bValid);
    // The clock stands at hour 10, for which time_of_day=111 has no character, and the run still
    // makes its creature.
    ASSERT_EQ(e->Run(m_area), 1);
    CGameSprite* wolf = Made().at(0);
    EXPECT_EQ(wolf->GetAIType().m_ea, 128);
    EXPECT_EQ(wolf->GetAIType().m_race, 1) << "0 keeps the creature's own";
    EXPECT_EQ(wolf->GetAIType().m_alignment, 17);
    // The name has 36 characters and loses its last five, "Chars". The area then finds the
    // creature under the shortened name.
    EXPECT_EQ(std::string(wolf->m_scriptName), std::string("AVeryLongScriptNameOfMoreThan31Chars").substr(0, 31));
    EXPECT_EQ(m_area->FindScriptingName(wolf->m_scriptName), wolf);
    // By level: level 4 is slot 3.
    const std::pair<int, const char*> slots[] = {{0, "S0"}, {3, "S4"}, {1, "S1"}, {2, "S2"}};
    // Each key names a different script, so two keys that swapped slots would show up here.
    for (auto [slot, name] : slots) {
        ASSERT_NE(wolf->m_scripts[slot], nullptr) << slot;
        EXPECT_EQ(wolf->m_scripts[slot]->m_resRef, CResRef(name));
    }
    EXPECT_EQ(wolf->m_dialog, CResRef("TALK"));
    Global("GO", 0);
    EXPECT_EQ(e->Run(m_area), 0) << "spec_var off";

    // A count from the file is bounded per run.
    auto many = Entry("spec=[0]\nspec_qty=2147483647\ncreate_qty=2147483647\ncre_file=MISSING\n"
                      "spawn_point=[60,60]\n");
    // The capture has to exist before the run whose message it is to catch.
    LogCapture log;
    EXPECT_EQ(many->Run(m_area), 0) << "no creature file: nothing made, and the run ends";
    // The message gives the cap of 100 per run, while the returned count of 0 covers creatures
    // really made.
    EXPECT_TRUE(log.Contains("2147483647 creatures asked for; 100 made"));
}

TEST_F(CSpawnFileRunTest, TheAreaLoadReadsItsSpawnIniAndSpawnPointsAndTheSaveKeepsTheirChanges)
{
    Override("TESTARLM.bmp", datakit::WriteUniformBmp(8, 8, 8));
    Override("TESTAR.ini", "[spawn_main]\nenter=arrive\nexit=leave\n[arrive]\ncritters=w\n[leave]\ncritters=w\n"
                           "[w]\nspec=[0]\nspec_qty=1000\ncreate_qty=2\ncre_file=WOLF\nspawn_point=[60,60]\n");
    // The override list is built after both files are written, so that it can include them.
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");
    datakit::AreaFileWriter writer;
    writer.Header().Text(0x08, "TESTAR", 8);
    datakit::AreaRecord spawn = datakit::AreaSectionRecord(datakit::AreaSection::SpawnPoints);
    spawn.Text(0, "Pack", 32).I16(0x20, 160).I16(0x22, 60).Text(0x24, "WOLF", 8).U16(0x74, 1).U16(0x76, 100);
    spawn.U16(0x78, 10).U16(0x7A, 0x2).U16(0x84, 1).U16(0x86, 1).U32(0x88, 0xFFFFFF);
    writer.Section(datakit::AreaSection::SpawnPoints, {spawn});
    const std::string image = writer.Image();

    auto* area = new CGameArea(1);
    // The name is set before the load, since the area's spawn ini, TESTAR.ini, goes by it.
    area->m_resourceName = "TESTAR";
    m_game->m_gameAreas[1] = area;
    ASSERT_TRUE(area->LoadFromFile(image.data(), uint32_t(image.size()), 0));
    EXPECT_EQ(area->RunSpawnEnter(), 2);
    // The two creatures from the enter run also match, but 1000 - 2 leaves a shortfall far above
    // create_qty, so the exit run makes two more.
    EXPECT_EQ(area->RunSpawnExit(), 2);
    m_game->m_bSpawningSuppressed = 1;
    // Suppression stops even a forced run.
    EXPECT_EQ(area->RunSpawnEnter(), 0);

    // The spawn point spawns once and disables itself; the area's save
    // carries that into the next load.
    area->SortDrawLists();
    // The record is named "Pack" and is found as "PACK", so the case of the name does not matter
    // here.
    auto* pack = dynamic_cast<CGameSpawning*>(area->FindScriptingName("PACK"));
    ASSERT_NE(pack, nullptr);
    pack->Spawn(CPoint(200, 60), 5);
    EXPECT_EQ(pack->m_record.m_enabled, 0);
    uint8_t* saved = nullptr;
    uint32_t savedSize = 0;
    // Marshal allocates the buffer and the caller releases it with free.
    area->Marshal(&saved, &savedSize, 0);
    ASSERT_NE(saved, nullptr);
    // Loading into a new area means that the changed state can come only from the saved bytes, not
    // from the object that was spawned from.
    auto* again = new CGameArea(2);
    again->m_resourceName = "TESTAR";
    m_game->m_gameAreas[2] = again;
    ASSERT_TRUE(again->LoadFromFile(saved, savedSize, 0));
    free(saved);
    again->SortDrawLists();
    auto* reloaded = dynamic_cast<CGameSpawning*>(again->FindScriptingName("PACK"));
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->m_record.m_enabled, 0);
    // The 0x2 from the original record survives the save, joined by the resting flag that spawning
    // added.
    EXPECT_EQ(reloaded->m_record.m_flags, 0x2 | CGameSpawning::kFlagResting);
    EXPECT_NEAR(reloaded->m_record.m_restCountdown, 72000, 1) << "less what the load caught up";
}
