// The creature's per-frame update over real creature files and search
// maps: expiry, the schedule by the hour, the reduced update of creatures
// outside the party, hit-point sync, the paused world, idle remarks, the
// hit marker, the drop, bump return, the rules of each sequence, the area's
// counters, the circles, blood sprays and the action bar.

#include "tarvon/messages/CMessageAppearance.h"
#include "tarvon/anim/CGameAnimationTypeStandIn.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageTravel.h"
#include "tarvon/projectiles/CBlood.h"
#include "tarvon/ui/CVasButtonArray.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"

#include <gtest/gtest.h>

using datakit::CreatureFile;

namespace {

class CGameSpriteUpdateTest : public CreatureAppTest {
protected:
    CGameSprite& Creature(CGameArea& area, const CPoint& cell = CPoint(1, 1))
    {
        CGameSprite* sprite = Build(StandInFile());
        EXPECT_NE(sprite, nullptr);
        Place(*sprite, area, SearchCellCentre(cell));
        sprite->m_bDeleteOnLeave = 1;
        // It takes no part in companion happiness, whose chance would draw
        // from the rolls the tests count.
        sprite->m_creatureFlags |= CGameSprite::kFlagMayFall;
        return *sprite;
    }
    CGameArea& Open() { return Area({"......", "......", "......", "......"}); }
    // The rolls the statistics pass of the creature's next update draws: its
    // periodic part runs once in 15 updates and whenever the statistics
    // are to be rebuilt.
    static int PassRolls(const CGameSprite& sprite)
    {
        const bool inPhase = (sprite.m_nUpdateCount + 1) % 15 == uint32_t(sprite.m_id) % 15;
        return inPhase || sprite.m_bStatsChanged ? 9 : 0;
    }
    void At(uint32_t time, bool running = true)
    {
        Game().m_worldTime.m_gameTime = time;
        Game().m_worldTime.m_active = running ? 1 : 0;
    }
    bool Resolves(int32_t id)
    {
        CGameObject* object = nullptr;
        return Game().m_objectRegistry.GetShared(uint32_t(id), &object) == CGameObjectRegistry::kSuccess;
    }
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
    static int Marks(CGameArea& area, const CPoint& cell = CPoint(1, 1))
    {
        return area.m_searchMap.GetLiveMarks(cell);
    }
};

} // namespace

TEST_F(CGameSpriteUpdateTest, ExpiryRemovesOnlyUnseenOrInactiveCreatures)
{
    CGameArea& area = Open();
    CGameSprite& unseen = Creature(area);
    unseen.m_expiryTime = 1000;
    const int32_t id = unseen.m_id;
    At(1000);
    unseen.AIUpdate();
    ASSERT_TRUE(Resolves(id));
    At(1001);
    unseen.AIUpdate();
    EXPECT_FALSE(Resolves(id));

    CGameSprite& seen = Creature(area);
    seen.m_expiryTime = 1000;
    seen.m_subclassCounter = 5;
    seen.AIUpdate();
    EXPECT_TRUE(Resolves(seen.m_id));

    // A paused world expires nothing.
    seen.m_subclassCounter = 0;
    At(1001, false);
    seen.AIUpdate();
    EXPECT_TRUE(Resolves(seen.m_id));

    // An escaping global creature ends its escape and forgets its area.
    CGameSprite& escaping = Creature(area);
    escaping.m_expiryTime = 1000;
    escaping.m_bGlobal = 1;
    escaping.m_bEscapeAnnounced = 1;
    escaping.m_curAction.m_actionId = 108;
    escaping.m_areaName = CResRef("AR0100");
    // Outside a session both messages are posted for the other players
    // only, so the router counts them without queuing them.
    const uint32_t posted = m_app->m_router.GetPostedCount();
    At(1001);
    escaping.AIUpdate();
    EXPECT_EQ(m_app->m_router.GetPostedCount() - posted, 2u);
    EXPECT_FALSE(escaping.m_areaName.IsValid());
    EXPECT_EQ(escaping.m_curAction.m_actionId, 0);
    EXPECT_EQ(escaping.m_area, nullptr);
}

TEST_F(CGameSpriteUpdateTest, ScheduleSwitchesCreaturesByTheHour)
{
    CGameArea& area = Open();
    CGameSprite& sprite = Creature(area);
    sprite.m_hoursMask = 1u << 5;

    // Active outside its hours: inactive, path and footprint gone.
    At(0);
    sprite.m_pPath = new int32_t[2]{0, 1};
    sprite.m_nPathNodes = 2;
    sprite.AIUpdate();
    EXPECT_EQ(sprite.m_bActiveNow, 0);
    EXPECT_EQ(sprite.m_pPath, nullptr);
    EXPECT_EQ(Marks(area), 0);

    // Hour 5 starts at 20250; it comes back once unseen for 8 ticks.
    sprite.m_subclassCounter = 8;
    At(20249);
    sprite.AIUpdate();
    EXPECT_EQ(sprite.m_bActiveNow, 0);
    // The seen timer runs down each tick; within its hours the schedule
    // counts it down too.
    EXPECT_EQ(sprite.m_subclassCounter, 7);
    int ticks = 0;
    for (uint32_t t = 20250; sprite.m_bActiveNow == 0 && ticks < 20; ++t, ++ticks) {
        At(t);
        sprite.AIUpdate();
    }
    // Two steps a tick from 7: active on the tick the timer reaches 0.
    EXPECT_EQ(ticks, 4);
    EXPECT_NE(Marks(area), 0);

    // Dead or frozen creatures keep their state whatever the hour.
    for (uint32_t state : {CGameSprite::kStateDead, CGameSprite::kStateFrozen}) {
        sprite.m_derivedStats.m_stateFlags = state;
        At(0);
        sprite.AIUpdate();
        EXPECT_EQ(sprite.m_bActiveNow, 1) << state;
    }
}

TEST_F(CGameSpriteUpdateTest, OutsideThePartyOnlyOneCycleInThreeRunsTheRest)
{
    CGameArea& area = Open();
    CGameSprite& other = Creature(area);
    CGameSprite& member = Creature(area, CPoint(3, 3));
    Game().m_characterPortraits[0] = member.m_id;
    At(10);
    for (CGameSprite* sprite : {&other, &member}) {
        sprite->m_nUpdateCounter = 1;
        sprite->m_nTalkTicks = 5;
        sprite->AIUpdate();
    }
    EXPECT_EQ(other.m_nTalkTicks, 5);
    EXPECT_EQ(member.m_nTalkTicks, 4);
    other.m_nUpdateCounter = 0;
    other.AIUpdate();
    EXPECT_EQ(other.m_nTalkTicks, 4);
}

TEST_F(CGameSpriteUpdateTest, ChangedHitPointsAreSentEvenWhilePaused)
{
    CGameArea& area = Open();
    CGameSprite& sprite = Creature(area);
    CMessageRouter& router = m_app->m_router;
    sprite.m_syncState.m_sent.m_hitPoints = sprite.m_baseStats.m_hitPoints;
    At(10, false);
    uint32_t posted = router.GetPostedCount();
    sprite.AIUpdate();
    EXPECT_EQ(router.GetPostedCount(), posted);
    // The state and the colours go to the other players (counted by the
    // router; outside a session nothing is queued here).
    sprite.m_baseStats.m_hitPoints = int16_t(sprite.m_baseStats.m_hitPoints - 3);
    sprite.AIUpdate();
    EXPECT_EQ(router.GetPostedCount() - posted, 2u);
    EXPECT_EQ(sprite.m_syncState.m_sent.m_hitPoints, sprite.m_baseStats.m_hitPoints);
    posted = router.GetPostedCount();
    sprite.AIUpdate();
    EXPECT_EQ(router.GetPostedCount(), posted);
    // A wanted update waits while the statistics are recomputed (off its
    // hours, so that the creature's own statistics pass leaves them).
    sprite.m_hoursMask = 0;
    sprite.m_bSyncWanted = 1;
    sprite.m_bStatsChanged = 1;
    At(11);
    for (int i = 0; i < 15; ++i)
        sprite.AIUpdate();
    EXPECT_EQ(router.GetPostedCount(), posted);
    sprite.m_bStatsChanged = 1;
    sprite.AIUpdate();
    EXPECT_EQ(router.GetPostedCount() - posted, 2u);
    EXPECT_EQ(sprite.m_bSyncWanted, 0);
}

TEST_F(CGameSpriteUpdateTest, IdleRemarksComeAboutOnceIn495TicksWhileSeen)
{
    CGameArea& area = Open();
    CGameSprite& sprite = Creature(area);
    const struct {
        int32_t chance;
        int roll;
        int16_t seen;
        int32_t input;
        bool remarks;
    } cases[] = {
        {0, 0, 5, CVasGame::kInputNormal, true},   {0, 66, 5, CVasGame::kInputNormal, true},
        {0, 67, 5, CVasGame::kInputNormal, false}, {-1, 0, 5, CVasGame::kInputNormal, false},
        {0, 0, 5, 386, false},                     {0, 0, 0, CVasGame::kInputNormal, false},
        {2, 16383, 5, CVasGame::kInputNormal, true},
    };
    for (const auto& k : cases) {
        sprite.m_derivedStats.m_existenceDelayOverride = k.chance;
        sprite.m_subclassCounter = k.seen;
        Game().m_nGameInputState = k.input;
        const int32_t before = sprite.m_nSoundRequests;
        // Nine rolls of the per-creature values come first.
        Rand({0, 0, 0, 0, 0, 0, 0, 0, 0, k.roll});
        At(10);
        sprite.AIUpdate();
        EXPECT_EQ(sprite.m_nSoundRequests - before, k.remarks ? 1 : 0) << k.chance << " " << k.roll;
        if (k.remarks) {
            EXPECT_EQ(sprite.m_nLastSoundCategory, 35);
        }
    }
    Game().m_nGameInputState = CVasGame::kInputNormal;
}

TEST_F(CGameSpriteUpdateTest, HitMarkerBlinksAndFades)
{
    const struct {
        uint32_t frame, colour;
    } cases[] = {{0, 0x000000}, {7, 0x7878FF}, {12, 0xA5A5FF}, {17, 0x121299}, {20, 0x000000}};
    for (const auto& k : cases)
        EXPECT_EQ(CGameSprite::HitMarkerColor(k.frame), k.colour) << k.frame;
    CGameArea& area = Open();
    CGameSprite& sprite = Creature(area);
    sprite.m_nHitMarkerIntensity = 7;
    sprite.m_nHitMarkerCountdown = 2;
    At(10);
    sprite.AIUpdate();
    EXPECT_EQ(sprite.m_nHitMarkerIntensity, 2);
    EXPECT_EQ(sprite.m_nHitMarkerCountdown, 1);
    sprite.AIUpdate();
    EXPECT_EQ(sprite.m_nHitMarkerIntensity, 0);
}

TEST_F(CGameSpriteUpdateTest, ADropLandsBouncesThreeTimesAndFreezes)
{
    CGameArea& area = Open();
    CGameSprite& sprite = Creature(area);
    sprite.m_bAnimate = 1;
    sprite.m_height = -1;
    sprite.m_nFallSpeed = 3;
    sprite.m_nBounces = 3;
    std::vector<int> rolls(9 + 1, 0);
    int landings = 0, steps = 0, firstLanding = 0;
    std::vector<int32_t> speeds;
    const int bounceRolls[] = {0, 10923, 21846};
    At(10);
    while (sprite.m_bAnimate && steps < 200) {
        ++steps;
        // Nine per-creature rolls, the idle remark's and the AI step's,
        // then the bounce's.
        std::vector<int> r(11 + PassRolls(sprite), 0);
        r.push_back(bounceRolls[std::min(landings, 2)]);
        Rand(r);
        const int32_t bounces = sprite.m_nBounces;
        sprite.AIUpdate();
        if (sprite.m_nBounces != bounces || !sprite.m_bAnimate) {
            if (++landings == 1)
                firstLanding = steps;
            if (sprite.m_bAnimate)
                speeds.push_back(sprite.m_nFallSpeed);
        }
    }
    EXPECT_EQ(firstLanding, 8);
    EXPECT_EQ(speeds, (std::vector<int32_t>{3, 4, 3}));
    EXPECT_EQ(landings, 4);
    EXPECT_EQ(sprite.m_height, 0);
    // Frozen: no turning, no frames.
    sprite.m_nTargetDirection = 8;
    const int32_t frames = CGameAnimationTypeStandIn::Of(sprite.m_pAnimation)->m_nFrameSteps;
    sprite.AIUpdate();
    EXPECT_EQ(sprite.m_nDirection, 0);
    EXPECT_EQ(CGameAnimationTypeStandIn::Of(sprite.m_pAnimation)->m_nFrameSteps, frames);
}

TEST_F(CGameSpriteUpdateTest, SequenceRules)
{
    CGameArea& area = Open();
    At(10);
    auto make = [&](int16_t sequence, int32_t frames) -> CGameSprite& {
        CGameSprite& sprite = Creature(area);
        sprite.m_bAnimate = 1;
        sprite.SetSequence(sequence);
        sprite.m_nSequence = sequence;
        CGameAnimationTypeStandIn::Of(sprite.m_pAnimation)->m_nFrameCount = frames;
        return sprite;
    };
    // Attacks, shots and the like end standing.
    for (int16_t sequence : {0, 2, 8, 14}) {
        CGameSprite& s = make(sequence, 2);
        s.AIUpdate();
        EXPECT_EQ(s.m_nSequence, sequence);
        s.AIUpdate();
        EXPECT_EQ(s.m_nSequence, 7) << sequence;
    }
    // Getting up runs backwards to the first frame.
    {
        CGameSprite& s = make(1, 3);
        CGameAnimationTypeStandIn::Of(s.m_pAnimation)->m_nFrame = 2;
        s.AIUpdate();
        s.AIUpdate();
        EXPECT_EQ(CGameAnimationTypeStandIn::Of(s.m_pAnimation)->m_nFrame, 0);
        EXPECT_EQ(s.m_nSequence, 1);
        s.AIUpdate();
        EXPECT_EQ(s.m_nSequence, 7);
    }
    // Damage ends walking with a path, else standing.
    {
        CGameSprite& s = make(4, 1);
        s.AIUpdate();
        EXPECT_EQ(s.m_nSequence, 7);
        EXPECT_EQ(s.m_bDamageTaken, 1);
    }
    // Falling dead: the marker, then lying with two rolls of twitches.
    {
        CGameSprite& s = make(5, 1);
        s.m_bHitMarker = 1;
        std::vector<int> r(12 + PassRolls(s), 0);
        r.push_back(3 << 13);
        r.push_back(2 << 13);
        Rand(r);
        s.AIUpdate();
        EXPECT_EQ(s.m_nSequence, 9);
        EXPECT_EQ(s.m_nTwitch, 5);
        EXPECT_EQ(s.m_nHitMarkerIntensity, 128);
        EXPECT_EQ(s.m_nHitMarkerCountdown, 128);
    }
    // Lying dead with no twitches left: flag 0x2 goes, others stay.
    for (bool flagged : {true, false}) {
        CGameSprite& s = make(9, 1);
        s.m_derivedState = CGameSprite::kStateDead;
        s.m_baseStats.m_generalState = CGameSprite::kStateDead;
        s.m_derivedStats.m_stateFlags = CGameSprite::kStateDead;
        s.m_creatureFlags = flagged ? 0x2 : 0;
        const int32_t id = s.m_id;
        s.AIUpdate();
        EXPECT_EQ(Resolves(id), !flagged);
    }
    // Twitching: nine in ten do nothing at the end of the cycle.
    {
        CGameSprite& s = make(9, 1);
        s.m_nTwitch = 2;
        std::vector<int> r(11 + PassRolls(s), 0);
        r.push_back(3277);
        Rand(r);
        s.AIUpdate();
        EXPECT_EQ(s.m_nTwitch, 2);
        r.assign(11 + PassRolls(s), 0);
        r.push_back(3276);
        Rand(r);
        s.AIUpdate();
        EXPECT_EQ(s.m_nTwitch, 1);
    }
    // 15 ends in 6; 16 holds its last frame.
    {
        CGameSprite& s = make(15, 1);
        s.AIUpdate();
        EXPECT_EQ(s.m_nSequence, 6);
        CGameSprite& lying = make(16, 3);
        for (int i = 0; i < 5; ++i)
            lying.AIUpdate();
        EXPECT_EQ(CGameAnimationTypeStandIn::Of(lying.m_pAnimation)->m_nFrame, 2);
        EXPECT_EQ(lying.m_nSequence, 16);
    }
}

TEST_F(CGameSpriteUpdateTest, PushedCreaturesWalkHomeOnceTheirCellIsFree)
{
    CGameArea& area = Open();
    CGameSprite& sprite = Creature(area, CPoint(2, 1));
    CGameSprite& blocker = Creature(area, CPoint(1, 1));
    sprite.m_bumpHomeCell = CPoint(1, 1);
    sprite.m_nBumpReturnTimer = 5;
    sprite.SetSequence(CGameSprite::kSeqWalk);
    At(10);
    for (int i = 0; i < 3; ++i)
        sprite.AIUpdate();
    EXPECT_EQ(sprite.m_nBumpReturnTimer, 2);
    EXPECT_EQ(sprite.m_nSequence, CGameSprite::kSeqWalk);
    sprite.AIUpdate();
    EXPECT_EQ(sprite.m_nBumpReturnTimer, 1);
    EXPECT_EQ(sprite.m_nSequence, CGameSprite::kSeqReady);
    // Home is free once the other one leaves.
    blocker.MarkFootprint(CPoint(1, 1), false);
    blocker.m_bInSearchMap = 0;
    sprite.AIUpdate();
    EXPECT_EQ(sprite.m_nBumpReturnTimer, 0);
    EXPECT_EQ(sprite.m_position, SearchCellCentre(CPoint(1, 1)));
    EXPECT_EQ(sprite.m_bumpHomeCell, CPoint(-1, -1));
}

TEST_F(CGameSpriteUpdateTest, SeenEnemiesAndInfravisionKeepTheAreaCounters)
{
    CGameArea& area = Open();
    CGameSprite& enemy = Creature(area);
    At(100);
    // The seen timer running out takes a seen enemy off the area's count,
    // once.
    enemy.m_bSeen = 1;
    area.m_nVisibleEnemies = 1;
    enemy.m_subclassCounter = 1;
    enemy.AIUpdate();
    EXPECT_EQ(enemy.m_bSeen, 0);
    EXPECT_EQ(area.m_nVisibleEnemies, 0);
    enemy.AIUpdate();
    EXPECT_EQ(area.m_nVisibleEnemies, 0);

    // A selected party member seeing by infravision is counted while the
    // option is on, and not twice; leaving the area takes it off.
    CGameSprite& member = Creature(area, CPoint(3, 3));
    Game().m_characterPortraits[0] = member.m_id;
    member.m_bSelected = 1;
    member.m_baseStats.m_generalState = 0x20000;
    member.m_derivedStats.m_stateFlags = 0x20000;
    Game().GetOptions()->m_bInfravision = 1;
    member.AIUpdate();
    member.AIUpdate();
    EXPECT_EQ(area.m_nCountedCreatures, 1);
    Game().GetOptions()->m_bInfravision = 0;
    member.AIUpdate();
    EXPECT_EQ(area.m_nCountedCreatures, 0);
    Game().GetOptions()->m_bInfravision = 1;
    member.AIUpdate();
    ASSERT_EQ(area.m_nCountedCreatures, 1);
    member.m_bDeleteOnLeave = 0;
    member.RemoveFromArea();
    EXPECT_EQ(area.m_nCountedCreatures, 0);
}

TEST_F(CGameSpriteUpdateTest, CirclesAreRecolouredEveryUpdate)
{
    CGameArea& area = Open();
    At(100);
    const struct {
        const char* name;
        uint8_t ea;
        bool selected;
        uint32_t state;
        int32_t colorCircles;
        int32_t timeStopTint;
        int32_t talkTicks;
        uint32_t expected;
    } cases[] = {
        {"hostile", 255, false, 0, 0, 0, 0, 0x2000FF},
        {"hostile in a panic", 255, false, 0x4, 0, 0, 0, 0x00FFFF},
        {"neutral", 128, false, 0, 0, 0, 0, 0xFFFF40},
        {"selected member", 2, true, 0, 0, 0, 0, 0x00FA00},
        {"selected member, coloured", 2, true, 0, 1, 0, 0, 0x4CFF4C},
        {"unselected member, coloured", 2, false, 0, 1, 0, 0, 0x00CC00},
        {"selected member in a time stop", 2, true, 0, 0, 5, 0, 0x3E3E3E},
        {"speaking", 255, false, 0, 0, 0, 10, 0xFFFFFF},
    };
    for (const auto& k : cases) {
        CGameSprite& sprite = Creature(area);
        // Its own allegiance: every statistics pass starts from the start
        // copy.
        CAIObjectType type = sprite.GetAIType();
        type.m_ea = k.ea;
        sprite.SetAITypeAll(type);
        sprite.m_bSelected = k.selected ? 1 : 0;
        // The state comes from the base statistics, as the statistics pass
        // of the update rebuilds it.
        sprite.m_baseStats.m_generalState = k.state;
        sprite.m_derivedStats.m_stateFlags = k.state;
        sprite.m_baseStats.m_colors[2] = 77;
        sprite.m_nTalkTicks = k.talkTicks;
        Game().GetOptions()->m_bColorCircles = k.colorCircles;
        Game().m_nTimeStopTint = k.timeStopTint;
        sprite.m_targetMarker.m_nOrderFlash = 15;
        sprite.AIUpdate();
        EXPECT_EQ(sprite.m_targetMarker.m_rgbColor, k.expected) << k.name;
        EXPECT_EQ(sprite.m_targetMarker.m_bPulse, k.talkTicks > 0 ? 1 : 0) << k.name;
        EXPECT_EQ(sprite.m_targetMarker.m_nOrderFlash, 14) << k.name;
    }
    Game().m_nTimeStopTint = 0;
    Game().GetOptions()->m_bColorCircles = 0;

    // The destination circle is held from the start and recoloured only
    // while the creature has a destination and is looked at.
    CGameSprite& walker = Creature(area);
    walker.m_aiObjectType.m_ea = 2;
    EXPECT_EQ(walker.m_destinationCircle.m_bUnmarked, 0);
    walker.AIUpdate();
    EXPECT_EQ(walker.m_destinationCircle.m_rgbColor, 0u);
    walker.m_destinationMarker = CPoint(40, 30);
    walker.AIUpdate();
    EXPECT_EQ(walker.m_destinationCircle.m_rgbColor, 0x008000u);

    // Two holds and a release leave the circle marked; the second release
    // makes it plain.
    CMarker marker;
    marker.ChangeHold(0);
    marker.ChangeHold(0);
    EXPECT_EQ(marker.ChangeHold(1), 0);
    EXPECT_EQ(marker.ChangeHold(1), 1);
    EXPECT_EQ(marker.ChangeHold(7), 1);
}

TEST_F(CGameSpriteUpdateTest, BloodSpraysRunOutAndAreDeleted)
{
    CGameArea& area = Open();
    CGameSprite& sprite = Creature(area);
    At(100);
    sprite.PlayBlood(0, 3);
    EXPECT_TRUE(sprite.m_lstBlood.IsEmpty());
    sprite.PlayBlood(4, 7);
    sprite.PlayBlood(4, 7);
    ASSERT_EQ(sprite.m_lstBlood.GetCount(), 2);
    // Stepped every update until every drop and splash has landed.
    int updates = 0;
    while (!sprite.m_lstBlood.IsEmpty() && updates < 1000) {
        sprite.AIUpdate();
        ++updates;
    }
    EXPECT_TRUE(sprite.m_lstBlood.IsEmpty());
    EXPECT_GT(updates, 2);
    // A spray still flying goes with its creature (the sanitizers watch).
    sprite.PlayBlood(4, 7);
}

TEST_F(CGameSpriteUpdateTest, ActionBarCountdownRebuildsTheBarOfTheOnlySelected)
{
    CGameArea& area = Open();
    At(100);
    CVasButtonArray& bar = *Game().GetButtonArray();
    const struct {
        const char* name;
        int32_t selected;
        int32_t state;
        bool restored;
    } cases[] = {
        {"alone, blank bar", 1, CVasButtonArray::kStateBlank, true},
        {"alone, a list open", 1, 104, false},
        {"with another", 2, CVasButtonArray::kStateBlank, false},
        {"nobody", 0, CVasButtonArray::kStateBlank, false},
    };
    for (const auto& k : cases) {
        CGameSprite& sprite = Creature(area);
        CGameSprite& other = Creature(area, CPoint(3, 3));
        Game().m_group.RemoveAll();
        if (k.selected >= 1)
            sprite.Select();
        if (k.selected >= 2)
            other.Select();
        bar.SetState(1);
        bar.SetState(k.state);
        sprite.m_nButtonRefreshCountdown = 2;
        sprite.AIUpdate();
        EXPECT_EQ(bar.m_nState, k.state) << k.name;
        sprite.AIUpdate();
        EXPECT_EQ(bar.m_nState, k.restored ? 1 : k.state) << k.name;
    }
    Game().m_group.RemoveAll();
}

TEST_F(CGameSpriteUpdateTest, SeenTimerStaysUpWhileAViewerSeesTheCreature)
{
    CGameArea& area = Open();
    CGameSprite& viewer = Creature(area, CPoint(0, 1));
    CGameSprite& watched = Creature(area, CPoint(4, 2));
    area.m_visibility.AddViewer(viewer.m_position, viewer.m_id, viewer.m_visibleTerrainTable, 10);
    area.m_nPartyCount = 1;

    // The checks run on the creature's own ticks (every second one), so
    // the eight-tick timer never runs out while it is in sight.
    for (uint32_t t = 100; t < 160; ++t) {
        At(t);
        watched.AIUpdate();
        if (t > 101) {
            ASSERT_GT(watched.m_subclassCounter, 5) << "tick " << t;
        }
    }

    // Out of sight, it runs out and the enemy is no longer counted in view.
    watched.m_bSeen = 1;
    area.m_nVisibleEnemies = 1;
    area.m_visibility.RemoveViewer(viewer.m_position, viewer.m_id, 10, 1);
    for (uint32_t t = 160; t < 170; ++t) {
        At(t);
        watched.AIUpdate();
    }
    EXPECT_EQ(watched.m_subclassCounter, 0);
    EXPECT_EQ(watched.m_bSeen, 0);
    EXPECT_EQ(area.m_nVisibleEnemies, 0);

    // A paused world looks once, and again when party members come or go.
    area.m_visibility.AddViewer(viewer.m_position, viewer.m_id, viewer.m_visibleTerrainTable, 10);
    At(170, false);
    watched.AIUpdate();
    EXPECT_EQ(watched.m_subclassCounter, 8);
    watched.m_subclassCounter = 0;
    watched.AIUpdate();
    EXPECT_EQ(watched.m_subclassCounter, 0);
    area.m_nPartyCount = 2;
    watched.AIUpdate();
    EXPECT_EQ(watched.m_subclassCounter, 8);
}
