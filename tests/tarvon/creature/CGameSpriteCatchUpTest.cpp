// A creature's catch-up on the time its area was away: creatures from
// creature files read through the resource manager, placed in an area over
// a search bitmap, with the intoxication table of the rule tables.

#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/anim/CGameAnimationTypeStandIn.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/screens/CTarvonEngine.h"
#include "tarvon/script/CAIAction.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tests/support/RecordingScreen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

using datakit::CreatureFile;

namespace {

// Creature writes this value to the world clock on every call, and no test moves the clock
// afterwards. The absence length reaches CatchUpElapsedTime as an argument instead. Hour masks,
// expiry times and effect end times in the tests are worked out from this number, so changing it
// shifts them too.
constexpr uint32_t kNow = 100000;

// Each test builds creatures with Creature, puts them in the state under test, calls
// CatchUpElapsedTime with a tick count and then reads the sprite, the registry or the message
// queue. A result of 1 means the creature still exists; 0 means it was removed and its reference
// must not be used again.
class CGameSpriteCatchUpTest : public CreatureAppTest {
protected:
    void SetUp() override
    {
        CreatureAppTest::SetUp();
        // Constitution 12 sobers up 5 points an hour.
        datakit::TwoDAWriter intox("0");
        intox.Columns({"A", "B", "C"});
        // Row 12 alone differs from the rest, so a lookup by the wrong constitution shows up in
        // the result. Over two hours row 12 takes 30 down to 20, where another row would leave 28.
        for (int con = 1; con <= 25; ++con)
            intox.Row(std::to_string(con), {"1", con == 12 ? "5" : "1", "1"});
        Table("IntoxCON", intox);
    }
    // Whatever the file says, constitution becomes 12 so that the row with 5 applies. The start
    // cell is also stored as the placement point, which is where a long absence sends the creature
    // back to.
    CGameSprite& Creature(CreatureFile file = StandInFile(), const CPoint& cell = CPoint(1, 1))
    {
        file.con = 12;
        CGameSprite* sprite = Build(file);
        EXPECT_NE(sprite, nullptr);
        // The first call makes an open map 8 cells wide and 5 high, and later calls in the same
        // test share it. A test that needs another map must set m_area before it calls this.
        if (m_area == nullptr)
            m_area = &Area({"........", "........", "........", "........", "........"});
        Game().m_worldTime.m_gameTime = kNow;
        sprite->m_placementPoint = SearchCellCentre(cell);
        Place(*sprite, *m_area, SearchCellCentre(cell));
        sprite->m_bDeleteOnLeave = 1;
        return *sprite;
    }
    // Looks the creature up by id rather than through its reference, so it can still be asked
    // after a catch-up has removed the creature.
    bool Resolves(int32_t id)
    {
        CGameObject* object = nullptr;
        return Game().m_objectRegistry.GetShared(uint32_t(id), &object) == CGameObjectRegistry::kSuccess;
    }
    // Collects the queued effect messages that carry opcode 17. The walk leaves the queue as it
    // is, so messages from earlier steps are counted again; callers compare the count before and
    // after. The pointers are good only while the messages remain queued.
    std::vector<CMessageAddEffect*> Heals()
    {
        std::vector<CMessageAddEffect*> out;
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION at = queue.GetHeadPosition(); at;)
            if (auto* message = dynamic_cast<CMessageAddEffect*>(static_cast<CMessage*>(queue.GetNext(at))))
                if (message->m_pEffect != nullptr && message->m_pEffect->m_effectId == 17)
                    out.push_back(message);
        return out;
    }
    static void Order(CGameSprite& sprite, int16_t current, int16_t queued)
    {
        sprite.m_curAction.m_actionId = current;
        CAIAction next;
        next.m_actionId = queued;
        // The queue stores pointers, so the action is copied to the heap; the address of the local
        // would dangle after the return.
        sprite.m_actionQueue.AddTail(new CAIAction(next));
    }
    // Null at the start of each test, because googletest builds a new fixture object for every
    // one.
    CGameArea* m_area = nullptr;
};

} // namespace

TEST_F(CGameSpriteCatchUpTest, ShortAbsencesTouchOnlyTimersLongerOnesRecover)
{
    // The first two rows sit on either side of the threshold: 900 ticks leave sequence and orders
    // alone, 901 reset them. At 901 no full hour of 4500 ticks has passed, so intoxication is
    // still 30. In the 9000-tick rows morale moves towards 10 from both sides: 4 rises by five to
    // 9, 14 stops at 10, and a recovery of 0 puts 3 at 10 at once. Seven hours would take off 35
    // points, more than the 30 there are, hence 0.
    const struct {
        uint32_t ticks;
        uint8_t morale;
        uint16_t recovery;
        int16_t sequence;
        uint8_t intoxication, moraleAfter;
        int16_t sequenceAfter;
        bool ordersKept;
    } cases[] = {
        {900, 4, 60, CGameSprite::kSeqWalk, 30, 4, CGameSprite::kSeqWalk, true},
        {901, 4, 60, CGameSprite::kSeqWalk, 30, 4, CGameSprite::kSeqReady, false},
        // Two hours: twice the hourly recovery; a morale point a minute.
        {9000, 4, 60, CGameSprite::kSeqDie, 20, 9, CGameSprite::kSeqTwitch, false},
        {9000, 14, 60, CGameSprite::kSeqReady, 20, 10, CGameSprite::kSeqReady, false},
        {9000, 3, 0, CGameSprite::kSeqReady, 20, 10, CGameSprite::kSeqReady, false},
        // Never below sober.
        {4500 * 7, 10, 60, CGameSprite::kSeqReady, 0, 10, CGameSprite::kSeqReady, false},
    };
    for (const auto& c : cases) {
        CreatureFile file;
        // GetIntoxication reads this skill slot back, as the 900-tick row shows with its unchanged
        // 30.
        file.skills[6] = 30;
        file.morale = c.morale;
        file.moraleRecovery = c.recovery;
        CGameSprite& sprite = Creature(file);
        sprite.SetSequence(c.sequence);
        Order(sprite, 3, 4);
        sprite.m_floatingTextId = 77;
        sprite.m_nItemCheckCountdown = 1000;
        sprite.m_height = -20;

        EXPECT_EQ(sprite.CatchUpElapsedTime(c.ticks), 1) << c.ticks;
        EXPECT_EQ(sprite.m_floatingTextId, -1);
        // The countdown loses the full absence with no floor at zero: after 31500 ticks it stands
        // at 1000 - 31500 = -30500.
        EXPECT_EQ(sprite.m_nItemCheckCountdown, 1000 - int32_t(c.ticks));
        EXPECT_EQ(sprite.GetIntoxication(), c.intoxication) << c.ticks;
        EXPECT_EQ(sprite.m_baseStats.m_morale, c.moraleAfter) << c.ticks << " " << int(c.morale);
        EXPECT_EQ(sprite.m_nSequence, c.sequenceAfter) << c.ticks;
        EXPECT_EQ(sprite.m_curAction.m_actionId != 0, c.ordersKept) << c.ticks;
        EXPECT_EQ(sprite.m_actionQueue.IsEmpty(), !c.ordersKept) << c.ticks;
        // A creature in the air lands once anything more than timers runs.
        EXPECT_EQ(sprite.m_height, c.ordersKept ? -20 : 0);
    }
    // A sleeper stays asleep, its fall played to the last frame.
    CGameSprite& sleeper = Creature();
    sleeper.SetSequence(CGameSprite::kSeqSleep);
    ASSERT_NE(sleeper.m_pAnimation, nullptr);
    // With five frames the last index is 4, which is the frame expected after the catch-up.
    CGameAnimationTypeStandIn::Of(sleeper.m_pAnimation)->m_nFrameCount = 5;
    sleeper.CatchUpElapsedTime(901);
    EXPECT_EQ(sleeper.m_nSequence, CGameSprite::kSeqSleep);
    EXPECT_EQ(CGameAnimationTypeStandIn::Of(sleeper.m_pAnimation)->m_nFrame, 4);
}

TEST_F(CGameSpriteCatchUpTest, KeptActionsDialogsAndExpiry)
{
    // Action 96 outlasts the absence, current or queued, and raises 147.
    for (const bool current : {true, false}) {
        CGameSprite& sprite = Creature();
        Order(sprite, current ? 96 : 3, current ? 4 : 96);
        ASSERT_EQ(sprite.CatchUpElapsedTime(901), 1);
        // When 96 was queued, the other queued or current action must not linger beside it, so one
        // entry remains. When 96 is the current action the comparison is 1 with 1 and the loop
        // below decides.
        EXPECT_EQ(sprite.m_curAction.m_actionId != 96 ? sprite.m_actionQueue.GetCount() : 1u, 1u);
        // Accepts 96 in either place, as the current action or still in the queue.
        bool kept = sprite.m_curAction.m_actionId == 96;
        for (POSITION at = sprite.m_actionQueue.GetHeadPosition(); at;)
            kept = kept || sprite.m_actionQueue.GetNext(at)->m_actionId == 96;
        EXPECT_TRUE(kept) << current;
        EXPECT_FALSE(sprite.m_pendingTriggers.IsEmpty()) << current;
    }
    // In a dialog, or while the action may not be broken, orders stay.
    CGameSprite& talking = Creature();
    Order(talking, 3, 4);
    talking.m_nInDialog = 1;
    talking.CatchUpElapsedTime(901);
    EXPECT_EQ(talking.m_curAction.m_actionId, 3);
    EXPECT_EQ(talking.m_actionQueue.GetCount(), 1u);
    CGameSprite& busy = Creature();
    Order(busy, 3, 4);
    // Set after Order, which writes the action's id and leaves its flags alone.
    busy.m_curAction.m_flags = 1;
    busy.CatchUpElapsedTime(901);
    EXPECT_EQ(busy.m_curAction.m_actionId, 3);

    // Expired while away: gone, and the caller must forget it.
    CGameSprite& passing = Creature();
    passing.m_expiryTime = int32_t(kNow - 1);
    // Copied beforehand because the sprite may no longer be read once the call has returned 0.
    const int32_t id = passing.m_id;
    EXPECT_EQ(passing.CatchUpElapsedTime(901), 0);
    EXPECT_FALSE(Resolves(id));
}

TEST_F(CGameSpriteCatchUpTest, TheHourScheduleTurnsCreaturesOnAndOff)
{
    // kNow is hour ((100000 + 2250) % 108000) / 4500 = 22.
    const uint32_t hour22 = 1u << 22;
    CGameSprite& sleeper = Creature(CreatureFile{}, CPoint(1, 1));
    // Bit n of the mask stands for hour n, so this creature is due exactly at the hour of kNow.
    sleeper.m_hoursMask = hour22;
    sleeper.m_bActiveNow = 0;
    // Placing the creature has already listed and marked it. These steps undo that by hand, so
    // that a nonzero mark at the end comes from the catch-up and not from the placement.
    m_area->RemoveFromMarkers(sleeper.m_id);
    sleeper.MarkFootprint(CPoint(1, 1), false);
    sleeper.m_bInSearchMap = 0;
    CGameSprite& worker = Creature(CreatureFile{}, CPoint(5, 3));
    // The other 23 hours of the day, 0xBFFFFF: the creature starts active in an hour that is not
    // its own.
    worker.m_hoursMask = ~hour22 & 0xFFFFFF;

    sleeper.CatchUpElapsedTime(901);
    worker.CatchUpElapsedTime(901);
    EXPECT_EQ(sleeper.m_bActiveNow, 1);
    EXPECT_EQ(sleeper.m_bInSearchMap, 1);
    EXPECT_NE(m_area->m_searchMap.GetLiveMarks(CPoint(1, 1)), 0);
    EXPECT_EQ(worker.m_bActiveNow, 0);
    EXPECT_EQ(worker.m_bInSearchMap, 0);
    EXPECT_EQ(m_area->m_searchMap.GetLiveMarks(CPoint(5, 3)), 0);
}

TEST_F(CGameSpriteCatchUpTest, BodiesGoAndLongAbsencesAreAFullRest)
{
    // A body away more than an hour is gone unless its file keeps it.
    const struct {
        // The hour is a strict limit: a body stays at 4500 ticks and goes at 4501, unless flag 0x4
        // is set.
        uint32_t ticks, flags;
        int32_t result;
    } bodies[] = {{4501, 0, 0}, {4500, 0, 1}, {4501, 0x4, 1}};
    for (const auto& c : bodies) {
        CreatureFile file;
        file.flags = c.flags;
        file.state = CGameSprite::kStateDead;
        CGameSprite& body = Creature(file);
        ASSERT_FALSE(body.IsAlive());
        const int32_t id = body.m_id;
        EXPECT_EQ(body.CatchUpElapsedTime(c.ticks), c.result) << c.ticks << " " << c.flags;
        EXPECT_EQ(Resolves(id), c.result == 1);
    }

    // A wounded creature that wandered off, with two slots at the first
    // mage level and three used copies there.
    for (const uint32_t ticks : {36000u, 36001u}) {
        CreatureFile file;
        file.hitPoints = 3;
        file.maxHitPoints = 10;
        // The last two numbers of each record are the first spell and the number of spells:
        // entries 0 to 2 belong to the mage level, entries 3 and 4 to the innate one. Each spell
        // starts with flag 0, which means used.
        file.memorizationLevels = {{0, 2, 2, 1, 0, 3}, {0, 1, 1, 2, 3, 2}};
        file.memorizedSpells = {{"SPWI101", 0}, {"SPWI101", 0}, {"SPWI101", 0}, {"SPIN101", 0}, {"SPIN102", 0}};
        CGameSprite& sprite = Creature(file, CPoint(2, 2));
        // Moves it off its placement point, otherwise a return there could not be told from
        // staying put.
        sprite.JumpToPoint(SearchCellCentre(CPoint(6, 3)), 0);
        const size_t healsBefore = Heals().size();
        ASSERT_EQ(sprite.CatchUpElapsedTime(ticks), 1);
        const bool rest = ticks > 36000;
        EXPECT_EQ(sprite.m_position, SearchCellCentre(rest ? CPoint(2, 2) : CPoint(6, 3))) << ticks;
        const auto heals = Heals();
        ASSERT_EQ(heals.size() - healsBefore, rest ? 1u : 0u);
        if (rest) {
            // The heal is a queued message addressed to the creature, so the test checks the
            // message and not the hit points.
            EXPECT_EQ(heals.back()->m_pEffect->m_effectAmount, 0x7FFFFFFF);
            EXPECT_EQ(heals.back()->m_targetId, sprite.m_id);
        }
        int castable = 0;
        for (int n = 0; n < 3; ++n)
            castable += sprite.GetMemorizedSpellMage(0, n)->m_flags & 1;
        // Two slots limit the recovery to two of the three copies. Both innate entries come back,
        // as the loop below expects.
        EXPECT_EQ(castable, rest ? 2 : 0);
        for (int n = 0; n < 2; ++n)
            EXPECT_EQ(sprite.GetMemorizedSpellInnate(0, n)->m_flags & 1, rest ? 1u : 0u);
    }
}

TEST_F(CGameSpriteCatchUpTest, GlobalMembersReturnToTheirFormationPlace)
{
    // Set before the first Creature call, since the default 8 by 5 map has no cell (10, 10). The
    // margin also leaves room for formation places on any side of the leader.
    m_area = &Area(std::vector<std::string>(20, std::string(24, '.')));
    CGameSprite& leader = Creature(CreatureFile{}, CPoint(10, 10));
    CGameSprite& member = Creature(CreatureFile{}, CPoint(2, 2));
    CVasGame& game = Game();
    game.m_characterPortraits[0] = leader.m_id;
    game.m_characterPortraits[1] = member.m_id;
    member.m_bGlobal = 1;
    member.m_bDeleteOnLeave = 0;
    leader.m_bDeleteOnLeave = 0;
    std::vector<ScreenNotice> notices;
    RecordingScreen<CScreenWorld> world("world", notices);
    ScreenStandIn<CScreenWorld> standIn(*m_app, m_app->m_pScreenWorld, world);
    m_app->SelectEngine(&world);

    // The leader's facing 0 turns the formation by 180 degrees, 8 by 0.
    for (const int16_t facing : {0, 8}) {
        m_area->SetAreaFlags(m_area->GetAreaFlags() | 0x1);
        leader.SetDirection(facing);
        // Starts each round from the same cell; otherwise the second facing would begin at the
        // place reached by the first.
        member.JumpToPoint(SearchCellCentre(CPoint(2, 2)), 0);
        const int32_t angle = facing == 0 ? 180 : 0;
        // The call hands over a new array, which the unique_ptr frees.
        std::unique_ptr<CPoint[]> offsets(game.m_group.GetFormationOffsets(game.m_nCurrentFormation, angle, 1));
        // Offsets are in thousandths of a cell, and entry 0 is the leader's own, so the difference
        // gives the member's distance from the leader. Integer division cuts towards zero: a
        // difference of -1500 would mean one cell back.
        const CPoint place(10 + (offsets[1].x - offsets[0].x) / 1000, 10 + (offsets[1].y - offsets[0].y) / 1000);
        // 901 ticks pass the catch-up threshold but are far from the 36000 of a full rest, so the
        // move comes from the formation and not from a return to the placement point.
        ASSERT_EQ(member.CatchUpElapsedTime(901), 1);
        EXPECT_EQ(member.m_position, SearchCellCentre(place)) << facing;
        ASSERT_FALSE(notices.empty());
        EXPECT_EQ(notices.back(), (ScreenNotice{"world", "OnCharacterUpdate", member.m_id})) << "the screen is told";
        notices.clear();
    }
    // Without area flag 0x1 the member stays where it is.
    m_area->SetAreaFlags(m_area->GetAreaFlags() & ~0x1u);
    member.JumpToPoint(SearchCellCentre(CPoint(2, 2)), 0);
    member.CatchUpElapsedTime(901);
    EXPECT_EQ(member.m_position, SearchCellCentre(CPoint(2, 2)));
    game.m_characterPortraits[0] = game.m_characterPortraits[1] = -1;
}

TEST_F(CGameSpriteCatchUpTest, FormationPlacesInASessionAndTheirFallbacks)
{
    CVasGame& game = Game();
    game.m_nCurrentFormation = 3;
    // The session's own formation 6 puts the second member elsewhere than
    // the game's current formation does.
    std::unique_ptr<CPoint[]> current(game.m_group.GetFormationOffsets(3, 0, 1));
    std::unique_ptr<CPoint[]> session(game.m_group.GetFormationOffsets(CGameSprite::kSessionFormation, 0, 1));
    const CPoint sessionPlace(10 + (session[1].x - session[0].x) / 1000, 10 + (session[1].y - session[0].y) / 1000);
    const CPoint currentPlace(10 + (current[1].x - current[0].x) / 1000, 10 + (current[1].y - current[0].y) / 1000);
    // If both formations gave the same place, the session case below could not show which one was
    // used.
    ASSERT_NE(sessionPlace, currentPlace);

    struct Party {
        CGameSprite* leader;
        CGameSprite* member;
    };
    // Builds a new area from the rows and a new pair in it, entered in both party tables. Facing 8
    // turns the formation by 0 degrees, matching the angle used for the two expected places above.
    auto party = [&](const std::vector<std::string>& rows) {
        m_area = &Area(rows);
        m_area->SetAreaFlags(m_area->GetAreaFlags() | 0x1);
        CGameSprite& leader = Creature(CreatureFile{}, CPoint(10, 10));
        CGameSprite& member = Creature(CreatureFile{}, CPoint(2, 2));
        leader.m_bDeleteOnLeave = member.m_bDeleteOnLeave = 0;
        member.m_bGlobal = 1;
        leader.SetDirection(8);
        game.m_characters[0] = game.m_characterPortraits[0] = leader.m_id;
        game.m_characters[1] = game.m_characterPortraits[1] = member.m_id;
        return Party{&leader, &member};
    };
    std::vector<std::string> open(20, std::string(24, '.'));

    // In a session the controlling machine sends the member's new state.
    {
        const Party p = party(open);
        m_app->m_network.m_nSessionState = 1;
        p.member->m_controllerPlayer = int32_t(GameLocalPlayerId());
        const uint32_t posted = m_app->m_router.GetPostedCount();
        ASSERT_EQ(p.member->CatchUpElapsedTime(901), 1);
        // Reset before the checks so that the cases below run outside a session and use the game's
        // current formation again.
        m_app->m_network.m_nSessionState = 0;
        EXPECT_EQ(p.member->m_position, SearchCellCentre(sessionPlace));
        EXPECT_EQ(m_app->m_router.GetPostedCount() - posted, 1u);
    }
    // The place is walled off from the leader: the member goes beside the
    // leader instead.
    {
        std::vector<std::string> rows = open;
        // Walls the eight cells around the place and leaves the place itself open, so it is
        // refused for being out of reach and not for being occupied. Rows are indexed by y first,
        // and the place must lie at least one cell inside the map for these indices to hold.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dx != 0 || dy != 0)
                    rows[size_t(currentPlace.y + dy)][size_t(currentPlace.x + dx)] = '#';
        const Party p = party(rows);
        ASSERT_EQ(p.member->CatchUpElapsedTime(901), 1);
        const CPoint cell = SearchCellOfPoint(p.member->m_position);
        EXPECT_NE(cell, currentPlace);
        // The larger of the two axis distances is measured, so diagonal neighbours count as near
        // as straight ones.
        EXPECT_LE(std::max(std::abs(cell.x - 10), std::abs(cell.y - 10)), 2) << cell.x << "," << cell.y;
    }
    // The leader is walled in: no line reaches either place, so the member
    // stays.
    {
        std::vector<std::string> rows = open;
        // A closed ring of 16 wall cells at distance 2 leaves the leader a 3 by 3 room, with the
        // member outside it.
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (std::abs(dx) == 2 || std::abs(dy) == 2)
                    rows[size_t(10 + dy)][size_t(10 + dx)] = '#';
        const Party p = party(rows);
        ASSERT_EQ(p.member->CatchUpElapsedTime(901), 1);
        EXPECT_EQ(p.member->m_position, SearchCellCentre(CPoint(2, 2)));
    }
    // Empties both party tables, so the ids of this test's creatures do not stay behind in the
    // game.
    for (int slot : {0, 1})
        game.m_characters[slot] = game.m_characterPortraits[slot] = -1;
}

TEST_F(CGameSpriteCatchUpTest, ALyingCreatureKeepsItsHoursWithTheCellMark)
{
    const uint32_t hour22 = 1u << 22;
    CGameSprite& lying = Creature(CreatureFile{}, CPoint(3, 2));
    // As the area's load sizes them: one mark byte per search cell.
    m_area->m_cellMarks.assign(size_t(m_area->m_searchMap.m_nWidth) * size_t(m_area->m_searchMap.m_nHeight), 0);
    // Sums the marks of the whole map as int, so a mark left on a wrong cell would be noticed as
    // well.
    auto marks = [&] { return std::accumulate(m_area->m_cellMarks.begin(), m_area->m_cellMarks.end(), 0); };
    // On the lying list, not asleep.
    lying.m_drawListType = 1;
    lying.m_hoursMask = hour22;
    // Switched off without taking back the footprint that placing it made, unlike the creature in
    // the hour schedule test.
    lying.m_bActiveNow = 0;
    // Taken before the first catch-up as the reference value: a lying creature's hours change the
    // cell mark and must leave this count alone.
    const int32_t footprint = m_area->m_searchMap.GetLiveMarks(CPoint(3, 2));

    lying.CatchUpElapsedTime(901);
    EXPECT_EQ(lying.m_bActiveNow, 1);
    // The 16 is the total over the map, so it is the creature's whole contribution.
    EXPECT_EQ(marks(), 16);
    EXPECT_EQ(m_area->m_searchMap.GetLiveMarks(CPoint(3, 2)), footprint);

    // Out of its hours the mark goes again; the footprint is not touched.
    lying.m_hoursMask = ~hour22 & 0xFFFFFF;
    lying.CatchUpElapsedTime(901);
    EXPECT_EQ(lying.m_bActiveNow, 0);
    EXPECT_EQ(marks(), 0);
    EXPECT_EQ(m_area->m_searchMap.GetLiveMarks(CPoint(3, 2)), footprint);
}

TEST_F(CGameSpriteCatchUpTest, EffectsWhoseTimeRanOutMeanwhileEnd)
{
    CGameSprite& sprite = Creature();
    // Opcodes 1 to 10 serve here as labels that tell the entries apart in the checks below. The
    // effect is allocated because the list holds pointers.
    auto effect = [&](CGameEffectList& list, int32_t opcode, int32_t timing, uint32_t duration) {
        auto* e = new CGameEffect(opcode, 0, 0);
        e->m_durationType = timing;
        e->m_duration = duration;
        // A delay's timed phase lasts the 10 seconds of the record.
        e->m_durationInitial = 10;
        list.AddEffect(e);
    };
    // End times are compared with the clock, which stays at kNow: effect 1 ended a tick ago and
    // goes, effect 2 has a tick left and stays.
    effect(sprite.m_timedEffectList, 1, CGameEffect::kTimingRunning, kNow - 1);
    effect(sprite.m_timedEffectList, 2, CGameEffect::kTimingRunning, kNow + 1);
    effect(sprite.m_timedEffectList, 3, CGameEffect::kTimingSeconds, 10);
    effect(sprite.m_timedEffectList, 4, CGameEffect::kTimingWaitingSeconds, kNow - 5);
    effect(sprite.m_timedEffectList, 5, CGameEffect::kTimingWaitingPermanent, kNow + 5);
    effect(sprite.m_timedEffectList, 6, CGameEffect::kTimingPermanent, 0);
    effect(sprite.m_timedEffectList, 9, CGameEffect::kTimingTicks, 30);
    effect(sprite.m_timedEffectList, 10, CGameEffect::kTimingDelayedSeconds, 10);
    // Ends exactly at kNow and is expected to be gone, so an end time equal to the clock counts as
    // over.
    effect(sprite.m_equipedEffectList, 7, CGameEffect::kTimingRunning, kNow);
    effect(sprite.m_equipedEffectList, 8, CGameEffect::kTimingEquipped, 0);

    // Below the threshold nothing but the timers runs on.
    sprite.CatchUpElapsedTime(900);
    EXPECT_EQ(sprite.m_timedEffectList.GetCount(), 8u);
    EXPECT_EQ(sprite.m_equipedEffectList.GetCount(), 2u);

    sprite.CatchUpElapsedTime(901);
    std::vector<std::pair<int32_t, int32_t>> timed;
    for (POSITION at = sprite.m_timedEffectList.GetHeadPosition(); at;) {
        const auto* e = static_cast<CGameEffect*>(sprite.m_timedEffectList.GetNext(at));
        timed.emplace_back(e->m_effectId, e->m_durationType);
        if (e->m_durationType == CGameEffect::kTimingRunning) {
            // Relative durations start from kNow and are not shortened by the absence. Effect 9
            // runs 30 ticks, to kNow + 30. Effect 3 has 10 seconds of 15 ticks each, to kNow +
            // 150. Effect 4 has finished waiting and now runs its 10-second timed phase, also to
            // kNow + 150.
            EXPECT_EQ(e->m_duration, e->m_effectId == 2 ? kNow + 1 : e->m_effectId == 9 ? kNow + 30 : kNow + 150)
                << e->m_effectId;
        }
        if (e->m_effectId == 10) {
            // This is the end of the delay and not of the effect: 10 seconds of waiting come
            // first, so it is expected as waiting and not yet running.
            EXPECT_EQ(e->m_duration, kNow + 150);
        }
    }
    // The comparison covers order too: the survivors keep their places in the list, with effect 1
    // dropped from the front.
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {2, CGameEffect::kTimingRunning},
        {3, CGameEffect::kTimingRunning},
        {4, CGameEffect::kTimingRunning},
        {5, CGameEffect::kTimingWaitingPermanent},
        {6, CGameEffect::kTimingPermanent},
        {9, CGameEffect::kTimingRunning},
        {10, CGameEffect::kTimingWaitingSeconds}};
    EXPECT_EQ(timed, expected);
    ASSERT_EQ(sprite.m_equipedEffectList.GetCount(), 1u);
    EXPECT_EQ(static_cast<CGameEffect*>(sprite.m_equipedEffectList.GetHead())->m_effectId, 8);
    EXPECT_TRUE(sprite.m_bUseCurrentStats);
}
